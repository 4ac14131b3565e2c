#include "ui/menus.h"

#include "core/editor.h"
#include "ui/menu_dispatch.h"

namespace brimol {

namespace {

constexpr uint8_t kCtrlD = 4;
constexpr uint8_t kCtrlE = 5;
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kCtrlU = 21;
constexpr uint8_t kCtrlX = 24;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kNoKey = 255;

const std::string kHint = "Press ESC to exit menu";
constexpr int kHintRow = 1;
constexpr int kHintCol = 30;

uint8_t upperKey(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

// The hot letter of a text: its first capital letter, 0 when it has none.
uint8_t hotLetter(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 'A' && c <= 'Z') return c;
  return 0;
}

int leadingBlanks(const std::string& s) {
  int n = 0;
  while (n < static_cast<int>(s.size()) && s[static_cast<std::size_t>(n)] == ' ') ++n;
  return n;
}

std::string oneChar(uint8_t c) { return std::string(1, static_cast<char>(c)); }

}  // namespace

int MenuBar::columnToMenu(int col) {
  // Each range runs from one column left of a name's word to two columns
  // left of the next word.
  static constexpr int kLastColumn[kMenus] = {9, 17, 27, 38, 47, 55, 63, 72, 80};
  if (col < 1) return 0;
  for (int m = 0; m < kMenus; ++m)
    if (col <= kLastColumn[m]) return m + 1;
  return 0;
}

void MenuBar::run() {
  firstPress = true;
  pendingEscape = false;
  stepCounter = 0;
  openBar();
  uint8_t key = 0;
  do {
    const BarEntry& e = bar_[static_cast<std::size_t>(currentMenu - 1)];
    int blanks = leadingBlanks(*e.name);
    ed_.video.writeStringAt(std::string(static_cast<std::size_t>(blanks), ' '), kBarRow, e.column,
                            ed_.settings.normalMenuColor);
    textColumn = e.column + blanks;

    if (stepCounter == 0) {
      if (ed_.menu.openAtHelp) {
        key = 'H';
        ed_.menu.openAtHelp = false;
      } else {
        key = upperKey(readMenuKey());
      }
    } else {
      --stepCounter;
    }

    drawName(currentMenu, false);
    if (key == kCtrlS) {
      --currentMenu;
    } else if (key == kCtrlD) {
      ++currentMenu;
    } else if (key >= 'A' && key <= 'Z') {
      for (int m = 1; m <= barCount; ++m) {
        if (bar_[static_cast<std::size_t>(m - 1)].hot == key) {
          currentMenu = m;
          stepCounter = 2;
          key = kNoKey;
          break;
        }
      }
    }
    if (currentMenu > barCount) currentMenu = 1;
    if (currentMenu < 1) currentMenu = barCount;
    drawName(currentMenu, true);
    if (stepCounter == 2) key = kNoKey;

    if (bar_[static_cast<std::size_t>(currentMenu - 1)].menuIndex >= 0 && (key == kEnter || stepCounter == 1)) {
      pullDownLoop(key);
      // An operation that closed the menu first ends it when it returns.
      if (!open_) return;
    }
  } while (key != kEnter && key != kEsc);
  if (key == kEnter) closePullDown();
  closeBar();
}

void MenuBar::close() {
  closePullDown();
  closeBar();
}

void MenuBar::openBar() {
  Video& video = ed_.video;
  const Settings& s = ed_.settings;
  MenuTexts& texts = ed_.menuTexts;
  texts.refreshMacroItems(ed_.macros);

  ed_.menu.active = true;
  open_ = true;
  openedOver_ = ed_.windows.current;
  ed_.menu.savedCursorShape = video.cursorShape();
  video.setCursorShape(kCursorHidden);

  // The bar's box keeps what lay under it in the second save area, so that
  // the boxes of the dialogs opened from the menu (first area) leave it be.
  uint8_t frameAttr = video.frameAttr;
  video.frameAttr = s.frameMenuColor;
  video.useSecondSaveArea = true;
  video.drawBox(1, 2, 80, 3);
  video.useSecondSaveArea = false;
  video.frameAttr = frameAttr;

  int col = 2;
  barCount = 0;
  for (int m = 0; m < kMenus; ++m) {
    const std::string& name = texts.barNames[static_cast<std::size_t>(m)];
    BarEntry& e = bar_[static_cast<std::size_t>(m)];
    e.name = &name;
    e.column = col;
    e.hot = hotLetter(name);
    e.menuIndex = texts.items[static_cast<std::size_t>(m)].empty() ? -1 : m;
    ++barCount;
    drawName(m + 1, m == 0);
    col += static_cast<int>(name.size());
  }
  video.writeStringAt(" ", kBarRow, col, s.frameMenuColor);
  barEnd = col + 1;

  // The frame around the names, as far as they reach.
  std::string line(static_cast<std::size_t>(barEnd - 2), static_cast<char>(0xC4));
  video.writeStringAt(oneChar(0xDA) + line + oneChar(0xBF), 2, 1, s.frameMenuColor);
  video.writeStringAt(oneChar(0xB3), kBarRow, 1, s.frameMenuColor);
  video.writeStringAt(oneChar(0xB3), kBarRow, barEnd, s.frameMenuColor);
  video.writeStringAt(oneChar(0xC0) + line + oneChar(0xD9), 4, 1, s.frameMenuColor);

  currentMenu = 1;
  currentItem = 0;
  openItemCount = 0;
  video.writeStringAt(kHint, kHintRow, kHintCol, s.highlightMenuColor);
}

void MenuBar::closeBar() {
  Platform& p = ed_.platform;
  Video& video = ed_.video;
  MenuState& state = ed_.menu;
  Windows& windows = ed_.windows;
  bool mouse = ed_.app.mousePresent;
  if (mouse) p.mouseHide();
  state.active = false;
  open_ = false;
  video.setCursorShape(state.savedCursorShape);
  video.useSecondSaveArea = true;
  video.removeBox(1, 2, 80, 3);
  video.useSecondSaveArea = false;
  // The cursor takes the shape of its window's mode when the Insert item
  // changed the mode, or when the menu's operation moved to the other
  // window, whose mode may differ.
  if (state.insertToggled || windows.current != openedOver_) video.setModeCursor(windows.current->overwrite);
  state.insertToggled = false;
  video.writeStringAt(std::string(kHint.size(), ' '), kHintRow, kHintCol, ed_.settings.frameMenuColor);
  // Window drawing waits while the menu is on screen; every window shown is
  // drawn now, and the whole screen is brought back from the shadow.
  if (windows.secondWindowOpen && !windows.zoomed && windows.current->next != windows.current)
    ed_.render.drawWindow(*windows.current->next);
  ed_.render.refresh();
  if (mouse) p.mouseShow();
}

void MenuBar::drawName(int m, bool highlighted) {
  const BarEntry& e = bar_[static_cast<std::size_t>(m - 1)];
  const Settings& s = ed_.settings;
  const std::string& name = *e.name;
  int blanks = leadingBlanks(name);
  if (!highlighted) {
    ed_.video.writeStringAt(name, kBarRow, e.column, s.normalMenuColor);
    return;
  }
  ed_.video.writeStringAt(name.substr(0, static_cast<std::size_t>(blanks)), kBarRow, e.column, s.normalMenuColor);
  ed_.video.writeStringAt(name.substr(static_cast<std::size_t>(blanks)), kBarRow, e.column + blanks,
                          s.highlightMenuColor);
}

void MenuBar::openPullDown() {
  Video& video = ed_.video;
  const Settings& s = ed_.settings;
  const BarEntry& e = bar_[static_cast<std::size_t>(currentMenu - 1)];
  const std::vector<std::string>& list = ed_.menuTexts.items[static_cast<std::size_t>(e.menuIndex)];
  width = static_cast<int>(list.front().size());
  if (width > kMaxItemWidth) width = kMaxItemWidth;
  // A pull-down that would reach past the bar ends at its right edge.
  if (textColumn + width > barEnd) textColumn = barEnd - width;
  int left = textColumn - 1;
  int right = textColumn + width;
  pullLeft_ = left;
  pullCells_ = width + 2;

  video.setOutputPosition(left, 4);
  video.saveCells(saved_[0].data(), pullCells_);
  video.writeStringAt(oneChar(left == 1 ? 0xC3 : 0xC2), 4, left, s.frameMenuColor);
  video.writeStringAt(oneChar(right == barEnd ? 0xB4 : 0xC2), 4, right, s.frameMenuColor);

  int n = 0;
  openItemCount = 0;
  for (const std::string& text : list) {
    if (text.empty() || n == kMaxItems) break;
    ++n;
    int row = 4 + n;
    video.setOutputPosition(left, row);
    video.saveCells(saved_[static_cast<std::size_t>(n)].data(), pullCells_);
    items_[static_cast<std::size_t>(n - 1)] = {hotLetter(text), &text};
    openItemCount = n;
    video.writeStringAt(oneChar(0xB3), row, left, s.frameMenuColor);
    drawItem(n, n == 1);
    video.writeStringAt(oneChar(0xB3), row, right, s.frameMenuColor);
  }
  openItemCount = n;
  video.setOutputPosition(left, n + 5);
  video.saveCells(saved_[static_cast<std::size_t>(n + 1)].data(), pullCells_);
  video.writeStringAt(oneChar(0xC0) + std::string(static_cast<std::size_t>(width), static_cast<char>(0xC4)) +
                          oneChar(0xD9),
                      n + 5, left, s.frameMenuColor);
  currentItem = 1;
}

void MenuBar::closePullDown() {
  if (openItemCount == 0) return;
  for (int i = 0; i <= openItemCount + 1; ++i) {
    ed_.video.setOutputPosition(pullLeft_, 4 + i);
    ed_.video.restoreCells(saved_[static_cast<std::size_t>(i)].data(), pullCells_);
  }
  openItemCount = 0;
}

void MenuBar::drawItem(int i, bool highlighted) {
  if (i < 1 || i > openItemCount) return;
  std::string text = *items_[static_cast<std::size_t>(i - 1)].text;
  text.resize(static_cast<std::size_t>(width), ' ');
  const Settings& s = ed_.settings;
  ed_.video.writeStringAt(text, 4 + i, textColumn, highlighted ? s.highlightMenuColor : s.normalMenuColor);
}

void MenuBar::redrawCurrentItem() {
  if (openItemCount > 0) drawItem(currentItem, true);
}

void MenuBar::pullDownLoop(uint8_t& key) {
  Platform& p = ed_.platform;
  Keyboard& keys = ed_.keys;
  bool mouse = ed_.app.mousePresent;
  openPullDown();
  do {
    key = upperKey(readMenuKey());
    drawItem(currentItem, false);
    if (key == kCtrlX) {
      ++currentItem;
    } else if (key == kCtrlE) {
      --currentItem;
    } else if (key == kCtrlS || key == kCtrlD) {
      // Close this pull-down; the bar moves to the neighbour on the next
      // turn and opens its pull-down on the turn after.
      stepCounter = 3;
      closePullDown();
    } else if (key == kEsc) {
      closePullDown();
      currentItem = 0;
      stepCounter = 0;
      key = kNoKey;
    } else if (key >= 'A' && key <= 'Z') {
      for (int i = 1; i <= openItemCount; ++i) {
        if (items_[static_cast<std::size_t>(i - 1)].hot == key) {
          currentItem = i;
          key = kEnter;
          break;
        }
      }
    }
    if (key != kCtrlD && key != kCtrlS && key != kNoKey) {
      if (currentItem > openItemCount) currentItem = 1;
      if (currentItem < 1) currentItem = openItemCount;
      drawItem(currentItem, true);
    }

    // While an operation runs a mouse release answers its prompts like Enter.
    keys.mouseEnterOn();
    if (mouse) p.mouseHide();
    if (key == kEnter) {
      ed_.status.drawStatusLine(ed_.win());
      key = runMenuItem(ed_, currentMenu, currentItem);
      if (open_) {
        ed_.status.drawStatusLine(ed_.win());
        ed_.video.writeStringAt(kHint, kHintRow, kHintCol, ed_.settings.highlightMenuColor);
      }
    }
    keys.mouseEnterOff();
    if (mouse) p.mouseShow();
    if (!open_) return;
  } while (key != kCtrlD && key != kEnter && key != kCtrlS && key != kNoKey);
}

uint8_t MenuBar::readMenuKey() {
  if (pendingEscape) return kEsc;
  Keyboard& keys = ed_.keys;
  Platform& p = ed_.platform;
  for (;;) {
    ed_.print.background();
    if (keys.translateOneKey()) {
      uint8_t c = keys.dequeue();
      // Pasted text has nothing to be typed into here: it chooses nothing.
      if (keys.lastPasted()) continue;
      return c == kCtrlU ? kEsc : c;
    }
    uint8_t c;
    if (ed_.app.mousePresent && mouseKey(c)) return c;
    // Nothing yet: sleep until something comes (a held button reports
    // every move, so it needs no deadline here).
    p.waitForInput(keys.idleWaitMs());
  }
}

bool MenuBar::overItem(int col, int row) const {
  return row >= 5 && row <= openItemCount + 4 && col > pullLeft_ && col < pullLeft_ + pullCells_ - 1;
}

bool MenuBar::mouseKey(uint8_t& key) {
  Platform& p = ed_.platform;
  MouseState st = p.mouseState();
  MouseButtonInfo rel = p.mouseReleaseInfo(0);
  int pointerMenu = st.row < 4 ? columnToMenu(st.col) : 0;
  if (openItemCount == 0) {
    if (rel.count > 0) {
      if (rel.row == kBarRow) {
        key = kEnter;
        return true;
      }
      if (rel.row > 4) {
        key = kEsc;
        return true;
      }
      return false;
    }
    if (st.buttons != 0 && pointerMenu != 0 && (pointerMenu != currentMenu || firstPress)) {
      firstPress = false;
      key = bar_[static_cast<std::size_t>(pointerMenu - 1)].hot;
      return true;
    }
    return false;
  }
  if (rel.count > 0) {
    if (rel.row < 4) {
      if (columnToMenu(st.col) != 0 && columnToMenu(st.col) != currentMenu) {
        key = kEsc;
        return true;
      }
      return false;
    }
    if (rel.row > 4) {
      if (overItem(rel.col, rel.row)) {
        // The item released on is the one chosen, also when the press and
        // the release came in one report and the highlight never got there.
        if (rel.row - 4 != currentItem) {
          drawItem(currentItem, false);
          currentItem = rel.row - 4;
        }
        key = kEnter;
        return true;
      }
      // Released outside the pull-down: the whole menu closes.
      pendingEscape = true;
      key = kEsc;
      return true;
    }
    return false;
  }
  if (st.buttons == 0) return false;
  if (st.row < 4) {
    // Held on another menu's name: leave this pull-down; the bar then
    // opens the menu under the pointer.
    if (pointerMenu != 0 && pointerMenu != currentMenu) {
      key = kEsc;
      return true;
    }
    return false;
  }
  if (overItem(st.col, st.row)) {
    int item = st.row - 4;
    if (item != currentItem) {
      // The highlight follows the pointer one row per look.
      key = item > currentItem ? kCtrlX : kCtrlE;
      return true;
    }
  }
  return false;
}

}  // namespace brimol
