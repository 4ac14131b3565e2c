/*
 * Tests the block commands: marking with F7/F8 or ^K B/K, going to the block with ^Q B/K, copy,
 * move and delete with ^K C/V/Y or Ctrl-F7/F8, both within one document and between two windows,
 * plus the column primitives insertColumns and removeColumns. Block state is kept in two places
 * that have to agree. editor.block holds the begin and end line pointers and a complete flag, and
 * each LineRecord carries blockStart and blockEnd columns. The helpers read both: blockText walks
 * the columns along the next chain, and blockCells reads the colours on screen. Commands expected
 * to fail are queued and run through reportAfter, which returns the message shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/text_edit.h"
#include "support/harness.h"
#include "support/random_keys.h"

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;

// Extended key codes passed to press() as the Ctrl-F7 and Ctrl-F8 shortcuts, which the tests below
// use for copy and move.
constexpr uint8_t kCtrlF7 = 0x64, kCtrlF8 = 0x65;

// 'B' for a cell in the block colour, '.' for the text colour.
std::string blockCells(Harness& h, int row, int c1, int c2) {
  std::string s;
  for (int c = c1; c <= c2; ++c) {
    uint8_t a = h.attr(row, c);
    s += a == h.editor.settings.blockColor ? 'B' : a == h.editor.settings.textColor ? '.' : '?';
  }
  return s;
}

// Marks with F7 at (line, col) and F8 at (endLine, endCol); the document
// fits the window.
void mark(Harness& h, int line, int col, int endLine, int endCol) {
  // The F8 column is one past the last marked character: mark(h, 1, 5, 1, 10) gives the columns 5
  // to 9.
  h.placeCursor(line, col);
  h.press(scan::kF7);
  h.placeCursor(endLine, endCol);
  h.press(scan::kF8);
}

// (0, 0) is what a line outside any block carries.
std::pair<int, int> columns(LineRecord* l) { return {l->blockStart, l->blockEnd}; }

// The text of the marked block as Write block sees it, line by line.
Lines blockText(Harness& h) {
  Lines out;
  BlockMarks& b = h.editor.block;
  for (LineRecord* l = b.begin; l; l = l->next) {
    // The end column may run past the line's buffer, so it is clipped to the capacity; a line
    // whose start column is 0 contributes an empty string, because the loop needs i >= 1.
    int from = l->blockStart, to = std::min<int>(l->blockEnd, l->capacity);
    std::string s;
    for (int i = from; i >= 1 && i <= to; ++i) s += static_cast<char>(l->text[i]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out.push_back(s);
    // The walk stops at the end mark, or at the end of the list if the end is never reached.
    if (l == b.end) break;
  }
  return out;
}

Lines numbered(int n, const std::string& prefix = "line ") {
  Lines out;
  for (int i = 1; i <= n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// --- marking ---------------------------------------------------------------------------------

TEST(BlockMarks, BeginAndEndOnOneLine) {
  Harness h;
  h.start();
  h.load({"abcdefghijklmnop", "second"});
  mark(h, 1, 5, 1, 10);
  EXPECT_EQ(columns(h.line(1)), std::make_pair(5, 9));
  // Line n of a document that fits the window is on screen row n + 2, below the status line and
  // the ruler.
  EXPECT_EQ(blockCells(h, 3, 1, 12), "....BBBBB...");
  EXPECT_EQ(blockCells(h, 4, 1, 12), "............");
  EXPECT_TRUE(h.editor.blocks.usable());
  // The end moved to column 6: a block of one character, not usable.
  h.placeCursor(1, 6);
  h.press(scan::kF8);
  EXPECT_EQ(columns(h.line(1)), std::make_pair(5, 5));
  EXPECT_EQ(blockCells(h, 3, 1, 8), "....B...");
  EXPECT_FALSE(h.editor.blocks.usable());
  h.placeCursor(2, 1);
  // 11 is ^K; the queued ^K C only runs inside reportAfter.
  h.platform.pushKey(11);
  h.platform.pushKey('c');
  EXPECT_EQ(reportAfter(h), "No block is defined");
  EXPECT_EQ(h.lines(), (Lines{"abcdefghijklmnop", "second"}));
}

TEST(BlockMarks, ALongBlockIsColouredToTheRowEndOnItsFirstAndInnerLines) {
  Harness h;
  h.start();
  h.load({"first line", "second line", "third line", "fourth"});
  mark(h, 1, 7, 3, 4);
  // On the begin line the colour runs from column 7 to the end of the text area: 6 text cells,
  // then 73 block cells for columns 7 to 79, then column 80.
  EXPECT_EQ(blockCells(h, 3, 1, 80), std::string(6, '.') + std::string(74, 'B').substr(0, 73) + "?")
      << "column 80 holds the scroll bar";
  EXPECT_EQ(blockCells(h, 4, 1, 79), std::string(79, 'B'));
  // F8 at column 4 marks only columns 1 to 3 of the end line.
  EXPECT_EQ(blockCells(h, 5, 1, 6), "BBB...");
  EXPECT_EQ(blockCells(h, 6, 1, 6), "......");
  EXPECT_TRUE(h.editor.block.complete);
  // "line" is "first line" from column 7, and "thi" is the first three columns of "third line".
  EXPECT_EQ(blockText(h), (Lines{"line", "second line", "thi"}));
}

TEST(BlockMarks, KeysAndCaseDoNotMatter) {
  // ^K B, ^K b, ^K ^B and F7 all mark the begin; ^K K and F8 the end.
  for (uint8_t second : {uint8_t{'B'}, uint8_t{'b'}, uint8_t{2}}) {
    Harness h;
    h.start();
    h.load({"abcdefgh"});
    h.placeCursor(1, 2);
    h.keys({11, second});
    h.placeCursor(1, 6);
    h.keys({11, 'k'});
    EXPECT_EQ(columns(h.line(1)), std::make_pair(2, 5)) << int(second);
  }
}

TEST(BlockMarks, EndBeforeBegin) {
  Harness h;
  h.start();
  h.load({"one", "two", "three", "four"});
  // The end alone is remembered but nothing is coloured.
  h.placeCursor(3, 3);
  h.press(scan::kF8);
  // An F8 given with no begin mark only records the end pointer.
  EXPECT_EQ(h.editor.block.end, h.line(3));
  EXPECT_EQ(h.editor.block.begin, nullptr);
  EXPECT_FALSE(h.editor.block.complete);
  EXPECT_EQ(blockCells(h, 5, 1, 4), "....");
  // A begin above completes the block.
  h.placeCursor(1, 2);
  h.press(scan::kF7);
  EXPECT_TRUE(h.editor.block.complete);
  // The begin at column 2 of "one" gives "ne", and the end at column 3 gives "th".
  EXPECT_EQ(blockText(h), (Lines{"ne", "two", "th"}));
  EXPECT_EQ(blockCells(h, 5, 1, 4), "BB..");
  // A begin below the end clears the marks and starts again.
  h.placeCursor(4, 2);
  h.press(scan::kF7);
  EXPECT_EQ(h.editor.block.begin, h.line(4));
  EXPECT_EQ(h.editor.block.end, nullptr);
  EXPECT_FALSE(h.editor.block.complete);
  for (int r = 3; r <= 6; ++r) EXPECT_EQ(blockCells(h, r, 1, 5), ".....") << r;
  // Clearing resets the columns on every line of the old block, not just on the pointers' lines.
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(columns(h.line(n)), std::make_pair(0, 0)) << n;
}

TEST(BlockMarks, AnEndAboveTheBeginForgetsTheBegin) {
  Harness h;
  h.start();
  h.load({"one", "two", "three"});
  mark(h, 2, 1, 1, 3);
  EXPECT_EQ(h.editor.block.begin, nullptr);
  EXPECT_EQ(h.editor.block.end, h.line(1));
  EXPECT_EQ(columns(h.line(2)), std::make_pair(0, 0));
  EXPECT_EQ(blockCells(h, 4, 1, 4), "....");
}

TEST(BlockMarks, RemarkingShrinksAndGrowsTheBlock) {
  Harness h;
  h.start();
  h.load(numbered(8));
  mark(h, 2, 1, 6, 3);
  // A new begin further down: the lines above it lose their colour.
  h.placeCursor(4, 2);
  h.press(scan::kF7);
  EXPECT_EQ(blockText(h), (Lines{"ine 4", "line 5", "li"}));
  for (int n : {2, 3}) EXPECT_EQ(columns(h.line(n)), std::make_pair(0, 0)) << n;
  // A new end further up: the lines below it lose theirs.
  h.placeCursor(5, 4);
  h.press(scan::kF8);
  EXPECT_EQ(blockText(h), (Lines{"ine 4", "lin"}));
  EXPECT_EQ(columns(h.line(6)), std::make_pair(0, 0));
  // And down again: the lines between are marked whole.
  h.placeCursor(7, 1);
  h.press(scan::kF8);
  EXPECT_EQ(blockText(h), (Lines{"ine 4", "line 5", "line 6", ""}));
  EXPECT_EQ(blockCells(h, 9, 1, 3), "...");
  EXPECT_EQ(blockCells(h, 8, 1, 3), "BBB");
}

TEST(BlockMarks, HideForgetsTheBlock) {
  Harness h;
  h.start();
  h.load({"one", "two", "three"});
  mark(h, 1, 2, 3, 3);
  h.keys({11, 'h'});
  EXPECT_EQ(h.editor.block.begin, nullptr);
  EXPECT_EQ(h.editor.block.end, nullptr);
  // Only columns 1 to 79 are checked, because column 80 is the scroll bar.
  for (int r = 3; r <= 5; ++r) EXPECT_EQ(blockCells(h, r, 1, 79), std::string(79, '.')) << r;
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(columns(h.line(n)), std::make_pair(0, 0)) << n;
  // A second ^K H does not bring it back.
  h.keys({11, 'h'});
  EXPECT_EQ(h.editor.block.begin, nullptr);
  EXPECT_EQ(blockCells(h, 3, 1, 5), ".....");
}

TEST(BlockMarks, HideClearsLinesSplitOffTheBlock) {
  Harness h;
  h.start();
  h.load({"one two", "three four"});
  mark(h, 1, 1, 2, 6);
  // Enter at the end of the marked end line splits off a marked line.
  h.placeCursor(2, 3);
  // Enter is 13. The split leaves block columns on the new third line too, and the check over all
  // three lines shows that ^K H clears them there as well.
  h.keys({13});
  ASSERT_EQ(h.lines().size(), 3u);
  h.keys({11, 'h'});
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(columns(h.line(n)), std::make_pair(0, 0)) << n;
  for (int r = 3; r <= 5; ++r) EXPECT_EQ(blockCells(h, r, 1, 10), "..........") << r;
}

TEST(BlockMarks, TypingAndDeletingShiftTheColumns) {
  Harness h;
  h.start();
  h.load({"abcdefgh"});
  // End column 7 is exclusive, so columns 3 to 6 are marked.
  mark(h, 1, 3, 1, 7);  // "cdef"
  h.placeCursor(1, 1);
  // Two characters typed before the block move its columns right by two, to 5 to 8.
  h.type("XY");
  EXPECT_EQ(blockCells(h, 3, 1, 10), "....BBBB..");
  // After typing, the cursor is at column 3 on 'a'; deleting it moves the block back one column,
  // to 4 to 7.
  h.press(scan::kDel);
  EXPECT_EQ(blockCells(h, 3, 1, 10), "...BBBB...");
  EXPECT_EQ(blockText(h), Lines{"cdef"});
}

// --- go to the block ------------------------------------------------------------------------

TEST(BlockGoTo, BeginAndEnd) {
  Harness h;
  h.start();
  h.load(numbered(60));
  EditWindow& w = h.win();
  h.placeCursor(3, 4);
  h.press(scan::kF7);
  for (int i = 0; i < 40; ++i) h.press(scan::kDown);
  h.press(scan::kHome);
  h.press(scan::kF8);  // end mark at column 1: the block ends with line 42
  // 17 is ^Q; ^Q B goes to the begin mark and brings its line to the top of the window.
  h.keys({17, 'b'});
  EXPECT_EQ(w.currentLine, h.line(3));
  EXPECT_EQ(w.topLine, h.line(3));
  EXPECT_EQ(w.cursorRow, 1);
  EXPECT_EQ(w.cursorCol, 4);
  EXPECT_EQ(h.text(3, 1, 6), "line 3");
  EXPECT_EQ(h.platform.cursorRow(), 3);
  EXPECT_EQ(h.text(1, 60, 80), "Pg  1 Ln    3 Col   4");
  h.keys({17, 'k'});
  EXPECT_EQ(w.currentLine, h.line(43));
  EXPECT_EQ(w.cursorCol, 1);
  EXPECT_EQ(w.cursorRow, 23) << "shown on the last row";
  EXPECT_EQ(h.text(25, 1, 7), "line 43");
  EXPECT_EQ(h.text(1, 60, 80), "Pg  1 Ln   43 Col   1");
}

TEST(BlockGoTo, Failures) {
  Harness h;
  h.start();
  h.load({"one", "two"});
  h.placeCursor(2, 2);
  h.platform.pushKey(17);
  h.platform.pushKey('b');
  EXPECT_EQ(reportAfter(h), "No block is defined");
  // With only a begin mark, going to the end fails just as going to the begin does with no marks.
  h.press(scan::kF7);  // only a begin
  h.platform.pushKey(17);
  h.platform.pushKey('k');
  EXPECT_EQ(reportAfter(h), "No block is defined");
  // A block in a document that no window shows.
  LineRecord* elsewhere = h.editor.lines.allocateLine(16);
  h.editor.render.clearBlock();
  h.editor.block.begin = h.editor.block.end = elsewhere;
  h.platform.pushKey(17);
  h.platform.pushKey('b');
  EXPECT_EQ(reportAfter(h), "Block is not in a viewable window");
  // After the failure the cursor stays where it was.
  EXPECT_EQ(h.win().currentLine, h.line(2));
  // The pointers are reset before the line is freed, so the block does not point at freed memory.
  h.editor.block.begin = h.editor.block.end = nullptr;
  h.editor.lines.freeLine(elsewhere);
}

// --- copy --------------------------------------------------------------------------------------

TEST(BlockCopy, WithinOneLine) {
  struct Case {
    const char* name;
    int line, col;
    Lines after;
    int blockStart, blockEnd;
  };
  // The block is "cde" on line 1 ("abcdefg"); line 2 is "0123456789".
  const Case cases[] = {
      {"into another line", 2, 4, {"abcdefg", "012cde3456789"}, 4, 6},
      {"after the text", 2, 13, {"abcdefg", "0123456789  cde"}, 13, 15},
      {"beyond the buffer", 2, 20, {"abcdefg", "0123456789         cde"}, 20, 22},
      {"into the middle of the block itself", 1, 4, {"abccdedefg", "0123456789"}, 4, 6},
      {"onto the block's own start", 1, 3, {"abcdecdefg", "0123456789"}, 3, 5},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"abcdefg", "0123456789"});
    mark(h, 1, 3, 1, 6);
    h.placeCursor(c.line, c.col);
    // The flag is cleared first, so the later check shows that the copy itself set it.
    h.editor.doc.textChanged = false;
    // After the copy, the block marks belong to the copy and not to the source.
    h.keys({11, 'c'});
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(h.editor.block.begin, h.line(c.line)) << c.name;
    EXPECT_EQ(h.editor.block.end, h.line(c.line)) << c.name;
    EXPECT_EQ(columns(h.line(c.line)), std::make_pair(c.blockStart, c.blockEnd)) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.col) << c.name << ": the cursor stays at the copy";
    EXPECT_TRUE(h.editor.doc.textChanged) << c.name;
    int row = 2 + c.line;
    std::string cells = blockCells(h, row, 1, 24);
    // Exactly the copy's columns are in the block colour, and nothing else on that row.
    for (int col = 1; col <= 24; ++col)
      EXPECT_EQ(cells[col - 1], col >= c.blockStart && col <= c.blockEnd ? 'B' : '.') << c.name << " " << col;
    int other = c.line == 1 ? 4 : 3;
    EXPECT_EQ(blockCells(h, other, 1, 24), std::string(24, '.')) << c.name << ": the source is no block now";
  }
}

TEST(BlockCopy, CtrlF7IsTheSame) {
  Harness h;
  h.start();
  h.load({"abcdefg", ""});
  mark(h, 1, 1, 1, 4);
  h.placeCursor(2, 1);
  h.press(kCtrlF7);
  EXPECT_EQ(h.lines(), (Lines{"abcdefg", "abc"}));
}

TEST(BlockCopy, SeveralLines) {
  struct Case {
    const char* name;
    int line, col;
    Lines after;
    Lines block;
  };
  // The block runs from "begin" (column 5 of line 1) over line 2 to "end"
  // (the first three columns of line 3).
  const Lines text = {"the begin", "middle", "endtail", "target line"};
  const Case cases[] = {
      {"into the middle of another line",
       4,
       8,
       {"the begin", "middle", "endtail", "target begin", "middle", "endline"},
       {"begin", "middle", "end"}},
      {"into the middle of the block's own begin line",
       1,
       7,
       {"the bebegin", "middle", "endgin", "middle", "endtail", "target line"},
       {"begin", "middle", "end"}},
      {"at the end of the block's end line",
       3,
       8,
       {"the begin", "middle", "endtailbegin", "middle", "end", "target line"},
       {"begin", "middle", "end"}},
      {"at the start of a line",
       4,
       1,
       {"the begin", "middle", "endtail", "begin", "middle", "endtarget line"},
       {"begin", "middle", "end"}},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(text);
    mark(h, 1, 5, 3, 4);
    h.placeCursor(c.line, c.col);
    h.keys({11, 'c'});
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(blockText(h), c.block) << c.name;
    EXPECT_EQ(h.editor.block.begin, h.line(c.line)) << c.name;
    EXPECT_EQ(h.win().currentLine, h.line(c.line)) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.col) << c.name;
    EXPECT_TRUE(h.editor.block.complete) << c.name;
    // On screen: the copy's first line from the cursor column on, the
    // line between whole, the last line up to the tail.
    int row = 2 + c.line;
    // The copy starts at the cursor column, and the cell before it keeps the text colour.
    EXPECT_EQ(blockCells(h, row, c.col, c.col), "B") << c.name;
    if (c.col > 1) {
      EXPECT_EQ(blockCells(h, row, c.col - 1, c.col - 1), ".") << c.name;
    }
    EXPECT_EQ(blockCells(h, row + 1, 1, 10), std::string(10, 'B')) << c.name;
    // The last line of the copy is marked over "end" only, not over the text joined behind it.
    EXPECT_EQ(blockCells(h, row + 2, 1, 4), "BBB.") << c.name;
  }
}

TEST(BlockCopy, ABlockEndingAtColumnOneCopiesWholeLines) {
  Harness h;
  h.start();
  h.load({"one", "two", "three", "four"});
  mark(h, 1, 1, 3, 1);
  h.placeCursor(4, 1);
  h.keys({11, 'c'});
  EXPECT_EQ(h.lines(), (Lines{"one", "two", "three", "one", "two", "four"}));
  EXPECT_EQ(blockText(h), (Lines{"one", "two", ""}));
  // The copy's last line carries (1, 0), an end line with nothing marked on it.
  EXPECT_EQ(columns(h.line(6)), std::make_pair(1, 0));
  EXPECT_EQ(blockCells(h, 8, 1, 4), "....");
}

TEST(BlockCopy, TheCopiedLinesKeepTheirLineEnds) {
  Harness h;
  h.start();
  h.load({"one", "two soft", "three", "x"});
  h.line(2)->text[0] = 0;
  mark(h, 1, 1, 3, 6);
  h.placeCursor(4, 1);
  h.keys({11, 'c'});
  // The last piece, "three", is joined to "x", the rest of the line at the cursor.
  ASSERT_EQ(h.lines(), (Lines{"one", "two soft", "three", "one", "two soft", "threex"}));
  EXPECT_EQ(h.line(5)->text[0], 0);
  EXPECT_NE(h.line(4)->text[0], 0);
}

TEST(BlockCopy, ACursorStrictlyInsideTheBlockDoesNothing) {
  Harness h;
  h.start();
  h.load({"one", "two", "three"});
  mark(h, 1, 2, 3, 3);
  h.placeCursor(2, 2);
  h.keys({11, 'c'});
  EXPECT_EQ(h.lines(), (Lines{"one", "two", "three"}));
  EXPECT_EQ(h.editor.block.begin, h.line(1));
}

TEST(BlockCopy, ABlockLargerThanTheWindow) {
  Harness h;
  h.start();
  h.load(numbered(60));
  EditWindow& w = h.win();
  h.press(scan::kF7);
  for (int i = 0; i < 49; ++i) h.press(scan::kDown);
  h.press(scan::kF8);  // lines 1..49, the end at column 1
  h.press(scan::kCtrlPgDn);
  h.keys({13});
  h.keys({11, 'c'});
  Lines expect = numbered(60);
  for (const std::string& s : numbered(49)) expect.push_back(s);
  expect.push_back("");
  EXPECT_EQ(h.lines(), expect);
  EXPECT_EQ(w.currentLine, h.line(61));
  // The window has scrolled so that the copy's first line is on the cursor's row.
  EXPECT_EQ(h.text(2 + w.cursorRow, 1, 7), "line 1 ");
  EXPECT_EQ(h.text(1, 60, 80), "Pg  1 Ln   61 Col   1");
}

TEST(BlockCopy, LinesTooLongAreRefused) {
  struct Case {
    const char* name;
    Lines text;
    int b1, c1, b2, c2;  // the marks
    int line, col;       // the cursor
  };
  // A line holds at most 255 characters, as the last TextEdit test shows.
  const std::string long250(250, 'x');
  const Case cases[] = {
      {"one line", {"abcdefghij", long250}, 1, 1, 1, 8, 2, 10},
      {"the head behind the cursor", {"abcdefghij", "tail", long250}, 1, 1, 2, 3, 3, 250},
      {"the tail before the rest", {"abcdefghij", std::string(20, 't'), long250}, 1, 1, 2, 20, 3, 10},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    mark(h, c.b1, c.c1, c.b2, c.c2);
    h.placeCursor(c.line, c.col);
    h.platform.pushKey(11);
    h.platform.pushKey('c');
    EXPECT_EQ(reportAfter(h), "Line too long") << c.name;
    EXPECT_EQ(h.lines(), c.text) << c.name;
    // A refused copy leaves the old block where it was.
    EXPECT_EQ(h.editor.block.begin, h.line(c.b1)) << c.name << ": the old block stays";
  }
}

TEST(BlockCopy, NoMemoryLeavesBothDocumentsWhole) {
  struct Case {
    const char* name;
    int b1, c1, b2, c2, line, col;
  };
  const Case cases[] = {
      {"one line", 1, 1, 1, 5, 5, 40},
      {"several lines", 1, 2, 4, 3, 5, 2},
  };
  for (const Case& c : cases) {
    const Lines text = {"first line", "second line", "third line", "fourth line", "fifth line"};
    // Enough for some lines of the copy but not all of them.
    for (uint64_t spare : {4100, 4150, 4200, 4250, 4300, 4400}) {
      Harness h;
      h.start();
      h.load(text);
      mark(h, c.b1, c.c1, c.b2, c.c2);
      h.placeCursor(c.line, c.col);
      const Lines marked = blockText(h);
      const std::size_t live = h.editor.lines.liveLines();
      h.leaveFree(spare);
      h.platform.pushKey(11);
      h.platform.pushKey('c');
      std::string shown = reportAfter(h);
      if (shown.empty()) {
        // The copy fitted after all; its text is then complete.
        EXPECT_GT(h.lines().size(), c.b1 == c.b2 ? 4u : 5u) << c.name << " " << spare;
        continue;
      }
      EXPECT_EQ(shown, "No more memory available") << c.name << " " << spare;
      EXPECT_EQ(h.lines(), text) << c.name << " " << spare;
      // An unchanged count of live lines shows that every line allocated for the failed copy was
      // given back.
      EXPECT_EQ(h.editor.lines.liveLines(), live) << c.name << " " << spare;
      EXPECT_EQ(h.editor.block.begin, h.line(c.b1)) << c.name << " " << spare;
      EXPECT_EQ(blockText(h), marked) << c.name << " " << spare << ": the block is marked as before";
    }
  }
}

// --- move --------------------------------------------------------------------------------------

TEST(BlockMove, WithinOneLine) {
  struct Case {
    const char* name;
    int line, col;
    Lines after;
    int blockStart;
  };
  // The block is "cde" of "abcdefgh".
  const Case cases[] = {
      {"to another line", 2, 3, {"abfgh", "01cde23"}, 3},
      {"further right on its own line", 1, 8, {"abfgcdeh", "0123"}, 5},
      {"further left on its own line", 1, 2, {"acdebfgh", "0123"}, 2},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"abcdefgh", "0123"});
    mark(h, 1, 3, 1, 6);
    h.placeCursor(c.line, c.col);
    h.keys({11, 'v'});
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(blockText(h), Lines{"cde"}) << c.name;
    EXPECT_EQ(h.editor.block.begin, h.line(c.line)) << c.name;
    // After a move the cursor is at the block's new begin.
    EXPECT_EQ(h.win().cursorCol, c.blockStart) << c.name;
    EXPECT_EQ(blockCells(h, 2 + c.line, c.blockStart - 1, c.blockStart + 3), ".BBB.") << c.name;
    // A move within one line deletes no whole line, so nothing goes to the undelete list.
    EXPECT_EQ(h.editor.lines.undeleteCount(), 0) << c.name;
  }
}

TEST(BlockMove, WithTheCursorJustAfterTheBlockOnlyMovesTheCursor) {
  Harness h;
  h.start();
  h.load(numbered(40));
  mark(h, 2, 3, 5, 4);
  // The cursor stands exactly where F8 was given, one past the block's last column.
  h.placeCursor(5, 4);
  h.editor.doc.textChanged = false;
  h.press(kCtrlF8);
  EXPECT_EQ(h.lines(), numbered(40));
  EXPECT_EQ(h.win().currentLine, h.line(2));
  EXPECT_EQ(h.win().cursorCol, 3);
  EXPECT_EQ(h.platform.cursorRow(), 4);
  EXPECT_FALSE(h.editor.doc.textChanged);
}

TEST(BlockMove, OnTheBlocksOwnLines) {
  struct Case {
    const char* name;
    int line, col;
    Lines after;
    Lines block;
    int cursorLine, cursorCol;
  };
  // The block runs from "BEGIN" on line 1 to "END" on line 3.
  const Lines text = {"pre BEGIN", "middle", "END post"};
  const Case cases[] = {
      {"before the block on its first line: the text between follows the block",
       1,
       2,
       {"pBEGIN", "middle", "ENDre  post"},
       {"BEGIN", "middle", "END"},
       1,
       2},
      {"after the block on its last line: the text between goes before it",
       3,
       6,
       {"pre  pBEGIN", "middle", "ENDost"},
       {"BEGIN", "middle", "END"},
       1,
       7},
      {"inside the block on its first line: nothing", 1, 7, text, {"BEGIN", "middle", "END"}, 1, 7},
      {"inside the block: nothing", 2, 3, text, {"BEGIN", "middle", "END"}, 2, 3},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(text);
    mark(h, 1, 5, 3, 4);
    h.placeCursor(c.line, c.col);
    h.keys({11, 'v'});
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(blockText(h), c.block) << c.name;
    EXPECT_EQ(h.win().currentLine, h.line(c.cursorLine)) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.cursorCol) << c.name;
  }
}

TEST(BlockMove, ToAnotherPlaceOfTheDocument) {
  struct Case {
    const char* name;
    int line, col;
    Lines after;
  };
  const Lines text = {"first", "alpha BEGIN", "middle", "END omega", "target here"};
  const Case cases[] = {
      {"below the block", 5, 8, {"first", "alpha  omega", "target BEGIN", "middle", "ENDhere"}},
      {"above the block", 1, 3, {"fiBEGIN", "middle", "ENDrst", "alpha  omega", "target here"}},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(text);
    mark(h, 2, 7, 4, 4);
    h.placeCursor(c.line, c.col);
    h.keys({11, 'v'});
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(blockText(h), (Lines{"BEGIN", "middle", "END"})) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.col) << c.name;
    EXPECT_EQ(h.editor.block.begin, h.win().currentLine) << c.name;
    // The end line went to the undelete list as it was.
    ASSERT_EQ(h.editor.lines.undeleteCount(), 1) << c.name;
    LineRecord* kept = h.editor.lines.undeleteHead();
    // The characters start at text[1], because text[0] is the line-end byte.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(kept->text + 1), kept->length()), "END omega") << c.name;
    // On screen.
    for (int r = 3; r <= 7; ++r) {
      std::string line = c.after[static_cast<std::size_t>(r - 3)];
      EXPECT_EQ(h.text(r, 1, 16), (line + std::string(16, ' ')).substr(0, 16)) << c.name << " row " << r;
    }
  }
}

TEST(BlockMove, ABlockTallerThanTheWindowMovedBelowIt) {
  Harness h;
  h.start();
  h.load(numbered(100));
  EditWindow& w = h.win();
  h.press(scan::kF7);  // line 1, column 1
  for (int i = 0; i < 59; ++i) h.press(scan::kDown);
  h.press(scan::kF8);  // the end at column 1 of line 60: lines 1..59
  h.press(scan::kCtrlPgDn);
  h.press(scan::kHome);
  h.keys({11, 'v'});
  Lines expect;
  for (int i = 60; i <= 99; ++i) expect.push_back("line " + std::to_string(i));
  for (int i = 1; i <= 59; ++i) expect.push_back("line " + std::to_string(i));
  expect.push_back("line 100");
  EXPECT_EQ(h.lines(), expect);
  EXPECT_EQ(w.currentLine, h.line(41));
  EXPECT_EQ(h.currentText(), "line 1");
  EXPECT_EQ(h.text(2 + w.cursorRow, 1, 7), "line 1 ");
  // The moved block keeps its colour on screen.
  EXPECT_EQ(blockCells(h, 2 + w.cursorRow, 1, 5), "BBBBB");
  EXPECT_EQ(h.text(1, 60, 80), "Pg  1 Ln   41 Col   1");
}

TEST(BlockMove, TooLongOrNoMemoryChangesNothing) {
  struct Case {
    const char* name;
    Lines text;
    int b1, c1, b2, c2, line, col;
    uint64_t spare;
    std::string message;
  };
  const std::string long250(250, 'x');
  const Case cases[] = {
      {"one line too long", {"abcdefghij", long250}, 1, 1, 1, 8, 2, 10, 0, "Line too long"},
      {"the closed-up line too long",
       {std::string(200, 'a') + "BEGIN", "END" + std::string(100, 'z'), "target"},
       1,
       201,
       2,
       4,
       3,
       1,
       0,
       "Line too long"},
      {"no memory for the new line", {"abc BEGIN", "middle", "END x", "target"}, 1, 5, 3, 4, 4, 3, 4100,
       "No more memory available"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    mark(h, c.b1, c.c1, c.b2, c.c2);
    h.placeCursor(c.line, c.col);
    if (c.spare) h.leaveFree(c.spare);
    h.platform.pushKey(11);
    h.platform.pushKey('v');
    EXPECT_EQ(reportAfter(h), c.message) << c.name;
    EXPECT_EQ(h.lines(), c.text) << c.name;
    EXPECT_EQ(h.editor.block.begin, h.line(c.b1)) << c.name;
    // A refused move puts no line on the undelete list.
    EXPECT_EQ(h.editor.lines.undeleteCount(), 0) << c.name;
  }
}

// --- delete -------------------------------------------------------------------------------------

TEST(BlockDelete, WithinOneLine) {
  Harness h;
  h.start();
  h.load({"abcdefgh"});
  mark(h, 1, 3, 1, 6);
  h.keys({11, 'y'});
  EXPECT_EQ(h.lines(), Lines{"abfgh"});
  EXPECT_EQ(h.editor.block.begin, nullptr);
  EXPECT_EQ(columns(h.line(1)), std::make_pair(0, 0));
  EXPECT_EQ(h.editor.lines.undeleteCount(), 0);
  // The shorter line is redrawn with its freed cells blank.
  EXPECT_EQ(h.text(3, 1, 8), "abfgh   ");
  EXPECT_EQ(blockCells(h, 3, 1, 8), "........");
}

TEST(BlockDelete, AcrossLinesAndEscBringsTheLinesBack) {
  Harness h;
  h.start();
  h.load({"keep one", "alpha BEGIN", "two", "three", "END omega", "keep last"});
  mark(h, 2, 7, 5, 4);
  h.placeCursor(6, 3);
  h.keys({11, 'y'});
  EXPECT_EQ(h.lines(), (Lines{"keep one", "alpha  omega", "keep last"}));
  EXPECT_EQ(h.editor.block.begin, nullptr);
  EXPECT_EQ(h.win().currentLine, h.line(3));
  EXPECT_EQ(h.win().cursorCol, 3);
  EXPECT_EQ(h.text(4, 1, 13), "alpha  omega ");
  EXPECT_EQ(h.text(5, 1, 10), "keep last ");
  // The two inner lines and the end line, three in all, went to the undelete list.
  EXPECT_EQ(h.editor.lines.undeleteCount(), 3);
  // Three presses of Esc (27) bring the lines back in their old order, with the end line as it was
  // before closing up.
  h.keys({27, 27, 27});
  EXPECT_EQ(h.lines(), (Lines{"keep one", "alpha  omega", "two", "three", "END omega", "keep last"}));
}

TEST(BlockDelete, TheCursorOnARemovedLine) {
  struct Case {
    const char* name;
    Lines text;
    int b1, c1, b2, c2, line, col;
    Lines after;
    int cursorLine, cursorCol;
  };
  const Case cases[] = {
      {"on the end line right below the begin line: to the begin line",
       {"one", "two BEGIN", "END three", "four"},
       2,
       5,
       3,
       4,
       3,
       7,
       {"one", "two  three", "four"},
       2,
       7},
      {"inside: to the line before the block",
       {"one", "two BEGIN", "inside", "END three", "four"},
       2,
       5,
       4,
       4,
       3,
       4,
       {"one", "two  three", "four"},
       1,
       1},
      {"from the first line: to the line after the block",
       {"BEGIN", "inside", "END", "four"},
       1,
       1,
       3,
       4,
       2,
       3,
       {"", "four"},
       2,
       1},
      {"the whole document: to what is left of it",
       {"BEGIN", "inside", "END"},
       1,
       1,
       3,
       4,
       2,
       3,
       {""},
       1,
       1},
      {"ending on the last line of the document",
       {"one", "two BEGIN", "inside", "END"},
       2,
       5,
       4,
       4,
       4,
       2,
       {"one", "two"},
       1,
       1},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    mark(h, c.b1, c.c1, c.b2, c.c2);
    h.placeCursor(c.line, c.col);
    h.keys({11, 'y'});
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(h.win().currentLine, h.line(c.cursorLine)) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.cursorCol) << c.name;
    // The hardware cursor is on the screen row of the window's cursor row, and that row shows the
    // line the cursor is on.
    EXPECT_EQ(h.platform.cursorRow(), 2 + h.win().cursorRow) << c.name;
    EXPECT_EQ(h.text(2 + h.win().cursorRow, 1, 4), (c.after[c.cursorLine - 1] + "    ").substr(0, 4)) << c.name;
  }
}

TEST(BlockDelete, TheUndoLimitKeepsTheNewestLines) {
  Harness h;
  h.start();
  h.load({"a", "b", "c", "d", "e", "f"});
  // With room for only two lines, the undelete list keeps the newest two of the four deleted
  // lines: b, c, d and the end line e.
  h.editor.lines.setUndeleteLimit(2);
  mark(h, 1, 1, 5, 2);
  h.keys({11, 'y'});
  EXPECT_EQ(h.lines(), (Lines{"", "f"}));
  EXPECT_EQ(h.editor.lines.undeleteCount(), 2);
  h.placeCursor(2, 1);
  // Only "d" and "e" come back, ahead of the cursor line "f"; the third Esc finds the list empty.
  h.keys({27, 27, 27});
  EXPECT_EQ(h.lines(), (Lines{"", "d", "e", "f"}));
}

TEST(BlockDelete, AClosedUpLineTooLongIsRefused) {
  Harness h;
  h.start();
  const Lines text = {std::string(200, 'a') + "BEGIN", "END" + std::string(100, 'z')};
  h.load(text);
  mark(h, 1, 201, 2, 4);
  h.platform.pushKey(11);
  h.platform.pushKey('y');
  EXPECT_EQ(reportAfter(h), "Line too long");
  EXPECT_EQ(h.lines(), text);
}

TEST(BlockDelete, NoMemoryToCloseUpChangesNothing) {
  Harness h;
  h.start();
  // The begin line's buffer (capacity 15) must grow to take the rest of
  // the end line.
  const Lines text = {"short BEGIN", "inside", "END" + std::string(40, 'z')};
  h.load(text);
  mark(h, 1, 7, 3, 4);
  // This much free memory is too little for the begin line's buffer to grow to the 46 characters
  // it would need.
  h.leaveFree(4127);
  h.platform.pushKey(11);
  h.platform.pushKey('y');
  EXPECT_EQ(reportAfter(h), "No more memory available");
  EXPECT_EQ(h.lines(), text);
  EXPECT_EQ(h.editor.lines.undeleteCount(), 0);
  // The block keeps its marks after the failure.
  EXPECT_EQ(blockText(h), (Lines{"BEGIN", "inside", "END"}));
}

TEST(BlockDelete, MarkersOnRemovedLinesAreCleared) {
  Harness h;
  h.start();
  h.load({"one BEGIN", "two", "END three", "four"});
  for (int n = 1; n <= 4; ++n) {
    h.placeCursor(n, 1);
    h.keys({11, static_cast<uint8_t>('0' + n)});
  }
  mark(h, 1, 5, 3, 4);
  h.keys({11, 'y'});
  auto& m = h.editor.markers.lines;
  EXPECT_EQ(m[0], h.line(1));
  EXPECT_EQ(m[1], nullptr);
  EXPECT_EQ(m[2], nullptr);
  EXPECT_EQ(m[3], h.line(2));
}

// --- pieces of long lines of the file ------------------------------------------------------------

TEST(BlockLineEnds, TheSavedTextKeepsTheBlocksLinesWhole) {
  struct Case {
    const char* name;
    uint8_t second;  // ^K C, V or Y
    std::string bytes;
  };
  // "alpha beta" is a piece of the line "alpha betagamma" of the file; the
  // block is "beta" and "gamma".
  const Case cases[] = {
      {"copy: the copy is one line of the file too", 'c', "alpha betagamma\r\nxbetagamma\r\n"},
      {"move: the place it left ends its line", 'v', "alpha\r\nxbetagamma\r\n"},
      {"delete: the place it left ends its line", 'y', "alpha\r\nx\r\n"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"alpha beta", "gamma", "x"});
    h.line(1)->text[0] = lineend::kNone;
    mark(h, 1, 7, 2, 6);
    h.placeCursor(3, 2);
    h.keys({11, c.second});
    ASSERT_TRUE(h.editor.writer.writeLines("C:\\OUT.TXT", h.line(1))) << c.name;
    EXPECT_EQ(h.readFile("out.txt"), c.bytes) << c.name;
  }
}

// --- between the windows ------------------------------------------------------------------------

// Two windows on two documents: the current (lower) one shows lower, the
// upper one shows upper.
void twoWindows(Harness& h, const Lines& upper, const Lines& lower) {
  // The upper text goes into the only window, before Alt-W splits the screen.
  h.load(upper);
  h.platform.pushKey(0, scan::kAltW);
  // The window size prompt is answered with 10, and the Esc that follows is queued as well.
  h.platform.pushText("10\r");
  h.platform.pushKey(27);
  h.run();
  ASSERT_TRUE(h.editor.windows.secondWindowOpen);
  // After run() the lower window is current, so this text goes there.
  h.load(lower);
}

TEST(BlockWindows, CopyFromTheOtherDocument) {
  Harness h;
  h.start();
  twoWindows(h, {"upper BEGIN", "upper END x"}, {"lower one", "lower two"});
  // Mark in the upper window, copy into the lower one.
  h.press(scan::kAltW);
  ASSERT_EQ(h.editor.windows.currentNumber, 1);
  mark(h, 1, 7, 2, 10);
  // doc is the current document, so the flag is cleared once for each window before the copy.
  h.editor.doc.textChanged = false;
  h.press(scan::kAltW);
  h.placeCursor(2, 7);
  h.editor.doc.textChanged = false;
  h.keys({11, 'c'});
  EXPECT_EQ(h.lines(), (Lines{"lower one", "lower BEGIN", "upper ENDtwo"}));
  // Copying out of the other document leaves its changed flag alone.
  EXPECT_FALSE(h.editor.windows.otherTextChanged) << "the other document is unchanged";
  EXPECT_EQ(h.text(3, 1, 12), "upper BEGIN ") << "the upper window still shows its text";
  EXPECT_EQ(blockCells(h, 3, 7, 11), ".....") << "and no block any more";
  EXPECT_EQ(blockCells(h, 17, 7, 11), "BBBBB");
}

TEST(BlockWindows, MoveFromTheOtherDocument) {
  Harness h;
  h.start();
  twoWindows(h, {"upper BEGIN", "upper END x"}, {"lower one", "lower two"});
  h.press(scan::kAltW);
  mark(h, 1, 7, 2, 10);
  h.editor.doc.textChanged = false;
  h.press(scan::kAltW);
  h.editor.doc.textChanged = false;
  h.editor.windows.otherTextChanged = false;
  h.placeCursor(2, 7);
  h.keys({11, 'v'});
  EXPECT_EQ(h.lines(), (Lines{"lower one", "lower BEGIN", "upper ENDtwo"}));
  EXPECT_TRUE(h.editor.doc.textChanged);
  EXPECT_TRUE(h.editor.windows.otherTextChanged) << "the document the block left has changed";
  // The upper document closes up into "upper " + " x", and its second line is gone from row 4.
  EXPECT_EQ(h.text(3, 1, 12), "upper  x    ") << "the upper window shows the closed-up line";
  EXPECT_EQ(h.text(4, 1, 12), "            ");
  h.press(scan::kAltW);
  EXPECT_EQ(h.lines(), Lines{"upper  x"});
  EXPECT_TRUE(h.editor.doc.textChanged);
}

TEST(BlockWindows, GoToABlockInTheOtherWindowSwitchesToIt) {
  Harness h;
  h.start();
  twoWindows(h, {"upper one", "upper two"}, {"lower"});
  h.press(scan::kAltW);
  mark(h, 2, 3, 2, 6);
  h.press(scan::kAltW);
  ASSERT_EQ(h.editor.windows.currentNumber, 2);
  h.keys({17, 'b'});
  // Going to a block shown only in the other window makes that window current.
  EXPECT_EQ(h.editor.windows.currentNumber, 1);
  EXPECT_EQ(h.win().currentLine, h.line(2));
  EXPECT_EQ(h.win().cursorCol, 3);
  EXPECT_EQ(h.platform.cursorRow(), 3);
}

TEST(BlockWindows, DeleteInTheOtherDocument) {
  Harness h;
  h.start();
  twoWindows(h, {"keep", "BEGIN", "END", "last"}, {"lower"});
  h.press(scan::kAltW);
  mark(h, 2, 1, 3, 4);
  h.press(scan::kAltW);
  h.editor.windows.otherTextChanged = false;
  h.keys({11, 'y'});
  // The current document is untouched; the change shows in the other document's flag and on its
  // rows.
  EXPECT_EQ(h.lines(), Lines{"lower"});
  EXPECT_TRUE(h.editor.windows.otherTextChanged);
  // The begin line, cut from column 1 to the whole of "END", is left empty on row 4.
  EXPECT_EQ(h.text(4, 1, 6), "      ");
  EXPECT_EQ(h.text(5, 1, 6), "last  ");
}

// --- the line primitives ----------------------------------------------------------------------

TEST(TextEdit, RemoveAndInsertColumnsKeepTheBlockInStep) {
  struct Case {
    const char* name;
    bool insert;
    int col, n;
    std::string after;
    int blockStart, blockEnd;
  };
  // "abcdefghij" with the block on "defg" (columns 4..7).
  const Case cases[] = {
      {"remove before the block", false, 1, 2, "cdefghij", 2, 5},
      {"remove the block's start", false, 3, 3, "abfghij", 3, 4},
      {"remove inside", false, 5, 2, "abcdghij", 4, 5},
      {"remove the block's end", false, 6, 3, "abcdeij", 4, 5},
      {"remove the whole block", false, 4, 4, "abchij", 4, 3},
      {"remove after", false, 9, 5, "abcdefgh", 4, 7},
      {"insert before", true, 2, 2, "a**bcdefghij", 6, 9},
      {"insert at the block's start", true, 4, 2, "abc**defghij", 6, 9},
      {"insert inside", true, 6, 2, "abcde**fghij", 4, 9},
      {"insert after", true, 9, 2, "abcdefgh**ij", 4, 7},
      {"insert beyond the text", true, 14, 2, "abcdefghij   **", 4, 7},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"abcdefghij"});
    LineRecord* l = h.line(1);
    l->blockStart = 4;
    l->blockEnd = 7;
    const uint8_t stars[] = {'*', '*'};
    if (c.insert) EXPECT_TRUE(insertColumns(h.editor, *l, c.col, stars, c.n)) << c.name;
    else removeColumns(h.editor, *l, c.col, c.n);
    EXPECT_EQ(h.currentText(), c.after) << c.name;
    EXPECT_EQ(columns(l), std::make_pair(c.blockStart, c.blockEnd)) << c.name;
  }
}

TEST(TextEdit, InsertRefusesTextBeyondTheLastColumn) {
  Harness h;
  h.start();
  h.load({std::string(254, 'a')});
  LineRecord* l = h.line(1);
  const uint8_t two[] = {'x', 'y'};
  // The queued action and Esc are there for the message shown when insertColumns refuses.
  h.platform.pushAction([] {});
  h.platform.pushKey(27);
  // 254 characters plus 2 would make 256, one over the 255-column limit.
  EXPECT_FALSE(insertColumns(h.editor, *l, 3, two, 2));
  EXPECT_EQ(h.editor.messages.lastReported, 41);
  EXPECT_EQ(h.currentText(), std::string(254, 'a'));
  EXPECT_TRUE(insertColumns(h.editor, *l, 3, two, 1));
  // One character more reaches exactly 255, which is accepted.
  EXPECT_EQ(h.line(1)->length(), 255);
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

// --- from the menus --------------------------------------------------------------------------

TEST(BlockMenu, TheBlockAndGoToItems) {
  Harness h;
  h.start();
  h.load({"abcdefgh", "12345", "last"});
  auto menu = [&](char bar, char item, const std::string& answer = "") {
    // F10 opens the menu bar; the letter after it picks a menu, the next an item, and any answer
    // text follows for the item's prompt.
    h.platform.pushExtended(scan::kF10);
    h.platform.pushKey(static_cast<uint8_t>(bar));
    h.platform.pushKey(static_cast<uint8_t>(item));
    h.platform.pushText(answer);
    h.run();
    EXPECT_FALSE(h.editor.menu.active) << bar << item;
  };
  h.placeCursor(1, 3);
  menu('b', 'b');  // Begin
  h.placeCursor(1, 6);
  menu('b', 'e');  // End
  // The menu items mark as F7 and F8 do, with the end column exclusive.
  EXPECT_EQ(blockText(h), Lines{"cde"});
  h.placeCursor(2, 3);
  menu('b', 'c');  // Copy
  EXPECT_EQ(h.lines(), (Lines{"abcdefgh", "12cde345", "last"}));
  EXPECT_EQ(blockCells(h, 4, 1, 8), "..BBB...");
  h.placeCursor(3, 5);
  menu('b', 'm');  // Move
  // The cursor at column 5 is the end of "last", so the moved block lands right behind it.
  EXPECT_EQ(h.lines(), (Lines{"abcdefgh", "12345", "lastcde"}));
  menu('b', 'd');  // Delete
  EXPECT_EQ(h.lines(), (Lines{"abcdefgh", "12345", "last"}));
  EXPECT_EQ(h.editor.block.begin, nullptr);
  // Go to: the block's ends and the markers.
  h.placeCursor(1, 2);
  menu('b', 'b');
  h.placeCursor(2, 4);
  menu('b', 'e');
  h.placeCursor(3, 1);
  menu('g', 'b');  // Begin block
  EXPECT_EQ(h.win().currentLine, h.line(1));
  EXPECT_EQ(h.win().cursorCol, 2);
  menu('g', 'k');  // end blocK
  EXPECT_EQ(h.win().currentLine, h.line(2));
  // Going to the end puts the cursor at column 3, the block's last marked column.
  EXPECT_EQ(h.win().cursorCol, 3);
  menu('g', 's', "7\r");  // Set marker, number 7
  // Marker 7 is stored at index 6.
  EXPECT_EQ(h.editor.markers.lines[6], h.line(2));
  h.placeCursor(3, 1);
  menu('g', 'g', "\r");  // Go marker, the number offered is 7
  EXPECT_EQ(h.win().currentLine, h.line(2));
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

TEST(BlockMove, ALineInsideTheBlockWithoutColumnsIsStillInside) {
  // A line brought back with Esc inside a marked block carries no block
  // columns, but it lies inside the block all the same: moving or copying
  // the block there has nowhere to put it and changes nothing (it once
  // linked the document into a ring and hung the editor).
  for (char command : {'V', 'C'}) {
    Harness h;
    h.start();
    h.load({"first", "alpha BEGIN", "middle", "inner", "END omega", "last"});
    mark(h, 2, 7, 5, 4);
    // ^Y removes the current line, and Esc puts it back at the cursor without block columns.
    h.placeCursor(3, 1);
    h.ctrl('Y');  // "middle" to the undelete list ...
    h.keys({27});  // ... and back with Esc, unmarked
    ASSERT_EQ(h.currentText(), "middle");
    ASSERT_EQ(h.win().currentLine->blockStart, 0) << "the case this test is about";
    const Lines before = h.lines();
    LineRecord* begin = h.editor.block.begin;
    LineRecord* end = h.editor.block.end;
    h.keys({11, static_cast<uint8_t>(command)});
    EXPECT_EQ(h.lines(), before) << command;
    EXPECT_EQ(h.editor.block.begin, begin) << command;
    EXPECT_EQ(h.editor.block.end, end) << command;
    // checkInvariants returns an empty string when the block and the line list are consistent.
    EXPECT_EQ(checkInvariants(h.editor), "") << command;
  }
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

TEST(BlockMarks, SplittingAnUnmarkedPieceMarksNothing) {
  // A line split off a former block end keeps an end column alone (not
  // shown as marked).  Split again while a lone begin stands below, its new
  // line once took the begin column 1 and showed as marked, outside any block.
  Harness h;
  h.start();
  h.load({"one two three four", "five", "six", "seven eight"});
  h.placeCursor(4, 2);
  h.keys({11, 'B'});
  h.line(1)->blockEnd = 18;  // the piece of a former end line
  h.placeCursor(1, 5);
  h.keys({13});
  ASSERT_EQ(h.lines().size(), 5u);
  EXPECT_EQ(h.line(2)->blockStart, 0);
  EXPECT_EQ(checkInvariants(h.editor), "");
  for (int r = 3; r <= 4; ++r) EXPECT_EQ(blockCells(h, r, 1, 10), "..........") << r;
}

}  // namespace
}  // namespace brimol::test
