// Rendering 1 MB of printer output to PostScript, measured in the same run
// as `cat` of the same file into a file.
//
// How to run (a Release build in a folder of its own):
//   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-rel --target brimol_bench -j2
//   build-rel/brimol_bench --benchmark_filter='PostScript'
// The stream is what a print job sends an ESC/P printer for a document of
// lines of 20 to 76 characters with bold, italics and underlined words and a
// page break every 60 lines; it is written once into the temporary folder
// and removed at the end.  Read the results as BM_PostScriptRender against
// BM_PostScriptCat: rendering may take at most 10 times as long.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/postscript.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSize = 1 << 20;

class PrinterStream {
 public:
  PrinterStream() {
    path_ = (fs::temp_directory_path() / ("brimol-bench-ps-" + std::to_string(::getpid()) + ".prn")).string();
    std::string s;
    const char* codes[] = {"\x1b" "E", "\x1b" "F", "\x1b" "4", "\x1b" "5", "\x1b-1", "\x1b-0"};
    for (long i = 0; s.size() < kSize; ++i) {
      int n = 20 + static_cast<int>((i * 37) % 57);
      for (int c = 0; c < n; ++c) {
        if (c % 7 == 6 && c + 1 < n) {
          s += ' ';
          if ((i + c) % 5 == 0) s += codes[(i + c) % 6];
        } else {
          s += static_cast<char>('a' + (i + c) % 26);
        }
      }
      s += "\r\n";
      if (i % 60 == 59) s += "\x0c\r\n";
    }
    s.resize(kSize);
    std::ofstream(path_, std::ios::binary) << s;
  }
  ~PrinterStream() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const PrinterStream& stream() {
  static PrinterStream s;
  return s;
}

void BM_PostScriptCat(benchmark::State& state) {
  const std::string out = stream().path() + ".cat";
  const std::string cmd = "cat '" + stream().path() + "' > '" + out + "'";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cat failed");
  std::remove(out.c_str());
}

void BM_PostScriptRender(benchmark::State& state) {
  const std::string out = stream().path() + ".ps";
  int pages = 0;
  std::size_t written = 0;
  for (auto _ : state) {
    std::FILE* in = std::fopen(stream().path().c_str(), "rb");
    std::FILE* ps = std::fopen(out.c_str(), "wb");
    if (!in || !ps) {
      state.SkipWithError("cannot open the files");
      break;
    }
    written = 0;
    brimol::PostScriptPrinter printer(brimol::kLetterPaper, [&](const char* d, std::size_t n) {
      written += std::fwrite(d, 1, n, ps);
    });
    static char buf[1 << 16];
    for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, in)) > 0;)
      printer.feed(reinterpret_cast<const uint8_t*>(buf), got);
    printer.finish();
    pages = printer.pages();
    std::fclose(in);
    std::fclose(ps);
  }
  state.counters["pages"] = pages;
  state.counters["ps_MB"] = static_cast<double>(written) / 1e6;
  std::remove(out.c_str());
}

BENCHMARK(BM_PostScriptCat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_PostScriptRender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
