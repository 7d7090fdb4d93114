// SPDX-License-Identifier: MIT
// The reference for lanwake.exe's start-up: the least a Win32 program can do
// to show a window like lanwake's, with the same controls at the same places
// and the same texts, and the same manifest (bench/win32/minimalwindow.rc.in),
// and nothing else: no icon, no font, no DPI layout, no accessible texts, no
// application object.
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void AddControl(HWND window, HINSTANCE instance, int id, const wchar_t *windowClass, const wchar_t *text, DWORD style,
                DWORD exStyle, int left, int top, int width, int height)
{
    ::CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, left, top, width, height,
                      window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"MinimalWindow";
    if (!::RegisterClassExW(&windowClass))
        return 1;

    const HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, L"Form1", WS_OVERLAPPEDWINDOW, 470, 289, 374,
                                          119, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    AddControl(window, instance, 101, L"EDIT", L"00-1e-ec-0c-d3-13", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 8, 8, 201, 21);
    AddControl(window, instance, 102, L"BUTTON", L"Send", BS_PUSHBUTTON, 0, 224, 8, 89, 65);
    AddControl(window, instance, 103, L"BUTTON", L"CheckBox1", BS_AUTOCHECKBOX, 0, 8, 48, 89, 25);
    AddControl(window, instance, 104, L"EDIT", L"3000", ES_AUTOHSCROLL | WS_DISABLED, WS_EX_CLIENTEDGE, 120, 48, 89,
               21);

    ::ShowWindow(window, showCommand);
    ::UpdateWindow(window);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return 0;
}
