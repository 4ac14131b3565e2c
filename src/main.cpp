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
    arg = platform.dos().dosPathOf(argv[1]);
    if (arg.empty()) {
      platform.stop();
      std::fprintf(stderr, "brimol: %s: the path has no DOS name of at most 66 characters\n", argv[1]);
      return 1;
    }
  }
  {
    brimol::Editor editor(platform);
    editor.app.startup(arg);
    editor.app.run();
  }
  platform.stop();
  return 0;
}
