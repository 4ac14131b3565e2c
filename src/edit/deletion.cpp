#include "edit/deletion.h"

#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

// Delete word right tells blanks, word characters and everything else apart.
enum class CharClass { kBlank, kWord, kOther };

CharClass classOf(uint8_t c) {
  if (c == ' ') return CharClass::kBlank;
  if (c == '\'' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
    return CharClass::kWord;
  return CharClass::kOther;
}

}  // namespace

void Deletion::storeDeleted(char c) {
  if (deleteBuffer.size() >= kStoreSize) deleteBuffer.erase(0, 1);
  deleteBuffer += c;
}

void Deletion::storeBackspaced(char c) {
  if (backspaceBuffer.size() >= kStoreSize) backspaceBuffer.pop_back();
  backspaceBuffer.insert(backspaceBuffer.begin(), c);
}

// --- delete character ----------------------------------------------------------------

void Deletion::deleteCharacter() {
  EditWindow& w = ed_.win();
  LineRecord* l = w.currentLine;
  const int c = w.cursorCol;
  ed_.doc.setChanged();
  const bool endAtBufferEnd = l->blockEnd == l->capacity;
  if (c >= l->capacity && !ed_.lines.fitLineBuffer(l, c + 1)) {
    ed_.messages.report(msg::kNoMemory);
    return;
  }
  if (c > l->capacity) {
    // Column 256 lies beyond every buffer: only a blank is removed.
    storeDeleted(' ');
    ed_.render.drawCursorLine(*l);
    ed_.render.placeCursor();
    return;
  }
  const int cap = l->capacity;
  const bool wasBreak = l->isPageBreak();
  storeDeleted(static_cast<char>(l->text[c]));
  std::memmove(l->text + c, l->text + c + 1, static_cast<std::size_t>(cap - c));
  l->text[cap] = ' ';
  if (l->blockStart + l->blockEnd != 0) {
    if (l->blockStart > c && l->blockStart != 1) --l->blockStart;
    if (l->blockEnd > c) --l->blockEnd;
    if (endAtBufferEnd) l->blockEnd = static_cast<uint8_t>(cap);
  }
  if (wasBreak != l->isPageBreak()) {
    ed_.lines.layoutChanged();
    ed_.render.refresh();
    return;
  }
  ed_.render.drawCursorLine(*l);
  ed_.render.placeCursor();
}

// --- backspace ---------------------------------------------------------------------------

void Deletion::backspace() {
  EditWindow& w = ed_.win();
  LineRecord* l = w.currentLine;
  int c = w.cursorCol;
  ed_.doc.setChanged();
  if (c == 1) {
    if (!l->prev) {
      ed_.render.refresh();
      return;
    }
    // Up to the end of the text of the line above, then the join.
    w.currentLine = l->prev;
    if (w.cursorRow == 1) w.topLine = w.topLine->prev;
    else --w.cursorRow;
    --w.lineInPage;
    LineRecord* up = w.currentLine;
    const int last = up->length();
    // A page break ending the line above goes: the cursor takes its place.
    const bool formFeed = last > 0 && up->text[last] == 12;
    if (formFeed) up->text[last] = ' ';
    w.cursorCol = formFeed ? last : last + 1;
    if (!ed_.lines.joinNextLine()) {
      // Nothing was joined: the page break stays as it was.
      if (formFeed) up->text[last] = 12;
      ed_.render.refresh();
      return;
    }
    if (formFeed && last == 1) ed_.lines.layoutChanged();
    storeBackspaced(kLineBreakMark);
    ed_.render.refresh();
    return;
  }
  if (c > l->capacity + 1) {
    --c;
  } else {
    if (c == l->capacity + 1 && !ed_.lines.fitLineBuffer(l, c + 1)) {
      ed_.messages.report(msg::kNoMemory);
      return;
    }
    const int cap = l->capacity;
    const bool wasBreak = l->isPageBreak();
    storeBackspaced(static_cast<char>(l->text[c - 1]));
    std::memmove(l->text + c - 1, l->text + c, static_cast<std::size_t>(cap - c + 1));
    l->text[cap] = ' ';
    --c;
    if (l->blockStart > c) --l->blockStart;
    if (l->blockEnd >= c && l->blockEnd < cap) --l->blockEnd;
    if (wasBreak != l->isPageBreak()) ed_.lines.layoutChanged();
  }
  w.cursorCol = c;
  ed_.render.placeCursor();
  ed_.status.drawStatusLine(w);
  if (c < w.firstColumn || l->isPageBreak()) {
    if (c < w.firstColumn) w.firstColumn = c;
    ed_.render.refresh();
  } else {
    ed_.render.drawCursorLine(*l);
  }
}

// --- delete word right --------------------------------------------------------------------

void Deletion::deleteWordRight() {
  EditWindow& w = ed_.win();
  LineRecord* l = w.currentLine;
  const int c = w.cursorCol;
  ed_.doc.setChanged();
  const int cap = l->capacity;
  if (c >= cap) return;
  uint8_t* t = l->text;
  const bool wasBreak = l->isPageBreak();
  // The block columns for one character removed at position p.
  auto removedAt = [l](int p) {
    if (l->blockEnd >= p) --l->blockEnd;
    if (l->blockStart >= p) {
      --l->blockStart;
      if (l->blockStart == 0 && l->blockEnd > 0) l->blockStart = 1;
    }
  };
  if (t[c] != ' ') {
    // The word (a run of one class) goes to the delete store, followed by a
    // blank that keeps deleted words apart there.
    const CharClass k = classOf(t[c]);
    int p = c;
    while (p < cap && classOf(t[p]) == k) {
      storeDeleted(static_cast<char>(t[p]));
      removedAt(p);
      ++p;
    }
    storeDeleted(' ');
    std::memmove(t + c, t + p, static_cast<std::size_t>(cap - p + 1));
    std::memset(t + cap - (p - c) + 1, ' ', static_cast<std::size_t>(p - c));
  } else {
    int last = l->length();
    if (last < 1) last = 1;
    if (c > last || last == 1) return;  // only blanks follow
  }
  // The blanks up to the next word go too (not stored).  When only blanks
  // follow, nothing moves and the block columns stay where they are.
  if (t[c] == ' ') {
    int j = 0;
    for (int i = c; i < cap; ++i)
      if (t[i] != ' ') {
        j = i;
        break;
      }
    if (j) {
      for (int i = c; i < j; ++i) removedAt(c);
      std::memmove(t + c, t + j, static_cast<std::size_t>(cap - j + 1));
      std::memset(t + cap - (j - c) + 1, ' ', static_cast<std::size_t>(j - c));
    }
  }
  if (wasBreak != l->isPageBreak()) ed_.lines.layoutChanged();
  ed_.render.refresh();
}

// --- delete to end of line ---------------------------------------------------------------

void Deletion::deleteToEndOfLine() {
  EditWindow& w = ed_.win();
  LineRecord* l = w.currentLine;
  const int c = w.cursorCol;
  ed_.doc.setChanged();
  if (c <= l->capacity) {
    const bool wasBreak = l->isPageBreak();
    std::memset(l->text + c, ' ', static_cast<std::size_t>(l->capacity - c + 1));
    if (wasBreak != l->isPageBreak()) ed_.lines.layoutChanged();
    // The buffer shrinks to what is left; if it cannot, the text is gone
    // all the same and only the buffer keeps its size.
    if (!ed_.lines.fitLineBuffer(l, c)) {
      ed_.messages.report(msg::kNoMemory);
      ed_.render.refresh();
      return;
    }
    if (l->blockEnd > l->capacity) l->blockEnd = static_cast<uint8_t>(l->capacity);
    if (wasBreak) {
      ed_.render.refresh();
      return;
    }
  }
  ed_.render.drawCursorLine(*l);
  ed_.render.placeCursor();
}

// --- delete line -----------------------------------------------------------------------------

void Deletion::deleteLine() {
  EditWindow& w = ed_.win();
  LineRecord* l = w.currentLine;
  LineStore& ls = ed_.lines;
  ed_.doc.setChanged();
  if (!l->prev && !l->next) {
    // The only line stays, blank; a copy of its text goes to the undelete
    // list in its place.
    l->blockStart = l->blockEnd = 0;
    if (ls.undeleteLimit() > 0) {
      LineRecord* copy = ls.allocateLine(l->capacity);
      if (copy) {
        std::memcpy(copy->text, l->text, static_cast<std::size_t>(l->capacity) + 1);
        ls.removeLine(copy);
      }
    }
    const bool wasBreak = l->isPageBreak();
    std::memset(l->text, ' ', static_cast<std::size_t>(l->capacity) + 1);
    if (wasBreak) ls.layoutChanged();
  } else {
    // Removing the line moves the cursor to the next line (to the one above
    // when it was the last), as it moves every window's cursor; a line
    // that tops the window makes way for the next one rather than pulling
    // the one above into view.
    if (w.topLine == l && l->prev && l->next) w.topLine = w.currentLine = l->next;
    if (!l->next) --w.lineInPage;
    ls.deleteLine(l);
  }
  w.cursorCol = w.leftMargin;
  ls.recomputeCursorRows();
  ed_.render.refresh();
}

// --- undelete and unbackspace ---------------------------------------------------------------

void Deletion::reenter(std::string& store) {
  if (store.empty()) {
    ed_.render.refresh();
    return;
  }
  EditWindow& w = ed_.win();
  // The text comes back as it was, not indented anew.
  const bool autoIndent = w.autoIndent;
  w.autoIndent = false;
  const char c = store.front();
  const bool entered = c == kLineBreakMark ? ed_.typing.newLine() : ed_.typing.typeCharacter(static_cast<uint8_t>(c));
  // A character that could not be entered (the line was full) stays in the
  // store for another try.
  if (entered) store.erase(0, 1);
  w.autoIndent = autoIndent;
  ed_.render.refresh();
}

void Deletion::undeleteCharacter() { reenter(deleteBuffer); }

void Deletion::unbackspaceCharacter() { reenter(backspaceBuffer); }

}  // namespace brimol
