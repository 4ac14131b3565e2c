#include "edit/cursor.h"

#include "core/editor.h"

namespace brimol {

void Cursor::charLeft() {}
void Cursor::charRight() {}
void Cursor::lineUp() {}
void Cursor::lineDown() {}
void Cursor::wordLeft() {}
void Cursor::wordRight() {}
void Cursor::pageUp() {}
void Cursor::pageDown() {}
void Cursor::startOfLine() {}
void Cursor::endOfLine() {}
void Cursor::topOfScreen() {}
void Cursor::bottomOfScreen() {}
void Cursor::topOfFile() {}
void Cursor::endOfFile() {}
void Cursor::tab() {}
void Cursor::goToLine(int n) { (void)n; }
void Cursor::goToColumn(int n) { (void)n; }
void Cursor::scrollBack() {}
void Cursor::scrollForward() {}
void Cursor::showCursorLineAtBottom() {}
void Cursor::quickUpdate() {}

}  // namespace brimol
