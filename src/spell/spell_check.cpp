/*
 * Walks the text word by word from the cursor, or from the start of a shown block, to the end of
 * the document or of the marked block, and lets the user deal with each word the dictionaries do
 * not know. run sets up the dictionaries, picks the range and hands over to wordLoop, which
 * alternates findNextWord and isKnownWord and calls handleUnknownWord for each miss; finish and a
 * refresh close the check. The walk keeps its place in the window's cursor and in prev_, the
 * upper-cased character before the cursor, which decides where a word may start. wordStart_, word_
 * and unknown_ describe the current word for the box of choices, the sound-alike list, the
 * correction prompt and replaceWord. A key typed during the walk, or Esc or ^U in a box, ends the
 * check through keys.abortRequested.
 */
#include "spell/spell_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/editor.h"
#include "spell/suggest.h"

namespace brimol {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kCtrlC = 3;   // PgDn
constexpr uint8_t kCtrlE = 5;   // Up
constexpr uint8_t kCtrlR = 18;  // PgUp
constexpr uint8_t kCtrlX = 24;  // Down
// The highest column a line may reach; clampColumn keeps block marks between 0 and this.
constexpr int kMaxColumn = 255;

const char kProgress[] = " Spelling check in progress";

constexpr int kBoxWidth = 34;
constexpr int kWordBoxHeight = 7;
constexpr int kListBoxHeight = 8;

const std::string kWordBoxTexts[6] = {
    std::string(5, '\xC4') + " Word not recognized " + std::string(5, '\xC4'),
    " S: Skip once                  ",
    " I: Ignore for this Spellcheck ",
    " L: List sound-alike words     ",
    " E: Edit from keyboard         ",
    " A: Add to dictionary          ",
};

// The lines on the list box's border that tell whether more entries lie
// above or below the six shown.
const std::string kMoreBoth = std::string(3, '\xC4') + " PgUp,PgDn,\x18,\x19 for more " + std::string(4, '\xC4');
const std::string kMoreAbove = std::string(5, '\xC4') + " PgUp or \x18 for more " + std::string(6, '\xC4');
const std::string kMoreBelow = std::string(5, '\xC4') + " PgDn or \x19 for more " + std::string(6, '\xC4');
// A plain border, used when every entry fits.
const std::string kMoreNone = std::string(31, '\xC4');

// Only ASCII a to z are raised; every other byte passes through unchanged.
uint8_t upperChar(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }
// Word characters are compared in upper case.
bool isWordChar(uint8_t upper) { return (upper >= 'A' && upper <= 'Z') || upper == '\''; }
// std::clamp keeps the value in 0..255 before it is narrowed to a byte.
uint8_t clampColumn(int v) { return static_cast<uint8_t>(std::clamp(v, 0, kMaxColumn)); }

}  // namespace

void SpellCheck::writeDirect(const std::string& s, int row, int col, uint8_t attr) {
  ed_.video.writeStringAt(s, row, col, attr);
  // Marking the shadow stale makes the next refresh redraw these cells, which removes the
  // highlight.
  ed_.video.invalidateShadow(row, col, static_cast<int>(s.size()));
}

void SpellCheck::showProgress() { ed_.video.writeStringAt(kProgress, 1, 1, ed_.settings.highlightMenuColor); }

// --- the check -------------------------------------------------------------------

void SpellCheck::run() {
  Video& video = ed_.video;
  // The shape is saved before it is hidden and is restored once the check has finished.
  uint16_t savedShape = video.cursorShape();
  video.setCursorShape(kCursorHidden);
  video.writeStringAt(" Initializing dictionary...", 1, 1, ed_.settings.highlightMenuColor);
  ed_.dictionaries.setUp();
  EditWindow* before = ed_.windows.current;
  chooseRange();
  // A switch to the other window brings its cursor shape along.
  if (ed_.windows.current != before) savedShape = video.cursorShape();
  video.setCursorShape(kCursorHidden);
  // A cursor in the middle of a word moves back to the word's start, so the whole word is checked.
  backToWordStart();
  wordLoop();
  ed_.dictionaries.finish();
  video.setCursorShape(savedShape);
  ed_.render.refresh();
}

void SpellCheck::chooseRange() {
  // A null blockEnd_ means the check runs on to the end of the document.
  blockEnd_ = nullptr;
  BlockMarks& b = ed_.block;
  // Only a block with both marks and marked complete limits the check.
  if (!b.begin || !b.end || !b.complete) return;
  blockEnd_ = b.end;
  // The check starts at the block's beginning when a window shows the
  // block; otherwise it runs from the cursor, still ending at the block.
  if (ed_.blocks.windowHolding(b.end)) ed_.blocks.goToBegin();
}

void SpellCheck::backToWordStart() {
  EditWindow& w = ed_.win();
  int c = w.cursorCol;
  while (c >= 1 && isWordChar(upperChar(w.currentLine->at(c)))) --c;
  // The scan stops at column 0 or at the first character that is not part of a word. In "the cat"
  // with the cursor on 'a' (column 6), the scan passes 'a' and 'c', stops at the space in column
  // 4, and the cursor goes to column 5.
  w.cursorCol = c + 1;
}

void SpellCheck::wordLoop() {
  EditWindow& w = ed_.win();
  Keyboard& keys = ed_.keys;
  // Column 1 counts as following a space, so a letter there can start a word.
  prev_ = w.cursorCol == 1 ? ' ' : upperChar(w.currentLine->at(w.cursorCol - 1));
  ed_.render.refresh();
  showProgress();
  for (;;) {
    bool found = findNextWord();
    // Keys are checked after every word, so typing interrupts even a long run of known words.
    if (userKeyWaiting()) {
      discardUserKeys();
      if (ed_.prompts.askYesNo(10, "Abort spelling check (Y/N)? ") == 'Y') {
        keys.abortRequested = true;
        break;
      }
      ed_.video.setCursorShape(kCursorHidden);
      showProgress();
      // Answering no clears any abort that the keys left set.
      keys.abortRequested = false;
    }
    if (!found) break;
    if (ed_.dictionaries.isKnownWord(word_)) continue;
    if (!handleUnknownWord()) break;
    ed_.video.setCursorShape(kCursorHidden);
    ed_.render.refresh();
    showProgress();
  }
  // The walk may have left the cursor just past the end of a line's buffer.
  if (w.cursorCol > w.currentLine->capacity) w.cursorCol = w.currentLine->capacity;
}

bool SpellCheck::userKeyWaiting() {
  // A key counts as the user's when the hardware has one, or when the queue holds more codes than
  // a playing macro accounts for.
  return ed_.platform.keyWaiting() || ed_.keys.size() > ed_.keys.macroPending;
}

void SpellCheck::discardUserKeys() {
  Platform& p = ed_.platform;
  while (p.keyWaiting()) p.readKey();
  // Codes typed ahead follow those of a playing macro in the queue.
  Keyboard& k = ed_.keys;
  int excess = k.size() - k.macroPending;
  // The typed-ahead codes are dropped by moving the write index back over them, modulo the ring
  // size. For example, writeIndex 2 with excess 5 wraps to kRingSize - 3.
  if (excess > 0) k.writeIndex = (k.writeIndex - excess + Keyboard::kRingSize) % Keyboard::kRingSize;
}

// --- finding words ---------------------------------------------------------------

void SpellCheck::nextLine() {
  EditWindow& w = ed_.win();
  // Callers must make sure the next line exists; findNextWord tests next before it calls this.
  w.currentLine = w.currentLine->next;
  w.cursorCol = 1;
  // The cursor row grows until it passes the middle of the window; then the
  // window scrolls.
  if (w.cursorRow <= w.textRows() / 2 || !w.topLine->next) ++w.cursorRow;
  else w.topLine = w.topLine->next;
  // lineInPage counts the lines passed, and findNextWord shows it in the status line.
  ++w.lineInPage;
}

bool SpellCheck::findNextWord() {
  EditWindow& w = ed_.win();
  // The range ends on the block's last line once the cursor reaches the block's end column.
  auto rangeEnded = [&] { return w.currentLine == blockEnd_ && w.cursorCol >= blockEnd_->blockEnd; };
  for (;;) {
    if (rangeEnded()) return false;
    // A cursor past the buffer's capacity means the line is used up.
    while (w.cursorCol > w.currentLine->capacity) {
      if (!w.currentLine->next) return false;
      nextLine();
      if (rangeEnded()) return false;
      char num[8];
      // Taking the value modulo 100000 keeps it within the five digits written at column 67 of row
      // 1.
      std::snprintf(num, sizeof num, "%5d", w.lineInPage % 100000);
      ed_.video.writeRun(reinterpret_cast<const uint8_t*>(num), 5, 67, 1, ed_.settings.blockColor,
                         Renderer::kControlAttr, false);
      // Each new line starts as if it followed a space.
      prev_ = ' ';
    }
    const LineRecord* l = w.currentLine;
    // On the block's last line no word starting past the block is taken.
    int limit = l->capacity;
    if (l == blockEnd_ && l->blockEnd < limit) limit = l->blockEnd;
    int c = w.cursorCol;
    bool started = false;
    for (; c <= limit; ++c) {
      uint8_t ch = upperChar(l->text[c]);
      // An apostrophe never starts a word. A letter starts one after any character that is not
      // part of a word, or after an apostrophe, so in 'Hello the H starts the word.
      bool start = ch != '\'' && (!isWordChar(prev_) || prev_ == '\'');
      if (start && ch >= 'A' && ch <= 'Z') {
        started = true;
        break;
      }
      prev_ = ch;
    }
    // With no start found, c is limit + 1. That either passes the buffer's end, which moves on to
    // the next line, or reaches the block's end, which ends the range.
    if (!started) {
      w.cursorCol = c;
      continue;
    }
    wordStart_ = c;
    // A word that starts inside the limit is read to its end, even past the block's last column.
    while (c <= l->capacity && isWordChar(upperChar(l->text[c]))) {
      prev_ = upperChar(l->text[c]);
      ++c;
    }
    w.cursorCol = c;
    int len = c - wordStart_;
    // Words longer than kMaxCheckedWord are cut and left untrimmed.
    bool cut = len > dict::kMaxCheckedWord;
    word_.assign(reinterpret_cast<const char*>(l->text + wordStart_),
                 static_cast<std::size_t>(cut ? dict::kMaxCheckedWord : len));
    if (!cut) {
      // A possessive 's and a final apostrophe are not part of the word.
      std::size_t n = word_.size();
      // "John's" becomes "John". The cursor steps back with the cut, so the highlight and
      // replaceWord, which measure the word from wordStart_ to the cursor, leave the 's alone.
      if (n > 2 && word_[n - 2] == '\'' && (word_[n - 1] == 's' || word_[n - 1] == 'S')) {
        word_.resize(n - 2);
        w.cursorCol -= 2;
      }
      if (!word_.empty() && word_.back() == '\'') {
        word_.pop_back();
        w.cursorCol -= 1;
      }
    }
    return true;
  }
}

// --- an unknown word ---------------------------------------------------------------

void SpellCheck::highlightWord() {
  EditWindow& w = ed_.win();
  // Screen column of the word's start. With wordStart_ 90 and firstColumn 90 this is 1; a word
  // outside columns 1 to 80 is not highlighted.
  int col = wordStart_ - w.firstColumn + 1;
  if (col < 1 || col > 80) return;
  // The highlight is cut at screen column 80.
  int len = std::min(w.cursorCol - wordStart_, 80 - col + 1);
  std::string s(reinterpret_cast<const char*>(w.currentLine->text + wordStart_), static_cast<std::size_t>(len));
  writeDirect(s, w.rulerRow + w.cursorRow, col, ed_.settings.highlightMenuColor);
}

bool SpellCheck::handleUnknownWord() {
  EditWindow& w = ed_.win();
  Keyboard& keys = ed_.keys;
  // unknown_ keeps the word as typed: its case pattern governs replaceWord, and its length places
  // the box.
  unknown_ = word_;
  // A word far right is shown from screen column 1.
  w.firstColumn = w.cursorCol > 79 ? wordStart_ : 1;
  ed_.render.refresh();
  highlightWord();
  showProgress();
  for (;;) {
    int choice = wordBox();
    // An abort raised in the box or its sub-dialogs, or chosen there, ends the whole check.
    if (keys.abortRequested || choice == kAbort) {
      closeWordBox();
      return false;
    }
    switch (choice) {
      case kSkip: closeWordBox(); return true;
      case kIgnore:
        closeWordBox();
        // The ignored word joins the common table for the rest of this check.
        ed_.dictionaries.ignoreWord(word_);
        return true;
      case kList: {
        std::string chosen;
        if (soundAlikeList(chosen) && !keys.abortRequested) {
          closeWordBox();
          replaceWord(chosen);
          return true;
        }
        // Leaving the list by Esc or ^U returns to the box. The flag is cleared so that the check
        // goes on.
        keys.abortRequested = false;
        break;
      }
      case kEdit: {
        std::string typed;
        bool given = correctionPrompt(typed);
        if (!keys.abortRequested) {
          closeWordBox();
          if (given) {
            replaceWord(typed);
          } else {
            // No correction: the word stays as it is and is offered again.
            w.cursorCol = wordStart_;
            prev_ = ' ';
          }
          return true;
        }
        keys.abortRequested = false;
        break;
      }
      case kAdd:
        ed_.dictionaries.addToAuxiliary(word_);
        if (!keys.abortRequested) {
          closeWordBox();
          return true;
        }
        keys.abortRequested = false;
        break;
      default: break;
    }
    // Back to the box, with the word shown highlighted again.
    closeWordBox();
    ed_.video.setCursorShape(kCursorHidden);
    highlightWord();
  }
}

// Returns 0 when an abort is requested, which wordBox and the list treat like ^U.
uint8_t SpellCheck::readCode() {
  Keyboard& k = ed_.keys;
  for (;;) {
    if (k.abortRequested) return 0;
    if (k.translateOneKey()) {
      uint8_t c = k.dequeue();
      if (k.lastPasted()) continue;  // pasted text chooses nothing
      return c;
    }
    if (k.abortRequested) return 0;  // ^U was the key
    // Nothing decoded yet, so wait for input for the keyboard's idle time.
    ed_.platform.waitForInput(k.idleWaitMs());
  }
}

void SpellCheck::drawWordBoxLine(int i, int selected) {
  const Settings& s = ed_.settings;
  // Only the selected choice is drawn highlighted.
  ed_.video.writeStringAt(kWordBoxTexts[i], boxTop_ + i, boxLeft_ + 1,
                          i == selected ? s.highlightMenuColor : s.normalMenuColor);
}

int SpellCheck::wordBox() {
  EditWindow& w = ed_.win();
  int rows = ed_.platform.screenRows();
  // The box sits away from the word.
  int m = w.cursorCol - w.firstColumn - static_cast<int>(unknown_.size()) / 2;
  boxLeft_ = m > 80 / 2 ? 1 : 80 - kBoxWidth + 1;
  // A word in the lower half of the screen puts the box up at the ruler; otherwise it goes at the
  // bottom.
  boxAtRuler_ = w.rulerRow + w.cursorRow > rows / 2;
  boxTop_ = boxAtRuler_ ? w.rulerRow : rows - kWordBoxHeight + 1;
  // A low window's ruler is too near the bottom for the whole box.
  boxTop_ = std::min(boxTop_, rows - kWordBoxHeight + 1);
  // The word box saves the screen in the first area; the list and the prompts use the second, so
  // both can be open at once.
  ed_.video.useSecondSaveArea = false;
  ed_.video.drawBox(boxLeft_, boxTop_, kBoxWidth, kWordBoxHeight);
  wordBoxShown_ = true;
  // The highlight starts on Skip.
  int selected = 1;
  for (int i = 0; i <= 5; ++i) drawWordBoxLine(i, selected);
  for (;;) {
    uint8_t k = upperChar(readCode());
    switch (k) {
      case 0: return kAbort;  // ^U
      case kEsc: ed_.keys.abortRequested = true; return kAbort;
      case kEnter: return selected;
      case 'S': return kSkip;
      case 'I': return kIgnore;
      case 'L': return kList;
      case 'E': return kEdit;
      case 'A': return kAdd;
      case kCtrlE:
      case kCtrlX: {
        int old = selected;
        // The highlight wraps between choices 1 and 5; the title line is never selected.
        if (k == kCtrlE) selected = selected == 1 ? 5 : selected - 1;
        else selected = selected == 5 ? 1 : selected + 1;
        drawWordBoxLine(old, selected);
        drawWordBoxLine(selected, selected);
        break;
      }
      default: break;
    }
  }
}

void SpellCheck::closeWordBox() {
  // The flag keeps a box from being removed twice, since handleUnknownWord may close it both
  // before returning and on its way back to the box.
  if (!wordBoxShown_) return;
  ed_.video.useSecondSaveArea = false;
  ed_.video.removeBox(boxLeft_, boxTop_, kBoxWidth, kWordBoxHeight);
  wordBoxShown_ = false;
}

void SpellCheck::noAlternatives() {
  Video& video = ed_.video;
  video.useSecondSaveArea = true;
  video.drawBox(5, 13, 52, 3);
  video.writeStringAt("No alternatives found - Press any key to continue", 14, 7,
                      ed_.settings.dialogLabelColor());
  ed_.platform.readKey();
  video.removeBox(5, 13, 52, 3);
  video.useSecondSaveArea = false;
}

bool SpellCheck::soundAlikeList(std::string& chosen) {
  const dict::MainIndexEntry& bucket = ed_.dictionaries.lastBucket();
  // A count of zero means no last bucket, or an entry that lookupMain found unreadable and
  // emptied.
  if (bucket.count <= 0) {
    noAlternatives();
    return false;
  }
  EditWindow& w = ed_.win();
  const Settings& s = ed_.settings;
  Video& video = ed_.video;
  int rows = ed_.platform.screenRows();
  // Placed like the word box, then moved toward the middle so that the
  // word box still shows beside it.
  int left = boxLeft_ < 40 ? boxLeft_ + 4 : boxLeft_ - 4;
  bool below = boxAtRuler_;
  int top = below ? std::min(w.rulerRow + 4, rows - kListBoxHeight + 1) : rows - kListBoxHeight + 1 - 4;
  // The more-indicator sits on the border away from the word box: the bottom one when the list
  // hangs down, otherwise the top one.
  int indicatorRow = below ? top + kListBoxHeight - 1 : top;
  video.useSecondSaveArea = true;
  video.drawBox(left, top, kBoxWidth, kListBoxHeight);
  if (bucket.count > 50) video.writeStringAt("  Working...", top + 2, left + 2, s.normalMenuColor);
  BestList list = buildBestList(ed_.dictionaries.blockBuffer(), bucket, unknown_);
  if (list.count == 0) {
    video.removeBox(left, top, kBoxWidth, kListBoxHeight);
    video.useSecondSaveArea = false;
    noAlternatives();
    return false;
  }
  const int count = list.count;
  // f and l are the 1-based numbers of the first and last entries shown, and row is the
  // highlighted row (1 to 6).
  int f = 1, l = std::min(6, count), row = 1;
  auto draw = [&] {
    for (int i = 0; i < 6; ++i) {
      int idx = f + i;
      std::string text(32, ' ');
      uint8_t attr = s.normalMenuColor;
      if (idx <= l) {
        const std::string& word = list.words[static_cast<std::size_t>(idx - 1)];
        // Entries longer than 32 characters are cut to fit the box.
        text.replace(0, std::min<std::size_t>(word.size(), 32), word.substr(0, 32));
        if (i + 1 == row) attr = s.highlightMenuColor;
      }
      video.writeStringAt(text, top + 1 + i, left + 1, attr);
    }
    const std::string& more = f > 1 ? (l < count ? kMoreBoth : kMoreAbove) : (l < count ? kMoreBelow : kMoreNone);
    video.writeStringAt(more, indicatorRow, left + 1, video.frameAttr);
  };
  bool picked = false;
  for (;;) {
    draw();
    uint8_t k = upperChar(readCode());
    if (k == 0 || k == kEsc) break;
    if (k == kEnter) {
      // f + row - 2 is the zero-based index of the highlighted entry. With f 7 and row 2 it is 7,
      // the eighth word.
      chosen = list.words[static_cast<std::size_t>(f + row - 2)];
      while (!chosen.empty() && chosen.back() == ' ') chosen.pop_back();
      picked = true;
      break;
    }
    if (k == kCtrlR) {
      // PgUp goes back a page, stopping at the first entry: f 10 becomes 4, and l becomes the
      // lesser of 9 and count.
      f = std::max(f - 6, 1);
      l = std::min(f + 5, count);
      row = 1;
    } else if (k == kCtrlC) {
      if (count > 6) {
        // PgDn starts the next page after l. With 8 entries and entries 1 to 6 shown, it shows 7
        // and 8.
        f = std::min(l + 1, count);
        l = std::min(l + 6, count);
        row = 1;
      }
    } else if (k == kCtrlE) {
      if (row > 1) {
        --row;
      } else if (f > 1) {
        --f;
        // Scrolling up keeps at most six entries shown.
        if (l - f + 1 > 6) --l;
      }
    } else if (k == kCtrlX) {
      // The highlight moves down within the shown entries; at the last shown row the list scrolls
      // by one while entries remain.
      if (row < 6 && f + row <= l) {
        ++row;
      } else if (l < count) {
        ++f;
        ++l;
      }
    }
  }
  video.removeBox(left, top, kBoxWidth, kListBoxHeight);
  video.useSecondSaveArea = false;
  return picked;
}

bool SpellCheck::correctionPrompt(std::string& typed) {
  Video& video = ed_.video;
  const Settings& s = ed_.settings;
  video.useSecondSaveArea = true;
  video.drawBox(5, 13, 68, 3);
  video.writeStringAt("Enter correct spelling: ", 14, 7, s.dialogLabelColor());
  ed_.prompts.loadCharSet(CharSet::kFreeText);
  video.outputAttr = s.dialogInteriorColor();
  typed = ed_.prompts.inputLine(32, 14, 40, word_, false);
  video.removeBox(5, 13, 68, 3);
  video.useSecondSaveArea = false;
  // An Escape answer or an empty line gives no correction.
  return typed != Prompts::escapeString() && !typed.empty();
}

void SpellCheck::replaceWord(std::string newWord) {
  EditWindow& w = ed_.win();
  LineRecord* l = w.currentLine;
  // The word spans wordStart_ up to the cursor, so any trimmed 's or apostrophe is left out.
  const int oldLen = w.cursorCol - wordStart_;
  const std::string old(reinterpret_cast<const char*>(l->text + wordStart_), static_cast<std::size_t>(oldLen));
  // The word given back as it stands leaves the text untouched (its case
  // pattern would turn McDonald into Mcdonald); it is offered again.
  auto keep = [&] {
    w.cursorCol = wordStart_;
    prev_ = ' ';
  };
  if (newWord == old) return keep();
  // The replacement takes the case pattern of the unknown word: lower,
  // capitalised when it mixes cases, or as it is when it is all capitals.
  bool upper = false, lower = false;
  // All lower gives lower case, and mixed case gives a capitalised word; only when all the letters
  // are capitals does the replacement stay as given. So "Teh" with "the" gives "The".
  for (char c : unknown_) {
    if (c >= 'A' && c <= 'Z') upper = true;
    if (c >= 'a' && c <= 'z') lower = true;
  }
  if (!upper || lower) lowerCase(newWord);
  if (upper && lower && !newWord.empty() && newWord[0] >= 'a' && newWord[0] <= 'z')
    newWord[0] = static_cast<char>(newWord[0] - 32);
  // The case change may turn the replacement into the old word again.
  if (newWord == old) return keep();
  // Room for the new word first, so that a line that cannot take it keeps
  // the old one.
  const int newLen = static_cast<int>(newWord.size());
  // The line's length after the swap: a 40-character line with a 3-letter word replaced by a
  // 5-letter one needs 42.
  const int needed = l->length() - oldLen + newLen;
  // The deletion and insertion loops shift block marks, so a block end at the buffer's end is
  // recorded here and set back afterward.
  const bool blockEndAtBufferEnd = l->blockEnd != 0 && l->blockEnd == l->capacity;
  if (needed > kMaxColumn) {
    ed_.messages.reportFresh(msg::kLineTooLong);
    return;
  }
  if (needed > l->capacity && !ed_.lines.fitLineBuffer(l, needed)) {
    ed_.messages.reportFresh(msg::kNoMemory);
    return;
  }
  const int cap = l->capacity;
  // The old word goes as Backspace removes characters, one at a time.
  for (int k = 0; k < oldLen; ++k) {
    int c = w.cursorCol;
    std::memmove(l->text + c - 1, l->text + c, static_cast<std::size_t>(cap - c + 1));
    l->text[cap] = ' ';
    --c;
    if (l->blockStart > c) --l->blockStart;
    if (l->blockEnd >= c && l->blockEnd < cap) --l->blockEnd;
    w.cursorCol = c;
  }
  // The new one comes in as typed in insert mode.
  int col = w.cursorCol;
  for (char ch : newWord) {
    // Each step shifts the bytes from col on right by one, dropping the buffer's last byte, which
    // the room made earlier leaves blank.
    std::memmove(l->text + col + 1, l->text + col, static_cast<std::size_t>(cap - col));
    l->text[col] = static_cast<uint8_t>(ch);
    // Marks move only on a line that has one, and a block that starts at column 1 keeps its start.
    if (l->blockStart + l->blockEnd != 0) {
      if (l->blockStart != 1 && l->blockStart >= col) l->blockStart = clampColumn(l->blockStart + 1);
      if (l->blockEnd >= col) l->blockEnd = clampColumn(l->blockEnd + 1);
    }
    ++col;
  }
  if (blockEndAtBufferEnd) l->blockEnd = clampColumn(cap);
  // The cursor goes back to the word's start and prev_ to a space, so the replacement is itself
  // checked next.
  w.cursorCol = wordStart_;
  prev_ = ' ';
  ed_.doc.setChanged();
}

}  // namespace brimol
