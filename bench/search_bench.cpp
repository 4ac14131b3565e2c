// Find and replace in a 100 MB document of two million lines held in memory,
// measured in the same run as `grep -c` and `sed` on the same file.
//
// How to run (a Release build in a folder of its own), or bench/search_vs_tools.sh:
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target brimol_bench -j2
//   build-rel/brimol_bench --benchmark_filter='Search|Grep|Sed'
// The document is English words from the word list in lines of 20 to 76
// characters ending in CR LF; it is written once into the temporary folder
// ($TMPDIR or /tmp) and removed at the end.  One word, "needlequux", stands
// only on its last line; "zebrinox" stands on 30,000 lines.  Read the
// results as:
//   BM_SearchFindLastLine against BM_GrepCount: the find (Repeat of a find
//   from the top of the document: the scan, the cursor placed, the line
//   count brought up to date, the window drawn) may take at most as long as
//   grep -c reads the file from the page cache;
//   BM_SearchReplaceAll against BM_SedReplace: replace all (options GN) of
//   the 30,000 occurrences may take at most twice as long as sed writing
//   the replaced file.  The replace runs back and forth (zebrinox to
//   gazellerix, then back), 30,000 replacements each time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "search/scan.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using brimol::EditWindow;
using brimol::LineRecord;
using brimol::test::Harness;

constexpr long kLines = 2000000;
constexpr long kOccurrences = 30000;
constexpr const char* kNeedle = "needlequux";
constexpr const char* kWord = "zebrinox";
constexpr const char* kOtherWord = "gazellerix";

class BigFile {
 public:
  BigFile() {
    std::vector<std::string> words;
    std::ifstream list("/usr/share/dict/american-english", std::ios::binary);
    for (std::string w; std::getline(list, w);) {
      bool plain = !w.empty() && w.size() < 12;
      for (char c : w) plain = plain && c >= 'a' && c <= 'z';
      if (plain) words.push_back(w);
    }
    if (words.empty()) words = {"alpha", "beta", "gamma", "delta", "epsilon"};
    std::mt19937 rng(12345);
    path_ = (fs::temp_directory_path() / ("brimol-search-" + std::to_string(::getpid()) + ".txt")).string();
    outPath_ = path_ + ".out";
    std::ofstream f(path_, std::ios::binary);
    std::string line;
    long placed = 0;
    for (long i = 0; i < kLines; ++i) {
      const std::size_t target = 20 + static_cast<std::size_t>((i * 37) % 57);
      line.clear();
      if (i % 66 == 33 && placed < kOccurrences) {
        line = kWord;
        ++placed;
      }
      while (line.size() < target) {
        if (!line.empty()) line += ' ';
        line += words[rng() % words.size()];
      }
      if (line.size() > 76) line.resize(76);
      if (i == kLines - 1) line += std::string(" ") + kNeedle;
      line += "\r\n";
      f << line;
    }
    size_ = static_cast<uint64_t>(f.tellp());
  }
  ~BigFile() {
    std::remove(path_.c_str());
    std::remove(outPath_.c_str());
  }
  const std::string& path() const { return path_; }
  const std::string& outPath() const { return outPath_; }
  uint64_t size() const { return size_; }

 private:
  std::string path_, outPath_;
  uint64_t size_ = 0;
};

const BigFile& bigFile() {
  static BigFile file;
  return file;
}

// An editor holding the document, read from the file as the user opens it.
struct Document {
  Document() {
    h.editor.status.verifyCounts = false;
    fs::create_symlink(bigFile().path(), h.hostPath("big.txt"));
    h.start();
    h.editor.doc.documentName = "C:\\BIG.TXT";
    h.editor.files.openFile(false);
  }
  LineRecord* first() {
    LineRecord* l = h.win().currentLine;
    while (l->prev) l = l->prev;
    return l;
  }
  void cursorToTop() {
    EditWindow& w = h.win();
    w.topLine = w.currentLine = first();
    w.cursorRow = 1;
    w.cursorCol = 1;
    h.editor.render.refresh();
  }
  long count(const std::string& word) {
    long n = 0;
    int col = 1;
    for (LineRecord* l = first(); (l = brimol::searchForward(l, word, col, {})); ++col) ++n;
    return n;
  }
  Harness h;
};

Document& document() {
  static Document d;
  return d;
}

void BM_SearchFindLastLine(benchmark::State& state) {
  Document& d = document();
  d.h.editor.findTexts.text = kNeedle;
  d.h.editor.findTexts.options = "";
  d.h.editor.search.lastWasReplace = false;
  for (auto _ : state) {
    state.PauseTiming();
    d.cursorToTop();
    state.ResumeTiming();
    d.h.editor.search.repeatCommand();
    state.PauseTiming();
    if (d.h.win().currentLine->next != nullptr || d.h.editor.search.notFound) state.SkipWithError("not found");
    state.ResumeTiming();
  }
  state.counters["bytes_per_second"] =
      benchmark::Counter(static_cast<double>(bigFile().size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The scan alone, for scale: the find above less the cursor placement and
// the line count.
void BM_SearchScanOnly(benchmark::State& state) {
  Document& d = document();
  LineRecord* first = d.first();
  for (auto _ : state) {
    int col = 1;
    LineRecord* found = brimol::searchForward(first, kNeedle, col, {});
    if (!found || found->next) state.SkipWithError("not found");
    benchmark::DoNotOptimize(found);
  }
}

void BM_SearchReplaceAll(benchmark::State& state) {
  Document& d = document();
  bool forth = true;
  d.h.editor.findTexts.options = "GN";
  d.h.editor.search.lastWasReplace = true;
  for (auto _ : state) {
    state.PauseTiming();
    d.h.editor.findTexts.text = forth ? kWord : kOtherWord;
    d.h.editor.search.replacement = forth ? kOtherWord : kWord;
    d.cursorToTop();
    state.ResumeTiming();
    d.h.editor.search.repeatCommand();
    state.PauseTiming();
    if (d.count(forth ? kOtherWord : kWord) != kOccurrences || d.count(forth ? kWord : kOtherWord) != 0)
      state.SkipWithError("not every occurrence replaced");
    forth = !forth;
    state.ResumeTiming();
  }
}

void runTool(benchmark::State& state, const std::string& cmd) {
  bigFile();
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError(("failed: " + cmd).c_str());
}

void BM_GrepCount(benchmark::State& state) {
  runTool(state, std::string("grep -c ") + kNeedle + " '" + bigFile().path() + "' > /dev/null");
  state.counters["bytes_per_second"] =
      benchmark::Counter(static_cast<double>(bigFile().size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SedReplace(benchmark::State& state) {
  runTool(state, std::string("sed 's/") + kWord + "/" + kOtherWord + "/g' '" + bigFile().path() + "' > '" +
                     bigFile().outPath() + "'");
}

}  // namespace

BENCHMARK(BM_GrepCount)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SearchFindLastLine)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SearchScanOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SedReplace)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SearchReplaceAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
