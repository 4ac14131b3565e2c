// Long random-keystroke runs: brimol-random-keys KEYS SEED [small|large|empty] [two]
// Types KEYS random keys into a headless editor, checking the line store's
// structures after each; prints the keys, the restarts, the time and the
// first failure (exit status 1 then).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/random_keys.h"

int main(int argc, char** argv) {
  using namespace brimol::test;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s KEYS SEED [small|large|empty] [two]\n", argv[0]);
    return 2;
  }
  RandomRunOptions o;
  o.keys = std::atol(argv[1]);
  o.seed = std::strtoull(argv[2], nullptr, 10);
  if (argc > 3 && !std::strcmp(argv[3], "large")) o.document = Document::kLarge;
  if (argc > 3 && !std::strcmp(argv[3], "empty")) o.document = Document::kEmpty;
  o.twoWindows = argc > 4 && !std::strcmp(argv[4], "two");
  auto t0 = std::chrono::steady_clock::now();
  RandomRunResult r = runRandomKeys(o);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("seed %llu  %s%s  keys %ld (%ld in commands)  restarts %ld  lines %ld  %.1f s  %s\n", static_cast<unsigned long long>(o.seed),
              argc > 3 ? argv[3] : "small", o.twoWindows ? " two windows" : "", r.keys, r.inCommands, r.restarts, r.linesAtEnd, s,
              r.failure.empty() ? "clean" : "FAILED");
  if (!r.failure.empty()) std::printf("%s\n", r.failure.c_str());
  // BRIMOL_RANDOM_STATE=1 shows the documents as the run left them.
  if (std::getenv("BRIMOL_RANDOM_STATE")) std::fwrite(r.state.data(), 1, r.state.size(), stdout);
  return r.failure.empty() ? 0 : 1;
}
