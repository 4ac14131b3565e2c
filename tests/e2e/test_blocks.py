"""End-to-end tests of blocks and deletion in a pseudo-terminal: a block
marked with F7 and F8 shows in the block colour, ^K C copies it to the
cursor, ^K Y deletes it, ^Y removes a line and Esc brings it back, and the
saved file holds exactly the text on the screen."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol, put, wait_file  # noqa: E402

TEXT = 7    # the default text colour
BLOCK = 14  # the default block colour
ORIGINAL = b"alpha beta\r\ngamma delta\r\nepsilon\r\n"


class Blocks(unittest.TestCase):

    def colours(self, b, row, c1, c2):
        return [b.attr(row, c) for c in range(c1, c2 + 1)]

    def test_mark_copy_delete_and_bring_a_line_back(self):
        with Brimol(start=False) as b:
            put(b, "doc.txt", ORIGINAL)
            b._args = ["doc.txt"]
            b.start()
            b.wait_for("alpha beta", row=3)
            # F7 on "beta" (line 1, column 7), F8 after "gamma" (line 2,
            # column 6): the block is "beta" and the line break and "gamma".
            b.press(*["Right"] * 6)
            b.press("F7")
            b.press("Down", "Home", *["Right"] * 5)
            b.press("F8")
            b.wait_until(lambda: b.attr(4, 5) == BLOCK, "the block in the block colour")
            b.settle()
            self.assertEqual(self.colours(b, 3, 5, 8), [TEXT, TEXT, BLOCK, BLOCK])
            self.assertEqual(b.attr(3, 79), BLOCK, "the begin line is marked to its end")
            self.assertEqual(self.colours(b, 4, 1, 7), [BLOCK] * 5 + [TEXT] * 2)
            self.assertEqual(self.colours(b, 5, 1, 7), [TEXT] * 7)

            # ^K C at the end of "epsilon": the copy becomes the block.
            b.press("Down", "End")
            b.press("Ctrl-K", "c")
            b.wait_for("epsilonbeta", row=5)
            b.wait_for("gamma", row=6)
            b.settle()
            self.assertEqual(b.text(3, 1, 12), "alpha beta  ")
            self.assertEqual(b.text(4, 1, 12), "gamma delta ")
            self.assertEqual(b.text(6, 1, 12), "gamma       ")
            self.assertEqual(self.colours(b, 5, 7, 9), [TEXT, BLOCK, BLOCK])
            self.assertEqual(self.colours(b, 3, 7, 8), [TEXT, TEXT], "the old block is unmarked")
            self.assertEqual(self.colours(b, 6, 5, 6), [BLOCK, TEXT])
            self.assertEqual(b.cursor(), (5, 8))

            # ^K Y deletes it again.
            b.press("Ctrl-K", "y")
            b.wait_gone("gamma", row=6)
            b.settle()
            self.assertEqual(b.text(5, 1, 12), "epsilon     ")
            self.assertEqual(self.colours(b, 5, 1, 12), [TEXT] * 12)

            # ^Y on "gamma delta", then Esc brings the line back.
            b.press("Up", "Ctrl-Y")
            b.wait_for("epsilon", row=4)
            b.settle()
            self.assertEqual(b.text(5, 1, 8), "        ")
            b.press("Esc")
            b.wait_for("gamma delta", row=4)
            b.settle()
            self.assertEqual(b.text(5, 1, 8), "epsilon ")
            self.assertEqual(b.cursor()[0], 4)

            # The file saved is the one read.
            b.press("F2")
            wait_file(b, "doc.txt", ORIGINAL)
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_deleted_characters_come_back(self):
        with Brimol() as b:
            b.type("one two three")
            b.wait_for("one two three", row=3)
            # Ctrl-Left twice: the start of "two"; ^T deletes the word.
            b.press("Ctrl-Left", "Ctrl-Left", "Ctrl-T")
            b.wait_for("one three ", row=3)
            # Backspace twice at the end of the line.
            b.press("End", "Backspace", "Backspace")
            b.wait_for("one thr ", row=3)
            # Alt-F10 re-types "ee", Alt-F9 "two " at the cursor.
            b.press("Alt-F10", "Alt-F10")
            b.wait_for("one three ", row=3)
            b.press("Home", *["Right"] * 4)
            b.press(*["Alt-F9"] * 4)
            b.wait_for("one two three", row=3)
            b.settle()
            self.assertEqual(b.cursor(), (3, 9))


if __name__ == "__main__":
    unittest.main()
