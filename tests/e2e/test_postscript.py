"""End to end in a pseudo-terminal: a saved document with bold text and a
header line printed to a PostScript port (BRIMOL_LPT1="ps:FILE") comes out as
PostScript pages holding the text, the bold face and the header with its
page number; through ghostscript where it is installed."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402


def document():
    # A header line (08h at the start of the line), bold switched on and off
    # by 02h, and enough lines to fill two pages of 63 body lines.
    text = b"\x08Quarterly report, page #\r\n"
    text += b"Intro with \x02bold words\x02 and plain ones.\r\n"
    for i in range(1, 80):
        text += b"Body line %d\r\n" % i
    return text


class PostScriptPort(unittest.TestCase):

    def wait_document(self, b, path, timeout=20.0):
        """Waits until the port has finished the job's PostScript document."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(path):
                with open(path, "rb") as f:
                    data = f.read()
                if data.endswith(b"%%EOF\n"):
                    return data.decode("latin-1")
            b.settle(0.1)
        raise AssertionError("no finished PostScript document in {}\n{}".format(path, b.dump()))

    def test_print_a_document_with_bold_and_a_header(self):
        b = Brimol(start=False)
        try:
            out = os.path.join(b.dir, "pages.ps")
            b._env["BRIMOL_LPT1"] = "ps:" + out
            b._env["PAPERSIZE"] = "letter"  # 66 lines, the page length set
            with open(os.path.join(b.dir, "report.txt"), "wb") as f:
                f.write(document())
            b._args = ["report.txt"]
            b.start()
            b.wait_for("Intro with", row=4)

            # A top margin of 3 lines turns pagination on: the header prints
            # in the top margin from page 2 on.
            b.press("F10", "Right", "Enter")
            b.wait_for("Top margin")
            b.type("t")
            b.wait_for("New top margin:")
            b.type("3")
            b.press("Enter")
            b.wait_for("Top margin                 3")
            b.press("Esc")
            b.wait_gone("Top margin")
            b.press("Esc")
            b.wait_gone("Press ESC to exit menu")

            # F9 asks for the file, offering the document; Enter prints it.
            b.press("F9")
            b.wait_for("Enter filename to print:")
            self.assertIn("REPORT.TXT", b.row(7))
            b.press("Enter")
            b.wait_gone("Enter filename to print:")
            ps = self.wait_document(b, out)

            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)
        finally:
            b.close()

        self.assertTrue(ps.startswith("%!PS-Adobe-3.0\n"))
        self.assertIn("\n%%Pages: (atend)\n", ps)
        self.assertTrue(ps.endswith("%%Trailer\n%%Pages: 2\n%%EOF\n"), ps[-200:])
        pages = re.split(r"\n%%Page: \d+ \d+\n", ps)
        self.assertEqual(len(pages), 3)
        first, second = pages[1], pages[2]
        # Page 1: the text, "bold words" in the bold face; its top margin is
        # blank, so no header there.
        self.assertIn("(Intro with)", first)
        self.assertRegex(first, r"/Courier-Bold-437 F\n\(bold words\)")
        self.assertRegex(first, r"/Courier-437 F\n\( and plain ones.\)")
        self.assertNotIn("Quarterly", first)
        # Page 2: the header with its page number, then the rest of the body.
        self.assertIn("(Quarterly report, page 2)", second)
        self.assertIn("(Body line 79)", second)

        if shutil.which("gs"):
            work = tempfile.mkdtemp(prefix="brimol-e2e-gs-")
            try:
                path = os.path.join(work, "pages.ps")
                with open(path, "w", encoding="latin-1") as f:
                    f.write(ps)
                subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite",
                                "-sOutputFile=" + os.path.join(work, "p%d.txt"), path], check=True)
                texts = []
                for n in (1, 2):
                    with open(os.path.join(work, "p%d.txt" % n), encoding="utf-8") as f:
                        texts.append(f.read())
                p1, p2 = texts
                # 63 body lines a page: the intro and 62 lines, then the rest.
                self.assertIn("Intro with bold words and plain ones.", p1)
                self.assertIn("Body line 62\n", p1)
                self.assertNotIn("Body line 63", p1)
                self.assertIn("Quarterly report, page 2", p2)
                self.assertIn("Body line 63\n", p2)
                self.assertFalse(os.path.exists(os.path.join(work, "p3.txt")))
            finally:
                shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
