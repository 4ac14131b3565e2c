// The mouse in the main loop: once per pass its state is classified (a press
// on the menu rows, on a part of the scroll bar, or on the text) and the
// event is carried out.  The scroll bar's arrows and track repeat while the
// button is held; the thumb is dragged and dropped; a press on the text puts
// the cursor there, in the other window when the press is in it.  The menus
// and prompts read the mouse themselves (ui/menus.cpp, Keyboard::waitForKey).
#pragma once

#include "platform/platform.h"

namespace brimol {

class Editor;

class Mouse {
 public:
  enum Kind {
    kNone = 0,
    kMenus = 1,
    kUpArrow = 2,
    kDownArrow = 3,
    kTrackAbove = 4,
    kTrackBelow = 5,
    kThumb = 6,
    kText = 7,
  };

  // A held arrow or track acts once, waits this long, then repeats with a
  // short pause between steps, so that each step can be seen.
  static constexpr int kFirstRepeatMs = 200;
  static constexpr int kRepeatMs = 30;
  // How often a dragged thumb looks for its release.
  static constexpr int kPollMs = 10;

  explicit Mouse(Editor& ed) : ed_(ed) {}

  // The kind of event the mouse state stands for now (kNone while the menus
  // are open, without a mouse, or with no button down).
  int classify();
  // Carries out an event that classify() reported.
  void handle(int kind);
  // Puts the cursor of the current window on a cell of its text rows (the
  // last line of the document when the press lies below it).
  void clickToCursor(int col, int row);

  // The state classify() read: the cell and the button that is down (0 the
  // left, 1 the right).
  int col = 1;
  int row = 1;
  int button = 0;

 private:
  void scrollAction(int kind);
  bool held();
  void dropThumb();
  void pressOnText();
  Editor& ed_;
};

}  // namespace brimol
