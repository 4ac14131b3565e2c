/*
 * Flips ON/OFF options, either the current EditWindow's flags (overwrite, word wrap, auto indent)
 * or editor Settings, and each toggle ends by calling updateMarks. updateMarks copies the current
 * window's three flags into Settings, then sets the ON/OFF marks of the Defaults and Print menu
 * items from them, so after a window switch the marks follow whichever window is current.
 */
#include "ui/toggles.h"

#include "core/editor.h"

namespace brimol {

void Toggles::updateMarks() {
  Settings& s = ed_.settings;
  EditWindow& w = ed_.win();
  // Settings stores insert as the inverse of the window's overwrite flag.
  s.insert = !w.overwrite;
  s.wordWrap = w.wordWrap;
  s.autoIndent = w.autoIndent;
  MenuTexts& t = ed_.menuTexts;
  t.setMark(menu::kDefaults, 1, s.insert);
  t.setMark(menu::kDefaults, 2, s.wordWrap);
  t.setMark(menu::kDefaults, 3, s.autoIndent);
  t.setMark(menu::kDefaults, 4, s.graphics);
  // The tall-mode mark comes from the platform's row count, not from a setting.
  t.setMark(menu::kDefaults, 5, ed_.platform.screenRows() > 25);
  t.setMark(menu::kDefaults, 6, s.justify);
  t.setMark(menu::kDefaults, 7, s.formatWS);
  t.setMark(menu::kDefaults, 8, s.scrollBar);
  t.setMark(menu::kDefaults, 9, s.makeBackups);
  t.setMark(menu::kPrint, 6, s.printerPause);
  t.setMark(menu::kPrint, 7, s.doubleSpacing);
}

void Toggles::toggleInsert() {
  EditWindow& w = ed_.win();
  w.overwrite = !w.overwrite;
  updateMarks();
  // The cursor shape is set only when menu.insertToggled is clear, but savedCursorShape records
  // the shape either way.
  if (!ed_.menu.insertToggled) ed_.video.setModeCursor(w.overwrite);
  ed_.menu.savedCursorShape = ed_.video.cursorShape();
  ed_.status.drawStatusLine(w);
}

void Toggles::toggleWordWrap() {
  EditWindow& w = ed_.win();
  w.wordWrap = !w.wordWrap;
  updateMarks();
  ed_.status.drawStatusLine(w);
}

void Toggles::toggleAutoIndent() {
  EditWindow& w = ed_.win();
  w.autoIndent = !w.autoIndent;
  updateMarks();
}

void Toggles::toggleGraphics() {
  ed_.settings.graphics = !ed_.settings.graphics;
  updateMarks();
  ed_.render.drawWindow(ed_.win());
}

void Toggles::toggleJustify() {
  ed_.settings.justify = !ed_.settings.justify;
  updateMarks();
}

void Toggles::toggleFormatWS() {
  ed_.settings.formatWS = !ed_.settings.formatWS;
  updateMarks();
}

void Toggles::toggleScrollBar() {
  ed_.settings.scrollBar = !ed_.settings.scrollBar;
  updateMarks();
}

void Toggles::toggleBackups() {
  ed_.settings.makeBackups = !ed_.settings.makeBackups;
  updateMarks();
}

void Toggles::togglePrinterPause() {
  ed_.settings.printerPause = !ed_.settings.printerPause;
  updateMarks();
}

void Toggles::toggleDoubleSpacing() {
  ed_.settings.doubleSpacing = !ed_.settings.doubleSpacing;
  updateMarks();
}

void Toggles::toggleTallMode() {
  // The row count comes back from the window layout change.
  ed_.settings.screenRows = ed_.windows.toggleTallMode();
  updateMarks();
}

}  // namespace brimol
