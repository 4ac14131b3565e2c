/*
 * Checks what the editor puts on screen: shadowed video writes and boxes, window rendering with
 * sideways scroll, blocks, control characters and page breaks, the status line's file name, ruler,
 * page and line counts, scroll thumb and lock marks, and message reports. Each test starts a
 * Harness, drives the editor by direct calls or queued keys, and reads cells back at 1-based rows
 * and columns on an 80-column screen. Queued actions run while the editor waits for a key, which
 * is how boxes and reports are seen before Esc removes them.
 */
#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

TEST(Video, ShadowWritesOnlyChangedCells) {
  Harness h;
  h.start();
  Video& v = h.editor.video;
  const uint8_t text[] = {'a', 'b', 'c'};
  // Attribute 7 is for plain characters and 112 for control characters; the last argument keeps
  // the high bit. Column 10 here is harness column 11 on row 5.
  v.writeRun(text, 3, 10, 5, 7, 112, true);
  ASSERT_EQ(h.ch(5, 11), 'a');
  // Mark the screen cell behind the shadow's back: an unchanged run must not
  // touch it, a changed one must.
  h.platform.video()[4 * 80 + 10] = Cell{'X', 7};
  v.writeRun(text, 3, 10, 5, 7, 112, true);
  // The unchanged run leaves the X in place, so writeRun compares with its shadow, not with the
  // screen.
  EXPECT_EQ(h.ch(5, 11), 'X');
  const uint8_t other[] = {'z', 'b', 'c'};
  v.writeRun(other, 3, 10, 5, 7, 112, true);
  EXPECT_EQ(h.ch(5, 11), 'z');
}

TEST(Video, ControlCharactersAndHighBit) {
  Harness h;
  h.start();
  const uint8_t text[] = {2, 200, 'q'};
  h.editor.video.writeRun(text, 3, 0, 6, 7, 112, false);
  // Control character 2 shows as 'B' (2 + 64) in attribute 112.
  EXPECT_EQ(h.ch(6, 1), 'B');
  EXPECT_EQ(h.attr(6, 1), 112);
  // With the high bit dropped, 200 shows as 72 (200 − 128).
  EXPECT_EQ(h.ch(6, 2), 72);
  EXPECT_EQ(h.attr(6, 2), 7);
  h.editor.video.writeRun(text, 3, 0, 7, 7, 112, true);
  EXPECT_EQ(h.ch(7, 2), 200);
}

TEST(Video, BoxIsRemovedWithoutTrace) {
  Harness h;
  h.start();
  h.load({"some text under the box", "more"});
  std::string before = h.screen();
  // The box spans columns 1 to 79 and rows 21 to 24, as the corner cells below show.
  h.editor.video.drawBox(1, 21, 79, 4);
  EXPECT_EQ(h.ch(21, 1), 218);
  EXPECT_EQ(h.ch(21, 2), 196);
  EXPECT_EQ(h.ch(21, 79), 191);
  EXPECT_EQ(h.ch(22, 1), 179);
  EXPECT_EQ(h.ch(22, 2), ' ');
  EXPECT_EQ(h.ch(24, 1), 192);
  EXPECT_EQ(h.ch(24, 79), 217);
  h.editor.video.removeBox(1, 21, 79, 4);
  // removeBox restores every cell the box covered.
  EXPECT_EQ(h.screen(), before);
}

TEST(Render, SidewaysScrollBlockAndControlCharacters) {
  Harness h;
  h.start();
  h.load({"abcdefghijklmnopqrstuvwxyz0123", std::string("x\x02y"), "\x0c", "0123456789"});
  // Block columns 5..9 on the fourth line.
  h.line(4)->blockStart = 5;
  h.line(4)->blockEnd = 9;
  h.editor.render.drawWindow(h.win());
  // Row 3 is the first text row, below the status line and the ruler.
  EXPECT_EQ(h.text(3, 1, 31), "abcdefghijklmnopqrstuvwxyz0123 ");
  EXPECT_EQ(h.attr(3, 1), 7);
  EXPECT_EQ(h.text(4, 1, 3), "xBy");
  EXPECT_EQ(h.attr(4, 2), 112);
  EXPECT_EQ(h.text(5, 1, 79), std::string(79, '-'));  // column 80: scroll bar
  EXPECT_EQ(h.attr(5, 40), 7);
  // Block columns 5 to 9 are inclusive, drawn in block colour 14.
  for (int c = 1; c <= 12; ++c) EXPECT_EQ(h.attr(6, c), (c >= 5 && c <= 9) ? 14 : 7) << c;
  // Scrolled: text column 11 in screen column 1; the block starts off
  // screen; the page break still fills the row.
  h.win().firstColumn = 7;
  h.editor.render.drawWindow(h.win());
  EXPECT_EQ(h.text(3, 1, 5), "ghijk");
  // With firstColumn 7, screen column c shows text column c + 6. Screen columns 1 to 3 are text 7
  // to 9, still in the block; screen columns 4 and 5 are text 10 and 11, outside it.
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(h.attr(6, c), c <= 3 ? 14 : 7) << c;
  EXPECT_EQ(h.text(5, 1, 79), std::string(79, '-'));
  h.win().firstColumn = 11;
  h.editor.render.drawWindow(h.win());
  EXPECT_EQ(h.text(3, 1, 21), "klmnopqrstuvwxyz0123 ");
  // Rows after the document's end are blank in the text colour.
  EXPECT_EQ(h.text(7, 1, 79), std::string(79, ' '));
  EXPECT_EQ(h.attr(20, 10), 7);
}

TEST(Render, BlockToTheEndOfTheBufferColoursTheRowOut) {
  Harness h;
  h.start();
  h.load({"marked"});
  LineRecord* l = h.line(1);
  l->blockStart = 3;
  // A block ending at the buffer's capacity colours the row far past the six characters of text.
  l->blockEnd = static_cast<uint8_t>(l->capacity);
  h.editor.render.drawWindow(h.win());
  EXPECT_EQ(h.attr(3, 2), 7);
  EXPECT_EQ(h.attr(3, 3), 14);
  EXPECT_EQ(h.attr(3, 70), 14);
}

TEST(Render, GraphicsOffClearsTheHighBit) {
  Harness h;
  h.start();
  h.load({std::string(1, static_cast<char>(196))});
  EXPECT_EQ(h.ch(3, 1), 196);
  h.keys({15, 'G'});  // ^O G
  EXPECT_FALSE(h.editor.settings.graphics);
  // With graphics off, 196 shows as 'D', which is 196 − 128.
  EXPECT_EQ(h.ch(3, 1), 'D');
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 4), "Graphics       Alt-G     OFF ");
}

TEST(Status, LongFileNameEndsInDots) {
  Harness h;
  h.start();
  h.editor.doc.documentName = "C:\\A234567\\B234567\\C234567\\D234567\\LETTER.TXT";
  h.editor.status.drawFileField();
  // The field is 40 columns: "File: " takes 6, the path is cut to 31 characters and "..." fills
  // the last 3.
  EXPECT_EQ(h.text(1, 1, 40), "File: C:\\A234567\\B234567\\C234567\\D234...");
}

TEST(Status, RulerMarksFollowMarginsAndTabSize) {
  Harness h;
  h.start();
  h.win().leftMargin = 5;
  h.win().rightMargin = 30;
  h.editor.status.drawRuler(8);
  std::string r = h.row(2);
  EXPECT_EQ(r[4], 'L');
  EXPECT_EQ(r[29], 'R');
  // Tab marks fall every 8 columns counted from column 1, and only between L and R.
  for (int c : {9, 17, 25}) EXPECT_EQ(static_cast<uint8_t>(r[c - 1]), 194) << c;
  EXPECT_EQ(static_cast<uint8_t>(r[32]), 196) << "no tab marks beyond R";
  EXPECT_EQ(static_cast<uint8_t>(r[0]), 196) << "none left of L";
  h.editor.status.drawRuler(0);
  r = h.row(2);
  for (int c = 6; c < 30; ++c) EXPECT_EQ(static_cast<uint8_t>(r[c - 1]), 196) << c;
  // Scrolled sideways past the left margin: no L; tabs from firstColumn + 1.
  h.win().firstColumn = 11;
  h.editor.status.drawRuler(8);
  r = h.row(2);
  EXPECT_EQ(r.find('L'), std::string::npos);
  // Screen column is text column − 11 + 1, so R at text 30 lands on screen column 20 and the tab
  // at text 17 on screen column 7.
  EXPECT_EQ(r[19], 'R');
  EXPECT_EQ(static_cast<uint8_t>(r[6]), 194);  // text column 17
}

TEST(Status, PageAndLineCountAcrossPageBreaks) {
  Harness h;
  h.start();
  h.load({"one", "two", "\x0c", "three", "four"});
  h.win().currentLine = h.line(4);
  h.win().cursorRow = 4;
  h.run();
  EXPECT_EQ(h.text(1, 60, 72), "Pg  2 Ln    1");
  h.win().currentLine = h.line(5);
  h.win().cursorRow = 5;
  h.run();
  EXPECT_EQ(h.text(1, 60, 72), "Pg  2 Ln    2");
  // The page-break line itself is the last line of the page above.
  h.win().currentLine = h.line(3);
  h.win().cursorRow = 3;
  h.run();
  EXPECT_EQ(h.text(1, 60, 72), "Pg  1 Ln    3");
}

TEST(Status, CountsFollowEditsWithoutWalkingEverything) {
  Harness h;
  h.start();
  std::vector<std::string> text(300, "x");
  text[100] = "\x0c";
  h.load(text);
  EditWindow& w = h.win();
  // Walk the cursor down and up through the page break with the counts
  // checked against a full walk at every step (the harness turns that on).
  for (int i = 0; i < 150; ++i) {
    w.currentLine = w.currentLine->next;
    h.run();
  }
  EXPECT_EQ(h.editor.status.pageNumber, 2);
  EXPECT_EQ(w.lineInPage, 50);
  // A line inserted just above and just below the counted line.
  h.editor.lines.linkAfter(w.currentLine->prev, h.editor.lines.allocateLine(1));
  h.run();
  EXPECT_EQ(w.lineInPage, 51);
  h.editor.lines.linkAfter(w.currentLine, h.editor.lines.allocateLine(1));
  // A line linked below the cursor's line leaves its count unchanged.
  h.run();
  for (int i = 0; i < 120; ++i) {
    w.currentLine = w.currentLine->prev;
    h.run();
  }
  EXPECT_EQ(h.editor.status.pageNumber, 1);
  EXPECT_EQ(w.lineInPage, 32);
}

TEST(Status, ThumbRowFollowsTheCursorLine) {
  Harness h;
  h.start();
  EXPECT_EQ(h.editor.status.thumbRow, 4) << "one-line document: just below the up arrow";
  std::vector<std::string> text(230, "x");
  h.load(text);
  EditWindow& w = h.win();
  w.currentLine = h.line(115);
  // Cursor rows must be recomputed after setting currentLine directly, before refresh reads them.
  h.editor.lines.recomputeCursorRows();
  h.editor.render.refresh();
  // 230 lines over 23 rows: 10 lines a cell; line 115 -> row 2 + 11.
  EXPECT_EQ(h.editor.status.linesPerCell, 10);
  // 2 + 115 / 10 gives row 13; the full refresh marks the thumb there with cell 176.
  EXPECT_EQ(h.editor.status.thumbRow, 13);
  EXPECT_EQ(h.ch(13, 80), 176);
  w.currentLine = h.line(230);
  h.editor.lines.recomputeCursorRows();
  h.editor.render.refresh();
  EXPECT_EQ(h.editor.status.thumbRow, 24) << "never on the down arrow";
}

TEST(Status, RecordingNoticeZoomAndLockMarks) {
  Harness h;
  h.start();
  h.platform.setCapsLock(true);
  h.platform.setNumLock(true);
  h.editor.macros.recording = true;
  h.editor.status.drawStatusLine(h.win());
  EXPECT_EQ(h.text(1, 1, 35), "      Recording Macro: Alt-M to end");
  EXPECT_EQ(h.attr(1, 7), 112);
  EXPECT_EQ(h.text(1, 50, 58), "CL WW NL ");
  h.platform.setCapsLock(false);
  h.editor.status.drawStatusLine(h.win());
  // Clearing caps lock blanks only its own two columns.
  EXPECT_EQ(h.text(1, 50, 51), "  ");
}

TEST(Messages, ReportShowsTextWaitsForEscAndEmptiesTheQueue) {
  Harness h;
  h.start();
  // x and y typed during the report are thrown away.
  std::string shown;
  // A key already queued before the report is thrown away too.
  h.editor.keys.enqueue('q');
  h.platform.pushAction([&] { shown = h.row(1); });
  h.platform.pushText("xy");
  h.platform.pushKey(27);
  EXPECT_TRUE(h.editor.messages.report(37));
  EXPECT_EQ(shown.substr(0, 29), "Command aborted - Press ESC  ");
  EXPECT_TRUE(h.editor.keys.empty());
  EXPECT_EQ(h.platform.beeps(), 1);
  // After Esc, row 1 is redrawn as the normal status line.
  EXPECT_EQ(h.row(1).substr(0, 12), "File: <None>");
  EXPECT_EQ(h.editor.messages.lastReported, 37);
}

TEST(Messages, UnknownNumbersAndZero) {
  EXPECT_EQ(Messages::messageText(99), "   Error 99  -  Message not found ");
  EXPECT_EQ(Messages::messageText(255), "   Error 255  -  Message not found ");
  EXPECT_EQ(Messages::messageText(212), "Unable to create \".BAK\" file");
  Harness h;
  h.start();
  h.editor.keys.redrawEnabled = false;
  // report(0) returns false without a beep, yet it still turns redraw back on.
  EXPECT_FALSE(h.editor.messages.report(0));
  EXPECT_EQ(h.platform.beeps(), 0);
  EXPECT_TRUE(h.editor.keys.redrawEnabled);
}

TEST(Messages, ReportEndsAPlayingMacro) {
  // Macro 1: Alt-E (no EGA: an error) then "abc", which must never be typed.
  Harness noEga({.ega = false, .vga = false});
  noEga.start();
  noEga.editor.macros.slots[1].keys = std::string("1") + "\x0e" "\x03" "abc";
  noEga.platform.pushExtended(0x78);  // Alt-1
  noEga.platform.pushAction([] {});    // the user reads the message
  noEga.platform.pushKey(27);
  noEga.run();
  EXPECT_EQ(noEga.editor.messages.lastReported, 219);
  EXPECT_TRUE(noEga.editor.keys.empty());
  EXPECT_EQ(noEga.editor.keys.macroPending, 0);
  // The document is still one empty line, so the macro's "abc" was dropped along with the rest of
  // its keys.
  EXPECT_EQ(noEga.lines(), std::vector<std::string>{""});
}

TEST(Messages, FindProgramFileLooksInTheStartupDirectory) {
  Harness h;
  h.start();
  h.writeFile("PRELK.INI", "x");
  std::filesystem::create_directory(h.hostPath("sub"));
  // The current directory moves to SUB, so the file can be found only through the startup
  // directory.
  ASSERT_EQ(h.platform.dos().changeDirectory("SUB"), 0);
  std::string name = "PRELK.INI";
  ASSERT_TRUE(h.editor.messages.findProgramFile(name));
  std::string start = h.editor.app.startupDirectory;
  // The name becomes the full path, with a backslash added only when the startup directory doesn't
  // already end in one.
  EXPECT_EQ(name, start + (start.back() == '\\' ? "" : "\\") + "PRELK.INI");
  std::string missing = "NONE.DIC";
  EXPECT_FALSE(h.editor.messages.findProgramFile(missing));
  EXPECT_EQ(missing, "NONE.DIC");
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

TEST(Render, CursorLineRedrawKeepsTheScrollBarArrows) {
  Harness h;
  h.start();
  h.load({"first", "second"});
  h.editor.render.drawCursorLine(*h.win().currentLine);
  EXPECT_EQ(h.ch(3, 80), 24) << "the up arrow stays on the first text row";
  h.win().currentLine = h.line(2);
  h.win().cursorRow = 2;
  // thumbRow is set by hand so that the cursor line's row holds the thumb.
  h.editor.status.thumbRow = 4;
  h.editor.render.drawCursorLine(*h.win().currentLine);
  // The single-row redraw uses 178 in attribute 112, whereas the full refresh above draws the
  // thumb as 176.
  EXPECT_EQ(h.ch(4, 80), 178) << "the single-row update draws the thumb as 178";
  EXPECT_EQ(h.attr(4, 80), 112);
}

}  // namespace
}  // namespace brimol::test
