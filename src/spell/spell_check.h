// The spelling check: walks the words of the marked block, or of the text
// from the cursor to the end, and stops at every word no dictionary knows.
// For such a word a box offers five choices: skip it, ignore it for the rest
// of the check, pick a sound-alike word, type a correction, or add it to the
// auxiliary dictionary.  A replacement takes the case pattern of the word it
// replaces.  Any key pressed during the walk asks whether to stop.
#pragma once

#include <cstdint>
#include <string>

namespace brimol {

class Editor;
struct LineRecord;

class SpellCheck {
 public:
  explicit SpellCheck(Editor& ed) : ed_(ed) {}

  // ^K L and the Block menu's "Spell check".
  void run();

  // The word box's choices.
  enum Choice { kAbort = 0, kSkip = 1, kIgnore = 2, kList = 3, kEdit = 4, kAdd = 5 };

 private:
  void chooseRange();
  void backToWordStart();
  void wordLoop();
  // Moves the cursor to the next word and takes it into word_; false when
  // the range has ended.
  bool findNextWord();
  void nextLine();
  // False when the user chose to abort the check.
  bool handleUnknownWord();
  int wordBox();
  void drawWordBoxLine(int i, int selected);
  void closeWordBox();
  bool soundAlikeList(std::string& chosen);
  void noAlternatives();
  // False when the user gave no correction (Esc or an empty answer).
  bool correctionPrompt(std::string& typed);
  void replaceWord(std::string newWord);
  void highlightWord();
  void showProgress();
  // A key the user typed (not a code of a playing macro) is waiting.
  bool userKeyWaiting();
  void discardUserKeys();
  // The next command code, or 0 when abort was requested (^U) while waiting.
  uint8_t readCode();
  // Writes straight into video memory and makes the next redraw rewrite
  // those cells.
  void writeDirect(const std::string& s, int row, int col, uint8_t attr);

  Editor& ed_;
  LineRecord* blockEnd_ = nullptr;
  uint8_t prev_ = ' ';
  std::string word_;     // the word found, with the case of the text
  int wordStart_ = 0;    // its first column; the cursor stands after it
  std::string unknown_;  // the current unknown word
  int boxLeft_ = 0, boxTop_ = 0;
  bool boxAtRuler_ = false;  // the word box hangs from the window's ruler
  bool wordBoxShown_ = false;
};

}  // namespace brimol
