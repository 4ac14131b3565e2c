// The DOS view of the host file system.  The editor speaks DOS: drive letters,
// "\" separators, upper-case 8.3 names, paths of at most 66 characters, DOS
// error numbers.  Drive C: is the host root (or, for tests, a chosen folder).
// The current drive and directory are kept here, not in the process, so that
// several editors can live side by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_calls.h"

namespace brimol {

// DOS error numbers as the editor reports them.
namespace doserr {
constexpr int kOk = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kInvalidAccessCode = 12;
constexpr int kInvalidDrive = 15;
constexpr int kCannotRemoveCurrentDir = 16;
constexpr int kNotSameDevice = 17;
constexpr int kNoMoreFiles = 18;
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kWriteProtected = 150;
constexpr int kDriveNotReady = 152;
}  // namespace doserr

// File attribute bits of a directory entry.
namespace dosattr {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolume = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
}  // namespace dosattr

enum class OpenMode { kRead = 0, kWrite = 1, kReadWrite = 2 };

struct DosFindData {
  std::string name;  // the 8.3 name (or alias) as DOS lists it
  uint8_t attr = 0;
  uint64_t size = 0;
};

// The DOS names of a folder's entries as (DOS name, host name), sorted by DOS
// name.  `hostNames` are the entries in the order DOS lists them (by their
// upper-case spelling).  A valid 8.3 name is its own upper-case form; any
// other name, and a second spelling of a name, gets a short alias: the first
// letters of the name, "~N" with the lowest N still free, and the extension.
// `remembered` holds the aliases handed out before (host name -> alias): they
// stay, those of names that are gone are forgotten, the new ones are added.
std::vector<std::pair<std::string, std::string>> dosNamesOf(const std::vector<std::string>& hostNames,
                                                            std::map<std::string, std::string>& remembered);

class DosFileSystem {
 public:
  // hostRoot is the host folder that drive C: stands for ("/" normally);
  // hostCwd the host directory that is current at start.
  DosFileSystem(std::string hostRoot, const std::string& hostCwd);
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  static constexpr int kMaxPath = 66;

  // Files.  Every call returns a DOS error number, 0 on success.
  int open(const std::string& path, OpenMode mode, int& handle);
  // Creates the file, or empties an existing one.  What is written goes to
  // a temporary file beside it, which replaces the file when it is closed;
  // a file with other links is overwritten in place instead, so that every
  // link sees the new content.
  int create(const std::string& path, int& handle);
  // Creates or empties the file in place, for output that goes out as it
  // is written (print files): no temporary copy, no wait for the disk.
  int createStream(const std::string& path, int& handle);
  int read(int handle, void* buffer, std::size_t n, std::size_t& got);
  int write(int handle, const void* buffer, std::size_t n, std::size_t& written);
  int fileSize(int handle, uint64_t& size);
  // Moves the file position to offset bytes from the start.
  int seek(int handle, uint64_t offset);
  int close(int handle);
  int rename(const std::string& from, const std::string& to);
  int remove(const std::string& path);
  // The rename that makes a backup before a save: afterwards the backup name
  // holds the file's old content, while the file itself stays where it is
  // (a second link to it, or a copy of what a symbolic link points to, or
  // of a file that has other links already), so the save that follows
  // replaces it in place and the file keeps its permissions, owner and
  // links.  Fails like rename: 2 when the file is missing, 5 when the
  // backup name is taken.
  int renameForBackup(const std::string& from, const std::string& to);
  // True when both names exist and name one file (through case, aliases,
  // links).
  bool sameFile(const std::string& a, const std::string& b) const;

  // Directory search.  The mask may hold a directory part and the wildcards
  // "*" and "?"; attrs names the extra kinds of entries wanted (directories,
  // hidden, system) beside ordinary files.
  int findFirst(const std::string& mask, uint8_t attrs, DosFindData& out);
  int findNext(DosFindData& out);

  // Current drive and directory.
  char currentDrive() const { return drive_; }
  int setCurrentDrive(char drive);
  // The current directory of a drive ('\0' = the current one) as a full
  // DOS path, "C:\" or "C:\HOME\ANN".
  int currentDirectory(char drive, std::string& dir) const;
  int changeDirectory(const std::string& path);
  int makeDirectory(const std::string& path);
  int diskFree(char drive, uint64_t& bytes) const;

  // True when a file (not a directory) of that DOS name exists.
  bool fileExists(const std::string& path) const;

  // The DOS form of a host path (relative to the current directory, or
  // absolute), for the command-line argument: existing names as DOS lists
  // them (aliases for long ones), a new last name upper-cased.  Empty when
  // the path lies outside drive C:, a directory on the way does not exist,
  // or the DOS form would exceed the path limit.
  std::string dosPathOf(const std::string& hostPath) const;

  // The host path a DOS path stands for (existing components matched
  // case-insensitively, new ones in lower case); empty with err set when the
  // path is invalid.
  std::string hostPathOf(const std::string& dosPath, int& err) const;

  // The host directory that is current (for running programs there).
  std::string currentHostDirectory() const;

  // The host calls every file operation goes through (a test plans its
  // failures here).
  HostCalls& hostCalls() { return io_; }

 private:
  struct OpenFile;
  struct Search;

  // Splits a DOS path into drive and absolute components ("." and ".."
  // resolved against the current directory).
  int normalize(const std::string& dosPath, std::vector<std::string>& parts) const;
  // Resolves absolute DOS components to a host path.  When lastMayBeNew is
  // set the last component may be missing (it then takes the lower-case form
  // of its DOS name).
  int resolve(const std::vector<std::string>& parts, bool lastMayBeNew, std::string& host) const;
  // The host paths of a rename's old name (which must exist) and new name
  // (which must not).
  int renamePaths(const std::string& from, const std::string& to, std::string& a, std::string& b) const;
  struct Listing;
  // The DOS names of a host folder's entries, with indexes for looking a
  // name up; kept while the folder does not change.
  const Listing& listing(const std::string& hostDir) const;
  // The DOS names of the entries of a host folder as (DOS name, host name),
  // in the order DOS lists them.  Aliases once given out stay with their
  // host names for the life of this object, so a name the editor holds keeps
  // naming the same file when other files appear beside it.
  const std::vector<std::pair<std::string, std::string>>& dosNames(const std::string& hostDir) const;
  // The DOS name of one existing entry of a host folder.
  std::string dosNameOf(const std::string& hostDir, const std::string& hostName) const;

  HostCalls io_;
  std::string root_;              // host folder of C:\, without trailing "/"
  char drive_ = 'C';
  std::vector<std::string> cwd_;  // DOS components of the current directory, as the host names them
  std::map<int, std::unique_ptr<OpenFile>> files_;
  int nextHandle_ = 5;
  std::unique_ptr<Search> search_;
  // The file that renameForBackup last gave a second link as its backup:
  // that link does not make it a file shared with others.
  struct FileId {
    uint64_t dev = 0, ino = 0;
  };
  FileId backupLinked_;
  // Host folder -> (host name -> alias) of every alias handed out.
  mutable std::map<std::string, std::map<std::string, std::string>> aliases_;
  // The listings of the folders looked at last: at most so many folders and
  // names (a folder's path through the host PATH alone may pass a dozen).
  static constexpr std::size_t kListingsKept = 64;
  static constexpr std::size_t kNamesKept = 100000;
  mutable std::map<std::string, std::unique_ptr<Listing>> listings_;
  mutable std::size_t keptNames_ = 0;
  mutable uint64_t useCounter_ = 0;
};

}  // namespace brimol
