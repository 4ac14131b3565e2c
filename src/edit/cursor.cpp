#include "edit/cursor.h"

#include <algorithm>
#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

constexpr int kScreenWidth = 80;
constexpr int kLastColumn = 256;  // one past the longest possible line

bool isWordChar(uint8_t c) { return c >= 33 && c <= 126; }

// Word right tells three classes apart: blank, word characters, and the rest.
int charClass(uint8_t c) {
  if (c == ' ') return 0;
  return isWordChar(c) ? 1 : 2;
}

uint8_t clampColumn(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// --- helpers -----------------------------------------------------------------

void Cursor::quickUpdate() {
  ed_.render.placeCursor();
  ed_.status.drawStatusLine(ed_.win());
}

void Cursor::enterNextLine(EditWindow& w) {
  LineRecord* left = w.currentLine;
  w.currentLine = left->next;
  if (left->isPageBreak()) {
    // A page-break line is the last line of its page; one on the very first
    // line of the document does not start a new page.
    if (left->prev) ++ed_.status.pageNumber;
    w.lineInPage = 1;
  } else {
    ++w.lineInPage;
  }
}

void Cursor::enterPrevLine(EditWindow& w) {
  LineRecord* line = w.currentLine->prev;
  w.currentLine = line;
  if (line->isPageBreak()) {
    // Onto the last line of the page above: count its place in that page.
    if (line->prev) --ed_.status.pageNumber;
    int n = 1;
    for (const LineRecord* p = line; p->prev && !p->prev->isPageBreak(); p = p->prev) ++n;
    w.lineInPage = n;
  } else {
    --w.lineInPage;
  }
}

void Cursor::wrapToLineAbove(EditWindow& w) {
  enterPrevLine(w);
  if (w.cursorRow == 1) w.topLine = w.topLine->prev;
  else --w.cursorRow;
  const LineRecord* l = w.currentLine;
  w.cursorCol = std::min<int>(l->length() + 1, l->capacity);
}

void Cursor::stepRight(EditWindow& w) {
  if (w.cursorCol >= w.currentLine->capacity && w.currentLine->next) {
    enterNextLine(w);
    if (w.cursorRow == w.textRows()) w.topLine = w.topLine->next;
    else ++w.cursorRow;
    w.cursorCol = 1;
  } else {
    ++w.cursorCol;
  }
}

// --- by character and line -------------------------------------------------------

void Cursor::charLeft() {
  EditWindow& w = ed_.win();
  if (w.cursorCol >= 2) {
    --w.cursorCol;
    quickUpdate();
    if (w.cursorCol < w.firstColumn) {
      w.firstColumn = w.cursorCol;
      ed_.render.refresh();
    }
    return;
  }
  if (w.currentLine->prev) wrapToLineAbove(w);
  ed_.render.refresh();
}

void Cursor::charRight() {
  EditWindow& w = ed_.win();
  if (w.cursorCol < kLastColumn) ++w.cursorCol;
  if (w.cursorCol > w.firstColumn + kScreenWidth - 2) ed_.render.refresh();
  else quickUpdate();
}

void Cursor::lineUp() {
  EditWindow& w = ed_.win();
  if (!w.currentLine->prev) return;
  enterPrevLine(w);
  if (w.cursorRow == 1) {
    w.topLine = w.topLine->prev;
    ed_.render.refresh();
  } else {
    --w.cursorRow;
    quickUpdate();
  }
}

void Cursor::lineDown() {
  EditWindow& w = ed_.win();
  if (!w.currentLine->next) return;
  enterNextLine(w);
  if (w.cursorRow == w.textRows()) {
    w.topLine = w.topLine->next;
    ed_.render.refresh();
  } else {
    ++w.cursorRow;
    quickUpdate();
  }
}

// --- by word ---------------------------------------------------------------------------

void Cursor::wordLeft() {
  EditWindow& w = ed_.win();
  if (w.cursorCol == 1) {
    if (w.currentLine->prev) wrapToLineAbove(w);
  } else {
    const LineRecord* l = w.currentLine;
    int col = std::min<int>(w.cursorCol, l->capacity);
    auto word = [&](int c) { return c > 0 && isWordChar(l->at(c)); };
    auto skipSeparators = [&] {
      while (col > 0 && !word(col)) --col;
    };
    auto skipWord = [&] {
      while (col > 0 && word(col)) --col;
    };
    if (!word(col)) {
      // Between words: back to the start of the word before.
      skipSeparators();
      if (col > 0) skipWord();
    } else if (word(col - 1)) {
      // Inside a word: to its start.
      skipWord();
    } else {
      // At the start of a word: to the start of the one before.
      --col;
      skipSeparators();
      skipWord();
    }
    w.cursorCol = col + 1;
  }
  if (w.cursorCol < w.firstColumn) w.firstColumn = w.cursorCol;
  ed_.render.refresh();
}

void Cursor::wordRight() {
  EditWindow& w = ed_.win();
  auto atEndOfText = [&] { return w.cursorCol >= w.currentLine->capacity && !w.currentLine->next; };
  auto here = [&] { return w.currentLine->at(w.cursorCol); };
  if (atEndOfText()) return;
  if (w.cursorCol > w.currentLine->capacity) w.cursorCol = w.currentLine->capacity;

  if (here() == ' ') {
    // Started on a blank: on to the next non-blank of the line, or to the
    // start of the next line when only blanks follow.
    const LineRecord* l = w.currentLine;
    int q = 0;
    for (int i = w.cursorCol; i <= l->capacity; ++i)
      if (l->text[i] != ' ') {
        q = i;
        break;
      }
    if (q) {
      w.cursorCol = q;
    } else if (l->next) {
      w.cursorCol = l->capacity;
      stepRight(w);
    }
    ed_.render.refresh();
    return;
  }

  // Started on a word: over the rest of it (across a line end when the word
  // fills the buffer), then over the blanks behind it.
  const int cls = charClass(here());
  while (charClass(here()) == cls && !atEndOfText()) stepRight(w);
  if (here() == ' ') {
    while (w.cursorCol < w.currentLine->capacity && here() == ' ') ++w.cursorCol;
    if (here() == ' ') {
      // Only blanks followed the word: the next line's start, or just after
      // the word on the document's last line.
      const LineRecord* l = w.currentLine;
      if (l->next) stepRight(w);
      else w.cursorCol = std::min<int>(l->length() + 1, l->capacity);
    }
  }
  ed_.render.refresh();
}

// --- by screen page ------------------------------------------------------------------

void Cursor::pageUp() {
  EditWindow& w = ed_.win();
  if (!w.topLine->prev) {
    w.currentLine = w.topLine;
    w.cursorRow = 1;
    w.lineInPage = 1;
    ed_.status.pageNumber = 1;
  } else {
    for (int i = 0; i < w.textRows() - 1 && w.topLine->prev; ++i) {
      w.topLine = w.topLine->prev;
      enterPrevLine(w);
    }
  }
  ed_.render.refresh();
}

void Cursor::pageDown() {
  EditWindow& w = ed_.win();
  for (int i = 0; i < w.textRows() - 1 && w.topLine->next; ++i) {
    w.topLine = w.topLine->next;
    if (w.currentLine->next) enterNextLine(w);
    else --w.cursorRow;  // the view moves past the last line, the cursor stays on it
  }
  ed_.render.refresh();
}

// --- to the ends of a line, the screen and the document ------------------------------

void Cursor::startOfLine() {
  EditWindow& w = ed_.win();
  w.cursorCol = w.leftMargin;
  w.firstColumn = 1;
  ed_.render.refresh();
}

void Cursor::endOfLine() {
  EditWindow& w = ed_.win();
  int len = w.currentLine->length();
  w.cursorCol = len ? len + 1 : w.leftMargin;
  ed_.render.refresh();
}

void Cursor::topOfScreen() {
  EditWindow& w = ed_.win();
  while (w.currentLine != w.topLine && w.currentLine->prev) enterPrevLine(w);
  w.cursorRow = 1;
  w.cursorCol = w.leftMargin;
  ed_.render.refresh();
}

void Cursor::bottomOfScreen() {
  EditWindow& w = ed_.win();
  while (w.cursorRow < w.textRows() && w.currentLine->next) {
    ++w.cursorRow;
    enterNextLine(w);
  }
  w.cursorCol = w.leftMargin;
  ed_.render.refresh();
}

void Cursor::topOfFile() {
  EditWindow& w = ed_.win();
  LineRecord* first = w.topLine;
  while (first->prev) first = first->prev;
  w.topLine = w.currentLine = first;
  w.cursorRow = 1;
  w.cursorCol = w.leftMargin;
  w.firstColumn = 1;
  w.lineInPage = 1;
  ed_.status.pageNumber = 1;
  ed_.render.refresh();
}

void Cursor::endOfFile() {
  EditWindow& w = ed_.win();
  LineRecord* last = w.currentLine;
  while (last->next) last = last->next;
  w.currentLine = last;
  w.cursorCol = w.leftMargin;
  w.firstColumn = 1;
  showCursorLineAtBottom();
  endOfLine();
}

void Cursor::showCursorLineAtBottom() {
  EditWindow& w = ed_.win();
  w.cursorRow = 1;
  w.topLine = w.currentLine;
  while (w.cursorRow < w.textRows() && w.topLine->prev) {
    w.topLine = w.topLine->prev;
    ++w.cursorRow;
  }
  ed_.render.refresh();
}

// --- go to ----------------------------------------------------------------------------

void Cursor::goToLine(int n) {
  EditWindow& w = ed_.win();
  LineRecord* first = w.topLine;
  while (first->prev) first = first->prev;
  w.topLine = w.currentLine = first;
  w.cursorRow = 1;
  for (int i = 1; i < n && w.currentLine->next; ++i) w.currentLine = w.currentLine->next;
  w.topLine = w.currentLine;
  // The line and page numbers are counted afresh for the new line (from the
  // counts kept for the old one, which costs the distance moved).
  if (ed_.status.countPositions(w)) {
    ed_.status.pageNumber = static_cast<int>(w.positions.page);
    w.lineInPage = static_cast<int>(w.positions.lineInPage);
  }
  ed_.status.drawStatusLine(w);
  ed_.render.drawWindow(w);
}

void Cursor::goToColumn(int n) {
  if (n >= 1 && n <= kLastColumn) ed_.win().cursorCol = n;
}

// --- one-line scrolls -------------------------------------------------------------------

void Cursor::scrollBack() {
  EditWindow& w = ed_.win();
  if (!w.topLine->prev) return;
  w.topLine = w.topLine->prev;
  if (w.cursorRow == w.textRows()) enterPrevLine(w);
  else ++w.cursorRow;
  ed_.render.refresh();
}

void Cursor::scrollForward() {
  EditWindow& w = ed_.win();
  if (!w.topLine->next) return;
  w.topLine = w.topLine->next;
  if (w.cursorRow == 1) enterNextLine(w);
  else --w.cursorRow;
  ed_.render.refresh();
}

// --- Tab ---------------------------------------------------------------------------------

void Cursor::tab() {
  EditWindow& w = ed_.win();
  const int t = ed_.settings.tabSize;
  LineRecord* l = w.currentLine;
  const int col = w.cursorCol;
  if (col + t > 255) return;
  const bool blockEndAtBufferEnd = l->blockEnd == l->capacity;

  int g;
  if (t > 0) {
    g = ((col - 1) / t) * t + t + 1;
  } else {
    // The start of the next word of the line above; column 1 when there is
    // none, and on the first line, which has no line above.
    const LineRecord* p = l->prev;
    int c = 1;
    if (p) {
      const int cap = p->capacity;
      c = col;
      while (c < cap && p->text[c] != ' ') ++c;
      if (c >= cap) c = 1;
      while (c < cap && p->text[c] == ' ') ++c;
      if (c >= cap) c = 1;
    }
    g = c;
  }

  // Overwrite mode only moves; so does insert mode beyond the buffer (t > 0)
  // and towards a target that is not right of the cursor (t = 0).
  if (w.overwrite || (t > 0 && col > l->capacity) || (t == 0 && g <= col)) {
    w.cursorCol = g;
    ed_.render.refresh();
    return;
  }
  if (!insertTabBlanks(w, g, t, blockEndAtBufferEnd)) return;
  w.cursorCol = g;
  ed_.render.refresh();
}

bool Cursor::insertTabBlanks(EditWindow& w, int g, int t, bool blockEndAtBufferEnd) {
  LineRecord* l = w.currentLine;
  const int col = w.cursorCol;
  const int s = g - col;
  const int oldCap = l->capacity;
  // Text pushed past the last column would be lost: refuse.
  const int last = l->length();
  if (last >= col && last + s > 255) {
    ed_.messages.reportFresh(msg::kLineTooLong);
    return false;
  }
  // e: the last position that moves.
  int e = oldCap;
  bool grow = true;
  if (t == 0) {
    e = std::max(col, oldCap);
    grow = e + s > oldCap;
  }
  if (grow && !ed_.lines.fitLineBuffer(l, e + s)) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  ed_.doc.setChanged();
  const bool wasBreak = l->isPageBreak();
  const int cap = l->capacity;
  const int moveEnd = std::min(e, cap - s);  // only blanks lie beyond it
  if (moveEnd >= col) std::memmove(l->text + g, l->text + col, static_cast<std::size_t>(moveEnd - col + 1));
  std::memset(l->text + col, ' ', static_cast<std::size_t>(s));
  // Blanks in front of a page break's form feed end the break.
  if (wasBreak != l->isPageBreak()) ed_.lines.layoutChanged();

  if (l->blockStart > col && l->blockStart + s < cap) l->blockStart = clampColumn(l->blockStart + s);
  if (t > 0) {
    if (l->blockEnd > col) l->blockEnd = clampColumn(l->blockEnd + s < cap ? l->blockEnd + s : cap);
  } else {
    if (l->blockEnd > col && l->blockEnd + s < cap) l->blockEnd = clampColumn(l->blockEnd + s);
    if (blockEndAtBufferEnd) l->blockEnd = clampColumn(cap);
  }
  return true;
}

}  // namespace brimol
