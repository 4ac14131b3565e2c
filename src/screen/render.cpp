#include "screen/render.h"

#include <cstring>

#include "core/editor.h"

namespace brimol {

void Renderer::refresh() {
  EditWindow& w = ed_.win();
  ed_.status.updatePageAndLine();
  keepCursorVisible();
  ed_.status.drawRuler(ed_.settings.tabSize);
  ed_.status.drawStatusLine(w);
  drawWindow(w);
  placeCursor();
}

void Renderer::placeCursor() {
  EditWindow& w = ed_.win();
  ed_.video.setCursorPosition(w.rulerRow + w.cursorRow, w.cursorCol - w.firstColumn + 1);
}

void Renderer::keepCursorVisible() {
  EditWindow& w = ed_.win();
  // The cursor stays within the text columns: 1 to 80, or 1 to 79 while
  // column 80 shows the scroll bar (on the bar the character under the
  // cursor would be hidden and the cursor would sit on the bar).
  const int last = ed_.settings.scrollBar ? 79 : 80;
  if (w.cursorCol - w.firstColumn + 1 > last) w.firstColumn = w.cursorCol - last + 1;
  if (w.cursorCol < w.firstColumn) w.firstColumn = w.cursorCol;
}

void Renderer::drawWindow(EditWindow& w) {
  if (!ed_.keys.redrawEnabled) return;
  // The windows are not drawn over the menu while it is on screen: the
  // menu draws every window when it closes.
  if (ed_.menu.active) return;
  Platform& p = ed_.platform;
  const Settings& s = ed_.settings;
  if (ed_.app.mousePresent) p.mouseHide();
  if (s.scrollBar) ed_.status.computeThumb(w);
  int h = w.firstColumn - 1;
  uint8_t row[80];
  const LineRecord* line = w.topLine;
  for (int r = w.rulerRow + 1; r <= w.lastRow; ++r) {
    if (!line) {
      std::memset(row, ' ', sizeof row);
      ed_.video.writeRun(row, 80, 0, r, s.textColor, s.textColor, true);
      continue;
    }
    if (line->isPageBreak()) {
      std::memset(row, '-', sizeof row);
      ed_.video.writeRun(row, 80, 0, r, kPageBreakAttr, kPageBreakAttr, true);
      line = line->next;
      continue;
    }
    int avail = line->capacity - h;
    if (avail < 0) avail = 0;
    if (avail > 80) avail = 80;
    if (avail > 0) std::memcpy(row, line->text + h + 1, static_cast<std::size_t>(avail));
    std::memset(row + avail, ' ', static_cast<std::size_t>(80 - avail));
    // The block on screen, columns bs..be (1-based).
    int bs = 0, be = 0;
    if (line->blockStart != 0 && line->blockEnd != 0 && line->blockEnd >= line->blockStart &&
        line->blockStart <= 80 + h && line->blockEnd >= w.firstColumn) {
      bs = line->blockStart - h;
      if (bs < 1) bs = 1;
      be = line->blockEnd - h;
      if (be > 80) be = 80;
    }
    // Draw in runs: text before the block, the block, text after it.  The
    // blanks past the end of the buffer take the attribute of the last run
    // drawn, so a block that runs to the buffer's end colours the row out.
    uint8_t lastAttr = s.textColor;
    auto run = [&](int from, int to, uint8_t attr) {  // 1-based, inclusive
      if (to < from) return;
      ed_.video.writeRun(row + from - 1, to - from + 1, from - 1, r, attr, kControlAttr, s.graphics);
      lastAttr = attr;
    };
    int endText = avail;  // last column holding buffer characters
    if (bs) {
      int b1 = bs, b2 = be < endText ? be : endText;
      run(1, (b1 - 1 < endText ? b1 - 1 : endText), s.textColor);
      if (b1 <= endText) run(b1, b2, s.blockColor);
      run(b2 + 1, endText, s.textColor);
      if (be >= endText && bs <= endText) lastAttr = s.blockColor;
    } else {
      run(1, endText, s.textColor);
    }
    if (endText < 80) {
      uint8_t pad[80];
      std::memset(pad, ' ', sizeof pad);
      ed_.video.writeRun(pad, 80 - endText, endText, r, lastAttr, kControlAttr, true);
    }
    line = line->next;
  }
  if (s.scrollBar) ed_.status.drawScrollBar(w);
  ed_.video.copyShadowToScreen();
  if (ed_.app.mousePresent) p.mouseShow();
}

void Renderer::drawCursorLine(const LineRecord& line) {
  EditWindow& w = ed_.win();
  Platform& p = ed_.platform;
  const Settings& s = ed_.settings;
  int r = w.rulerRow + w.cursorRow;
  if (ed_.app.mousePresent) p.mouseHide();
  uint8_t row[80];
  std::memset(row, ' ', sizeof row);
  for (int i = 0; i < 80; ++i) {
    int pos = w.firstColumn + i;
    if (pos > line.capacity) break;
    row[i] = line.text[pos];
  }
  int start = line.blockStart < w.firstColumn ? 1 : line.blockStart - w.firstColumn + 1;
  int end = line.blockEnd - w.firstColumn + 1;
  if (end > 80) end = 80;
  if (start > 80) start = 0;
  if (end >= 1 && end >= start && line.blockStart != 0 && start >= 1) {
    ed_.video.writeRun(row, start - 1, 0, r, s.textColor, kControlAttr, s.graphics);
    ed_.video.writeRun(row + start - 1, end - start + 1, start - 1, r, s.blockColor, kControlAttr, s.graphics);
    ed_.video.writeRun(row + end, 80 - end, end, r, s.textColor, kControlAttr, s.graphics);
  } else {
    ed_.video.writeRun(row, 80, 0, r, s.textColor, kControlAttr, s.graphics);
  }
  if (s.scrollBar) {
    // The arrows at both ends of the bar stay; the rows between show the
    // track, or the thumb.
    uint8_t c = r == ed_.status.thumbRow ? 178 : 177;
    if (r == w.rulerRow + 1) c = 24;
    else if (r == w.lastRow) c = 25;
    ed_.video.writeStringAt(std::string(1, static_cast<char>(c)), r, 80, s.highlightMenuColor);
  }
  if (ed_.app.mousePresent) p.mouseShow();
}

void Renderer::markBlockInnerLines() { ed_.blocks.markInnerLines(); }

void Renderer::clearBlock() {
  // Only the block's own lines carry block columns, so only they are
  // cleared: forgetting a block costs its size, not the document's.
  ed_.blocks.zeroMarkedLines();
  BlockMarks& b = ed_.block;
  b.begin = b.end = nullptr;
  Windows& ws = ed_.windows;
  EditWindow& cur = ed_.win();
  if (ws.secondWindowOpen && !ws.zoomed) {
    EditWindow* other = cur.next;
    if (other && other != &cur) drawWindow(*other);
  }
  drawWindow(cur);
}

}  // namespace brimol
