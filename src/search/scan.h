// The two scans beneath find and replace: forwards from a column of a line
// through the lines below it, backwards from a column through the lines above
// it.  A match lies wholly within positions 1..capacity of one line (so the
// blanks that pad a line's buffer are ordinary characters and a pattern ending
// in blanks can match at the end of a line); it never spans two lines.  Any
// byte may stand in the pattern.  The scans read the text only.
#pragma once

#include <cstdint>
#include <string_view>

namespace brimol {

struct LineRecord;

// The characters that make up words for the whole-word test: digits, the
// seven characters : ; < = > ? @, capitals and small letters (codes 48..90
// and 97..122).
constexpr bool isSearchWordChar(uint8_t c) { return (c >= 48 && c <= 90) || (c >= 97 && c <= 122); }

struct SearchOptions {
  bool ignoreCase = false;  // a-z and A-Z compare equal; no other byte is folded
  bool wholeWord = false;   // the characters either side are no word characters
};

// The pattern prepared for one search: folded to capitals when case is
// ignored, and the byte the scan skips to chosen once.  Patterns longer than
// a line can be (255 characters) are never found.
class SearchPattern {
 public:
  SearchPattern(std::string_view pattern, SearchOptions options);

  // Searches line from column `from` towards the end of its buffer; the
  // first column of the leftmost match, or 0.
  int findInLine(const LineRecord& line, int from) const;
  // The first column of the rightmost match whose last character lies at or
  // before column `upTo`, or 0.
  int findInLineBackward(const LineRecord& line, int upTo) const;

  int length() const { return length_; }

 private:
  bool matchesAt(const uint8_t* text, int cap, int p) const;
  // The bytes of positions from..to of the line as the comparison sees
  // them: the buffer itself, or a folded copy in scratch_.
  const uint8_t* view(const LineRecord& line, int from, int to) const;

  uint8_t pattern_[256] = {};
  int length_ = 0;
  int skipAt_ = 0;        // index in the pattern of the byte the scan looks for
  uint8_t skipByte_ = 0;  // that byte
  SearchOptions options_;
  mutable uint8_t scratch_[257] = {};
};

// Search forward from column col of start (lines below follow from their
// column 1).  On success returns the line and sets col to the match's first
// column; otherwise returns null and leaves col alone.
LineRecord* searchForward(LineRecord* start, std::string_view pattern, int& col, SearchOptions options);
// Search backward: on start a match must end at or before column col; the
// lines above are searched from their last buffer column.  On success
// returns the line and sets col to the match's first column.
LineRecord* searchBackward(LineRecord* start, std::string_view pattern, int& col, SearchOptions options);

}  // namespace brimol
