"""End-to-end tests of the spelling check in a pseudo-terminal, with the
dictionaries of a fresh build: ^K L stops on a misspelt word, a sound-alike
word replaces it, another word is added to the dictionary, and a second
check knows it; the dictionary file is written beside the program's start."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402

HIGHLIGHT = 0x70  # black on grey: the highlight menu colour


def highlighted(b, row):
    return "".join(b.char(row, c) for c in range(1, 80) if b.attr(row, c) == HIGHLIGHT)


def check(b):
    """^Q R to the top, then ^K L."""
    b.press("Ctrl-Q")
    b.type("r")
    b.press("Ctrl-K")
    b.type("l")


class SpellCheck(unittest.TestCase):

    def test_correct_a_word_add_another_and_check_again(self):
        with Brimol() as b:
            b.type("The cat sat on teh mat with Brimol.")
            b.wait_for("Brimol.", row=3)
            check(b)
            b.wait_for("Word not recognized")
            self.assertEqual(highlighted(b, 3), "teh")
            self.assertIn(" Spelling check in progress", b.row(1))
            self.assertIn(" S: Skip once", b.row(20))
            self.assertEqual(b.attr(20, 48), HIGHLIGHT)  # the first choice is selected

            # The sound-alike list: move down to THE and take it.
            b.type("L")
            b.wait_for("for more")
            rows = [b.text(r, 44, 75).rstrip() for r in range(15, 21)]
            self.assertIn("THE", rows)
            for _ in range(rows.index("THE")):
                b.press("Down")
            b.press("Enter")

            # The next unknown word: added to the dictionary.
            b.wait_until(lambda: highlighted(b, 3) == "Brimol", "Brimol offered")
            self.assertIn("The cat sat on the mat with Brimol.", b.row(3))
            b.type("A")
            b.wait_row(1, r"^File: ")
            b.wait_gone("Word not recognized")
            self.assertEqual(b.text(3, 1, 35), "The cat sat on the mat with Brimol.")
            with open(os.path.join(b.dir, "briaux.dic"), "rb") as f:
                self.assertEqual(f.read(), b" BRIMOL \r\n")

            # Again from the top: every word is known now.  A key typed
            # while a check runs would ask whether to abort it, so the quit
            # waits until the check has walked off the top line's first
            # column and the status line is back.
            b.press("Ctrl-Q")
            b.type("r")
            b.wait_for("Ln    1 Col   1", row=1)
            b.press("Ctrl-K")
            b.type("l")
            b.wait_row(1, r"^File: .*Col +(?!1$)\d+$")
            b.settle(0.3)
            self.assertNotIn("Word not recognized", b.text_flow())
            self.assertEqual(highlighted(b, 3), "")
            b.press("Alt-X")
            b.wait_for("(Y/N)")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
