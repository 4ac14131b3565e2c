// The three dialog primitives every question goes through: a one-line text
// field, a number field with a range check, and a Y/N question box; and the
// settings prompts built on the number field.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

namespace brimol {

class Editor;

enum class CharSet { kFileName, kFileNameWild, kPrintable, kSearchOptions, kFreeText };

class Prompts {
 public:
  explicit Prompts(Editor& ed) : ed_(ed) {}

  static constexpr char kEscape = 27;
  // The result of a cancelled text field.
  static const std::string& escapeString() {
    static const std::string esc(1, kEscape);
    return esc;
  }

  void loadCharSet(CharSet set);
  std::bitset<256> inputCharSet;

  std::string inputLine(int col, int row, int maxLen, const std::string& initial, bool upperCase);
  // itemText (may be null) receives the accepted value right-aligned in the
  // five characters before its last one.
  bool inputNumber(int& variable, int min, int max, int col, int row, const std::string& label,
                   std::string* itemText);
  // With abortable set, a ^U typed while it waits answers Esc.
  uint8_t askYesNo(int row, const std::string& question, bool abortable = false);

  // Settings prompts: each asks in a framed box and applies the answer.
  void promptCopies();
  void promptFirstPage();
  void promptLastPage();
  void promptLeftMargin();
  void promptRightMargin();
  void promptTabSize();
  void promptTopMargin();
  void promptBottomMargin();
  void promptPageLength();
  void promptUndoLimit();
  void promptTextColor();
  void promptBlockColor();
  void promptHighlightColor();
  void promptNormalColor();
  void promptFrameColor();
  void promptGoToLine();
  void promptGoToColumn();
  // The marker number for going to a marker ("Which marker: ") or setting
  // one ("Select marker: "), into lastMarker; false when cancelled.
  bool promptMarker(bool goTo);

  // Numbers asked last by the go-to prompts.
  int lastLine = 1;
  int lastColumn = 1;
  int lastMarker = 1;

 private:
  // Draws the box of a settings prompt, runs the number field in it and
  // removes the box again.
  bool numberBox(int& variable, int min, int max, int boxCol, int boxRow, int width, const std::string& label,
                 std::string* itemText);
  Editor& ed_;
};

}  // namespace brimol
