// Spell-checking a 1 MB document of correctly spelt words, measured in the
// same run as `hunspell -l` with its en_US dictionary on the same text.
//
// How to run (a Release build in a folder of its own), or bench/spell_vs_hunspell.sh:
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target brimol_bench -j2
//   build-rel/brimol_bench --benchmark_filter='Spell|Hunspell'
// The document holds words of the main dictionary's word list picked at
// random (the same every run), in lines of at most 70 characters; it is
// written once into the temporary folder and removed at the end.  Read the
// results as: words_per_second of BM_SpellCheckDocument against that of
// BM_HunspellList (hunspell's own start-up, BM_HunspellStartup, is part of
// its time as the check's dictionary set-up is part of ours).  The goal is
// at least 3 times hunspell's rate.  Without hunspell (apt-get install
// hunspell hunspell-en-us) its benchmarks are skipped with a message.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using brimol::test::Harness;

constexpr std::size_t kDocumentBytes = 1000000;

class Document {
 public:
  Document() {
    std::ifstream list("/usr/share/dict/american-english", std::ios::binary);
    std::vector<std::string> words;
    for (std::string w; std::getline(list, w);) {
      bool ascii = !w.empty();
      for (unsigned char c : w) ascii = ascii && c < 128;
      bool possessive = w.size() > 2 && w.compare(w.size() - 2, 2, "'s") == 0;
      if (ascii && !possessive) words.push_back(w);
    }
    if (words.empty()) return;
    std::mt19937 pick(19890);
    std::uniform_int_distribution<std::size_t> any(0, words.size() - 1);
    std::size_t bytes = 0;
    std::string line;
    while (bytes < kDocumentBytes) {
      const std::string& w = words[any(pick)];
      if (!line.empty() && line.size() + 1 + w.size() > 70) {
        bytes += line.size() + 1;
        lines_.push_back(line);
        line.clear();
      }
      if (!line.empty()) line += ' ';
      line += w;
      ++words_;
    }
    lines_.push_back(line);
    path_ = (fs::temp_directory_path() / ("brimol-spell-bench-" + std::to_string(::getpid()) + ".txt")).string();
    std::ofstream f(path_, std::ios::binary);
    for (const std::string& l : lines_) f << l << '\n';
    empty_ = path_ + ".empty";
    std::ofstream(empty_, std::ios::binary);
  }
  ~Document() {
    if (!path_.empty()) std::remove(path_.c_str());
    if (!empty_.empty()) std::remove(empty_.c_str());
  }
  const std::vector<std::string>& lines() const { return lines_; }
  long words() const { return words_; }
  const std::string& path() const { return path_; }
  const std::string& emptyPath() const { return empty_; }

 private:
  std::vector<std::string> lines_;
  long words_ = 0;
  std::string path_, empty_;
};

const Document& document() {
  static Document d;
  return d;
}

void BM_SpellCheckDocument(benchmark::State& state) {
  const Document& doc = document();
  if (doc.lines().empty()) {
    state.SkipWithError("no word list at /usr/share/dict/american-english (package wamerican)");
    return;
  }
  Harness h;
  h.editor.status.verifyCounts = false;
  fs::create_directories(h.hostPath("data"));
  for (const char* name : {"brimain.dic", "briram.dic"})
    fs::create_symlink(fs::path(BRIMOL_BENCH_DATA_DIR) / name, h.hostPath(std::string("data/") + name));
  h.platform.setDataDirectory("C:\\DATA");
  h.start();
  h.load(doc.lines());
  brimol::EditWindow& w = h.win();
  brimol::LineRecord* first = w.topLine;
  brimol::LineRecord* last = first;
  while (last->next) last = last->next;
  for (auto _ : state) {
    state.PauseTiming();
    w.topLine = w.currentLine = first;
    w.cursorRow = w.cursorCol = w.lineInPage = 1;
    state.ResumeTiming();
    try {
      // An unknown word would wait for a key that never comes.
      h.editor.spell.run();
    } catch (const brimol::ScriptExhausted&) {
      state.SkipWithError("the check stopped on a word it did not know");
      return;
    }
  }
  if (w.currentLine != last) state.SkipWithError("the check did not reach the end");
  state.counters["words"] = static_cast<double>(doc.words());
  state.counters["words_per_second"] =
      benchmark::Counter(static_cast<double>(doc.words()), benchmark::Counter::kIsIterationInvariantRate);
}

bool haveHunspell() {
  return std::system("command -v hunspell > /dev/null 2>&1 && test -f /usr/share/hunspell/en_US.dic") == 0;
}

void runHunspell(benchmark::State& state, const std::string& file, bool countWords) {
  if (!haveHunspell()) {
    state.SkipWithError("hunspell with en_US is not installed (apt-get install hunspell hunspell-en-us)");
    return;
  }
  const std::string cmd = "hunspell -l -d en_US '" + file + "' > /dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("hunspell failed");
  if (countWords) {
    state.counters["words"] = static_cast<double>(document().words());
    state.counters["words_per_second"] =
        benchmark::Counter(static_cast<double>(document().words()), benchmark::Counter::kIsIterationInvariantRate);
  }
}

void BM_HunspellList(benchmark::State& state) { runHunspell(state, document().path(), true); }
void BM_HunspellStartup(benchmark::State& state) { runHunspell(state, document().emptyPath(), false); }

BENCHMARK(BM_SpellCheckDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_HunspellList)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_HunspellStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
