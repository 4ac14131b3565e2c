/*
 * Tests the editor's prompts: the one-line field editor, number entry, the yes/no box, and the
 * settings prompts that pass values to setters and rewrite menu texts. Each test makes a fresh
 * Harness, calls start(), and queues keys and actions on the platform before the prompt runs, so
 * the prompt reads them in order. A queued action placed between keys takes a snapshot of the
 * screen or cursor while the prompt is still open. The snapshots are checked only after the prompt
 * returns.
 */
#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

// One table row: the text offered, the keys typed, the field's maximum length and the string
// inputLine must return.
struct LineCase {
  const char* name;
  std::string initial;
  std::string keys;
  int maxLen;
  std::string result;
};

TEST(InputLine, EditingRules) {
  // A cancelled line returns this one-character string holding Esc, not the text offered.
  const std::string esc(1, 27);
  const LineCase cases[] = {
      {"first key replaces the offered text", "OLD.TXT", "n\r", 65, "N"},
      {"an arrow first keeps the text", "OLD.TXT", "\x13" "X\r", 65, "OLD.TXX"},
      {"^V first switches to insert", "AB", "\x16" "\x13" "C\r", 65, "ACB"},
      {"full text takes no keys but the first", "ABCD", "\x13" "Z\r", 4, "ABCD"},
      {"the first key may replace a full text", "ABCD", "Z\r", 4, "Z"},
      {"^D stops after the last character", "AB", "\x04\x04\x04" "C\r", 65, "ABC"},
      {"backspace deletes left", "ABC", "\x13\x08\r", 65, "AC"},
      {"Del deletes at the cursor", "ABC", "\x13\x13\x7f\r", 65, "AC"},
      {"^Q S goes home", "ABC", "\x11\x13" "Z\r", 65, "ZBC"},
      {"^Q Enter ends the field", "ABC", "\x11\r", 65, "ABC"},
      {"Esc cancels", "ABC", "xy\x1b", 65, esc},
      {"characters outside the set are ignored", "", "a*b\r", 65, "AB"},
  };
  for (const LineCase& c : cases) {
    Harness h;
    h.start();
    // The kFileName set upper-cases letters and ignores characters such as '*': "a*b" comes back
    // as "AB".
    h.editor.prompts.loadCharSet(CharSet::kFileName);
    h.platform.pushText(c.keys);
    // Column 13, row 10: the next test finds the field's cells on row 10 from column 13.
    std::string got = h.editor.prompts.inputLine(13, 10, c.maxLen, c.initial, true);
    EXPECT_EQ(got, c.result) << c.name;
  }
}

TEST(InputLine, ShowsTheFieldAndRestoresTheCursor) {
  Harness h;
  h.start();
  h.editor.prompts.loadCharSet(CharSet::kFreeText);
  h.editor.video.outputAttr = 15;
  std::string shown;
  int cursorCol = 0;
  h.platform.pushText("ab");
  h.platform.pushAction([&] {
    // The 8-cell field spans columns 13 to 20 and is padded with blanks, so "ab" shows as "ab"
    // plus six spaces, with the cursor at 13 + 2 = 15.
    shown = h.text(10, 13, 20);
    cursorCol = h.platform.cursorCol();
  });
  h.platform.pushKey(13);
  EXPECT_EQ(h.editor.prompts.inputLine(13, 10, 8, "", false), "ab");
  EXPECT_EQ(shown, "ab      ");
  EXPECT_EQ(cursorCol, 15);
  EXPECT_EQ(h.attr(10, 13), 15);
  // After Enter the cursor is at row 3, column 1, and its shape is 0x0007 again.
  EXPECT_EQ(h.platform.cursorRow(), 3);
  EXPECT_EQ(h.platform.cursorCol(), 1);
  EXPECT_EQ(h.platform.cursorShape(), 0x0007) << "back to the insert shape of the window";
}

// A text longer than its field shows the part around the cursor and never
// draws past the field: the cells beyond it keep what they held.
TEST(InputLine, ALongTextShowsThePartAroundTheCursor) {
  // The field is 10 cells wide, columns 13 to 22. With the cursor at index 11 (Home, then 11
  // right), the shown part starts at index 1 (":\ABCDEFGH") and the cursor sits at 13 + 10 = 23.
  const std::string text = "C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ\\0123456789";  // 40 characters
  const struct {
    const char* what;
    std::string keys;
    std::string shown;  // the 10 cells of the field
    int cursorCol;
    std::string result;
  } cases[] = {
      {"offered: the last part, the cursor after it", "", "0123456789", 23, text},
      {"Home: the first part", "\x11\x13", "C:\\ABCDEFG", 13, text},
      {"right to the field's end: no scroll yet", "\x11\x13" + std::string(10, '\x04'), "C:\\ABCDEFG", 23, text},
      {"one further: the text scrolls by one", "\x11\x13" + std::string(11, '\x04'), ":\\ABCDEFGH", 23, text},
      {"left from the end: the cursor moves in the part shown", std::string(10, '\x13'), "0123456789", 13, text},
      {"left beyond the part: it scrolls back by one", std::string(11, '\x13'), "\\012345678", 13, text},
      {"backspace at the end shows the last part", "\x08\x08", "Z\\01234567", 23,
       text.substr(0, text.size() - 2)},
      {"shortened to fit: shown from its start", "\x11\x13" + std::string(30, '\x7f'), "0123456789", 13,
       "0123456789"},
      {"the first key replaces it", "X", "X         ", 14, "X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.start();
    h.editor.prompts.loadCharSet(CharSet::kFreeText);
    // Fills row 10 with '#' so that any drawing beyond column 22 shows up in the 58 cells checked
    // later.
    h.editor.video.writeStringAt(std::string(80, '#'), 10, 1, 7);
    std::string shown, after;
    int cursorCol = 0;
    h.platform.pushText(c.keys);
    h.platform.pushAction([&] {
      shown = h.text(10, 13, 22);
      after = h.text(10, 23, 80);
      cursorCol = h.platform.cursorCol();
    });
    h.platform.pushKey(13);
    EXPECT_EQ(h.editor.prompts.inputLine(13, 10, 10, text, false), c.result);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(after, std::string(58, '#'));
    EXPECT_EQ(cursorCol, c.cursorCol);
  }
}

// The print prompt offers a full path of up to 66 characters in its field of
// 40: the box keeps its frame.
TEST(InputLine, ThePrintPromptKeepsALongNameInsideItsBox) {
  Harness h;
  h.start();
  // 3 + 30 + 1 + 23 + 9 = 66 characters. The 40-cell field spans columns 32 to 71, so it shows the
  // last 40 characters (from index 26). The cursor rests at column 72, on the frame.
  const std::string name = "C:\\" + std::string(30, 'A') + "\\" + std::string(23, 'B') + "\\LONG.TXT";
  ASSERT_EQ(name.size(), 66u);
  h.editor.print.printFileName = name;
  std::string field;
  uint8_t frame = 0;
  int cursorCol = 0;
  h.platform.pushAction([&] {
    field = h.text(7, 32, 71);
    frame = h.ch(7, 72);
    cursorCol = h.platform.cursorCol();
  });
  // Esc closes the print prompt after the snapshot.
  h.platform.pushKey(27);
  h.editor.print.printFileCommand();
  EXPECT_EQ(field, name.substr(26));
  EXPECT_EQ(frame, 179) << "the box's right edge";
  EXPECT_EQ(cursorCol, 72);
}

// Range 1 to 32767. A digit is refused when the new value would exceed 32767: 3276 then 9 would
// give 32769, so the value stays 3276. Likewise 32759 cannot take another digit.
TEST(InputNumber, DigitsBackspaceAndRange) {
  struct Case {
    const char* name;
    int initial;
    std::string keys;
    bool accepted;
    int value;
    int beeps;
  };
  const Case cases[] = {
      {"typing replaces the value", 7, "42\r", true, 42, 0},
      {"backspace drops a digit", 7, "42\x08\r", true, 4, 0},
      {"^S drops a digit too", 7, "42\x13\r", true, 4, 0},
      {"no digits beyond 32759", 7, "327591\r", true, 32759, 0},
      {"no digit added to 3276", 7, "32769\r", true, 3276, 0},
      {"out of range beeps and stays open", 7, "0\r5\r", true, 5, 1},
      {"Esc leaves the variable", 7, "9\x1b", false, 7, 0},
      {"Enter alone keeps the value", 7, "\r", true, 7, 0},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    int v = c.initial;
    // After an accepted value, the value is written right-aligned in the five cells from offset
    // 23, followed by a space: 42 becomes "   42 ".
    std::string item = "Tab size                   8 ";
    h.platform.pushText(c.keys);
    // Column 20, row 16, as the label check in the next test shows.
    bool ok = h.editor.prompts.inputNumber(v, 1, 32767, 20, 16, "Label: ", &item);
    EXPECT_EQ(ok, c.accepted) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
    EXPECT_EQ(h.platform.beeps(), c.beeps) << c.name;
    if (ok) {
      std::string v5 = std::to_string(c.value);
      EXPECT_EQ(item.substr(23, 6), std::string(5 - v5.size(), ' ') + v5 + " ") << c.name;
    }
  }
}

TEST(InputNumber, ShowsLabelAndValue) {
  Harness h;
  h.start();
  int v = 8;
  std::string shown;
  h.platform.pushAction([&] { shown = h.text(16, 20, 40); });
  h.platform.pushKey(27);
  h.editor.prompts.inputNumber(v, 0, 255, 20, 16, "New tab size:   ", nullptr);
  // The 16-character label is followed by the value right-aligned in five cells: columns 20 to 40
  // read "New tab size:" and then 8 at column 40.
  EXPECT_EQ(shown, "New tab size:       8");
  EXPECT_EQ(h.attr(16, 20), 15);
}

// The box's top-left corner is character 218 at column 29. The test scans every row for it because
// the box is placed below the cursor when the cursor sits on or under the row asked for.
TEST(AskYesNo, BoxPlacementAndAnswer) {
  Harness h;
  h.start();
  // The cursor on row 11, asked for row 10: the box starts below the cursor.
  h.platform.setCursorPosition(11, 1);
  int boxRow = 0;
  h.platform.pushText("x");
  h.platform.pushAction([&] {
    for (int r = 1; r <= 25; ++r)
      if (h.ch(r, 29) == 218) boxRow = r;
  });
  h.platform.pushText("y");
  EXPECT_EQ(h.editor.prompts.askYesNo(10, "Abandon changes (Y/N)? "), 'Y');
  EXPECT_EQ(boxRow, 12);
  // Away from the cursor the box is where it was asked for; Esc answers.
  h.platform.setCursorPosition(3, 1);
  h.platform.pushAction([&] { boxRow = h.ch(10, 29) == 218 ? 10 : 0; });
  h.platform.pushKey(27);
  // Esc comes back as 27, and the box is cleared from the screen before the prompt returns.
  EXPECT_EQ(h.editor.prompts.askYesNo(10, "Abandon changes (Y/N)? "), 27);
  EXPECT_EQ(boxRow, 10);
  EXPECT_NE(h.ch(10, 29), 218) << "the box is gone";
}

// A colour equal to the other one is expected to be stored one higher. The typed 14 becomes 15,
// and then 15 typed as the block colour becomes 16. The menu item still shows the 14 that was
// typed.
TEST(SettingsPrompts, TextColourNeverEqualsBlockColour) {
  Harness h;
  h.start();
  h.platform.pushText("14\r");
  h.editor.prompts.promptTextColor();
  EXPECT_EQ(h.editor.settings.textColor, 15);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 12), "teXt color                14 ");
  h.platform.pushText("15\r");
  h.editor.prompts.promptBlockColor();
  EXPECT_EQ(h.editor.settings.blockColor, 16);
}

// Alt-L goes through h.run(), that is, through the editor's key handling. A refused value leaves a
// message on row 1 that waits for Esc, and every copy of the margin stays at 1.
TEST(SettingsPrompts, MarginsGoThroughTheirSetters) {
  Harness h;
  h.start();
  // Left margin 0 is accepted by the field and refused by the setter.
  h.platform.pushKey(0, scan::kAltL);
  h.platform.pushText("0\r");
  std::string shown;
  h.platform.pushAction([&] { shown = h.row(1); });
  h.platform.pushKey(27);
  h.run();
  EXPECT_EQ(shown.substr(0, 41), "Invalid margin specification - Press ESC ");
  EXPECT_EQ(h.win().leftMargin, 1);
  EXPECT_EQ(h.editor.settings.leftMargin, 1);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 11), "lEft margin      Alt-L     1 ");
  // A good one moves the L and the cursor.
  h.platform.pushKey(0, scan::kAltL);
  h.platform.pushText("10\r");
  h.run();
  EXPECT_EQ(h.win().leftMargin, 10);
  EXPECT_EQ(h.win().cursorCol, 10);
  // Row 2 is the ruler: an accepted margin puts its letter at that column.
  EXPECT_EQ(h.ch(2, 10), 'L');
  EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 11), "lEft margin      Alt-L    10 ");
  h.platform.pushKey(0, scan::kAltR);
  h.platform.pushText("60\r");
  h.run();
  EXPECT_EQ(h.win().rightMargin, 60);
  EXPECT_EQ(h.ch(2, 60), 'R');
}

// Settings start with page length 66. Bottom margin 60 with top 10 gives 70 > 66, so it is
// refused. Page length 10 is not above 10 + 0, so it is refused too. Each refusal shows a report
// that waits for Esc.
TEST(SettingsPrompts, PageLayoutSetters) {
  Harness h;
  h.start();
  Prompts& p = h.editor.prompts;
  h.platform.pushText("10\r");
  p.promptTopMargin();
  h.platform.pushText("60\r");
  h.platform.pushKey(27);  // the setter's report
  p.promptBottomMargin();
  EXPECT_EQ(h.editor.settings.bottomMargin, 0) << "10 + 60 exceeds 66";
  h.platform.pushText("10\r");
  h.platform.pushKey(27);
  p.promptPageLength();
  EXPECT_EQ(h.editor.settings.pageLength, 66) << "not above top + bottom";
  h.platform.pushText("50\r");
  p.promptPageLength();
  EXPECT_EQ(h.editor.settings.topMargin, 10);
  EXPECT_EQ(h.editor.settings.pageLength, 50);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 8), "Top margin                10 ");
  EXPECT_EQ(h.editor.menuTexts.item(menu::kPrint, 10), "paGe length               50 ");
}

TEST(SettingsPrompts, UndoLimitTabSizeAndMenuColours) {
  Harness h;
  h.start();
  // Key 15 is ^O; with 'S' it opens the undo limit prompt, which h.type then feeds.
  h.platform.pushKey(15);  // ^O S
  h.platform.pushKey('S');
  h.type("3\r");
  EXPECT_EQ(h.editor.lines.undeleteLimit(), 3);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 11), "Undo limit                 3 ");
  h.platform.pushText("4\r");
  h.editor.prompts.promptTabSize();
  EXPECT_EQ(h.editor.settings.tabSize, 4);
  // Tab size 4 puts tab mark 194 on ruler row 2 at column 1 + 4.
  EXPECT_EQ(h.ch(2, 5), 194);
  h.platform.pushText("31\r");
  h.editor.prompts.promptNormalColor();
  EXPECT_EQ(h.editor.settings.normalMenuColor, 31);
  // The normal menu colour also becomes the frame attribute.
  EXPECT_EQ(h.editor.video.frameAttr, 31);
}

}  // namespace
}  // namespace brimol::test
