// Recording macros with Alt-M, the define dialog, and playing what was
// recorded with Alt-0 to Alt-9.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

constexpr uint8_t kAltM = 0x32;
// Alt-1 to Alt-9 are scan codes 78h to 80h, Alt-0 is 81h.
uint8_t altDigit(int n) { return static_cast<uint8_t>(n == 0 ? 0x81 : 0x77 + n); }

std::string padded(const std::string& name) { return name + std::string(25 - name.size(), ' '); }

// Ends the recording with Alt-M and answers the define dialog.
void endRecording(Harness& h, const std::string& answers) {
  h.platform.pushExtended(kAltM);
  h.platform.pushText(answers);
  h.run();
}

TEST(Recording, TypedTextAndEnterBecomeTheMacroAndPlayBack) {
  Harness h;
  h.start();
  h.press(kAltM);
  EXPECT_TRUE(h.editor.macros.recording);
  EXPECT_EQ(h.text(1, 1, 40), "      Recording Macro: Alt-M to end     ");
  EXPECT_EQ(h.attr(1, 7), 112);
  h.type("Hello\r");
  // The recording notice stays while the user works.
  EXPECT_EQ(h.text(1, 7, 35), "Recording Macro: Alt-M to end");
  endRecording(h, "3\rLetter\r");
  const MacroSlot& slot = h.editor.macros.slots[3];
  EXPECT_EQ(slot.keys, std::string("3Hello\xFE", 7));
  EXPECT_EQ(slot.name, padded("Letter"));
  EXPECT_FALSE(h.editor.macros.recording);
  EXPECT_EQ(h.text(1, 1, 12), "File: <None>");
  EXPECT_EQ(h.attr(1, 1), 14);
  // The dialog is gone: the text shows again under where its box was.
  EXPECT_EQ(h.text(3, 27, 40), std::string(14, ' '));
  EXPECT_EQ(h.text(3, 1, 5), "Hello");

  h.press(altDigit(3));
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"Hello", "Hello", ""}));
  EXPECT_EQ(h.win().cursorRow, 3);
  EXPECT_EQ(h.win().cursorCol, 1);
}

TEST(Recording, TheDefineDialogListsTheMacrosAndAsksForNumberAndName) {
  Harness h;
  h.start();
  h.editor.macros.slots[2] = {padded("Greeting"), "2Hi"};
  h.editor.macros.slots[5] = {padded("Old name"), "5xyz"};
  h.press(kAltM);
  h.type("q");
  h.platform.pushExtended(kAltM);
  h.platform.pushAction([&] {
    // The framed box at column 27, row 3, 40 wide and 17 high.
    EXPECT_EQ(h.ch(3, 27), 218);
    EXPECT_EQ(h.ch(3, 66), 191);
    EXPECT_EQ(h.ch(19, 27), 192);
    EXPECT_EQ(h.ch(19, 66), 217);
    EXPECT_EQ(h.text(4, 29, 53), "Currently defined Macros:");
    EXPECT_EQ(h.attr(4, 29), 15);
    EXPECT_EQ(h.text(6, 29, 55), "0     (Not defined)        ");
    EXPECT_EQ(h.text(8, 29, 55), "2 Greeting                 ");
    EXPECT_EQ(h.text(11, 29, 55), "5 Old name                 ");
    EXPECT_EQ(h.text(15, 29, 55), "9     (Not defined)        ");
    EXPECT_EQ(h.attr(8, 29), 15);
    // The number field offers slot 1 at first.
    EXPECT_EQ(h.text(17, 29, 54), "Select macro number:     1");
    EXPECT_EQ(h.platform.cursorRow(), 17);
    EXPECT_EQ(h.platform.cursorCol(), 54);
  });
  h.platform.pushText("5\r");
  h.platform.pushAction([&] {
    // The slot's name without its trailing blanks is offered.
    EXPECT_EQ(h.text(18, 29, 34), "Name: ");
    EXPECT_EQ(h.text(18, 35, 60), padded("Old name") + " ");
    EXPECT_EQ(h.platform.cursorCol(), 35 + 8);
  });
  // Backspace edits the offered name instead of replacing it.
  h.platform.pushText("\b\bNEW\r");
  h.run();
  EXPECT_EQ(h.editor.macros.slots[5].name, padded("Old naNEW"));
  EXPECT_EQ(h.editor.macros.slots[5].keys, "5q");
  // The next dialog offers the slot chosen last.
  h.press(kAltM);
  h.platform.pushExtended(kAltM);
  h.platform.pushAction([&] { EXPECT_EQ(h.text(17, 29, 54), "Select macro number:     5"); });
  h.platform.pushText("\x1B");
  h.run();
}

TEST(Recording, NothingIsStoredWhenTheDialogIsCancelled) {
  struct Case {
    const char* what;
    const char* answers;
    int slotNumberAfter;
  } cases[] = {
      {"Esc at the number", "\x1B", 1},
      {"Esc at the name", "3\r\x1B", 3},
      {"an empty name", "3\r\r", 3},
      {"a number out of range, then Esc", "12\r\x1B", 1},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.editor.macros.slots[4] = {padded("Kept"), "4abc"};
    h.press(kAltM);
    EXPECT_TRUE(h.editor.macros.changed) << c.what;
    h.type("xy");
    endRecording(h, c.answers);
    const MacroState& m = h.editor.macros;
    for (int n = 0; n < 10; ++n) {
      if (n == 4) continue;
      EXPECT_FALSE(m.slots[n].defined()) << c.what << " slot " << n;
      EXPECT_EQ(m.slots[n].name, "") << c.what << " slot " << n;
    }
    EXPECT_EQ(m.slots[4].keys, "4abc") << c.what;
    EXPECT_EQ(m.slotNumber, c.slotNumberAfter) << c.what;
    EXPECT_FALSE(m.recording) << c.what;
    EXPECT_TRUE(m.recorded.empty()) << c.what;
    // Starting the recording counts as a change, even though nothing was kept.
    EXPECT_TRUE(m.changed) << c.what;
    EXPECT_EQ(h.text(17, 29, 40), std::string(12, ' ')) << c.what;
    EXPECT_EQ(h.text(3, 1, 2), "xy") << c.what;
  }
}

TEST(Recording, EndingAtOnceLeavesTheSlotUndefined) {
  Harness h;
  h.start();
  h.editor.macros.slots[4] = {padded("Before"), "4abc"};
  h.press(kAltM);
  endRecording(h, "4\rEmpty\r");
  const MacroSlot& slot = h.editor.macros.slots[4];
  EXPECT_EQ(slot.keys, "4");
  EXPECT_FALSE(slot.defined());
  h.editor.menuTexts.refreshMacroItems(h.editor.macros);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kMacros, 5), "4     (Not defined)        ");
  // Playing it does nothing.
  h.press(altDigit(4));
  EXPECT_EQ(h.lines(), std::vector<std::string>{""});
}

TEST(Recording, ALongRecordingKeepsItsFirst254CodesAllOfThem) {
  Harness h;
  h.start();
  h.press(kAltM);
  // 30 lines of 9 letters and Enter: 300 codes.
  std::string typed;
  for (int i = 0; i < 30; ++i) typed += "abcdefghi\r";
  h.type(typed);
  EXPECT_EQ(h.editor.macros.recorded.size(), 254u);
  endRecording(h, "7\rLong\r");
  // The codes of the Alt-M that ended it did not fit, so none of the user's
  // own codes are dropped in their place.
  std::string expected = "7";
  for (char c : typed.substr(0, 254)) expected += c == '\r' ? '\xFE' : c;
  EXPECT_EQ(h.editor.macros.slots[7].keys, expected);
  EXPECT_EQ(h.editor.macros.slots[7].keys.size(), 255u);
  EXPECT_EQ(h.editor.macros.slots[7].keys.substr(251), "abcd");

  // Played into an empty document it gives the same text.
  h.load({""});
  h.press(altDigit(7));
  std::vector<std::string> want(25, "abcdefghi");
  want.push_back("abcd");
  EXPECT_EQ(h.lines(), want);
}

TEST(Recording, AnotherMacroCalledWhileRecordingIsExpandedInPlaceWhenPlayed) {
  Harness h;
  h.start();
  h.editor.macros.slots[2] = {padded("Inner"), "2zz"};
  h.press(kAltM);
  h.type("x");
  h.press(altDigit(2));
  h.type("y");
  EXPECT_EQ(h.currentText(), "xzzy");
  endRecording(h, "5\rOuter\r");
  // The call is recorded, not the codes of the macro it played.
  EXPECT_EQ(h.editor.macros.slots[5].keys, "5x\x0E" "2y");
  h.type("\r");
  // Macro 2 changes after the recording: playing uses its codes of now.
  h.editor.macros.slots[2].keys = "2-";
  h.press(altDigit(5));
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"xzzy", "x-y"}));
}

TEST(Recording, StartedAndEndedFromTheMacrosMenu) {
  Harness h;
  h.start();
  // F10, M (the Macros menu), D ("Define a macro").
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText("md");
  h.run();
  EXPECT_FALSE(h.editor.menu.active);
  EXPECT_TRUE(h.editor.macros.recording);
  EXPECT_EQ(h.text(1, 7, 35), "Recording Macro: Alt-M to end");
  h.type("abc");
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText("md");
  h.platform.pushAction([&] {
    EXPECT_FALSE(h.editor.menu.active);
    EXPECT_EQ(h.text(4, 29, 53), "Currently defined Macros:");
  });
  h.platform.pushText("3\rFrom the menu\r");
  h.run();
  // The menu keys that ended the recording are not part of the macro.
  EXPECT_EQ(h.editor.macros.slots[3].keys, "3abc");
  EXPECT_EQ(h.editor.macros.slots[3].name, padded("From the menu"));
  // The first ten items play the macros.
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText("m");
  h.platform.pushAction([&] { EXPECT_EQ(h.text(8, 53, 79), "3 From the menu            "); });
  h.platform.pushText("f");  // F: the hot letter of "From the menu"
  h.run();
  EXPECT_EQ(h.lines(), std::vector<std::string>{"abcabc"});
}

TEST(Recording, KeysOfPromptsAreRecordedAndReplayed) {
  Harness h;
  h.start();
  h.load({"one", "two", "three", "four"});
  h.press(kAltM);
  // ^O N asks for a line number; the answer is part of the macro.
  h.platform.pushKey(15);
  h.platform.pushText("n3\r!");
  h.run();
  endRecording(h, "6\rGo three\r");
  EXPECT_EQ(h.editor.macros.slots[6].keys, std::string("6\x0Fn3\xFE!"));
  h.placeCursor(1, 1);
  h.press(altDigit(6));
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"one", "two", "!!three", "four"}));
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

TEST(MacroPlay, AMacroThatPlaysItselfStops) {
  // Macro 1 types "x " and plays macro 1; macro 2 plays macro 3, which plays
  // macro 2.  Played, each goes on only so long, then stops with a beep, and
  // the editor takes the user's keys again.
  struct Case {
    const char* what;
    int play;
  } cases[] = {{"itself", 1}, {"through another", 2}};
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.editor.macros.slots[1].keys = std::string("1x \x0E") + "1";
    h.editor.macros.slots[2].keys = std::string("2x \x0E") + "3";
    h.editor.macros.slots[3].keys = std::string("3y \x0E") + "2";
    const int beeps = h.platform.beeps();
    h.keys({14, static_cast<uint8_t>('0' + c.play)});
    EXPECT_EQ(h.platform.beeps(), beeps + 1) << c.what;
    std::string typed;
    for (const std::string& l : h.lines()) typed += l;
    EXPECT_GT(typed.size(), 10u) << c.what;
    EXPECT_LT(typed.size(), 2000u) << c.what;
    EXPECT_EQ(typed.find_first_not_of("xy "), std::string::npos) << c.what;
    h.type("Z");
    EXPECT_EQ(h.currentText().back(), 'Z') << c.what;
  }
}

}  // namespace
}  // namespace brimol::test
