// The terminal machine's host services: drive C:, the environment in DOS
// form, running programs and the command processor, the printer ports, the
// heap budget and the clock.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "platform/terminal_impl.h"

namespace brimol {
namespace {

std::string hostEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The host's command processor: COMSPEC, else SHELL, else /bin/sh.
std::string hostShell() {
  std::string s = hostEnv("COMSPEC");
  if (s.empty()) s = hostEnv("SHELL");
  if (s.empty()) s = "/bin/sh";
  return s;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool onPath(const std::string& program) {
  std::string path = hostEnv("PATH");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string dir = end > start ? path.substr(start, end - start) : std::string(1, '.');
    dir += '/';
    dir += program;
    if (::access(dir.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Signal dispositions a child must not inherit from the editor.
void defaultSignalsInChild() {
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH}) ::signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

int dosErrorOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return doserr::kFileNotFound;
    case EACCES:
    case EPERM: return doserr::kAccessDenied;
    case ENOMEM:
    case E2BIG: return 8;  // not enough memory
    default: return doserr::kFileNotFound;
  }
}

}  // namespace

void TerminalPlatform::initHost(const std::string& dataDirectory) {
  Impl& m = *impl_;
  std::string cwd = "/";
  if (char* c = ::getcwd(nullptr, 0)) {
    cwd = c;
    std::free(c);
  }
  dos_ = std::make_unique<DosFileSystem>("/", cwd);

  // BRIMOL_HEAP: the heap budget in bytes; anything but a positive number
  // is ignored.
  std::string heap = hostEnv("BRIMOL_HEAP");
  if (!heap.empty() && heap.find_first_not_of("0123456789") == std::string::npos && heap.size() <= 19) {
    uint64_t v = std::strtoull(heap.c_str(), nullptr, 10);
    if (v > 0) heap_.setBudget(v);
  }

  if (!dataDirectory.empty()) dataDir_ = dos().dosPathOf(dataDirectory);

  // BRIMOL_LPT1 and BRIMOL_LPT2 name each port's target; without one, LPT1
  // goes to the system spooler when there is one, as PostScript pages on
  // the host's paper.
  const char* lpt1 = std::getenv("BRIMOL_LPT1");
  const char* lpt2 = std::getenv("BRIMOL_LPT2");
  PaperSize paper = hostPaperSize(*this);
  m.ports[0] = std::make_unique<PrinterPort>(lpt1 ? lpt1 : (onPath("lp") ? "ps:|lp" : ""), paper);
  m.ports[1] = std::make_unique<PrinterPort>(lpt2 ? lpt2 : "", paper);
}

std::string TerminalPlatform::getEnv(const std::string& name) const {
  DosFileSystem& fs = *dos_;
  if (name == "PATH") {
    // Each directory in its DOS form; one that has none is left out.
    std::string path = hostEnv("PATH"), out;
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find(':', start);
      if (end == std::string::npos) end = path.size();
      std::string dir = path.substr(start, end - start);
      if (!dir.empty()) {
        std::string d = fs.dosPathOf(dir);
        if (!d.empty()) out += (out.empty() ? "" : ";") + d;
      }
      start = end + 1;
    }
    return out;
  }
  if (name == "COMSPEC") {
    std::string shell = hostShell();
    std::string d = fs.dosPathOf(shell);
    return d.empty() ? shell : d;
  }
  return hostEnv(name.c_str());
}

int TerminalPlatform::execute(const std::string& program, const std::string& args) {
  std::vector<std::string> argv;
  if (sameIgnoringCase(program, getEnv("COMSPEC")) || program == hostShell()) {
    // The command processor: "/c command" runs the command through the
    // host shell exactly as typed; no arguments starts an interactive one.
    std::string shell = hostShell();
    if (args.size() >= 3 && args[0] == '/' && (args[1] == 'c' || args[1] == 'C') && args[2] == ' ')
      argv = {shell, "-c", args.substr(3)};
    else if (args.find_first_not_of(' ') == std::string::npos)
      argv = {shell};
    else
      argv = {shell, "-c", args};
  } else {
    int err = 0;
    std::string host = dos().hostPathOf(program, err);
    if (host.empty()) return err == doserr::kInvalidDrive ? err : doserr::kFileNotFound;
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return doserr::kFileNotFound;
    if (::access(host.c_str(), X_OK) != 0) return doserr::kAccessDenied;
    argv = {host};
    std::size_t i = 0;
    while (i < args.size()) {
      std::size_t s = args.find_first_not_of(' ', i);
      if (s == std::string::npos) break;
      std::size_t e = args.find(' ', s);
      if (e == std::string::npos) e = args.size();
      argv.push_back(args.substr(s, e - s));
      i = e;
    }
  }
  std::string dir = dos().currentHostDirectory();
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  int errPipe[2];
  if (::pipe2(errPipe, O_CLOEXEC) != 0) return 8;
  // Inside consoleBegin() and consoleEnd() the terminal is lent already.
  const bool lentHere = !impl_->lent;
  lendTerminal();
  // While the program runs it owns the terminal; the keys that signal its
  // process group must not end the editor.
  struct sigaction ignore {}, oldInt{}, oldQuit{}, oldTstp{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGTSTP, &ignore, &oldTstp);

  int result = 0;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(errPipe[0]);
    defaultSignalsInChild();
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) {
      // Runs where the editor was started instead.
    }
    if (argv[0].find('/') != std::string::npos) ::execv(cargv[0], cargv.data());
    else ::execvp(cargv[0], cargv.data());
    int e = errno;
    (void)!::write(errPipe[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(errPipe[1]);
  if (pid < 0) {
    result = 8;
  } else {
    int e = 0;
    ssize_t got;
    do got = ::read(errPipe[0], &e, sizeof e);
    while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof e)) result = dosErrorOf(e);
    for (;;) {
      int status = 0;
      pid_t w = ::waitpid(pid, &status, WUNTRACED);
      if (w < 0 && errno == EINTR) {
        endIfRequested();
        continue;
      }
      if (w == pid && WIFSTOPPED(status)) {
        ::kill(pid, SIGCONT);  // no job control here: the editor waits for it
        continue;
      }
      break;
    }
  }
  ::close(errPipe[0]);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  sigaction(SIGTSTP, &oldTstp, nullptr);
  if (lentHere) takeTerminalBack();
  return result;
}

// --- printer ports -------------------------------------------------------------------
// The ports themselves live in printer_port.cpp; the input wait of
// terminal.cpp also waits for them to take more.

void TerminalPlatform::printerOpen(int port) { impl_->ports[port & 1]->open(); }

void TerminalPlatform::printerClose(int port) { impl_->ports[port & 1]->close(); }

uint8_t TerminalPlatform::printerStatus(int port) { return impl_->ports[port & 1]->status(); }

uint8_t TerminalPlatform::printByte(int port, uint8_t byte) { return impl_->ports[port & 1]->print(byte); }

void TerminalPlatform::closePrinters() {
  // Commands get a moment to finish with what they were sent.
  for (auto& p : impl_->ports)
    if (p) p->shutdown(500);
}

// --- clock -------------------------------------------------------------------------------

void TerminalPlatform::delay(int ms) {
  updateScreen();
  if (ms <= 0) return;
  timespec t{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

uint64_t TerminalPlatform::milliseconds() const { return impl_->now(); }

}  // namespace brimol
