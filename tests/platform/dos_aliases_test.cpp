// The short aliases of a folder's long names: which name gets which alias,
// also where aliases meet real 8.3 names, other aliases and the change from
// one to two digits, and that the one-pass numbering gives the aliases that
// trying ~1, ~2, ~3 ... for each name in turn gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_fs.h"

namespace brimol {
namespace {

using Names = std::map<std::string, std::string>;  // host name -> DOS name

// Upper-cases ASCII letters only (subtracting 32 from 'a'..'z'); every other byte, including
// non-ASCII ones, passes through unchanged.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The host names in the order a folder lists them: by upper-case spelling.
std::vector<std::string> listed(std::vector<std::string> names) {
  // Orders by upper-case spelling and breaks ties by the exact bytes, so "README" lists before
  // "readme" ('R' sorts below 'r'); that is why the upper-case spelling keeps README and the other
  // gets README~1.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return upper(a) != upper(b) ? upper(a) < upper(b) : a < b;
  });
  return names;
}

// dosNamesOf yields (DOS name, host name) pairs; this turns them into a host-to-DOS map. The
// remembered map goes through by reference, and the remembering test shows dosNamesOf rewrites it.
Names dosNamesByHost(const std::vector<std::string>& host, std::map<std::string, std::string>& remembered) {
  Names out;
  for (const auto& [dos, h] : dosNamesOf(listed(host), remembered)) out[h] = dos;
  return out;
}

// Both ends are included: ("longfilename", 0, 9, ".txt") gives the ten names longfilename0.txt to
// longfilename9.txt.
std::vector<std::string> numbered(const std::string& stem, int from, int to, const std::string& ext) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(stem + std::to_string(i) + ext);
  return v;
}

// One table row of the first test; expected may hold only some of the host names.
struct AliasCase {
  const char* what;
  std::vector<std::string> host;
  Names expected;  // the names to check (not necessarily all)
};

TEST(DosAliases, EachNameGetsTheAliasItHadBefore) {
  const std::vector<AliasCase> cases = {
      {"long names numbered in listing order",
       {"averylongname_00002.txt", "averylongname_00001.txt", "README.TXT"},
       {{"averylongname_00001.txt", "AVERYL~1.TXT"}, {"averylongname_00002.txt", "AVERYL~2.TXT"},
        {"README.TXT", "README.TXT"}}},
      {"a real short name of alias form keeps it; the long name takes the next number",
       {"AVERYL~1.TXT", "averylongname.txt"},
       {{"AVERYL~1.TXT", "AVERYL~1.TXT"}, {"averylongname.txt", "AVERYL~2.TXT"}}},
      {"a gap left by real short names is filled",
       {"LONGNA~2.TXT", "longname_a.txt", "longname_b.txt", "longname_c.txt"},
       {{"LONGNA~2.TXT", "LONGNA~2.TXT"}, {"longname_a.txt", "LONGNA~1.TXT"}, {"longname_b.txt", "LONGNA~3.TXT"},
        {"longname_c.txt", "LONGNA~4.TXT"}}},
      {"the tenth alias keeps one letter less",
       numbered("longfilename", 0, 9, ".txt"),
       {{"longfilename0.txt", "LONGFI~1.TXT"}, {"longfilename8.txt", "LONGFI~9.TXT"},
        {"longfilename9.txt", "LONGF~10.TXT"}}},
      {"a real two-digit alias is skipped",
       [] {
         // Appends a real short name that already has the form of the tenth alias, so the tenth
         // long name must move on to ~11.
         auto v = numbered("longfilename", 0, 9, ".txt");
         v.push_back("LONGF~10.TXT");
         return v;
       }(),
       {{"LONGF~10.TXT", "LONGF~10.TXT"}, {"longfilename9.txt", "LONGF~11.TXT"}}},
      {"the hundredth keeps four letters",
       numbered("longfilename", 100, 199, ".txt"),
       {{"longfilename198.txt", "LONGF~99.TXT"}, {"longfilename199.txt", "LONG~100.TXT"}}},
      {"other extensions count on their own",
       {"longfilename.txt", "longfilename.doc", "longfilename"},
       {{"longfilename.txt", "LONGFI~1.TXT"}, {"longfilename.doc", "LONGFI~1.DOC"}, {"longfilename", "LONGFI~1"}}},
      {"names alike in their first six letters share the numbers",
       {"abcdefgh1.txt", "abcdefxy1.txt"},
       {{"abcdefgh1.txt", "ABCDEF~1.TXT"}, {"abcdefxy1.txt", "ABCDEF~2.TXT"}}},
      {"names alike in five letters meet from the tenth on",
       [] {
         auto v = numbered("abcdeXlongname", 0, 9, ".txt");
         v.push_back("abcdeYlongname.txt");
         return v;
       }(),
       {{"abcdeXlongname9.txt", "ABCDE~10.TXT"}, {"abcdeYlongname.txt", "ABCDEY~1.TXT"}}},
      {"letters DOS does not allow are left out; a long extension is cut",
       {"a b.txt", "a.b.c", "notes.markdown", "+++", ".hidden"},
       {{"a b.txt", "AB~1.TXT"}, {"a.b.c", "AB~1.C"}, {"notes.markdown", "NOTES~1.MAR"}, {"+++", "_~1"},
        {".hidden", "HIDDEN~1"}}},
      {"a short base keeps its letters whatever the number's length",
       [] {
         std::vector<std::string> v;
         for (int blanks = 1; blanks <= 10; ++blanks) v.push_back("a" + std::string(blanks, ' ') + "b.x");
         return v;
       }(),
       {{"a          b.x", "AB~1.X"}, {"a  b.x", "AB~9.X"}, {"a b.x", "AB~10.X"}}},
      {"a second spelling of a short name gets an alias",
       {"readme", "README"},
       {{"README", "README"}, {"readme", "README~1"}}},
  };
  // Each case starts with an empty remembered map, so no alias carries over from an earlier case;
  // afterwards all DOS names, not only the expected ones, must be distinct.
  for (const AliasCase& c : cases) {
    std::map<std::string, std::string> remembered;
    Names got = dosNamesByHost(c.host, remembered);
    for (const auto& [host, dos] : c.expected) EXPECT_EQ(got[host], dos) << c.what << ": " << host;
    std::set<std::string> distinct;
    for (const auto& [host, dos] : got) distinct.insert(dos);
    EXPECT_EQ(distinct.size(), got.size()) << c.what << ": two names share a DOS name";
  }
}

// longname_b.txt keeps ~1 even though longname_a.txt lists first. gone_long_name.txt is not in the
// folder, so its entry must be dropped and its alias freed.
TEST(DosAliases, AliasesHandedOutBeforeStayAndGoneNamesAreForgotten) {
  std::map<std::string, std::string> remembered = {{"longname_b.txt", "LONGNA~1.TXT"},
                                                   {"gone_long_name.txt", "GONE_L~1.TXT"}};
  Names got = dosNamesByHost({"longname_a.txt", "longname_b.txt", "gone_l~1.txt"}, remembered);
  EXPECT_EQ(got["longname_b.txt"], "LONGNA~1.TXT");
  EXPECT_EQ(got["longname_a.txt"], "LONGNA~2.TXT");
  // The alias of a file that is gone is free again for a real file.
  EXPECT_EQ(got["gone_l~1.txt"], "GONE_L~1.TXT");
  EXPECT_EQ(remembered, (std::map<std::string, std::string>{{"longname_a.txt", "LONGNA~2.TXT"},
                                                             {"longname_b.txt", "LONGNA~1.TXT"}}));
}

// The aliases as they were made before: for each name in turn, ~1, ~2, ~3
// ... until one is free.
bool dosChar(char c) {
  // Only upper-case letters, digits and the listed punctuation pass, so callers must upper-case
  // first.
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::string("!#$%&'()-@^_`{}~").find(c) != std::string::npos;
}

// Upper-cases, drops disallowed characters and '~', and stops once max characters are kept: ("a
// b", 8) gives "AB", ("markdown", 3) gives "MAR".
std::string keepValid(const std::string& s, std::size_t max) {
  std::string out;
  for (char c : upper(s)) {
    if (out.size() == max) break;
    if (dosChar(c) && c != '~') out += c;
  }
  return out;
}

// Splits at the first dot, so a name with a second dot fails because '.' is not allowed in the
// extension. A leading dot leaves the base empty and fails, and so does a trailing dot with no
// extension.
bool valid83(const std::string& name) {
  std::string u = upper(name);
  auto dot = u.find('.');
  std::string base = u.substr(0, dot), ext = dot == std::string::npos ? "" : u.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot != std::string::npos && ext.empty())) return false;
  return std::all_of(base.begin(), base.end(), dosChar) && std::all_of(ext.begin(), ext.end(), dosChar);
}

// Splits at the last dot unless it is the first character, so ".hidden" stays one stem whose dot
// keepValid drops. The suffix takes room from the base: ~1 leaves 6 letters, ~10 leaves 5, ~100
// leaves 4, giving longfilename9.txt with n=10 as LONGF~10.TXT. A short base such as AB keeps both
// letters whatever the suffix length.
std::string referenceAlias(const std::string& host, int n) {
  std::string stem = host, ext;
  auto dot = host.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    stem = host.substr(0, dot);
    ext = keepValid(host.substr(dot + 1), 3);
  }
  std::string base = keepValid(stem, 8);
  // A stem with no allowed character, such as "+++", becomes "_", hence "_~1".
  if (base.empty()) base = "_";
  std::string suffix = "~" + std::to_string(n);
  std::string b = base.substr(0, 8 - std::min<std::size_t>(suffix.size(), 7)) + suffix;
  return ext.empty() ? b : b + "." + ext;
}

// The first pass reserves each valid 8.3 name in upper case; of names that differ only in case,
// only the first in listing order keeps it. The second pass gives each remaining name, in listing
// order, the lowest free number.
Names referenceNames(const std::vector<std::string>& listedHost) {
  std::set<std::string> taken;
  Names out;
  for (const auto& h : listedHost)
    if (valid83(h) && taken.insert(upper(h)).second) out[h] = upper(h);
  for (const auto& h : listedHost) {
    if (out.count(h)) continue;
    std::string alias;
    for (int n = 1; n < 1000000; ++n) {
      alias = referenceAlias(h, n);
      if (!taken.count(alias)) break;
    }
    taken.insert(alias);
    out[h] = alias;
  }
  return out;
}

TEST(DosAliases, RandomFoldersGetTheAliasesOfTryingEachNumberInTurn) {
  // A fixed seed makes every round repeatable, so a failing round number can be rerun.
  std::mt19937 rng(20261213);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  // The stems are chosen to collide: three share "REPORT", "r e p" loses its blanks, and "Report"
  // differs from "report" only in case.
  const std::vector<std::string> stems = {"report", "reportcard", "repo", "reportage_final", "r e p", "ab", "Report"};
  const std::vector<std::string> exts = {".txt", ".text", ".t", "", ".TXT"};
  for (int round = 0; round < 300; ++round) {
    // A set, so a name drawn twice enters the folder once.
    std::set<std::string> folder;
    std::size_t count = 1 + pick(60);
    for (std::size_t i = 0; i < count; ++i) {
      if (pick(4) == 0) {
        // A real name of the form aliases take (some too long for 8.3).
        std::string prefix = upper(stems[pick(4)]).substr(0, 3 + pick(4));
        // The prefix has 3 to 6 letters and the number runs 1 to 14, so some names (REPORT~14.TXT)
        // are too long for 8.3 and need an alias themselves.
        folder.insert(prefix + "~" + std::to_string(1 + pick(14)) + (pick(3) ? ".TXT" : ""));
      } else {
        folder.insert(stems[pick(stems.size())] + std::to_string(pick(30)) + exts[pick(exts.size())]);
      }
    }
    std::vector<std::string> host(folder.begin(), folder.end());
    std::map<std::string, std::string> remembered;
    // The whole maps must match, not just chosen names, and remembered starts empty as the
    // reference assumes.
    EXPECT_EQ(dosNamesByHost(host, remembered), referenceNames(listed(host))) << "round " << round;
  }
}

}  // namespace
}  // namespace brimol
