// The DOS view of the host file system: drive C: over a folder, names matched
// case-insensitively, aliases for long names, the 66-character limit, DOS
// error numbers, and saves that never lose the old file.
#include "platform/dos_fs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/file_size_limit.h"
#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

class DosFs : public ::testing::Test {
 protected:
  DosFs() : dos(dir.path(), dir.path()) {}

  std::string host(const std::string& rel) const { return dir.path() + "/" + rel; }
  void put(const std::string& rel, const std::string& bytes) const {
    fs::create_directories(fs::path(host(rel)).parent_path());
    std::ofstream f(host(rel), std::ios::binary);
    f << bytes;
  }
  std::string get(const std::string& rel) const {
    std::ifstream f(host(rel), std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
  }
  // Reads a whole file through the DOS view.
  int readAll(const std::string& dosName, std::string& out) {
    int h = 0;
    int err = dos.open(dosName, OpenMode::kRead, h);
    if (err) return err;
    char buf[4096];
    std::size_t got = 0;
    out.clear();
    do {
      err = dos.read(h, buf, sizeof buf, got);
      out.append(buf, got);
    } while (!err && got > 0);
    dos.close(h);
    return err;
  }
  int writeAll(const std::string& dosName, const std::string& bytes) {
    int h = 0;
    int err = dos.create(dosName, h);
    if (err) return err;
    std::size_t written = 0;
    err = dos.write(h, bytes.data(), bytes.size(), written);
    int closeErr = dos.close(h);
    return err ? err : closeErr;
  }
  std::vector<std::string> list(const std::string& mask, uint8_t attrs = 0) {
    std::vector<std::string> names;
    DosFindData d;
    for (int err = dos.findFirst(mask, attrs, d); !err; err = dos.findNext(d)) names.push_back(d.name);
    return names;
  }
  // Host names in the folder (to see that no temporary file is left).
  std::set<std::string> hostNames(const std::string& rel = "") const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(rel.empty() ? dir.path() : host(rel)))
      out.insert(e.path().filename().string());
    return out;
  }

  TempDir dir;
  DosFileSystem dos;
};

TEST_F(DosFs, NamesResolveCaseInsensitivelyAndExistingFilesKeepTheirHostNames) {
  put("Letter.txt", "old");
  put("Docs/Memo.TXT", "memo");
  std::string text;
  EXPECT_EQ(readAll("C:\\LETTER.TXT", text), 0);
  EXPECT_EQ(text, "old");
  EXPECT_EQ(readAll("c:\\docs\\memo.txt", text), 0);
  EXPECT_EQ(text, "memo");
  // Rewriting keeps the host spelling; a new file takes the lower-case form.
  EXPECT_EQ(writeAll("C:\\LETTER.TXT", "new"), 0);
  EXPECT_EQ(writeAll("C:\\DOCS\\NEWFILE.TXT", "x"), 0);
  EXPECT_EQ(dos.makeDirectory("C:\\ARCHIVE"), 0);
  EXPECT_EQ(hostNames(), (std::set<std::string>{"Letter.txt", "Docs", "archive"}));
  EXPECT_EQ(hostNames("Docs"), (std::set<std::string>{"Memo.TXT", "newfile.txt"}));
  EXPECT_EQ(get("Letter.txt"), "new");
  // Listings show the DOS names.
  EXPECT_EQ(list("C:\\DOCS\\*.*"), (std::vector<std::string>{"MEMO.TXT", "NEWFILE.TXT"}));
}

TEST_F(DosFs, LongNamesGetAliasesThatResolveBack) {
  put("longfilename.txt", "one");
  put("longfile-two.txt", "two");
  put("README", "r");
  put("my notes.text", "n");
  put(".hidden", "h");
  std::vector<std::string> names = list("*.*");
  EXPECT_EQ(names, (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT", "MYNOTE~1.TEX", "README"}));
  std::string text;
  EXPECT_EQ(readAll("C:\\LONGFI~1.TXT", text), 0);
  EXPECT_EQ(text, "two");
  EXPECT_EQ(readAll("LONGFI~2.TXT", text), 0);
  EXPECT_EQ(text, "one");
  EXPECT_EQ(readAll("MYNOTE~1.TEX", text), 0);
  EXPECT_EQ(text, "n");
  // The full long name, in any case, also names the file.
  EXPECT_EQ(readAll("C:\\LONGFILENAME.TXT", text), 0);
  EXPECT_EQ(text, "one");
  // Saving through the alias rewrites the long-named file.
  EXPECT_EQ(writeAll("C:\\LONGFI~2.TXT", "ONE"), 0);
  EXPECT_EQ(get("longfilename.txt"), "ONE");
  EXPECT_FALSE(fs::exists(host("longfi~2.txt")));
}

TEST_F(DosFs, AnAliasKeepsNamingItsFileWhenOthersAppear) {
  put("longfilename.txt", "mine");
  ASSERT_EQ(list("*.TXT"), (std::vector<std::string>{"LONGFI~1.TXT"}));
  // A file that sorts before it appears; the alias given out stays put.
  put("longfile-aaa.txt", "other");
  EXPECT_EQ(list("*.TXT"), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT"}));
  std::string text;
  EXPECT_EQ(readAll("C:\\LONGFI~1.TXT", text), 0);
  EXPECT_EQ(text, "mine");
  EXPECT_EQ(writeAll("C:\\LONGFI~1.TXT", "saved"), 0);
  EXPECT_EQ(get("longfilename.txt"), "saved");
  EXPECT_EQ(get("longfile-aaa.txt"), "other");
}

TEST_F(DosFs, AFolderKeptFromAnEarlierLookShowsEveryChangeMadeSince) {
  put("sub/first_long_name.txt", "1");
  put("sub/keep.txt", "k");
  // A folder whose last change is some seconds old is kept between looks.
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  ASSERT_EQ(list("SUB\\*.*"), (std::vector<std::string>{"FIRST_~1.TXT", "KEEP.TXT"}));
  std::string text;
  ASSERT_EQ(readAll("C:\\SUB\\FIRST_~1.TXT", text), 0);
  // Changes from outside, one right after the other: each one shows.
  put("sub/second_long_name.txt", "2");
  EXPECT_EQ(list("SUB\\*.*"), (std::vector<std::string>{"FIRST_~1.TXT", "KEEP.TXT", "SECOND~1.TXT"}));
  fs::rename(host("sub/keep.txt"), host("sub/kept.txt"));
  EXPECT_EQ(list("SUB\\*.*"), (std::vector<std::string>{"FIRST_~1.TXT", "KEPT.TXT", "SECOND~1.TXT"}));
  EXPECT_EQ(readAll("C:\\SUB\\KEEP.TXT", text), doserr::kFileNotFound);
  EXPECT_EQ(readAll("C:\\SUB\\KEPT.TXT", text), 0);
  EXPECT_EQ(text, "k");
  fs::remove(host("sub/first_long_name.txt"));
  EXPECT_EQ(list("SUB\\*.*"), (std::vector<std::string>{"KEPT.TXT", "SECOND~1.TXT"}));
  // And the editor's own changes.
  ASSERT_EQ(writeAll("C:\\SUB\\NEW.TXT", "n"), 0);
  EXPECT_EQ(list("SUB\\*.*"), (std::vector<std::string>{"KEPT.TXT", "NEW.TXT", "SECOND~1.TXT"}));
}

TEST_F(DosFs, SpellingsThatDifferOnlyInCaseGetDistinctNames) {
  put("README", "upper");
  put("readme", "lower");
  EXPECT_EQ(list("*"), (std::vector<std::string>{"README", "README~1"}));
  std::string text;
  EXPECT_EQ(readAll("C:\\README", text), 0);
  EXPECT_EQ(text, "upper");
  EXPECT_EQ(readAll("C:\\README~1", text), 0);
  EXPECT_EQ(text, "lower");
}

TEST_F(DosFs, PathsLongerThanTheLimitAreRefusedNotCut) {
  // "C:" and 6 folders of 8 letters with their separators make 56; a name
  // of 9 letters after one more separator makes 66, a name of 10 makes 67.
  std::string dosDir = "C:";
  std::string hostDir;
  for (int i = 0; i < 6; ++i) {
    std::string name = std::string(7, static_cast<char>('a' + i)) + std::to_string(i);
    hostDir += (hostDir.empty() ? "" : "/") + name;
    dosDir += "\\" + std::string(7, static_cast<char>('A' + i)) + std::to_string(i);
  }
  fs::create_directories(host(hostDir));
  std::string ok = dosDir + "\\ABCDE.TXT";  // 66 characters
  std::string tooLong = dosDir + "\\ABCDEF.TXT";
  ASSERT_EQ(ok.size(), 66u);
  EXPECT_EQ(writeAll(ok, "fits"), 0);
  EXPECT_EQ(get(hostDir + "/abcde.txt"), "fits");
  int h = 0;
  EXPECT_EQ(dos.create(tooLong, h), doserr::kPathNotFound);
  put(hostDir + "/abcdef.txt", "exists");
  EXPECT_EQ(dos.open(tooLong, OpenMode::kRead, h), doserr::kPathNotFound);
  // Nothing was created under a shortened name.
  EXPECT_EQ(hostNames(hostDir), (std::set<std::string>{"abcde.txt", "abcdef.txt"}));
  // The command-line form of such a path has no DOS name either.
  EXPECT_EQ(dos.dosPathOf(host(hostDir + "/abcdef.txt")), "");
  EXPECT_EQ(dos.dosPathOf(host(hostDir + "/abcde.txt")), ok);
}

TEST_F(DosFs, ErrorsComeOutAsDosNumbers) {
  put("file.txt", "x");
  put("sub/inner.txt", "y");
  int h = 0;
  DosFindData found;
  struct Case {
    const char* what;
    int got;
    int want;
  } cases[] = {
      {"open a missing file", dos.open("C:\\NONE.TXT", OpenMode::kRead, h), doserr::kFileNotFound},
      {"open in a missing folder", dos.open("C:\\NODIR\\A.TXT", OpenMode::kRead, h), doserr::kPathNotFound},
      {"open through a file", dos.open("C:\\FILE.TXT\\A.TXT", OpenMode::kRead, h), doserr::kPathNotFound},
      {"open on drive A:", dos.open("A:\\FILE.TXT", OpenMode::kRead, h), doserr::kInvalidDrive},
      {"open a folder", dos.open("C:\\SUB", OpenMode::kReadWrite, h), doserr::kAccessDenied},
      {"create in a missing folder", dos.create("C:\\NODIR\\A.TXT", h), doserr::kPathNotFound},
      {"create over a folder", dos.create("C:\\SUB", h), doserr::kAccessDenied},
      {"create on drive D:", dos.create("D:\\A.TXT", h), doserr::kInvalidDrive},
      {"rename onto an existing file", dos.rename("C:\\FILE.TXT", "C:\\SUB\\INNER.TXT"), doserr::kAccessDenied},
      {"rename a missing file", dos.rename("C:\\NONE.TXT", "C:\\X.TXT"), doserr::kFileNotFound},
      {"delete a missing file", dos.remove("C:\\NONE.TXT"), doserr::kFileNotFound},
      {"delete a folder", dos.remove("C:\\SUB"), doserr::kAccessDenied},
      {"change to a missing folder", dos.changeDirectory("C:\\NODIR"), doserr::kPathNotFound},
      {"change to drive B:", dos.changeDirectory("B:\\"), doserr::kInvalidDrive},
      {"list a missing folder", dos.findFirst("C:\\NODIR\\*.*", 0, found),
       doserr::kPathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The fifteenth open file is refused.
  std::vector<int> handles;
  int err = 0;
  for (int i = 0; i < 20 && !err; ++i) {
    err = dos.open("C:\\FILE.TXT", OpenMode::kRead, h);
    if (!err) handles.push_back(h);
  }
  EXPECT_EQ(err, doserr::kTooManyOpenFiles);
  EXPECT_EQ(handles.size(), 15u);
  for (int x : handles) dos.close(x);
}

TEST_F(DosFs, AnUnreadableFileIsAccessDenied) {
  put("secret.txt", "x");
  ::chmod(host("secret.txt").c_str(), 0);
  ::chmod(dir.path().c_str(), 0755);
  // The superuser reads everything: look at the file as somebody else.
  bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::seteuid(65534), 0);
  }
  int h = 0;
  int err = dos.open("C:\\SECRET.TXT", OpenMode::kReadWrite, h);
  int errRead = dos.open("C:\\SECRET.TXT", OpenMode::kRead, h);
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  EXPECT_EQ(err, doserr::kAccessDenied);
  EXPECT_EQ(errRead, doserr::kAccessDenied);
}

TEST_F(DosFs, HostPathsTurnIntoDosPaths) {
  put("Docs/Letter.txt", "x");
  put("verylongfoldername/a.txt", "x");
  ASSERT_EQ(dos.changeDirectory("C:\\DOCS"), 0);
  struct Case {
    std::string hostPath;
    std::string want;
  } cases[] = {
      {"Letter.txt", "C:\\DOCS\\LETTER.TXT"},             // relative, existing
      {"letter.txt", "C:\\DOCS\\LETTER.TXT"},             // a spelling the host lacks: new, upper-cased
      {"./sub/../new.txt", "C:\\DOCS\\NEW.TXT"},          // "." and ".." folded; a new file
      {"../verylongfoldername/a.txt", "C:\\VERYLO~1\\A.TXT"},  // long folder names as aliases
      {host("Docs/Letter.txt"), "C:\\DOCS\\LETTER.TXT"},  // absolute
      {"My Long Notes.txt", "C:\\DOCS\\MY LONG NOTES.TXT"},  // a new long name keeps its letters
      {host(""), "C:\\"},
      {"nodir/x.txt", ""},                                // a folder that does not exist
      {"/definitely/outside/x.txt", ""},                  // outside drive C:
  };
  for (const Case& c : cases) EXPECT_EQ(dos.dosPathOf(c.hostPath), c.want) << c.hostPath;
  // The long new name is created under its lower-case host form.
  EXPECT_EQ(writeAll(dos.dosPathOf("My Long Notes.txt"), "n"), 0);
  EXPECT_EQ(get("Docs/my long notes.txt"), "n");
}

TEST_F(DosFs, TheCurrentDirectoryInDosForm) {
  fs::create_directories(host("program files"));
  ASSERT_EQ(dos.changeDirectory("\\program files"), 0);
  std::string cur;
  dos.currentDirectory('\0', cur);
  EXPECT_EQ(cur, "C:\\PROGRA~1");
  EXPECT_EQ(dos.currentDirectory('A', cur), doserr::kInvalidDrive);
  EXPECT_EQ(dos.currentHostDirectory(), host("program files"));
}

TEST_F(DosFs, ListingsShowOrdinaryFilesMatchingTheMask) {
  put("a.txt", "");
  put("b.txt", "");
  put("ab.doc", "");
  put("noext", "");
  put(".profile", "");
  fs::create_directories(host("dir.txt"));
  EXPECT_EQ(list("*.TXT"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(list("?.*"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(list("A*.*"), (std::vector<std::string>{"A.TXT", "AB.DOC"}));
  EXPECT_EQ(list("NOEXT"), (std::vector<std::string>{"NOEXT"}));
  EXPECT_EQ(list("*.TXT", dosattr::kDirectory), (std::vector<std::string>{"A.TXT", "B.TXT", "DIR.TXT"}));
  DosFindData d;
  EXPECT_EQ(dos.findFirst("*.XYZ", 0, d), doserr::kFileNotFound);
}

// --- saving safely --------------------------------------------------------------

TEST_F(DosFs, TheOldFileStaysWholeUntilTheNewOneIsComplete) {
  put("doc.txt", "old content");
  int h = 0;
  ASSERT_EQ(dos.create("C:\\DOC.TXT", h), 0);
  std::size_t written = 0;
  ASSERT_EQ(dos.write(h, "new", 3, written), 0);
  // Until it is closed, the old file is what is on disk.
  EXPECT_EQ(get("doc.txt"), "old content");
  ASSERT_EQ(dos.close(h), 0);
  EXPECT_EQ(get("doc.txt"), "new");
  EXPECT_EQ(hostNames(), (std::set<std::string>{"doc.txt"}));
}

TEST_F(DosFs, AShortWriteFailsTheFileAndKeepsTheOldOne) {
  put("doc.txt", "the old text");
  std::string big(100000, 'x');
  int h = 0;
  int writeErr = 0, closeErr = 0;
  {
    FileSizeLimit limit(10000);
    ASSERT_EQ(dos.create("C:\\DOC.TXT", h), 0);
    std::size_t written = 0;
    writeErr = dos.write(h, big.data(), big.size(), written);
    closeErr = dos.close(h);
  }
  EXPECT_EQ(writeErr, doserr::kDiskWriteError);
  EXPECT_EQ(closeErr, doserr::kDiskWriteError);
  EXPECT_EQ(get("doc.txt"), "the old text");
  EXPECT_EQ(hostNames(), (std::set<std::string>{"doc.txt"}));
}

TEST_F(DosFs, ARewrittenFileKeepsItsPermissionBits) {
  put("script.sh", "#!/bin/sh\n");
  ::chmod(host("script.sh").c_str(), 0750);
  put("plain.txt", "x");
  ::chmod(host("plain.txt").c_str(), 0604);
  ASSERT_EQ(writeAll("C:\\SCRIPT.SH", "#!/bin/sh\necho hi\n"), 0);
  ASSERT_EQ(writeAll("C:\\PLAIN.TXT", "y"), 0);
  struct stat st;
  ASSERT_EQ(::stat(host("script.sh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  ASSERT_EQ(::stat(host("plain.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  // A new file gets the usual bits (umask applied).
  mode_t mask = ::umask(022);
  ASSERT_EQ(writeAll("C:\\FRESH.TXT", "z"), 0);
  ::umask(mask);
  ASSERT_EQ(::stat(host("fresh.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(DosFs, ASymbolicLinkStaysALinkAndItsTargetIsWritten) {
  put("real/target.txt", "old");
  fs::create_symlink("real/target.txt", host("link.txt"));
  ASSERT_EQ(writeAll("C:\\LINK.TXT", "new"), 0);
  EXPECT_TRUE(fs::is_symlink(host("link.txt")));
  EXPECT_EQ(get("real/target.txt"), "new");
  // A dangling link creates the file it names.
  fs::create_symlink("real/later.txt", host("dangling.txt"));
  ASSERT_EQ(writeAll("C:\\DANGLING.TXT", "made"), 0);
  EXPECT_TRUE(fs::is_symlink(host("dangling.txt")));
  EXPECT_EQ(get("real/later.txt"), "made");
}

TEST_F(DosFs, ABackupKeepsTheOldContentWhileTheFileStaysInPlace) {
  put("letter.txt", "version 1");
  ::chmod(host("letter.txt").c_str(), 0640);
  ASSERT_EQ(dos.renameForBackup("C:\\LETTER.TXT", "C:\\LETTER.BAK"), 0);
  ASSERT_EQ(writeAll("C:\\LETTER.TXT", "version 2"), 0);
  EXPECT_EQ(get("letter.bak"), "version 1");
  EXPECT_EQ(get("letter.txt"), "version 2");
  struct stat st;
  ASSERT_EQ(::stat(host("letter.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The backup name is taken now: refused as a rename onto a file would be.
  EXPECT_EQ(dos.renameForBackup("C:\\LETTER.TXT", "C:\\LETTER.BAK"), doserr::kAccessDenied);
  EXPECT_EQ(dos.renameForBackup("C:\\NONE.TXT", "C:\\NONE.BAK"), doserr::kFileNotFound);

  // Through a symbolic link: the link stays, the backup is a copy.
  put("real/doc.txt", "linked 1");
  fs::create_symlink("real/doc.txt", host("doc.txt"));
  ASSERT_EQ(dos.renameForBackup("C:\\DOC.TXT", "C:\\DOC.BAK"), 0);
  ASSERT_EQ(writeAll("C:\\DOC.TXT", "linked 2"), 0);
  EXPECT_TRUE(fs::is_symlink(host("doc.txt")));
  EXPECT_FALSE(fs::is_symlink(host("doc.bak")));
  EXPECT_EQ(get("doc.bak"), "linked 1");
  EXPECT_EQ(get("real/doc.txt"), "linked 2");
}

}  // namespace
}  // namespace brimol::test
