// Dictionary files for the spelling tests: small ones written into drive C:,
// or the dictionaries of the build linked into it; and scripting the reports
// and dialogs of a check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "spell/dict_format.h"
#include "support/harness.h"

namespace brimol::test {

inline std::string bytesOf(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

inline void writeMainDictionary(Harness& h, const std::vector<std::string>& words,
                                const std::string& rel = "brimain.dic") {
  std::vector<std::string> problems;
  h.writeFile(rel, bytesOf(dict::buildMainDictionary(words, problems)));
}

inline void writeWordList(Harness& h, const std::string& rel, const std::vector<std::string>& words) {
  std::vector<std::string> problems;
  h.writeFile(rel, bytesOf(dict::buildWordListDictionary(words, problems)));
}

// The dictionaries built with the program, found in C:\DATA as the program's
// data directory.
inline void useBuildDictionaries(Harness& h) {
  namespace fs = std::filesystem;
  fs::create_directories(h.hostPath("data"));
  for (const char* name : {"brimain.dic", "briram.dic"})
    fs::create_symlink(fs::path(BRIMOL_TEST_DATA_DIR) / name, h.hostPath(std::string("data/") + name));
  h.platform.setDataDirectory("C:\\DATA");
}

// A pause in the key script: the keys after it are not waiting until the
// editor next waits for a key.  The check looks for waiting keys between
// words (a key pressed stops it), so the answers to its dialogs come after
// a pause.
inline void pause(Harness& h) {
  h.platform.pushAction([] {});
}

inline void reply(Harness& h, const std::string& keys) {
  pause(h);
  h.platform.pushText(keys);
}

// Answers a report with Esc, recording the text it showed on row 1.
inline void expectReport(Harness& h, std::vector<std::string>& shown) {
  h.platform.pushAction([&h, &shown] { shown.push_back(h.row(1)); });
  h.platform.pushKey(27);
  pause(h);
}

// The message text of a recorded report row, without " - Press ESC ".
inline std::string messageOf(const std::string& row) {
  auto p = row.find(" - Press ESC ");
  return p == std::string::npos ? row : row.substr(0, p);
}

}  // namespace brimol::test
