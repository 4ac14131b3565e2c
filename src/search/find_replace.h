// Find, find and replace, and repeat: the prompts for the texts and options,
// the options themselves (G global, B backwards, U ignore case, W whole word,
// N no confirmation, digits a repeat count), placing a match in the view,
// the confirmation question and the replacement.  The texts and options stay
// from one command to the next, so each prompt offers what was typed before
// and Repeat runs the last command again without asking.
#pragma once

#include <cstdint>
#include <string>

#include "search/scan.h"

namespace brimol {

class Editor;
struct EditWindow;
struct LineRecord;

// The options text as the commands read it: each letter counts wherever it
// stands; the first run of digits is the repeat count.
struct ParsedSearchOptions {
  bool global = false;
  bool backwards = false;
  bool ignoreCase = false;
  bool wholeWord = false;
  bool noConfirm = false;
  int count = 1;  // at least 1; a number too large for 16 bits counts 1
};
ParsedSearchOptions parseSearchOptions(const std::string& options);

class FindReplace {
 public:
  explicit FindReplace(Editor& ed) : ed_(ed) {}

  // Replace throughout (option G) stops after this many replacements.
  static constexpr int kMaxReplacements = 32767;
  // What the fields take.
  static constexpr int kFindField = 60;
  static constexpr int kReplaceField = 55;
  static constexpr int kOptionsField = 10;

  // ^Q F, F5: asks for the text and options, then finds.
  void findCommand();
  // ^Q A, F6: asks for the text, the replacement and the options, then
  // replaces.
  void replaceCommand();
  // ^L, Ctrl-F5: the last of the two again, with the texts and options
  // given last.
  void repeatCommand();

  // The searches themselves, with the stored texts and options.
  void find();
  void findAndReplace();

  // Start state: nothing typed yet.
  void reset();

  // The find text and options are the editor's FindTexts (the parameter
  // file keeps them); the replacement is kept here.
  std::string replacement;
  bool lastWasReplace = false;
  bool notFound = false;

 private:
  // Asks in the framed box; true when every field ended with Enter.
  bool promptTexts(bool withReplacement);
  // Writes the options label and legend and runs the options field.
  bool promptOptions(int row);
  // The whole command around the prompt and the search: the cursor shape
  // kept, the status line and window drawn afresh at the end.
  template <typename F>
  void runCommand(F body);

  // The match's line at the top of the view, then moved down so that it
  // shows a few rows below the top (row 9 of 23).
  void placeMatch(LineRecord* line, int col);
  // The cursor to column 1 of the next line.
  void stepToNextLine(EditWindow& w);
  // Replaces the find text at the cursor; false (reported) when the line
  // cannot take the replacement.
  bool replaceAtCursor();

  Editor& ed_;
};

}  // namespace brimol
