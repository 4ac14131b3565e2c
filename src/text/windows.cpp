/*
 * Lays out one or two stacked edit windows on the text screen, using records from a fixed pool. A
 * second window is opened by taking rows off the bottom of window 1 and is closed by giving them
 * back. Each window's document name, changed flag, file and page live in ed_.doc and ed_.status
 * while it is current, and in the other* fields while it is not, so every change of current window
 * must go through exchangeDocumentState or the equivalent swaps in openSecondWindow and
 * closeWindow. Zoom and tall mode only rewrite rulerRow/lastRow pairs (lastRow inclusive) and then
 * redraw.
 */
#include "text/windows.h"

#include <algorithm>

#include "core/editor.h"

namespace brimol {

namespace {

// Two windows split while the screen showed 43 or 50 rows do not fit 25 rows
// by moving their border back by the rows the screen lost: the lower window
// would lie partly below the screen.  Such a split is laid out anew, the
// lower window keeping as many text rows as it had (at most 21, so that the
// upper one keeps one).
void splitRowsFor25(int& upperLast, int& lowerRuler, int& lowerLast, int lowerRows) {
  // The split already fits 25 rows: the upper window has at least one text row, the lower ruler
  // follows it directly, and the lower window ends on row 25. Example: VGA rows 2–30 and 31–50
  // lose 12 to become 2–18 and 19–25, which is kept.
  if (upperLast >= 3 && lowerRuler == upperLast + 1 && lowerRuler <= 24 && lowerLast == 25) return;
  // Example: upper lastRow 10 and lower 11–50 become -2 and -1 after losing 12, so the lower
  // window's 39 rows clamp to 21, giving lower ruler 4 and upper rows 2–3.
  int rows = std::clamp(lowerRows, 1, 21);
  lowerLast = 25;
  lowerRuler = 25 - rows;
  upperLast = lowerRuler - 1;
}

}  // namespace

Windows::Windows(Editor& ed) : ed_(ed) { reset(); }

void Windows::reset() {
  free_.clear();
  // Walks the pool backwards so that pool_[0] ends at the back of free_ and is the first record
  // takeFromPool hands out.
  for (auto it = pool_.rbegin(); it != pool_.rend(); ++it) {
    *it = EditWindow();
    free_.push_back(&*it);
  }
  first = current = nullptr;
  currentNumber = 1;
  secondWindowOpen = false;
  zoomed = false;
  otherDocumentName.clear();
  otherTextChanged = false;
  otherFile = {};
  otherPage = 1;
  savedRows = {};
  keepTitles = false;
}

// Returns null when all four records are in use; callers report no memory.
EditWindow* Windows::takeFromPool() {
  if (free_.empty()) return nullptr;
  EditWindow* w = free_.back();
  free_.pop_back();
  *w = EditWindow();
  return w;
}

void Windows::giveToPool(EditWindow* w) { free_.push_back(w); }

EditWindow* Windows::createWindow(int rulerRow, int rows, const std::string& title, int cursorRow, int cursorCol) {
  EditWindow* w = takeFromPool();
  if (!w) return nullptr;
  w->next = w->prev = nullptr;
  w->fileName = title;
  const Settings& s = ed_.settings;
  w->overwrite = !s.insert;
  w->wordWrap = s.wordWrap;
  w->autoIndent = s.autoIndent;
  w->rulerRow = rulerRow;
  // rows counts the ruler row, so the window has rows - 1 text rows.
  w->lastRow = rulerRow + rows - 1;
  w->leftMargin = 1;
  w->rightMargin = 80;
  w->cursorRow = cursorRow;
  w->cursorCol = cursorCol;
  // The cursor stands on the one line of the new document: line 1, which
  // the status line shows while the window asks for its file.
  w->lineInPage = 1;
  w->firstColumn = 1;
  LineRecord* line = ed_.lines.allocateLine(16);
  if (!line) {
    // The record goes back to the pool when its first line cannot be allocated, so a failed create
    // leaks nothing.
    giveToPool(w);
    return nullptr;
  }
  w->topLine = w->currentLine = line;
  w->documentId = ed_.lines.nextDocumentId();
  return w;
}

EditWindow* Windows::windowNumber(int n) const {
  EditWindow* w = first;
  // Steps along next from first, stopping early if a link is null.
  for (int i = 1; i < n && w; ++i) w = w->next;
  return w;
}

void Windows::exchangeDocumentState() {
  std::swap(ed_.doc.documentName, otherDocumentName);
  std::swap(ed_.doc.textChanged, otherTextChanged);
  std::swap(ed_.doc.file, otherFile);
  std::swap(ed_.status.pageNumber, otherPage);
}

void Windows::selectWindow(int number) {
  current = windowNumber(number);
  currentNumber = number;
  ed_.status.drawStatusLine(*current);
  ed_.render.drawWindow(*current);
}

void Windows::openSecondWindow() { openSecondWindow(0, ""); }

void Windows::openSecondWindow(int lines, const std::string& fileName) {
  if (secondWindowOpen) {
    ed_.messages.reportFresh(msg::kMaxTwoWindows);
    return;
  }
  zoomed = false;
  // Zero or less means the caller asked for the prompt; a cancelled prompt leaves the layout
  // unchanged.
  if (lines <= 0) {
    lines = ed_.settings.secondWindowSize;
    ed_.video.drawBox(10, 7, 34, 3);
    bool ok = ed_.prompts.inputNumber(lines, 3, 19, 12, 8, "How many lines (3 - 19): ", nullptr);
    ed_.video.removeBox(10, 7, 34, 3);
    if (!ok) {
      ed_.render.refresh();
      return;
    }
    ed_.settings.secondWindowSize = lines;
  }
  ed_.status.pageNumber = otherPage;
  EditWindow* w1 = first;
  // m adds the new ruler row to the text rows. Example: window 1 on rows 2–25 with 8 lines puts
  // window 2 on rows 17–25 and leaves window 1 rows 2–16.
  int m = lines + 1;
  EditWindow* w2 = createWindow(w1->lastRow - m + 1, m, "NONAME", 1, 1);
  if (!w2) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return;
  }
  // Window 1 needs at least one text row left. The new window's line and record are released
  // before reporting.
  if (w1->lastRow - m - w1->rulerRow < 1) {
    ed_.lines.freeLine(w2->topLine);
    giveToPool(w2);
    ed_.messages.reportFresh(msg::kWindowTooSmall);
    return;
  }
  w1->lastRow -= m;
  // The cursor line is walked back so it stays on a visible row once window 1 is shorter.
  while (w1->cursorRow > w1->textRows()) {
    --w1->cursorRow;
    w1->currentLine = w1->currentLine->prev;
    --w1->lineInPage;
  }
  // Link the new window after window 1.
  w2->next = w1->next;
  w2->prev = w1;
  // Requires w1->next to be non-null before linking.
  w1->next->prev = w2;
  w1->next = w2;
  secondWindowOpen = true;
  const Settings& s = ed_.settings;
  w2->overwrite = !s.insert;
  w2->wordWrap = s.wordWrap;
  w2->autoIndent = s.autoIndent;
  // The margins of the settings through the checks of the margin commands
  // (the settings hold each window's last choice, so the pair need not fit
  // together): right first against the new window's left margin, then left.
  if (s.rightMargin > w2->leftMargin && s.rightMargin <= 255) w2->rightMargin = s.rightMargin;
  if (s.leftMargin >= 1 && s.leftMargin < w2->rightMargin) w2->leftMargin = s.leftMargin;
  w2->cursorCol = w2->leftMargin;
  // The new window starts with no document name; window 1's is kept.
  otherDocumentName = ed_.doc.documentName;
  ed_.doc.documentName.clear();
  std::swap(ed_.doc.textChanged, otherTextChanged);
  otherFile = ed_.doc.file;
  ed_.doc.file = {};
  currentNumber = 2;
  selectWindow(2);
  ed_.toggles.updateMarks();
  ed_.status.drawFileField();
  ed_.status.drawRuler(ed_.settings.tabSize);
  if (fileName.empty()) {
    ed_.files.openFile(true);
  } else {
    ed_.doc.documentName = fileName;
    upperCase(ed_.doc.documentName);
    ed_.files.openFile(false);
  }
}

void Windows::openSecondWindowWithFile(const std::string& fileName) {
  // Half of window 1's rows, its ruler included, go to the new window.
  const EditWindow* w1 = first;
  // Example: window 1 on rows 2–25 has 24 rows, so rows 12 gives 11 lines, with the new ruler on
  // row 14.
  int rows = (w1->lastRow - w1->rulerRow + 1) / 2;
  openSecondWindow(rows - 1, fileName);
}

void Windows::switchWindow() {
  if (!secondWindowOpen) {
    openSecondWindow();
    return;
  }
  exchangeDocumentState();
  currentNumber = currentNumber == 1 ? 2 : 1;
  selectWindow(currentNumber);
  ed_.toggles.updateMarks();
  ed_.status.drawFileField();
  ed_.video.setModeCursor(current->overwrite);
  ed_.render.refresh();
}

void Windows::closeWindow() {
  if (!secondWindowOpen) {
    ed_.writer.quit();
    return;
  }
  keepTitles = true;
  // abandonIfAllowed clears the closing window's text only if it is unchanged or the user answers
  // Y.
  if (!abandonIfAllowed()) {
    keepTitles = false;
    ed_.render.refresh();
    return;
  }
  if (zoomed) unzoom();
  ed_.doc.documentName = otherDocumentName;
  ed_.doc.file = otherFile;
  otherFile = {};
  EditWindow* closing = current;
  EditWindow* other = closing->next;
  // The surviving window takes over the closing window's rows: it inherits the top ruler row, or
  // window 1 stretches down to the closing window's last row.
  if (closing == first) {
    other->rulerRow = closing->rulerRow;
    first = other;
  } else {
    first->lastRow = closing->lastRow;
  }
  // The single window links to itself.
  other->next = other->prev = other;
  current = other;
  currentNumber = 1;
  ed_.lines.recomputeCursorRows();
  // Windows showing the same document share its lines, so the chain is freed only when the ids
  // differ. The walk starts at the chain's head, not at the top line.
  if (other->documentId != closing->documentId) {
    LineRecord* l = closing->topLine;
    while (l->prev) l = l->prev;
    // The block and the markers must not keep pointing at the freed lines.
    bool blockHere = false;
    for (LineRecord* p = l; p; p = p->next) {
      if (p == ed_.block.begin || p == ed_.block.end) blockHere = true;
      ed_.markers.clearLine(p);
    }
    if (blockHere) ed_.render.clearBlock();
    ed_.lines.freeChain(l);
  }
  giveToPool(closing);
  ed_.render.drawWindow(*current);
  ed_.doc.unnamed = false;
  secondWindowOpen = false;
  ed_.toggles.updateMarks();
  keepTitles = false;
  ed_.status.drawFileField();
  otherDocumentName.clear();
  std::swap(ed_.doc.textChanged, otherTextChanged);
  ed_.video.setModeCursor(current->overwrite);
  ed_.render.refresh();
}

void Windows::zoom() {
  if (!secondWindowOpen) return;
  if (zoomed) {
    unzoom();
    return;
  }
  int remembered = currentNumber;
  // Works from window 1 and then returns to the window that was current. Each switch also
  // exchanges document state.
  if (currentNumber != 1) switchWindow();
  EditWindow* w1 = first;
  EditWindow* w2 = first->next;
  savedRows = {w1->rulerRow, w1->lastRow, w2->rulerRow, w2->lastRow};
  // Both windows cover the whole text area below the status line, rows 2 to screenRows.
  w1->rulerRow = w2->rulerRow = 2;
  w1->lastRow = w2->lastRow = screenRows;
  zoomed = true;
  if (remembered != currentNumber) switchWindow();
  ed_.render.refresh();
}

void Windows::unzoom() {
  int remembered = currentNumber;
  // Each ruler is drawn while its window is current, hence the switch between the two draws. A
  // final switch is made when the other window ends up current.
  if (currentNumber != 1) switchWindow();
  EditWindow* w1 = first;
  EditWindow* w2 = first->next;
  w1->rulerRow = savedRows[0];
  w1->lastRow = savedRows[1];
  w2->rulerRow = savedRows[2];
  w2->lastRow = savedRows[3];
  zoomed = false;
  ed_.lines.recomputeCursorRows();
  ed_.status.drawRuler(ed_.settings.tabSize);
  switchWindow();
  ed_.status.drawRuler(ed_.settings.tabSize);
  ed_.lines.recomputeCursorRows();
  ed_.render.refresh();
  if (remembered != currentNumber) switchWindow();
}

int Windows::toggleTallMode() {
  Video& v = ed_.video;
  if (!v.ega && !v.vga) {
    ed_.messages.reportFresh(msg::kNeedEga);
    return screenRows;
  }
  // a moves window 1's end and window 2's ruler, and b moves window 2's last row. 25 + 25 = 50 for
  // VGA and 25 + 18 = 43 for EGA.
  int a = v.vga ? 12 : 9;
  int b = v.vga ? 25 : 18;
  EditWindow* w1 = first;
  EditWindow* w2 = secondWindowOpen ? first->next : nullptr;
  if (screenRows == 25) {
    screenRows = v.vga ? 50 : 43;
    v.setScreenMode(true);
    if (w2) {
      if (zoomed) {
        savedRows[1] += a;
        savedRows[2] += a;
        savedRows[3] += b;
        w1->lastRow = w2->lastRow = screenRows;
      } else {
        w1->lastRow += a;
        w2->rulerRow += a;
        w2->lastRow = screenRows;
      }
    } else {
      w1->lastRow = screenRows;
    }
  } else {
    screenRows = 25;
    v.setScreenMode(false);
    if (w2) {
      if (zoomed) {
        // The lower window's text rows are taken before the subtraction so that splitRowsFor25 can
        // keep its size.
        int rows2 = savedRows[3] - savedRows[2];
        savedRows[1] -= a;
        savedRows[2] -= a;
        savedRows[3] -= b;
        splitRowsFor25(savedRows[1], savedRows[2], savedRows[3], rows2);
        w1->lastRow = w2->lastRow = 25;
      } else {
        int rows2 = w2->textRows();
        w1->lastRow -= a;
        w2->rulerRow -= a;
        w2->lastRow = 25;
        splitRowsFor25(w1->lastRow, w2->rulerRow, w2->lastRow, rows2);
      }
      ed_.lines.recomputeCursorRows();
    } else {
      w1->lastRow = 25;
      // With one window, only the cursor line needs pulling back into the shorter window.
      while (w1->cursorRow > w1->textRows()) {
        w1->currentLine = w1->currentLine->prev;
        --w1->cursorRow;
        --w1->lineInPage;
      }
    }
  }
  if (w2 && !zoomed) {
    // The double switch draws window 2's ruler and returns to the window that was current.
    switchWindow();
    ed_.status.drawRuler(ed_.settings.tabSize);
    switchWindow();
  }
  v.setModeCursor(current->overwrite);
  ed_.render.refresh();
  ed_.toggles.updateMarks();
  return screenRows;
}

bool Windows::abandonCheck() {
  // Unchanged text is abandoned without asking.
  if (!ed_.doc.textChanged) return true;
  return ed_.prompts.askYesNo(10, "Abandon changes (Y/N)? ") == 'Y';
}

void Windows::abandonDocument() {
  ed_.reader.clearText();
  ed_.doc.unnamed = true;
  ed_.doc.textChanged = false;
  ed_.render.refresh();
}

bool Windows::abandonIfAllowed() {
  bool ok = abandonCheck();
  if (ok) abandonDocument();
  return ok;
}

}  // namespace brimol
