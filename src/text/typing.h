// Typing: characters into the current line in insert or overwrite mode, Enter,
// auto indent, word wrap at the right margin and justification of wrapped
// lines.
#pragma once

#include <cstdint>

namespace brimol {

class Editor;
struct LineRecord;

class Typing {
 public:
  explicit Typing(Editor& ed) : ed_(ed) {}

  // Both return false when they refused and reported why; a character
  // ignored at column 256 or on a page-break line is no failure.
  bool typeCharacter(uint8_t c);
  bool newLine();
  // Pasted text is typed as it came: its characters without word wrap (a
  // line full up to column 255 goes on on a new line rather than refuse
  // them), its line ends without auto indent.
  bool typePasted(uint8_t c);
  bool newLinePasted();
  void wordWrap(int k);
  void justifyLine(LineRecord* line, bool on, int k);

  // Justification starts from the left and alternates line by line.
  bool justifyFromLeft = true;

 private:
  void autoIndent();
  // Enter in each mode; false when nothing was split or moved (the failure
  // has been reported).
  bool splitLine();
  bool moveToNextLine();
  // Inserts one blank at position p of a line that has room for it, keeping
  // the block columns in step (justification).
  void insertJustifySpace(LineRecord* line, int p);

  Editor& ed_;
  // The capacity the new line of a split had before auto indent grew it, so
  // that auto indent can tell a block end sitting at the end of that buffer.
  int splitCapacity_ = 0;
  // Set while a pasted character is typed: no word wrap.
  bool noWrap_ = false;
};

}  // namespace brimol
