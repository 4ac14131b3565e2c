/*
 * Low-level POSIX wrappers for writing one new file: createNew opens it exclusively, writeAll
 * loops until every byte is out, and finish or discard ends it. createNew and writeAll retry when
 * a signal interrupts them.
 */
#include "platform/emergency_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace brimol::emergencyio {

int createNew(const char* path) {
  int fd;
  do fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  while (fd < 0 && errno == EINTR);
  // errno is read at once, before any other call can change it.
  return fd >= 0 ? fd : -errno;
}

bool writeAll(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure, so the loop cannot spin forever.
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool finish(int fd) {
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: a file that cannot be synced (a pipe)
  // close runs even after a failed fsync, so the descriptor is released either way.
  return ::close(fd) == 0 && ok;
}

void discard(int fd, const char* path) {
  ::close(fd);
  ::unlink(path);
}

}  // namespace brimol::emergencyio
