// SPDX-License-Identifier: MIT
// Reads lanwake's windows from the outside, through the Win32 API, for the
// scripts that drive lanwake.exe under Wine with xdotool. Prints one line per
// window or control, fields separated by tabs, texts with \r and \n escaped.
//
//   winprobe form       Form1's outer rectangle and its client area's origin,
//                       in screen pixels
//   winprobe controls   each control of Form1 (not the labels that only name
//                       one): id, class, client rectangle, screen centre,
//                       enabled, checked, text
//   winprobe msaa       each control of Form1 likewise, as a screen reader
//                       reads it through MSAA (AccessibleObjectFromWindow):
//                       id, role, name, value, description ("-" for none)
//   winprobe identity   for each control of Form1 that MSAA gives a
//                       description, COM's rules of one object, one line
//                       each: id, rule, "ok" or what broke it, or "none"
//                       where the object has nothing the rule is about
//                       (see printIdentity)
//   winprobe boxes      each message box Form1 owns: caption, icon or none,
//                       whether Form1 is disabled, outer rectangle, text
//   winprobe focus      the id of the control that has the keyboard focus
//   winprobe state      whether Form1 is enabled, and the classes of the
//                       active, focused and foreground windows
//   winprobe serve      reads these commands from its input, one a line, and
//                       answers each, ending the answer with a line "end"
//                       (one Wine process for a whole test, not one a probe)
//   winprobe close      asks Form1 to close (WM_CLOSE), as Windows does at
//                       log-off or as taskkill without /f does
//   winprobe dpi        the DPI Form1 is drawn at
//   winprobe fits ID TEXT
//                       TEXT in Form1's font (the table's, at the window's
//                       DPI): the room it needs, and the room control ID
//                       leaves for text (inside an edit's margins, beside a
//                       check box's box, inside a button's bevel)
//   winprobe texts CAPTION
//                       every shown window whose caption begins with
//                       CAPTION, of any program (an installer's wizard and
//                       its questions): a line with its caption, then one
//                       for each shown control in it, however deep: class
//                       and text; needs no Form1
//   winprobe font ID    edit control ID's text: how wide the control draws
//                       it, and how wide it is in the table's font at the
//                       window's DPI, which are the same when the control
//                       shows that font
//
// winprobe reads every place in screen pixels: it is DPI-aware itself, so
// Windows does not scale what it reads to 96 DPI.
#include <windows.h>

#include <oleacc.h>

#include "tests/windows/windows10.h"
#include "win/form1layout.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

std::string escaped(const std::wstring &text)
{
    std::string out;
    for (const wchar_t c : text) {
        if (c == L'\r')
            out += "\\r";
        else if (c == L'\n')
            out += "\\n";
        else if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += "\\u{" + std::to_string(static_cast<unsigned>(c)) + "}";
    }
    return out;
}

std::wstring textOf(HWND window)
{
    wchar_t buffer[1024] = {};
    ::SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

std::wstring classOf(HWND window)
{
    wchar_t buffer[64] = {};
    ::GetClassNameW(window, buffer, 64);
    return buffer;
}

HWND form1()
{
    return ::FindWindowW(L"lanwake.TForm1", L"Form1");
}

std::vector<HWND> children(HWND parent)
{
    std::vector<HWND> found;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        found.push_back(child);
    return found;
}

BOOL CALLBACK collect(HWND window, LPARAM param)
{
    reinterpret_cast<std::vector<HWND> *>(param)->push_back(window);
    return TRUE;
}

int printForm(HWND form)
{
    RECT outer;
    ::GetWindowRect(form, &outer);
    POINT origin{0, 0};
    ::ClientToScreen(form, &origin);
    RECT client;
    ::GetClientRect(form, &client);
    std::printf("form\t%ld\t%ld\t%ld\t%ld\tclient\t%ld\t%ld\t%ld\t%ld\n", outer.left, outer.top,
                outer.right - outer.left, outer.bottom - outer.top, origin.x, origin.y, client.right, client.bottom);
    return 0;
}

int printControls(HWND form)
{
    for (const HWND control : children(form)) {
        if (classOf(control) == L"Static")
            continue; // a label that names a control for screen readers alone
        RECT rect;
        ::GetWindowRect(control, &rect);
        POINT topLeft{rect.left, rect.top};
        ::ScreenToClient(form, &topLeft);
        const LONG_PTR style = ::GetWindowLongPtrW(control, GWL_STYLE);
        const bool checkBox = classOf(control) == L"Button" && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
        std::printf("%d\t%s\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%s\t%s\t%s\n", ::GetDlgCtrlID(control),
                    escaped(classOf(control)).c_str(), topLeft.x, topLeft.y, rect.right - rect.left,
                    rect.bottom - rect.top, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
                    ::IsWindowEnabled(control) ? "enabled" : "disabled",
                    checkBox ? (::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "checked" : "unchecked")
                             : "-",
                    escaped(textOf(control)).c_str());
    }
    return 0;
}

// A string property as MSAA gives it: "-" where there is none.
std::string accessibleText(HRESULT result, BSTR text)
{
    std::string out = SUCCEEDED(result) && text ? escaped(text) : "-";
    if (text)
        ::SysFreeString(text);
    return out;
}

int printAccessible(HWND form)
{
    for (const HWND control : children(form)) {
        if (classOf(control) == L"Static")
            continue;
        IAccessible *accessible = nullptr;
        const HRESULT found = ::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                           reinterpret_cast<void **>(&accessible));
        if (FAILED(found) || !accessible) {
            std::printf("%d\tno IAccessible (0x%08lx)\n", ::GetDlgCtrlID(control), static_cast<unsigned long>(found));
            continue;
        }
        VARIANT self;
        ::VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role;
        ::VariantInit(&role);
        std::string roleText = "-";
        if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) {
            wchar_t buffer[128] = {};
            ::GetRoleTextW(static_cast<DWORD>(role.lVal), buffer, 128);
            roleText = escaped(buffer);
        }
        ::VariantClear(&role);
        BSTR name = nullptr, value = nullptr, description = nullptr;
        const HRESULT gotName = accessible->get_accName(self, &name);
        const HRESULT gotValue = accessible->get_accValue(self, &value);
        const HRESULT gotDescription = accessible->get_accDescription(self, &description);
        std::printf("%d\t%s\t%s\t%s\t%s\n", ::GetDlgCtrlID(control), roleText.c_str(),
                    accessibleText(gotName, name).c_str(), accessibleText(gotValue, value).c_str(),
                    accessibleText(gotDescription, description).c_str());
        accessible->Release();
    }
    return 0;
}

// The service by which oleacc's proxies tell themselves apart
// (IIS_IsOleaccProxy, which MinGW-w64's libraries do not define).
constexpr GUID kIsOleaccProxy = {0x902697fa, 0x80e4, 0x4560, {0x80, 0x2a, 0xa1, 0x3f, 0x22, 0xa6, 0x47, 0x09}};

template <typename T> T *interfaceOf(IUnknown *object)
{
    void *found = nullptr;
    return SUCCEEDED(object->QueryInterface(__uuidof(T), &found)) ? static_cast<T *>(found) : nullptr;
}

// Whether two interface pointers are of one COM object: the same IUnknown.
bool sameObject(IUnknown *one, IUnknown *other)
{
    IUnknown *const a = interfaceOf<IUnknown>(one);
    IUnknown *const b = interfaceOf<IUnknown>(other);
    const bool same = a && a == b;
    if (a)
        a->Release();
    if (b)
        b->Release();
    return same;
}

std::string descriptionOf(IAccessible *accessible)
{
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR description = nullptr;
    const HRESULT got = accessible->get_accDescription(self, &description);
    return accessibleText(got, description);
}

std::string failure(const char *what, HRESULT result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
    return std::string(what) + " " + code;
}

// COM's rules of one object, on a control's accessible object as a screen
// reader gets it, from this other process; one line each, "ok" where it
// holds:
//   iunknown.INTERFACE   the object's INTERFACE leads to the object's own
//                        IUnknown (IDispatch, IEnumVARIANT, IOleWindow,
//                        IServiceProvider; "none" where it has none)
//   window               WindowFromAccessibleObject gives the control
//   invoke               IDispatch::Invoke of accDescription gives what
//                        get_accDescription gives
//   service.accessible   IServiceProvider asked for the accessible object
//                        gives this object
//   service.other        asked for oleacc's proxy service, an object that
//                        is this one, or none
//   clone                IEnumVARIANT::Clone gives a copy with the same
//                        description, or none
void printIdentity(HWND control)
{
    const int id = ::GetDlgCtrlID(control);
    const auto line = [id](const char *rule, const std::string &result) {
        std::printf("%d\t%s\t%s\n", id, rule, result.c_str());
    };
    IAccessible *accessible = nullptr;
    const HRESULT found = ::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                       reinterpret_cast<void **>(&accessible));
    if (FAILED(found) || !accessible) {
        line("object", failure("no IAccessible", found));
        return;
    }
    const std::string description = descriptionOf(accessible);

    const struct {
        const char *rule;
        REFIID iid;
    } interfaces[] = {{"iunknown.IDispatch", IID_IDispatch},
                      {"iunknown.IEnumVARIANT", IID_IEnumVARIANT},
                      {"iunknown.IOleWindow", IID_IOleWindow},
                      {"iunknown.IServiceProvider", IID_IServiceProvider}};
    for (const auto &entry : interfaces) {
        IUnknown *other = nullptr;
        if (FAILED(accessible->QueryInterface(entry.iid, reinterpret_cast<void **>(&other))) || !other) {
            line(entry.rule, "none");
            continue;
        }
        line(entry.rule, sameObject(other, accessible) ? "ok" : "another object");
        other->Release();
    }

    HWND window = nullptr;
    const HRESULT gotWindow = ::WindowFromAccessibleObject(accessible, &window);
    line("window", FAILED(gotWindow) ? failure("failed", gotWindow)
                   : window == control ? "ok"
                                       : "another window: " + escaped(classOf(window)));

    DISPPARAMS none{};
    VARIANT result;
    ::VariantInit(&result);
    const HRESULT invoked = accessible->Invoke(DISPID_ACC_DESCRIPTION, IID_NULL, LOCALE_USER_DEFAULT,
                                               DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    const std::string byInvoke =
        SUCCEEDED(invoked) && result.vt == VT_BSTR && result.bstrVal ? escaped(result.bstrVal) : "-";
    ::VariantClear(&result);
    line("invoke", byInvoke == description ? "ok" : "\"" + byInvoke + "\", not \"" + description + "\"");

    if (IServiceProvider *services = interfaceOf<IServiceProvider>(accessible)) {
        IUnknown *answer = nullptr;
        const HRESULT asked =
            services->QueryService(IID_IAccessible, IID_IUnknown, reinterpret_cast<void **>(&answer));
        line("service.accessible", FAILED(asked) || !answer          ? failure("failed", asked)
                                   : sameObject(answer, accessible) ? "ok"
                                                                    : "another object");
        if (answer)
            answer->Release();
        answer = nullptr;
        const HRESULT other =
            services->QueryService(kIsOleaccProxy, IID_IUnknown, reinterpret_cast<void **>(&answer));
        line("service.other", FAILED(other) || !answer          ? "none"
                              : sameObject(answer, accessible) ? "ok"
                                                               : "another object");
        if (answer)
            answer->Release();
        services->Release();
    } else {
        line("service.accessible", "none");
        line("service.other", "none");
    }

    if (IEnumVARIANT *children = interfaceOf<IEnumVARIANT>(accessible)) {
        IEnumVARIANT *copy = nullptr;
        const HRESULT cloned = children->Clone(&copy);
        IAccessible *copied = SUCCEEDED(cloned) && copy ? interfaceOf<IAccessible>(copy) : nullptr;
        if (FAILED(cloned) || !copy)
            line("clone", "none");
        else if (!copied)
            line("clone", "an enumerator alone");
        else if (const std::string got = descriptionOf(copied); got != description)
            line("clone", "\"" + got + "\", not \"" + description + "\"");
        else
            line("clone", "ok");
        if (copied)
            copied->Release();
        if (copy)
            copy->Release();
        children->Release();
    } else {
        line("clone", "none");
    }
    accessible->Release();
}

int printIdentities(HWND form)
{
    for (const HWND control : children(form)) {
        if (classOf(control) == L"Static")
            continue;
        IAccessible *accessible = nullptr;
        if (FAILED(::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                reinterpret_cast<void **>(&accessible))) ||
            !accessible)
            continue;
        const bool described = descriptionOf(accessible) != "-";
        accessible->Release();
        if (described)
            printIdentity(control);
    }
    return 0;
}

int printBoxes(HWND form)
{
    std::vector<HWND> windows;
    ::EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
    for (const HWND window : windows) {
        if (classOf(window) != L"#32770" || ::GetWindow(window, GW_OWNER) != form || !::IsWindowVisible(window))
            continue;
        std::wstring text;
        bool icon = false;
        for (const HWND child : children(window)) {
            if (classOf(child) != L"Static")
                continue;
            if ((::GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                icon = icon || (::IsWindowVisible(child) && ::SendMessageW(child, STM_GETICON, 0, 0) != 0);
            else if (::GetDlgCtrlID(child) == 0xFFFF)
                text = textOf(child);
        }
        RECT rect;
        ::GetWindowRect(window, &rect);
        std::printf("box\t%s\t%s\t%s\t%ld\t%ld\t%ld\t%ld\t%s\n", escaped(textOf(window)).c_str(),
                    icon ? "icon" : "noicon", ::IsWindowEnabled(form) ? "form-enabled" : "form-disabled", rect.left,
                    rect.top, rect.right - rect.left, rect.bottom - rect.top, escaped(text).c_str());
    }
    return 0;
}

// The DPI Form1 is drawn at. Wine answers GetDpiForWindow for another
// process's window with 96, and gives every monitor the system's DPI.
UINT dpiOf(HWND form)
{
    const UINT dpi = ::GetDpiForWindow(form);
    return dpi != 96 ? dpi : ::GetDpiForSystem();
}

// The room a control leaves for its text, as lanwake's look draws it.
SIZE textRoom(HWND control, UINT dpi)
{
    RECT room;
    ::GetClientRect(control, &room);
    const auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, static_cast<int>(dpi), 96); };
    if (classOf(control) == L"Edit") {
        ::SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    } else if ((::GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        room.left += scaled(13 + 4); // the box, and the gap after it
    } else {
        ::InflateRect(&room, -scaled(3), -scaled(3)); // the bevel and the focus frame
    }
    return {room.right - room.left, room.bottom - room.top};
}

// Form1's font as the table gives it, at `dpi`, selected into a DC of
// `control` for measuring. winprobe cannot read another process's font, so
// it makes the same one; `printFont` checks that it is the same.
class TableFont {
public:
    TableFont(HWND control, UINT dpi) : m_control(control), m_dc(::GetDC(control))
    {
        const form1::WindowLayout &form = form1::kForm1;
        m_font = ::CreateFontW(form1::Scaled(form.fontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, form.fontFace);
        m_old = ::SelectObject(m_dc, m_font);
    }
    ~TableFont()
    {
        ::SelectObject(m_dc, m_old);
        ::ReleaseDC(m_control, m_dc);
        ::DeleteObject(m_font);
    }
    TableFont(const TableFont &) = delete;
    TableFont &operator=(const TableFont &) = delete;

    SIZE extent(const std::wstring &text) const
    {
        SIZE size{};
        ::GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }

private:
    HWND m_control;
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_old;
};

int printFit(HWND form, int id, const std::string &text)
{
    const HWND control = ::GetDlgItem(form, id);
    if (!control) {
        std::fprintf(stderr, "winprobe: no control %d\n", id);
        return 1;
    }
    const UINT dpi = dpiOf(form);
    const SIZE needed = TableFont(control, dpi).extent(std::wstring(text.begin(), text.end()));
    const SIZE room = textRoom(control, dpi);
    std::printf("fits\t%d\t%ld\t%ld\t%ld\t%ld\n", id, needed.cx, needed.cy, room.cx, room.cy);
    return 0;
}

// An edit control's text: how wide the control draws it, from the first
// character's left edge to the last one's, and how wide it is in the
// table's font at the window's DPI.
int printFont(HWND form, int id)
{
    const HWND control = ::GetDlgItem(form, id);
    const std::wstring text = control ? textOf(control) : std::wstring();
    if (text.size() < 2 || classOf(control) != L"Edit") {
        std::fprintf(stderr, "winprobe: control %d is no edit with a text\n", id);
        return 1;
    }
    const auto x = [control](std::size_t index) {
        return static_cast<short>(LOWORD(::SendMessageW(control, EM_POSFROMCHAR, index, 0)));
    };
    const SIZE expected =
        TableFont(control, dpiOf(form)).extent(text.substr(0, text.size() - 1));
    std::printf("font\t%d\t%d\t%ld\n", id, x(text.size() - 1) - x(0), expected.cx);
    return 0;
}

// A control's text, without waiting for long on a program that is busy.
std::wstring textWithin(HWND window)
{
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 1000,
                          &copied);
    return buffer;
}

int printTexts(const std::string &caption)
{
    const std::wstring wide(caption.begin(), caption.end());
    std::vector<HWND> windows;
    ::EnumWindows(collect, reinterpret_cast<LPARAM>(&windows));
    for (const HWND window : windows) {
        const std::wstring title = textWithin(window);
        if (!::IsWindowVisible(window) || title.compare(0, wide.size(), wide) != 0)
            continue;
        std::printf("window\t%s\n", escaped(title).c_str());
        std::vector<HWND> controls;
        ::EnumChildWindows(window, collect, reinterpret_cast<LPARAM>(&controls));
        for (const HWND control : controls)
            if (::IsWindowVisible(control))
                std::printf("\t%s\t%s\n", escaped(classOf(control)).c_str(), escaped(textWithin(control)).c_str());
    }
    return 0;
}

int run(const std::string &line)
{
    const std::string command = line.substr(0, line.find(' '));
    if (command == "texts")
        return printTexts(line.size() > command.size() ? line.substr(command.size() + 1) : std::string());
    const HWND form = form1();
    if (!form) {
        std::fprintf(stderr, "winprobe: no window Form1\n");
        return 1;
    }
    if (command == "form")
        return printForm(form);
    if (command == "controls")
        return printControls(form);
    if (command == "boxes")
        return printBoxes(form);
    if (command == "msaa")
        return printAccessible(form);
    if (command == "identity")
        return printIdentities(form);
    if (command == "state") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(form, nullptr), &info);
        std::printf("%s\tactive=%s\tfocus=%s\tforeground=%s\n", ::IsWindowEnabled(form) ? "enabled" : "disabled",
                    info.hwndActive == form ? "Form1" : escaped(classOf(info.hwndActive)).c_str(),
                    info.hwndFocus == form ? "Form1" : escaped(classOf(info.hwndFocus)).c_str(),
                    ::GetForegroundWindow() == form ? "Form1" : escaped(classOf(::GetForegroundWindow())).c_str());
        return 0;
    }
    if (command == "focus") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(form, nullptr), &info))
            return 1;
        std::printf("%d\n", info.hwndFocus ? ::GetDlgCtrlID(info.hwndFocus) : 0);
        return 0;
    }
    if (command == "close")
        return ::PostMessageW(form, WM_CLOSE, 0, 0) ? 0 : 1;
    if (command == "dpi") {
        std::printf("%u\n", dpiOf(form));
        return 0;
    }
    if (command == "font")
        return printFont(form, std::atoi(line.substr(command.size()).c_str()));
    if (command == "fits") {
        const std::string rest = line.size() > command.size() ? line.substr(command.size() + 1) : std::string();
        const std::size_t space = rest.find(' ');
        if (space == std::string::npos)
            return 2;
        return printFit(form, std::atoi(rest.substr(0, space).c_str()), rest.substr(space + 1));
    }
    std::fprintf(stderr, "winprobe: unknown command %s\n", command.c_str());
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Lines end in "\n" alone, as the scripts reading them expect.
    _setmode(_fileno(stdout), _O_BINARY);
    ::SetProcessDPIAware();
    ::CoInitialize(nullptr); // for MSAA's objects
    if (argc < 2) {
        std::fprintf(stderr, "usage: winprobe form|controls|msaa|identity|boxes|focus|close|dpi|serve|fits ID TEXT|texts CAPTION\n");
        return 2;
    }
    if (std::string(argv[1]) != "serve") {
        std::string line = argv[1];
        for (int i = 2; i < argc; ++i)
            line += std::string(" ") + argv[i];
        return run(line);
    }
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string command = line;
        while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
            command.pop_back();
        run(command);
        std::printf("end\n");
        std::fflush(stdout);
    }
    return 0;
}
