"""End-to-end: the settings saved in the parameter file come back when the
editor starts again in the same folder."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402


class ParameterFile(unittest.TestCase):

    def test_right_margin_saved_and_back_after_a_restart(self):
        with Brimol(rows=25) as b:
            self.assertEqual(b.char(2, 75), "R")
            b.press("Alt-R")
            b.wait_for("New right margin:")
            b.type("60")
            b.press("Enter")
            b.wait_until(lambda: b.char(2, 60) == "R", "the new margin on the ruler")
            # Defaults, saVe parameter file: offered in the start-up folder.
            b.press("F10")
            b.wait_for("Press ESC to exit menu", row=1)
            b.type("d")
            b.wait_for("saVe parameter file")
            b.type("v")
            b.wait_for("Filename:", row=19)
            self.assertRegex(b.text(19, 13, 78).strip(), r"^C:\\.*\\PRELK\.INI$")
            b.press("Enter")
            b.wait_gone("Press ESC to exit menu")
            path = os.path.join(b.dir, "prelk.ini")
            b.wait_until(lambda: os.path.exists(path), "the file written")
            with open(path, "rb") as f:
                data = f.read()
            self.assertEqual(len(data), 2062)
            self.assertEqual(data[:17], b"\x10BRIMOL LITE 1.60")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

            b.restart()
            b.wait_until(lambda: b.char(2, 60) == "R", "the saved margin on the ruler")
            self.assertEqual(b.char(2, 75), "─")
            self.assertEqual(b.char(2, 1), "L")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_a_text_file_read_as_parameters_is_refused(self):
        with Brimol(rows=25) as b:
            with open(os.path.join(b.dir, "notes.ini"), "w") as f:
                f.write("margin=60\n")
            b.press("F10")
            b.wait_for("Press ESC to exit menu", row=1)
            b.type("dr")
            b.wait_for("Filename:", row=14)
            b.type("notes.ini")
            b.press("Enter")
            b.wait_for("Not a BRIMOL LITE INI file - Press ESC", row=1)
            b.press("Esc")
            b.wait_for("F10:MENU", row=1)
            self.assertEqual(b.char(2, 75), "R")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
