"""End-to-end tests of the menus in a pseudo-terminal, as a new user would try
them: F10 and the arrows, a hot letter that runs a prompt, Esc out again, F1
and a help page; at 25 and at 50 rows."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402

BAR = "│  File   Print   Windows   Defaults   Search   Go to   Block   Macros   Help  │"
HIGHLIGHT = 112   # black on grey
NORMAL = 15       # white on black


class Menus(unittest.TestCase):

    def tour(self, b):
        b.type("hello menus")
        b.wait_for("hello menus", row=3)
        b.settle()
        before = b.rows_text()

        # F10: the bar, File highlighted, the hint on the status line.
        b.press("F10")
        b.wait_for("Press ESC to exit menu", row=1)
        self.assertEqual(b.row(3), BAR)
        self.assertEqual(b.attr(3, 4), HIGHLIGHT)
        self.assertEqual(b.attr(3, 11), NORMAL)
        self.assertFalse(b.cursor_visible)

        # The arrows move along the bar; Enter pulls the menu down.
        b.press("Right", "Right")
        b.wait_until(lambda: b.attr(3, 19) == HIGHLIGHT, "Windows highlighted")
        self.assertEqual(b.attr(3, 4), NORMAL)
        b.press("Left", "Enter")
        b.wait_for("Print file          F9", row=5)
        self.assertEqual(b.attr(5, 11), HIGHLIGHT)
        b.press("Down")
        b.wait_until(lambda: b.attr(6, 11) == HIGHLIGHT and b.attr(5, 11) == NORMAL,
                     "the highlight on Number of copies")

        # N runs "Number of copies": its prompt, a new value, the item shows it.
        b.type("n")
        b.wait_for("Number of copies to print:", row=8)
        b.type("4")
        b.press("Enter")
        b.wait_gone("Number of copies to print:")
        b.wait_for("Number of copies           4", row=6)
        self.assertEqual(b.attr(6, 11), HIGHLIGHT)
        self.assertEqual(b.text(7, 10, 40), "│First page                 1 │")

        # Esc closes the pull-down, Esc again the menu: the screen as it was.
        b.press("Esc")
        b.wait_gone("Print file")
        self.assertEqual(b.row(3), BAR)
        b.press("Esc")
        b.wait_gone("Press ESC to exit menu")
        b.wait_until(lambda: b.rows_text() == before, "the screen as before the menu")
        self.assertEqual(b.cursor(), (3, 12))
        self.assertTrue(b.cursor_visible)

        # F1: the Help menu pulled down at the bar's right edge.
        b.press("F1")
        b.wait_for("Quick commands    ", row=5)
        self.assertEqual(b.text(5, 61, 80), "│Quick commands    │")
        self.assertEqual(b.char(4, 80), "┤")
        # Its first item: the quick commands page, hanging from the bar.
        b.type("q")
        b.wait_for("FORMATTING:", row=5)
        self.assertEqual(b.char(4, 1), "├")
        self.assertEqual(b.char(4, 72), "┬")
        self.assertIn("Ctrl ◄─....Word Left", b.row(13))
        help_page = b.rows_text()
        b.type("x")
        b.settle()
        self.assertEqual(b.rows_text(), help_page, "other keys leave the page")
        b.press("Esc")
        b.wait_gone("FORMATTING:")
        self.assertEqual(b.text(5, 61, 80), "│Quick commands    │")
        b.press("Esc", "Esc")
        b.wait_until(lambda: b.rows_text() == before, "the screen as before the menu")

    def test_at_25_rows(self):
        with Brimol(rows=25) as b:
            self.tour(b)
            b.press("Alt-X")
            b.wait_for("Text file has changed")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)

    def test_mouse_in_the_menu(self):
        with Brimol(rows=25) as b:
            b.press("F10")
            b.wait_for("Press ESC to exit menu", row=1)
            # Press on "Print", drag down to "First page", release there.
            b.send(b"\x1b[<0;12;3M")
            b.wait_for("Print file", row=5)
            b.send(b"\x1b[<32;12;7M")
            b.wait_until(lambda: b.attr(7, 11) == HIGHLIGHT, "the highlight following the pointer")
            b.send(b"\x1b[<0;12;7m")
            b.wait_for("First page to print:", row=9)
            b.type("2")
            b.press("Enter")
            b.wait_for("First page                 2", row=7)
            # A click below the pull-down closes the whole menu.
            b.send(b"\x1b[<0;60;20M")
            b.send(b"\x1b[<0;60;20m")
            b.wait_gone("Press ESC to exit menu")
            b.wait_for("F10:MENU", row=1)
            self.assertEqual(b.char(3, 80), "↑")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_at_50_rows(self):
        with Brimol(rows=50) as b:
            # The Defaults menu's EGA-VGA item switches to 50 rows; its mark
            # then reads ON.
            b.press("F10")
            b.wait_for("Press ESC to exit menu", row=1)
            b.type("d")
            b.wait_for("EGA-VGA 43/50  Alt-E     OFF", row=9)
            b.type("e")
            b.wait_until(lambda: b.char(50, 80) == "↓", "the window down to row 50")
            self.assertNotIn("Press ESC", b.row(1))
            b.press("F10")
            b.type("d")
            b.wait_for("EGA-VGA 43/50  Alt-E      ON", row=9)
            b.press("Esc", "Esc")
            b.wait_gone("Press ESC to exit menu")
            self.tour(b)
            b.press("Alt-X")
            b.wait_for("Text file has changed")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
