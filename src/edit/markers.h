// The nine place markers, each a line or none.  They belong to the editor,
// not to a document or a window: a marker follows its line through every
// edit of it and is cleared when the line leaves its document.
#pragma once

#include <array>

namespace brimol {

class Editor;
struct LineRecord;

class MarkerTable {
 public:
  explicit MarkerTable(Editor& ed) : ed_(ed) {}

  std::array<LineRecord*, 9> lines{};

  void clearLine(const LineRecord* line) {
    for (auto& m : lines)
      if (m == line) m = nullptr;
  }
  void clearAll() { lines.fill(nullptr); }

  // Marker n (1..9) to the current window's cursor line.
  void set(int n);
  // To the line of marker n, in whichever window shows it: shown on the
  // window's first text row, the cursor column kept.
  void goTo(int n);
  // ^K M and ^Q J: the number from a prompt (shared by both), then as above.
  void promptSet();
  void promptGoTo();

 private:
  Editor& ed_;
};

}  // namespace brimol
