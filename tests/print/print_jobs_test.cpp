// Print jobs: a document file printed to an output file or a printer port,
// compared byte for byte with what the printer must get; the print prompt,
// the abort question, the output device dialog, busy and failing printers,
// and Quit while printing.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/file_size_limit.h"
#include "support/harness.h"

namespace brimol::test {
namespace {

namespace fs = std::filesystem;

// Each printer command the EPSON.PRD and PCL.PRD drivers produce in these expectations starts with
// this Escape byte, so the expected strings are built as kEsc plus the command's letters.
const std::string kEsc = "\x1b";
// A copy's output always ends with these bytes, once per copy, so two copies show them twice.
const std::string kEndOfJob = "\f\r\n";  // the last page leaves the printer

// Wraps a Harness whose output goes to a file by default. Keys and screen-reading actions are
// queued on the platform before a command runs, and the command takes its answers from that queue.
// `reports` keeps the text of each report answered through answerReport.
class Printer {
 public:
  // Without startNow the test writes its files first and calls begin().
  explicit Printer(bool startNow = true) {
    // The default driver file is put into the host directory before the editor starts so the first
    // job finds it. std::filesystem::copy_file throws if the target already exists, so each
    // Harness takes one Printer.
    fs::copy_file(std::string(BRIMOL_SOURCE_DATA_DIR) + "/EPSON.PRD", h.hostPath("EPSON.PRD"));
    if (startNow) begin();
  }

  // The output settings are written after h.start, so every job goes to C:\OUT.PRN, which print()
  // reads back as the host file out.prn.
  void begin(const std::string& file = "") {
    h.start(file);
    Settings& s = h.editor.settings;
    s.outputToFile = true;
    s.outputFileName = "C:\\OUT.PRN";
  }

  Settings& settings() { return h.editor.settings; }
  PrintJobs& jobs() { return h.editor.print; }

  // The next report is answered with Esc; its text is kept.
  void answerReport() {
    // The action is queued before the Esc that answers the report, so row 1 is read while the
    // report is still on screen. If " - Press ESC" is absent, find gives npos and substr keeps the
    // whole row.
    h.platform.pushAction([this] {
      std::string r = h.row(1);
      reports.push_back(r.substr(0, r.find(" - Press ESC")));
    });
    h.platform.pushKey(27);
  }

  // The print command, the file name typed into its prompt; `reports`
  // reports on the way are answered.
  void start(const std::string& name, int reports = 0) {
    // The file name and Enter go into the queue before any report answers, because the prompt
    // takes its input before the job can report anything.
    h.platform.pushText(name + "\r");
    for (int i = 0; i < reports; ++i) answerReport();
    jobs().printFileCommand();
  }
  // Runs the job in the background until it ends.
  void finish() {
    // finish() allows at most 10000 background runs. A job that never ends, such as one on a
    // printer busy for good, fails the ASSERT, which returns only from finish() and not from the
    // calling test.
    for (int i = 0; i < 10000 && jobs().jobRunning(); ++i) jobs().background();
    ASSERT_FALSE(jobs().jobRunning());
  }
  // The upper-case name typed at the prompt, DOC.TXT, finds the host file doc.txt that was just
  // written, and out.prn holds whatever the job wrote.
  std::string print(const std::string& doc, int reportsAtStart = 0) {
    h.writeFile("doc.txt", doc);
    start("DOC.TXT", reportsAtStart);
    finish();
    return h.readFile("out.prn");
  }

  Harness h;
  std::vector<std::string> reports;
};

// --- the bytes printed ------------------------------------------------------------

struct PrintCase {
  // Shown through SCOPED_TRACE, so a failing expectation names its case.
  std::string name;
  std::string doc;
  std::string expected;
  // Runs after Printer's begin(), so it overrides the default output settings as well as the
  // editor's.
  std::function<void(Settings&)> set = nullptr;
  // When false, printerFile names a driver that was never copied, and the job prints with one "PRD
  // file not found" report answered.
  bool withDriver = true;
};

// The body of a page is pageLength minus both margins. For example, pages(s, 5, 3, 12) leaves 12 -
// 5 - 3 = 4 body lines, which is why l1 to l4 fill page 1 in the header case.
void pages(Settings& s, int top, int bottom, int length) {
  s.topMargin = top;
  s.bottomMargin = bottom;
  s.pageLength = length;
}

std::vector<PrintCase> printCases() {
  std::vector<PrintCase> cases;
  // Each print code byte with the driver's switch-on and switch-off sequences. The first
  // occurrence in a document switches on and the second switches off.
  struct Code {
    char code;
    std::string on, off;
  } codes[] = {
      {'\x02', kEsc + "E", kEsc + "F"},  {'\x04', kEsc + "G", kEsc + "H"},  {'\x09', kEsc + "4", kEsc + "5"},
      {'\x13', kEsc + "-1", kEsc + "-0"}, {'\x15', kEsc + "-1", kEsc + "-0"}, {'\x14', kEsc + "S0", kEsc + "T"},
      {'\x16', kEsc + "S1", kEsc + "T"},  {'\x01', kEsc + "M", kEsc + "P"},  {'\x03', kEsc + "x1", kEsc + "x0"},
  };
  for (const Code& c : codes) {
    // "x", code, "y", code, "z" puts one switch-on and one switch-off around y.
    std::string doc = std::string("x") + c.code + "y" + c.code + "z\r\n";
    // std::to_string takes the char promoted to int, so '\x13' gives the name "code 19".
    cases.push_back({"code " + std::to_string(c.code) + " with EPSON.PRD", doc,
                     "x" + c.on + "y" + c.off + "z\r\n" + kEndOfJob});
    // Without a driver, the code bytes reach the printer unchanged.
    cases.push_back({"code " + std::to_string(c.code) + " without a driver", doc, doc + kEndOfJob, nullptr, false});
  }
  // 13h switches on and 15h switches off, so both codes share one toggle.
  cases.push_back({"13h and 15h switch the same underline", "x\x13y\x15z\r\n",
                   "x" + kEsc + "-1y" + kEsc + "-0z\r\n" + kEndOfJob});
  // With the default settings, lines starting with 08h or 06h are taken out of the output, and the
  // 0Ch line goes out as it stands.
  cases.push_back({"margins 0: header and footer lines are taken out, not printed",
                   "\x08Head #\r\nx\r\n\x06" "Foot #\r\n\x0c\r\ny\r\n", "x\r\n\x0c\r\ny\r\n" + kEndOfJob});
  // Page 1 prints five blank top-margin lines, because the header block only shows from page 2. In
  // page 2's five-line top margin the three header lines sit between a blank slot above and a
  // blank slot below, and # becomes the page number.
  cases.push_back({"a header block of three lines and a footer, with page numbers",
                   "\x08H1 #\r\n\x08H2\r\n\x08H3\r\n\x06" "F #\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\n",
                   "\r\n\r\n\r\n\r\n\r\n"                        // page 1: a blank top margin
                   "l1\r\nl2\r\nl3\r\nl4\r\n"                      // the body
                   "\nF 1\r\n\n"                                  // footer area: slots 1 to 3
                   "\nH1 2\r\nH2\r\nH3\r\n\n"                     // page 2's top margin
                   "l5\r\n" + kEndOfJob,
                   [](Settings& s) { pages(s, 5, 3, 12); }});
  // pages(0, 1, 3) gives two body lines per page: p1a p1b, p2a p2b, p3a p3b, p4. The bold switched
  // on by the 02h in p2a is sent again as Esc E before p3a. The 02h in p3a then switches it off.
  cases.push_back({"first page 3: pages 1 and 2 left out, bold from page 2 switched on again",
                   "p1a\r\np1b\r\np2a\x02\r\np2b\r\np3a\x02\r\np3b\r\np4\r\n",
                   kEsc + "Ep3a" + kEsc + "F\r\np3b\r\n\n" + "\r\n\r\n\f\r\n",
                   [](Settings& s) {
                     pages(s, 0, 1, 3);
                     s.firstPage = 3;
                     s.lastPage = 3;
                   }});
  cases.push_back({"last page 2: page 2 to the end of its footer, then the page leaves",
                   "1\r\n1\r\n2\r\n2\r\n3\r\n", "1\r\n1\r\n\n2\r\n2\r\n\n\r\n\r\n\f\r\n",
                   [](Settings& s) {
                     pages(s, 0, 1, 3);
                     s.lastPage = 2;
                   }});
  cases.push_back({"two copies", "ab\r\n", "ab\r\n" + kEndOfJob + "ab\r\n" + kEndOfJob,
                   [](Settings& s) { s.copies = 2; }});
  // pages(0, 1, 4) leaves three body lines. That is an odd count, so a text line and its spacing
  // line cannot always end a page together.
  cases.push_back({"double spacing with an odd body still starts pages", "a\r\nb\r\nc\r\n",
                   "a\r\n\nb\r\n\n\nc\r\n\n" + kEndOfJob, [](Settings& s) {
                     pages(s, 0, 1, 4);
                     s.doubleSpacing = true;
                   }});
  // The default settings leave pagination off, so the 0Ch line is copied as it is.
  cases.push_back({"pagination off: a page break is a form feed", "a\r\n\x0c\r\nb\r\n",
                   "a\r\n\x0c\r\nb\r\n" + kEndOfJob});
  // The pause asks nothing when output goes to a file. BytesPrinted checks that no report was
  // made.
  cases.push_back({"printer pause adds nothing to an output file", "a\r\n\x0c\r\nb\r\n",
                   "a\r\n\x0c\r\nb\r\n" + kEndOfJob, [](Settings& s) { s.printerPause = true; }});
  // pages(0, 1, 5) gives four body lines. After "a", the break fills the three body slots left and
  // the one footer slot with four LFs.
  cases.push_back({"pagination on: a page break fills the page", "a\r\n\x0c\r\nb\r\n",
                   "a\r\n\n\n\n\nb\r\n" + kEndOfJob, [](Settings& s) { pages(s, 0, 1, 5); }});
  // "a" and "b" fill both body slots and the footer LF ends the page. The break line that follows
  // adds no page, and "c" starts page 2.
  cases.push_back({"a page break at the natural end of a page makes no empty page", "a\r\nb\r\n\x0c\r\nc\r\n",
                   "a\r\nb\r\n\nc\r\n" + kEndOfJob, [](Settings& s) { pages(s, 0, 1, 3); }});
  // pages(0, 1, 4) gives three body lines. After "a", three LFs fill two body slots and the
  // footer, and "b" is printed with CR LF even though the document used LF.
  cases.push_back({"a page break with an LF line end keeps the next line", "a\n\x0c\nb\n",
                   "a\r\n\n\n\nb\r\n" + kEndOfJob, [](Settings& s) { pages(s, 0, 1, 4); }});
  // The 02h on the dot line toggles nothing, so the one in "x\x02y" switches on. No Esc F follows,
  // because the document has no second code.
  cases.push_back({"a dot line is not printed and its print codes switch nothing", ".c\x02\r\nx\x02y\r\n",
                   "x" + kEsc + "Ey\r\n" + kEndOfJob});
  // The dot line takes no body slot, so "a" and "b" fill page 1 and "c" starts page 2.
  cases.push_back({"a dot line is not counted", ".dot\r\na\r\nb\r\nc\r\n", "a\r\nb\r\n\nc\r\n" + kEndOfJob,
                   [](Settings& s) { pages(s, 0, 1, 3); }});
  // With Graphics on by default, 8Dh LF stays as it is and only the final lone LF gets a CR.
  cases.push_back({"Graphics ON: bytes of 128 and above as they are", "a\x8d\nb\xe9\xff\r\n",
                   "a\x8d\nb\xe9\xff\r\n" + kEndOfJob});
  // Clearing bit 7 makes 8Dh & 7Fh = 0Dh, a CR, and E9h & 7Fh = 69h, 'i'.
  cases.push_back({"Graphics OFF: bit 7 cleared, 8Dh prints as CR", "a\x8d\nb\xe9\r\n", "a\r\nbi\r\n" + kEndOfJob,
                   [](Settings& s) { s.graphics = false; }});
  // The length 7 keeps the embedded NUL. The const char* constructor alone would stop at it.
  cases.push_back({"a NUL byte is printed, the text after it too", std::string("a\0b\r\nc\r\n", 7),
                   std::string("a\0b\r\nc\r\n", 7) + kEndOfJob});
  return cases;
}

// Each case gets its own Printer, so the settings and driver state of one case never reach the
// next.
TEST(PrintJob, BytesPrinted) {
  for (const PrintCase& c : printCases()) {
    SCOPED_TRACE(c.name);
    Printer p;
    if (c.set) c.set(p.settings());
    // NONE.PRD was never copied to the host directory, so the driver cannot be loaded.
    if (!c.withDriver) p.settings().printerFile = "NONE.PRD";
    EXPECT_EQ(p.print(c.doc, c.withDriver ? 0 : 1), c.expected);
    EXPECT_EQ(p.reports, c.withDriver ? std::vector<std::string>{} : std::vector<std::string>{"PRD file not found"});
    // Zero pending keys proves every queued answer was taken: no report was missing and none was
    // added.
    EXPECT_EQ(p.h.platform.pendingKeys(), 0u);
  }
}

// The driver is loaded for the first job and kept; a printer file setting
// changed behind its back (a parameter file read) is loaded for the next job.
TEST(PrintJob, TheDriverFollowsThePrinterFileSetting) {
  Printer p;
  // PCL.PRD is put beside EPSON.PRD ahead of time, so only the setting has to change later.
  fs::copy_file(std::string(BRIMOL_SOURCE_DATA_DIR) + "/PCL.PRD", p.h.hostPath("PCL.PRD"));
  EXPECT_EQ(p.print("\x02x\x02\r\n"), kEsc + "Ex" + kEsc + "F\r\n" + kEndOfJob);
  // With EPSON.PRD gone, the second job can only give Esc E from the driver kept in memory after
  // the first job.
  fs::remove(p.h.hostPath("EPSON.PRD"));
  EXPECT_EQ(p.print("\x02x\x02\r\n"), kEsc + "Ex" + kEsc + "F\r\n" + kEndOfJob);
  // The setting is changed directly, not through a dialog, which stands for a parameter file read.
  p.settings().printerFile = "PCL.PRD";
  EXPECT_EQ(p.print("\x02x\x02\r\n"), kEsc + "(s3Bx" + kEsc + "(s0B\r\n" + kEndOfJob);
  EXPECT_TRUE(p.reports.empty());
}

TEST(PrintJob, ALargeFileGoesOverManyRunsWholeAndInOrder) {
  std::string doc;
  // Lines are added until the document reaches 300000 bytes. Each line whose i is a multiple of 7,
  // i = 0 included, ends with an 02h.
  for (int i = 0; doc.size() < 300000; ++i) doc += "line " + std::to_string(i) + (i % 7 ? "" : "\x02") + "\r\n";
  std::string expected;
  bool bold = false;
  for (char c : doc) {
    // The expected output toggles as the printer must: the 1st, 3rd, ... 02h become Esc E and the
    // 2nd, 4th, ... become Esc F.
    if (c == '\x02') expected += kEsc + ((bold = !bold) ? "E" : "F");
    else expected += c;
  }
  Printer p;
  p.h.writeFile("doc.txt", doc);
  p.start("DOC.TXT");
  int runs = 0;
  // The runs are counted to show the job spans several background calls. The 1000 cap keeps a
  // stuck job from looping forever.
  while (p.jobs().jobRunning() && runs < 1000) {
    p.jobs().background();
    ++runs;
  }
  EXPECT_GE(runs, 2);  // the job went on over more than one run of steps
  EXPECT_EQ(p.h.readFile("out.prn"), expected + kEndOfJob);
}

// --- line ends of this host and UTF-8 documents --------------------------------------

std::string rep(char c, std::size_t n) { return std::string(n, c); }

std::string lfForm(std::string doc) {
  // Each pass erases the CR of the first CR LF left and searches again from the start. A CR with
  // no LF after it stays.
  for (std::size_t i; (i = doc.find("\r\n")) != std::string::npos;) doc.erase(i, 1);
  return doc;
}

// A document with LF line ends prints exactly as the same document with CR
// LF: each line end reaches the printer as CR LF, page breaks, headers,
// footers, dot lines and double spacing included.
TEST(PrintJob, LfLineEndsPrintAsCrLf) {
  // The same cases as in BytesPrinted, each printed in both line-end forms against one expected
  // output.
  const PrintCase cases[] = {
      {"plain lines and empty lines", "\r\nab\r\n\r\n\r\ncd\r\n", "\r\nab\r\n\r\n\r\ncd\r\n" + kEndOfJob},
      {"pagination off: a page break", "a\r\n\x0c\r\nb\r\n", "a\r\n\x0c\r\nb\r\n" + kEndOfJob},
      {"pagination on: a page break fills the page", "a\r\n\x0c\r\nb\r\n", "a\r\n\n\n\n\nb\r\n" + kEndOfJob,
       [](Settings& s) { pages(s, 0, 1, 5); }},
      {"a page break at the natural end of a page", "a\r\nb\r\n\x0c\r\nc\r\n", "a\r\nb\r\n\nc\r\n" + kEndOfJob,
       [](Settings& s) { pages(s, 0, 1, 3); }},
      {"a header block and a footer, with page numbers",
       "\x08H1 #\r\n\x08H2\r\n\x08H3\r\n\x06" "F #\r\nl1\r\nl2\r\nl3\r\nl4\r\n\x0c\r\nl5\r\n",
       "\r\n\r\n\r\n\r\n\r\n"
       "l1\r\nl2\r\nl3\r\nl4\r\n"
       "\nF 1\r\n\n"
       "\nH1 2\r\nH2\r\nH3\r\n\n"
       "l5\r\n" + kEndOfJob,
       [](Settings& s) { pages(s, 5, 3, 12); }},
      {"double spacing", "a\r\nb\r\nc\r\n", "a\r\n\nb\r\n\n\nc\r\n\n" + kEndOfJob, [](Settings& s) {
         pages(s, 0, 1, 4);
         s.doubleSpacing = true;
       }},
      {"a dot line is neither printed nor counted", ".dot\r\na\r\nb\r\nc\r\n", "a\r\nb\r\n\nc\r\n" + kEndOfJob,
       [](Settings& s) { pages(s, 0, 1, 3); }},
      {"the last page of the range", "1\r\n1\r\n2\r\n2\r\n3\r\n", "1\r\n1\r\n\n2\r\n2\r\n\n\r\n\r\n\f\r\n",
       [](Settings& s) {
         pages(s, 0, 1, 3);
         s.lastPage = 2;
       }},
  };
  for (const PrintCase& c : cases) {
    // In the LF form every CR of a CR LF is removed, yet the printer must receive identical bytes.
    for (bool lf : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (lf ? ", LF" : ", CR LF"));
      Printer p;
      if (c.set) c.set(p.settings());
      EXPECT_EQ(p.print(lf ? lfForm(c.doc) : c.doc), c.expected);
    }
  }
}

// Only an LF without a CR before it gets one, also where the two lie in
// different blocks of the file; the soft line end 8Dh LF of a file of bytes
// is left as it is.
TEST(PrintJob, OnlyAnLfAloneGetsACr) {
  // The cases place line ends on a boundary of this size. For example, block - 1 'a's put the CR
  // at index 65535 and its LF at index 65536.
  const std::size_t block = 64 * 1024;
  const struct {
    const char* what;
    std::string doc, expected;
  } cases[] = {
      {"mixed line ends", "a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n"},
      {"CR LF across two blocks", rep('a', block - 1) + "\r\nb\r\n", rep('a', block - 1) + "\r\nb\r\n"},
      {"LF alone first in a block", rep('a', block) + "\nb\n", rep('a', block) + "\r\nb\r\n"},
      {"a soft line end in a file of bytes", "a\x8d\nb\xe9\n", "a\x8d\nb\xe9\r\n"},
  };
  for (const auto& c : cases) {
    Printer p;
    EXPECT_EQ(p.print(c.doc), c.expected + kEndOfJob) << c.what;
  }
}

// A document in UTF-8 (as the editor reads and writes the files of this
// host) reaches the printer in code page 437; the character set is decided
// on the whole file, as the editor decides it.
TEST(PrintJob, Utf8DocumentsPrintInCodePage437) {
  const std::size_t block = 64 * 1024;
  // head puts the Latin-1 E9h more than a block after the UTF-8 character, so only a decision made
  // on the whole file sees both.
  const std::string head = rep('a', block + 100);
  const PrintCase cases[] = {
      {"accents and box drawing", "caf\xC3\xA9 \xE2\x94\x80\r\n", "caf\x82 \xC4\r\n"},
      {"print codes around a character", "\x02" "caf\xC3\xA9\x02\r\n", kEsc + "Ecaf\x82" + kEsc + "F\r\n"},
      {"a header line with a character", "\x08T\xC3\xAAte #\nx\ny\nz\n",
       "\r\n\r\nx\r\ny\r\n\n\nT\x88te 2\r\nz\r\n", [](Settings& s) { pages(s, 2, 1, 5); }},
      {"the soft line end of Format WS is a line end", "caf\xC3\xA9\x8D\nau lait\n", "caf\x82\r\nau lait\r\n"},
      {"the character 8Dh before an LF alone is a character", "cos\xC3\xAC\nx\n", "cos\x8D\r\nx\r\n"},
      {"a character cut by the end of a block", rep('a', block - 1) + "\xC3\xA9\n",
       rep('a', block - 1) + "\x82\r\n"},
      {"Graphics OFF: bit 7 of the code cleared", "\xC3\xA9\x8D\n", "\x02\r\n",
       [](Settings& s) { s.graphics = false; }},
      {"Latin-1: byte for byte", "caf\xE9\r\n", "caf\xE9\r\n"},
      {"a character code page 437 lacks: byte for byte", "caf\xC3\xA9 \xE2\x82\xAC\r\n",
       "caf\xC3\xA9 \xE2\x82\xAC\r\n"},
      {"UTF-8 first, Latin-1 blocks later: byte for byte", "\xC3\xA9\r\n" + head + "\xE9\r\n",
       "\xC3\xA9\r\n" + head + "\xE9\r\n"},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    Printer p;
    if (c.set) c.set(p.settings());
    EXPECT_EQ(p.print(c.doc), c.expected + kEndOfJob);
  }
}

// What the editor writes for a UTF-8 document of LF line ends with soft
// line ends (Format WS on) prints as the lines it shows.
TEST(PrintJob, ADocumentSavedInUtf8WithSoftLineEndsPrintsItsLines) {
  // The document is written before the editor starts so begin() can open it.
  Printer p(false);
  p.h.writeFile("doc.txt", "un caf\xC3\xA9\n");
  p.begin("C:\\DOC.TXT");
  p.settings().formatWS = true;
  p.h.win().wordWrap = true;
  // A right margin of 12 makes the typed words wrap, and the saved file holds a soft line end at
  // each wrap.
  p.h.win().rightMargin = 12;
  p.h.press(scan::kEnd);
  // The typed byte 8Ah is saved as the two UTF-8 bytes shown in the assertion.
  p.h.type(" cr\x8Ame et deux");  // word wrap: soft line ends
  // After this key the file on disk holds the edited text, which the assertion reads back.
  p.h.press(scan::kF2);
  ASSERT_EQ(p.h.readFile("doc.txt"), "un caf\xC3\xA9\x8D\ncr\xC3\xA8me et\x8D\ndeux\n");
  p.start("DOC.TXT");
  p.finish();
  EXPECT_EQ(p.h.readFile("out.prn"), "un caf\x82\r\ncr\x8Ame et\r\ndeux\r\n" + kEndOfJob);
  EXPECT_TRUE(p.reports.empty());
}

// --- the print prompt --------------------------------------------------------------

TEST(PrintFile, F9AndCtrlKPOfferTheDocumentAndEscCancels) {
  // Both routes to the print command must show the same prompt.
  for (bool f9 : {true, false}) {
    Printer p;
    p.h.writeFile("doc.txt", "text\r\n");
    // The old content lets the test see that a cancelled prompt leaves the output file untouched.
    p.h.writeFile("out.prn", "old");
    // The prompt offers this name as its starting text.
    p.h.editor.doc.documentName = "C:\\DOC.TXT";
    std::string label, field;
    uint8_t labelAttr = 0;
    if (f9) {
      p.h.platform.pushExtended(scan::kF9);
    } else {
      // Byte 11 followed by 'p' is the Ctrl-K P route named in the test.
      p.h.platform.pushKey(11);
      p.h.platform.pushKey('p');
    }
    // Reads the prompt while it is open, before the queued Esc closes it.
    p.h.platform.pushAction([&] {
      label = p.h.text(7, 7, 30);
      field = p.h.text(7, 32, 71);
      labelAttr = p.h.attr(7, 7);
    });
    p.h.platform.pushKey(27);
    p.h.run();
    EXPECT_EQ(label, "Enter filename to print:");
    EXPECT_EQ(labelAttr, p.settings().dialogLabelColor());
    // The field spans 40 columns, so the 10-character name is followed by 30 blanks.
    EXPECT_EQ(field, "C:\\DOC.TXT" + std::string(30, ' '));
    EXPECT_FALSE(p.jobs().jobRunning());
    EXPECT_EQ(p.h.readFile("out.prn"), "old");  // a cancelled print leaves the output alone
  }
}

TEST(PrintFile, UnsavedChangesAreNotPrinted) {
  Printer p;
  p.h.writeFile("doc.txt", "text\r\n");
  p.h.editor.doc.documentName = "C:\\DOC.TXT";
  p.h.editor.doc.textChanged = true;
  // "doc.txt" is matched to the document name C:\DOC.TXT, so the unsaved-changes check still
  // applies.
  p.start("doc.txt", 1);  // typed short: still the document
  EXPECT_EQ(p.reports, std::vector<std::string>{"Save file before printing"});
  EXPECT_FALSE(p.jobs().jobRunning());
  EXPECT_FALSE(fs::exists(p.h.hostPath("out.prn")));
  // Saved, it prints; the prompt now offers the name.
  p.h.editor.doc.textChanged = false;
  // Enter alone takes the name the prompt offers.
  p.h.platform.pushKey(13);
  p.jobs().printFileCommand();
  p.finish();
  EXPECT_EQ(p.h.readFile("out.prn"), "text\r\n" + kEndOfJob);
}

TEST(PrintFile, FailuresAtTheStart) {
  struct Case {
    const char* what;
    std::function<void(Printer&)> set;
    const char* file;
    const char* message;
  } cases[] = {
      {"the file to print is missing", nullptr, "NONE.TXT", "File not found"},
      {"the output file cannot be created", [](Printer& p) { p.settings().outputFileName = "C:\\NODIR\\O.PRN"; },
       "DOC.TXT", "Path not found"},
      {"the output file is the file to print", [](Printer& p) { p.settings().outputFileName = "C:\\DOC.TXT"; },
       "DOC.TXT", "File access denied"},
      {"the output file is a link to the file to print",
       [](Printer& p) {
         // The output is a different name that leads to the same file, so the check must compare
         // the files themselves and not only their names.
         fs::create_symlink(p.h.hostPath("doc.txt"), p.h.hostPath("link.prn"));
         p.settings().outputFileName = "C:\\LINK.PRN";
       },
       "DOC.TXT", "File access denied"},
      {"nothing behind the printer port",
       [](Printer& p) {
         p.settings().outputToFile = false;
         // Port 0 reports not ready before anything is sent.
         p.h.platform.setPrinterReady(0, false);
       },
       "DOC.TXT", "Printer not ready"},
      {"out of paper at the start",
       [](Printer& p) {
         p.settings().outputToFile = false;
         p.settings().topMargin = 2;
         // Port 0 reports this status for every check from here on.
         p.h.platform.setPrinterStatus(0, 0x30);
       },
       "DOC.TXT", "Printer out of paper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printer p;
    p.h.writeFile("doc.txt", "text\r\n");
    if (c.set) c.set(p);
    p.start(c.file, 1);
    EXPECT_EQ(p.reports, std::vector<std::string>{c.message});
    EXPECT_FALSE(p.jobs().jobRunning());
    EXPECT_FALSE(p.jobs().printing());
    // A second background call finds no further report to make, since no answer key is queued for
    // one.
    EXPECT_NO_THROW(p.jobs().background());  // reported once only
    EXPECT_EQ(p.jobs().remainingCopies, 0);
    EXPECT_EQ(p.h.readFile("doc.txt"), "text\r\n");
    // Nothing, not even a check byte, reaches the port.
    EXPECT_EQ(p.h.platform.printed(0), "");
  }
}

TEST(PrintFile, AnOutputFileThatCannotBeWrittenEndsTheJob) {
  Printer p;
  std::string doc(200000, 'x');
  p.h.writeFile("doc.txt", doc);
  {
    // Inside the braces, writes are held to 1000 bytes, so the 200000-byte job fails partway
    // through.
    FileSizeLimit limit(1000);
    p.start("DOC.TXT");
    // Queued for the write error that comes during finish(), not at the start.
    p.answerReport();
    p.finish();
  }
  EXPECT_EQ(p.reports, std::vector<std::string>{"Error writing print file"});
  EXPECT_FALSE(p.jobs().jobRunning());
  EXPECT_LE(fs::file_size(p.h.hostPath("out.prn")), 1000u);
}

// --- a printer port ---------------------------------------------------------------------

TEST(PrinterPort, CheckedAtTheStartThenEachCopyOpensAndClosesThePort) {
  Printer p;
  p.settings().outputToFile = false;
  p.settings().copies = 2;
  p.print("ab\r\n");
  // A blank and a backspace show a missing printer before the job starts.
  EXPECT_EQ(p.h.platform.printed(0), " \bab\r\n" + kEndOfJob + " \bab\r\n" + kEndOfJob);
  // The port is opened and closed once per copy.
  EXPECT_EQ(p.h.platform.printerOpens(0), 2);
  EXPECT_EQ(p.h.platform.printerCloses(0), 2);
  EXPECT_EQ(p.h.platform.printed(1), "");
}

// With outputPort 1 the job starts with the two top-margin lines and sends no check bytes, and
// port 0 gets nothing.
TEST(PrinterPort, TopMarginLinesInsteadOfTheCheckOnLpt2) {
  Printer p;
  p.settings().outputToFile = false;
  p.settings().outputPort = 1;
  p.settings().topMargin = 2;
  p.settings().pageLength = 10;
  p.print("ab\r\n");
  EXPECT_EQ(p.h.platform.printed(1), "\r\n\r\nab\r\n" + kEndOfJob);
  EXPECT_EQ(p.h.platform.printed(0), "");
}

TEST(PrinterPort, ABusyPrinterHoldsTheJobWithoutLosingABYte) {
  Printer p;
  p.settings().outputToFile = false;
  p.h.writeFile("doc.txt", "abc\r\n");
  p.start("DOC.TXT");
  // The port stays busy for the next three background calls.
  p.h.platform.setPrinterBusyFor(0, 3);
  for (int i = 0; i < 3; ++i) {
    p.jobs().background();
    EXPECT_TRUE(p.jobs().jobRunning());
    EXPECT_FALSE(p.jobs().wantsSteps());  // the editor may sleep
    EXPECT_EQ(p.h.platform.printed(0), " \b");
  }
  p.finish();
  EXPECT_EQ(p.h.platform.printed(0), " \babc\r\n" + kEndOfJob);
  EXPECT_TRUE(p.reports.empty());
}

TEST(PrinterPort, OutOfPaperIsShownOnceAndTheJobWaits) {
  Printer p;
  p.settings().outputToFile = false;
  p.h.writeFile("doc.txt", "abc\r\n");
  p.start("DOC.TXT");
  // One step before the status change sends the first byte. The later expectations show the full
  // output once the printer recovers.
  p.jobs().printStep();
  p.h.platform.setPrinterStatus(0, 0x30);
  p.answerReport();
  for (int i = 0; i < 5; ++i) p.jobs().background();  // a second report would find no key
  EXPECT_EQ(p.reports, std::vector<std::string>{"Printer out of paper"});
  EXPECT_TRUE(p.jobs().jobRunning());
  EXPECT_FALSE(p.jobs().wantsSteps());
  // With this status the waiting job goes on.
  p.h.platform.setPrinterStatus(0, 0x90);
  p.finish();
  EXPECT_EQ(p.h.platform.printed(0), " \babc\r\n" + kEndOfJob);
}

TEST(PrinterPort, FailuresDuringTheJob) {
  struct Case {
    uint8_t status;
    const char* message;
  } cases[] = {
      {0x88, "Printing error"},
      {0x98, "Printer not ready"},
      {0x9F, "Printer out of paper"},  // 9Fh is 159: a status of 150..162 is its own message
  };
  // In each case the first byte got out before the failure and nothing after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Printer p;
    p.settings().outputToFile = false;
    p.h.writeFile("doc.txt", "abc\r\n");
    p.start("DOC.TXT");
    p.jobs().printStep();
    p.h.platform.setPrinterStatus(0, c.status);
    p.answerReport();
    p.jobs().background();
    EXPECT_EQ(p.reports, std::vector<std::string>{c.message});
    EXPECT_FALSE(p.jobs().jobRunning());
    EXPECT_FALSE(p.jobs().printing());
    EXPECT_NO_THROW(p.jobs().background());  // reported once only
    EXPECT_EQ(p.h.platform.printed(0), " \ba");
  }
}

// After the job the printer still works on what it was sent: Quit would
// cut it off, and a failure it meets then (a print command that ends with
// an error) is reported all the same.
TEST(PrinterPort, WhatThePrinterStillHoldsAfterTheJob) {
  Printer p;
  p.settings().outputToFile = false;
  // print() returns when the job ends, while the port still holds data.
  p.print("abc\r\n");
  p.h.platform.setPrinterBusyFor(0, 2);
  for (int i = 0; i < 2; ++i) {
    p.jobs().background();
    EXPECT_TRUE(p.jobs().printing());
  }
  // This status gives the same message as during a job.
  p.h.platform.setPrinterStatus(0, 0x98);
  p.answerReport();
  p.jobs().background();
  EXPECT_EQ(p.reports, std::vector<std::string>{"Printer not ready"});
  EXPECT_FALSE(p.jobs().printing());
  EXPECT_NO_THROW(p.jobs().background());
}

TEST(PrinterPort, PrinterPauseAfterEachPage) {
  Printer p;
  p.settings().outputToFile = false;
  p.settings().printerPause = true;
  // One body line per page, so "a" and "b" each end a page followed by its footer LF, and each
  // page end brings a pause.
  pages(p.settings(), 0, 1, 2);
  p.h.writeFile("doc.txt", "a\r\nb\r\n");
  p.start("DOC.TXT");
  p.answerReport();
  p.answerReport();
  p.finish();
  EXPECT_EQ(p.reports, (std::vector<std::string>{"Printer pause", "Printer pause"}));
  EXPECT_EQ(p.h.platform.printed(0), " \ba\r\n\nb\r\n\n" + kEndOfJob);
}

// --- abort -------------------------------------------------------------------------------

TEST(AbortPrinting, NoChangesNothingYesEndsTheJobWithAFormFeed) {
  // The same job printed straight through, for comparison.
  Printer plain;
  // The reference output for the same document, printed with no question asked.
  pages(plain.settings(), 0, 1, 3);
  plain.settings().outputToFile = false;
  std::string doc = "1\r\n1\r\n2\r\n2\r\n3\r\n";
  plain.print(doc);
  const std::string whole = plain.h.platform.printed(0);

  Printer p;
  pages(p.settings(), 0, 1, 3);
  p.settings().outputToFile = false;
  p.h.writeFile("doc.txt", doc);
  p.start("DOC.TXT");
  // Eight steps leave the job partway, and `sofar` is what had been sent by then.
  for (int i = 0; i < 8; ++i) p.jobs().printStep();
  const std::string sofar = p.h.platform.printed(0);
  p.h.platform.setPrinterBusyFor(0, 1000);  // nothing moves while the question is asked
  std::string question;
  p.h.platform.pushExtended(scan::kF9);
  p.h.platform.pushAction([&] { question = p.h.text(7, 7, 27); });
  p.h.platform.pushKey('n');
  // Runs the queued F9, reads the question, and answers 'n'.
  p.h.run();
  EXPECT_EQ(question, "Abort printing (Y/N):");
  EXPECT_TRUE(p.jobs().jobRunning());
  EXPECT_EQ(p.h.platform.printed(0), sofar);
  // Once the port is free, the job continues from where it stopped and the output matches the
  // uninterrupted job byte for byte.
  p.h.platform.setPrinterBusyFor(0, 0);
  p.finish();
  EXPECT_EQ(p.h.platform.printed(0), whole);

  Printer q;
  q.settings().outputToFile = false;
  q.settings().copies = 3;
  q.h.writeFile("doc.txt", doc);
  q.start("DOC.TXT");
  // After four steps the abort sends only what was already out, then \f\r\n, and the two remaining
  // copies are dropped.
  for (int i = 0; i < 4; ++i) q.jobs().printStep();
  q.h.platform.setPrinterBusyFor(0, 1000);
  q.h.platform.pushExtended(scan::kF9);
  q.h.platform.pushKey('y');
  q.h.run();
  EXPECT_FALSE(q.jobs().jobRunning());
  EXPECT_EQ(q.jobs().remainingCopies, 0);  // no further copy
  EXPECT_EQ(q.h.platform.printed(0), " \b1\r\n1\r\n\f\r\n");
}

TEST(AbortPrinting, QuitAsksWhileAJobRuns) {
  Printer p;
  p.settings().outputToFile = false;
  p.h.writeFile("doc.txt", "abc\r\n");
  // Loads editor text, which must be released before the quit question is asked.
  p.h.load({"some text"});
  p.start("DOC.TXT");
  p.h.platform.setPrinterBusyFor(0, 1000);
  std::string question;
  // Alt-X asks the quit question, answered 'n' here and 'y' below.
  p.h.platform.pushExtended(scan::kAltX);
  p.h.platform.pushAction([&] { question = p.h.screen(); });
  p.h.platform.pushKey('n');
  p.h.run();
  EXPECT_NE(question.find("Abort Printing (Y/N)?"), std::string::npos);
  EXPECT_FALSE(p.h.editor.app.exitRequested);
  EXPECT_TRUE(p.jobs().jobRunning());
  EXPECT_EQ(p.h.lines(), std::vector<std::string>{""});  // the text was let go first
  p.h.platform.pushExtended(scan::kAltX);
  p.h.platform.pushKey('y');
  p.h.run();
  EXPECT_TRUE(p.h.editor.app.exitRequested);
  EXPECT_FALSE(p.jobs().jobRunning());
  // The port is closed once when the job is aborted by quitting.
  EXPECT_EQ(p.h.platform.printerCloses(0), 1);
}

// --- the output device --------------------------------------------------------------------

TEST(OutputDevice, ChoosesAPortOrAFile) {
  Printer p;
  Settings& s = p.settings();
  s.outputToFile = false;
  std::string list;
  uint8_t lpt1Attr = 0, lpt2Attr = 0;
  p.h.platform.pushAction([&] {
    list = p.h.text(10, 8, 16) + "|" + p.h.text(11, 8, 16) + "|" + p.h.text(12, 8, 16) + "|" +
           p.h.text(13, 8, 16) + "|" + p.h.text(14, 8, 16);
  });
  // Moves the highlight from LPT1 to LPT2, and the action reads both attributes after the move.
  p.h.platform.pushKey(24);  // ^X: down
  p.h.platform.pushAction([&] {
    lpt1Attr = p.h.attr(11, 10);
    lpt2Attr = p.h.attr(12, 10);
  });
  p.h.platform.pushKey(13);
  p.jobs().outputDeviceCommand();
  EXPECT_EQ(list, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF|\xB3 LPT1  \xB3|\xB3 LPT2  \xB3|\xB3 FILE  \xB3|"
                  "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(lpt1Attr, s.normalMenuColor);
  EXPECT_EQ(lpt2Attr, s.highlightMenuColor);
  EXPECT_EQ(s.outputPort, 1);
  EXPECT_FALSE(s.outputToFile);
  // The Print menu's device item now shows the chosen port.
  EXPECT_EQ(p.h.editor.menuTexts.item(menu::kPrint, 5), "deviCe                  LPT2 ");

  // Up from LPT1 wraps to FILE; a file that exists is only taken on Y.
  p.h.writeFile("printed.txt", "keep");
  for (char answer : {'n', 'y'}) {
    // From LPT2, two ups pass LPT1 and wrap to FILE.
    p.h.platform.pushKey(5);
    p.h.platform.pushKey(5);
    p.h.platform.pushKey(13);
    p.h.platform.pushText("printed.txt\r");
    std::string question;
    p.h.platform.pushAction([&] { question = p.h.text(10, 7, 50); });
    // The answer is queued after the action, so the question is read before it is answered.
    p.h.platform.pushKey(static_cast<uint8_t>(answer));
    p.jobs().outputDeviceCommand();
    EXPECT_EQ(question, "C:\\PRINTED.TXT exists.  Overwrite (Y/N)?    ");
    // 'n' keeps the earlier port, and 'y' switches output to the file.
    EXPECT_EQ(s.outputToFile, answer == 'y');
  }
  EXPECT_EQ(s.outputFileName, "C:\\PRINTED.TXT");
  EXPECT_EQ(p.h.editor.menuTexts.item(menu::kPrint, 5), "deviCe                  FILE ");

  // Esc changes nothing.
  p.h.platform.pushKey(24);
  p.h.platform.pushKey(27);
  p.jobs().outputDeviceCommand();
  EXPECT_TRUE(s.outputToFile);
  EXPECT_EQ(p.h.editor.menuTexts.item(menu::kPrint, 5), "deviCe                  FILE ");
}

}  // namespace
}  // namespace brimol::test

namespace brimol::test {
namespace {

// The Print menu: the device chosen in its dialog shows in the open
// pull-down, and "Print file" prints while the menu stays open.
TEST(PrintMenu, DeviceThenPrintFileFromTheMenu) {
  Printer p;
  Settings& s = p.settings();
  s.outputToFile = false;
  p.h.writeFile("doc.txt", "a\x02" "b\r\n");
  std::string moved, item;
  uint8_t movedAttr = 0, itemAttr = 0;
  // F10 opens the menu, and 'p' then 'c' reach the device dialog, as the capture of its FILE row
  // shows.
  p.h.platform.pushExtended(scan::kF10);
  p.h.platform.pushText("pc");
  p.h.platform.pushKey(24);
  p.h.platform.pushKey(24);  // down twice: FILE
  p.h.platform.pushAction([&] {
    moved = p.h.text(9, 34, 39);
    movedAttr = p.h.attr(9, 35);
  });
  p.h.platform.pushKey(13);
  p.h.platform.pushText("menu.prn\r");
  p.h.platform.pushAction([&] {
    item = p.h.text(9, 11, 39);
    itemAttr = p.h.attr(9, 11);
  });
  // 'p' in the open menu starts the print command, and the name typed into its prompt is doc.txt.
  p.h.platform.pushText("p");
  p.h.platform.pushText("doc.txt\r");
  // Two Escs close the menu, and the job keeps running afterward.
  p.h.platform.pushKey(27);
  p.h.platform.pushKey(27);
  p.h.run();
  EXPECT_EQ(moved, " FILE ");
  EXPECT_EQ(movedAttr, s.highlightMenuColor);
  EXPECT_EQ(item, "deviCe                  FILE ");
  EXPECT_EQ(itemAttr, s.highlightMenuColor);
  EXPECT_TRUE(s.outputToFile);
  EXPECT_EQ(s.outputFileName, "C:\\MENU.PRN");
  EXPECT_FALSE(p.h.editor.menu.active);
  // The job started during run() ends here. The 02h switches on and is never switched off, so only
  // Esc E appears.
  p.finish();
  EXPECT_EQ(p.h.readFile("menu.prn"), "a" + kEsc + "Eb\r\n" + kEndOfJob);
}

}  // namespace
}  // namespace brimol::test
