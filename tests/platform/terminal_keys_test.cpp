// The keys of the terminals' own terminfo entries, read through ncurses and
// fed through the key decoder: every terminal's arrows, Home/End, Ins/Del,
// PgUp/PgDn and F1-F10 become the PC keys.
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"

namespace brimol {
namespace {

struct Want {
  const char* capability;
  uint8_t scan;
};

// What each key is on the PC, whatever the terminal sends for it.
constexpr Want kPlainKeys[] = {
    {"kcuu1", 0x48}, {"kcud1", 0x50}, {"kcuf1", 0x4D}, {"kcub1", 0x4B}, {"khome", 0x47}, {"kend", 0x4F},
    {"kich1", 0x52}, {"kdch1", 0x53}, {"kpp", 0x49},   {"knp", 0x51},   {"kf1", 0x3B},   {"kf2", 0x3C},
    {"kf3", 0x3D},   {"kf4", 0x3E},   {"kf5", 0x3F},   {"kf6", 0x40},   {"kf7", 0x41},   {"kf8", 0x42},
    {"kf9", 0x43},   {"kf10", 0x44},
};
// The Ctrl forms, where an entry declares them.
constexpr Want kCtrlKeys[] = {
    {"kUP5", 0x8D},  {"kDN5", 0x91},  {"kRIT5", 0x74}, {"kLFT5", 0x73}, {"kHOM5", 0x77},
    {"kEND5", 0x75}, {"kPRV5", 0x84}, {"kNXT5", 0x76}, {"kIC5", 0x92},  {"kDC5", 0x93},
};

const DeclaredKey* find(const std::vector<DeclaredKey>& keys, const char* capability) {
  for (const DeclaredKey& k : keys)
    if (k.capability == capability) return &k;
  return nullptr;
}

// The keys the decoder makes of the bytes, after the Esc delay: a scan code,
// 1000 + a character, 2000 + a pasted character, -1 for a mouse report.
std::vector<int> decode(const std::vector<DeclaredKey>& declared, const std::string& bytes) {
  KeyDecoder d;
  declareKeys(d, declared);
  d.feed(bytes);
  d.timeout();
  std::vector<int> scans;
  InputEvent e;
  while (d.next(e)) {
    if (e.isMouse) scans.push_back(-1);
    else if (e.key.scan == kPastedScan) scans.push_back(2000 + e.key.ch);
    else scans.push_back(e.key.ch != 0 ? 1000 + e.key.ch : e.key.scan);
  }
  return scans;
}

TEST(TerminfoKeys, EachTerminalsKeysBecomePcKeys) {
  for (const char* term : {"linux", "rxvt", "rxvt-unicode", "screen", "tmux", "xterm-256color"}) {
    SCOPED_TRACE(term);
    std::vector<DeclaredKey> keys = terminfoKeys(term);
    ASSERT_FALSE(keys.empty()) << "no terminfo entry";
    for (const Want& w : kPlainKeys) {
      const DeclaredKey* k = find(keys, w.capability);
      ASSERT_NE(k, nullptr) << w.capability;
      EXPECT_EQ(decode(keys, k->sequence), std::vector<int>{w.scan}) << w.capability;
      // Followed by a typed character, split between reads as it may be.
      EXPECT_EQ(decode(keys, k->sequence + "x"), (std::vector<int>{w.scan, 1000 + 'x'})) << w.capability;
    }
    for (const Want& w : kCtrlKeys) {
      if (const DeclaredKey* k = find(keys, w.capability)) {
        EXPECT_EQ(decode(keys, k->sequence), std::vector<int>{w.scan}) << w.capability;
      }
    }
  }
}

TEST(TerminfoKeys, KeysThatOnlyTheirEntryNames) {
  // Sequences no xterm sends: the GNU Hurd console's End, Ins, Del, PgUp,
  // PgDn and F5-F10, rxvt's shifted and Ctrl keys.
  struct Case {
    const char* term;
    const char* capability;
    uint8_t scan;
  };
  const Case cases[] = {
      {"mach-gnu", "kend", 0x4F}, {"mach-gnu", "kich1", 0x52}, {"mach-gnu", "kdch1", 0x53},
      {"mach-gnu", "kpp", 0x49},  {"mach-gnu", "knp", 0x51},   {"mach-gnu", "kf5", 0x3F},
      {"mach-gnu", "kf9", 0x43},  {"mach-gnu", "kf10", 0x44},  {"rxvt-unicode", "kLFT5", 0x73},
      {"rxvt-unicode", "kDC", 0x53}, {"rxvt-unicode", "kHOM5", 0x77}, {"rxvt-unicode", "kNXT5", 0x76},
  };
  for (const Case& c : cases) {
    std::vector<DeclaredKey> keys = terminfoKeys(c.term);
    const DeclaredKey* k = find(keys, c.capability);
    ASSERT_NE(k, nullptr) << c.term << " " << c.capability;
    EXPECT_EQ(decode(keys, k->sequence + "y"), (std::vector<int>{c.scan, 1000 + 'y'}))
        << c.term << " " << c.capability;
  }
  // Keys every terminal sends still come through beside a declared table:
  // Alt-X, a mouse report, a paste, the Linux console's F1 and F5.
  std::vector<DeclaredKey> console = terminfoKeys("linux");
  EXPECT_EQ(decode(console, "\x1bx\x1b[<0;3;4M\x1b[200~a\x1b[201~\x1b[[A\x1b[[E"),
            (std::vector<int>{0x2D, -1, 2000 + 'a', 0x3B, 0x3F}));
}

TEST(TerminfoKeys, UnknownTerminalDeclaresNothing) {
  EXPECT_TRUE(terminfoKeys("no-such-terminal-type").empty());
}

}  // namespace
}  // namespace brimol
