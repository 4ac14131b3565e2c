// Printing a 1 MB document with print codes to an output file while the
// editor waits for keys, measured in the same run as `cat` of the same file
// into a file.
//
// How to run (a Release build in a folder of its own), or run
// bench/print_bench.py, which also measures the processor time spent while
// the printer is busy and the answer to a key while printing:
//   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target brimol_bench -j2
//   build-release/brimol_bench --benchmark_filter='Print'
// Read BM_PrintToFile against BM_PrintCat: at most 10 times as long.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using brimol::Editor;
using brimol::HeadlessPlatform;
using brimol::KeyPress;

constexpr std::size_t kBytes = 1 << 20;

// The document: lines of words, some of them bold or italic, CR LF ends.
const std::string& document() {
  static const std::string doc = [] {
    const char* words[] = {"printing", "\x02" "bold" "\x02", "in", "the", "background", "\x09" "while" "\x09",
                           "editing", "goes", "on"};
    std::string d;
    for (std::size_t i = 0; d.size() < kBytes; ++i) {
      d += words[i % 9];
      d += (i % 11 == 10) ? "\r\n" : " ";
    }
    return d;
  }();
  return doc;
}

// The headless machine with its keyboard idle until the print job has
// ended, and the real clock (so runs of print steps end on time).
class IdleKeyboard : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  Editor* editor = nullptr;
  bool waiting = false;  // the editor waits for the key that comes when printing is done
  bool keyWaiting() override {
    if (HeadlessPlatform::keyWaiting()) return true;
    return waiting && !editor->print.jobRunning();
  }
  KeyPress readKey() override {
    if (HeadlessPlatform::keyWaiting()) return HeadlessPlatform::readKey();
    waiting = false;
    return KeyPress{'x', 0};
  }
  void waitForInput(int) override {}
  uint64_t milliseconds() const override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
};

struct PrintSetup {
  PrintSetup() : platform(dir.path(), dir.path()), editor(platform) {
    platform.editor = &editor;
    fs::copy_file(std::string(BRIMOL_SOURCE_DATA_DIR) + "/EPSON.PRD", dir.path() + "/EPSON.PRD");
    std::ofstream(dir.path() + "/doc.txt", std::ios::binary) << document();
    platform.pushKey(27);  // the start-up's Open File prompt
    editor.app.startup("");
    editor.settings.outputToFile = true;
    editor.settings.outputFileName = "C:\\OUT.PRN";
  }
  brimol::test::TempDir dir;
  IdleKeyboard platform;
  Editor editor;
};

void BM_PrintCat(benchmark::State& state) {
  PrintSetup s;
  const std::string cmd = "cat '" + s.dir.path() + "/doc.txt' > '" + s.dir.path() + "/cat.out'";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cat failed");
  state.counters["MB"] = static_cast<double>(document().size()) / 1e6;
}

void BM_PrintToFile(benchmark::State& state) {
  PrintSetup s;
  Editor& ed = s.editor;
  int keys = 0;
  for (auto _ : state) {
    s.platform.pushText("DOC.TXT\r");
    ed.print.printFileCommand();
    // The editor waits for a key; the job runs meanwhile.
    s.platform.waiting = true;
    ed.keys.waitForKey();
    ++keys;
  }
  std::error_code ec;
  auto size = fs::file_size(s.dir.path() + "/out.prn", ec);
  // Bold and italics become two-byte control strings: the output is larger
  // than the document by the print codes it held.
  if (ed.messages.lastReported) state.SkipWithError(("message " + std::to_string(ed.messages.lastReported)).c_str());
  if (ec || size <= document().size()) state.SkipWithError("the output file is not complete");
  state.counters["MB"] = static_cast<double>(document().size()) / 1e6;
  state.counters["output_MB"] = static_cast<double>(size) / 1e6;
}

BENCHMARK(BM_PrintCat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PrintToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
