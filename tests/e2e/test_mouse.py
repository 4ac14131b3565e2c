"""End-to-end: SGR mouse reports from the terminal place the cursor, open
the menu and drive the scroll bar; mouse reporting is off again at exit and
after a crash."""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402


def press(b, col, row, button=0):
    b.send("\x1b[<{};{};{}M".format(button, col, row))


def release(b, col, row, button=0):
    b.send("\x1b[<{};{};{}m".format(button, col, row))


def click(b, col, row):
    """A quick click: press and release reach the editor in one read, and
    still count as a press (held for no time at all)."""
    b.send("\x1b[<0;{0};{1}M\x1b[<0;{0};{1}m".format(col, row))


class Mouse(unittest.TestCase):

    def test_a_click_places_the_cursor(self):
        with Brimol(rows=25) as b:
            b.type("first line\rsecond line\rthird line")
            b.wait_for("third line", row=5)
            click(b, 4, 4)
            b.wait_until(lambda: b.cursor() == (4, 4), "the cursor on the clicked cell")
            b.wait_for("Ln    2 Col   4", row=1)
            b.type("X")
            b.wait_for("secXond line", row=4)
            # Below the end of the text: the last line, the clicked column.
            click(b, 7, 20)
            b.wait_until(lambda: b.cursor() == (5, 7), "the cursor on the last line")
            b.press("Alt-X")
            b.wait_for("Text file has changed")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)
            self.assertEqual(b.mouse_modes, set())

    def test_a_click_on_the_top_rows_opens_the_menu(self):
        with Brimol(rows=25) as b:
            press(b, 12, 1)
            b.wait_for("Press ESC to exit menu", row=1)
            # Held on "Print": its pull-down opens.
            b.wait_for("Print file", row=5)
            release(b, 12, 1)
            b.press("Esc", "Esc")
            b.wait_gone("Press ESC to exit menu")
            b.wait_for("F10:MENU", row=1)
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_a_click_answers_a_prompt_like_enter(self):
        with Brimol(rows=25) as b:
            b.press("Alt-R")
            b.wait_for("New right margin:")
            b.type("60")
            b.wait_for("   60", row=18)
            click(b, 40, 12)
            b.wait_until(lambda: b.char(2, 60) == "R", "the margin taken")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_the_scroll_bar(self):
        with Brimol(rows=25, start=False) as b:
            with open(os.path.join(b.dir, "long.txt"), "w") as f:
                f.write("".join("line %d\n" % n for n in range(1, 101)))
            b._args = ["long.txt"]
            b.start()
            b.wait_for("line 1 ", row=3)
            click(b, 80, 25)  # the down arrow
            b.wait_for("line 2 ", row=3)
            click(b, 80, 20)  # the track below the thumb: a page
            b.wait_for("line 24 ", row=3)
            # The thumb dragged to the row above the down arrow: the end.
            thumb = next(r for r in range(4, 25) if b.char(r, 80) == "░")
            press(b, 80, thumb)
            time.sleep(0.1)
            b.send("\x1b[<32;80;24M")
            release(b, 80, 24)
            b.wait_for("Ln  100", row=1)
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_a_crash_turns_mouse_reporting_off(self):
        with Brimol(rows=25, stty=True) as b:
            self.assertIn(1006, b.mouse_modes)
            b.kill(signal.SIGSEGV)
            self.assertEqual(b.wait_exit(), 128 + signal.SIGSEGV)
            self.assertEqual(b.mouse_modes, set())
            self.assertEqual(b.stty_after, b.stty_before)


if __name__ == "__main__":
    unittest.main()
