// Start-up, the main loop and shutdown: bringing the machine and the editor
// into a known state, one input event per pass, and leaving the screen and
// the machine as they were found.
#pragma once

#include <cstdint>
#include <string>

namespace brimol {

class Editor;

class App {
 public:
  explicit App(Editor& ed) : ed_(ed) {}

  // Start-up steps, with the optional first command-line argument (already
  // in DOS form, or empty).
  void startup(const std::string& argument);
  // One pass of the main loop.
  void runPass();
  // Runs passes until the exit command ends the program.
  void run();
  // The tail of the exit command.
  void shutdown();

  bool mousePresent = false;
  uint16_t startupCursorShape = 0x0607;
  uint8_t recordingNoticeAttr = 112;
  bool restore25AtExit = false;
  std::string startupDirectory;
  bool exitRequested = false;

 private:
  void detectDisplay();
  void resetModules();
  void applySettings();
  Editor& ed_;
};

}  // namespace brimol
