// Video output: writing into text-mode video memory, a shadow copy of the
// screen so that status and line updates touch only cells that changed,
// framed boxes that save and restore what lies under them, the cursor shapes
// and the switch between 25 and 43/50 rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace brimol {

class Editor;
struct LineRecord;

class Video {
 public:
  static constexpr int kSaveRows = 43;
  static constexpr int kSaveCols = 81;

  explicit Video(Editor& ed);

  // Start-up: shadow and save areas cleared.
  void reset();

  // Display state, set at start-up.
  bool colour = true;
  bool ega = false;
  bool vga = false;
  // Cursor shapes as (start, end) scan lines.
  uint16_t insertShape = 0x0007;
  uint16_t overwriteShape = 0x0607;

  // Output position and attribute of the box and list routines.
  void setOutputPosition(int col, int row) { outPos_ = (row - 1) * kScreenCols + (col - 1); }
  uint8_t outputAttr = 7;
  void putChar(uint8_t c);
  void putString(const std::string& s);
  void saveCells(Cell* buffer, int n) const;
  void restoreCells(const Cell* buffer, int n);

  // Writes directly to the screen; the shadow is not changed.
  void writeStringAt(const std::string& s, int row, int col, uint8_t attr);
  // Writes a run of characters through the shadow: characters below 32 show
  // as the code + 64 in the control attribute, bit 7 is cleared unless
  // keepHigh, and only cells that differ from the shadow reach the screen.
  // colIndex counts from 0; row is the screen row.
  void writeRun(const uint8_t* chars, int count, int colIndex, int row, uint8_t normalAttr, uint8_t controlAttr,
                bool keepHigh);
  // Marks shadow cells as unknown so that the next run rewrites them.
  void invalidateShadow(int row, int col, int count);
  Cell& shadow(int row, int col) { return shadow_[(row - 1) * kScreenCols + (col - 1)]; }
  void copyShadowToScreen();

  // Framed boxes.  frameAttr and interiorAttr follow the normal menu colour.
  uint8_t frameAttr = 15;
  uint8_t interiorAttr = 15;
  bool useSecondSaveArea = false;
  void drawBox(int col, int row, int width, int height);
  void removeBox(int col, int row, int width, int height);

  // Cursor.
  uint16_t cursorShape() const;
  void setCursorShape(uint16_t shape);
  void setCursorLines(int start, int end) { setCursorShape(static_cast<uint16_t>(start << 8 | end)); }
  void setModeCursor(bool overwrite) { setCursorShape(overwrite ? overwriteShape : insertShape); }
  void setCursorPosition(int row, int col);

  // Screen mode: 25 rows or 43/50 rows.
  void setScreenMode(bool tall);
  bool showsTallMode() const;

 private:
  Cell& screenCell(int index);

  Editor& ed_;
  std::array<Cell, kVideoCells> shadow_{};
  std::array<std::array<Cell, kSaveRows * kSaveCols>, 2> saveAreas_{};
  int outPos_ = 0;
};

// Text utilities shared by several subsystems.
void upperCase(std::string& s);
void lowerCase(std::string& s);
// Number of characters with codes 0..26 among positions 1..n of a line.
int countPrintCodes(const LineRecord& line, int n);
struct LineExtent {
  int first = 0, last = 0, span = 0;
};
LineExtent lineExtent(const LineRecord& line, int n);

}  // namespace brimol
