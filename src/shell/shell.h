// Stepping aside for the command processor without closing the documents:
// an interactive shell (Alt-S, ^KF, the Windows menu's "Dos") or one command
// line run through it (^KG, "Run a program").  The terminal is handed to the
// program and taken back afterwards; the documents, windows and settings
// stay in memory untouched, the logged directory and the screen come back
// as they were.
#pragma once

#include <string>

namespace brimol {

class Editor;

class Shell {
 public:
  explicit Shell(Editor& ed) : ed_(ed) {}

  // Runs the command through the command processor, or the command
  // processor itself for interactive use when the command is empty.
  void runUnderDos(const std::string& command);
  // Asks for a command line and runs it.
  void runProgramPrompt();
  // Shows the DOS error of a program start on the console and waits for a
  // key; false (and nothing shown) for code 0.
  bool reportDosError(int code);

  // The text of a DOS error code; codes without one of their own take the
  // text of the message of that number.
  static std::string dosErrorText(int code);

 private:
  Editor& ed_;
};

}  // namespace brimol
