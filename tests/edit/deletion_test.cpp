#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;

// Scan codes passed to press to type back characters from the delete store (Alt-F9) and the
// backspace store (Alt-F10).
constexpr uint8_t kAltF9 = 0x70, kAltF10 = 0x71;

// The attribute of each screen cell of columns c1..c2 of a row: 'B' in the
// block colour, '.' in the text colour.
std::string blockCells(Harness& h, int row, int c1, int c2) {
  std::string s;
  for (int c = c1; c <= c2; ++c) {
    uint8_t a = h.attr(row, c);
    // Any cell in neither colour shows as '?', so a wrong attribute fails the comparison instead
    // of reading as text colour.
    s += a == h.editor.settings.blockColor ? 'B' : a == h.editor.settings.textColor ? '.' : '?';
  }
  return s;
}

// --- delete character ----------------------------------------------------------------

TEST(DeleteCharacter, RemovesUnderTheCursorAndStoresIt) {
  struct Case {
    const char* name;
    std::string line;
    int col;
    // times is the number of Del presses; stored is the expected delete store, which grows by one
    // character per press.
    int times;
    std::string after;
    std::string stored;
  };
  const Case cases[] = {
      {"in the middle", "abcdef", 3, 2, "abef", "cd"},
      {"the last character", "abc", 3, 1, "ab", "c"},
      {"beyond the text removes a blank", "abc", 10, 2, "abc", "  "},
      {"beyond the buffer removes a blank", "abc", 40, 1, "abc", " "},
      {"at column 256", "abc", 256, 1, "abc", " "},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({c.line, "next"});
    h.placeCursor(1, c.col);
    for (int i = 0; i < c.times; ++i) h.press(scan::kDel);
    EXPECT_EQ(h.lines(), (Lines{c.after, "next"})) << c.name << ": never joins the next line";
    EXPECT_EQ(h.editor.deletion.deleteBuffer, c.stored) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.col) << c.name;
    EXPECT_TRUE(h.editor.doc.textChanged) << c.name;
    // The screen check is skipped for column 256, where the view has scrolled sideways and screen
    // column 1 is no longer text column 1.
    if (c.col <= 80) {
      EXPECT_EQ(h.text(3, 1, 10), (c.after + std::string(10, ' ')).substr(0, 10)) << c.name;
    }
  }
}

TEST(DeleteCharacter, CtrlGIsTheSame) {
  Harness h;
  h.start();
  h.load({"abc"});
  h.placeCursor(1, 1);
  h.ctrl('G');
  EXPECT_EQ(h.currentText(), "bc");
}

TEST(DeleteCharacter, BlockColumnsFollow) {
  struct Case {
    const char* name;
    // On "abcdefgh", deleting column 4 inside a block 3..6 leaves 3..5; deleting column 2 before
    // it shifts both ends to 2..5; column 7 is after it and changes nothing.
    int start, end, col;
    int newStart, newEnd;
  };
  // "abcdefgh" (capacity 15) with a block in it.
  const Case cases[] = {
      {"before the block", 3, 6, 2, 2, 5},
      {"inside the block", 3, 6, 4, 3, 5},
      {"on the block's first character", 3, 6, 3, 3, 5},
      {"after the block", 3, 6, 7, 3, 6},
      {"a block to the end of the buffer keeps its end", 3, 15, 4, 3, 15},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"abcdefgh"});
    LineRecord* l = h.line(1);
    l->blockStart = static_cast<uint8_t>(c.start);
    l->blockEnd = static_cast<uint8_t>(c.end);
    // Pointing both block ends at one record makes a block on that line alone, with only its
    // blockStart and blockEnd columns marked.
    h.editor.block.begin = h.editor.block.end = l;
    h.placeCursor(1, c.col);
    h.press(scan::kDel);
    EXPECT_EQ(l->blockStart, c.newStart) << c.name;
    EXPECT_EQ(l->blockEnd, c.newEnd) << c.name;
    std::string expect;
    // Only columns 1..12 are compared, all inside the 15-position buffer.
    for (int col = 1; col <= 12; ++col) expect += col >= c.newStart && col <= c.newEnd ? 'B' : '.';
    EXPECT_EQ(blockCells(h, 3, 1, 12), expect) << c.name;
  }
}

TEST(DeleteCharacter, RemovingAPageBreakRecountsThePages) {
  Harness h;
  h.start();
  h.load({"one", "\x0c", "two"});
  h.placeCursor(3, 1);
  h.run();
  EXPECT_EQ(h.text(1, 60, 68), "Pg  2 Ln ");
  h.placeCursor(2, 1);
  h.press(scan::kDel);
  h.placeCursor(3, 1);
  h.run();
  EXPECT_EQ(h.text(1, 60, 68), "Pg  1 Ln ");
  EXPECT_EQ(h.text(4, 1, 5), "     ") << "no longer drawn as a rule";
}

TEST(DeleteCharacter, NoMemoryToReachTheColumnChangesNothing) {
  Harness h;
  h.start();
  h.load({"abcdefghijklmno"});  // capacity 15
  h.placeCursor(1, 15);
  // 4127 free bytes is one short of the 32 + 4096 that growing a 16-byte buffer to 32 needs, so
  // Del must fail with the line and store untouched.
  h.leaveFree(4127);
  h.platform.pushExtended(scan::kDel);
  EXPECT_EQ(reportAfter(h), "No more memory available");
  EXPECT_EQ(h.currentText(), "abcdefghijklmno");
  EXPECT_EQ(h.editor.deletion.deleteBuffer, "");
}

TEST(DeleteCharacter, StoreKeepsTheNewest255) {
  Harness h;
  h.start();
  std::string text;
  for (int i = 0; i < 255; ++i) text += static_cast<char>('a' + i % 26);
  h.load({text, "XY"});
  h.placeCursor(1, 1);
  // 255 direct deletes at column 1 fill the store with the whole line in order. The Del on "XY"
  // then drops the oldest 'a' and appends 'X', keeping exactly 255.
  for (int i = 0; i < 255; ++i) h.editor.deletion.deleteCharacter();
  h.placeCursor(2, 1);
  h.press(scan::kDel);
  const std::string& store = h.editor.deletion.deleteBuffer;
  ASSERT_EQ(store.size(), 255u);
  EXPECT_EQ(store.substr(0, 254), text.substr(1));
  EXPECT_EQ(store.back(), 'X');
}

// --- backspace ---------------------------------------------------------------------------

TEST(Backspace, RemovesTheCharacterBeforeTheCursor) {
  struct Case {
    const char* name;
    std::string line;
    int col;
    std::string after;
    int toCol;
    std::string stored;
  };
  // "abc" has a 15-position buffer. From column 16 the character before is column 15, still in the
  // buffer, so a blank is removed and stored. From column 30 it is column 29, outside the buffer,
  // so the cursor only moves and nothing is stored.
  const Case cases[] = {
      {"in the middle", "abcdef", 4, "abdef", 3, "c"},
      {"after the text", "abc", 4, "ab", 3, "c"},
      {"beyond the text removes a blank", "abc", 8, "abc", 7, " "},
      {"just beyond the buffer", "abc", 16, "abc", 15, " "},
      {"further beyond only moves", "abc", 30, "abc", 29, ""},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({c.line});
    h.placeCursor(1, c.col);
    // Control code 8 is Backspace.
    h.keys({8});
    EXPECT_EQ(h.currentText(), c.after) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.toCol) << c.name;
    EXPECT_EQ(h.editor.deletion.backspaceBuffer, c.stored) << c.name;
    EXPECT_EQ(h.platform.cursorCol(), c.toCol) << c.name;
    EXPECT_TRUE(h.editor.doc.textChanged) << c.name;
  }
}

TEST(Backspace, AtColumnOneJoinsTheLineAbove) {
  Harness h;
  h.start();
  h.load({"first", "second", "third"});
  h.placeCursor(2, 1);
  LineRecord* lower = h.line(2);
  h.keys({8});
  EXPECT_EQ(h.lines(), (Lines{"firstsecond", "third"}));
  EXPECT_EQ(h.win().currentLine, h.line(1));
  // The cursor lands just after the upper text: "first" is 5 long, so column 6.
  EXPECT_EQ(h.win().cursorCol, 6);
  EXPECT_EQ(h.platform.cursorRow(), 3);
  EXPECT_EQ(h.platform.cursorCol(), 6);
  // A join is recorded in the backspace store as a single 0xFF character, which Alt-F10 later
  // turns back into a line split.
  EXPECT_EQ(h.editor.deletion.backspaceBuffer, std::string(1, '\xff'));
  // The lower line's record is not freed here; it becomes the head of the undelete list.
  EXPECT_EQ(h.editor.lines.undeleteHead(), lower) << "the lower line goes to the undelete list";
  EXPECT_EQ(h.text(3, 1, 12), "firstsecond ");
  EXPECT_EQ(h.text(4, 1, 6), "third ");
}

TEST(Backspace, AtColumnOneOfTheFirstLineDoesNothing) {
  Harness h;
  h.start();
  h.load({"abc"});
  h.placeCursor(1, 1);
  h.keys({8});
  EXPECT_EQ(h.lines(), Lines{"abc"});
  EXPECT_EQ(h.editor.deletion.backspaceBuffer, "");
}

TEST(Backspace, AfterAPageBreakLineRemovesTheBreak) {
  Harness h;
  h.start();
  h.load({"one", "\x0c", "two"});
  h.placeCursor(3, 1);
  h.keys({8});
  EXPECT_EQ(h.lines(), (Lines{"one", "two"}));
  EXPECT_EQ(h.win().cursorCol, 1);
  EXPECT_EQ(h.text(4, 1, 4), "two ") << "no rule any more";
  EXPECT_EQ(h.text(1, 60, 68), "Pg  1 Ln ");
}

TEST(Backspace, AJoinTooLongForOneLineIsRefused) {
  Harness h;
  h.start();
  const std::string upper(200, 'u'), lower(60, 'l');
  h.load({upper, lower});
  h.placeCursor(2, 1);
  h.platform.pushKey(8);
  // 200 + 60 = 260 characters exceed the 255 a line can hold, so the join is refused before either
  // line changes.
  EXPECT_EQ(reportAfter(h), "Line too long");
  EXPECT_EQ(h.lines(), (Lines{upper, lower})) << "no character of either line is lost";
  EXPECT_EQ(h.editor.lines.undeleteCount(), 0);
  EXPECT_EQ(h.editor.deletion.backspaceBuffer, "");
}

TEST(Backspace, AJoinThatFillsTheLastColumnIsMade) {
  Harness h;
  h.start();
  const std::string upper(200, 'u'), lower(55, 'l');
  h.load({upper, lower});
  h.placeCursor(2, 1);
  h.keys({8});
  // 200 + 55 = 255, exactly the longest line, so this join is allowed.
  EXPECT_EQ(h.lines(), Lines{upper + lower});
}

TEST(Backspace, BlockColumnsFollow) {
  struct Case {
    const char* name;
    int start, end, col;
    int newStart, newEnd;
  };
  // Backspace removes the column before the cursor. From column 3 it removes column 2, before
  // block 4..6, so both ends shift to 3..5. From column 5 it removes the block's first character,
  // so only the end drops to 5.
  const Case cases[] = {
      {"before the block", 4, 6, 3, 3, 5},
      {"the block's first character", 4, 6, 5, 4, 5},
      {"after the block", 4, 6, 8, 4, 6},
      {"a block to the end of the buffer keeps its end", 4, 15, 6, 4, 15},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"abcdefgh"});
    LineRecord* l = h.line(1);
    l->blockStart = static_cast<uint8_t>(c.start);
    l->blockEnd = static_cast<uint8_t>(c.end);
    h.editor.block.begin = h.editor.block.end = l;
    h.placeCursor(1, c.col);
    h.keys({8});
    EXPECT_EQ(l->blockStart, c.newStart) << c.name;
    EXPECT_EQ(l->blockEnd, c.newEnd) << c.name;
  }
}

TEST(Backspace, AJoinCarriesTheBlockMarksUp) {
  Harness h;
  h.start();
  h.load({"abc", "defgh", "ijk"});
  h.placeCursor(2, 3);
  h.press(scan::kF7);
  h.placeCursor(3, 3);
  h.press(scan::kF8);
  h.placeCursor(2, 1);
  h.keys({8});
  ASSERT_EQ(h.lines(), (Lines{"abcdefgh", "ijk"}));
  EXPECT_EQ(h.editor.block.begin, h.line(1));
  EXPECT_EQ(h.line(1)->blockStart, 6);
  EXPECT_EQ(blockCells(h, 3, 1, 10), ".....BBBBB");
  EXPECT_EQ(blockCells(h, 4, 1, 4), "BB..");
  // And the end line joined onto the begin line.
  h.placeCursor(2, 1);
  h.keys({8});
  ASSERT_EQ(h.lines(), Lines{"abcdefghijk"});
  EXPECT_EQ(h.editor.block.end, h.line(1));
  // The second join appends "ijk" after 8 characters, so the end mark moves from column 2 of the
  // lower line to 8 + 2 = 10.
  EXPECT_EQ(h.line(1)->blockEnd, 10);
  EXPECT_EQ(blockCells(h, 3, 1, 12), ".....BBBBB..");
}

// --- the character stores ----------------------------------------------------------------

TEST(Undelete, DeletedAndBackspacedCharactersComeBackInReadingOrder) {
  // Del three times at the start of "abc", or Backspace three times after
  // it; then Alt-F9 or Alt-F10 three times somewhere else types abc again.
  for (bool backspace : {false, true}) {
    Harness h;
    h.start();
    h.load({"abc xyz", "line two"});
    if (backspace) {
      h.placeCursor(1, 4);
      // Three Backspaces after "abc" store c, b, a in that order, yet Alt-F10 types them back as
      // abc.
      h.keys({8, 8, 8});
    } else {
      h.placeCursor(1, 1);
      for (int i = 0; i < 3; ++i) h.press(scan::kDel);
    }
    EXPECT_EQ(h.line(1)->length(), 4) << backspace;
    h.placeCursor(2, 6);
    for (int i = 0; i < 3; ++i) h.press(backspace ? kAltF10 : kAltF9);
    EXPECT_EQ(h.lines(), (Lines{" xyz", "line abctwo"})) << backspace;
    // Three characters typed from column 6 leave the cursor at 6 + 3 = 9.
    EXPECT_EQ(h.win().cursorCol, 9) << backspace;
    EXPECT_EQ(h.text(4, 1, 12), "line abctwo ") << backspace;
    // The store is empty now: another press does nothing.
    h.press(backspace ? kAltF10 : kAltF9);
    EXPECT_EQ(h.lines(), (Lines{" xyz", "line abctwo"})) << backspace;
  }
}

TEST(Undelete, UnbackspacingAJoinSplitsTheLineAgainWithoutIndent) {
  Harness h;
  h.start();
  h.load({"  indented", "next"});
  ASSERT_TRUE(h.win().autoIndent);
  h.placeCursor(2, 1);
  // With auto indent on, the split back must not copy the two leading blanks onto "next".
  h.keys({8});
  ASSERT_EQ(h.lines(), Lines{"  indentednext"});
  h.press(kAltF10);
  EXPECT_EQ(h.lines(), (Lines{"  indented", "next"}));
  EXPECT_EQ(h.win().currentLine, h.line(2));
  EXPECT_EQ(h.win().cursorCol, 1);
  EXPECT_TRUE(h.win().autoIndent) << "auto indent is back on";
}

TEST(Undelete, ACharacterThatCannotBeTypedStaysInTheStore) {
  Harness h;
  h.start();
  h.load({"x", std::string(255, 'f')});
  h.placeCursor(1, 1);
  h.press(scan::kDel);
  h.placeCursor(2, 5);
  h.platform.pushExtended(kAltF9);
  EXPECT_EQ(reportAfter(h), "Line too long");
  // The failed character is not taken out of the store.
  EXPECT_EQ(h.editor.deletion.deleteBuffer, "x");
}

// --- delete word right ----------------------------------------------------------------------

TEST(DeleteWord, RemovesAWordAndTheBlanksAfterIt) {
  struct Case {
    const char* name;
    std::string line;
    int col;
    std::string after;
    std::string stored;
  };
  // "alpha beta" from column 3 removes "pha " and leaves "al" + "beta". Several blanks after a
  // word go, but the store gets the word and one blank. Blanks alone go without being stored.
  const Case cases[] = {
      {"a word and three blanks", "one   two", 1, "two", "one "},
      {"from inside a word", "alpha beta", 3, "albeta", "pha "},
      {"on a blank only the blanks go", "one   two", 4, "onetwo", ""},
      {"only blanks follow: nothing", "one   ", 4, "one", ""},
      {"the apostrophe belongs to the word", "don't stop", 1, "stop", "don't "},
      {"a hyphen ends the word", "well-known fact", 1, "-known fact", "well "},
      {"punctuation is a word of its own", "..,; next", 1, "next", "..,; "},
      {"the last word of the line", "one two", 5, "one", "two "},
      {"beyond the text: nothing", "one", 8, "one", ""},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({c.line, "next line"});
    h.placeCursor(1, c.col);
    // Cleared first so the check shows Ctrl-T marks the text changed even when it removes nothing.
    h.editor.doc.textChanged = false;
    h.ctrl('T');
    EXPECT_EQ(h.lines(), (Lines{c.after, "next line"})) << c.name;
    EXPECT_EQ(h.editor.deletion.deleteBuffer, c.stored) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.col) << c.name;
    EXPECT_TRUE(h.editor.doc.textChanged) << c.name << ": set even when nothing goes";
    EXPECT_EQ(h.text(3, 1, 16), (c.after + std::string(16, ' ')).substr(0, 16)) << c.name;
  }
}

TEST(DeleteWord, BlockColumnsFollow) {
  Harness h;
  h.start();
  h.load({"one two three"});
  LineRecord* l = h.line(1);
  l->blockStart = 9;  // "three"
  l->blockEnd = 13;
  h.editor.block.begin = h.editor.block.end = l;
  h.placeCursor(1, 5);
  // Ctrl-T at column 5 removes the 4 characters "two " before the block, so block 9..13 moves to
  // 5..9.
  h.ctrl('T');
  EXPECT_EQ(h.currentText(), "one three");
  EXPECT_EQ(l->blockStart, 5);
  EXPECT_EQ(l->blockEnd, 9);
  EXPECT_EQ(blockCells(h, 3, 1, 10), "....BBBBB.");
}

// --- delete to end of line ------------------------------------------------------------------

TEST(DeleteToEndOfLine, CutsTheLineAndShrinksItsBuffer) {
  Harness h;
  h.start();
  h.load({std::string(60, 'a'), "next"});
  LineRecord* l = h.line(1);
  // 60 characters sit in a 63-position buffer; the block runs to the buffer end.
  ASSERT_EQ(l->capacity, 63);
  l->blockStart = 5;
  l->blockEnd = 63;
  h.editor.block.begin = h.editor.block.end = l;
  h.placeCursor(1, 11);
  // Control code 17 then 'y' is Ctrl-Q Y, delete to end of line.
  h.keys({17, 'y'});
  EXPECT_EQ(h.lines(), (Lines{std::string(10, 'a'), "next"}));
  // The 10 characters left fit a 15-position buffer, and a block end past the new end is cut back
  // to 15.
  EXPECT_EQ(l->capacity, 15);
  EXPECT_EQ(l->blockEnd, 15);
  EXPECT_EQ(h.editor.deletion.deleteBuffer, "") << "the text is not stored";
  EXPECT_EQ(h.text(3, 1, 12), "aaaaaaaaaa  ");
  EXPECT_EQ(h.win().cursorCol, 11);
}

// --- delete line and undelete line ------------------------------------------------------------

TEST(DeleteLine, RemovesTheLineAndEscBringsItBackAboveTheCursor) {
  Harness h;
  h.start();
  h.load({"one", "two", "three", "four"});
  h.win().leftMargin = 3;
  h.placeCursor(2, 7);
  h.ctrl('Y');
  EXPECT_EQ(h.lines(), (Lines{"one", "three", "four"}));
  EXPECT_EQ(h.win().currentLine, h.line(2));
  // After Ctrl-Y the cursor column resets to the left margin, 3 here, not the 7 it had.
  EXPECT_EQ(h.win().cursorCol, 3) << "the left margin";
  EXPECT_EQ(h.text(4, 1, 6), "three ");
  // The cursor moves on before the undelete: the line comes back above it.
  h.press(scan::kDown);
  h.keys({27});
  EXPECT_EQ(h.lines(), (Lines{"one", "three", "two", "four"}));
  EXPECT_EQ(h.win().currentLine, h.line(3));
  EXPECT_EQ(h.win().cursorRow, 3);
  EXPECT_EQ(h.text(5, 1, 5), "two  ");
  // The restored line carries no block mark.
  EXPECT_EQ(h.line(3)->blockStart, 0);
  // An empty list: Esc does nothing.
  h.keys({27});
  EXPECT_EQ(h.lines().size(), 4u);
}

TEST(DeleteLine, TheLastLineMovesTheCursorUp) {
  Harness h;
  h.start();
  h.load({"one", "two", "three"});
  h.placeCursor(3, 2);
  h.ctrl('Y');
  EXPECT_EQ(h.lines(), (Lines{"one", "two"}));
  EXPECT_EQ(h.win().currentLine, h.line(2));
  EXPECT_EQ(h.win().cursorRow, 2);
  // The cursor row 2 is screen row 4; row 5, where "three" was drawn, is cleared.
  EXPECT_EQ(h.platform.cursorRow(), 4);
  EXPECT_EQ(h.text(5, 1, 5), "     ");
}

TEST(DeleteLine, TheTopLineOfAScrolledWindowMakesWayForTheNext) {
  Harness h;
  h.start();
  std::vector<std::string> text;
  for (int i = 1; i <= 40; ++i) text.push_back("line " + std::to_string(i));
  h.load(text);
  EditWindow& w = h.win();
  w.topLine = w.currentLine = h.line(10);
  w.cursorRow = 1;
  h.editor.render.refresh();
  h.ctrl('Y');
  EXPECT_EQ(w.topLine, h.line(10));
  EXPECT_EQ(w.currentLine, h.line(10));
  EXPECT_EQ(h.currentText(), "line 11");
  EXPECT_EQ(h.text(3, 1, 8), "line 11 ");
  EXPECT_EQ(h.text(1, 60, 80), "Pg  1 Ln   10 Col   1");
}

TEST(DeleteLine, TheFirstLineWhenItIsTheTopLine) {
  Harness h;
  h.start();
  h.load({"one", "two", "three"});
  h.placeCursor(1, 1);
  h.ctrl('Y');
  EXPECT_EQ(h.lines(), (Lines{"two", "three"}));
  EXPECT_EQ(h.win().topLine, h.line(1));
  EXPECT_EQ(h.win().currentLine, h.line(1));
  EXPECT_EQ(h.text(3, 1, 4), "two ");
}

TEST(DeleteLine, TheOnlyLineIsBlankedAndEscRefillsIt) {
  Harness h;
  h.start();
  h.load({"alone"});
  // The record's first text byte set to 0 is what the existing comment calls a soft line end.
  h.line(1)->text[0] = 0;  // a soft line end comes back too
  h.placeCursor(1, 3);
  h.ctrl('Y');
  EXPECT_EQ(h.lines(), Lines{""});
  // Deleting the only line keeps one blank record, ending hard, rather than an empty document.
  EXPECT_NE(h.line(1)->text[0], 0) << "the blank line ends hard";
  h.keys({27});
  EXPECT_EQ(h.lines(), Lines{"alone"});
  EXPECT_EQ(h.line(1)->text[0], 0);
  EXPECT_EQ(h.text(3, 1, 6), "alone ");
}

TEST(DeleteLine, TheUndoLimitKeepsOnlyTheNewestLines) {
  Harness h;
  h.start();
  h.load({"one", "two", "three", "four"});
  // ^O S: the undo limit prompt.
  h.platform.pushKey(15);
  h.platform.pushKey('s');
  h.type("2\r");
  ASSERT_EQ(h.editor.lines.undeleteLimit(), 2);
  h.placeCursor(1, 1);
  // Three Ctrl-Y (code 25) delete "one", "two" and "three"; with a limit of 2 the list keeps only
  // "two" and "three".
  h.keys({25, 25, 25});
  EXPECT_EQ(h.lines(), Lines{"four"});
  h.keys({27, 27, 27});
  // The newest line comes back first above "four", then the older one above it, so the order reads
  // two, three, four and "one" is gone.
  EXPECT_EQ(h.lines(), (Lines{"two", "three", "four"}));
}

}  // namespace
}  // namespace brimol::test
