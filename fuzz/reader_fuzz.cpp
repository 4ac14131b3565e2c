// The document reader over any file, read in chunks whose sizes follow from
// the memory left (the first two input bytes choose it; the rest is the
// file).  What it checks:
// - the lines are linked both ways and fit their buffers;
// - a file read whole and written back, then read and written again, gives
//   the same bytes both times, and the same lines (soft line ends become
//   hard ones without Format WS; a line whose text ends in a CR may change
//   the line ends, never the characters);
// - a file that holds nothing the document form drops (trailing blanks, soft
//   line ends, lines over 255 characters, no final line end) comes back
//   byte for byte;
// - a read cut short by memory gives the start of what a whole read gives.
#include <cstddef>
#include <cstdint>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

using namespace brimol;

struct Line {
  std::string text;
  uint8_t end;
  bool operator==(const Line&) const = default;
};

test::Harness& editor() {
  // Drive C: on a memory file system when there is one: every input is
  // written, read and saved twice, and a save waits for the disk.
  static const bool inMemory = [] {
    if (::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
    return true;
  }();
  (void)inMemory;
  static test::Harness h;
  return h;
}

LineRecord* firstLine(test::Harness& h) {
  LineRecord* l = h.win().topLine;
  while (l->prev) l = l->prev;
  return l;
}

std::vector<Line> document(test::Harness& h) {
  std::vector<Line> out;
  LineRecord* first = firstLine(h);
  for (LineRecord* l = first; l; l = l->next) {
    if (l->next && l->next->prev != l) std::abort();
    if (l->capacity > 255 || !l->text) std::abort();
    // Any mark but soft, none and LF alone is a hard line end (a new or
    // resized line holds a blank there).
    uint8_t end = l->text[0];
    if (end != lineend::kSoft && end != lineend::kNone && end != lineend::kLfAlone) end = lineend::kHard;
    out.push_back({std::string(reinterpret_cast<const char*>(l->text + 1), static_cast<std::size_t>(l->length())),
                   end});
  }
  return out;
}

// Reads C:\<name> into an emptied document with `freeBytes` of memory left
// (0: plenty).
DocumentFile read(test::Harness& h, const std::string& name, uint64_t freeBytes) {
  h.editor.reader.clearText();
  h.editor.doc.file = {};
  if (freeBytes) h.leaveFree(freeBytes);
  // A message ("Partial file read") waits for Esc; the typist gives it
  // only when asked, so no key is waiting for the read's own ^U check.
  for (int i = 0; i < 4; ++i) h.platform.pushAction([&h] { h.platform.pushKey(27); });
  DocumentFile f = h.editor.reader.readTextFile(name, true);
  h.platform.clearKeys();
  h.editor.keys.clear();
  h.platform.heap().setBudget(Heap::kDefaultBudget);
  h.editor.doc.file = f;
  return f;
}

std::string write(test::Harness& h, const std::string& name, const std::string& rel) {
  if (!h.editor.writer.writeLines(name, firstLine(h))) std::abort();
  return h.readFile(rel);
}

// Nothing in the file that the document form leaves out or changes.
bool plain(const std::string& f) {
  if (f.empty() || f.back() != '\n') return false;
  std::size_t start = 0;
  while (start < f.size()) {
    std::size_t lf = f.find('\n', start);
    std::size_t end = lf;
    if (end > start && f[end - 1] == '\r') --end;
    std::string_view line(f.data() + start, end - start);
    if (line.size() > 255) return false;
    if (!line.empty() && line.back() == ' ') return false;
    if (line.find('\x8D') != std::string_view::npos) return false;
    start = lf + 1;
  }
  return true;
}

std::string shown(const Line& l) {
  std::string s = "[" + std::to_string(l.end) + "] ";
  for (unsigned char c : l.text) {
    if (c >= 32 && c < 127) {
      s += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      s += b;
    }
  }
  return s;
}

// The lines of the file the document's lines stand for: each piece of a
// longer line joined to what follows it, trailing blanks left out (where a
// line is cut depends on its blanks, and those at its end are not kept).
std::vector<Line> fileLines(const std::vector<Line>& lines) {
  std::vector<Line> out;
  std::string text;
  for (const Line& l : lines) {
    text += l.text;
    if (l.end == lineend::kNone) continue;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out.push_back({text, l.end});
    text.clear();
  }
  if (!text.empty()) out.push_back({text, lineend::kNone});
  return out;
}

// Tells where two texts that should be the same part, then stops.
[[noreturn]] void differ(const char* what, const std::vector<Line>& a, const std::vector<Line>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::fprintf(stderr, "%s: %zu and %zu lines, first difference at line %zu\n", what, a.size(), b.size(), i + 1);
  if (i < a.size()) std::fprintf(stderr, "  %s\n", shown(a[i]).c_str());
  if (i < b.size()) std::fprintf(stderr, "  %s\n", shown(b[i]).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  test::Harness& h = editor();
  static bool started = false;
  if (!started) {
    h.start();
    started = true;
  }
  // Memory left for the read: plenty, or 4 KB and up, which makes chunks of
  // a quarter of it and smaller ones as it runs out.
  uint64_t freeBytes = (data[0] & 0x80) ? 4096 + ((static_cast<uint64_t>(data[0] & 0x7F) << 8) | data[1]) * 4 : 0;
  std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
  h.writeFile("in.txt", file);

  DocumentFile f = read(h, "C:\\IN.TXT", freeBytes);
  std::vector<Line> lines = document(h);
  if (f.partial) {
    // Cut short: the lines read are the beginning of the whole text (the
    // last of them perhaps only in part).
    if (freeBytes == 0) std::abort();
    DocumentFile whole = read(h, "C:\\IN.TXT", 0);
    if (whole.partial) std::abort();
    std::vector<Line> all = document(h);
    // (Their line ends may differ: a CR LF not read yet leaves the lines
    // ended by LF alone unmarked.)
    for (Line& l : lines) l.end = 0;
    for (Line& l : all) l.end = 0;
    if (lines.size() > all.size()) differ("read in part", lines, all);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      if (!(lines[i] == all[i])) differ("read in part", lines, all);
    if (!lines.empty()) {
      const std::string& cut = lines.back().text;
      if (all[lines.size() - 1].text.compare(0, cut.size(), cut) != 0) differ("read in part", lines, all);
    }
    return 0;
  }
  if (file.empty()) return 0;

  // A run of 255 blanks that ends a long line of the file is written out
  // (a piece of blanks alone keeps them), the blanks after it are not: the
  // second save then drops them as trailing blanks.  Such files are only
  // read and written once.
  bool blankPiece = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    blankPiece = blankPiece || (lines[i].end == lineend::kNone && lines[i].text.empty());
  std::string once = write(h, "C:\\OUT1.TXT", "out1.txt");
  if (blankPiece) return 0;
  if (plain(file) && once != file) std::abort();
  h.writeFile("in.txt", once);
  DocumentFile g = read(h, "C:\\IN.TXT", 0);
  if (g.partial) std::abort();
  // A soft line end goes out as a hard one unless Format WS is on; a line
  // whose text ends in what would make a line end with the LF gets CR LF,
  // which may change the file's line ends.
  bool endsChange = false;
  for (Line& l : lines) {
    if (l.end == lineend::kSoft && !h.editor.settings.formatWS) l.end = lineend::kHard;
    if (!l.text.empty() && (l.text.back() == '\r' || (l.text.back() == '\x8D' && f.form.charset == hosttext::Charset::kBytes)))
      endsChange = true;
  }
  lines = fileLines(lines);
  std::vector<Line> again = fileLines(document(h));
  if (endsChange) {
    for (Line& l : lines) l.end = 0;
    for (Line& l : again) l.end = 0;
  } else if (!(g.form == f.form)) {
    std::abort();
  }
  if (again != lines) differ("read again after a save", lines, again);
  if (write(h, "C:\\OUT2.TXT", "out2.txt") != once) std::abort();
  return 0;
}
