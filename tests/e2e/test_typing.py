"""End-to-end tests of typing and cursor movement in a pseudo-terminal: a
paragraph that wraps, Enter with auto indent, overwrite mode, a page break
and the page number, the arrow and Ctrl movement keys, ^O N to a line."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402

PARAGRAPH = ("The quick brown fox jumps over the lazy dog while the farmer sleeps "
             "under the old oak tree and dreams of rain falling on the dry fields "
             "of his small farm near the river.")


def position(page, line, col):
    """The status line's page, line and column fields (columns 60-80)."""
    return "Pg%3d Ln%5d Col%4d" % (page, line, col)


class Typing(unittest.TestCase):

    def test_a_paragraph_wraps_at_the_right_margin(self):
        with Brimol() as b:
            b.type(PARAGRAPH)
            b.wait_for("river.")
            b.settle()
            rows = [b.text(r, 1, 79).rstrip() for r in (3, 4, 5)]
            # Every line ends before the right margin (column 75) and breaks
            # between words; together they hold the paragraph.
            for r in rows:
                self.assertLessEqual(len(r), 75, r)
            self.assertEqual(" ".join(rows), PARAGRAPH)
            self.assertEqual(rows[0], "The quick brown fox jumps over the lazy dog while the farmer sleeps under")
            self.assertEqual(b.text(6, 1, 79).strip(), "")
            last = rows[2]
            self.assertEqual(b.cursor(), (5, len(last) + 1))
            self.assertEqual(b.text(1, 60, 80), position(1, 3, len(last) + 1))

    def test_enter_with_auto_indent_and_in_overwrite_mode(self):
        with Brimol() as b:
            b.type("    indented start")
            b.press("Enter")
            b.type("next")
            b.wait_for("next", row=4)
            b.settle()
            self.assertEqual(b.text(3, 1, 20), "    indented start  ")
            self.assertEqual(b.text(4, 1, 10), "    next  ")
            self.assertEqual(b.cursor(), (4, 9))
            # Enter in the middle of a line splits it under the first word.
            b.press("Up", "Home")
            for _ in range(13):
                b.press("Right")
            b.press("Enter")
            b.wait_for("start", row=4)
            b.settle()
            self.assertEqual(b.text(3, 1, 20).rstrip(), "    indented")
            self.assertEqual(b.text(4, 1, 20).rstrip(), "    start")
            self.assertEqual(b.text(5, 1, 20).rstrip(), "    next")
            # Overwrite mode: Ins, then the typed letters replace the text
            # and Enter only moves down to the next line, under its text.
            b.press("Ins")
            b.wait_until(lambda: b.cursor_style == 4, "the overwrite cursor")
            b.type("STA")
            b.press("Enter")
            b.type("NE")
            b.wait_for("NExt", row=5)
            b.settle()
            self.assertEqual(b.text(4, 1, 20).rstrip(), "    STArt")
            self.assertEqual(b.text(6, 1, 20).strip(), "")
            self.assertEqual(b.cursor(), (5, 7))

    def test_page_break_and_page_number(self):
        with Brimol() as b:
            b.type("page one")
            b.press("Enter")
            b.type("still one")
            b.press("Home")
            b.press("Ctrl-J")
            # The form feed stands alone on its line, drawn as a rule.
            b.wait_row(4, r"^-{79}")
            b.settle()
            self.assertEqual(b.text(3, 1, 10).rstrip(), "page one")
            self.assertEqual(b.text(5, 1, 10).rstrip(), "still one")
            b.wait_for(position(2, 1, 1), row=1)
            self.assertEqual(b.cursor(), (5, 1))
            # Up onto the break: the last line of page one.
            b.press("Up")
            b.wait_for(position(1, 2, 1), row=1)
            b.press("Down")
            b.wait_for(position(2, 1, 1), row=1)

    def test_moving_with_the_arrow_and_ctrl_keys(self):
        with Brimol() as b:
            b.type("alpha beta gamma")
            b.press("Enter")
            b.type("delta epsilon")
            b.wait_for("epsilon", row=4)
            b.press("Ctrl-Left")
            b.wait_until(lambda: b.cursor() == (4, 7), "word left")
            b.press("Ctrl-Left")
            b.wait_until(lambda: b.cursor() == (4, 1), "word left again")
            b.press("Ctrl-Left")
            b.wait_until(lambda: b.cursor() == (3, 17), "word left onto the line above")
            b.press("Ctrl-A")
            b.wait_until(lambda: b.cursor() == (3, 12), "^A")
            b.press("Ctrl-Right")
            b.wait_until(lambda: b.cursor() == (4, 1), "word right to the next line")
            b.press("Ctrl-F")
            b.wait_until(lambda: b.cursor() == (4, 7), "^F")
            b.press("Right", "Right", "Left")
            b.wait_until(lambda: b.cursor() == (4, 8), "arrows")
            b.press("Up")
            b.wait_until(lambda: b.cursor() == (3, 8), "up")
            b.press("End")
            b.wait_until(lambda: b.cursor() == (3, 17), "end of line")
            b.press("Ctrl-X")
            b.wait_until(lambda: b.cursor() == (4, 17), "^X")
            b.press("Ctrl-Home")
            b.wait_until(lambda: b.cursor() == (3, 1), "top of screen")
            b.press("Ctrl-PgDn")
            b.wait_until(lambda: b.cursor() == (4, 14), "end of file")
            b.wait_for(position(1, 2, 14), row=1)
            b.press("Ctrl-PgUp")
            b.wait_until(lambda: b.cursor() == (3, 1), "top of file")
            b.wait_for(position(1, 1, 1), row=1)

    def test_go_to_line_and_page_keys(self):
        with Brimol() as b:
            for i in range(1, 41):
                b.type("line %d" % i)
                b.press("Enter")
            b.wait_for("line 40")
            b.press("Ctrl-O", "n")
            b.wait_for("Which line:")
            b.type("7")
            b.press("Enter")
            b.wait_gone("Which line:")
            b.wait_row(3, r"^line 7 ")
            b.settle()
            self.assertEqual(b.text(4, 1, 8), "line 8  ")
            self.assertEqual(b.cursor()[0], 3)
            b.wait_until(lambda: re.search(r"Pg  1 Ln    7", b.row(1)) is not None, "Ln 7")
            # Page down shows the next screen less one line of overlap.
            b.press("PgDn")
            b.wait_row(3, r"^line 29 ")
            b.wait_until(lambda: "Ln   29" in b.row(1), "Ln 29")
            b.press("PgUp")
            b.wait_row(3, r"^line 7 ")


if __name__ == "__main__":
    unittest.main()
