// Writing documents: the bytes written, Save with its backup, Save As, Write
// block, Quit's questions, and a save that fails on a full disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "support/file_size_limit.h"
#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> hostNames(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// Presses an extended key and types the keys that answer its dialogs (keys
// typed ahead of a report are thrown away with the queue: the report reads
// the key after them).
void pressThen(Harness& h, uint8_t scanCode, const std::string& keys) {
  h.platform.pushExtended(scanCode);
  h.platform.pushText(keys);
  h.run();
}

TEST(WriteLines, WritesEachLineUpToItsLastNonBlankWithItsLineEnd) {
  Harness h;
  h.writeFile("in.txt", "a  \r\n   \r\nwrapped\x8D\nend\r\n");
  h.start("C:\\IN.TXT");
  LineRecord* first = h.win().topLine;
  ASSERT_TRUE(h.editor.writer.writeLines("C:\\OUT.TXT", first));
  EXPECT_EQ(h.readFile("out.txt"), "a\r\n\r\nwrapped\r\nend\r\n");
  h.editor.settings.formatWS = true;
  ASSERT_TRUE(h.editor.writer.writeLines("C:\\OUT.TXT", first));
  EXPECT_EQ(h.readFile("out.txt"), "a\r\n\r\nwrapped\x8D\nend\r\n");
  // From a line in the middle: that line and the rest.
  ASSERT_TRUE(h.editor.writer.writeLines("C:\\TAIL.TXT", first->next->next));
  EXPECT_EQ(h.readFile("tail.txt"), "wrapped\x8D\nend\r\n");
}

TEST(WriteLines, ADocumentLargerThanTheBufferComesBackByteForByte) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += std::string(static_cast<std::size_t>(i % 97), 'a' + i % 26) + "\r\n";
  bytes += std::string(255, 'z') + "\r\n";
  Harness h;
  h.writeFile("in.txt", bytes);
  h.start("C:\\IN.TXT");
  ASSERT_TRUE(h.editor.writer.writeLines("C:\\OUT.TXT", h.win().topLine));
  EXPECT_EQ(h.readFile("out.txt"), bytes);
}

TEST(WriteLines, AFileThatCannotBeCreatedIsReported) {
  Harness h;
  h.start();
  EXPECT_THROW(h.editor.writer.writeLines("C:\\NODIR\\X.TXT", h.win().topLine), ScriptExhausted);
  EXPECT_EQ(h.text(1, 1, 27), "Path not found - Press ESC ");
}

TEST(Save, BackupNames) {
  struct Case {
    const char* doc;
    const char* bak;
  } cases[] = {
      {"C:\\LETTER.TXT", "C:\\LETTER.BAK"},
      {"C:\\README", "C:\\README.BAK"},
      {"C:\\WORK.OLD\\LETTER.TXT", "C:\\WORK.OLD\\LETTER.BAK"},
      {"C:\\WORK.OLD\\README", "C:\\WORK.OLD\\README.BAK"},
      {"C:\\A.B", "C:\\A.BAK"},
  };
  for (const Case& c : cases) EXPECT_EQ(DocumentWriter::backupName(c.doc), c.bak) << c.doc;
}

TEST(Save, KeepsThePreviousVersionAsBackup) {
  struct Case {
    const char* what;
    std::string file;    // host path of the document
    std::string dosName;
    std::string backup;  // host path of the backup, "" for none
  } cases[] = {
      {"with an extension", "letter.txt", "C:\\LETTER.TXT", "letter.bak"},
      {"without an extension", "readme", "C:\\README", "readme.bak"},
      {"a folder with a dot", "work.old/letter.txt", "C:\\WORK.OLD\\LETTER.TXT", "work.old/letter.bak"},
      {"a host name in mixed case", "Notes.Txt", "C:\\NOTES.TXT", "notes.bak"},
      {"a name holding .BAK", "old.bak", "C:\\OLD.BAK", ""},
  };
  for (const Case& c : cases) {
    Harness h;
    fs::create_directories(fs::path(h.hostPath(c.file)).parent_path());
    h.writeFile(c.file, "version 1\r\n");
    h.start(c.dosName);
    h.type("2");
    h.press(scan::kF2);
    EXPECT_EQ(h.readFile(c.file), "2version 1\r\n") << c.what;
    EXPECT_FALSE(h.editor.doc.textChanged) << c.what;
    if (!c.backup.empty()) {
      EXPECT_EQ(h.readFile(c.backup), "version 1\r\n") << c.what;
      // The next save replaces the older backup.
      h.type("3");
      h.press(scan::kF2);
      EXPECT_EQ(h.readFile(c.backup), "2version 1\r\n") << c.what;
      EXPECT_EQ(h.readFile(c.file), "23version 1\r\n") << c.what;
    }
    std::set<std::string> names = hostNames(fs::path(h.hostPath(c.file)).parent_path());
    EXPECT_EQ(names.size(), c.backup.empty() ? 1u : 2u) << c.what;
  }
}

TEST(Save, NoBackupWhenBackupsAreOffOrTheFileWasNew) {
  {
    Harness h;
    h.writeFile("letter.txt", "old\r\n");
    h.start("C:\\LETTER.TXT");
    h.editor.settings.makeBackups = false;
    h.type("x");
    h.press(scan::kF2);
    EXPECT_EQ(h.readFile("letter.txt"), "xold\r\n");
    EXPECT_FALSE(fs::exists(h.hostPath("letter.bak")));
  }
  {
    // Created through "File is new": none of its saves makes a backup.
    Harness h;
    h.platform.pushText("y");
    h.start("C:\\NEW.TXT");
    h.type("first");
    h.press(scan::kF2);
    h.type(" second");
    h.press(scan::kF2);
    EXPECT_EQ(h.readFile("new.txt"), "first second\r\n");
    EXPECT_EQ(hostNames(h.dir.path()), std::set<std::string>{"new.txt"});
  }
}

TEST(Save, KeepsPermissionsAndSymbolicLinks) {
  Harness h;
  fs::create_directories(h.hostPath("real"));
  h.writeFile("real/doc.txt", "old\r\n");
  ::chmod(h.hostPath("real/doc.txt").c_str(), 0600);
  fs::create_symlink("real/doc.txt", h.hostPath("doc.txt"));
  h.start("C:\\DOC.TXT");
  h.type("new ");
  h.press(scan::kF2);
  EXPECT_TRUE(fs::is_symlink(h.hostPath("doc.txt")));
  EXPECT_EQ(h.readFile("real/doc.txt"), "new old\r\n");
  EXPECT_EQ(h.readFile("doc.bak"), "old\r\n");
  struct stat st;
  ASSERT_EQ(::stat(h.hostPath("real/doc.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(Save, AFullDiskKeepsTheOldFileAndTheText) {
  std::string old;
  for (int i = 0; i < 300; ++i) old += "an old line of the document, number " + std::to_string(i) + "\r\n";
  Harness h;
  h.writeFile("doc.txt", old);
  h.start("C:\\DOC.TXT");
  h.type("NEW ");
  {
    FileSizeLimit limit(4000);
    // Keys typed ahead go into the queue, which the report empties: the
    // second Esc is the one it reads.
    pressThen(h, scan::kF2, "\x1B\x1B");
  }
  EXPECT_EQ(h.platform.beeps(), 1);
  EXPECT_EQ(h.readFile("doc.txt"), old);
  EXPECT_TRUE(h.editor.doc.textChanged);
  EXPECT_EQ(h.lines().front(), "NEW an old line of the document, number 0");
  // No unfinished file is left behind; the backup holds the old text too.
  EXPECT_EQ(hostNames(h.dir.path()), (std::set<std::string>{"doc.txt", "doc.bak"}));
  // With room again the same save succeeds.
  h.press(scan::kF2);
  EXPECT_EQ(h.readFile("doc.txt").substr(0, 45), "NEW an old line of the document, number 0\r\nan");
  EXPECT_FALSE(h.editor.doc.textChanged);
}

TEST(Save, TheWriteErrorIsShown) {
  Harness h;
  h.writeFile("doc.txt", std::string(9000, 'x'));
  h.start("C:\\DOC.TXT");
  FileSizeLimit limit(1000);
  EXPECT_THROW(h.press(scan::kF2), ScriptExhausted);
  EXPECT_EQ(h.text(1, 1, 29), "Disk write error - Press ESC ");
}

// --- Save As ---------------------------------------------------------------------

TEST(SaveAs, NamesTheDocumentAndWritesIt) {
  Harness h;
  h.start();
  h.type("hello");
  pressThen(h, scan::kF2, "new.txt\r");  // unnamed: Save asks for a name
  EXPECT_EQ(h.readFile("new.txt"), "hello\r\n");
  EXPECT_EQ(h.editor.doc.documentName, "C:\\NEW.TXT");
  EXPECT_FALSE(h.editor.doc.unnamed);
  EXPECT_FALSE(h.editor.doc.textChanged);
  EXPECT_EQ(h.editor.writer.saveAsName, "NEW.TXT");
  EXPECT_EQ(h.text(1, 1, 17), "File: C:\\NEW.TXT ");
  // Ctrl-F2 offers the name again.
  EXPECT_THROW(h.press(scan::kCtrlF2), ScriptExhausted);
  EXPECT_EQ(h.text(10, 3, 19), "Filename: NEW.TXT");
}

TEST(SaveAs, AnExistingFileIsOnlyOverwrittenAfterYes) {
  Harness h;
  h.writeFile("there.txt", "keep me\r\n");
  h.start();
  h.type("mine");
  {
    Harness p;  // stopped at the question
    p.writeFile("there.txt", "x");
    p.start();
    EXPECT_THROW(pressThen(p, scan::kCtrlF2, "there.txt\r"), ScriptExhausted);
    EXPECT_EQ(p.text(11, 3, 33), "File exists. Continue (Y/N)?   ");
  }
  pressThen(h, scan::kCtrlF2, "there.txt\rn");
  EXPECT_EQ(h.readFile("there.txt"), "keep me\r\n");
  EXPECT_EQ(h.editor.writer.saveAsName, "THERE.TXT");  // as typed
  EXPECT_EQ(h.editor.doc.documentName, "");
  EXPECT_TRUE(h.editor.doc.textChanged);
  pressThen(h, scan::kCtrlF2, "\ry");  // the offered name, then Y
  EXPECT_EQ(h.readFile("there.txt"), "mine\r\n");
  EXPECT_EQ(h.editor.doc.documentName, "C:\\THERE.TXT");
}

TEST(SaveAs, EscOrAnEmptyNameWritesNothing) {
  Harness h;
  h.start();
  h.type("text");
  h.editor.writer.saveAsName = "OLD.TXT";
  pressThen(h, scan::kCtrlF2, "\x1B");
  EXPECT_EQ(h.editor.writer.saveAsName, "");
  EXPECT_EQ(hostNames(h.dir.path()), std::set<std::string>{});
  EXPECT_TRUE(h.editor.doc.textChanged);
}

// --- Write block -------------------------------------------------------------------

// Marks a block the way the block marks keep it: the begin line from column
// b to its end, every line between whole, the end line up to column e.
void markBlock(Harness& h, int beginLine, int b, int endLine, int e) {
  LineRecord* l = h.win().topLine;
  while (l->prev) l = l->prev;
  for (int n = 1; l; l = l->next, ++n) {
    l->blockStart = l->blockEnd = 0;
    if (n == beginLine) {
      h.editor.block.begin = l;
      l->blockStart = static_cast<uint8_t>(b);
      l->blockEnd = static_cast<uint8_t>(beginLine == endLine ? e : l->capacity);
    } else if (n > beginLine && n < endLine) {
      l->blockStart = 1;
      l->blockEnd = static_cast<uint8_t>(l->capacity);
    }
    if (n == endLine) {
      h.editor.block.end = l;
      if (beginLine != endLine) {
        l->blockStart = 1;
        l->blockEnd = static_cast<uint8_t>(e);
      }
    }
  }
  h.editor.block.complete = true;
}

TEST(WriteBlock, WritesTheMarkedTextAndLeavesTheDocumentAlone) {
  struct Case {
    const char* what;
    int beginLine, b, endLine, e;
    std::string bytes;
  } cases[] = {
      {"within one line", 1, 5, 1, 7, "two\r\n"},
      {"over three lines", 1, 5, 3, 2, "two\r\nthree\r\nfo\r\n"},
      {"end column 0: up to the line before", 1, 5, 3, 0, "two\r\nthree\r\n"},
      {"two adjacent lines", 2, 2, 3, 3, "hree\r\nfou\r\n"},
      {"adjacent, end column 0", 2, 2, 3, 0, "hree\r\n"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("doc.txt", "one two\r\nthree\r\nfour\r\n");
    h.start("C:\\DOC.TXT");
    markBlock(h, c.beginLine, c.b, c.endLine, c.e);
    h.platform.pushText("\x0Bwblock.txt\r");
    h.run();
    EXPECT_EQ(h.readFile("block.txt"), c.bytes) << c.what;
    EXPECT_EQ(h.editor.reader.readWriteName, "BLOCK.TXT") << c.what;
    // The document, its links both ways, and its state are as they were.
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"one two", "three", "four"})) << c.what;
    LineRecord* l = h.win().topLine;
    EXPECT_EQ(l->next->prev, l) << c.what;
    EXPECT_EQ(l->next->next->prev, l->next) << c.what;
    EXPECT_EQ(l->next->next->next, nullptr) << c.what;
    EXPECT_FALSE(h.editor.doc.textChanged) << c.what;
    EXPECT_EQ(h.editor.doc.documentName, "C:\\DOC.TXT") << c.what;
    EXPECT_EQ(h.editor.lines.liveLines(), 3u) << c.what;
  }
}

TEST(WriteBlock, WithoutABlockSaysSo) {
  Harness h;
  h.start();
  EXPECT_THROW(h.type("\x0Bw"), ScriptExhausted);
  EXPECT_EQ(h.text(1, 1, 32), "No block is defined - Press ESC ");
}

// --- Quit --------------------------------------------------------------------------

TEST(Quit, AsksAboutChangedTextOnly) {
  {
    Harness h;
    h.writeFile("doc.txt", "text\r\n");
    h.start("C:\\DOC.TXT");
    h.press(scan::kAltX);
    EXPECT_TRUE(h.editor.app.exitRequested);
  }
  {
    Harness h;
    h.writeFile("doc.txt", "text\r\n");
    h.start("C:\\DOC.TXT");
    h.type("more ");
    EXPECT_THROW(h.press(scan::kAltX), ScriptExhausted);
    EXPECT_NE(h.screen().find("Text file has changed. Save (Y/N)?"), std::string::npos);
    EXPECT_FALSE(h.editor.app.exitRequested);
  }
}

TEST(Quit, TheAnswers) {
  struct Case {
    const char* what;
    std::string answer;
    bool exits;
    std::string file;
  } cases[] = {
      {"Esc returns to editing", "\x1B", false, "text\r\n"},
      {"N ends without saving", "n", true, "text\r\n"},
      {"Y saves and ends", "y", true, "more text\r\n"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("doc.txt", "text\r\n");
    h.start("C:\\DOC.TXT");
    h.type("more ");
    pressThen(h, scan::kAltX, c.answer);
    EXPECT_EQ(h.editor.app.exitRequested, c.exits) << c.what;
    EXPECT_EQ(h.readFile("doc.txt"), c.file) << c.what;
    if (!c.exits) {
      EXPECT_EQ(h.lines(), std::vector<std::string>{"more text"}) << c.what;
      EXPECT_TRUE(h.editor.doc.textChanged) << c.what;
    }
  }
}

TEST(Quit, AFailedSaveReturnsToEditing) {
  Harness h;
  fs::create_directories(h.hostPath("gone"));
  h.writeFile("gone/doc.txt", "text\r\n");
  h.start("C:\\GONE\\DOC.TXT");
  h.type("more ");
  fs::remove_all(h.hostPath("gone"));
  pressThen(h, scan::kAltX, "y\x1B\x1B");  // Y, then Esc for the error
  EXPECT_FALSE(h.editor.app.exitRequested);
  EXPECT_EQ(h.platform.beeps(), 1);
  EXPECT_EQ(h.lines(), std::vector<std::string>{"more text"});
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {



// The parts of the first and last lines that Write block writes are lines of
// their own, ended with CR LF whatever the kind of the line they came from;
// whole lines between keep their soft ends when "Format WS" is on.
TEST(WriteBlock, CutLinesEndWithCRLFEvenWhenTheirLineIsSoft) {
  struct Case {
    const char* what;
    int beginLine, b, endLine, e;
    std::string bytes;
  } cases[] = {
      {"within one soft line", 1, 5, 1, 7, "two\r\n"},
      {"over three soft lines", 1, 5, 3, 2, "two\r\nthree\x8D\nfo\r\n"},
      {"adjacent soft lines", 2, 2, 3, 3, "hree\r\nfou\r\n"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("doc.txt", "one two\x8D\nthree\x8D\nfour\x8D\nend\r\n");
    h.start("C:\\DOC.TXT");
    h.editor.settings.formatWS = true;
    markBlock(h, c.beginLine, c.b, c.endLine, c.e);
    h.type("\x0Bwblock.txt\r");
    EXPECT_EQ(h.readFile("block.txt"), c.bytes) << c.what;
    // The document itself is unchanged and still saves with its soft ends.
    ASSERT_TRUE(h.editor.writer.writeLines("C:\\SAME.TXT", h.line(1))) << c.what;
    EXPECT_EQ(h.readFile("same.txt"), "one two\x8D\nthree\x8D\nfour\x8D\nend\r\n") << c.what;
  }
}

// Rename and Delete remember what the field held when Enter was pressed,
// also an emptied field (Esc keeps the name as it was).
TEST(FileDialogs, AnEmptiedFieldIsRememberedAsEmpty) {
  Harness h;
  h.writeFile("a.txt", "a");
  h.start();
  const std::string erase(5, '\b');
  h.editor.files.renameName = "A.TXT";
  h.platform.pushText("\x1B");
  h.editor.files.renameFile();
  EXPECT_EQ(h.editor.files.renameName, "A.TXT");
  h.platform.pushText(erase + "\r");
  h.editor.files.renameFile();
  EXPECT_EQ(h.editor.files.renameName, "");

  h.editor.files.deleteName = "A.TXT";
  h.platform.pushText("\x1B");
  h.editor.files.deleteFile();
  EXPECT_EQ(h.editor.files.deleteName, "A.TXT");
  h.platform.pushText(erase + "\r");
  h.editor.files.deleteFile();
  EXPECT_EQ(h.editor.files.deleteName, "");
  EXPECT_TRUE(fs::exists(h.hostPath("a.txt")));
  // Each dialog's box is gone again.
  EXPECT_EQ(h.text(10, 10, 73), std::string(64, ' '));
  EXPECT_EQ(h.platform.beeps(), 0);
}

}  // namespace
}  // namespace brimol::test
