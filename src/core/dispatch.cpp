/*
 * Turns each code from the key queue into an editor operation. dispatchOne clears the abort flag,
 * takes one code and hands it to runCode, which types printable codes (pasted ones along the paste
 * path) and sends control codes through a switch. ^K, ^O, ^Q and ^N read one more code with
 * readPrefixKey and choose their operation by it, while ^P types the next code as a character.
 * playMacro puts a macro's keys on the queue, expanding each ^N digit pair into that macro's keys,
 * and counts macros started by macros so that a macro which keeps starting itself is stopped.
 */
#include "core/dispatch.h"

#include "core/editor.h"

namespace brimol {

namespace {

// Keeps the low five bits, so upper and lower case give the same code: 'K' (75) & 31 = 11, and 'k'
// (107) & 31 = 11.
constexpr uint8_t ctl(char letter) { return static_cast<uint8_t>(letter & 31); }

}  // namespace

void Dispatcher::dispatchOne() {
  // readPrefixKey gives up as soon as this flag is set, so an abort left over from an earlier
  // command must not cancel this command's prefix read.
  ed_.keys.abortRequested = false;
  uint8_t c = ed_.keys.dequeue();
  runCode(c);
}

void Dispatcher::runCode(uint8_t c) {
  // 255 is what translateExtended gives for a scan code it does not know and what readPrefixKey
  // returns on an abort; either way nothing runs.
  if (c == 255) return;
  const bool pasted = ed_.keys.lastPasted();
  // Codes 32 to 254 are text, except 127 (the Delete key), which goes through the switch.
  if (c >= 32 && c != 127) {
    if (pasted) ed_.typing.typePasted(c);
    else ed_.typing.typeCharacter(c);
    return;
  }
  Cursor& cur = ed_.cursor;
  switch (c) {
    case ctl('A'): cur.wordLeft(); break;
    case ctl('B'): ed_.format.reformatParagraph(); break;
    case ctl('C'): cur.pageDown(); break;
    case ctl('D'): cur.charRight(); break;
    case ctl('E'): cur.lineUp(); break;
    case ctl('F'): cur.wordRight(); break;
    case ctl('G'): ed_.deletion.deleteCharacter(); break;
    case ctl('H'): ed_.deletion.backspace(); break;
    case ctl('I'): cur.tab(); break;
    case ctl('J'): insertPageBreak(); break;
    case ctl('K'): prefixK(readPrefixKey()); break;
    case ctl('L'): ed_.search.repeatCommand(); break;
    case ctl('M'):
      if (pasted) ed_.typing.newLinePasted();
      else ed_.typing.newLine();
      break;
    case ctl('N'): prefixN(readPrefixKey()); break;
    case ctl('O'): prefixO(readPrefixKey()); break;
    // ^P quotes the next code. readPrefixKey has already folded a letter, so ^P followed by A
    // types code 1.
    case ctl('P'): {
      uint8_t k = readPrefixKey();
      if (k == 255) break;
      if (pasted) ed_.typing.typePasted(k);
      else ed_.typing.typeCharacter(k);
      break;
    }
    case ctl('Q'): prefixQ(readPrefixKey()); break;
    case ctl('R'): cur.pageUp(); break;
    case ctl('S'): cur.charLeft(); break;
    case ctl('T'): ed_.deletion.deleteWordRight(); break;
    case ctl('V'): ed_.toggles.toggleInsert(); break;
    case ctl('W'): cur.topOfFile(); break;
    case ctl('X'): cur.lineDown(); break;
    case ctl('Y'): ed_.deletion.deleteLine(); break;
    case ctl('Z'): cur.endOfFile(); break;
    case 27: ed_.lines.restoreLastRemoved(); break;
    case 127: ed_.deletion.deleteCharacter(); break;
    default: break;  // 0, 21, 28-31 do nothing
  }
}

// Waits for a code, sleeping between tries, and returns 255 if an abort is requested first.
uint8_t Dispatcher::readPrefixKey() {
  Keyboard& k = ed_.keys;
  for (;;) {
    if (k.abortRequested) return 255;
    if (k.translateOneKey()) break;
    ed_.platform.waitForInput(k.idleWaitMs());
  }
  uint8_t c = k.dequeue();
  // Letters fold to control codes, so ^K b, ^K B and ^K ^B all choose the same operation: 'b' (98)
  // & 31 = 2 = ctl('B').
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) c &= 31;
  return c;
}

void Dispatcher::prefixK(uint8_t c) {
  // Only 1 to 9 set markers; '0' falls through to the switch and does nothing.
  if (c >= '1' && c <= '9') {
    ed_.markers.set(c - '0');
    return;
  }
  switch (c) {
    case ctl('B'): ed_.blocks.markBegin(); break;
    case ctl('C'): ed_.blocks.copy(); break;
    case ctl('D'):
    case ctl('S'): ed_.writer.save(); break;
    case ctl('F'): ed_.shell.runUnderDos(""); break;
    case ctl('G'): ed_.shell.runProgramPrompt(); break;
    case ctl('H'): ed_.blocks.hide(); break;
    case ctl('K'): ed_.blocks.markEnd(); break;
    case ctl('L'): ed_.spell.run(); break;
    case ctl('M'): ed_.markers.promptSet(); break;
    case ctl('P'): ed_.print.printFileCommand(); break;
    case ctl('Q'):
      // A new file is opened, with a prompt for its name, only once the current document may be
      // abandoned.
      if (ed_.windows.abandonIfAllowed()) ed_.files.openFile(true);
      break;
    case ctl('R'): ed_.reader.readFileCommand(); break;
    case ctl('V'): ed_.blocks.move(); break;
    case ctl('W'): ed_.writer.writeBlock(); break;
    case ctl('X'): ed_.writer.quit(); break;
    case ctl('Y'): ed_.blocks.remove(); break;
    default: break;
  }
}

void Dispatcher::prefixO(uint8_t c) {
  Prompts& pr = ed_.prompts;
  switch (c) {
    case ctl('C'): ed_.format.centerLine(); break;
    case ctl('G'):
      ed_.toggles.toggleGraphics();
      ed_.render.refresh();
      break;
    case ctl('H'): ed_.windows.switchWindow(); break;
    case ctl('I'): pr.promptGoToColumn(); break;
    case ctl('L'): pr.promptLeftMargin(); break;
    case ctl('N'): pr.promptGoToLine(); break;
    case ctl('O'): ed_.windows.openSecondWindow(); break;
    case ctl('R'): pr.promptRightMargin(); break;
    case ctl('S'): pr.promptUndoLimit(); break;
    case ctl('W'): ed_.toggles.toggleWordWrap(); break;
    case ctl('Y'): ed_.windows.closeWindow(); break;
    case ctl('Z'): ed_.windows.zoom(); break;
    default: break;
  }
}

void Dispatcher::prefixQ(uint8_t c) {
  Cursor& cur = ed_.cursor;
  if (c >= '1' && c <= '9') {
    ed_.markers.goTo(c - '0');
    return;
  }
  switch (c) {
    case ctl('A'): ed_.search.replaceCommand(); break;
    case ctl('B'): ed_.blocks.goToBegin(); break;
    case ctl('C'): cur.endOfFile(); break;
    case ctl('D'): cur.endOfLine(); break;
    case ctl('F'): ed_.search.findCommand(); break;
    case ctl('I'): ed_.toggles.toggleAutoIndent(); break;
    case ctl('J'): ed_.markers.promptGoTo(); break;
    case ctl('K'): ed_.blocks.goToEnd(); break;
    case ctl('R'): cur.topOfFile(); break;
    case ctl('S'): cur.startOfLine(); break;
    case ctl('Y'): ed_.deletion.deleteToEndOfLine(); break;
    default: break;
  }
}

void Dispatcher::prefixN(uint8_t c) {
  // ^N followed by a digit plays that macro; 0 to 9 are all valid.
  if (c >= '0' && c <= '9') {
    playMacro(c - '0');
    return;
  }
  switch (c) {
    case ctl('A'): ed_.deletion.undeleteCharacter(); break;
    case ctl('B'): ed_.deletion.unbackspaceCharacter(); break;
    case ctl('C'): ed_.toggles.toggleTallMode(); break;
    case ctl('D'): ed_.files.directoryList(true); break;
    case ctl('E'): ed_.cursor.topOfScreen(); break;
    case ctl('F'): ed_.cursor.bottomOfScreen(); break;
    case ctl('G'):
      ed_.menu.openAtHelp = true;
      ed_.menuBar.run();
      break;
    case ctl('H'): ed_.menuBar.run(); break;
    case ctl('I'): ed_.recorder.defineMacro(); break;
    case ctl('J'): ed_.toggles.toggleJustify(); break;
    case ctl('K'): ed_.format.repaginate(); break;
    case ctl('L'): ed_.writer.saveAs(); break;
    case ctl('P'): ed_.print.printFileCommand(); break;
    case ctl('Q'):
      clearHighBits();
      ed_.render.refresh();
      break;
    default: break;
  }
}

void Dispatcher::insertPageBreak() {
  EditWindow& w = ed_.win();
  // The break is always inserted as in insert mode: in overwrite mode Enter
  // would only move down and the form feed would overwrite a character.
  bool overwrite = w.overwrite;
  w.overwrite = false;
  // A step that fails has been reported; the steps after it are not taken.
  bool done = true;
  // Away from column 1 the line is split first, so the form feed starts a line of its own.
  if (w.cursorCol != 1) {
    done = ed_.typing.newLine();
    if (done) w.cursorCol = 1;
  }
  // The && short-circuit skips the remaining steps after a failure. The overwrite state is
  // restored whether or not the steps succeeded.
  done = done && ed_.typing.typeCharacter(12) && ed_.typing.newLine();
  w.overwrite = overwrite;
  if (!done) return;
  ed_.cursor.startOfLine();
  // The page count goes up only when every step succeeded.
  ++ed_.status.pageNumber;
}

void Dispatcher::playMacro(int n) {
  if (n < 0 || n > 9) return;
  // The count starts again whenever this ^N came from the user rather than from a macro. Past 100
  // macros in a row, the queue is emptied and the machine beeps.
  if (!ed_.keys.lastFromMacro()) {
    chainedPlays_ = 0;
  } else if (++chainedPlays_ > kMaxChainedPlays) {
    // A macro that keeps starting macros: the playing stops here.
    chainedPlays_ = 0;
    ed_.keys.clear();
    ed_.platform.beep(1200, 100);
    return;
  }
  MacroState& m = ed_.macros;
  // The stored keys start at index 1. A slot holding one character or none plays nothing.
  std::string s = m.slots[n].keys.size() > 1 ? m.slots[n].keys.substr(1) : std::string();
  bool wasRecording = m.recording;
  // enqueue appends to the recording while it is on. It is switched off here so the played keys
  // are not recorded a second time.
  m.recording = false;
  for (;;) {
    // Each 14 (^N) followed by a digit becomes that macro's keys: "ab^N3cd" queues "ab", then
    // macro 3's keys, and goes on with "cd". The inner keys are not expanded again. A ^N without a
    // digit ends the expansion, and the rest is queued unchanged.
    auto pos = s.find(static_cast<char>(14));
    if (pos == std::string::npos) break;
    if (pos + 1 < s.size() && s[pos + 1] >= '0' && s[pos + 1] <= '9') {
      int d = s[pos + 1] - '0';
      ed_.keys.enqueueString(s.substr(0, pos));
      const std::string& inner = m.slots[d].keys;
      ed_.keys.enqueueString(inner.size() > 1 ? inner.substr(1) : std::string());
      s = s.substr(pos + 2);
    } else {
      break;
    }
  }
  // Whatever is left after the last expanded pair is queued unchanged.
  ed_.keys.enqueueString(s);
  m.recording = wasRecording;
}

void Dispatcher::clearHighBits() {
  EditWindow& w = ed_.win();
  // Walks back from the window's top line to the document's first line, then clears bit 7 in every
  // byte from index 0 through capacity.
  LineRecord* l = w.topLine;
  while (l->prev) l = l->prev;
  for (; l; l = l->next)
    for (int i = 0; i <= l->capacity; ++i) l->text[i] &= 0x7F;
  // A line whose first character was a page break with bit 7 set becomes one.
  ed_.lines.layoutChanged();
}

}  // namespace brimol
