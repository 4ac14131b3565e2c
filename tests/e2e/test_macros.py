"""End-to-end tests of keystroke macros in a pseudo-terminal: a macro that
types text and moves the cursor is recorded with Alt-M, named, played twice,
saved from the Macros menu, and played again after a restart in the same
folder;
macro 0 of PRELK.MAC runs by itself at start-up instead of the Open File
prompt."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402


def record(name, keys):
    """One 282-byte record of a macro file."""
    r = bytearray(b"0" * 282)
    r[0] = len(name)
    r[1:1 + len(name)] = name
    r[26] = len(keys)
    r[27:27 + len(keys)] = keys
    return bytes(r)


class Macros(unittest.TestCase):

    def test_record_play_save_and_play_after_a_restart(self):
        with Brimol() as b:
            b.press("Alt-M")
            b.wait_for("Recording Macro: Alt-M to end", row=1)
            # Text, then the cursor moved to the line's start for more text,
            # then to its end and a new line.
            b.type("world")
            b.press("Home")
            b.type("Hello ")
            b.press("End", "Enter")
            b.wait_for("Hello world", row=3)
            b.press("Alt-M")
            b.wait_for("Currently defined Macros:", row=4)
            self.assertEqual(b.text(6, 29, 55), "0     (Not defined)        ")
            self.assertIn("Select macro number:     1", b.row(17))
            b.type("3\r")
            b.wait_for("Name: ", row=18)
            b.type("Greeting\r")
            b.wait_for("File: <None>", row=1)
            self.assertEqual(b.text(4, 1, 79).strip(), "")
            self.assertNotIn("Currently defined", b.text_flow())
            self.assertEqual(b.cursor(), (4, 1))

            b.press("Alt-3")
            b.wait_for("Hello world", row=4)
            b.press("Alt-3")
            b.wait_for("Hello world", row=5)
            b.wait_until(lambda: b.cursor() == (6, 1), "the cursor below the third line")
            self.assertEqual([b.text(r, 1, 12) for r in (3, 4, 5, 6)],
                             ["Hello world "] * 3 + [" " * 12])

            # The Macros menu shows the name; "Save macros" offers PRELK.MAC.
            b.press("F10")
            b.type("m")
            b.wait_for("3 Greeting", row=8)
            b.type("s")
            b.wait_for("Filename: PRELK.MAC", row=13)
            b.type("\r")
            b.wait_gone("Filename:")
            # Saved: Quit asks about the text only.
            b.press("Alt-X")
            b.wait_for("Text file has changed. Save (Y/N)?")
            self.assertNotIn("Macros have changed", b.text_flow())
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)
            path = os.path.join(b.dir, "prelk.mac")
            with open(path, "rb") as f:
                data = f.read()
            self.assertEqual(len(data), 2820)
            self.assertEqual(data[3 * 282:3 * 282 + 9], b"\x19Greeting")
            # The keys: Home and End are stored as ^Q ^S and ^Q ^D, Enter as 254.
            self.assertEqual(data[3 * 282 + 26:3 * 282 + 44],
                             b"\x11" + b"3world\x11\x13Hello \x11\x04\xfe")

            # The next start in the same folder reads PRELK.MAC.
            b.restart()
            b.press("Alt-3")
            b.wait_for("Hello world", row=3)
            b.wait_until(lambda: b.cursor() == (4, 1), "the cursor on the next line")
            # A new recording, even one thrown away, makes Quit offer to
            # save the macros.
            b.press("Alt-M")
            b.wait_for("Recording Macro: Alt-M to end", row=1)
            b.press("Alt-M")
            b.wait_for("Currently defined Macros:", row=4)
            self.assertEqual(b.text(9, 29, 55), "3 Greeting                 ")
            b.press("Esc")
            b.wait_gone("Currently defined Macros:")
            b.press("Alt-X")
            b.wait_for("Macros have changed. Save (Y/N)?")
            b.type("n")
            b.wait_for("Text file has changed. Save (Y/N)?")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), data)

    def test_macro_zero_runs_at_start_instead_of_the_open_prompt(self):
        with Brimol(start=False) as b:
            with open(os.path.join(b.dir, "notes.txt"), "wb") as f:
                f.write(b"first note\r\nsecond note\r\n")
            # Macro 0: F3 (^K ^Q) opens notes.txt, ^Z goes to the end of its
            # last line, and a line is added there.  Enter is stored as 254.
            keys = b"0\x0b\x11notes.txt\xfe\x1a\xfeadded"
            with open(os.path.join(b.dir, "prelk.mac"), "wb") as f:
                f.write(record(b"Start", keys) + record(b"", b"1"))
            b._args = ["other.txt"]
            b.start(answer_open=False)
            b.wait_for("added", row=5)
            self.assertRegex(b.row(1), r"^File: C:\\.*\\NOTES\.TXT")
            self.assertEqual([b.text(r, 1, 11) for r in (3, 4, 5)],
                             ["first note ", "second note", "added      "])
            self.assertNotIn("Open File:", b.text_flow())
            b.press("Alt-X")
            b.wait_for("Text file has changed. Save (Y/N)?")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)
            # The file named on the command line was neither read nor made.
            self.assertFalse(os.path.exists(os.path.join(b.dir, "other.txt")))


if __name__ == "__main__":
    unittest.main()
