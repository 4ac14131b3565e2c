#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;

// A document of n lines "L1".."Ln".
Lines numbered(int n) {
  Lines text;
  for (int i = 1; i <= n; ++i) text.push_back("L" + std::to_string(i));
  return text;
}

// The line number (from 1) of the cursor line.
int cursorLine(Harness& h) {
  int n = 1;
  for (LineRecord* l = h.win().currentLine; l->prev; l = l->prev) ++n;
  return n;
}
int topLineNumber(Harness& h) {
  int n = 1;
  for (LineRecord* l = h.win().topLine; l->prev; l = l->prev) ++n;
  return n;
}

std::string status(Harness& h) { return h.text(1, 60, 80); }
std::string pageAndLine(int page, int line) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Pg%3d Ln%5d", page, line);
  return buf;
}

// --- character and line -------------------------------------------------------------

TEST(CharacterMoves, LeftAndRightWithTheirBoundaries) {
  struct Case {
    const char* name;
    Lines text;
    int line, col;
    uint8_t key;
    int toLine, toCol;
  };
  const std::string full31(31, 'f');  // fills a 31-position buffer
  const Case cases[] = {
      {"right past the end of the text", {"abc"}, 1, 10, scan::kRight, 1, 11},
      {"right at column 256 stays", {"abc"}, 1, 256, scan::kRight, 1, 256},
      {"left inside the line", {"abc"}, 1, 3, scan::kLeft, 1, 2},
      {"left at column 1 of the first line stays", {"abc"}, 1, 1, scan::kLeft, 1, 1},
      {"left at column 1 goes after the text above", {"abc", "de"}, 2, 1, scan::kLeft, 1, 4},
      {"left onto a full line stops on its last character", {full31, "de"}, 2, 1, scan::kLeft, 1, 31},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    h.placeCursor(c.line, c.col);
    h.press(c.key);
    EXPECT_EQ(cursorLine(h), c.toLine) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.toCol) << c.name;
    EXPECT_EQ(h.win().cursorRow, c.toLine) << c.name;
    EXPECT_EQ(h.platform.cursorRow(), 2 + c.toLine) << c.name;
  }
}

// The view moves sideways as the cursor passes the last text column: 80,
// or 79 while column 80 shows the scroll bar (the cursor never stands on
// the bar, where the character under it would be hidden).
TEST(CharacterMoves, SidewaysScrollFollowsTheCursor) {
  struct Case {
    bool scrollBar;
    int firstAt80, screenAt80;  // after moving to text column 80
    int firstAt81, screenAt81;  // and to 81
  };
  for (const Case& c : {Case{true, 2, 79, 3, 79}, Case{false, 1, 80, 2, 80}}) {
    SCOPED_TRACE(c.scrollBar ? "scroll bar on" : "scroll bar off");
    Harness h;
    h.start();
    h.editor.settings.scrollBar = c.scrollBar;
    std::string text;
    for (int i = 0; i < 120; ++i) text += static_cast<char>('0' + i % 10);
    h.load({text});
    h.placeCursor(1, 79);
    EXPECT_EQ(h.win().firstColumn, 1);
    EXPECT_EQ(h.platform.cursorCol(), 79);
    h.press(scan::kRight);
    EXPECT_EQ(h.win().firstColumn, c.firstAt80);
    EXPECT_EQ(h.platform.cursorCol(), c.screenAt80);
    // The character under the cursor is on screen: text column 80 is '9'.
    EXPECT_EQ(h.ch(3, c.screenAt80), '9');
    h.press(scan::kRight);
    EXPECT_EQ(h.win().firstColumn, c.firstAt81);
    EXPECT_EQ(h.platform.cursorCol(), c.screenAt81);
    EXPECT_EQ(h.ch(3, c.screenAt81), '0');
    EXPECT_EQ(h.text(1, 74, 80), "Col  81");
    // Back left to the first column shown, and one more: the view follows.
    h.win().cursorCol = c.firstAt81;
    h.editor.render.placeCursor();
    h.press(scan::kLeft);
    EXPECT_EQ(h.win().firstColumn, c.firstAt81 - 1);
    EXPECT_EQ(h.ch(3, 1), '0' + (c.firstAt81 - 2) % 10);
    EXPECT_EQ(h.platform.cursorCol(), 1);
  }
}

TEST(LineMoves, UpAndDownKeepTheColumnAndScroll) {
  Harness h;
  h.start();
  h.load(numbered(30));
  h.placeCursor(1, 50);
  h.press(scan::kUp);  // first line: nothing
  EXPECT_EQ(cursorLine(h), 1);
  for (int i = 0; i < 22; ++i) h.press(scan::kDown);
  EXPECT_EQ(cursorLine(h), 23);
  EXPECT_EQ(h.win().cursorRow, 23);
  EXPECT_EQ(h.win().cursorCol, 50) << "the column stays, beyond the text";
  EXPECT_EQ(h.text(3, 1, 2), "L1");
  h.press(scan::kDown);  // the last row: the view scrolls
  EXPECT_EQ(cursorLine(h), 24);
  EXPECT_EQ(h.win().cursorRow, 23);
  EXPECT_EQ(h.text(3, 1, 2), "L2");
  EXPECT_EQ(h.text(25, 1, 3), "L24");
  EXPECT_EQ(status(h), pageAndLine(1, 24) + " Col  50");
  for (int i = 0; i < 22; ++i) h.press(scan::kUp);
  EXPECT_EQ(h.win().cursorRow, 1);
  h.press(scan::kUp);  // the first row: the view scrolls back
  EXPECT_EQ(cursorLine(h), 1);
  EXPECT_EQ(h.text(3, 1, 2), "L1");
  EXPECT_EQ(h.platform.cursorRow(), 3);
  // The last line: down does nothing.
  h.press(scan::kCtrlPgDn);
  h.press(scan::kDown);
  EXPECT_EQ(cursorLine(h), 30);
}

// The numbers are kept by the moves themselves, so the status line is right
// even while keys are waiting and the recount is skipped.
TEST(LineMoves, PageAndLineNumbersAcrossPageBreaks) {
  Harness h;
  h.start();
  h.load({"a", "b", "\x0c", "c", "d"});
  const std::string downs[] = {pageAndLine(1, 2), pageAndLine(1, 3), pageAndLine(2, 1), pageAndLine(2, 2)};
  for (const std::string& expected : downs) {
    h.editor.cursor.lineDown();
    EXPECT_EQ(status(h).substr(0, 13), expected);
  }
  const std::string ups[] = {pageAndLine(2, 1), pageAndLine(1, 3), pageAndLine(1, 2), pageAndLine(1, 1)};
  for (const std::string& expected : ups) {
    h.editor.cursor.lineUp();
    EXPECT_EQ(status(h).substr(0, 13), expected);
  }
  // Through the keys, with the idle recount after each, the same numbers.
  h.press(scan::kDown);
  h.press(scan::kDown);
  h.press(scan::kDown);
  EXPECT_EQ(status(h).substr(0, 13), pageAndLine(2, 1));
}

TEST(LineMoves, ScrollingMovesKeepTheNumbersWhileKeysWait) {
  Harness h;
  h.start();
  Lines text = numbered(30);
  text[24] = "\x0c";  // line 25 is a page break
  h.load(text);
  h.placeCursor(23, 1);
  // A key waiting keeps the refresh from recounting.
  h.platform.pushKey(0, scan::kRight);
  h.editor.cursor.lineDown();
  h.editor.cursor.lineDown();
  h.editor.cursor.lineDown();
  EXPECT_EQ(topLineNumber(h), 4);
  EXPECT_EQ(status(h).substr(0, 13), pageAndLine(2, 1));
  h.run();
}

// --- words ---------------------------------------------------------------------------

struct WordCase {
  const char* name;
  Lines text;
  int line, col;
  int toLine, toCol;
};

TEST(WordMoves, WordRight) {
  const WordCase cases[] = {
      {"middle of a word to the next word", {"abc def"}, 1, 2, 1, 5},
      {"from a blank to the next word", {"abc   def"}, 1, 4, 1, 7},
      {"last word of a line to the next line", {"abc def", "ghi"}, 1, 6, 2, 1},
      {"blanks to the end of a line to the next line", {"abc", "  ghi"}, 1, 5, 2, 1},
      {"last word of the document stops after it", {"abc def"}, 1, 6, 1, 8},
      {"words joined by a full stop are one word", {"abc.def ghi"}, 1, 1, 1, 9},
      {"control characters make a word of their own", {"\x01\x02\x03" "abc"}, 1, 1, 1, 4},
      {"blanks at the end of the document stay", {"abc"}, 1, 6, 1, 6},
      {"past the buffer on the last line stays", {"abc"}, 1, 40, 1, 40},
  };
  for (const WordCase& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    h.placeCursor(c.line, c.col);
    h.press(scan::kCtrlRight);
    EXPECT_EQ(cursorLine(h), c.toLine) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.toCol) << c.name;
    EXPECT_EQ(h.platform.cursorRow(), 2 + c.toLine) << c.name;
    EXPECT_EQ(h.platform.cursorCol(), c.toCol) << c.name;
  }
}

TEST(WordMoves, WordLeft) {
  const WordCase cases[] = {
      {"inside a word to its start", {"abc def"}, 1, 6, 1, 5},
      {"start of a word to the word before", {"abc def"}, 1, 5, 1, 1},
      {"after the last word to its start", {"abc def"}, 1, 9, 1, 5},
      {"only blanks before the word: column 1", {"   abc"}, 1, 4, 1, 1},
      {"column 1 to after the text above", {"abc", "def"}, 2, 1, 1, 4},
      {"column 1 of the first line stays", {"abc"}, 1, 1, 1, 1},
      {"beyond the buffer counts from its end", {"abc def"}, 1, 40, 1, 5},
  };
  for (const WordCase& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    h.placeCursor(c.line, c.col);
    h.press(scan::kCtrlLeft);
    EXPECT_EQ(cursorLine(h), c.toLine) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.toCol) << c.name;
    EXPECT_EQ(h.platform.cursorRow(), 2 + c.toLine) << c.name;
  }
}

TEST(WordMoves, CtrlLettersDoTheSame) {
  Harness h;
  h.start();
  h.load({"one two three"});
  h.ctrl('F');
  h.ctrl('F');
  EXPECT_EQ(h.win().cursorCol, 9);
  h.ctrl('A');
  EXPECT_EQ(h.win().cursorCol, 5);
  h.ctrl('D');
  h.ctrl('D');
  h.ctrl('S');
  EXPECT_EQ(h.win().cursorCol, 6);
  EXPECT_EQ(h.text(1, 74, 80), "Col   6");
}

// --- pages, screen and file ends -------------------------------------------------------

TEST(PageMoves, PageDownAndUpKeepOneLineOfOverlap) {
  Harness h;
  h.start();
  h.load(numbered(50));
  h.placeCursor(3, 1);
  h.press(scan::kPgDn);
  EXPECT_EQ(topLineNumber(h), 23);
  EXPECT_EQ(cursorLine(h), 25);
  EXPECT_EQ(h.win().cursorRow, 3);
  EXPECT_EQ(h.text(3, 1, 3), "L23");
  EXPECT_EQ(status(h).substr(0, 13), pageAndLine(1, 25));
  h.press(scan::kPgUp);
  EXPECT_EQ(topLineNumber(h), 1);
  EXPECT_EQ(cursorLine(h), 3);
  h.press(scan::kPgUp);  // the first line is shown: the cursor goes to it
  EXPECT_EQ(cursorLine(h), 1);
  EXPECT_EQ(h.win().cursorRow, 1);
}

TEST(PageMoves, PageDownOnAShortDocumentPutsTheLastLineOnTop) {
  for (int startLine : {1, 3, 5}) {
    Harness h;
    h.start();
    h.load({"a", "b", "c", "d", "e"});
    h.placeCursor(startLine, 1);
    h.ctrl('C');
    EXPECT_EQ(topLineNumber(h), 5) << startLine;
    EXPECT_EQ(cursorLine(h), 5) << startLine;
    EXPECT_EQ(h.win().cursorRow, 1) << startLine;
    EXPECT_EQ(h.text(3, 1, 1), "e") << startLine;
    EXPECT_EQ(h.text(4, 1, 10), std::string(10, ' ')) << startLine;
  }
}

TEST(ScreenMoves, TopAndBottomOfScreen) {
  Harness h;
  h.start();
  h.load(numbered(50));
  h.win().leftMargin = 3;
  h.placeCursor(10, 7);
  h.press(scan::kCtrlEnd);
  EXPECT_EQ(cursorLine(h), 23);
  EXPECT_EQ(h.win().cursorCol, 3);
  EXPECT_EQ(status(h), pageAndLine(1, 23) + " Col   3");
  h.press(scan::kCtrlHome);
  EXPECT_EQ(cursorLine(h), 1);
  EXPECT_EQ(h.win().cursorRow, 1);
  EXPECT_EQ(status(h), pageAndLine(1, 1) + " Col   3");
  // A document ending above the last row: the bottom is its last line.
  h.load({"a", "b", "c"});
  h.press(scan::kCtrlEnd);
  EXPECT_EQ(cursorLine(h), 3);
  EXPECT_EQ(h.platform.cursorRow(), 5);
}

TEST(FileMoves, EndAndTopOfFile) {
  Harness h;
  h.start();
  h.load(numbered(50));
  h.placeCursor(5, 9);
  h.press(scan::kCtrlPgDn);
  EXPECT_EQ(cursorLine(h), 50);
  EXPECT_EQ(topLineNumber(h), 28) << "the last line on the last row";
  EXPECT_EQ(h.win().cursorRow, 23);
  EXPECT_EQ(h.win().cursorCol, 4) << "after the text of the last line";
  EXPECT_EQ(h.text(25, 1, 3), "L50");
  EXPECT_EQ(status(h), pageAndLine(1, 50) + " Col   4");
  h.ctrl('W');
  EXPECT_EQ(cursorLine(h), 1);
  EXPECT_EQ(topLineNumber(h), 1);
  EXPECT_EQ(h.win().cursorCol, 1);
  EXPECT_EQ(status(h), pageAndLine(1, 1) + " Col   1");
  // A short document: the last line stays where the document puts it.
  h.load({"a", "bb"});
  h.ctrl('Z');
  EXPECT_EQ(h.win().cursorRow, 2);
  EXPECT_EQ(h.win().cursorCol, 3);
}

TEST(LineEnds, HomeGoesToTheLeftMarginEndAfterTheText) {
  Harness h;
  h.start();
  h.platform.pushKey(0, scan::kAltL);
  h.platform.pushText("5\r");
  h.run();
  ASSERT_EQ(h.win().leftMargin, 5);
  std::string text(100, 'x');
  h.load({text, ""});
  h.placeCursor(1, 100);
  ASSERT_EQ(h.win().firstColumn, 22);  // the cursor in column 79, left of the scroll bar
  h.press(scan::kHome);
  EXPECT_EQ(h.win().cursorCol, 5);
  EXPECT_EQ(h.win().firstColumn, 1);
  EXPECT_EQ(h.platform.cursorCol(), 5);
  h.press(scan::kEnd);
  EXPECT_EQ(h.win().cursorCol, 101);
  EXPECT_EQ(h.win().firstColumn, 23);
  h.press(scan::kDown);
  h.press(scan::kEnd);  // a blank line: the left margin
  EXPECT_EQ(h.win().cursorCol, 5);
}

// --- Tab ---------------------------------------------------------------------------------

TEST(Tab, MovesInOverwriteModeInsertsInInsertMode) {
  struct Case {
    const char* name;
    bool overwrite;
    int tabSize;
    Lines text;
    int line, col;
    int toCol;
    std::string after;  // the cursor line afterwards
  };
  const Case cases[] = {
      {"overwrite, size 8, column 3", true, 8, {"abcdef"}, 1, 3, 9, "abcdef"},
      {"overwrite, size 8, column 9", true, 8, {"abcdef"}, 1, 9, 17, "abcdef"},
      {"insert, size 8, blanks pushed in", false, 8, {"abcdef"}, 1, 3, 9, "ab      cdef"},
      {"insert, size 4", false, 4, {"abcdef"}, 1, 2, 5, "a   bcdef"},
      {"insert beyond the buffer only moves", false, 8, {"abc"}, 1, 20, 25, "abc"},
      {"size 0: to the next word above", true, 0, {"one two   three", "x"}, 2, 1, 5, "x"},
      {"size 0: from a word to the next", true, 0, {"one two   three", "x"}, 2, 5, 11, "x"},
      {"size 0: no word further right: column 1", true, 0, {"one two   three", "x"}, 2, 11, 1, "x"},
      {"size 0, insert: blanks up to the word above", false, 0, {"one two", "xyz"}, 2, 2, 5, "x   yz"},
      // The cursor stands in the last word above, which ends at the end of
      // that line's buffer: the target is the first word above.
      {"size 0, insert, target left: only moves", false, 0, {"  ab   cdefghij", "abcdefghijkl"}, 2, 10, 3,
       "abcdefghijkl"},
      {"size 0 on the first line: column 1", true, 0, {"abc def"}, 1, 3, 1, "abc def"},
      {"no room for another stop: nothing", false, 8, {"abc"}, 1, 250, 250, "abc"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    h.editor.settings.tabSize = c.tabSize;
    h.win().overwrite = c.overwrite;
    h.placeCursor(c.line, c.col);
    h.keys({9});  // the Tab key
    EXPECT_EQ(h.win().cursorCol, c.toCol) << c.name;
    EXPECT_EQ(h.currentText(), c.after) << c.name;
    EXPECT_EQ(h.platform.cursorCol(), c.toCol - h.win().firstColumn + 1) << c.name;
  }
}

TEST(Tab, InsertKeepsTheBlockColumnsInStep) {
  Harness h;
  h.start();
  h.load({"abcdefgh"});
  LineRecord* l = h.line(1);
  l->blockStart = 3;
  l->blockEnd = 6;
  h.editor.block.begin = h.editor.block.end = l;
  h.placeCursor(1, 2);
  h.ctrl('I');
  EXPECT_EQ(h.currentText(), "a       bcdefgh");
  EXPECT_EQ(l->blockStart, 10);
  EXPECT_EQ(l->blockEnd, 13);
  EXPECT_EQ(h.attr(3, 9), 7);
  EXPECT_EQ(h.attr(3, 10), 14);
  EXPECT_EQ(h.attr(3, 13), 14);
  EXPECT_EQ(h.attr(3, 14), 7);
}

TEST(Tab, FailuresChangeNothing) {
  struct Case {
    const char* name;
    std::string line;
    int col;
    uint64_t freeBytes;
    int message;
  };
  const Case cases[] = {
      // Eight blanks would push the last character to column 258.
      {"text pushed beyond column 255", std::string(250, 'a'), 1, Heap::kDefaultBudget, 41},
      // The 16-byte buffer must grow to 32 bytes, which needs 32 + 4096 free.
      {"no memory to grow the line", "abcdefghijklmno", 2, 4127, 35},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({c.line});
    h.placeCursor(1, c.col);
    h.editor.doc.textChanged = false;
    if (c.freeBytes != Heap::kDefaultBudget) h.leaveFree(c.freeBytes);
    h.platform.pushKey(9);
    h.platform.pushKey(27);
    h.run();
    EXPECT_EQ(h.editor.messages.lastReported, c.message) << c.name;
    EXPECT_EQ(h.lines(), Lines{c.line}) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.col) << c.name;
    EXPECT_FALSE(h.editor.doc.textChanged) << c.name;
  }
}

// --- go to -------------------------------------------------------------------------------

TEST(GoTo, LineFromThePromptShowsItOnTheFirstRow) {
  struct Case {
    std::string number;
    int line;
  };
  for (const Case& c : {Case{"7", 7}, Case{"30000", 10}, Case{"1", 1}}) {
    Harness h;
    h.start();
    h.load(numbered(10));
    h.placeCursor(4, 6);
    h.platform.pushText("\x0fN" + c.number + "\r");  // ^O N, the number, Enter
    h.run();
    EXPECT_EQ(cursorLine(h), c.line) << c.number;
    EXPECT_EQ(topLineNumber(h), c.line) << c.number;
    EXPECT_EQ(h.platform.cursorRow(), 3) << c.number;
    EXPECT_EQ(h.win().cursorCol, 6) << "the column stays, " << c.number;
    EXPECT_EQ(h.text(3, 1, 4), ("L" + std::to_string(c.line) + "   ").substr(0, 4)) << c.number;
    EXPECT_EQ(status(h).substr(0, 13), pageAndLine(1, c.line)) << c.number;
  }
}

TEST(GoTo, LineCountsPagesBeforeItAndKeysMayWait) {
  Harness h;
  h.start();
  Lines text = numbered(12);
  text[4] = "\x0c";
  h.load(text);
  // Straight after the jump, with a key waiting, the status line already
  // shows the page and line of the new line.
  h.platform.pushKey(0, scan::kRight);
  h.editor.cursor.goToLine(8);
  EXPECT_EQ(status(h).substr(0, 13), pageAndLine(2, 3));
  h.run();
}

TEST(GoTo, Column) {
  Harness h;
  h.start();
  h.load({"abc"});
  h.platform.pushText("\x0fI40\r");  // ^O I, the column, Enter
  h.run();
  EXPECT_EQ(h.win().cursorCol, 40);
  EXPECT_EQ(h.platform.cursorCol(), 40);
  EXPECT_EQ(h.text(1, 74, 80), "Col  40");
  EXPECT_EQ(cursorLine(h), 1);
  // Out of range from the other callers: nothing.
  h.editor.cursor.goToColumn(257);
  h.editor.cursor.goToColumn(0);
  EXPECT_EQ(h.win().cursorCol, 40);
  h.editor.cursor.goToColumn(256);
  EXPECT_EQ(h.win().cursorCol, 256);
}

// --- one-line scrolls ----------------------------------------------------------------------

TEST(Scroll, OneLineBackAndForward) {
  Harness h;
  h.start();
  h.load(numbered(50));
  h.placeCursor(1, 1);
  Cursor& cur = h.editor.cursor;
  cur.scrollBack();  // the first line is on top: nothing
  EXPECT_EQ(topLineNumber(h), 1);
  cur.scrollForward();  // the cursor line leaves the top: the cursor moves down
  EXPECT_EQ(topLineNumber(h), 2);
  EXPECT_EQ(cursorLine(h), 2);
  EXPECT_EQ(h.win().cursorRow, 1);
  EXPECT_EQ(h.text(3, 1, 2), "L2");
  h.press(scan::kDown);
  cur.scrollForward();  // the cursor keeps its line, one row higher
  EXPECT_EQ(cursorLine(h), 3);
  EXPECT_EQ(h.win().cursorRow, 1);
  h.press(scan::kCtrlEnd);
  ASSERT_EQ(cursorLine(h), 25);
  cur.scrollBack();  // the cursor line would leave the bottom: the cursor moves up
  EXPECT_EQ(topLineNumber(h), 2);
  EXPECT_EQ(cursorLine(h), 24);
  EXPECT_EQ(h.win().cursorRow, 23);
  EXPECT_EQ(status(h).substr(0, 13), pageAndLine(1, 24));
  // Forward until the last line is on top, then nothing.
  for (int i = 0; i < 60; ++i) cur.scrollForward();
  EXPECT_EQ(topLineNumber(h), 50);
  EXPECT_EQ(cursorLine(h), 50);
}

TEST(Scroll, ShowCursorLineAtBottom) {
  Harness h;
  h.start();
  h.load(numbered(50));
  h.placeCursor(1, 1);
  h.editor.cursor.goToLine(30);
  h.editor.cursor.showCursorLineAtBottom();
  EXPECT_EQ(topLineNumber(h), 8);
  EXPECT_EQ(h.win().cursorRow, 23);
  EXPECT_EQ(h.text(25, 1, 3), "L30");
  // Near the start of the document the line stays higher.
  h.editor.cursor.goToLine(5);
  h.editor.cursor.showCursorLineAtBottom();
  EXPECT_EQ(topLineNumber(h), 1);
  EXPECT_EQ(h.win().cursorRow, 5);
}

}  // namespace
}  // namespace brimol::test
