#include "search/find_replace.h"

#include <algorithm>
#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

constexpr const char* kLegend = "G: Global  B: Backwards  U: Ignore Case  W: Whole Word  N: No Confirm";
constexpr int kBoxCol = 2;
constexpr int kBoxRow = 10;
constexpr int kBoxWidth = 75;
constexpr int kQuestionRow = 14;

uint8_t clampColumn(int v) { return static_cast<uint8_t>(std::clamp(v, 0, LineStore::kMaxColumn)); }

}  // namespace

ParsedSearchOptions parseSearchOptions(const std::string& options) {
  ParsedSearchOptions o;
  auto has = [&](char c) { return options.find(c) != std::string::npos; };
  o.global = has('G');
  o.backwards = has('B');
  o.ignoreCase = has('U');
  o.wholeWord = has('W');
  o.noConfirm = has('N');
  auto d = options.find_first_of("0123456789");
  if (d != std::string::npos) {
    long n = 0;
    for (; d < options.size() && options[d] >= '0' && options[d] <= '9'; ++d) {
      n = n * 10 + (options[d] - '0');
      if (n > 32767) break;
    }
    // No count, 0, or a number a 16-bit count cannot hold: one pass.
    if (n >= 1 && n <= 32767) o.count = static_cast<int>(n);
  }
  return o;
}

void FindReplace::reset() {
  replacement.clear();
  lastWasReplace = false;
  notFound = false;
}

// --- the commands -------------------------------------------------------------

template <typename F>
void FindReplace::runCommand(F body) {
  Video& video = ed_.video;
  const uint16_t shape = video.cursorShape();
  body();
  video.setCursorShape(shape);
  // A second window on the same document shows the replaced text too.
  Windows& ws = ed_.windows;
  EditWindow& cur = ed_.win();
  if (ws.secondWindowOpen && !ws.zoomed && cur.next && cur.next != &cur && cur.next->documentId == cur.documentId)
    ed_.render.drawWindow(*cur.next);
  ed_.status.drawStatusLine(cur);
  ed_.render.refresh();
}

void FindReplace::findCommand() {
  runCommand([&] {
    if (promptTexts(false)) find();
  });
}

void FindReplace::replaceCommand() {
  runCommand([&] {
    if (promptTexts(true)) findAndReplace();
  });
}

void FindReplace::repeatCommand() {
  runCommand([&] {
    if (lastWasReplace) findAndReplace();
    else find();
  });
}

// --- prompts --------------------------------------------------------------------

bool FindReplace::promptOptions(int row) {
  Video& video = ed_.video;
  Prompts& prompts = ed_.prompts;
  const uint8_t label = ed_.settings.dialogLabelColor();
  video.writeStringAt("Options:", row, 4, label);
  video.writeStringAt(kLegend, row + 1, 4, label);
  prompts.loadCharSet(CharSet::kSearchOptions);
  std::string o = prompts.inputLine(13, row, kOptionsField, ed_.findTexts.options, true);
  if (o == Prompts::escapeString()) {
    ed_.findTexts.options.clear();
    return false;
  }
  ed_.findTexts.options = o;
  return true;
}

// The Find box, with the "Replace with:" field between the text and the
// options when withReplacement is set.  False when the command ends here
// (Esc in a field, or no text to find).
bool FindReplace::promptTexts(bool withReplacement) {
  Video& video = ed_.video;
  Prompts& prompts = ed_.prompts;
  FindTexts& t = ed_.findTexts;
  const uint8_t label = ed_.settings.dialogLabelColor();
  const int height = withReplacement ? 6 : 5;
  video.drawBox(kBoxCol, kBoxRow, kBoxWidth, height);
  video.writeStringAt("Find:", 11, 4, label);
  prompts.loadCharSet(CharSet::kFreeText);
  std::string s = prompts.inputLine(10, 11, kFindField, t.text, false);
  bool ok = false;
  if (s == Prompts::escapeString()) {
    t.text.clear();
  } else {
    t.text = s;
    if (t.text.empty()) {
      // Nothing to find: the command ends.
    } else if (!withReplacement) {
      ok = promptOptions(12);
    } else {
      video.writeStringAt("Replace with:", 12, 4, label);
      std::string r = prompts.inputLine(18, 12, kReplaceField, replacement, false);
      if (r == Prompts::escapeString()) {
        replacement.clear();
      } else {
        replacement = r;
        ok = promptOptions(13);
      }
    }
  }
  prompts.loadCharSet(CharSet::kPrintable);
  video.removeBox(kBoxCol, kBoxRow, kBoxWidth, height);
  return ok;
}

// --- cursor and view ------------------------------------------------------------

void FindReplace::placeMatch(LineRecord* line, int col) {
  EditWindow& w = ed_.win();
  w.topLine = w.currentLine = line;
  w.cursorRow = 1;
  w.cursorCol = std::max(1, col);
  int k = w.textRows() / 2;
  if (k > 5) k -= 3;
  for (; k > 0 && w.topLine->prev; --k) {
    w.topLine = w.topLine->prev;
    ++w.cursorRow;
  }
}

void FindReplace::stepToNextLine(EditWindow& w) {
  w.currentLine = w.currentLine->next;
  w.cursorCol = 1;
  if (w.cursorRow < w.textRows()) ++w.cursorRow;
  else w.topLine = w.topLine->next;
}

// --- find -----------------------------------------------------------------------

void FindReplace::find() {
  const FindTexts& t = ed_.findTexts;
  if (t.text.empty()) return;
  lastWasReplace = false;
  notFound = false;
  const ParsedSearchOptions o = parseSearchOptions(t.options);
  const SearchOptions so{o.ignoreCase, o.wholeWord};
  EditWindow& w = ed_.win();
  if (o.global) {
    if (o.backwards) ed_.cursor.endOfFile();
    else ed_.cursor.topOfFile();
  }
  for (int pass = 0; pass < o.count; ++pass) {
    bool lastPass = false;
    // The search starts next to the cursor, so that the occurrence at the
    // cursor is passed over.
    int col = o.backwards ? w.cursorCol - 1 : w.cursorCol + 1;
    if (w.cursorCol > w.currentLine->capacity) {
      // Past the end of the line's buffer there is no occurrence at the
      // cursor to pass over: forwards the search goes on from the start of
      // the next line, backwards from the end of this one.
      if (w.currentLine->next) {
        stepToNextLine(w);
        col = o.backwards ? 0 : 1;
      } else {
        w.cursorCol = w.currentLine->capacity;
        col = o.backwards ? w.cursorCol : w.cursorCol + 1;
        lastPass = true;
      }
    }
    LineRecord* line = o.backwards ? searchBackward(w.currentLine, t.text, col, so)
                                   : searchForward(w.currentLine, t.text, col, so);
    if (!line) {
      notFound = true;
      if (!ed_.keys.abortRequested) ed_.messages.reportFresh(msg::kNotFound);
      return;
    }
    placeMatch(line, col);
    ed_.render.refresh();
    if (lastPass) break;
  }
}

// --- find and replace -----------------------------------------------------------

bool FindReplace::replaceAtCursor() {
  EditWindow& w = ed_.win();
  LineRecord& line = *w.currentLine;
  const std::string& find = ed_.findTexts.text;
  const int c = w.cursorCol;
  const int len = static_cast<int>(find.size());
  const int r = static_cast<int>(replacement.size());
  const int cap = line.capacity;
  if (r > LineStore::kMaxColumn) {
    ed_.messages.reportFresh(msg::kLineTooLong);
    return false;
  }
  // The line as it will read: the text before the occurrence, the
  // replacement, the rest of the buffer after the occurrence.
  uint8_t next[2 * LineStore::kMaxColumn + 2];
  std::memset(next, ' ', sizeof next);
  std::memcpy(next + 1, line.text + 1, static_cast<std::size_t>(c - 1));
  std::memcpy(next + c, replacement.data(), static_cast<std::size_t>(r));
  const int tail = std::max(0, cap - (c + len) + 1);
  std::memcpy(next + c + r, line.text + c + len, static_cast<std::size_t>(tail));
  int newLength = c - 1 + r + tail;
  while (newLength > 0 && next[newLength] == ' ') --newLength;
  // Nothing changes unless the line can take the result.
  if (newLength > LineStore::kMaxColumn) {
    ed_.messages.reportFresh(msg::kLineTooLong);
    return false;
  }
  if (newLength > cap && !ed_.lines.fitLineBuffer(&line, newLength)) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return false;
  }
  const bool wasBreak = line.isPageBreak();
  const int newCap = line.capacity;
  std::memcpy(line.text + 1, next + 1, static_cast<std::size_t>(newCap));
  // The block keeps its characters: columns after the occurrence move with
  // the text; a block that begins at the occurrence begins at the
  // replacement, and one that ends with it ends with the replacement.
  if (line.blockStart + line.blockEnd != 0) {
    const int d = r - len;
    const int s = line.blockStart, e = line.blockEnd;
    const bool endAtBufferEnd = e == cap;
    int ns = s, ne = e;
    if (s >= c + len) ns = s + d;
    else if (s > c) ns = std::min(s, c + r);
    if (e >= c + len) ne = e + d;
    else if (e == c + len - 1) ne = c + r - 1;
    else if (e >= c) ne = std::min(e, c + r - 1);
    if (endAtBufferEnd || ne > newCap) ne = newCap;
    line.blockStart = clampColumn(ns);
    line.blockEnd = clampColumn(ne);
  }
  if (wasBreak != line.isPageBreak()) ed_.lines.layoutChanged();
  ed_.doc.setChanged();
  return true;
}

void FindReplace::findAndReplace() {
  const FindTexts& t = ed_.findTexts;
  if (t.text.empty()) return;
  lastWasReplace = true;
  notFound = true;
  const ParsedSearchOptions o = parseSearchOptions(t.options);
  const SearchOptions so{o.ignoreCase, o.wholeWord};
  const int len = static_cast<int>(t.text.size());
  const int r = static_cast<int>(replacement.size());
  EditWindow& w = ed_.win();
  Keyboard& keys = ed_.keys;
  int count = o.count;
  if (o.global) {
    if (o.backwards) ed_.cursor.endOfFile();
    else ed_.cursor.topOfFile();
    count = kMaxReplacements;
  }
  if (w.cursorCol > w.currentLine->capacity) {
    if (w.currentLine->next) {
      stepToNextLine(w);
    } else {
      w.cursorCol = w.currentLine->capacity;
      count = 1;
    }
  }
  // Where the next pass searches from: the cursor, except where the
  // cursor cannot express it (backwards past column 1 of a line).
  LineRecord* fromLine = w.currentLine;
  int fromCol = w.cursorCol;
  bool more = true;  // the passes did not stop before their count ran out
  int pass = 0;
  for (; pass < count; ++pass) {
    int col = fromCol;
    LineRecord* line = o.backwards ? searchBackward(fromLine, t.text, col, so) : searchForward(fromLine, t.text, col, so);
    if (!line) break;
    w.topLine = w.currentLine = line;
    w.cursorRow = 1;
    w.cursorCol = std::max(1, col);
    notFound = false;
    bool replaced = false;
    if (o.noConfirm) {
      // ^U, typed while a long replace runs, stops it before the next
      // replacement.
      keys.translateOneKey();
      if (keys.abortRequested) return;
      if (!replaceAtCursor()) return;
      replaced = true;
    } else {
      // A ^U typed while the last replacement was made ends the command
      // before the next question, as one typed at the question does.
      if (keys.abortRequested) return;
      placeMatch(line, col);
      ed_.lines.recomputeCursorRows();
      ed_.render.refresh();
      const uint8_t answer = ed_.prompts.askYesNo(kQuestionRow, "Replace? (Y/N)", true);
      if (answer == Prompts::kEscape || keys.abortRequested) return;
      if (answer == 'Y') {
        if (!replaceAtCursor()) return;
        replaced = true;
      }
      ed_.render.drawWindow(w);
    }
    // On after the text just handled.
    fromLine = w.currentLine;
    if (o.backwards) {
      if (w.cursorCol > 1) {
        fromCol = --w.cursorCol;
      } else if (w.currentLine->prev) {
        // Column 1: the search goes on at the end of the line above.
        fromLine = w.currentLine->prev;
        fromCol = LineStore::kMaxColumn;
      } else {
        more = false;
        break;
      }
    } else {
      w.cursorCol += replaced ? r : len;
      if (w.cursorCol > w.currentLine->capacity) {
        if (w.currentLine->next) {
          stepToNextLine(w);
          fromLine = w.currentLine;
        } else {
          w.cursorCol = w.currentLine->capacity;
          more = false;
          break;
        }
      }
      fromCol = w.cursorCol;
    }
  }
  if (notFound) {
    ed_.messages.reportFresh(msg::kNotFound);
    return;
  }
  // Replace throughout stops at its limit: say so when occurrences remain.
  if (o.global && more && pass == count) {
    int col = fromCol;
    if (o.backwards ? searchBackward(fromLine, t.text, col, so) : searchForward(fromLine, t.text, col, so))
      ed_.messages.reportFresh(msg::kReplaceLimit);
  }
}

}  // namespace brimol
