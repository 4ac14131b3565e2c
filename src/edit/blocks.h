// The block commands: marking the begin and the end, hiding the block,
// going to either end, and copying, moving and deleting the marked text.
// The marks themselves are BlockMarks (one per editor) and the per-line
// columns blockStart/blockEnd.
//
// Only the lines of the block (and lines split off them) ever carry block
// columns, so marking and hiding touch those lines and never walk the rest
// of a document.  Copy, move and delete check the line lengths and get all
// the memory they need before they change any text: a refusal leaves both
// documents as they were.
#pragma once

#include <cstdint>
#include <vector>

namespace brimol {

class Editor;
struct EditWindow;
struct LineRecord;

class Blocks {
 public:
  explicit Blocks(Editor& ed) : ed_(ed) {}

  // At the current window's cursor (^K B, ^K K).
  void markBegin();
  void markEnd();
  void markBegin(LineRecord* line, int col);
  void markEnd(LineRecord* line, int col);
  // ^K H: forgets the block (the same as Renderer::clearBlock).
  void hide();
  void goToBegin();
  void goToEnd();

  void copy();
  void move();
  void remove();

  // Both ends set and, on the begin line, 0 < blockStart < blockEnd.
  bool usable() const;

  // Sets the columns of every line that may carry block columns to 0,
  // leaving the ends as they are: the lines from the begin to the end of a
  // complete block and the runs of marked lines next to either end.
  void zeroMarkedLines();
  // Every line strictly between the begin and the end line gets the whole
  // of its buffer marked; only for a complete block.
  void markInnerLines();

  // The window whose document holds the line, looking at the current
  // window first; null when no window shows it.
  EditWindow* windowHolding(const LineRecord* line);

 private:
  using Text = std::vector<uint8_t>;

  // A line of the given length fits within column 255 and its buffer holds
  // it (grown if need be); otherwise 41 or 35 is reported.
  bool roomFor(LineRecord& line, int length);

  // The usable test, and the end line found at or below the begin line;
  // counts the lines strictly between them.
  bool usableChain(long* inner = nullptr) const;
  // Whether the block lies in the other window's document.
  bool blockInOtherDocument();
  // The end of every block command: redraw on again, the current window
  // refreshed and the other one redrawn when it is on screen.
  void finish();

  void copyWithinLine();
  void copyLines();
  void moveWithinLine();
  void moveLines();
  void moveBeforeBlock();
  void moveAfterBlock();
  void removeWithinLine();
  void removeLines();

  Editor& ed_;
};

}  // namespace brimol
