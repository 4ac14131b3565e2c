"""Drive the built brimol in a pseudo-terminal and read its screen.

The binary is $BRIMOL_BIN.  It runs with TERM=xterm-256color and a UTF-8
locale in a fresh temporary directory (its current directory, removed at the
end); its output goes to a pyte screen that the helpers read.  Rows and
columns count from 1, as the editor counts them.

    from brimol_pty import Brimol

    with Brimol(rows=25) as b:         # started; the Open File prompt answered
        b.press("Alt-E")                # named keys, see key_bytes()
        b.wait_for("EGA required", row=1)
        b.row(1)                        # the text of screen row 1
        b.char(3, 80), b.attr(3, 80)    # a cell's character and PC attribute
        b.cursor()                      # (row, col) of the terminal's cursor
        b.press("Esc", "Alt-X")
        assert b.wait_exit() == 0

Waiting: wait_for(text), wait_row(row, regex), wait_until(predicate) read the
program's output until the condition holds, and fail with the screen in the
message after `timeout` seconds; nothing waits forever.

Keys: press("F7", "Ctrl-Left", "Alt-X", "Ctrl-U", "Esc", "a") sends xterm
key sequences; type("text") sends text as UTF-8; send(b"raw") sends bytes.
A lone Esc is only an Esc when no byte follows it for a moment (the editor
waits 25 ms), so the key after an Esc is sent a little later on purpose.

Colours: attr(r, c) gives the PC attribute byte (foreground in the low
nibble in PC colour order, background in bits 4-6, blink in bit 7), computed
from the SGR colours the terminal received.  pyte folds the bright colours
into "bold" and cannot tell them apart, so this screen keeps its own colour
numbers; pyte's Char has no blink field, so blink is kept in its unused
strikethrough slot.

Terminal modes that pyte ignores are followed from the raw output:
alt_screen (1049), mouse_modes (1002/1006 and the like that are on),
bracketed_paste (2004), cursor_style (the last DECSCUSR "ESC [ n SP q"
number).  paste(text) sends text as a terminal pastes it: between the
bracketed-paste markers, line ends as CR.

A binary built with the sanitizers is run with BRIMOL_E2E_SANITIZED=1 in
the environment: its AddressSanitizer and UndefinedBehaviorSanitizer
reports then go to files of their own, the first report ends the program,
and close() fails the test when any report was written.

stty=True runs the editor under a small shell that records `stty -g` before
and after it; stty_before / stty_after hold the two (compare them after
wait_exit()).  pid is the editor's own process id, also under that shell.
"""

import os
import re
import shutil
import signal
import tempfile
import time

import pexpect
import pyte

DEFAULT_TIMEOUT = 10.0

# True when the binary under test was built with the sanitizers (see above).
SANITIZED = os.environ.get("BRIMOL_E2E_SANITIZED") == "1"
# How long the output must pause before a screen counts as drawn.
QUIET = 0.02

# xterm colour numbers 0-7 (black, red, green, yellow, blue, magenta, cyan,
# white) to the PC's (black, blue, green, cyan, red, magenta, brown, grey).
_TERM_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
_NAMES = {"black": 0, "red": 1, "green": 2, "brown": 3, "yellow": 3, "blue": 4,
          "magenta": 5, "cyan": 6, "white": 7}
_HEX_256 = {h: i for i, h in enumerate(pyte.graphics.FG_BG_256[:16])}

_TILDE = {"Ins": 2, "Insert": 2, "Del": 3, "Delete": 3, "PgUp": 5, "PageUp": 5,
          "PgDn": 6, "PageDown": 6, "F5": 15, "F6": 17, "F7": 18, "F8": 19,
          "F9": 20, "F10": 21, "F11": 23, "F12": 24}
_LETTER = {"Up": "A", "Down": "B", "Right": "C", "Left": "D", "Home": "H",
           "End": "F", "F1": "P", "F2": "Q", "F3": "R", "F4": "S"}
_PLAIN = {"Esc": b"\x1b", "Escape": b"\x1b", "Enter": b"\r", "Return": b"\r",
          "Tab": b"\t", "Backspace": b"\x7f", "Space": b" "}


def key_bytes(name):
    """The bytes an xterm sends for a key name.

    Names: a single character; Esc, Enter, Tab, Backspace, Space; Up, Down,
    Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1-F12; each with any of
    the prefixes "Ctrl-", "Alt-", "Shift-" (Ctrl-A is 01h, Alt-X is Esc x,
    Ctrl-Left is ESC [1;5D, Shift-Tab is ESC [Z).
    """
    mods = set()
    base = name
    while True:
        m = re.match(r"(Ctrl|Alt|Shift)-(.+)$", base)
        if not m:
            break
        mods.add(m.group(1))
        base = m.group(2)
    code = 1 + (1 if "Shift" in mods else 0) + (2 if "Alt" in mods else 0) + \
        (4 if "Ctrl" in mods else 0)
    if base in _LETTER:
        final = _LETTER[base]
        if code == 1:
            return ("\x1bO" + final if final in "PQRS" else "\x1b[" + final).encode()
        return "\x1b[1;{}{}".format(code, final).encode()
    if base in _TILDE:
        n = _TILDE[base]
        return ("\x1b[{}~".format(n) if code == 1 else "\x1b[{};{}~".format(n, code)).encode()
    if base == "Tab" and mods == {"Shift"}:
        return b"\x1b[Z"
    if base in _PLAIN:
        data = _PLAIN[base]
    elif len(base) == 1:
        data = base.encode()
    else:
        raise ValueError("unknown key name: " + name)
    if "Ctrl" in mods:
        c = data[0]
        if c == 0x20 or c == ord("@") or c == ord("2"):
            data = b"\x00"
        elif 0x3F < c < 0x80:
            data = bytes([c & 0x1F])
        else:
            raise ValueError("no Ctrl form: " + name)
    if "Shift" in mods and len(data) == 1 and data.isalpha():
        data = data.upper()
    if "Alt" in mods:
        data = b"\x1b" + data
    return data


class _Screen(pyte.Screen):
    """A pyte screen that keeps the colour numbers and blink of each cell."""

    # SU and SD (ESC [ n S, ESC [ n T), which pyte lacks: ncurses scrolls the
    # lines within the scrolling region with them when a window's view moves
    # by a few lines.
    def scroll_up(self, count=None, **kwargs):
        y, x = self.cursor.y, self.cursor.x
        self.cursor.y = self.margins.top if self.margins else 0
        self.delete_lines(count or 1)
        self.cursor.y, self.cursor.x = y, x

    def scroll_down(self, count=None, **kwargs):
        y, x = self.cursor.y, self.cursor.x
        self.cursor.y = self.margins.top if self.margins else 0
        self.insert_lines(count or 1)
        self.cursor.y, self.cursor.x = y, x

    def select_graphic_rendition(self, *attrs, **kwargs):
        if kwargs.get("private"):
            return
        attrs = list(attrs) or [0]
        cur = self.cursor.attrs
        fg, bg = cur.fg, cur.bg
        flags = {"bold": cur.bold, "italics": cur.italics, "underscore": cur.underscore,
                 "strikethrough": cur.strikethrough, "reverse": cur.reverse}
        i = 0
        while i < len(attrs):
            a = attrs[i]
            i += 1
            if a == 0:
                fg = bg = "default"
                flags = dict.fromkeys(flags, False)
            elif a == 1:
                flags["bold"] = True
            elif a == 22:
                flags["bold"] = False
            elif a == 3:
                flags["italics"] = True
            elif a == 23:
                flags["italics"] = False
            elif a == 4:
                flags["underscore"] = True
            elif a == 24:
                flags["underscore"] = False
            elif a in (5, 6):
                flags["strikethrough"] = True  # blink
            elif a == 25:
                flags["strikethrough"] = False
            elif a == 7:
                flags["reverse"] = True
            elif a == 27:
                flags["reverse"] = False
            elif 30 <= a <= 37:
                fg = str(a - 30)
            elif a == 39:
                fg = "default"
            elif 40 <= a <= 47:
                bg = str(a - 40)
            elif a == 49:
                bg = "default"
            elif 90 <= a <= 97:
                fg = str(a - 90 + 8)
            elif 100 <= a <= 107:
                bg = str(a - 100 + 8)
            elif a in (38, 48) and i < len(attrs):
                kind = attrs[i]
                i += 1
                value = None
                if kind == 5 and i < len(attrs):
                    value = str(attrs[i])
                    i += 1
                elif kind == 2 and i + 2 < len(attrs):
                    value = "{:02x}{:02x}{:02x}".format(*attrs[i:i + 3])
                    i += 3
                if value is not None:
                    if a == 38:
                        fg = value
                    else:
                        bg = value
        self.cursor.attrs = cur._replace(fg=fg, bg=bg, **flags)


def _colour_number(value, default):
    """A cell's colour as an xterm colour number 0-15 (or `default`)."""
    if value == "default":
        return default
    if value.isdigit():
        return int(value)
    if value in _NAMES:
        return _NAMES[value]
    if value in _HEX_256:
        return _HEX_256[value]
    raise ValueError("colour outside the 16 the editor uses: " + value)


class _Stream(pyte.ByteStream):
    """pyte's byte stream with SU and SD passed on to the screen."""

    csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down")


_MODE_RE = re.compile(rb"\x1b\[(\?)?([0-9;]*)( ?)([A-Za-z])")



def put(b, name, data):
    """Writes a file into the editor's folder (making its folders); returns its path."""
    path = os.path.join(b.dir, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return path


def get(b, name):
    """The bytes of a file in the editor's folder."""
    with open(os.path.join(b.dir, name), "rb") as f:
        return f.read()


def wait_file(b, name, data, timeout=10.0):
    """Waits until the file holds exactly `data` (the save has finished)."""
    deadline = time.monotonic() + timeout
    path = os.path.join(b.dir, name)
    while time.monotonic() < deadline:
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    return
        except OSError:
            pass
        b.settle(0.05)
    raise AssertionError("{} never held {!r}; it holds {!r}\n{}".format(
        name, data, open(path, "rb").read() if os.path.exists(path) else None, b.dump()))

class Brimol:
    """The editor running in a pseudo-terminal of rows x cols cells."""

    def __init__(self, rows=25, cols=80, args=(), env=None, stty=False,
                 answer_open=True, start=True, timeout=DEFAULT_TIMEOUT):
        self.rows, self.cols = rows, cols
        self.timeout = timeout
        self.binary = os.environ.get("BRIMOL_BIN") or os.path.join(
            os.path.dirname(__file__), "..", "..", "build", "brimol")
        self.dir = tempfile.mkdtemp(prefix="brimol-e2e-")
        self._aux = tempfile.mkdtemp(prefix="brimol-e2e-aux-")
        self.screen = _Screen(cols, rows)
        self.stream = _Stream(self.screen)
        self.output = bytearray()
        self.alt_screen = False
        self.mouse_modes = set()
        self.bracketed_paste = False
        self.cursor_style = None
        self._carry = b""
        self._eof = False
        self._esc_sent = None
        self._last_output = time.monotonic()
        self._last_input = 0.0
        self.exit_code = None
        self.child = None
        self._stty = stty
        self._env = dict(os.environ)
        self._sanitized = SANITIZED
        for k in [k for k in self._env if k.startswith("BRIMOL_") and k != "BRIMOL_BIN"]:
            del self._env[k]
        if self._sanitized:
            # Reports go to <aux>/sanitizer.<pid>, not into the screen.
            log = os.path.join(self._aux, "sanitizer")
            self._env["ASAN_OPTIONS"] = "log_path={}:abort_on_error=1:detect_leaks=1".format(log)
            self._env["UBSAN_OPTIONS"] = "log_path={}:halt_on_error=1:print_stacktrace=1".format(log)
        self._env.update({"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        self._env.pop("COLUMNS", None)
        self._env.pop("LINES", None)
        if env:
            self._env.update(env)
        self._args = list(args)
        if start:
            self.start(answer_open=answer_open)

    # --- running -------------------------------------------------------------

    def start(self, answer_open=True):
        """Starts the editor and, with answer_open, waits for its first
        screen (see start_screen)."""
        if self._stty:
            script = ('stty -g > "$BRIMOL_AUX/stty-before"; "$0" "$@"; rc=$?; '
                      'stty -g > "$BRIMOL_AUX/stty-after"; exit $rc')
            cmd, argv = "/bin/sh", ["-c", script, self.binary] + self._args
            self._env["BRIMOL_AUX"] = self._aux
        else:
            cmd, argv = self.binary, self._args
        self.child = pexpect.spawn(cmd, argv, env=self._env, cwd=self.dir,
                                   dimensions=(self.rows, self.cols))
        if answer_open:
            self.start_screen()
        return self

    def restart(self, answer_open=True):
        """Starts the editor again, in the same folder, after it ended."""
        self.screen.reset()
        self.output = bytearray()
        self._carry = b""
        self._eof = False
        self.exit_code = None
        self.alt_screen = False
        self.mouse_modes = set()
        self.bracketed_paste = False
        self.cursor_style = None
        return self.start(answer_open=answer_open)

    def start_screen(self):
        """Waits for the first screen: a too-small terminal's message, or the
        status line; the Open File prompt of the start-up, when it shows, is
        answered with Esc first.  start() calls it; call it yourself after
        start(answer_open=False) once the terminal is large enough."""
        self.wait_until(lambda: self._first_screen_shown() or self._eof,
                        "the first screen")
        if self._eof:
            raise AssertionError("brimol ended at start:\n" + self.output.decode("utf-8", "replace"))
        if self._open_prompt_shown():
            self.press("Esc")
            self.wait_until(lambda: not self._open_prompt_shown() and self._first_screen_shown(),
                            "the Open File prompt answered")

    def _open_prompt_shown(self):
        return self.rows >= 22 and "Open File:" in self.row(22)

    def _first_screen_shown(self):
        if self._open_prompt_shown():
            return True
        shown = "F10:MENU" in self.row(1) or "needs a terminal" in self.text_flow()
        # The first screen is complete once the editor has stopped drawing.
        return shown and time.monotonic() - max(self._last_output, self._last_input) > 0.1

    @property
    def pid(self):
        """The editor's process id (under the stty shell: the shell's child)."""
        if not self._stty:
            return self.child.pid
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            try:
                with open("/proc/{0}/task/{0}/children".format(self.child.pid)) as f:
                    kids = f.read().split()
                if kids:
                    return int(kids[0])
            except OSError:
                pass
            time.sleep(0.01)
        raise AssertionError("the editor process was not found")

    def kill(self, sig=signal.SIGTERM):
        os.kill(self.pid, sig)

    def resize(self, rows, cols):
        """Changes the terminal's size; the editor gets SIGWINCH."""
        self.rows, self.cols = rows, cols
        self.screen.resize(rows, cols)
        self.child.setwinsize(rows, cols)
        self._last_input = time.monotonic()

    def wait_exit(self, timeout=None):
        """Waits for the program to end; returns its exit code (the shell's
        under stty=True), or -N when signal N ended it."""
        self.wait_until(lambda: self._eof, "the program to end", timeout)
        deadline = time.monotonic() + (timeout or self.timeout)
        while self.child.isalive() and time.monotonic() < deadline:
            time.sleep(0.01)
        if self.child.isalive():
            raise AssertionError("the program closed its terminal but did not end")
        self.exit_code = (self.child.exitstatus if self.child.exitstatus is not None
                          else -self.child.signalstatus)
        return self.exit_code

    @property
    def stty_before(self):
        return self._read_aux("stty-before")

    @property
    def stty_after(self):
        return self._read_aux("stty-after")

    def _read_aux(self, name):
        try:
            with open(os.path.join(self._aux, name)) as f:
                return f.read().strip()
        except OSError:
            return None

    def sanitizer_reports(self):
        """What the sanitizers reported about the program so far (empty
        when it was not built with them or nothing was found)."""
        reports = []
        try:
            names = sorted(os.listdir(self._aux))
        except OSError:
            names = []
        for name in names:
            if name.startswith("sanitizer."):
                with open(os.path.join(self._aux, name), errors="replace") as f:
                    reports.append(f.read())
        return "".join(reports)

    def close(self):
        if self.child is not None and self.child.isalive():
            self.child.close(force=True)
        reports = self.sanitizer_reports() if self._sanitized else ""
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.rmtree(self._aux, ignore_errors=True)
        if reports:
            raise AssertionError("the sanitizers reported:\n" + reports)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- input ---------------------------------------------------------------

    def send(self, data):
        """Sends raw bytes (or a str as UTF-8) to the program."""
        if isinstance(data, str):
            data = data.encode("utf-8")
        if self._esc_sent is not None:
            # Whatever follows a lone Esc comes after the editor's Esc delay.
            while time.monotonic() - self._esc_sent < 0.15:
                self._pump(0.02)
            self._esc_sent = None
        self.child.send(data)
        self._last_input = time.monotonic()
        if data.endswith(b"\x1b"):
            self._esc_sent = time.monotonic()
        self._pump(0)

    def press(self, *names):
        """Presses keys by name, one after the other."""
        for name in names:
            self.send(key_bytes(name))

    def type(self, text):
        self.send(text)

    def paste(self, text):
        """Sends text as a terminal pastes it: one write between the
        bracketed-paste markers, each line end a CR."""
        body = text.replace("\r\n", "\r").replace("\n", "\r").encode("utf-8")
        self.send(b"\x1b[200~" + body + b"\x1b[201~")

    # --- output --------------------------------------------------------------

    def _pump(self, timeout):
        """Reads what the program wrote, waiting at most `timeout` seconds;
        true when something was read."""
        if self._eof:
            if timeout:
                time.sleep(min(timeout, 0.01))
            return False
        try:
            data = self.child.read_nonblocking(65536, timeout)
        except pexpect.TIMEOUT:
            return False
        except pexpect.EOF:
            self._eof = True
            return False
        self._last_output = time.monotonic()
        self.output += data
        self._track_modes(data)
        self.stream.feed(data)
        return True

    def _track_modes(self, data):
        buf = self._carry + data
        end = len(buf)
        last = buf.rfind(b"\x1b")
        if last >= 0 and end - last < 32 and not _MODE_RE.match(buf, last):
            end = last  # an unfinished sequence: look at it with the next bytes
        for m in _MODE_RE.finditer(buf, 0, end):
            private, params, space, final = m.groups()
            nums = [int(p) for p in params.split(b";") if p]
            if private and final in (b"h", b"l"):
                on = final == b"h"
                for n in nums:
                    if n in (1049, 47, 1047):
                        self.alt_screen = on
                    elif n == 2004:
                        self.bracketed_paste = on
                    elif n in (9, 1000, 1001, 1002, 1003, 1005, 1006, 1015):
                        (self.mouse_modes.add if on else self.mouse_modes.discard)(n)
            elif space and final == b"q" and not private:
                self.cursor_style = nums[0] if nums else 0
        self._carry = buf[end:]

    def wait_until(self, predicate, what="the condition", timeout=None):
        """Reads output until predicate() is true; fails after `timeout`.

        The predicate is only asked once the program has written nothing for
        QUIET seconds, so that it sees a whole screen update, not the middle
        of one (the cursor wanders while cells are drawn)."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            if not self._pump(QUIET) and predicate():
                return
            if time.monotonic() >= deadline:
                raise AssertionError("timed out waiting for {}; the screen:\n{}".format(
                    what, self.dump()))

    def wait_for(self, text, row=None, timeout=None):
        """Waits until `text` shows (in `row`, or anywhere); returns its row."""
        found = []

        def seen():
            rows = [row] if row else range(1, self.rows + 1)
            for r in rows:
                if text in self.row(r):
                    found.append(r)
                    return True
            return False
        self.wait_until(seen, repr(text) + (" in row {}".format(row) if row else ""), timeout)
        return found[0]

    def wait_gone(self, text, row=None, timeout=None):
        """Waits until `text` no longer shows (in `row`, or anywhere)."""
        def gone():
            rows = [row] if row else range(1, self.rows + 1)
            return all(text not in self.row(r) for r in rows)
        self.wait_until(gone, repr(text) + " to go away", timeout)

    def wait_row(self, row, pattern, timeout=None):
        """Waits until row `row` matches the regular expression; returns the match."""
        found = []

        def matches():
            m = re.search(pattern, self.row(row))
            if m:
                found.append(m)
            return bool(m)
        self.wait_until(matches, "row {} to match {!r}".format(row, pattern), timeout)
        return found[0]

    def settle(self, quiet=0.15, timeout=None):
        """Waits until the program has written nothing for `quiet` seconds
        since the last output and the last key sent.  For looking at a
        screen that should not change; prefer waiting for what must show."""
        self.wait_until(
            lambda: time.monotonic() - max(self._last_output, self._last_input) >= quiet,
            "the output to settle", timeout)

    # --- the screen ----------------------------------------------------------

    def row(self, r):
        """The text of screen row r (from 1), as wide as the terminal."""
        line = self.screen.buffer[r - 1]
        return "".join(line[c].data for c in range(self.cols))

    def text(self, r, c1, c2):
        """Columns c1..c2 of row r."""
        return self.row(r)[c1 - 1:c2]

    def rows_text(self):
        return [self.row(r) for r in range(1, self.rows + 1)]

    def text_flow(self):
        """The screen's text as one line: rows stripped and joined by spaces
        (for messages that wrap)."""
        return " ".join(r.strip() for r in self.rows_text() if r.strip())

    def char(self, r, c):
        return self.screen.buffer[r - 1][c - 1].data

    def attr(self, r, c):
        """The PC attribute byte of a cell."""
        cell = self.screen.buffer[r - 1][c - 1]
        fg = _colour_number(cell.fg, 7)
        bg = _colour_number(cell.bg, 0)
        pc_fg = _TERM_TO_PC[fg & 7] | (fg & 8)
        if cell.bold:
            pc_fg |= 8
        pc_bg = _TERM_TO_PC[bg & 7]
        if cell.reverse:
            pc_fg, pc_bg = pc_bg, pc_fg & 7
        return pc_fg | pc_bg << 4 | (0x80 if cell.strikethrough else 0)

    def cursor(self):
        """The terminal cursor's (row, col), from 1."""
        return self.screen.cursor.y + 1, self.screen.cursor.x + 1

    @property
    def cursor_visible(self):
        return not self.screen.cursor.hidden

    def dump(self):
        lines = ["{:2} |{}|".format(r, self.row(r)) for r in range(1, self.rows + 1)]
        lines.append("cursor {} visible={} style={}".format(
            self.cursor(), self.cursor_visible, self.cursor_style))
        return "\n".join(lines)
