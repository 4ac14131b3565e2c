// Where the program's data files (dictionaries, printer drivers) are: found
// from where its executable lies, so that an installed copy and a build
// tree both find theirs wherever they were put.
#pragma once

#include <string>

namespace brimol {

// The data folder for the executable at host path `executable`: first
// `installedRelative` from the executable's folder ("../share/brimol" for
// <prefix>/bin/brimol), then the build tree's "data" beside it.  The host
// path without "." or ".." parts, or "" when neither folder exists.
std::string findDataDirectory(const std::string& executable, const std::string& installedRelative);

// The host path of the running program: what /proc/self/exe names, else
// argv0 (as a path, or looked for along PATH).  "" when none is found.
std::string runningExecutable(const char* argv0);

}  // namespace brimol
