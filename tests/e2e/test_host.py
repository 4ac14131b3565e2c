"""End-to-end: the editor as a program of its host: its command line, with
and without a terminal; pasted text arrives as it was copied, an idle editor never wakes up, keys are not acted on while
the terminal is too small, each terminal's own key sequences understood."""

import curses
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol, SANITIZED  # noqa: E402


def context_switches(pid):
    """How often the process has given up the processor: each wake-up from
    a sleep adds one."""
    with open("/proc/{}/status".format(pid)) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split(":")[1])
    raise AssertionError("no context switch count for process {}".format(pid))


BINARY = os.environ.get("BRIMOL_BIN") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "brimol")
VERSION = re.compile(r"brimol \d+\.\d+\.\d+ \(data directory: (/.*)\)\n")

# What each command line gives without the editor's screen: exit status, and
# a pattern for standard output and for standard error.
ANSWERED = [
    (["--help"], 0, r"Usage: brimol \[OPTION\]\.\.\. \[FILE \[FILE2\]\]\n(.*\n)*.*F1.*F10", r""),
    (["-h", "a.txt"], 0, r"Usage: brimol", r""),
    (["--version"], 0, VERSION.pattern, r""),
    (["-V"], 0, VERSION.pattern, r""),
    (["--bogus"], 2, r"", r"brimol: unknown option '--bogus'\n"),
    (["a", "-x", "b"], 2, r"", r"brimol: unknown option '-x'\n"),
    (["a", "b", "c"], 2, r"", r"brimol: at most two files can be named"),
    (["--", "a", "b", "c"], 2, r"", r"brimol: at most two files can be named"),
]


class CommandLine(unittest.TestCase):

    def run_piped(self, args):
        return subprocess.run([BINARY] + args, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=30, env=dict(os.environ, TERM="xterm-256color"))

    def test_answers_without_a_terminal(self):
        for args, status, out, err in ANSWERED:
            with self.subTest(args=args):
                r = self.run_piped(args)
                self.assertEqual(r.returncode, status)
                self.assertRegex(r.stdout.decode(), "^" + out)
                if not out:
                    self.assertEqual(r.stdout, b"")
                self.assertRegex(r.stderr.decode(), "^" + err)
                if not err:
                    self.assertEqual(r.stderr, b"")

    def test_answers_in_a_terminal_without_taking_the_screen(self):
        for args, status, out, err in ANSWERED:
            with self.subTest(args=args), Brimol(rows=25, args=args, start=False) as b:
                b.start(answer_open=False)
                self.assertEqual(b.wait_exit(), status)
                text = b.output.decode().replace("\r\n", "\n")
                self.assertRegex(text, "^" + (out or err))
                self.assertFalse(b.alt_screen)
                self.assertEqual(b.mouse_modes, set())

    def test_version_names_the_data_directory_of_the_build(self):
        r = self.run_piped(["--version"])
        folder = VERSION.fullmatch(r.stdout.decode()).group(1)
        self.assertEqual(folder, os.path.realpath(os.path.join(os.path.dirname(BINARY), "data")))

    def test_not_a_terminal(self):
        for args in ([], ["a.txt"], ["--", "--help"], ["a", "b"]):
            with self.subTest(args=args):
                r = self.run_piped(args)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.stderr, b"brimol: standard input and output must be a terminal\n")

    def test_double_dash_ends_the_options(self):
        with Brimol(rows=25, args=["--", "--help"], answer_open=False) as b:
            b.wait_for("File is new. Create the file? (Y/N):", row=23)
            b.type("y")
            b.wait_for("--HELP", row=1)
            b.type("text")
            b.press("F2")
            b.wait_for("Col   5", row=1)
            b.settle()
            with open(os.path.join(b.dir, "--help"), "rb") as f:
                self.assertEqual(f.read(), b"text\r\n")

    def test_two_files_open_in_two_windows(self):
        with Brimol(rows=25, args=["one.txt", "two.txt"], start=False) as b:
            for name, text in (("one.txt", "first\n"), ("two.txt", "second\n")):
                with open(os.path.join(b.dir, name), "w") as f:
                    f.write(text)
            b.start(answer_open=False)
            b.wait_for("TWO.TXT", row=1)
            b.wait_until(lambda: b.text(15, 1, 6) == "second", "the second window")
            self.assertEqual(b.text(3, 1, 5), "first")
            self.assertEqual(b.char(2, 1), "L")
            self.assertEqual(b.char(14, 1), "L")
            self.assertEqual(b.char(25, 80), "↓")
            self.assertEqual(b.cursor(), (15, 1))
            b.press("Alt-W")
            b.wait_for("ONE.TXT", row=1)
            self.assertEqual(b.cursor(), (3, 1))


class Paste(unittest.TestCase):

    CODE = ("int main() {\n"
            "    if (x) {\n"
            "        return 1;\n"
            "    }\n"
            "}\n")

    def test_indented_lines_arrive_as_copied(self):
        with Brimol(rows=25) as b:
            self.assertTrue(b.bracketed_paste)
            b.paste(self.CODE)
            b.wait_for("Ln    6 Col   1", row=1)
            self.assertEqual(b.text(3, 1, 20), "int main() {        ")
            self.assertEqual(b.text(4, 1, 20), "    if (x) {        ")
            self.assertEqual(b.text(5, 1, 20), "        return 1;   ")
            self.assertEqual(b.text(6, 1, 20), "    }               ")
            self.assertEqual(b.text(7, 1, 20), "}                   ")
            b.press("F2")
            b.wait_for("Filename:")
            b.type("code.c\r")
            b.wait_for("CODE.C", row=1)
            b.settle()
            with open(os.path.join(b.dir, "code.c"), "rb") as f:
                self.assertEqual(f.read(), self.CODE.replace("\n", "\r\n").encode() + b"\r\n")

    @unittest.skipIf(SANITIZED, "a megabyte typed into the unoptimised sanitizer build takes minutes")
    def test_a_megabyte_arrives_whole(self):
        lines = ["{:6} the quick brown fox jumps over the lazy dog".format(i)
                 for i in range(21000)]
        text = "".join(line + "\n" for line in lines)
        self.assertGreater(len(text), 1 << 20)
        with Brimol(rows=25, timeout=120) as b:
            b.paste(text)
            b.wait_for("Ln21001 Col   1", row=1, timeout=120)
            b.press("F2")
            b.wait_for("Filename:")
            b.type("big.txt\r")
            b.wait_for("BIG.TXT", row=1)
            b.settle()
            with open(os.path.join(b.dir, "big.txt"), "rb") as f:
                self.assertEqual(f.read(), text.replace("\n", "\r\n").encode() + b"\r\n")


class Idle(unittest.TestCase):

    def test_an_idle_editor_does_not_wake_up(self):
        with Brimol(rows=25) as b:
            b.type("some text")
            b.wait_for("Col  10", row=1)
            b.settle(quiet=0.3)
            before = context_switches(b.pid)
            time.sleep(1.5)
            self.assertEqual(context_switches(b.pid) - before, 0)
            # It still answers at once.
            b.press("Home")
            b.wait_for("Col   1", row=1)


def declared(term, capability):
    """The sequence the terminal type's terminfo entry declares for a key."""
    curses.setupterm(term, -1)
    seq = curses.tigetstr(capability)
    if not seq:
        raise AssertionError("{} declares no {}".format(term, capability))
    return seq


class Terminals(unittest.TestCase):

    def test_keys_as_each_terminal_declares_them(self):
        for term in ("linux", "rxvt-unicode", "screen", "tmux"):
            with self.subTest(term=term), Brimol(rows=25, env={"TERM": term}) as b:
                b.type("hello world")
                b.wait_for("Col  12", row=1)
                for capability, status in (("khome", "Col   1"), ("kend", "Col  12"),
                                           ("kcub1", "Col  11")):
                    b.send(declared(term, capability))
                    b.wait_for(status, row=1)
                b.send(declared(term, "kich1"))
                b.wait_until(lambda: b.cursor_style == 4, "Ins to switch to overwrite")
                b.send(declared(term, "kf2"))  # F2 saves: the unnamed text asks for a name
                b.wait_for("Filename:")


if __name__ == "__main__":
    unittest.main()
