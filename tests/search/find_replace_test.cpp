#include "search/find_replace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;

constexpr uint8_t kEnter = 13, kEsc = 27, kCtrlU = 21;
constexpr uint8_t kCtrlF5 = 0x62;

struct Pos {
  int line, col;
  bool operator==(const Pos&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Pos& p) { return o << "(" << p.line << "," << p.col << ")"; }

int lineNumber(Harness& h, const LineRecord* l) {
  int n = 1;
  for (LineRecord* p = h.line(1); p && p != l; p = p->next) ++n;
  return n;
}
Pos cursorAt(Harness& h) { return {lineNumber(h, h.win().currentLine), h.win().cursorCol}; }

// F5 with a text and options typed into the prompt's fields.
void pushFind(Harness& h, const std::string& text, const std::string& options) {
  h.platform.pushExtended(scan::kF5);
  h.platform.pushText(text);
  h.platform.pushKey(kEnter);
  h.platform.pushText(options);
  h.platform.pushKey(kEnter);
}
// F6 with the three fields; the answers to the question follow.
void pushReplace(Harness& h, const std::string& text, const std::string& with, const std::string& options) {
  h.platform.pushExtended(scan::kF6);
  h.platform.pushText(text);
  h.platform.pushKey(kEnter);
  if (with.empty())
    for (int i = 0; i < FindReplace::kReplaceField; ++i) h.platform.pushKey(8);  // the offered text rubbed out
  h.platform.pushText(with);
  h.platform.pushKey(kEnter);
  h.platform.pushText(options);
  h.platform.pushKey(kEnter);
}

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// --- Find -------------------------------------------------------------------------

TEST(Find, ShowsTheMatchOnTheNinthRowWithTheCursorOnIt) {
  Harness h;
  h.start();
  Lines doc;
  for (int i = 1; i <= 40; ++i) doc.push_back(i == 30 ? "see needle here" : "line " + std::to_string(i));
  h.load(doc);
  pushFind(h, "needle", "");
  h.run();
  EditWindow& w = h.win();
  EXPECT_EQ(cursorAt(h), (Pos{30, 5}));
  EXPECT_EQ(w.cursorRow, 9);
  EXPECT_EQ(w.topLine, h.line(22));
  // Row 2 is the ruler: text row 9 is screen row 11.
  EXPECT_EQ(h.text(11, 1, 15), "see needle here");
  EXPECT_EQ(h.text(3, 1, 7), "line 22");
  EXPECT_EQ(h.platform.cursorRow(), 11);
  EXPECT_EQ(h.platform.cursorCol(), 5);
  EXPECT_EQ(h.text(1, 60, 80), "Pg  1 Ln   30 Col   5");
  // The box is gone.
  EXPECT_EQ(h.text(12, 1, 7), "line 31");
}

TEST(Find, NearTheTopTheViewStartsAtTheFirstLine) {
  Harness h;
  h.start();
  h.load({"one", "two", "three needle"});
  pushFind(h, "needle", "");
  h.run();
  EXPECT_EQ(h.win().topLine, h.line(1));
  EXPECT_EQ(h.win().cursorRow, 3);
  EXPECT_EQ(h.platform.cursorRow(), 5);
  EXPECT_EQ(h.platform.cursorCol(), 7);
}

struct FindCase {
  const char* what;
  Lines doc;
  Pos start;
  std::string text, options;
  std::vector<Pos> expected;  // after F5, then after each ^L
};

class FindTable : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTable, CursorAfterEachSearch) {
  const FindCase& c = GetParam();
  Harness h;
  h.start();
  h.load(c.doc);
  h.placeCursor(c.start.line, c.start.col);
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    if (i == 0) pushFind(h, c.text, c.options);
    else h.platform.pushKey(12);  // ^L
    h.run();
    EXPECT_EQ(cursorAt(h), c.expected[i]) << c.what << ", search " << i + 1;
    EXPECT_FALSE(h.editor.search.notFound) << c.what;
  }
  EXPECT_EQ(h.lines(), c.doc) << c.what;
}

const FindCase kFindCases[] = {
    {"successive occurrences", {"a cat", "cat cat"}, {1, 1}, "cat", "", {{1, 3}, {2, 1}, {2, 5}}},
    {"backwards right to left", {"a cat", "cat cat"}, {2, 12}, "cat", "B", {{2, 5}, {2, 1}, {1, 3}}},
    {"backwards from the middle of a line", {"cat cat cat"}, {1, 9}, "cat", "B", {{1, 5}, {1, 1}}},
    {"a count of 3 stops on the third after the cursor", {"cat cat cat cat cat"}, {1, 1}, "cat", "3", {{1, 13}}},
    {"digits anywhere in the options", {"cat cat cat cat cat"}, {1, 1}, "cat", "U2W", {{1, 9}}},
    {"a count too large for 16 bits counts 1", {"cat cat cat"}, {1, 1}, "cat", "99999", {{1, 5}}},
    {"G skips an occurrence in the left-margin column, and again on repeat", {"cat x cat", "cat"}, {2, 1},
     "cat", "G", {{1, 7}, {1, 7}}},
    {"G with B starts at the end", {"cat", "x cat cat"}, {1, 1}, "cat", "GB", {{2, 7}, {2, 7}}},
    {"G with B finds an occurrence that fills the end of the buffer", {"cat", "123456789012cat"}, {1, 1}, "cat",
     "GB", {{2, 13}, {2, 13}}},
    {"U ignores case", {"x CaT"}, {1, 1}, "cat", "U", {{1, 3}}},
    {"W passes words that contain it", {"concat cat:x cat"}, {1, 1}, "cat", "W", {{1, 14}}},
    {"a pattern ending in a blank at line ends", {"the cat", "cat x"}, {1, 1}, "cat ", "", {{1, 5}, {2, 1}}},
    {"a print code in the pattern", {"a \x02" "b\x02 \x02" "b"}, {1, 1}, "\x02" "b", "", {{1, 3}, {1, 7}}},
    {"on the last line", {"x", "y", "z end"}, {1, 1}, "end", "", {{3, 3}}},
    {"from past the end of the buffer, on at column 1 of the next line", {"abc", "cat"}, {1, 20}, "cat", "",
     {{2, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Search, FindTable, ::testing::ValuesIn(kFindCases));

TEST(Find, NotFoundReportsAndLeavesTheCursor) {
  Harness h;
  h.start();
  h.load({"a cat", "dog"});
  h.placeCursor(1, 3);
  pushFind(h, "cat", "");  // only the occurrence at the cursor
  EXPECT_EQ(reportAfter(h), "Not found");
  EXPECT_EQ(cursorAt(h), (Pos{1, 3}));
  EXPECT_TRUE(h.editor.search.notFound);
  // A count that runs out stops on the last occurrence found.
  h.load({"cat cat"});
  pushFind(h, "cat", "5");
  EXPECT_EQ(reportAfter(h), "Not found");
  EXPECT_EQ(cursorAt(h), (Pos{1, 5}));
}

TEST(Find, PromptOffersTheLastTextsAndEscClearsAField) {
  Harness h;
  h.start();
  h.load({"cat cat cat"});
  pushFind(h, "cat", "U");
  h.run();
  // The box offers both again, the options legend under them.
  std::string screen;
  h.platform.pushExtended(scan::kF5);
  h.platform.pushKey(kEnter);
  h.platform.pushAction([&] { screen = h.screen(); });
  h.platform.pushKey(kEsc);  // Esc in the options field
  h.run();
  auto row = [&](int r) { return screen.substr(static_cast<std::size_t>((r - 1) * 81), 80); };
  EXPECT_EQ(row(11).substr(3, 10), "Find: cat ");
  EXPECT_EQ(row(11).substr(1, 1), "\xb3");
  EXPECT_EQ(row(12).substr(3, 12), "Options: U  ");
  EXPECT_EQ(row(13).substr(3, 69), "G: Global  B: Backwards  U: Ignore Case  W: Whole Word  N: No Confirm");
  EXPECT_EQ(row(14).substr(1, 1), "\xc0");
  // Esc in the options: no search, and the options are empty from now on.
  EXPECT_EQ(cursorAt(h), (Pos{1, 5}));
  EXPECT_EQ(h.editor.findTexts.options, "");
  EXPECT_EQ(h.editor.findTexts.text, "cat");
  // Esc in the find text empties it: Repeat then does nothing.
  h.platform.pushExtended(scan::kF5);
  h.platform.pushKey(kEsc);
  h.run();
  EXPECT_EQ(h.editor.findTexts.text, "");
  h.ctrl('L');
  EXPECT_EQ(cursorAt(h), (Pos{1, 5}));
  EXPECT_EQ(h.text(11, 1, 11), spaces(11)) << "the box is removed";
}

TEST(Find, SearchMenuAndCtrlF5) {
  Harness h;
  h.start();
  h.load({"cat cat cat cat"});
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText("sf");
  h.platform.pushText("cat");
  h.platform.pushKey(kEnter);
  h.platform.pushKey(kEnter);
  h.run();
  EXPECT_FALSE(h.editor.menu.active);
  EXPECT_EQ(cursorAt(h), (Pos{1, 5}));
  h.press(kCtrlF5);
  EXPECT_EQ(cursorAt(h), (Pos{1, 9}));
  h.platform.pushExtended(scan::kF10);
  h.type("sn");
  EXPECT_EQ(cursorAt(h), (Pos{1, 13}));
  // ^Q F asks as F5 does.
  h.platform.pushKey(17);
  h.platform.pushKey('f');
  h.platform.pushText("cat");
  h.platform.pushKey(kEnter);
  h.platform.pushText("GB");
  h.platform.pushKey(kEnter);
  h.run();
  EXPECT_EQ(cursorAt(h), (Pos{1, 13}));
}

// --- Find and replace --------------------------------------------------------------

struct AnswerCase {
  const char* what;
  std::string answers;
  Lines after;
  Pos cursor;
};

class ReplaceAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ReplaceAnswers, EachAnswer) {
  const AnswerCase& c = GetParam();
  Harness h;
  h.start();
  h.load({"a cat", "cat cat"});
  pushReplace(h, "cat", "tiger", "");
  h.platform.pushText(c.answers);
  h.run();
  EXPECT_EQ(h.lines(), c.after) << c.what;
  EXPECT_EQ(cursorAt(h), c.cursor) << c.what;
  EXPECT_EQ(h.editor.doc.textChanged, c.after != Lines({"a cat", "cat cat"})) << c.what;
}

const AnswerCase kAnswerCases[] = {
    // Without G the count is 1: one question.
    {"Y replaces the occurrence", "Y", {"a tiger", "cat cat"}, {1, 8}},
    {"y counts as Y", "y", {"a tiger", "cat cat"}, {1, 8}},
    {"N leaves it", "N", {"a cat", "cat cat"}, {1, 6}},
    {"Esc stops at once", "\x1b", {"a cat", "cat cat"}, {1, 3}},
    {"other keys are no answer", "xq Y", {"a tiger", "cat cat"}, {1, 8}},
};

INSTANTIATE_TEST_SUITE_P(Search, ReplaceAnswers, ::testing::ValuesIn(kAnswerCases));

TEST(Replace, GlobalAsksForEachAndEscLeavesTheRest) {
  for (auto [answers, after] : std::vector<std::pair<std::string, Lines>>{
           {"YNY", {"a tiger", "cat tiger"}},
           {"NY\x1b", {"a cat", "tiger cat"}},
           {"YYY", {"a tiger", "tiger tiger"}}}) {
    Harness h;
    h.start();
    h.load({"a cat", "cat cat"});
    h.placeCursor(2, 7);
    pushReplace(h, "cat", "tiger", "G");
    h.platform.pushText(answers);
    h.run();
    EXPECT_EQ(h.lines(), after) << answers;
  }
}

TEST(Replace, QuestionBoxWithTheCursorOnTheMatch) {
  Harness h;
  h.start();
  Lines doc(30, "filler");
  doc[19] = "the cat sat";
  h.load(doc);
  pushReplace(h, "cat", "dog", "");
  std::string question;
  int curRow = 0, curCol = 0;
  h.platform.pushAction([&] {
    question = h.row(15);
    curRow = h.platform.cursorRow();
    curCol = h.platform.cursorCol();
  });
  h.platform.pushKey('Y');
  h.run();
  // The match line on text row 9 (screen row 11); the question on row 14's
  // box, one row lower as the cursor is not on rows 14-16.
  EXPECT_EQ(curRow, 11);
  EXPECT_EQ(curCol, 5);
  EXPECT_NE(question.find("Replace? (Y/N)"), std::string::npos) << question;
  EXPECT_EQ(h.text(11, 1, 11), "the dog sat");
  EXPECT_EQ(h.text(15, 1, 6), "filler") << "the question box is removed";
}

TEST(Replace, GlobalWithoutConfirmReplacesEachOnceNeverTheInsertedText) {
  Harness h;
  h.start();
  h.load({"banana", "a", "xyz"});
  h.placeCursor(3, 2);
  pushReplace(h, "a", "ab", "GN");
  h.run();
  EXPECT_EQ(h.lines(), (Lines{"babnabnab", "ab", "xyz"}));
  EXPECT_TRUE(h.editor.doc.textChanged);
  // The cursor after the last replacement.
  EXPECT_EQ(cursorAt(h), (Pos{2, 3}));
  // Next repeats the replace (the last search was one): nothing is left.
  h.platform.pushExtended(scan::kF10);
  h.type("sn");  // a report here would wait for a key the script does not hold
  EXPECT_EQ(h.lines(), (Lines{"babbnabbnabb", "abb", "xyz"}));
}

TEST(Replace, EmptyReplacementDeletesAndBackwardsWorksRightToLeft) {
  Harness h;
  h.start();
  h.load({"a cat sat", "catcat"});
  pushReplace(h, "cat", "", "GN");
  h.run();
  EXPECT_EQ(h.lines(), (Lines{"a  sat", ""}));
  h.load({"ab ab", "ab"});
  pushReplace(h, "ab", "xyz", "GBN");
  h.run();
  EXPECT_EQ(h.lines(), (Lines{"xyz xyz", "xyz"}));
  // A one-character pattern at column 1, backwards, is replaced once.
  h.load({"a", "aa"});
  pushReplace(h, "a", "aa", "GBN");
  h.run();
  EXPECT_EQ(h.lines(), (Lines{"aa", "aaaa"}));
}

TEST(Replace, CountAndNoOccurrence) {
  Harness h;
  h.start();
  h.load({"x x x x x"});
  pushReplace(h, "x", "y", "3N");
  h.run();
  EXPECT_EQ(h.lines(), (Lines{"y y y x x"}));
  pushReplace(h, "q", "y", "GN");
  EXPECT_EQ(reportAfter(h), "Not found");
  EXPECT_TRUE(h.editor.search.lastWasReplace);
}

TEST(Replace, NearlyFullLineLongerAndShorter) {
  Harness h;
  h.start();
  const std::string full = "cat " + std::string(250, 'x');  // 254 characters
  h.load({"a cat", full, "cat"});
  pushReplace(h, "cat", "tiger", "GN");
  // The first line is replaced, the full one stays whole, the command ends.
  EXPECT_EQ(reportAfter(h), "Line too long");
  EXPECT_EQ(h.lines(), (Lines{"a tiger", full, "cat"}));
  EXPECT_EQ(cursorAt(h), (Pos{2, 1}));
  // One character longer fits exactly.
  h.load({full});
  pushReplace(h, "cat", "lion", "N");
  h.run();
  EXPECT_EQ(h.lines(), (Lines{"lion " + std::string(250, 'x')}));
  EXPECT_EQ(h.line(1)->capacity, 255);
  // Shorter: the rest moves left and the end of the buffer is blank.
  const std::string longWord = "tiger " + std::string(249, 'y');  // 255 characters
  h.load({longWord});
  pushReplace(h, "tiger", "cat", "N");
  h.run();
  EXPECT_EQ(h.lines(), (Lines{"cat " + std::string(249, 'y')}));
  EXPECT_EQ(h.line(1)->text[254], ' ');
  EXPECT_EQ(h.line(1)->text[255], ' ');
}

TEST(Replace, GrowsTheLineBufferAndCanMatchInItsBlankTail) {
  Harness h;
  h.start();
  h.load({"a cat"});  // a buffer of 15
  ASSERT_EQ(h.line(1)->capacity, 15);
  pushReplace(h, "cat", "very long tiger", "N");
  h.run();
  EXPECT_EQ(h.lines(), (Lines{"a very long tiger"}));
  EXPECT_EQ(h.line(1)->capacity, 31);
  // A pattern of blanks matches in the tail; a replacement there that
  // reaches past the buffer grows it too.
  h.load({"ab"});
  h.placeCursor(1, 14);
  pushReplace(h, "  ", "xyz", "N");
  h.run();
  EXPECT_EQ(h.currentText(), "ab           xyz");
}

TEST(Replace, BlockKeepsItsCharacters) {
  Harness h;
  h.start();
  h.load({"one cat two three four"});
  // Block on "two three" (columns 9-17).
  h.placeCursor(1, 9);
  h.press(scan::kF7);
  h.placeCursor(1, 18);
  h.press(scan::kF8);
  h.placeCursor(1, 1);
  pushReplace(h, "cat", "tiger", "N");
  h.run();
  EXPECT_EQ(h.text(3, 1, 25), "one tiger two three four ");
  const uint8_t text = h.editor.settings.textColor, block = h.editor.settings.blockColor;
  EXPECT_EQ(h.attr(3, 10), text);
  EXPECT_EQ(h.attr(3, 11), block);
  EXPECT_EQ(h.attr(3, 19), block);
  EXPECT_EQ(h.attr(3, 20), text);
  // Replacing the block's first and last words keeps them in the block.
  h.placeCursor(1, 1);
  pushReplace(h, "two", "2", "N");
  h.run();
  pushReplace(h, "three", "thirty-three", "N");
  h.run();
  EXPECT_EQ(h.text(3, 1, 30), "one tiger 2 thirty-three four ");
  EXPECT_EQ(h.attr(3, 10), text);
  for (int c = 11; c <= 24; ++c) EXPECT_EQ(h.attr(3, c), block) << c;
  EXPECT_EQ(h.attr(3, 25), text);
}

TEST(Replace, APageBreakMadeByAReplacementCountsInTheStatusLine) {
  Harness h;
  h.start();
  h.load({"a", "X", "b", "c"});
  // The line counts are known for the cursor below the line that changes.
  h.placeCursor(4, 1);
  h.run();
  EXPECT_EQ(h.text(1, 60, 80), "Pg  1 Ln    4 Col   1");
  pushReplace(h, "X", "\x0c", "BN");
  h.run();
  EXPECT_TRUE(h.line(2)->isPageBreak());
  h.placeCursor(4, 1);
  h.run();
  EXPECT_EQ(h.text(1, 60, 80), "Pg  2 Ln    2 Col   1");
  EXPECT_EQ(h.row(4).substr(0, 10), std::string(10, '-'));
}

TEST(Replace, MarkersStayOnTheirLines) {
  Harness h;
  h.start();
  h.load({"cat", "dog cat", "cat"});
  h.placeCursor(2, 1);
  h.keys({11, '4'});
  pushReplace(h, "cat", "tiger", "GN");
  h.run();
  EXPECT_EQ(h.editor.markers.lines[3], h.line(2));
  h.placeCursor(1, 1);
  h.keys({17, '4'});
  EXPECT_EQ(cursorAt(h).line, 2);
}

TEST(Replace, CtrlUStopsALongReplaceBeforeTheNextReplacement) {
  Harness h;
  h.start();
  h.load(Lines(10, "cat"));
  pushReplace(h, "cat", "dog", "9N");
  // Keys typed while it runs wait in the queue; ^U among them stops it
  // part way, and the report throws the waiting keys away.
  h.platform.pushText("xxx");
  h.platform.pushKey(kCtrlU);
  EXPECT_EQ(reportAfter(h), "Command aborted");
  const Lines after = h.lines();
  std::size_t done = 0;
  while (done < after.size() && after[done] == "dog") ++done;
  EXPECT_GE(done, 1u);
  EXPECT_LT(done, 10u);
  EXPECT_EQ(after, [&] {
    Lines l(10, "cat");
    for (std::size_t i = 0; i < done; ++i) l[i] = "dog";
    return l;
  }()) << "replaced from the start, nothing typed, nothing half replaced";
}

TEST(Replace, CtrlUAtTheQuestionEndsTheReplace) {
  Harness h;
  h.start();
  h.load({"cat cat cat"});
  pushReplace(h, "cat", "dog", "G");
  h.platform.pushKey('Y');
  // ^U typed while the second question waits: its report, and the replace
  // is over; a Y typed after it is text, not an answer.
  std::string shown;
  h.platform.pushAction([&] {
    h.platform.pushKey(kCtrlU);
    h.platform.pushAction([&] { shown = h.row(1); });
    h.platform.pushKey(kEsc);
  });
  h.run();
  EXPECT_EQ(shown.substr(0, shown.find(" - Press ESC")), "Command aborted");
  h.platform.pushKey('Y');
  h.run();
  EXPECT_EQ(h.lines(), Lines({"dog Ycat cat"}));
}

TEST(Replace, GlobalStopsAtTheLimitAndSaysSo) {
  Harness h;
  h.start();
  const std::string a15(15, 'a');
  h.load(Lines(2200, a15));  // 33000 occurrences
  pushReplace(h, "a", "b", "GN");
  EXPECT_EQ(reportAfter(h), "Replace stopped after 32767 replacements");
  long bs = 0, as = 0;
  for (const std::string& l : h.lines()) {
    for (char c : l) (c == 'b' ? bs : as) += 1;
  }
  EXPECT_EQ(bs, FindReplace::kMaxReplacements);
  EXPECT_EQ(as, 33000 - FindReplace::kMaxReplacements);
  // Exactly as many as there are: no message.
  h.load(Lines(2, a15));
  pushReplace(h, "a", "b", "GN");
  h.run();  // a report would wait for a key the script does not hold
  EXPECT_EQ(h.lines(), Lines(2, std::string(15, 'b')));
}

TEST(Replace, PromptOffersAllThreeFields) {
  Harness h;
  h.start();
  h.load({"cat"});
  pushReplace(h, "cat", "dog", "N");
  h.run();
  std::string screen;
  h.platform.pushExtended(scan::kF6);
  h.platform.pushKey(kEnter);
  h.platform.pushKey(kEnter);
  h.platform.pushAction([&] { screen = h.screen(); });
  h.platform.pushKey(kEsc);
  h.run();
  auto row = [&](int r) { return screen.substr(static_cast<std::size_t>((r - 1) * 81), 80); };
  EXPECT_EQ(row(11).substr(3, 10), "Find: cat ");
  EXPECT_EQ(row(12).substr(3, 18), "Replace with: dog ");
  EXPECT_EQ(row(13).substr(3, 12), "Options: N  ");
  EXPECT_EQ(row(14).substr(3, 10), "G: Global ");
  EXPECT_EQ(row(15).substr(1, 1), "\xc0");
  EXPECT_EQ(h.editor.findTexts.options, "") << "Esc in the options field empties them";
  EXPECT_EQ(h.editor.findTexts.text, "cat");
  EXPECT_EQ(h.editor.search.replacement, "dog");
  EXPECT_EQ(h.lines(), (Lines{"dog"}));
}

}  // namespace
}  // namespace brimol::test
