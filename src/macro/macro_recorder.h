// Recording a macro: Alt-M starts a recording of every code that goes into
// the key queue; Alt-M again ends it and asks, in the define dialog, for the
// slot and the name to store it under.
#pragma once

namespace brimol {

class Editor;

class MacroRecorder {
 public:
  explicit MacroRecorder(Editor& ed) : ed_(ed) {}

  // Alt-M and the Macros menu's "Define a macro": starts a recording, or
  // ends the one running and runs the define dialog.
  void defineMacro();

 private:
  void startRecording();
  void endRecording();
  Editor& ed_;
};

}  // namespace brimol
