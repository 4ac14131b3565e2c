/*
 * Drives the editor with random keys and checks its structures after each one. KeyGenerator draws
 * weighted keys from a seeded generator. RandomKeyPlatform draws from the same generator whenever
 * a command reads or waits for a key and its queue is empty. runRandomKeys writes two documents
 * into a temporary folder and starts a Session. It pushes one key at a time, runs the editor until
 * its queues are empty plus one idle pass, and calls checkInvariants. When the editor asks to exit
 * it restarts with fresh files, and at the end it records a dump of every window's document.
 */
#include "support/random_keys.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

namespace brimol::test {

namespace {

// Scan codes for the extended-key branch of next(); each entry is picked with equal chance.
constexpr uint8_t kExtended[] = {
    // cursor keys, Ins, Del and their Ctrl forms
    0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x73, 0x74, 0x75, 0x76, 0x77, 0x84,
    // F1-F10, Shift-, Ctrl- and Alt- F1-F10, F11, F12, Shift-Tab
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A,
    0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B,
    0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x85, 0x86, 0x0F,
    // Alt letters (the menus among them) and Alt digits
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24,
    0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x80, 0x81, 0x82, 0x83};

}  // namespace

// One draw r in 0..999 chooses the kind of key: below 380 printable (38%), then 4% high bytes, 3%
// answers, 5% Enter, 3% Esc, 12% control codes, 5% prefixes, 26% extended keys, 3% pasted text and
// 1% any byte.
KeyPress KeyGenerator::next() {
  auto pick = [this](int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); };
  KeyPress k;
  int r = pick(1000);
  // The same r picks the form: below 600 as drawn, below 800 lower case, otherwise the control
  // code; digits stay digits. For example, K with r = 700 gives 'k' (0x6B), and with r = 900 gives
  // 0x0B.
  if (afterPrefix_ > 0) {
    // The key after ^K, ^O, ^Q, ^N or ^P: mostly a letter or digit, in
    // either case or as its control code.
    --afterPrefix_;
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    char c = letters[pick(36)];
    if (r < 600) k.ch = static_cast<uint8_t>(c);
    else if (r < 800 && c >= 'A') k.ch = static_cast<uint8_t>(c + 32);
    else if (c >= 'A') k.ch = static_cast<uint8_t>(c & 31);
    else k.ch = static_cast<uint8_t>(c);
  } else if (r < 380) {
    k.ch = static_cast<uint8_t>(32 + pick(95));  // printable
  } else if (r < 420) {
    // Gives 128..254; 255 comes only from the any-byte branch.
    k.ch = static_cast<uint8_t>(128 + pick(127));  // code page 437 letters and lines
  } else if (r < 450) {
    k.ch = static_cast<uint8_t>("YNyn"[pick(4)]);  // answers to questions
  } else if (r < 500) {
    k.ch = 13;
  } else if (r < 530) {
    k.ch = 27;
  } else if (r < 650) {
    k.ch = static_cast<uint8_t>(1 + pick(31));  // control codes
    // Codes 11, 15, 17, 14 and 16 are ^K, ^O, ^Q, ^N and ^P, so the next key is drawn as the
    // second key of a pair.
    if (k.ch == 11 || k.ch == 15 || k.ch == 17 || k.ch == 14 || k.ch == 16) afterPrefix_ = 1;
  } else if (r < 700) {
    k.ch = static_cast<uint8_t>("\x0B\x0F\x11\x0E\x10"[pick(5)]);  // prefixes, more often
    afterPrefix_ = 1;
  } else if (r < 960) {
    k.scan = kExtended[pick(static_cast<int>(sizeof kExtended))];
  } else if (r < 990) {
    // Pasted keys carry kPastedScan: r 960..984 gives a printable character and 985..989 gives
    // Enter.
    k.ch = static_cast<uint8_t>(r < 985 ? 32 + pick(95) : 13);  // pasted text
    k.scan = kPastedScan;
  } else {
    k.ch = static_cast<uint8_t>(pick(256));  // any byte at all
  }
  // Only the last 40 keys are kept, for failure reports.
  recent_.push_back(k);
  if (recent_.size() > 40) recent_.pop_front();
  return k;
}

// Each key is shown as "character/scan" in hex, such as "0D/00 " for Enter with scan 0.
std::string KeyGenerator::recent() const {
  std::string s;
  char buf[16];
  for (const KeyPress& k : recent_) {
    std::snprintf(buf, sizeof buf, "%02X/%02X ", k.ch, k.scan);
    s += buf;
  }
  return s;
}

// Generates only when the queue is empty, so keys pushed by runRandomKeys are used first. A
// command that waits for more input gets a new random key, counted in generated.
void RandomKeyPlatform::feed() {
  if (pendingKeys() == 0) {
    KeyPress k = gen_.next();
    pushKey(k.ch, k.scan);
    ++generated;
  }
}

// Feeding before the read means a blocking read never finds the queue empty.
KeyPress RandomKeyPlatform::readKey() {
  feed();
  return HeadlessPlatform::readKey();
}

// Fed here too, so a wait for input always has a key to find.
void RandomKeyPlatform::waitForInput(int maxMs) {
  feed();
  HeadlessPlatform::waitForInput(maxMs);
}

namespace {

std::string describe(const char* what, const void* p = nullptr) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s (%p)", what, p);
  return buf;
}

// Walks a document from any of its lines: its first line, or null with
// `problem` set when its links are broken.
const LineRecord* headOf(const LineRecord* l, std::size_t limit, std::string& problem) {
  std::size_t n = 0;
  while (l->prev) {
    if (l->prev->next != l) {
      problem = describe("a line's prev does not lead back to it", l);
      return nullptr;
    }
    l = l->prev;
    if (++n > limit) {
      problem = "a cycle in the prev links";
      return nullptr;
    }
  }
  return l;
}

}  // namespace

// Returns "" when every rule holds, else text naming the first broken one. A sound chain has at
// most liveLines lines, so limit = liveLines + 1 shows a cycle.
std::string checkInvariants(Editor& ed) {
  LineStore& ls = ed.lines;
  Windows& ws = ed.windows;
  const std::size_t limit = ls.liveLines() + 1;
  std::string problem;
  // Every line of every document, and which document (its first line) it is in.
  std::unordered_set<const LineRecord*> live;
  std::set<const LineRecord*> heads;
  std::size_t counted = 0;
  auto walkDocument = [&](const LineRecord* head) -> std::string {
    // A document shown in both windows is walked once, so its lines are not counted twice.
    if (!heads.insert(head).second) return "";
    std::size_t n = 0;
    for (const LineRecord* l = head; l; l = l->next) {
      if (++n > limit) return "a cycle in the next links";
      if (l->next && l->next->prev != l) return describe("a line's next does not lead back to it", l);
      // Allowed capacities are 15, 31, 47 … 255, each one less than a multiple of 16.
      if (l->capacity < 15 || l->capacity > 255 || (l->capacity + 1) % 16 != 0)
        return "a line of capacity " + std::to_string(l->capacity);
      if (!l->text) return "a line without text";
      if (!live.insert(l).second) return "a line in two documents";
    }
    counted += n;
    return "";
  };

  // The windows.
  if (!ws.first || !ws.current) return "no window";
  // The windows make a ring: one window links to itself, two to each other.
  int count = 0;
  bool currentSeen = false;
  const EditWindow* w = ws.first;
  do {
    // The ring is walked from ws.first; a third step before returning there fails.
    if (++count > 2) return "more than two windows in the ring";
    if (!w->next || w->next->prev != w) return "a window's next does not lead back to it";
    if (w == ws.current) currentSeen = true;
    if (!w->topLine || !w->currentLine) return "a window without lines";
    if (w->rulerRow < 1 || w->lastRow > ws.screenRows || w->rulerRow >= w->lastRow)
      return "window rows " + std::to_string(w->rulerRow) + ".." + std::to_string(w->lastRow) + " on a screen of " +
             std::to_string(ws.screenRows);
    if (w->cursorRow < 1 || w->cursorRow > w->textRows())
      return "cursor row " + std::to_string(w->cursorRow) + " of " + std::to_string(w->textRows());
    if (w->cursorCol < 1 || w->cursorCol > 256) return "cursor column " + std::to_string(w->cursorCol);
    if (w->leftMargin < 1 || w->rightMargin > 256 || w->leftMargin >= w->rightMargin)
      return "margins " + std::to_string(w->leftMargin) + ".." + std::to_string(w->rightMargin);
    if (w->firstColumn < 1 || w->firstColumn > w->cursorCol) return "first column " + std::to_string(w->firstColumn);
    const LineRecord* head = headOf(w->topLine, limit, problem);
    if (!head) return problem;
    // headOf sets problem only for broken links, so an empty problem means the cursor line is in
    // another document.
    if (headOf(w->currentLine, limit, problem) != head) return problem.empty() ? "the cursor line in another document" : problem;
    if (std::string e = walkDocument(head); !e.empty()) return e;
    // The cursor line is cursorRow - 1 lines below the top line.
    const LineRecord* l = w->topLine;
    for (int i = 1; i < w->cursorRow && l; ++i) l = l->next;
    if (l != w->currentLine) return "the cursor line is not at the cursor row below the top line";
    // A cached count that says it is current must be right.
    const PositionCache& c = w->positions;
    // The cache is checked only when it names the cursor line and carries the current layout
    // version.
    if (c.line == w->currentLine && c.version == ls.layoutVersion()) {
      long index = 1, total = 0;
      for (const LineRecord* p = w->currentLine; p->prev; p = p->prev) ++index;
      for (const LineRecord* p = head; p; p = p->next) ++total;
      if (c.index != index || c.total != total)
        return "cached line " + std::to_string(c.index) + " of " + std::to_string(c.total) + ", counted " +
               std::to_string(index) + " of " + std::to_string(total);
    }
    w = w->next;
  } while (w != ws.first);
  if (!currentSeen) return "the current window is not in the list";
  // secondWindowOpen must be set exactly when the ring holds two windows.
  if ((count == 2) != ws.secondWindowOpen) return "window count " + std::to_string(count) + " against the flag";

  // The block and the markers lie on lines of the documents.
  const BlockMarks& b = ed.block;
  if (b.begin && !live.count(b.begin)) return "the block begin on a line of no document";
  if (b.end && !live.count(b.end)) return "the block end on a line of no document";
  // (The complete flag counts only with both ends set: a removed end line
  // clears its end and leaves the flag.)
  if (b.complete && b.begin && b.end) {
    std::string e;
    if (headOf(b.begin, limit, e) != headOf(b.end, limit, e)) return "the block's ends in two documents";
    const LineRecord* l = b.begin;
    while (l && l != b.end) l = l->next;
    if (!l) return "the block's end above its begin";
  }
  // A line shows as marked (both columns set, in order) only inside a
  // complete block.  Columns with one of them 0 are not shown: a lone begin
  // or end, or a line split off one, carries such.
  std::unordered_set<const LineRecord*> inBlock;
  // Collects the lines from the block's begin through its end, following next links.
  if (b.begin && b.end && b.complete) {
    for (const LineRecord* l = b.begin; l; l = l->next) {
      inBlock.insert(l);
      if (l == b.end) break;
    }
  }
  auto where = [&](const LineRecord* l) {
    if (!l) return std::string("none");
    std::string e;
    long n = 1;
    for (const LineRecord* p = l; p->prev; p = p->prev) ++n;
    char buf[64];
    std::snprintf(buf, sizeof buf, "line %ld of doc %p [%d,%d]", n, static_cast<const void*>(headOf(l, limit, e)),
                  l->blockStart, l->blockEnd);
    return std::string(buf);
  };
  // A line with both columns set and end >= start must lie in that range.
  for (const LineRecord* l : live)
    if (l->blockStart && l->blockEnd && l->blockEnd >= l->blockStart && !inBlock.count(l))
      return "a line marked outside the block: " + where(l) + "; begin " + where(b.begin) + ", end " +
             where(b.end) + (b.complete ? ", complete" : "");
  for (int i = 0; i < 9; ++i)
    if (ed.markers.lines[i] && !live.count(ed.markers.lines[i])) return "marker " + std::to_string(i + 1) + " on a line of no document";

  // The undelete list, and every live line accounted for.
  std::size_t undeleted = 0;
  const LineRecord* prev = nullptr;
  // The undelete list is a chain whose first prev is null and whose lines are in no document.
  for (const LineRecord* l = ls.undeleteHead(); l; l = l->next) {
    if (++undeleted > limit) return "a cycle in the undelete list";
    if (l->prev != prev) return "the undelete list's prev link is wrong";
    if (live.count(l)) return "an undeleted line still in a document";
    prev = l;
  }
  if (static_cast<int>(undeleted) != ls.undeleteCount())
    return "undelete list of " + std::to_string(undeleted) + " lines counted as " + std::to_string(ls.undeleteCount());
  // Only documents reached from a window are counted, so any other live line makes the totals
  // differ.
  if (counted + undeleted != ls.liveLines())
    return std::to_string(ls.liveLines()) + " live lines, " + std::to_string(counted) + " in documents and " +
           std::to_string(undeleted) + " to undelete";
  return "";
}

namespace {

// kSmall gives 30 lines, kLarge 6000, kEmpty "". Lines end in CRLF, and every 50th ends with a
// form feed first. About one character in six is a space.
std::string documentText(Document d, std::mt19937_64& rng) {
  std::string s;
  if (d == Document::kEmpty) return s;
  const int lines = d == Document::kSmall ? 30 : 6000;
  for (int i = 0; i < lines; ++i) {
    int len = static_cast<int>(rng() % (i % 97 == 5 ? 400 : 90));
    for (int c = 0; c < len; ++c) s += (rng() % 6 == 0) ? ' ' : static_cast<char>('a' + rng() % 26);
    if (i % 50 == 49) s += "\x0C";
    s += "\r\n";
  }
  return s;
}

// An editor on a RandomKeyPlatform rooted at the test folder, with counts checked.
struct Session {
  Session(const std::string& root, KeyGenerator& gen) : platform(root, gen), editor(platform) {
    editor.status.verifyCounts = true;
    // Programs run from the editor run nothing here.
    platform.onExecute([](const std::string&, const std::string&) { return 0; });
  }
  RandomKeyPlatform platform;
  Editor editor;
};

}  // namespace

// The key generator and the document generator both derive from opts.seed, so a seed replays the
// same documents and keys.
RandomRunResult runRandomKeys(const RandomRunOptions& opts) {
  RandomRunResult result;
  std::string tmpl = (std::filesystem::temp_directory_path() / "brimol-random-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    result.failure = "no temporary folder";
    return result;
  }
  const std::string root = tmpl;
  std::mt19937_64 docRng(opts.seed * 7919 + 1);
  {
    std::ofstream g(root + "/other.txt", std::ios::binary);
    // OTHER.TXT is drawn first, so the document text always comes from the same point of docRng.
    g << documentText(Document::kSmall, docRng);
  }
  KeyGenerator gen(opts.seed);
  std::unique_ptr<Session> s;
  long mainKeys = 0;
  const std::string docText = documentText(opts.document, docRng);
  // The old session is destroyed before DOC.TXT is rewritten and the editor started again.
  auto start = [&] {
    s.reset();
    // Each start finds the document as it was made (a random save may have
    // written over it).
    std::ofstream(root + "/doc.txt", std::ios::binary) << docText;
    s = std::make_unique<Session>(root, gen);
    s->editor.app.startup(opts.document == Document::kEmpty ? "" : "C:\\DOC.TXT");
    if (opts.twoWindows) s->editor.windows.openSecondWindow(10, "C:\\OTHER.TXT");
  };
  // The key number is the main keys plus those generated in the current session.
  auto fail = [&](const std::string& what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "seed %llu, key %ld: ", static_cast<unsigned long long>(opts.seed),
                  mainKeys + (s ? s->platform.generated : 0));
    result.failure = buf + what + "\nlast keys: " + gen.recent();
  };
  long generatedBefore = 0;
  try {
    start();
    // The budget counts main keys and generated keys over all sessions.
    while (mainKeys + generatedBefore + s->platform.generated < opts.keys) {
      KeyPress k = gen.next();
      s->platform.pushKey(k.ch, k.scan);
      ++mainKeys;
      Editor& ed = s->editor;
      while ((s->platform.pendingKeys() > 0 || !ed.keys.empty()) && !ed.app.exitRequested) ed.app.runPass();
      if (!ed.app.exitRequested) ed.app.runPass();  // the idle pass
      // An exit starts a new session; its generated keys are carried in generatedBefore.
      if (ed.app.exitRequested) {
        ++result.restarts;
        generatedBefore += s->platform.generated;
        start();
        continue;
      }
      if (std::string e = checkInvariants(ed); !e.empty()) {
        fail(e);
        break;
      }
    }
  } catch (const std::exception& e) {
    fail(std::string("exception: ") + e.what());
  }
  result.keys = mainKeys + generatedBefore + (s ? s->platform.generated : 0);
  // inCommands is the keys drawn on demand while a command waited for input.
  result.inCommands = result.keys - mainKeys;
  if (s) {
    Editor& ed = s->editor;
    std::ostringstream o;
    const EditWindow* w = ed.windows.first;
    // Each line is marked '>' for the cursor line and B or E for the block ends, then its number,
    // block columns and text.
    do {
      o << (w == ed.windows.current ? "current " : "") << "window rows " << w->rulerRow << ".." << w->lastRow
        << " cursor row " << w->cursorRow << " col " << w->cursorCol << " doc " << w->documentId << "\n";
      const LineRecord* l = w->topLine;
      while (l->prev) l = l->prev;
      for (int n = 1; l; l = l->next, ++n) {
        o << (l == w->currentLine ? '>' : ' ') << (l == ed.block.begin ? 'B' : ' ') << (l == ed.block.end ? 'E' : ' ')
          << n << " [" << int(l->blockStart) << "," << int(l->blockEnd) << "] "
          << std::string(reinterpret_cast<const char*>(l->text + 1), l->length()) << "\n";
      }
      w = w->next;
    } while (w != ed.windows.first);
    o << "block complete " << ed.block.complete << "\n";
    for (const MacroSlot& m : ed.macros.slots) {
      o << "macro '" << m.name << "':";
      for (unsigned char c : m.keys) o << ' ' << int(c);
      o << "\n";
    }
    o << "last keys: " << gen.recent() << "\n";
    result.state = o.str();
    // linesAtEnd counts the lines of the current window's document.
    const LineRecord* l = s->editor.win().currentLine;
    while (l->prev) l = l->prev;
    for (; l; l = l->next) ++result.linesAtEnd;
  }
  s.reset();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return result;
}

}  // namespace brimol::test
