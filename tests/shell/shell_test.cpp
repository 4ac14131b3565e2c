// The shell and Run a program: the prompt, the command processor and what it
// is given, the console while the program runs, errors, and the editor
// coming back as it was.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

// Enter, Esc and Ctrl-K as their ASCII control codes 13, 27 and 11.
constexpr uint8_t kEnter = 13, kEsc = 27, kCtrlK = 11;
constexpr uint8_t kAltS = 0x1F;
// Given to COMSPEC; every command the tests expect to be executed begins with it.
const std::string kShell = "C:\\BIN\\SH";

// COMSPEC is set before start(), three lines are loaded and the cursor placed, so the tests can
// compare screen, text and cursor after the shell returns.
struct ShellHarness : Harness {
  ShellHarness() {
    platform.setEnv("COMSPEC", kShell);
    start();
    load({"first line", "second line", "third line"});
    placeCursor(2, 4);
  }
  // ^K G and a command line.
  void runCommand(const std::string& command) {
    platform.pushKey(kCtrlK);
    platform.pushText("g");
    platform.pushText(command);
    platform.pushKey(kEnter);
  }
};

TEST(Shell, RunAProgramPassesTheCommandAsTypedAndComesBack) {
  ShellHarness h;
  const std::string before = h.screen();
  const std::vector<std::string> text = h.lines();
  bool ran = false;
  // Called in place of running the program; by then the console must already be handed over and
  // the screen cleared.
  h.platform.onExecute([&](const std::string&, const std::string&) {
    ran = true;
    EXPECT_TRUE(h.platform.consoleOut()) << "the terminal handed over";
    EXPECT_EQ(h.row(3), std::string(80, ' ')) << "the screen cleared";
    return 0;
  });
  h.platform.pushKey(kCtrlK);
  h.platform.pushText("g");
  // Actions queued with pushAction run between the keys, so each check sees the screen at that
  // point: the prompt box after ^K G, and the wait message once the program ends.
  h.platform.pushAction([&] {
    EXPECT_EQ(h.text(11, 12, 24), "Run program: ");
    EXPECT_EQ(h.text(12, 12, 53), "Enter program name and parameters (if any)");
    EXPECT_EQ(h.ch(10, 10), 0xDA) << "the box";
  });
  h.platform.pushText("echo Hello; Ls");
  h.platform.pushKey(kEnter);
  h.platform.pushAction([&] {
    EXPECT_NE(h.platform.consoleText().find("Press any key to return to BRIMOL..."), std::string::npos);
    EXPECT_TRUE(h.platform.consoleOut()) << "the output still in view";
  });
  // Consumed by the wait after the program; the comparison of lines at the end shows it is not
  // inserted into the text.
  h.platform.pushText("x");  // the key that returns
  h.run();
  EXPECT_TRUE(ran);
  ASSERT_EQ(h.platform.executed().size(), 1u);
  // The typed text follows COMSPEC and " /c " with its case kept.
  EXPECT_EQ(h.platform.executed()[0], kShell + " /c echo Hello; Ls") << "not upper-cased";
  EXPECT_FALSE(h.platform.consoleOut());
  EXPECT_EQ(h.screen(), before) << "the screen as it was";
  EXPECT_EQ(h.platform.cursorRow(), 4);
  EXPECT_EQ(h.platform.cursorCol(), 4);
  EXPECT_EQ(h.lines(), text) << "the key that returned is not typed";
  EXPECT_FALSE(h.editor.doc.textChanged);
}

// Three routes to an interactive shell. Each executes COMSPEC followed by a blank and no /c,
// prints the EXIT banner before it runs, and waits for no key afterwards.
TEST(Shell, TheShellFromEachOfItsKeys) {
  struct Case {
    const char* what;
    std::function<void(Harness&)> keys;
  };
  const Case cases[] = {
      {"Alt-S", [](Harness& h) { h.platform.pushExtended(kAltS); }},
      {"^K F", [](Harness& h) { h.platform.pushText("\x0b" "f"); }},
      {"Windows menu, Dos", [](Harness& h) {
         h.platform.pushExtended(scan::kF10);
         h.platform.pushText("wd");
       }},
  };
  for (const Case& c : cases) {
    ShellHarness h;
    const std::string before = h.screen();
    std::string console;
    h.platform.onExecute([&](const std::string&, const std::string&) {
      console = h.platform.consoleText();
      return 0;
    });
    c.keys(h);
    h.run();
    ASSERT_EQ(h.platform.executed().size(), 1u) << c.what;
    EXPECT_EQ(h.platform.executed()[0], kShell + " ") << c.what << ": no command";
    EXPECT_EQ(console, "                    <<<  Type EXIT to return to BRIMOL  >>>\n") << c.what;
    EXPECT_EQ(h.platform.consoleText().find("Press any key"), std::string::npos) << c.what << ": no wait after";
    EXPECT_EQ(h.screen(), before) << c.what;
    EXPECT_FALSE(h.editor.menu.active) << c.what;
  }
}

TEST(Shell, RunAProgramFromTheWindowsMenu) {
  ShellHarness h;
  h.platform.pushExtended(scan::kF10);
  h.platform.pushText("wr");
  h.platform.pushText("make");
  h.platform.pushKey(kEnter);
  // The first Enter answers the prompt; this one is the key that returns to the editor.
  h.platform.pushKey(kEnter);  // returns
  h.run();
  ASSERT_EQ(h.platform.executed().size(), 1u);
  EXPECT_EQ(h.platform.executed()[0], kShell + " /c make");
  EXPECT_FALSE(h.editor.menu.active);
}

// An empty answer and Esc both cancel before anything runs or the screen is cleared.
TEST(Shell, AnEmptyOrCancelledAnswerRunsNothing) {
  for (uint8_t key : {kEnter, kEsc}) {
    ShellHarness h;
    const std::string before = h.screen();
    h.platform.pushKey(kCtrlK);
    h.platform.pushText("g");
    h.platform.pushKey(key);
    h.run();
    EXPECT_TRUE(h.platform.executed().empty());
    EXPECT_EQ(h.platform.consoleClears(), 0) << "the screen never cleared";
    EXPECT_EQ(h.screen(), before);
  }
}

// A nonzero result from the program is shown as the error text tabled with its code. One key
// passes the error and a second returns; pendingKeys of 0 shows that both were consumed.
TEST(Shell, AProgramThatCannotStartShowsTheDosError) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {{2, "Unable to load COMMAND.COM"}, {8, "Insufficient memory"}, {101, "Disk write error"}};
  for (const Case& c : cases) {
    ShellHarness h;
    const std::string before = h.screen();
    h.platform.onExecute([&](const std::string&, const std::string&) { return c.code; });
    h.runCommand("anything");
    h.platform.pushAction([&] {
      EXPECT_EQ(h.platform.consoleText(),
                std::string("\a\n***  DOS ERROR: ") + c.text + "  ***\n     Press any key to continue . . . ");
    });
    h.platform.pushText("a");  // continues
    h.platform.pushAction([&] {
      EXPECT_NE(h.platform.consoleText().find("Press any key to return to BRIMOL..."), std::string::npos);
    });
    h.platform.pushText("b");  // returns
    h.run();
    EXPECT_EQ(h.screen(), before) << c.code;
    EXPECT_EQ(h.platform.pendingKeys(), 0u);
  }
}

// A plain Harness has no COMSPEC, so the shell reports the missing processor. The second half has
// COMSPEC but only 8000 bytes free. Each message starts row 1, Esc dismisses it, and nothing runs.
TEST(Shell, WithoutACommandProcessorOrMemoryNothingRuns) {
  {
    Harness h;
    h.start();
    h.platform.pushExtended(kAltS);
    h.platform.pushAction([&] { EXPECT_EQ(h.row(1).find("Error loading COMSPEC - Press ESC"), 0u) << h.row(1); });
    h.platform.pushKey(kEsc);
    h.run();
    EXPECT_TRUE(h.platform.executed().empty());
  }
  ShellHarness h;
  h.leaveFree(8000);
  h.platform.pushExtended(kAltS);
  h.platform.pushAction([&] { EXPECT_EQ(h.row(1).find("No more memory available - Press ESC"), 0u) << h.row(1); });
  h.platform.pushKey(kEsc);
  h.run();
  EXPECT_TRUE(h.platform.executed().empty());
  EXPECT_EQ(h.platform.consoleClears(), 0);
}

TEST(Shell, TheLoggedDirectoryComesBack) {
  ShellHarness h;
  h.platform.dos().makeDirectory("C:\\ELSE");
  h.platform.onExecute([&](const std::string&, const std::string&) {
    h.platform.dos().changeDirectory("C:\\ELSE");
    return 0;
  });
  h.runCommand("cd else");
  h.platform.pushKey(kEnter);
  h.run();
  std::string cwd;
  h.platform.dos().currentDirectory('\0', cwd);
  EXPECT_EQ(cwd, "C:\\");
}

// The codes sit in the editor's own queue rather than arriving as keys, so the shell waits for no
// key. The x after the command is typed at the cursor, turning "second line" into "secxond line".
TEST(Shell, CodesStillQueuedReturnAtOnce) {
  ShellHarness h;
  // As a macro leaves them: the command and what follows it, all queued.
  h.editor.keys.enqueueString("\x0bgls\xfex");
  h.run();
  ASSERT_EQ(h.platform.executed().size(), 1u);
  EXPECT_EQ(h.platform.executed()[0], kShell + " /c ls");
  EXPECT_EQ(h.platform.consoleText().find("Press any key"), std::string::npos);
  EXPECT_EQ(h.lines()[1], "secxond line") << "the code after the command typed, no key waited for";
}

}  // namespace
}  // namespace brimol::test
