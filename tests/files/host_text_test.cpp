// Files of this host keep their form: a file opened and saved comes back
// byte for byte (but for trailing blanks and a final line end); edits take
// the form of the document they are made in; UTF-8 shows as its characters;
// file-name fields take "/" paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "files/host_text.h"
#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;
using hosttext::Charset;
using hosttext::LineEnds;

std::string rep(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
std::string rep(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Presses an extended key and types what its dialog asks for.
void pressThen(Harness& h, uint8_t scanCode, const std::string& keys) {
  h.platform.pushExtended(scanCode);
  h.platform.pushText(keys);
  h.run();
}

// --- the character sets ------------------------------------------------------------

TEST(HostText, EveryUpperCodeGoesToUtf8AndComesBack) {
  for (int c = 128; c < 256; ++c) {
    uint8_t bytes[3];
    std::size_t n = hosttext::encodeChar(static_cast<uint8_t>(c), Charset::kUtf8, bytes);
    ASSERT_GE(n, 2u) << c;
    hosttext::Utf8Decoder d;
    uint8_t code = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) ASSERT_EQ(d.take(bytes[i], code), hosttext::Utf8Decoder::Step::kMore) << c;
    ASSERT_EQ(d.take(bytes[n - 1], code), hosttext::Utf8Decoder::Step::kChar) << c;
    EXPECT_EQ(code, c);
    // Bytes stay bytes.
    EXPECT_EQ(hosttext::encodeChar(static_cast<uint8_t>(c), Charset::kBytes, bytes), 1u);
    EXPECT_EQ(bytes[0], c);
  }
  uint8_t b[3];
  EXPECT_EQ(hosttext::encodeChar(0x82, Charset::kUtf8, b), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 2), "\xC3\xA9");  // é
  EXPECT_EQ(hosttext::encodeChar(0xC4, Charset::kUtf8, b), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 3), "\xE2\x94\x80");  // box drawing ─
  // Print codes and DEL are single bytes in UTF-8 too.
  for (uint8_t c : {0x02, 0x0C, 0x1A, 0x7F}) {
    EXPECT_EQ(hosttext::encodeChar(c, Charset::kUtf8, b), 1u);
    EXPECT_EQ(b[0], c);
  }
}

TEST(HostText, WhatCountsAsUtf8Text) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"ASCII", "plain\r\n", true},
      {"accents", "caf\xC3\xA9 na\xC3\xAFve\n", true},
      {"box drawing", "\xE2\x94\x8C\xE2\x94\x80\n", true},
      {"a soft line end", "caf\xC3\xA9\x8D\nnext\n", true},
      {"a character ending in 8Dh's neighbour before LF", "cos\xC3\xAC\n", true},
      {"a character code page 437 lacks", "10 \xE2\x82\xAC\n", false},
      {"Latin-1", "caf\xE9\n", false},
      {"code page 437 bytes", "caf\x82\r\n", false},
      {"an overlong form", "\xC1\xA9\n", false},
      {"an overlong three-byte form", "\xE0\x83\xA9\n", false},
      {"a four-byte character", "\xF0\x9F\x98\x80\n", false},
      {"cut at the end", "caf\xC3", false},
      {"a stray continuation byte", "a\xA9z", false},
      {"8Dh not before LF", "a\x8D" "b\n", false},
      {"8Dh at the very end", "a\x8D", false},
      {"the alias of a glyph (Greek beta for sharp s)", "\xCE\xB2\n", false},
  };
  for (const Case& c : cases) {
    hosttext::Utf8Check check;
    // Fed in two parts cut inside: the check goes on across reads.
    std::size_t half = c.bytes.size() / 2;
    check.feed(reinterpret_cast<const uint8_t*>(c.bytes.data()), half);
    check.feed(reinterpret_cast<const uint8_t*>(c.bytes.data()) + half, c.bytes.size() - half);
    EXPECT_EQ(check.finish(), c.utf8) << c.what;
  }
}

TEST(HostText, DecodingForPrintCarriesACharacterAcrossBuffers) {
  const std::string text = "caf\xC3\xA9 \xE2\x94\x80\x8D\nx\xA9y\xE9z";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    hosttext::Utf8Decoder d;
    std::string a = text.substr(0, cut), b = text.substr(cut);
    std::string out;
    for (std::string part : {a, b}) {
      auto* p = reinterpret_cast<uint8_t*>(part.data());
      std::size_t n = hosttext::decodeUtf8(d, p, part.size(), p);  // in place
      out.append(reinterpret_cast<char*>(p), n);
    }
    // é and ─ become their codes; the soft line end becomes CR; a stray
    // byte passes; a character broken off is dropped.
    EXPECT_EQ(out, "caf\x82 \xC4\r\nx\xA9yz") << cut;
  }
}

// --- opened and saved unchanged: the file comes back ------------------------------

struct RoundTrip {
  const char* what;
  std::string in;
  std::string out;  // what a save writes back
  bool formatWS = false;
};

// Opens t.txt holding `in`, saves it, and returns what the file then holds.
std::string openAndSave(const std::string& in, bool formatWS) {
  Harness h;
  h.writeFile("t.txt", in);
  h.start("C:\\T.TXT");
  h.editor.settings.formatWS = formatWS;
  EXPECT_FALSE(h.editor.doc.textChanged);
  h.press(scan::kF2);
  return h.readFile("t.txt");
}

TEST(RoundTrip, FilesComeBackAsTheyWere) {
  const std::string line600 = rep("0123456789", 60);
  const std::string line1000 = rep("abcdefghi ", 99) + "abcdefghij";
  const RoundTrip cases[] = {
      {"LF", "one\ntwo\n\nfour\n", "one\ntwo\n\nfour\n"},
      {"CR LF", "one\r\ntwo\r\n\r\nfour\r\n", "one\r\ntwo\r\n\r\nfour\r\n"},
      {"mixed line ends", "a\r\nb\nc\r\nd\n", "a\r\nb\nc\r\nd\n"},
      {"mixed, LF first", "a\nb\nc\r\nd\n", "a\nb\nc\r\nd\n"},
      {"no final line end, LF", "a\nb", "a\nb\n"},
      {"no final line end, CR LF", "a\r\nb", "a\r\nb\r\n"},
      {"no line end at all", "abc", "abc\n"},
      {"trailing blanks go", "ab   \ncd \n", "ab\ncd\n"},
      {"a 600-character line", line600 + "\n", line600 + "\n"},
      {"a 1000-character line among others", "x\r\n" + line1000 + "\r\ny\r\n", "x\r\n" + line1000 + "\r\ny\r\n"},
      {"a 1000-character line without line end", line1000, line1000 + "\n"},
      {"a 255-character line", rep('z', 255) + "\n" + rep('y', 256) + "\n", rep('z', 255) + "\n" + rep('y', 256) + "\n"},
      {"blanks where a long line is cut", rep('a', 250) + rep(' ', 10) + "b\n", rep('a', 250) + rep(' ', 10) + "b\n"},
      {"a run of 300 blanks inside a line", "a" + rep(' ', 300) + "b\n", "a" + rep(' ', 300) + "b\n"},
      {"UTF-8 with accents", "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\n", "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\n"},
      {"UTF-8 with box drawing at the very end", "\xE2\x94\x8C\xE2\x94\x80", "\xE2\x94\x8C\xE2\x94\x80\n"},
      {"UTF-8 with an accent before the line end", "cos\xC3\xAC\r\n", "cos\xC3\xAC\r\n"},
      {"a long UTF-8 line: pieces count characters", rep("\xC3\xA9", 300) + "\n", rep("\xC3\xA9", 300) + "\n"},
      {"UTF-8 with a character outside code page 437", "caf\xC3\xA9 10\xE2\x82\xAC\n", "caf\xC3\xA9 10\xE2\x82\xAC\n"},
      {"invalid UTF-8", "caf\xE9\n\xC3(\n", "caf\xE9\n\xC3(\n"},
      {"code page 437 bytes", "caf\x82 \xC4\xC4\xC4\r\n", "caf\x82 \xC4\xC4\xC4\r\n"},
      {"print codes and form feeds", "\x02" "bold\x02 \x13u\x13\r\n\x0Cpage 2\r\n", "\x02" "bold\x02 \x13u\x13\r\n\x0Cpage 2\r\n"},
      {"a ^Z inside the text", "keep\x1Athis part\r\nsecond line\r\n", "keep\x1Athis part\r\nsecond line\r\n"},
      {"a soft line end, Format WS on", "a\x8D\nb\r\n", "a\x8D\nb\r\n", true},
      {"a soft line end, Format WS off", "a\x8D\nb\r\n", "a\r\nb\r\n", false},
      {"soft line ends in an LF file, Format WS on", "a\x8D\nb\n", "a\x8D\nb\n", true},
      {"soft line ends in an LF file, Format WS off", "a\x8D\nb\n", "a\nb\n", false},
      {"a soft line end in UTF-8, Format WS on", "caf\xC3\xA9\x8D\nb\n", "caf\xC3\xA9\x8D\nb\n", true},
      // A CR (or in a file of bytes an 8Dh) that ends a line's text would
      // join the LF after it into a line end: such a line gets CR LF.
      {"a CR ending a line of an LF file", "a\r \nb\n", "a\r\r\nb\n"},
      {"a CR ending a line ended by LF alone", "a\r\nb\r \nc\r\n", "a\r\nb\r\r\nc\r\n"},
      {"8Dh ending a line of bytes in an LF file", "x\x8D \ny\xFF\n", "x\x8D\r\ny\xFF\n"},
      {"a CR ending a line of UTF-8", "caf\xC3\xA9\r \n", "caf\xC3\xA9\r\r\n"},
      {"a CR before the blanks that end a long line", rep('x', 250) + "\r" + rep(' ', 10) + "\n",
       rep('x', 250) + "\r\r\n"},
  };
  for (const RoundTrip& c : cases) EXPECT_EQ(openAndSave(c.in, c.formatWS), c.out) << c.what;
}

TEST(RoundTrip, UTF8ShowsAsItsCharacters) {
  Harness h;
  h.writeFile("t.txt", "caf\xC3\xA9 \xE2\x94\x80\n");
  h.start("C:\\T.TXT");
  EXPECT_EQ(h.lines(), std::vector<std::string>{"caf\x82 \xC4"});
  EXPECT_EQ(h.text(3, 1, 7), "caf\x82 \xC4 ");
  EXPECT_EQ(h.editor.doc.file.form.charset, Charset::kUtf8);
  EXPECT_EQ(h.editor.doc.file.form.lineEnds, LineEnds::kLf);
  // The same bytes that are not UTF-8 show byte for byte.
  Harness b;
  b.writeFile("t.txt", "caf\xC3\xA9 \xFF\r\n");
  b.start("C:\\T.TXT");
  EXPECT_EQ(b.text(3, 1, 8), "caf\xC3\xA9 \xFF ");
  EXPECT_EQ(b.editor.doc.file.form.charset, Charset::kBytes);
  EXPECT_EQ(b.editor.doc.file.form.lineEnds, LineEnds::kCrLf);
}

// The decision on the character set is made at the first byte beyond ASCII
// for the whole file, also when what decides it lies chunks further on.
TEST(RoundTrip, TheCharacterSetIsDecidedOnTheWholeFile) {
  const std::string head = rep(rep('a', 98) + "\n", 400);  // 39600 bytes: beyond the first chunk
  struct Case {
    const char* what;
    std::string bytes;
    Charset charset;
  } cases[] = {
      {"UTF-8 first in the second chunk", head + "caf\xC3\xA9\n", Charset::kUtf8},
      {"UTF-8 first, a Latin-1 byte chunks later", "caf\xC3\xA9\n" + head + "caf\xE9\n", Charset::kBytes},
      {"UTF-8 first, a foreign character chunks later", "caf\xC3\xA9\n" + head + "\xE2\x82\xAC\n", Charset::kBytes},
      {"a character cut by the chunk boundary",
       rep('a', 32511) + "\xC3\xA9\n" + head, Charset::kUtf8},
      {"a CR LF cut by the chunk boundary before the first accent",
       rep('a', 32511) + "\r\n\xC3\xA9\n" + head, Charset::kUtf8},
  };
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("t.txt", c.bytes);
    h.start("C:\\T.TXT");
    EXPECT_EQ(h.editor.doc.file.form.charset, c.charset) << c.what;
    // A CR before an LF is a line end, never a character of the line.
    for (const std::string& l : h.lines()) EXPECT_EQ(l.find('\r'), std::string::npos) << c.what;
    h.press(scan::kF2);
    EXPECT_EQ(h.readFile("t.txt"), c.bytes) << c.what;
  }
}

// --- edits in each form ---------------------------------------------------------------

struct Edit {
  const char* what;
  std::string in;  // "" for a new document
  std::function<void(Harness&)> edit;
  std::string out;
};

TEST(FormEdits, EditsTakeTheDocumentsForm) {
  const std::string a255 = rep('a', 255), b45 = rep('b', 45);
  const Edit cases[] = {
      {"an accented letter typed into a UTF-8 file", "caf\xC3\xA9\n",
       [](Harness& h) {
         h.keys({17, 'd'});  // ^Q D: end of line
         h.keys({0x82, 0x8A});
       },
       "caf\xC3\xA9\xC3\xA9\xC3\xA8\n"},
      {"an accented letter typed into a code page 437 file", "caf\x82\r\n",
       [](Harness& h) {
         h.keys({17, 'd'});
         h.keys({0x8A});
       },
       "caf\x82\x8A\r\n"},
      {"an accented letter typed into an ASCII file", "abc\n",
       [](Harness& h) {
         h.keys({17, 'd'});
         h.keys({0x82});
       },
       "abc\xC3\xA9\n"},
      {"lines added to an LF file end with LF", "one\n",
       [](Harness& h) {
         h.keys({17, 'd'});
         h.type("\rtwo");
       },
       "one\ntwo\n"},
      {"lines added to a mixed file end with CR LF", "one\nmid\r\n",
       [](Harness& h) {
         h.keys({17, 'd'});
         h.type("\rtwo");
       },
       "one\ntwo\r\nmid\r\n"},
      {"Enter at the end of a long line's piece", a255 + b45 + "\n",
       [](Harness& h) {
         h.placeCursor(1, 256);
         h.type("\r");
       },
       a255 + "\n\n" + b45 + "\n"},
      {"Enter inside a long line's piece", a255 + b45 + "\r\n",
       [](Harness& h) {
         h.placeCursor(1, 101);
         h.type("\r");
       },
       rep('a', 100) + "\r\n" + rep('a', 155) + "\r\n" + b45 + "\r\n"},
      {"joining two pieces of a long line", a255 + b45 + "\nnext\n",
       [](Harness& h) {
         // Blank the end of the first piece, then join the second to it.
         h.win().overwrite = true;
         h.win().wordWrap = false;
         h.placeCursor(1, 101);
         h.type(rep(' ', 155));
         h.win().cursorCol = 101;
         ASSERT_TRUE(h.editor.lines.joinNextLine());
       },
       rep('a', 100) + b45 + "\nnext\n"},
      {"typing over the end of a long line's piece", a255 + b45 + "\n",
       [](Harness& h) {
         h.win().overwrite = true;
         h.win().wordWrap = false;
         h.placeCursor(1, 255);
         h.type("X");
       },
       rep('a', 254) + "X" + b45 + "\n"},
      {"a long line left alone beside an edit", "x\n" + a255 + b45 + "\n",
       [](Harness& h) { h.type("y"); },
       "yx\n" + a255 + b45 + "\n"},
      {"a new document: UTF-8 with CR LF", "",
       [](Harness& h) {
         h.keys({0x82});
         h.type("\rx");
       },
       "\xC3\xA9\r\nx\r\n"},
  };
  for (const Edit& c : cases) {
    Harness h;
    if (c.in.empty()) {
      h.platform.pushText("y");  // "File is new. Create the file?"
    } else {
      h.writeFile("t.txt", c.in);
    }
    h.start("C:\\T.TXT");
    c.edit(h);
    h.press(scan::kF2);
    EXPECT_EQ(h.readFile("t.txt"), c.out) << c.what;
  }
}

TEST(FormEdits, ReadFileTakesTheDocumentsForm) {
  struct Case {
    const char* what;
    std::string doc, part, out;
  } cases[] = {
      {"an LF file into a CR LF document", "one\r\ntwo\r\n", "A\nB\n", "one\r\nA\r\nB\r\ntwo\r\n"},
      {"a CR LF file into an LF document", "one\ntwo\n", "A\r\nB\r\n", "one\nA\nB\ntwo\n"},
      {"a UTF-8 file into a code page 437 document", "caf\x82\r\n", "\xC3\xA8t\xC3\xA9\n", "caf\x82\r\n\x8At\x82\r\n"},
      {"a code page 437 file into a UTF-8 document", "caf\xC3\xA9\n", "\x8At\x82\r\n", "caf\xC3\xA9\n\xC3\xA8t\xC3\xA9\n"},
      {"a long line stays whole", "one\ntwo\n", rep('q', 600) + "\r\n", "one\n" + rep('q', 600) + "\ntwo\n"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("doc.txt", c.doc);
    h.writeFile("part.txt", c.part);
    h.start("C:\\DOC.TXT");
    h.type("\x0Brpart.txt\r");
    h.press(scan::kF2);
    EXPECT_EQ(h.readFile("doc.txt"), c.out) << c.what;
  }
}

// Marks a block from line bl, column b to line el, column e (the block
// commands' effect on the line records).
void setBlock(Harness& h, int bl, int b, int el, int e) {
  for (int n = 1; LineRecord* l = h.line(n); ++n) {
    l->blockStart = l->blockEnd = 0;
    if (n >= bl && n <= el) {
      l->blockStart = static_cast<uint8_t>(n == bl ? b : 1);
      l->blockEnd = static_cast<uint8_t>(n == el ? e : l->capacity);
    }
  }
  h.editor.block.begin = h.line(bl);
  h.editor.block.end = h.line(el);
}

TEST(FormEdits, WriteBlockAndSaveAsWriteTheDocumentsForm) {
  Harness h;
  // Lines: "café", the long line in two pieces (255 and 45), "end".
  h.writeFile("doc.txt", "caf\xC3\xA9\n" + rep('q', 300) + "\nend\n");
  h.start("C:\\DOC.TXT");
  struct Case {
    const char* what;
    int bl, b, el, e;
    std::string bytes;
  } cases[] = {
      {"from the accent to the end of the long line", 1, 4, 3, 45, "\xC3\xA9\n" + rep('q', 300) + "\n"},
      {"from inside the long line's first piece", 2, 250, 3, 45, rep('q', 51) + "\n"},
      {"the first piece alone", 2, 1, 2, 255, rep('q', 255) + "\n"},
  };
  for (const Case& c : cases) {
    setBlock(h, c.bl, c.b, c.el, c.e);
    h.type("\x0Bwblock.txt\r");
    EXPECT_EQ(h.readFile("block.txt"), c.bytes) << c.what;
    fs::remove(h.hostPath("block.txt"));
  }
  pressThen(h, scan::kCtrlF2, "copy.txt\r");
  EXPECT_EQ(h.readFile("copy.txt"), "caf\xC3\xA9\n" + rep('q', 300) + "\nend\n");
}

// Each window's document keeps its own form through window switches.
TEST(FormEdits, TheFormFollowsTheDocumentThroughWindowSwitches) {
  Harness h;
  h.writeFile("a.txt", "caf\xC3\xA9\n");
  h.writeFile("b.txt", "caf\x82\r\n");
  h.start("C:\\A.TXT");
  h.type("\x0Fo\rb.txt\r");  // ^O O: the second window, with b.txt
  ASSERT_TRUE(h.editor.windows.secondWindowOpen);
  h.keys({0x82});
  h.type("\x0Fh");  // to a.txt
  h.keys({0x82});
  h.press(scan::kF2);
  h.type("\x0Fh");  // to b.txt
  h.press(scan::kF2);
  EXPECT_EQ(h.readFile("a.txt"), "\xC3\xA9" "caf\xC3\xA9\n");
  EXPECT_EQ(h.readFile("b.txt"), "\x82" "caf\x82\r\n");
  // Closing b's window leaves a's document with its own form.
  h.type("\x0Fy");
  ASSERT_FALSE(h.editor.windows.secondWindowOpen);
  h.keys({0x8A});
  h.press(scan::kF2);
  EXPECT_EQ(h.readFile("a.txt"), "\xC3\xA9\xC3\xA8" "caf\xC3\xA9\n");
}

// --- typed host paths -------------------------------------------------------------------

TEST(FileNameFields, TakeSlashesAsBackslashes) {
  Harness h;
  fs::create_directories(h.hostPath("subdir/deep"));
  h.writeFile("subdir/in.txt", "inside\n");
  h.writeFile("subdir/deep/x.txt", "deeper\n");
  h.start();
  // In the field the "/" shows as "\".
  h.platform.pushExtended(scan::kF3);
  h.platform.pushText("subdir/in.txt");
  h.platform.pushAction([&] { EXPECT_EQ(h.text(22, 3, 29), "Open File: SUBDIR\\IN.TXT   "); });
  h.platform.pushText("\r");
  h.run();
  EXPECT_EQ(h.lines(), std::vector<std::string>{"inside"});
  EXPECT_EQ(h.editor.doc.documentName, "C:\\SUBDIR\\IN.TXT");
  EXPECT_EQ(h.text(1, 1, 23), "File: C:\\SUBDIR\\IN.TXT ");
  // A path from "/" is absolute on drive C:, wherever the current directory is.
  ASSERT_EQ(h.platform.dos().changeDirectory("C:\\SUBDIR"), 0);
  pressThen(h, scan::kF3, "/subdir/deep/x.txt\r");
  EXPECT_EQ(h.lines(), std::vector<std::string>{"deeper"});
  EXPECT_EQ(h.editor.doc.documentName, "C:\\SUBDIR\\DEEP\\X.TXT");
  // And in the other file-name fields: Save As here.
  pressThen(h, scan::kCtrlF2, "/subdir/out.txt\r");
  EXPECT_EQ(h.readFile("subdir/out.txt"), "deeper\n");
  // A long host name typed as it is shows by its DOS name.
  h.writeFile("averylongname.txt", "long\n");
  pressThen(h, scan::kF3, "/averylongname.txt\r");
  EXPECT_EQ(h.lines(), std::vector<std::string>{"long"});
  EXPECT_EQ(h.editor.doc.documentName, "C:\\AVERYL~1.TXT");
  EXPECT_EQ(h.text(1, 1, 21), "File: C:\\AVERYL~1.TXT");
}

}  // namespace
}  // namespace brimol::test
