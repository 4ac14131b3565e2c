// brimol [FILE [FILE2]]: the editor in a terminal.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/editor.h"
#include "platform/data_dir.h"
#include "platform/terminal.h"

#ifndef BRIMOL_VERSION
#define BRIMOL_VERSION "0"
#endif
#ifndef BRIMOL_DATA_RELATIVE
#define BRIMOL_DATA_RELATIVE "../share/brimol"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: brimol [OPTION]... [FILE [FILE2]]\n"
    "A full-screen text editor and small word processor for the terminal.\n"
    "\n"
    "FILE opens in the editor's window, FILE2 in a second window below it.\n"
    "Without FILE the editor asks for a file to open.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and the data directory in use, and exit\n"
    "  --             end of the options: what follows are file names\n"
    "\n"
    "In the editor F1 opens the help pages and F10 the menus; Alt-X ends it.\n"
    "The manual page brimol(1) tells more.\n";

// Exit status of a command line that cannot be used.
constexpr int kUsageError = 2;

int usageError(const std::string& what) {
  std::fprintf(stderr, "brimol: %s\nTry 'brimol --help' for more information.\n", what.c_str());
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  bool help = false, version = false, optionsEnded = false;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      if (a == "--") optionsEnded = true;
      else if (a == "-h" || a == "--help") help = true;
      else if (a == "-V" || a == "--version") version = true;
      else return usageError("unknown option '" + a + "'");
      continue;
    }
    if (!a.empty()) names.push_back(a);
  }

  const std::string dataFolder =
      brimol::findDataDirectory(brimol::runningExecutable(argc > 0 ? argv[0] : nullptr), BRIMOL_DATA_RELATIVE);
  brimol::TerminalPlatform platform(dataFolder);
  if (help) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (version) {
    // The data folder the editor will use: one it can reach by a DOS path.
    bool usable = !platform.dataDirectory().empty();
    std::printf("brimol %s (data directory: %s)\n", BRIMOL_VERSION, usable ? dataFolder.c_str() : "none found");
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (names.size() > 2) return usageError("at most two files can be named: one for each window");

  if (!platform.start()) return 1;
  // Each name in its DOS form.  A path without one (too long, or in a
  // folder that does not exist) is passed on as it is, so that opening it
  // reports the error and the editor runs on an empty document.
  std::string dosNames[2];
  for (std::size_t i = 0; i < names.size(); ++i) {
    dosNames[i] = platform.dos().dosPathOf(names[i]);
    if (dosNames[i].empty()) dosNames[i] = names[i];
  }
  {
    brimol::Editor editor(platform);
    editor.app.startup(dosNames[0], dosNames[1]);
    editor.app.run();
  }
  platform.stop();
  return 0;
}
