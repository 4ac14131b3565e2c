// Emergency copies: what a hang-up, a termination or a crash leaves of the
// changed documents: the bytes of each copy (in its document's form), where it
// goes (beside the file, under a free name, in the home folder when the
// folder takes nothing), and what standard error is told.
#include "files/emergency.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

// Collects the bare file names in one host folder, so a test can check that writing the copies
// left nothing there but the names it expects.
std::set<std::string> hostNames(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// Stands in for the signal: writeCopies writes each copy and returns what it tells standard error,
// one line per document, or an empty string when it writes nothing.
std::string copiesWritten(Harness& h) { return h.editor.emergency.writeCopies(); }

// One form to keep: the file's bytes before the edit, and the copy's bytes expected once "X" is
// typed at the start.
struct FormCase {
  const char* what;
  std::string file;
  std::string copy;  // after "X" is typed at the start
};

TEST(EmergencyCopies, ACopyHoldsTheTextInItsFilesForm) {
  // A single line of 300 bytes, so a line the editor may hold in pieces must come out of the copy
  // as one line again.
  const std::string longLine(300, 'a');
  const std::vector<FormCase> cases = {
      {"LF line ends stay LF", "one\ntwo\n", "Xone\ntwo\n"},
      {"CR LF line ends stay CR LF", "one\r\ntwo\r\n", "Xone\r\ntwo\r\n"},
      {"a missing last line end is added", "one\r\ntwo", "Xone\r\ntwo\r\n"},
      {"UTF-8 stays UTF-8", "caf\xC3\xA9\n", "Xcaf\xC3\xA9\n"},
      {"other bytes stay as they are", "caf\x82\r\n\xFE\r\n", "Xcaf\x82\r\n\xFE\r\n"},
      {"a long line is whole again", "short\n" + longLine + "\nend\n", "Xshort\n" + longLine + "\nend\n"},
  };
  // Each case runs in a fresh Harness with its own folder, so a copy from an earlier case cannot
  // push this one's name on to note.txt.save.1.
  for (const FormCase& c : cases) {
    Harness h;
    h.writeFile("note.txt", c.file);
    h.start("C:\\NOTE.TXT");
    h.type("X");
    EXPECT_EQ(copiesWritten(h), "brimol: the unsaved text of C:\\NOTE.TXT is in " + h.hostPath("note.txt.save") + "\n")
        << c.what;
    EXPECT_EQ(h.readFile("note.txt.save"), c.copy) << c.what;
    // The file itself keeps its old bytes: the copy goes beside it and never replaces it.
    EXPECT_EQ(h.readFile("note.txt"), c.file) << c.what;
  }
}

TEST(EmergencyCopies, AnOlderCopyIsNeverWrittenOver) {
  Harness h;
  h.writeFile("note.txt", "text\n");
  h.writeFile("note.txt.save", "first copy\n");
  h.writeFile("note.txt.save.1", "second copy\n");
  h.start("C:\\NOTE.TXT");
  h.type("new ");
  // With .save and .save.1 both taken, the next free suffix is .2, and neither older copy is
  // touched.
  EXPECT_EQ(copiesWritten(h), "brimol: the unsaved text of C:\\NOTE.TXT is in " + h.hostPath("note.txt.save.2") + "\n");
  EXPECT_EQ(h.readFile("note.txt.save"), "first copy\n");
  EXPECT_EQ(h.readFile("note.txt.save.1"), "second copy\n");
  EXPECT_EQ(h.readFile("note.txt.save.2"), "new text\n");
  // The copies are the owner's alone.
  struct stat st {};
  ASSERT_EQ(::stat(h.hostPath("note.txt.save.2").c_str(), &st), 0);
  // Only the owner's read and write bits may be set, 0600, with nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(EmergencyCopies, AnUnchangedDocumentLeavesNothingAndOnlyTheFirstCallWrites) {
  Harness h;
  h.writeFile("note.txt", "text\n");
  h.start("C:\\NOTE.TXT");
  // No document changed, so nothing is said and the folder still holds only note.txt.
  EXPECT_EQ(copiesWritten(h), "");
  EXPECT_EQ(hostNames(h.dir.path()), (std::set<std::string>{"note.txt"}));
  // Saved after a change: unchanged again.
  h.type("x");
  // F2 saves, which clears the changed state, so the signal finds nothing to keep.
  h.press(scan::kF2);
  EXPECT_EQ(copiesWritten(h), "");
  EXPECT_FALSE(fs::exists(h.hostPath("note.txt.save")));
  // A second signal finds the copies written already.
  Harness twice;
  twice.writeFile("note.txt", "text\n");
  twice.start("C:\\NOTE.TXT");
  twice.type("x");
  EXPECT_NE(copiesWritten(twice), "");
  // The second call says nothing; a note.txt.save.1 would show that a second copy was made.
  EXPECT_EQ(copiesWritten(twice), "");
  EXPECT_FALSE(fs::exists(twice.hostPath("note.txt.save.1")));
}

TEST(EmergencyCopies, AnUnnamedDocumentIsBrimolSaveInTheCurrentFolder) {
  Harness h;
  h.writeFile("brimol.save", "an older one\n");
  h.start();
  h.type("no name\r");
  h.type("yet");
  // brimol.save is taken, so the unnamed document goes to brimol.save.1 in the current folder, and
  // the older file keeps its text.
  EXPECT_EQ(copiesWritten(h),
            "brimol: the unsaved text of the unnamed document is in " + h.hostPath("brimol.save.1") + "\n");
  // A new document's form: CR LF.
  EXPECT_EQ(h.readFile("brimol.save.1"), "no name\r\nyet\r\n");
  EXPECT_EQ(h.readFile("brimol.save"), "an older one\n");
}

TEST(EmergencyCopies, TheCopyFollowsTheDocumentsNewName) {
  Harness h;
  h.writeFile("note.txt", "text\n");
  fs::create_directory(h.hostPath("sub"));
  h.start("C:\\NOTE.TXT");
  // Save As under another name, then a change.
  h.platform.pushText("C:\\SUB\\OTHER.TXT\r");
  // The name comes from the queued text; after Save As the document is C:\SUB\OTHER.TXT, so its
  // copy goes into sub, and nothing is written beside note.txt.
  ASSERT_TRUE(h.editor.writer.saveAs());
  h.type("y");
  EXPECT_EQ(copiesWritten(h),
            "brimol: the unsaved text of C:\\SUB\\OTHER.TXT is in " + h.hostPath("sub/other.txt.save") + "\n");
  EXPECT_EQ(h.readFile("sub/other.txt.save"), "ytext\n");
  EXPECT_FALSE(fs::exists(h.hostPath("note.txt.save")));
}

TEST(EmergencyCopies, AFolderThatTakesNothingSendsTheCopyHome) {
  Harness h;
  fs::create_directories(h.hostPath("ro"));
  h.writeFile("ro/note.txt", "text\n");
  fs::create_directories(h.hostPath("gone"));
  h.writeFile("gone/other.txt", "more\n");
  fs::create_directories(h.hostPath("home"));
  h.platform.setEnv("HOME", h.hostPath("home"));
  h.start("C:\\RO\\NOTE.TXT");
  h.type("a");
  h.editor.windows.openSecondWindow(8, "C:\\GONE\\OTHER.TXT");
  h.type("b");
  // The folder of one file cannot be written, that of the other is gone.
  ::chmod(h.dir.path().c_str(), 0755);
  ::chmod(h.hostPath("home").c_str(), 0777);
  ::chmod(h.hostPath("ro").c_str(), 0555);
  // With gone removed, the second window's file has no folder left, while ro still exists but
  // takes no new file.
  fs::remove_all(h.hostPath("gone"));
  // The superuser writes anywhere: write as somebody else.
  const bool root = ::geteuid() == 0;
  // Permissions do not stop the superuser, so the copies are written as user 65534, and the
  // effective user is set back to 0 right after the call.
  if (root) {
    ASSERT_EQ(::seteuid(65534), 0);
  }
  std::string said = copiesWritten(h);
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  ::chmod(h.hostPath("ro").c_str(), 0755);
  // The expected order puts the second window's document first, then the first window's, each in
  // the home folder under its file's name plus .save.
  EXPECT_EQ(said, "brimol: the unsaved text of C:\\GONE\\OTHER.TXT is in " + h.hostPath("home/other.txt.save") +
                      "\nbrimol: the unsaved text of C:\\RO\\NOTE.TXT is in " + h.hostPath("home/note.txt.save") +
                      "\n");
  EXPECT_EQ(h.readFile("home/note.txt.save"), "atext\n");
  EXPECT_EQ(h.readFile("home/other.txt.save"), "bmore\n");
  // ro holds only note.txt afterwards: no copy, whole or partial, was left in it.
  EXPECT_EQ(hostNames(h.hostPath("ro")), (std::set<std::string>{"note.txt"}));
}

TEST(EmergencyCopies, NowhereToWriteIsSaid) {
  Harness h;
  fs::create_directories(h.hostPath("gone"));
  h.writeFile("gone/note.txt", "text\n");
  h.start("C:\\GONE\\NOTE.TXT");
  h.type("a");
  fs::remove_all(h.hostPath("gone"));
  // Neither the file's folder nor the home folder exists, so the message says that the copy could
  // not be written instead of naming a path.
  h.platform.setEnv("HOME", h.hostPath("no-such-home"));
  EXPECT_EQ(copiesWritten(h), "brimol: the unsaved text of C:\\GONE\\NOTE.TXT could not be written: neither its "
                              "folder nor the home folder would take it\n");
}

TEST(EmergencyCopies, EachChangedDocumentOfTwoWindowsGetsItsCopy) {
  Harness h;
  h.writeFile("a.txt", "first\n");
  h.writeFile("b.txt", "second\r\n");
  h.start("C:\\A.TXT");
  h.editor.windows.openSecondWindow(8, "C:\\B.TXT");
  h.type("2");
  // Only the second window's document changed.
  EXPECT_EQ(copiesWritten(h), "brimol: the unsaved text of C:\\B.TXT is in " + h.hostPath("b.txt.save") + "\n");
  // b.txt's CR LF line ends are kept in its copy, just as a.txt's LF line ends are kept in the
  // second case.
  EXPECT_EQ(h.readFile("b.txt.save"), "2second\r\n");
  EXPECT_FALSE(fs::exists(h.hostPath("a.txt.save")));

  Harness both;
  both.writeFile("a.txt", "first\n");
  both.writeFile("b.txt", "second\r\n");
  both.start("C:\\A.TXT");
  both.type("1");
  both.editor.windows.openSecondWindow(8, "C:\\B.TXT");
  both.type("2");
  // Both documents changed, so each gets a copy beside its own file, in its own file's form.
  EXPECT_NE(copiesWritten(both), "");
  EXPECT_EQ(both.readFile("a.txt.save"), "1first\n");
  EXPECT_EQ(both.readFile("b.txt.save"), "2second\r\n");
}

TEST(EmergencyCopies, TheMachineKnowsTheCopiesOnlyWhileTheEditorLives) {
  TempDir dir;
  HeadlessPlatform platform(dir.path(), dir.path());
  {
    Editor editor(platform);
    EXPECT_EQ(platform.emergencyHook(), nullptr);
    platform.pushKey(27);
    editor.app.startup("");
    // After startup the platform holds the editor's emergency object; leaving the block destroys
    // the editor, and the hook must be null again afterwards.
    EXPECT_EQ(platform.emergencyHook(), &editor.emergency);
  }
  // A signal after the editor is gone must not read its freed text.
  EXPECT_EQ(platform.emergencyHook(), nullptr);
}

}  // namespace
}  // namespace brimol::test
