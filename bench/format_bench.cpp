// Reformatting (^B) one paragraph of 10,000 lines, measured in the same run
// as the editor's own document reader reading the same 10,000 lines from a
// file.
//
// How to run (a Release build in a folder of its own):
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target brimol_bench -j2
//   build-rel/brimol_bench --benchmark_filter='Format'
// Read the results as: BM_FormatReformat may take at most 10 times as long
// as BM_FormatRead.  The paragraph's lines are 20 to 76 characters long and
// the right margin is 60, so the reformat both breaks lines and fills them
// from the lines below.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using brimol::LineRecord;
using brimol::test::Harness;

constexpr long kLines = 10000;

// The paragraph: words of 1 to 9 letters between single blanks, with now
// and then a sentence end, CR LF after each line; no blank line.
class ParagraphFile {
 public:
  ParagraphFile() {
    path_ = (fs::temp_directory_path() / ("brimol-format-bench-" + std::to_string(::getpid()) + ".txt")).string();
    std::ofstream f(path_, std::ios::binary);
    unsigned seed = 12345;
    auto next = [&] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 0x7FFF;
    };
    for (long i = 0; i < kLines; ++i) {
      const std::size_t target = 20 + next() % 57;
      std::string line;
      while (line.size() < target) {
        if (!line.empty()) line += ' ';
        const int n = 1 + static_cast<int>(next() % 9);
        for (int c = 0; c < n; ++c) line += static_cast<char>('a' + next() % 26);
        if (next() % 10 == 0) line += ".  ";
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (line.size() > 76) line.resize(76);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      for (char ch : line)
        if (ch != ' ') ++letters_;
      f << line << "\r\n";
    }
  }
  ~ParagraphFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  long letters() const { return letters_; }

 private:
  std::string path_;
  long letters_ = 0;
};

const ParagraphFile& paragraphFile() {
  static ParagraphFile file;
  return file;
}

// An editor whose drive C: holds the paragraph as PARA.TXT.
struct Setup {
  Setup() {
    h.editor.status.verifyCounts = false;
    fs::create_symlink(paragraphFile().path(), h.hostPath("para.txt"));
    h.start();
  }
  void open() {
    h.editor.doc.documentName = "C:\\PARA.TXT";
    h.editor.files.openFile(false);
  }
  LineRecord* first() {
    LineRecord* l = h.editor.win().topLine;
    while (l->prev) l = l->prev;
    return l;
  }
  Harness h;
};

// Each run reads into a fresh editor, as a document is opened.
void BM_FormatRead(benchmark::State& state) {
  paragraphFile();
  long lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* s = new Setup;
    state.ResumeTiming();
    s->open();
    state.PauseTiming();
    lines = static_cast<long>(s->h.editor.lines.liveLines());
    delete s;
    state.ResumeTiming();
  }
  if (lines != kLines) state.SkipWithError("the paragraph was not read whole");
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_FormatReformat(benchmark::State& state) {
  paragraphFile();
  long after = 0;
  long letters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* s = new Setup;
    s->open();
    brimol::EditWindow& w = s->h.editor.win();
    w.leftMargin = 1;
    w.rightMargin = 60;
    w.cursorCol = 1;
    state.ResumeTiming();
    s->h.editor.format.reformatParagraph();
    state.PauseTiming();
    after = 0;
    letters = 0;
    for (LineRecord* l = s->first(); l; l = l->next) {
      ++after;
      for (int i = 1; i <= l->capacity; ++i)
        if (l->text[i] != ' ') ++letters;
    }
    delete s;
    state.ResumeTiming();
  }
  if (letters != paragraphFile().letters()) state.SkipWithError("the reformat lost text");
  state.counters["lines_after"] = static_cast<double>(after);
}

BENCHMARK(BM_FormatRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_FormatReformat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
