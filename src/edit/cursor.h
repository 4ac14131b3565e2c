// Cursor movement and go-to on the current window: by character, word, line,
// page, to the ends of a line, the screen and the document, to a line or a
// column; the Tab key; and the one-line scrolls of the scroll bar.
#pragma once

namespace brimol {

class Editor;
struct EditWindow;

class Cursor {
 public:
  explicit Cursor(Editor& ed) : ed_(ed) {}

  void charLeft();
  void charRight();
  void lineUp();
  void lineDown();
  void wordLeft();
  void wordRight();
  void pageUp();
  void pageDown();
  void startOfLine();
  void endOfLine();
  void topOfScreen();
  void bottomOfScreen();
  void topOfFile();
  void endOfFile();
  void tab();
  void goToLine(int n);
  void goToColumn(int n);
  void scrollBack();
  void scrollForward();
  void showCursorLineAtBottom();
  // Hardware cursor to its cell and the status line redrawn.
  void quickUpdate();

 private:
  // The cursor line moves one line down or up, with the page and line
  // numbers of the status line kept in step across page-break lines.  The
  // screen row and the top line are the caller's business.
  void enterNextLine(EditWindow& w);
  void enterPrevLine(EditWindow& w);
  // Character left onto the end of the line above (also word left).
  void wrapToLineAbove(EditWindow& w);
  // One step right for word right, into column 1 of the next line when the
  // cursor stands at or past the end of the buffer.
  void stepRight(EditWindow& w);
  // Blanks inserted at the cursor by Tab in insert mode; false when the
  // blanks could not be inserted (reported).
  bool insertTabBlanks(EditWindow& w, int target, int tabSize, bool blockEndAtBufferEnd);

  Editor& ed_;
};

}  // namespace brimol
