/*
 * Shifts characters within one line buffer and keeps the line's block columns on the same
 * characters. removeColumns clips the range to the buffer and closes the gap with blanks.
 * insertColumns first asks lengthAfterInsert whether the text still fits, then grows the buffer,
 * shifts and copies. Both report layoutChanged when the edit turns the line into a page break or
 * back.
 */
#include "edit/text_edit.h"

#include <algorithm>
#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

// Block columns are stored as bytes, so every new value is clamped to 0..kMaxColumn.
uint8_t column(int v) { return static_cast<uint8_t>(std::clamp(v, 0, LineStore::kMaxColumn)); }

}  // namespace

void removeColumns(Editor& ed, LineRecord& line, int col, int n) {
  const int cap = line.capacity;
  if (n <= 0 || col < 1 || col > cap) return;
  // The range is clipped to the buffer: col 5, n 10 with capacity 8 gives last 8 and n 4.
  const int last = std::min(cap, col + n - 1);
  n = last - col + 1;
  const bool wasBreak = line.isPageBreak();
  std::memmove(line.text + col, line.text + last + 1, static_cast<std::size_t>(cap - last));
  std::memset(line.text + cap - n + 1, ' ', static_cast<std::size_t>(n));
  if (line.blockStart + line.blockEnd != 0) {
    const bool endAtBufferEnd = line.blockEnd == cap;
    // A column after the range moves left by n; a column inside it moves to the range's edge.
    if (line.blockStart > last) line.blockStart = column(line.blockStart - n);
    else if (line.blockStart > col) line.blockStart = column(col);
    if (line.blockEnd > last) line.blockEnd = column(line.blockEnd - n);
    else if (line.blockEnd >= col) line.blockEnd = column(col - 1);
    if (endAtBufferEnd) line.blockEnd = column(cap);
  }
  // Removing characters at the front can change whether the line is a page break.
  if (wasBreak != line.isPageBreak()) ed.lines.layoutChanged();
}

int lengthAfterInsert(const LineRecord& line, int col, const uint8_t* s, int n) {
  const int len = line.length();
  if (n <= 0) return len;
  if (len >= col) return len + n;
  // Inserting past the end of the text: trailing blanks of s add no length. With length 3, col 6
  // and "ab " this gives 6+2-1 = 7.
  int own = n;
  while (own > 0 && s[own - 1] == ' ') --own;
  return own ? col + own - 1 : len;
}

bool insertColumns(Editor& ed, LineRecord& line, int col, const uint8_t* s, int n) {
  if (n <= 0 || col < 1) return true;
  const int newLength = lengthAfterInsert(line, col, s, n);
  if (newLength > LineStore::kMaxColumn) {
    ed.messages.report(msg::kLineTooLong);
    return false;
  }
  const int oldCap = line.capacity;
  if (newLength > oldCap && !ed.lines.fitLineBuffer(&line, newLength)) {
    ed.messages.report(msg::kNoMemory);
    return false;
  }
  const int cap = line.capacity;
  const bool wasBreak = line.isPageBreak();
  // Everything from col on moves n places right; what passes the end of
  // the buffer is blank (the length check saw to that).
  if (col + n <= cap) std::memmove(line.text + col + n, line.text + col, static_cast<std::size_t>(cap - col - n + 1));
  for (int i = 0; i < n && col + i <= cap; ++i) line.text[col + i] = s[i];
  if (line.blockStart + line.blockEnd != 0) {
    const bool endAtBufferEnd = line.blockEnd == oldCap;
    // Text inserted at the block's start stays outside it, unless the block starts at column 1.
    if (line.blockStart != 1 && line.blockStart >= col) line.blockStart = column(line.blockStart + n);
    if (line.blockEnd >= col) line.blockEnd = column(std::min(line.blockEnd + n, cap));
    if (endAtBufferEnd) line.blockEnd = column(cap);
  }
  if (wasBreak != line.isPageBreak()) ed.lines.layoutChanged();
  return true;
}

}  // namespace brimol
