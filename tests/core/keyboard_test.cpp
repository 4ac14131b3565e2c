#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

std::vector<int> drain(Keyboard& k) {
  std::vector<int> out;
  while (!k.empty()) out.push_back(k.dequeue());
  return out;
}

TEST(KeyTranslation, ExtendedKeysBecomeTheirCodes) {
  struct Case {
    uint8_t scan;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {0x41, {11, 2}},     // F7 = ^K ^B
      {0x3C, {11, 4}},     // F2 = ^K ^D
      {0x44, {14, 8}},     // F10 = ^N ^H
      {0x4B, {19}},        // Left = ^S
      {0x53, {127}},       // Del
      {0x47, {17, 19}},    // Home = ^Q ^S
      {0x76, {26}},        // Ctrl-PgDn = ^Z
      {0x5F, {14, 12}},    // Ctrl-F2 = ^N ^L
      {0x62, {12}},        // Ctrl-F5 = ^L
      {0x7A, {14, '3'}},   // Alt-3
      {0x81, {14, '0'}},   // Alt-0
      {0x16, {16, 'U'}},   // Alt-U = ^P "U"
      {0x2D, {11, 24}},    // Alt-X = ^K ^X
      {0x12, {14, 3}},     // Alt-E = ^N ^C
      {0x85, {255}},       // F11: not in the table
      {0xFF, {255}},       // an unknown key from the terminal
  };
  Harness h;
  h.start();
  for (const Case& c : cases) {
    h.platform.pushExtended(c.scan);
    EXPECT_TRUE(h.editor.keys.translateOneKey());
    EXPECT_EQ(drain(h.editor.keys), c.codes) << "scan " << int(c.scan);
  }
  // An ordinary key is its character.
  h.platform.pushKey('a', 0x1E);
  h.editor.keys.translateOneKey();
  EXPECT_EQ(drain(h.editor.keys), std::vector<int>{'a'});
  EXPECT_FALSE(h.editor.keys.translateOneKey()) << "no key: the queue stays empty";
}

TEST(KeyQueue, OverflowReportsAndEmptiesTheQueue) {
  Harness h;
  h.start();
  Keyboard& k = h.editor.keys;
  for (int i = 0; i < 510; ++i) k.enqueue('a');
  EXPECT_EQ(k.size(), 510);
  std::string shown;
  h.platform.pushAction([&] { shown = h.row(1); });
  h.platform.pushKey(27);
  k.enqueue('b');
  EXPECT_EQ(shown.substr(0, 38), "Typeahead buffer overflow - Press ESC ");
  EXPECT_TRUE(k.empty());
}

TEST(KeyQueue, MacroPendingCountsPlayedCodes) {
  Harness h;
  h.start();
  Keyboard& k = h.editor.keys;
  k.enqueueString("abcde");
  EXPECT_EQ(k.macroPending, 5);
  for (int i = 0; i < 3; ++i) k.dequeue();
  EXPECT_EQ(k.macroPending, 2);
  // 254 in a macro string plays as Enter.
  k.clear();
  k.enqueueString(std::string("x\xfe", 2));
  EXPECT_EQ(drain(k), (std::vector<int>{'x', 13}));
}

TEST(KeyQueue, RecordingStoresEnterAs254AndStopsAt254Codes) {
  Harness h;
  h.start();
  Keyboard& k = h.editor.keys;
  MacroState& m = h.editor.macros;
  m.recording = true;
  k.enqueue('a');
  k.enqueue(13);
  EXPECT_EQ(m.recorded, std::string("a\xfe", 2));
  k.clear();
  for (int i = 0; i < 300; ++i) {
    k.enqueue(static_cast<uint8_t>('0' + i % 10));
    k.dequeue();
  }
  EXPECT_EQ(m.recorded.size(), 254u);
  EXPECT_EQ(m.recorded.back(), '0' + (251 % 10));
}

TEST(KeyQueue, CtrlUAbortsWithAMessageAndIsNotQueued) {
  Harness h;
  h.start();
  std::string shown;
  h.editor.keys.enqueue('a');
  h.platform.pushKey(21);
  h.platform.pushAction([&] { shown = h.row(1); });
  h.platform.pushKey(21);  // a second ^U during the report is swallowed by it
  h.platform.pushKey(27);
  h.editor.keys.translateOneKey();
  EXPECT_EQ(shown.substr(0, 28), "Command aborted - Press ESC ");
  EXPECT_TRUE(h.editor.keys.abortRequested);
  EXPECT_TRUE(h.editor.keys.empty());
  EXPECT_EQ(h.platform.beeps(), 1);
  // The next dispatch clears the flag.
  h.type("z");
  EXPECT_FALSE(h.editor.keys.abortRequested);
}

TEST(KeyQueue, WaitForKeyTakesAMouseReleaseAsEnter) {
  Harness h;
  h.platform.setMousePresent(true);
  h.start();
  Keyboard& k = h.editor.keys;
  h.platform.pushMouseRelease(0, 5, 5);  // an earlier release does not count
  k.mouseEnterOn();
  h.platform.pushMouseRelease(0, 7, 7);
  EXPECT_EQ(k.waitForKey(), 13);
  k.mouseEnterOff();
  h.platform.pushKey('q');
  EXPECT_EQ(k.waitForKey(), 'q');
}

TEST(Dispatch, PrefixSecondKeysFoldLetters) {
  Harness h;
  h.start();
  // ^O W, ^O w and ^O ^W all toggle word wrap.
  for (uint8_t second : {uint8_t('W'), uint8_t('w'), uint8_t(23)}) {
    bool before = h.win().wordWrap;
    h.keys({15, second});
    EXPECT_NE(h.win().wordWrap, before) << int(second);
  }
  EXPECT_EQ(h.text(1, 53, 55), "   ");
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 2), "Word wrap        ^OW     OFF ");
}

TEST(Dispatch, PrefixFollowedByEscOrUnknownDoesNothing) {
  Harness h;
  h.start();
  h.load({"abc"});
  std::string before = h.screen();
  h.keys({17, 27});      // ^Q Esc
  h.keys({11, '%'});     // ^K %
  h.keys({14, 0x7F});    // ^N Del
  EXPECT_EQ(h.screen(), before);
  EXPECT_EQ(h.lines(), std::vector<std::string>{"abc"});
}

TEST(Dispatch, NestedMacrosExpandInPlace) {
  Harness h;
  h.start();
  MacroState& m = h.editor.macros;
  m.slots[1].keys = "1x\x0e" "2y";
  m.slots[2].keys = "2zz";
  h.editor.dispatch.playMacro(1);
  EXPECT_EQ(drain(h.editor.keys), (std::vector<int>{'x', 'z', 'z', 'y'}));
  // A ^N not followed by a digit stops the expansion: the rest is queued
  // as it stands.
  m.slots[3].keys = "3a\x0e" "Cb\x0e" "2";
  h.editor.dispatch.playMacro(3);
  EXPECT_EQ(drain(h.editor.keys), (std::vector<int>{'a', 14, 'C', 'b', 14, '2'}));
  // Undefined macros play nothing.
  h.editor.dispatch.playMacro(7);
  EXPECT_TRUE(h.editor.keys.empty());
}

TEST(Dispatch, PlayingKeepsRecordingOff) {
  Harness h;
  h.start();
  MacroState& m = h.editor.macros;
  m.slots[4].keys = "4pq";
  m.recording = true;
  h.editor.dispatch.playMacro(4);
  EXPECT_TRUE(m.recording);
  EXPECT_EQ(m.recorded, "");
}

TEST(Dispatch, ClearHighBits) {
  Harness h;
  h.start();
  h.load({"\xc1\xe2" "c", "\x8c"});
  h.keys({14, 'Q'});  // Alt-F3
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"Abc", "\x0c"}));
  EXPECT_EQ(h.text(4, 1, 79), std::string(79, '-')) << "the second line became a page break";
}

TEST(Toggles, OptionMarksFollowTheirStates) {
  Harness h;
  h.start();
  Toggles& t = h.editor.toggles;
  t.toggleFormatWS();
  t.toggleScrollBar();
  t.toggleBackups();
  t.togglePrinterPause();
  t.toggleDoubleSpacing();
  h.press(scan::kAltJ);
  h.keys({17, 'I'});  // ^Q I
  MenuTexts& m = h.editor.menuTexts;
  EXPECT_EQ(m.item(menu::kDefaults, 3), "Auto indent      ^QI     OFF ");
  EXPECT_EQ(m.item(menu::kDefaults, 6), "Justify text   Alt-J      ON ");
  EXPECT_EQ(m.item(menu::kDefaults, 7), "Format WS                 ON ");
  EXPECT_EQ(m.item(menu::kDefaults, 8), "Scroll bar               OFF ");
  EXPECT_EQ(m.item(menu::kDefaults, 9), "Make backup files        OFF ");
  EXPECT_EQ(m.item(menu::kPrint, 6), "priNter pause             ON ");
  EXPECT_EQ(m.item(menu::kPrint, 7), "Double spacing            ON ");
  EXPECT_TRUE(h.editor.settings.justify);
  EXPECT_FALSE(h.editor.settings.autoIndent);
  // The scroll bar goes at the next redraw.
  h.editor.render.refresh();
  EXPECT_NE(h.ch(3, 80), 24);
}

TEST(Toggles, InsertKeyChangesModeCursorAndMark) {
  Harness h;
  h.start();
  h.press(scan::kIns);
  EXPECT_TRUE(h.win().overwrite);
  EXPECT_EQ(h.platform.cursorShape(), 0x0607);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 1), "Insert           Ins     OFF ");
  EXPECT_FALSE(h.editor.settings.insert);
  h.press(scan::kIns);
  EXPECT_EQ(h.platform.cursorShape(), 0x0007);
}

TEST(Toggles, InsertMarkFollowsTheCurrentWindow) {
  Harness h;
  h.start();
  h.platform.pushExtended(scan::kAltW);
  h.platform.pushText("5\r");
  h.platform.pushKey(27);
  h.run();
  h.press(scan::kIns);  // the lower window in overwrite mode
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 1), "Insert           Ins     OFF ");
  h.press(scan::kAltW);
  EXPECT_EQ(h.editor.menuTexts.item(menu::kDefaults, 1), "Insert           Ins      ON ");
  EXPECT_EQ(h.platform.cursorShape(), 0x0007);
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

TEST(KeyQueue, ALongBurstOfKeysIsNeverLost) {
  Harness h;
  h.start();
  // 2040 keys arrive at once (a paste of 40 lines): the editor looks for
  // keys several times for each key it types, yet nothing overflows and
  // every key arrives.
  std::string burst;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    std::string line = "line " + std::to_string(i + 10) + std::string(42, 'x');
    burst += line + "\r";
    expected.push_back(line);
  }
  expected.push_back("");
  h.platform.pushText(burst);
  h.run();
  EXPECT_EQ(h.editor.messages.lastReported, 0);
  EXPECT_EQ(h.lines(), expected);
  // A queue without room for the two codes of an extended key takes no more
  // keys from the keyboard: they wait there.
  Keyboard& k = h.editor.keys;
  for (int i = 0; i < 509; ++i) k.enqueue('a');
  h.platform.pushExtended(scan::kF7);
  EXPECT_TRUE(k.translateOneKey());
  EXPECT_EQ(h.platform.pendingKeys(), 1u);
  EXPECT_EQ(k.size(), 509);
}

}  // namespace
}  // namespace brimol::test
