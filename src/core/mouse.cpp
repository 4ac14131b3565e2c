#include "core/mouse.h"

#include "core/editor.h"

namespace brimol {

int Mouse::classify() {
  if (ed_.menu.active || !ed_.app.mousePresent) return kNone;
  Platform& p = ed_.platform;
  MouseState st = p.mouseState();
  // Left, right, or both together; both are followed through the left
  // button, whose release ends what they started.
  int bits = st.buttons & 3;
  if (bits == 0) return kNone;
  button = bits == 2 ? 1 : 0;
  col = st.col;
  row = st.row;
  // Earlier presses and releases are done with.
  p.mouseReleaseInfo(button);
  p.mousePressInfo(button);
  // Outside the screen the editor uses there is nothing to press on.
  if (col < 1 || col > kScreenCols || row < 1 || row > ed_.windows.screenRows) return kNone;
  if (row < 3) return kMenus;
  EditWindow& w = ed_.win();
  // The scroll bar is the current window's: column 80 of its text rows.
  if (col == kScreenCols && ed_.settings.scrollBar && row > w.rulerRow && row <= w.lastRow) {
    if (row == w.rulerRow + 1) return kUpArrow;
    if (row == w.lastRow) return kDownArrow;
    // Where the thumb of this window is (the other window may have been
    // drawn last).
    ed_.status.computeThumb(w);
    int thumb = ed_.status.thumbRow;
    if (row < thumb) return kTrackAbove;
    if (row > thumb) return kTrackBelow;
    return kThumb;
  }
  return kText;
}

void Mouse::handle(int kind) {
  Platform& p = ed_.platform;
  switch (kind) {
    case kMenus: ed_.menuBar.run(); break;
    case kUpArrow:
    case kDownArrow:
    case kTrackAbove:
    case kTrackBelow:
      scrollAction(kind);
      p.delay(kFirstRepeatMs);
      while (held()) {
        scrollAction(kind);
        p.delay(kRepeatMs);
      }
      break;
    case kThumb: dropThumb(); break;
    case kText: pressOnText(); break;
    default: break;
  }
}

void Mouse::scrollAction(int kind) {
  Cursor& c = ed_.cursor;
  switch (kind) {
    case kUpArrow: c.scrollBack(); break;
    case kDownArrow: c.scrollForward(); break;
    case kTrackAbove: c.pageUp(); break;
    case kTrackBelow: c.pageDown(); break;
    default: break;
  }
}

bool Mouse::held() {
  Platform& p = ed_.platform;
  if (p.mouseReleaseInfo(button).count > 0) return false;
  // A button that is up has been let go of, even if its release was missed.
  return (p.mouseState().buttons & (1 << button)) != 0;
}

void Mouse::dropThumb() {
  Platform& p = ed_.platform;
  MouseButtonInfo rel;
  for (;;) {
    rel = p.mouseReleaseInfo(button);
    if (rel.count > 0) break;
    p.delay(kPollMs);
  }
  const EditWindow& w = ed_.win();
  int r = rel.row;
  // Dropped where it was taken, or off the scroll bar: nothing.
  if (rel.col != kScreenCols || r == row || r < 3) return;
  if (r == w.rulerRow || r == w.rulerRow + 1) return;
  Cursor& c = ed_.cursor;
  if (r == w.rulerRow + 2) {
    c.topOfFile();
  } else if (r == w.lastRow - 1) {
    c.endOfFile();
  } else {
    // The line the dropped thumb stands for; above the window that is the
    // first line.
    long perCell = ed_.status.linesPerCell;
    long n = static_cast<long>(r - w.rulerRow) * perCell;
    n = n <= perCell ? 1 : n + 1;
    c.goToLine(static_cast<int>(n));
  }
  ed_.render.refresh();
}

void Mouse::pressOnText() {
  Windows& ws = ed_.windows;
  EditWindow* w = ws.current;
  if (row > w->lastRow || (row > 2 && row < w->rulerRow)) {
    // In the other window, when one is shown.
    if (!ws.secondWindowOpen || ws.zoomed) return;
    ws.switchWindow();
    w = ws.current;
  }
  // A press on the cursor's own cell changes nothing.
  if (row == w->rulerRow + w->cursorRow && col == w->cursorCol - w->firstColumn + 1) return;
  clickToCursor(col, row == w->rulerRow ? row + 1 : row);
}

void Mouse::clickToCursor(int c, int r) {
  EditWindow& w = ed_.win();
  int want = r - w.rulerRow;  // the text row pressed
  int reached = w.cursorRow;
  if (want < w.cursorRow) {
    while (reached > want && w.currentLine->prev) {
      w.currentLine = w.currentLine->prev;
      --reached;
    }
  } else {
    // Below the document's end the cursor stops on its last line.
    while (reached < want && w.currentLine->next) {
      w.currentLine = w.currentLine->next;
      ++reached;
    }
  }
  int target = w.lineInPage + (reached - w.cursorRow);
  ed_.platform.mouseSetPosition(c, w.rulerRow + reached);
  w.lineInPage = target;
  w.cursorCol = c + w.firstColumn - 1;
  w.cursorRow = reached;
  ed_.cursor.quickUpdate();
}

}  // namespace brimol
