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
#include <vector>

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
  // Creates the file, or empties an existing one.
  int create(const std::string& path, int& handle);
  int read(int handle, void* buffer, std::size_t n, std::size_t& got);
  int write(int handle, const void* buffer, std::size_t n, std::size_t& written);
  int fileSize(int handle, uint64_t& size);
  int close(int handle);
  int rename(const std::string& from, const std::string& to);
  int remove(const std::string& path);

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

  // The DOS form of a host path (relative to the host's current directory,
  // or absolute), for the command-line argument.  Empty when the path lies
  // outside drive C: or would exceed the path limit.
  std::string dosPathOf(const std::string& hostPath) const;

  // The host path a DOS path stands for (existing components matched
  // case-insensitively, new ones in lower case); empty with err set when the
  // path is invalid.
  std::string hostPathOf(const std::string& dosPath, int& err) const;

  // The host directory that is current (for running programs there).
  std::string currentHostDirectory() const;

 private:
  struct OpenFile;
  struct Search;

  // Splits a DOS path into drive and absolute components ("." and ".."
  // resolved against the current directory).
  int normalize(const std::string& dosPath, std::vector<std::string>& parts) const;
  // Resolves absolute DOS components to a host path.  When mustExist is
  // false the last component may be missing (it then takes the lower-case
  // form of its DOS name).
  int resolve(const std::vector<std::string>& parts, bool lastMayBeNew, std::string& host) const;

  std::string root_;              // host folder of C:\, without trailing "/"
  char drive_ = 'C';
  std::vector<std::string> cwd_;  // DOS components of the current directory, as the host names them
  std::map<int, std::unique_ptr<OpenFile>> files_;
  int nextHandle_ = 5;
  std::unique_ptr<Search> search_;
};

}  // namespace brimol
