#include "core/app.h"

#include <algorithm>

#include "core/editor.h"

namespace brimol {

void App::detectDisplay() {
  Platform& p = ed_.platform;
  Video& v = ed_.video;
  // Clear the screen.
  Cell* cells = p.video();
  for (int i = 0; i < kVideoCells; ++i) cells[i] = Cell{' ', 7};
  p.videoTouched();
  if (p.videoMode() == 7) {
    v.colour = false;
    v.insertShape = 0x020B;
    v.overwriteShape = 0x0A0B;
  } else {
    v.colour = true;
    v.insertShape = 0x0007;
    v.overwriteShape = 0x0607;
  }
  recordingNoticeAttr = ed_.settings.highlightMenuColor;
  startupCursorShape = p.cursorShape();
  v.setCursorShape(kCursorHidden);
  v.ega = p.egaPresent();
  v.vga = v.ega && p.vgaPresent();
  Windows& ws = ed_.windows;
  if (!v.ega) {
    ws.screenRows = 25;
  } else if (p.screenRows() > 25) {
    ws.screenRows = v.vga ? 50 : 43;
  } else {
    ws.screenRows = 25;
    restore25AtExit = true;
  }
}

void App::resetModules() {
  ed_.status.reset();
  ed_.macros.reset();
  ed_.search.reset();
  ed_.files.directoryMask = "*.*";
  ed_.paramFile.fileName = "PRELK.INI";
  ed_.files.copySource.clear();
  ed_.files.copyTarget.clear();
  ed_.files.deleteName.clear();
  ed_.files.renameName.clear();
  ed_.reader.readWriteName.clear();
  ed_.writer.saveAsName.clear();
  ed_.keys.reset();
  exitRequested = false;
  ed_.block = BlockMarks();
  ed_.markers.clearAll();
  ed_.lines.clearUndelete();
  ed_.lines.setDocumentIdCounter(0);
  ed_.video.reset();
  Windows& ws = ed_.windows;
  ws.reset();
  EditWindow* w = ws.createWindow(2, ws.screenRows - 1, "NONAME", 1, 1);
  w->next = w->prev = w;
  ws.first = ws.current = w;
  // Last, the macros of PRELK.MAC, when it can be found.
  ed_.macroFile.read(false);
}

void App::applySettings() {
  EditWindow& w = ed_.win();
  const Settings& s = ed_.settings;
  w.wordWrap = s.wordWrap;
  w.autoIndent = s.autoIndent;
  w.overwrite = !s.insert;
  ed_.video.setModeCursor(w.overwrite);
  ed_.toggles.updateMarks();
  // Margins through their checks: left first against the default right
  // margin, then right, then left again so that any saved pair is taken.
  if (s.rightMargin > w.leftMargin && s.rightMargin <= 255) w.rightMargin = s.rightMargin;
  if (s.leftMargin >= 1 && s.leftMargin < w.rightMargin) w.leftMargin = s.leftMargin;
  ed_.lines.setUndeleteLimit(s.undoLimit);
  ed_.status.drawRuler(s.tabSize);
  w.cursorCol = w.leftMargin;
}

void App::startup(const std::string& argument, const std::string& secondArgument) {
  Platform& p = ed_.platform;
  // 1. The mouse.
  mousePresent = p.mousePresent();
  // 2. Ctrl-Break never ends the program: the platform delivers it as a key.
  // 3. Printing defaults.
  ed_.print.reset();
  // 4. The display.
  detectDisplay();
  // 5. The start-up directory.
  p.dos().currentDirectory('\0', startupDirectory);
  // 6. Every module's state.
  resetModules();
  // From here on a signal that ends the program leaves copies of the
  // changed documents.
  ed_.emergency.prepare();
  p.setEmergencyHook(&ed_.emergency);
  // 7. The saved settings (PRELK.INI along the search path), when found.
  ed_.paramFile.read(false);
  // 8. The default data directory.
  const std::string& dir = ed_.settings.defaultDirectory;
  if (!dir.empty()) {
    int err = p.dos().changeDirectory(dir);
    if (err) {
      p.dos().makeDirectory(dir);
      err = p.dos().changeDirectory(dir);
      if (err) ed_.messages.report(err);
    }
  }
  // 9. The document named on the command line.
  ed_.doc.textChanged = false;
  ed_.windows.otherTextChanged = false;
  ed_.windows.secondWindowOpen = false;
  ed_.doc.documentName = argument;
  upperCase(ed_.doc.documentName);
  // 10. Open it (or ask for one), unless macro 0 will.
  if (!ed_.macros.slots[0].defined()) {
    ed_.files.openFile(argument.empty());
  } else {
    // Macro 0 opens what it needs.  The named file was not read, so the
    // empty document does not carry its name: saving it would put an empty
    // text in place of the file.
    ed_.doc.documentName.clear();
    ed_.doc.unnamed = true;
  }
  ed_.video.setCursorShape(startupCursorShape);
  // 11. The settings applied to the first window.
  applySettings();
  // 12. The line count the settings ask for.
  int rows = ed_.windows.screenRows;
  if ((ed_.settings.screenRows > 42 && rows == 25) || (ed_.settings.screenRows == 25 && rows > 25))
    ed_.settings.screenRows = ed_.windows.toggleTallMode();
  // 13. Option marks.
  ed_.toggles.updateMarks();
  // A second file named on the command line opens in a second window of
  // half the screen, as the second-window command opens one; with macro 0
  // defined it is left to the macro, as the first one is.
  if (!secondArgument.empty() && !ed_.macros.slots[0].defined())
    ed_.windows.openSecondWindowWithFile(secondArgument);
  // 14. The mouse cursor.
  if (mousePresent) {
    p.mouseShow();
    p.mouseSetPosition(1, 1);
  }
  // 15. The first screen.
  ed_.render.refresh();
  // 16. Macro 0.
  ed_.dispatch.playMacro(0);
}

App::Pass App::runPass() {
  // Where the emergency copies would go, kept up to date for a signal
  // handler, which cannot work it out.
  ed_.emergency.prepare();
  // A command begins: what a macro recording holds up to here is what the
  // user did before it.
  ed_.macros.lengthAtCommand = ed_.macros.takenLength;
  // 1. One mouse event.
  if (int kind = ed_.mouse.classify(); kind != Mouse::kNone) {
    ed_.mouse.handle(kind);
    return Pass::kMouse;
  }
  Keyboard& k = ed_.keys;
  k.translateOneKey();
  if (!k.empty()) {
    ed_.dispatch.dispatchOne();
    return Pass::kCommand;
  }
  ed_.status.updatePageAndLine();
  return Pass::kIdle;
}

void App::run() {
  Platform& p = ed_.platform;
  while (!exitRequested) {
    Pass done = runPass();
    if (exitRequested || !ed_.keys.empty() || p.keyWaiting()) continue;
    // The loop sleeps only when a pass found nothing to do, so the page and
    // line numbers are up to date before it does; then nothing wakes it
    // but input, unless a print job or a held mouse button needs passes.
    if (done == Pass::kMouse) {
      int wait = ed_.keys.idleWaitMs();
      if (mousePresent && (p.mouseState().buttons & 3))
        p.waitForInput(wait == Platform::kNoDeadline ? kHeldButtonWaitMs : std::min(wait, kHeldButtonWaitMs));
    } else if (done == Pass::kIdle) {
      p.waitForInput(ed_.keys.idleWaitMs());
    }
  }
  if (mousePresent) p.mouseHide();
}

void App::shutdown() {
  Platform& p = ed_.platform;
  if (ed_.print.jobRunning()) {
    ed_.print.remainingCopies = 0;
    ed_.print.endPrintJob();
  }
  if (mousePresent) {
    p.mouseSetPosition(1, 1);
    p.mouseHide();
  }
  Cell* cells = p.video();
  for (int i = 0; i < kVideoCells; ++i) cells[i] = Cell{' ', 7};
  p.videoTouched();
  p.dos().changeDirectory(startupDirectory);
  if (restore25AtExit) ed_.video.setScreenMode(false);
  ed_.video.setCursorPosition(24, 1);
  ed_.video.setCursorShape(startupCursorShape);
  exitRequested = true;
}

}  // namespace brimol
