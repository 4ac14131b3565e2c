// The eleven help pages: fixed texts in a framed box that hangs from the
// menu bar, shown until Enter or Esc and then removed, leaving the screen
// as it was.
#pragma once

#include <string>
#include <vector>

namespace brimol {

class Editor;

struct HelpLine {
  int row;
  const char* text;
};

struct HelpPage {
  int width;      // of the box
  int height;
  int lineWidth;  // every text is padded with blanks to this width
  std::vector<HelpLine> lines;
};

// The pages, in the order of the Help menu's items.
namespace help {
constexpr int kQuickCommands = 1, kWordstarCommands = 2, kFunctionKeys = 3, kPrinting = 4, kBlockCommands = 5,
              kSearchCommands = 6, kGoToCommands = 7, kDefaults = 8, kWindowCommands = 9, kFileCommands = 10,
              kMacros = 11;
constexpr int kPageCount = 11;
}  // namespace help

class HelpPages {
 public:
  explicit HelpPages(Editor& ed) : ed_(ed) {}

  // Page n (1..11); null for any other number.
  static const HelpPage* page(int n);
  // Shows page n until Enter or Esc, then removes it.
  void show(int n);

 private:
  void drawColourChart();
  Editor& ed_;
};

}  // namespace brimol
