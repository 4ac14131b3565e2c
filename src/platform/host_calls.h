// The host system calls the DOS file services make to open, read, write,
// close, rename and sync files.  They all go through here so that a test can
// make the n-th call of a kind fail, as a full or failing disk would, and see
// what the editor does then.  Without a planned failure each call is the
// host's own.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>

namespace brimol {

enum class HostCall { kOpen, kRead, kWrite, kClose, kRename, kSync };
constexpr int kHostCallKinds = 6;

class HostCalls {
 public:
  // open() and mkostemp() are opens; pread() a read; pwrite() a write;
  // link() a rename (it gives a file a new name).  A failing close() still
  // lets go of the descriptor, as the host's does.
  int open(const char* path, int flags, mode_t mode = 0);
  int mkostemp(char* tmpl, int flags);
  ssize_t read(int fd, void* buf, std::size_t n);
  ssize_t pread(int fd, void* buf, std::size_t n, off_t pos);
  ssize_t write(int fd, const void* buf, std::size_t n);
  ssize_t pwrite(int fd, const void* buf, std::size_t n, off_t pos);
  int close(int fd);
  int rename(const char* from, const char* to);
  int link(const char* from, const char* to);
  int fsync(int fd);

  // Makes the n-th call of a kind from now on (1 = the next one) fail with
  // the host error err; 0 plans no failure.  Counting starts afresh.
  void failNth(HostCall kind, long n, int err);
  // No failure planned any more; the counts start afresh.
  void clearFaults();
  // Calls of a kind since the counts last started, and whether the planned
  // failure has happened.
  long calls(HostCall kind) const { return count_[static_cast<int>(kind)]; }
  bool faultHappened() const { return fired_; }

 private:
  // True when this call is the one planned to fail (errno is then set).
  bool fails(HostCall kind);
  std::array<long, kHostCallKinds> count_{};
  int failKind_ = -1;
  long failAt_ = 0;
  int failErr_ = 0;
  bool fired_ = false;
};

}  // namespace brimol
