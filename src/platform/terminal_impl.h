// The state of the terminal machine, shared by its source files
// (terminal.cpp: screen, keyboard, mouse, signals; terminal_host.cpp: the
// environment, running programs, printer ports, the clock).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/printer_port.h"

struct screen;  // ncurses' SCREEN

namespace brimol {

struct TerminalPlatform::Impl {
  // --- the terminal ----------------------------------------------------------
  bool started = false;   // the terminal is ours
  bool lent = false;      // given back while a program runs
  struct screen* scr = nullptr;
  int inFd = 0;
  int outFd = 1;
  termios saved{};        // as found at start, put back at exit
  termios raw{};          // ours
  int wakeRead = -1;      // self-pipe: signals wake the input wait
  int wakeWrite = -1;
  std::string startSeq;   // mouse reporting and bracketed paste on (sent at start and after a program ran)
  std::string stopSeq;    // both off, cursor style reset (sent before ncurses ends and before a program runs)
  std::unique_ptr<char[]> altStack;  // the stack the crash handlers run on
  std::size_t altStackSize = 0;

  // --- keyboard ----------------------------------------------------------------
  KeyDecoder decoder;
  std::deque<KeyPress> keys;
  uint64_t lastByteMs = 0;
  bool linuxConsole = false;  // keyboard lock states can be asked

  // --- screen ------------------------------------------------------------------
  enum class Colours { kNone, k8, k16 };
  Colours colours = Colours::kNone;
  std::array<Cell, kVideoCells> drawn{};  // what the terminal shows
  std::array<uint32_t, 256> glyphs{};     // the character each code is drawn as
  int termRows = 25;
  int termCols = 80;
  int tallRows = 0;  // the 43/50 rows of the adapter last reported (0: not asked yet)
  bool fullRedraw = true;
  bool tooSmall = false;
  bool cursorDirty = true;
  int cursorStyle = -1;  // DECSCUSR style last sent: 2 block, 4 underline
  uint64_t lastUpdateMs = 0;

  // --- mouse -------------------------------------------------------------------
  bool mouse = false;
  int mouseShown = -1;  // the driver's cursor flag: shown when 0
  MouseState mouseState;
  MouseButtonInfo presses[3];
  MouseButtonInfo releases[3];
  int limCol1 = 1, limRow1 = 1, limCol2 = kScreenCols, limRow2 = kMaxRows;
  bool mouseEvent = false;  // something happened since the last input wait
  bool mouseNews = false;   // something happened that no input wait has returned for
  // A quick click can arrive in one read, press and release together; the
  // editor looks at the button state, not at the events, and would miss it.
  // So a release (and what follows it) waits here until the state with the
  // press has been looked at.
  std::deque<MouseEvent> deferred;
  int unseenPresses = 0;    // buttons pressed that no look at the state has shown yet
  bool pressLookedAt = false;  // the state showed a press; the next release read lets time run on
  bool idledSincePress = false;  // an input wait has passed since the press held back

  // --- printer ports -----------------------------------------------------------
  std::unique_ptr<PrinterPort> ports[2];
  bool printerWoke = false;  // a port could take more while the input was waited for

  std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();

  uint64_t now() const {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
  }
};

}  // namespace brimol
