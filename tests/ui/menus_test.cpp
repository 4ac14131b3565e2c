/*
 * Tests the menu bar, its pull-downs, the dispatch of menu items and the mouse in menus. Each test
 * queues keys, mouse events and probe actions on the harness platform, then runs the editor, which
 * consumes them in queue order. A probe queued after a key therefore sees the screen and editor
 * state as that key left them. The probes read screen cells, attributes and editor fields. Most
 * tests end with enough Esc keys to close the menu, so the last checks see the editor back outside
 * the menu.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/harness.h"
#include "ui/menu_dispatch.h"

namespace brimol::test {
namespace {

// Keys of a script: plain codes, or an extended key's scan code plus kExt.
constexpr int kExt = 0x100;
// Bit 0x100 lies above every uint8_t, so a script entry with it set is never a plain key code;
// kF10, for example, is 0x100 | scan::kF10.
constexpr int kF10 = kExt | scan::kF10, kF1 = kExt | scan::kF1, kRight = kExt | scan::kRight,
              kLeft = kExt | scan::kLeft, kDown = kExt | scan::kDown, kUp = kExt | scan::kUp;
constexpr int kEsc = 27, kEnter = 13;
// Keeps the low five bits, which gives the control code of a letter in either case: 'N' (78) & 31
// and 'n' (110) & 31 are both 14.
constexpr int ctl(char c) { return c & 31; }

// Keys keep their order; an entry with kExt set goes to pushExtended with only its low byte, which
// strips the flag again.
void push(Harness& h, const std::vector<int>& keys) {
  for (int k : keys) {
    if (k & kExt) h.platform.pushExtended(static_cast<uint8_t>(k & 0xFF));
    else h.platform.pushKey(static_cast<uint8_t>(k));
  }
}

// Presses the keys, runs `look` while the editor waits for the next key,
// then presses Esc until the menu has closed.
void withMenu(Harness& h, const std::vector<int>& keys, const std::function<void()>& look) {
  push(h, keys);
  h.platform.pushAction(look);
  // A pull-down needs one Esc to go back to the bar and another to close the bar, as the
  // Navigation cases show; the third leaves a margin for a deeper state.
  push(h, {kEsc, kEsc, kEsc});
  h.run();
  // This check makes every use of withMenu also prove that the Escs closed the menu.
  EXPECT_FALSE(h.editor.menu.active);
}

// Copies rows * 80 cells, 25 rows by default, so a snapshot can be compared later with a screen
// that has changed since.
std::vector<Cell> cells(const Harness& h, int rows = 25) {
  const Cell* v = h.platform.video();
  return std::vector<Cell>(v, v + rows * 80);
}

// Drops trailing blanks only: "Open               F3 " becomes "Open               F3", while
// inner padding stays.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// What the menu highlights: the bar name and the item of the open
// pull-down ("" when none is open), read from the screen by colour.
struct Highlight {
  std::string name;
  std::string item;
};

// The bar scan covers columns 2..79 of row 3, inside the frame columns. Row 1 is skipped on
// purpose, since the "Press ESC" hint there also uses the highlight colour. Row 4, the bar's
// bottom border, is skipped as well.
Highlight highlighted(const Harness& h) {
  uint8_t hl = h.editor.settings.highlightMenuColor;
  Highlight v;
  for (int c = 2; c <= 79; ++c)
    if (h.attr(3, c) == hl) v.name += static_cast<char>(h.ch(3, c));
  // The item scan stops after the first row that holds any highlighted cell, so only one item is
  // collected.
  for (int r = 5; r <= 25 && v.item.empty(); ++r)
    for (int c = 2; c <= 79; ++c)
      if (h.attr(r, c) == hl) v.item += static_cast<char>(h.ch(r, c));
  v.name = trimmed(v.name);
  v.item = trimmed(v.item);
  return v;
}

std::string repeat(uint8_t c, int n) { return std::string(static_cast<std::size_t>(n), static_cast<char>(c)); }
std::string one(uint8_t c) { return repeat(c, 1); }

TEST(MenuBar, BarInTheMenuColoursAndTheScreenBackAfterEsc) {
  Harness h;
  h.start();
  h.load({"first line", "second line", "third line"});
  Settings& s = h.editor.settings;
  s.normalMenuColor = 0x1F;
  s.highlightMenuColor = 0x4E;
  s.frameMenuColor = 0x1A;
  h.editor.render.refresh();  // the scroll bar in the highlight colour
  // The snapshot is taken after the colours are set and before F10, so the comparison after the
  // menu closes proves that every cell was restored.
  std::vector<Cell> before = cells(h);
  uint16_t shape = h.platform.cursorShape();
  withMenu(h, {kF10}, [&] {
    EXPECT_EQ(h.row(2), one(0xDA) + repeat(0xC4, 78) + one(0xBF));
    EXPECT_EQ(h.row(3), one(0xB3) + "  File   Print   Windows   Defaults   Search   Go to   Block   Macros   Help  " +
                            one(0xB3));
    EXPECT_EQ(h.row(4), one(0xC0) + repeat(0xC4, 78) + one(0xD9));
    EXPECT_EQ(h.attr(2, 40), 0x1A) << "frame colour";
    EXPECT_EQ(h.attr(3, 1), 0x1A);
    EXPECT_EQ(h.attr(3, 79), 0x1A) << "the blank after the last name";
    // Row 3 is the frame byte, then two blanks, then "File" in columns 4..7; column 3 is a leading
    // blank drawn in the normal colour.
    EXPECT_EQ(h.attr(3, 3), 0x1F) << "leading blanks of File";
    for (int c = 4; c <= 7; ++c) EXPECT_EQ(h.attr(3, c), 0x4E) << "File highlighted, column " << c;
    for (int c = 8; c <= 78; ++c) EXPECT_EQ(h.attr(3, c), 0x1F) << "the other names, column " << c;
    EXPECT_EQ(h.text(1, 30, 51), "Press ESC to exit menu");
    EXPECT_EQ(h.attr(1, 30), 0x4E);
    EXPECT_EQ(h.platform.cursorShape(), kCursorHidden);
    EXPECT_TRUE(h.editor.menu.active);
  });
  std::vector<Cell> after = cells(h);
  // Maps the flat index back to 1-based coordinates: i = 85 gives row 2, column 6.
  for (std::size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(after[i], before[i]) << "the screen as it was, row " << i / 80 + 1 << " column " << i % 80 + 1;
  EXPECT_EQ(h.platform.cursorShape(), shape);
}

TEST(MenuBar, EachPullDownWhereItBelongs) {
  // Each case gives the menu's hot letter, its two border columns, the bytes where those borders
  // meet the bar's bottom row, its item count and the text of its first and last item.
  struct Case {
    int letter;
    int left, right;           // border columns
    uint8_t leftJoin, rightJoin;
    int items;
    std::string first, last;
  };
  const Case cases[] = {
      {'f', 3, 26, 0xC2, 0xC2, 11, "Open               F3 ", "Help                  "},
      {'p', 10, 40, 0xC2, 0xC2, 16, "Print file          F9       ", "Help                         "},
      {'w', 18, 39, 0xC2, 0xC2, 7, "Open          Alt-W ", "Help                "},
      {'d', 28, 58, 0xC2, 0xC2, 20, "Insert           Ins      ON ", "Help                         "},
      {'s', 39, 57, 0xC2, 0xC2, 4, "Find          F5 ", "Help             "},
      {'g', 48, 68, 0xC2, 0xC2, 8, "Top of file  ^PgUp ", "Help               "},
      {'b', 56, 74, 0xC2, 0xC2, 10, "Begin         F7 ", "Help             "},
      {'m', 52, 80, 0xC2, 0xB4, 14, "0     (Not defined)        ", "Help                       "},
      {'h', 61, 80, 0xC2, 0xB4, 11, "Quick commands    ", "Macro commands    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.letter)));
    Harness h;
    h.start();
    withMenu(h, {kF10, c.letter}, [&] {
      // The inner width lies between the borders: for File this is 26 - 3 - 1 = 22, the length of
      // its item strings.
      int w = c.right - c.left - 1;
      uint8_t hl = h.editor.settings.highlightMenuColor;
      EXPECT_EQ(h.ch(4, c.left), c.leftJoin);
      EXPECT_EQ(h.ch(4, c.right), c.rightJoin);
      EXPECT_EQ(h.text(5, c.left, c.right), one(0xB3) + c.first + one(0xB3));
      EXPECT_EQ(h.attr(5, c.left + 1), hl);
      EXPECT_EQ(h.attr(5, c.right - 1), hl) << "the highlight spans the width";
      EXPECT_EQ(h.attr(5, c.left), h.editor.settings.frameMenuColor);
      // Items start on row 5, so File's 11 items end on row 15 and its bottom border is on row 16.
      int lastRow = 4 + c.items;
      EXPECT_EQ(h.text(lastRow, c.left + 1, c.right - 1), c.last);
      EXPECT_EQ(h.attr(lastRow, c.left + 1), h.editor.settings.normalMenuColor);
      EXPECT_EQ(h.text(lastRow + 1, c.left, c.right), one(0xC0) + repeat(0xC4, w) + one(0xD9));
    });
  }
}

TEST(MenuBar, Navigation) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string barName;
    std::string item;  // "" : no pull-down open
  };
  const Case cases[] = {
      {"F10 opens at File", {kF10}, "File", ""},
      {"^N H is F10", {ctl('N'), 'h'}, "File", ""},
      {"left from File wraps to Help", {kF10, kLeft}, "Help", ""},
      {"right from Help wraps to File", {kF10, kLeft, kRight}, "File", ""},
      {"arrows move along the bar", {kF10, kRight, kRight}, "Windows", ""},
      {"down at the bar does nothing", {kF10, kDown}, "File", ""},
      {"a letter without a menu does nothing", {kF10, 'z'}, "File", ""},
      {"Enter pulls the menu down", {kF10, kRight, kEnter}, "Print", "Print file          F9"},
      {"a hot letter at the bar pulls its menu down", {kF10, 'g'}, "Go to", "Top of file  ^PgUp"},
      {"down moves to the next item", {kF10, kEnter, kDown, kDown}, "File", "Save               F2"},
      {"up from the first item wraps to the last", {kF10, kEnter, kUp}, "File", "Help"},
      {"down from the last item wraps to the first", {kF10, kEnter, kUp, kDown}, "File", "Open               F3"},
      {"right in a pull-down pulls the next menu down", {kF10, kEnter, kRight}, "Print", "Print file          F9"},
      {"left in the first pull-down pulls Help down", {kF10, kEnter, kLeft}, "Help", "Quick commands"},
      {"Esc in a pull-down goes back to the bar", {kF10, 's', kEsc}, "Search", ""},
      {"F1 pulls Help down at once", {kF1}, "Help", "Quick commands"},
      {"^N G is F1", {ctl('N'), 'g'}, "Help", "Quick commands"},
      {"Esc after F1: the bar at Help", {kF1, kEsc}, "Help", ""},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    withMenu(h, c.keys, [&] {
      Highlight v = highlighted(h);
      EXPECT_EQ(v.name, c.barName) << c.name;
      EXPECT_EQ(v.item, c.item) << c.name;
      // An open pull-down is detected from row 4: either the join byte at column 80 used by Macros
      // and Help, or the join byte every other case puts at its left border.
      bool pulledDown = h.ch(4, 80) == 0xB4 || h.row(4).find(static_cast<char>(0xC2)) != std::string::npos;
      EXPECT_EQ(pulledDown, !c.item.empty()) << c.name;
    });
  }
}

TEST(MenuBar, HotLetterInAPullDownRunsTheFirstItemWithIt) {
  // N in the Print menu: "Number of copies", not "priNter pause".
  Harness h;
  h.start();
  std::string prompt;
  // 'n' is both a letter of "priNter pause" and the first letter of "Number of copies"; the checks
  // after run show which item ran.
  push(h, {kF10, 'p', 'n'});
  h.platform.pushAction([&] { prompt = h.text(8, 20, 45); });
  // Esc cancels the copies prompt; the next probe sees the menu still open, with the item that ran
  // highlighted.
  push(h, {kEsc});
  h.platform.pushAction([&] { EXPECT_EQ(highlighted(h).item, "Number of copies           1"); });
  push(h, {kEsc, kEsc});
  h.run();
  EXPECT_EQ(prompt, "Number of copies to print:");
  EXPECT_FALSE(h.editor.settings.printerPause);
}

TEST(MenuBar, HInTheBlockMenuHidesTheBlockAndCloses) {
  Harness h;
  h.start();
  h.load({"marked text", "more"});
  LineRecord* l = h.line(1);
  l->blockStart = 1;
  l->blockEnd = 6;
  h.editor.block.begin = h.editor.block.end = l;
  h.editor.block.complete = true;
  h.editor.render.refresh();
  ASSERT_EQ(h.attr(3, 1), h.editor.settings.blockColor);
  push(h, {kF10, 'b', 'h'});
  h.run();
  EXPECT_FALSE(h.editor.menu.active);
  EXPECT_EQ(h.editor.block.begin, nullptr);
  EXPECT_EQ(h.text(3, 1, 11), "marked text");
  EXPECT_EQ(h.attr(3, 1), h.editor.settings.textColor);
}

TEST(MenuDispatch, ClosesAfterTheOperation) {
  // Save writes the file, then the menu closes.
  Harness h;
  // The file holds "old"; typing "new " at the start of the loaded line gives the "new old" that
  // Save must write back with the same line end.
  h.writeFile("in.txt", "old\r\n");
  h.start("C:\\IN.TXT");
  h.type("new ");
  push(h, {kF10, 'f', 's'});
  h.run();
  EXPECT_FALSE(h.editor.menu.active);
  EXPECT_EQ(h.readFile("in.txt"), "new old\r\n");
  EXPECT_EQ(h.text(3, 1, 7), "new old") << "the window is back where the bar was";
  EXPECT_EQ(h.text(1, 41, 48), "F10:MENU") << "the hint is gone";
}

TEST(MenuDispatch, StaysOpenAndTheDialogsBoxLeavesNoTrace) {
  Harness h;
  h.start();
  h.load({"some text under the menu"});
  std::vector<Cell> onCopy, afterDialog;
  std::string dialog;
  // copY is the seventh item of the File menu.
  push(h, {kF10, kEnter, kDown, kDown, kDown, kDown, kDown, kDown});
  h.platform.pushAction([&] { onCopy = cells(h); });
  push(h, {kEnter});
  h.platform.pushAction([&] { dialog = h.row(7); });
  push(h, {kEsc});
  h.platform.pushAction([&] {
    afterDialog = cells(h);
    EXPECT_EQ(highlighted(h).item, "copY");
  });
  push(h, {kEsc, kEsc});
  h.run();
  EXPECT_NE(dialog.find("Source file: "), std::string::npos) << dialog;
  // Whole-screen equality with the snapshot taken before Enter proves that the dialog's box was
  // erased and the menu redrawn exactly.
  EXPECT_EQ(afterDialog, onCopy);
  EXPECT_FALSE(h.editor.menu.active);
}

TEST(MenuDispatch, OpenAndCloseCloseTheMenuFirstAndAskToAbandon) {
  // Open and Close are each run with unsaved text so the abandon question appears; 'y' abandons
  // the text and Esc then cancels the Open File prompt.
  for (int item : {'o', 'c'}) {
    SCOPED_TRACE(std::string(1, static_cast<char>(item)));
    Harness h;
    h.start();
    h.type("changed");
    bool activeAtQuestion = true;
    std::string question, rows, openPrompt;
    push(h, {kF10, 'f', item});
    h.platform.pushAction([&] {
      // The probe records whether the menu was still active while the question was shown; the
      // EXPECT requires that it was not.
      activeAtQuestion = h.editor.menu.active;
      question = h.row(11);
    });
    push(h, {'y'});
    h.platform.pushAction([&] {
      rows = h.row(2) + h.row(3);
      openPrompt = h.text(22, 3, 12);
    });
    push(h, {kEsc});
    h.run();
    EXPECT_FALSE(activeAtQuestion);
    EXPECT_NE(question.find("Abandon changes (Y/N)? "), std::string::npos) << question;
    EXPECT_EQ(openPrompt, "Open File:");
    // The ruler and the emptied window where the bar was.
    EXPECT_EQ(rows.substr(0, 1), "L");
    // Row 3, where the bar was, must show 79 blanks, the emptied document.
    EXPECT_EQ(rows.substr(80, 79), std::string(79, ' '));
    EXPECT_FALSE(h.editor.menuBar.isOpen());
  }
}

TEST(MenuDispatch, StaysOpenWithTheNewValueShown) {
  Harness h;
  h.start();
  std::string item;
  uint8_t attr = 0;
  bool active = false;
  // '7' and Enter answer the copies prompt; row 6 is the second item of the Print pull-down, whose
  // inside starts at column 11.
  push(h, {kF10, 'p', 'n', '7', kEnter});
  h.platform.pushAction([&] {
    item = h.text(6, 11, 39);
    attr = h.attr(6, 11);
    active = h.editor.menu.active;
  });
  push(h, {kEsc, kEsc});
  h.run();
  EXPECT_TRUE(active);
  EXPECT_EQ(item, "Number of copies           7 ");
  EXPECT_EQ(attr, h.editor.settings.highlightMenuColor);
  EXPECT_EQ(h.editor.settings.copies, 7);
}

TEST(MenuDispatch, ValueItemsShowTheCurrentValueWhenDrawn) {
  Harness h;
  h.start();
  // The value is switched by its key, outside the menu, so the ON read at row 10 must come from
  // the state at drawing time.
  h.press(scan::kAltJ);  // justification on, from its key
  withMenu(h, {kF10, 'd'}, [&] {
    EXPECT_EQ(h.text(10, 29, 57), "Justify text   Alt-J      ON ");
    EXPECT_EQ(h.text(14, 29, 57), "Tab size                   8 ");
  });
}

TEST(MenuDispatch, InsertFromTheMenuKeepsTheCursorHiddenUntilItCloses) {
  Harness h;
  h.start();
  ASSERT_FALSE(h.win().overwrite);
  std::string mark;
  uint16_t shapeInMenu = 0;
  // 'i' toggles Insert from the menu; the mark on row 5 must read OFF while the cursor stays
  // hidden, and the overwrite shape appears only after the Escs close the menu.
  push(h, {kF10, 'd', 'i'});
  h.platform.pushAction([&] {
    mark = h.text(5, 54, 56);
    shapeInMenu = h.platform.cursorShape();
  });
  push(h, {kEsc, kEsc});
  h.run();
  EXPECT_EQ(mark, "OFF");
  EXPECT_EQ(shapeInMenu, kCursorHidden);
  EXPECT_TRUE(h.win().overwrite);
  EXPECT_EQ(h.platform.cursorShape(), h.editor.video.overwriteShape);
}

TEST(MenuDispatch, SwitchingWindowsFromTheMenuGivesTheCursorTheNewWindowsShape) {
  Harness h;
  h.start();
  // Enter takes the offered size of 10 lines, and Esc answers the new window's Open File prompt.
  push(h, {kExt | scan::kAltW, kEnter, kEsc});  // a second window of 10 lines, no file
  h.run();
  ASSERT_TRUE(h.editor.windows.secondWindowOpen);
  h.press(scan::kIns);  // the lower window in overwrite mode
  h.press(scan::kAltW);  // back to the upper one, in insert mode
  ASSERT_EQ(h.platform.cursorShape(), h.editor.video.insertShape);
  push(h, {kF10, 'w', 's'});
  h.run();
  EXPECT_FALSE(h.editor.menu.active);
  EXPECT_EQ(h.editor.windows.currentNumber, 2);
  EXPECT_EQ(h.platform.cursorShape(), h.editor.video.overwriteShape);
}

TEST(MenuDispatch, GraphicsToggleLeavesTheOpenMenuWhole) {
  // The window is redrawn when the menu closes, not over it.
  Harness h;
  h.start();
  // Lines of graphics characters beside the pull-down and under it.
  h.load(std::vector<std::string>(10, std::string(70, static_cast<char>(0xB0))));
  std::vector<Cell> before, after;
  // Three Downs move from Insert to the fourth Defaults item, whose ON/OFF mark sits on row 8,
  // columns 54..56.
  push(h, {kF10, 'd', kDown, kDown, kDown});
  h.platform.pushAction([&] { before = cells(h); });
  push(h, {kEnter});
  h.platform.pushAction([&] { after = cells(h); });
  push(h, {kEsc, kEsc});
  h.run();
  ASSERT_FALSE(before.empty());
  // Only the Graphics item changed: its mark reads OFF.
  for (int i = 0; i < 25 * 80; ++i) {
    int r = i / 80 + 1, c = i % 80 + 1;
    // Those three cells are the only ones allowed to differ between the snapshots.
    if (r == 8 && c >= 54 && c <= 56) continue;
    EXPECT_EQ(after[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]) << r << "," << c;
  }
  // Index 7 * 80 + 53 is row 8, column 54 in the 1-based terms used above.
  EXPECT_EQ(std::string({static_cast<char>(after[7 * 80 + 53].ch), static_cast<char>(after[7 * 80 + 54].ch),
                         static_cast<char>(after[7 * 80 + 55].ch)}),
            "OFF");
  // With graphics off, a 0xB0 byte shows as 0xB0 & 0x7F = 0x30 once the window is redrawn after
  // the menu closes.
  for (int r = 3; r <= 12; ++r)
    EXPECT_EQ(h.ch(r, 40), 0xB0 & 0x7F) << "graphics off shows the text without bit 7 once the menu closed";
}

TEST(MenuDispatch, EveryItemHasOneCommandLine) {
  // The item counts per menu, in bar order, match those in EachPullDownWhereItBelongs.
  const int counts[] = {11, 16, 7, 20, 4, 8, 10, 14, 11};
  Harness h;
  // Only a constructed harness is needed: menuTexts and menuCommand are read without starting the
  // editor.
  for (int m = 1; m <= 9; ++m) {
    EXPECT_EQ(static_cast<int>(h.editor.menuTexts.items[static_cast<std::size_t>(m - 1)].size()), counts[m - 1]);
    // menuCommand takes a 1-based menu and item; one past the last item must give nullptr, which
    // is what bounds the loop in EveryItemRunsAnOperation.
    EXPECT_NE(menuCommand(m, counts[m - 1]), nullptr) << "menu " << m;
    EXPECT_EQ(menuCommand(m, counts[m - 1] + 1), nullptr) << "menu " << m;
    // Every menu ends with a help page that keeps it open.
    const MenuCommand* help = menuCommand(m, counts[m - 1]);
    ASSERT_NE(help->run, nullptr);
    EXPECT_EQ(help->after, MenuAfter::kStaysOpen);
  }
}

TEST(MenuDispatch, EveryItemRunsAnOperation) {
  // Each item of the nine menus is wired: none is left as a placeholder
  // that would show in the menu and do nothing when chosen.
  for (int m = 1; m <= 9; ++m) {
    // The loop stops at the first nullptr, so it covers exactly the counts checked above.
    for (int n = 1; menuCommand(m, n); ++n) {
      EXPECT_NE(menuCommand(m, n)->run, nullptr) << "menu " << m << " item " << n;
    }
  }
}

TEST(MenuBar, MacroItemsShowTheSlotNamesAndTheirHotLetters) {
  Harness h;
  h.start();
  // Slot 3 is drawn on row 8, since the Macros items start with slot 0 on row 5. The name is
  // padded to 25 characters. The first key is the slot's digit, and the rest, "Dear", is what the
  // macro types.
  MacroSlot& slot = h.editor.macros.slots[3];
  slot.name = "Letter" + std::string(19, ' ');
  slot.keys = "3Dear";
  bool shown = false;
  push(h, {kF10, 'm'});
  h.platform.pushAction([&] {
    EXPECT_EQ(h.text(8, 53, 79), "3 Letter                   ");
    EXPECT_EQ(h.text(9, 53, 79), "4     (Not defined)        ");
    shown = true;
  });
  // Running the macro closes the menu and types its keys into the empty document.
  push(h, {'l'});  // L: the hot letter of "Letter"
  h.run();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(h.editor.menu.active);
  EXPECT_EQ(h.lines(), std::vector<std::string>{"Dear"});
}

TEST(MenuTexts, RefreshMacroItems) {
  MenuTexts t;
  MacroState m;
  m.reset();
  // An item shows the digit, a blank and the first 25 characters of the name, so the long name is
  // cut after "than t". A keys string that holds only the digit counts as not defined.
  m.slots[0].name = "A name much longer than the item is wide";
  m.slots[0].keys = "0x";
  m.slots[1].name = "Kept";
  m.slots[1].keys = "1";  // the digit alone: not defined
  t.refreshMacroItems(m);
  EXPECT_EQ(t.item(menu::kMacros, 1), "0 A name much longer than t");
  EXPECT_EQ(t.item(menu::kMacros, 2), "1     (Not defined)        ");
  m.slots[0].keys = "0";
  // Refreshing again after the slot's keys are cut back to its digit must replace the name with
  // the not-defined text.
  t.refreshMacroItems(m);
  EXPECT_EQ(t.item(menu::kMacros, 1), "0     (Not defined)        ") << "an emptied slot";
}

// --- the mouse ---------------------------------------------------------------

TEST(MenuMouse, PressOnTheBarDragAndReleaseOnAnItem) {
  Harness h;
  // The mouse must be present before start.
  h.platform.setMousePresent(true);
  h.start();
  std::string prompt, item;
  push(h, {kF10});
  // setMouse takes column, row and button, with 1 for held; column 12 of row 3 lies on "Print",
  // and the next probe sees its first item highlighted.
  h.platform.pushAction([&] { h.platform.setMouse(12, 3, 1); });  // held on "Print"
  h.platform.pushAction([&] {
    EXPECT_EQ(highlighted(h).item, "Print file          F9");
    h.platform.setMouse(14, 7, 1);  // dragged down to "First page"
  });
  h.platform.pushAction([&] {
    item = highlighted(h).item;
    h.platform.setMouse(14, 7, 0);
    // The release is reported at the same spot as the last held position, so it runs First page,
    // whose prompt the next probe reads.
    h.platform.pushMouseRelease(0, 14, 7);
  });
  h.platform.pushAction([&] { prompt = h.text(9, 20, 39); });
  push(h, {'3', kEnter});
  h.platform.pushAction([&] { EXPECT_EQ(highlighted(h).item, "First page                 3"); });
  push(h, {kEsc, kEsc});
  h.run();
  EXPECT_EQ(item, "First page                 1");
  EXPECT_EQ(prompt, "First page to print:");
  EXPECT_EQ(h.editor.settings.firstPage, 3);
  EXPECT_FALSE(h.editor.menu.active);
  // After the menu closes, the mouse pointer's visibility count must be exactly 1.
  EXPECT_EQ(h.platform.mouseVisible(), 1) << "shown again, once";
}

TEST(MenuMouse, AClickOnAnItemRunsThatItem) {
  // Press and release reported together: the highlight never reached the
  // item, which runs all the same.
  Harness h;
  h.platform.setMousePresent(true);
  h.start();
  std::string prompt;
  push(h, {kF10, kEnter});
  // Column 8 of row 10 lies on the sixth File item. The press is never seen as held, yet the
  // release alone runs the item.
  h.platform.pushAction([&] { h.platform.pushMouseRelease(0, 8, 10); });  // on "set Logged dir"
  h.platform.pushAction([&] { prompt = h.text(17, 3, 22); });
  push(h, {kEsc});
  h.platform.pushAction([&] { EXPECT_EQ(highlighted(h).item, "set Logged dir"); });
  push(h, {kEsc, kEsc});
  h.run();
  EXPECT_EQ(prompt, "New Drive/Directory:");
}

TEST(MenuMouse, TheFirstPressOpensTheCurrentMenu) {
  Harness h;
  h.platform.setMousePresent(true);
  h.start();
  // F10 alone opens no pull-down; this first pass confirms it before the mouse case below.
  withMenu(h, {kF10}, [&] { EXPECT_EQ(highlighted(h).item, ""); });
  std::string item;
  push(h, {kF10});
  // A press on the bar name of the menu already current pulls that menu down with its first item
  // highlighted.
  h.platform.pushAction([&] { h.platform.setMouse(5, 3, 1); });  // on "File", the current menu
  h.platform.pushAction([&] {
    item = highlighted(h).item;
    h.platform.setMouse(5, 3, 0);
  });
  push(h, {kEsc, kEsc});
  h.run();
  EXPECT_EQ(item, "Open               F3");
}

TEST(MenuMouse, ReleasesBelowTheBar) {
  struct Case {
    const char* name;
    int col, row;
    bool menuOpen;
  };
  // Column 60 of row 20 lies outside the File pull-down (columns 3..26), and row 4 is the bar's
  // bottom border.
  const Case cases[] = {
      {"outside the pull-down the whole menu closes", 60, 20, false},
      {"on the bar's bottom row nothing happens", 60, 4, true},
  };
  for (const Case& c : cases) {
    Harness h;
    h.platform.setMousePresent(true);
    h.start();
    bool open = false;
    std::string item;
    push(h, {kF10, kEnter});
      h.platform.pushAction([&] { h.platform.pushMouseRelease(0, c.col, c.row); });
      h.platform.pushAction([&] {
      open = h.editor.menu.active;
      item = highlighted(h).item;
    });
    push(h, {kEsc, kEsc, kEsc});
    h.run();
    EXPECT_EQ(open, c.menuOpen) << c.name;
    // Only the case that keeps the menu open has an item to check: the pull-down must still show
    // its first item highlighted.
    if (c.menuOpen) {
      EXPECT_EQ(item, "Open               F3") << c.name;
    }
  }
}

}  // namespace
}  // namespace brimol::test
