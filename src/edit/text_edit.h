// Changes inside one line that keep the block columns in step with the text:
// taking characters out at a column and putting characters in at a column.
// Every command that shifts text within a line (replace, reformatting, the
// block commands) goes through these, so the marked block stays on the same
// characters.  Removing whole lines is LineStore::deleteLine.
#pragma once

#include <cstdint>

namespace brimol {

class Editor;
struct LineRecord;

// Removes n characters at column col: the characters after them move left
// and blanks fill the end of the buffer.  Columns beyond the buffer hold
// only blanks, so the part of the range beyond it removes nothing.  The
// block columns follow their characters; a column inside the removed range
// moves to its edge; a block end at the end of the buffer stays there.
void removeColumns(Editor& ed, LineRecord& line, int col, int n);

// Inserts the n characters s at column col (blanks fill any gap between
// the end of the text and col), moving what stood there to the right.  The
// buffer grows as needed.  Refused, with the line unchanged and the reason
// reported, when non-blank text would pass the last column (41 "Line too
// long") or the buffer cannot grow (35 "No more memory available").
// The block columns follow their characters; characters inserted at the
// block's first column stay outside it unless the block starts the line.
bool insertColumns(Editor& ed, LineRecord& line, int col, const uint8_t* s, int n);

// The length (position of the last non-blank character) the line would
// have after inserting the n characters s at col.
int lengthAfterInsert(const LineRecord& line, int col, const uint8_t* s, int n);

}  // namespace brimol
