// The headless machine for tests and benchmarks: video memory in memory, keys
// and mouse events from a script, a virtual clock, drive C: in a folder of the
// test's choosing.  A key wait with the script used up throws ScriptExhausted,
// so a test that expects more input than it scripted fails at once instead of
// hanging.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace brimol {

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key wait with the key script used up") {}
};

class HeadlessPlatform : public Platform {
 public:
  // hostRoot: the folder that stands for drive C:; cwd: the host folder that
  // is current at start (inside hostRoot).
  HeadlessPlatform(const std::string& hostRoot, const std::string& hostCwd, int rows = 25,
                   bool ega = true, bool vga = true);

  // --- the script ----------------------------------------------------------
  void pushKey(uint8_t ch, uint8_t scan = 0) { keys_.push_back({{ch, scan}, {}}); }
  // An action that runs when the editor next blocks waiting for a key at
  // this point of the script (to look at the screen while a dialog or a
  // report waits).  Until then no key is waiting: the typist pauses.  An
  // input wait runs one action, so the editor looks at the keyboard and the
  // mouse again between two actions in a row (a mouse moved by one action
  // is seen before the next one runs).
  void pushAction(std::function<void()> action) { keys_.push_back({{}, std::move(action)}); }
  void pushText(const std::string& s) {
    for (unsigned char c : s) pushKey(c);
  }
  void pushExtended(uint8_t scan) { pushKey(0, scan); }
  // Text that arrives as a bracketed paste (code page 437; "\n" is a line end).
  void pushPaste(const std::string& s) {
    for (unsigned char c : s) pushKey(c == '\n' ? 13 : c, kPastedScan);
  }
  std::size_t pendingKeys() const { return keys_.size(); }
  void clearKeys() { keys_.clear(); }

  void setCapsLock(bool on) { caps_ = on; }
  void setNumLock(bool on) { num_ = on; }
  void setEnv(const std::string& name, const std::string& value) { env_[name] = value; }
  void setDataDirectory(const std::string& dosDir) { dataDir_ = dosDir; }
  void setVideoMode(int mode) { mode_ = mode; }

  // Mouse script: the state the driver reports from now on, and queued
  // press and release events.  An event given a time (on the virtual clock)
  // happens then: until the clock reaches it the driver does not report it.
  // Reporting a release also lets go of that button in the state.
  void setMousePresent(bool on) { mouse_ = on; }
  void setMouse(int col, int row, int buttons) { mstate_ = {col, row, buttons}; }
  void pushMousePress(int button, int col, int row, uint64_t atMs = 0);
  void pushMouseRelease(int button, int col, int row, uint64_t atMs = 0);

  // Running programs: what execute() does instead (its result is the DOS
  // error code of the start); without it every program runs and returns 0.
  void onExecute(std::function<int(const std::string& program, const std::string& args)> f) {
    onExecute_ = std::move(f);
  }
  // The console: out between consoleBegin() and consoleEnd(); its text since
  // it was last cleared, and how often it was cleared.
  bool consoleOut() const { return consoleOut_; }
  const std::string& consoleText() const { return console_; }
  int consoleClears() const { return consoleClears_; }

  // What the editor did to the machine.
  int beeps() const { return beeps_; }
  const std::vector<std::string>& executed() const { return executed_; }
  const std::string& printed(int port) const { return printed_[port & 1]; }
  // The printer's status byte from now on (90h ready, 98h not ready, 30h
  // out of paper, 88h failed); printing with error bits set prints nothing.
  void setPrinterStatus(int port, uint8_t status) { printerStatus_[port & 1] = status; }
  void setPrinterReady(int port, bool ready) { setPrinterStatus(port, ready ? 0x90 : 0x98); }
  // The next n status reads say busy, as a printer does while it works.
  void setPrinterBusyFor(int port, int n) { printerBusy_[port & 1] = n; }
  int printerOpens(int port) const { return printerOpens_[port & 1]; }
  int printerCloses(int port) const { return printerCloses_[port & 1]; }
  int mouseVisible() const { return mouseShown_; }
  // How many input waits there were, and the longest sleep the last one was
  // allowed (Platform::kNoDeadline: no limit).
  int waitCount() const { return waitCount_; }
  int lastWaitMs() const { return lastWaitMs_; }

  // --- Platform ------------------------------------------------------------
  int videoMode() const override { return mode_; }
  bool egaPresent() const override { return ega_; }
  bool vgaPresent() const override { return vga_; }
  void setTallMode(bool tall) override;
  bool keyWaiting() override { return !keys_.empty() && !keys_.front().action; }
  bool actionNext() const { return !keys_.empty() && keys_.front().action; }
  void runActions();
  KeyPress readKey() override;
  void waitForInput(int maxMs) override;
  bool capsLock() const override { return caps_; }
  bool numLock() const override { return num_; }
  bool mousePresent() const override { return mouse_; }
  void mouseShow() override { ++mouseShown_; }
  void mouseHide() override { --mouseShown_; }
  MouseState mouseState() override { return mstate_; }
  MouseButtonInfo mousePressInfo(int button) override;
  MouseButtonInfo mouseReleaseInfo(int button) override;
  void mouseSetPosition(int col, int row) override {
    mstate_.col = col;
    mstate_.row = row;
  }
  std::string getEnv(const std::string& name) const override;
  int execute(const std::string& program, const std::string& args) override;
  void consoleBegin() override { consoleOut_ = true; }
  void consoleEnd() override { consoleOut_ = false; }
  void consoleWrite(const std::string& text, uint8_t) override { console_ += text; }
  void consoleClear(uint8_t) override {
    console_.clear();
    ++consoleClears_;
  }
  void printerOpen(int port) override { ++printerOpens_[port & 1]; }
  void printerClose(int port) override { ++printerCloses_[port & 1]; }
  uint8_t printerStatus(int port) override;
  uint8_t printByte(int port, uint8_t byte) override;
  void beep(int, int) override { ++beeps_; }
  // A loop that only waits (a mouse button held with no release in the
  // script) fails the test after an hour of virtual time instead of hanging.
  void delay(int ms) override;
  uint64_t milliseconds() const override { return clock_; }

 private:
  struct ScriptEntry {
    KeyPress key;
    std::function<void()> action;
  };
  struct MouseEvent {
    bool press;
    int button, col, row;
    uint64_t at;
  };
  MouseButtonInfo takeMouseEvents(bool press, int button);
  std::deque<ScriptEntry> keys_;
  std::deque<MouseEvent> mouseEvents_;
  bool caps_ = false, num_ = false;
  bool ega_, vga_;
  int mode_ = 3;
  bool mouse_ = false;
  int mouseShown_ = 0;
  MouseState mstate_;
  std::map<std::string, std::string> env_;
  std::vector<std::string> executed_;
  std::function<int(const std::string&, const std::string&)> onExecute_;
  bool consoleOut_ = false;
  std::string console_;
  int consoleClears_ = 0;
  uint64_t lastInput_ = 0;  // virtual time of the last key or mouse event taken
  std::string printed_[2];
  uint8_t printerStatus_[2] = {0x90, 0x90};
  int printerBusy_[2] = {0, 0};
  int printerOpens_[2] = {0, 0};
  int printerCloses_[2] = {0, 0};
  int beeps_ = 0;
  int waitCount_ = 0;
  int lastWaitMs_ = 0;
  uint64_t clock_ = 0;
};

}  // namespace brimol
