#include "core/editor.h"

#include <algorithm>
#include <vector>

namespace brimol {

Editor::Editor(Platform& p)
    : platform(p),
      lines(*this),
      windows(*this),
      typing(*this),
      video(*this),
      render(*this),
      status(*this),
      messages(*this),
      keys(*this),
      dispatch(*this),
      app(*this),
      mouse(*this),
      cursor(*this),
      format(*this),
      markers(*this),
      deletion(*this),
      blocks(*this),
      search(*this),
      reader(*this),
      writer(*this),
      files(*this),
      paramFile(*this),
      help(*this),
      macroFile(*this),
      emergency(*this),
      menuBar(*this),
      prompts(*this),
      toggles(*this),
      print(*this),
      recorder(*this),
      shell(*this),
      dictionaries(*this),
      spell(*this) {
  macros.reset();
}

Editor::~Editor() {
  // The emergency copies read this editor's text: not once it is gone.
  if (platform.emergencyHook() == &emergency) platform.setEmergencyHook(nullptr);
  // Free the documents of the open windows and the undelete list.  (In
  // normal builds the pools would release them anyway; sanitizer builds
  // allocate lines one by one and would report them as lost.)
  std::vector<int> freed;
  EditWindow* w = windows.first;
  do {
    if (!w || !w->topLine) break;
    if (std::find(freed.begin(), freed.end(), w->documentId) == freed.end()) {
      freed.push_back(w->documentId);
      LineRecord* l = w->topLine;
      while (l->prev) l = l->prev;
      lines.freeChain(l);
    }
    w = w->next;
  } while (w && w != windows.first);
  lines.clearUndelete();
}

}  // namespace brimol
