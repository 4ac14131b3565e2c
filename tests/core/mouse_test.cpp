// The mouse in the main loop: the menu rows, a press on the text, in the
// other window, on each part of the scroll bar, a dragged thumb; and a
// release answering a prompt like Enter.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

constexpr uint8_t kEsc = 27;

struct MouseHarness : Harness {
  explicit MouseHarness(int lines = 100) {
    platform.setMousePresent(true);
    start();
    std::vector<std::string> text;
    for (int i = 1; i <= lines; ++i) text.push_back("line " + std::to_string(i));
    load(text);
  }
  // The left button goes down on a cell, the main loop takes one pass, and
  // the button is let go of `holdMs` (virtual) milliseconds after the press,
  // where the release is given.
  void press(int col, int row, int holdMs = 1, int releaseCol = 0, int releaseRow = 0) {
    platform.setMouse(col, row, 1);
    platform.pushMouseRelease(0, releaseCol ? releaseCol : col, releaseRow ? releaseRow : row,
                              platform.milliseconds() + static_cast<uint64_t>(holdMs));
    settle();
    // A release the pass did not wait for is over and done with.
    platform.delay(holdMs);
    platform.mouseReleaseInfo(0);
    platform.setMouse(col, row, 0);
  }
  int lineNumber(const LineRecord* l) {
    int n = 1;
    for (const LineRecord* p = line(1); p && p != l; p = p->next) ++n;
    return n;
  }
  int topLineNumber() { return lineNumber(win().topLine); }
  int cursorLineNumber() { return lineNumber(win().currentLine); }
};

TEST(Mouse, APressOnTheTopRowsOpensTheMenu) {
  for (int row : {1, 2}) {
    MouseHarness h;
    h.platform.setMouse(40, row, 1);
    h.platform.pushAction([&] {
      EXPECT_TRUE(h.editor.menu.active) << "row " << row;
      EXPECT_EQ(h.text(1, 30, 51), "Press ESC to exit menu");
      h.platform.setMouse(40, row, 0);
    });
    h.platform.pushKey(kEsc);
    h.platform.pushKey(kEsc);
    h.settle();  // one pass: the press opens the menu, which runs until the two Esc
    EXPECT_FALSE(h.editor.menu.active);
    EXPECT_EQ(h.platform.pendingKeys(), 0u);
  }
}

TEST(Mouse, APressOnTextPlacesTheCursor) {
  MouseHarness h;
  h.press(12, 6);
  EXPECT_EQ(h.cursorLineNumber(), 4);
  EXPECT_EQ(h.win().cursorRow, 4);
  EXPECT_EQ(h.win().cursorCol, 12);
  EXPECT_EQ(h.platform.cursorRow(), 6);
  EXPECT_EQ(h.platform.cursorCol(), 12);
  EXPECT_EQ(h.text(1, 66, 80), "Ln    4 Col  12");
  // Back up, and in a window scrolled sideways.
  h.press(3, 3);
  EXPECT_EQ(h.cursorLineNumber(), 1);
  EXPECT_EQ(h.win().cursorCol, 3);
  h.win().firstColumn = 11;
  h.press(5, 4);
  EXPECT_EQ(h.win().cursorCol, 15);
  EXPECT_EQ(h.cursorLineNumber(), 2);
}

TEST(Mouse, BelowTheEndOfAShortDocumentTheLastLine) {
  MouseHarness h(3);
  h.press(30, 20);
  EXPECT_EQ(h.cursorLineNumber(), 3);
  EXPECT_EQ(h.win().cursorRow, 3);
  EXPECT_EQ(h.win().cursorCol, 30);
  EXPECT_EQ(h.platform.cursorRow(), 5);
  EXPECT_EQ(h.text(1, 66, 80), "Ln    3 Col  30");
}

TEST(Mouse, APressOnTheCursorCellChangesNothing) {
  MouseHarness h;
  h.placeCursor(3, 7);
  h.editor.doc.documentName = "C:\\X.TXT";  // a status line redraw would show it
  h.press(7, 5);
  EXPECT_EQ(h.cursorLineNumber(), 3);
  EXPECT_EQ(h.row(1).find("File: <None>"), 0u) << "not redrawn";
}

TEST(Mouse, APressInTheOtherWindowMakesItCurrent) {
  MouseHarness h;
  // A second window of 8 text rows over an empty document.
  h.platform.pushText("\x0fo8\r");
  h.platform.pushKey(kEsc);  // no file for it
  h.run();
  Windows& ws = h.editor.windows;
  ASSERT_TRUE(ws.secondWindowOpen);
  EditWindow* lower = ws.current;
  EditWindow* upper = ws.first;
  ASSERT_NE(lower, upper);
  ASSERT_EQ(lower->rulerRow, 17);
  // In the upper window: it becomes current with its cursor on the cell.
  h.press(9, 5);
  EXPECT_EQ(ws.current, upper);
  EXPECT_EQ(h.cursorLineNumber(), 3);
  EXPECT_EQ(upper->cursorCol, 9);
  // On the lower window's ruler: current again, cursor on its first row.
  h.press(20, 17);
  EXPECT_EQ(ws.current, lower);
  EXPECT_EQ(lower->cursorRow, 1);
  EXPECT_EQ(lower->cursorCol, 20);
  EXPECT_EQ(h.platform.cursorRow(), 18);
}

TEST(Mouse, TheScrollBarArrowsAndTrackRepeatWhileHeld) {
  // 100 lines, 23 text rows: the arrows at rows 3 and 25, the thumb on row 4
  // at the top of the document.
  struct Case {
    const char* what;
    int row;
    int startTop;  // the window shows this line first before the press
    int holdMs;
    int top;  // and this one afterwards
  };
  const Case cases[] = {
      {"down arrow, clicked", 25, 1, 1, 2},
      {"down arrow, held: once, a pause, then on", 25, 1, 200 + 2 * Mouse::kRepeatMs, 4},
      {"up arrow, held", 3, 50, 200 + Mouse::kRepeatMs, 48},
      {"track below the thumb, clicked", 20, 1, 1, 23},
      {"track below the thumb, held", 20, 1, 200 + Mouse::kRepeatMs, 45},
      {"track above the thumb", 5, 60, 1, 38},
  };
  for (const Case& c : cases) {
    MouseHarness h;
    h.editor.cursor.goToLine(c.startTop);
    h.editor.render.refresh();
    ASSERT_EQ(h.topLineNumber(), c.startTop) << c.what;
    h.press(80, c.row, c.holdMs);
    EXPECT_EQ(h.topLineNumber(), c.top) << c.what;
    EXPECT_FALSE(h.editor.menu.active);
  }
}

TEST(Mouse, DraggingTheThumb) {
  // 100 lines in 23 rows: 4 lines a cell; on line 30 the thumb is on row
  // 2 + 30 / 4 = 9.
  struct Case {
    const char* what;
    int releaseCol, releaseRow;
    int line;  // the cursor line afterwards
  };
  const Case cases[] = {
      {"just below the up arrow: the top", 80, 4, 1},
      {"just above the down arrow: the end", 80, 24, 100},
      {"row 12: line (12 - 2) x 4 + 1", 80, 12, 41},
      {"dropped where it was taken", 80, 9, 30},
      {"dropped off the scroll bar", 70, 12, 30},
      {"dropped on the up arrow", 80, 3, 30},
  };
  for (const Case& c : cases) {
    MouseHarness h;
    h.editor.cursor.goToLine(30);
    h.editor.render.refresh();
    ASSERT_EQ(h.editor.status.thumbRow, 9) << c.what;
    h.press(80, 9, 50, c.releaseCol, c.releaseRow);
    EXPECT_EQ(h.cursorLineNumber(), c.line) << c.what;
  }
}

TEST(Mouse, ColumnEightyIsTextWithoutTheScrollBar) {
  MouseHarness h;
  h.editor.settings.scrollBar = false;
  h.editor.render.refresh();
  h.press(80, 10);
  EXPECT_EQ(h.cursorLineNumber(), 8);
  EXPECT_EQ(h.win().cursorCol, 80);
  EXPECT_EQ(h.topLineNumber(), 1);
}

TEST(Mouse, NothingHappensWithoutAMouseOrOutsideTheScreen) {
  MouseHarness h;
  h.press(12, 40);  // below the 25 rows in use
  EXPECT_EQ(h.cursorLineNumber(), 1);
  h.platform.setMousePresent(false);
  h.editor.app.mousePresent = false;
  h.press(12, 6);
  EXPECT_EQ(h.cursorLineNumber(), 1);
}

TEST(Mouse, AReleaseAnswersAPromptLikeEnter) {
  MouseHarness h;
  // ^O N: "Which line: "; 42 typed, then the button let go of.
  h.platform.pushText("\x0fn42");
  h.platform.pushAction([&] {
    EXPECT_EQ(h.text(11, 41, 52), "Which line: ");
    h.platform.pushMouseRelease(0, 30, 15);
  });
  h.run();
  EXPECT_EQ(h.cursorLineNumber(), 42);
  // A release before the prompt opened does not answer it.
  h.platform.pushMouseRelease(0, 30, 15);
  h.platform.pushText("\x0fn7");
  h.platform.pushAction([&] { EXPECT_EQ(h.text(11, 41, 52), "Which line: ") << "still asking"; });
  h.platform.pushKey(13);
  h.run();
  EXPECT_EQ(h.cursorLineNumber(), 7);
}

}  // namespace
}  // namespace brimol::test
