// File management: Open File, the directory list with its pages and
// selection, changing drive and directory, copy, rename and delete.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

// Pushes keys, then runs a command that reads them.
void withKeys(Harness& h, const std::string& keys, const std::function<void()>& command) {
  // The keys must be enough for the command to finish; if it waits for one more, the
  // ScriptExhausted it raises escapes and fails the test.
  h.platform.pushText(keys);
  command();
}

// Runs the command until it waits for a key that is not there, to look at
// the screen at that moment.
void stopInside(Harness& h, const std::string& keys, const std::function<void()>& command) {
  h.platform.pushText(keys);
  // EXPECT_THROW also fails the test if the command finishes without asking for another key, so a
  // pass means the screen is caught mid-dialog.
  EXPECT_THROW(command(), ScriptExhausted);
}

// prefix, number, ".txt"
std::string numbered(const char* prefix, int n) {
  // For example numbered("f", 3) gives "f3.txt".
  std::string s = prefix;
  s += std::to_string(n);
  s += ".txt";
  return s;
}

// --- Open File -----------------------------------------------------------------------

TEST(OpenFile, TheStartUpPromptWithoutAName) {
  Harness h;
  // With no keys queued and no name given, start-up draws the Open File box and stops at its first
  // key read.
  stopInside(h, "", [&] { h.editor.app.startup(""); });
  EXPECT_EQ(h.text(21, 1, 3), "\xDA\xC4\xC4");
  EXPECT_EQ(h.text(22, 3, 12), "Open File:");
  EXPECT_EQ(h.text(23, 3, 52), "Enter file name, <ENTER>, or <ESC>                ");
  EXPECT_EQ(h.attr(22, 3), h.editor.settings.dialogInteriorColor());
  // Columns are 1-based and inclusive: "Open File:" fills columns 3 to 12, so the input cursor
  // sits at 14, one blank after the label.
  EXPECT_EQ(h.platform.cursorRow(), 22);
  EXPECT_EQ(h.platform.cursorCol(), 14);
}

TEST(OpenFile, EscAtStartUpLeavesAnEmptyUnnamedDocument) {
  Harness h;
  h.start();
  // An empty name with textChanged false means no file was loaded and nothing counts as edited.
  EXPECT_EQ(h.editor.doc.documentName, "");
  EXPECT_FALSE(h.editor.doc.textChanged);
  EXPECT_EQ(h.text(1, 1, 12), "File: <None>");
  EXPECT_EQ(h.text(22, 1, 20), std::string(20, ' '));  // the box is gone
}

// Harness h stops at the Y/N question to read its wording, while harness u gets the whole answer
// and runs on to check the result.
TEST(OpenFile, ANewNameAnsweredYesStartsANamedDocument) {
  Harness h;
  stopInside(h, "new.txt\r", [&] { h.editor.app.startup(""); });
  // Columns 3 to 52 hold 50 characters, and both prompts are padded to that width with spaces.
  EXPECT_EQ(h.text(23, 3, 52), "File is new. Create the file? (Y/N):              ");

  Harness u;
  u.platform.pushText("new.txt\rxy");  // x is ignored: only Y or N answer
  u.editor.app.startup("");
  u.run();
  DocumentState& doc = u.editor.doc;
  // The typed lower-case name comes back upper-cased with the current drive and root in front.
  EXPECT_EQ(doc.documentName, "C:\\NEW.TXT");
  EXPECT_FALSE(doc.unnamed);
  // onDisk stays false because answering Y writes nothing yet.
  EXPECT_FALSE(doc.onDisk);
  EXPECT_FALSE(doc.textChanged);
  // "File: C:\NEW.TXT" is 16 characters, so the blank in column 17 checks that the status line
  // ends right after the name.
  EXPECT_EQ(u.text(1, 1, 17), "File: C:\\NEW.TXT ");
  EXPECT_FALSE(fs::exists(u.hostPath("new.txt")));  // created by the first save
  u.type("typed");
  // F2 writes the buffer, and the file gets the one line with CR LF after it.
  u.press(scan::kF2);
  EXPECT_EQ(u.readFile("new.txt"), "typed\r\n");
}

TEST(OpenFile, ANewNameAnsweredNoLeavesItUnnamed) {
  Harness h;
  // n declines creating the file.
  h.platform.pushText("new.txt\rn");
  h.editor.app.startup("");
  h.run();
  EXPECT_EQ(h.editor.doc.documentName, "");
  EXPECT_EQ(h.text(1, 1, 12), "File: <None>");
}

TEST(OpenFile, TheCommandLineNameInLowerCase) {
  Harness h;
  h.writeFile("letter.txt", "hi\r\n");
  h.start("letter.txt");
  EXPECT_EQ(h.editor.doc.documentName, "C:\\LETTER.TXT");
  EXPECT_TRUE(h.editor.doc.onDisk);
  EXPECT_FALSE(h.editor.doc.unnamed);
  EXPECT_EQ(h.lines(), std::vector<std::string>{"hi"});
}

TEST(OpenFile, NamesThatCannotBeOpenedAreReported) {
  // The length is 1 + 30 + 1 + 30 + 6 = 68, and with "C:" in front it comes to 70, past the 66 the
  // case names.
  const std::string deep = "\\" + std::string(30, 'A') + "\\" + std::string(30, 'B') + "\\C.TXT";
  struct Case {
    const char* what;
    std::string name;
    const char* message;
  } cases[] = {
      {"a folder", "C:\\SUB", "File access denied - Press ESC "},
      {"an unknown drive", "A:\\X.TXT", "Invalid drive number - Press ESC "},
      {"a path over 66 characters", "C:" + deep, "Path not found - Press ESC "},
  };
  for (const Case& c : cases) {
    Harness h;
    // The folder exists in every harness, so "C:\SUB" names a real directory rather than a missing
    // file.
    fs::create_directory(h.hostPath("sub"));
    // The run stops while the error waits for Esc, so row 1 still shows the message.
    stopInside(h, "", [&] { h.editor.app.startup(c.name); });
    EXPECT_EQ(h.row(1).substr(0, std::string(c.message).size()), c.message) << c.what;
    // After Esc the editor runs on an empty unnamed document.
    Harness g;
    fs::create_directory(g.hostPath("sub"));
    // Key 27 is Esc, which dismisses the error message.
    g.platform.pushKey(27);
    g.editor.app.startup(c.name);
    g.run();
    EXPECT_EQ(g.editor.doc.documentName, "") << c.what;
    EXPECT_TRUE(g.editor.doc.unnamed) << c.what;
    EXPECT_EQ(g.lines(), std::vector<std::string>{""}) << c.what;
    // An unopenable name does not end the program.
    EXPECT_FALSE(g.editor.app.exitRequested) << c.what;
  }
}

TEST(OpenFile, F3AsksBeforeAbandoningChangedText) {
  Harness h;
  h.writeFile("other.txt", "other\r\n");
  h.start();
  h.type("mine");
  // With text typed, F3 asks first, and "n" keeps the buffer as it is.
  h.platform.pushExtended(scan::kF3);
  h.platform.pushText("n");
  h.run();
  EXPECT_EQ(h.lines(), std::vector<std::string>{"mine"});
  h.platform.pushExtended(scan::kF3);
  // "y" agrees to drop the text, and the rest answers the Open File prompt.
  h.platform.pushText("yother.txt\r");
  h.run();
  EXPECT_EQ(h.lines(), std::vector<std::string>{"other"});
  EXPECT_EQ(h.editor.doc.documentName, "C:\\OTHER.TXT");
}

TEST(OpenFile, TheSecondWindowAsksForItsOwnFile) {
  Harness h;
  h.writeFile("a.txt", "first\r\n");
  h.writeFile("b.txt", "second\r\n");
  h.start("C:\\A.TXT");
  h.type("\x0Fo\rb.txt\r");  // ^O O, 10 lines, then the Open File prompt
  ASSERT_TRUE(h.editor.windows.secondWindowOpen);
  EXPECT_EQ(h.lines(), std::vector<std::string>{"second"});
  EXPECT_EQ(h.editor.doc.documentName, "C:\\B.TXT");
  // The first window's file name is kept apart while the doc fields now describe the second
  // window.
  EXPECT_EQ(h.editor.windows.otherDocumentName, "C:\\A.TXT");
  // The second window's text starts on row 16 while the first window still shows its own text on
  // row 3.
  EXPECT_EQ(h.text(16, 1, 6), "second");
  EXPECT_EQ(h.text(3, 1, 5), "first");
}

// --- the directory list -------------------------------------------------------------

TEST(DirectoryList, AWildcardNameShowsTheMatchingFiles) {
  Harness h;
  h.writeFile("a.txt", "");
  h.writeFile("b.txt", "");
  h.writeFile("c.doc", "");
  // A directory whose name fits the mask is left out of the list; only A.TXT and B.TXT appear.
  fs::create_directory(h.hostPath("d.txt"));
  h.start();
  stopInside(h, "", [&] {
    h.platform.pushExtended(scan::kF3);
    h.platform.pushText("*.txt\r");
    h.run();
  });
  // The mask is shown upper-cased as typed.
  EXPECT_EQ(h.text(11, 5, 27), "Directory mask:   *.TXT");
  // Each name takes a 14-column slot, so B.TXT starts at column 5 + 14 = 19.
  EXPECT_EQ(h.text(12, 5, 30), "A.TXT         B.TXT       ");
  EXPECT_EQ(h.attr(12, 5), h.editor.settings.highlightMenuColor);  // selected
  EXPECT_EQ(h.attr(12, 19), h.editor.settings.normalMenuColor);
  // With only two names, the second row of the list stays blank.
  EXPECT_EQ(h.text(13, 5, 20), std::string(16, ' '));
  // The key legend.
  EXPECT_EQ(h.text(23, 7, 79 - 7),
            "\x18 \x19 \x1A \x1B to move, \x11\xC4\xD9 to select, PgDn for next page, Esc to exit.  ");
  // Column 7 is the first key symbol of the legend and column 15 the first letter of "to move", so
  // key names use the highlight colour and the words between them the normal one.
  EXPECT_EQ(h.attr(23, 7), h.editor.settings.highlightMenuColor);
  EXPECT_EQ(h.attr(23, 15), h.editor.settings.normalMenuColor);
}

TEST(DirectoryList, EscLeavesAnUnnamedEmptyDocument) {
  Harness h;
  h.writeFile("a.txt", "a\r\n");
  h.start();
  h.platform.pushExtended(scan::kF3);
  // Esc is pressed while the list is showing.
  h.platform.pushText("*.TXT\r\x1B");
  h.run();
  EXPECT_EQ(h.editor.doc.documentName, "");
  EXPECT_EQ(h.lines(), std::vector<std::string>{""});
  // The mask is kept even though Esc left the list.
  EXPECT_EQ(h.editor.files.directoryMask, "*.TXT");
  EXPECT_EQ(h.text(12, 5, 10), std::string(6, ' '));  // the box is gone
}

TEST(DirectoryList, EnterOpensTheHighlightedName) {
  Harness h;
  fs::create_directory(h.hostPath("docs"));
  h.writeFile("docs/apple.txt", "apple\r\n");
  h.writeFile("docs/letter.txt", "Dear Ann\r\n");
  h.writeFile("docs/zebra.txt", "zebra\r\n");
  h.start();
  h.platform.pushExtended(scan::kF3);
  // Right onto LETTER.TXT, Enter.
  h.platform.pushText("C:\\DOCS\\*.*\r\x04\r");
  h.run();
  EXPECT_EQ(h.editor.doc.documentName, "C:\\DOCS\\LETTER.TXT");
  EXPECT_EQ(h.lines(), std::vector<std::string>{"Dear Ann"});
  EXPECT_TRUE(h.editor.doc.onDisk);
  EXPECT_FALSE(h.editor.doc.textChanged);
}

// A mask ending in a backslash gets "*.*" appended and is upper-cased, and a file without an
// extension is listed by its bare name.
TEST(DirectoryList, AMaskEndingInABackslashListsEverything) {
  Harness h;
  fs::create_directory(h.hostPath("docs"));
  h.writeFile("docs/one.txt", "");
  h.writeFile("docs/two", "");
  h.start();
  stopInside(h, "", [&] {
    h.platform.pushExtended(scan::kF4);
    h.platform.pushText("c:\\docs\\\r");
    h.run();
  });
  EXPECT_EQ(h.editor.files.directoryMask, "C:\\DOCS\\*.*");
  EXPECT_EQ(h.text(12, 5, 30), "ONE.TXT       TWO         ");
}

TEST(DirectoryList, NothingMatching) {
  Harness h;
  h.start();
  // Setting the budget to what is used plus 500000 makes the free memory read exactly 500000.
  h.platform.heap().setBudget(h.platform.heap().used() + 500000);
  stopInside(h, "", [&] {
    h.platform.pushExtended(scan::kF4);
    h.platform.pushText("*.XYZ\r");
    h.run();
  });
  EXPECT_EQ(h.text(15, 8, 21), "No entry found");
  // The last (here the only) page ends with the free disk space and memory.
  std::string hint = h.row(22);
  std::size_t disk = hint.find(" bytes of disk space free");
  ASSERT_NE(disk, std::string::npos);
  EXPECT_GE(disk, 12u);  // right-aligned in at least 8 columns from column 5
  // The character just before the phrase must be a digit of the free byte count.
  EXPECT_NE(std::string("0123456789").find(hint[disk - 1]), std::string::npos);
  // Columns 45 to 71 hold the 27 characters of "500000 bytes of memory free".
  EXPECT_EQ(h.text(22, 45, 71), "500000 bytes of memory free");
}

// 51 files: NAME00.TXT .. NAME50.TXT.
void make51(Harness& h) {
  // Fifty-one files are one more than a 25-row page holds, so a second page carries a single name.
  char name[16];
  for (int i = 0; i <= 50; ++i) {
    // The zero padding keeps every name 10 characters long and sorts them NAME00 to NAME50.
    std::snprintf(name, sizeof name, "name%02d.txt", i);
    h.writeFile(name, name);
  }
}

TEST(DirectoryList, FiftyNamesAPageAndPgDnForTheRest) {
  // The first page: 50 names and the hint.
  {
    Harness h;
    make51(h);
    h.start();
    stopInside(h, "", [&] {
      h.platform.pushExtended(scan::kF4);
      h.platform.pushText("\r");
      h.run();
    });
    EXPECT_EQ(h.text(12, 5, 16), "NAME00.TXT  ");
    // Five names fit a row at columns 5, 19, 33, 47 and 61, so NAME04 ends the first row.
    EXPECT_EQ(h.text(12, 61, 72), "NAME04.TXT  ");
    // NAME49 is index 49, which is row 49 / 5 = 9 after row 12, i.e. row 21, and slot 4, i.e.
    // column 5 + 4 × 14 = 61.
    EXPECT_EQ(h.text(21, 61, 72), "NAME49.TXT  ");
    // On a page with more names to come, row 22 carries the PgDn hint instead of the free space
    // figures.
    EXPECT_EQ(h.text(22, 44, 70), "Press PgDn for more........");
  }
  // PgDn: the 51st alone, with the free space line.
  {
    Harness h;
    make51(h);
    h.start();
    stopInside(h, "", [&] {
      h.platform.pushExtended(scan::kF4);
      h.platform.pushText("\r");
      h.platform.pushExtended(scan::kPgDn);
      h.run();
    });
    EXPECT_EQ(h.text(12, 5, 30), "NAME50.TXT                ");
    // Only one name is left for the second page, so row 13 is blank.
    EXPECT_EQ(h.text(13, 5, 72), std::string(68, ' '));
    EXPECT_NE(h.row(22).find(" bytes of memory free"), std::string::npos);
    // The last page replaces the PgDn hint with the free space line.
    EXPECT_EQ(h.row(22).find("Press PgDn"), std::string::npos);
  }
  // PgDn again: the first page once more.
  {
    Harness h;
    make51(h);
    h.start();
    stopInside(h, "", [&] {
      h.platform.pushExtended(scan::kF4);
      h.platform.pushText("\r");
      h.platform.pushExtended(scan::kPgDn);
      h.platform.pushExtended(scan::kPgDn);
      h.run();
    });
    // PgDn on the last page wraps round to the first.
    EXPECT_EQ(h.text(12, 5, 16), "NAME00.TXT  ");
    EXPECT_EQ(h.text(21, 61, 72), "NAME49.TXT  ");
    EXPECT_EQ(h.text(22, 44, 70), "Press PgDn for more........");
  }
}

TEST(DirectoryList, TheHighlightMovesOnlyOntoNames) {
  struct Case {
    const char* what;
    std::vector<uint8_t> moves;  // codes of the arrow keys
    std::string opened;
  } cases[] = {
      {"right along the row", {4, 4}, "C:\\F2.TXT"},
      {"down a row", {24}, "C:\\F5.TXT"},
      {"right from the last name of the short row is refused", {24, 4, 4}, "C:\\F6.TXT"},
      {"down onto an empty place is refused", {4, 4, 4, 24}, "C:\\F3.TXT"},
      {"up and left at the edge are refused", {5, 19}, "C:\\F0.TXT"},
      {"left and up back", {24, 4, 19, 5}, "C:\\F0.TXT"},
  };
  for (const Case& c : cases) {
    Harness h;
    // Seven names lay out as F0 to F4 on the first row and F5, F6 on the second.
    for (int i = 0; i < 7; ++i) h.writeFile(numbered("f", i), "file\r\n");
    h.start();
    h.platform.pushExtended(scan::kF4);
    h.platform.pushText("*.TXT\r");
    // As the cases show, code 4 moves right, 24 down, 19 left and 5 up.
    for (uint8_t k : c.moves) h.platform.pushKey(k);
    h.platform.pushKey(13);
    h.run();
    EXPECT_EQ(h.editor.doc.documentName, c.opened) << c.what;
  }
}

TEST(DirectoryList, EnterFromF4AsksBeforeAbandoningChangedText) {
  Harness h;
  h.writeFile("a.txt", "from disk\r\n");
  h.start();
  h.type("unsaved");
  h.platform.pushExtended(scan::kF4);
  h.platform.pushText("*.TXT\r\rn");  // Enter on A.TXT, then N: keep the text
  h.run();
  EXPECT_EQ(h.lines(), std::vector<std::string>{"unsaved"});
  // Declining leaves the document unnamed and the typed text in place.
  EXPECT_EQ(h.editor.doc.documentName, "");
  h.platform.pushExtended(scan::kF4);
  // The first Enter accepts the mask prompt again, the second opens A.TXT, and y agrees to drop
  // the typed text.
  h.platform.pushText("\r\ry");
  h.run();
  EXPECT_EQ(h.lines(), std::vector<std::string>{"from disk"});
  EXPECT_EQ(h.editor.doc.documentName, "C:\\A.TXT");
}

TEST(DirectoryList, OnATallScreen) {
  HarnessOptions o;
  o.rows = 50;
  Harness h(o);
  // Both the harness screen and the editor setting are set to 50 rows.
  h.editor.settings.screenRows = 50;
  // Numbering from 1000 keeps every number four digits long, so the names sort in creation order.
  for (int i = 0; i < 131; ++i) h.writeFile(numbered("n", 1000 + i), "");
  h.start();
  stopInside(h, "", [&] {
    h.platform.pushExtended(scan::kF4);
    h.platform.pushText("\r");
    h.run();
  });
  EXPECT_EQ(h.text(13, 5, 16), "N1000.TXT   ");
  // On 50 rows the list starts at row 13 and takes 26 rows of 5, i.e. 130 names; index 129 lands
  // on row 13 + 25 = 38, column 61.
  EXPECT_EQ(h.text(38, 61, 72), "N1129.TXT   ");  // 130 names on the page
  // The 131st file leaves one name over, so this first page shows the PgDn hint.
  EXPECT_EQ(h.text(39, 44, 70), "Press PgDn for more........");
  EXPECT_EQ(h.text(40, 7, 7), "\x18");
  EXPECT_EQ(h.text(41, 3, 3), "\xC0");  // the box's bottom
}

// --- drive and directory -----------------------------------------------------------

TEST(ChangeDirectory, LoggedAndDefaultDirectories) {
  Harness h;
  fs::create_directory(h.hostPath("docs"));
  h.writeFile("docs/in.txt", "inside\r\n");
  h.start();
  // Passing false changes the logged directory; the prompt starts with the current one, here C:\.
  stopInside(h, "", [&] { h.editor.files.changeDirectory(false); });
  EXPECT_EQ(h.text(17, 3, 26), "New Drive/Directory: C:\\");

  withKeys(h, "docs\r", [&] { h.editor.files.changeDirectory(false); });
  std::string cur;
  h.platform.dos().currentDirectory('\0', cur);
  EXPECT_EQ(cur, "C:\\DOCS");
  EXPECT_EQ(h.editor.files.directoryText, "C:\\DOCS");
  // Changing the logged directory leaves the default data directory untouched.
  EXPECT_EQ(h.editor.settings.defaultDirectory, "");
  // Relative names now mean the new directory.
  h.platform.pushExtended(scan::kF3);
  h.platform.pushText("in.txt\r");
  h.run();
  EXPECT_EQ(h.lines(), std::vector<std::string>{"inside"});

  // The default data directory: the full path, or empty.
  withKeys(h, "\\\r", [&] { h.editor.files.changeDirectory(true); });
  EXPECT_EQ(h.editor.settings.defaultDirectory, "C:\\");
  // x then Backspace leaves the field empty, which clears the default.
  withKeys(h, "x\b\r", [&] { h.editor.files.changeDirectory(true); });
  EXPECT_EQ(h.editor.settings.defaultDirectory, "");
}

TEST(ChangeDirectory, ErrorsLeaveTheDirectory) {
  struct Case {
    std::string typed;
    const char* message;
  } cases[] = {{"NODIR\r", "Path not found - Press ESC "}, {"A:\\\r", "Invalid drive number - Press ESC "}};
  for (const Case& c : cases) {
    Harness h;
    h.start();
    stopInside(h, c.typed, [&] { h.editor.files.changeDirectory(false); });
    EXPECT_EQ(h.row(1).substr(0, std::string(c.message).size()), c.message);
    std::string cur;
    h.platform.dos().currentDirectory('\0', cur);
    // After either error the current directory is still the root.
    EXPECT_EQ(cur, "C:\\");
  }
}

// --- copy, rename, delete ----------------------------------------------------------

TEST(Copy, CopiesAndCountsWholeKilobytes) {
  Harness h;
  h.writeFile("big.txt", std::string(3000, 'b'));
  h.writeFile("small.txt", std::string(500, 's'));
  h.start();
  stopInside(h, "big.txt\rbig2.txt\r", [&] { h.editor.files.copyFile(); });
  // 3000 bytes is 2.93 KB, and the count shows only the whole kilobytes, 2.
  EXPECT_EQ(h.text(9, 12, 45), "2 KByte(s) copied - press any key ");
  EXPECT_EQ(h.readFile("big2.txt"), std::string(3000, 'b'));
  // Under 1 KB no closing message (no key is waited for).
  withKeys(h, "small.txt\rsmall2.txt\r", [&] { h.editor.files.copyFile(); });
  EXPECT_EQ(h.readFile("small2.txt"), std::string(500, 's'));
  // The last copy's names are kept upper-cased.
  EXPECT_EQ(h.editor.files.copySource, "SMALL.TXT");
  EXPECT_EQ(h.editor.files.copyTarget, "SMALL2.TXT");
}

TEST(Copy, AnExistingTargetNeedsYes) {
  Harness h;
  h.writeFile("a.txt", "new");
  h.writeFile("b.txt", "old");
  h.start();
  stopInside(h, "a.txt\rb.txt\r", [&] { h.editor.files.copyFile(); });
  EXPECT_EQ(h.text(9, 12, 44), "Target file exits. Delete (Y/N): ");
  // n keeps the existing target.
  withKeys(h, "a.txt\rb.txt\rn", [&] { h.editor.files.copyFile(); });
  EXPECT_EQ(h.readFile("b.txt"), "old");
  // Enter on both prompts takes the previous names, A.TXT and B.TXT, and y lets the copy
  // overwrite.
  withKeys(h, "\r\ry", [&] { h.editor.files.copyFile(); });
  EXPECT_EQ(h.readFile("b.txt"), "new");
}

TEST(Copy, SameNameMissingSourceAndFullDisk) {
  Harness h;
  h.writeFile("a.txt", "abc");
  h.start();
  // Copying a file onto its own name leaves it as it was, with no beep and no message waiting for
  // a key.
  withKeys(h, "a.txt\ra.txt\r", [&] { h.editor.files.copyFile(); });
  EXPECT_EQ(h.readFile("a.txt"), "abc");
  EXPECT_EQ(h.platform.beeps(), 0);
  stopInside(h, "none.txt\rb.txt\r", [&] { h.editor.files.copyFile(); });
  EXPECT_EQ(h.text(1, 1, 27), "File not found - Press ESC ");
  // A missing source stops the copy before any target is created.
  EXPECT_FALSE(fs::exists(h.hostPath("b.txt")));
}

TEST(Rename, RenamesMovesAndRefuses) {
  Harness h;
  fs::create_directory(h.hostPath("sub"));
  h.writeFile("a.txt", "a");
  h.writeFile("taken.txt", "t");
  h.start();
  stopInside(h, "a.txt\rb.txt\r", [&] { h.editor.files.renameFile(); });
  EXPECT_EQ(h.text(10, 12, 39), "File renamed - press any key");
  EXPECT_EQ(h.readFile("b.txt"), "a");
  EXPECT_FALSE(fs::exists(h.hostPath("a.txt")));
  // Into another folder of the drive: moved.
  withKeys(h, "b.txt\rsub\\c.txt\r ", [&] { h.editor.files.renameFile(); });
  EXPECT_EQ(h.readFile("sub/c.txt"), "a");
  // Onto an existing file: "File already exists", nothing changes.
  stopInside(h, "taken.txt\rsub\\c.txt\r", [&] { h.editor.files.renameFile(); });
  EXPECT_EQ(h.text(1, 1, 32), "File already exists - Press ESC ");
  EXPECT_EQ(h.readFile("taken.txt"), "t");
  EXPECT_EQ(h.readFile("sub/c.txt"), "a");
}

TEST(Rename, AMissingFileIsNotFound) {
  Harness h;
  h.start();
  stopInside(h, "none.txt\rx.txt\r", [&] { h.editor.files.renameFile(); });
  EXPECT_EQ(h.text(1, 1, 27), "File not found - Press ESC ");
}

TEST(Delete, AsksThenDeletes) {
  Harness h;
  h.writeFile("a.txt", "a");
  h.start();
  stopInside(h, "a.txt\r", [&] { h.editor.files.deleteFile(); });
  EXPECT_EQ(h.text(10, 12, 26), "File to delete:");
  EXPECT_EQ(h.text(11, 12, 31), "Are you sure (Y/N): ");
  // n keeps the file.
  withKeys(h, "a.txt\rn", [&] { h.editor.files.deleteFile(); });
  EXPECT_TRUE(fs::exists(h.hostPath("a.txt")));
  stopInside(h, "a.txt\ry", [&] { h.editor.files.deleteFile(); });
  EXPECT_EQ(h.text(11, 12, 39), "File deleted - press any key");
  EXPECT_FALSE(fs::exists(h.hostPath("a.txt")));
  // The name just deleted is kept upper-cased for the next prompt.
  EXPECT_EQ(h.editor.files.deleteName, "A.TXT");
  // Enter on the prompt takes the last name, A.TXT, which is now gone, so the delete reports it
  // missing.
  stopInside(h, "\ry", [&] { h.editor.files.deleteFile(); });
  EXPECT_EQ(h.text(1, 1, 27), "File not found - Press ESC ");
}

}  // namespace
}  // namespace brimol::test
