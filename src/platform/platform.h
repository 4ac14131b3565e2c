// The machine the editor runs on: video memory, keyboard, mouse, DOS file
// services, printer ports, speaker, clock and the heap budget, in the terms of
// a PC.  The editor talks to nothing else.  Two implementations exist: the
// terminal (ncursesw) and the headless one used by tests and benchmarks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dos_fs.h"
#include "platform/heap.h"

namespace brimol {

// One cell of text-mode video memory: the character, then its attribute
// (foreground in the low nibble, background in bits 4-6, blink in bit 7).
struct Cell {
  uint8_t ch = 0;
  uint8_t attr = 0;
  bool operator==(const Cell&) const = default;
};

constexpr int kScreenCols = 80;
constexpr int kMaxRows = 50;
constexpr int kVideoCells = kScreenCols * kMaxRows;

// A key as the BIOS reports it: the character (0 for an extended key) and the
// scan code of the PC keyboard.
struct KeyPress {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

// The scan code that marks a character of pasted text (the terminal's
// bracketed paste): it is typed as text, never taken as a command.  Its
// character is a code page 437 code; 13 is a line end.  The PC keyboard has
// no key with this scan code.
constexpr uint8_t kPastedScan = 0xFE;

// Mouse positions are character cells counted from 1.
struct MouseState {
  int col = 1;
  int row = 1;
  int buttons = 0;  // bit 0 left, bit 1 right
};

struct MouseButtonInfo {
  int buttons = 0;  // current button state
  int count = 0;    // presses or releases since the last query
  int col = 1;      // position of the last press or release
  int row = 1;
};

// What the editor leaves behind when it is ended against its will: by a
// hang-up, a request to terminate, its terminal gone, or a crash.
class EmergencyHook {
 public:
  virtual ~EmergencyHook() = default;
  // Brings up to date what writeCopies needs to know.  Called on the main
  // thread only.
  virtual void prepare() = 0;
  // Writes what would be lost and returns the text for standard error ("" for
  // nothing), shown once the terminal is given back.  It may run in a signal
  // handler at any moment: it allocates nothing and makes only
  // async-signal-safe calls.  Only the first call writes.
  virtual const char* writeCopies() = 0;
};

// Cursor shape words as the BIOS reports them: start scan line in the high
// byte, end scan line in the low byte; bit 13 hides the cursor.
constexpr uint16_t kCursorHidden = 0x2000;

class Platform {
 public:
  virtual ~Platform() = default;

  // --- video -------------------------------------------------------------
  // Video memory, 80 cells a row, 50 rows.  Writers call videoTouched() so
  // that the front end knows the screen must be brought up to date.
  Cell* video() { return video_.data(); }
  const Cell* video() const { return video_.data(); }
  void videoTouched() { videoDirty_ = true; }
  // The BIOS video mode at start: 7 for monochrome, 3 for colour.
  virtual int videoMode() const { return 3; }
  // The rows the screen shows now (the BIOS rows byte plus one): 25, 43, 50.
  virtual int screenRows() const { return rows_; }
  virtual bool egaPresent() const = 0;
  virtual bool vgaPresent() const = 0;
  // Switch between 25 rows and 43/50 rows (50 with a VGA, 43 with an EGA).
  virtual void setTallMode(bool tall) = 0;
  virtual void setCursorPosition(int row, int col) {
    cursorRow_ = row;
    cursorCol_ = col;
  }
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  virtual void setCursorShape(uint16_t shape) { cursorShape_ = shape; }
  uint16_t cursorShape() const { return cursorShape_; }

  // --- keyboard ----------------------------------------------------------
  virtual bool keyWaiting() = 0;
  // Blocks until a key arrives.
  virtual KeyPress readKey() = 0;
  // Sleeps until input (a key or a mouse event) may be there, at most maxMs
  // milliseconds; kNoDeadline sleeps until it comes, however long that is.
  // The headless machine fails the test here when its script is used up,
  // since nothing can ever arrive.
  static constexpr int kNoDeadline = -1;
  virtual void waitForInput(int maxMs) = 0;
  virtual bool capsLock() const { return false; }
  virtual bool numLock() const { return false; }

  // --- mouse driver (all no-ops without a mouse) -------------------------
  virtual bool mousePresent() const { return false; }
  virtual void mouseShow() {}
  virtual void mouseHide() {}
  virtual MouseState mouseState() { return {}; }
  virtual MouseButtonInfo mousePressInfo(int /*button*/) { return {}; }
  virtual MouseButtonInfo mouseReleaseInfo(int /*button*/) { return {}; }
  virtual void mouseSetPosition(int /*col*/, int /*row*/) {}
  virtual void mouseSetLimits(int /*col1*/, int /*row1*/, int /*col2*/, int /*row2*/) {}

  // --- DOS -----------------------------------------------------------------
  DosFileSystem& dos() { return *dos_; }
  virtual std::string getEnv(const std::string& name) const = 0;
  // Runs a program (the command processor with "/c command" runs the host
  // shell); returns the DOS error code of the start, 0 when it ran.
  virtual int execute(const std::string& program, const std::string& args) = 0;
  // The folder of the program's installed data files, in DOS form ("" if none).
  virtual std::string dataDirectory() const { return dataDir_; }

  // --- the console: the screen a program run from the editor writes on ----
  // consoleBegin() puts the editor's screen away and leaves the terminal as
  // the editor found it (mouse reporting off); what programs and
  // consoleWrite() print stays there until consoleEnd() brings the editor's
  // screen back, redrawn whole from video memory.  execute() outside these
  // two hands the terminal over for the run by itself.
  virtual void consoleBegin() {}
  virtual void consoleEnd() {}
  // Code page 437 text in a PC attribute at the console's cursor; "\n"
  // starts a new line, 07h rings the bell.
  virtual void consoleWrite(const std::string& /*text*/, uint8_t /*attr*/) {}
  // Clears the console to the attribute's background, cursor at the top.
  virtual void consoleClear(uint8_t /*attr*/) {}
  // One key read straight from the keyboard while the console is out.
  virtual KeyPress consoleReadKey() { return readKey(); }

  // --- printer ports (0 = LPT1, 1 = LPT2) -------------------------------
  // A print job opens the port when it starts and closes it when it ends;
  // what it printed keeps going to the printer after the close, and the
  // status reads busy until the printer has taken all of it.
  virtual void printerOpen(int /*port*/) {}
  virtual void printerClose(int /*port*/) {}
  // The BIOS printer status byte: bit 3 I/O error, bit 4 selected, bit 5 out
  // of paper, bit 7 not busy (platform/printer_port.h names the values).
  virtual uint8_t printerStatus(int port) = 0;
  // Prints one byte and returns the status byte afterwards, as the BIOS
  // does.  A busy printer still takes the byte (it is held until the
  // printer can take it); a failed one drops it and reports the failure.
  virtual uint8_t printByte(int port, uint8_t byte) = 0;

  // --- speaker and clock ----------------------------------------------------
  virtual void beep(int hz, int ms) = 0;
  virtual void delay(int ms) = 0;
  virtual uint64_t milliseconds() const = 0;

  // --- heap budget -----------------------------------------------------------
  Heap& heap() { return heap_; }

  // --- the end against the editor's will ---------------------------------------
  // The editor's emergency copies (nullptr: none), written when the program
  // is ended by a signal or loses its terminal.
  virtual void setEmergencyHook(EmergencyHook* hook) { emergency_ = hook; }
  EmergencyHook* emergencyHook() const { return emergency_; }

 protected:
  std::array<Cell, kVideoCells> video_{};
  bool videoDirty_ = true;
  int rows_ = 25;
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  uint16_t cursorShape_ = 0x0607;
  std::unique_ptr<DosFileSystem> dos_;
  std::string dataDir_;
  Heap heap_;
  EmergencyHook* emergency_ = nullptr;
};

}  // namespace brimol
