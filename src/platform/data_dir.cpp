/*
 * Turns the running program's location into the folder holding its data: runningExecutable finds
 * the program's host path, and findDataDirectory looks from that path's folder first for the
 * installed data folder, then for "data" beside it.
 */
#include "platform/data_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace brimol {

namespace fs = std::filesystem;

namespace {

std::string existingFolder(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_directory(p, ec)) return {};
  fs::path c = fs::canonical(p, ec);
  // If canonical fails, the existing folder is still returned, folded only textually.
  return ec ? p.lexically_normal().string() : c.string();
}

}  // namespace

std::string findDataDirectory(const std::string& executable, const std::string& installedRelative) {
  if (executable.empty()) return {};
  fs::path bin = fs::path(executable).parent_path();
  if (!installedRelative.empty()) {
    std::string installed = existingFolder(bin / installedRelative);
    if (!installed.empty()) return installed;
  }
  return existingFolder(bin / "data");
}

std::string runningExecutable(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  if (argv0 == nullptr || *argv0 == '\0') return {};
  std::string name = argv0;
  if (name.find('/') != std::string::npos) return fs::absolute(name, ec).string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  std::size_t start = 0;
  // The "<=" lets an empty last entry be tried as ".": PATH "/bin:" tries /bin/name, then ./name.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(end > start ? dirs.substr(start, end - start) : ".") / name;
    if (::access(candidate.c_str(), X_OK) == 0) return fs::absolute(candidate, ec).string();
    start = end + 1;
  }
  return {};
}

}  // namespace brimol
