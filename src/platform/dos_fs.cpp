#include "platform/dos_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brimol {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

std::string upperStr(std::string s) {
  for (char& c : s) c = upper(c);
  return s;
}
std::string lowerStr(std::string s) {
  for (char& c : s) c = lower(c);
  return s;
}

// Characters DOS allows in a file name.
bool validDosChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  if (c >= 128) return false;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

// A host name that is already a valid 8.3 name once upper-cased.
bool isValid83(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  std::string u = upperStr(name);
  auto dot = u.find('.');
  std::string base = dot == std::string::npos ? u : u.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : u.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string::npos && ext.empty()) return false;
  for (unsigned char c : base)
    if (!validDosChar(c)) return false;
  for (unsigned char c : ext)
    if (!validDosChar(c)) return false;
  return true;
}

std::string keepValid(const std::string& s, std::size_t max) {
  std::string out;
  for (char c : s) {
    char u = upper(c);
    if (validDosChar(static_cast<unsigned char>(u)) && u != '~') out += u;
    if (out.size() == max) break;
  }
  return out;
}

int errnoToDos(int e) {
  switch (e) {
    case ENOENT: return doserr::kFileNotFound;
    case ENOTDIR: return doserr::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EEXIST: return doserr::kAccessDenied;
    case EMFILE:
    case ENFILE: return doserr::kTooManyOpenFiles;
    case EBADF: return doserr::kInvalidHandle;
    case EXDEV: return doserr::kNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return doserr::kDiskWriteError;
    case EIO: return doserr::kDiskReadError;
    default: return doserr::kAccessDenied;
  }
}

bool isDirectory(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0;
}

// Host entries of a folder, sorted by name so that aliases and listings come
// out the same every time.
std::vector<std::string> listHost(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    names.push_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// The DOS names of the entries of one host folder: valid 8.3 names
// upper-cased, every other name a short alias NAME~n.EXT.
std::vector<std::pair<std::string, std::string>> dosNames(const std::string& dir) {
  std::vector<std::string> host = listHost(dir);
  std::vector<std::pair<std::string, std::string>> out;  // (dos, host)
  std::vector<std::string> taken;
  for (const auto& h : host)
    if (isValid83(h)) taken.push_back(upperStr(h));
  for (const auto& h : host) {
    if (isValid83(h)) {
      out.emplace_back(upperStr(h), h);
      continue;
    }
    std::string stem = h;
    std::string ext;
    auto dot = h.rfind('.');
    if (dot != std::string::npos && dot > 0) {
      stem = h.substr(0, dot);
      ext = keepValid(h.substr(dot + 1), 3);
    }
    std::string base = keepValid(stem, 8);
    if (base.empty()) base = "_";
    std::string alias;
    for (int n = 1; n < 100000; ++n) {
      std::string suffix = "~" + std::to_string(n);
      std::string b = base.substr(0, 8 - std::min<std::size_t>(suffix.size(), 7)) + suffix;
      alias = ext.empty() ? b : b + "." + ext;
      if (std::find(taken.begin(), taken.end(), alias) == taken.end()) break;
    }
    taken.push_back(alias);
    out.emplace_back(alias, h);
  }
  return out;
}

// DOS wildcard match on 8.3 names: "*" ends the part it stands in, "?"
// matches one character or the end of the part.
bool matchPart(const std::string& mask, const std::string& part) {
  std::size_t i = 0;
  for (; i < mask.size(); ++i) {
    char m = mask[i];
    if (m == '*') return true;
    if (m == '?') continue;
    if (i >= part.size() || upper(part[i]) != upper(m)) return false;
  }
  return i >= part.size();
}

bool matchMask(const std::string& mask, const std::string& name) {
  auto split = [](const std::string& s, std::string& b, std::string& e) {
    auto dot = s.find('.');
    b = dot == std::string::npos ? s : s.substr(0, dot);
    e = dot == std::string::npos ? "" : s.substr(dot + 1);
  };
  std::string mb, me, nb, ne;
  split(mask, mb, me);
  split(name, nb, ne);
  if (mask.find('.') == std::string::npos) {
    // "*" alone matches every name; "NAME" matches only names without extension.
    if (mb == "*") return true;
    return matchPart(mb, nb) && ne.empty();
  }
  return matchPart(mb, nb) && matchPart(me, ne);
}

}  // namespace

struct DosFileSystem::OpenFile {
  int fd = -1;
  // A created file is written under a temporary name beside the target and
  // renamed over it when it is closed, so a failed or interrupted write never
  // destroys the file that was there.
  std::string target;
  std::string temp;
  bool failed = false;
};

struct DosFileSystem::Search {
  std::vector<DosFindData> entries;
  std::size_t next = 0;
};

DosFileSystem::DosFileSystem(std::string hostRoot, const std::string& hostCwd) : root_(std::move(hostRoot)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  if (root_ == "/") root_.clear();
  std::string dos = dosPathOf(hostCwd);
  if (!dos.empty()) {
    std::vector<std::string> parts;
    if (normalize(dos, parts) == 0) {
      std::string host;
      if (resolve(parts, false, host) == 0 && isDirectory(host)) {
        // Keep the host names of the components.
        std::string rel = host.substr(root_.size());
        cwd_.clear();
        std::size_t p = 0;
        while (p < rel.size()) {
          auto q = rel.find('/', p + 1);
          std::string comp = rel.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
          if (!comp.empty()) cwd_.push_back(comp);
          if (q == std::string::npos) break;
          p = q;
        }
      }
    }
  }
}

DosFileSystem::~DosFileSystem() {
  for (auto& [h, f] : files_) {
    if (f->fd >= 0) ::close(f->fd);
    if (!f->temp.empty()) ::unlink(f->temp.c_str());
  }
}

int DosFileSystem::normalize(const std::string& dosPath, std::vector<std::string>& parts) const {
  std::string p = dosPath;
  for (char& c : p)
    if (c == '/') c = '\\';
  std::size_t pos = 0;
  char drive = drive_;
  if (p.size() >= 2 && p[1] == ':') {
    drive = upper(p[0]);
    pos = 2;
  }
  if (drive != 'C') return doserr::kInvalidDrive;
  if (pos < p.size() && p[pos] == '\\') {
    parts.clear();
    ++pos;
  } else {
    parts.clear();
    // Relative: start from the current directory (its DOS names are the
    // host names matched case-insensitively, so the host names serve).
    for (const auto& c : cwd_) parts.push_back(c);
  }
  while (pos <= p.size()) {
    auto q = p.find('\\', pos);
    std::string comp = p.substr(pos, q == std::string::npos ? std::string::npos : q - pos);
    if (comp.empty() || comp == ".") {
    } else if (comp == "..") {
      if (parts.empty()) return doserr::kPathNotFound;
      parts.pop_back();
    } else {
      parts.push_back(comp);
    }
    if (q == std::string::npos) break;
    pos = q + 1;
  }
  return 0;
}

int DosFileSystem::resolve(const std::vector<std::string>& parts, bool lastMayBeNew, std::string& host) const {
  std::string cur = root_;
  std::size_t dosLen = 3;  // "C:\"
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& comp = parts[i];
    bool last = i + 1 == parts.size();
    std::string found;
    std::string dosName;
    // An exact host name first (cheap, and keeps the case the user typed when
    // the host has it), then a case-insensitive or alias match.
    if (exists(cur + "/" + comp)) found = comp;
    std::string want = upperStr(comp);
    if (found.empty() || !isValid83(found)) {
      for (const auto& [dos, h] : dosNames(cur.empty() ? "/" : cur)) {
        if (dos == want || upperStr(h) == want) {
          found = h;
          dosName = dos;
          break;
        }
      }
    }
    if (found.empty()) {
      if (last && lastMayBeNew) {
        if (!isValid83(comp)) return doserr::kPathNotFound;
        found = lowerStr(comp);
      } else {
        return last ? doserr::kFileNotFound : doserr::kPathNotFound;
      }
    }
    if (dosName.empty()) dosName = isValid83(found) ? upperStr(found) : want;
    dosLen += dosName.size() + (i + 1 < parts.size() ? 1 : 0);
    if (dosLen > static_cast<std::size_t>(kMaxPath)) return doserr::kPathNotFound;
    cur += "/" + found;
    if (!last && !isDirectory(cur)) return doserr::kPathNotFound;
  }
  host = cur.empty() ? "/" : cur;
  return 0;
}

std::string DosFileSystem::hostPathOf(const std::string& dosPath, int& err) const {
  std::vector<std::string> parts;
  err = normalize(dosPath, parts);
  if (err) return {};
  std::string host;
  err = resolve(parts, true, host);
  if (err) return {};
  return host;
}

std::string DosFileSystem::currentHostDirectory() const {
  std::string h = root_;
  for (const auto& c : cwd_) h += "/" + c;
  return h.empty() ? "/" : h;
}

std::string DosFileSystem::dosPathOf(const std::string& hostPath) const {
  std::string abs = hostPath;
  if (abs.empty() || abs[0] != '/') {
    std::string base = root_.empty() && cwd_.empty() ? std::string() : currentHostDirectory();
    if (base.empty()) {
      char buf[PATH_MAX];
      if (::getcwd(buf, sizeof buf)) base = buf;
    }
    abs = base + "/" + abs;
  }
  // Fold "." and ".." textually.
  std::vector<std::string> comps;
  std::size_t p = 0;
  while (p <= abs.size()) {
    auto q = abs.find('/', p);
    std::string c = abs.substr(p, q == std::string::npos ? std::string::npos : q - p);
    if (c.empty() || c == ".") {
    } else if (c == "..") {
      if (!comps.empty()) comps.pop_back();
    } else {
      comps.push_back(c);
    }
    if (q == std::string::npos) break;
    p = q + 1;
  }
  // Strip the root folder of drive C:.
  std::vector<std::string> rootComps;
  {
    std::size_t r = 0;
    while (r < root_.size()) {
      auto q = root_.find('/', r + 1);
      std::string c = root_.substr(r + 1, q == std::string::npos ? std::string::npos : q - r - 1);
      if (!c.empty()) rootComps.push_back(c);
      if (q == std::string::npos) break;
      r = q;
    }
  }
  if (comps.size() < rootComps.size() || !std::equal(rootComps.begin(), rootComps.end(), comps.begin()))
    return {};
  std::string dos = "C:";
  std::string cur = root_;
  for (std::size_t i = rootComps.size(); i < comps.size(); ++i) {
    std::string name = comps[i];
    std::string dosName;
    if (isValid83(name)) {
      dosName = upperStr(name);
    } else {
      for (const auto& [d, h] : dosNames(cur.empty() ? "/" : cur))
        if (h == name) dosName = d;
      if (dosName.empty()) return {};  // a new long name has no DOS form
    }
    dos += "\\" + dosName;
    cur += "/" + name;
  }
  if (dos == "C:") dos = "C:\\";
  if (dos.size() > static_cast<std::size_t>(kMaxPath)) return {};
  return dos;
}

int DosFileSystem::open(const std::string& path, OpenMode mode, int& handle) {
  int err = 0;
  std::string host = hostPathOf(path, err);
  if (err) return err;
  if (files_.size() >= 15) return doserr::kTooManyOpenFiles;
  int flags = mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  if (isDirectory(host)) return doserr::kAccessDenied;
  int fd = ::open(host.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errnoToDos(errno);
  auto f = std::make_unique<OpenFile>();
  f->fd = fd;
  handle = nextHandle_++;
  files_[handle] = std::move(f);
  return 0;
}

int DosFileSystem::create(const std::string& path, int& handle) {
  int err = 0;
  std::string host = hostPathOf(path, err);
  if (err) return err;
  if (files_.size() >= 15) return doserr::kTooManyOpenFiles;
  if (isDirectory(host)) return doserr::kAccessDenied;
  // Write through a symbolic link to the file it names.
  char real[PATH_MAX];
  struct stat lst;
  if (::lstat(host.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (::realpath(host.c_str(), real)) host = real;
  }
  mode_t perm = 0666;
  struct stat st;
  bool existed = ::stat(host.c_str(), &st) == 0;
  if (existed) {
    // A read-only file cannot be created over, as under DOS.
    if (::access(host.c_str(), W_OK) != 0) return doserr::kAccessDenied;
    perm = st.st_mode & 07777;
  }
  std::string dir = host.substr(0, host.rfind('/'));
  std::string base = host.substr(host.rfind('/') + 1);
  std::string temp = (dir.empty() ? std::string() : dir) + "/." + base + ".brimol-XXXXXX";
  std::vector<char> tmpl(temp.begin(), temp.end());
  tmpl.push_back('\0');
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return errnoToDos(errno);
  if (existed) {
    if (::fchmod(fd, perm) != 0) { /* keep the default bits */ }
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
  }
  auto f = std::make_unique<OpenFile>();
  f->fd = fd;
  f->target = host;
  f->temp = tmpl.data();
  handle = nextHandle_++;
  files_[handle] = std::move(f);
  return 0;
}

int DosFileSystem::read(int handle, void* buffer, std::size_t n, std::size_t& got) {
  got = 0;
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  char* p = static_cast<char*>(buffer);
  while (got < n) {
    ssize_t r = ::read(it->second->fd, p + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return doserr::kDiskReadError;
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return 0;
}

int DosFileSystem::write(int handle, const void* buffer, std::size_t n, std::size_t& written) {
  written = 0;
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  const char* p = static_cast<const char*>(buffer);
  while (written < n) {
    ssize_t r = ::write(it->second->fd, p + written, n - written);
    if (r < 0) {
      if (errno == EINTR) continue;
      it->second->failed = true;
      return doserr::kDiskWriteError;
    }
    if (r == 0) {
      it->second->failed = true;
      return doserr::kDiskWriteError;
    }
    written += static_cast<std::size_t>(r);
  }
  return 0;
}

int DosFileSystem::fileSize(int handle, uint64_t& size) {
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  struct stat st;
  if (::fstat(it->second->fd, &st) != 0) return errnoToDos(errno);
  size = static_cast<uint64_t>(st.st_size);
  return 0;
}

int DosFileSystem::close(int handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  std::unique_ptr<OpenFile> f = std::move(it->second);
  files_.erase(it);
  int err = 0;
  if (!f->temp.empty()) {
    if (!f->failed && ::fsync(f->fd) != 0) f->failed = true;
    if (::close(f->fd) != 0) f->failed = true;
    if (f->failed) {
      ::unlink(f->temp.c_str());
      return doserr::kDiskWriteError;
    }
    if (::rename(f->temp.c_str(), f->target.c_str()) != 0) {
      err = errnoToDos(errno);
      ::unlink(f->temp.c_str());
    }
    return err;
  }
  if (::close(f->fd) != 0) err = errnoToDos(errno);
  return err;
}

int DosFileSystem::rename(const std::string& from, const std::string& to) {
  int err = 0;
  std::string a = hostPathOf(from, err);
  if (err) return err;
  if (!exists(a)) return doserr::kFileNotFound;
  std::string b = hostPathOf(to, err);
  if (err) return err;
  if (exists(b)) return doserr::kAccessDenied;  // DOS never renames over a file
  if (::rename(a.c_str(), b.c_str()) != 0) return errnoToDos(errno);
  return 0;
}

int DosFileSystem::remove(const std::string& path) {
  int err = 0;
  std::string host = hostPathOf(path, err);
  if (err) return err;
  if (!exists(host)) return doserr::kFileNotFound;
  if (isDirectory(host)) return doserr::kAccessDenied;
  if (::unlink(host.c_str()) != 0) return errnoToDos(errno);
  return 0;
}

int DosFileSystem::findFirst(const std::string& mask, uint8_t attrs, DosFindData& out) {
  search_.reset();
  std::string m = mask;
  for (char& c : m)
    if (c == '/') c = '\\';
  std::string dirPart;
  std::string pattern = m;
  auto cut = m.find_last_of("\\:");
  if (cut != std::string::npos) {
    dirPart = m.substr(0, cut + 1);
    pattern = m.substr(cut + 1);
  }
  if (pattern.empty()) pattern = "*.*";
  std::vector<std::string> parts;
  int err = normalize(dirPart.empty() ? "." : dirPart, parts);
  if (err) return err;
  std::string host;
  err = resolve(parts, false, host);
  if (err) return err == doserr::kFileNotFound ? doserr::kPathNotFound : err;
  if (!isDirectory(host)) return doserr::kPathNotFound;
  auto s = std::make_unique<Search>();
  for (const auto& [dos, h] : dosNames(host)) {
    std::string full = (host == "/" ? std::string() : host) + "/" + h;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;
    DosFindData d;
    d.name = dos;
    d.size = static_cast<uint64_t>(st.st_size);
    if (S_ISDIR(st.st_mode)) d.attr |= dosattr::kDirectory;
    else if (!S_ISREG(st.st_mode)) d.attr |= dosattr::kSystem;
    if (h[0] == '.') d.attr |= dosattr::kHidden;
    if (::access(full.c_str(), W_OK) != 0) d.attr |= dosattr::kReadOnly;
    uint8_t special = d.attr & (dosattr::kDirectory | dosattr::kHidden | dosattr::kSystem);
    if ((special & ~attrs) != 0) continue;
    if (!matchMask(pattern, dos)) continue;
    s->entries.push_back(d);
  }
  search_ = std::move(s);
  return findNext(out) == 0 ? 0 : doserr::kFileNotFound;
}

int DosFileSystem::findNext(DosFindData& out) {
  if (!search_ || search_->next >= search_->entries.size()) return doserr::kNoMoreFiles;
  out = search_->entries[search_->next++];
  return 0;
}

int DosFileSystem::setCurrentDrive(char drive) {
  if (upper(drive) != 'C') return doserr::kInvalidDrive;
  drive_ = 'C';
  return 0;
}

int DosFileSystem::currentDirectory(char drive, std::string& dir) const {
  if (drive != '\0' && upper(drive) != 'C') return doserr::kInvalidDrive;
  dir = "C:";
  std::string cur = root_;
  for (const auto& c : cwd_) {
    std::string name = upperStr(c);
    if (!isValid83(c)) {
      for (const auto& [d, h] : dosNames(cur.empty() ? "/" : cur))
        if (h == c) name = d;
    }
    dir += "\\" + name;
    cur += "/" + c;
  }
  if (cwd_.empty()) dir += "\\";
  return 0;
}

int DosFileSystem::changeDirectory(const std::string& path) {
  std::string p = path;
  if (p.size() >= 2 && p[1] == ':') {
    int err = setCurrentDrive(p[0]);
    if (err) return err;
    if (p.size() == 2) return 0;
  }
  std::vector<std::string> parts;
  int err = normalize(p, parts);
  if (err) return err;
  std::string host;
  err = resolve(parts, false, host);
  if (err) return doserr::kPathNotFound;
  if (!isDirectory(host)) return doserr::kPathNotFound;
  // Store the host names of the components.
  std::vector<std::string> names;
  std::string rel = host.substr(root_.size());
  std::size_t pos = 0;
  while (pos < rel.size()) {
    auto q = rel.find('/', pos + 1);
    std::string comp = rel.substr(pos + 1, q == std::string::npos ? std::string::npos : q - pos - 1);
    if (!comp.empty()) names.push_back(comp);
    if (q == std::string::npos) break;
    pos = q;
  }
  cwd_ = names;
  return 0;
}

int DosFileSystem::makeDirectory(const std::string& path) {
  int err = 0;
  std::string host = hostPathOf(path, err);
  if (err) return err;
  if (exists(host)) return doserr::kAccessDenied;
  if (::mkdir(host.c_str(), 0777) != 0) return errnoToDos(errno);
  return 0;
}

int DosFileSystem::diskFree(char drive, uint64_t& bytes) const {
  if (drive != '\0' && upper(drive) != 'C') return doserr::kInvalidDrive;
  struct statvfs sv;
  std::string host = currentHostDirectory();
  if (::statvfs(host.c_str(), &sv) != 0) return errnoToDos(errno);
  bytes = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
  return 0;
}

bool DosFileSystem::fileExists(const std::string& path) const {
  int err = 0;
  std::vector<std::string> parts;
  if (normalize(path, parts)) return false;
  std::string host;
  if (resolve(parts, false, host)) return false;
  (void)err;
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace brimol
