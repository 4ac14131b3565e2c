// Nothing a user has is lost through a file: a document read only in part
// replaces its file only after a yes; read-only files open; hard links see
// a save; a failed save leaves no temporary file behind, not even while its
// error is shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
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

// Names of unfinished saves (the temporary files beside their targets).
int temporaries(const std::string& dir) {
  int n = 0;
  for (const std::string& name : hostNames(dir))
    if (name.find(".brimol-") != std::string::npos) ++n;
  return n;
}

void pressThen(Harness& h, uint8_t scanCode, const std::string& keys) {
  h.platform.pushExtended(scanCode);
  h.platform.pushText(keys);
  h.run();
}

// The text of the screen rows from..to, for finding a question box.
std::string rows(Harness& h, int from, int to) {
  std::string s;
  for (int r = from; r <= to; ++r) s += h.row(r) + "\n";
  return s;
}

// --- a document read only in part ------------------------------------------------------

std::string numberedLines(int n) {
  std::string s;
  char buf[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "line %06d\r\n", i);
    s += buf;
  }
  return s;
}

// Opens huge.txt (40000 lines) with memory for a few thousand of them; the
// "File too big" report is answered.
void openInPart(Harness& h, const std::string& bytes) {
  h.writeFile("huge.txt", bytes);
  h.start();
  Heap& heap = h.platform.heap();
  heap.setBudget(heap.used() + 200000);
  // Keys typed while reading go into the queue, one a chunk; the report
  // throws them away and waits for an Esc of its own.
  for (int i = 0; i < 100; ++i) h.platform.pushKey(27);
  h.editor.doc.documentName = "C:\\HUGE.TXT";
  h.editor.files.openFile(false);
  h.platform.clearKeys();
  ASSERT_TRUE(h.editor.doc.file.partial);
}

TEST(PartialRead, SaveAsksNamingWhatIsLostAndNoKeepsTheFile) {
  const std::string whole = numberedLines(40000);
  Harness h;
  openInPart(h, whole);
  const long unread = 40000 - static_cast<long>(h.lines().size());
  ASSERT_GT(unread, 0);
  EXPECT_EQ(h.editor.doc.file.unreadLines, unread);
  // The document differs from its file.
  EXPECT_TRUE(h.editor.doc.textChanged);
  const std::string question = "File read in part: saving loses its last " + std::to_string(unread) + " lines. Save (Y/N)?";
  EXPECT_EQ(DocumentWriter::partialSaveQuestion(unread), question);
  h.platform.pushExtended(scan::kF2);
  h.platform.pushAction([&] { EXPECT_NE(rows(h, 10, 13).find(question), std::string::npos) << rows(h, 10, 13); });
  h.platform.pushText("n");
  h.run();
  EXPECT_TRUE(h.readFile("huge.txt") == whole);
  EXPECT_EQ(hostNames(h.dir.path()), std::set<std::string>{"huge.txt"});
  EXPECT_TRUE(h.editor.doc.textChanged);
  // Yes writes what is in memory; the backup keeps the whole old file.
  pressThen(h, scan::kF2, "y");
  EXPECT_TRUE(h.readFile("huge.txt") == whole.substr(0, whole.size() - 13 * static_cast<std::size_t>(unread)));
  EXPECT_TRUE(h.readFile("huge.bak") == whole);
  EXPECT_FALSE(h.editor.doc.textChanged);
  EXPECT_FALSE(h.editor.doc.file.partial);
}

TEST(PartialRead, QuitAsksAndAFailedSaveKeepsTheEditorRunning) {
  const std::string whole = numberedLines(40000);
  Harness h;
  openInPart(h, whole);
  // Alt-X: the text differs from the file, so Quit asks to save; the save
  // asks again; No there returns to editing with the file whole.
  pressThen(h, scan::kAltX, "yn");
  EXPECT_FALSE(h.editor.app.exitRequested);
  EXPECT_TRUE(h.readFile("huge.txt") == whole);
  // No at Quit's own question leaves the file as it is and ends.
  pressThen(h, scan::kAltX, "n");
  EXPECT_TRUE(h.editor.app.exitRequested);
  EXPECT_TRUE(h.readFile("huge.txt") == whole);
}

TEST(PartialRead, SaveAsAsksOnlyForTheSameFile) {
  const std::string whole = numberedLines(40000);
  Harness h;
  openInPart(h, whole);
  // The same file under another spelling of its name: asked (and refused).
  pressThen(h, scan::kCtrlF2, "huge.txt\ryn");
  EXPECT_TRUE(h.readFile("huge.txt") == whole);
  EXPECT_EQ(h.editor.doc.documentName, "C:\\HUGE.TXT");
  // Another file: no question; the document is then that file's, whole.
  pressThen(h, scan::kCtrlF2, "part.txt\r");
  const std::string part = h.readFile("part.txt");
  EXPECT_TRUE(part == whole.substr(0, part.size()));
  EXPECT_GT(part.size(), 0u);
  EXPECT_EQ(h.editor.doc.documentName, "C:\\PART.TXT");
  EXPECT_FALSE(h.editor.doc.file.partial);
  h.press(scan::kF2);  // no question now: the script holds no answer
  EXPECT_TRUE(h.readFile("part.txt") == part);
  EXPECT_TRUE(h.readFile("huge.txt") == whole);
}

TEST(PartialRead, ControlUAlsoCountsAsReadInPart) {
  Harness h;
  h.writeFile("big.txt", numberedLines(10000));  // four chunks
  h.platform.pushKey(21);                        // ^U while reading
  h.platform.pushKey(27);
  h.start("C:\\BIG.TXT");
  // The first chunk held 2500 whole lines and the start of the next.
  ASSERT_EQ(h.lines().size(), 2501u);
  EXPECT_TRUE(h.editor.doc.file.partial);
  EXPECT_EQ(h.editor.doc.file.unreadLines, 7500);
  EXPECT_TRUE(h.editor.doc.textChanged);
  // A file read whole by the same chunk is not partial.
  Harness w;
  w.writeFile("small.txt", numberedLines(100));
  w.platform.pushKey(21);
  w.platform.pushKey(27);
  w.start("C:\\SMALL.TXT");
  EXPECT_EQ(w.lines().size(), 100u);
  EXPECT_FALSE(w.editor.doc.file.partial);
  EXPECT_FALSE(w.editor.doc.textChanged);
}

TEST(PartialRead, TheQuestionsWords) {
  EXPECT_EQ(DocumentWriter::partialSaveQuestion(1), "File read in part: saving loses its last line. Save (Y/N)?");
  EXPECT_EQ(DocumentWriter::partialSaveQuestion(-1), "File read in part: saving loses the rest of it. Save (Y/N)?");
}

// --- files that cannot be written ------------------------------------------------------

// Makes a file unwritable for as long as it lives: read-only permissions,
// and for the superuser (whom permissions do not stop) the immutable flag.
class Unwritable {
 public:
  explicit Unwritable(std::string path) : path_(std::move(path)) {
    ::chmod(path_.c_str(), 0444);
    if (::geteuid() == 0) immutable_ = setImmutable(true);
  }
  ~Unwritable() {
    if (immutable_) setImmutable(false);
    ::chmod(path_.c_str(), 0644);
  }
  bool works() const {
    int fd = ::open(path_.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
    return fd < 0;
  }

 private:
  bool setImmutable(bool on) {
    int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }
  std::string path_;
  bool immutable_ = false;
};

TEST(ReadOnlyFile, OpensAndOnlyTheSaveSaysItCannotWrite) {
  Harness h;
  h.writeFile("ro.txt", "look, do not touch\r\n");
  h.writeFile("ro.bak", "an older version\r\n");
  Unwritable guard(h.hostPath("ro.txt"));
  if (!guard.works()) GTEST_SKIP() << "no way to make a file unwritable here";
  h.start("C:\\RO.TXT");
  EXPECT_EQ(h.editor.messages.lastReported, 0);
  EXPECT_EQ(h.lines(), std::vector<std::string>{"look, do not touch"});
  EXPECT_EQ(h.text(3, 1, 18), "look, do not touch");
  EXPECT_EQ(h.platform.beeps(), 0);
  // ^K R reads it too.
  h.type("\x0Brro.txt\r");
  EXPECT_EQ(h.lines(), (std::vector<std::string>{"look, do not touch", "look, do not touch"}));
  h.platform.pushExtended(scan::kF2);
  h.platform.pushAction([&] { EXPECT_EQ(h.text(1, 1, 31), "File access denied - Press ESC "); });
  h.platform.pushKey(27);
  h.run();
  EXPECT_EQ(h.editor.messages.lastReported, doserr::kAccessDenied);
  EXPECT_EQ(h.readFile("ro.txt"), "look, do not touch\r\n");
  // The older backup is not given up for a save that cannot happen.
  EXPECT_EQ(h.readFile("ro.bak"), "an older version\r\n");
  EXPECT_EQ(hostNames(h.dir.path()), (std::set<std::string>{"ro.txt", "ro.bak"}));
  EXPECT_TRUE(h.editor.doc.textChanged);
}

// --- hard links ----------------------------------------------------------------------------

ino_t inodeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(HardLinks, EveryLinkSeesTheSavedText) {
  for (bool backups : {true, false}) {
    Harness h;
    fs::create_directories(h.hostPath("elsewhere"));
    h.writeFile("doc.txt", "old text\r\n");
    fs::create_hard_link(h.hostPath("doc.txt"), h.hostPath("elsewhere/same.txt"));
    const ino_t inode = inodeOf(h.hostPath("doc.txt"));
    h.start("C:\\DOC.TXT");
    h.editor.settings.makeBackups = backups;
    h.type("new ");
    h.press(scan::kF2);
    EXPECT_EQ(h.readFile("doc.txt"), "new old text\r\n") << backups;
    EXPECT_EQ(h.readFile("elsewhere/same.txt"), "new old text\r\n") << backups;
    EXPECT_EQ(inodeOf(h.hostPath("doc.txt")), inode) << backups;
    EXPECT_EQ(fs::hard_link_count(h.hostPath("doc.txt")), 2u) << backups;
    if (backups) {
      // The backup is a copy of its own, not a third link.
      EXPECT_EQ(h.readFile("doc.bak"), "old text\r\n");
      h.type("newer ");
      h.press(scan::kF2);
      EXPECT_EQ(h.readFile("elsewhere/same.txt"), "new newer old text\r\n");
      EXPECT_EQ(h.readFile("doc.bak"), "new old text\r\n");
    } else {
      EXPECT_FALSE(fs::exists(h.hostPath("doc.bak")));
    }
    EXPECT_EQ(temporaries(h.dir.path()), 0) << backups;
  }
}

TEST(HardLinks, AShorterTextLeavesNothingOfTheOld) {
  Harness h;
  h.writeFile("doc.txt", "a long first line\r\nsecond\r\nthird\r\n");
  fs::create_hard_link(h.hostPath("doc.txt"), h.hostPath("link.txt"));
  h.start("C:\\DOC.TXT");
  h.load({"short"});
  h.press(scan::kF2);
  EXPECT_EQ(h.readFile("link.txt"), "short\r\n");
  EXPECT_EQ(h.readFile("doc.bak"), "a long first line\r\nsecond\r\nthird\r\n");
}

TEST(HardLinks, AFailedSaveKeepsEveryLinksOldText) {
  std::string old;
  for (int i = 0; i < 300; ++i) old += "an old line of the document, number " + std::to_string(i) + "\r\n";
  Harness h;
  h.writeFile("doc.txt", old);
  fs::create_hard_link(h.hostPath("doc.txt"), h.hostPath("link.txt"));
  h.start("C:\\DOC.TXT");
  h.type("NEW ");
  {
    FileSizeLimit limit(4000);
    pressThen(h, scan::kF2, "\x1B\x1B");
  }
  EXPECT_EQ(h.editor.messages.lastReported, doserr::kDiskWriteError);
  EXPECT_EQ(h.readFile("doc.txt"), old);
  EXPECT_EQ(h.readFile("link.txt"), old);
  EXPECT_EQ(temporaries(h.dir.path()), 0);
  EXPECT_TRUE(h.editor.doc.textChanged);
}

TEST(HardLinks, NoWriteInPlaceWithoutACopyOfTheOldText) {
  // The in-place write keeps the old content aside first; when even that copy
  // cannot be made, the file is not touched.
  std::string old;
  for (int i = 0; i < 150; ++i) old += "an old line of the document, number " + std::to_string(i) + "\r\n";
  Harness h;
  h.writeFile("doc.txt", old);
  fs::create_hard_link(h.hostPath("doc.txt"), h.hostPath("link.txt"));
  h.start("C:\\DOC.TXT");
  h.editor.settings.makeBackups = false;
  h.load({"short"});
  h.editor.doc.textChanged = true;
  {
    FileSizeLimit limit(4000);  // the new text fits, a copy of the old does not
    pressThen(h, scan::kF2, "\x1B\x1B");
  }
  EXPECT_EQ(h.editor.messages.lastReported, doserr::kDiskWriteError);
  EXPECT_EQ(h.readFile("doc.txt"), old);
  EXPECT_EQ(h.readFile("link.txt"), old);
  EXPECT_EQ(temporaries(h.dir.path()), 0);
  EXPECT_TRUE(h.editor.doc.textChanged);
}

// --- a failed save's temporary file ------------------------------------------------------

TEST(FailedSave, NoTemporaryFileWhileTheErrorIsShown) {
  struct Case {
    const char* what;
    std::function<void(Harness&)> start;  // pushes the keys that write
  } cases[] = {
      {"Save", [](Harness& h) { h.platform.pushExtended(scan::kF2); }},
      {"Save As", [](Harness& h) {
         h.platform.pushExtended(scan::kCtrlF2);
         h.platform.pushText("other.txt\r");
       }},
      {"Copy", [](Harness& h) {
         h.editor.files.copySource = "DOC.TXT";
         h.editor.files.copyTarget = "COPY.TXT";
         h.platform.pushAction([&h] { h.editor.files.copyFile(); });
         h.platform.pushText("\r\r");
       }},
  };
  for (const Case& c : cases) {
    Harness h;
    h.writeFile("doc.txt", std::string(9000, 'x') + "\r\n");
    h.start("C:\\DOC.TXT");
    h.editor.settings.makeBackups = false;
    FileSizeLimit limit(1000);
    c.start(h);
    int seen = -1;
    h.platform.pushAction([&] {
      seen = temporaries(h.dir.path());
      EXPECT_EQ(h.text(1, 1, 29), "Disk write error - Press ESC ") << c.what;
    });
    h.platform.pushKey(27);
    h.run();
    EXPECT_EQ(seen, 0) << c.what;
    EXPECT_EQ(hostNames(h.dir.path()), std::set<std::string>{"doc.txt"}) << c.what;
  }
}

}  // namespace
}  // namespace brimol::test
