// The state of the document in the current window: its name, whether it has
// changed since it was read or written, whether it has a name yet, and
// whether its file existed when it was opened (so a backup may be made).
#pragma once

#include <string>

#include "files/host_text.h"

namespace brimol {

// What a document knows of the file it was read from.  It belongs to the
// document, so the windows exchange it with the name on a window switch.
struct DocumentFile {
  // The form its text is written back in.
  hosttext::TextForm form;
  // Only part of the file is in the text (memory ran out, ^U, a read
  // error): saving over the file would lose the rest.
  bool partial = false;
  // How many lines of the file are not (or not wholly) in the text; -1 when
  // that is not known.
  long unreadLines = -1;
};

struct DocumentState {
  std::string documentName;  // full DOS path, up to 66 characters
  bool textChanged = false;
  bool unnamed = false;
  bool onDisk = false;
  DocumentFile file;

  void setChanged() { textChanged = true; }
};

}  // namespace brimol
