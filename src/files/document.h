// The state of the document in the current window: its name, whether it has
// changed since it was read or written, whether it has a name yet, and
// whether its file existed when it was opened (so a backup may be made).
#pragma once

#include <string>

namespace brimol {

struct DocumentState {
  std::string documentName;  // full DOS path, up to 66 characters
  bool textChanged = false;
  bool unnamed = false;
  bool onDisk = false;

  void setChanged() { textChanged = true; }
};

}  // namespace brimol
