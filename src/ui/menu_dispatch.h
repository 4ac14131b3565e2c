// What each menu item does: one table per menu, one line per item, naming
// the operation and what the menu does around it.
#pragma once

#include <cstdint>

namespace brimol {

class Editor;

enum class MenuAfter {
  kClosesAfter,       // the operation runs under the menu, then the menu closes
  kStaysOpen,         // the pull-down stays open on the same item
  kClosesFirst,       // the menu closes before the operation runs
  kStaysOpenRedrawn,  // stays open, and the item is drawn again to show its new value
};

struct MenuCommand {
  // Null while the operation does not exist: the item then does nothing and
  // the pull-down stays open.
  void (*run)(Editor&);
  MenuAfter after;
};

// The command of item n (from 1) of menu m (1..9); null past a menu's end.
const MenuCommand* menuCommand(int m, int n);

// Runs item n of menu m with its menu behaviour and returns the menu key:
// Enter when the menu closes after the operation, 0 when the pull-down stays
// open.  An item that closes the menu first leaves it closed.
uint8_t runMenuItem(Editor& ed, int m, int n);

}  // namespace brimol
