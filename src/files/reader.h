// Document reading: a document file into lines of the line store (the line
// ends, the end-of-file mark, long lines split at 255, UTF-8 or bytes), the
// read-file command (^KR), clearing a whole text, and turning typed names
// into full paths.
#pragma once

#include <string>

#include "files/document.h"

namespace brimol {

class Editor;

class DocumentReader {
 public:
  explicit DocumentReader(Editor& ed) : ed_(ed) {}

  void expandFileName(std::string& name);
  // An expanded name in the DOS form the editor shows: the folders and the
  // file that exist by their DOS names (long host names by their aliases),
  // so that a host path typed as it is shows as the directory list and the
  // command line show it.  Left as it is when it names no place on drive C:.
  void dosForm(std::string& name);
  // Reads the file into the current window's text and tells what was found
  // out about it: its form, and whether it was read only in part.  When
  // opening, lines ended by LF alone in a file of CR LF line ends are marked
  // so (a document keeps its file's line ends); inserted text (^KR) takes
  // the document's line ends instead.
  DocumentFile readTextFile(const std::string& name, bool opening = false);
  void readFileCommand();
  void clearText();

  // The name offered by ^KR and by Write block.
  std::string readWriteName;

 private:
  Editor& ed_;
};

}  // namespace brimol
