"""End-to-end tests of the emergency copies: a hang-up, a request to
terminate, a crash or a terminal that goes away while text is unsaved
leaves a copy of it beside its file (NAME.save), in the file's own form; the
terminal is given back first, and standard error says where the copy is."""

import os
import re
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402

NOTE = b"first line\nsecond line\n"  # LF line ends: the copy keeps them


def started_with(name, data, **kw):
    b = Brimol(rows=25, start=False, **kw)
    with open(os.path.join(b.dir, name), "wb") as f:
        f.write(data)
    b._args = [name]
    b.start()
    return b


def read(b, name):
    with open(os.path.join(b.dir, name), "rb") as f:
        return f.read()


class EmergencyCopies(unittest.TestCase):

    def assert_terminal_given_back(self, b):
        self.assertIsNotNone(b.stty_before)
        self.assertEqual(b.stty_after, b.stty_before)
        self.assertFalse(b.alt_screen)
        self.assertEqual(b.mouse_modes, set())
        self.assertFalse(b.bracketed_paste)
        self.assertTrue(b.cursor_visible)

    def assert_said_after_the_screen(self, b, path):
        out = bytes(b.output)
        said = re.search(rb"brimol: the unsaved text of C:\\[^ ]*\\NOTE\.TXT is in " +
                         re.escape(path.encode()), out)
        self.assertIsNotNone(said, out[-400:])
        # The editor's screen was put away before the message came.
        self.assertGreater(said.start(), out.rfind(b"\x1b[?1049l"))

    def test_each_signal_leaves_a_copy_beside_the_file(self):
        for sig in (signal.SIGHUP, signal.SIGTERM, signal.SIGQUIT, signal.SIGSEGV):
            with self.subTest(signal=sig.name), started_with("note.txt", NOTE, stty=True) as b:
                b.wait_for("first line", row=3)
                b.type("typed ")
                b.wait_for("typed first line", row=3)
                b.kill(sig)
                self.assertEqual(b.wait_exit(), 128 + sig)
                self.assertEqual(read(b, "note.txt"), NOTE)
                self.assertEqual(read(b, "note.txt.save"), b"typed " + NOTE)
                self.assert_terminal_given_back(b)
                self.assert_said_after_the_screen(b, os.path.join(b.dir, "note.txt.save"))

    def test_a_copy_never_replaces_an_older_one(self):
        with started_with("note.txt", NOTE, stty=True) as b:
            for name in ("note.txt.save", "note.txt.save.1"):
                with open(os.path.join(b.dir, name), "wb") as f:
                    f.write(b"older copy\n")
            b.wait_for("first line", row=3)
            b.press("Ctrl-Y")  # the first line deleted
            b.wait_for("second line", row=3)
            b.kill(signal.SIGTERM)
            self.assertEqual(b.wait_exit(), 128 + signal.SIGTERM)
            self.assertEqual(read(b, "note.txt.save"), b"older copy\n")
            self.assertEqual(read(b, "note.txt.save.1"), b"older copy\n")
            self.assertEqual(read(b, "note.txt.save.2"), b"second line\n")
            self.assert_said_after_the_screen(b, os.path.join(b.dir, "note.txt.save.2"))

    def test_a_hang_up_while_a_menu_is_open(self):
        with started_with("note.txt", NOTE, stty=True) as b:
            b.wait_for("first line", row=3)
            b.type("x")
            b.wait_for("xfirst line", row=3)
            b.press("F10")
            b.wait_until(lambda: b.row(1) != "" and "File" in b.row(1) and b.char(2, 2) != "-",
                         "the menu")
            b.kill(signal.SIGHUP)
            self.assertEqual(b.wait_exit(), 128 + signal.SIGHUP)
            self.assertEqual(read(b, "note.txt.save"), b"x" + NOTE)
            self.assert_terminal_given_back(b)

    def test_the_terminal_going_away(self):
        with started_with("note.txt", NOTE) as b:
            b.wait_for("first line", row=3)
            b.type("gone ")
            b.wait_for("gone first line", row=3)
            os.close(b.child.child_fd)  # the terminal window closed
            deadline = time.monotonic() + 10
            while b.child.isalive() and time.monotonic() < deadline:
                time.sleep(0.02)
            self.assertFalse(b.child.isalive())
            self.assertEqual(b.child.signalstatus, signal.SIGHUP)
            self.assertEqual(read(b, "note.txt.save"), b"gone " + NOTE)
            self.assertEqual(read(b, "note.txt"), NOTE)

    def test_an_unnamed_document_and_an_unchanged_one(self):
        # No file: the copy is brimol.save in the current folder, in the
        # form of a new document (CR LF).
        with Brimol(rows=25) as b:
            b.type("no name yet")
            b.wait_for("no name yet", row=3)
            b.kill(signal.SIGTERM)
            self.assertEqual(b.wait_exit(), -signal.SIGTERM)
            self.assertEqual(read(b, "brimol.save"), b"no name yet\r\n")
            self.assertIn(b"the unsaved text of the unnamed document is in " +
                          os.path.join(b.dir, "brimol.save").encode(), bytes(b.output))
        # Nothing changed: nothing written, nothing said.
        with started_with("note.txt", NOTE) as b:
            b.wait_for("first line", row=3)
            b.kill(signal.SIGTERM)
            self.assertEqual(b.wait_exit(), -signal.SIGTERM)
            self.assertEqual(sorted(os.listdir(b.dir)), ["note.txt"])
            self.assertNotIn(b"unsaved text", bytes(b.output))


if __name__ == "__main__":
    unittest.main()
