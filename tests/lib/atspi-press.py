# SPDX-License-Identifier: MIT
"""Presses lanwake's controls through the accessibility bus (AT-SPI), as a
screen reader would, with no keyboard or pointer of the seat's: how a test
drives lanwake on a seat that has none (tests/e2e/wayland-seat-test.sh).
lanwake runs with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, in the same D-Bus
session.

usage: atspi-press.py PID repeat PERIOD   ticks CheckBox1, sets the period
                                          and presses Start
       atspi-press.py PID press           presses Button1 (Send, Start or
                                          Stop)
Exits 1, saying why, where a control is not found or does not take it.
"""
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
from atspi_lookup import application, within  # noqa: E402 (beside this file)


def form1(pid):
    app = application(pid)
    if app is not None:
        for window in app:
            if window is not None and window.name == "Form1":
                return window
    return None


def act(accessible, name):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        sys.exit(f"atspi-press.py: {accessible.name} has no action {name} ({names})")
    action.doAction(names.index(name))


def main():
    pid = int(sys.argv[1])
    form = within(30, lambda: form1(pid))
    if form is None:
        sys.exit(f"atspi-press.py: no window Form1 of process {pid} on the accessibility bus")
    controls = {c.name: c for c in form}
    button = next((controls[n] for n in ("Send", "Start", "Stop") if n in controls), None)
    if button is None:
        sys.exit(f"atspi-press.py: Form1 has no Button1 ({list(controls)})")
    if sys.argv[2] == "repeat":
        act(controls["CheckBox1"], "Toggle")
        if not within(5, lambda: button.name == "Start"):
            sys.exit("atspi-press.py: CheckBox1 did not make Button1 Start")
        period = controls["Repeat period in milliseconds"]
        period.queryEditableText().setTextContents(sys.argv[3])
        if not within(5, lambda: period.queryText().getText(0, -1) == sys.argv[3]):
            sys.exit(f"atspi-press.py: the period did not take {sys.argv[3]}")
    act(button, "Press")


if __name__ == "__main__":
    main()
