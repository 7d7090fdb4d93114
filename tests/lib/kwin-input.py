# SPDX-License-Identifier: MIT
"""Keys and the pointer on KWin's seat, through its fake-input protocol
(org_kde_kwin_fake_input, plasma-wayland-protocols' fake-input.xml), as a
person at a US keyboard and a mouse would give them. KWin takes this client
without asking only where it runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1
(sandbox/with-kwin.sh). The arguments are wtype's, and a pointer's:

    -k KEY          press and release KEY (a keysym name: Tab, Return, a, F24)
    -P KEY, -p KEY  press KEY, let it go
    -M MOD, -m MOD  hold the modifier (shift, ctrl, alt, logo), let it go
    -s MS           wait MS milliseconds
    -d MS           wait MS milliseconds after each character of a text
    TEXT            type the text
    --move X Y      the pointer to X, Y in the screen's coordinates
    --click         press and release the left button

The protocol's requests carry no file descriptors, so this speaks Wayland's
wire format on the socket itself and needs no binding: a message is the
object's id, then its size and opcode in one word, then the arguments, each
a 32-bit word in the host's order (strings with their length first, padded
to a word)."""
import os
import socket
import struct
import sys
import time

# Linux's input event codes (linux/input-event-codes.h) of a US keyboard.
CODES = {"Escape": 1, "minus": 12, "equal": 13, "BackSpace": 14, "Tab": 15, "bracketleft": 26,
         "bracketright": 27, "Return": 28, "Control_L": 29, "semicolon": 39, "apostrophe": 40, "grave": 41,
         "Shift_L": 42, "backslash": 43, "comma": 51, "period": 52, "slash": 53, "Alt_L": 56, "space": 57,
         "Home": 102, "Up": 103, "Prior": 104, "Left": 105, "Right": 106, "End": 107, "Down": 108,
         "Next": 109, "Insert": 110, "Delete": 111, "Super_L": 125}
for i, row in enumerate(("1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm")):
    for j, char in enumerate(row):
        CODES[char] = (2, 16, 30, 44)[i] + j
for n in range(1, 13):
    CODES["F%d" % n] = (59 + n - 1) if n <= 10 else (87 + n - 11)
for n in range(13, 25):
    CODES["F%d" % n] = 183 + n - 13
MODIFIERS = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L", "logo": "Super_L"}
# The characters a text may hold: each a key, and whether Shift is held.
PUNCTUATION = {"-": "minus", "=": "equal", "[": "bracketleft", "]": "bracketright", ";": "semicolon",
               "'": "apostrophe", "`": "grave", "\\": "backslash", ",": "comma", ".": "period", "/": "slash",
               " ": "space", "\t": "Tab", "\n": "Return"}
SHIFTED = dict(zip('!@#$%^&*()_+{}:"~|<>?', '1234567890-=[];\'`\\,./'))
BTN_LEFT = 0x110


def key_of(char):
    """The key and the Shift state that type char."""
    if char.isascii() and char.isalpha():
        return CODES[char.lower()], char.isupper()
    if char.isdigit() and char.isascii():
        return CODES[char], False
    if char in PUNCTUATION:
        return CODES[PUNCTUATION[char]], False
    if char in SHIFTED:
        return key_of(SHIFTED[char])[0], True
    sys.exit("kwin-input.py: no key types %r" % char)


def code_of(name):
    if name in CODES:
        return CODES[name]
    if len(name) == 1:
        return key_of(name)[0]
    sys.exit("kwin-input.py: no key named %s" % name)


class Wayland:
    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2  # 1 is wl_display
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, *args):
        body = b""
        for arg in args:
            if isinstance(arg, str):
                data = arg.encode() + b"\0"
                body += struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)
            elif isinstance(arg, float):  # wl_fixed: 24.8
                body += struct.pack("=i", round(arg * 256))
            else:
                body += struct.pack("=I", arg)
        self.sock.sendall(struct.pack("=II", obj, (8 + len(body)) << 16 | opcode) + body)

    def events(self):
        """Reads the events that come: (object, opcode, body)."""
        while True:
            while len(self.buffer) >= 8:
                obj, word = struct.unpack("=II", self.buffer[:8])
                size = word >> 16
                if len(self.buffer) < size:
                    break
                body, self.buffer = self.buffer[8:size], self.buffer[size:]
                yield obj, word & 0xFFFF, body
            data = self.sock.recv(65536)
            if not data:
                sys.exit("kwin-input.py: the compositor closed the connection")
            self.buffer += data

    def roundtrip(self, on_event=lambda obj, opcode, body: None):
        """Waits until the compositor has handled every request sent so far."""
        callback = self.new_id()
        self.send(1, 0, callback)  # wl_display.sync
        for obj, opcode, body in self.events():
            if obj == 1 and opcode == 0:  # wl_display.error
                _, code, length = struct.unpack("=III", body[:12])
                sys.exit("kwin-input.py: protocol error %d: %s" % (code, body[12:12 + length - 1].decode()))
            if obj == callback:
                return
            on_event(obj, opcode, body)


def string_at(body, offset):
    length = struct.unpack("=I", body[offset:offset + 4])[0]
    return body[offset + 4:offset + 4 + length - 1].decode(), offset + 4 + (length + 3) // 4 * 4


def connect():
    wl = Wayland()
    registry = wl.new_id()
    wl.send(1, 1, registry)  # wl_display.get_registry
    found = {}

    def on_global(obj, opcode, body):
        if obj == registry and opcode == 0:
            name = struct.unpack("=I", body[:4])[0]
            interface, offset = string_at(body, 4)
            found[interface] = (name, struct.unpack("=I", body[offset:offset + 4])[0])

    wl.roundtrip(on_global)
    if "org_kde_kwin_fake_input" not in found:
        sys.exit("kwin-input.py: the compositor offers no org_kde_kwin_fake_input")
    name, version = found["org_kde_kwin_fake_input"]
    if version < 4:
        sys.exit("kwin-input.py: org_kde_kwin_fake_input is version %d; keys need 4" % version)
    fake = wl.new_id()
    wl.send(registry, 0, name, "org_kde_kwin_fake_input", 4, fake)  # wl_registry.bind
    wl.send(fake, 0, "lanwake tests", "drives the window under test")  # authenticate
    wl.roundtrip()
    return wl, fake


def main(args):
    wl, fake = connect()

    def key(code, pressed):
        wl.send(fake, 10, code, int(pressed))  # keyboard_key
        wl.roundtrip()

    def pause(ms):
        time.sleep(int(ms) / 1000)

    delay = 0
    i = 0
    while i < len(args):
        arg = args[i]
        if arg in ("-k", "-P", "-p", "-M", "-m", "-s", "-d"):
            value = args[i + 1]
            i += 2
            if arg == "-k":
                key(code_of(value), True)
                pause(30)
                key(code_of(value), False)
                pause(30)
            elif arg in ("-P", "-p"):
                key(code_of(value), arg == "-P")
            elif arg in ("-M", "-m"):
                key(CODES[MODIFIERS[value]], arg == "-M")
            elif arg == "-s":
                pause(value)
            else:
                delay = int(value)
        elif arg == "--move":
            wl.send(fake, 9, float(args[i + 1]), float(args[i + 2]))  # pointer_motion_absolute
            wl.roundtrip()
            i += 3
        elif arg == "--click":
            for state in (1, 0):
                wl.send(fake, 2, BTN_LEFT, state)  # button
                wl.roundtrip()
                pause(30)
            i += 1
        else:
            for char in arg:
                code, shift = key_of(char)
                if shift:
                    key(CODES["Shift_L"], True)
                key(code, True)
                key(code, False)
                if shift:
                    key(CODES["Shift_L"], False)
                pause(delay)
            i += 1


main(sys.argv[1:])
