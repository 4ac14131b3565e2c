// The file operations of the emergency copies, which may run in a signal
// handler: only async-signal-safe system calls, nothing allocated.
#pragma once

#include <cstddef>

namespace brimol::emergencyio {

// Creates a new file for writing, readable and writable by its owner only.
// An existing name (a symbolic link too) is never opened.  Returns the file
// descriptor, or minus the errno value.
int createNew(const char* path);
// Writes all of n bytes; false on an error or a short write.
bool writeAll(int fd, const void* data, std::size_t n);
// Puts the file on the disk and closes it; false when either failed.
bool finish(int fd);
// Closes a file that is given up, and removes it.
void discard(int fd, const char* path);

}  // namespace brimol::emergencyio
