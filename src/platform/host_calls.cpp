/*
 * Each host file call first counts itself under its kind in fails(); only the call whose count
 * equals the planned number returns -1 with the planned errno, and every other call goes to the
 * host. failNth() zeroes the counts, so the count of n starts at the next call.
 */
#include "platform/host_calls.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace brimol {

bool HostCalls::fails(HostCall kind) {
  int k = static_cast<int>(kind);
  ++count_[k];
  // For example, failNth(kWrite, 2, ENOSPC) fails the second write or pwrite after it; later calls
  // of that kind pass again.
  if (k != failKind_ || count_[k] != failAt_) return false;
  fired_ = true;
  errno = failErr_;
  return true;
}

void HostCalls::failNth(HostCall kind, long n, int err) {
  count_.fill(0);
  fired_ = false;
  // A count of 0 or less sets the kind to -1, which no call's kind equals.
  failKind_ = n > 0 ? static_cast<int>(kind) : -1;
  failAt_ = n;
  failErr_ = err;
}

void HostCalls::clearFaults() { failNth(HostCall::kOpen, 0, 0); }

int HostCalls::open(const char* path, int flags, mode_t mode) {
  if (fails(HostCall::kOpen)) return -1;
  return ::open(path, flags, mode);
}

int HostCalls::mkostemp(char* tmpl, int flags) {
  if (fails(HostCall::kOpen)) return -1;
  return ::mkostemp(tmpl, flags);
}

ssize_t HostCalls::read(int fd, void* buf, std::size_t n) {
  if (fails(HostCall::kRead)) return -1;
  return ::read(fd, buf, n);
}

ssize_t HostCalls::pread(int fd, void* buf, std::size_t n, off_t pos) {
  if (fails(HostCall::kRead)) return -1;
  return ::pread(fd, buf, n, pos);
}

ssize_t HostCalls::write(int fd, const void* buf, std::size_t n) {
  if (fails(HostCall::kWrite)) return -1;
  return ::write(fd, buf, n);
}

ssize_t HostCalls::pwrite(int fd, const void* buf, std::size_t n, off_t pos) {
  if (fails(HostCall::kWrite)) return -1;
  return ::pwrite(fd, buf, n, pos);
}

int HostCalls::close(int fd) {
  if (fails(HostCall::kClose)) {
    // The host close still runs so the descriptor is let go, and errno is saved around it because
    // that close may overwrite the planned error.
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return ::close(fd);
}

int HostCalls::rename(const char* from, const char* to) {
  if (fails(HostCall::kRename)) return -1;
  return ::rename(from, to);
}

int HostCalls::link(const char* from, const char* to) {
  if (fails(HostCall::kRename)) return -1;
  return ::link(from, to);
}

int HostCalls::fsync(int fd) {
  if (fails(HostCall::kSync)) return -1;
  return ::fsync(fd);
}

}  // namespace brimol
