// The terminal machine, on ncursesw: raw keyboard input turned into PC
// (character, scan code) pairs, video memory drawn with code page 437 glyphs
// in the 16 PC colours, the cursor shapes, SGR mouse reporting, DOS on the
// host file system, printer ports on host devices or commands.
#pragma once

#include <string>

#include "platform/platform.h"

namespace brimol {

struct MouseEvent;

class TerminalPlatform : public Platform {
 public:
  // dataDirectory: the host folder of the program's data files ("" if none).
  explicit TerminalPlatform(const std::string& dataDirectory = "");
  ~TerminalPlatform() override;

  // Takes over the terminal; false (with a message on stderr) when it cannot.
  bool start();
  // Gives the terminal back exactly as it was.
  void stop();

  int videoMode() const override { return 3; }
  bool egaPresent() const override;
  bool vgaPresent() const override;
  void setTallMode(bool tall) override;
  void setCursorPosition(int row, int col) override;
  void setCursorShape(uint16_t shape) override;
  bool keyWaiting() override;
  KeyPress readKey() override;
  void waitForInput(int maxMs) override;
  bool capsLock() const override;
  bool numLock() const override;
  bool mousePresent() const override;
  void mouseShow() override;
  void mouseHide() override;
  MouseState mouseState() override;
  MouseButtonInfo mousePressInfo(int button) override;
  MouseButtonInfo mouseReleaseInfo(int button) override;
  void mouseSetPosition(int col, int row) override;
  void mouseSetLimits(int col1, int row1, int col2, int row2) override;
  std::string getEnv(const std::string& name) const override;
  int execute(const std::string& program, const std::string& args) override;
  void consoleBegin() override;
  void consoleEnd() override;
  void consoleWrite(const std::string& text, uint8_t attr) override;
  void consoleClear(uint8_t attr) override;
  KeyPress consoleReadKey() override;
  void printerOpen(int port) override;
  void printerClose(int port) override;
  uint8_t printerStatus(int port) override;
  uint8_t printByte(int port, uint8_t byte) override;
  void beep(int hz, int ms) override;
  void delay(int ms) override;
  uint64_t milliseconds() const override;
  void setEmergencyHook(EmergencyHook* hook) override;

 private:
  struct Impl;

  // The host side that needs no terminal: drive C:, the heap budget, the
  // data folder, the printer ports.
  void initHost(const std::string& dataDirectory);
  // Brings the terminal up to date with video memory and the cursor; costs
  // next to nothing when neither changed.
  void updateScreen();
  // Reads what the terminal sent, waiting at most timeoutMs (-1: until
  // something comes); true when a key or a mouse event came.
  bool pump(int timeoutMs);
  void handleSignals();
  // Ends the program when a hang-up or a request to terminate came (or the
  // terminal is gone): the terminal given back, the emergency copies
  // written, then the signal's default action.  Called where the editor
  // looks at its input, and while it waits for a program it runs.
  void endIfRequested();
  void readSize();
  void applyMouse(const MouseEvent& e);
  void applyDeferredMouse();
  // Hands the terminal to another program and takes it back afterwards.
  void lendTerminal();
  void takeTerminalBack();
  void closePrinters();

  Impl* impl_ = nullptr;
};

}  // namespace brimol
