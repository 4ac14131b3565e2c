#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

TEST(Startup, FirstScreenShowsStatusLineRulerAndScrollBar) {
  Harness h;
  h.start();
  EXPECT_EQ(h.row(1), std::string("File: <None>") + std::string(28, ' ') +
                          "F10:MENU    WW     Pg  1 Ln    1 Col   1");
  // Ruler: L at the left margin, tab stops every 8 columns, R at 75.
  std::string ruler = h.row(2);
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
  EXPECT_EQ(s.textAndBlockColor(), 0x0E07);
  EXPECT_EQ(h.win().leftMargin, 1);
  EXPECT_EQ(h.win().rightMargin, 75);
  EXPECT_EQ(h.editor.lines.undeleteLimit(), 20);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 1), "Insert           Ins      ON ");
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 5), "EGA-VGA 43/50  Alt-E     OFF ");
}

TEST(Startup, ExitCommandEndsTheProgram) {
  Harness h;
  h.start();
  h.press(scan::kAltX);
  EXPECT_TRUE(h.editor.app.exitRequested);
  EXPECT_EQ(h.row(1), std::string(80, ' '));
  EXPECT_EQ(h.platform.cursorRow(), 24);
}

}  // namespace
}  // namespace brimol::test
