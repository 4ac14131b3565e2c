/*
 * Tests typing through the Harness: characters in insert and overwrite mode, running out of
 * memory, word wrap, justification, Enter, the ^J page break and Tab on a page-break line. Each
 * test starts a fresh Harness, loads lines, places the cursor, queues keys and runs them. It then
 * checks the document's lines, the window's cursor fields and the screen, where row 1 is the
 * status line and text starts at row 3. A report that waits for Esc is read by queuing an action
 * between the key that raises it and the Esc, so the action sees row 1 while the report is up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.h"

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;


// Sets the right margin the way a user would: the Alt-R key (character 0 with that scan code),
// then the number and Enter to answer its prompt, and run() works through the queue. With 20, a
// word reaching column 21 wraps.
void setRightMargin(Harness& h, int n) {
  h.platform.pushKey(0, scan::kAltR);
  h.platform.pushText(std::to_string(n) + "\r");
  h.run();
}

// Columns 60 to 80 of the status line hold the position field, as in "Pg  1 Ln    3 Col   5": the
// page, the line within the page and the column.
std::string statusPosition(Harness& h) { return h.text(1, 60, 80); }

// --- Type character ---------------------------------------------------------------

TEST(TypeCharacter, InsertAndOverwriteMode) {
  struct Case {
    const char* name;
    bool overwrite;
    std::string line;
    int col;
    std::string keys;
    std::string after;
    int cursorCol;
  };
  // In the first case, "abcdef" with the cursor on column 3 and "XY" typed in insert mode gives
  // "abXYcdef", and the cursor ends on column 5. Typing at column 20 of "ab" pads with 17 blanks,
  // so x lands on column 20. The fifteen-letter line fills a buffer of capacity 15, so the insert
  // must grow it.
  const Case cases[] = {
      {"insert pushes the rest right", false, "abcdef", 3, "XY", "abXYcdef", 5},
      {"overwrite replaces", true, "abcdef", 3, "XY", "abXYef", 5},
      {"insert beyond the text", false, "ab", 20, "x", "ab" + std::string(17, ' ') + "x", 21},
      {"overwrite beyond the buffer grows it", true, "ab", 40, "x", "ab" + std::string(37, ' ') + "x", 41},
      {"insert into a full buffer grows it", false, "abcdefghijklmno", 1, "x", "xabcdefghijklmno", 2},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({c.line});
    h.win().overwrite = c.overwrite;
    h.placeCursor(1, c.col);
    h.type(c.keys);
    EXPECT_EQ(h.lines(), Lines{c.after}) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.cursorCol) << c.name;
    EXPECT_EQ(h.text(3, 1, static_cast<int>(c.after.size())), c.after) << c.name;
    EXPECT_EQ(h.platform.cursorCol(), c.cursorCol) << c.name;
    // The column number is right-aligned in four places after "Col": column 5 gives "Col   5", and
    // column 41 gives "Col  41".
    EXPECT_EQ(h.text(1, 74, 80), "Col" + std::string(4 - std::to_string(c.cursorCol).size(), ' ') +
                                     std::to_string(c.cursorCol))
        << c.name;
    EXPECT_TRUE(h.editor.doc.textChanged) << c.name;
  }
}

TEST(TypeCharacter, IgnoredAtColumn256AndOnPageBreakLines) {
  Harness h;
  h.start();
  h.load({"abc", "\x0c", "def"});
  // Column 256 is one past the 255-character limit, so the key is dropped and the cursor stays.
  h.placeCursor(1, 256);
  h.type("x");
  EXPECT_EQ(h.win().cursorCol, 256);
  h.placeCursor(2, 1);
  h.type("x");
  h.placeCursor(2, 2);
  h.type("y");
  EXPECT_EQ(h.lines(), (Lines{"abc", "\x0c", "def"}));
  EXPECT_EQ(h.win().cursorCol, 2);
  EXPECT_FALSE(h.editor.doc.textChanged);
  EXPECT_EQ(h.text(4, 1, 79), std::string(79, '-')) << "still drawn as a page break";
}

TEST(TypeCharacter, TypingPastScreenColumn79ScrollsTwoColumns) {
  Harness h;
  h.start();
  // 15 is ^O, so ^O W turns word wrap off and the 80 letters stay on one line.
  h.keys({15, 'w'});  // ^O W: word wrap off
  ASSERT_FALSE(h.win().wordWrap);
  std::string text;
  for (int i = 0; i < 80; ++i) text += static_cast<char>('a' + i % 26);
  h.type(text);
  // After 80 letters the cursor is on column 81. The view has scrolled so that column 3 comes
  // first on screen, and the screen cursor sits at 81 - 3 + 1 = 79.
  EXPECT_EQ(h.win().cursorCol, 81);
  EXPECT_EQ(h.win().firstColumn, 3);
  EXPECT_EQ(h.text(3, 1, 5), text.substr(2, 5));
  EXPECT_EQ(h.platform.cursorCol(), 79);
}

TEST(TypeCharacter, BlockColumnsFollowTheText) {
  struct Case {
    const char* name;
    bool overwrite;
    int start, end, col;
    int newStart, newEnd;
  };
  // The line "abcdefgh" (capacity 15) with a block marked in it.
  const Case cases[] = {
      {"insert before the block shifts it", false, 3, 6, 2, 4, 7},
      {"insert inside the block widens it", false, 3, 6, 4, 3, 7},
      {"insert after the block leaves it", false, 3, 6, 7, 3, 6},
      {"a block from column 1 keeps its start", false, 1, 4, 1, 1, 5},
      {"overwrite leaves it", true, 3, 6, 4, 3, 6},
  };
  // A block on columns 3..6 with x inserted at column 2 shifts to 4..7. Inserted at column 4,
  // inside the block, only the end moves, to 7. At column 7, past the end, nothing moves.
  // Overwrite keeps the line's length, so the columns stay.
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"abcdefgh"});
    LineRecord* l = h.line(1);
    l->blockStart = static_cast<uint8_t>(c.start);
    l->blockEnd = static_cast<uint8_t>(c.end);
    h.editor.block.begin = h.editor.block.end = l;
    h.win().overwrite = c.overwrite;
    h.placeCursor(1, c.col);
    h.type("x");
    EXPECT_EQ(l->blockStart, c.newStart) << c.name;
    EXPECT_EQ(l->blockEnd, c.newEnd) << c.name;
    for (int col = 1; col <= 12; ++col) {
      bool inBlock = col >= c.newStart && col <= c.newEnd;
      // Block columns are drawn with attribute 14 and the rest with 7, so the first 12 screen
      // columns must agree with the new columns.
      EXPECT_EQ(h.attr(3, col), inBlock ? 14 : 7) << c.name << " column " << col;
    }
  }
}

// A block whose end equals the capacity of a full buffer ends at the buffer's end. When typing
// grows the buffer from 15 to 31, the end follows to 31 in both modes instead of staying at 15.
TEST(TypeCharacter, BlockEndingAtTheBufferEndStaysThere) {
  for (bool overwrite : {false, true}) {
    Harness h;
    h.start();
    h.load({"abcdefghijklmno"});  // capacity 15, full
    LineRecord* l = h.line(1);
    l->blockStart = 5;
    l->blockEnd = 15;
    h.editor.block.begin = h.editor.block.end = l;
    h.win().overwrite = overwrite;
    // Overwrite at column 15 replaces the last letter, and insert at column 3 pushes the text past
    // the buffer. The test expects capacity 31 either way.
    h.placeCursor(1, overwrite ? 15 : 3);
    h.type("x");
    EXPECT_EQ(l->capacity, 31) << overwrite;
    EXPECT_EQ(l->blockEnd, 31) << overwrite;
    EXPECT_EQ(h.attr(3, 31), 14) << overwrite;
  }
}

TEST(TypeCharacter, FullLineReportsLineTooLong) {
  // A line with a character in its last position takes nothing more in
  // insert mode, at any column (column 255 included).
  for (int col : {10, 255}) {
    // A line whose last position (255) holds a character refuses an insert at column 10 and at
    // column 255 alike.
    Harness h;
    h.start();
    std::string full(255, 'a');
    full[9] = 'b';
    h.load({full});
    h.placeCursor(1, col);
    h.platform.pushText("x");
    std::string shown;
    // The action runs after x and before the Esc, so it records row 1 while the report is shown.
    // The Esc then dismisses the report and the status line returns.
    h.platform.pushAction([&] { shown = h.row(1); });
    h.platform.pushKey(27);
    h.run();
    EXPECT_EQ(shown.substr(0, 26), "Line too long - Press ESC ") << col;
    EXPECT_EQ(h.lines(), Lines{full}) << col;
    EXPECT_EQ(h.win().cursorCol, col);
    EXPECT_EQ(h.text(1, 1, 12), "File: <None>") << "the status line is back";
  }
}

TEST(TypeCharacter, OverwriteOnAFullLineReplaces) {
  Harness h;
  h.start();
  std::string full(255, 'a');
  h.load({full});
  h.win().overwrite = true;
  h.win().wordWrap = false;
  // With word wrap off, overwriting at column 255 of a full line only replaces the last character,
  // and the cursor moves on to column 256.
  h.placeCursor(1, 255);
  h.type("z");
  full[254] = 'z';
  EXPECT_EQ(h.lines(), Lines{full});
  EXPECT_EQ(h.win().cursorCol, 256);
}

// --- Failures of memory -----------------------------------------------------------

TEST(Typing, NoMemoryLeavesTheTextAsItWas) {
  struct Case {
    const char* name;
    Lines text;
    int line, col;
    bool overwrite;
    std::string keys;  // typed before the report's Esc
    uint64_t freeBytes;
    Lines after;
  };
  const std::string hundred(100, 'h');
  const Case cases[] = {
      // Growing a full 16-byte buffer to 32 bytes needs 32 + 4096 free.
      {"insert into a full buffer", {"abcdefghijklmno"}, 1, 3, false, "x", 4127, {"abcdefghijklmno"}},
      {"overwrite beyond the buffer", {"abc"}, 1, 16, true, "x", 4127, {"abc"}},
      // A new line needs more than 16 + 4128 free.
      {"Enter cannot allocate the new line", {"abc def"}, 1, 4, false, "\r", 4144, {"abc def"}},
      {"Enter in overwrite mode on the last line", {"abc"}, 1, 2, true, "\r", 4144, {"abc"}},
      // The new line is allocated but cannot grow to take 99 characters.
      {"Enter cannot fit the rest of the line", {"a" + hundred}, 1, 2, false, "\r", 4200, {"a" + hundred}},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load(c.text);
    h.win().overwrite = c.overwrite;
    h.placeCursor(c.line, c.col);
    // The live-line count taken before the key lets the test prove that a failed step frees any
    // line it allocated.
    const std::size_t live = h.editor.lines.liveLines();
    // Each limit is one step short of a need: 4127 is one byte under 32 + 4096, and 4144 is not
    // more than 16 + 4128. In the last case, 4200 is enough to allocate the new line, but growing
    // it to hold 99 characters needs more than is left.
    h.leaveFree(c.freeBytes);
    h.platform.pushText(c.keys);
    std::string shown;
    h.platform.pushAction([&] { shown = h.row(1); });
    h.platform.pushKey(27);
    h.run();
    EXPECT_EQ(shown.substr(0, 37), "No more memory available - Press ESC ") << c.name;
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(h.win().currentLine, h.line(c.line)) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.col) << c.name;
    EXPECT_EQ(h.editor.lines.liveLines(), live) << c.name << ": nothing allocated is kept";
  }
}

TEST(WordWrap, NoMemoryForTheNewLineKeepsTheWordOnItsLine) {
  Harness h;
  h.start();
  setRightMargin(h, 20);
  h.type("aaaa bbbb cccc dddd eeee ffff gggg hhhh ");
  ASSERT_EQ(h.lines().size(), 2u);
  // The letter fits in the line's buffer; the new line for the wrap does not.
  h.leaveFree(4100);
  h.platform.pushText("j");
  std::string shown;
  h.platform.pushAction([&] { shown = h.row(1); });
  h.platform.pushKey(27);
  h.run();
  EXPECT_EQ(shown.substr(0, 24), "No more memory available");
  EXPECT_EQ(h.lines(), (Lines{"aaaa bbbb cccc dddd", "eeee ffff gggg hhhh j"}));
  EXPECT_EQ(h.win().cursorCol, 22);
}

// --- Word wrap ------------------------------------------------------------------------

TEST(WordWrap, TypingAParagraphWrapsAtTheRightMargin) {
  Harness h;
  h.start();
  setRightMargin(h, 20);
  h.type("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii");
  EXPECT_EQ(h.lines(), (Lines{"aaaa bbbb cccc dddd", "eeee ffff gggg hhhh", "iiii"}));
  EXPECT_EQ(h.text(3, 1, 20), "aaaa bbbb cccc dddd ");
  EXPECT_EQ(h.text(4, 1, 20), "eeee ffff gggg hhhh ");
  EXPECT_EQ(h.text(5, 1, 5), "iiii ");
  EXPECT_EQ(h.win().cursorRow, 3);
  EXPECT_EQ(h.win().cursorCol, 5);
  EXPECT_EQ(h.platform.cursorRow(), 5);
  EXPECT_EQ(h.platform.cursorCol(), 5);
  EXPECT_EQ(statusPosition(h), "Pg  1 Ln    3 Col   5");
  // Wrapped lines end soft, the last one hard.
  EXPECT_TRUE(h.line(1)->isSoft());
  EXPECT_TRUE(h.line(2)->isSoft());
  EXPECT_FALSE(h.line(3)->isSoft());
}

TEST(WordWrap, ABlankBeyondTheMarginWrapsNothingTheNextLetterDoes) {
  Harness h;
  h.start();
  setRightMargin(h, 20);
  // "aaaa bbbb cccc ddddd" fills exactly 20 columns. The blank on column 21 wraps nothing and
  // leaves the cursor on column 22. The next letter there wraps alone onto a new line, with the
  // cursor on column 2.
  h.type("aaaa bbbb cccc ddddd ");
  EXPECT_EQ(h.lines(), Lines{"aaaa bbbb cccc ddddd"});
  EXPECT_EQ(h.win().cursorCol, 22);
  h.type("e");
  EXPECT_EQ(h.lines(), (Lines{"aaaa bbbb cccc ddddd", "e"}));
  EXPECT_EQ(h.win().cursorCol, 2);
}

TEST(WordWrap, PrintCodesMoveTheWrapPointRight) {
  // ^P B puts the print code 2 into the text; it takes no column on paper.
  for (int codes : {0, 2}) {
    Harness h;
    h.start();
    setRightMargin(h, 20);
    // 16 is ^P, and each ^P B adds one code 2 to the text. With two codes the line holds 22 bytes
    // yet counts only 20 columns on paper, so " e" wraps just the e, as it does with no codes.
    for (int i = 0; i < codes; ++i) h.keys({16, 'B'});
    h.type("aaaa bbbb cccc ddddd");
    ASSERT_EQ(h.lines().size(), 1u) << codes;
    EXPECT_EQ(h.line(1)->length(), 20 + codes) << codes;
    h.type(" e");
    std::string first = std::string(static_cast<std::size_t>(codes), '\x02') + "aaaa bbbb cccc ddddd";
    EXPECT_EQ(h.lines(), (Lines{first, "e"})) << codes;
  }
  // A word crossing the shifted margin still wraps as a whole.
  Harness h;
  h.start();
  setRightMargin(h, 20);
  h.keys({16, 'B', 16, 'B'});
  h.type("aaaa bbbb cccc dddddd");
  EXPECT_EQ(h.lines(), (Lines{"\x02\x02" "aaaa bbbb cccc", "dddddd"}));
  EXPECT_EQ(h.text(3, 1, 3), "BBa") << "print codes show as letters";
  EXPECT_EQ(h.attr(3, 1), 112);
}

TEST(WordWrap, WordTooLongForTheMarginsStaysOnItsLine) {
  Harness h;
  h.start();
  setRightMargin(h, 20);
  const std::string word = "abcdefghijklmnopqrstuvwxy";  // 25 letters
  h.type(word.substr(0, 20));
  // Twenty letters reach the margin. The 21st has no blank to wrap at, so the report comes up with
  // the cursor already on column 22.
  h.platform.pushText(word.substr(20, 1));
  std::string shown;
  int colAtReport = 0;
  h.platform.pushAction([&] {
    shown = h.row(1);
    colAtReport = h.win().cursorCol;
  });
  h.platform.pushKey(27);
  // The typist waits for each report before going on (a report throws away
  // whatever was typed ahead).
  for (char ch : word.substr(21)) {
    // Each remaining letter has its own Esc, so letters 22 to 25 each raise and dismiss a report.
    // The word ends up whole on one line, with the cursor on column 26.
    h.platform.pushAction([] {});
    h.platform.pushKey(static_cast<uint8_t>(ch));
    h.platform.pushKey(27);
  }
  h.run();
  EXPECT_EQ(shown.substr(0, 46), "Word too long for current margins - Press ESC ");
  EXPECT_EQ(colAtReport, 22);
  EXPECT_EQ(h.lines(), Lines{word});
  EXPECT_EQ(h.win().cursorCol, 26);
}

TEST(WordWrap, WrapsInOverwriteModeAndKeepsTheCursorInTheWord) {
  Harness h;
  h.start();
  setRightMargin(h, 20);
  h.press(scan::kIns);
  ASSERT_TRUE(h.win().overwrite);
  h.type("aaaa bbbb cccc dddd eeeeee");
  EXPECT_EQ(h.lines(), (Lines{"aaaa bbbb cccc dddd", "eeeeee"}));
  EXPECT_EQ(h.win().cursorCol, 7);
  EXPECT_TRUE(h.win().overwrite) << "the window stays in overwrite mode";
}

TEST(WordWrap, AutoIndentPutsTheWrappedWordUnderTheFirstWord) {
  Harness h;
  h.start();
  setRightMargin(h, 20);
  // "dddd" would end on column 23. With auto indent the wrapped word starts on column 5, under
  // "aaaa", and the cursor after it is on column 9.
  h.type("    aaaa bbbb cccc dddd");
  EXPECT_EQ(h.lines(), (Lines{"    aaaa bbbb cccc", "    dddd"}));
  EXPECT_EQ(h.win().cursorCol, 9);
}

// --- Justification ------------------------------------------------------------------

TEST(Justify, WrappedLinesAlternateTheSideTheyWidenFrom) {
  Harness h;
  h.start();
  setRightMargin(h, 20);
  // Alt-J turns justification on in the settings.
  h.press(scan::kAltJ);
  ASSERT_TRUE(h.editor.settings.justify);
  h.type("aaaa bbbb cccc ddd eeee ffff gggg hhh iiii");
  // Each wrapped line is widened to the margin. "aaaa bbbb cccc ddd" is 18 long; widening from the
  // left puts its two extra blanks in the first two gaps. The next line widens from the right, so
  // its two extra blanks go in the last two gaps.
  EXPECT_EQ(h.lines(), (Lines{"aaaa  bbbb  cccc ddd", "eeee ffff  gggg  hhh", "iiii"}));
  EXPECT_EQ(h.text(3, 1, 20), "aaaa  bbbb  cccc ddd");
  EXPECT_EQ(h.text(4, 1, 20), "eeee ffff  gggg  hhh");
  EXPECT_TRUE(h.editor.typing.justifyFromLeft) << "two lines justified: back to the left";
}

TEST(Justify, JustifyLineCases) {
  struct Case {
    const char* name;
    std::string text;
    int rightMargin, k;
    bool on, fromLeft;
    std::string after;
    bool flips;
  };
  auto sp = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  // "aa bb cc" is 8 long, and margin 19 asks for 11 more blanks over two gaps, 6 and 5. From the
  // left the first gap gets 6 extra (7 blanks); from the right the last gap does. The indent of "
  // aa bb" takes no extra blank, so all 12 go into its one gap. With k = 1 the print code counts
  // no column, so "a\x01 b" widens to 11 bytes.
  const Case cases[] = {
      {"from the left, extra space to the first gaps", "aa bb cc", 19, 0, true, true,
       "aa" + sp(7) + "bb" + sp(6) + "cc", true},
      {"from the right, extra space to the last gaps", "aa bb cc", 19, 0, true, false,
       "aa" + sp(6) + "bb" + sp(7) + "cc", true},
      {"the indent is never widened", "   aa bb", 20, 0, true, true, "   aa" + sp(13) + "bb", true},
      {"print codes widen the target", "a\x01 b", 10, 1, true, true, "a\x01" + sp(8) + "b", true},
      {"one word: nothing to widen, the side still flips", "  word", 20, 0, true, true, "  word", true},
      {"already at the margin: unchanged", "aa bb", 5, 0, true, true, "aa bb", false},
      {"blank line: unchanged", "", 20, 0, true, true, "", false},
      {"justification off", "aa bb", 20, 0, false, true, "aa bb", false},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({c.text});
    h.win().rightMargin = c.rightMargin;
    h.editor.typing.justifyFromLeft = c.fromLeft;
    h.editor.typing.justifyLine(h.line(1), c.on, c.k);
    EXPECT_EQ(h.lines(), Lines{c.after}) << c.name;
    // The side flips when there is a gap to widen, and also for a single word. It stays put when
    // nothing was to be done: the line already at the margin, a blank line, or justification off.
    EXPECT_EQ(h.editor.typing.justifyFromLeft, c.flips ? !c.fromLeft : c.fromLeft) << c.name;
  }
}

TEST(Justify, BlockColumnsMoveWithTheWords) {
  Harness h;
  h.start();
  h.load({"aa bb cc"});
  LineRecord* l = h.line(1);
  l->blockStart = 4;  // "bb"
  l->blockEnd = 5;
  // Margin 10 leaves two extra blanks for "aa bb cc", one per gap. "bb" moves from columns 4..5 to
  // 5..6, and the block columns move with it.
  h.win().rightMargin = 10;
  h.editor.typing.justifyLine(l, true, 0);
  EXPECT_EQ(h.lines(), Lines{"aa  bb  cc"});
  EXPECT_EQ(l->blockStart, 5);
  EXPECT_EQ(l->blockEnd, 6);
}

// --- New line ---------------------------------------------------------------------------

TEST(NewLine, InsertModeSplitsTheLine) {
  struct Case {
    const char* name;
    bool autoIndent;
    std::string line;
    int col;
    Lines after;
    int cursorCol;
  };
  // With auto indent, "   first line" split on column 10, at "line", gives "   first" and "
  // line", with the cursor on column 4 under the first word. The rest of "  ab      cd" loses its
  // own blanks and starts on column 3.
  const Case cases[] = {
      {"split in the middle", false, "hello world", 7, {"hello", "world"}, 1},
      {"at the end adds a blank line", false, "hello", 6, {"hello", ""}, 1},
      {"at column 1 moves the whole line down", false, "hello", 1, {"", "hello"}, 1},
      {"auto indent: under the first word above", true, "   first line", 10, {"   first", "   line"}, 4},
      {"auto indent on an indented rest", true, "  ab      cd", 5, {"  ab", "  cd"}, 3},
      {"auto indent after a blank start", true, "hello", 1, {"", "hello"}, 1},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({c.line});
    h.win().autoIndent = c.autoIndent;
    h.placeCursor(1, c.col);
    h.type("\r");
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(h.win().currentLine, h.line(2)) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.cursorCol) << c.name;
    EXPECT_EQ(h.platform.cursorRow(), 4) << c.name;
    EXPECT_EQ(h.text(4, 1, static_cast<int>(c.after[1].size())), c.after[1]) << c.name;
    EXPECT_FALSE(h.line(2)->isSoft()) << c.name;
    EXPECT_EQ(statusPosition(h).substr(0, 13), "Pg  1 Ln    2") << c.name;
  }
}

// With a left margin of 5 and no auto indent, the new line begins with four blanks and the cursor
// lands on column 5.
TEST(NewLine, LeftMarginPlacesTheNewLine) {
  Harness h;
  h.start();
  h.load({"abc def"});
  h.win().autoIndent = false;
  h.win().leftMargin = 5;
  h.placeCursor(1, 5);
  h.type("\r");
  EXPECT_EQ(h.lines(), (Lines{"abc", "    def"}));
  EXPECT_EQ(h.win().cursorCol, 5);
}

TEST(NewLine, OverwriteModeMovesDownAndAddsALineOnlyAtTheEnd) {
  struct Case {
    const char* name;
    int line;
    bool autoIndent;
    Lines after;
    int cursorCol;
  };
  // In overwrite mode Enter moves to the next line and adds a blank line only when pressed on the
  // last line. Auto indent places the cursor on column 3, under "one", without changing the text.
  const Case cases[] = {
      {"last line: a line is added", 2, false, {"  one", "two", ""}, 1},
      {"other line: only moves", 1, false, {"  one", "two"}, 1},
      {"auto indent: under the line left", 1, true, {"  one", "two"}, 3},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"  one", "two"});
    h.win().overwrite = true;
    h.win().autoIndent = c.autoIndent;
    h.placeCursor(c.line, 4);
    h.type("\r");
    EXPECT_EQ(h.lines(), c.after) << c.name;
    EXPECT_EQ(h.win().currentLine, h.line(c.line + 1)) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.cursorCol) << c.name;
    EXPECT_EQ(h.platform.cursorRow(), 3 + c.line) << c.name;
  }
}

TEST(NewLine, SplitCarriesTheBlockColumns) {
  Harness h;
  h.start();
  h.load({"abcdefghij"});
  h.win().autoIndent = false;
  LineRecord* l = h.line(1);
  // The block on columns 3..8 is split at column 5. The upper line stays marked from 3 to its
  // capacity, that is, to the end of the line. The new line is marked 1..4: the old end 8 less the
  // four characters left above.
  l->blockStart = 3;
  l->blockEnd = 8;
  h.editor.block.begin = h.editor.block.end = l;
  h.placeCursor(1, 5);
  h.type("\r");
  ASSERT_EQ(h.lines(), (Lines{"abcd", "efghij"}));
  LineRecord* n = h.line(2);
  EXPECT_EQ(h.editor.block.begin, l);
  EXPECT_EQ(h.editor.block.end, n);
  EXPECT_EQ(l->blockStart, 3);
  EXPECT_EQ(l->blockEnd, l->capacity);
  EXPECT_EQ(n->blockStart, 1);
  EXPECT_EQ(n->blockEnd, 4);
  // On screen: the upper line marked from column 3 on, the lower one up to
  // column 4 ("efgh").
  EXPECT_EQ(h.attr(3, 2), 7);
  EXPECT_EQ(h.attr(3, 3), 14);
  EXPECT_EQ(h.attr(3, 79), 14);
  EXPECT_EQ(h.attr(4, 4), 14);
  EXPECT_EQ(h.attr(4, 5), 7);
}

TEST(NewLine, BlockAfterTheCursorMovesWhole) {
  Harness h;
  h.start();
  h.load({"abcdefghij"});
  LineRecord* l = h.line(1);
  l->blockStart = 6;
  l->blockEnd = 8;
  h.editor.block.begin = h.editor.block.end = l;
  h.win().autoIndent = false;
  h.placeCursor(1, 4);
  h.type("\r");
  LineRecord* n = h.line(2);
  EXPECT_EQ(h.editor.block.begin, n);
  EXPECT_EQ(h.editor.block.end, n);
  // The block 6..8 lies wholly after the split at column 4. It moves to the new line at 3..5,
  // three columns left, and the old line's columns become 0. Both block ends now name the new
  // line.
  EXPECT_EQ(l->blockStart, 0);
  EXPECT_EQ(l->blockEnd, 0);
  EXPECT_EQ(n->blockStart, 3);
  EXPECT_EQ(n->blockEnd, 5);
  EXPECT_EQ(h.text(4, 3, 5), "fgh");
  EXPECT_EQ(h.attr(4, 3), 14);
  EXPECT_EQ(h.attr(4, 6), 7);
}

TEST(NewLine, RefusesToPushTextBeyondColumn255) {
  Harness h;
  h.start();
  // The line is 251 characters. Splitting at column 2 would put 250 of them after a 9-blank left
  // margin, reaching column 259, past 255. Enter is refused, and the queued Esc dismisses the
  // report.
  std::string longLine = "a" + std::string(250, 'b');
  h.load({longLine});
  h.win().autoIndent = false;
  h.win().leftMargin = 10;
  h.placeCursor(1, 2);
  h.platform.pushText("\r");
  h.platform.pushKey(27);
  h.run();
  // The test checks that message 41 was the one reported and that neither the text nor the cursor
  // line moved.
  EXPECT_EQ(h.editor.messages.lastReported, 41);
  EXPECT_EQ(h.lines(), Lines{longLine});
  EXPECT_EQ(h.win().currentLine, h.line(1));
}

TEST(NewLine, EnterOnTheLastRowScrollsTheWindow) {
  Harness h;
  h.start();
  Lines text;
  for (int i = 1; i <= 23; ++i) text.push_back("line " + std::to_string(i));
  h.load(text);
  h.press(scan::kCtrlEnd);  // bottom of screen
  h.press(scan::kEnd);
  ASSERT_EQ(h.win().cursorRow, 23);
  h.type("\rnew");
  EXPECT_EQ(h.lines().size(), 24u);
  EXPECT_EQ(h.text(3, 1, 6), "line 2");
  EXPECT_EQ(h.text(24, 1, 7), "line 23");
  EXPECT_EQ(h.text(25, 1, 3), "new");
  EXPECT_EQ(h.platform.cursorRow(), 25);
  EXPECT_EQ(statusPosition(h), "Pg  1 Ln   24 Col   4");
}

// --- The page break of ^J -----------------------------------------------------------

TEST(PageBreak, MidLineLeavesThreeLinesAndCountsAPage) {
  Harness h;
  h.start();
  h.load({"first", "abcdef"});
  h.win().autoIndent = false;
  h.placeCursor(2, 4);
  h.ctrl('J');
  EXPECT_EQ(h.lines(), (Lines{"first", "abc", "\x0c", "def"}));
  EXPECT_EQ(h.text(5, 1, 79), std::string(79, '-'));
  EXPECT_EQ(h.text(6, 1, 3), "def");
  EXPECT_EQ(h.platform.cursorRow(), 6);
  EXPECT_EQ(h.platform.cursorCol(), 1);
  EXPECT_EQ(statusPosition(h), "Pg  2 Ln    1 Col   1");
  // Typing goes on below the break.
  h.type("x");
  EXPECT_EQ(h.lines()[3], "xdef");
}

TEST(PageBreak, AtColumnOneWithAutoIndent) {
  Harness h;
  h.start();
  h.load({"one", "two", "three"});
  h.placeCursor(2, 1);
  h.ctrl('J');
  // At column 1 nothing is split off, so only the break line is inserted above "two". The cursor
  // stays on "two", and auto indent adds no blanks.
  EXPECT_EQ(h.lines(), (Lines{"one", "\x0c", "two", "three"}));
  EXPECT_EQ(h.win().currentLine, h.line(3));
  EXPECT_EQ(statusPosition(h), "Pg  2 Ln    1 Col   1");
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

TEST(PageBreak, OverwriteModeInsertsTooAndKeepsTheMode) {
  Harness h;
  h.start();
  h.load({"first", "abcdef", "last"});
  h.win().autoIndent = false;
  // Ins switches to overwrite, and Down with three Rights places the cursor on column 4 of
  // "abcdef". ^J still splits the line as in insert mode, and the window stays in overwrite mode.
  h.press(scan::kIns);  // overwrite mode
  h.press(scan::kDown);
  h.press(scan::kRight);
  h.press(scan::kRight);
  h.press(scan::kRight);
  h.ctrl('J');
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"first", "abc", "\x0c", "def", "last"}));
  EXPECT_TRUE(h.win().overwrite);
  EXPECT_EQ(h.platform.cursorShape(), 0x0607);
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

using Lines = std::vector<std::string>;

// --- The page break of ^J when a step of it fails ------------------------------------

// A step of ^J that fails is reported once and ends the command: the steps
// after it do not run, so the text is not split or marked any further and no
// second report follows.
TEST(PageBreakFailure, AFailedStepEndsTheCommand) {
  struct Case {
    const char* name;
    std::string line;
    int col;
    uint64_t freeBytes;  // 0: no limit
    int message;
  };
  const Case cases[] = {
      // A new line needs more than 16 + 4128 bytes free.
      {"Enter cannot allocate the new line", "abcdef", 4, 4144, 35},
      // Column 1 of a line whose last position is taken: the form feed
      // cannot be inserted.
      {"the form feed does not fit the full line", std::string(255, 'x'), 1, 0, 41},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"first", c.line, "last"});
    h.win().autoIndent = false;
    h.placeCursor(2, c.col);
    // A freeBytes of 0 skips leaveFree, so the second case fails for lack of room in the line, not
    // for lack of memory.
    if (c.freeBytes) h.leaveFree(c.freeBytes);
    // Beeps are counted before the keys, so exactly one new beep shows that a single report was
    // made.
    const int beeps = h.platform.beeps();
    std::string shown;
    h.platform.pushKey(10);  // ^J
    h.platform.pushAction([&] { shown = h.row(1); });
    h.platform.pushKey(27);  // the report's Esc
    EXPECT_NO_THROW(h.run()) << c.name << ": a second report waits for a key";
    EXPECT_EQ(h.platform.beeps() - beeps, 1) << c.name;
    EXPECT_EQ(h.editor.messages.lastReported, c.message) << c.name;
    EXPECT_NE(shown.find(" - Press ESC"), std::string::npos) << c.name;
    EXPECT_EQ(h.lines(), (Lines{"first", c.line, "last"})) << c.name;
    EXPECT_EQ(h.win().currentLine, h.line(2)) << c.name;
    EXPECT_EQ(h.win().cursorCol, c.col) << c.name;
    EXPECT_EQ(h.text(1, 60, 80), "Pg  1 Ln    2 Col" + std::string(4 - std::to_string(c.col).size(), ' ') +
                                     std::to_string(c.col))
        << c.name;
  }
}

// --- Tab on a page-break line -------------------------------------------------------

// Blanks inserted in front of the form feed of a page-break line move it off
// column 1: the line stops being a page break, and the page and line numbers
// count it as an ordinary line, also when the keys were typed ahead and the
// count was last made below that line.
TEST(TabOnAPageBreak, BlanksBeforeTheFormFeedEndTheBreak) {
  struct Case {
    const char* name;
    int tabSize;
    int toCol;
  };
  const Case cases[] = {
      {"tab size 8", 8, 9},
      {"tab size 0: under the next word above", 0, 4},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"ab cd", "\x0c", "ef", "gh"});
    h.editor.settings.tabSize = c.tabSize;
    h.placeCursor(3, 1);
    ASSERT_EQ(h.text(1, 60, 72), "Pg  2 Ln    1") << c.name;
    // Up, Tab, Down, Down, all waiting at once.
    h.platform.pushExtended(scan::kUp);
    // All four keys are queued before run(), so the editor reads them as typed ahead.
    h.platform.pushKey(9);
    h.platform.pushExtended(scan::kDown);
    h.platform.pushExtended(scan::kDown);
    h.run();
    EXPECT_EQ(h.lines(), (Lines{"ab cd", std::string(c.toCol - 1, ' ') + "\x0c", "ef", "gh"})) << c.name;
    EXPECT_EQ(h.win().currentLine, h.line(4)) << c.name;
    EXPECT_EQ(h.text(1, 60, 72), "Pg  1 Ln    4") << c.name;
  }
}

}  // namespace
}  // namespace brimol::test
