// Window rendering: the text rows of a window with sideways scroll, block
// colour, visible control characters and page-break rules, built in the
// shadow screen and copied out in one pass; the single-row update used after
// each typed character; and Refresh, the standard end of every command.
#pragma once

namespace brimol {

class Editor;
struct EditWindow;
struct LineRecord;

class Renderer {
 public:
  explicit Renderer(Editor& ed) : ed_(ed) {}

  static constexpr unsigned char kControlAttr = 112;
  static constexpr unsigned char kPageBreakAttr = 7;

  void refresh();
  void drawWindow(EditWindow& w);
  void drawCursorLine(const LineRecord& line);
  void keepCursorVisible();
  void markBlockInnerLines();
  void clearBlock();
  // Puts the hardware cursor on the current window's cursor cell.
  void placeCursor();

 private:
  Editor& ed_;
};

}  // namespace brimol
