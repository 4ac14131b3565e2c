// The texts of the menu bar and the pull-down items, as the menus show them.
// Values and ON/OFF marks at the right end of some items are rewritten as
// the settings change.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brimol {

struct MacroState;

namespace menu {
constexpr int kFile = 0, kPrint = 1, kWindows = 2, kDefaults = 3, kSearch = 4, kGoTo = 5, kBlock = 6,
              kMacros = 7, kHelp = 8;
}  // namespace menu

struct MenuTexts {
  MenuTexts() { reset(); }
  void reset();

  std::array<std::string, 9> barNames;
  std::array<std::vector<std::string>, 9> items;

  // Item n (from 1) of a menu.
  std::string& item(int menuIndex, int n) { return items[menuIndex][n - 1]; }
  // Writes a value right-aligned in 5 characters over the five characters
  // before the item's last one.
  void setValue(int menuIndex, int n, long value);
  // Writes " ON" or "OFF" into characters 26 to 28.
  void setMark(int menuIndex, int n, bool on);
  // The ten macro items of the Macros menu from the macro slots: a defined
  // slot shows its digit, a blank and its name; an undefined one shows
  // "(Not defined)".  Every item keeps the width of the menu.
  void refreshMacroItems(const MacroState& macros);
};

// The state the menus share with the rest of the editor.
struct MenuState {
  bool active = false;          // the menu is on screen
  bool insertToggled = false;   // the Defaults "Insert" item toggled insert
  bool openAtHelp = false;      // the next opening pulls the Help menu down (F1)
  uint16_t savedCursorShape = 0x0607;
};

}  // namespace brimol
