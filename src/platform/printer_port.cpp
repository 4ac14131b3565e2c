#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace brimol {

namespace ps = printerstatus;

namespace {

// The ESC/P printer that puts out PostScript, as the filter of a port: each
// print job is one PostScript document.
class PostScriptFilter : public PortFilter {
 public:
  explicit PostScriptFilter(PaperSize paper)
      : printer_(paper, [this](const char* d, std::size_t n) { out_->append(d, n); }) {}
  void feed(const uint8_t* data, std::size_t n, std::string& out) override {
    out_ = &out;
    printer_.feed(data, n);
  }
  void finish(std::string& out) override {
    out_ = &out;
    printer_.finish();
  }

 private:
  std::string* out_ = nullptr;
  PostScriptPrinter printer_;
};

}  // namespace

std::unique_ptr<PortFilter> makePortFilter(const std::string& kind, PaperSize paper) {
  if (kind == "ps") return std::make_unique<PostScriptFilter>(paper);
  return nullptr;
}

struct PrinterPort::Session {
  int fd = -1;
  pid_t pid = -1;
  std::unique_ptr<PortFilter> filter;
  std::string in;   // printed, not yet through the filter
  std::string out;  // for the target, from outPos on
  std::size_t outPos = 0;
  std::size_t delivered = 0;
  bool started = false;
  bool closed = false;  // the job has closed the port
  bool done = false;    // the target is closed and its command has ended
  uint8_t failure = 0;  // the status byte of a failure, 0 while all is well

  std::size_t pending() const { return in.size() + out.size() - outPos; }
};

PrinterPort::PrinterPort(std::string target, PaperSize paper) : target_(std::move(target)), paper_(paper) {
  path_ = target_;
  if (path_.rfind("ps:", 0) == 0) {
    filterKind_ = "ps";
    path_ = path_.substr(3);
  }
}

PrinterPort::~PrinterPort() { shutdown(0); }

void PrinterPort::open() {
  // Finished sessions are forgotten; one still delivering keeps its place
  // in front of the new one.
  while (!sessions_.empty() && sessions_.back()->done) sessions_.pop_back();
  auto s = std::make_unique<Session>();
  if (!filterKind_.empty()) {
    s->filter = makePortFilter(filterKind_, paper_);
    if (!s->filter) s->failure = ps::kNotReady;
  }
  if (path_.empty()) s->failure = ps::kNotReady;
  sessions_.push_back(std::move(s));
  service();
}

void PrinterPort::close() {
  if (sessions_.empty()) return;
  Session& s = *sessions_.back();
  if (s.closed) return;
  s.closed = true;
  if (s.failure) {
    s.in.clear();
    s.out.clear();
    s.outPos = 0;
  } else if (s.filter) {
    s.filter->feed(reinterpret_cast<const uint8_t*>(s.in.data()), s.in.size(), s.out);
    s.in.clear();
    s.filter->finish(s.out);
  }
  if (s.failure && !s.started) s.done = true;
  service();
}

uint8_t PrinterPort::status() {
  if (sessions_.empty()) return path_.empty() ? ps::kNotReady : ps::kReady;
  Session& s = *sessions_.back();
  if (!s.failure && s.pending() >= kCapacity) service();
  if (s.failure) return s.failure;
  if (s.pending() >= kCapacity) return ps::kBusy;
  if (s.closed && !s.done) {
    service();
    if (s.failure) return s.failure;
    if (!s.done) return ps::kBusy;
  }
  return ps::kReady;
}

uint8_t PrinterPort::print(uint8_t byte) {
  if (sessions_.empty()) return path_.empty() ? ps::kNotReady : ps::kReady;
  Session& s = *sessions_.back();
  if (s.failure) return s.failure;
  (s.filter ? s.in : s.out) += static_cast<char>(byte);
  if (s.pending() >= kCapacity) return status();
  return ps::kReady;
}

int PrinterPort::waitFd() const {
  if (sessions_.empty()) return -1;
  const Session& s = *sessions_.front();
  return s.started && s.fd >= 0 && s.out.size() > s.outPos ? s.fd : -1;
}

bool PrinterPort::finishing() const {
  for (const auto& s : sessions_)
    if (s->closed && !s->done) return true;
  return false;
}

bool PrinterPort::service() {
  bool changed = false;
  while (!sessions_.empty()) {
    Session& s = *sessions_.front();
    std::size_t before = s.pending();
    bool wasDone = s.done;
    if (!s.done) pump(s);
    if (s.pending() != before || s.done != wasDone) changed = true;
    // A finished session gives way to the next one; the last one stays, so
    // that its outcome can still be read.
    if (s.done && sessions_.size() > 1) {
      sessions_.pop_front();
      continue;
    }
    break;
  }
  return changed;
}

bool PrinterPort::start(Session& s) {
  if (s.started) return true;
  s.started = true;
  if (s.failure) return false;
  if (path_[0] == '|') {
    // A printer command must not end the editor when it stops reading.
    struct sigaction old {};
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      fail(s, ps::kNotReady);
      return false;
    }
    // The command reads the printed bytes; what it writes must not land on
    // the editor's screen, and it runs in a process group of its own so
    // that the keys that signal the editor's group never reach it.
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGXFSZ, SIGCHLD})
      sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&at, &defaults);
    posix_spawnattr_setsigmask(&at, &none);
    posix_spawnattr_setpgroup(&at, 0);
    posix_spawnattr_setflags(&at, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string cmd = path_.substr(1);
    char sh[] = "sh", dashC[] = "-c";
    char* argv[] = {sh, dashC, cmd.data(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, "/bin/sh", &fa, &at, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&at);
    ::close(fds[0]);
    if (rc != 0) {
      ::close(fds[1]);
      fail(s, ps::kNotReady);
      return false;
    }
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    s.fd = fds[1];
    s.pid = pid;
    return true;
  }
  // A device, or a file that collects the output.  Names under /dev are
  // devices that must exist: a mistyped one is not ready rather than a new
  // file nobody reads.
  int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // A PostScript file holds one document: each job writes it anew.
  if (path_.rfind("/dev/", 0) != 0) flags |= O_CREAT | (s.filter ? O_TRUNC : O_APPEND);
  s.fd = ::open(path_.c_str(), flags, 0666);
  if (s.fd < 0) {
    fail(s, ps::kNotReady);
    return false;
  }
  return true;
}

void PrinterPort::pump(Session& s) {
  if (!s.started && !start(s)) {
    if (s.closed) s.done = s.pid < 0;
    return;
  }
  if (s.failure) {
    if (s.closed) finish(s);
    return;
  }
  if (s.filter && !s.in.empty()) {
    s.filter->feed(reinterpret_cast<const uint8_t*>(s.in.data()), s.in.size(), s.out);
    s.in.clear();
  }
  while (s.outPos < s.out.size()) {
    ssize_t n = ::write(s.fd, s.out.data() + s.outPos, s.out.size() - s.outPos);
    if (n > 0) {
      s.outPos += static_cast<std::size_t>(n);
      s.delivered += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The command has stopped reading (or the device failed).  A command
    // that ended with an error, or took nothing at all, is a printer that
    // is not ready; one that stopped in the middle lost output.
    if (s.pid > 0) reap(s, false);
    fail(s, s.failure ? s.failure : s.delivered == 0 ? ps::kNotReady : ps::kFailed);
    break;
  }
  if (s.outPos == s.out.size()) {
    s.out.clear();
    s.outPos = 0;
  } else if (s.outPos >= 65536) {
    s.out.erase(0, s.outPos);
    s.outPos = 0;
  }
  if (s.closed && s.pending() == 0) finish(s);
}

void PrinterPort::finish(Session& s) {
  if (s.fd >= 0) {
    ::close(s.fd);
    s.fd = -1;
  }
  if (s.pid > 0) reap(s, false);
  if (s.pid <= 0) s.done = true;
}

void PrinterPort::reap(Session& s, bool wait) {
  if (s.pid <= 0) return;
  int st = 0;
  pid_t r;
  do r = ::waitpid(s.pid, &st, wait ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == 0) return;
  s.pid = -1;
  if (r < 0) return;  // reaped elsewhere: nothing to learn
  bool ok = WIFEXITED(st) && WEXITSTATUS(st) == 0;
  if (!ok && !s.failure) s.failure = ps::kNotReady;
}

void PrinterPort::fail(Session& s, uint8_t status) {
  if (!s.failure) s.failure = status;
  if (s.fd >= 0) {
    ::close(s.fd);
    s.fd = -1;
  }
  s.in.clear();
  s.out.clear();
  s.outPos = 0;
}

void PrinterPort::shutdown(int graceMs) {
  for (auto& s : sessions_) {
    if (s->fd >= 0) {
      ::close(s->fd);
      s->fd = -1;
    }
  }
  for (int waited = 0;; waited += 10) {
    bool running = false;
    for (auto& s : sessions_) {
      if (s->pid > 0) reap(*s, false);
      if (s->pid > 0) running = true;
    }
    if (!running || waited >= graceMs) break;
    timespec t{0, 10 * 1000000L};
    ::nanosleep(&t, nullptr);
  }
  sessions_.clear();
}

}  // namespace brimol
