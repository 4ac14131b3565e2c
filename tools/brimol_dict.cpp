// The dictionary tool: builds the spelling checker's dictionary files from a
// word list, and reads them back to prove that every word of the list is
// found.
//
//   brimol-dict main  LIST OUT   build BRIMAIN.DIC (possessives left out)
//   brimol-dict ram   LIST OUT   build BRIRAM.DIC
//   brimol-dict check-main LIST DIC   every word of LIST is found in DIC
//   brimol-dict check-ram  LIST DIC
//
// The list is UTF-8, one word a line; blank lines and lines starting with
// "#" are skipped.  Accented letters are stored as their plain letters.  A
// word that cannot be stored (a character the format cannot hold, a block
// over its size limit, a list too big for its file) is named on stderr and
// the tool fails: no word is ever dropped without a word said.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "spell/dict_format.h"

namespace {

using namespace brimol::dict;

bool readFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream o;
  o << f.rdbuf();
  out = o.str();
  return static_cast<bool>(f) || f.eof();
}

// Writes beside the target and renames over it, so that an interrupted build
// never leaves half a dictionary behind.
bool writeFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::string temp = path + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    f.close();
    if (!f) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool loadList(const std::string& path, bool main, WordList& list) {
  std::string text;
  if (!readFile(path, text)) {
    std::cerr << "brimol-dict: cannot read the word list " << path << "\n";
    return false;
  }
  list = readWordList(text, main);
  for (const std::string& p : list.problems) std::cerr << path << ": " << p << "\n";
  return list.problems.empty();
}

void summary(const WordList& list) {
  std::cerr << "brimol-dict: " << list.words.size() << " words";
  if (list.possessivesLeftOut) std::cerr << ", " << list.possessivesLeftOut << " possessives left out";
  if (list.accentsFolded) std::cerr << ", " << list.accentsFolded << " with accents stored plain";
  if (list.duplicates) std::cerr << ", " << list.duplicates << " the same as another once upper-cased";
  std::cerr << "\n";
}

int build(bool main, const std::string& listPath, const std::string& out) {
  WordList list;
  if (!loadList(listPath, main, list)) {
    std::cerr << "brimol-dict: " << list.problems.size() << " words cannot be stored; nothing written\n";
    return 1;
  }
  std::vector<std::string> problems;
  std::vector<uint8_t> file =
      main ? buildMainDictionary(list.words, problems) : buildWordListDictionary(list.words, problems);
  for (const std::string& p : problems) std::cerr << listPath << ": " << p << "\n";
  if (!problems.empty()) {
    std::cerr << "brimol-dict: " << problems.size() << " problems; nothing written\n";
    return 1;
  }
  if (!writeFile(out, file)) {
    std::cerr << "brimol-dict: cannot write " << out << "\n";
    return 1;
  }
  summary(list);
  std::cerr << "brimol-dict: wrote " << out << " (" << file.size() << " bytes)\n";
  return 0;
}

int check(bool main, const std::string& listPath, const std::string& dicPath) {
  WordList list;
  if (!loadList(listPath, main, list)) return 1;
  std::string bytes;
  if (!readFile(dicPath, bytes)) {
    std::cerr << "brimol-dict: cannot read " << dicPath << "\n";
    return 1;
  }
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  long missing = 0;
  if (main) {
    MainImage image(data, bytes.size());
    if (!image.valid()) {
      std::cerr << "brimol-dict: " << dicPath << " is too short for its index\n";
      return 1;
    }
    for (const std::string& w : list.words) {
      MainLookup r = image.lookup(w);
      if (r != MainLookup::kFound) {
        std::cerr << dicPath << ": \"" << w << "\" not found"
                  << (r == MainLookup::kReadError ? " (its block cannot be read)" : "") << "\n";
        ++missing;
      }
    }
  } else {
    if (bytes.size() > static_cast<std::size_t>(kWordListSize)) {
      std::cerr << dicPath << ": " << bytes.size() << " bytes, more than " << kWordListSize << "\n";
      return 1;
    }
    for (const std::string& w : list.words) {
      if (!wholeWordSearch(data, bytes.size(), w)) {
        std::cerr << dicPath << ": \"" << w << "\" not found\n";
        ++missing;
      }
    }
  }
  if (missing) {
    std::cerr << "brimol-dict: " << missing << " of " << list.words.size() << " words not found\n";
    return 1;
  }
  std::cerr << "brimol-dict: all " << list.words.size() << " words found in " << dicPath << "\n";
  return 0;
}

int usage() {
  std::cerr << "usage: brimol-dict main|ram LIST OUT\n"
               "       brimol-dict check-main|check-ram LIST DIC\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usage();
  std::string cmd = argv[1];
  if (cmd == "main") return build(true, argv[2], argv[3]);
  if (cmd == "ram") return build(false, argv[2], argv[3]);
  if (cmd == "check-main") return check(true, argv[2], argv[3]);
  if (cmd == "check-ram") return check(false, argv[2], argv[3]);
  return usage();
}
