// Cursor movement and go-to on the current window: by character, word, line,
// page, to the ends of a line, the screen and the document, to a line or a
// column; the Tab key; and the one-line scrolls of the scroll bar.
#pragma once

namespace brimol {

class Editor;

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
  Editor& ed_;
};

}  // namespace brimol
