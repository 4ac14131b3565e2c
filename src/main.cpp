// brimol [FILE]: the editor in a terminal.
#include <cstdio>
#include <string>

#include "core/editor.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  brimol::TerminalPlatform platform;
  if (!platform.start()) return 1;
  std::string arg;
  if (argc > 1) {
    // The document's DOS name.  A path without one (too long, or in a folder
    // that does not exist) is passed on as it is, so that opening it reports
    // the error and the editor runs on an empty document.
    arg = platform.dos().dosPathOf(argv[1]);
    if (arg.empty()) arg = argv[1];
  }
  {
    brimol::Editor editor(platform);
    editor.app.startup(arg);
    editor.app.run();
  }
  platform.stop();
  return 0;
}
