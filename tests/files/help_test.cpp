/*
 * Checks the editor's Help pages on the 80x25 text screen through a Harness. Each test queues keys
 * and actions, and then h.run() plays them in order: F1 opens the Help menu, keys pick a page, an
 * action reads the video cells while the page is up, and Escs close everything. kPages gives each
 * page's item letter, box size, and its first and last text rows. The tests check the frame and
 * text of every page, the arrows and the colour chart, which keys leave a page, and that the Help
 * item of each menu opens the right page.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/harness.h"

namespace brimol::test {
namespace {

// Copies the whole screen (25 rows of 80 cells) out of video memory, so snapshots taken at
// different moments can be compared with ==.
std::vector<Cell> cells(const Harness& h) {
  const Cell* v = h.platform.video();
  return std::vector<Cell>(v, v + 25 * 80);
}

std::string one(uint8_t c) { return std::string(1, static_cast<char>(c)); }

// Rows and columns are 1-based screen positions, and every box starts at row 4, column 1.
struct PageCase {
  char letter;  // its item in the Help menu
  int width, height;
  // The screen rows where the page's first and last text lines are expected.
  int firstRow;
  std::string first;
  int lastRow;
  std::string last;
};

// Each page's box, and its first and last lines as the screen shows them
// from column 3 (padded to the page's line width).
const PageCase kPages[] = {
    {'q', 72, 20, 5, "  FORMATTING:", 21, "  ESC........Undelete line"},
    {'w', 65, 21, 5, " ^B   Reformat  Paragraph         ^I   Tab", 23, " ^KP  Print File        (  ^ = Ctrl  )"},
    {'f', 50, 17, 5, "               FUNCTION KEYS", 18, " Ctrl-F9: Repaginate"},
    {'p', 67, 19, 6, " Print Codes: Insert these codes before and after the text you", 20,
     " Printing is done from disk.  Save text to disk, then print."},
    {'b', 65, 21, 5, "                        Block Commands", 22,
     " at any time by pressing any key (ESC if in a menu)."},
    {'s', 50, 21, 5, "                Search Commands", 23, " times, and other details of your request."},
    {'g', 50, 15, 5, "                 Go To", 16, " marker menu choice."},
    {'d', 66, 20, 5, "                      Default Settings", 13,
     "          choice for the text, block, and menu colors."},
    {'i', 60, 22, 5, " Switch (Alt-W): If a second Window is open, the cursor", 23,
     " in macros to run a program and return automatically."},
    {'l', 50, 16, 5, "                 File Menu", 17, " or drive in the name."},
    {'m', 50, 19, 5, "                  Macros", 20, " macro will be automatically run on startup."},
};

// Text width inside a box: the width minus two frame columns and two margin columns. For 'q'
// (width 72) that is 68 cells, read from column 3 to 70.
int lineWidth(const PageCase& p) { return p.width - 4; }

std::string padded(const std::string& s, int width) {
  std::string t = s;
  // resize fills with blanks up to the line width, which matches the blank cells the page shows
  // after shorter text.
  t.resize(static_cast<std::size_t>(width), ' ');
  return t;
}

// Opens the Help menu with F1, presses the keys, looks, and leaves the
// page and the menu with Esc.
void withHelp(Harness& h, const std::vector<uint8_t>& keys, const std::function<void()>& look) {
  h.platform.pushExtended(scan::kF1);
  for (uint8_t k : keys) h.platform.pushKey(k);
  h.platform.pushAction(look);
  // Three Escs are queued so that the run ends with no menu open, which the next check confirms.
  for (int i = 0; i < 3; ++i) h.platform.pushKey(27);
  h.run();
  EXPECT_FALSE(h.editor.menu.active);
}

TEST(HelpPages, EveryPageInItsBox) {
  for (const PageCase& p : kPages) {
    SCOPED_TRACE(std::string("page of item ") + p.letter);
    Harness h;
    h.start();
    withHelp(h, {static_cast<uint8_t>(p.letter)}, [&] {
      const Settings& s = h.editor.settings;
      // The box's top row is 4, so for 'q' (height 20) the bottom row is 4 + 20 - 1 = 23.
      int bottom = 4 + p.height - 1;
      // The top row is shared with the menu bar's frame, so it holds junction codes and not plain
      // corners.
      EXPECT_EQ(h.ch(4, 1), 0xC3) << "joins the bar's left edge";
      EXPECT_EQ(h.ch(4, p.width), 0xC2) << "joins the bar's bottom line";
      EXPECT_EQ(h.attr(4, p.width), s.dialogFrameColor());
      EXPECT_EQ(h.ch(5, 1), 0xB3);
      EXPECT_EQ(h.ch(5, p.width), 0xB3);
      // The bottom row is exactly width cells: one corner, width - 2 horizontal lines, and another
      // corner.
      EXPECT_EQ(h.text(bottom, 1, p.width), one(0xC0) + std::string(static_cast<std::size_t>(p.width - 2),
                                                                      static_cast<char>(0xC4)) + one(0xD9));
      // Reads lineWidth cells starting at column 3, so the span ends at column 2 + lineWidth.
      EXPECT_EQ(h.text(p.firstRow, 3, 2 + lineWidth(p)), padded(p.first, lineWidth(p)));
      EXPECT_EQ(h.text(p.lastRow, 3, 2 + lineWidth(p)), padded(p.last, lineWidth(p)));
      EXPECT_EQ(h.attr(p.firstRow, 3), s.dialogInteriorColor());
    });
  }
}

TEST(HelpPages, QuickCommandsDrawTheArrows) {
  Harness h;
  h.start();
  withHelp(h, {'q'}, [&] {
    // The arrows are raw character codes next to line codes, compared byte for byte.
    EXPECT_EQ(h.text(13, 3, 21), std::string("  Ctrl ") + "\x11\xC4" + "....Word L");
    EXPECT_EQ(h.text(13, 37, 45), std::string("Ctrl ") + "\xC4\x10" + "..");
  });
}

TEST(HelpPages, TheColourChartShowsEachCodeInItsColours) {
  // This local Cell hides the screen Cell type inside this test. It holds one chart entry: its
  // position, its four-character text, and the attribute that matches the code shown.
  struct Cell {
    int row, col;
    std::string text;
    uint8_t attr;
  };
  // Code n sits at row 15 + n / 16, column 2 + 4 * (n % 16). For example, 113 is at row 22, column
  // 6, and 15 is at row 15, column 62.
  const Cell chart[] = {
      {15, 2, "   0", 0},   {15, 62, "  15", 15}, {16, 2, "  16", 16},
      {22, 2, " 112", 112}, {22, 6, " 113", 113}, {22, 62, " 127", 127},
  };
  Harness h;
  h.start();
  withHelp(h, {'d'}, [&] {
    for (const Cell& c : chart) {
      EXPECT_EQ(h.text(c.row, c.col, c.col + 3), c.text);
      // All four cells of an entry carry the code's attribute, including the leading blanks.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(h.attr(c.row, c.col + i), c.attr) << c.text;
    }
  });
}

TEST(HelpPages, OnlyEnterOrEscLeaveAndTheMenuIsAsItWas) {
  // Enter (13) and Esc (27) are each tried as the key that leaves the page.
  for (uint8_t leave : {uint8_t{13}, uint8_t{27}}) {
    Harness h;
    h.start();
    h.load({"a line of text"});
    std::vector<Cell> menu, page, afterKeys, after;
    h.platform.pushExtended(scan::kF1);
    h.platform.pushExtended(scan::kDown);
    // Two Downs from the first item reach the third item, which is the Function keys page ('f' in
    // kPages).
    h.platform.pushExtended(scan::kDown);
    h.platform.pushAction([&] { menu = cells(h); });
    h.platform.pushKey(13);  // Function keys
    h.platform.pushAction([&] { page = cells(h); });
    // A letter, a blank and Down are keys that must not close the page.
    h.platform.pushText("x ");
    h.platform.pushExtended(scan::kDown);
    h.platform.pushAction([&] { afterKeys = cells(h); });
    h.platform.pushKey(leave);
    h.platform.pushAction([&] { after = cells(h); });
    // Once the page is gone, two more Escs close the menu.
    h.platform.pushKey(27);
    h.platform.pushKey(27);
    h.run();
    EXPECT_NE(page, menu);
    EXPECT_EQ(afterKeys, page) << "other keys leave the page";
    EXPECT_EQ(after, menu) << "the page removed, the menu as it was";
    EXPECT_FALSE(h.editor.menu.active);
  }
}

TEST(HelpPages, TheHelpItemOfEachMenuShowsItsPage) {
  struct Case {
    char menu;
    int page;  // index into kPages
  };
  // Each menu letter is paired with its page index. For example, 'f' uses kPages[9] (the 'l' File
  // Menu page) and 'm' uses kPages[10].
  const Case cases[] = {{'f', 9}, {'p', 3}, {'w', 8}, {'d', 7}, {'s', 5}, {'g', 6}, {'b', 4}, {'m', 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("menu ") + c.menu);
    const PageCase& p = kPages[c.page];
    Harness h;
    h.start();
    std::string first;
    h.platform.pushExtended(scan::kF10);
    h.platform.pushKey(static_cast<uint8_t>(c.menu));
    // From the first item, Up moves the highlight to the menu's last item.
    h.platform.pushExtended(scan::kUp);  // the last item: Help
    h.platform.pushKey(13);
    // Only the first line is captured, during the run, before the queued Escs remove the page.
    h.platform.pushAction([&] { first = h.text(p.firstRow, 3, 2 + lineWidth(p)); });
    for (int i = 0; i < 3; ++i) h.platform.pushKey(27);
    h.run();
    EXPECT_EQ(first, padded(p.first, lineWidth(p)));
  }
}

}  // namespace
}  // namespace brimol::test
