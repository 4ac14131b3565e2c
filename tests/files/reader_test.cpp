// Reading documents: the line-end rules of the file format, chunk
// boundaries, memory running short, ^U, the read-file command, clearing a
// text and expanding typed names.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/harness.h"

namespace brimol::test {
namespace {

// The line-end kind of every line: 'h' hard, 's' soft, 'n' a piece of a
// longer line of the file (no line end followed it), 'l' ended by LF alone
// in a file of CR LF line ends.
std::string kinds(Harness& h) {
  std::string out;
  LineRecord* l = h.win().topLine;
  while (l->prev) l = l->prev;
  for (; l; l = l->next)
    out += l->isSoft() ? 's' : l->hasNoLineEnd() ? 'n' : l->text[0] == lineend::kLfAlone ? 'l' : 'h';
  return out;
}

std::string rep(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

struct LineEndCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
  std::string kinds;
};

TEST(ReadTextFile, LineEndRules) {
  const LineEndCase cases[] = {
      {"CR LF, no final line end", "abc\r\ndef", {"abc", "def"}, "hh"},
      {"lone LF", "one\ntwo\n", {"one", "two"}, "hh"},
      {"LF alone", "\n", {""}, "h"},
      {"empty lines kept", "a\n\n\nb\n", {"a", "", "", "b"}, "hhhh"},
      {"8Dh LF is soft", "a\x8D\nb\r\n", {"a", "b"}, "sh"},
      {"lone CR stays a character", "x\ry\n", {"x\ry"}, "h"},
      {"CR CR LF keeps one CR", "a\r\r\n", {"a\r"}, "h"},
      {"only CR line ends: one line", "l1\rl2\rl3\r", {"l1\rl2\rl3\r"}, "h"},
      {"Ctrl-Z with text after it is a character", "one\ntwo\x1Athree\nfour", {"one", "two\x1Athree", "four"},
       "hhh"},
      {"Ctrl-Z bytes at the very end end the data", "one\r\ntwo\x1A\x1A\x1A", {"one", "two"}, "hh"},
      {"Ctrl-Z bytes then a line end are characters", "a\x1A\x1A\n", {"a\x1A\x1A"}, "h"},
      {"a final 00h is kept", std::string("abc\0", 4), {std::string("abc\0", 4)}, "h"},
      {"a final 80h is kept", "abc\x80", {"abc\x80"}, "h"},
      {"00h inside kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}, "h"},
      {"TAB and high bytes kept", "\t\xE9\xFF\n", {"\t\xE9\xFF"}, "h"},
      {"trailing blanks mean nothing", "ab   \r\n", {"ab"}, "h"},
      {"300 then CR LF", rep('x', 300) + "\r\n", {rep('x', 255), rep('x', 45)}, "nh"},
      {"256 then LF: no empty line", rep('y', 256) + "\n", {rep('y', 255), "y"}, "nh"},
      {"255 then CR LF: one line", rep('z', 255) + "\r\n" + "next", {rep('z', 255), "next"}, "hh"},
      {"510 then LF: two full lines", rep('w', 510) + "\n", {rep('w', 255), rep('w', 255)}, "nh"},
      {"long soft line: the last piece is soft", rep('s', 300) + "\x8D\n", {rep('s', 255), rep('s', 45)}, "ns"},
      {"long line without line end", rep('q', 600), {rep('q', 255), rep('q', 255), rep('q', 90)}, "nnh"},
      {"LF lines among CR LF lines are marked", "a\nb\r\nc\nd\r\n", {"a", "b", "c", "d"}, "lhlh"},
  };
  for (const LineEndCase& c : cases) {
    Harness h;
    h.writeFile("t.txt", c.bytes);
    h.start("C:\\T.TXT");
    EXPECT_EQ(h.lines(), c.lines) << c.what;
    EXPECT_EQ(kinds(h), c.kinds) << c.what;
    EXPECT_EQ(h.win().fileName, "C:\\T.TXT") << c.what;
    EXPECT_FALSE(h.editor.doc.textChanged) << c.what;
  }
}

TEST(ReadTextFile, AnEmptyFileAddsNothingAndKeepsTheTitle) {
  Harness h;
  h.writeFile("empty.txt", "");
  h.start("C:\\EMPTY.TXT");
  EXPECT_EQ(h.lines(), std::vector<std::string>{""});
  EXPECT_EQ(h.win().fileName, "NONAME");
  EXPECT_EQ(h.editor.doc.documentName, "C:\\EMPTY.TXT");
  EXPECT_TRUE(h.editor.doc.onDisk);
}

TEST(ReadTextFile, TheFirstScreenShowsTheFile) {
  Harness h;
  h.writeFile("letter.txt", "Dear Ann,\r\n\tthanks.\r\n");
  h.start("C:\\LETTER.TXT");
  EXPECT_EQ(h.text(1, 1, 40), "File: C:\\LETTER.TXT                     ");
  EXPECT_EQ(h.text(3, 1, 10), "Dear Ann, ");
  EXPECT_EQ(h.win().currentLine, h.win().topLine);
  EXPECT_EQ(h.win().cursorRow, 1);
}

// A document whose bytes 32511 and 32512 (the last of the first chunk and
// the first of the second) are `pair`, with full lines before them.
std::string straddling(const std::string& pair, const std::string& after) {
  std::string s;
  for (int i = 0; i < 325; ++i) s += rep('x', 98) + "\r\n";  // 32500 bytes
  s += rep('A', 11);                                       // up to 32510
  s += pair;                                               // 32511, 32512
  s += after;
  return s;
}

TEST(ReadTextFile, LineEndsAcrossChunkBoundaries) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> tail;  // the lines after the 325 full ones
    std::string tailKinds;
  } cases[] = {
      {"CR at the end of a chunk, LF at the start of the next", straddling("\r\n", "tail\r\n"),
       {rep('A', 11), "tail"}, "hh"},
      {"8Dh at the end of a chunk, LF at the start of the next", straddling("\x8D\n", "tail\r\n"),
       {rep('A', 11), "tail"}, "sh"},
      {"a CR before the boundary without LF stays", straddling("\rB", "C\n"), {rep('A', 11) + "\rBC"}, "l"},
      {"a long line across the boundary", straddling("BB", rep('C', 300) + "\n"),
       {rep('A', 11) + "BB" + rep('C', 242), rep('C', 58)}, "nl"},
      {"Ctrl-Z in the second chunk", straddling("\r\n", "kept\r\ngone\x1Astays\r\n"),
       {rep('A', 11), "kept", "gone\x1Astays"}, "hhh"},
      {"Ctrl-Z ending the first chunk, text in the next", straddling("\x1A\x1A", "\x1Atext\r\n"),
       {rep('A', 11) + "\x1A\x1A\x1Atext"}, "h"},
      {"Ctrl-Z bytes over the boundary up to the end", straddling("\x1A\x1A", rep('\x1A', 10)), {rep('A', 11)}, "h"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("big.txt", c.bytes);
    h.start("C:\\BIG.TXT");
    std::vector<std::string> lines = h.lines();
    ASSERT_EQ(lines.size(), 325 + c.tail.size()) << c.what;
    EXPECT_EQ(lines[0], rep('x', 98)) << c.what;
    EXPECT_EQ(lines[324], rep('x', 98)) << c.what;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 325, lines.end()), c.tail) << c.what;
    EXPECT_EQ(kinds(h).substr(325), c.tailKinds) << c.what;
  }
}

TEST(ReadTextFile, AFullLineWhoseCRLFStraddlesTheBoundary) {
  // 322 lines of 100 bytes and one of 56, then 255 characters whose CR is
  // the last byte of the first chunk and whose LF begins the second.
  std::string s;
  for (int i = 0; i < 322; ++i) s += rep('x', 98) + "\r\n";
  s += rep('y', 54) + "\r\n";
  s += rep('A', 255) + "\r\n" + "tail\r\n";
  ASSERT_EQ(s[32511], '\r');
  for (const char* end : {"\r", "\x8D"}) {
    std::string bytes = s;
    bytes[32511] = end[0];
    Harness h;
    h.writeFile("big.txt", bytes);
    h.start("C:\\BIG.TXT");
    std::vector<std::string> lines = h.lines();
    ASSERT_EQ(lines.size(), 325u);
    EXPECT_EQ(lines[323], rep('A', 255));
    EXPECT_EQ(lines[324], "tail");
    EXPECT_EQ(kinds(h).substr(322), std::string("h") + (end[0] == '\r' ? "h" : "s") + "h");
  }
}

TEST(ReadTextFile, ALargeFileIsReadWhole) {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  Harness h;
  h.writeFile("large.txt", bytes);
  h.start("C:\\LARGE.TXT");
  std::vector<std::string> lines = h.lines();
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines[12345], "line 12345");
  EXPECT_EQ(lines.back(), "line 19999");
}

// The lines of a file too large for the heap: "line NNNNNN" each.
std::string numberedLines(int n) {
  std::string s;
  char buf[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "line %06d\r\n", i);
    s += buf;
  }
  return s;
}

TEST(ReadTextFile, AFileLargerThanMemoryIsReadInPart) {
  Harness h;
  h.writeFile("huge.txt", numberedLines(40000));
  h.start();
  // Room for some thousands of lines (32 bytes each) and the read buffer.
  Heap& heap = h.platform.heap();
  heap.setBudget(heap.used() + 200000);
  // Keys typed while reading go into the queue, one a chunk; the report
  // throws them away and waits for its Esc.
  for (int i = 0; i < 100; ++i) h.platform.pushKey(27);
  h.editor.doc.documentName = "C:\\HUGE.TXT";
  h.editor.files.openFile(false);
  EXPECT_EQ(h.platform.pendingKeys(), 0u);
  EXPECT_EQ(h.platform.beeps(), 1);
  std::vector<std::string> lines = h.lines();
  ASSERT_GT(lines.size(), 3000u);
  ASSERT_LT(lines.size(), 40000u);
  // What was read is the start of the file, every line whole.
  char buf[32];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::snprintf(buf, sizeof buf, "line %06zu", i);
    ASSERT_EQ(lines[i], buf);
  }
  // The cursor is on the last line read; the reserve is intact and the
  // editor goes on.
  EXPECT_EQ(h.win().currentLine->next, nullptr);
  EXPECT_GE(heap.largestFreeBlock(), LineStore::kResizeReserve);
  EXPECT_EQ(h.editor.doc.documentName, "C:\\HUGE.TXT");
  h.keys({17, 'r'});  // ^Q R: commands still work
  EXPECT_EQ(h.win().currentLine->prev, nullptr);
}

TEST(ReadTextFile, APartialReadSaysSo) {
  Harness h;
  h.writeFile("huge.txt", numberedLines(40000));
  h.start();
  Heap& heap = h.platform.heap();
  heap.setBudget(heap.used() + 200000);
  EXPECT_THROW(h.editor.reader.readTextFile("C:\\HUGE.TXT"), ScriptExhausted);
  EXPECT_EQ(h.text(1, 1, 44), "File too big! Partial file read - Press ESC ");
}

TEST(ReadTextFile, TooLittleMemoryForTheBufferReadsNothing) {
  Harness h;
  h.writeFile("small.txt", "abc\r\n");
  h.start();
  Heap& heap = h.platform.heap();
  heap.setBudget(heap.used() + 3000);
  EXPECT_THROW(h.editor.reader.readTextFile("C:\\SMALL.TXT"), ScriptExhausted);
  EXPECT_EQ(h.text(1, 1, 37), "No more memory available - Press ESC ");
  EXPECT_EQ(h.lines(), std::vector<std::string>{""});
}

TEST(ReadTextFile, ControlUAbortsAfterTheChunkBeingRead) {
  Harness h;
  h.writeFile("big.txt", numberedLines(10000));  // 130000 bytes: four chunks
  h.platform.pushKey(21);                        // ^U while reading
  h.platform.pushKey(27);                        // ends the "Command aborted" report
  h.start("C:\\BIG.TXT");
  EXPECT_EQ(h.platform.beeps(), 1);
  EXPECT_EQ(h.text(1, 1, 5), "File:");
  std::vector<std::string> lines = h.lines();
  // The first chunk of 32512 bytes: 2500 whole lines of 13 bytes and the
  // 12 bytes that follow (their CR, without its LF, is a character).
  ASSERT_EQ(lines.size(), 2501u);
  EXPECT_EQ(lines[2499], "line 002499");
  EXPECT_EQ(lines[2500], "line 002500\r");
}

TEST(ReadTextFile, FilesThatCannotBeReadAreReported) {
  struct Case {
    const char* what;
    std::string name;
    int message;
    const char* text;
  } cases[] = {
      {"missing file", "C:\\NONE.TXT", 2, "File not found - Press ESC "},
      {"missing folder", "C:\\NODIR\\A.TXT", 3, "Path not found - Press ESC "},
      {"a folder", "C:\\SUB", 5, "File access denied - Press ESC "},
      {"unknown drive", "Q:\\A.TXT", 15, "Invalid drive number - Press ESC "},
  };
  for (const Case& c : cases) {
    Harness h;
    std::filesystem::create_directory(h.hostPath("sub"));
    h.start();
    h.platform.clearKeys();
    // Stop inside the report to see it.
    EXPECT_THROW(h.editor.reader.readTextFile(c.name), ScriptExhausted) << c.what;
    EXPECT_EQ(h.editor.messages.lastReported, c.message) << c.what;
    EXPECT_EQ(h.row(1).substr(0, std::string(c.text).size()), c.text) << c.what;
    EXPECT_EQ(h.attr(1, 1), 112) << c.what;
    EXPECT_EQ(h.lines(), std::vector<std::string>{""}) << c.what;
  }
}

// --- the read-file command ---------------------------------------------------------

TEST(ReadFileCommand, InsertsTheFileAfterTheCursorLine) {
  Harness h;
  h.writeFile("doc.txt", "one\r\ntwo\r\nthree\r\n");
  h.writeFile("part.txt", "A\r\nB\r\n");
  h.start("C:\\DOC.TXT");
  h.ctrl('X');  // cursor on "two"
  h.type("\x0Brpart.txt\r");
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"one", "two", "A", "B", "three"}));
  EXPECT_EQ(h.currentText(), "A");
  EXPECT_EQ(h.win().cursorRow, 3);
  EXPECT_EQ(h.editor.reader.readWriteName, "PART.TXT");
  EXPECT_TRUE(h.editor.doc.textChanged);
  EXPECT_EQ(h.win().fileName, "C:\\DOC.TXT");
  // The box is gone; the text shows.
  EXPECT_EQ(h.text(6, 1, 5), "B    ");
  EXPECT_EQ(h.text(11, 1, 79), std::string(79, ' '));
}

TEST(ReadFileCommand, OffersTheRememberedNameAndEscReadsNothing) {
  Harness h;
  h.writeFile("part.txt", "A\r\n");
  h.start();
  h.editor.reader.readWriteName = "PART.TXT";
  {
    // Stopped at the prompt: the box, the label and the offered name.
    Harness p;
    p.start();
    p.editor.reader.readWriteName = "PART.TXT";
    EXPECT_THROW(p.type("\x0Br"), ScriptExhausted);
    EXPECT_EQ(p.text(10, 1, 3), "\xDA\xC4\xC4");
    EXPECT_EQ(p.text(11, 3, 20), "Filename: PART.TXT");
    EXPECT_EQ(p.attr(11, 3), p.editor.settings.dialogLabelColor());
  }
  h.type("\x0Br\x1B");
  EXPECT_EQ(h.lines(), std::vector<std::string>{""});
  EXPECT_EQ(h.editor.reader.readWriteName, "");
  // Into an empty document the file's first line takes the empty line.
  h.type("\x0Brpart.txt\r");
  EXPECT_EQ(h.lines(), std::vector<std::string>{"A"});
  EXPECT_EQ(h.win().fileName, "C:\\PART.TXT");
}

// --- clearing a text ------------------------------------------------------------------

TEST(ClearText, LeavesOneEmptyLineAndForgetsWhatPointedIntoTheText) {
  Harness h;
  h.writeFile("doc.txt", "one\r\ntwo\r\nthree\r\n");
  h.start("C:\\DOC.TXT");
  LineRecord* first = h.win().topLine;
  LineRecord* second = first->next;
  LineRecord* third = second->next;
  h.editor.markers.lines[0] = third;
  h.editor.block.begin = first;
  h.editor.block.end = second;
  h.editor.reader.clearText();
  EXPECT_EQ(h.lines(), std::vector<std::string>{""});
  EXPECT_EQ(h.win().fileName, "NONAME");
  EXPECT_EQ(h.editor.markers.lines[0], nullptr);
  EXPECT_FALSE(h.editor.block.defined());
  EXPECT_EQ(h.win().cursorRow, 1);
  EXPECT_TRUE(h.editor.doc.textChanged);
  EXPECT_EQ(h.editor.lines.liveLines(), 1u);
  // Row 1 is the status line again.
  EXPECT_EQ(h.text(1, 1, 5), "File:");
}

TEST(ClearText, AnEndOfTheBlockInTheClearedTextClearsTheBlock) {
  Harness h;
  h.writeFile("doc.txt", "one\r\ntwo\r\n");
  h.start("C:\\DOC.TXT");
  LineRecord* elsewhere = h.editor.lines.allocateLine(16);
  h.editor.block.begin = elsewhere;
  h.editor.block.end = h.win().topLine->next;
  h.editor.reader.clearText();
  EXPECT_EQ(h.editor.block.end, nullptr);
  h.editor.lines.freeLine(elsewhere);
}

// --- expanding names ---------------------------------------------------------------------

TEST(ExpandFileName, MakesFullUpperCasePaths) {
  Harness h;
  std::filesystem::create_directory(h.hostPath("docs"));
  h.start();
  ASSERT_EQ(h.platform.dos().changeDirectory("C:\\DOCS"), 0);
  const std::string longName = rep('N', 70);
  struct Case {
    std::string in, out;
  } cases[] = {
      {"letter.txt", "C:\\DOCS\\LETTER.TXT"},
      {"\\a\\b.txt", "C:\\A\\B.TXT"},
      {"..\\y.txt", "C:\\Y.TXT"},
      {"a\\.\\b\\..\\c", "C:\\DOCS\\A\\C"},
      {"c:x", "C:\\DOCS\\X"},
      {"C:", "C:\\DOCS\\"},
      {"", "C:\\DOCS\\"},
      {"d:x.txt", "D:\\X.TXT"},
      {"C:\\..", "C:\\"},
      // Not cut to 66: the file services refuse the long name instead.
      {"\\" + longName, "C:\\" + longName},
  };
  for (const Case& c : cases) {
    std::string name = c.in;
    h.editor.reader.expandFileName(name);
    EXPECT_EQ(name, c.out) << c.in;
  }
}

}  // namespace
}  // namespace brimol::test
