"""End-to-end tests of this host's text files in a pseudo-terminal: a UTF-8
file with LF line ends shows its accented letters, takes typed ones and is
saved as UTF-8 with LF again; a long line comes back whole; file-name fields
take host paths with "/", relative and absolute."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol, put, wait_file  # noqa: E402

# The DOS name of the test's folder, /tmp/brimol-e2e-XXXX: C:\TMP\BRIMOL~n,
# or a shorter base with a longer number once many such names are in /tmp.
DIR = r"C:\\TMP\\BRIM[A-Z]*~\d+"


class Utf8Files(unittest.TestCase):

    def test_an_accented_letter_is_shown_typed_and_saved_as_utf8_with_lf(self):
        with Brimol(args=("cafe.txt",), start=False) as b:
            put(b, "cafe.txt", "café au lait\nsecond line\n".encode("utf-8"))
            b.start()
            b.wait_for("café au lait", row=3)
            self.assertEqual(b.text(4, 1, 11), "second line")
            b.press("Ctrl-Q", "d")                      # to the end of the line
            b.type("é")
            b.wait_for("café au laité", row=3)
            b.press("F2")
            wait_file(b, "cafe.txt", "café au laité\nsecond line\n".encode("utf-8"))
            # The backup is the file as it was, byte for byte.
            with open(os.path.join(b.dir, "cafe.bak"), "rb") as f:
                self.assertEqual(f.read(), "café au lait\nsecond line\n".encode("utf-8"))
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_a_long_line_and_cp437_bytes_come_back_unchanged(self):
        long_line = ("word " * 120).strip().encode() + b"\n"
        with Brimol(args=("long.txt",), start=False) as b:
            put(b, "long.txt", b"first\n" + long_line)
            put(b, "dos.txt", b"caf\x82 \xc4\xc4\r\n")
            b.start()
            b.wait_for("first", row=3)
            # The long line shows in pieces of 255 characters.
            self.assertEqual(b.text(4, 1, 10), "word word ")
            b.type("1")
            b.wait_for("1first", row=3)
            b.press("F2")
            wait_file(b, "long.txt", b"1first\n" + long_line)
            # A code page 437 file shows its characters and keeps its bytes.
            b.press("F3")
            b.wait_for("Open File:", row=22)
            b.type("dos.txt\r")
            b.wait_for("café ──", row=3)
            b.type("x")
            b.wait_for("xcafé ──", row=3)
            b.press("F2")
            wait_file(b, "dos.txt", b"xcaf\x82 \xc4\xc4\r\n")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)


class HostPaths(unittest.TestCase):

    def test_a_path_with_slashes_in_the_open_file_field(self):
        with Brimol() as b:
            put(b, "subdir/in.txt", b"inside the folder\n")
            put(b, "other/deep/x.txt", b"found by its full path\n")
            b.press("F3")
            b.wait_for("Open File:", row=22)
            b.type("subdir/in.txt")
            # The field shows the DOS form as it is typed.
            b.wait_for(r"SUBDIR\IN.TXT", row=22)
            b.type("\r")
            b.wait_for("inside the folder", row=3)
            b.wait_row(1, r"^File: " + DIR + r"\\SUBDIR\\IN\.TXT")
            # A path from "/" is absolute: the test's folder as the host names it.
            b.press("F3")
            b.wait_for("Open File:", row=22)
            b.type(os.path.join(b.dir, "other/deep/x.txt") + "\r")
            b.wait_for("found by its full path", row=3)
            b.wait_row(1, r"^File: " + DIR + r"\\OTHER\\DEEP\\X\.TXT")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
