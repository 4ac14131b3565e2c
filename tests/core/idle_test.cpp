// The main loop at rest: it sleeps in the platform's input wait with no
// deadline unless something must happen later without any input.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/harness.h"

namespace brimol::test {
namespace {

// Runs the real main loop on the script pushed so far and ends it in the
// input wait that follows.  What a test wants to see while the loop sleeps
// it records inside actions it pushed before.
void runLoop(Harness& h) {
  h.platform.pushAction([&h] { h.editor.app.exitRequested = true; });
  // The wait that ran the last action must not find the script used up.
  h.platform.pushKey(0, 0xFF);
  h.editor.app.run();
}

TEST(IdleLoop, SleepsWithoutDeadlineOnceTheStatusLineIsCurrent) {
  Harness h;
  h.start();
  h.platform.pushText("ab");
  h.platform.pushKey(13);
  h.platform.pushText("cd");
  int waitMs = 0;
  std::string status;
  h.platform.pushAction([&] {
    waitMs = h.platform.lastWaitMs();
    status = h.row(1);
  });
  runLoop(h);
  EXPECT_EQ(waitMs, Platform::kNoDeadline);
  EXPECT_EQ(status.substr(59), "Pg  1 Ln    2 Col   3");
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"ab", "cd"}));
}

TEST(IdleLoop, HeldMouseButtonSetsADeadlineUntilItIsLetGo) {
  Harness h;
  h.platform.setMousePresent(true);
  h.start();
  h.load({"one", "two", "three"});
  // The left button goes down on line 3 and stays down.
  h.platform.setMouse(4, 5, 1);
  int heldWait = 0, releasedWait = 0;
  h.platform.pushAction([&] {
    heldWait = h.platform.lastWaitMs();
    h.platform.setMouse(4, 5, 0);
  });
  h.platform.pushAction([&] { releasedWait = h.platform.lastWaitMs(); });
  runLoop(h);
  EXPECT_EQ(heldWait, App::kHeldButtonWaitMs);
  EXPECT_EQ(releasedWait, Platform::kNoDeadline);
  EXPECT_EQ(h.win().cursorRow, 3);
  EXPECT_EQ(h.win().cursorCol, 4);
}

TEST(IdleLoop, DialogsAndPrefixKeysWaitWithoutDeadline) {
  struct Case {
    const char* name;
    std::vector<uint8_t> keys;  // leave the editor waiting inside a command
    std::vector<uint8_t> finish;
  };
  const Case cases[] = {
      {"second key of ^K", {11}, {'h'}},
      {"a prompt", {15, 'n'}, {27}},
      {"the menus", {0}, {27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.start();
    for (uint8_t k : c.keys) {
      if (k == 0) h.platform.pushExtended(scan::kF10);
      else h.platform.pushKey(k);
    }
    int waitMs = 0;
    h.platform.pushAction([&] { waitMs = h.platform.lastWaitMs(); });
    for (uint8_t k : c.finish) h.platform.pushKey(k);
    h.run();
    EXPECT_EQ(waitMs, Platform::kNoDeadline);
  }
}

TEST(IdleLoop, APrintJobSetsTheDeadline) {
  Harness h;
  std::filesystem::copy_file(std::string(BRIMOL_SOURCE_DATA_DIR) + "/EPSON.PRD", h.hostPath("EPSON.PRD"));
  h.start();
  Keyboard& keys = h.editor.keys;
  PrintJobs& print = h.editor.print;
  EXPECT_EQ(keys.idleWaitMs(), Platform::kNoDeadline);
  h.writeFile("doc.txt", "abc\r\n");
  h.platform.pushText("DOC.TXT\r");
  print.printFileCommand();
  ASSERT_TRUE(print.jobRunning());
  // A job that can go on: no sleep at all.
  EXPECT_EQ(keys.idleWaitMs(), 0);
  // One that waits for a busy printer: a short sleep, to look again.
  h.platform.setPrinterBusyFor(0, 1000);
  print.background();
  ASSERT_TRUE(print.jobRunning());
  EXPECT_EQ(keys.idleWaitMs(), Keyboard::kPrinterWaitMs);
  // Once the printer has taken everything, nothing is due any more.
  h.platform.setPrinterBusyFor(0, 0);
  for (int i = 0; i < 100 && print.printing(); ++i) print.background();
  EXPECT_FALSE(print.printing());
  EXPECT_EQ(keys.idleWaitMs(), Platform::kNoDeadline);
}

}  // namespace
}  // namespace brimol::test
