"""End-to-end tests of the editor in a pseudo-terminal: the first screen, keys
reaching their commands, screen modes, the terminal given back at exit."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from brimol_pty import Brimol  # noqa: E402

STATUS = "File: <None>" + " " * 28 + "F10:MENU    WW     Pg  1 Ln    1 Col   1"
YELLOW_ON_BLACK = 14    # status line and ruler (the block colour)
BLACK_ON_GREY = 112     # scroll bar, error reports


def ruler():
    """Row 2 of the first screen: L, tab marks every 8 columns, R at 75."""
    cells = ["─"] * 80
    for c in range(9, 75, 8):
        cells[c - 1] = "┬"
    cells[0], cells[74] = "L", "R"
    return "".join(cells)


class FirstScreen(unittest.TestCase):

    def check_first_screen(self, b, last_row):
        self.assertEqual(b.row(1), STATUS)
        self.assertEqual(b.row(2), ruler())
        for c in (1, 9, 41, 75, 80):
            self.assertEqual(b.attr(1, c), YELLOW_ON_BLACK, "row 1 column %d" % c)
            self.assertEqual(b.attr(2, c), YELLOW_ON_BLACK, "row 2 column %d" % c)
        # The scroll bar: up arrow, thumb below it, track, down arrow.
        self.assertEqual(b.char(3, 80), "↑")
        self.assertEqual(b.char(4, 80), "░")
        for r in range(5, last_row):
            self.assertEqual(b.char(r, 80), "▒", "row %d" % r)
        self.assertEqual(b.char(last_row, 80), "↓")
        for r in (3, 4, 5, last_row):
            self.assertEqual(b.attr(r, 80), BLACK_ON_GREY, "row %d" % r)
        # The empty text area, in light grey on black.
        self.assertEqual(b.text(3, 1, 79).strip(), "")
        self.assertEqual(b.attr(10, 40), 7)
        # The cursor on the first text cell, a block in insert mode.
        self.assertEqual(b.cursor(), (3, 1))
        self.assertTrue(b.cursor_visible)
        self.assertEqual(b.cursor_style, 2)

    def test_25_rows(self):
        with Brimol(rows=25) as b:
            self.check_first_screen(b, 25)
            self.assertTrue(b.alt_screen)
            self.assertIn(1006, b.mouse_modes)
            self.assertTrue(b.bracketed_paste)

    def test_50_rows_starts_at_25_and_alt_e_switches(self):
        with Brimol(rows=50) as b:
            # The default settings ask for 25 rows: the rows below stay empty.
            self.check_first_screen(b, 25)
            for r in (26, 40, 50):
                self.assertEqual(b.row(r).strip(), "", "row %d" % r)
            b.press("Alt-E")
            b.wait_until(lambda: b.char(50, 80) == "↓", "the 50-row screen")
            self.assertEqual(b.row(1), STATUS)
            self.assertEqual(b.row(2), ruler())
            self.assertEqual(b.char(25, 80), "▒")
            self.assertEqual(b.attr(50, 80), BLACK_ON_GREY)
            b.press("Alt-E")
            b.wait_until(lambda: b.char(25, 80) == "↓" and b.row(50).strip() == "",
                         "back to 25 rows")
            self.assertEqual(b.row(26).strip(), "")


class Commands(unittest.TestCase):

    def report(self, b, keys, text):
        """Presses keys, checks the error report on row 1, answers it with Esc."""
        b.press(*keys)
        b.wait_for(text, row=1)
        self.assertTrue(b.row(1).startswith(text + " - Press ESC "), b.row(1))
        self.assertEqual(b.attr(1, 1), BLACK_ON_GREY)
        self.assertEqual(b.attr(1, len(text) + 12), BLACK_ON_GREY)
        b.press("Esc")
        b.wait_until(lambda: b.row(1) == STATUS, "the status line back")
        self.assertEqual(b.attr(1, 1), YELLOW_ON_BLACK)

    def test_alt_e_at_25_rows_needs_an_ega(self):
        with Brimol(rows=25) as b:
            self.report(b, ["Alt-E"], "EGA required for 43 line mode")

    def test_ctrl_u_aborts(self):
        with Brimol(rows=25) as b:
            self.report(b, ["Ctrl-U"], "Command aborted")

    def test_alt_keys_and_control_prefixes(self):
        with Brimol(rows=25) as b:
            # ^O W: word wrap off, the WW mark goes.
            b.press("Ctrl-O", "w")
            b.wait_until(lambda: b.text(1, 53, 55) == "   ", "the WW mark to go")
            b.press("Ctrl-O", "w")
            b.wait_for("WW", row=1)
            # Alt-W and ^O O ask for the window size; Esc cancels.
            for keys in (["Alt-W"], ["Ctrl-O", "o"]):
                b.press(*keys)
                r = b.wait_for("How many lines (3 - 19): ")
                b.press("Esc")
                b.wait_gone("How many lines")
                self.assertEqual(b.row(r)[:79].strip(), "", keys)
            # A second window (it asks for its file: none), then Alt-Z zooms it.
            b.press("Alt-W", "Enter")
            b.wait_for("Open File:", row=22)
            b.press("Esc")
            b.wait_until(lambda: b.row(15) == ruler() and b.cursor() == (16, 1),
                         "the second window")
            b.press("Alt-Z")
            b.wait_for(" ZOOM ", row=1)
            b.press("Alt-Z")
            b.wait_for("F10:MENU", row=1)

    def test_cursor_keys_reach_their_commands(self):
        with Brimol(rows=25) as b:
            b.type("hello world")
            b.wait_until(lambda: b.cursor() == (3, 12), "the cursor after the text")
            self.assertEqual(b.text(3, 1, 11), "hello world")
            for key, col in (("Home", 1), ("End", 12), ("Ctrl-Left", 7), ("Left", 6),
                             ("Ctrl-Left", 1), ("Ctrl-Right", 7), ("Right", 8)):
                b.press(key)
                b.wait_until(lambda: b.cursor() == (3, col), "%s to column %d" % (key, col))
                self.assertEqual(b.text(1, 74, 80), "Col%4d" % col)
            # The same keys in the application cursor form (ESC O ...).
            b.send(b"\x1bOF")
            b.wait_until(lambda: b.cursor() == (3, 12), "End as ESC O F")
            b.send(b"\x1bOD")
            b.wait_until(lambda: b.cursor() == (3, 11), "Left as ESC O D")

    def test_typed_characters_become_code_page_437(self):
        with Brimol(rows=25) as b:
            b.type("é½▒ß€x")  # the euro sign has no code: dropped
            b.wait_until(lambda: b.cursor() == (3, 6), "five characters typed")
            self.assertEqual(b.text(3, 1, 5), "é½▒ßx")

    def test_insert_key_switches_the_cursor_shape(self):
        with Brimol(rows=25) as b:
            self.assertEqual(b.cursor_style, 2)
            b.press("Ins")
            b.wait_until(lambda: b.cursor_style == 4, "the underline cursor")
            b.press("Ins")
            b.wait_until(lambda: b.cursor_style == 2, "the block cursor")

    def test_unknown_escape_sequence_is_ignored(self):
        with Brimol(rows=25) as b:
            b.send(b"\x1b[99;9~\x1b[5z\x1b[?7;7;7q")
            b.type("ab")
            b.wait_until(lambda: b.text(3, 1, 3) == "ab ", "the keys after the sequences")
            b.press("Ctrl-U")
            b.wait_for("Command aborted", row=1)

    def test_burst_of_input_arrives_complete_and_in_order(self):
        with Brimol(rows=25) as b:
            lines = ["%03d the quick brown fox" % i for i in range(1, 101)]
            b.send("".join(line + "\r" for line in lines) + "é")  # one write, like a paste
            b.wait_for("Ln  101 Col   2", row=1)
            # F2 saves the unnamed document under the name typed.
            b.press("F2")
            b.wait_for("Filename:")
            b.type("paste.txt\r")
            b.wait_for("PASTE.TXT", row=1)
            b.settle()
            with open(os.path.join(b.dir, "paste.txt"), "rb") as f:
                data = f.read()
            # A new document is written in UTF-8 with CR LF.
            self.assertEqual(data, "".join(line + "\r\n" for line in lines).encode() + "é\r\n".encode())

    def test_function_keys_reach_their_commands(self):
        for key, text in (("F2", "Filename:"), ("F3", "Open File:"), ("F4", "Directory mask:"),
                          ("Ctrl-F2", "Filename:")):
            with Brimol(rows=25) as b:
                b.press(key)
                r = b.wait_for(text)
                b.press("Esc")
                b.wait_gone(text)
                self.assertEqual(b.row(r)[:79].strip(), "", key)
        with Brimol(rows=25) as b:
            # Alt-F1 and Alt-F2 are ^P ^A and ^P ^C: the control characters
            # typed into the text, shown as letters in the control colour.
            b.press("Alt-F1", "Alt-F2")
            b.wait_until(lambda: b.text(3, 1, 3) == "AC ", "the two control characters")
            self.assertEqual(b.cursor(), (3, 3))
            self.assertNotEqual(b.attr(3, 1), 7)

    def test_signal_keys_reach_the_editor(self):
        # ^C ^S ^Q ^Z ^\ ^V ^O are editor commands: none stops or ends it.
        with Brimol(rows=25) as b:
            b.type("abc")
            b.wait_until(lambda: b.cursor() == (3, 4), "the text typed")
            b.press("Ctrl-S")  # cursor left
            b.wait_until(lambda: b.cursor() == (3, 3), "^S to move left")
            b.send(b"\x03\x1a\x1c\x11s")  # ^C page down, ^Z end, ^\ nothing, ^Q S line start
            b.wait_until(lambda: b.cursor() == (3, 1), "^Q S to reach column 1")
            b.press("Ctrl-V")
            b.wait_until(lambda: b.cursor_style == 4, "^V to switch to overwrite")
            self.assertTrue(b.child.isalive())
            b.press("Alt-X")
            b.wait_for("Save (Y/N)?")
            b.press("n")
            self.assertEqual(b.wait_exit(), 0)


class Terminal(unittest.TestCase):

    def test_alt_x_ends_and_restores_the_terminal(self):
        with Brimol(rows=25, stty=True) as b:
            b.press("Alt-X")
            self.assertEqual(b.wait_exit(), 0)
            self.assertIsNotNone(b.stty_before)
            self.assertEqual(b.stty_after, b.stty_before)
            self.assertFalse(b.alt_screen)
            self.assertEqual(b.mouse_modes, set())
            self.assertFalse(b.bracketed_paste)
            self.assertEqual(b.cursor_style, 0)
            self.assertTrue(b.cursor_visible)

    def test_ctrl_k_x_ends_too(self):
        with Brimol(rows=50) as b:
            b.press("Ctrl-K", "x")
            self.assertEqual(b.wait_exit(), 0)

    def test_sigterm_restores_the_terminal(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with Brimol(rows=25, stty=True) as b:
                b.press("Ins")  # overwrite: the underline cursor
                b.wait_until(lambda: b.cursor_style == 4, "the underline cursor")
                b.kill(sig)
                self.assertEqual(b.wait_exit(), 128 + sig, sig)
                self.assertEqual(b.stty_after, b.stty_before)
                self.assertFalse(b.alt_screen)
                self.assertEqual(b.mouse_modes, set())
                self.assertFalse(b.bracketed_paste)
                self.assertEqual(b.cursor_style, 0)
                self.assertTrue(b.cursor_visible)

    def test_too_small_terminal_gets_a_message(self):
        with Brimol(rows=20, cols=60, start=False) as b:
            b.start(answer_open=False)
            b.wait_until(lambda: "Brimol needs a terminal of at least 80 x 25 characters "
                         "(this one is 60 x 20)" in b.text_flow(), "the message")
            self.assertFalse(b.cursor_visible)
            # Large enough: the screen comes back complete.
            b.resize(25, 80)
            b.start_screen()
            self.assertEqual(b.row(1), STATUS)
            self.assertEqual(b.row(2), ruler())
            self.assertEqual(b.char(25, 80), "↓")
            self.assertEqual(b.attr(3, 80), BLACK_ON_GREY)

    def test_shrinking_and_growing_redraws(self):
        with Brimol(rows=25) as b:
            b.type("text")
            b.wait_for("text", row=3)
            b.resize(25, 70)
            b.wait_until(lambda: "(this one is 70 x 25)" in b.text_flow(), "the message")
            # Keys are not acted on meanwhile, nothing is typed blind: each
            # burst of them only rings the bell.
            for keys in (b"xyz", b"\x0fw"):  # ^O W would turn word wrap off
                bells = b.output.count(b"\x07")
                b.send(keys)
                b.wait_until(lambda: b.output.count(b"\x07") > bells, "the bell")
            b.resize(30, 90)
            b.wait_until(lambda: b.text(1, 1, 80) == STATUS[:40] + "F10:MENU    WW     Pg  1 Ln"
                         "    1 Col   5" and b.char(25, 80) == "↓", "the screen back")
            self.assertEqual(b.text(3, 1, 8), "text    ")
            self.assertEqual(b.row(2)[:80], ruler())
            self.assertEqual(b.cursor(), (3, 5))
            self.assertEqual(b.text(3, 81, 90).strip(), "")
            for r in range(26, 31):
                self.assertEqual(b.row(r).strip(), "")


if __name__ == "__main__":
    unittest.main()
