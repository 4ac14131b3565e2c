// Screen row 1, the status line: file name or recording notice, menu hint or
// zoom mark, the Caps Lock, word-wrap and Num Lock marks, page, line and
// column.  Each window's ruler with its margins and tab stops, and the scroll
// bar in column 80.  Also keeps the page and line numbers current.
#pragma once

#include <string>

namespace brimol {

class Editor;
struct EditWindow;

class StatusLine {
 public:
  explicit StatusLine(Editor& ed) : ed_(ed) {}

  void reset();

  void drawFileField();
  void drawStatusLine(EditWindow& w);
  void drawRuler(int tabSize);
  // The idle work of the main loop; gives way as soon as a key is waiting.
  void updatePageAndLine();
  void computeThumb(EditWindow& w);
  void drawScrollBar(EditWindow& w);

  // Counts the cursor line of w afresh (line in page, page, index, total)
  // into its position cache; false when a key arrived and the count gave way.
  bool countPositions(EditWindow& w);

  std::string statusTemplate = "F10:MENU           Pg  1 Ln    1 Col   1";
  int pageNumber = 1;
  int thumbRow = 0;
  int linesPerCell = 1;
  // When set, every cached count is checked against a full walk of the
  // document (tests turn this on).
  bool verifyCounts = false;

 private:
  bool keyWaiting();
  void fullCount(EditWindow& w);
  Editor& ed_;
};

}  // namespace brimol
