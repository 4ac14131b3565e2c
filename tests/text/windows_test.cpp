#include <gtest/gtest.h>

#include <cstring>

#include "support/harness.h"

namespace brimol::test {
namespace {

// Fills the current window's document with n lines "line 1".."line n" and
// puts the cursor on line k (scrolled as Recompute cursor rows leaves it).
void fill(Harness& h, int n, int k) {
  EditWindow& w = h.win();
  LineStore& ls = h.editor.lines;
  LineRecord* first = w.topLine;
  while (first->prev) first = first->prev;
  ls.freeChain(first->next);
  first->next = nullptr;
  LineRecord* prev = first;
  std::memcpy(first->text + 1, "line 1", 6);
  LineRecord* cur = first;
  for (int i = 2; i <= n; ++i) {
    LineRecord* l = ls.allocateLine(10);
    std::string s = "line " + std::to_string(i);
    std::memcpy(l->text + 1, s.data(), s.size());
    ls.linkAfter(prev, l);
    prev = l;
    if (i == k) cur = l;
  }
  w.topLine = first;
  w.currentLine = cur;
  w.lineInPage = k;
  ls.recomputeCursorRows();
  h.editor.render.refresh();
}

// Opens a second window of the given size; its Open File prompt is answered
// with Esc.
void openSecond(Harness& h, int lines) {
  h.platform.pushKey(0, scan::kAltW);
  h.platform.pushText(std::to_string(lines));
  h.platform.pushKey(13);
  h.platform.pushKey(27);
  h.run();
}

TEST(Windows, NewWindowShowsItsCursorOnLineOne) {
  // While the new window asks for its file, and after, its status line
  // counts its one line as line 1.
  Harness h;
  h.start();
  h.load({"a", "b", "c"});
  h.placeCursor(3, 1);
  std::string whileAsking;
  h.platform.pushKey(0, scan::kAltW);
  h.platform.pushKey(13);
  h.platform.pushAction([&] { whileAsking = h.row(1); });
  h.platform.pushKey(27);
  h.run();
  EXPECT_EQ(whileAsking.substr(59), "Pg  1 Ln    1 Col   1");
  EXPECT_EQ(h.row(1).substr(59), "Pg  1 Ln    1 Col   1");
  EXPECT_EQ(h.win().lineInPage, 1);
}

TEST(Windows, SecondWindowSplitsTheScreen) {
  Harness h;
  h.start();
  openSecond(h, 10);
  Windows& ws = h.editor.windows;
  ASSERT_TRUE(ws.secondWindowOpen);
  EditWindow* w1 = ws.first;
  EditWindow* w2 = w1->next;
  EXPECT_EQ(w1->rulerRow, 2);
  EXPECT_EQ(w1->lastRow, 14);
  EXPECT_EQ(w2->rulerRow, 15);
  EXPECT_EQ(w2->lastRow, 25);
  EXPECT_EQ(ws.current, w2);
  EXPECT_EQ(ws.currentNumber, 2);
  EXPECT_EQ(w2->rightMargin, 75);
  EXPECT_NE(w1->documentId, w2->documentId);
  EXPECT_EQ(h.editor.settings.secondWindowSize, 10);
  // Both rulers on screen, the lower one on row 15.
  EXPECT_EQ(h.ch(2, 1), 'L');
  EXPECT_EQ(h.ch(15, 1), 'L');
  EXPECT_EQ(h.ch(16, 80), 24);
  EXPECT_EQ(h.ch(25, 80), 25);
}

TEST(Windows, SplittingMovesTheCursorUpIntoTheSmallerWindow) {
  Harness h;
  h.start();
  fill(h, 40, 20);
  ASSERT_EQ(h.win().cursorRow, 20);
  openSecond(h, 10);
  EditWindow* w1 = h.editor.windows.first;
  EXPECT_EQ(w1->textRows(), 12);
  EXPECT_EQ(w1->cursorRow, 12);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(w1->currentLine->text + 1), 7), "line 12");
}

TEST(Windows, SecondWindowPromptRejectsOutOfRangeAndEscCancels) {
  Harness h;
  h.start();
  // 2 is below the range: Enter beeps and the field stays; Esc cancels.
  h.platform.pushKey(0, scan::kAltW);
  h.platform.pushText("2");
  h.platform.pushKey(13);
  h.platform.pushKey(27);
  h.run();
  EXPECT_FALSE(h.editor.windows.secondWindowOpen);
  EXPECT_EQ(h.platform.beeps(), 1);
  EXPECT_EQ(h.editor.settings.secondWindowSize, 10);
}

TEST(Windows, OnlyTwoWindows) {
  Harness h;
  h.start();
  openSecond(h, 5);
  h.platform.pushKey(15);  // ^O O
  h.platform.pushKey('O');
  std::string shown;
  h.platform.pushAction([&] { shown = h.row(1); });
  h.keys({27});
  EXPECT_EQ(shown.substr(0, 43), "Maximum of two windows allowed - Press ESC ");
  EXPECT_EQ(h.row(1).substr(0, 5), "File:");
}

TEST(Windows, SwitchExchangesDocumentStateAndCloseFreesTheDocument) {
  Harness h;
  h.start();
  h.editor.doc.documentName = "C:\\ONE.TXT";
  openSecond(h, 5);
  EXPECT_EQ(h.editor.doc.documentName, "");
  h.editor.doc.documentName = "C:\\TWO.TXT";
  h.press(scan::kAltW);  // switch to window 1
  EXPECT_EQ(h.editor.windows.currentNumber, 1);
  EXPECT_EQ(h.editor.doc.documentName, "C:\\ONE.TXT");
  EXPECT_EQ(h.row(1).substr(0, 16), "File: C:\\ONE.TXT");
  h.press(scan::kAltW);
  EXPECT_EQ(h.editor.doc.documentName, "C:\\TWO.TXT");
  std::size_t live = h.editor.lines.liveLines();
  // ^O Y closes the lower window (nothing changed: no question); its
  // document is freed and window 1 takes the whole screen again.
  h.keys({15, 'Y'});
  EXPECT_FALSE(h.editor.windows.secondWindowOpen);
  EXPECT_EQ(h.win().rulerRow, 2);
  EXPECT_EQ(h.win().lastRow, 25);
  EXPECT_EQ(h.editor.lines.liveLines(), live - 1);
  EXPECT_EQ(h.editor.doc.documentName, "C:\\ONE.TXT");
}

TEST(Windows, CloseAsksBeforeAbandoningChanges) {
  Harness h;
  h.start();
  openSecond(h, 5);
  h.editor.doc.textChanged = true;
  h.keys({15, 'Y', 'N'});
  EXPECT_TRUE(h.editor.windows.secondWindowOpen) << "N keeps the window";
  h.keys({15, 'Y', 'Y'});
  EXPECT_FALSE(h.editor.windows.secondWindowOpen);
}

TEST(Windows, ZoomShowsOnlyTheCurrentWindowWithItsMark) {
  Harness h;
  h.start();
  openSecond(h, 5);
  h.press(scan::kAltZ);
  Windows& ws = h.editor.windows;
  EXPECT_TRUE(ws.zoomed);
  EXPECT_EQ(h.win().rulerRow, 2);
  EXPECT_EQ(h.win().lastRow, 25);
  EXPECT_EQ(h.text(1, 41, 51), " ZOOM 2    ");
  EXPECT_EQ(h.attr(1, 42), 112);
  h.press(scan::kAltZ);
  EXPECT_FALSE(ws.zoomed);
  EXPECT_EQ(ws.first->lastRow, 19);
  EXPECT_EQ(ws.first->next->rulerRow, 20);
  EXPECT_EQ(ws.currentNumber, 2);
  EXPECT_EQ(h.text(1, 41, 48), "F10:MENU");
}

TEST(Windows, TallModeNeedsEgaOrVga) {
  Harness h({.ega = false, .vga = false});
  h.start();
  h.platform.pushExtended(scan::kAltE);
  std::string shown;
  h.platform.pushAction([&] { shown = h.row(1); });
  h.keys({27});
  EXPECT_EQ(shown.substr(0, 42), "EGA required for 43 line mode - Press ESC ");
  EXPECT_EQ(h.editor.windows.screenRows, 25);
}

TEST(Windows, TallModeOnVgaGrowsBothWindows) {
  Harness h;
  h.start();
  openSecond(h, 10);
  h.press(scan::kAltE);
  Windows& ws = h.editor.windows;
  EXPECT_EQ(ws.screenRows, 50);
  EXPECT_EQ(h.platform.screenRows(), 50);
  EXPECT_EQ(h.editor.settings.screenRows, 50);
  EXPECT_EQ(ws.first->lastRow, 14 + 12);
  EXPECT_EQ(ws.first->next->rulerRow, 15 + 12);
  EXPECT_EQ(ws.first->next->lastRow, 50);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 5), "EGA-VGA 43/50  Alt-E      ON ");
  EXPECT_EQ(h.ch(50, 80), 25);
  h.press(scan::kAltE);
  EXPECT_EQ(ws.first->lastRow, 14);
  EXPECT_EQ(ws.first->next->rulerRow, 15);
  EXPECT_EQ(ws.first->next->lastRow, 25);
}

TEST(Windows, BackTo25RowsMovesTheCursorIntoTheWindow) {
  Harness h;
  h.start();
  h.press(scan::kAltE);
  fill(h, 60, 40);
  ASSERT_EQ(h.win().cursorRow, 40);
  h.press(scan::kAltE);
  EXPECT_EQ(h.win().cursorRow, 23);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h.win().currentLine->text + 1), 7), "line 23");
}

TEST(Windows, EgaGivesFortyThreeRows) {
  Harness h({.vga = false});
  h.start();
  h.press(scan::kAltE);
  EXPECT_EQ(h.editor.windows.screenRows, 43);
  EXPECT_EQ(h.win().lastRow, 43);
}

TEST(Windows, StartedInTallModeKeepsItWhenTheSettingAsksForIt) {
  // The screen already shows 50 rows; the default setting (25 rows) switches
  // it back, and the exit does not restore anything.
  Harness h({.rows = 50});
  h.start();
  EXPECT_EQ(h.editor.windows.screenRows, 25);
  EXPECT_FALSE(h.editor.app.restore25AtExit);
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

TEST(Windows, SplitMadeAtFiftyRowsStillFitsTwentyFive) {
  for (bool zoom : {false, true}) {
    Harness h;
    h.start();
    h.press(scan::kAltE);  // 50 rows
    openSecond(h, 10);
    Windows& ws = h.editor.windows;
    ASSERT_EQ(ws.first->next->rulerRow, 40);
    if (zoom) h.press(scan::kAltZ);
    h.press(scan::kAltE);  // back to 25
    if (zoom) h.press(scan::kAltZ);
    EditWindow* w1 = ws.first;
    EditWindow* w2 = w1->next;
    EXPECT_EQ(w1->rulerRow, 2) << zoom;
    EXPECT_EQ(w1->lastRow, 14) << zoom;
    EXPECT_EQ(w2->rulerRow, 15) << zoom;
    EXPECT_EQ(w2->lastRow, 25) << zoom;
    EXPECT_GE(w2->cursorRow, 1);
    EXPECT_LE(w2->cursorRow, w2->textRows());
    EXPECT_EQ(h.ch(15, 1), 'L');
    // Typing goes on in the lower window without leaving the screen.
    h.type("one\rtwo\r");
    EXPECT_EQ(h.platform.cursorRow(), 15 + 3);
  }
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

// ^O ^L / ^O ^R with the number typed.
void setMargin(Harness& h, char which, int column) {
  h.platform.pushKey(15);
  h.platform.pushKey(static_cast<uint8_t>(which & 31));
  h.platform.pushText(std::to_string(column) + "\r");
  h.run();
}

TEST(Windows, ANewWindowsMarginsFitTogether) {
  // The margins remembered for new windows are each window's last choice:
  // left 50 chosen in one window, right 20 in the other.  A new window takes
  // only what fits (never a left margin right of its right one).
  Harness h;
  h.start();
  openSecond(h, 5);
  setMargin(h, 'R', 100);
  setMargin(h, 'L', 50);
  ASSERT_EQ(h.win().leftMargin, 50);
  h.press(scan::kAltW);
  setMargin(h, 'R', 20);
  ASSERT_EQ(h.win().rightMargin, 20);
  ASSERT_EQ(h.editor.settings.leftMargin, 50);
  h.press(scan::kAltW);
  h.keys({15, 'Y'});
  ASSERT_FALSE(h.editor.windows.secondWindowOpen);
  openSecond(h, 5);
  ASSERT_TRUE(h.editor.windows.secondWindowOpen);
  EXPECT_EQ(h.win().rightMargin, 20);
  EXPECT_EQ(h.win().leftMargin, 1);
  EXPECT_EQ(h.win().cursorCol, 1);
}

}  // namespace
}  // namespace brimol::test
