// A printer that speaks ESC/P and puts out PostScript.  Today's printers sit
// behind the system spooler, which wants PostScript; the print jobs send what
// a dot-matrix ESC/P printer expects.  This filter reads that byte stream as
// such a printer would (10 characters per inch, 6 lines per inch, a form as
// long as the paper holds at that spacing, bold, doublestrike, italics,
// underline, super- and subscript, the pitch and line-spacing commands, CR,
// LF, FF, backspace and tabs, code page 437 characters) and writes the pages
// it would have printed as a DSC-conformant PostScript document in Courier.
// Every other ESC/P command is skipped by its known length, so it never
// prints as junk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brimol {

class Platform;

struct PaperSize {
  const char* name;  // the media name of the DSC comments and the page device
  int width;         // in points
  int height;
};

inline constexpr PaperSize kLetterPaper{"Letter", 612, 792};
inline constexpr PaperSize kA4Paper{"A4", 595, 842};

// The paper a name stands for, as PAPERSIZE or /etc/papersize give it ("a4",
// "Letter"; blanks around it and case do not matter); nothing for any other
// name.
std::optional<PaperSize> paperSizeNamed(std::string_view name);

// The host's paper: the environment's PAPERSIZE, else the first name in
// /etc/papersize (comment lines skipped), else Letter.
PaperSize hostPaperSize(Platform& platform);

class PostScriptPrinter {
 public:
  // Receives the PostScript in pieces, in order.
  using Sink = std::function<void(const char* data, std::size_t size)>;

  PostScriptPrinter(PaperSize paper, Sink sink);

  // The printer's input.  A command may be split across calls.
  void feed(const uint8_t* data, std::size_t size);
  void feed(std::string_view bytes) { feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }

  // The end of the job: ends the last page (a page on which nothing was
  // printed is dropped) and writes the trailer with the page count.  Input
  // after it is ignored.
  void finish();
  bool finished() const { return finished_; }

  // Pages written so far.
  int pages() const { return pages_; }
  // Lines of 1/6 inch on a page of this paper.
  int linesPerPage() const { return formLength_ / kLine; }

  // Positions are kept in units of 1/1080 inch (15 to the point): every
  // pitch (1/10, 1/12, 1/15, 7/120 inch ...) and every line spacing of the
  // command set (1/6, 1/8, 7/72, n/60, n/180, n/360 inch) is a whole number
  // of them.
  static constexpr int kUnitsPerPoint = 15;
  static constexpr int kLine = 180;  // 1/6 inch

 private:
  enum class State { kText, kEsc, kArgs, kSkip, kUntilNul, kRle };

  void control(uint8_t c);
  void escape(uint8_t cmd);
  void escapeArgsDone();
  void printSpan(const uint8_t* p, std::size_t n);
  void skipByte(uint8_t c);
  void afterData();
  void imageMoves(long columns, int dpi);

  int advance() const;
  int fontKey() const;
  int baseline() const;
  void lineFeed(int distance, bool carriageReturn);
  void formFeed();
  void resetModes();

  void flushRun();
  void openPage();
  void endPage();
  void emit(std::string_view s) { out_.append(s); }
  void emitInt(long v);
  void flushOutput();

  PaperSize paper_;
  Sink sink_;
  std::string out_;
  bool finished_ = false;

  // Geometry, in units.
  int formLength_;
  int rightMargin_ = 8 * 1080;  // 80 columns at 10 characters per inch

  // The print head and the paper.
  int h_ = 0;  // from the left margin
  int v_ = 0;  // from the top of the form to the top of the current line
  int pages_ = 0;
  bool pageOpen_ = false;   // this page's %%Page has been written
  bool pageDirty_ = false;  // something printed, or the paper moved, on this page

  // Print modes.
  bool bold_ = false, doubleStrike_ = false, italic_ = false, underline_ = false;
  int script_ = 0;         // 0 none, 1 superscript, 2 subscript
  int pitch_ = 12;         // character width in 1/120 inch: 12 pica, 10 elite, 8 (15 cpi)
  bool condensed_ = false;
  bool wide_ = false;      // double width until switched off
  bool wideLine_ = false;  // double width for the rest of the line
  int spacing_ = kLine;

  // The run of characters being collected: one show of one font at one
  // height, the characters side by side.
  bool runOpen_ = false;
  std::array<char, 4 * 8 * 1080 / 54> runText_;  // as a PostScript string body
  std::size_t runLen_ = 0;
  std::size_t runKeep_ = 0;  // length of the text up to its last non-blank
  int runX_ = 0, runEnd_ = 0, runKeepEnd_ = 0, runY_ = 0, runLineTop_ = 0, runKey_ = 0;
  bool runUnderline_ = false;
  int psFont_ = -1;  // the font key last set on this page

  // The command parser.
  State state_ = State::kText;
  uint8_t cmd_ = 0;
  uint8_t args_[8] = {};
  int argsHave_ = 0, argsNeed_ = 0;
  long skip_ = 0;           // bytes still to skip
  int stage_ = 0;           // for commands read in several parts
  int userChars_ = 0;       // ESC &: characters still to be defined
  long rleLeft_ = 0;        // ESC . 1: bytes still to be decompressed
  int rleLiteral_ = 0;      // bytes left in a literal run
  bool rleRepeatByte_ = false;  // the next byte is the one a repeat run repeats
};

}  // namespace brimol
