// Document reading: a document file into lines of the line store (the line
// ends, the end-of-file mark, long lines split at 255), the read-file command
// (^KR), clearing a whole text, and turning typed names into full paths.
#pragma once

#include <string>

namespace brimol {

class Editor;

class DocumentReader {
 public:
  explicit DocumentReader(Editor& ed) : ed_(ed) {}

  void expandFileName(std::string& name);
  void readTextFile(const std::string& name);
  void readFileCommand();
  void clearText();

  // The name offered by ^KR and by Write block.
  std::string readWriteName;

 private:
  Editor& ed_;
};

}  // namespace brimol
