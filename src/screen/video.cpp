/*
 * Writes characters and attributes to the text screen through the platform, keeping a shadow copy
 * so that runs of text only touch cells that changed. writeRun and invalidateShadow work on the
 * shadow. putChar, writeStringAt and the box routines write the screen directly at the output
 * position and leave the shadow alone. drawBox saves the cells under a box in one of two save
 * areas before framing it, and removeBox puts them back from the same area and rectangle. The file
 * also holds small helpers for letter case and line extents.
 */
#include "screen/video.h"

#include "core/editor.h"

namespace brimol {

Video::Video(Editor& ed) : ed_(ed) {}

Cell& Video::screenCell(int index) { return ed_.platform.video()[index]; }

void Video::reset() {
  shadow_.fill(Cell{});
  for (auto& a : saveAreas_) a.fill(Cell{});
  useSecondSaveArea = false;
}

void Video::putChar(uint8_t c) {
  // Cells off the screen are skipped but the position still advances, so a string that runs off
  // the end is clipped.
  if (outPos_ >= 0 && outPos_ < kVideoCells) screenCell(outPos_) = Cell{c, outputAttr};
  ++outPos_;
  ed_.platform.videoTouched();
}

void Video::putString(const std::string& s) {
  for (unsigned char c : s) putChar(c);
}

void Video::saveCells(Cell* buffer, int n) const {
  const Cell* v = ed_.platform.video();
  for (int i = 0; i < n; ++i) {
    int p = outPos_ + i;
    // Cells off the screen are saved as empty cells.
    buffer[i] = (p >= 0 && p < kVideoCells) ? v[p] : Cell{};
  }
}

void Video::restoreCells(const Cell* buffer, int n) {
  for (int i = 0; i < n; ++i) {
    int p = outPos_ + i;
    if (p >= 0 && p < kVideoCells) screenCell(p) = buffer[i];
  }
  ed_.platform.videoTouched();
}

void Video::writeStringAt(const std::string& s, int row, int col, uint8_t attr) {
  int p = (row - 1) * kScreenCols + (col - 1);
  for (unsigned char c : s) {
    if (p >= 0 && p < kVideoCells) screenCell(p) = Cell{c, attr};
    ++p;
  }
  ed_.platform.videoTouched();
}

void Video::writeRun(const uint8_t* chars, int count, int colIndex, int row, uint8_t normalAttr,
                     uint8_t controlAttr, bool keepHigh) {
  int p = (row - 1) * kScreenCols + colIndex;
  bool touched = false;
  for (int i = 0; i < count; ++i, ++p) {
    if (p < 0 || p >= kVideoCells) continue;
    uint8_t c = chars[i];
    if (!keepHigh) c &= 0x7F;
    // Bytes below 32 are shown as their letter in the control attribute, so 1 shows as 'A'. With
    // keepHigh false, the top bit is cleared first.
    Cell cell = c < 32 ? Cell{static_cast<uint8_t>(c + 64), controlAttr} : Cell{c, normalAttr};
    // Unchanged cells are skipped, and the platform is told only when at least one cell changed.
    if (!(shadow_[p] == cell)) {
      shadow_[p] = cell;
      screenCell(p) = cell;
      touched = true;
    }
  }
  if (touched) ed_.platform.videoTouched();
}

void Video::invalidateShadow(int row, int col, int count) {
  // The marker cell no longer matches any real cell, which forces the next writeRun over these
  // cells to rewrite them.
  int p = (row - 1) * kScreenCols + (col - 1);
  for (int i = 0; i < count; ++i, ++p)
    if (p >= 0 && p < kVideoCells) shadow_[p] = Cell{0xFF, 0xFF};
}

void Video::copyShadowToScreen() {
  int cells = ed_.platform.screenRows() * kScreenCols;
  Cell* v = ed_.platform.video();
  for (int i = 0; i < cells; ++i) v[i] = shadow_[i];
  ed_.platform.videoTouched();
}

void Video::drawBox(int col, int row, int width, int height) {
  auto& area = saveAreas_[useSecondSaveArea ? 1 : 0];
  // Rows past kSaveRows are neither saved nor drawn. Widths past kSaveCols are drawn but only
  // partly saved.
  for (int i = 0; i < height && i < kSaveRows; ++i) {
    setOutputPosition(col, row + i);
    saveCells(&area[i * kSaveCols], width < kSaveCols ? width : kSaveCols);
    if (i == 0 || i == height - 1) {
      outputAttr = frameAttr;
      putChar(i == 0 ? 218 : 192);
      for (int k = 0; k < width - 2; ++k) putChar(196);
      putChar(i == 0 ? 191 : 217);
    } else {
      outputAttr = frameAttr;
      putChar(179);
      outputAttr = interiorAttr;
      for (int k = 0; k < width - 2; ++k) putChar(' ');
      outputAttr = frameAttr;
      putChar(179);
    }
  }
  // Texts written afterwards with the box routines come out in the frame colour.
  outputAttr = frameAttr;
}

void Video::removeBox(int col, int row, int width, int height) {
  auto& area = saveAreas_[useSecondSaveArea ? 1 : 0];
  // Rows are restored bottom up, over the same clipped rectangle that drawBox saved.
  for (int i = (height < kSaveRows ? height : kSaveRows) - 1; i >= 0; --i) {
    setOutputPosition(col, row + i);
    restoreCells(&area[i * kSaveCols], width < kSaveCols ? width : kSaveCols);
  }
}

uint16_t Video::cursorShape() const { return ed_.platform.cursorShape(); }

void Video::setCursorShape(uint16_t shape) { ed_.platform.setCursorShape(shape); }

void Video::setCursorPosition(int row, int col) { ed_.platform.setCursorPosition(row, col); }

bool Video::showsTallMode() const { return ed_.platform.screenRows() > 25; }

void Video::setScreenMode(bool tall) {
  Platform& p = ed_.platform;
  if (ed_.app.mousePresent) p.mouseHide();
  // Only a change of mode does anything. The mouse range becomes 50 rows on VGA, 43 otherwise, or
  // 25 for the short mode. Without colour, the overwrite cursor shape is set for the new height.
  if (tall != showsTallMode()) {
    if (tall) {
      if (ed_.app.mousePresent) p.mouseSetLimits(1, 1, 80, vga ? 50 : 43);
      p.setTallMode(true);
    } else {
      if (ed_.app.mousePresent) p.mouseSetLimits(1, 1, 80, 25);
      p.setTallMode(false);
    }
    if (!colour) overwriteShape = tall ? 0x0600 : 0x0A0B;
    setModeCursor(ed_.windows.current && ed_.windows.current->overwrite);
  }
  if (ed_.app.mousePresent) p.mouseShow();
}

void upperCase(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

void lowerCase(std::string& s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}

int countPrintCodes(const LineRecord& line, int n) {
  int k = 0;
  if (n > line.capacity) n = line.capacity;
  // Text is 1-based, so columns 1 to n are checked, with n capped at the line's capacity. Bytes up
  // to 26 count as print codes.
  for (int i = 1; i <= n; ++i)
    if (line.text[i] <= 26) ++k;
  return k;
}

LineExtent lineExtent(const LineRecord& line, int n) {
  LineExtent e;
  if (n > line.capacity) n = line.capacity;
  for (int i = 1; i <= n; ++i) {
    if (line.text[i] != ' ') {
      if (e.first == 0) e.first = i;
      e.last = i;
    }
  }
  // An all-blank line leaves first at 0 and span unset here.
  if (e.first) e.span = e.last - e.first + 1;
  return e;
}

}  // namespace brimol
