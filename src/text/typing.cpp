#include "text/typing.h"

#include <algorithm>
#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

constexpr int kMaxColumn = 255;

uint8_t clampColumn(int v) { return static_cast<uint8_t>(std::clamp(v, 0, kMaxColumn)); }

}  // namespace

// --- Type character ------------------------------------------------------------

bool Typing::typeCharacter(uint8_t ch) {
  EditWindow& w = ed_.win();
  LineRecord* c = w.currentLine;
  LineStore& ls = ed_.lines;
  // Column 256 and page-break lines take no characters.
  if (w.cursorCol >= 256 || c->isPageBreak()) {
    ls.recomputeCursorRows();
    return true;
  }
  const bool blockEndAtBufferEnd = c->blockEnd == c->capacity;
  ed_.doc.setChanged();
  if (w.cursorCol < w.firstColumn) w.firstColumn = w.cursorCol;
  const int col = w.cursorCol;

  if (!w.overwrite) {
    // A character in the last position cannot be pushed further; this also
    // covers typing at column 255 over a character, which would otherwise
    // replace it.
    if (c->capacity == kMaxColumn && c->text[kMaxColumn] != ' ') {
      ed_.messages.reportFresh(msg::kLineTooLong);
      return false;
    }
    if (c->capacity < col + 1) {
      if (!ls.fitLineBuffer(c, col + 1)) {
        ed_.messages.reportFresh(msg::kNoMemory);
        return false;
      }
    } else if (c->text[c->capacity] != ' ') {
      if (!ls.fitLineBuffer(c, c->capacity + 1)) {
        ed_.messages.reportFresh(msg::kNoMemory);
        return false;
      }
    }
    if (col < kMaxColumn)
      std::memmove(c->text + col + 1, c->text + col, static_cast<std::size_t>(c->capacity - col));
    if (c->blockStart + c->blockEnd != 0) {
      if (c->blockStart != 1 && c->blockStart >= col) c->blockStart = clampColumn(c->blockStart + 1);
      if (c->blockEnd >= col) c->blockEnd = clampColumn(c->blockEnd + 1);
      if (blockEndAtBufferEnd) c->blockEnd = clampColumn(c->capacity);
    }
  } else {
    if (col + 1 > c->capacity && !ls.fitLineBuffer(c, col + 1)) {
      ed_.messages.reportFresh(msg::kNoMemory);
      return false;
    }
    if (blockEndAtBufferEnd) c->blockEnd = clampColumn(c->capacity);
  }

  c->text[col] = ch;
  w.cursorCol = col + 1;
  // A form feed in column 1 makes the line a page break.
  if (col == 1 && ch == 12) ls.layoutChanged();

  if (w.firstColumn + 78 < w.cursorCol) {
    w.firstColumn += 2;
    ed_.render.refresh();
  } else {
    ed_.render.drawCursorLine(*c);
  }
  ed_.render.placeCursor();
  ed_.status.drawStatusLine(w);

  // Print codes take no room on paper, so each one moves the wrap point one
  // column to the right.
  if (w.wordWrap && !noWrap_ && w.cursorCol > w.rightMargin + 1) {
    int k = countPrintCodes(*c, w.rightMargin + 1);
    if (w.cursorCol > w.rightMargin + 1 + k) wordWrap(k);
  }
  ls.recomputeCursorRows();
  return true;
}

// --- Pasted text ----------------------------------------------------------------------

bool Typing::typePasted(uint8_t c) {
  EditWindow& w = ed_.win();
  const LineRecord* l = w.currentLine;
  const bool full = w.cursorCol >= 256 || (!w.overwrite && l->capacity == kMaxColumn && l->text[kMaxColumn] != ' ');
  if (full && !l->isPageBreak() && !newLinePasted()) return false;
  noWrap_ = true;
  bool ok = typeCharacter(c);
  noWrap_ = false;
  return ok;
}

bool Typing::newLinePasted() {
  EditWindow& w = ed_.win();
  const bool indent = w.autoIndent;
  w.autoIndent = false;
  bool ok = newLine();
  w.autoIndent = indent;
  return ok;
}

// --- Word wrap ---------------------------------------------------------------------

void Typing::wordWrap(int k) {
  EditWindow& w = ed_.win();
  LineRecord* c = w.currentLine;
  const int limit = w.rightMargin + k;
  const int last = c->length();
  // p: the blank in front of the word that crosses the margin, or the left
  // margin when the word starts there.
  int p = limit + 1;
  while (p > w.leftMargin && c->at(p) != ' ') --p;
  if (last - p > limit - w.leftMargin) {
    ed_.messages.reportFresh(msg::kWordTooLong);
  } else if (last >= p) {
    const int s = w.cursorCol;
    w.cursorCol = p + 1;
    // The split is always made as in insert mode, whatever the window's mode.
    if (splitLine()) {
      ed_.lines.recomputeCursorRows();
      const int landed = w.cursorCol;
      justifyLine(c, ed_.settings.justify, k);
      c->text[0] = 0;  // a soft line end
      // The cursor keeps its place inside the word that moved.
      w.cursorCol = s - p - 1 + landed;
    } else {
      w.cursorCol = s;
    }
  }
  ed_.render.refresh();
}

// --- New line --------------------------------------------------------------------------

bool Typing::newLine() {
  EditWindow& w = ed_.win();
  bool done = w.overwrite ? moveToNextLine() : splitLine();
  ed_.lines.recomputeCursorRows();
  if (done) ed_.render.refresh();
  return done;
}

bool Typing::splitLine() {
  EditWindow& w = ed_.win();
  LineStore& ls = ed_.lines;
  LineRecord* c = w.currentLine;
  const int col = w.cursorCol;
  const int lm = w.leftMargin;
  ed_.doc.setChanged();

  // What goes to the new line: positions col .. col + n - 1 of C, placed
  // from the left margin on.
  const bool moves = c->capacity >= col;
  int n = 0, segFirst = 0, segLast = 0;  // first and last non-blank of the part that moves
  if (moves) {
    n = std::max(1, c->length() - col + 1);
    for (int i = col; i < col + n; ++i) {
      if (c->text[i] != ' ') {
        if (!segFirst) segFirst = i;
        segLast = i;
      }
    }
  }
  // The auto indent column: the first non-blank of what stays on C.
  int indent = 0;
  if (w.autoIndent) {
    int upto = std::min<int>(col - 1, c->capacity);
    for (int i = 1; i <= upto; ++i)
      if (c->text[i] != ' ') {
        indent = i;
        break;
      }
  }
  // Text pushed beyond the last column would be lost: refuse instead.
  if (segLast) {
    int lastAtMargin = lm + segLast - col;
    int lastIndented = indent ? indent + segLast - segFirst : 0;
    if (lastAtMargin > kMaxColumn || lastIndented > kMaxColumn) {
      ed_.messages.reportFresh(msg::kLineTooLong);
      return false;
    }
  }
  // Every buffer the split needs is obtained before the text is touched, so
  // a refusal leaves the document as it was.
  LineRecord* nl = ls.allocateLine(16);
  if (!nl) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  if (moves && !ls.fitLineBuffer(nl, n + lm)) {
    ls.freeLine(nl);
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  splitCapacity_ = nl->capacity;
  if (segLast && indent && lm < indent && !ls.fitLineBuffer(nl, lm + segLast - col + indent)) {
    ls.freeLine(nl);
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }

  const bool wasBreak = c->isPageBreak();
  ls.linkAfter(c, nl);
  w.currentLine = nl;
  ++w.lineInPage;
  if (w.cursorRow == w.textRows()) w.topLine = w.topLine->next;
  else ++w.cursorRow;
  w.firstColumn = 1;
  nl->text[0] = 1;  // a hard line end; C keeps its own kind
  // A piece of a long line of the file gets a line end of its own here.
  c->endOrdinarily();

  if (moves) {
    for (int i = 0; i < n && lm + i <= nl->capacity; ++i) nl->text[lm + i] = c->text[col + i];
    ls.fitLineBuffer(c, col - 1);  // only gives back room; its result does not matter
    for (int i = col; i <= c->capacity; ++i) c->text[i] = ' ';
  }

  // The block columns follow the text that moved.
  BlockMarks& b = ed_.block;
  const int oldStart = c->blockStart, oldEnd = c->blockEnd;
  if (oldEnd >= col) {
    if (b.end == c) {
      b.end = nl;
      nl->blockEnd = clampColumn(std::min(oldEnd - col + lm, splitCapacity_));
    } else {
      nl->blockEnd = clampColumn(splitCapacity_);
    }
    // The new line continues the block only when the split line shows as
    // marked: a line split off a former block end carries an end column
    // alone, and its pieces stay unmarked.
    if (b.begin && oldStart != 0) nl->blockStart = 1;
    c->blockEnd = clampColumn(c->capacity);
    if (oldStart >= col) {
      nl->blockStart = clampColumn(oldStart - col + lm);
      if (b.begin == c) {
        b.begin = nl;
        c->blockStart = c->blockEnd = 0;
      }
    }
  }

  if (w.autoIndent) autoIndent();
  else w.cursorCol = lm;

  // A form feed that moved down, or moved off column 1, changes the pages.
  if (wasBreak != c->isPageBreak() || nl->isPageBreak()) ls.layoutChanged();
  return true;
}

bool Typing::moveToNextLine() {
  EditWindow& w = ed_.win();
  LineStore& ls = ed_.lines;
  LineRecord* c = w.currentLine;
  ed_.doc.setChanged();
  LineRecord* nl = ls.allocateLine(16);
  if (!nl) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  // Only the last line gets a new line below it.
  if (!c->next) {
    ls.linkAfter(c, nl);
    nl->text[0] = 1;
  } else {
    ls.freeLine(nl);
  }
  ++w.lineInPage;
  w.currentLine = c->next;
  if (w.cursorRow == w.textRows()) w.topLine = w.topLine->next;
  else ++w.cursorRow;
  w.firstColumn = 1;
  c->text[0] = 1;
  int first = w.autoIndent ? c->firstNonBlank() : 0;
  w.cursorCol = first ? first : w.leftMargin;
  return true;
}

// --- Auto indent -----------------------------------------------------------------------

void Typing::autoIndent() {
  EditWindow& w = ed_.win();
  LineRecord* n = w.currentLine;
  LineRecord* c = n->prev;
  int a = c ? c->firstNonBlank() : 0;
  if (a == 0) {
    w.cursorCol = w.leftMargin;
    return;
  }
  w.cursorCol = a;
  LineExtent e = lineExtent(*n, n->capacity);
  if (e.first == 0) return;
  if (w.leftMargin < a && !ed_.lines.fitLineBuffer(n, e.last + a)) {
    ed_.messages.reportFresh(msg::kNoMemory);
    ed_.lines.recomputeCursorRows();
    return;
  }
  const int f = e.first;
  const int span = std::min(e.span, n->capacity - a + 1);
  std::memmove(n->text + a, n->text + f, static_cast<std::size_t>(span));
  if (f < a) {
    for (int i = 1; i < a; ++i) n->text[i] = ' ';
  } else {
    for (int i = a + span; i <= e.last && i <= n->capacity; ++i) n->text[i] = ' ';
  }
  if (n->blockStart != 0) {
    const int shift = a - f;
    if (n->blockEnd == splitCapacity_) n->blockEnd = clampColumn(n->capacity);
    else n->blockEnd = clampColumn(std::max(1, n->blockEnd + shift));
    if (ed_.block.begin == n) n->blockStart = clampColumn(std::max(1, n->blockStart + shift));
  }
}

// --- Justify line -------------------------------------------------------------------------

void Typing::insertJustifySpace(LineRecord* line, int p) {
  std::memmove(line->text + p + 1, line->text + p, static_cast<std::size_t>(line->capacity - p));
  line->text[p] = ' ';
  if (line->blockStart >= p && line->blockStart < line->capacity) ++line->blockStart;
  if (line->blockEnd > p && line->blockEnd < line->capacity) ++line->blockEnd;
}

void Typing::justifyLine(LineRecord* line, bool on, int k) {
  if (!on || !line) return;
  EditWindow& w = ed_.win();
  // Print codes occupy no column on paper, so they widen the target; but
  // never past the last column, where a widened line would lose its end.
  const int target = std::min(w.rightMargin + k, kMaxColumn);
  const int len = line->length();
  // A line already at (or, defensively, past) the margin is left alone.
  if (len == 0 || len >= target) return;
  const int indentEnd = line->firstNonBlank();
  const int gaps = target - len;
  if (!ed_.lines.fitLineBuffer(line, target)) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return;
  }
  const uint8_t* t = line->text;
  // Whether a gap between words remains right of the indent.
  auto canWiden = [&] {
    int q = line->length();
    while (q > 0 && t[q] != ' ') --q;
    return q > indentEnd;
  };
  int inserted = 0;
  while (inserted < gaps && canWiden()) {
    if (justifyFromLeft) {
      w.firstColumn = 1;
      int p = 1;
      for (;;) {
        int end = line->length();
        while (p <= end && t[p] == ' ') ++p;
        while (p <= end && t[p] != ' ') ++p;
        if (p >= end) break;
        insertJustifySpace(line, p);
        if (++inserted == gaps) break;
      }
    } else {
      int p = line->length();
      for (;;) {
        while (p >= 1 && t[p] == ' ') --p;
        while (p >= 1 && t[p] != ' ') --p;
        if (p <= indentEnd) break;
        insertJustifySpace(line, p);
        if (++inserted == gaps) break;
      }
    }
  }
  justifyFromLeft = !justifyFromLeft;
}

}  // namespace brimol
