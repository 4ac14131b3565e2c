// A folder of many long names (averylongname_00001.txt ...): building its
// short aliases, listing it through the DOS layer, and starting the editor in
// it, against listing the same folder with readdir and with `ls`.
//
// How to run (a Release build in a folder of its own):
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target brimol_bench -j2
//   build-rel/brimol_bench --benchmark_filter='Folder'
// The folders are made once in the temporary folder ($TMPDIR or /tmp) and
// removed at the end.  Read the results as:
//   BM_FolderAliases: the aliases of all names, from the sorted listing;
//   BM_FolderListDos (findFirst/findNext of *.*, as the directory list does,
//   which looks at every file as `ls -l` does) against BM_FolderLsL;
//   BM_FolderStart (the editor started in the folder, up to its first
//   screen) against BM_FolderReaddir and BM_FolderLs: the start may take
//   100 ms more than listing the folder.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/editor.h"
#include "platform/dos_fs.h"
#include "platform/headless.h"

namespace {

namespace fs = std::filesystem;

std::string longName(long i) {
  char name[64];
  std::snprintf(name, sizeof name, "averylongname_%05ld.txt", i);
  return name;
}

// A folder holding `count` empty files of long names, made once per count.
// A folder that has just changed is listed afresh at every look (a change
// within the same clock tick would not show in its time), so the folder is
// left to settle before it is measured, as a folder the user starts in has.
class LongNameFolder {
 public:
  explicit LongNameFolder(long count) {
    root_ = (fs::temp_directory_path() / ("brimol-bench-folder-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(count)))
                .string();
    path_ = root_ + "/names";
    fs::create_directories(path_);
    for (long i = 1; i <= count; ++i) std::ofstream(path_ + "/" + longName(i));
    std::this_thread::sleep_for(std::chrono::seconds(3));
  }
  ~LongNameFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }
  const std::string& path() const { return path_; }

 private:
  std::string root_, path_;
};

const LongNameFolder& folder(long count) {
  static std::map<long, std::unique_ptr<LongNameFolder>> made;
  auto& f = made[count];
  if (!f) f = std::make_unique<LongNameFolder>(count);
  return *f;
}

void BM_FolderAliases(benchmark::State& state) {
  std::vector<std::string> names;
  for (long i = 1; i <= state.range(0); ++i) names.push_back(longName(i));
  std::sort(names.begin(), names.end());
  std::size_t got = 0;
  for (auto _ : state) {
    std::map<std::string, std::string> remembered;
    got = brimol::dosNamesOf(names, remembered).size();
  }
  if (got != names.size()) state.SkipWithError("names went missing");
}

void BM_FolderReaddir(benchmark::State& state) {
  const std::string& dir = folder(state.range(0)).path();
  long n = 0;
  for (auto _ : state) {
    n = 0;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
  }
  if (n != state.range(0)) state.SkipWithError("readdir missed names");
}

void BM_FolderLs(benchmark::State& state) {
  const std::string cmd = "ls '" + folder(state.range(0)).path() + "' > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("ls failed");
}

void BM_FolderLsL(benchmark::State& state) {
  const std::string cmd = "ls -l '" + folder(state.range(0)).path() + "' > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("ls -l failed");
}

void BM_FolderListDos(benchmark::State& state) {
  const LongNameFolder& f = folder(state.range(0));
  long n = 0;
  for (auto _ : state) {
    // A new file system each time: nothing is known of the folder yet.
    brimol::DosFileSystem dos(f.root(), f.path());
    brimol::DosFindData d;
    n = 0;
    for (int err = dos.findFirst("*.*", 0, d); err == 0; err = dos.findNext(d)) ++n;
  }
  if (n != state.range(0)) state.SkipWithError("the listing missed names");
}

void BM_FolderStart(benchmark::State& state) {
  const LongNameFolder& f = folder(state.range(0));
  for (auto _ : state) {
    auto* p = new brimol::HeadlessPlatform(f.root(), f.path());
    auto* ed = new brimol::Editor(*p);
    p->pushKey(27);  // the Open File prompt of the start-up
    ed->app.startup("");
    ed->app.runPass();
    state.PauseTiming();
    delete ed;
    delete p;
    state.ResumeTiming();
  }
}

#define FOLDER_SIZES Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_FolderAliases)->FOLDER_SIZES;
BENCHMARK(BM_FolderReaddir)->FOLDER_SIZES;
BENCHMARK(BM_FolderLs)->FOLDER_SIZES;
BENCHMARK(BM_FolderLsL)->FOLDER_SIZES;
BENCHMARK(BM_FolderListDos)->FOLDER_SIZES;
BENCHMARK(BM_FolderStart)->FOLDER_SIZES;

}  // namespace
