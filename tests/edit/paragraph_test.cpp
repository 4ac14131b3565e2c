/*
 * Checks the paragraph formatting commands through Harness: reformatting a paragraph with ^B,
 * centring a line, and repaginating with break prompts. Most tests load text, set margins or page
 * settings, and run the command by key. They then compare the document lines, cursor, screen
 * cells, attributes, markers, block and messages. Case tables pair a named input with its expected
 * layout. words() checks that no command loses or reorders a word, even when memory runs out, a
 * word cannot fit or the command is aborted. Repaginate answers are queued before the command
 * runs, and every one of them must be consumed.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;

// Scan codes sent as extended keys for repaginate and for centre line.
constexpr uint8_t kCtrlF9 = 0x66, kAltC = 0x2E;

// The words of a text, in order: what no formatting command may change.
std::vector<std::string> words(const Lines& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    std::istringstream in(l);
    // Splits on any whitespace, so blanks added or removed by layout never change the result.
    for (std::string w; in >> w;) out.push_back(w);
  }
  return out;
}

// Words "w1 w2 ... wn" on one line.
std::string numberedWords(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += (s.empty() ? "" : " ") + ("w" + std::to_string(i));
  return s;
}

// The attribute of each screen cell of columns c1..c2 of a row: 'B' in the
// block colour, '.' in the text colour.
std::string blockCells(Harness& h, int row, int c1, int c2) {
  std::string s;
  for (int c = c1; c <= c2; ++c) {
    uint8_t a = h.attr(row, c);
    // '?' marks a cell in any other colour, so a wrong attribute fails the comparison instead of
    // passing as text.
    s += a == h.editor.settings.blockColor ? 'B' : a == h.editor.settings.textColor ? '.' : '?';
  }
  return s;
}

// Writes the current window's margins directly rather than through a command; as the cases show,
// they are 1-based, inclusive columns.
void setMargins(Harness& h, int left, int right) {
  h.win().leftMargin = left;
  h.win().rightMargin = right;
}

// --- reformat paragraph -------------------------------------------------------------

TEST(Reformat, LaysParagraphsOutBetweenTheMargins) {
  const std::string seventy(70, 'x');
  struct Case {
    const char* name;
    Lines text;
    int left, right;
    int line, col;  // the cursor
    Lines after;
    int cursorLine, cursorCol;
  };
  const Case cases[] = {
      {"short lines become one", {"one two", "three  four", "five", "", "next"}, 1, 75, 1, 1,
       {"one two three four five", "", "next"}, 3, 1},
      {"a long line breaks before the word crossing the margin", {seventy + " yyyyyyyyy", "", "after"}, 1, 75, 1, 1,
       {seventy, "yyyyyyyyy", "", "after"}, 4, 1},
      {"two blanks stay after a sentence end, others shrink", {"End.  Two  blanks?  Yes!  ok   done", "", "z"},
       1, 75, 1, 1, {"End.  Two blanks?  Yes!  ok done", "", "z"}, 3, 1},
      {"cursor on the first word keeps the indentation", {"     indented first", "second line", "", "z"}, 1, 75,
       1, 6, {"     indented first second line", "", "z"}, 3, 1},
      {"cursor at the margin removes the indentation", {"     indented first", "second line", "", "z"}, 1, 75,
       1, 1, {"indented first second line", "", "z"}, 3, 1},
      {"lines move to the left margin", {"aa bb cc dd", "   ee ff", "", "z"}, 5, 16, 1, 1,
       {"    aa bb cc dd", "    ee ff", "", "z"}, 4, 1},
      {"the paragraph ends at a page break", {"one", "two", "\f", "three"}, 1, 75, 1, 1,
       {"one two", "\f", "three"}, 2, 1},
      {"blank lines after it are skipped to the next paragraph", {"a", "b", "", "", "   c"}, 1, 75, 1, 1,
       {"a b", "", "", "   c"}, 4, 4},
      {"the paragraph above the cursor line is not touched", {"x   y", "a  b", "c"}, 1, 75, 2, 1,
       {"x   y", "a b c"}, 2, 1},
      {"a paragraph at the end of the text leaves the cursor", {"abc", "def"}, 1, 75, 1, 2, {"abc def"}, 1, 2},
      {"a blank last line takes the left margin", {"abc", "def", "   "}, 3, 75, 1, 1, {"  abc def", ""}, 2, 3},
      {"a long last line of the text is broken all the way", {numberedWords(1, 30)}, 1, 20, 1, 1,
       {"w1 w2 w3 w4 w5 w6 w7", "w8 w9 w10 w11 w12", "w13 w14 w15 w16 w17", "w18 w19 w20 w21 w22",
        "w23 w24 w25 w26 w27", "w28 w29 w30"},
       1, 1},
  };
  // Each case gets a fresh Harness, so no margin, cursor or change flag carries over.
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    setMargins(h, c.left, c.right);
    h.placeCursor(c.line, c.col);
    // Afterwards the cursor rests on the first text of the next paragraph, or stays put when the
    // paragraph ends the text.
    h.ctrl('B');
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(h.win().currentLine, h.line(c.cursorLine)) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.cursorCol) << c.name;
    EXPECT_TRUE(h.editor.doc.textChanged) << c.name;
  }
}

TEST(Reformat, OnABlankLineOnlyMovesToTheNextText) {
  Harness h;
  h.start();
  h.load({"", "  ", "  text  here", "more"});
  h.placeCursor(1, 1);
  h.ctrl('B');
  EXPECT_EQ(h.lines(), (Lines{"", "", "  text  here", "more"}));
  EXPECT_EQ(h.win().currentLine, h.line(3));
  EXPECT_EQ(h.win().cursorCol, 3);
  EXPECT_FALSE(h.editor.doc.textChanged);
}

TEST(Reformat, ShowsTheParagraphAndTheCursor) {
  Harness h;
  h.start();
  h.load({"The quick", "brown fox", "jumps.", "", "Next one"});
  setMargins(h, 1, 12);
  h.placeCursor(1, 1);
  h.ctrl('B');
  // With right margin 12, "The quick" plus " brown" would reach column 15, so the lines were
  // already laid out and no line is emptied.
  EXPECT_EQ(h.text(3, 1, 14), "The quick     ");
  EXPECT_EQ(h.text(4, 1, 14), "brown fox     ");
  EXPECT_EQ(h.text(5, 1, 14), "jumps.        ");
  EXPECT_EQ(h.text(6, 1, 14), "              ");
  EXPECT_EQ(h.text(7, 1, 14), "Next one      ");
  // The cursor waits on the next paragraph, ready for another ^B.
  EXPECT_EQ(h.platform.cursorRow(), 7);
  EXPECT_EQ(h.platform.cursorCol(), 1);
  EXPECT_EQ(h.editor.lines.undeleteCount(), 0) << "no line was emptied";
  // Emptied lines go to the undelete list.
  h.load({"a", "b", "c", "", "d"});
  h.placeCursor(1, 1);
  // "a", "b" and "c" join into one line, and the two lines left empty are counted by
  // undeleteCount.
  h.ctrl('B');
  EXPECT_EQ(h.lines(), (Lines{"a b c", "", "d"}));
  EXPECT_EQ(h.editor.lines.undeleteCount(), 2);
}

TEST(Reformat, PrintCodesTakeNoColumns) {
  // Margin 20: without the two codes the edge would be column 20, inside
  // "dddd"; with them it is column 22, the blank after it.
  const std::string codes = "\x02" "aaaa" "\x02" " bbbb cccc dddd eeee ffff";
  Harness h;
  h.start();
  h.load({codes, "", "z"});
  setMargins(h, 1, 20);
  h.placeCursor(1, 1);
  h.ctrl('B');
  // Plain text with the same words ends "dddd" at column 19, where " eeee" would reach 24, so it
  // breaks there too.
  EXPECT_EQ(h.lines(), (Lines{"\x02" "aaaa" "\x02" " bbbb cccc dddd", "eeee ffff", "", "z"}));
  // A line of plain text breaks at the margin itself.
  h.load({"aaaa bbbb cccc dddd eeee ffff"});
  h.placeCursor(1, 1);
  h.ctrl('B');
  EXPECT_EQ(h.lines(), (Lines{"aaaa bbbb cccc dddd", "eeee ffff"}));
}

TEST(Reformat, JustifiedLinesEndAtTheMargin) {
  Harness h;
  h.start();
  // With justify on, blanks are added to the broken lines.
  h.editor.settings.justify = true;
  const Lines text = {numberedWords(1, 12), numberedWords(13, 20), "", "after"};
  h.load(text);
  setMargins(h, 1, 30);
  h.placeCursor(1, 1);
  h.ctrl('B');
  Lines after = h.lines();
  ASSERT_GE(after.size(), 4u);
  EXPECT_EQ(words(after), words(text));
  // Every line of the paragraph but its last is widened to column 30 (on
  // the screen too); the last keeps single blanks.
  std::size_t last = after.size() - 3;
  for (std::size_t i = 0; i < last; ++i) {
    EXPECT_EQ(after[i].size(), 30u) << i;
    EXPECT_NE(h.ch(3 + static_cast<int>(i), 30), ' ') << i;
  }
  EXPECT_EQ(after[last].find("  "), std::string::npos);
  EXPECT_LT(after[last].size(), 30u);
  EXPECT_EQ(after[last + 2], "after");
}

TEST(Reformat, AWordTooLongForTheMarginsStopsIt) {
  Harness h;
  h.start();
  const Lines text = {"abcdefghijklmnopqrstuvwxyz end", "more", "", "z"};
  h.load(text);
  setMargins(h, 1, 20);
  h.placeCursor(1, 1);
  // The command goes in as a raw key for reportAfter; the 26-letter word exceeds the 20 columns,
  // and the text is left exactly as loaded.
  h.platform.pushKey(2);
  EXPECT_EQ(reportAfter(h), "Word too long for current margins");
  EXPECT_EQ(h.lines(), text);
}

TEST(Reformat, CtrlUStopsALongParagraph) {
  Lines text;
  for (int i = 1; i <= 400; ++i) text.push_back("w" + std::to_string(i));
  Harness h;
  h.start();
  h.load(text);
  setMargins(h, 1, 20);
  h.placeCursor(1, 1);
  h.platform.pushKey(2);
  // Key 21 is queued right behind the command, so the abort arrives while the layout is still
  // running.
  h.platform.pushKey(21);
  EXPECT_EQ(reportAfter(h), "Command aborted");
  Lines after = h.lines();
  EXPECT_EQ(words(after), words(text));
  // Stopped part way: the first lines are laid out, the last ones not.
  EXPECT_EQ(after.front(), "w1 w2 w3 w4 w5 w6 w7");
  EXPECT_EQ(after.back(), "w400");
  // Fully laid out, the 400 words take 95 lines of at most 20 columns, so more than 100 lines
  // remaining shows the layout stopped part way.
  EXPECT_GT(after.size(), 100u);
}

TEST(Reformat, TargetsBeyondTheLastColumnLoseNothing) {
  struct Case {
    const char* name;
    int left, right;
    Lines text;
  };
  // Print codes that push the edge past column 255, and a left margin so
  // far right that a long line cannot start there.
  std::string coded(20, '\x01');
  coded += " " + numberedWords(1, 60);
  const Case cases[] = {
      {"edge past the last column", 1, 255, {coded, numberedWords(61, 100), numberedWords(101, 140)}},
      {"text longer than the room right of the left margin", 200, 254,
       {numberedWords(1, 20), numberedWords(21, 45)}},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    setMargins(h, c.left, c.right);
    h.placeCursor(1, 1);
    h.platform.pushKey(2);
    // An empty report means these cases end without a message; only the order of the words is
    // checked, not their layout.
    EXPECT_EQ(reportAfter(h), "") << c.name;
    EXPECT_EQ(words(h.lines()), words(c.text)) << c.name;
  }
}

TEST(Reformat, OutOfMemoryLeavesEveryWord) {
  struct Case {
    const char* name;
    Lines text;
    int left, right;
  };
  const Case cases[] = {
      {"a break needs a new line", {numberedWords(1, 30)}, 1, 20},
      {"a fill needs a longer buffer", {"a", numberedWords(1, 8)}, 1, 75},
      {"an alignment needs a longer buffer", {"ab", "cd ef gh ij kl"}, 10, 75},
      {"centring needs a longer buffer", {"abc"}, 1, 75},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    setMargins(h, c.left, c.right);
    h.placeCursor(1, 1);
    h.leaveFree(4100);  // no line can be allocated or grown
    // The centring case uses the two-key centre command; the others queue ^B.
    if (std::string(c.name).rfind("centring", 0) == 0) {
      h.platform.pushKey(15);
      h.platform.pushKey('c');
    } else {
      h.platform.pushKey(2);
    }
    // Each case must fail with the memory message and still keep every word in order.
    EXPECT_EQ(reportAfter(h), "No more memory available") << c.name;
    EXPECT_EQ(words(h.lines()), words(c.text)) << c.name;
  }
}

TEST(Reformat, SoftLineEndsInsideTheParagraphHardAtItsEnd) {
  // With Format WS on, a soft line end is written as 8Dh LF.
  struct Case {
    const char* name;
    Lines text;
    bool firstSoft;
    std::string file;
  };
  const Case cases[] = {
      {"broken lines", {"one two three", "", "four"}, false, "one two\x8d\nthree\r\n\r\nfour\r\n"},
      {"a line that takes the paragraph's last words ends as it did", {"one", "two", "", "four"}, true,
       "one two\r\n\r\nfour\r\n"},
      {"lines full to the margin", {"one two.", "three.", "", "four"}, false,
       "one two.\x8d\nthree.\r\n\r\nfour\r\n"},
      {"the paragraph's last line full to the margin", {"one two.", "", "four"}, false,
       "one two.\r\n\r\nfour\r\n"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.editor.settings.formatWS = true;
    h.load(c.text);
    if (c.firstSoft) h.line(1)->text[0] = lineend::kSoft;
    setMargins(h, 1, 8);
    h.placeCursor(1, 1);
    h.ctrl('B');
    // With margin 8, "one two" takes 7 columns and "three" moves down, so only the break inside
    // the paragraph is written soft; the paragraph's last line and those after it end in CR LF.
    ASSERT_TRUE(h.editor.writer.writeLines("C:\\OUT.TXT", h.line(1))) << c.name;
    EXPECT_EQ(h.readFile("out.txt"), c.file) << c.name;
  }
}

TEST(Reformat, MarkersStayWithTheirLinesAndTheBlockGoes) {
  Harness h;
  h.start();
  h.load({"alpha beta", "gamma", "", "delta epsilon"});
  MarkerTable& m = h.editor.markers;
  LineRecord* first = h.line(1);
  LineRecord* emptied = h.line(2);
  LineRecord* below = h.line(4);
  m.lines[0] = first;
  m.lines[1] = emptied;
  m.lines[2] = below;
  // A block on "gamma".
  h.placeCursor(2, 1);
  h.press(scan::kF7);
  h.placeCursor(2, 6);
  h.press(scan::kF8);
  // F7 at column 1 and F8 at column 6 mark five cells of "gamma" on screen row 4, so the block end
  // is exclusive.
  ASSERT_EQ(blockCells(h, 4, 1, 5), "BBBBB");
  h.placeCursor(1, 1);
  // The join keeps the markers on "alpha beta" and "delta epsilon", clears the one on "gamma"'s
  // emptied line, and removes the block.
  h.ctrl('B');
  EXPECT_EQ(h.lines(), (Lines{"alpha beta gamma", "", "delta epsilon"}));
  EXPECT_EQ(m.lines[0], first);
  EXPECT_EQ(m.lines[1], nullptr) << "its line was emptied and removed";
  EXPECT_EQ(m.lines[2], below);
  EXPECT_EQ(h.editor.block.begin, nullptr);
  // The joined line is 16 columns wide, all of them now in the text colour.
  EXPECT_EQ(blockCells(h, 3, 1, 16), std::string(16, '.'));
  // ^Q 3 still finds the paragraph below.
  h.keys({17, '3'});
  EXPECT_EQ(h.currentText(), "delta epsilon");
}

TEST(Reformat, ABlockOutsideTheParagraphStays) {
  Harness h;
  h.start();
  h.load({"one", "two", "", "kept block"});
  h.placeCursor(4, 1);
  h.press(scan::kF7);
  h.placeCursor(4, 5);
  h.press(scan::kF8);
  h.placeCursor(1, 1);
  h.ctrl('B');
  EXPECT_EQ(h.lines(), (Lines{"one two", "", "kept block"}));
  // The block on "kept" moves up with its line to screen row 5, and the blank and "b" after it
  // stay in the text colour.
  EXPECT_EQ(blockCells(h, 5, 1, 6), "BBBB..");
}

// --- centre line ---------------------------------------------------------------------

TEST(CenterLine, PutsTheTextMidwayBetweenTheMargins) {
  struct Case {
    const char* name;
    std::string line;
    int left, right;
    std::string after;
    int cursorCol;
  };
  const std::string ten = "0123456789";
  const Case cases[] = {
      {"ten characters between 1 and 75", ten, 1, 75, std::string(32, ' ') + ten, 43},
      {"from the right, inner blanks kept", std::string(60, ' ') + "a  b", 1, 75, std::string(35, ' ') + "a  b", 40},
      {"between 10 and 30", "hello", 10, 30, std::string(17, ' ') + "hello", 23},
      {"a line as wide as the margins only moves the cursor", std::string(75, 'x'), 1, 75, std::string(75, 'x'),
       76},
      {"a blank line stays", "", 1, 75, "", 1},
  };
  for (const Case& c : cases) {
    // Both the Alt-C key and the two-key form run for every case and must give the same result.
    for (bool alt : {false, true}) {
      Harness h;
      h.start();
      h.load({c.line, "next"});
      setMargins(h, c.left, c.right);
      h.placeCursor(1, 1);
      if (alt) h.press(kAltC);
      else h.keys({15, 'c'});
      EXPECT_EQ(h.lines(), (Lines{c.after, "next"})) << c.name;
      EXPECT_EQ(h.win().cursorCol, c.cursorCol) << c.name;
      // Screen row 3 shows the centred line padded with blanks to 79 columns.
      EXPECT_EQ(h.text(3, 1, 79), (c.after + std::string(79, ' ')).substr(0, 79)) << c.name;
    }
  }
}

TEST(CenterLine, LeavesPageBreaksAlone) {
  Harness h;
  h.start();
  h.load({"\f", "x"});
  h.placeCursor(1, 1);
  h.press(kAltC);
  EXPECT_EQ(h.lines(), (Lines{"\f", "x"}));
  // A page break line is neither moved nor counted as a change.
  EXPECT_FALSE(h.editor.doc.textChanged);
}

TEST(CenterLine, TheBlockMovesWithTheText) {
  Harness h;
  h.start();
  h.load({"0123456789", "next"});
  h.placeCursor(1, 3);
  h.press(scan::kF7);
  h.placeCursor(1, 6);
  h.press(scan::kF8);
  // F7 at column 3 and F8 at column 6 cover columns 3 to 5.
  ASSERT_EQ(blockCells(h, 3, 1, 10), "..BBB.....");
  h.press(kAltC);
  // After centring, the text starts at column 33 and the block keeps its offset within it.
  EXPECT_EQ(blockCells(h, 3, 33, 42), "..BBB.....");
  EXPECT_EQ(h.text(3, 33, 42), "0123456789");
}

// --- repaginate ----------------------------------------------------------------------

Lines numberedLines(int n) {
  Lines out;
  for (int i = 1; i <= n; ++i) out.push_back("L" + std::to_string(i));
  return out;
}

// A key as a character and a scan code; the arrow keys send character 0 with their scan code.
struct PageKey {
  uint8_t ch, scan;
};
constexpr PageKey kEnterKey{13, 0}, kEscKey{27, 0}, kUpKey{0, 0x48}, kDownKey{0, 0x50};

TEST(Repaginate, PutsBreaksWhereThePagesEnd) {
  struct Case {
    const char* name;
    Lines text;
    int pageLength, top, bottom;
    bool doubleSpacing;
    std::vector<PageKey> keys;
    Lines after;
  };
  // Margins of 2 and 2 out of 9 leave 5 lines a page, as does double spacing of 10. An existing
  // break after L2 is offered first; Enter keeps it there, Down moves it one line toward the full
  // page, and it stops once the page holds pageLength lines (L1 to L4 for length 4).
  const Case cases[] = {
      {"every page gets its lines", numberedLines(12), 5, 0, 0, false, {kEnterKey, kEnterKey},
       {"L1", "L2", "L3", "L4", "L5", "\f", "L6", "L7", "L8", "L9", "L10", "\f", "L11", "L12"}},
      {"margins take their lines", numberedLines(8), 9, 2, 2, false, {kEnterKey},
       {"L1", "L2", "L3", "L4", "L5", "\f", "L6", "L7", "L8"}},
      {"double spacing halves the page", numberedLines(8), 10, 0, 0, true, {kEnterKey},
       {"L1", "L2", "L3", "L4", "L5", "\f", "L6", "L7", "L8"}},
      {"header and footer lines are not counted",
       {"L1", "\bhead", "L2", "L3", "\x06" "foot", "L4", "L5", "L6", "L7"}, 5, 0, 0, false, {kEnterKey},
       {"L1", "\bhead", "L2", "L3", "\x06" "foot", "L4", "L5", "\f", "L6", "L7"}},
      {"a break met early is put back where it was", {"L1", "L2", "\f", "L3", "L4", "L5", "L6", "L7", "L8", "L9"},
       5, 0, 0, false, {kEnterKey, kEnterKey},
       {"L1", "L2", "\f", "L3", "L4", "L5", "L6", "L7", "\f", "L8", "L9"}},
      {"down moves an early break towards the full page",
       {"L1", "L2", "\f", "L3", "L4", "L5", "L6", "L7", "L8", "L9"}, 5, 0, 0, false,
       {kDownKey, kDownKey, kEnterKey},
       {"L1", "L2", "L3", "L4", "\f", "L5", "L6", "L7", "L8", "L9"}},
      {"down stops at the full page", {"L1", "L2", "\f", "L3", "L4", "L5", "L6", "L7"}, 4, 0, 0, false,
       {kDownKey, kDownKey, kDownKey, kDownKey, kEnterKey},
       {"L1", "L2", "L3", "L4", "\f", "L5", "L6", "L7"}},
      {"up moves the break up", numberedLines(8), 5, 0, 0, false, {kUpKey, kUpKey, kEnterKey},
       {"L1", "L2", "L3", "\f", "L4", "L5", "L6", "L7", "L8"}},
      {"Esc ends without a break", numberedLines(8), 5, 0, 0, false, {kEscKey}, numberedLines(8)},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    Settings& s = h.editor.settings;
    s.pageLength = c.pageLength;
    s.topMargin = c.top;
    s.bottomMargin = c.bottom;
    s.doubleSpacing = c.doubleSpacing;
    h.load(c.text);
    h.placeCursor(1, 1);
    // The answers are typed ahead, before the prompt shows.
    h.platform.pushExtended(kCtrlF9);
    // Keys follow the extended Ctrl-F9 in order, and a key left unread means a prompt never came.
    for (const PageKey& k : c.keys) h.platform.pushKey(k.ch, k.scan);
    h.run();
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(h.platform.pendingKeys(), 0u) << c.name << ": every key was taken";
    EXPECT_TRUE(h.editor.doc.textChanged) << c.name;
  }
}

TEST(Repaginate, StartsAtTheCursorsPageAndRestoresTheWindow) {
  Harness h;
  h.start();
  h.editor.settings.pageLength = 3;
  h.load({"L1", "\f", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"});
  EditWindow& w = h.win();
  w.leftMargin = 5;
  w.overwrite = true;
  w.autoIndent = true;
  h.placeCursor(5, 5);  // on L4, the second page
  std::string prompt;
  uint8_t promptColour = 0;
  h.platform.pushExtended(kCtrlF9);
  h.platform.pushAction([] {});
  // This action captures row 1 and its colour while the prompt is shown.
  h.platform.pushAction([&] {
    prompt = h.row(1);
    promptColour = h.attr(1, 1);
  });
  h.platform.pushKey(13);
  // Enter sets the break after L4, and Esc ends at the next page, L5 to L7, without a break.
  h.platform.pushKey(27);
  h.run();
  EXPECT_EQ(prompt.substr(0, 40), "Up/Down arrow key to move, ENTER to set ");
  EXPECT_EQ(promptColour, h.editor.settings.highlightMenuColor);
  EXPECT_EQ(h.platform.pendingKeys(), 0u);
  // The break went in at column 1 as in insert mode, whatever the window's
  // settings, and the first page was left as it was.
  EXPECT_EQ(h.lines(), (Lines{"L1", "\f", "L2", "L3", "L4", "\f", "L5", "L6", "L7", "L8", "L9"}));
  EXPECT_EQ(w.leftMargin, 5);
  EXPECT_TRUE(w.overwrite);
  EXPECT_TRUE(w.autoIndent);
  // Row 1 shows the status line again, with the cursor's page (on L8).
  EXPECT_EQ(h.currentText(), "L8");
  EXPECT_EQ(h.row(1).find("Up/Down"), std::string::npos);
  // Pages count from the breaks: L1 is page 1, L2 to L4 page 2, and L5 onward page 3.
  EXPECT_NE(h.row(1).find("Pg  3"), std::string::npos) << h.row(1);
}

TEST(Repaginate, TheMenuItemRepaginates) {
  Harness h;
  h.start();
  h.editor.settings.pageLength = 2;
  h.load(numberedLines(4));
  h.placeCursor(1, 1);
  // F10 opens the menu, and 'p' then 'a' reach repaginate; page length 2 over four lines needs one
  // break, answered by the single Enter.
  h.platform.pushExtended(scan::kF10);
  h.platform.pushKey('p');
  h.platform.pushKey('a');
  h.platform.pushAction([] {});
  h.platform.pushKey(13);
  h.run();
  EXPECT_EQ(h.lines(), (Lines{"L1", "L2", "\f", "L3", "L4"}));
  EXPECT_EQ(h.platform.pendingKeys(), 0u);
  // Row 3 shows document text again, which means the menu has closed.
  EXPECT_EQ(h.text(3, 1, 10), "L1        ") << "the menu closed";
}

}  // namespace
}  // namespace brimol::test
