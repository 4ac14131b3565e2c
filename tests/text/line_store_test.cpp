#include <gtest/gtest.h>

#include <cstring>

#include "support/harness.h"

namespace brimol::test {
namespace {

LineRecord* makeLine(Harness& h, const std::string& s) {
  LineRecord* l = h.editor.lines.allocateLine(static_cast<int>(s.size()));
  std::memcpy(l->text + 1, s.data(), s.size());
  return l;
}

// Replaces the current window's document by the given lines, cursor on the
// first one.
void setDocument(Harness& h, const std::vector<std::string>& text) {
  EditWindow& w = h.win();
  LineRecord* first = w.topLine;
  while (first->prev) first = first->prev;
  h.editor.lines.freeChain(first);
  LineRecord* prev = nullptr;
  LineRecord* head = nullptr;
  for (const auto& s : text) {
    LineRecord* l = makeLine(h, s);
    if (prev) h.editor.lines.linkAfter(prev, l);
    else head = l;
    prev = l;
  }
  w.topLine = w.currentLine = head;
  w.cursorRow = 1;
  w.lineInPage = 1;
}

LineRecord* nth(Harness& h, int n) {
  LineRecord* l = h.win().topLine;
  while (l->prev) l = l->prev;
  while (--n > 0) l = l->next;
  return l;
}

TEST(LineStore, AllocateLineCapacityRule) {
  Harness h;
  h.start();
  struct Case {
    int n, capacity;
  };
  for (Case c : {Case{0, 15}, {15, 15}, {16, 31}, {31, 31}, {32, 47}, {255, 255}, {256, 255}, {-1, 255}}) {
    LineRecord* l = h.editor.lines.allocateLine(c.n);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->capacity, c.capacity) << "n = " << c.n;
    EXPECT_EQ(l->text[0], ' ') << "a fresh line is hard";
    EXPECT_EQ(l->length(), 0);
    h.editor.lines.freeLine(l);
  }
}

TEST(LineStore, FitLineBufferGrowsAndShrinksKeepingText) {
  Harness h;
  h.start();
  struct Case {
    int n, capacity;
  };
  for (Case c : {Case{10, 15}, {50, 63}, {200, 207}, {300, 255}}) {
    LineRecord* l = h.editor.lines.allocateLine(50);  // capacity 63
    ASSERT_EQ(l->capacity, 63);
    std::memcpy(l->text + 1, "0123456789ABCDEFGHIJ", 20);
    ASSERT_TRUE(h.editor.lines.fitLineBuffer(l, c.n));
    EXPECT_EQ(l->capacity, c.capacity) << "n = " << c.n;
    int keep = std::min(20, static_cast<int>(l->capacity));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(l->text + 1), keep), std::string("0123456789ABCDEFGHIJ", keep));
    if (l->capacity > 20) {
      EXPECT_EQ(l->text[21], ' ');
    }
    h.editor.lines.freeLine(l);
  }
}

TEST(LineStore, MemoryReserveRefusesAndChangesNothing) {
  Harness h({.heap = 200000});
  h.start();
  Heap& heap = h.platform.heap();
  LineStore& ls = h.editor.lines;
  // Fill the budget with small lines (32 bytes each) until a little more
  // than the reserve is left.
  std::vector<LineRecord*> ballast;
  while (heap.largestFreeBlock() > 4128 + 100) ballast.push_back(ls.allocateLine(0));
  int n = static_cast<int>(heap.largestFreeBlock()) - 4128;  // 69..100
  uint64_t before = heap.used();
  // A new line of length n needs more than n + 4128 bytes free.
  EXPECT_EQ(ls.allocateLine(n), nullptr);
  EXPECT_EQ(heap.used(), before);
  LineRecord* fits = ls.allocateLine(n - 50);
  ASSERT_NE(fits, nullptr);
  // A resize to b bytes is refused when b + 4096 exceeds the largest block.
  std::memcpy(fits->text + 1, "keep", 4);
  int cap = fits->capacity;
  EXPECT_FALSE(ls.fitLineBuffer(fits, 255));
  EXPECT_EQ(fits->capacity, cap);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(fits->text + 1), 4), "keep");
  for (LineRecord* l : ballast) ls.freeLine(l);
  ls.freeLine(fits);
  EXPECT_EQ(ls.liveLines(), 1u);
}

TEST(LineStore, DocumentIdWrapsAfter32766) {
  Harness h;
  h.start();
  h.editor.lines.setDocumentIdCounter(32766);
  EXPECT_EQ(h.editor.lines.nextDocumentId(), 32766);
  EXPECT_EQ(h.editor.lines.nextDocumentId(), 0);
}

TEST(LineStore, UndeleteListKeepsTheNewestUpToTheLimit) {
  Harness h;
  h.start();
  h.editor.lines.setUndeleteLimit(3);
  setDocument(h, {"a", "b", "c", "d", "e", "f"});
  for (int i = 0; i < 5; ++i) {
    LineRecord* l = nth(h, 2);
    h.editor.lines.unlink(l);
    h.editor.lines.removeLine(l);
  }
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(h.editor.lines.undeleteCount(), 3);
  // Restoring brings back the newest first, above the cursor line.
  h.editor.lines.restoreLastRemoved();
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"f", "a"}));
  h.editor.lines.restoreLastRemoved();
  h.editor.lines.restoreLastRemoved();
  h.editor.lines.restoreLastRemoved();  // list empty: nothing happens
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"d", "e", "f", "a"}));
  EXPECT_EQ(h.editor.lines.undeleteCount(), 0);
}

TEST(LineStore, RestoreIntoBlankOneLineDocumentReplacesTheLine) {
  Harness h;
  h.start();
  setDocument(h, {"gone", ""});
  LineRecord* l = nth(h, 1);
  h.win().topLine = h.win().currentLine = l->next;
  h.editor.lines.unlink(l);
  h.editor.lines.removeLine(l);
  ASSERT_EQ(h.lines().size(), 1u);
  h.platform.pushKey(27);  // Esc: undelete line
  h.run();
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"gone"}));
  EXPECT_TRUE(h.editor.doc.textChanged);
  EXPECT_EQ(h.row(3).substr(0, 4), "gone");
}

TEST(LineStore, RemovingWindowTopLineRepairsCursor) {
  Harness h;
  h.start();
  setDocument(h, {"one", "two", "three", "four"});
  EditWindow& w = h.win();
  // Cursor on "three" (row 3), top line "one", which has no line above.
  w.currentLine = nth(h, 3);
  w.cursorRow = 3;
  LineRecord* first = nth(h, 1);
  h.editor.lines.unlink(first);
  h.editor.lines.removeLine(first);
  EXPECT_EQ(w.cursorRow, 2);
  EXPECT_EQ(w.currentLine, nth(h, 2));
  EXPECT_EQ(w.topLine, nth(h, 1));
  // A top line with a line above: that line becomes the top line, the
  // cursor row stays.
  setDocument(h, {"one", "two", "three", "four"});
  w.topLine = nth(h, 2);
  w.currentLine = nth(h, 4);
  w.cursorRow = 3;
  LineRecord* two = nth(h, 2);
  h.editor.lines.unlink(two);
  h.editor.lines.removeLine(two);
  EXPECT_EQ(w.topLine, nth(h, 1));
  EXPECT_EQ(w.cursorRow, 3);
  EXPECT_EQ(w.currentLine, nth(h, 3));
}

TEST(LineStore, RemoveLineMovesBlockEndsAndClearsMarkers) {
  Harness h;
  h.start();
  setDocument(h, {"a", "b", "c", "d"});
  BlockMarks& b = h.editor.block;
  b.begin = nth(h, 2);
  b.end = nth(h, 3);
  nth(h, 2)->blockStart = 1;
  nth(h, 2)->blockEnd = 1;
  h.editor.markers.lines[4] = nth(h, 2);
  LineRecord* l = nth(h, 2);
  h.editor.lines.unlink(l);
  h.editor.lines.removeLine(l);
  EXPECT_EQ(b.begin, nth(h, 2));  // the line after it, marked whole
  EXPECT_EQ(nth(h, 2)->blockStart, 1);
  EXPECT_EQ(nth(h, 2)->blockEnd, nth(h, 2)->capacity);
  EXPECT_EQ(h.editor.markers.lines[4], nullptr);
  // A one-line block removed with its line is cleared.
  b.begin = b.end = nth(h, 2);
  l = nth(h, 2);
  h.editor.lines.unlink(l);
  h.editor.lines.removeLine(l);
  EXPECT_EQ(b.begin, nullptr);
  EXPECT_EQ(b.end, nullptr);
}

TEST(LineStore, JoinNextLineRemovesPageBreakAndCarriesBlockEnd) {
  Harness h;
  h.start();
  setDocument(h, {"abc", "\x0c" "def"});
  EditWindow& w = h.win();
  w.cursorCol = 4;
  LineRecord* lower = nth(h, 2);
  h.editor.block.end = lower;
  lower->blockStart = 1;
  lower->blockEnd = 2;
  ASSERT_TRUE(h.editor.lines.joinNextLine());
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"abc def"}));
  EXPECT_EQ(h.editor.block.end, nth(h, 1));
  EXPECT_EQ(nth(h, 1)->blockEnd, 5);
  EXPECT_EQ(h.editor.lines.undeleteCount(), 1);
  EXPECT_FALSE(h.editor.lines.joinNextLine()) << "no line below";
}

TEST(LineStore, InsertLineAfterCursorScrollsAtTheBottomRow) {
  Harness h;
  h.start();
  EditWindow& w = h.win();
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(h.editor.lines.insertLineAfterCursor(10));
  EXPECT_EQ(w.cursorRow, w.textRows());
  EXPECT_EQ(w.lineInPage, 31);
  int shown = 0;
  for (LineRecord* l = w.topLine; l != w.currentLine; l = l->next) ++shown;
  EXPECT_EQ(shown, w.textRows() - 1);
  EXPECT_EQ(h.editor.lines.liveLines(), 31u);
}

TEST(LineStore, RecomputeCursorRowsScrollsTopLineToFit) {
  Harness h;
  h.start();
  std::vector<std::string> text(40, "x");
  setDocument(h, text);
  EditWindow& w = h.win();
  w.currentLine = nth(h, 30);
  h.editor.lines.recomputeCursorRows();
  EXPECT_EQ(w.cursorRow, 23);
  EXPECT_EQ(w.topLine, nth(h, 8));
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

// Removing a line that lies on screen between a window's top line and its
// cursor line keeps the cursor on the same screen row: the cursor moves on
// to the next line, or, on the last line of the document, one row up.
TEST(LineStore, RemovingALineAboveTheCursorKeepsTheCursorRow) {
  struct Case {
    int lines;          // document size
    int cursorLine;     // line of the cursor
    int expectRow;      // cursor row afterwards
    std::string shown;  // text on the cursor's screen row afterwards
  };
  for (const Case& c : {Case{6, 4, 4, "line 5"}, Case{4, 4, 3, "line 4"}}) {
    Harness h;
    h.start();
    std::vector<std::string> text;
    for (int i = 1; i <= c.lines; ++i) text.push_back("line " + std::to_string(i));
    h.load(text);
    h.placeCursor(c.cursorLine, 1);
    LineRecord* gone = h.line(2);
    h.editor.lines.unlink(gone);
    h.editor.lines.removeLine(gone);
    h.editor.render.refresh();
    EditWindow& w = h.win();
    EXPECT_EQ(w.cursorRow, c.expectRow) << c.lines << " lines";
    EXPECT_EQ(h.currentText(), c.shown) << c.lines << " lines";
    // The row the cursor stands on shows the cursor's line.
    EXPECT_EQ(h.platform.cursorRow(), w.rulerRow + c.expectRow);
    EXPECT_EQ(h.text(w.rulerRow + c.expectRow, 1, 6), c.shown);
  }
}

// Tab stops show only left of the right margin, so a ruler scrolled
// sideways past the right margin shows none, as the unscrolled ruler shows
// none beyond its "R".
TEST(Status, NoTabStopsBeyondTheRightMargin) {
  struct Case {
    int firstColumn;
    int rColumn;  // screen column of "R", 0 when it is off the screen
    std::vector<int> stops;
  };
  for (const Case& c : {Case{11, 20, {7, 15}}, Case{76, 0, {}}, Case{100, 0, {}}}) {
    Harness h;
    h.start();
    EditWindow& w = h.win();
    w.leftMargin = 5;
    w.rightMargin = 30;
    w.firstColumn = c.firstColumn;
    h.editor.status.drawRuler(8);
    std::string r = h.row(2);
    std::string want(80, static_cast<char>(196));
    if (c.rColumn) want[static_cast<std::size_t>(c.rColumn - 1)] = 'R';
    for (int s : c.stops) want[static_cast<std::size_t>(s - 1)] = static_cast<char>(194);
    EXPECT_EQ(r, want) << "first column " << c.firstColumn;
  }
}

}  // namespace
}  // namespace brimol::test
