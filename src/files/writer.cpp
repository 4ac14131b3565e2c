#include "files/writer.h"

#include "core/editor.h"

namespace brimol {

bool DocumentWriter::writeLines(const std::string& name, LineRecord* first) {
  (void)name;
  (void)first;
  return false;
}

bool DocumentWriter::save() { return false; }

bool DocumentWriter::saveAs() { return false; }

bool DocumentWriter::writeBlock() { return false; }

void DocumentWriter::quit() {
  if (ed_.windows.secondWindowOpen) {
    ed_.windows.closeWindow();
    return;
  }
  ed_.app.shutdown();
}

}  // namespace brimol
