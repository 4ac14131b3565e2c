"""End-to-end tests of printing in a pseudo-terminal, as a new user would try
it: the device set to FILE in the Print menu and a saved document with bold
text printed while typing goes on; printing to a command through
BRIMOL_LPT1; a printer that takes nothing (the editor goes on, the job can
be aborted, Quit asks first); a port with nothing behind it."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402

ESC = b"\x1b"


def put(b, name, data):
    with open(os.path.join(b.dir, name), "wb") as f:
        f.write(data)


def wait_file(b, name, data, timeout=20.0):
    """Waits until the file holds exactly `data`."""
    path = os.path.join(b.dir, name)
    deadline = time.monotonic() + timeout
    got = None
    while time.monotonic() < deadline:
        try:
            with open(path, "rb") as f:
                got = f.read()
            if got == data:
                return
        except OSError:
            pass
        b.settle(0.05)
    raise AssertionError("{} holds {} bytes, not the {} expected (first difference at {})\n{}".format(
        name, None if got is None else len(got), len(data),
        None if got is None else next((i for i, (x, y) in enumerate(zip(got, data)) if x != y),
                                      min(len(got), len(data))),
        b.dump()))


def document(lines):
    """A document with bold words, and what an ESC/P printer gets for it."""
    text, printed = bytearray(), bytearray()
    bold = False
    for i in range(lines):
        line = "line {} with a \x02bold\x02 word and more text to fill it\r\n".format(i).encode()
        text += line
        for c in line:
            if c == 2:
                bold = not bold
                printed += ESC + (b"E" if bold else b"F")
            else:
                printed.append(c)
    return bytes(text), bytes(printed) + b"\f\r\n"


class Printing(unittest.TestCase):

    def test_print_to_a_file_while_typing(self):
        text, printed = document(40000)   # about 2 MB
        with Brimol(start=False) as b:
            put(b, "letter.txt", text)
            b._args = ["letter.txt"]
            b.start()
            b.wait_for("line 0 with a", row=3)
            # Print menu, deviCe: down twice to FILE, then the file's name.
            b.press("F10")
            b.type("p")
            b.wait_for("deviCe                  LPT1", row=9)
            b.type("c")
            b.wait_for(" LPT1 ", row=11)
            b.press("Down", "Down", "Enter")
            b.wait_for("Enter output filename:", row=11)
            b.type("out.prn")
            b.press("Enter")
            b.wait_for("deviCe                  FILE", row=9)
            b.press("Esc")
            b.press("Esc")
            b.wait_gone("Press ESC to exit menu")
            # F9 offers the document; Enter prints it, and typing goes on.
            b.press("F9")
            b.wait_for("Enter filename to print:", row=7)
            self.assertIn("LETTER.TXT", b.row(7))
            b.press("Enter")
            b.type("typed while printing ")
            b.wait_for("typed while printing line 0", row=3)
            wait_file(b, "out.prn", printed)
            b.press("Alt-X")
            b.wait_for("Text file has changed. Save (Y/N)?")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)

    def test_print_to_a_command(self):
        text, printed = document(200)
        with Brimol(start=False, env={"BRIMOL_LPT1": "|cat > printed.out"}) as b:
            put(b, "letter.txt", text)
            b._args = ["letter.txt"]
            b.start()
            b.wait_for("line 0 with a", row=3)
            b.press("F9")
            b.wait_for("Enter filename to print:", row=7)
            b.press("Enter")
            # The blank and backspace that check the printer come first.
            wait_file(b, "printed.out", b" \b" + printed)
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_print_a_utf8_document_with_lf_line_ends(self):
        # A file of this host: UTF-8 with LF line ends.  The printer gets
        # code page 437 ("\xe9" is 82h) and CR LF line ends.
        with Brimol(start=False, env={"BRIMOL_LPT1": "|cat > printed.out"}) as b:
            put(b, "caf.txt", "caf\u00e9 au lait\nsecond line\n".encode())
            b._args = ["caf.txt"]
            b.start()
            b.wait_for("caf\u00e9 au lait", row=3)
            b.press("F9")
            b.wait_for("Enter filename to print:", row=7)
            b.press("Enter")
            wait_file(b, "printed.out", b" \b" + b"caf\x82 au lait\r\nsecond line\r\n\f\r\n")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_a_printer_that_takes_nothing(self):
        text, _ = document(40000)
        with Brimol(env={"BRIMOL_LPT1": "|sleep 60"}) as b:
            put(b, "big.txt", text)
            b.press("F9")
            b.wait_for("Enter filename to print:", row=7)
            b.type("big.txt")
            b.press("Enter")
            b.wait_gone("Enter filename to print:")
            # The editor answers while the job waits for its printer.
            b.type("still typing")
            b.wait_for("still typing", row=3)
            # F9 again offers to abort; N keeps the job, Quit asks as well.
            b.press("F9")
            b.wait_for("Abort printing (Y/N):", row=7)
            b.type("n")
            b.wait_gone("Abort printing (Y/N):")
            b.press("Alt-X")
            b.wait_for("Text file has changed. Save (Y/N)?")
            b.type("n")
            b.wait_for("Abort Printing (Y/N)?")
            b.type("n")
            b.wait_gone("Abort Printing (Y/N)?")
            self.assertEqual(b.text(3, 1, 79).strip(), "")   # the text was let go
            b.press("Alt-X")
            b.wait_for("Abort Printing (Y/N)?")
            b.type("y")
            self.assertEqual(b.wait_exit(), 0)

    def test_nothing_behind_the_port(self):
        for target in ("", "/dev/brimol-no-such-printer", "|brimol-no-such-command"):
            with self.subTest(target=target), Brimol(env={"BRIMOL_LPT1": target}) as b:
                put(b, "doc.txt", b"a few words\r\n")
                b.press("F9")
                b.wait_for("Enter filename to print:", row=7)
                b.type("doc.txt")
                b.press("Enter")
                b.wait_for("Printer not ready - Press ESC", row=1)
                b.press("Esc")
                b.wait_gone("Printer not ready")
                b.type("x")
                b.wait_for("x", row=3)


if __name__ == "__main__":
    unittest.main()
