#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimol {
namespace {

struct K {
  int ch, scan;
  bool operator==(const K&) const = default;
};

std::ostream& operator<<(std::ostream& o, const K& k) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%02X,%02X)", k.ch, k.scan);
  return o << buf;
}

// Feeds the bytes, then lets the Esc delay pass, and collects the keys.
std::vector<K> decode(const std::string& bytes, bool thenTimeout = true) {
  KeyDecoder d;
  d.feed(bytes);
  if (thenTimeout) d.timeout();
  std::vector<K> out;
  InputEvent e;
  while (d.next(e)) {
    if (!e.isMouse) out.push_back({e.key.ch, e.key.scan});
  }
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<K> keys;
};

TEST(KeyDecoder, SequencesBecomePcKeys) {
  const Case cases[] = {
      // Ordinary characters, control codes and the Backspace key.
      {"letters", "aZ", {{'a', 0}, {'Z', 0}}},
      {"enter and tab", "\r\t", {{13, 0}, {9, 0}}},
      {"flow control and signal keys", "\x13\x11\x03\x1a\x1c\x16\x0f", {{19, 0}, {17, 0}, {3, 0}, {26, 0}, {28, 0}, {22, 0}, {15, 0}}},
      {"backspace 7Fh", "\x7f", {{8, 0}}},
      {"ctrl-space", std::string(1, '\0'), {{0, 0x03}}},
      // Cursor keys in both forms, with modifiers.
      {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {{0, 0x48}, {0, 0x50}, {0, 0x4D}, {0, 0x4B}}},
      {"arrows SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {{0, 0x48}, {0, 0x50}, {0, 0x4D}, {0, 0x4B}}},
      {"ctrl arrows", "\x1b[1;5A\x1b[1;5B\x1b[1;5C\x1b[1;5D", {{0, 0x8D}, {0, 0x91}, {0, 0x74}, {0, 0x73}}},
      {"alt arrows", "\x1b[1;3A\x1b[1;3B\x1b[1;3C\x1b[1;3D", {{0, 0x98}, {0, 0xA0}, {0, 0x9D}, {0, 0x9B}}},
      {"shift arrows are plain", "\x1b[1;2A\x1b[1;2D", {{0, 0x48}, {0, 0x4B}}},
      {"ctrl wins over alt and shift", "\x1b[1;8D\x1b[1;7C", {{0, 0x73}, {0, 0x74}}},
      {"alt wins over shift", "\x1b[1;4A", {{0, 0x98}}},
      {"home and end forms", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {{0, 0x47}, {0, 0x4F}, {0, 0x47}, {0, 0x4F}, {0, 0x47}, {0, 0x4F}, {0, 0x47}, {0, 0x4F}}},
      {"ctrl and alt home and end", "\x1b[1;5H\x1b[1;5F\x1b[1;3H\x1b[1;3F", {{0, 0x77}, {0, 0x75}, {0, 0x97}, {0, 0x9F}}},
      {"ins del pgup pgdn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {{0, 0x52}, {0, 0x53}, {0, 0x49}, {0, 0x51}}},
      {"ctrl ins del pgup pgdn", "\x1b[2;5~\x1b[3;5~\x1b[5;5~\x1b[6;5~", {{0, 0x92}, {0, 0x93}, {0, 0x84}, {0, 0x76}}},
      {"alt ins del pgup pgdn", "\x1b[2;3~\x1b[3;3~\x1b[5;3~\x1b[6;3~", {{0, 0xA2}, {0, 0xA3}, {0, 0x99}, {0, 0xA1}}},
      // Function keys.
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {{0, 0x3B}, {0, 0x3C}, {0, 0x3D}, {0, 0x3E}}},
      {"F1-F4 CSI tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {{0, 0x3B}, {0, 0x3C}, {0, 0x3D}, {0, 0x3E}}},
      {"F5-F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {{0, 0x3F}, {0, 0x40}, {0, 0x41}, {0, 0x42}, {0, 0x43}, {0, 0x44}}},
      {"shift F1 and F10", "\x1b[1;2P\x1b[21;2~", {{0, 0x54}, {0, 0x5D}}},
      {"ctrl F2 F5 F10", "\x1b[1;5Q\x1b[15;5~\x1b[21;5~", {{0, 0x5F}, {0, 0x62}, {0, 0x67}}},
      {"alt F1 F9 F10", "\x1b[1;3P\x1b[20;3~\x1b[21;3~", {{0, 0x68}, {0, 0x70}, {0, 0x71}}},
      {"linux console F1 F5", "\x1b[[A\x1b[[E", {{0, 0x3B}, {0, 0x3F}}},
      // rxvt's own forms of the modified keys.
      {"rxvt shift and ctrl arrows", "\x1b[a\x1b[d\x1bOa\x1bOd", {{0, 0x48}, {0, 0x4B}, {0, 0x8D}, {0, 0x73}}},
      {"rxvt keys ending in ^ $ @", "\x1b[3$\x1b[5^\x1b[12^\x1b[7@x", {{0, 0x53}, {0, 0x84}, {0, 0x5F}, {0, 0x77}, {'x', 0}}},
      // Alt keys: Esc and the key.
      {"alt letters either case", "\x1bx\x1bX\x1b" "e\x1bq\x1bm", {{0, 0x2D}, {0, 0x2D}, {0, 0x12}, {0, 0x10}, {0, 0x32}}},
      {"alt digits minus equals", "\x1b" "1\x1b" "9\x1b" "0\x1b-\x1b=", {{0, 0x78}, {0, 0x80}, {0, 0x81}, {0, 0x82}, {0, 0x83}}},
      {"alt O alone", "\x1bO", {{0, 0x18}}},
      // Esc.
      {"lone esc after the delay", "\x1b", {{27, 0}}},
      {"esc esc", "\x1b\x1b", {{27, 0}, {27, 0}}},
      {"esc before a sequence", "\x1b\x1b[A", {{27, 0}, {0, 0x48}}},
      // Sequences that are not understood are one ignored key each.
      {"unknown CSI then key", "\x1b[99~x", {{0, 0xFF}, {'x', 0}}},
      {"unknown final", "\x1b[5z\x1b[A", {{0, 0xFF}, {0, 0x48}}},
      {"private CSI", "\x1b[?1;2cq", {{0, 0xFF}, {'q', 0}}},
      {"sequence cut by a control code", "\x1b[1;\rx", {{0, 0xFF}, {13, 0}, {'x', 0}}},
      {"cut-off sequence at the delay", "\x1b[1;5", {{0, 0xFF}}},
      // UTF-8 characters become code page 437 codes.
      {"accented letters", "\xc3\xa9\xc3\xbc\xc3\x87", {{0x82, 0}, {0x81, 0}, {0x80, 0}}},
      {"box drawing and greek", "\xe2\x94\x80\xce\xb1", {{0xC4, 0}, {0xE0, 0}}},
      {"characters the code page lacks are dropped", "\xe2\x82\xac" "a\xf0\x9f\x98\x80" "b", {{'a', 0}, {'b', 0}}},
      {"control glyphs are not typed as commands", "\xe2\x98\xba" "c", {{'c', 0}}},
      {"broken UTF-8 is dropped, the next byte kept", "\xc3" "a\xff" "b", {{'a', 0}, {'b', 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
  }
}

TEST(KeyDecoder, SplitSequencesWaitForTheirRest) {
  // Bytes of a sequence arriving one read at a time still make one key,
  // and nothing comes out before the sequence is complete.
  KeyDecoder d;
  InputEvent e;
  for (char c : std::string("\x1b[1;5")) {
    d.feed(static_cast<uint8_t>(c));
    EXPECT_FALSE(d.next(e));
  }
  EXPECT_TRUE(d.holding());
  d.feed('D');
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e.key.scan, 0x73);
  EXPECT_FALSE(d.holding());

  // A UTF-8 character split between reads.
  d.feed(0xC3);
  EXPECT_FALSE(d.next(e));
  d.feed(0xA9);
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e.key.ch, 0x82);

  // A lone Esc is held until the delay passes.
  d.feed(0x1B);
  EXPECT_FALSE(d.next(e));
  d.timeout();
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e.key.ch, 27);
  EXPECT_FALSE(d.holding());
}

TEST(KeyDecoder, OverlongSequenceNeverStallsInput) {
  // Parameters without end are given up at the length limit; the rest of
  // that sequence is dropped and the keys after it come through.
  std::string s = "\x1b[" + std::string(100, '1') + "~ab";
  EXPECT_EQ(decode(s, false), (std::vector<K>{{0, 0xFF}, {'a', 0}, {'b', 0}}));
}

TEST(KeyDecoder, LargeBurstKeepsEveryByteInOrder) {
  std::string paste;
  for (int i = 0; i < 20000; ++i) paste += static_cast<char>('a' + i % 26);
  std::vector<K> keys = decode(paste, false);
  ASSERT_EQ(keys.size(), paste.size());
  for (std::size_t i = 0; i < paste.size(); ++i) ASSERT_EQ(keys[i].ch, paste[i]) << i;
}

TEST(KeyDecoder, MouseReports) {
  KeyDecoder d;
  // SGR: left press at column 10 row 3, drag, release; right press; wheel.
  d.feed(std::string_view("\x1b[<0;10;3M\x1b[<32;11;4M\x1b[<0;12;5m\x1b[<2;80;50M\x1b[<65;1;1Mk"));
  struct Want {
    MouseEvent::Kind kind;
    int button, col, row;
  };
  const Want want[] = {{MouseEvent::Kind::kPress, 0, 10, 3},
                       {MouseEvent::Kind::kMove, 0, 11, 4},
                       {MouseEvent::Kind::kRelease, 0, 12, 5},
                       {MouseEvent::Kind::kPress, 1, 80, 50},
                       {MouseEvent::Kind::kWheelDown, 0, 1, 1}};
  InputEvent e;
  for (const Want& w : want) {
    ASSERT_TRUE(d.next(e));
    ASSERT_TRUE(e.isMouse);
    EXPECT_EQ(e.mouse.kind, w.kind);
    if (w.kind != MouseEvent::Kind::kWheelDown) {
      EXPECT_EQ(e.mouse.button, w.button);
    }
    EXPECT_EQ(e.mouse.col, w.col);
    EXPECT_EQ(e.mouse.row, w.row);
  }
  ASSERT_TRUE(d.next(e));
  EXPECT_FALSE(e.isMouse);
  EXPECT_EQ(e.key.ch, 'k');

  // X10 form: values + 32; button 3 is a release.
  d.feed(std::string_view("\x1b[M\x20\x2a\x23\x1b[M\x23\x2a\x23"));
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e.mouse.kind, MouseEvent::Kind::kPress);
  EXPECT_EQ(e.mouse.col, 10);
  EXPECT_EQ(e.mouse.row, 3);
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e.mouse.kind, MouseEvent::Kind::kRelease);
}

TEST(KeyDecoder, BracketedPasteIsText) {
  constexpr int P = kPastedScan;
  const std::string start = "\x1b[200~", end = "\x1b[201~";
  const Case cases[] = {
      {"text between the markers", start + "ab" + end + "c", {{'a', P}, {'b', P}, {'c', 0}}},
      {"CR, LF and CR LF are one line end each", start + "a\rb\nc\r\nd\r\r" + end,
       {{'a', P}, {13, P}, {'b', P}, {13, P}, {'c', P}, {13, P}, {'d', P}, {13, P}, {13, P}}},
      {"control codes and Esc stay characters", start + "\t\x01\x15\x1b" + "x\x7f" + end,
       {{9, P}, {1, P}, {21, P}, {27, P}, {'x', P}, {127, P}}},
      {"what looks like a key is text", start + "\x1b[A\x1bOP" + end,
       {{27, P}, {'[', P}, {'A', P}, {27, P}, {'O', P}, {'P', P}}},
      {"a start of the end marker that goes wrong", start + "\x1b[20x\x1b[201" + "\x1b[201~",
       {{27, P}, {'[', P}, {'2', P}, {'0', P}, {'x', P}, {27, P}, {'[', P}, {'2', P}, {'0', P}, {'1', P}}},
      {"UTF-8 as code page 437, what it lacks dropped", start + "\xc3\xa9\xe2\x82\xac\xe2\x98\xba" "b" + end,
       {{0x82, P}, {'b', P}}},
      {"a character cut off by the end is dropped", start + "a\xc3" + end + "b", {{'a', P}, {'b', 0}}},
      {"keys after the paste are keys again", start + "q" + end + "\x1b[A\r", {{'q', P}, {0, 0x48}, {13, 0}}},
      {"an end marker alone is nothing", end + "z", {{'z', 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
  }
}

TEST(KeyDecoder, PasteGoesOnThroughPausesAndSplitReads) {
  KeyDecoder d;
  InputEvent e;
  d.feed(std::string_view("\x1b[200~a\x1b[20"));
  EXPECT_TRUE(d.pasting());
  // The Esc delay passes inside the paste: neither the text nor a possible
  // end marker is decided by it, and the wait for input needs no deadline.
  EXPECT_FALSE(d.holding());
  d.timeout();
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e.key.ch, 'a');
  EXPECT_FALSE(d.next(e));
  // The end marker completes in the next read, split as it may be.
  d.feed('1');
  d.feed(std::string_view("~\x1b"));
  EXPECT_FALSE(d.pasting());
  EXPECT_FALSE(d.next(e));
  d.timeout();
  ASSERT_TRUE(d.next(e));
  EXPECT_EQ(e.key.ch, 27);
  EXPECT_EQ(e.key.scan, 0);
}

}  // namespace
}  // namespace brimol
