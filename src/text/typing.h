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

  void typeCharacter(uint8_t c);
  void newLine();
  void wordWrap(int k);
  void justifyLine(LineRecord* line, bool on, int k);

  // Justification starts from the left and alternates line by line.
  bool justifyFromLeft = true;

 private:
  void autoIndent();
  Editor& ed_;
};

}  // namespace brimol
