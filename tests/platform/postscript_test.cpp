/*
 * Tests the PostScript printer by feeding it ESC/P-style byte streams and checking what comes out.
 * render collects everything the printer hands its output callback, and PageReader turns the text
 * runs, font switches and underlines in that PostScript back into "line:column face word" strings,
 * so most cases compare whole pages as readable lists. Other tests check the document comments and
 * page count, the 256-entry glyph vector, the paper size taken from the host, and that feeding one
 * byte at a time changes nothing. Where ghostscript is installed, it renders the output to check
 * words, fonts, ink and that random input still gives a valid document.
 */
#include "platform/postscript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "support/harness.h"

namespace brimol {
namespace {

using namespace std::string_literals;

using Pages = std::vector<std::vector<std::string>>;

// Escape starts every printer command in the inputs below.
const std::string ESC = "\x1b";
// Form feed ends the current page.
const std::string FF = "\x0c";

// The printer writes through the callback, so the output is the concatenation of every chunk it
// handed over; finish is called before returning so the page and trailer are complete.
std::string render(const std::string& input, PaperSize paper = kLetterPaper) {
  std::string out;
  PostScriptPrinter p(paper, [&out](const char* d, std::size_t n) { out.append(d, n); });
  p.feed(input);
  p.finish();
  return out;
}

// Reads back what the pages show, word by word: "line:column face word",
// the face R, B, I or BI, then "^" or "_" for small raised or lowered
// characters and "x<width>" for a font not 10 characters per inch; and
// "line:column U<columns>" for an underline.  Lines and columns count in
// 1/6 and 1/10 inch from the top left of the form.
class PageReader {
 public:
  // Coordinates are read in units where a line (1/6 inch) is 180 and a column (1/10 inch) is 108,
  // so the form's height is lines per page times 180: 66 Letter lines give 11880.
  PageReader(const std::string& ps, int linesPerPage) : form_(linesPerPage * 180) {
    std::istringstream in(ps);
    std::string line;
    while (std::getline(in, line)) {
      // Every run and underline that follows belongs to the most recent page comment.
      if (line.rfind("%%Page: ", 0) == 0) {
        pages.emplace_back();
      } else if (line.rfind("[", 0) == 0) {
        font(line);
      } else if (line.rfind("(", 0) == 0) {
        run(line);
      } else if (line.size() > 2 && line.compare(line.size() - 2, 2, " U") == 0) {
        long x = 0, y = 0, w = 0;
        std::istringstream(line) >> x >> y >> w;
        pages.back().push_back(at(x, y) + " U" + std::to_string(w / 108));
      }
    }
  }
  Pages pages;

 private:
  // PostScript measures y up from the bottom, so form_ - y is the distance from the top; x 216
  // gives column 3.
  std::string at(long x, long y) const {
    return std::to_string((form_ - y) / 180 + 1) + ":" + std::to_string(x / 108 + 1);
  }
  // The first and fourth matrix entries are the horizontal and vertical scales; the name runs from
  // just after "]/" to the next space. An unknown name reads back as "?" plus the name, so it
  // fails the comparison visibly.
  void font(const std::string& line) {
    std::istringstream s(line.substr(1));
    long zero = 0;
    s >> sx_ >> zero >> zero >> sy_;
    std::size_t slash = line.find("]/");
    std::string name = line.substr(slash + 2, line.find(' ', slash) - slash - 2);
    static const std::map<std::string, std::string> faces = {{"Courier-437", "R"},
                                                             {"Courier-Bold-437", "B"},
                                                             {"Courier-Oblique-437", "I"},
                                                             {"Courier-BoldOblique-437", "BI"}};
    face_ = faces.count(name) ? faces.at(name) : "?" + name;
  }
  // Decodes the PostScript string up to its closing parenthesis, then reads the x, y and operator
  // that follow it.
  void run(const std::string& line) {
    std::string text;
    std::size_t i = 1;
    for (; i < line.size() && line[i] != ')'; ++i) {
      if (line[i] != '\\') {
        text += line[i];
      } else if (line[i + 1] >= '0' && line[i + 1] <= '7') {
        // An octal escape is read as exactly three digits; with the loop's own increment, i ends
        // up just past them.
        text += static_cast<char>(std::stoi(line.substr(i + 1, 3), nullptr, 8));
        i += 3;
      } else {
        text += line[++i];
      }
    }
    long x = 0, y = 0;
    std::string op;
    std::istringstream(line.substr(i + 1)) >> x >> y >> op;
    // Small characters use a vertical scale of 120 instead of 180. The advance per character is
    // 3/5 of the horizontal scale for normal text and 9/10 for small text: 180 gives 108, one
    // column; condensed 105 gives 63; double width 360 gives 216, two columns.
    bool small = sy_ == 120;
    long adv = small ? sx_ * 9 / 10 : sx_ * 3 / 5;
    std::string face = face_;
    // The position of the baseline within its 180-unit line tells raised from lowered: less than
    // 135 below the line's top counts as raised.
    if (small) face += (form_ - y) % 180 < 135 ? "^" : "_";
    // A width other than the default for the size is shown, so condensed and double width read
    // back as x105 and x360.
    if (sx_ != (small ? 120 : 180)) face += "x" + std::to_string(sx_);
    // Small characters are expected to be drawn with A, normal ones with S.
    EXPECT_EQ(op, small ? "A" : "S") << line;
    // Splits the run at blanks and places each word at the run's x plus its offset times the
    // advance, so blanks inside a run still move later words.
    for (std::size_t k = 0; k < text.size();) {
      if (text[k] == ' ') {
        ++k;
        continue;
      }
      std::size_t e = text.find(' ', k);
      if (e == std::string::npos) e = text.size();
      pages.back().push_back(at(x + static_cast<long>(k) * adv, y) + " " + face + " " + text.substr(k, e - k));
      k = e;
    }
  }
  // Form height in reader units, fixed per paper size.
  long form_;
  // Scales of the current font; they apply to every following run until the next font line.
  long sx_ = 0, sy_ = 0;
  std::string face_;
};

// The probe printer has no output callback and is only asked for the paper's lines per page, which
// the reader needs for the form height.
Pages pagesOf(const std::string& input, PaperSize paper = kLetterPaper) {
  PostScriptPrinter probe(paper, nullptr);
  return PageReader(render(input, paper), probe.linesPerPage()).pages;
}

TEST(PostScriptPrinter, StreamsPrintAsAnEscPPrinterWould) {
  struct Case {
    const char* what;
    std::string input;
    Pages pages;
  };
  // Worked examples: condensed "abcd" starts at x 108, and four advances of 63 put "y" at x 360,
  // column 4. In the double-width line, 40 characters of two columns fill the 80 columns, and the
  // 41st goes on at normal width. The underline from x 108 spans "ab c", 432 wide, hence U4.
  const Case cases[] = {
      {"plain text", "Hello world\r\nSecond line\r\n", {{"1:1 R Hello", "1:7 R world", "2:1 R Second", "2:8 R line"}}},
      {"LF alone returns the carriage", "ab\ncd", {{"1:1 R ab", "2:1 R cd"}}},
      {"PostScript string characters", "f(x) = a\\b", {{"1:1 R f(x)", "1:6 R =", "1:8 R a\\b"}}},
      {"bold", "a " + ESC + "Eb" + ESC + "F c", {{"1:1 R a", "1:3 B b", "1:5 R c"}}},
      {"doublestrike prints bold", "a " + ESC + "Gb" + ESC + "H c", {{"1:1 R a", "1:3 B b", "1:5 R c"}}},
      {"italics", "a " + ESC + "4b" + ESC + "5 c", {{"1:1 R a", "1:3 I b", "1:5 R c"}}},
      {"bold italics", ESC + "E" + ESC + "4ab" + ESC + "F" + "c" + ESC + "5d", {{"1:1 BI ab", "1:3 I c", "1:4 R d"}}},
      {"underline, blanks included", "x" + ESC + "-1ab c" + ESC + "-0d",
       {{"1:1 R x", "1:2 R ab", "1:5 R c", "1:2 U4", "1:6 R d"}}},
      {"underline with binary parameters", ESC + "-\x01" + "ab" + ESC + "-" + std::string(1, '\0') + "c",
       {{"1:1 R ab", "1:1 U2", "1:3 R c"}}},
      {"superscript and subscript", "mc" + ESC + "S0" + "2" + ESC + "T H" + ESC + "S1" + "2" + ESC + "TO",
       {{"1:1 R mc", "1:3 R^ 2", "1:5 R H", "1:6 R_ 2", "1:7 R O"}}},
      {"bold carried across a form feed", ESC + "Eone" + FF + "two" + ESC + "F three",
       {{"1:1 B one"}, {"1:1 B two", "1:5 R three"}}},
      {"page breaks as the print job sends them", "a\r\n" + FF + "\r\nb\r\n" + FF + "\r\n",
       {{"1:1 R a"}, {"2:1 R b"}}},
      {"two page breaks leave a blank page", "a" + FF + "\r\n" + FF + "b", {{"1:1 R a"}, {}, {"1:1 R b"}}},
      {"a form feed on an untouched page ejects nothing", FF + FF + "a" + FF + FF, {{"1:1 R a"}}},
      {"code page 437 with Graphics on", "caf\x82 \xe1", {{"1:1 R caf\x82", "1:6 R \xe1"}}},
      {"unknown sequences with data are skipped", "a" + ESC + "(Z\x02" + std::string(1, '\0') + "XYb" + ESC + "x\x01" + "c" + ESC + "yd",
       {{"1:1 R abcd"}}},
      {"a bit image moves the head, its data never prints",
       "a" + ESC + "K\x06" + std::string(1, '\0') + "QWERTYb", {{"1:1 R a", "1:3 R b"}}},
      {"tab stops and raster data",
       "a" + ESC + "D\x04\x08" + std::string(1, '\0') + ESC + ".\x01\x0a\x0a\x01\x10" + std::string(1, '\0') +
           "\xfe" + "Ab",
       {{"1:1 R ab"}}},
      {"user-defined characters are skipped",
       ESC + "&\0AB"s + "\0\x02\0ABCDEF"s + "\0\x01\0GHI"s + "ok",
       {{"1:1 R ok"}}},
      {"control codes print nothing", "\x01\x02" "a\x07\x13\x15" "b\x7f\x18" "c", {{"1:1 R abc"}}},
      {"long lines go on on the next line", std::string(85, 'x'), {{"1:1 R " + std::string(80, 'x'), "2:1 R xxxxx"}}},
      {"backspace overprints", "a\b_\bq", {{"1:1 R a", "1:1 R _", "1:1 R q"}}},
      {"backspace stops at the margin", "\b\bq", {{"1:1 R q"}}},
      {"tabs every eight columns", "a\tb\tc", {{"1:1 R a", "1:9 R b", "1:17 R c"}}},
      {"reset ends the modes", ESC + "E" + ESC + "-1a" + ESC + "@b", {{"1:1 B a", "1:1 U1", "1:2 R b"}}},
      {"condensed", "x\x0f" "abcd\x12y", {{"1:1 R x", "1:2 Rx105 abcd", "1:4 R y"}}},
      {"double width", ESC + "W1ab" + ESC + "W0c", {{"1:1 Rx360 ab", "1:5 R c"}}},
      {"double width for one line", "\x0e" "ab\r\ncd", {{"1:1 Rx360 ab", "2:1 R cd"}}},
      {"a double-width line that runs over goes on at normal width",
       "\x0e" + std::string(41, 'W') + std::string(60, 'n'),
       {{"1:1 Rx360 " + std::string(40, 'W'), "2:1 R W" + std::string(60, 'n')}}},
      {"master select", ESC + "!\x48" "ab" + ESC + "!" + std::string(1, '\0') + "c", {{"1:1 BI ab", "1:3 R c"}}},
      {"paper fed out blank is a page; paper only moved at the end is none", "\r\n\r\n" + FF + "\r\n", {{}}},
  };
  // A failing comparison names its case.
  for (const Case& c : cases) EXPECT_EQ(pagesOf(c.input), c.pages) << c.what;
}

// Fills exactly one page of lines and expects the next word at the top of a second page: 11 inches
// at 6 lines an inch is 66, A4 paper holds 70, and 1/8-inch spacing on Letter gives 88.
TEST(PostScriptPrinter, AFullPageGoesOnToTheNext) {
  struct Case {
    PaperSize paper;
    std::string spacing;
    int lines;
  };
  const Case cases[] = {
      {kLetterPaper, "", 66},
      {kA4Paper, "", 70},
      {kLetterPaper, ESC + "0", 88},  // 1/8 inch
  };
  for (const Case& c : cases) {
    std::string in = c.spacing;
    // Each line is a single word "L1", "L2" and so on, so the page holds one entry per line.
    for (int i = 1; i <= c.lines; ++i) in += "L" + std::to_string(i) + "\r\n";
    in += "next\r\n";
    std::string ps = render(in, c.paper);
    PostScriptPrinter probe(c.paper, nullptr);
    Pages pages = PageReader(ps, probe.linesPerPage()).pages;
    ASSERT_EQ(pages.size(), 2u) << c.paper.name << " " << c.lines;
    EXPECT_EQ(pages[0].size(), static_cast<std::size_t>(c.lines));
    // Only the part after the position is compared, so the check is that the last entry is the
    // word of the last line, in regular face.
    EXPECT_EQ(pages[0].back().substr(pages[0].back().find(' ')), " R L" + std::to_string(c.lines));
    EXPECT_EQ(pages[1], std::vector<std::string>{"1:1 R next"}) << c.paper.name;
  }
  // A page break right at the end of a full page adds no empty page.
  std::string full;
  // Sixty-six lines fill a Letter page exactly; the form feed then only ends that page.
  for (int i = 0; i < 66; ++i) full += "x\r\n";
  EXPECT_EQ(pagesOf(full + FF + "\r\ny").size(), 2u);
}

// The byte-at-a-time output must equal the whole-stream output, so escape sequences, counted data
// (bit image, unknown sequence, raster) and the wrap of the long line must survive being split at
// any byte.
TEST(PostScriptPrinter, CommandsSplitAcrossFeedsWorkTheSame) {
  const std::string streams[] = {
      "Hello " + ESC + "Ebold" + ESC + "F " + ESC + "-1u" + ESC + "-0\r\n" + FF + "x" + ESC + "S1" + "2" + ESC + "T",
      "a" + ESC + "K\x03" + std::string(1, '\0') + "QWEb" + ESC + "(Z\x01" + std::string(1, '\0') + "Xc",
      "a" + ESC + ".\x01\x0a\x0a\x01\x18" + std::string(1, '\0') + "\x01PQ\xfeR" + "d" + std::string(90, 'y'),
  };
  for (const std::string& s : streams) {
    std::string whole = render(s);
    std::string pieces;
    PostScriptPrinter p(kLetterPaper, [&pieces](const char* d, std::size_t n) { pieces.append(d, n); });
    for (char ch : s) p.feed(std::string(1, ch));
    p.finish();
    EXPECT_EQ(pieces, whole);
  }
}

// Each printer is fed and finished twice; the second feed and finish must leave the page count,
// the numbering and the single trailer unchanged. Empty input gives a document with no pages.
TEST(PostScriptPrinter, DocumentStructureCountsThePages) {
  struct Case {
    PaperSize paper;
    std::string input;
    int pages;
  };
  const Case cases[] = {
      {kLetterPaper, "one" + FF + "two" + FF + "three", 3},
      {kA4Paper, "one", 1},
      {kLetterPaper, "", 0},
  };
  for (const Case& c : cases) {
    std::string out;
    std::size_t pieces = 0;
    PostScriptPrinter p(c.paper, [&](const char* d, std::size_t n) {
      out.append(d, n);
      ++pieces;
    });
    p.feed(c.input);
    p.finish();
    // Input after finish must not add pages or a second trailer.
    p.feed(std::string("more"));
    p.finish();
    EXPECT_EQ(p.pages(), c.pages);
    EXPECT_EQ(out.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    // The bounding box, the media comment and the page size all use the paper's width and height.
    std::string box = std::to_string(c.paper.width) + " " + std::to_string(c.paper.height);
    EXPECT_NE(out.find("\n%%BoundingBox: 0 0 " + box + "\n"), std::string::npos);
    EXPECT_NE(out.find("\n%%DocumentMedia: " + std::string(c.paper.name) + " " + box + " "), std::string::npos);
    EXPECT_NE(out.find("/PageSize [" + box + "]"), std::string::npos);
    // %%Pages: (atend) in the header, the count in the trailer, and the
    // pages numbered 1, 2, 3 ... each ending with its showpage.
    std::size_t end = out.find("%%EndComments");
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(out.substr(0, end).find("\n%%Pages: (atend)\n"), std::string::npos);
    int n = 0;
    // Each page comment must read "n n", with n counting up from 1 in document order.
    for (std::size_t at = out.find("\n%%Page: "); at != std::string::npos; at = out.find("\n%%Page: ", at + 1)) {
      ++n;
      std::string num = std::to_string(n), want = "\n%%Page: " + num + " " + num + "\n";
      EXPECT_EQ(out.compare(at, want.size(), want), 0) << n;
    }
    EXPECT_EQ(n, c.pages);
    std::size_t shows = 0;
    // Each page ends with exactly one restore followed by showpage.
    for (std::size_t at = out.find("restore showpage"); at != std::string::npos;
         at = out.find("restore showpage", at + 1))
      ++shows;
    EXPECT_EQ(shows, static_cast<std::size_t>(c.pages));
    std::string trailer = "%%Trailer\n%%Pages: " + std::to_string(c.pages) + "\n%%EOF\n";
    ASSERT_GE(out.size(), trailer.size());
    EXPECT_EQ(out.substr(out.size() - trailer.size()), trailer);
    // The first and last trailer are the same one, so the second finish wrote no trailer.
    EXPECT_EQ(out.find("%%Trailer"), out.rfind("%%Trailer"));
    // The callback must have been called at least once.
    EXPECT_GE(pieces, 1u);
  }
}

// Reads the 256 glyph names of the encoding vector and checks chosen codes. Characters with a
// glyph in the fonts map to it, others to a plainer one (0xC4 to /hyphen, 0xDB to /numbersign),
// and control codes to /.notdef.
TEST(PostScriptPrinter, CharactersTheFontsLackPrintAsTheNearestPlainForm) {
  std::string ps = render("x");
  std::size_t start = ps.find("/Brimol437 [");
  ASSERT_NE(start, std::string::npos);
  // Skips the 12 characters of "/Brimol437 [" and reads up to the closing "] def".
  std::istringstream vec(ps.substr(start + 12, ps.find("] def", start) - start - 12));
  std::vector<std::string> names;
  for (std::string name; vec >> name;) names.push_back(name);
  ASSERT_EQ(names.size(), 256u);
  struct Case {
    int code;
    const char* glyph;
  };
  const Case cases[] = {
      {'A', "/A"},          {'\'', "/quotesingle"}, {'`', "/grave"},          {'~', "/asciitilde"},
      {0x82, "/eacute"},    {0x80, "/Ccedilla"},    {0x9C, "/sterling"},      {0xE1, "/germandbls"},
      {0xF8, "/degree"},    {0xFD, "/twosuperior"}, {0xFF, "/space"},         {0x9F, "/florin"},
      {0xC4, "/hyphen"},    {0xB3, "/bar"},         {0xCD, "/equal"},         {0xDA, "/plus"},
      {0xC5, "/plus"},      {0xDB, "/numbersign"},  {0xB0, "/numbersign"},    {0xE0, "/a"},
      {0xE3, "/p"},         {0xF2, "/greater"},     {0x9E, "/P"},             {0x1B, "/.notdef"},
      {0x0A, "/.notdef"},   {0x7F, "/.notdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(names[static_cast<std::size_t>(c.code)], c.glyph) << c.code;
}

// A PAPERSIZE variable takes precedence when it names a printable size, with blanks and case
// ignored. An unprintable one ("legal") falls back to the papersize file, whose first word outside
// comments and blank lines counts. Letter is used when neither names A4 or Letter.
TEST(PostScriptPrinter, PaperSizeFromTheHost) {
  struct Case {
    const char* env;
    const char* file;  // nullptr: no /etc/papersize
    const char* paper;
  };
  const Case cases[] = {
      {"a4", nullptr, "A4"},
      {" Letter\n", "a4\n", "Letter"},
      {"", "# the system's paper\n\n  A4  \n", "A4"},
      {"legal", "a4\n", "A4"},  // a size we cannot print on says nothing
      {"", "letter # US\n", "Letter"},
      {"", "a5\n", "Letter"},
      {"", nullptr, "Letter"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    HeadlessPlatform platform(dir.path(), dir.path());
    if (*c.env) platform.setEnv("PAPERSIZE", c.env);
    if (c.file) {
      // The papersize file is written under the temporary directory given to the headless
      // platform.
      std::filesystem::create_directory(dir.path() + "/etc");
      std::ofstream(dir.path() + "/etc/papersize") << c.file;
    }
    EXPECT_STREQ(hostPaperSize(platform).name, c.paper) << c.env << " / " << (c.file ? c.file : "none");
  }
  // Lines per page follow from the paper's height at 6 lines an inch.
  EXPECT_EQ(PostScriptPrinter(kLetterPaper, nullptr).linesPerPage(), 66);
  EXPECT_EQ(PostScriptPrinter(kA4Paper, nullptr).linesPerPage(), 70);
}

// --- through ghostscript, where it is installed ---------------------------------------

bool haveGhostscript() { return std::system("gs --version >/dev/null 2>&1") == 0; }

// Reads a whole file as bytes; a missing file gives an empty string.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The txtwrite device writes one text file per page, p1.txt, p2.txt and so on.
TEST(PostScriptPrinter, GhostscriptFindsTheWordsOnTheirPages) {
  if (!haveGhostscript()) GTEST_SKIP() << "ghostscript is not installed";
  test::TempDir dir;
  std::string in = "Alpha " + ESC + "Ebravo" + ESC + "F " + ESC + "4charlie" + ESC + "5\r\n" +
                   ESC + "-1delta" + ESC + "-0 caf\x82 H" + ESC + "S1" + "2" + ESC + "TO\r\n" + FF + "\r\n";
  // Page 2 starts with a blank line, so 65 filler lines fill it and the other 5 go on page 3
  // before "Echo"; the last form feed ends page 3, and the line feed after it only moves paper, so
  // no p4.txt may appear.
  for (int i = 0; i < 70; ++i) in += "filler\r\n";  // page 2 runs over onto page 3
  in += "Echo" + FF + "\r\n";
  std::ofstream(dir.path() + "/out.ps", std::ios::binary) << render(in);
  std::string cmd = "cd " + dir.path() +
                    " && gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=p%d.txt out.ps"
                    " && gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -dTextFormat=0"
                    " -sOutputFile=fonts.xml out.ps";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string p1 = slurp(dir.path() + "/p1.txt"), p2 = slurp(dir.path() + "/p2.txt"),
              p3 = slurp(dir.path() + "/p3.txt");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/p4.txt"));
  // Code 0x82 is é in code page 437, and ghostscript writes it as UTF-8.
  for (const char* w : {"Alpha", "bravo", "charlie", "delta", "caf\xc3\xa9"})
    EXPECT_NE(p1.find(w), std::string::npos) << w << " in\n" << p1;
  EXPECT_NE(p2.find("filler"), std::string::npos);
  EXPECT_EQ(p2.find("Echo"), std::string::npos);
  EXPECT_NE(p3.find("filler"), std::string::npos);
  EXPECT_NE(p3.find("Echo"), std::string::npos);
  // Each word in its face: the spans of the text device name the fonts.
  std::string xml = slurp(dir.path() + "/fonts.xml");
  // Finds the first character equal to the given one and reads the font attribute of the nearest
  // span before it, or "?" when either is missing. The letters are chosen so the first match lies
  // in the intended word.
  auto fontOf = [&xml](char first) {
    std::string mark = std::string("c=\"") + first + "\"";
    std::size_t at = xml.find(mark);
    std::size_t span = xml.rfind("font=\"", at);
    if (at == std::string::npos || span == std::string::npos) return std::string("?");
    return xml.substr(span + 6, xml.find('"', span + 6) - span - 6);
  };
  EXPECT_EQ(fontOf('A'), "Courier");
  EXPECT_EQ(fontOf('b'), "Courier-Bold");
  EXPECT_EQ(fontOf('c'), "Courier-Oblique");
  EXPECT_EQ(fontOf('2'), "Courier");
  // The first "2" in the text is the raised or lowered one, so its size must be smaller than
  // normal text.
  std::size_t two = xml.find("c=\"2\"");
  ASSERT_NE(two, std::string::npos);
  std::size_t size = xml.rfind("size=\"", two);
  EXPECT_LT(std::stod(xml.substr(size + 6)), 12.0);  // the subscript is smaller
}

// Reads a binary greymap ("P5") as ghostscript's pgmraw device writes it.
struct Greymap {
  int width = 0, height = 0;
  std::string pixels;
  bool dark(int x, int y) const { return static_cast<unsigned char>(pixels[y * width + x]) < 128; }
};

// Reads the magic word, any comment lines, then width, height and the maximum value. One byte of
// whitespace follows before the raw pixels, and that byte is skipped. Anything other than P5 with
// a maximum of 255 gives an empty greymap, with width 0.
Greymap readGreymap(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  Greymap g;
  std::string magic;
  int maxval = 0;
  f >> magic;
  // Comment lines may follow the magic number.
  while (f >> std::ws && f.peek() == '#') f.ignore(1 << 16, '\n');
  f >> g.width >> g.height >> maxval;
  f.get();
  if (magic != "P5" || maxval != 255) return {};
  g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
  f.read(g.pixels.data(), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

// Prints ten x's three times: plain, bold and underlined. The letters have no horizontal stroke,
// so only an underline gives a long horizontal run of ink.
TEST(PostScriptPrinter, GhostscriptDrawsBoldDarkerAndTheUnderlineUnderTheWord) {
  if (!haveGhostscript()) GTEST_SKIP() << "ghostscript is not installed";
  test::TempDir dir;
  const std::string word = "xxxxxxxxxx";  // letters without a horizontal stroke of their own
  std::string in = word + "\r\n" + ESC + "E" + word + ESC + "F\r\n" + ESC + "-1" + word + ESC + "-0\r\n";
  std::ofstream(dir.path() + "/out.ps", std::ios::binary) << render(in);
  // The page as a picture for a look, and as a greymap to measure.
  std::string cmd = "cd " + dir.path() +
                    " && gs -q -dSAFER -dNOPAUSE -dBATCH -r144 -sDEVICE=png16m -sOutputFile=page.png out.ps"
                    " && gs -q -dSAFER -dNOPAUSE -dBATCH -r144 -sDEVICE=pgmraw -sOutputFile=page.pgm out.ps";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The PNG is checked only by its 8-byte signature.
  EXPECT_EQ(slurp(dir.path() + "/page.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  Greymap g = readGreymap(dir.path() + "/page.pgm");
  ASSERT_GT(g.width, 0);
  // The first row with any ink is the top of the first line; the bands below are measured from it.
  int top = -1;
  for (int y = 0; y < g.height && top < 0; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.dark(x, y)) {
        top = y;
        break;
      }
  ASSERT_GE(top, 0) << "the page is blank";
  // At 144 dots an inch a line is 24 dots high and a character 14.4 wide.
  struct Band {
    int dark = 0, longestRun = 0;
  };
  // A band covers 24 rows starting 4 rows above the line's top. It sums the ink and finds the
  // longest horizontal run of ink in any one row.
  auto band = [&](int line) {
    Band b;
    for (int y = top + 24 * line - 4; y < top + 24 * line + 20 && y < g.height; ++y) {
      int run = 0;
      for (int x = 0; x < g.width; ++x) {
        run = g.dark(x, y) ? run + 1 : 0;
        b.dark += g.dark(x, y);
        b.longestRun = std::max(b.longestRun, run);
      }
    }
    return b;
  };
  Band plain = band(0), bold = band(1), underlined = band(2);
  EXPECT_GT(plain.dark, 0);
  // Bold must show at least a fifth more ink than plain text.
  EXPECT_GT(bold.dark, plain.dark * 6 / 5) << "bold is not darker";
  EXPECT_LT(plain.longestRun, 40);
  // Ten characters at 14.4 dots span 144 dots, so an underline under all of them gives a run
  // longer than 130, while the plain x's stay below 40.
  EXPECT_GT(underlined.longestRun, 130) << "no line under the ten characters";
}

// The fixed seed makes the stream the same on every run. About 60% of the bytes are letters, 10%
// are parentheses, backslash, blank, CR and LF, 10% are escapes, and 20% are any byte.
TEST(PostScriptPrinter, ArbitraryBytesMakeADocumentGhostscriptAccepts) {
  // Whatever the printer is sent, the document stays well formed: every
  // string closed, every page ended, the count right.
  std::mt19937 gen(17);
  std::string in;
  for (int i = 0; i < 200000; ++i) {
    int r = static_cast<int>(gen() % 100);
    in += static_cast<char>(r < 60 ? 'a' + r % 26 : r < 70 ? "()\\ \r\n"[r % 6] : r < 80 ? 0x1B : gen() % 256);
  }
  std::string ps = render(in);
  std::size_t pages = 0;
  // "%%Pages: " does not match "%%Page: ", so only page comments are counted, and the trailer must
  // give that count.
  for (std::size_t at = ps.find("%%Page: "); at != std::string::npos; at = ps.find("%%Page: ", at + 1)) ++pages;
  EXPECT_NE(ps.find("%%Pages: " + std::to_string(pages) + "\n%%EOF"), std::string::npos);
  // The structure check above runs even when ghostscript is missing; only the rendering is
  // skipped.
  if (!haveGhostscript()) GTEST_SKIP() << "ghostscript is not installed";
  test::TempDir dir;
  std::ofstream(dir.path() + "/random.ps", std::ios::binary) << ps;
  // The nullpage device interprets every page without writing it. On failure, ghostscript's log is
  // shown with the failed check.
  std::string cmd = "cd " + dir.path() + " && gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage random.ps > gs.log 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(dir.path() + "/gs.log");
}

}  // namespace
}  // namespace brimol
