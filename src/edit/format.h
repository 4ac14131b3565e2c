// Paragraph formatting and page layout: reformatting a paragraph between the
// current window's margins (^B), centring a line (^O C), the margin and
// page-length rules, and repaginating (^N K), which puts page-break lines
// where the pages end.
#pragma once

#include <cstdint>

namespace brimol {

class Editor;
struct LineRecord;

class Formatting {
 public:
  explicit Formatting(Editor& ed) : ed_(ed) {}

  // Each setter checks the value; a rejected one reports "Invalid margin
  // specification" and leaves the old value.  True when accepted.
  bool setLeftMargin(int n);
  bool setRightMargin(int n);
  bool setTopMargin(int n);
  bool setBottomMargin(int n);
  bool setPageLength(int n);

  // Re-flows the paragraph from the cursor line down, starting at the
  // cursor column, and leaves the cursor at the start of the next
  // paragraph.  A failure (a word too long for the margins, memory) stops
  // it where it is, with every character still in the document.
  void reformatParagraph();
  // Centres the cursor line's text between the margins; the cursor goes
  // just after it.
  void centerLine();
  // Walks the document page by page from the cursor's page and lets the
  // user place each page break (Up, Down, Enter; Esc ends).
  void repaginate();

  // Lines a page holds for repagination: the page length less the top and
  // bottom margins, halved with double spacing; at least 1.
  int linesPerPage() const;

 private:
  // The state of one reformat: L the line being laid out, N the one after
  // it (always L's next), and the margins.
  struct Flow {
    LineRecord* line = nullptr;
    LineRecord* next = nullptr;
    int left = 1;
    int right = 75;
    // The line below last squeezed (its runs of blanks are single now).
    const LineRecord* squeezed = nullptr;
  };

  // The loop of the reformat from line L with the cursor column c; returns
  // the line where it ended.
  LineRecord* reflow(LineRecord* l, int c);
  // Moves the line's text to start at the left margin (or as near to it as
  // the last column allows).  False, reported, when the buffer cannot grow.
  bool align(LineRecord& x, int left);
  // Runs of blanks from column s on (from the first non-blank when s is 0)
  // become one blank, except two after a sentence end.
  static void squeeze(LineRecord& x, int s);
  // N made ready to give words: block released, aligned and squeezed.
  bool prepareNext(Flow& f);
  // L's text runs past the edge e: the words beyond it go to a new line.
  bool breakLine(Flow& f, int e, int codes);
  // L's text ends before the edge e: words are taken from N.
  bool fillFrom(Flow& f, int e, int codes);
  // Cursor placement after a reformat that ended on line `end`.
  void placeAfterParagraph(LineRecord* end);

  // Grows or shrinks a buffer without changing its line-end kind.
  bool fit(LineRecord& x, int n);
  // A line that carries block columns is about to change: the block goes.
  void releaseBlock(const LineRecord& x);
  // Page and line numbers of the status line counted afresh.
  void recount();
  // Repagination: one key read straight from the keyboard (the character,
  // or the scan code of a key without one); a break put before the cursor
  // line.
  int readPlainKey();
  void placeBreak();

  Editor& ed_;
};

}  // namespace brimol
