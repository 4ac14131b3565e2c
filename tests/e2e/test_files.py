"""End-to-end tests of files in a pseudo-terminal: starting with a file
name (relative, absolute, lower case), with a new name, without a name;
opening through a wildcard and the directory list; saving with a backup;
Save As; Alt-X with unsaved text; and files that cannot be read or written."""

import os
import stat
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol, put, get, wait_file  # noqa: E402

# The DOS name of the test's folder, /tmp/brimol-e2e-XXXX: C:\TMP\BRIMOL~n,
# or a shorter base with the longer number (C:\TMP\BRIMO~12) once ten or
# more such names are in /tmp, as when tests run side by side.
DIR = r"C:\\TMP\\BRIM[A-Z]*~\d+"


class StartUp(unittest.TestCase):

    def test_with_a_file_name_in_any_form(self):
        for form in ("letter.txt", "LETTER.TXT", "./sub/../letter.txt", None):
            with Brimol(start=False) as b:
                put(b, "letter.txt", b"Dear Ann,\r\nthe garden is in bloom.\r\n")
                arg = form if form else os.path.join(b.dir, "letter.txt")  # None: absolute
                b._args = [arg]
                b.start()
                b.wait_for("Dear Ann,", row=3)
                self.assertEqual(b.text(4, 1, 24), "the garden is in bloom. ")
                self.assertRegex(b.row(1), r"^File: " + DIR + r"\\LETTER\.TXT")
                self.assertEqual(b.cursor(), (3, 1))
                b.press("Alt-X")
                self.assertEqual(b.wait_exit(), 0)

    def test_with_a_new_name(self):
        with Brimol(args=("new.txt",), answer_open=False) as b:
            b.wait_for("File is new. Create the file? (Y/N):", row=23)
            self.assertIn("Open File:", b.row(22))
            b.type("y")
            b.wait_row(1, r"^File: " + DIR + r"\\NEW\.TXT")
            self.assertNotIn("File is new", b.row(23))
            self.assertFalse(os.path.exists(os.path.join(b.dir, "new.txt")))
            b.type("hello there")
            b.wait_for("hello there", row=3)
            b.press("F2")
            wait_file(b, "new.txt", b"hello there\r\n")
            # Nothing changed since the save: Alt-X ends at once, no backup made.
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)
            self.assertEqual(sorted(os.listdir(b.dir)), ["new.txt"])

    def test_without_a_name(self):
        with Brimol(answer_open=False) as b:
            b.wait_for("Open File:", row=22)
            self.assertIn("Enter file name, <ENTER>, or <ESC>", b.row(23))
            b.wait_until(lambda: b.cursor() == (22, 14), "the cursor in the name field")
            b.press("Esc")
            b.wait_for("File: <None>", row=1)
            b.wait_gone("Open File:")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)


class OpenAndSave(unittest.TestCase):

    def test_a_wildcard_shows_the_list_and_a_name_is_picked(self):
        with Brimol(answer_open=False) as b:
            put(b, "apple.txt", b"apple\r\n")
            put(b, "berry.txt", b"berry\r\n")
            put(b, "cherry.doc", b"cherry\r\n")
            b.wait_for("Open File:", row=22)
            b.type("*.txt\r")
            b.wait_for("Directory mask:", row=11)
            b.wait_for("APPLE.TXT     BERRY.TXT", row=12)
            self.assertNotIn("CHERRY", b.row(12))
            b.wait_for("bytes of disk space free", row=22)
            b.wait_for("to move,", row=23)
            b.press("Right", "Enter")
            b.wait_for("berry", row=3)
            self.assertRegex(b.row(1), r"^File: " + DIR + r"\\BERRY\.TXT")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_save_keeps_a_backup(self):
        with Brimol(args=("letter.txt",), start=False) as b:
            put(b, "letter.txt", b"old text\r\n")
            os.chmod(os.path.join(b.dir, "letter.txt"), 0o640)
            b.start()
            b.wait_for("old text", row=3)
            b.type("new ")
            b.wait_for("new old text", row=3)
            b.press("F2")
            wait_file(b, "letter.txt", b"new old text\r\n")
            self.assertEqual(get(b, "letter.bak"), b"old text\r\n")
            mode = stat.S_IMODE(os.stat(os.path.join(b.dir, "letter.txt")).st_mode)
            self.assertEqual(mode, 0o640)
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_save_as(self):
        with Brimol() as b:
            b.type("some words")
            b.wait_for("some words", row=3)
            b.press("Ctrl-F2")
            b.wait_for("Filename:", row=10)
            b.type("saved.txt\r")
            wait_file(b, "saved.txt", b"some words\r\n")
            b.wait_row(1, r"^File: " + DIR + r"\\SAVED\.TXT")
            # Save As onto an existing file asks first; N writes nothing.
            put(b, "other.txt", b"keep\r\n")
            b.press("Ctrl-F2")
            b.wait_for("Filename:", row=10)
            b.type("other.txt\r")
            b.wait_for("File exists. Continue (Y/N)?", row=11)
            b.type("n")
            b.wait_gone("File exists")
            self.assertEqual(get(b, "other.txt"), b"keep\r\n")
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_alt_x_with_unsaved_text(self):
        with Brimol(args=("doc.txt",), start=False) as b:
            put(b, "doc.txt", b"original\r\n")
            b.start()
            b.wait_for("original", row=3)
            b.type("changed ")
            b.wait_for("changed original", row=3)
            b.press("Alt-X")
            b.wait_for("Text file has changed. Save (Y/N)?")
            # Esc: back to editing, nothing lost.
            b.press("Esc")
            b.wait_gone("Text file has changed")
            self.assertEqual(b.text(3, 1, 16), "changed original")
            self.assertEqual(get(b, "doc.txt"), b"original\r\n")
            # Y: saved, then the program ends.
            b.press("Alt-X")
            b.wait_for("Text file has changed. Save (Y/N)?")
            b.type("y")
            self.assertEqual(b.wait_exit(), 0)
            self.assertEqual(get(b, "doc.txt"), b"changed original\r\n")
            self.assertEqual(get(b, "doc.bak"), b"original\r\n")


class BadInput(unittest.TestCase):

    def test_a_binary_file_opens_and_the_editor_goes_on(self):
        # Every byte but Ctrl-Z (which would end the text), NUL, 8Dh, bytes
        # above 127, a lone CR, a line far longer than 255 characters.
        data = bytes(b for b in range(256) if b != 0x1A) * 4 + b"\x00\x8d\xff\r tail"
        with Brimol(args=("bin.dat",), start=False) as b:
            put(b, "bin.dat", data)
            b.start()
            b.wait_row(1, r"^File: " + DIR + r"\\BIN\.DAT")
            self.assertIn("F10:MENU", b.row(1))
            # Five lines: the bytes up to the first LF, then three of 255 and
            # the last of 254 characters; the end of the last one scrolls in.
            b.press("Ctrl-End")
            b.wait_row(1, r"Ln    5 ")
            b.press("End")
            b.wait_for("M tail", row=7)  # the CR shows as M in the control colour
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)

    def test_files_that_cannot_be_opened_are_reported(self):
        cases = [("a folder", "adir", "File access denied"),
                 ("a path over 66 characters", "/" + "x" * 40 + "/" + "y" * 40 + "/z.txt", "Path not found")]
        for what, arg, message in cases:
            with Brimol(args=(arg,), start=False) as b:
                os.mkdir(os.path.join(b.dir, "adir"))
                b.start(answer_open=False)
                b.wait_for(message + " - Press ESC", row=1)
                b.press("Esc")
                b.wait_for("File: <None>", row=1)
                b.press("Alt-X")
                self.assertEqual(b.wait_exit(), 0, what)

    def test_a_full_disk_during_a_save(self):
        old = b"".join(b"line %04d of the old document\r\n" % i for i in range(1000))
        with Brimol(args=("doc.txt",), start=False) as b:
            put(b, "doc.txt", old)
            # A file-size limit of 8 KB stands for the full disk.
            wrapper = os.path.join(b._aux, "limited")
            with open(wrapper, "w") as f:
                f.write('#!/bin/sh\nulimit -f 16\nexec "{}" "$@"\n'.format(b.binary))
            os.chmod(wrapper, 0o755)
            b.binary = wrapper
            b.start()
            b.wait_for("line 0000", row=3)
            b.type("NEW ")
            b.wait_for("NEW line 0000", row=3)
            b.press("F2")
            b.wait_for("Disk write error - Press ESC", row=1)
            b.press("Esc")
            b.wait_gone("Disk write error")
            self.assertEqual(get(b, "doc.txt"), old)
            leftovers = [n for n in os.listdir(b.dir) if n not in ("doc.txt", "doc.bak")]
            self.assertEqual(leftovers, [])
            # The editor goes on with the text as it was.
            self.assertEqual(b.text(3, 1, 13), "NEW line 0000")
            b.press("Alt-X")
            b.wait_for("Text file has changed. Save (Y/N)?")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)
            self.assertEqual(get(b, "doc.txt"), old)


if __name__ == "__main__":
    unittest.main()
