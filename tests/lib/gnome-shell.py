# SPDX-License-Identifier: MIT
"""The windows of the gnome-shell of sandbox/with-gnome.sh, what the compositor
does to them, and keys as a person's, all on the session bus
of $DBUS_SESSION_BUS_ADDRESS (for tests/lib/gnome.sh):

    views                 one line per window:
                          ID PID FOCUSED VISIBLE FLOATING X Y WIDTH HEIGHT APP_ID TITLE
    focus ID | close ID | minimise ID
                          what a click on the window, or on its title bar's
                          close or minimise button, does
    eval JS               runs JS in the shell (org.gnome.Shell.Eval, which
                          its unsafe mode opens) and prints what it gives,
                          as JSON
    input SOCKET          a keyboard and a pointer on the seat (a remote
                          desktop session of mutter's), driven through
                          SOCKET until stopped
    keys SOCKET ARG...    keys as wtype takes them (-k KEY, -M MOD, -m MOD,
                          TEXT), at a person's pace
    click SOCKET ID X Y   the pointer moved to X, Y of window ID's client
                          area, and a click of its left button there

FOCUSED, VISIBLE and FLOATING are 1 or 0: VISIBLE is shown (not minimised),
FLOATING neither maximised nor tiled. X, Y, WIDTH and HEIGHT are the
window's client area, in the monitor's coordinates: its frame (what the
client names its window) less the title bar and borders that Qt draws in
it. The title comes last, as it may hold blanks."""
import ctypes
import json
import os
import socket
import sys
import time

import dbus

SHELL = "org.gnome.Shell"
REMOTE = "org.gnome.Mutter.RemoteDesktop"

# A press is held 30 ms, and 30 ms pass before the next: a person's pace.
HOLD = 0.03
# mutter offers no server-side decorations (xdg-decoration), so Qt draws
# its own title bar and borders inside the window's frame: 30 pixels at the
# top, 3 at the other edges (here left, top, right, bottom). Measured with
# Qt 6.4 and 6.8: a press at y 30 of the frame moves the window, one at 31
# reaches the client area; one at x 3 resizes the window.
QT_DECORATION = (3, 30, 3, 3)
BUTTON_LEFT = 0x110  # BTN_LEFT of linux/input-event-codes.h
MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "logo": "Super_L"}


def shell_eval(js):
    """What JS gives, as JSON."""
    shell = dbus.SessionBus().get_object(SHELL, "/org/gnome/Shell")
    done, result = shell.Eval(js, dbus_interface=SHELL)
    if not done:
        raise SystemExit("gnome-shell could not run %s: %s" % (js, result))
    return str(result)


def on_window(window_id, action):
    """Runs JS action on the window w whose id is window_id; fails where there is none."""
    found = shell_eval("""(() => {
        const w = global.display.list_all_windows().find(w => String(w.get_id()) === %s);
        if (!w) return false;
        const now = global.display.get_current_time_roundtrip();
        %s;
        return true; })()""" % (json.dumps(window_id), action))
    if found != "true":
        raise SystemExit("no window %s" % window_id)


def views():
    for window in windows():
        print(*window)


def windows():
    """The windows, as views prints them."""
    left, top, right, bottom = QT_DECORATION
    return json.loads(shell_eval("""global.display.list_all_windows().map(w => {
        const r = w.get_frame_rect();
        return [String(w.get_id()), w.get_pid(), w.has_focus() ? 1 : 0,
                !w.minimized && w.showing_on_its_workspace() ? 1 : 0,
                w.get_maximized() === 0 && !w.is_fullscreen() && w.get_tile_match() === null ? 1 : 0,
                r.x + %d, r.y + %d, r.width - %d, r.height - %d,
                w.get_wm_class() || "-", w.get_title() || ""]; })""" % (left, top, left + right, top + bottom)))


def pointer():
    """Where the pointer is, in the monitor's coordinates."""
    x, y, _ = json.loads(shell_eval("global.get_pointer()"))
    return x, y


class Keysyms:
    """Keysyms by name and by character, as libxkbcommon (Qt's and mutter's) has them."""

    def __init__(self):
        self.xkb = ctypes.CDLL("libxkbcommon.so.0")
        self.xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
        self.xkb.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
        self.xkb.xkb_utf32_to_keysym.restype = ctypes.c_uint32
        self.xkb.xkb_utf32_to_keysym.argtypes = [ctypes.c_uint32]

    def named(self, name):
        keysym = self.xkb.xkb_keysym_from_name(MODIFIERS.get(name, name).encode(), 0)
        if not keysym:
            raise ValueError("no key named %s" % name)
        return keysym

    def of(self, character):
        return self.xkb.xkb_utf32_to_keysym(ord(character))


def serve(path):
    """Holds a remote desktop session, whose keyboard is the seat's, and
    carries out what comes on the socket at path, a request a connection:
    a JSON list, whose answer is "ok" or what went wrong."""
    bus = dbus.SessionBus()
    session_path = bus.get_object(REMOTE, "/org/gnome/Mutter/RemoteDesktop").CreateSession(dbus_interface=REMOTE)
    session = dbus.Interface(bus.get_object(REMOTE, session_path), REMOTE + ".Session")
    session.Start()
    keysyms = Keysyms()

    def key(keysym, down):
        session.NotifyKeyboardKeysym(dbus.UInt32(keysym), down)

    def tap(keysym):
        key(keysym, True)
        time.sleep(HOLD)
        key(keysym, False)
        time.sleep(HOLD)

    def keys(args):
        args = list(args)
        while args:
            arg = args.pop(0)
            if arg in ("-k", "-M", "-m", "-P", "-p", "-s"):
                value = args.pop(0)
                if arg == "-k":
                    tap(keysyms.named(value))
                elif arg == "-s":
                    time.sleep(int(value) / 1000)
                else:
                    key(keysyms.named(value), arg in ("-M", "-P"))
                    time.sleep(HOLD)
            else:
                for character in arg:
                    tap(keysyms.of(character))

    def move(x, y):
        """Moves the pointer to x, y of the monitor, from where it is (the
        session's pointer moves only by steps without a screen cast)."""
        at = pointer()
        session.NotifyPointerMotionRelative(float(x - at[0]), float(y - at[1]))
        for _ in range(50):
            if pointer() == (x, y):
                return
            time.sleep(0.02)
        raise RuntimeError("the pointer went to %s, not to %d, %d" % (pointer(), x, y))

    pointer_there = []

    def click(args):
        window_id, x, y = args[0], int(args[1]), int(args[2])
        if not pointer_there:
            # The seat has a pointer once the session's pointer first
            # moves, and Qt then takes it up: so it first moves to a corner
            # that no window takes, nor GNOME's hot corner (the top-left
            # one, which opens the Overview), and waits there.
            width, height = json.loads(shell_eval("[global.screen_width, global.screen_height]"))
            move(width - 1, height - 1)
            time.sleep(0.5)
            pointer_there.append(True)
        found = [w for w in windows() if w[0] == window_id]
        if not found:
            raise RuntimeError("no window %s" % window_id)
        move(found[0][5] + x, found[0][6] + y)
        time.sleep(HOLD)
        session.NotifyPointerButton(BUTTON_LEFT, True)
        time.sleep(HOLD)
        session.NotifyPointerButton(BUTTON_LEFT, False)
        time.sleep(HOLD)

    server = socket.socket(socket.AF_UNIX)
    server.bind(path + ".new")
    server.listen()
    os.rename(path + ".new", path)  # there once it answers
    while True:
        connection, _ = server.accept()
        with connection:
            request = b""
            while not request.endswith(b"\n"):
                part = connection.recv(4096)
                if not part:
                    break
                request += part
            try:
                what, *args = json.loads(request)
                {"keys": keys, "click": click}[what](args)
                answer = "ok"
            except Exception as error:  # told to the caller, which fails
                answer = "%s: %s" % (type(error).__name__, error)
            connection.sendall(answer.encode() + b"\n")


def ask(path, request):
    with socket.socket(socket.AF_UNIX) as connection:
        connection.connect(path)
        connection.sendall(json.dumps(request).encode() + b"\n")
        answer = connection.makefile().readline().strip()
    if answer != "ok":
        raise SystemExit("%s: %s" % (" ".join(request), answer or "no answer"))


def main(command, *args):
    if command == "views":
        views()
    elif command == "eval":
        print(shell_eval(args[0]))
    elif command == "focus":
        on_window(args[0], "Main.activateWindow(w, now)")
    elif command == "close":
        on_window(args[0], "w.delete(now)")
    elif command == "minimise":
        on_window(args[0], "w.minimize()")
    elif command == "place-over":
        on_window(args[0], """const under = global.display.list_all_windows().find(u => String(u.get_id()) === %s);
            const r = under.get_frame_rect();
            w.move_frame(true, r.x, r.y)""" % json.dumps(args[1]))
    elif command == "input":
        serve(args[0])
    elif command == "keys":
        ask(args[0], ["keys", *args[1:]])
    elif command == "click":
        ask(args[0], ["click", *args[1:]])
    else:
        raise SystemExit("unknown command %s" % command)


main(*sys.argv[1:])
