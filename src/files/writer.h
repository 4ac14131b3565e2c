// Document writing: the lines of a document back to disk in the same format,
// Save with its .BAK backup, Save As, Write block, and Quit with its
// questions.
#pragma once

#include <string>

namespace brimol {

class Editor;
struct LineRecord;

class DocumentWriter {
 public:
  explicit DocumentWriter(Editor& ed) : ed_(ed) {}

  bool writeLines(const std::string& name, LineRecord* first);
  bool save();
  bool saveAs();
  bool writeBlock();
  // The exit command: questions, then either back to editing, closing the
  // current window, or the shutdown sequence.
  void quit();

  std::string saveAsName;

 private:
  Editor& ed_;
};

}  // namespace brimol
