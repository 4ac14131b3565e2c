// The cost of one key press in a document of a million lines against the same
// key in a ten-line document: typing a character at the end of the text, and
// moving down a line.  Each press includes the idle pass of the main loop that
// follows it (the page and line recount of the status line).  The two sizes
// must cost about the same: nothing on these paths may walk the document.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using brimol::EditWindow;
using brimol::LineRecord;
using brimol::test::Harness;

constexpr uint8_t kDownScan = 0x50;

// Builds a document of n lines in memory, faster than Harness::load for a
// million lines (no vector of strings in between).
void buildDocument(Harness& h, long n) {
  h.load({"first line of the document"});
  brimol::LineStore& ls = h.editor.lines;
  LineRecord* prev = h.line(1);
  const char* text = "a line of sample text, some forty characters";
  for (long i = 1; i < n; ++i) {
    LineRecord* l = ls.allocateLine(static_cast<int>(std::strlen(text)));
    std::memcpy(l->text + 1, text, std::strlen(text));
    ls.linkAfter(prev, l);
    prev = l;
  }
  h.editor.render.refresh();
}

// One key and the idle pass after it.
void pressAndIdle(Harness& h) {
  h.editor.app.runPass();  // translate and dispatch
  h.editor.app.runPass();  // nothing waiting: the idle status update
}

// Typing a character at the end of the document, on its last line.  Every
// 60 characters the line is emptied again behind the editor's back (a few
// stores), so the line never reaches the right margin and every press is a
// plain typed character.
void BM_TypeCharacterAtEnd(benchmark::State& state) {
  Harness h;
  h.editor.status.verifyCounts = false;
  h.start();
  buildDocument(h, state.range(0));
  h.editor.cursor.endOfFile();
  h.editor.typing.newLine();  // a blank last line to type into
  h.settle();
  EditWindow& w = h.win();
  LineRecord* last = w.currentLine;
  const int startCol = w.cursorCol;
  for (auto _ : state) {
    h.platform.pushKey('x');
    pressAndIdle(h);
    if (w.cursorCol >= startCol + 60) {
      std::memset(last->text + startCol, ' ', 60);
      w.cursorCol = startCol;
    }
  }
  state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TypeCharacterAtEnd)->Arg(10)->Arg(1000000);

// Moving down a line in the middle of the document.  After nine moves the
// cursor is put back on the window's top line (pointer stores), so the moves
// stay inside the window as they do in the ten-line document.
void BM_LineDown(benchmark::State& state) {
  Harness h;
  h.editor.status.verifyCounts = false;
  h.start();
  const long n = state.range(0);
  buildDocument(h, n);
  EditWindow& w = h.win();
  if (n > 10) {
    h.editor.cursor.goToLine(static_cast<int>(std::min<long>(n / 2, 30000)));
    h.settle();
  }
  LineRecord* top = w.currentLine;
  int moves = 0;
  for (auto _ : state) {
    h.platform.pushExtended(kDownScan);
    pressAndIdle(h);
    if (++moves == 9) {
      moves = 0;
      w.currentLine = top;
      w.cursorRow = 1;
      w.lineInPage -= 9;
    }
  }
  state.counters["lines"] = static_cast<double>(n);
}
BENCHMARK(BM_LineDown)->Arg(10)->Arg(1000000);

}  // namespace
