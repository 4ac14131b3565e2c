#include "edit/format.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/editor.h"
#include "edit/text_edit.h"

namespace brimol {

bool Formatting::setLeftMargin(int n) {
  EditWindow& w = ed_.win();
  bool ok = n >= 1 && n < w.rightMargin;
  if (ok) w.leftMargin = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  ed_.status.drawRuler(ed_.settings.tabSize);
  return ok;
}

bool Formatting::setRightMargin(int n) {
  EditWindow& w = ed_.win();
  bool ok = n <= 255 && n > w.leftMargin;
  if (ok) w.rightMargin = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  ed_.status.drawRuler(ed_.settings.tabSize);
  return ok;
}

bool Formatting::setTopMargin(int n) {
  Settings& s = ed_.settings;
  bool ok = n >= 0 && n <= s.pageLength - s.bottomMargin;
  if (ok) s.topMargin = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  return ok;
}

bool Formatting::setBottomMargin(int n) {
  Settings& s = ed_.settings;
  bool ok = n >= 0 && n <= s.pageLength - s.topMargin;
  if (ok) s.bottomMargin = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  return ok;
}

bool Formatting::setPageLength(int n) {
  Settings& s = ed_.settings;
  bool ok = n > s.topMargin + s.bottomMargin && n <= 32767;
  if (ok) s.pageLength = n;
  else ed_.messages.reportFresh(msg::kInvalidMargin);
  return ok;
}

// --- reformat paragraph ---------------------------------------------------------

namespace {

constexpr int kMaxColumn = LineStore::kMaxColumn;
// How many lines a reformat lays out between two looks at the keyboard for
// ^U: often enough to answer at once, seldom enough to cost nothing.
constexpr int kPollEvery = 64;

bool endsSentence(uint8_t c) { return c == '.' || c == '?' || c == '!'; }

// A line's last and first non-blank positions (0 for a blank line), eight
// blanks at a time: a reformat asks for them several times for each line,
// mostly across the blank end of a buffer.
constexpr uint64_t kEightBlanks = 0x2020202020202020ull;

int lastNonBlank(const LineRecord& x) {
  const uint8_t* t = x.text;
  int n = x.capacity;
  for (uint64_t v; n >= 8; n -= 8) {
    std::memcpy(&v, t + n - 7, 8);
    if (v != kEightBlanks) break;
  }
  while (n > 0 && t[n] == ' ') --n;
  return n;
}

int firstNonBlank(const LineRecord& x) {
  const uint8_t* t = x.text;
  const int cap = x.capacity;
  int i = 1;
  for (uint64_t v; i + 7 <= cap; i += 8) {
    std::memcpy(&v, t + i, 8);
    if (v != kEightBlanks) break;
  }
  while (i <= cap && t[i] == ' ') ++i;
  return i <= cap ? i : 0;
}

bool blank(const LineRecord& x) { return lastNonBlank(x) == 0; }

// The keys repagination answers to, as plain codes: Up and Down by their
// scan codes (so the letters H and P, whose codes these are, act alike).
constexpr int kScanUp = 72, kScanDown = 80, kEnter = 13, kEsc = 27;

}  // namespace

bool Formatting::fit(LineRecord& x, int n) {
  const uint8_t kind = x.text[0];
  if (!ed_.lines.fitLineBuffer(&x, n)) return false;
  x.text[0] = kind;
  return true;
}

void Formatting::releaseBlock(const LineRecord& x) {
  if (x.blockStart != 0 || x.blockEnd != 0) ed_.render.clearBlock();
}

void Formatting::reformatParagraph() {
  EditWindow& w = ed_.win();
  LineRecord* l = w.currentLine;
  if (!blank(*l) && !l->isPageBreak()) l = reflow(l, w.cursorCol);
  placeAfterParagraph(l);
}

LineRecord* Formatting::reflow(LineRecord* l, int c) {
  EditWindow& w = ed_.win();
  Flow f{l, l->next, w.leftMargin, w.rightMargin};
  ed_.doc.setChanged();
  releaseBlock(*l);
  l->endOrdinarily();
  // The first line keeps what lies left of the cursor when the cursor is
  // right of the left margin (an indented first line stays indented).
  if (c <= f.left) {
    if (!align(*l, f.left)) return l;
    c = 0;
  }
  squeeze(*l, c);
  if (f.next && !prepareNext(f)) return f.line;
  Keyboard& keys = ed_.keys;
  for (int laidOut = 1;; ++laidOut) {
    LineRecord* line = f.line;
    // Print codes take no room on paper: each one moves the edge a column
    // right.  The edge never passes the last column, so no word is pushed
    // off the end of a line.
    const int codes = countPrintCodes(*line, f.right);
    const int edge = std::min(f.right + codes, kMaxColumn);
    releaseBlock(*line);
    line->endOrdinarily();
    const int last = lastNonBlank(*line);
    bool goOn;
    if (last > edge) {
      goOn = breakLine(f, edge, codes);
    } else if (last < edge) {
      goOn = fillFrom(f, edge, codes);
    } else {
      // Full to the edge: a soft end, unless the paragraph ends here too
      // (its last line keeps its own kind of end).
      const LineRecord* below = line->next;
      if (below && !blank(*below) && !below->isPageBreak()) line->text[0] = lineend::kSoft;
      goOn = below != nullptr;
      if (goOn) {
        f.line = line->next;
        f.next = f.line->next;
      }
    }
    if (!goOn || blank(*f.line) || f.line->isPageBreak()) break;
    if (laidOut % kPollEvery == 0) keys.translateOneKey();
    if (keys.abortRequested) break;
    // The paragraph's last line of the document is still laid out: it may
    // need breaking although no line follows it.
    if (f.next && !prepareNext(f)) break;
  }
  return f.line;
}

bool Formatting::prepareNext(Flow& f) {
  LineRecord& n = *f.next;
  if (blank(n) || n.isPageBreak()) return true;  // the paragraph ends there
  releaseBlock(n);
  n.endOrdinarily();
  if (!align(n, f.left)) return false;
  // A line that only gave words from its front since it was squeezed is
  // squeezed still: once is enough.
  if (f.squeezed != &n) squeeze(n, 0);
  f.squeezed = &n;
  return true;
}

bool Formatting::align(LineRecord& x, int left) {
  if (x.isPageBreak()) return true;
  // The first non-blank from the left, the last from the right: a line
  // is looked at once, not scanned whole.
  LineExtent e;
  e.last = lastNonBlank(x);
  if (e.last == 0) return true;
  e.first = firstNonBlank(x);
  e.span = e.last - e.first + 1;
  // A text too long to start at the margin starts as far right as the last
  // column lets it, so that none of it is lost.
  const int to = std::min(left, kMaxColumn + 1 - e.span);
  if (e.first == to) return true;
  if (!fit(x, std::max<int>(x.capacity, to + e.span))) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  std::memmove(x.text + to, x.text + e.first, static_cast<std::size_t>(e.span));
  std::memset(x.text + 1, ' ', static_cast<std::size_t>(to - 1));
  if (e.last >= to + e.span) std::memset(x.text + to + e.span, ' ', static_cast<std::size_t>(e.last - to - e.span + 1));
  return true;
}

void Formatting::squeeze(LineRecord& x, int s) {
  const int last = lastNonBlank(x);
  const int from = s > 0 ? s : firstNonBlank(x);
  if (last == 0 || from >= last - 1) return;
  uint8_t* t = x.text;
  auto dropsNext = [&](int i) { return t[i] == ' ' && t[i + 1] == ' ' && !(i - 1 >= 1 && endsSentence(t[i - 1])); };
  // Most lines have nothing to squeeze: find the first blank that goes.
  int i = from;
  for (;;) {
    const void* b = std::memchr(t + i, ' ', static_cast<std::size_t>(last - i));
    if (!b) return;
    i = static_cast<int>(static_cast<const uint8_t*>(b) - t);
    if (dropsNext(i)) break;
    ++i;
  }
  // From there one pass: each character is kept or dropped by looking at
  // the two written before it, so a long run of blanks costs its length,
  // not its square.  A blank is dropped after a blank that does not follow
  // a sentence end.
  int out = i + 1;
  for (int in = i + 1; in <= last; ++in) {
    const uint8_t ch = t[in];
    if (ch == ' ' && t[out - 1] == ' ' && !(out - 2 >= 1 && endsSentence(t[out - 2]))) continue;
    t[out++] = ch;
  }
  std::memset(t + out, ' ', static_cast<std::size_t>(last + 1 - out));
}

bool Formatting::breakLine(Flow& f, int edge, int codes) {
  LineRecord& l = *f.line;
  if (l.isPageBreak()) return false;
  const int last = lastNonBlank(l);
  // k: the first position that goes to the new line.  A word that ends
  // at the edge itself stays, as it does when typing wraps words and when
  // a line is filled up to the edge; so a second ^B changes nothing.
  int k;
  if (l.at(edge + 1) == ' ') {
    k = edge + 2;
    while (k <= l.capacity && l.text[k] == ' ') ++k;
  } else {
    int p = edge + 1;
    while (p > f.left && l.at(p) != ' ') --p;
    if (p == f.left && l.at(p) != ' ') {
      ed_.messages.reportFresh(msg::kWordTooLong);
      return false;
    }
    k = p + 1;
  }
  const int moved = last - k + 1;
  LineRecord* m = ed_.lines.allocateLine(f.left + moved);
  if (!m) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  ed_.lines.linkAfter(&l, m);
  m->text[0] = lineend::kHard;
  std::memcpy(m->text + f.left, l.text + k, static_cast<std::size_t>(moved));
  std::memset(l.text + k, ' ', static_cast<std::size_t>(moved));
  ed_.typing.justifyLine(&l, ed_.settings.justify, codes);
  l.text[0] = lineend::kSoft;
  f.line = m;
  return true;
}

bool Formatting::fillFrom(Flow& f, int edge, int codes) {
  LineRecord& l = *f.line;
  LineRecord* n = f.next;
  if (!n || n->isPageBreak() || blank(*n)) return false;
  const int last = lastNonBlank(l);
  // N's text starts at the left margin (it was aligned), unless it was too
  // long to start there.
  const int from = firstNonBlank(*n);
  const int nLast = lastNonBlank(*n);
  // room: how much of N is taken; one column stays free for the blank in
  // front of it, and the part taken ends at a word boundary.
  int room = edge - last - 1;
  if (n->capacity - from + 1 < room) {
    room = n->capacity - from + 1;
  } else {
    while (room > 0 && n->at(from + room) != ' ') --room;
  }
  if (room <= 0) {
    // Not even N's first word fits: L is done.
    ed_.typing.justifyLine(&l, ed_.settings.justify, codes);
    l.text[0] = lineend::kSoft;
    f.line = n;
    f.next = n->next;
    return true;
  }
  if (!fit(l, last + 3 + room)) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  std::memcpy(l.text + last + 2, n->text + from, static_cast<std::size_t>(room));
  std::memset(n->text + from, ' ', static_cast<std::size_t>(room));
  if (from + room <= nLast) return true;  // N keeps words
  // N gave all it had: it goes (to the undelete list), and L, which now
  // ends with N's text, ends as N did.
  LineRecord* after = n->next;
  l.text[0] = n->text[0] == lineend::kNone ? lineend::kHard : n->text[0];
  if (f.squeezed == n) f.squeezed = nullptr;
  ed_.lines.deleteLine(n);
  f.next = after;
  return after != nullptr;
}

void Formatting::placeAfterParagraph(LineRecord* end) {
  EditWindow& w = ed_.win();
  if (end->next) {
    LineRecord* to = end->next;
    while (blank(*to) && to->next) to = to->next;
    w.currentLine = to;
    w.cursorCol = blank(*to) ? w.leftMargin : firstNonBlank(*to);
  }
  ed_.lines.recomputeCursorRows();
  recount();
  ed_.render.refresh();
}

void Formatting::recount() {
  EditWindow& w = ed_.win();
  if (ed_.status.countPositions(w)) {
    ed_.status.pageNumber = static_cast<int>(w.positions.page);
    w.lineInPage = static_cast<int>(w.positions.lineInPage);
  }
  ed_.status.drawStatusLine(w);
}

// --- center line ----------------------------------------------------------------

void Formatting::centerLine() {
  EditWindow& w = ed_.win();
  LineRecord& c = *w.currentLine;
  if (c.isPageBreak()) return;
  ed_.doc.setChanged();
  const LineExtent e = lineExtent(c, c.capacity);
  if (e.first == 0) return;
  const int width = w.rightMargin - w.leftMargin + 1;
  if (e.span >= width) {
    ed_.cursor.endOfLine();
    return;
  }
  const int start = w.leftMargin + (width - e.span) / 2;
  const int oldCapacity = c.capacity;
  // The buffer never shrinks below the text before it has moved.
  if (!fit(c, std::max(start + width + 1, e.last))) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return;
  }
  std::memmove(c.text + start, c.text + e.first, static_cast<std::size_t>(e.span));
  std::memset(c.text + 1, ' ', static_cast<std::size_t>(start - 1));
  std::memset(c.text + start + e.span, ' ', static_cast<std::size_t>(c.capacity - (start + e.span) + 1));
  // The block columns move with the text; a block end at the end of the
  // buffer (a wholly marked line) stays at the end.
  const int shift = start - e.first;
  auto moved = [&](int col) { return static_cast<uint8_t>(std::clamp(col + shift, 1, static_cast<int>(c.capacity))); };
  if (c.blockStart > 1) c.blockStart = moved(c.blockStart);
  if (c.blockEnd == oldCapacity) c.blockEnd = static_cast<uint8_t>(c.capacity);
  else if (c.blockEnd > 0) c.blockEnd = moved(c.blockEnd);
  ed_.cursor.endOfLine();
}

// --- repaginate -------------------------------------------------------------------

int Formatting::linesPerPage() const {
  const Settings& s = ed_.settings;
  int p = s.pageLength - s.topMargin - s.bottomMargin;
  if (s.doubleSpacing) p /= 2;
  // Margins that fill the page leave no room for text; a page still gets
  // one line, so that every page break is placed somewhere.
  return std::max(p, 1);
}

int Formatting::readPlainKey() {
  Platform& p = ed_.platform;
  Keyboard& keys = ed_.keys;
  for (;;) {
    // Keys typed ahead may already stand in the queue (the status line
    // looks for keys while it counts): they are answers too, taken back
    // to the key they came from.
    if (!keys.empty()) {
      const uint8_t c = keys.dequeue();
      if (keys.lastPasted()) continue;  // pasted text answers nothing
      if (c == 5) return kScanUp;
      if (c == 24) return kScanDown;
      return c;
    }
    if (p.keyWaiting()) {
      KeyPress k = p.readKey();
      if (k.scan == kPastedScan) continue;
      return k.ch != 0 ? k.ch : k.scan;
    }
    ed_.print.background();
    p.waitForInput(keys.idleWaitMs());
  }
}

void Formatting::placeBreak() {
  EditWindow& w = ed_.win();
  Cursor& cur = ed_.cursor;
  cur.startOfLine();
  LineRecord* line = w.currentLine;
  // A page-break line there already is the break.
  if (!line->isPageBreak() && ed_.typing.typeCharacter(12)) {
    if (!ed_.typing.newLine()) {
      // The form feed cannot stand alone on its line (memory): it goes
      // again, so that no text line turns into a page break.
      removeColumns(ed_, *line, 1, 1);
      w.cursorCol = 1;
    }
  }
  cur.startOfLine();
  cur.lineDown();
  recount();
  ed_.render.drawWindow(w);
}

void Formatting::repaginate() {
  EditWindow& w = ed_.win();
  Cursor& cur = ed_.cursor;
  Video& video = ed_.video;
  ed_.doc.setChanged();
  const int savedLeft = w.leftMargin;
  w.leftMargin = 1;
  const int perPage = linesPerPage();
  int count = 0;

  // The cursor's page starts after the nearest page break above it.
  LineRecord* start = w.currentLine;
  for (LineRecord* q = start->prev; q && !q->isPageBreak(); q = q->prev) start = q;
  w.currentLine = w.topLine = start;
  ed_.lines.recomputeCursorRows();
  recount();
  ed_.render.refresh();

  const bool overwrite = w.overwrite, autoIndent = w.autoIndent;
  w.overwrite = false;
  w.autoIndent = false;

  const std::string prompt = "Up/Down arrow key to move, ENTER to set ";
  for (;;) {
    // Count the page's lines; header and footer lines take no room on it.
    for (;;) {
      cur.lineDown();
      const LineRecord* l = w.currentLine;
      if (l->text[1] != 8 && l->text[1] != 6) ++count;
      if (count >= perPage || l->isPageBreak() || !l->next) break;
    }
    recount();
    if (!w.currentLine->next) break;

    // A break met before the page was full gives way to the new one.
    if (w.currentLine->isPageBreak()) ed_.deletion.deleteLine();
    int a = perPage - count + 1;
    const int b = perPage + 1;
    Cell saved[80];
    video.setOutputPosition(1, 1);
    video.saveCells(saved, 80);
    video.writeStringAt(prompt, 1, 1, ed_.settings.highlightMenuColor);
    int key = 0;
    for (;;) {
      key = readPlainKey();
      if (key == kScanUp) {
        if (a < b) {
          cur.lineUp();
          ++a;
        }
      } else if (key == kScanDown) {
        if (a > 1) {
          cur.lineDown();
          if (w.currentLine->isPageBreak()) ed_.deletion.deleteLine();
          --a;
        }
      } else if (key == kEnter) {
        placeBreak();
      } else if (key != kEsc) {
        continue;
      }
      if (key == kEnter || key == kEsc) break;
      video.writeStringAt(prompt, 1, 1, ed_.settings.highlightMenuColor);
    }
    count = 1;
    video.setOutputPosition(1, 1);
    video.restoreCells(saved, 80);
    if (key == kEsc || !w.currentLine->next) break;
  }

  w.overwrite = overwrite;
  w.autoIndent = autoIndent;
  w.leftMargin = savedLeft;
  recount();
  ed_.status.drawRuler(ed_.settings.tabSize);
  ed_.render.refresh();
}

}  // namespace brimol
