// The data directory is found from where the executable lies: installed
// (<prefix>/bin/brimol and <prefix>/share/brimol) before the build tree's
// data/ beside it.
#include "platform/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

TEST(DataDirectory, InstalledBeforeBuildTreeAndNothingWithout) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // made under the temporary folder
    std::vector<std::string> files;    // plain files made there
    std::string executable;            // relative to it
    std::string found;                 // relative to it; "" for none
  };
  const Case cases[] = {
      {"installed", {"usr/bin", "usr/share/brimol"}, {}, "usr/bin/brimol", "usr/share/brimol"},
      {"build tree", {"build/data"}, {}, "build/brimol", "build/data"},
      {"installed wins", {"p/bin/data", "p/share/brimol"}, {}, "p/bin/brimol", "p/share/brimol"},
      {"neither", {"opt/bin", "opt/share"}, {}, "opt/bin/brimol", ""},
      {"a file named data is no folder", {"b"}, {"b/data"}, "b/brimol", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path root = fs::canonical(dir.path());
    for (const std::string& f : c.folders) fs::create_directories(root / f);
    for (const std::string& f : c.files) std::ofstream(root / f) << "x";
    std::string want = c.found.empty() ? "" : (root / c.found).string();
    EXPECT_EQ(findDataDirectory((root / c.executable).string(), "../share/brimol"), want);
  }
}

TEST(DataDirectory, TheRunningProgramIsFound) {
  std::string self = runningExecutable("brimol_tests");
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(fs::exists(self));
  EXPECT_EQ(fs::path(self).filename(), "brimol_tests");
}

}  // namespace
}  // namespace brimol::test
