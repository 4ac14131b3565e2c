"""End-to-end tests of paragraph formatting in a pseudo-terminal: ^B lays a
ragged paragraph out between the margins and the saved file holds what the
screen shows, Alt-C centres a line, and Ctrl-F9 asks where each page break
goes and puts it there."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol, put, wait_file  # noqa: E402

RAGGED = (b"The quick brown fox\r\n"
          b"jumps over the lazy dog.\r\n"
          b"A  second   sentence follows here, and it is long enough to need a break somewhere.\r\n"
          b"\r\n"
          b"Second paragraph here.\r\n")
LINE1 = "The quick brown fox jumps over the lazy dog. A second sentence follows"
LINE2 = "here, and it is long enough to need a break somewhere."


def opened(name, data):
    b = Brimol(start=False)
    put(b, name, data)
    b._args = [name]
    b.start()
    return b


class Formatting(unittest.TestCase):

    def test_ctrl_b_reformats_the_paragraph(self):
        with opened("doc.txt", RAGGED) as b:
            b.wait_for("Second paragraph", row=7)
            b.press("Ctrl-B")
            b.wait_for("Second paragraph", row=6)
            b.settle()
            self.assertEqual(b.text(3, 1, 79).rstrip(), LINE1)
            self.assertEqual(b.text(4, 1, 79).rstrip(), LINE2)
            self.assertEqual(b.text(5, 1, 79).strip(), "")
            self.assertEqual(b.text(6, 1, 79).rstrip(), "Second paragraph here.")
            # The cursor waits at the start of the next paragraph.
            self.assertEqual(b.cursor(), (6, 1))
            b.wait_until(lambda: "Pg  1 Ln    4 Col   1" in b.row(1), "the status line at line 4")
            # ^B there again lays that paragraph out and stays on it: it is
            # the last of the text.
            b.press("Ctrl-B")
            b.settle()
            self.assertEqual(b.cursor(), (6, 1))
            b.press("F2")
            wait_file(b, "doc.txt", (LINE1 + "\r\n" + LINE2 + "\r\n\r\nSecond paragraph here.\r\n").encode())
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_centre_and_repaginate(self):
        lines = b"".join(b"line %d\r\n" % i for i in range(1, 13))
        with opened("pages.txt", b"Title\r\n" + lines) as b:
            b.wait_for("Title", row=3)
            b.press("Alt-C")
            b.wait_row(3, r"^ {35}Title")
            b.settle()
            self.assertEqual(b.cursor(), (3, 41))
            # A page length of 5: the Print menu's paGe length prompt.
            b.press("F10")
            b.wait_for("File")
            b.press("p")
            b.wait_for("paGe length")
            b.press("g")
            b.wait_for("New page length:")
            b.press(*["Backspace"] * 3)
            b.type("5")
            b.press("Enter")
            b.wait_gone("New page length:")
            b.press("Esc")
            b.settle()
            b.press("Esc")
            b.wait_for("F10:MENU", row=1)
            b.press("Ctrl-F9")
            b.wait_for("Up/Down arrow key to move, ENTER to set", row=1)
            b.settle()
            # The break would go before "line 5"; Up moves it before "line 4".
            self.assertEqual(b.cursor()[0], 8)
            b.press("Up")
            b.wait_until(lambda: b.cursor()[0] == 7, "the cursor a line up")
            b.press("Enter")
            # The page-break line shows as a rule.
            b.wait_row(7, r"^-{79}")
            b.wait_for("line 4", row=8)
            b.wait_for("Up/Down arrow key to move, ENTER to set", row=1)
            b.press("Esc")
            b.wait_for("F10:MENU", row=1)
            b.settle()
            self.assertEqual(b.text(6, 1, 10).rstrip(), "line 3")
            self.assertEqual(b.text(9, 1, 10).rstrip(), "line 5")


if __name__ == "__main__":
    unittest.main()
