// SPDX-License-Identifier: MIT
// TForm1's keyboard, as in a dialog: the focus kept over a box or a switch
// to another window and given back to the same control, and the default
// button, the one Return presses, following the focus.
#include "win/tform1.h"

#include "win/form1layout.h"
#include "win/tapplication.h"

LRESULT TForm1::OnGetDefId() const
{
    // Asked by the dialog manager (TApplication::Run) on Return and keypad
    // Enter, and as Tab moves the focus. Form1 has no default button of its
    // own: the push button that has the focus is the default, so Return
    // presses it however the focus came there (Tab, a click), and on the
    // edits and the check box there is none, and Return does nothing.
    return ::GetFocus() == Button1 ? MAKELRESULT(form1::kButton1, DC_HASDEFID) : 0;
}

void TForm1::OnActivate(bool active)
{
    // As a dialog does: the control that had the focus when Form1 was left
    // (for a box, another window) has it again when Form1 comes back, not
    // Form1 itself.
    if (active)
        ::SetFocus(FocusTarget());
    else
        SaveFocus();
}

void TForm1::OnSetFocus()
{
    // The focus given to Form1 itself (restored from the task bar, say) goes
    // on to its control.
    ::SetFocus(FocusTarget());
}

void TForm1::SaveFocus()
{
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(Handle, focus))
        m_focus = focus;
}

HWND TForm1::FocusTarget() const
{
    // A control that cannot take the focus now (Edit2, disabled since)
    // passes it on, as Tab would.
    if (!::IsWindow(m_focus))
        return Edit1;
    if (!::IsWindowEnabled(m_focus) || !::IsWindowVisible(m_focus))
        return ::GetNextDlgTabItem(Handle, m_focus, FALSE);
    return m_focus;
}

void TForm1::RestoreFocus()
{
    // Only into Form1 as the active window: SetFocus on a window in the
    // background would bring it to the front, and while a box is open the
    // keyboard is the box's.
    if (::GetActiveWindow() == Handle && ::IsWindowEnabled(Handle))
        ::SetFocus(FocusTarget());
}

void TForm1::ShowNotice(const std::wstring &text)
{
    SaveFocus();
    m_application.ShowNotice(text);
    RestoreFocus();
}

void TForm1::ShowError(std::exception_ptr error)
{
    SaveFocus();
    m_application.ShowError(error);
    RestoreFocus();
}
