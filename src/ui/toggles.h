// The ON/OFF options: their toggles and the marks in the menu item texts.
#pragma once

namespace brimol {

class Editor;

class Toggles {
 public:
  explicit Toggles(Editor& ed) : ed_(ed) {}

  void updateMarks();
  void toggleInsert();
  void toggleWordWrap();
  void toggleAutoIndent();
  void toggleGraphics();
  void toggleJustify();
  void toggleFormatWS();
  void toggleScrollBar();
  void toggleBackups();
  void togglePrinterPause();
  void toggleDoubleSpacing();
  // The 43/50-row toggle: runs the window layout change, stores the rows
  // setting and updates the marks.
  void toggleTallMode();

 private:
  Editor& ed_;
};

}  // namespace brimol
