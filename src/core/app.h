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
  // in DOS form, or empty) and the optional second one, which opens in a
  // second window of half the screen.
  void startup(const std::string& argument, const std::string& secondArgument = "");
  // What one pass of the main loop did.
  enum class Pass {
    kMouse,    // acted on the mouse
    kCommand,  // dispatched a code
    kIdle,     // nothing to do: the page and line numbers were brought up to date
  };
  // How long the loop sleeps between passes while a mouse button is held:
  // the button's action repeats without the mouse being moved.
  static constexpr int kHeldButtonWaitMs = 50;

  // One pass of the main loop.
  Pass runPass();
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
