// Opening and saving a 100 MB document of two million lines, measured in the
// same run as `wc -l` and `cat` on the same file, and the peak memory of the
// process against the file's size.
//
// How to run (a Release build in a folder of its own):
//   cmake -S /work/main -B /work/main/build-files-rel -DCMAKE_BUILD_TYPE=Release
//   cmake --build /work/main/build-files-rel --target brimol_bench -j2
//   /work/main/build-files-rel/brimol_bench --benchmark_filter='File'
// The document is written once into the temporary folder ($TMPDIR or /tmp)
// and removed at the end.  Read the results as:
//   BM_FileOpen against BM_FileWcL: opening may take at most twice as long;
//   BM_FileSave against BM_FileCat (and BM_FileCatSync: the save, like
//   cat + sync, waits until the new file is on the disk before it replaces
//   the old one);
//   the counter peak_rss_per_file_byte of BM_FileOpen: the process's peak
//   memory divided by the file's size, at most 2.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using brimol::LineRecord;
using brimol::test::Harness;

constexpr long kLines = 2000000;

// The document: lines of 20 to 76 letters and blanks (48 on average), each
// ending in CR LF, 100 MB in all.
class BigFile {
 public:
  BigFile() {
    path_ = (fs::temp_directory_path() / ("brimol-bench-" + std::to_string(::getpid()) + ".txt")).string();
    std::ofstream f(path_, std::ios::binary);
    std::string line;
    for (long i = 0; i < kLines; ++i) {
      int n = 20 + static_cast<int>((i * 37) % 57);
      line.clear();
      for (int c = 0; c < n; ++c)
        line += (c % 7 == 6 && c + 1 < n) ? ' ' : static_cast<char>('a' + (i + c) % 26);
      line += "\r\n";
      f << line;
    }
    size_ = static_cast<uint64_t>(f.tellp());
  }
  ~BigFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  uint64_t size() const { return size_; }

 private:
  std::string path_;
  uint64_t size_ = 0;
};

const BigFile& bigFile() {
  static BigFile file;
  return file;
}

// An editor whose drive C: holds the document as BIG.TXT.
struct Setup {
  Setup() {
    h.editor.status.verifyCounts = false;
    fs::create_symlink(bigFile().path(), h.hostPath("big.txt"));
    h.start();
  }
  void open() {
    h.editor.doc.documentName = "C:\\BIG.TXT";
    h.editor.files.openFile(false);
  }
  Harness h;
};

double peakRssBytes() {
  struct rusage u {};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) * 1024.0;
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

void BM_FileWcL(benchmark::State& state) {
  const std::string cmd = "wc -l '" + bigFile().path() + "' > /dev/null";
  for (auto _ : state) run(cmd);
}

void BM_FileCat(benchmark::State& state) {
  const std::string out = bigFile().path() + ".cat";
  const std::string cmd = "cat '" + bigFile().path() + "' > '" + out + "'";
  for (auto _ : state) run(cmd);
  std::remove(out.c_str());
}

void BM_FileCatSync(benchmark::State& state) {
  const std::string out = bigFile().path() + ".cat";
  const std::string cmd = "cat '" + bigFile().path() + "' > '" + out + "' && sync '" + out + "'";
  for (auto _ : state) run(cmd);
  std::remove(out.c_str());
}

void BM_FileOpen(benchmark::State& state) {
  bigFile();
  long lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto* s = new Setup;
      state.ResumeTiming();
      s->open();
      state.PauseTiming();
      lines = s->h.editor.lines.liveLines();
      delete s;
    }
    state.ResumeTiming();
  }
  if (lines != kLines + 0) state.SkipWithError("the document was not read whole");
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["file_MB"] = static_cast<double>(bigFile().size()) / 1e6;
  state.counters["peak_rss_MB"] = peakRssBytes() / 1e6;
  state.counters["peak_rss_per_file_byte"] = peakRssBytes() / static_cast<double>(bigFile().size());
}

void BM_FileSave(benchmark::State& state) {
  Setup s;
  s.open();
  LineRecord* first = s.h.editor.win().topLine;
  while (first->prev) first = first->prev;
  for (auto _ : state) {
    if (!s.h.editor.writer.writeLines("C:\\OUT.TXT", first)) state.SkipWithError("the save failed");
  }
  if (fs::file_size(s.h.hostPath("out.txt")) != bigFile().size()) state.SkipWithError("the saved file differs");
}

BENCHMARK(BM_FileWcL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FileOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FileCat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FileCatSync)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FileSave)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
