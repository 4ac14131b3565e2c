/*
 * Reads values from the user in small screen boxes: a one-line text field with editing keys, a
 * bounded number field, and a yes/no question. Each input turns mouse-Enter on while it waits and
 * off afterwards. On leaving, it restores the cursor position and hides the cursor while the menu
 * is on screen. loadCharSet() decides which typed characters inputLine() takes. The settings
 * prompts wrap inputNumber() in a box through numberBox(), then store an accepted value in
 * Settings or the formatter and in the menu item that shows it.
 */
#include "ui/prompts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDel = 127;
constexpr uint8_t kCtrlD = 4;
constexpr uint8_t kCtrlQ = 17;
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kCtrlV = 22;

uint8_t upperKey(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

// Pads on the left to at least width characters but never cuts a longer number, so callers that
// need exactly five take substr(0, 5).
std::string rightAligned(long v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*ld", width, v);
  return buf;
}

}  // namespace

// Rebuilds the set from empty. The file-name sets hold no lower-case letters, so they suit fields
// read with upperCase; kFreeText admits every code except the three reset below.
void Prompts::loadCharSet(CharSet set) {
  inputCharSet.reset();
  auto add = [&](const char* chars) {
    for (const char* p = chars; *p; ++p) inputCharSet.set(static_cast<unsigned char>(*p));
  };
  auto range = [&](int a, int b) {
    for (int c = a; c <= b; ++c) inputCharSet.set(static_cast<std::size_t>(c));
  };
  switch (set) {
    case CharSet::kFileName:
    case CharSet::kFileNameWild:
      add("!#$%&()-.:@\\_{}");
      range('0', '9');
      range('A', 'Z');
      if (set == CharSet::kFileNameWild) add("*?");
      break;
    case CharSet::kPrintable: range(0x20, 0x7F); break;
    case CharSet::kSearchOptions:
      range('0', '9');
      add("BGNUW");
      break;
    case CharSet::kFreeText:
      inputCharSet.set();
      inputCharSet.reset(0x0A);
      inputCharSet.reset(0x0D);
      inputCharSet.reset(0x8D);
      break;
  }
}

std::string Prompts::inputLine(int col, int row, int maxLen, const std::string& initial, bool upperCase) {
  Keyboard& keys = ed_.keys;
  Video& video = ed_.video;
  Platform& p = ed_.platform;
  keys.mouseEnterOn();
  int savedRow = p.cursorRow(), savedCol = p.cursorCol();
  video.setCursorShape(video.overwriteShape);
  std::string text = initial.substr(0, 80);
  // pos is the 1-based cursor position in text, from 1 to size()+1. The field starts in overwrite
  // mode, and an accepted character typed first replaces the whole initial text; any other first
  // key, even a cursor move, keeps the text for editing.
  int pos = static_cast<int>(text.size()) + 1;
  bool insert = false;
  bool first = true;
  uint8_t key = 0;
  // The first character shown.  A text longer than the field (a full path
  // offered in a 40-column field) shows the part of maxLen characters
  // around the cursor, never drawing past the field; it scrolls only when
  // the cursor would leave it.  The cursor may stand just after the field,
  // as it does after a text that fills the field exactly.
  int shownFrom = 0;
  do {
    const int len = static_cast<int>(text.size());
    // Example with maxLen 40, a 60-character text and pos 61: the clamps give 0, then 0, then 20,
    // so characters 21 to 60 show and the cursor stands one column after the field. Ctrl-Q S then
    // brings shownFrom back to 0. The first clamp stops a shrinking text from leaving blanks at
    // the end of a scrolled field.
    shownFrom = std::min(shownFrom, std::max(0, len - maxLen));
    shownFrom = std::min(shownFrom, pos - 1);
    shownFrom = std::max(shownFrom, pos - 1 - maxLen);
    video.setOutputPosition(col, row);
    video.putString(text.substr(static_cast<std::size_t>(shownFrom), static_cast<std::size_t>(std::max(maxLen, 0))));
    // Blanks cover what deleted characters left on screen.
    for (int i = len - shownFrom; i < maxLen; ++i) video.putChar(' ');
    video.setCursorPosition(row, col + pos - 1 - shownFrom);
    key = keys.waitForKey();
    if (upperCase) key = upperKey(key);
    // File-name fields take this host's "/" for "\", so host paths can be
    // typed as they are; the field shows the DOS form.
    if (key == '/' && inputCharSet.test('\\') && !inputCharSet.test('/')) key = '\\';
    // Ctrl-Q takes a second key: S jumps to the start and D to the end. Any other second key moves
    // nothing, though Enter or Esc as the second key still ends the input.
    if (key == kCtrlQ) {
      key = keys.waitForKey();
      if (upperCase) key = upperKey(key);
      if (key == kCtrlS) pos = 1;
      else if (key == kCtrlD) pos = static_cast<int>(text.size()) + 1;
    } else if (key == kCtrlV) {
      insert = !insert;
      video.setCursorShape(insert ? video.insertShape : video.overwriteShape);
    } else if (key == kBackspace) {
      if (pos > 1) {
        text.erase(static_cast<std::size_t>(pos - 2), 1);
        --pos;
      }
    } else if (key == kDel) {
      if (pos <= static_cast<int>(text.size())) text.erase(static_cast<std::size_t>(pos - 1), 1);
    } else if (key == kCtrlS) {
      if (pos > 1) --pos;
    } else if (key == kCtrlD) {
      if (pos <= static_cast<int>(text.size())) ++pos;
    } else if (key != kEnter && key != kEsc && inputCharSet.test(key)) {
      int len = static_cast<int>(text.size());
      if (insert) {
        if (len < maxLen) {
          text.insert(text.begin() + (pos - 1), static_cast<char>(key));
          ++pos;
        }
      } else if (len < maxLen || first) {
        if (first) {
          text.clear();
          pos = 1;
        }
        if (pos <= static_cast<int>(text.size())) text[static_cast<std::size_t>(pos - 1)] = static_cast<char>(key);
        else text += static_cast<char>(key);
        ++pos;
      }
    }
    first = false;
  } while (key != kEnter && key != kEsc);
  if (ed_.menu.active) video.setCursorShape(kCursorHidden);
  else video.setModeCursor(ed_.win().overwrite);
  video.setCursorPosition(savedRow, savedCol);
  keys.mouseEnterOff();
  // Esc drops the edit and returns escapeString() in its place.
  return key == kEsc ? escapeString() : text;
}

bool Prompts::inputNumber(int& variable, int min, int max, int col, int row, const std::string& label,
                          std::string* itemText) {
  Keyboard& keys = ed_.keys;
  Video& video = ed_.video;
  Platform& p = ed_.platform;
  keys.mouseEnterOn();
  video.setCursorShape(video.overwriteShape);
  int savedRow = p.cursorRow(), savedCol = p.cursorCol();
  const Settings& s = ed_.settings;
  video.writeStringAt(label, row, col, s.dialogLabelColor());
  int valueCol = col + static_cast<int>(label.size());
  int value = variable;
  bool first = true;
  uint8_t key = 0;
  for (;;) {
    video.writeStringAt(rightAligned(value, 5).substr(0, 5), row, valueCol, s.dialogInteriorColor());
    video.setCursorPosition(row, valueCol + 4);
    key = keys.waitForKey();
    // The first digit replaces the shown value. Later digits append only while the value is below
    // 3276, so it stays at most 32759: 3275 then 9 gives 32759, and any further digits are
    // ignored. Backspace and Ctrl-S drop the last digit, so 123 becomes 12.
    if (key >= '0' && key <= '9') {
      if (first) value = 0;
      if (value < 3276) value = value * 10 + (key - '0');
    } else if (key == kBackspace || key == kCtrlS) {
      value /= 10;
    }
    first = false;
    if (key == kEnter) {
      // An out-of-range Enter beeps and keeps the field open.
      if (value < min || value > max) {
        p.beep(1200, 100);
        continue;
      }
      break;
    }
    if (key == kEsc) break;
  }
  // Esc leaves variable and the item text untouched. On acceptance, the value goes over the five
  // characters before the item's last one, as MenuTexts::setValue writes them.
  bool accepted = key == kEnter;
  if (accepted) {
    variable = value;
    if (itemText && itemText->size() >= 6)
      itemText->replace(itemText->size() - 6, 5, rightAligned(value, 5).substr(0, 5));
  }
  if (ed_.menu.active) video.setCursorShape(kCursorHidden);
  else if (!ed_.win().overwrite) video.setCursorShape(video.insertShape);
  video.setCursorPosition(savedRow, savedCol);
  keys.mouseEnterOff();
  return accepted;
}

uint8_t Prompts::askYesNo(int row, const std::string& question, bool abortable) {
  int len = static_cast<int>(question.size());
  // The box is centred on column 40. When it would cover the cursor (cursor row from row to
  // row+2), it moves below the cursor: a 30-character question at row 10 with the cursor on row 11
  // gives left 25, width 35 and top 12.
  int left = 40 - len / 2;
  int width = len + 5;
  int top = row;
  int cursorRow = ed_.platform.cursorRow();
  int d = cursorRow - row;
  if (d >= 0 && d <= 2) top = cursorRow + 1;
  Video& video = ed_.video;
  Keyboard& keys = ed_.keys;
  keys.mouseEnterOn();
  video.drawBox(left, top, width, 3);
  video.writeStringAt(question, top + 1, left + 2, ed_.settings.dialogLabelColor());
  uint8_t key;
  // Other keys are ignored; the answer comes back upper-cased as Y, N or Esc.
  do {
    key = upperKey(abortable ? keys.waitForKeyOrAbort() : keys.waitForKey());
  } while (key != 'Y' && key != 'N' && key != kEsc);
  video.removeBox(left, top, width, 3);
  keys.mouseEnterOff();
  return key;
}

// --- settings prompts -------------------------------------------------------------

bool Prompts::numberBox(int& variable, int min, int max, int boxCol, int boxRow, int width, const std::string& label,
                        std::string* itemText) {
  // The field sits inside the three-row box, two columns in from its left edge. The box is removed
  // whether or not the value was accepted.
  ed_.video.drawBox(boxCol, boxRow, width, 3);
  bool ok = inputNumber(variable, min, max, boxCol + 2, boxRow + 1, label, itemText);
  ed_.video.removeBox(boxCol, boxRow, width, 3);
  return ok;
}

void Prompts::promptCopies() {
  Settings& s = ed_.settings;
  numberBox(s.copies, 1, 1000, 18, 7, 36, "Number of copies to print: ", &ed_.menuTexts.item(menu::kPrint, 2));
}

void Prompts::promptFirstPage() {
  Settings& s = ed_.settings;
  numberBox(s.firstPage, 1, 1000, 18, 8, 30, "First page to print: ", &ed_.menuTexts.item(menu::kPrint, 3));
}

void Prompts::promptLastPage() {
  // The lower bound is the first page, so the last page cannot be set before it.
  Settings& s = ed_.settings;
  numberBox(s.lastPage, s.firstPage, 1000, 18, 9, 30, "Last page to print: ",
            &ed_.menuTexts.item(menu::kPrint, 4));
}

void Prompts::promptLeftMargin() {
  Settings& s = ed_.settings;
  // Works on a copy: the setting and Print item 11 change only when the box is accepted and the
  // formatter takes the margin. The upper bound is one less than the current window's right
  // margin. A cursor left of the window's left margin is moved onto it, and the screen is redrawn
  // either way.
  int v = s.leftMargin;
  if (numberBox(v, 0, ed_.win().rightMargin - 1, 18, 16, 26, "New left margin: ", nullptr) &&
      ed_.format.setLeftMargin(v)) {
    s.leftMargin = v;
    ed_.menuTexts.setValue(menu::kPrint, 11, v);
    EditWindow& w = ed_.win();
    if (w.cursorCol < w.leftMargin) w.cursorCol = w.leftMargin;
  }
  ed_.render.refresh();
}

void Prompts::promptRightMargin() {
  Settings& s = ed_.settings;
  int v = s.rightMargin;
  if (numberBox(v, ed_.win().leftMargin + 1, 255, 18, 17, 27, "New right margin: ", nullptr) &&
      ed_.format.setRightMargin(v)) {
    s.rightMargin = v;
    ed_.menuTexts.setValue(menu::kPrint, 12, v);
  }
  ed_.render.refresh();
}

void Prompts::promptTabSize() {
  Settings& s = ed_.settings;
  numberBox(s.tabSize, 0, 255, 18, 15, 27, "New tab size:   ", &ed_.menuTexts.item(menu::kDefaults, 10));
  // The ruler is redrawn whether or not a new size was entered.
  ed_.status.drawRuler(s.tabSize);
  ed_.render.refresh();
}

void Prompts::promptTopMargin() {
  int v = ed_.settings.topMargin;
  // The Print item changes only after the formatter accepts the value.
  if (numberBox(v, 0, 32767, 18, 13, 27, "New top margin:   ", nullptr) && ed_.format.setTopMargin(v))
    ed_.menuTexts.setValue(menu::kPrint, 8, v);
}

void Prompts::promptBottomMargin() {
  int v = ed_.settings.bottomMargin;
  if (numberBox(v, 0, 32767, 18, 14, 27, "New bottom margin:", nullptr) && ed_.format.setBottomMargin(v))
    ed_.menuTexts.setValue(menu::kPrint, 9, v);
}

void Prompts::promptPageLength() {
  int v = ed_.settings.pageLength;
  if (numberBox(v, 0, 32767, 18, 15, 27, "New page length:  ", nullptr) && ed_.format.setPageLength(v))
    ed_.menuTexts.setValue(menu::kPrint, 10, v);
}

void Prompts::promptUndoLimit() {
  Settings& s = ed_.settings;
  if (numberBox(s.undoLimit, 1, 255, 18, 16, 25, "New undo limit: ", &ed_.menuTexts.item(menu::kDefaults, 11)))
    ed_.lines.setUndeleteLimit(s.undoLimit);
}

void Prompts::promptTextColor() {
  Settings& s = ed_.settings;
  int v = s.textColor;
  if (numberBox(v, 1, 127, 18, 17, 25, "New text color: ", &ed_.menuTexts.item(menu::kDefaults, 12))) {
    // Text and block colours are kept apart: entering the other's colour stores the next one up,
    // so 14 against a block colour of 14 stores 15.
    if (v == s.blockColor) ++v;
    s.textColor = static_cast<uint8_t>(v);
  }
}

void Prompts::promptBlockColor() {
  Settings& s = ed_.settings;
  int v = s.blockColor;
  if (numberBox(v, 1, 127, 18, 18, 26, "New block color: ", &ed_.menuTexts.item(menu::kDefaults, 13))) {
    if (v == s.textColor) ++v;
    s.blockColor = static_cast<uint8_t>(v);
  }
}

void Prompts::promptHighlightColor() {
  Settings& s = ed_.settings;
  int v = s.highlightMenuColor;
  if (numberBox(v, 1, 127, 18, 19, 32, "New Menu hilite color: ", &ed_.menuTexts.item(menu::kDefaults, 14)))
    s.highlightMenuColor = static_cast<uint8_t>(v);
}

void Prompts::promptNormalColor() {
  Settings& s = ed_.settings;
  int v = s.normalMenuColor;
  if (numberBox(v, 1, 127, 18, 20, 25, "New Menu color: ", &ed_.menuTexts.item(menu::kDefaults, 15))) {
    s.normalMenuColor = static_cast<uint8_t>(v);
    // Boxes drawn afterwards use the new normal colour for both frame and interior.
    ed_.video.frameAttr = ed_.video.interiorAttr = s.normalMenuColor;
  }
}

void Prompts::promptFrameColor() {
  Settings& s = ed_.settings;
  int v = s.frameMenuColor;
  if (numberBox(v, 1, 127, 18, 21, 33, "New Menu frame color: ", &ed_.menuTexts.item(menu::kDefaults, 16)))
    s.frameMenuColor = static_cast<uint8_t>(v);
}

void Prompts::promptGoToLine() {
  // No menu item shows the line, so a blank scratch string receives the text inputNumber writes.
  // lastLine keeps the last line asked for, and the field offers it next time.
  std::string scratch(10, ' ');
  if (numberBox(lastLine, 1, 30000, 39, 10, 21, "Which line: ", &scratch)) ed_.cursor.goToLine(lastLine);
  ed_.render.refresh();
}

bool Prompts::promptMarker(bool goTo) {
  std::string scratch(10, ' ');
  // Returns whether a marker was chosen; the choice stays in lastMarker. goTo changes only the box
  // position and the label.
  if (goTo) return numberBox(lastMarker, 1, 9, 27, 11, 23, "Which marker: ", &scratch);
  return numberBox(lastMarker, 1, 9, 27, 12, 24, "Select marker: ", &scratch);
}

void Prompts::promptGoToColumn() {
  std::string scratch(10, ' ');
  if (numberBox(lastColumn, 1, 255, 27, 10, 23, "Which column: ", &scratch)) ed_.cursor.goToColumn(lastColumn);
  ed_.render.refresh();
}

}  // namespace brimol
