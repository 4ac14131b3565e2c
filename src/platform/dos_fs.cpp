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
#include <ctime>
#include <string_view>
#include <array>
#include <unordered_map>
#include <unordered_set>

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
  if (c >= 128 || c == 0) return false;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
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

// A name a new file or folder may take: no separators, wildcards or control
// characters.  It need not be an 8.3 name (the host keeps long names).
bool creatableName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 32 || c == '\\' || c == '/' || c == '*' || c == '?' || c == ':') return false;
  return true;
}

std::string keepValid(const std::string& s, std::size_t max) {
  std::string out;
  for (char c : s) {
    if (out.size() == max) break;
    char u = upper(c);
    if (validDosChar(static_cast<unsigned char>(u)) && u != '~') out += u;
  }
  return out;
}

int errnoToDos(int e) {
  switch (e) {
    case ENOENT: return doserr::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return doserr::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST: return doserr::kAccessDenied;
    case EROFS: return doserr::kWriteProtected;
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

// True when the name exists at all (a dangling symbolic link counts).
bool exists(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0;
}

std::string joinHost(const std::string& dir, const std::string& name) {
  return (dir.empty() || dir == "/" ? std::string() : dir) + "/" + name;
}

std::string parentOf(const std::string& host) {
  auto cut = host.rfind('/');
  if (cut == std::string::npos || cut == 0) return "/";
  return host.substr(0, cut);
}

// Host path components, "." and ".." folded textually.
std::vector<std::string> hostComponents(const std::string& path) {
  std::vector<std::string> comps;
  std::size_t p = 0;
  while (p <= path.size()) {
    auto q = path.find('/', p);
    std::string c = path.substr(p, q == std::string::npos ? std::string::npos : q - p);
    if (c.empty() || c == ".") {
    } else if (c == "..") {
      if (!comps.empty()) comps.pop_back();
    } else {
      comps.push_back(c);
    }
    if (q == std::string::npos) break;
    p = q + 1;
  }
  return comps;
}

// The names of a host folder's entries, as the folder gives them.
std::vector<std::string> readHost(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    names.emplace_back(n);
  }
  ::closedir(d);
  return names;
}

// Host entries in the order DOS lists them: by their upper-case spelling, so
// that of several spellings of one name the all-upper-case one comes first
// and keeps the plain DOS name.
std::vector<std::string> inDosOrder(std::vector<std::string> names) {
  std::vector<std::pair<std::string, std::string>> keyed;  // (upper-case spelling, name)
  keyed.reserve(names.size());
  for (std::string& n : names) {
    std::string u = upperStr(n);
    keyed.emplace_back(std::move(u), std::move(n));
  }
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& k : keyed) names.push_back(std::move(k.second));
  return names;
}

// What a short alias is made of: the first valid letters of the name (at
// most eight) and of its extension (at most three).
struct AliasParts {
  std::string base;
  std::string ext;
};

AliasParts aliasParts(const std::string& host) {
  std::string stem = host;
  AliasParts p;
  auto dot = host.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    stem = host.substr(0, dot);
    p.ext = keepValid(host.substr(dot + 1), 3);
  }
  p.base = keepValid(stem, 8);
  if (p.base.empty()) p.base = "_";
  return p;
}

// How many letters of the base an alias with an n-digit number keeps: the
// base, "~" and the number fill eight places.
std::size_t prefixLength(int digits) { return static_cast<std::size_t>(7 - std::min(digits, 6)); }

// The alias with number n: the first letters of the name, "~n" and the
// extension.
std::string makeAlias(const AliasParts& p, int n) {
  std::string suffix = "~" + std::to_string(n);
  std::string b = p.base.substr(0, prefixLength(static_cast<int>(suffix.size()) - 1)) + suffix;
  return p.ext.empty() ? b : b + "." + p.ext;
}

// The key of an alias's prefix and extension: every alias PREFIX~N.EXT with
// the same key differs only in its number.
std::string aliasKey(const std::string& prefix, const std::string& ext) { return prefix + "." + ext; }

// Splits a name of the form an alias has (PREFIX~N or PREFIX~N.EXT, a prefix
// without "~", a number of at most six digits without leading zeros) into
// its key and number; false for any other name.
bool splitAlias(const std::string& name, std::string& key, int& n) {
  std::size_t dot = name.find('.');
  std::size_t baseEnd = dot == std::string::npos ? name.size() : dot;
  std::size_t tilde = name.find('~');
  if (tilde == std::string::npos || tilde == 0 || tilde >= baseEnd) return false;
  std::size_t digits = baseEnd - tilde - 1;
  if (digits == 0 || digits > 6 || name[tilde + 1] == '0') return false;
  n = 0;
  for (std::size_t i = tilde + 1; i < baseEnd; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    n = n * 10 + (name[i] - '0');
  }
  key = aliasKey(name.substr(0, tilde), dot == std::string::npos ? std::string() : name.substr(dot + 1));
  return true;
}

// The alias numbers in use, by key.  A new alias takes the lowest free
// number of its name: for each count of digits (1-9, 10-99, ...) the key is
// the one of the prefix that many digits leave, and the search for a free
// number goes on where the last one for that key and count stopped, since
// numbers once used stay used.  So a folder gets all its aliases in one pass
// instead of trying ~1, ~2, ~3 ... against every name.
class AliasNumbers {
 public:
  void use(const std::string& name) {
    std::string key;
    int n = 0;
    if (splitAlias(name, key, n)) groups_[key].used.insert(n);
  }
  // The lowest number not in use for the name, marked as used.
  int take(const AliasParts& p) {
    for (int digits = 1, low = 1; digits <= 6; ++digits, low *= 10) {
      const int high = low * 10 - 1;
      Group& g = groups_[aliasKey(p.base.substr(0, prefixLength(digits)), p.ext)];
      int& next = g.next[digits];
      if (next < low) next = low;
      while (next <= high && g.used.count(next)) ++next;
      if (next <= high) {
        g.used.insert(next);
        return next;
      }
    }
    return 999999;  // every number is taken: the last one, as a search that found none ends with
  }

 private:
  struct Group {
    std::unordered_set<int> used;
    std::array<int, 7> next{};  // per count of digits: every number below it is in use
  };
  std::unordered_map<std::string, Group> groups_;
};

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

// Writes all of n bytes; false on an error or a short write.
bool writeAll(HostCalls& io, int fd, const char* p, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = io.write(fd, p + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<std::size_t>(r);
  }
  return true;
}

// Copies the content of one host file into a new one (which must not exist).
int copyHostFile(HostCalls& io, const std::string& from, const std::string& to, mode_t perm) {
  int in = io.open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errnoToDos(errno);
  int out = io.open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, perm);
  if (out < 0) {
    int e = errno;
    io.close(in);
    return errnoToDos(e);
  }
  char buf[65536];
  int err = 0;
  for (;;) {
    ssize_t r = io.read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      err = doserr::kDiskReadError;
      break;
    }
    if (r == 0) break;
    if (!writeAll(io, out, buf, static_cast<std::size_t>(r))) {
      err = doserr::kDiskWriteError;
      break;
    }
  }
  io.close(in);
  if (io.close(out) != 0 && !err) err = doserr::kDiskWriteError;
  if (err) ::unlink(to.c_str());
  return err;
}

// Puts the complete content of the open file `from` over the file `target`
// in place and makes it durable.  Room for a longer content is taken first,
// so a full disk stops the save before the file is touched.
int copyOver(HostCalls& io, int from, const std::string& target) {
  struct stat st;
  if (::fstat(from, &st) != 0) return errnoToDos(errno);
  const off_t size = st.st_size;
  int out = io.open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) return errnoToDos(errno);
  struct stat old;
  int err = ::fstat(out, &old) != 0 ? errnoToDos(errno) : 0;
  if (!err && size > old.st_size) {
    int r = ::posix_fallocate(out, old.st_size, size - old.st_size);
    if (r == ENOSPC || r == EDQUOT || r == EFBIG) {
      (void)::ftruncate(out, old.st_size);
      err = doserr::kDiskWriteError;
    }
  }
  char buf[65536];
  for (off_t pos = 0; !err && pos < size;) {
    ssize_t r = io.pread(from, buf, sizeof buf, pos);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      err = doserr::kDiskReadError;
      break;
    }
    std::size_t n = static_cast<std::size_t>(r);
    for (std::size_t done = 0; done < n;) {
      ssize_t w = io.pwrite(out, buf + done, n - done, pos + static_cast<off_t>(done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        err = doserr::kDiskWriteError;
        break;
      }
      done += static_cast<std::size_t>(w);
    }
    pos += static_cast<off_t>(n);
  }
  if (!err && ::ftruncate(out, size) != 0) err = doserr::kDiskWriteError;
  if (!err && io.fsync(out) != 0) err = doserr::kDiskWriteError;
  if (io.close(out) != 0 && !err) err = doserr::kDiskWriteError;
  return err;
}

// Makes a durable copy of the host file `target` under a new name beside it,
// for putting the old content back if writing over it in place fails.
int keepOldContent(HostCalls& io, const std::string& target, std::string& keep) {
  std::string dir = parentOf(target);
  std::string base = target.substr(target.rfind('/') + 1);
  std::string name = joinHost(dir, "." + base + ".brimol-old-XXXXXX");
  std::vector<char> tmpl(name.begin(), name.end());
  tmpl.push_back('\0');
  int out = io.mkostemp(tmpl.data(), O_CLOEXEC);
  if (out < 0) return errnoToDos(errno);
  keep = tmpl.data();
  int in = io.open(target.c_str(), O_RDONLY | O_CLOEXEC);
  int err = in < 0 ? errnoToDos(errno) : 0;
  char buf[65536];
  while (!err) {
    ssize_t r = io.read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) err = doserr::kDiskReadError;
    if (r <= 0) break;
    if (!writeAll(io, out, buf, static_cast<std::size_t>(r))) err = doserr::kDiskWriteError;
  }
  if (in >= 0) io.close(in);
  if (!err && io.fsync(out) != 0) err = doserr::kDiskWriteError;
  if (io.close(out) != 0 && !err) err = doserr::kDiskWriteError;
  if (err) {
    ::unlink(keep.c_str());
    keep.clear();
  }
  return err;
}

// Writes the content of the open file `from` over `target` in place, with the
// old content kept aside until the new one is durable: a write that fails part
// way puts the old content back.  Should even that fail, the copy of the old
// content stays beside the file rather than being lost.
int replaceInPlace(HostCalls& io, int from, const std::string& target) {
  std::string keep;
  if (int err = keepOldContent(io, target, keep)) return err;
  int err = copyOver(io, from, target);
  if (!err) {
    ::unlink(keep.c_str());
    return 0;
  }
  int old = io.open(keep.c_str(), O_RDONLY | O_CLOEXEC);
  if (old >= 0) {
    if (copyOver(io, old, target) == 0) ::unlink(keep.c_str());
    io.close(old);
  }
  return err;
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
  // The target has other links: the complete new content is copied over it
  // when the file is closed, instead of the rename.
  bool inPlace = false;
};

struct DosFileSystem::Search {
  std::vector<DosFindData> entries;
  std::size_t next = 0;
};

DosFileSystem::DosFileSystem(std::string hostRoot, const std::string& hostCwd) : root_(std::move(hostRoot)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  if (root_ == "/") root_.clear();
  // The current directory keeps its host names, also when its DOS form is
  // longer than a DOS path may be (names under it are then refused, never
  // taken from another folder).
  std::string abs = hostCwd;
  if (abs.empty() || abs[0] != '/') {
    char buf[PATH_MAX];
    abs = std::string(::getcwd(buf, sizeof buf) ? buf : "/") + "/" + abs;
  }
  std::vector<std::string> comps = hostComponents(abs);
  std::vector<std::string> rootComps = hostComponents(root_);
  if (comps.size() >= rootComps.size() && std::equal(rootComps.begin(), rootComps.end(), comps.begin()) &&
      isDirectory(abs)) {
    cwd_.assign(comps.begin() + static_cast<std::ptrdiff_t>(rootComps.size()), comps.end());
  }
}

DosFileSystem::~DosFileSystem() {
  for (auto& [h, f] : files_) {
    if (f->fd >= 0) io_.close(f->fd);
    if (!f->temp.empty()) ::unlink(f->temp.c_str());
  }
}

std::vector<std::pair<std::string, std::string>> dosNamesOf(const std::vector<std::string>& host,
                                                            std::map<std::string, std::string>& remembered) {
  // Forget the aliases of names that are gone.
  if (!remembered.empty()) {
    std::unordered_set<std::string_view> present(host.begin(), host.end());
    for (auto it = remembered.begin(); it != remembered.end();) {
      if (present.count(it->first)) ++it;
      else it = remembered.erase(it);
    }
  }
  std::unordered_set<std::string> taken;
  AliasNumbers numbers;
  std::vector<std::string> dos(host.size());
  // Aliases handed out before keep their names; valid 8.3 names take their
  // own upper-case form unless another spelling of it came first.
  for (std::size_t i = 0; i < host.size(); ++i) {
    auto r = remembered.find(host[i]);
    if (r != remembered.end()) {
      dos[i] = r->second;
      taken.insert(r->second);
      numbers.use(r->second);
    }
  }
  for (std::size_t i = 0; i < host.size(); ++i) {
    if (!dos[i].empty() || !isValid83(host[i])) continue;
    std::string u = upperStr(host[i]);
    if (taken.insert(u).second) {
      numbers.use(u);
      dos[i] = std::move(u);
    }
  }
  // Everything else gets a new alias with the lowest free number.
  for (std::size_t i = 0; i < host.size(); ++i) {
    if (!dos[i].empty()) continue;
    AliasParts parts = aliasParts(host[i]);
    std::string alias = makeAlias(parts, numbers.take(parts));
    remembered[host[i]] = alias;
    dos[i] = std::move(alias);
  }
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(host.size());
  for (std::size_t i = 0; i < host.size(); ++i) out.emplace_back(std::move(dos[i]), host[i]);
  std::sort(out.begin(), out.end());
  return out;
}

// A folder's DOS names, kept until the folder changes.  A listing is taken
// for the same as long as the folder's change time is; but a change within
// the clock tick of its last one leaves that time as it was, so a listing
// made less than kSettleSeconds after the folder last changed is made again
// at the next look.
struct DosFileSystem::Listing {
  static constexpr int kSettleSeconds = 2;
  uint64_t dev = 0, ino = 0;
  timespec mtime{}, ctime{};
  bool settled = false;
  uint64_t lastUse = 0;
  std::vector<std::pair<std::string, std::string>> names;  // (DOS name, host name), in DOS order
  std::vector<std::string> upperHost;                      // the host names in upper case
  std::unordered_map<std::string_view, std::size_t> byHost;       // host name -> its entry
  std::unordered_map<std::string_view, std::size_t> byDos;        // DOS name -> its entry
  std::unordered_map<std::string_view, std::size_t> byUpperHost;  // upper-case host name -> its first entry
};

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

const DosFileSystem::Listing& DosFileSystem::listing(const std::string& hostDir) const {
  struct stat st {};
  const bool statted = ::stat(hostDir.empty() ? "/" : hostDir.c_str(), &st) == 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  auto settledAt = [&](const Listing& l) {
    const timespec& changed = l.ctime.tv_sec > l.mtime.tv_sec ? l.ctime : l.mtime;
    return now.tv_sec - changed.tv_sec > Listing::kSettleSeconds;
  };
  std::vector<std::string> host;
  auto found = listings_.find(hostDir);
  if (found != listings_.end()) {
    Listing& l = *found->second;
    const bool same = statted && l.dev == st.st_dev && l.ino == st.st_ino && sameTime(l.mtime, st.st_mtim) &&
                      sameTime(l.ctime, st.st_ctim);
    if (same && l.settled) {
      l.lastUse = ++useCounter_;
      return l;
    }
    if (same) {
      // The folder changed too recently to go by its time: its names are
      // read again, but when they are the same ones, the names made of them
      // are too.
      host = readHost(hostDir);
      bool unchanged = host.size() == l.names.size();
      for (std::size_t i = 0; unchanged && i < host.size(); ++i) unchanged = l.byHost.count(host[i]) != 0;
      if (unchanged) {
        l.settled = settledAt(l);
        l.lastUse = ++useCounter_;
        return l;
      }
    } else {
      host = readHost(hostDir);
    }
  } else {
    found = listings_.emplace(hostDir, std::make_unique<Listing>()).first;
    host = readHost(hostDir);
  }
  Listing& l = *found->second;
  keptNames_ -= l.names.size();
  l.byHost.clear();
  l.byDos.clear();
  l.byUpperHost.clear();
  l.names = dosNamesOf(inDosOrder(std::move(host)), aliases_[hostDir]);
  l.upperHost.resize(l.names.size());
  for (std::size_t i = 0; i < l.names.size(); ++i) l.upperHost[i] = upperStr(l.names[i].second);
  // The indexes point into the names, which stay put until the next listing.
  for (std::size_t i = 0; i < l.names.size(); ++i) {
    l.byHost.emplace(l.names[i].second, i);
    l.byDos.emplace(l.names[i].first, i);
    l.byUpperHost.emplace(l.upperHost[i], i);
  }
  keptNames_ += l.names.size();
  l.settled = false;
  if (statted) {
    l.dev = static_cast<uint64_t>(st.st_dev);
    l.ino = static_cast<uint64_t>(st.st_ino);
    l.mtime = st.st_mtim;
    l.ctime = st.st_ctim;
    l.settled = settledAt(l);
  }
  l.lastUse = ++useCounter_;
  // The folders looked at longest ago are forgotten once too many names are
  // kept (the one just listed stays, however large).
  while (listings_.size() > 1 && (keptNames_ > kNamesKept || listings_.size() > kListingsKept)) {
    auto oldest = listings_.end();
    for (auto it = listings_.begin(); it != listings_.end(); ++it)
      if (it != found && (oldest == listings_.end() || it->second->lastUse < oldest->second->lastUse)) oldest = it;
    keptNames_ -= oldest->second->names.size();
    listings_.erase(oldest);
  }
  return l;
}

const std::vector<std::pair<std::string, std::string>>& DosFileSystem::dosNames(const std::string& hostDir) const {
  return listing(hostDir).names;
}

std::string DosFileSystem::dosNameOf(const std::string& hostDir, const std::string& hostName) const {
  const Listing& l = listing(hostDir);
  auto it = l.byHost.find(hostName);
  return it == l.byHost.end() ? std::string() : l.names[it->second].first;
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
  parts.clear();
  if (pos < p.size() && p[pos] == '\\') {
    ++pos;
  } else {
    // Relative: start from the current directory (its host names match
    // themselves exactly).
    parts = cwd_;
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
    std::string want = upperStr(comp);
    std::string found;
    std::string dosName;
    const Listing& names = listing(cur.empty() ? "/" : cur);
    // The exact host spelling, then the DOS name (or alias), then the full
    // host name in any case.
    const std::size_t none = names.names.size();
    std::size_t at = none;
    if (auto h = names.byHost.find(comp); h != names.byHost.end()) at = h->second;
    else if (auto d = names.byDos.find(want); d != names.byDos.end()) at = d->second;
    else if (auto u = names.byUpperHost.find(want); u != names.byUpperHost.end()) at = u->second;
    if (at != none) {
      found = names.names[at].second;
      dosName = names.names[at].first;
    }
    if (found.empty()) dosName = want;
    dosLen += dosName.size() + (last ? 0 : 1);
    if (dosLen > static_cast<std::size_t>(kMaxPath)) return doserr::kPathNotFound;
    if (found.empty()) {
      if (!last) return doserr::kPathNotFound;
      if (!lastMayBeNew) return doserr::kFileNotFound;
      if (!creatableName(comp)) return doserr::kPathNotFound;
      found = lowerStr(comp);
    }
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
  if (abs.empty() || abs[0] != '/') abs = currentHostDirectory() + "/" + abs;
  std::vector<std::string> comps = hostComponents(abs);
  std::vector<std::string> rootComps = hostComponents(root_);
  if (comps.size() < rootComps.size() || !std::equal(rootComps.begin(), rootComps.end(), comps.begin()))
    return {};
  std::string dos = "C:";
  std::string cur = root_;
  for (std::size_t i = rootComps.size(); i < comps.size(); ++i) {
    const std::string& name = comps[i];
    bool last = i + 1 == comps.size();
    std::string dir = cur.empty() ? "/" : cur;
    std::string dosName;
    if (exists(joinHost(dir, name))) {
      dosName = dosNameOf(dir, name);
    } else if (last && creatableName(name)) {
      dosName = upperStr(name);  // a new file: created under its lower-case form
    }
    if (dosName.empty()) return {};
    if (!last && !isDirectory(joinHost(dir, name))) return {};
    dos += "\\" + dosName;
    cur += "/" + name;
    if (dos.size() > static_cast<std::size_t>(kMaxPath)) return {};
  }
  if (dos == "C:") dos = "C:\\";
  return dos;
}

int DosFileSystem::open(const std::string& path, OpenMode mode, int& handle) {
  std::vector<std::string> parts;
  int err = normalize(path, parts);
  if (err) return err;
  std::string host;
  err = resolve(parts, false, host);
  if (err) return err;
  if (files_.size() >= 15) return doserr::kTooManyOpenFiles;
  // Only ordinary files: a folder, a device or a pipe is no document.
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return errnoToDos(errno);
  if (!S_ISREG(st.st_mode)) return doserr::kAccessDenied;
  int flags = mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  int fd = io_.open(host.c_str(), flags | O_CLOEXEC);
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
  // Write through a symbolic link to the file it names; a dangling link
  // creates the file it names.
  for (int hops = 0;; ++hops) {
    struct stat lst;
    if (::lstat(host.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) break;
    if (hops == 40) return doserr::kPathNotFound;
    char link[PATH_MAX];
    ssize_t n = ::readlink(host.c_str(), link, sizeof link - 1);
    if (n < 0) return errnoToDos(errno);
    link[n] = '\0';
    host = link[0] == '/' ? std::string(link) : joinHost(parentOf(host), link);
  }
  struct stat st;
  bool existed = ::stat(host.c_str(), &st) == 0;
  bool inPlace = false;
  FileId backup = backupLinked_;
  backupLinked_ = {};
  if (existed) {
    if (!S_ISREG(st.st_mode)) return doserr::kAccessDenied;
    // A read-only file cannot be created over, as under DOS.
    if (::access(host.c_str(), W_OK) != 0) return errnoToDos(errno == EROFS ? EROFS : EACCES);
    // Other names of the file must see the new content too; the backup
    // link just made for this save is not one of them.
    nlink_t links = st.st_nlink;
    if (backup.dev == static_cast<uint64_t>(st.st_dev) && backup.ino == static_cast<uint64_t>(st.st_ino)) --links;
    inPlace = links > 1;
  }
  std::string dir = parentOf(host);
  if (!isDirectory(dir)) return doserr::kPathNotFound;
  std::string base = host.substr(host.rfind('/') + 1);
  std::string temp = joinHost(dir, "." + base + ".brimol-XXXXXX");
  std::vector<char> tmpl(temp.begin(), temp.end());
  tmpl.push_back('\0');
  int fd = io_.mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return errnoToDos(errno);
  if (existed) {
    // The new file takes the old one's owner and permission bits.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* not ours to give away: keep ours */ }
    (void)::fchmod(fd, st.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
  }
  auto f = std::make_unique<OpenFile>();
  f->fd = fd;
  f->target = host;
  f->temp = tmpl.data();
  f->inPlace = inPlace;
  handle = nextHandle_++;
  files_[handle] = std::move(f);
  return 0;
}

int DosFileSystem::createStream(const std::string& path, int& handle) {
  int err = 0;
  std::string host = hostPathOf(path, err);
  if (err) return err;
  if (files_.size() >= 15) return doserr::kTooManyOpenFiles;
  struct stat st;
  if (::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return doserr::kAccessDenied;
  if (!isDirectory(parentOf(host))) return doserr::kPathNotFound;
  int fd = io_.open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return errnoToDos(errno);
  auto f = std::make_unique<OpenFile>();
  f->fd = fd;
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
    ssize_t r = io_.read(it->second->fd, p + got, n - got);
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
    ssize_t r = io_.write(it->second->fd, p + written, n - written);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      // An error or a short write (a full disk) fails the whole file.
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

int DosFileSystem::seek(int handle, uint64_t offset) {
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  if (offset > static_cast<uint64_t>(INT64_MAX)) return doserr::kDiskReadError;
  if (::lseek(it->second->fd, static_cast<off_t>(offset), SEEK_SET) < 0) return errnoToDos(errno);
  return 0;
}

int DosFileSystem::close(int handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return doserr::kInvalidHandle;
  std::unique_ptr<OpenFile> f = std::move(it->second);
  files_.erase(it);
  if (f->temp.empty()) return io_.close(f->fd) != 0 ? errnoToDos(errno) : 0;
  if (f->inPlace && !f->failed) {
    int err = replaceInPlace(io_, f->fd, f->target);
    io_.close(f->fd);
    ::unlink(f->temp.c_str());
    return err;
  }
  // A created file: only a complete file on stable storage replaces the old one.
  if (!f->failed && io_.fsync(f->fd) != 0) f->failed = true;
  if (io_.close(f->fd) != 0) f->failed = true;
  if (f->failed) {
    ::unlink(f->temp.c_str());
    return doserr::kDiskWriteError;
  }
  if (io_.rename(f->temp.c_str(), f->target.c_str()) != 0) {
    int err = errnoToDos(errno);
    ::unlink(f->temp.c_str());
    return err;
  }
  // Make the rename itself durable.
  int dfd = io_.open(parentOf(f->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    (void)io_.fsync(dfd);
    io_.close(dfd);
  }
  return 0;
}

int DosFileSystem::renamePaths(const std::string& from, const std::string& to, std::string& a,
                               std::string& b) const {
  std::vector<std::string> parts;
  int err = normalize(from, parts);
  if (err) return err;
  err = resolve(parts, false, a);
  if (err) return err;
  b = hostPathOf(to, err);
  if (err) return err;
  if (exists(b)) return doserr::kAccessDenied;  // DOS never renames over a file
  return 0;
}

int DosFileSystem::rename(const std::string& from, const std::string& to) {
  std::string a, b;
  if (int err = renamePaths(from, to, a, b)) return err;
  if (io_.rename(a.c_str(), b.c_str()) != 0) return errnoToDos(errno);
  return 0;
}

int DosFileSystem::renameForBackup(const std::string& from, const std::string& to) {
  std::string a, b;
  if (int err = renamePaths(from, to, a, b)) return err;
  struct stat lst, st;
  if (::lstat(a.c_str(), &lst) != 0) return errnoToDos(errno);
  if (::stat(a.c_str(), &st) != 0) return errnoToDos(errno);
  if (!S_ISREG(st.st_mode)) return doserr::kAccessDenied;
  if (S_ISLNK(lst.st_mode) || st.st_nlink > 1) {
    // The link stays; the backup is a copy of the file it names.  So is the
    // backup of a file with other names: the save writes over that file in
    // place, and a link would see the new content too.
    return copyHostFile(io_, a, b, st.st_mode & 0777);
  }
  if (io_.link(a.c_str(), b.c_str()) == 0) {
    backupLinked_ = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    return 0;
  }
  int e = errno;
  if (e == EPERM || e == EXDEV || e == EMLINK || e == ENOTSUP || e == EOPNOTSUPP || e == ENOSYS)
    return copyHostFile(io_, a, b, st.st_mode & 0777);
  return errnoToDos(e);
}

bool DosFileSystem::sameFile(const std::string& a, const std::string& b) const {
  int err = 0;
  std::string ha = hostPathOf(a, err);
  if (err) return false;
  std::string hb = hostPathOf(b, err);
  if (err) return false;
  struct stat sa, sb;
  if (::stat(ha.c_str(), &sa) != 0 || ::stat(hb.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int DosFileSystem::remove(const std::string& path) {
  std::vector<std::string> parts;
  int err = normalize(path, parts);
  if (err) return err;
  std::string host;
  err = resolve(parts, false, host);
  if (err) return err;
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
    if (!matchMask(pattern, dos)) continue;
    std::string full = joinHost(host, h);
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
    std::string name = dosNameOf(cur.empty() ? "/" : cur, c);
    dir += "\\" + (name.empty() ? upperStr(c) : name);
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
  // Keep the host names of the components.
  std::vector<std::string> all = hostComponents(host);
  std::size_t skip = hostComponents(root_).size();
  cwd_.assign(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end());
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
  std::vector<std::string> parts;
  if (normalize(path, parts)) return false;
  std::string host;
  if (resolve(parts, false, host)) return false;
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace brimol
