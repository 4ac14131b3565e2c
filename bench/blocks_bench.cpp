// Block copy, move and delete of 1,000,000 lines in a document of 2,000,000,
// measured in the same run as opening a file of 1,000,000 lines of the same
// text; and marking and hiding a block, whose cost must follow the block's
// size, not the document's.
//
// How to run (a Release build in a folder of its own):
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target brimol_bench -j2
//   build-rel/brimol_bench --benchmark_filter='Block'
// Read the results as:
//   BM_BlockCopy, BM_BlockMove and BM_BlockDelete against BM_BlockOpenFile,
//   and BM_BlockCopyFirst against BM_BlockOpenFileFirst (both into memory
//   the process never used): each may take at most as long as the open
//   (run with --benchmark_repetitions=5 and compare the medians: on a
//   virtual machine the first touch of new memory now and then costs many
//   times its usual price, in either benchmark);
//   BM_BlockMarkAndHide/10 (ten lines) in documents of 1,000 and 2,000,000
//   lines: the same time for both (no line outside the block is walked);
//   BM_BlockMarkAndHide of 1,000,000 lines for scale.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using brimol::EditWindow;
using brimol::LineRecord;
using brimol::test::Harness;

constexpr long kDocumentLines = 2000000;
constexpr long kBlockLines = 1000000;

// Line i of the text: 20 to 76 letters and blanks, as in the file benchmark.
std::string lineText(long i) {
  int n = 20 + static_cast<int>((i * 37) % 57);
  std::string line;
  for (int c = 0; c < n; ++c) line += (c % 7 == 6 && c + 1 < n) ? ' ' : static_cast<char>('a' + (i + c) % 26);
  return line;
}

// The file of 1,000,000 lines, written once.
class MillionLineFile {
 public:
  MillionLineFile() {
    path_ = (fs::temp_directory_path() / ("brimol-blocks-" + std::to_string(::getpid()) + ".txt")).string();
    std::ofstream f(path_, std::ios::binary);
    for (long i = 0; i < kBlockLines; ++i) f << lineText(i) << "\r\n";
  }
  ~MillionLineFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const MillionLineFile& millionLineFile() {
  static MillionLineFile file;
  return file;
}

// An editor whose current window holds a document of n lines, built in
// memory; lines[i] is line i + 1.
struct Document {
  explicit Document(long n) {
    h.editor.status.verifyCounts = false;
    h.start();
    EditWindow& w = h.win();
    brimol::LineStore& ls = h.editor.lines;
    ls.freeChain(w.topLine);
    LineRecord* prev = nullptr;
    for (long i = 0; i < n; ++i) {
      std::string s = lineText(i);
      LineRecord* l = ls.allocateLine(static_cast<int>(s.size()));
      std::memcpy(l->text + 1, s.data(), s.size());
      if (prev) ls.linkAfter(prev, l);
      else first = l;
      prev = l;
    }
    w.topLine = w.currentLine = first;
    w.cursorRow = 1;
    h.editor.render.refresh();
  }
  LineRecord* line(long n) {
    LineRecord* l = first;
    while (--n > 0) l = l->next;
    return l;
  }
  // The cursor to column 1 of a line, shown on the first row.
  void cursorTo(LineRecord* l) {
    EditWindow& w = h.win();
    w.topLine = w.currentLine = l;
    w.cursorRow = 1;
    w.cursorCol = 1;
  }
  // Marks whole lines from..to (the end mark in column 1 of the line after).
  void markLines(LineRecord* from, LineRecord* after) {
    h.editor.blocks.markBegin(from, 1);
    h.editor.blocks.markEnd(after, 1);
  }
  long countLines() {
    long n = 0;
    LineRecord* l = h.win().topLine;
    while (l->prev) l = l->prev;
    for (; l; l = l->next) ++n;
    return n;
  }
  Harness h;
  LineRecord* first = nullptr;
};

void BM_BlockOpenFile(benchmark::State& state) {
  millionLineFile();
  for (auto _ : state) {
    state.PauseTiming();
    auto* s = new Harness;
    s->editor.status.verifyCounts = false;
    fs::create_symlink(millionLineFile().path(), s->hostPath("big.txt"));
    s->start();
    s->editor.doc.documentName = "C:\\BIG.TXT";
    state.ResumeTiming();
    s->editor.files.openFile(false);
    state.PauseTiming();
    if (s->editor.lines.liveLines() != static_cast<std::size_t>(kBlockLines)) state.SkipWithError("not read whole");
    delete s;
    state.ResumeTiming();
  }
}

// The block is lines 500,001 to 1,500,000; the copy goes to the end of the
// document and is deleted again between the measurements.  With range(0)
// set, one copy is made and deleted before: the copies then take the memory
// the deleted lines left (BM_BlockCopy); without, the single copy measured
// takes memory the process has never used (BM_BlockCopyFirst, like
// BM_BlockOpenFileFirst for the open).
void BM_BlockCopy(benchmark::State& state) {
  Document d(kDocumentLines);
  LineRecord* from = d.line(kDocumentLines / 4 + 1);
  LineRecord* after = d.line(kDocumentLines / 4 + kBlockLines + 1);
  LineRecord* last = d.line(kDocumentLines);
  if (state.range(0)) {
    d.markLines(from, after);
    d.cursorTo(last);
    d.h.editor.blocks.copy();
    d.h.editor.blocks.remove();
  }
  for (auto _ : state) {
    state.PauseTiming();
    d.markLines(from, after);
    d.cursorTo(last);
    d.h.editor.render.refresh();
    state.ResumeTiming();
    d.h.editor.blocks.copy();
    state.PauseTiming();
    if (d.countLines() != kDocumentLines + kBlockLines) state.SkipWithError("the copy is incomplete");
    d.h.editor.blocks.remove();
    state.ResumeTiming();
  }
}

// The block moves from the middle to the start of the document and back.
void BM_BlockMove(benchmark::State& state) {
  Document d(kDocumentLines);
  LineRecord* from = d.line(kDocumentLines / 4 + 1);
  LineRecord* after = d.line(kDocumentLines / 4 + kBlockLines + 1);
  d.markLines(from, after);
  bool toStart = true;
  for (auto _ : state) {
    state.PauseTiming();
    LineRecord* target = d.h.win().topLine;
    while (target->prev) target = target->prev;
    if (!toStart) target = d.line(kDocumentLines / 4 + kBlockLines + 1);
    d.cursorTo(target);
    d.h.editor.render.refresh();
    state.ResumeTiming();
    d.h.editor.blocks.move();
    state.PauseTiming();
    if (d.countLines() != kDocumentLines) state.SkipWithError("lines lost");
    toStart = !toStart;
    state.ResumeTiming();
  }
}

// A copy of the middle million lines is made at the end (not measured) and
// deleted (measured).
void BM_BlockDelete(benchmark::State& state) {
  Document d(kDocumentLines);
  LineRecord* from = d.line(kDocumentLines / 4 + 1);
  LineRecord* after = d.line(kDocumentLines / 4 + kBlockLines + 1);
  LineRecord* last = d.line(kDocumentLines);
  for (auto _ : state) {
    state.PauseTiming();
    d.markLines(from, after);
    d.cursorTo(last);
    d.h.editor.blocks.copy();
    d.h.editor.render.refresh();
    state.ResumeTiming();
    d.h.editor.blocks.remove();
    state.PauseTiming();
    if (d.countLines() != kDocumentLines) state.SkipWithError("the delete is incomplete");
    state.ResumeTiming();
  }
}

// Marking a block of range(1) lines in the middle of a document of range(0)
// lines, and hiding it again.
void BM_BlockMarkAndHide(benchmark::State& state) {
  const long n = state.range(0), size = state.range(1);
  Document d(n);
  LineRecord* from = d.line(n / 4 + 1);
  LineRecord* after = d.line(n / 4 + size + 1);
  for (auto _ : state) {
    d.cursorTo(from);
    d.h.editor.blocks.markBegin(from, 1);
    d.cursorTo(after);
    d.h.editor.blocks.markEnd(after, 1);
    d.h.editor.blocks.hide();
  }
  state.counters["document_lines"] = static_cast<double>(n);
  state.counters["block_lines"] = static_cast<double>(size);
}

BENCHMARK(BM_BlockOpenFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BlockOpenFile)->Name("BM_BlockOpenFileFirst")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BlockCopy)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BlockCopy)->Name("BM_BlockCopyFirst")->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BlockMove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(BM_BlockDelete)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BlockMarkAndHide)
    ->Args({1000, 10})
    ->Args({kDocumentLines, 10})
    ->Args({kDocumentLines, kBlockLines})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
