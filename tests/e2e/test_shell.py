"""End-to-end: programs run from the editor get the terminal as the editor
found it and give it back; the editor's screen returns whole."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402


def editor_screen(b):
    return [b.row(r) for r in range(1, b.rows + 1)]


class RunAProgram(unittest.TestCase):

    def start(self, **kw):
        env = {"COMSPEC": "/bin/sh"}
        env.update(kw.pop("env", {}))
        b = Brimol(rows=25, env=env, **kw)
        b.type("some text")
        b.press("Enter")
        b.type("more")
        b.wait_for("more", row=4)
        return b

    def run_command(self, b, command):
        b.press("Ctrl-K")
        b.type("g")
        b.wait_for("Run program:", row=11)
        self.assertIn("Enter program name and parameters (if any)", b.row(12))
        b.type(command)
        b.press("Enter")

    def back_to(self, b, before):
        b.wait_until(lambda: editor_screen(b) == before, "the editor's screen as it was")
        self.assertTrue(b.alt_screen)
        self.assertIn(1006, b.mouse_modes)
        self.assertTrue(b.bracketed_paste)
        self.assertEqual(b.cursor(), (4, 5))

    def test_a_program_that_reads_the_terminal(self):
        with self.start(stty=True) as b:
            before = editor_screen(b)
            # "hello" shows only once the program runs, not in the prompt.
            self.run_command(b, "echo hel''lo; read x; echo got $x")
            b.wait_for("hello")
            # While it runs the terminal is the program's: no alternate
            # screen, no mouse reports.
            self.assertFalse(b.alt_screen)
            self.assertEqual(b.mouse_modes, set())
            self.assertFalse(b.bracketed_paste)
            b.type("Typed In\r")
            b.wait_for("got Typed In")
            b.wait_for("Press any key to return to BRIMOL...")
            b.type("z")
            self.back_to(b, before)
            b.press("Alt-X")
            b.wait_for("Text file has changed")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)
            self.assertEqual(b.stty_after, b.stty_before)

    def test_a_failing_program_and_a_killed_one(self):
        with self.start(stty=True) as b:
            before = editor_screen(b)
            for command, shown in (("echo failing; exit 3", "failing"),
                                   ("echo killed; stty raw -echo; kill -9 $$", "killed"),
                                   ("no-such-program-here", "not found")):
                self.run_command(b, command)
                b.wait_for(shown)
                b.wait_for("Press any key to return to BRIMOL...")
                b.type("q")
                self.back_to(b, before)
            # The editor still takes keys as before.
            b.type("!")
            b.wait_for("more!", row=4)
            b.press("Alt-X")
            b.wait_for("Text file has changed")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)
            self.assertEqual(b.stty_after, b.stty_before)

    def test_a_command_processor_that_cannot_start(self):
        with self.start(env={"COMSPEC": "/no/such/shell"}) as b:
            before = editor_screen(b)
            self.run_command(b, "ls")
            b.wait_for("***  DOS ERROR: Unable to load COMMAND.COM  ***")
            b.wait_for("Press any key to continue . . .")
            b.type("a")
            b.wait_for("Press any key to return to BRIMOL...")
            b.type("b")
            self.back_to(b, before)
            b.press("Alt-X")
            b.wait_for("Text file has changed")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)

    def test_the_interactive_shell(self):
        with self.start() as b:
            before = editor_screen(b)
            b.press("Alt-S")
            b.wait_for("<<<  Type EXIT to return to BRIMOL  >>>")
            self.assertEqual(b.mouse_modes, set())
            b.type("echo in the shell\r")
            b.wait_for("in the shell")
            b.type("exit\r")
            self.back_to(b, before)
            b.press("Alt-X")
            b.wait_for("Text file has changed")
            b.type("n")
            self.assertEqual(b.wait_exit(), 0)

    def test_the_editor_ended_while_a_program_runs(self):
        with self.start(stty=True) as b:
            self.run_command(b, "echo waiting; sleep 30")
            b.wait_for("waiting")
            b.kill(signal.SIGTERM)
            self.assertEqual(b.wait_exit(), 128 + signal.SIGTERM)
            self.assertEqual(b.stty_after, b.stty_before)
            self.assertEqual(b.mouse_modes, set())


if __name__ == "__main__":
    unittest.main()
