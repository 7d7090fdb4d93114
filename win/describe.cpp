// SPDX-License-Identifier: MIT
#include "win/describe.h"

#include <oleacc.h>

#include <new>

namespace {

// oleacc.dll, ole32.dll and oleaut32.dll, looked up once, when a screen
// reader first asks for a described control's object.
struct Accessibility {
    using CreateStdAccessibleObjectFunction = HRESULT(WINAPI *)(HWND, LONG, REFIID, void **);
    using LresultFromObjectFunction = LRESULT(WINAPI *)(REFIID, WPARAM, LPUNKNOWN);
    using ObjectFromLresultFunction = HRESULT(WINAPI *)(LRESULT, REFIID, WPARAM, void **);
    using SysAllocStringFunction = BSTR(WINAPI *)(const OLECHAR *);
    using CoInitializeExFunction = HRESULT(WINAPI *)(void *, DWORD);

    CreateStdAccessibleObjectFunction createStdAccessibleObject = nullptr;
    LresultFromObjectFunction lresultFromObject = nullptr;
    ObjectFromLresultFunction objectFromLresult = nullptr;
    SysAllocStringFunction sysAllocString = nullptr;

    bool complete() const { return createStdAccessibleObject && lresultFromObject && objectFromLresult && sysAllocString; }
};

template <typename Function> Function Find(HMODULE module, const char *name)
{
    return module ? reinterpret_cast<Function>(reinterpret_cast<void *>(::GetProcAddress(module, name))) : nullptr;
}

// Only from System32: never a DLL of the same name beside lanwake.exe.
HMODULE LoadSystemLibrary(const wchar_t *name)
{
    wchar_t path[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + 1 + ::lstrlenW(name) >= MAX_PATH)
        return nullptr;
    ::lstrcatW(path, L"\\");
    ::lstrcatW(path, name);
    return ::LoadLibraryW(path);
}

const Accessibility &LoadAccessibility()
{
    static const Accessibility accessibility = [] {
        Accessibility found;
        const HMODULE ole32 = LoadSystemLibrary(L"ole32.dll");
        const auto coInitializeEx = Find<Accessibility::CoInitializeExFunction>(ole32, "CoInitializeEx");
        // The object goes to the screen reader's process through COM, in
        // this thread's apartment: the window's own thread, whose message
        // loop serves its calls.
        if (!coInitializeEx || FAILED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            return found;
        const HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
        const HMODULE oleaut32 = LoadSystemLibrary(L"oleaut32.dll");
        found.createStdAccessibleObject =
            Find<Accessibility::CreateStdAccessibleObjectFunction>(oleacc, "CreateStdAccessibleObject");
        found.lresultFromObject = Find<Accessibility::LresultFromObjectFunction>(oleacc, "LresultFromObject");
        found.objectFromLresult = Find<Accessibility::ObjectFromLresultFunction>(oleacc, "ObjectFromLresult");
        found.sysAllocString = Find<Accessibility::SysAllocStringFunction>(oleaut32, "SysAllocString");
        return found;
    }();
    return accessibility;
}

bool IsSelf(const VARIANT &child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Asks `inner` for interface `T`; nullptr where it has none.
template <typename T> T *Interface(IUnknown *inner)
{
    void *found = nullptr;
    return SUCCEEDED(inner->QueryInterface(__uuidof(T), &found)) ? static_cast<T *>(found) : nullptr;
}

// Windows' object for a control, with a description of its own. Every
// other property and method is the inner object's, and so are the other
// interfaces a screen reader asks for (IEnumVARIANT for the children,
// IOleWindow for WindowFromAccessibleObject, IServiceProvider), where the
// inner object has them: but they are reached through this object, as COM
// requires of one object, so that each of them leads back to it and to its
// description. Any other interface of the inner object stays hidden.
class DescribedAccessible final : public IAccessible,
                                  public IEnumVARIANT,
                                  public IOleWindow,
                                  public IServiceProvider {
public:
    DescribedAccessible(IAccessible *inner, const wchar_t *description, const Accessibility &accessibility)
        : m_inner(inner),
          m_children(Interface<IEnumVARIANT>(inner)),
          m_window(Interface<IOleWindow>(inner)),
          m_services(Interface<IServiceProvider>(inner)),
          m_description(description),
          m_accessibility(accessibility)
    {
        m_inner->AddRef();
    }
    DescribedAccessible(const DescribedAccessible &) = delete;
    DescribedAccessible &operator=(const DescribedAccessible &) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible)
            *object = static_cast<IAccessible *>(this);
        else if (iid == __uuidof(IEnumVARIANT) && m_children)
            *object = static_cast<IEnumVARIANT *>(this);
        else if (iid == __uuidof(IOleWindow) && m_window)
            *object = static_cast<IOleWindow *>(this);
        else if (iid == __uuidof(IServiceProvider) && m_services)
            *object = static_cast<IServiceProvider *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = ::InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: a late-bound read of the description is ours as well.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override { return m_inner->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) override
    {
        return m_inner->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR *names, UINT count, LCID locale,
                                            DISPID *ids) override
    {
        return m_inner->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS *parameters,
                                     VARIANT *result, EXCEPINFO *exception, UINT *argumentError) override
    {
        if (id == DISPID_ACC_DESCRIPTION && (flags & DISPATCH_PROPERTYGET) && result &&
            DescriptionIsOfSelf(parameters)) {
            BSTR description = nullptr;
            const HRESULT got = get_accDescription(Self(), &description);
            if (SUCCEEDED(got)) {
                result->vt = VT_BSTR;
                result->bstrVal = description;
            }
            return got;
        }
        return m_inner->Invoke(id, iid, locale, flags, parameters, result, exception, argumentError);
    }

    // IAccessible: the description of the control itself is ours.
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        if (!IsSelf(child))
            return m_inner->get_accDescription(child, description);
        if (!description)
            return E_POINTER;
        *description = m_accessibility.sysAllocString(m_description);
        return *description ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override { return m_inner->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG *count) override { return m_inner->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **object) override
    {
        return m_inner->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        return m_inner->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return m_inner->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        return m_inner->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        return m_inner->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override
    {
        return m_inner->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, LONG *topic) override
    {
        return m_inner->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        return m_inner->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override { return m_inner->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override
    {
        return m_inner->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return m_inner->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        return m_inner->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG *left, LONG *top, LONG *width, LONG *height, VARIANT child) override
    {
        return m_inner->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT *end) override
    {
        return m_inner->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT *child) override
    {
        return m_inner->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return m_inner->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return m_inner->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return m_inner->put_accValue(child, value);
    }

    // IEnumVARIANT: the control's children.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT *children, ULONG *fetched) override
    {
        return m_children->Next(count, children, fetched);
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override { return m_children->Skip(count); }
    HRESULT STDMETHODCALLTYPE Reset() override { return m_children->Reset(); }
    // A copy of the enumerator: Windows' object is its own enumerator, so
    // its copy is another object of the control's, without the description;
    // it is handed out wrapped, as this one is. A copy that is an enumerator
    // alone is no object of the control's, and goes out as it is.
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT **copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = nullptr;
        IEnumVARIANT *cloned = nullptr;
        const HRESULT made = m_children->Clone(&cloned);
        if (FAILED(made))
            return made;
        if (!cloned)
            return E_FAIL;
        IAccessible *const accessible = Interface<IAccessible>(cloned);
        if (!accessible) {
            *copy = cloned;
            return made;
        }
        cloned->Release();
        auto *wrapper = new (std::nothrow) DescribedAccessible(accessible, m_description, m_accessibility);
        accessible->Release();
        if (!wrapper)
            return E_OUTOFMEMORY;
        if (!wrapper->m_children) { // not the enumerator it was a copy of
            wrapper->Release();
            return E_FAIL;
        }
        *copy = static_cast<IEnumVARIANT *>(wrapper);
        return S_OK;
    }

    // IOleWindow: the control's window.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override { return m_window->GetWindow(window); }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override
    {
        return m_window->ContextSensitiveHelp(enter);
    }

    // IServiceProvider: asked for the accessible object itself, by any of
    // its interfaces, the answer is this one. Any other service is the inner
    // object's to give; where it answers with itself (oleacc's proxies do,
    // for the service that tells them apart), the answer is this object too,
    // so that the inner one never goes out past the description.
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (service == IID_IAccessible)
            return QueryInterface(iid, object);
        void *found = nullptr;
        const HRESULT answered = m_services->QueryService(service, iid, &found);
        if (FAILED(answered))
            return answered;
        if (!found)
            return E_NOINTERFACE;
        auto *const given = static_cast<IUnknown *>(found);
        if (!IsInner(given)) {
            *object = found;
            return answered;
        }
        given->Release();
        return QueryInterface(iid, object);
    }

private:
    ~DescribedAccessible()
    {
        if (m_services)
            m_services->Release();
        if (m_window)
            m_window->Release();
        if (m_children)
            m_children->Release();
        m_inner->Release();
    }

    // Whether `other` is the inner object, under any of its interfaces: COM
    // compares objects by their IUnknown.
    bool IsInner(IUnknown *other) const
    {
        IUnknown *const inner = Interface<IUnknown>(m_inner);
        IUnknown *const given = Interface<IUnknown>(other);
        const bool same = inner && inner == given;
        if (given)
            given->Release();
        if (inner)
            inner->Release();
        return same;
    }

    static VARIANT Self()
    {
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        return self;
    }

    // Whether the arguments of a late-bound accDescription name the
    // control itself: its one argument, the child, left out or CHILDID_SELF.
    static bool DescriptionIsOfSelf(const DISPPARAMS *parameters)
    {
        if (!parameters || parameters->cArgs == 0)
            return true;
        if (parameters->cArgs != 1 || parameters->cNamedArgs != 0)
            return false;
        const VARIANT &child = parameters->rgvarg[0];
        return IsSelf(child) || (child.vt == VT_ERROR && child.scode == DISP_E_PARAMNOTFOUND);
    }

    IAccessible *m_inner;
    IEnumVARIANT *m_children;
    IOleWindow *m_window;
    IServiceProvider *m_services;
    const wchar_t *m_description;
    const Accessibility &m_accessibility;
    LONG m_references = 1;
};

// What a described control keeps: its own window procedure and its text.
struct Described {
    WNDPROC original;
    const wchar_t *text;
};

constexpr wchar_t kDescribedProperty[] = L"lanwake.Described";

// The control's object, wrapped, as the answer to WM_GETOBJECT. Where it
// cannot be wrapped, the control's own answer stands: its object unwrapped,
// or, where its object cannot be had, 0, and Windows makes its standard one.
LRESULT DescribedObject(HWND control, const Described &described, WPARAM wParam, LRESULT ownAnswer)
{
    const Accessibility &accessibility = LoadAccessibility();
    if (!accessibility.complete())
        return ownAnswer;
    // A control that answers for itself gives its object once: taken here,
    // its answer is spent.
    IAccessible *inner = nullptr;
    const HRESULT found =
        ownAnswer > 0 ? accessibility.objectFromLresult(ownAnswer, IID_IAccessible, wParam,
                                                          reinterpret_cast<void **>(&inner))
                      : accessibility.createStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                                                reinterpret_cast<void **>(&inner));
    if (FAILED(found) || !inner)
        return ownAnswer > 0 ? 0 : ownAnswer;
    auto *wrapper = new (std::nothrow) DescribedAccessible(inner, described.text, accessibility);
    IAccessible *const object = wrapper ? static_cast<IAccessible *>(wrapper) : inner;
    const LRESULT answer = accessibility.lresultFromObject(IID_IAccessible, wParam, object);
    if (wrapper)
        wrapper->Release(); // the answer holds its own reference
    inner->Release();
    return answer > 0 ? answer : 0;
}

LRESULT CALLBACK DescribedWindowProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *described = static_cast<Described *>(::GetPropW(control, kDescribedProperty));
    if (!described)
        return ::DefWindowProcW(control, message, wParam, lParam);
    const WNDPROC original = described->original;
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        const LRESULT ownAnswer = ::CallWindowProcW(original, control, message, wParam, lParam);
        return DescribedObject(control, *described, wParam, ownAnswer);
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        ::RemovePropW(control, kDescribedProperty);
        delete described;
    }
    return ::CallWindowProcW(original, control, message, wParam, lParam);
}

} // namespace

void DescribeForScreenReaders(HWND control, const wchar_t *text)
{
    auto *described = new Described{nullptr, text};
    if (!::SetPropW(control, kDescribedProperty, described)) {
        delete described;
        return;
    }
    described->original = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DescribedWindowProc)));
    if (!described->original) {
        ::RemovePropW(control, kDescribedProperty);
        delete described;
    }
}
