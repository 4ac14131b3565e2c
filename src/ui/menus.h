// The menu bar across the top of the screen and the pull-down lists under
// its nine names.  While the menu is open it owns the keyboard and the
// mouse: it moves a highlight over the bar and the open pull-down and hands
// the chosen item to the menu command dispatch (ui/menu_dispatch.h), which
// runs the operation and decides whether the menu stays open.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace brimol {

class Editor;
struct EditWindow;

class MenuBar {
 public:
  static constexpr int kMenus = 9;
  static constexpr int kMaxItems = 20;
  static constexpr int kMaxItemWidth = 29;
  static constexpr int kBarRow = 3;

  explicit MenuBar(Editor& ed) : ed_(ed) {}

  // Runs the menu until it closes.  Entered at the File menu with no
  // pull-down open, or with the Help menu pulled down when
  // ed.menu.openAtHelp is set (F1).  The keys F10 and F1 and a mouse press
  // on the two top screen rows open the menu through here.
  void run();
  // Closes the open pull-down, then the bar (for operations that need the
  // whole screen).
  void close();
  // Draws the current item's text highlighted in place (after an operation
  // changed the value it shows).
  void redrawCurrentItem();
  bool isOpen() const { return open_; }

  // The menu (1..9) under a screen column of the bar, 0 for none.
  static int columnToMenu(int col);

  // Current menu (1..9) and current item (from 1, 0 when none is
  // highlighted).
  int currentMenu = 1;
  int currentItem = 0;
  // Loop turns that reuse the previous key instead of reading one: a hot
  // letter at the bar selects its menu on one turn and opens it on the next.
  int stepCounter = 0;
  // Column of the first character of the item texts and their width.
  int textColumn = 0;
  int width = 0;
  int barEnd = 80;
  int barCount = 0;
  // Items of the open pull-down, 0 when none is open.
  int openItemCount = 0;
  // Mouse: the first press on the bar opens the menu under it even when it
  // is the current one; a release outside an open pull-down closes the menu.
  bool firstPress = false;
  bool pendingEscape = false;

 private:
  struct BarEntry {
    uint8_t hot = 0;
    int column = 0;
    const std::string* name = nullptr;
    int menuIndex = -1;  // into MenuTexts::items; -1: no pull-down
  };
  struct ItemEntry {
    uint8_t hot = 0;
    const std::string* text = nullptr;
  };

  void openBar();
  void closeBar();
  void drawName(int m, bool highlighted);
  void openPullDown();
  void closePullDown();
  // Runs the open pull-down until a key leaves it; key is the key that did.
  void pullDownLoop(uint8_t& key);
  void drawItem(int i, bool highlighted);
  // One command code from the keyboard, or made up from the mouse.
  uint8_t readMenuKey();
  bool mouseKey(uint8_t& key);
  bool overItem(int col, int row) const;

  Editor& ed_;
  bool open_ = false;
  EditWindow* openedOver_ = nullptr;
  std::array<BarEntry, kMenus> bar_{};
  std::array<ItemEntry, kMaxItems> items_{};
  // The screen under the open pull-down: the strip of row 4 under its top
  // junctions, its item rows and its bottom border.
  int pullLeft_ = 0;
  int pullCells_ = 0;
  std::array<std::array<Cell, kMaxItemWidth + 2>, kMaxItems + 2> saved_{};
};

}  // namespace brimol
