// Finding the program's own files: the current directory, the folders of
// PATH, the start-up directory, then the folder of the installed data files.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

TEST(FindProgramFile, SearchesInOrderAndGivesTheFullPath) {
  Harness h;
  for (const char* d : {"docs", "bin", "tools", "share/brimol"}) fs::create_directories(h.hostPath(d));
  h.writeFile("prelk.ini", "start-up");
  h.writeFile("tools/brimain.dic", "on the path");
  h.writeFile("share/brimol/epson.prd", "data");
  h.writeFile("share/brimol/prelk.mac", "data");
  h.writeFile("docs/prelk.mac", "current");
  h.platform.setEnv("PATH", "C:\\BIN;C:\\TOOLS");
  h.platform.setDataDirectory("C:\\SHARE\\BRIMOL");
  h.start();
  ASSERT_EQ(h.platform.dos().changeDirectory("C:\\DOCS"), 0);
  struct Case {
    std::string name;
    bool found;
    std::string result;
  } cases[] = {
      {"PRELK.MAC", true, "C:\\DOCS\\PRELK.MAC"},               // the current directory comes first
      {"BRIMAIN.DIC", true, "C:\\TOOLS\\BRIMAIN.DIC"},          // along PATH
      {"PRELK.INI", true, "C:\\PRELK.INI"},                     // the start-up directory
      {"EPSON.PRD", true, "C:\\SHARE\\BRIMOL\\EPSON.PRD"},      // the data directory
      {"C:\\ELSE\\EPSON.PRD", true, "C:\\SHARE\\BRIMOL\\EPSON.PRD"},  // by its base name
      {"NONE.DIC", false, "NONE.DIC"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(h.editor.messages.findProgramFile(name), c.found) << c.name;
    EXPECT_EQ(name, c.result) << c.name;
  }
}

}  // namespace
}  // namespace brimol::test
