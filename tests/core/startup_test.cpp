/*
 * Drives the editor from a cold start through the test harness and checks what reaches the screen
 * and the settings. It covers the first screen's status line, ruler and scroll bar, the default
 * option values and menu texts, two files opened in a split screen, a missing second file offered
 * for creation, and the exit command. Each test builds its own Harness, so no state carries from
 * one test to the next. start(), or app.startup() followed by run(), must come before any screen
 * cell or setting is read. Screen rows and columns are 1-based.
 */
#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

TEST(Startup, FirstScreenShowsStatusLineRulerAndScrollBar) {
  Harness h;
  h.start();
  // Row 1 is exactly 80 columns: the 12 characters of "File: <None>", 28 spaces, and a
  // 40-character right part that starts at column 41 with the menu hint.
  EXPECT_EQ(h.row(1), std::string("File: <None>") + std::string(28, ' ') +
                          "F10:MENU    WW     Pg  1 Ln    1 Col   1");
  // Ruler: L at the left margin, tab stops every 8 columns, R at 75.
  std::string ruler = h.row(2);
  // The row comes back as a 0-based string, so index 0 is screen column 1 and index 74 is column
  // 75, the right margin; the tab stops at indexes 8, 16 and 72 are columns 9, 17 and 73.
  EXPECT_EQ(ruler[0], 'L');
  EXPECT_EQ(static_cast<uint8_t>(ruler[8]), 194);
  EXPECT_EQ(static_cast<uint8_t>(ruler[16]), 194);
  EXPECT_EQ(static_cast<uint8_t>(ruler[72]), 194);
  EXPECT_EQ(ruler[74], 'R');
  EXPECT_EQ(static_cast<uint8_t>(ruler[75]), 196);
  EXPECT_EQ(h.attr(2, 1), 14);  // block colour
  // Scroll bar: up arrow, thumb below it, track, down arrow.
  EXPECT_EQ(h.ch(3, 80), 24);
  EXPECT_EQ(h.ch(4, 80), 176);
  EXPECT_EQ(h.ch(5, 80), 177);
  EXPECT_EQ(h.ch(25, 80), 25);
  EXPECT_EQ(h.attr(3, 80), 112);
  EXPECT_EQ(h.attr(1, 1), 14);
  // The cursor starts on the first text row, under the status line and the ruler.
  EXPECT_EQ(h.platform.cursorRow(), 3);
  EXPECT_EQ(h.platform.cursorCol(), 1);
  EXPECT_EQ(h.platform.cursorShape(), 0x0007);  // insert shape
}

TEST(Startup, SettingsHaveTheirDefaults) {
  Harness h;
  h.start();
  const Settings& s = h.editor.settings;
  EXPECT_TRUE(s.insert && s.wordWrap && s.autoIndent && s.graphics && s.scrollBar && s.makeBackups);
  EXPECT_FALSE(s.justify || s.formatWS || s.printerPause || s.doubleSpacing);
  EXPECT_EQ(s.tabSize, 8);
  EXPECT_EQ(s.undoLimit, 20);
  // The packed value holds 14, the block colour seen on the ruler above, in its high byte and 7 in
  // its low byte.
  EXPECT_EQ(s.textAndBlockColor(), 0x0E07);
  EXPECT_EQ(h.win().leftMargin, 1);
  EXPECT_EQ(h.win().rightMargin, 75);
  // The line store's undelete limit starts at the same 20 as the undo limit setting.
  EXPECT_EQ(h.editor.lines.undeleteLimit(), 20);
  // Menu item texts are padded to a fixed width, with the item's ON or OFF state at the right.
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 1), "Insert           Ins      ON ");
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 5), "EGA-VGA 43/50  Alt-E     OFF ");
}

TEST(Startup, TwoFilesOpenInTwoWindowsOfHalfTheScreen) {
  Harness h;
  h.writeFile("a.txt", "first file\r\n");
  h.writeFile("b.txt", "second file\r\n");
  // The paths are given in upper-case DOS form, while the files were written under lower-case
  // names; the test relies on the harness resolving one to the other.
  h.editor.app.startup("C:\\A.TXT", "C:\\B.TXT");
  h.run();
  Windows& ws = h.editor.windows;
  ASSERT_TRUE(ws.secondWindowOpen);
  // The window of the second file opened becomes the current one.
  EXPECT_EQ(ws.current, ws.first->next);
  // Rows 2-25 split in two: 11 text rows each, under a ruler each.
  EXPECT_EQ(ws.first->rulerRow, 2);
  EXPECT_EQ(ws.first->lastRow, 13);
  EXPECT_EQ(ws.current->rulerRow, 14);
  EXPECT_EQ(ws.current->lastRow, 25);
  EXPECT_EQ(h.text(3, 1, 10), "first file");
  EXPECT_EQ(h.ch(14, 1), 'L');
  EXPECT_EQ(h.text(15, 1, 11), "second file");
  // The status line names the file of the current window, here the second one.
  EXPECT_EQ(h.row(1).substr(0, 16), "File: C:\\B.TXT  ");
  // substr(59) starts at screen column 60, where the page, line and column counters begin.
  EXPECT_EQ(h.row(1).substr(59), "Pg  1 Ln    1 Col   1");
  // Row 15 is the first text row of the lower window, under its ruler on row 14.
  EXPECT_EQ(h.platform.cursorRow(), 15);
  // The size prompt was not asked: the setting keeps its value.
  EXPECT_EQ(h.editor.settings.secondWindowSize, 10);
  // The other window is the first file's.
  h.press(scan::kAltW);
  EXPECT_EQ(h.row(1).substr(0, 16), "File: C:\\A.TXT  ");
  EXPECT_EQ(h.platform.cursorRow(), 3);
}

TEST(Startup, SecondFileThatDoesNotExistIsOfferedAsNew) {
  Harness h;
  h.writeFile("a.txt", "first file\r\n");
  std::string asked;
  // The action is queued ahead of the 'y', so it captures row 23 while the creation prompt is
  // still waiting for that answer.
  h.platform.pushAction([&] { asked = h.row(23); });
  h.platform.pushKey('y');
  h.editor.app.startup("C:\\A.TXT", "C:\\NEW.TXT");
  h.run();
  EXPECT_NE(asked.find("File is new. Create the file? (Y/N):"), std::string::npos) << asked;
  EXPECT_EQ(h.row(1).substr(0, 18), "File: C:\\NEW.TXT  ");
  // The window on the new file starts with no text in it.
  EXPECT_EQ(h.text(15, 1, 10), std::string(10, ' '));
}

TEST(Startup, ExitCommandEndsTheProgram) {
  Harness h;
  h.start();
  h.press(scan::kAltX);
  EXPECT_TRUE(h.editor.app.exitRequested);
  // On exit the status row is blanked and the cursor is left on row 24.
  EXPECT_EQ(h.row(1), std::string(80, ' '));
  EXPECT_EQ(h.platform.cursorRow(), 24);
}

}  // namespace
}  // namespace brimol::test
