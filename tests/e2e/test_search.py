"""End-to-end tests of find and replace in a pseudo-terminal: F5 asks for
the text and options and shows the match on the ninth text row with the
cursor on it, ^L and Ctrl-F5 find the next one, F6 replaces after asking at
each occurrence, Ctrl-F5 repeats the replace, and the file saved holds the
replaced text."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol, put, wait_file  # noqa: E402


def document():
    lines = ["line %d" % i for i in range(1, 41)]
    lines[29] = "a needle in line 30"
    lines[34] = "needle again in 35"
    return lines


def encode(lines):
    return "".join(l + "\r\n" for l in lines).encode()


class Search(unittest.TestCase):

    def open(self, b):
        put(b, "doc.txt", encode(document()))
        b._args = ["doc.txt"]
        b.start()
        b.wait_for("line 1", row=3)

    def test_find_then_find_again(self):
        with Brimol(start=False) as b:
            self.open(b)
            b.press("F5")
            b.wait_for("Find:", row=11)
            b.type("needle")
            b.press("Enter")
            b.wait_for("G: Global  B: Backwards", row=13)
            b.press("Enter")
            # The match line on text row 9 (screen row 11), cursor on it.
            b.wait_for("a needle in line 30", row=11)
            b.settle()
            self.assertEqual(b.text(3, 1, 7), "line 22")
            self.assertEqual(b.cursor(), (11, 3))
            self.assertIn("Ln   30 Col   3", b.row(1))
            # ^L: the next one.
            b.press("Ctrl-L")
            b.wait_for("needle again in 35", row=11)
            b.settle()
            self.assertEqual(b.cursor(), (11, 1))
            self.assertIn("Ln   35 Col   1", b.row(1))
            # Ctrl-F5 once more: there is none.
            b.press("Ctrl-F5")
            b.wait_for("Not found - Press ESC", row=1)
            b.press("Esc")
            b.wait_for("F10:MENU", row=1)
            b.settle()
            self.assertEqual(b.cursor(), (11, 1))
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_replace_with_confirmation_and_repeat(self):
        with Brimol(start=False) as b:
            self.open(b)
            b.press("F6")
            b.wait_for("Find:", row=11)
            b.type("needle")
            b.press("Enter")
            b.wait_for("Replace with:", row=12)
            b.type("pin")
            b.press("Enter")
            b.wait_for("Options:", row=13)
            b.type("g")  # the field takes it as a capital
            b.wait_for("Options: G", row=13)
            b.press("Enter")
            # The first occurrence, with the question below it.
            b.wait_for("Replace? (Y/N)")
            b.settle()
            self.assertEqual(b.text(11, 1, 19), "a needle in line 30")
            self.assertEqual(b.cursor()[0], 11)
            b.type("y")
            # The second: declined.
            b.wait_for("needle again in 35", row=11)
            b.wait_for("Replace? (Y/N)")
            b.type("n")
            b.wait_gone("Replace? (Y/N)")
            b.settle()
            self.assertEqual(b.cursor(), (11, 7), "after the declined occurrence")
            b.press("F2")
            expected = document()
            expected[29] = "a pin in line 30"
            wait_file(b, "doc.txt", encode(expected))

            # Ctrl-F5 repeats the replace: G starts at the top again, and the
            # one left is the only one.
            b.press("Ctrl-F5")
            b.wait_for("Replace? (Y/N)")
            b.settle()
            self.assertEqual(b.text(11, 1, 18), "needle again in 35")
            b.type("y")
            b.wait_for("pin again in 35", row=11)
            b.settle()
            self.assertNotIn("Not found", b.row(1))
            b.press("F2")
            expected[34] = "pin again in 35"
            wait_file(b, "doc.txt", encode(expected))
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_search_menu(self):
        with Brimol(start=False) as b:
            self.open(b)
            b.press("F10")
            b.wait_for("Search")
            b.type("s")
            b.wait_for("find/Replace")
            b.type("f")
            b.wait_for("Find:", row=11)
            b.type("LINE 3")
            b.press("Enter")
            b.wait_for("Options:", row=12)
            b.type("uw")
            b.press("Enter")
            # "line 3" as a whole word, in any case: not line 30 or 31.
            # Near the top the view cannot move: the line stays on row 5.
            b.wait_for("Ln    3 Col   1", row=1)
            b.settle()
            self.assertEqual(b.cursor(), (5, 1))
            self.assertNotIn("Search", b.row(2), "the menu is closed")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
