// The cost of the core's hot paths: one typed key translated and dispatched
// through the queue, and one full redraw of a window.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using brimol::test::Harness;

std::vector<std::string> sampleText(int n) {
  std::vector<std::string> text;
  for (int i = 0; i < n; ++i)
    text.push_back("Line " + std::to_string(i) + " of a sample document, with a few words\x02 and a print code.");
  return text;
}

// Translate one key (an extended key: Ins, two codes... one code) and run
// the command it stands for: the insert toggle, which redraws the status
// line.
void BM_TranslateAndDispatchKey(benchmark::State& state) {
  Harness h;
  h.editor.status.verifyCounts = false;
  h.start();
  h.load(sampleText(100));
  for (auto _ : state) {
    h.platform.pushExtended(0x52);  // Ins
    h.editor.app.runPass();         // translate and dispatch
    h.editor.app.runPass();         // the idle update that follows
  }
}
BENCHMARK(BM_TranslateAndDispatchKey);

// A full redraw of a 23-row window of long lines with a block marked.
void BM_FullWindowRedraw(benchmark::State& state) {
  Harness h;
  h.editor.status.verifyCounts = false;
  h.start();
  h.load(sampleText(100));
  for (int i = 3; i < 9; ++i) {
    h.line(i)->blockStart = 5;
    h.line(i)->blockEnd = 40;
  }
  bool flip = false;
  for (auto _ : state) {
    // Alternate the sideways scroll so that every cell really changes.
    h.win().firstColumn = flip ? 2 : 1;
    flip = !flip;
    h.editor.render.drawWindow(h.win());
  }
}
BENCHMARK(BM_FullWindowRedraw);

}  // namespace
