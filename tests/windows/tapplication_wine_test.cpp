// SPDX-License-Identifier: MIT
// TApplication's boxes, real Windows message boxes under Wine (on Xvfb):
// which box a request made while one is open leaves on the screen, and that
// opening and closing them costs no lasting memory.
//
// The boxes are driven from inside their own modal loops, as in the program,
// where Timer1's ticks arrive there: a CBT hook sees each box made and
// posts the next step to the owner window, whose window procedure runs it in
// the box's loop, like a tick.
#include "rules/boxpolicy.h"
#include "win/tapplication.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kStep = WM_APP + 1;

struct OpenBox {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
    bool icon = false;
};

std::wstring textOf(HWND window)
{
    wchar_t buffer[512] = {};
    ::GetWindowTextW(window, buffer, 512);
    return buffer;
}

bool isBox(HWND window)
{
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, 16);
    return std::wstring_view(className) == L"#32770";
}

BOOL CALLBACK collectBox(HWND window, LPARAM param)
{
    if (isBox(window) && ::IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND> *>(param)->push_back(window);
    return TRUE;
}

// The visible message boxes of this thread.
std::vector<OpenBox> openBoxes()
{
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), collectBox, reinterpret_cast<LPARAM>(&windows));
    std::vector<OpenBox> boxes;
    for (const HWND window : windows) {
        OpenBox box{window, textOf(window), textOf(::GetDlgItem(window, 0xFFFF)), false};
        for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            wchar_t className[16] = {};
            ::GetClassNameW(child, className, 16);
            if (std::wstring_view(className) == L"Static" &&
                (::GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && ::IsWindowVisible(child) &&
                ::SendMessageW(child, STM_GETICON, 0, 0) != 0)
                box.icon = true;
        }
        boxes.push_back(box);
    }
    return boxes;
}

void pressOk(HWND box) { ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

// The owner window, and what runs each time a box becomes active.
class Boxes : public ::testing::Test {
protected:
    static LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kStep && s_current && s_current->onBox) {
            s_current->onBox(reinterpret_cast<HWND>(lParam));
            return 0;
        }
        if (message == WM_TIMER && s_current && s_current->onTick) {
            s_current->onTick();
            return 0;
        }
        if (message == WM_KEYDOWN && s_current && s_current->onKey)
            s_current->onKey(wParam);
        if (message == WM_ACTIVATEAPP && s_current) { // as Form1 passes it on
            s_current->m_application.ActivateApp(wParam != FALSE);
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    static LRESULT CALLBACK cbtHook(int code, WPARAM wParam, LPARAM lParam)
    {
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_CREATEWND && s_current && isBox(window))
            ::PostMessageW(s_current->m_owner, kStep, 0, reinterpret_cast<LPARAM>(window));
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void SetUp() override
    {
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ownerProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = L"lanwake.test.Owner";
        ::RegisterClassExW(&windowClass);
        m_owner = ::CreateWindowExW(0, windowClass.lpszClassName, L"Form1", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100,
                                    nullptr, nullptr, instance, nullptr);
        ASSERT_NE(m_owner, nullptr);
        ::ShowWindow(m_owner, SW_SHOWNORMAL);
        m_application.SetMainForm(m_owner);
        m_hook = ::SetWindowsHookExW(WH_CBT, cbtHook, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(m_hook, nullptr);
        s_current = this;
    }

    void TearDown() override
    {
        s_current = nullptr;
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
        if (m_owner)
            ::DestroyWindow(m_owner);
    }

    // The application's own message loop (Run, which reports the person's
    // keys to the boxes' rule) from the end of the quiet time, onTick every
    // 250 ms, until a handler posts WM_QUIT.
    void runTicking()
    {
        m_application.EndQuietTime();
        ::SetTimer(m_owner, 1, 250, nullptr);
        m_application.Run();
        ::KillTimer(m_owner, 1);
    }

    static inline Boxes *s_current = nullptr;
    TApplication m_application{::GetModuleHandleW(nullptr)};
    HWND m_owner = nullptr;
    HHOOK m_hook = nullptr;
    std::function<void(HWND)> onBox;
    std::function<void()> onTick; // the owner's timer, set by a test
    std::function<void(WPARAM)> onKey; // a key that reaches the owner window
};

// Runs this thread's messages for `ms` milliseconds, as the main loop does:
// the rule's timer comes to the application's window.
void runMessagesFor(long long ms)
{
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(ms);
    while (::GetTickCount64() < end) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Error box open: a later error shows there, a success leaves it alone.
TEST_F(Boxes, AnErrorWhileTheErrorBoxIsOpenShowsTheLatestAndASuccessLeavesIt)
{
    std::vector<std::wstring> seen; // one line per step, for the failure message
    int step = 0;
    HWND firstBox = nullptr;
    const std::wstring firstText = TApplication::ErrorText(L"Socket Error # 10051\r\nUnreachable");
    const std::wstring latestText = TApplication::ErrorText(L"Socket Error # 10065\r\nNo route");
    onBox = [&](HWND) {
        const std::vector<OpenBox> boxes = openBoxes();
        ASSERT_EQ(boxes.size(), 1u) << "step " << step;
        const OpenBox &box = boxes[0];
        EXPECT_TRUE(box.icon) << "step " << step;
        EXPECT_EQ(box.caption, m_application.Title());
        EXPECT_FALSE(::IsWindowEnabled(m_owner)) << "the owner takes input under the box";
        switch (step++) {
        case 0:
            EXPECT_EQ(box.text, firstText);
            firstBox = box.window;
            // A tick that fails again, differently.
            m_application.ShowError(L"Socket Error # 10065\r\nNo route");
            break;
        case 1: {
            EXPECT_EQ(box.text, latestText) << "the error box does not show the latest error";
            // A tick that succeeds, and one that fails with the same error:
            // the box stays as it is, the very same window.
            m_application.ShowNotice(L"p");
            m_application.ShowError(L"Socket Error # 10065\r\nNo route");
            // Anything either asked for would now be on its way in the queue.
            MSG message;
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            const std::vector<OpenBox> after = openBoxes();
            ASSERT_EQ(after.size(), 1u);
            EXPECT_EQ(after[0].window, box.window) << "the error box was closed and opened again";
            EXPECT_EQ(after[0].text, latestText);
            EXPECT_TRUE(after[0].icon);
            pressOk(box.window);
            break;
        }
        default:
            ADD_FAILURE() << "a box opened after OK was pressed: " << std::string(box.text.begin(), box.text.end());
            pressOk(box.window);
        }
    };
    m_application.ShowError(L"Socket Error # 10051\r\nUnreachable");
    EXPECT_EQ(step, 2);
    EXPECT_NE(firstBox, nullptr);
    EXPECT_TRUE(openBoxes().empty());
    EXPECT_TRUE(::IsWindowEnabled(m_owner)) << "the owner stays disabled after the box closed";
}

// Just after a box closes, a notice is not shown, so that it can't take the
// click on Stop; an error box is. EndQuietTime (Start) and time end it.
TEST_F(Boxes, SoonAfterABoxClosesANoticeIsNotShownButAnErrorIs)
{
    std::wstring shown; // "n" for each notice, "e" for each error box
    onBox = [&](HWND window) {
        const std::vector<OpenBox> boxes = openBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        shown += boxes[0].icon ? L'e' : L'n';
        pressOk(window);
    };
    m_application.ShowNotice(L"p");
    m_application.ShowNotice(L"p");
    m_application.ShowError(L"Socket Error # 10051\r\nUnreachable");
    m_application.ShowNotice(L"p");
    EXPECT_EQ(shown, L"ne");
    m_application.EndQuietTime();
    const ULONGLONG beforeClosing = ::GetTickCount64();
    m_application.ShowNotice(L"p");
    m_application.ShowNotice(L"p");
    EXPECT_EQ(shown, L"nen");
    // Asked for again and again, the notice opens once rules::kQuietTime has
    // passed since that one closed, and not before.
    auto since = [&] { return static_cast<long long>(::GetTickCount64() - beforeClosing); };
    while (shown == L"nen" && since() < rules::kQuietTime + 5000) {
        ::Sleep(20);
        m_application.ShowNotice(L"p");
    }
    EXPECT_EQ(shown, L"nenn");
    EXPECT_GE(since(), rules::kQuietTime) << "a notice opened within the quiet time";
}

// Another program in front (WM_ACTIVATEAPP, as Windows sends it to each
// top-level window of the thread): a box asked for waits, unseen, and the
// task bar button flashes; the latest error takes the notice's place. Back
// in front, the flashing stops and the box shows once the quiet time is over.
TEST_F(Boxes, WhileAnotherProgramIsInFrontABoxWaitsAndAttentionIsAsked)
{
    ULONGLONG back = 0;
    std::vector<std::pair<wchar_t, long long>> shown; // 'n' or 'e', and ms after coming back
    onBox = [&](HWND window) {
        const std::vector<OpenBox> boxes = openBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        shown.emplace_back(boxes[0].icon ? L'e' : L'n', static_cast<long long>(::GetTickCount64() - back));
        pressOk(window);
    };
    ::SendMessageW(m_owner, WM_ACTIVATEAPP, FALSE, 0);
    m_application.ShowNotice(L"p");
    EXPECT_TRUE(m_application.AsksAttention()) << "a box waits and no attention is asked";
    m_application.ShowError(L"Socket Error # 10051\r\nUnreachable");
    m_application.ShowNotice(L"p");
    runMessagesFor(rules::kQuietTime + 500);
    EXPECT_TRUE(shown.empty()) << "a box opened while another program was in front";
    EXPECT_EQ(m_application.Boxes().waiting(), rules::Box::Error);
    EXPECT_TRUE(::IsWindowEnabled(m_owner)) << "the owner takes no input while a box waits";

    back = ::GetTickCount64();
    ::SendMessageW(m_owner, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_FALSE(m_application.AsksAttention()) << "back in front, the task bar button still flashes";
    runMessagesFor(rules::kQuietTime + 1000);
    ASSERT_EQ(shown.size(), 1u) << "the box that waited did not show, or more than one did";
    EXPECT_EQ(shown[0].first, L'e');
    EXPECT_GE(shown[0].second, rules::kQuietTime) << "the box that waited showed within the quiet time";

    // What FlashWindowEx is given: the task bar button until Form1 is in
    // front, and a stop.
    const FLASHWINFO ask = TApplication::FlashInfo(m_owner, true);
    EXPECT_EQ(ask.dwFlags, static_cast<DWORD>(FLASHW_TRAY | FLASHW_TIMERNOFG));
    EXPECT_EQ(ask.uCount, 0u);
    EXPECT_EQ(TApplication::FlashInfo(m_owner, false).dwFlags, static_cast<DWORD>(FLASHW_STOP));
}

// The person types in the main window (keys through the application's own
// message loop, Run) when a notice falls due: it waits, however long they
// type, and shows once they have paused for the quiet time.
TEST_F(Boxes, ANoticeWaitsWhileThePersonTypesInTheMainWindow)
{
    constexpr int kKeys = 12; // one every 250 ms: 3 s of typing, longer than the quiet time
    int keys = 0;
    ULONGLONG lastKey = 0;
    long long shownAfter = -1; // ms after the last key
    int shownAtKey = -1;
    onTick = [&] {
        if (keys == kKeys) {
            if (::GetTickCount64() - lastKey > 12000)
                ::PostQuitMessage(1); // no box ever showed
            return;
        }
        ++keys;
        lastKey = ::GetTickCount64();
        ::PostMessageW(m_owner, WM_KEYDOWN, 'A', 1);
        if (keys == 2)
            m_application.ShowNotice(L"p"); // due now, were the person not typing
    };
    onBox = [&](HWND window) {
        shownAfter = static_cast<long long>(::GetTickCount64() - lastKey);
        shownAtKey = keys;
        pressOk(window);
        ::PostQuitMessage(0);
    };
    runTicking();
    ASSERT_GE(shownAfter, 0) << "the notice never showed";
    EXPECT_EQ(shownAtKey, kKeys) << "the notice opened while the person was typing";
    EXPECT_GE(shownAfter, rules::kQuietTime) << "the notice showed before the person had paused";
    EXPECT_LT(shownAfter, rules::kQuietTime + 2000);
}

// An error that answers the person's own key (a failed Send, a refused
// period) shows at once, though they were typing: it is what they wait for.
TEST_F(Boxes, AnErrorThatAnswersAKeyShowsAtOnce)
{
    int keys = 0;
    ULONGLONG pressed = 0;
    long long shownAfter = -1; // ms after the key it answers
    onTick = [&] {
        if (keys == 4) {
            if (::GetTickCount64() - pressed > 8000)
                ::PostQuitMessage(1); // no box ever showed
            return;
        }
        ++keys;
        ::PostMessageW(m_owner, WM_KEYDOWN, keys == 4 ? 'B' : 'A', 1);
    };
    onKey = [&](WPARAM key) {
        if (key != 'B')
            return;
        pressed = ::GetTickCount64();
        m_application.ShowError(L"Socket Error # 10051\r\nNetwork is unreachable");
    };
    onBox = [&](HWND window) {
        shownAfter = static_cast<long long>(::GetTickCount64() - pressed);
        pressOk(window);
        ::PostQuitMessage(0);
    };
    runTicking();
    ASSERT_GE(shownAfter, 0) << "the error box never showed";
    EXPECT_LT(shownAfter, 1000) << "the error that answered the key waited for the person to pause";
}

// The process's private bytes (its commit charge, which Windows counts as
// PagefileUsage; Wine leaves PrivateUsage at 0) and the bytes in use in all
// its heaps.
struct Usage {
    SIZE_T privateBytes = 0;
    SIZE_T heapBytes = 0;
};

Usage usage()
{
    Usage now;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        now.privateBytes = counters.PagefileUsage;
    std::vector<HANDLE> heaps(::GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(::GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    for (const HANDLE heap : heaps) {
        if (!::HeapLock(heap))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (::HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                now.heapBytes += entry.cbData;
        ::HeapUnlock(heap);
    }
    return now;
}

long long kib(SIZE_T after, SIZE_T before)
{
    return (static_cast<long long>(after) - static_cast<long long>(before)) / 1024;
}

// Repeat mode for hours: a notice after each tick, now and then an error in
// its place. 1,000 rounds of a notice replaced by an error box, which is
// closed with OK: 2,000 boxes leave memory where it was after the first 100.
// Measured under Wine: the heaps' bytes in use do not move by one byte, the
// private bytes by one page. The heap bound lets through less than 9 bytes a
// box; the private bytes move in pages, and get a few. Wine itself now and
// then takes private memory once, outside the heaps, on a loaded machine
// (1.7 MiB once under Wine 10, the heaps within 4.4 KiB). So 2,000 boxes
// run twice, and each time is judged, its figures printed: memory that
// lasts grows again with every 2,000 boxes, so the heaps keep within their
// bound both times, and the private bytes both times but one, where they
// may grow once, by no more than kOneOffBoundKiB.
TEST_F(Boxes, OpeningAndClosingThemCostsNoLastingMemory)
{
    constexpr int kRounds = 1000; // two boxes each
    constexpr int kSettled = 50;
    constexpr long long kHeapBoundKiB = 16;
    constexpr long long kPrivateBoundKiB = 64;
    constexpr long long kOneOffBoundKiB = 4096;

    int notices = 0;
    int errors = 0;
    onBox = [&](HWND window) {
        const std::vector<OpenBox> boxes = openBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        if (!boxes[0].icon) {
            ++notices;
            // A tick fails under the notice: the error box takes its place.
            // The text changes, as Windows' own descriptions do.
            m_application.ShowError(L"Socket Error # 10051\r\nround " + std::to_wstring(notices));
        } else {
            ++errors;
            pressOk(window);
        }
    };

    Usage settled;
    const auto rounds = [&](int first, int last) {
        for (int round = first; round <= last; ++round) {
            m_application.EndQuietTime(); // as Start does: the boxes are what this measures
            m_application.ShowNotice(L"p");
            if (round == kSettled)
                settled = usage();
        }
        const Usage end = usage();
        std::printf("after box %d -> %d: private bytes %zu -> %zu (%+lld KiB), heaps in use %zu -> %zu (%+lld bytes)\n",
                    2 * std::max(first - 1, kSettled), 2 * last, static_cast<size_t>(settled.privateBytes),
                    static_cast<size_t>(end.privateBytes), kib(end.privateBytes, settled.privateBytes),
                    static_cast<size_t>(settled.heapBytes), static_cast<size_t>(end.heapBytes),
                    static_cast<long long>(end.heapBytes) - static_cast<long long>(settled.heapBytes));
        return end;
    };
    const Usage firstEnd = rounds(1, kRounds);
    ASSERT_GT(settled.privateBytes, 0u) << "the system reports no private bytes";
    ASSERT_GT(settled.heapBytes, 0u) << "the heaps could not be walked";
    const long long firstHeapKiB = kib(firstEnd.heapBytes, settled.heapBytes);
    const long long firstPrivateKiB = kib(firstEnd.privateBytes, settled.privateBytes);
    settled = firstEnd;
    const Usage secondEnd = rounds(kRounds + 1, 2 * kRounds);
    const long long secondHeapKiB = kib(secondEnd.heapBytes, settled.heapBytes);
    const long long secondPrivateKiB = kib(secondEnd.privateBytes, settled.privateBytes);

    EXPECT_EQ(notices, 2 * kRounds);
    EXPECT_EQ(errors, 2 * kRounds);
    EXPECT_LE(firstHeapKiB, kHeapBoundKiB) << "the heaps grew over the first 2,000 boxes";
    EXPECT_LE(secondHeapKiB, kHeapBoundKiB) << "the heaps grew over the second 2,000 boxes";
    EXPECT_LE(std::min(firstPrivateKiB, secondPrivateKiB), kPrivateBoundKiB)
        << "the private bytes grew by " << firstPrivateKiB << " KiB over the first 2,000 boxes and by "
        << secondPrivateKiB << " KiB over the second: memory that lasts";
    EXPECT_LE(std::max(firstPrivateKiB, secondPrivateKiB), kOneOffBoundKiB)
        << "the private bytes grew by " << firstPrivateKiB << " KiB over the first 2,000 boxes and by "
        << secondPrivateKiB << " KiB over the second: more than Wine takes once";
}

} // namespace
