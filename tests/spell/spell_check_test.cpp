// The spelling check run: where it stops, the word box and its five
// choices, the sound-alike list, corrections with the case pattern of the
// replaced word, the range of a block, aborting, and what the screen shows.
#include <gtest/gtest.h>

#include "spell/spell_support.h"

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;

constexpr uint8_t kHighlight = 112;
constexpr uint8_t kNormalMenu = 15;
constexpr char kEsc = 27;
constexpr char kEnter = 13;

// A main dictionary whose T000 entry holds THE, TEA, TIE, TOE and TOY, and a
// few other words; a RAM dictionary with one.
void writeDictionaries(Harness& h) {
  writeMainDictionary(h, {"THE", "TEA", "TIE", "TOE", "TOY", "CAT", "SAT", "MAT", "ON", "AND", "TWAS", "DOG",
                          "PNEUMONOULTRAMICROSCOPICSILICOVO"});
  writeWordList(h, "briram.dic", {"EMAIL"});
}

// A started editor over these lines, dictionaries in place, cursor at 1,1.
void prepare(Harness& h, const Lines& text) {
  writeDictionaries(h);
  h.start();
  h.load(text);
}

// The word offered: the first run of highlighted cells in the cursor's row.
std::string offeredWord(Harness& h) {
  EditWindow& w = h.win();
  int row = w.rulerRow + w.cursorRow;
  std::string s;
  for (int c = 1; c < 80; ++c) {  // column 80 holds the scroll bar
    if (h.attr(row, c) == kHighlight) s += static_cast<char>(h.ch(row, c));
    else if (!s.empty()) break;
  }
  return s;
}

// Notes the word offered when the check next waits for a key.
void noteOffered(Harness& h, std::vector<std::string>& offered) {
  h.platform.pushAction([&h, &offered] { offered.push_back(offeredWord(h)); });
}

void startCheck(Harness& h) {
  h.platform.pushKey(11);  // ^K
  h.platform.pushKey('L');
}

// What the screen showed while the word box waited for its answer.
struct BoxShot {
  std::string progress;     // row 1, columns 1-27
  std::string word;         // the highlighted cells of the word's row
  std::string boxRows[7];
  uint8_t line1Attr = 0, line2Attr = 0;
};

void shootBox(Harness& h, BoxShot& s, int wordRow, int top, int left) {
  h.platform.pushAction([&h, &s, wordRow, top, left] {
    s.progress = h.text(1, 1, 27);
    for (int c = 1; c < 80; ++c)
      if (h.attr(wordRow, c) == kHighlight) s.word += static_cast<char>(h.ch(wordRow, c));
    for (int i = 0; i < 7; ++i) s.boxRows[i] = h.text(top + i, left, left + 33);
    s.line1Attr = h.attr(top + 1, left + 1);
    s.line2Attr = h.attr(top + 2, left + 1);
  });
}

TEST(SpellCheck, StopsOnAnUnknownWordWithTheWordBox) {
  Harness h;
  prepare(h, {"The cat sat on teh mat."});
  startCheck(h);
  BoxShot s;
  shootBox(h, s, 3, 19, 47);
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(s.progress, " Spelling check in progress");
  EXPECT_EQ(s.word, "teh");
  const std::string hline(5, '\xC4');
  EXPECT_EQ(s.boxRows[0], "\xDA" + hline + " Word not recognized " + hline + "\xC4\xBF");
  EXPECT_EQ(s.boxRows[1], "\xB3 S: Skip once                   \xB3");
  EXPECT_EQ(s.boxRows[2], "\xB3 I: Ignore for this Spellcheck  \xB3");
  EXPECT_EQ(s.boxRows[3], "\xB3 L: List sound-alike words      \xB3");
  EXPECT_EQ(s.boxRows[4], "\xB3 E: Edit from keyboard          \xB3");
  EXPECT_EQ(s.boxRows[5], "\xB3 A: Add to dictionary           \xB3");
  EXPECT_EQ(s.boxRows[6], "\xC0" + std::string(32, '\xC4') + "\xD9");
  EXPECT_EQ(s.line1Attr, kHighlight);
  EXPECT_EQ(s.line2Attr, kNormalMenu);
  // Afterwards: the box and the highlight are gone, the text unchanged.
  EXPECT_EQ(h.lines(), Lines{"The cat sat on teh mat."});
  EXPECT_EQ(h.text(20, 47, 80), std::string(33, ' ') + "\xB1");
  EXPECT_EQ(h.attr(3, 16), 7);
  EXPECT_EQ(h.text(1, 1, 6), "File: ");
  EXPECT_EQ(h.win().cursorCol, h.line(1)->capacity) << "the walk ended past the buffer";
  EXPECT_EQ(h.platform.cursorShape(), h.editor.video.insertShape) << "the cursor is back";
}

TEST(SpellCheck, TheBlockMenuRunsItWithTheMenuClosed) {
  Harness h;
  prepare(h, {"The cat sat on teh mat."});
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText("bs");  // Block, Spell check
  std::vector<std::string> offered;
  bool menuOpen = true;
  h.platform.pushAction([&] {
    offered.push_back(offeredWord(h));
    menuOpen = h.editor.menu.active;
  });
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(offered, Lines{"teh"});
  EXPECT_FALSE(menuOpen) << "the menu closes before the check";
  EXPECT_FALSE(h.editor.menu.active);
}

TEST(SpellCheck, TheBoxSitsAwayFromTheWord) {
  // A word right of the middle puts the box at the left; a cursor in the
  // lower half puts it under the window's ruler.
  Lines text(15, "cat");
  text[13] = std::string(50, ' ') + "xyzzy";
  Harness h;
  prepare(h, text);
  startCheck(h);
  BoxShot s;
  shootBox(h, s, 14, 2, 1);
  h.platform.pushKey(kEsc);
  h.run();
  EXPECT_EQ(s.word, "xyzzy");
  EXPECT_EQ(s.boxRows[1], "\xB3 S: Skip once                   \xB3");
  EXPECT_EQ(s.boxRows[0].substr(1, 26), std::string(5, '\xC4') + " Word not recognized ");
}

TEST(SpellCheck, SkipGoesOnAndIgnoreKnowsTheWordForTheRest) {
  Harness h;
  prepare(h, {"teh cat", "and teh", "xyzzy"});
  startCheck(h);
  std::vector<std::string> offered;
  auto note = [&] { noteOffered(h, offered); };
  note();
  h.platform.pushKey('S');
  note();
  h.platform.pushKey('I');
  note();  // not teh again: xyzzy
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(offered, (Lines{"teh", "teh", "xyzzy"}));
  EXPECT_EQ(h.lines(), (Lines{"teh cat", "and teh", "xyzzy"}));
}

TEST(SpellCheck, ReplacementsTakeTheCasePatternOfTheWord) {
  struct Case {
    const char* text;
    std::string keys;  // at the word box
    const char* after;
  } cases[] = {
      // THE is the second sound-alike of TEH (TEA, THE, TIE, TOE score alike).
      {"teh cat", std::string("L") + "\x18" + kEnter, "the cat"},
      {"Teh cat", std::string("L") + "\x18" + kEnter, "The cat"},
      {"TEH cat", std::string("L") + "\x18" + kEnter, "THE cat"},
      {"tEH cat", std::string("L") + "\x18" + kEnter, "The cat"},
      {"TEH cat", std::string("Ethe") + kEnter, "the cat"},  // all capitals: the typed word as it is
      {"teh cat", std::string("ETHE") + kEnter, "the cat"},
      {"Teh cat", std::string("ETEA") + kEnter, "Tea cat"},
      {"a teh", std::string("L") + kEnter, "a tea"},  // the first entry, TEA
  };
  for (const Case& c : cases) {
    Harness h;
    prepare(h, {c.text});
    startCheck(h);
    reply(h, c.keys);
    h.run();
    EXPECT_EQ(h.lines(), Lines{c.after}) << c.text << " / " << c.keys;
    EXPECT_TRUE(h.editor.doc.textChanged) << c.text;
  }
}

TEST(SpellCheck, AReplacementIsCheckedAgain) {
  Harness h;
  prepare(h, {"teh cat"});
  startCheck(h);
  std::vector<std::string> offered;
  auto note = [&] { noteOffered(h, offered); };
  reply(h, std::string("Etha") + kEnter);  // still unknown
  note();
  h.platform.pushText(std::string("Ethe") + kEnter);
  h.run();
  EXPECT_EQ(offered, Lines{"tha"});
  EXPECT_EQ(h.lines(), Lines{"the cat"});
}

TEST(SpellCheck, NoCorrectionLeavesTheWordAndOffersItAgain) {
  Harness h;
  prepare(h, {"McDonlad cat"});
  startCheck(h);
  std::string prompt;
  std::vector<std::string> offered;
  pause(h);
  h.platform.pushKey('E');
  h.platform.pushAction([&] { prompt = h.text(14, 7, 39); });
  h.platform.pushKey(kEsc);
  noteOffered(h, offered);
  h.platform.pushText(std::string("E") + kEnter);  // the offered word taken as it is
  noteOffered(h, offered);
  h.platform.pushText("E\x08\x08\x08\x08\x08\x08\x08\x08\r");  // an empty answer
  noteOffered(h, offered);
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(prompt, "Enter correct spelling:  McDonlad");
  EXPECT_EQ(offered, (Lines{"McDonlad", "McDonlad", "McDonlad"}));
  EXPECT_EQ(h.lines(), Lines{"McDonlad cat"}) << "not even its case pattern changes";
  EXPECT_FALSE(h.editor.doc.textChanged);
}

TEST(SpellCheck, AddedWordsAreKnownAndKeptForTheNextCheck) {
  Harness h;
  prepare(h, {"Brimol is a brimol"});
  startCheck(h);
  reply(h, "A");  // the second brimol is known at once
  h.run();
  EXPECT_EQ(h.readFile("briaux.dic"), " BRIMOL \r\n");
  // Again from the top: nothing stops the check.
  h.placeCursor(1, 1);
  startCheck(h);
  h.run();
  EXPECT_EQ(h.platform.pendingKeys(), 0u);
  EXPECT_EQ(h.readFile("briaux.dic"), " BRIMOL \r\n");
}

TEST(SpellCheck, WordBoxSelectionWithTheArrowKeys) {
  Harness h;
  prepare(h, {"brimol"});
  startCheck(h);
  uint8_t addAttr = 0, skipAttr = 0;
  pause(h);
  h.platform.pushKey(5);  // ^E from the first line wraps to the fifth
  h.platform.pushAction([&] {
    skipAttr = h.attr(20, 48);
    addAttr = h.attr(24, 48);
  });
  h.platform.pushKey(kEnter);
  h.run();
  EXPECT_EQ(skipAttr, kNormalMenu);
  EXPECT_EQ(addAttr, kHighlight);
  EXPECT_EQ(h.readFile("briaux.dic"), " BRIMOL \r\n");
}

TEST(SpellCheck, TheSoundAlikeList) {
  Harness h;
  // Eleven words of entry T00.  Against TEH they score TEHA 85; TEA, TEE,
  // THE, TIE, TOE 66; THEE 57; TAO, TOO, TOW, TOY 33.
  writeMainDictionary(h, {"TEHA", "TEA", "THE", "TIE", "TOE", "TOY", "TAO", "TEE", "TOO", "TOW", "THEE"});
  writeWordList(h, "briram.dic", {"EMAIL"});
  h.start();
  h.load({"teh"});
  startCheck(h);
  struct Shot {
    std::vector<std::string> rows;
    std::string indicator;
    uint8_t firstAttr = 0, secondAttr = 0;
  };
  std::vector<Shot> shots;
  // The word box is at 47,19 (the word is left and high); the list moves
  // four columns toward the middle and four rows up: 43,14, its indicator
  // on the top border.
  auto shoot = [&] {
    h.platform.pushAction([&] {
      Shot s;
      for (int r = 15; r <= 20; ++r) s.rows.push_back(h.text(r, 44, 75));
      s.indicator = h.text(14, 44, 74);
      s.firstAttr = h.attr(15, 44);
      s.secondAttr = h.attr(16, 44);
      shots.push_back(s);
    });
  };
  pause(h);
  h.platform.pushKey('L');
  shoot();
  h.platform.pushKey(3);  // PgDn
  shoot();
  h.platform.pushKey(18);  // PgUp
  h.platform.pushKey(24);  // down one row
  shoot();
  h.platform.pushKey(kEnter);
  h.run();
  ASSERT_EQ(shots.size(), 3u);
  auto entry = [](const char* w) { return std::string(w) + std::string(32 - std::strlen(w), ' '); };
  EXPECT_EQ(shots[0].rows, (Lines{entry("TEHA"), entry("TEA"), entry("TEE"), entry("THE"), entry("TIE"), entry("TOE")}));
  EXPECT_EQ(shots[0].firstAttr, kHighlight);
  EXPECT_EQ(shots[0].secondAttr, kNormalMenu);
  EXPECT_EQ(shots[0].indicator, std::string(5, '\xC4') + " PgDn or \x19 for more " + std::string(6, '\xC4'));
  EXPECT_EQ(shots[1].indicator, std::string(5, '\xC4') + " PgUp or \x18 for more " + std::string(6, '\xC4'));
  EXPECT_EQ(shots[1].rows, (Lines{entry("THEE"), entry("TAO"), entry("TOO"), entry("TOW"), entry("TOY"),
                                  std::string(32, ' ')}))
      << "rows past the last entry are blank";
  EXPECT_EQ(shots[2].secondAttr, kHighlight);
  EXPECT_EQ(h.lines(), Lines{"tea"}) << "the chosen word, in the case of the word it replaces";
}

TEST(SpellCheck, NoAlternativesFound) {
  struct Case {
    const char* name;
    bool mainDictionary;
  } cases[] = {
      {"the word's entry holds no words", true},
      {"no main dictionary", false},
  };
  for (const Case& c : cases) {
    Harness h;
    if (c.mainDictionary) writeMainDictionary(h, {"THE", "ZOO"});
    writeWordList(h, "briram.dic", {"EMAIL"});
    h.start();
    h.load({"kwyjibo"});
    startCheck(h);
    std::vector<std::string> reports;
    if (!c.mainDictionary) expectReport(h, reports);
    std::string shown, boxAgain;
    pause(h);
    h.platform.pushKey('L');
    h.platform.pushAction([&] { shown = h.text(14, 7, 55); });
    h.platform.pushKey('x');  // any key
    h.platform.pushAction([&] { boxAgain = h.text(20, 48, 78) + "|" + offeredWord(h); });
    h.platform.pushKey('S');
    h.run();
    EXPECT_EQ(shown, "No alternatives found - Press any key to continue") << c.name;
    EXPECT_EQ(boxAgain, " S: Skip once                  |kwyjibo") << c.name;
    EXPECT_EQ(h.lines(), Lines{"kwyjibo"}) << c.name;
  }
}

TEST(SpellCheck, FindingWords) {
  struct Case {
    const char* name;
    std::string line;
    std::string offered;  // the first unknown word
    int cursorCol;        // where the cursor stands while it is offered
  } cases[] = {
      {"the 's is dropped", "The cot's toy", "cot", 8},
      {"a final apostrophe is dropped", "the dogz' bone", "dogz", 9},
      {"a leading apostrophe is no part of a word", "'Twas xyzzy", "xyzzy", 12},
      {"DON'T is one common word", "DON'T xyzzy", "xyzzy", 12},
      {"digits part words", "cat9dgo", "dgo", 8},
      {"the first 32 letters of a long word", "pneumonoultramicroscopicsilicovolcanoconiosis xyzzy", "xyzzy", 52},
      {"a long unknown word is offered whole", std::string(40, 'q') + " cat", std::string(40, 'q'), 41},
  };
  for (const Case& c : cases) {
    Harness h;
    prepare(h, {c.line});
    startCheck(h);
    std::string offered;
    int col = 0;
    h.platform.pushAction([&] {
      offered = offeredWord(h);
      col = h.win().cursorCol;
    });
    h.platform.pushKey(kEsc);
    h.run();
    EXPECT_EQ(offered, c.offered) << c.name;
    EXPECT_EQ(col, c.cursorCol) << c.name;
  }
}

TEST(SpellCheck, ALongWordIsReplacedWhole) {
  Harness h;
  prepare(h, {std::string(40, 'q') + " cat"});
  startCheck(h);
  reply(h, std::string("Ecat") + kEnter);
  h.run();
  EXPECT_EQ(h.lines(), Lines{"cat cat"});
}

TEST(SpellCheck, FromTheStartOfTheWordUnderTheCursorToTheEnd) {
  Harness h;
  prepare(h, {"xyzzy plugh", "cat frotz"});
  h.placeCursor(1, 9);  // on the u of plugh
  startCheck(h);
  std::vector<std::string> offered;
  noteOffered(h, offered);
  h.platform.pushKey('S');
  noteOffered(h, offered);
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(offered, (Lines{"plugh", "frotz"}));
}

TEST(SpellCheck, ABlockEndsAtItsEndColumn) {
  Harness h;
  prepare(h, {"xyzzy", "plugh cat  frotz", "cat"});
  // The block runs from line 2, column 1 to column 11 ("plugh cat  "),
  // the cursor is elsewhere.
  LineRecord* l = h.line(2);
  h.editor.block.begin = h.editor.block.end = l;
  h.editor.block.complete = true;
  l->blockStart = 1;
  l->blockEnd = 11;
  h.placeCursor(3, 2);
  startCheck(h);
  std::vector<std::string> offered;
  noteOffered(h, offered);
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(offered, Lines{"plugh"}) << "xyzzy lies before the block, frotz after its end";
}

TEST(SpellCheck, ABlockInTheOtherWindowIsCheckedThere) {
  Harness h;
  prepare(h, {"xyzzy in window one"});
  // A second window of 10 lines, its Open File prompt answered with Esc.
  h.platform.pushKey(0, scan::kAltW);
  h.platform.pushText("10\r\x1b");
  h.run();
  ASSERT_EQ(h.editor.windows.currentNumber, 2);
  h.load({"cat plugh", "frotz cat", "zorkmid"});
  // The block: from "plugh" to the end of "frotz".
  LineRecord* a = h.line(1);
  LineRecord* b = h.line(2);
  h.editor.block.begin = a;
  h.editor.block.end = b;
  h.editor.block.complete = true;
  a->blockStart = 5;
  a->blockEnd = static_cast<uint8_t>(a->capacity);
  b->blockStart = 1;
  b->blockEnd = 5;
  h.press(scan::kAltW);  // back to window one
  ASSERT_EQ(h.editor.windows.currentNumber, 1);
  startCheck(h);
  std::vector<std::string> offered;
  noteOffered(h, offered);
  h.platform.pushKey('S');
  noteOffered(h, offered);
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(offered, (Lines{"plugh", "frotz"}));
  EXPECT_EQ(h.editor.windows.currentNumber, 2);
  EXPECT_EQ(h.text(16, 1, 9), "cat plugh") << "the block's window shows its text";
}

TEST(SpellCheck, TheLineNumberFollowsTheCheck) {
  Harness h;
  prepare(h, {"cat", "cat", "cat", "the xyzzy", "cat"});
  startCheck(h);
  std::string ln;
  uint8_t attr = 0;
  h.platform.pushAction([&] {
    ln = h.text(1, 68, 72);
    attr = h.attr(1, 72);
  });
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(ln, "    4");
  EXPECT_EQ(attr, h.editor.settings.blockColor);
}

TEST(SpellCheck, AWordFarRightIsShownFromTheFirstColumn) {
  Harness h;
  prepare(h, {std::string(90, ' ') + "xyzzy"});
  startCheck(h);
  std::string shown;
  uint8_t attr = 0;
  h.platform.pushAction([&] {
    shown = h.text(3, 1, 5);
    attr = h.attr(3, 1);
  });
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(shown, "xyzzy");
  EXPECT_EQ(attr, kHighlight);
}

TEST(SpellCheck, AbortingTheCheck) {
  struct Case {
    const char* name;
    std::vector<uint8_t> keys;  // at the first word box
    bool report;                // ^U shows "Command aborted"
  } cases[] = {
      {"Esc in the word box", {27}, false},
      {"^U in the word box", {21}, true},
  };
  for (const Case& c : cases) {
    Harness h;
    prepare(h, {"xyzzy plugh"});
    startCheck(h);
    pause(h);
    for (uint8_t k : c.keys) h.platform.pushKey(k);
    std::vector<std::string> shown;
    if (c.report) expectReport(h, shown);
    h.run();  // plugh is never offered: the script would run out
    EXPECT_EQ(h.platform.pendingKeys(), 0u) << c.name;
    if (c.report) {
      EXPECT_EQ(messageOf(shown.at(0)), "Command aborted") << c.name;
    }
    EXPECT_EQ(h.lines(), Lines{"xyzzy plugh"}) << c.name;
  }
}

TEST(SpellCheck, AKeyPressedDuringTheWalkAsksWhetherToStop) {
  for (char answer : {'N', 'Y'}) {
    Harness h;
    prepare(h, {"cat cat cat xyzzy"});
    startCheck(h);
    h.platform.pushKey('q');  // typed while the check runs
    std::string question;
    h.platform.pushAction([&] { question = h.row(11); });
    h.platform.pushKey(static_cast<uint8_t>(answer));
    std::vector<std::string> offered;
    if (answer == 'N') {
      noteOffered(h, offered);
      h.platform.pushKey('S');
    }
    h.run();
    EXPECT_NE(question.find("Abort spelling check (Y/N)? "), std::string::npos) << question;
    EXPECT_EQ(offered, answer == 'N' ? Lines{"xyzzy"} : Lines{});
    EXPECT_EQ(h.lines(), Lines{"cat cat cat xyzzy"}) << "the key typed is not typed into the text";
    EXPECT_EQ(h.editor.keys.abortRequested, answer == 'Y');
  }
}

TEST(SpellCheck, AReplacementTheLineCannotTakeKeepsTheWord) {
  Harness h;
  // The line holds 250 characters: a 10-letter replacement for TEH would
  // make it 257.
  prepare(h, {"teh " + std::string(246, 'x')});
  startCheck(h);
  std::vector<std::string> shown;
  reply(h, std::string("Eteaspoonss") + kEnter);
  expectReport(h, shown);
  h.platform.pushKey(kEsc);  // the long x word comes next
  h.run();
  EXPECT_EQ(messageOf(shown.at(0)), "Line too long");
  EXPECT_EQ(h.currentText(), "teh " + std::string(246, 'x'));
}

TEST(SpellCheck, WithNoDictionaryEveryLongerWordButTheCommonOnesIsUnknown) {
  Harness h;
  h.start();
  h.load({"the cat"});
  startCheck(h);
  std::vector<std::string> shown;
  expectReport(h, shown);
  expectReport(h, shown);
  std::vector<std::string> offered;
  noteOffered(h, offered);
  h.platform.pushKey('S');
  h.run();
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(messageOf(shown.at(0)), "Cannot find BRIMAIN.DIC");
  EXPECT_EQ(messageOf(shown.at(1)), "Cannot find BRIRAM.DIC");
  EXPECT_EQ(offered, Lines{"cat"});
}

}  // namespace
}  // namespace brimol::test
