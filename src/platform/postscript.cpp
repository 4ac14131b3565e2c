#include "platform/postscript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace brimol {
namespace {

constexpr uint8_t kEsc = 0x1B;

// --- characters ---------------------------------------------------------------------

// The PostScript names of the glyphs of printable ASCII (32..126) and of the
// Latin-1 characters (U+00A0..U+00FF), which every Courier has.
constexpr const char* kAsciiNames[95] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero", "one", "two",
    "three", "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon", "less", "equal", "greater",
    "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft", "backslash", "bracketright", "asciicircum",
    "underscore", "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar", "braceright", "asciitilde"};

constexpr const char* kLatin1Names[96] = {
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section", "dieresis",
    "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron", "degree",
    "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered", "cedilla",
    "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown",
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla", "Egrave", "Eacute",
    "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis", "Eth", "Ntilde", "Ograve",
    "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply", "Oslash", "Ugrave", "Uacute", "Ucircumflex",
    "Udieresis", "Yacute", "Thorn", "germandbls", "agrave", "aacute", "acircumflex", "atilde", "adieresis",
    "aring", "ae", "ccedilla", "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute",
    "icircumflex", "idieresis", "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis",
    "divide", "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis"};

// The glyph that prints a Unicode character: its own where Courier has it,
// else the nearest plain form (box drawing as + - = |, blocks as #, Greek
// letters as the Latin letter they look or sound like).
const char* glyphName(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return kAsciiNames[u - 0x20];
  if (u >= 0xA0 && u <= 0xFF) return kLatin1Names[u - 0xA0];
  char plain = '?';
  switch (u) {
    case 0x0192: return "florin";
    case 0x2219: return "periodcentered";  // bullet operator
    case 0x2310: return "logicalnot";      // reversed not sign
    case 0x20A7: plain = 'P'; break;       // peseta
    case 0x2500: case 0x2501: plain = '-'; break;
    case 0x2550: plain = '='; break;
    case 0x2502: case 0x2503: case 0x2551: plain = '|'; break;
    case 0x2320: case 0x2321: plain = '|'; break;  // integral halves
    case 0x03B1: plain = 'a'; break;
    case 0x0393: plain = 'G'; break;
    case 0x03C0: plain = 'p'; break;
    case 0x03A3: plain = 'S'; break;
    case 0x03C3: plain = 's'; break;
    case 0x03C4: plain = 't'; break;
    case 0x03A6: plain = 'F'; break;
    case 0x0398: plain = 'O'; break;
    case 0x03A9: plain = 'O'; break;
    case 0x03B4: plain = 'd'; break;
    case 0x221E: plain = 'o'; break;  // infinity
    case 0x03C6: plain = 'f'; break;
    case 0x03B5: plain = 'e'; break;
    case 0x2229: plain = 'n'; break;  // intersection
    case 0x2261: plain = '='; break;  // identical to
    case 0x2265: plain = '>'; break;
    case 0x2264: plain = '<'; break;
    case 0x2248: plain = '~'; break;
    case 0x221A: plain = 'v'; break;  // square root
    case 0x207F: plain = 'n'; break;  // superscript n
    default:
      if (u >= 0x2500 && u < 0x2580) plain = '+';        // corners, tees and crossings
      else if (u >= 0x2580 && u < 0x25A1) plain = '#';   // blocks, shades, the square
      break;
  }
  return kAsciiNames[plain - 0x20];
}

// The encoding of the fonts: code page 437 code -> glyph.  Control codes are
// never shown (the printer acts on them), so they stay .notdef.
const std::string& encodingVector() {
  static const std::string vec = [] {
    std::string s = "/Brimol437 [";
    for (int c = 0; c < 256; ++c) {
      s += (c % 8 == 0) ? "\n" : " ";
      s += '/';
      s += (c < 0x20 || c == 0x7F) ? ".notdef" : glyphName(cp437::toUnicode(static_cast<uint8_t>(c)));
    }
    s += "\n] def\n";
    return s;
  }();
  return vec;
}

// How a byte goes into a PostScript string: 0 as it is, 1 after a
// backslash, 2 as an octal escape (keeps the document 7-bit clean).
constexpr std::array<uint8_t, 256> kStringClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = (c < 0x20 || c >= 0x7F) ? 2 : (c == '(' || c == ')' || c == '\\') ? 1 : 0;
  return t;
}();

constexpr bool printable(uint8_t c) { return c >= 0x20 && c != 0x7F; }

const char* const kFaces[4] = {"Courier-437", "Courier-Bold-437", "Courier-Oblique-437",
                               "Courier-BoldOblique-437"};
const char* const kBaseFaces[4] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};

// Heights in units: the baseline lies 9 points below the top of the line;
// super- and subscript are two thirds of the size, raised or lowered.
constexpr int kBaseline = 135;
constexpr int kSuperRaise = 55;
constexpr int kSubLower = 30;
constexpr int kUnderlineDrop = 22;
constexpr int kUnderlineWidth = 9;

// Parameter bytes that follow ESC and a command byte before any data.
int escapeArgs(uint8_t cmd) {
  switch (cmd) {
    case 0x19: case ' ': case '!': case '%': case '+': case '-': case '/': case '3': case 'A': case 'C':
    case 'I': case 'J': case 'N': case 'Q': case 'R': case 'S': case 'U': case 'W': case 'a': case 'b':
    case 'h': case 'i': case 'j': case 'k': case 'l': case 'm': case 'p': case 'q': case 'r': case 's':
    case 't': case 'w': case 'x':
      return 1;
    case '$': case '\\': case 'K': case 'L': case 'Y': case 'Z': case '?': case 'c': case 'e': case 'f':
      return 2;
    case '(': case '*': case '^': case '&': case ':': case 'X':
      return 3;
    case '.':
      return 6;
    default:
      return 0;
  }
}

// Bytes of data per column of a bit image of ESC * m.
int bitImageBytes(uint8_t m) {
  if (m >= 32 && m <= 40) return 3;
  if (m >= 64 && m <= 73) return 6;
  return 1;
}

// Dots per inch of a bit image of ESC * m.
int imageDensity(uint8_t m) {
  switch (m) {
    case 0: case 32: return 60;
    case 1: case 2: case 33: return 120;
    case 3: return 240;
    case 4: return 80;
    case 6: case 38: return 90;
    case 39: case 71: return 180;
    case 40: case 72: case 73: return 360;
    default: return 60;
  }
}

bool flagOn(uint8_t n) { return n == 1 || n == '1'; }

}  // namespace

// --- paper ------------------------------------------------------------------------------

std::optional<PaperSize> paperSizeNamed(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
  std::string lower(name);
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower == "a4") return kA4Paper;
  if (lower == "letter") return kLetterPaper;
  return std::nullopt;
}

PaperSize hostPaperSize(Platform& platform) {
  if (auto p = paperSizeNamed(platform.getEnv("PAPERSIZE"))) return *p;
  DosFileSystem& fs = platform.dos();
  int handle = -1;
  if (fs.open("C:\\ETC\\PAPERSIZE", OpenMode::kRead, handle) == doserr::kOk) {
    char buf[512];
    std::size_t got = 0;
    int err = fs.read(handle, buf, sizeof buf, got);
    fs.close(handle);
    if (err == doserr::kOk) {
      std::string_view text(buf, got);
      while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string_view::npos || line[start] == '#') continue;
        line.remove_prefix(start);
        // The first name on the line; the file says nothing more.
        std::size_t end = line.find_first_of(" \t\r#");
        if (auto p = paperSizeNamed(line.substr(0, end))) return *p;
        break;
      }
    }
  }
  return kLetterPaper;
}

// --- the document ---------------------------------------------------------------------

PostScriptPrinter::PostScriptPrinter(PaperSize paper, Sink sink)
    : paper_(paper), sink_(std::move(sink)), formLength_(paper.height * kUnitsPerPoint / kLine * kLine) {
  out_.reserve(1 << 16);
  char box[64];
  std::snprintf(box, sizeof box, "%d %d", paper_.width, paper_.height);
  emit("%!PS-Adobe-3.0\n%%Creator: Brimol\n%%Pages: (atend)\n%%PageOrder: Ascend\n%%BoundingBox: 0 0 ");
  emit(box);
  emit("\n%%DocumentMedia: ");
  emit(paper_.name);
  emit(" ");
  emit(box);
  emit(" 0 () ()\n%%DocumentNeededResources: font Courier Courier-Bold Courier-Oblique Courier-BoldOblique\n");
  emit("%%LanguageLevel: 2\n%%EndComments\n%%BeginProlog\n");
  emit(encodingVector());
  emit(
      "% /NewName /BaseName BrimolFont: the base font with the code page 437 encoding\n"
      "/BrimolFont { findfont dup length dict begin\n"
      "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
      "  /Encoding Brimol437 def currentdict end definefont pop } bind def\n"
      "% matrix /Name F: select the font at that size\n"
      "/F { findfont exch makefont setfont } bind def\n"
      "% (text) x y S: show the text there\n"
      "/S { moveto show } bind def\n"
      "% (text) x y A: show small characters spread to the pitch (XA extra each)\n"
      "/A { moveto XA 0 3 -1 roll ashow } bind def\n"
      "% x y w U: underline w long from x y\n"
      "/U { newpath 3 1 roll moveto 0 rlineto stroke } bind def\n"
      "/XA 0 def\n"
      "%%EndProlog\n%%BeginSetup\n[{\n%%BeginFeature: *PageSize ");
  emit(paper_.name);
  emit("\n<< /PageSize [");
  emit(box);
  emit("] >> setpagedevice\n%%EndFeature\n} stopped cleartomark\n");
  for (int f = 0; f < 4; ++f) {
    emit("%%IncludeResource: font ");
    emit(kBaseFaces[f]);
    emit("\n");
  }
  for (int f = 0; f < 4; ++f) {
    emit("/");
    emit(kFaces[f]);
    emit(" /");
    emit(kBaseFaces[f]);
    emit(" BrimolFont\n");
  }
  emit("%%EndSetup\n");
}

void PostScriptPrinter::emitInt(long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void PostScriptPrinter::flushOutput() {
  if (!out_.empty()) {
    if (sink_) sink_(out_.data(), out_.size());
    out_.clear();
  }
}

void PostScriptPrinter::openPage() {
  if (pageOpen_) return;
  pageOpen_ = true;
  pageDirty_ = true;
  ++pages_;
  psFont_ = -1;
  emit("%%Page: ");
  emitInt(pages_);
  emit(" ");
  emitInt(pages_);
  // The origin at the left margin on the bottom edge of the form, which
  // stands centred on the paper; the unit 1/1080 inch.
  char setup[96];
  std::snprintf(setup, sizeof setup, "%g %g translate 1 %d div dup scale %d setlinewidth\n",
                (paper_.width - rightMargin_ / double(kUnitsPerPoint)) / 2,
                (paper_.height - formLength_ / double(kUnitsPerPoint)) / 2, kUnitsPerPoint, kUnderlineWidth);
  emit("\n%%BeginPageSetup\n/BrimolPage save def\n");
  emit(setup);
  emit("%%EndPageSetup\n");
}

void PostScriptPrinter::endPage() {
  flushRun();
  if (!pageOpen_ && pageDirty_) openPage();  // a sheet that was fed through blank
  if (pageOpen_) {
    emit("BrimolPage restore showpage\n");
    if (out_.size() >= (1 << 15)) flushOutput();
  }
  pageOpen_ = false;
  pageDirty_ = false;
}

void PostScriptPrinter::finish() {
  if (finished_) return;
  flushRun();
  // What the last page holds is printed; paper merely moved is not a page.
  if (pageOpen_) endPage();
  finished_ = true;
  emit("%%Trailer\n%%Pages: ");
  emitInt(pages_);
  emit("\n%%EOF\n");
  flushOutput();
}

// --- printing characters ----------------------------------------------------------------

int PostScriptPrinter::advance() const {
  int p = pitch_;
  if (condensed_) p = pitch_ == 12 ? 7 : pitch_ == 10 ? 6 : pitch_;
  if (wide_ || wideLine_) p *= 2;
  return p * 9;
}

// Face (bits 0-1), width (bits 2-11) and small size (bit 12) of the font.
int PostScriptPrinter::fontKey() const {
  int face = ((bold_ || doubleStrike_) ? 1 : 0) | (italic_ ? 2 : 0);
  return face | (advance() << 2) | (script_ ? 1 << 12 : 0);
}

int PostScriptPrinter::baseline() const {
  return v_ + kBaseline + (script_ == 1 ? -kSuperRaise : script_ == 2 ? kSubLower : 0);
}

void PostScriptPrinter::printSpan(const uint8_t* p, std::size_t n) {
  while (n > 0) {
    int adv = advance();
    // A character that does not fit before the right margin goes to the
    // next line, as the printer does: nothing is lost off the paper's edge.
    if (h_ + adv > rightMargin_ && h_ > 0) {
      lineFeed(spacing_, true);
      adv = advance();  // the line feed ends double width for one line
    }
    if (*p == ' ' && !underline_ && !runOpen_) {
      h_ += adv;
      ++p;
      --n;
      continue;
    }
    int key = fontKey();
    int y = baseline();
    if (!runOpen_ || key != runKey_ || y != runY_ || h_ != runEnd_ || underline_ != runUnderline_) {
      flushRun();
      runOpen_ = true;
      runKey_ = key;
      runY_ = y;
      runLineTop_ = v_;
      runX_ = runEnd_ = runKeepEnd_ = h_;
      runUnderline_ = underline_;
      runLen_ = 0;
      runKeep_ = 0;
    }
    // As many characters as fit before the margin join the run in one go.
    // (A run never holds more than a line: 160 characters at the narrowest
    // pitch, each at most four bytes as a PostScript string.)
    std::size_t k = std::min(n, static_cast<std::size_t>(std::max(1, (rightMargin_ - h_) / adv)));
    k = std::min(k, (runText_.size() - runLen_) / 4);
    if (k == 0) {
      flushRun();
      continue;
    }
    char* const base = runText_.data();
    char* o = base + runLen_;
    std::size_t lastMark = k;  // index of the last non-blank, k for none
    for (std::size_t i = 0; i < k; ++i) {
      uint8_t c = p[i];
      switch (kStringClass[c]) {
        case 0:
          *o++ = static_cast<char>(c);
          break;
        case 1:
          *o++ = '\\';
          *o++ = static_cast<char>(c);
          break;
        default:
          *o++ = '\\';
          *o++ = static_cast<char>('0' + (c >> 6));
          *o++ = static_cast<char>('0' + ((c >> 3) & 7));
          *o++ = static_cast<char>('0' + (c & 7));
      }
      if (c != ' ') {
        lastMark = i;
        runKeep_ = static_cast<std::size_t>(o - base);
      }
    }
    runLen_ = static_cast<std::size_t>(o - base);
    if (lastMark < k) runKeepEnd_ = h_ + static_cast<int>(lastMark + 1) * adv;
    h_ += static_cast<int>(k) * adv;
    runEnd_ = h_;
    p += k;
    n -= k;
  }
}

void PostScriptPrinter::flushRun() {
  if (!runOpen_) return;
  runOpen_ = false;
  // Blanks at the end print nothing, unless they are underlined.
  std::size_t len = runUnderline_ ? runLen_ : runKeep_;
  int end = runUnderline_ ? runEnd_ : runKeepEnd_;
  if (len == 0 && !runUnderline_) return;
  openPage();
  int adv = (runKey_ >> 2) & 0x3FF;
  bool small = runKey_ & (1 << 12);
  if (runKey_ != psFont_) {
    psFont_ = runKey_;
    // Courier is 0.6 em wide: a size of 5/3 the pitch fills each cell.
    int sx = small ? adv * 10 / 9 : adv * 5 / 3;
    emit("[");
    emitInt(sx);
    emit(" 0 0 ");
    emitInt(small ? kLine * 2 / 3 : kLine);
    emit(" 0 0]/");
    emit(kFaces[runKey_ & 3]);
    emit(" F");
    if (small) {
      emit(" /XA ");
      emitInt(adv / 3);
      emit(" def");
    }
    emit("\n");
  }
  int y = formLength_ - runY_;
  if (len > 0) {
    emit("(");
    out_.append(runText_.data(), len);
    emit(")");
    // Small characters stand in the middle of their cells.
    emitInt(small ? runX_ + adv / 6 : runX_);
    emit(" ");
    emitInt(y);
    emit(small ? " A\n" : " S\n");
  }
  if (runUnderline_) {
    // The line keeps its height under super- and subscript.
    emitInt(runX_);
    emit(" ");
    emitInt(formLength_ - (runLineTop_ + kBaseline + kUnderlineDrop));
    emit(" ");
    emitInt(end - runX_);
    emit(" U\n");
  }
  if (out_.size() >= (1 << 16)) flushOutput();
}

// --- paper movement -------------------------------------------------------------------------

void PostScriptPrinter::lineFeed(int distance, bool carriageReturn) {
  flushRun();
  if (carriageReturn) {
    h_ = 0;
    wideLine_ = false;
  }
  if (distance <= 0) return;
  v_ += distance;
  pageDirty_ = true;
  // Past the end of the form the paper goes on onto the next page.
  while (v_ >= formLength_) {
    endPage();
    v_ -= formLength_;
    pageDirty_ = v_ > 0;
  }
}

void PostScriptPrinter::formFeed() {
  flushRun();
  h_ = 0;
  wideLine_ = false;
  // At the top of an untouched page the form feed has nothing to eject.
  if (pageDirty_) endPage();
  v_ = 0;
}

void PostScriptPrinter::resetModes() {
  bold_ = doubleStrike_ = italic_ = underline_ = false;
  script_ = 0;
  pitch_ = 12;
  condensed_ = wide_ = wideLine_ = false;
  spacing_ = kLine;
}

// --- the command parser ------------------------------------------------------------------------

void PostScriptPrinter::feed(const uint8_t* data, std::size_t size) {
  if (finished_) return;
  std::size_t i = 0;
  while (i < size) {
    if (state_ == State::kText) {
      if (printable(data[i])) {
        std::size_t j = i + 1;
        while (j < size && printable(data[j])) ++j;
        printSpan(data + i, j - i);
        i = j;
      } else {
        control(data[i++]);
      }
    } else if (state_ == State::kSkip) {
      // Bulk data (bit images, downloads) is passed over in one step.
      std::size_t n = static_cast<std::size_t>(std::min<long>(skip_, static_cast<long>(size - i)));
      i += n;
      skip_ -= static_cast<long>(n);
      if (skip_ <= 0) afterData();
    } else {
      skipByte(data[i++]);
    }
  }
}

void PostScriptPrinter::control(uint8_t c) {
  switch (c) {
    case 0x08: {  // backspace: one character back, for overprinting
      flushRun();
      h_ = std::max(0, h_ - advance());
      break;
    }
    case 0x09: {  // tab: stops every eight characters
      flushRun();
      int stop = advance() * 8;
      int next = (h_ / stop + 1) * stop;
      if (next < rightMargin_) h_ = next;
      break;
    }
    case 0x0A:  // line feed (with carriage return)
    case 0x0B:  // vertical tab, none set: a line feed
      lineFeed(spacing_, true);
      break;
    case 0x0C:
      formFeed();
      break;
    case 0x0D:
      flushRun();
      h_ = 0;
      break;
    case 0x0E:
      wideLine_ = true;
      break;
    case 0x0F:
      condensed_ = true;
      break;
    case 0x12:
      condensed_ = false;
      break;
    case 0x14:
      wideLine_ = false;
      break;
    case kEsc:
      state_ = State::kEsc;
      break;
    default:  // NUL, BEL, DC1, DC3, CAN, DEL and the unused codes
      break;
  }
}

void PostScriptPrinter::skipByte(uint8_t c) {
  switch (state_) {
    case State::kText:
      break;
    case State::kEsc:
      if (c == kEsc) break;  // a repeated ESC starts the command again
      cmd_ = c;
      stage_ = 0;
      argsHave_ = 0;
      argsNeed_ = escapeArgs(c);
      if (argsNeed_ == 0) {
        state_ = State::kText;
        escapeArgsDone();
      } else {
        state_ = State::kArgs;
      }
      break;
    case State::kArgs:
      args_[argsHave_++] = c;
      if (argsHave_ == argsNeed_) {
        state_ = State::kText;
        escapeArgsDone();
      }
      break;
    case State::kSkip:  // passed over in feed()
      break;
    case State::kUntilNul:
      if (c == 0 || --skip_ <= 0) state_ = State::kText;
      break;
    case State::kRle:
      // Run-length compressed raster data: a counter below 128 is followed
      // by counter + 1 bytes as they are, a larger one by one byte that
      // stands for 257 - counter of them.
      if (rleLiteral_ > 0) {
        --rleLiteral_;
      } else if (rleRepeatByte_) {
        rleRepeatByte_ = false;
      } else if (c < 128) {
        rleLiteral_ = c + 1;
        rleLeft_ -= c + 1;
      } else {
        rleRepeatByte_ = true;
        rleLeft_ -= 257 - c;
      }
      if (rleLeft_ <= 0 && rleLiteral_ == 0 && !rleRepeatByte_) state_ = State::kText;
      break;
  }
}

void PostScriptPrinter::imageMoves(long columns, int dpi) {
  flushRun();
  h_ = static_cast<int>(std::min<long>(rightMargin_, h_ + columns * 1080 / dpi));
}

void PostScriptPrinter::afterData() {
  state_ = State::kText;
  if (cmd_ == '&' && userChars_ > 0) {
    // The next character of a download: its three header bytes.
    state_ = State::kArgs;
    argsHave_ = 0;
    argsNeed_ = 3;
    stage_ = 1;
  }
}

void PostScriptPrinter::escapeArgsDone() {
  auto skipData = [this](long n) {
    if (n > 0) {
      state_ = State::kSkip;
      skip_ = n;
    }
  };
  const uint8_t a = args_[0];
  const long n12 = args_[1] + 256L * args_[2];
  switch (cmd_) {
    // The modes of our printer driver files.
    case 'E': bold_ = true; break;
    case 'F': bold_ = false; break;
    case 'G': doubleStrike_ = true; break;
    case 'H': doubleStrike_ = false; break;
    case '4': italic_ = true; break;
    case '5': italic_ = false; break;
    case '-': underline_ = a == 1 || a == 2 || a == '1' || a == '2'; break;
    case 'S': script_ = (a & 1) ? 2 : 1; break;
    case 'T': script_ = 0; break;
    // Pitch and width.
    case 'P': pitch_ = 12; break;
    case 'M': pitch_ = 10; break;
    case 'g': pitch_ = 8; break;
    case 0x0F: condensed_ = true; break;
    case 0x0E: wideLine_ = true; break;
    case 'W':
      wide_ = flagOn(a);
      if (!wide_) wideLine_ = false;
      break;
    case '!':
      pitch_ = (a & 0x01) ? 10 : 12;
      condensed_ = a & 0x04;
      bold_ = a & 0x08;
      doubleStrike_ = a & 0x10;
      wide_ = a & 0x20;
      wideLine_ = false;
      italic_ = a & 0x40;
      underline_ = a & 0x80;
      break;
    case '@': resetModes(); break;
    // Line spacing and paper movement.
    case '0': spacing_ = 135; break;  // 1/8 inch
    case '1': spacing_ = 105; break;  // 7/72 inch
    case '2': spacing_ = kLine; break;
    case '3': spacing_ = a * 6; break;   // n/180 inch
    case 'A': spacing_ = a * 18; break;  // n/60 inch
    case '+': spacing_ = a * 3; break;   // n/360 inch
    case 'J': lineFeed(a * 6, false); break;
    case '$': {  // absolute position in 1/60 inch
      long pos = (args_[0] + 256L * args_[1]) * 18;
      if (pos < rightMargin_) {
        flushRun();
        h_ = static_cast<int>(pos);
      }
      break;
    }
    // Commands with data to pass over.
    case 'C':
      if (a == 0 && stage_ == 0) {  // ESC C NUL n: the length in inches
        stage_ = 1;
        state_ = State::kArgs;
        argsHave_ = 0;
        argsNeed_ = 1;
      }
      break;
    case '(': skipData(n12); break;
    // Bit images: the head moves across them, their dots are not drawn.
    case '*':
      imageMoves(n12, imageDensity(a));
      skipData(n12 * bitImageBytes(a));
      break;
    case 'K': case 'L': case 'Y': case 'Z': {
      long columns = args_[0] + 256L * args_[1];
      imageMoves(columns, cmd_ == 'K' ? 60 : cmd_ == 'Z' ? 240 : 120);
      skipData(columns);
      break;
    }
    case '^':
      imageMoves(n12, a == 0 ? 60 : 120);
      skipData(2 * n12);
      break;
    case '&':
      // ESC & NUL n m, then for each character a0 a1 a2 and 3 x a1 bytes.
      if (stage_ == 0) {
        userChars_ = args_[2] >= args_[1] ? args_[2] - args_[1] + 1 : 0;
      } else {
        --userChars_;
        if (args_[1] > 0) {
          state_ = State::kSkip;
          skip_ = 3L * args_[1];
          break;
        }
      }
      afterData();
      break;
    case '.': {  // raster graphics: c v h m nL nH, then the rows
      long total = (args_[4] + 256L * args_[5] + 7) / 8 * args_[3];
      if (a == 0) {
        skipData(total);
      } else if (a == 1 && total > 0) {
        state_ = State::kRle;
        rleLeft_ = total;
        rleLiteral_ = 0;
        rleRepeatByte_ = false;
      }
      break;
    }
    case 'D': state_ = State::kUntilNul, skip_ = 32; break;  // horizontal tabs
    case 'B': state_ = State::kUntilNul, skip_ = 16; break;  // vertical tabs
    case 'b': state_ = State::kUntilNul, skip_ = 16; break;  // vertical tabs of a channel
    default: break;  // anything else changes nothing we draw
  }
}

}  // namespace brimol
