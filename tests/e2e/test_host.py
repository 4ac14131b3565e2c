"""End-to-end: the editor as a program of its host: pasted text arrives as
it was copied, an idle editor never wakes up, keys are not acted on while
the terminal is too small, each terminal's own key sequences understood."""

import curses
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402


def context_switches(pid):
    """How often the process has given up the processor: each wake-up from
    a sleep adds one."""
    with open("/proc/{}/status".format(pid)) as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split(":")[1])
    raise AssertionError("no context switch count for process {}".format(pid))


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
