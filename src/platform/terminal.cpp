// The terminal machine: start and stop, the screen, the keyboard, the mouse
// and the signals that must never leave the terminal in raw mode.
#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/kd.h>
#endif

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal_impl.h"
#include "platform/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace brimol {
namespace {

// What a signal handler needs to give the terminal back and to leave the
// editor's emergency copies.  It lives outside the platform object because a
// handler can reach nothing else, and there is only one terminal.  Everything
// in it is prepared before it is armed, so the handlers use only
// async-signal-safe calls: write(), tcsetattr(), raise(), and the copies'
// own (see EmergencyHook).
struct SignalState {
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
  // A hang-up or a request to terminate that the main thread is to act on
  // (its signal number), and whether the end is under way.
  volatile sig_atomic_t endSignal = 0;
  volatile sig_atomic_t ending = 0;
  EmergencyHook* volatile emergency = nullptr;
  int inFd = 0;
  int outFd = 1;
  int wakeFd = -1;
  termios saved{};
  termios raw{};
  char reset[512] = {};  // mouse off, colours off, cursor style and cursor back, leave the alternate screen
  std::size_t resetLen = 0;
  char resume[256] = {};  // enter the alternate screen, mouse on
  std::size_t resumeLen = 0;
};
SignalState gSig;

void writeAll(int fd, const char* s, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

void restoreFromSignal() {
  if (!gSig.armed) return;
  writeAll(gSig.outFd, gSig.reset, gSig.resetLen);
  ::tcsetattr(gSig.inFd, TCSANOW, &gSig.saved);
}

// Ends the program as the signal's default action does (a core dump where
// that is the default).
[[noreturn]] void dieBy(int sig) {
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// The copies of the changed documents, and on standard error where they
// went.  The terminal must be given back first, so that the lines show.
void writeEmergencyCopies() {
  EmergencyHook* hook = gSig.emergency;
  if (!hook) return;
  const char* report = hook->writeCopies();
  writeAll(2, report, std::strlen(report));
}

// The end, from a signal handler: the terminal given back, the copies
// written, then the signal's default action.
[[noreturn]] void endFromHandler(int sig) {
  gSig.ending = 1;
  restoreFromSignal();
  gSig.armed = 0;
  writeEmergencyCopies();
  dieBy(sig);
}

// A crash: nothing can be put off, and nothing but async-signal-safe calls
// may be made.  The handler runs on a stack of its own, so that a stack
// overflow still gets here.
void onFatalSignal(int sig) { endFromHandler(sig); }

// How long the main thread gets to act on a hang-up or a request to
// terminate before the handler does it itself (the editor is busy with long
// work that does not look at the keyboard).
constexpr unsigned kEndGraceSeconds = 3;

// A hang-up or a request to terminate: the main thread ends the program at
// its next look at the keyboard, where the text is whole, and writes the
// copies there.  Asked again meanwhile, or with no copies to write, the
// handler ends it at once.
void onEndRequest(int sig) {
  int e = errno;
  if (gSig.ending) {
    errno = e;
    return;  // the end is under way
  }
  if (gSig.endSignal != 0 || gSig.emergency == nullptr) endFromHandler(gSig.endSignal ? gSig.endSignal : sig);
  gSig.endSignal = sig;
  if (gSig.wakeFd >= 0) (void)!::write(gSig.wakeFd, "e", 1);
  ::alarm(kEndGraceSeconds);
  errno = e;
}

void onEndTimeout(int) {
  if (gSig.ending || gSig.endSignal == 0) return;
  endFromHandler(gSig.endSignal);
}

void onResize(int) {
  int e = errno;
  gSig.resized = 1;
  if (gSig.wakeFd >= 0) (void)!::write(gSig.wakeFd, "w", 1);
  errno = e;
}

// Stop (kill -TSTP): give the terminal back, stop, and take it again when
// continued; the screen is then redrawn in full.
void onStop(int) {
  int e = errno;
  bool wasArmed = gSig.armed;
  restoreFromSignal();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Continued.
  struct sigaction sa {};
  sa.sa_handler = onStop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  if (wasArmed) {
    ::tcsetattr(gSig.inFd, TCSANOW, &gSig.raw);
    writeAll(gSig.outFd, gSig.resume, gSig.resumeLen);
    gSig.resumed = 1;
    if (gSig.wakeFd >= 0) (void)!::write(gSig.wakeFd, "c", 1);
  }
  errno = e;
}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXCPU, SIGSYS, SIGTRAP};

void installHandlers() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onFatalSignal;
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int s : kFatalSignals) sigaction(s, &sa, nullptr);
  // The end requests and their timeout do not interrupt one another.
  for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
  sigaddset(&sa.sa_mask, SIGALRM);
  sa.sa_flags = SA_ONSTACK;
  sa.sa_handler = onEndRequest;
  for (int s : kEndSignals) sigaction(s, &sa, nullptr);
  sa.sa_handler = onEndTimeout;
  sigaction(SIGALRM, &sa, nullptr);
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = onResize;
  sigaction(SIGWINCH, &sa, nullptr);
  sa.sa_flags = 0;
  sa.sa_handler = onStop;
  sigaction(SIGTSTP, &sa, nullptr);
  // A printer command that has ended must not end the editor.
  sa.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &sa, nullptr);
  // Nor must a file-size limit: the write fails ("Disk write error") and the
  // old file stays.
  sigaction(SIGXFSZ, &sa, nullptr);
}

void removeHandlers() {
  for (int s : kFatalSignals) ::signal(s, SIG_DFL);
  for (int s : kEndSignals) ::signal(s, SIG_DFL);
  ::signal(SIGALRM, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  ::signal(SIGTSTP, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGXFSZ, SIG_DFL);
}

std::string capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// the terminal's (black, red, green, yellow, blue, magenta, cyan, white).
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN,   COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr const char* kMouseOn = "\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l";
// Bracketed paste: pasted text comes between two markers, so that it can be
// typed as text rather than run as keys.
constexpr const char* kPasteOn = "\x1b[?2004h";
constexpr const char* kPasteOff = "\x1b[?2004l";
constexpr const char* kCursorStyleReset = "\x1b[0 q";

}  // namespace

TerminalPlatform::TerminalPlatform(const std::string& dataDirectory) : impl_(new Impl) { initHost(dataDirectory); }

TerminalPlatform::~TerminalPlatform() {
  stop();
  closePrinters();
  delete impl_;
}

bool TerminalPlatform::start() {
  Impl& m = *impl_;
  if (m.started) return true;
  if (!::isatty(m.inFd) || !::isatty(m.outFd)) {
    std::fprintf(stderr, "brimol: standard input and output must be a terminal\n");
    return false;
  }
  if (::tcgetattr(m.inFd, &m.saved) != 0) {
    std::fprintf(stderr, "brimol: cannot read the terminal settings: %s\n", std::strerror(errno));
    return false;
  }
  // The screen shows code page 437 glyphs as Unicode and typed characters
  // arrive as UTF-8: the character type must be UTF-8 whatever the locale.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  }
  m.scr = newterm(nullptr, stdout, stdin);
  if (m.scr == nullptr) {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "brimol: the terminal type \"%s\" is not known\n", term ? term : "");
    return false;
  }
  set_term(m.scr);
  // The keys as this terminal's own description declares them, besides the
  // xterm forms.
  declareKeys(m.decoder, terminfoKeys(nullptr));
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  meta(stdscr, TRUE);

  // Every key must reach the editor as a code: no flow control (^S ^Q), no
  // signal keys (^C ^Z ^\), no line editing or literal-next (^V ^O), no
  // CR-to-LF translation, and a break on the line is not an interrupt.
  termios t;
  ::tcgetattr(m.inFd, &t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | INPCK |
                                      PARMRK);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(m.inFd, TCSANOW, &t);
  m.raw = t;
  def_prog_mode();

  // Colours: the 16 PC colours where the terminal has them, else 8 with bold
  // for the bright ones, else reverse video for a coloured background.
  m.colours = Impl::Colours::kNone;
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 129) {
      m.colours = Impl::Colours::k16;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(static_cast<short>(1 + bg * 16 + fg), static_cast<short>(kPcToCurses[fg & 7] + (fg & 8)),
                    kPcToCurses[bg]);
    } else if (COLORS >= 8 && COLOR_PAIRS >= 65) {
      m.colours = Impl::Colours::k8;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          init_pair(static_cast<short>(1 + bg * 8 + fg), kPcToCurses[fg], kPcToCurses[bg]);
    }
  }
  // Glyphs the terminal's character set cannot show as one cell become "?".
  for (int c = 0; c < 256; ++c) {
    auto u = static_cast<wchar_t>(cp437::toUnicode(static_cast<uint8_t>(c)));
    m.glyphs[static_cast<std::size_t>(c)] = ::wcwidth(u) == 1 ? static_cast<uint32_t>(u) : U'?';
  }

#ifdef __linux__
  char kbType = 0;
  m.linuxConsole = ::ioctl(m.inFd, KDGKBTYPE, &kbType) == 0;
#endif

  const char* term = std::getenv("TERM");
  m.mouse = !capability("kmous").empty() || (term && std::strncmp(term, "xterm", 5) == 0);
  m.startSeq = std::string(m.mouse ? kMouseOn : "") + kPasteOn;
  m.stopSeq = std::string(m.mouse ? kMouseOff : "") + kPasteOff + kCursorStyleReset;

  // What a signal handler writes: everything that stop() undoes.
  std::string reset = m.stopSeq + capability("sgr0") + capability("cnorm") + capability("rmcup");
  std::string resume = capability("smcup") + m.startSeq;
  gSig.resetLen = std::min(reset.size(), sizeof gSig.reset);
  std::memcpy(gSig.reset, reset.data(), gSig.resetLen);
  gSig.resumeLen = std::min(resume.size(), sizeof gSig.resume);
  std::memcpy(gSig.resume, resume.data(), gSig.resumeLen);
  gSig.inFd = m.inFd;
  gSig.outFd = m.outFd;
  gSig.saved = m.saved;
  gSig.raw = m.raw;

  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    m.wakeRead = fds[0];
    m.wakeWrite = fds[1];
  }
  gSig.wakeFd = m.wakeWrite;
  gSig.resized = 0;
  gSig.resumed = 0;
  // The crash handlers' own stack.
  if (!m.altStack) {
    m.altStackSize = 65536 + static_cast<std::size_t>(SIGSTKSZ);
    m.altStack = std::make_unique<char[]>(m.altStackSize);
  }
  stack_t ss{};
  ss.ss_sp = m.altStack.get();
  ss.ss_size = m.altStackSize;
  ::sigaltstack(&ss, nullptr);
  gSig.endSignal = 0;
  gSig.ending = 0;
  installHandlers();
  gSig.armed = 1;
  m.started = true;

  writeAll(m.outFd, m.startSeq.data(), m.startSeq.size());
  readSize();
  // The screen shows 50 rows when the terminal has them, else 43, else 25.
  rows_ = m.termRows >= 50 ? 50 : m.termRows >= 43 ? 43 : 25;
  // The pointer's limits: the screen the editor uses.
  m.limRow2 = rows_;
  m.fullRedraw = true;
  m.cursorDirty = true;
  m.cursorStyle = -1;
  return true;
}

void TerminalPlatform::stop() {
  Impl& m = *impl_;
  if (!m.started) return;
  if (!m.lent) {
    writeAll(m.outFd, m.stopSeq.data(), m.stopSeq.size());
    curs_set(1);
    endwin();
  }
  gSig.armed = 0;
  ::tcsetattr(m.inFd, TCSANOW, &m.saved);
  removeHandlers();
  stack_t ss{};
  ss.ss_flags = SS_DISABLE;
  ::sigaltstack(&ss, nullptr);
  gSig.wakeFd = -1;
  delscreen(m.scr);
  m.scr = nullptr;
  if (m.wakeRead >= 0) ::close(m.wakeRead);
  if (m.wakeWrite >= 0) ::close(m.wakeWrite);
  m.wakeRead = m.wakeWrite = -1;
  m.started = false;
  m.lent = false;
}

void TerminalPlatform::setEmergencyHook(EmergencyHook* hook) {
  Platform::setEmergencyHook(hook);
  gSig.emergency = hook;
}

void TerminalPlatform::endIfRequested() {
  if (gSig.endSignal == 0 || gSig.ending) return;
  // From here on further requests change nothing, and the timeout is off:
  // the copies are written here, with the text whole.
  gSig.ending = 1;
  ::alarm(0);
  const int sig = gSig.endSignal;
  restoreFromSignal();
  gSig.armed = 0;
  if (EmergencyHook* hook = gSig.emergency) hook->prepare();
  writeEmergencyCopies();
  dieBy(sig);
}

void TerminalPlatform::lendTerminal() {
  Impl& m = *impl_;
  if (!m.started || m.lent) return;
  updateScreen();
  writeAll(m.outFd, m.stopSeq.data(), m.stopSeq.size());
  curs_set(1);
  endwin();
  gSig.armed = 0;
  ::tcsetattr(m.inFd, TCSANOW, &m.saved);
  m.lent = true;
}

void TerminalPlatform::takeTerminalBack() {
  Impl& m = *impl_;
  if (!m.started || !m.lent) return;
  m.lent = false;
  reset_prog_mode();
  ::tcsetattr(m.inFd, TCSANOW, &m.raw);
  gSig.armed = 1;
  writeAll(m.outFd, m.startSeq.data(), m.startSeq.size());
  readSize();
  m.fullRedraw = true;
  m.cursorDirty = true;
  m.cursorStyle = -1;
  updateScreen();
}

// --- the console ---------------------------------------------------------------

void TerminalPlatform::consoleBegin() { lendTerminal(); }

void TerminalPlatform::consoleEnd() { takeTerminalBack(); }

namespace {

// The SGR sequence of a PC attribute; light grey and black are the
// terminal's own foreground and background.
std::string sgrOf(uint8_t attr) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  std::string s = "\x1b[0";
  if (fg != 7) s.append(";").append(std::to_string((fg & 8 ? 90 : 30) + kPcToCurses[fg & 7]));
  if (bg != 0) s.append(";").append(std::to_string(40 + kPcToCurses[bg]));
  return s + "m";
}

void appendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace

void TerminalPlatform::consoleWrite(const std::string& text, uint8_t attr) {
  Impl& m = *impl_;
  if (!m.started || !m.lent) return;  // the editor's screen is up: nothing to write on
  std::string out = sgrOf(attr);
  for (unsigned char c : text) {
    if (c == '\n') out += "\r\n";
    else if (c == '\r' || c == 7) out += static_cast<char>(c);
    else appendUtf8(out, cp437::toUnicode(c));
  }
  out += "\x1b[0m";
  writeAll(m.outFd, out.data(), out.size());
}

void TerminalPlatform::consoleClear(uint8_t attr) {
  Impl& m = *impl_;
  if (!m.started || !m.lent) return;
  std::string out = sgrOf(attr) + "\x1b[H\x1b[2J";
  writeAll(m.outFd, out.data(), out.size());
}

KeyPress TerminalPlatform::consoleReadKey() {
  Impl& m = *impl_;
  if (!m.started || !m.lent) return readKey();
  // One key, unechoed: the terminal is raw for the read only.  Should the
  // editor be ended meanwhile, the handlers put the terminal back.
  ::tcsetattr(m.inFd, TCSANOW, &m.raw);
  gSig.armed = 1;
  unsigned char first = 27;
  unsigned char buf[64];
  for (;;) {
    pollfd pfd{m.inFd, POLLIN, 0};
    int n = ::poll(&pfd, 1, -1);
    if (n < 0 && errno == EINTR) {
      endIfRequested();
      continue;
    }
    if (n <= 0) break;
    ssize_t got = ::read(m.inFd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got > 0) first = buf[0];
    break;
  }
  // The rest of a key's sequence (an arrow, a function key) goes with it.
  for (;;) {
    pollfd pfd{m.inFd, POLLIN, 0};
    if (::poll(&pfd, 1, KeyDecoder::kEscDelayMs) <= 0) break;
    if (::read(m.inFd, buf, sizeof buf) <= 0) break;
  }
  gSig.armed = 0;
  ::tcsetattr(m.inFd, TCSANOW, &m.saved);
  return KeyPress{first, 0};
}

// --- the screen ----------------------------------------------------------------

void TerminalPlatform::readSize() {
  Impl& m = *impl_;
  winsize ws{};
  int rows = 0, cols = 0;
  if (::ioctl(m.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = LINES;
    cols = COLS;
  }
  if (rows != m.termRows || cols != m.termCols || rows != LINES || cols != COLS) {
    m.termRows = rows;
    m.termCols = cols;
    if (m.started && !m.lent) resizeterm(rows, cols);
    m.fullRedraw = true;
  }
}

void TerminalPlatform::handleSignals() {
  Impl& m = *impl_;
  if (gSig.resized) {
    gSig.resized = 0;
    readSize();
    m.fullRedraw = true;
  }
  if (gSig.resumed) {
    gSig.resumed = 0;
    readSize();
    m.fullRedraw = true;
    m.cursorStyle = -1;
  }
}

namespace {

// The rows the terminal has now: an EGA shows 43 of them, a VGA 50.
int currentRows(int fd, int known) {
  winsize ws{};
  return ::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 ? ws.ws_row : known;
}

int adapterRows(int rows) { return rows >= 50 ? 50 : rows >= 43 ? 43 : 25; }

}  // namespace

bool TerminalPlatform::egaPresent() const {
  int rows = adapterRows(currentRows(impl_->outFd, impl_->termRows));
  impl_->tallRows = rows;
  return rows >= 43;
}

bool TerminalPlatform::vgaPresent() const {
  int rows = adapterRows(currentRows(impl_->outFd, impl_->termRows));
  impl_->tallRows = rows;
  return rows >= 50;
}

void TerminalPlatform::setTallMode(bool tall) {
  // 43/50 rows as the adapter the editor was last told of has them: the
  // editor lays its windows out for that many.  A terminal too small for
  // them shows the message until it is large enough.
  int tallRows = impl_->tallRows ? impl_->tallRows : adapterRows(currentRows(impl_->outFd, impl_->termRows));
  int rows = tall ? (tallRows > 25 ? tallRows : rows_) : 25;
  if (rows != rows_) {
    rows_ = rows;
    impl_->fullRedraw = true;
  }
}

void TerminalPlatform::setCursorPosition(int row, int col) {
  if (row != cursorRow_ || col != cursorCol_) impl_->cursorDirty = true;
  Platform::setCursorPosition(row, col);
}

void TerminalPlatform::setCursorShape(uint16_t shape) {
  if (shape != cursorShape_) impl_->cursorDirty = true;
  Platform::setCursorShape(shape);
}

void TerminalPlatform::updateScreen() {
  Impl& m = *impl_;
  if (!m.started || m.lent) return;
  handleSignals();
  if (!videoDirty_ && !m.cursorDirty && !m.fullRedraw) return;
  m.lastUpdateMs = m.now();

  if (m.termCols < kScreenCols || m.termRows < rows_) {
    // Too small for the screen: a message instead, until it is large
    // enough again.  Video memory keeps changing meanwhile.
    if (!m.tooSmall || m.fullRedraw) {
      werase(stdscr);
      char text[160];
      std::snprintf(text, sizeof text,
                    "Brimol needs a terminal of at least %d x %d characters (this one is %d x %d)", kScreenCols,
                    rows_, m.termCols, m.termRows);
      wattrset(stdscr, A_NORMAL);
      // Broken into lines at spaces to fit the width.
      std::string rest = text;
      int width = std::max(m.termCols, 1);
      for (int row = 0; !rest.empty() && row < m.termRows; ++row) {
        std::size_t n = rest.size();
        if (n > static_cast<std::size_t>(width)) {
          std::size_t sp = rest.rfind(' ', static_cast<std::size_t>(width));
          n = sp == std::string::npos || sp == 0 ? static_cast<std::size_t>(width) : sp;
        }
        mvwaddnstr(stdscr, row, 0, rest.c_str(), static_cast<int>(n));
        rest.erase(0, n);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      }
      curs_set(0);
      clearok(curscr, TRUE);
      wrefresh(stdscr);
      m.tooSmall = true;
    }
    videoDirty_ = false;
    m.cursorDirty = false;
    m.fullRedraw = false;
    return;
  }
  if (m.tooSmall) {
    m.tooSmall = false;
    m.fullRedraw = true;
  }
  bool full = m.fullRedraw;
  if (full) {
    werase(stdscr);
    clearok(curscr, TRUE);
  }
  if (videoDirty_ || full) {
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < kScreenCols; ++c) {
        std::size_t i = static_cast<std::size_t>(r * kScreenCols + c);
        const Cell cell = video_[i];
        if (!full && cell == m.drawn[i]) continue;
        m.drawn[i] = cell;
        int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
        attr_t a = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
        short pair = 0;
        switch (m.colours) {
          case Impl::Colours::k16: pair = static_cast<short>(1 + bg * 16 + fg); break;
          case Impl::Colours::k8:
            pair = static_cast<short>(1 + bg * 8 + (fg & 7));
            if (fg & 8) a |= A_BOLD;
            break;
          case Impl::Colours::kNone:
            if (bg) a |= A_REVERSE;
            if (fg & 8) a |= A_BOLD;
            break;
        }
        wchar_t wc[2] = {static_cast<wchar_t>(m.glyphs[cell.ch]), L'\0'};
        cchar_t cc;
        setcchar(&cc, wc, a, pair, nullptr);
        mvwadd_wch(stdscr, r, c, &cc);
      }
    }
  }
  // The cursor: hidden by its shape, or when it lies outside the screen.
  bool visible = !(cursorShape_ & kCursorHidden) && cursorRow_ >= 1 && cursorRow_ <= rows_ && cursorCol_ >= 1 &&
                 cursorCol_ <= kScreenCols;
  if (visible) {
    curs_set(1);
    wmove(stdscr, cursorRow_ - 1, cursorCol_ - 1);
  } else {
    curs_set(0);
  }
  wrefresh(stdscr);
  if (visible) {
    // Start and end scan lines close together are the underline of
    // overwrite mode; anything taller is the block of insert mode.
    int start = (cursorShape_ >> 8) & 0x1F, end = cursorShape_ & 0x1F;
    int style = std::abs(end - start) <= 2 ? 4 : 2;
    if (style != m.cursorStyle) {
      char seq[16];
      int n = std::snprintf(seq, sizeof seq, "\x1b[%d q", style);
      writeAll(m.outFd, seq, static_cast<std::size_t>(n));
      m.cursorStyle = style;
    }
  }
  videoDirty_ = false;
  m.cursorDirty = false;
  m.fullRedraw = false;
}

// --- the keyboard ----------------------------------------------------------------

bool TerminalPlatform::pump(int timeoutMs) {
  Impl& m = *impl_;
  endIfRequested();
  if (!m.started || m.lent) return false;
  std::size_t keysBefore = m.keys.size();
  m.mouseEvent = false;
  if (m.decoder.holding()) {
    // Wait no longer than the rest of the Esc delay.
    uint64_t t = m.now();
    uint64_t due = m.lastByteMs + KeyDecoder::kEscDelayMs;
    int left = t >= due ? 0 : static_cast<int>(due - t);
    if (timeoutMs < 0 || timeoutMs > left) timeoutMs = left;
  }
  // Printer ports hand over what their printers take now; the wait below
  // also ends when one that still holds bytes can take more.
  pollfd fds[4] = {{m.inFd, POLLIN, 0}, {m.wakeRead, POLLIN, 0}, {-1, POLLOUT, 0}, {-1, POLLOUT, 0}};
  m.printerWoke = false;
  for (int i = 0; i < 2; ++i) {
    if (!m.ports[i]) continue;
    if (m.ports[i]->service()) m.printerWoke = true;
    fds[2 + i].fd = m.ports[i]->waitFd();
  }
  if (m.printerWoke) timeoutMs = 0;
  int n = ::poll(fds, 4, timeoutMs);
  endIfRequested();
  if (n > 0) {
    for (int i = 0; i < 2; ++i)
      if (fds[2 + i].fd >= 0 && fds[2 + i].revents && m.ports[i]->service()) m.printerWoke = true;
    if (m.wakeRead >= 0 && (fds[1].revents & POLLIN)) {
      char buf[64];
      while (::read(m.wakeRead, buf, sizeof buf) > 0) {
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      unsigned char buf[4096];
      ssize_t got = ::read(m.inFd, buf, sizeof buf);
      if (got > 0) {
        for (ssize_t i = 0; i < got; ++i) m.decoder.feed(buf[i]);
        m.lastByteMs = m.now();
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone: end as a hang-up does.
        if (gSig.endSignal == 0) gSig.endSignal = SIGHUP;
        endIfRequested();
      }
    }
  }
  if (m.decoder.holding() && m.now() - m.lastByteMs >= static_cast<uint64_t>(KeyDecoder::kEscDelayMs))
    m.decoder.timeout();
  // While the terminal is too small to show the screen, nothing typed is
  // acted on (it would be typed blind): keys and presses are dropped with a
  // beep.  A release still counts, so no button stays held.
  const bool tooSmall = m.termCols < kScreenCols || m.termRows < rows_;
  bool dropped = false;
  InputEvent e;
  while (m.decoder.next(e)) {
    if (tooSmall && (!e.isMouse || e.mouse.kind != MouseEvent::Kind::kRelease)) {
      dropped = dropped || !e.isMouse || e.mouse.kind == MouseEvent::Kind::kPress;
      continue;
    }
    if (!e.isMouse) m.keys.push_back(e.key);
    else if (!m.deferred.empty() ||
             (e.mouse.kind == MouseEvent::Kind::kRelease && e.mouse.button >= 0 && e.mouse.button <= 2 &&
              (m.unseenPresses & (1 << e.mouse.button))))
      m.deferred.push_back(e.mouse);
    else applyMouse(e.mouse);
  }
  if (dropped) ::beep();
  // A resize counts for the bytes read after it has been seen.
  handleSignals();
  return m.keys.size() > keysBefore || m.mouseEvent;
}

bool TerminalPlatform::keyWaiting() {
  Impl& m = *impl_;
  endIfRequested();
  // The editor asks this very often, also in the middle of long work: the
  // screen is brought up to date at most every 30 ms from here.
  if (videoDirty_ || m.cursorDirty || m.fullRedraw || gSig.resized || gSig.resumed) {
    if (m.now() - m.lastUpdateMs >= 30) updateScreen();
  }
  if (m.keys.empty()) pump(0);
  return !m.keys.empty();
}

KeyPress TerminalPlatform::readKey() {
  Impl& m = *impl_;
  endIfRequested();
  while (m.keys.empty()) {
    updateScreen();
    if (!m.started || m.lent) return KeyPress{27, 0};
    pump(-1);
  }
  KeyPress k = m.keys.front();
  m.keys.pop_front();
  return k;
}

void TerminalPlatform::waitForInput(int maxMs) {
  Impl& m = *impl_;
  updateScreen();
  // A mouse event that came while the editor was busy is news it has not
  // woken up for yet.  Events held back go on once the editor has had a
  // pass to look at the press (where it does not look at the state, as a
  // prompt waiting for a release does not, they go on with its next wait).
  if (!m.deferred.empty()) {
    if (m.idledSincePress) {
      applyDeferredMouse();
    } else {
      // The editor gets its pass to look at the press at once; the events
      // held back follow with the next wait.
      m.idledSincePress = true;
      return;
    }
  }
  if (!m.keys.empty() || m.mouseNews) {
    m.mouseNews = false;
    return;
  }
  const bool forever = maxMs < 0;
  uint64_t deadline = m.now() + static_cast<uint64_t>(std::max(maxMs, 0));
  for (;;) {
    uint64_t t = m.now();
    int left = forever ? -1 : t >= deadline ? 0 : static_cast<int>(deadline - t);
    if (pump(left)) {
      m.mouseNews = false;
      return;
    }
    if (m.printerWoke) return;
    if (m.fullRedraw) updateScreen();  // a resize while waiting
    if (!forever && m.now() >= deadline) return;
  }
}

bool TerminalPlatform::capsLock() const {
#ifdef __linux__
  char flags = 0;
  if (impl_->linuxConsole && ::ioctl(impl_->inFd, KDGKBLED, &flags) == 0) return flags & K_CAPSLOCK;
#endif
  return false;
}

bool TerminalPlatform::numLock() const {
#ifdef __linux__
  char flags = 0;
  if (impl_->linuxConsole && ::ioctl(impl_->inFd, KDGKBLED, &flags) == 0) return flags & K_NUMLOCK;
#endif
  return false;
}

// --- the mouse driver ---------------------------------------------------------------

void TerminalPlatform::applyMouse(const MouseEvent& e) {
  Impl& m = *impl_;
  MouseState& s = m.mouseState;
  auto bit = [](int b) { return 1 << b; };
  // The terminal may be larger than the screen the editor uses, and its
  // pointer is not held inside the limits as a PC mouse's is: a press
  // outside them is no press at all (and its release no release).
  bool outside = e.col < m.limCol1 || e.col > m.limCol2 || e.row < m.limRow1 || e.row > m.limRow2;
  if (outside && e.kind == MouseEvent::Kind::kPress) return;
  s.col = std::clamp(e.col, m.limCol1, std::max(m.limCol1, m.limCol2));
  s.row = std::clamp(e.row, m.limRow1, std::max(m.limRow1, m.limRow2));
  switch (e.kind) {
    case MouseEvent::Kind::kPress:
      if (e.button < 0 || e.button > 2) break;
      s.buttons |= bit(e.button);
      ++m.presses[e.button].count;
      m.presses[e.button].col = s.col;
      m.presses[e.button].row = s.row;
      m.unseenPresses |= bit(e.button);
      m.idledSincePress = false;
      break;
    case MouseEvent::Kind::kRelease:
      for (int b = 0; b < 3; ++b) {
        if ((e.button >= 0 && b != e.button) || !(s.buttons & bit(b))) continue;
        s.buttons &= ~bit(b);
        ++m.releases[b].count;
        m.releases[b].col = s.col;
        m.releases[b].row = s.row;
      }
      break;
    case MouseEvent::Kind::kMove:
    case MouseEvent::Kind::kWheelUp:
    case MouseEvent::Kind::kWheelDown: break;
  }
  m.mouseEvent = true;
  m.mouseNews = true;
}

void TerminalPlatform::applyDeferredMouse() {
  Impl& m = *impl_;
  m.unseenPresses = 0;
  m.pressLookedAt = false;
  // Up to the next press, which must be seen in its turn.
  while (!m.deferred.empty() && m.unseenPresses == 0) {
    MouseEvent e = m.deferred.front();
    m.deferred.pop_front();
    applyMouse(e);
  }
}

bool TerminalPlatform::mousePresent() const { return impl_->mouse; }

void TerminalPlatform::mouseShow() {
  if (impl_->mouseShown < 0) ++impl_->mouseShown;
}

void TerminalPlatform::mouseHide() { --impl_->mouseShown; }

MouseState TerminalPlatform::mouseState() {
  Impl& m = *impl_;
  if (m.mouse) pump(0);
  if (m.unseenPresses) m.pressLookedAt = true;
  return m.mouseState;
}

MouseButtonInfo TerminalPlatform::mousePressInfo(int button) {
  Impl& m = *impl_;
  if (button < 0 || button > 2) return {};
  if (m.mouse) pump(0);
  MouseButtonInfo info = m.presses[button];
  info.buttons = m.mouseState.buttons;
  m.presses[button].count = 0;
  return info;
}

MouseButtonInfo TerminalPlatform::mouseReleaseInfo(int button) {
  Impl& m = *impl_;
  if (button < 0 || button > 2) return {};
  if (m.mouse) pump(0);
  MouseButtonInfo info = m.releases[button];
  info.buttons = m.mouseState.buttons;
  m.releases[button].count = 0;
  // The press was seen and the releases before it read: a release held back
  // counts from now on.
  if (m.pressLookedAt) applyDeferredMouse();
  return info;
}

void TerminalPlatform::mouseSetPosition(int col, int row) {
  // A terminal cannot move the pointer: the position is remembered until
  // the mouse reports another.
  Impl& m = *impl_;
  m.mouseState.col = std::clamp(col, m.limCol1, std::max(m.limCol1, m.limCol2));
  m.mouseState.row = std::clamp(row, m.limRow1, std::max(m.limRow1, m.limRow2));
}

void TerminalPlatform::mouseSetLimits(int col1, int row1, int col2, int row2) {
  Impl& m = *impl_;
  m.limCol1 = std::min(col1, col2);
  m.limCol2 = std::max(col1, col2);
  m.limRow1 = std::min(row1, row2);
  m.limRow2 = std::max(row1, row2);
  mouseSetPosition(m.mouseState.col, m.mouseState.row);
}

// --- speaker and clock -------------------------------------------------------------------

void TerminalPlatform::beep(int, int) {
  updateScreen();
  if (impl_->started && !impl_->lent) ::beep();
}

}  // namespace brimol
