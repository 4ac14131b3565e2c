// The deletion commands at the cursor (character, backspace with the line
// join, word right, rest of the line, whole line) and the two character
// stores that bring deleted and backspaced characters back.  Removed lines
// go to the line store's undelete list (Esc brings them back).
#pragma once

#include <string>

namespace brimol {

class Editor;
struct LineRecord;

class Deletion {
 public:
  explicit Deletion(Editor& ed) : ed_(ed) {}

  // The longest either character store gets.
  static constexpr std::size_t kStoreSize = 255;
  // Stands for a line join in the backspace store; re-entered as Enter.
  static constexpr char kLineBreakMark = static_cast<char>(255);

  void deleteCharacter();
  void backspace();
  void deleteWordRight();
  void deleteToEndOfLine();
  void deleteLine();
  void undeleteCharacter();
  void unbackspaceCharacter();

  // What Del, ^G and ^T removed, oldest first; and what backspace removed,
  // most recent first.  Both live as long as the editor.
  std::string deleteBuffer;
  std::string backspaceBuffer;

 private:
  void storeDeleted(char c);
  void storeBackspaced(char c);
  // Types the first character of a store back at the cursor.
  void reenter(std::string& store);

  Editor& ed_;
};

}  // namespace brimol
