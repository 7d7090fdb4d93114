# SPDX-License-Identifier: MIT
"""What a screen reader learns of lanwake, read through the real AT-SPI bus.

Starts the real binary and reads its window, controls and boxes as Orca
would, through pyatspi: each control's role, name and description, and each
box's role, text and default button. It drives the window the same way, by
the actions and editable text that AT-SPI offers. Run by
accessibility-test.sh, inside a D-Bus session, an X server and a network
namespace of their own.

usage: accessibility-test.py LANWAKE
"""
import os
import re
import subprocess
import sys

import pyatspi

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from atspi_lookup import application, within  # noqa: E402

failures = []


def check(condition, what):
    print(("ok: " if condition else "FAILED: ") + what, flush=True)
    if not condition:
        failures.append(what)


def role(accessible):
    """The role's value. Its name is only for people to read: AT-SPI 2.56
    (Debian 13) calls a push button "button", where 2.46 (Debian 12) says
    "push button"."""
    return accessible.getRole()


def role_name(accessible):
    return accessible.getRoleName()


def has_state(accessible, state):
    return accessible.getState().contains(state)


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def window(app, title):
    for child in app:
        if child is not None and child.name == title and has_state(child, pyatspi.STATE_SHOWING):
            return child
    return None


def do_action(accessible, action_name):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check(action_name in names, f"{role_name(accessible)} '{accessible.name}' offers the action {action_name} ({names})")
    if action_name in names:
        action.doAction(names.index(action_name))


def set_text(accessible, text):
    accessible.queryEditableText().setTextContents(text)
    return within(5, lambda: accessible.queryText().getText(0, -1) == text)


def read_box(app, title):
    """The box titled so: its role, its message and its default button."""
    box = within(20, lambda: window(app, title))
    if box is None:
        return None, None, None
    # The icon is a label too, with no name.
    message = next((c.name for c in descendants(box) if role(c) == pyatspi.ROLE_LABEL and c.name), None)
    print(f"  {role_name(box)}, {box.name!r}, {box.description!r}: {message!r}")
    default = next((c for c in descendants(box)
                    if role(c) == pyatspi.ROLE_PUSH_BUTTON and has_state(c, pyatspi.STATE_IS_DEFAULT)), None)
    return box, message, default


def main():
    lanwake = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("QT_QPA_PLATFORM", None)
    process = subprocess.Popen([lanwake], env=env)
    try:
        run(process.pid, title=os.path.basename(lanwake))
    finally:
        process.kill()
        process.wait()
    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    return 0


def run(pid, title):
    app = within(30, lambda: application(pid))
    check(app is not None, "lanwake registers with the accessibility bus")
    if app is None:
        return
    form = within(30, lambda: window(app, "Form1"))
    check(form is not None, "the window Form1 is on the bus")
    if form is None:
        return
    check(role(form) == pyatspi.ROLE_FRAME, f"the window is a frame (is {role_name(form)})")

    controls = {c.name: c for c in form}
    print("a screen reader hears:")
    for control in form:
        print(f"  {role_name(control)}, {control.name!r}, {control.description!r}")

    # Role, name and the description's key words, in tab order.
    expected = [
        (pyatspi.ROLE_TEXT, "MAC address", None),
        (pyatspi.ROLE_PUSH_BUTTON, "Send", None),
        (pyatspi.ROLE_CHECK_BOX, "CheckBox1", "repeat mode"),
        (pyatspi.ROLE_TEXT, "Repeat period in milliseconds", "milliseconds"),
    ]
    seen = [(role(c), c.name) for c in form]
    check(seen == [(r, n) for r, n, _ in expected],
          f"the controls' roles and names: {[(role_name(c), c.name) for c in form]}")
    for _, name, words in expected:
        control = controls.get(name)
        if control is None or words is None:
            continue
        check(words in control.description.lower(), f"{name}'s description speaks of {words}")
    edit1 = controls.get("MAC address")
    if edit1 is not None:
        check(edit1.queryText().getText(0, -1) == "00-1e-ec-0c-d3-13", "Edit1's text is read as well as its name")

    checkbox = controls.get("CheckBox1")
    period = controls.get("Repeat period in milliseconds")
    button = controls.get("Send")
    if None in (checkbox, period, button):
        return
    check(not has_state(period, pyatspi.STATE_ENABLED), "the period is disabled in single-send mode")

    # Repeat mode, ticked as a screen reader user would.
    do_action(checkbox, "Toggle")
    check(within(5, lambda: has_state(checkbox, pyatspi.STATE_CHECKED)), "the check box reads as checked")
    check(within(5, lambda: has_state(period, pyatspi.STATE_ENABLED)), "the period is enabled in repeat mode")
    check(within(5, lambda: button.name == "Start"), f"the button is read as Start (is {button.name!r})")

    # A period that is refused brings up the error box.
    check(set_text(period, "2.5"), "the period takes the text 2.5")
    do_action(button, "Press")
    box, message, default = read_box(app, title)
    check(box is not None, "an error box comes up for the period 2.5")
    if box is None:
        return
    check(role(box) == pyatspi.ROLE_ALERT, f"the error box is an alert (is {role_name(box)})")
    check(message is not None and message.startswith("Interval must be"), f"the error box reads {message!r}")
    check(default is not None and default.name == "OK", "the error box's default button is OK")
    # The description gives the same range as the refusal.
    bounds = re.findall(r"\d+", message or "")
    described = re.findall(r"\d+", period.description)
    check(len(bounds) == 2 and bounds == described[:2],
          f"the period's description gives the range the refusal names ({bounds}; described: {described})")
    if default is not None:
        do_action(default, "Press")
    check(within(10, lambda: window(app, title) is None), "OK closes the error box")

    # The shortest period that is taken; after it, the notice.
    shortest = bounds[0] if bounds else "1000"
    check(set_text(period, shortest), f"the period takes the text {shortest}")
    do_action(button, "Press")
    check(within(5, lambda: button.name == "Stop"), f"the button is read as Stop (is {button.name!r})")
    box, message, default = read_box(app, title)
    check(box is not None, "the notice comes up after the first tick")
    if box is None:
        return
    check(role(box) == pyatspi.ROLE_ALERT, f"the notice is an alert (is {role_name(box)})")
    check(message == "p", f"the notice reads {message!r}")
    check(default is not None and default.name == "OK", "the notice's default button is OK")

    # While a box is open, a screen reader's own actions still reach the
    # window: Stop stops repeat mode without the notice being closed first,
    # and the notice stays until it is.
    do_action(button, "Press")
    check(within(5, lambda: button.name == "Start"), f"Press on Stop under the notice stops (is {button.name!r})")
    check(window(app, title) is not None, "the notice stays open after Stop")
    if default is not None:
        do_action(default, "Press")
    check(within(10, lambda: window(app, title) is None), "OK closes the notice")


if __name__ == "__main__":
    sys.exit(main())
