/*
 * Draws screen row 1, each window's ruler and the scroll bar, and keeps each window's page and
 * line counts. The status line is a 40-character template whose number and mark fields are patched
 * in place before parts of it are written out. countPositions keeps a per-window cache of line
 * index, total, line in page and page. It updates the cache from the last layout change and from
 * the distance the cursor moved, and falls back to fullCount when it cannot. The count and its
 * callers give way when a key is waiting, so long documents don't hold up typing.
 */
#include "screen/status.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

// Writes a number right-aligned into a field of the template; a number too
// long for its field shows only its first characters.
void putField(std::string& tmpl, int pos, int width, long value) {
  char buf[32];
  // For example, width 3 and value 1234 give "1234", which is cut to "123". pos is 1-based.
  std::snprintf(buf, sizeof buf, "%*ld", width, value);
  std::string v = buf;
  if (static_cast<int>(v.size()) > width) v = v.substr(0, static_cast<std::size_t>(width));
  tmpl.replace(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(width), v);
}

// How many lines a full count walks between two looks at the keyboard.
constexpr long kKeyCheckInterval = 4096;

}  // namespace

void StatusLine::reset() {
  statusTemplate = "F10:MENU           Pg  1 Ln    1 Col   1";
  pageNumber = 1;
  thumbRow = 0;
  linesPerCell = 1;
}

bool StatusLine::keyWaiting() { return ed_.keys.keyWaiting(); }

void StatusLine::drawFileField() {
  std::string text;
  uint8_t attr;
  if (ed_.macros.recording) {
    text = "      Recording Macro: Alt-M to end";
    attr = ed_.app.recordingNoticeAttr;
  } else {
    text = "File:";
    text += ed_.doc.documentName.empty() ? " <None>" : " " + ed_.doc.documentName;
    attr = ed_.settings.blockColor;
    if (text.size() > 40) {
      text.resize(40);
      // A long name keeps its first 37 characters followed by three dots.
      text[37] = text[38] = text[39] = '.';
    }
  }
  text.resize(40, ' ');
  Platform& p = ed_.platform;
  if (ed_.app.mousePresent) p.mouseHide();
  // Marking the 40 cells stale makes writeRun rewrite all of them, even where the shadow already
  // matched but the screen was written directly.
  ed_.video.invalidateShadow(1, 1, 40);
  ed_.video.writeRun(reinterpret_cast<const uint8_t*>(text.data()), 40, 0, 1, attr, Renderer::kControlAttr,
                     ed_.settings.graphics);
  if (ed_.app.mousePresent) p.mouseShow();
}

void StatusLine::drawStatusLine(EditWindow& w) {
  Platform& p = ed_.platform;
  const Settings& s = ed_.settings;
  if (ed_.app.mousePresent) p.mouseHide();
  drawFileField();
  // Field positions are 1-based in the template: page at 22-24, line at 28-32, column at 37-40.
  putField(statusTemplate, 28, 5, w.lineInPage);
  putField(statusTemplate, 37, 4, w.cursorCol);
  putField(statusTemplate, 22, 3, pageNumber);
  statusTemplate.replace(12, 3, w.wordWrap ? "WW " : "   ");
  ed_.video.invalidateShadow(1, 41, 11);
  if (ed_.windows.zoomed) {
    std::string z = " ZOOM " + std::to_string(ed_.windows.currentNumber) + "    ";
    statusTemplate.replace(0, 11, z);
    // The first 11 template characters go to screen columns 41-51. The second write below redraws
    // columns 49-80 from template character 9 on, covering the last three.
    ed_.video.writeRun(reinterpret_cast<const uint8_t*>(statusTemplate.data()), 11, 40, 1,
                       ed_.app.recordingNoticeAttr, Renderer::kControlAttr, false);
  } else {
    statusTemplate.replace(0, 11, "F10:MENU   ");
    ed_.video.writeRun(reinterpret_cast<const uint8_t*>(statusTemplate.data()), 11, 40, 1, s.blockColor,
                       Renderer::kControlAttr, false);
  }
  // The lock marks are patched after the first write, so only the second write shows them.
  statusTemplate.replace(9, 3, p.capsLock() ? "CL " : "   ");
  statusTemplate.replace(15, 3, p.numLock() ? "NL " : "   ");
  ed_.video.writeRun(reinterpret_cast<const uint8_t*>(statusTemplate.data()) + 8, 32, 48, 1, s.blockColor,
                     Renderer::kControlAttr, false);
  if (ed_.app.mousePresent) p.mouseShow();
}

void StatusLine::drawRuler(int tabSize) {
  if (ed_.menu.active) return;
  EditWindow& w = ed_.win();
  uint8_t r[80];
  std::memset(r, 196, sizeof r);
  if (ed_.settings.rulerMarks) {
    int lCol = 0;
    // A left margin scrolled off to the left gets no mark, and lCol stays 0.
    if (w.leftMargin >= w.firstColumn) {
      lCol = w.leftMargin - w.firstColumn + 1;
      if (lCol <= 80) r[lCol - 1] = 'L';
    }
    // The right margin's screen column, also when it is off the screen: tab
    // stops show only left of it.
    int rCol = w.rightMargin - w.firstColumn + 1;
    if (w.rightMargin >= w.firstColumn && rCol <= 80) r[rCol - 1] = 'R';
    // For example, tab size 8, first column 1 and margins 1 and 65 give stops at screen columns 9,
    // 17, ..., 57. A right margin left of the first column makes rCol 0 or less, so no stops are
    // shown.
    if (tabSize > 0) {
      for (long col = 1 + tabSize;; col += tabSize) {
        long sc = col - w.firstColumn + 1;
        if (sc >= rCol || sc > 80) break;
        // Stops left of the left margin or on the first screen column are skipped, and a stop that
        // falls on the L mark keeps the L.
        if (col < w.leftMargin || col < w.firstColumn + 1) continue;
        if (sc == lCol) continue;
        r[sc - 1] = 194;
      }
    }
  }
  ed_.video.writeRun(r, 80, 0, w.rulerRow, ed_.settings.blockColor, Renderer::kControlAttr, true);
}

void StatusLine::fullCount(EditWindow& w) {
  PositionCache& c = w.positions;
  const LineRecord* t = w.currentLine;
  long n = 1;
  const LineRecord* p = t;
  while (p->prev && !p->prev->isPageBreak()) {
    p = p->prev;
    ++n;
  }
  long index = n;
  if (p->prev) {
    p = p->prev;
    ++index;
  }
  long page = 1;
  while (p->prev) {
    if (p->isPageBreak()) ++page;
    p = p->prev;
    ++index;
  }
  long total = index;
  for (const LineRecord* q = t->next; q; q = q->next) ++total;
  c.line = t;
  c.version = ed_.lines.layoutVersion();
  c.index = index;
  c.total = total;
  c.lineInPage = n;
  c.page = page;
}

bool StatusLine::countPositions(EditWindow& w) {
  PositionCache& c = w.positions;
  const LineStore& ls = ed_.lines;
  const LineRecord* target = w.currentLine;
  bool usable = c.line != nullptr && c.version == ls.layoutVersion();
  // Only one change since the count can be followed: the cached version must equal the version
  // that change started from.
  if (!usable && c.line && c.version == ls.lastChange().fromVersion) {
    // Follow the change made since the count when it lies next to the
    // counted line.
    const LayoutChange& ch = ls.lastChange();
    if (ch.kind == LayoutChange::Kind::kInserted && ch.prev == c.line) {
      c.total += ch.count;
      usable = true;
    } else if (ch.kind == LayoutChange::Kind::kInserted && ch.count == 1 && ch.next == c.line &&
               ch.line->next == c.line) {
      ++c.total;
      ++c.index;
      if (ch.line->isPageBreak()) {
        c.lineInPage = 1;
        if (ch.line->prev) ++c.page;
      } else {
        ++c.lineInPage;
      }
      usable = true;
    } else if (ch.kind == LayoutChange::Kind::kRemoved && ch.prev == c.line && ch.line != c.line) {
      --c.total;
      usable = true;
    }
    if (usable) c.version = ls.layoutVersion();
  }
  if (usable && c.line != target) {
    // Look for the target on both sides of the counted line at once, so the
    // cost follows the distance moved, not the document's size.
    const LineRecord* down = c.line;
    const LineRecord* up = c.line;
    // The counts of the line reached going down, kept as it goes: a target
    // far below needs no second walk.
    long downIndex = c.index, downLineInPage = c.lineInPage, downPage = c.page;
    long steps = 0;
    bool found = false;
    while ((down || up) && !found) {
      if (down) {
        ++downIndex;
        if (down->isPageBreak()) {
          downLineInPage = 1;
          if (down->prev) ++downPage;
        } else {
          ++downLineInPage;
        }
        down = down->next;
        if (down == target) {
          c.index = downIndex;
          c.lineInPage = downLineInPage;
          c.page = downPage;
          found = true;
          break;
        }
      }
      if (up) {
        up = up->prev;
        if (up == target) {
          // The counts are undone one line at a time back to the target. Stepping back onto a page
          // break recomputes its line in page by walking back to the break before it.
          for (const LineRecord* p = c.line; p != target; p = p->prev) {
            const LineRecord* q = p->prev;
            --c.index;
            if (q->isPageBreak()) {
              if (q->prev) --c.page;
              long n = 1;
              for (const LineRecord* r = q; r->prev && !r->prev->isPageBreak(); r = r->prev) ++n;
              c.lineInPage = n;
            } else {
              --c.lineInPage;
            }
          }
          found = true;
          break;
        }
      }
      // Giving way here leaves the cache as it was, still valid for its own line.
      if (++steps % kKeyCheckInterval == 0 && keyWaiting()) return false;
    }
    // If the target is found in neither direction, the counted line no longer leads to it, and a
    // full count follows.
    if (found) c.line = target;
    else usable = false;
  }
  if (!usable) {
    // A full count; it gives way to a waiting key on a long document.
    long steps = 0;
    // This walk only checks for keys; fullCount then counts without giving way.
    for (const LineRecord* p = target; p; p = p->prev)
      if (++steps % kKeyCheckInterval == 0 && keyWaiting()) return false;
    fullCount(w);
  }
  if (verifyCounts) {
    PositionCache saved = c;
    fullCount(w);
    // A mismatch prints both sets of counts to stderr and aborts.
    if (saved.index != c.index || saved.total != c.total || saved.lineInPage != c.lineInPage ||
        saved.page != c.page) {
      std::fprintf(stderr, "line count cache wrong: index %ld/%ld total %ld/%ld line %ld/%ld page %ld/%ld\n",
                   saved.index, c.index, saved.total, c.total, saved.lineInPage, c.lineInPage, saved.page, c.page);
      std::abort();
    }
  }
  return true;
}

void StatusLine::updatePageAndLine() {
  // A key waiting before or after the count skips the update. The status line is redrawn only when
  // the page or the line in page changed.
  if (keyWaiting()) return;
  EditWindow& w = ed_.win();
  if (!countPositions(w)) return;
  if (keyWaiting()) return;
  const PositionCache& c = w.positions;
  if (c.page != pageNumber || c.lineInPage != w.lineInPage) {
    pageNumber = static_cast<int>(c.page);
    w.lineInPage = static_cast<int>(c.lineInPage);
    drawStatusLine(w);
  }
}

void StatusLine::computeThumb(EditWindow& w) {
  if (!w.currentLine) {
    thumbRow = w.rulerRow + 2;
    return;
  }
  if (keyWaiting()) return;
  if (!countPositions(w)) return;
  long above = w.positions.index;
  long below = w.positions.total - w.positions.index + 1;
  long rows = w.lastRow - w.rulerRow;
  // For example, total 999 at index 500 with ruler row 2 and last row 22 gives 20 rows and 1000/20
  // = 50 lines per cell. The thumb is then at row 2 + 500/50 = 12, and it is always kept off both
  // arrow rows.
  long lpc = (above + below) / (rows > 0 ? rows : 1);
  if (lpc < 1) lpc = 1;
  linesPerCell = static_cast<int>(lpc > 65535 ? 65535 : lpc);
  long t = w.rulerRow + above / lpc;
  if (t <= w.rulerRow + 1) t = w.rulerRow + 2;
  if (t >= w.lastRow) t = w.lastRow - 1;
  thumbRow = static_cast<int>(t);
}

void StatusLine::drawScrollBar(EditWindow& w) {
  uint8_t attr = ed_.settings.highlightMenuColor;
  for (int r = w.rulerRow + 1; r <= w.lastRow; ++r) {
    uint8_t c;
    if (r == w.rulerRow + 1) c = 24;
    else if (r == w.lastRow) c = 25;
    else c = r == thumbRow ? 176 : 177;
    // Only the shadow is written here. The bar reaches the screen when the shadow is copied out,
    // as drawWindow does after calling this.
    ed_.video.shadow(r, 80) = Cell{c, attr};
  }
}

}  // namespace brimol
