// Pasted text (the terminal's bracketed paste) is typed as it came: no auto
// indent at its line ends, no word wrap, its control characters typed rather
// than run, and nothing of it lost however long it is.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

TEST(Paste, IndentedLinesKeepTheirIndent) {
  Harness h;
  h.start();
  ASSERT_TRUE(h.win().autoIndent);
  h.platform.pushPaste("int f() {\n  if (x) {\n    y();\n  }\n}\n");
  h.run();
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"int f() {", "  if (x) {", "    y();", "  }", "}", ""}));
  EXPECT_EQ(h.win().cursorCol, 1);
  EXPECT_EQ(h.text(5, 1, 10), "    y();  ");
  // Enter typed after the paste still indents.
  h.type("  z");
  h.keys({13});
  EXPECT_EQ(h.win().cursorCol, 3);
}

TEST(Paste, OverwriteModeLineEndsStartAtTheMargin) {
  Harness h;
  h.start();
  h.load({"    indented", "second line"});
  h.placeCursor(1, 13);
  h.press(scan::kIns);  // overwrite
  h.platform.pushPaste("\nAB");
  h.run();
  // Enter in overwrite mode moves to the next line; pasted, it lands in
  // column 1, not under the indent, and the text is overwritten there.
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"    indented", "ABcond line"}));
}

TEST(Paste, LongLinesAreNotWrapped) {
  Harness h;
  h.start();
  ASSERT_TRUE(h.win().wordWrap);
  std::string words;
  for (int i = 0; i < 20; ++i) words += "word" + std::to_string(i) + " ";
  words.pop_back();  // 129 characters, far beyond the right margin at 75
  h.platform.pushPaste(words + "\nnext");
  h.run();
  EXPECT_EQ(h.lines(), (std::vector<std::string>{words, "next"}));
  // Typing goes on wrapping as before.
  h.load({""});
  h.type(std::string(70, 'a') + " bbbbbbbbbb");
  EXPECT_EQ(h.lines(), (std::vector<std::string>{std::string(70, 'a'), "bbbbbbbbbb"}));
}

TEST(Paste, LineFullTo255GoesOnOnANewLine) {
  Harness h;
  h.start();
  h.editor.settings.wordWrap = false;
  h.win().wordWrap = false;
  h.platform.pushPaste(std::string(300, 'x') + "\ny");
  h.run();
  EXPECT_EQ(h.lines(), (std::vector<std::string>{std::string(255, 'x'), std::string(45, 'x'), "y"}));
  EXPECT_EQ(h.text(1, 1, 40), "File: <None>                            ");
}

TEST(Paste, ControlCharactersAreTypedNotRun) {
  Harness h;
  h.start();
  // Tab, ^U (abort), ^Y (delete line), Esc (undelete), Del and ^K ^X (exit):
  // all of them land in the text.
  h.platform.pushPaste(std::string("a\tb\x15\x19\x1b\x7f\x0b\x18z"));
  h.run();
  EXPECT_FALSE(h.editor.app.exitRequested);
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"a\tb\x15\x19\x1b\x7f\x0b\x18z"}));
  EXPECT_EQ(h.text(3, 1, 10), "aIbUY[\x7fKXz");
  EXPECT_EQ(h.attr(3, 2), 112);
  EXPECT_EQ(h.attr(3, 3), 7);
  EXPECT_EQ(h.text(1, 1, 12), "File: <None>");  // no "Command aborted"
}

TEST(Paste, RecordedPasteReplaysAsText) {
  constexpr uint8_t kAltM = 0x32, kAlt1 = 0x78;
  Harness h;
  h.start();
  h.press(kAltM);
  h.platform.pushPaste("x\t\x15");
  h.run();
  h.platform.pushExtended(kAltM);
  h.type("1\rpasted\r");
  h.load({""});
  h.press(kAlt1);
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"x\t\x15"}));
  EXPECT_EQ(h.text(1, 1, 12), "File: <None>");  // the ^U aborted nothing
}

TEST(Paste, PromptsTakeTheTextButNotItsControlCodes) {
  Harness h;
  h.start();
  h.type("saved text");
  h.platform.pushExtended(scan::kF2);  // Save asks for a name: the document has none
  h.platform.pushPaste("name.txt\n\t\x1b");
  std::string screen;
  h.platform.pushAction([&] { screen = h.screen(); });
  h.platform.pushKey(13);
  h.run();
  // The pasted line end did not answer the prompt: it still asks.
  EXPECT_NE(screen.find("Filename: NAME.TXT"), std::string::npos) << screen;
  EXPECT_EQ(h.readFile("name.txt"), "saved text\r\n");
}

TEST(Paste, MenusChooseNothingFromPastedText) {
  Harness h;
  h.start();
  h.platform.pushExtended(scan::kF10);
  // "q" would be Quit, Enter would open the highlighted item.
  h.platform.pushPaste("q\n");
  std::string bar;
  h.platform.pushAction([&] { bar = h.row(1); });
  h.platform.pushKey(27);
  h.run();
  EXPECT_FALSE(h.editor.app.exitRequested);
  EXPECT_EQ(h.lines(), (std::vector<std::string>{""}));
  EXPECT_NE(bar.find("File"), std::string::npos) << bar;
}

TEST(Paste, OneMegabyteArrivesWhole) {
  Harness h;
  h.start();
  std::string text;
  std::vector<std::string> want;
  for (int i = 0; text.size() < (1u << 20); ++i) {
    std::string line = "\t" + std::to_string(i) + " the quick brown fox jumps over the lazy dog";
    text += line + "\n";
    want.push_back(line);
  }
  want.push_back("");
  h.platform.pushPaste(text);
  h.run();
  EXPECT_EQ(h.lines(), want);
  EXPECT_EQ(h.text(1, 1, 12), "File: <None>");  // no "Typeahead buffer overflow"
  EXPECT_EQ(h.platform.beeps(), 0);
}

}  // namespace
}  // namespace brimol::test
