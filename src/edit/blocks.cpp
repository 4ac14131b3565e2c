#include "edit/blocks.h"

#include <algorithm>
#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

uint8_t column(int v) { return static_cast<uint8_t>(std::clamp(v, 0, LineStore::kMaxColumn)); }

using Text = std::vector<uint8_t>;

// Positions from..to of a line; blanks beyond its buffer.
Text columns(const LineRecord& l, int from, int to) {
  Text t;
  if (from < 1) from = 1;
  for (int i = from; i <= to; ++i) t.push_back(l.at(i));
  return t;
}

// The line's text up to its last non-blank.
Text textOf(const LineRecord& l) { return columns(l, 1, l.length()); }

// Appends s so that it starts at column col (blanks fill any gap).
void appendAt(Text& t, int col, const Text& s) {
  if (static_cast<int>(t.size()) > col - 1) t.resize(static_cast<std::size_t>(col - 1));
  t.resize(static_cast<std::size_t>(col - 1), ' ');
  t.insert(t.end(), s.begin(), s.end());
}

// Inserts s at column col, moving what stood there right.
void insertAt(Text& t, int col, const Text& s) {
  if (static_cast<int>(t.size()) < col - 1) t.resize(static_cast<std::size_t>(col - 1), ' ');
  t.insert(t.begin() + (col - 1), s.begin(), s.end());
}

// Takes columns from..to out, moving what follows left.
void eraseColumns(Text& t, int from, int to) {
  const int n = static_cast<int>(t.size());
  if (from > n || to < from) return;
  to = std::min(to, n);
  t.erase(t.begin() + (from - 1), t.begin() + to);
}

int lengthOf(const Text& t) {
  int n = static_cast<int>(t.size());
  while (n > 0 && t[static_cast<std::size_t>(n - 1)] == ' ') --n;
  return n;
}

// Replaces the characters of a line (its buffer holds them: the caller saw
// to that); the line-end kind stays.
void store(LineRecord& l, const Text& t) {
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(lengthOf(t)), l.capacity);
  std::memset(l.text + 1, ' ', l.capacity);
  if (n) std::memcpy(l.text + 1, t.data(), n);
}

// The line end of the cursor line once the head of a block stands at its
// end: an ordinary hard one, but where the block's begin line was a piece
// of a longer line of the file (or ended by LF alone), the copy keeps that,
// so the copied text is the text of the block.
uint8_t headLineEnd(const LineRecord& begin) {
  return begin.hasNoLineEnd() || begin.text[0] == lineend::kLfAlone ? begin.text[0] : lineend::kHard;
}

// Window drawing is off while a block command rearranges lines, and on
// again on every way out.
class RedrawOff {
 public:
  explicit RedrawOff(Keyboard& k) : k_(k) { k_.redrawEnabled = false; }
  ~RedrawOff() { k_.redrawEnabled = true; }
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;

 private:
  Keyboard& k_;
};

// Whether the line lies strictly between the block's begin and end lines.
// The links say so, not the line's columns: a line put inside the block
// after it was marked (one brought back from the undelete list) carries
// none, and taking it for a line outside would move the block into itself.
bool strictlyInside(const LineRecord* begin, const LineRecord* end, const LineRecord* line) {
  for (const LineRecord* l = begin->next; l && l != end; l = l->next)
    if (l == line) return true;
  return false;
}

}  // namespace

// --- the marks ------------------------------------------------------------------------------

bool Blocks::usable() const {
  const BlockMarks& b = ed_.block;
  return b.begin && b.end && b.begin->blockStart > 0 && b.begin->blockStart < b.begin->blockEnd;
}

bool Blocks::usableChain(long* inner) const {
  if (!usable()) return false;
  const BlockMarks& b = ed_.block;
  long n = 0;
  const LineRecord* l = b.begin;
  while (l && l != b.end) {
    l = l->next;
    ++n;
  }
  if (!l) return false;
  if (inner) *inner = n > 0 ? n - 1 : 0;
  return true;
}

void Blocks::zeroMarkedLines() {
  BlockMarks& b = ed_.block;
  auto marked = [](const LineRecord* l) { return l->blockStart != 0 || l->blockEnd != 0; };
  auto zero = [](LineRecord* l) { l->blockStart = l->blockEnd = 0; };
  if (b.begin && b.end && b.complete) {
    for (LineRecord* l = b.begin; l; l = l->next) {
      zero(l);
      if (l == b.end) break;
    }
  }
  // A line split off a marked line carries columns too; such lines lie next
  // to the marked ones.
  for (LineRecord* a : {b.begin, b.end}) {
    if (!a) continue;
    for (LineRecord* l = a->prev; l && marked(l); l = l->prev) zero(l);
    for (LineRecord* l = a->next; l && marked(l); l = l->next) zero(l);
    zero(a);
  }
}

void Blocks::markInnerLines() {
  BlockMarks& b = ed_.block;
  if (!b.begin || !b.end || b.begin == b.end) return;
  for (LineRecord* l = b.begin->next; l && l != b.end; l = l->next) {
    l->blockStart = 1;
    l->blockEnd = column(l->capacity);
  }
}

namespace {

// Whether lower lies at or below upper in the same document.  Two walks go
// towards each other, down from upper and up from lower, and meet halfway
// when it does: only the lines between the two are visited.
bool atOrBelow(const LineRecord* upper, const LineRecord* lower) {
  const LineRecord* down = upper;
  const LineRecord* up = lower;
  while (down || up) {
    if (down && down == up) return true;
    if (down) {
      down = down->next;
      if (down && down == up) return true;
    }
    if (up) up = up->prev;
  }
  return false;
}

}  // namespace

void Blocks::markBegin() { markBegin(ed_.win().currentLine, ed_.win().cursorCol); }

void Blocks::markEnd() { markEnd(ed_.win().currentLine, ed_.win().cursorCol); }

void Blocks::markBegin(LineRecord* line, int col) {
  BlockMarks& b = ed_.block;
  bool keepEnd = false;
  if (b.end && !(b.end == line && b.end->blockEnd < col)) keepEnd = atOrBelow(line, b.end);
  if (!keepEnd) {
    ed_.render.clearBlock();
  } else {
    const uint8_t endColumn = b.end->blockEnd;
    zeroMarkedLines();
    b.end->blockEnd = endColumn;
  }
  line->blockStart = col < 256 ? column(std::min<int>(col, line->capacity)) : 255;
  if (b.end) {
    if (b.end != line) {
      line->blockEnd = column(line->capacity);
      b.end->blockStart = 1;
    }
  } else {
    line->blockEnd = 0;
  }
  b.begin = line;
  b.complete = b.end != nullptr;
  if (b.complete) markInnerLines();
  ed_.render.drawWindow(ed_.win());
}

void Blocks::markEnd(LineRecord* line, int col) {
  BlockMarks& b = ed_.block;
  if (b.begin && !atOrBelow(b.begin, line)) ed_.render.clearBlock();
  const uint8_t beginColumn = b.begin ? b.begin->blockStart : 0;
  zeroMarkedLines();
  line->blockEnd = column(col - 1 < line->capacity ? col - 1 : line->capacity);
  if (!b.begin) {
    line->blockStart = 0;
  } else if (b.begin == line) {
    line->blockStart = beginColumn;
  } else {
    line->blockStart = 1;
    b.begin->blockStart = beginColumn;
    b.begin->blockEnd = column(b.begin->capacity);
  }
  b.end = line;
  if (!b.begin) {
    b.complete = false;
    return;
  }
  b.complete = true;
  markInnerLines();
  ed_.render.drawWindow(ed_.win());
}

void Blocks::hide() { ed_.render.clearBlock(); }

EditWindow* Blocks::windowHolding(const LineRecord* line) {
  struct Search {
    EditWindow* window;
    const LineRecord* up;
    const LineRecord* down;
  };
  // Each document is searched once, from its window's cursor line up and
  // down; all of them in step, so the cost follows the distance to the line
  // in the document that holds it.  A document shown in two windows counts
  // for the first of them, starting with the current one.
  std::vector<Search> searches;
  EditWindow* current = ed_.windows.current;
  EditWindow* w = current;
  do {
    if (!w || !w->currentLine) break;
    bool seen = false;
    for (const Search& s : searches) seen = seen || s.window->documentId == w->documentId;
    if (!seen) searches.push_back({w, w->currentLine, w->currentLine->next});
    w = w->next;
  } while (w != current);
  for (;;) {
    bool more = false;
    for (Search& s : searches) {
      if (s.up) {
        if (s.up == line) return s.window;
        s.up = s.up->prev;
        more = true;
      }
      if (s.down) {
        if (s.down == line) return s.window;
        s.down = s.down->next;
        more = true;
      }
    }
    if (!more) return nullptr;
  }
}

void Blocks::goToBegin() {
  BlockMarks& b = ed_.block;
  if (!b.begin || !b.end) {
    ed_.messages.report(msg::kNoBlock);
    return;
  }
  EditWindow* v = windowHolding(b.begin);
  if (!v) {
    ed_.messages.report(msg::kBlockNotViewable);
    return;
  }
  if (v != ed_.windows.current) ed_.windows.switchWindow();
  EditWindow& w = ed_.win();
  w.topLine = w.currentLine = b.begin;
  w.cursorRow = 1;
  w.cursorCol = std::max<int>(1, b.begin->blockStart);
  ed_.render.refresh();
}

void Blocks::goToEnd() {
  BlockMarks& b = ed_.block;
  if (!b.begin || !b.end) {
    ed_.messages.report(msg::kNoBlock);
    return;
  }
  EditWindow* v = windowHolding(b.end);
  if (!v) {
    ed_.messages.report(msg::kBlockNotViewable);
    return;
  }
  if (v != ed_.windows.current) ed_.windows.switchWindow();
  EditWindow& w = ed_.win();
  w.currentLine = b.end;
  w.cursorCol = std::max<int>(1, b.end->blockEnd);
  ed_.cursor.showCursorLineAtBottom();
}

// --- shared steps ----------------------------------------------------------------------------

bool Blocks::blockInOtherDocument() {
  Windows& ws = ed_.windows;
  EditWindow* current = ws.current;
  if (!ws.secondWindowOpen || !current) return false;
  EditWindow* other = current->next;
  if (!other || other == current || other->documentId == current->documentId) return false;
  return windowHolding(ed_.block.begin) == other;
}

void Blocks::finish() {
  ed_.keys.redrawEnabled = true;
  Windows& ws = ed_.windows;
  EditWindow* current = ws.current;
  if (ws.secondWindowOpen && !ws.zoomed && current->next && current->next != current)
    ed_.render.drawWindow(*current->next);
  ed_.render.refresh();
}

// --- copy --------------------------------------------------------------------------------------

void Blocks::copy() {
  // Whether the end line follows the begin line is found out on the way
  // through the block's lines (the copy walks them anyway).
  if (!usable()) {
    ed_.messages.report(msg::kNoBlock);
    return;
  }
  ed_.doc.setChanged();
  RedrawOff off(ed_.keys);
  if (ed_.block.begin == ed_.block.end) copyWithinLine();
  else copyLines();
}

void Blocks::copyWithinLine() {
  BlockMarks& b = ed_.block;
  EditWindow& w = ed_.win();
  LineRecord* B = b.begin;
  LineRecord* C = w.currentLine;
  const int c = w.cursorCol;
  const int from = B->blockStart;
  const int to = std::min<int>(B->blockEnd, B->capacity);
  const int n = to - from + 1;
  // The characters are taken aside first: the cursor may stand in the
  // block's own line.
  const Text chars = columns(*B, from, to);
  int gap = 0, last = 0, t = 0;
  if (c > C->capacity) {
    gap = c - C->capacity;
    last = C->capacity;
  } else {
    last = C->length();
    t = last - c + 1;
    gap = t < 0 ? -t : 0;
  }
  if (n + gap + last + 1 > LineStore::kMaxColumn) {
    ed_.messages.report(msg::kLineTooLong);
    return;
  }
  if (!ed_.lines.fitLineBuffer(C, n + gap + last + 1)) {
    ed_.messages.report(msg::kNoMemory);
    return;
  }
  const bool wasBreak = C->isPageBreak();
  if (t > 0) std::memmove(C->text + c + n, C->text + c, static_cast<std::size_t>(t));
  std::memcpy(C->text + c, chars.data(), static_cast<std::size_t>(n));
  zeroMarkedLines();
  C->blockStart = column(c);
  C->blockEnd = column(c + n - 1);
  b.begin = b.end = C;
  b.complete = true;
  if (wasBreak != C->isPageBreak()) ed_.lines.layoutChanged();
  ed_.lines.recomputeCursorRows();
  finish();
}

void Blocks::copyLines() {
  BlockMarks& b = ed_.block;
  EditWindow& w = ed_.win();
  LineStore& ls = ed_.lines;
  LineRecord* B = b.begin;
  LineRecord* E = b.end;
  LineRecord* C = w.currentLine;
  const int c = w.cursorCol;
  // A cursor on a line strictly inside the block has nowhere to put it.
  if (C != B && C != E && strictlyInside(B, E, C)) return;
  const int e = std::min<int>(E->blockEnd, E->capacity);
  // The head (the begin line from the begin column, without the blanks
  // that end its buffer) goes behind the cursor; the tail (the end line up
  // to the end column) starts a new line that the rest of the cursor line
  // follows.
  const Text head = columns(*B, B->blockStart, B->length());
  Text upper = columns(*C, 1, std::min(c - 1, C->length()));
  if (!head.empty()) appendAt(upper, c, head);
  const Text rest = columns(*C, c, C->length());
  Text lower = columns(*E, 1, e);
  if (!rest.empty()) lower.insert(lower.end(), rest.begin(), rest.end());
  if (lengthOf(upper) > LineStore::kMaxColumn || lengthOf(lower) > LineStore::kMaxColumn) {
    ed_.messages.report(msg::kLineTooLong);
    return;
  }
  // Everything the copy needs is obtained before any text changes.
  LineRecord* R = ls.allocateLine(std::max(lengthOf(lower), e));
  if (!R) {
    ed_.messages.report(msg::kNoMemory);
    return;
  }
  if (lengthOf(upper) > C->capacity && !ls.fitLineBuffer(C, lengthOf(upper))) {
    ls.freeLine(R);
    ed_.messages.report(msg::kNoMemory);
    return;
  }
  // Lines split off the block carry marks next to it; they go now.
  auto marked = [](const LineRecord* l) { return l->blockStart != 0 || l->blockEnd != 0; };
  for (LineRecord* l = B->prev; l && marked(l); l = l->prev) l->blockStart = l->blockEnd = 0;
  for (LineRecord* l = E->next; l && marked(l); l = l->next) l->blockStart = l->blockEnd = 0;
  // One pass over the lines between: each is copied straight into place
  // below the cursor line (marked whole, as a line inside the new block)
  // and loses its own marks.  Linked one after the other, the copies make
  // one run that the line counts of the status line follow.
  ls.startRun();
  LineRecord* at = C;
  LineRecord* src = B->next;
  bool ok = true;
  for (; src && src != E; src = src->next) {
    LineRecord* k = ls.copyLine(*src);
    if (!k) {
      ok = false;
      break;
    }
    k->blockStart = 1;
    k->blockEnd = column(k->capacity);
    ls.linkAfter(at, k);
    at = k;
    src->blockStart = src->blockEnd = 0;
  }
  if (!ok || !src) {
    // Out of memory, or no end line below the begin line: the copies go
    // again and the lines passed get their marks back.
    if (at != C) {
      LineRecord* first = C->next;
      C->next = at->next;
      if (at->next) at->next->prev = C;
      at->next = nullptr;
      ls.freeChain(first);
    }
    ls.freeLine(R);
    ls.layoutChanged();
    if (!ok) {
      for (LineRecord* l = B->next; l != src; l = l->next) {
        l->blockStart = 1;
        l->blockEnd = column(l->capacity);
      }
      ed_.messages.report(msg::kNoMemory);
    } else {
      ed_.render.clearBlock();
      ed_.messages.report(msg::kNoBlock);
    }
    return;
  }
  B->blockStart = B->blockEnd = 0;
  E->blockStart = E->blockEnd = 0;
  const bool wasBreak = C->isPageBreak();
  const uint8_t headEnd = headLineEnd(*B);
  store(*C, upper);
  C->text[0] = headEnd;
  store(*R, lower);
  ls.linkAfter(at, R);
  if (wasBreak != C->isPageBreak()) ls.layoutChanged();
  C->blockStart = column(c);
  C->blockEnd = column(C->capacity);
  R->blockStart = 1;
  R->blockEnd = column(e);
  b.begin = C;
  b.end = R;
  b.complete = true;
  ls.recomputeCursorRows();
  finish();
}

// --- move --------------------------------------------------------------------------------------

void Blocks::move() {
  if (!usableChain()) {
    ed_.messages.report(msg::kNoBlock);
    return;
  }
  BlockMarks& b = ed_.block;
  EditWindow& w = ed_.win();
  LineRecord* B = b.begin;
  LineRecord* E = b.end;
  LineRecord* C = w.currentLine;
  const int c = w.cursorCol;
  if (C == E && c == E->blockEnd + 1) {
    // Just after the block: it is where it would go.  The cursor goes to
    // its start.
    for (LineRecord* l = E; l != B; l = l->prev)
      if (w.topLine == l && l->prev) w.topLine = l->prev;
    w.currentLine = B;
    w.cursorCol = B->blockStart;
    ed_.lines.recomputeCursorRows();
    ed_.render.refresh();
    return;
  }
  const bool otherDocument = blockInOtherDocument();
  ed_.doc.setChanged();
  if (otherDocument) ed_.windows.otherTextChanged = true;
  RedrawOff off(ed_.keys);
  if (B == E) moveWithinLine();
  else if (C == B) {
    if (c < B->blockStart) moveBeforeBlock();
  } else if (C == E) {
    if (c > E->blockEnd + 1) moveAfterBlock();
  } else if (!strictlyInside(B, E, C)) {
    moveLines();
  }
}

bool Blocks::roomFor(LineRecord& line, int length) {
  if (length > LineStore::kMaxColumn) {
    ed_.messages.report(msg::kLineTooLong);
    return false;
  }
  if (length > line.capacity && !ed_.lines.fitLineBuffer(&line, length)) {
    ed_.messages.report(msg::kNoMemory);
    return false;
  }
  return true;
}

void Blocks::moveWithinLine() {
  BlockMarks& b = ed_.block;
  EditWindow& w = ed_.win();
  LineRecord* B = b.begin;
  LineRecord* C = w.currentLine;
  const int c = w.cursorCol;
  const int from = B->blockStart;
  const int to = std::min<int>(B->blockEnd, B->capacity);
  const int n = to - from + 1;
  const Text chars = columns(*B, from, to);
  Text left = textOf(*B);
  eraseColumns(left, from, to);
  // On the block's own line the cursor column counts after the block left.
  const int at = C == B && to < c ? c - n : c;
  Text target = C == B ? left : textOf(*C);
  insertAt(target, at, chars);
  const int length = lengthOf(target);
  if (!roomFor(*C, length)) return;
  const bool wasBreak = B->isPageBreak() || C->isPageBreak();
  zeroMarkedLines();
  if (C != B) store(*B, left);
  store(*C, target);
  C->blockStart = column(at);
  C->blockEnd = column(at + n - 1);
  b.begin = b.end = C;
  b.complete = true;
  w.cursorCol = at;
  if (wasBreak || B->isPageBreak() || C->isPageBreak()) ed_.lines.layoutChanged();
  ed_.lines.recomputeCursorRows();
  finish();
}

void Blocks::moveBeforeBlock() {
  // The cursor stands on the begin line before the block: the text between
  // the cursor and the block goes behind the block's end instead.
  BlockMarks& b = ed_.block;
  EditWindow& w = ed_.win();
  LineRecord* B = b.begin;
  LineRecord* E = b.end;
  const int c = w.cursorCol;
  const int bs = B->blockStart;
  const int e = std::min<int>(E->blockEnd, E->capacity);
  const Text chars = columns(*B, c, bs - 1);
  Text begin = textOf(*B);
  eraseColumns(begin, c, bs - 1);
  Text end = textOf(*E);
  insertAt(end, e + 1, chars);
  const int length = lengthOf(end);
  if (!roomFor(*E, length)) return;
  const bool wasBreak = B->isPageBreak() || E->isPageBreak();
  store(*B, begin);
  store(*E, end);
  B->blockStart = column(c);
  B->blockEnd = column(B->capacity);
  E->blockStart = 1;
  markInnerLines();
  if (wasBreak || B->isPageBreak() || E->isPageBreak()) ed_.lines.layoutChanged();
  ed_.lines.recomputeCursorRows();
  finish();
}

void Blocks::moveAfterBlock() {
  // The cursor stands on the end line after the block: the text between the
  // block and the cursor goes in front of the block's start instead, and
  // the cursor to the block's new start.
  BlockMarks& b = ed_.block;
  EditWindow& w = ed_.win();
  LineRecord* B = b.begin;
  LineRecord* E = b.end;
  const int c = w.cursorCol;
  const int bs = B->blockStart;
  const int e = E->blockEnd;
  const int m = c - e - 1;
  const Text chars = columns(*E, e + 1, c - 1);
  Text end = textOf(*E);
  eraseColumns(end, e + 1, c - 1);
  Text begin = textOf(*B);
  insertAt(begin, bs, chars);
  const int length = lengthOf(begin);
  if (!roomFor(*B, length)) return;
  const bool wasBreak = B->isPageBreak() || E->isPageBreak();
  store(*E, end);
  store(*B, begin);
  B->blockStart = column(bs + m);
  B->blockEnd = column(B->capacity);
  // The cursor goes up to the begin line; a window that showed only the
  // lower part of the block scrolls up to it.
  for (LineRecord* l = B->next; l; l = l->next) {
    if (l == w.topLine) {
      w.topLine = B;
      break;
    }
    if (l == E) break;
  }
  w.currentLine = B;
  w.cursorCol = bs + m;
  if (wasBreak || B->isPageBreak() || E->isPageBreak()) ed_.lines.layoutChanged();
  ed_.lines.recomputeCursorRows();
  finish();
}

void Blocks::moveLines() {
  BlockMarks& b = ed_.block;
  EditWindow& w = ed_.win();
  LineStore& ls = ed_.lines;
  LineRecord* B = b.begin;
  LineRecord* E = b.end;
  LineRecord* C = w.currentLine;
  const int c = w.cursorCol;
  const int bs = B->blockStart;
  const int e = std::min<int>(E->blockEnd, E->capacity);
  // The place the block leaves closes up: the begin line's text before the
  // block runs on with the end line's text after it.
  Text closed = columns(*B, 1, std::min(bs - 1, B->length()));
  const Text after = columns(*E, e + 1, E->length());
  if (!after.empty()) appendAt(closed, bs, after);
  // At the cursor, as for a copy.
  const Text head = columns(*B, bs, B->length());
  Text upper = columns(*C, 1, std::min(c - 1, C->length()));
  if (!head.empty()) appendAt(upper, c, head);
  const Text rest = columns(*C, c, C->length());
  Text lower = columns(*E, 1, e);
  if (!rest.empty()) lower.insert(lower.end(), rest.begin(), rest.end());
  if (lengthOf(closed) > LineStore::kMaxColumn || lengthOf(upper) > LineStore::kMaxColumn ||
      lengthOf(lower) > LineStore::kMaxColumn) {
    ed_.messages.report(msg::kLineTooLong);
    return;
  }
  // Everything the move needs is obtained before any text changes.
  LineRecord* R = ls.allocateLine(std::max(lengthOf(lower), e));
  if (!R) {
    ed_.messages.report(msg::kNoMemory);
    return;
  }
  if ((lengthOf(upper) > C->capacity && !ls.fitLineBuffer(C, lengthOf(upper))) ||
      (lengthOf(closed) > B->capacity && !ls.fitLineBuffer(B, lengthOf(closed)))) {
    ls.freeLine(R);
    ed_.messages.report(msg::kNoMemory);
    return;
  }
  zeroMarkedLines();
  b.begin = b.end = nullptr;
  LineRecord* first = B->next != E ? B->next : nullptr;
  LineRecord* last = first ? E->prev : nullptr;
  // Another window whose cursor is on a line that moves away stays where
  // the block was.
  EditWindow* current = ed_.windows.current;
  if (first) {
    for (LineRecord* l = first;; l = l->next) {
      for (EditWindow* v = current->next; v && v != current; v = v->next)
        if (v->currentLine == l) v->currentLine = B;
      if (l == last) break;
    }
  }
  const uint8_t headEnd = headLineEnd(*B);
  store(*B, closed);
  // Closing up joins what is left of the two lines: like every join, it
  // gives a piece of a long line of the file an ordinary end.
  B->endOrdinarily();
  store(*C, upper);
  C->text[0] = headEnd;
  store(*R, lower);
  ls.linkAfter(C, R);
  if (first) {
    B->next = E;
    E->prev = B;
    C->next = first;
    first->prev = C;
    last->next = R;
    R->prev = last;
  }
  ls.layoutChanged();
  // Every window's top line follows from its cursor line, which stays on
  // its row as far as the document allows.
  auto topFromCursor = [&] {
    EditWindow* v = current;
    do {
      v->topLine = v->currentLine;
      for (int i = 1; i < v->cursorRow && v->topLine->prev; ++i) v->topLine = v->topLine->prev;
      v = v->next;
    } while (v && v != current);
  };
  // The end line goes to the undelete list with the text it had.  A window
  // whose cursor was on it goes to the line that takes its place; no other
  // cursor moves (the block's lines are gone from above it, not from its
  // screen rows).
  LineRecord* replacement = E->next ? E->next : E->prev;
  ls.unlink(E);
  EditWindow* v = current;
  do {
    if (v->currentLine == E) v->currentLine = replacement;
    v = v->next;
  } while (v && v != current);
  ed_.markers.clearLine(E);
  ls.keepRemoved(E);
  topFromCursor();
  ls.recomputeCursorRows();
  C->blockStart = column(c);
  C->blockEnd = column(C->capacity);
  R->blockStart = 1;
  R->blockEnd = column(e);
  b.begin = C;
  b.end = R;
  b.complete = true;
  markInnerLines();
  finish();
}

// --- delete ------------------------------------------------------------------------------------

void Blocks::remove() {
  if (!usableChain()) {
    ed_.messages.report(msg::kNoBlock);
    return;
  }
  const bool otherDocument = blockInOtherDocument();
  ed_.doc.setChanged();
  if (otherDocument) ed_.windows.otherTextChanged = true;
  RedrawOff off(ed_.keys);
  if (ed_.block.begin == ed_.block.end) removeWithinLine();
  else removeLines();
}

void Blocks::removeWithinLine() {
  BlockMarks& b = ed_.block;
  LineRecord* B = b.begin;
  const int bs = B->blockStart;
  if (bs > B->capacity) {
    finish();
    return;
  }
  if (B->blockEnd > B->capacity) B->blockEnd = column(B->capacity);
  const int e = B->blockEnd;
  const bool wasBreak = B->isPageBreak();
  Text t = textOf(*B);
  eraseColumns(t, bs, e);
  store(*B, t);
  zeroMarkedLines();
  b.begin = b.end = nullptr;
  if (wasBreak != B->isPageBreak()) ed_.lines.layoutChanged();
  ed_.lines.recomputeCursorRows();
  finish();
}

void Blocks::removeLines() {
  BlockMarks& b = ed_.block;
  LineStore& ls = ed_.lines;
  LineRecord* B = b.begin;
  LineRecord* E = b.end;
  const int bs = B->blockStart;
  const int e = std::min<int>(E->blockEnd, E->capacity);
  Text closed = columns(*B, 1, std::min(bs - 1, B->length()));
  const Text after = columns(*E, e + 1, E->length());
  if (!after.empty()) appendAt(closed, bs, after);
  const int length = lengthOf(closed);
  if (!roomFor(*B, length)) return;
  zeroMarkedLines();
  b.begin = b.end = nullptr;
  const bool linesBetween = B->next != E;
  // The line the cursor goes to when its line is removed: the one before
  // the block, else the one after it, else the begin line itself.
  LineRecord* landing = B->prev ? B->prev : (E->next ? E->next : B);
  // Which windows have their cursor or their top line among the removed
  // lines (those after the begin line up to the end line); markers on them
  // go.
  EditWindow* current = ed_.windows.current;
  struct Affected {
    EditWindow* window;
    bool cursor = false;
    bool top = false;
  };
  std::vector<Affected> windows;
  for (EditWindow* v = current;;) {
    windows.push_back({v});
    v = v->next;
    if (!v || v == current) break;
  }
  for (LineRecord* l = B->next;; l = l->next) {
    for (Affected& a : windows) {
      if (a.window->currentLine == l) a.cursor = true;
      if (a.window->topLine == l) a.top = true;
    }
    ed_.markers.clearLine(l);
    if (l == E) break;
  }
  store(*B, closed);
  B->endOrdinarily();  // a join, as for a move
  LineRecord* first = B->next;
  B->next = E->next;
  if (E->next) E->next->prev = B;
  E->next = nullptr;
  for (Affected& a : windows) {
    EditWindow& v = *a.window;
    if (&v == current && a.cursor && linesBetween) {
      v.cursorCol = v.leftMargin;
      v.currentLine = v.topLine = landing;
      continue;
    }
    if (a.cursor) v.currentLine = B;
    if (a.top) v.topLine = B;
  }
  // Each removed line goes to the undelete list, the end line last (so Esc
  // brings it back first).
  for (LineRecord* l = first; l;) {
    LineRecord* next = l->next;
    ls.keepRemoved(l);
    l = next;
  }
  ls.layoutChanged();
  ls.recomputeCursorRows();
  finish();
}

}  // namespace brimol
