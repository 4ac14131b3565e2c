#include "files/reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/editor.h"

namespace brimol {

void DocumentReader::expandFileName(std::string& name) {
  DosFileSystem& dos = ed_.platform.dos();
  std::string n = name;
  upperCase(n);
  for (char& c : n)
    if (c == '/') c = '\\';
  char drive = dos.currentDrive();
  std::string rest = n;
  if (n.size() >= 2 && n[1] == ':') {
    drive = n[0];
    rest = n.substr(2);
  }
  std::string path;
  if (rest.empty() || rest[0] != '\\') {
    std::string cur;
    if (dos.currentDirectory(drive, cur) != 0) cur = std::string(1, drive) + ":\\";
    path = cur.substr(2);  // without the drive
    if (path.empty() || path.back() != '\\') path += '\\';
    path += rest;
  } else {
    path = rest;
  }
  // Fold "." and ".." components.
  std::vector<std::string> parts;
  std::size_t pos = 0;
  bool trailing = !path.empty() && path.back() == '\\';
  while (pos <= path.size()) {
    auto q = path.find('\\', pos);
    std::string c = path.substr(pos, q == std::string::npos ? std::string::npos : q - pos);
    if (c.empty() || c == ".") {
    } else if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(c);
    }
    if (q == std::string::npos) break;
    pos = q + 1;
  }
  std::string out(1, drive);
  out += ':';
  for (const auto& p : parts) out += "\\" + p;
  if (parts.empty() || (trailing && rest.empty())) out += '\\';
  // A name longer than a DOS path may be is not cut (that could name another
  // file): the file services refuse it with "Path not found".
  name = out;
}

void DocumentReader::dosForm(std::string& name) {
  DosFileSystem& dos = ed_.platform.dos();
  int err = 0;
  std::string host = dos.hostPathOf(name, err);
  if (err) return;
  std::string d = dos.dosPathOf(host);
  if (!d.empty()) name = d;
}

namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kSoftReturn = 0x8D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr std::size_t kMaxLine = 255;
// A buffer on the stack for looking through a file beside the read itself.
constexpr std::size_t kScanBuffer = 16384;

bool isReturn(uint8_t c) { return c == kReturn || c == kSoftReturn; }

// How a line of the file ended.
enum class End : uint8_t { kCrLf, kLf, kSoft };

// Copies the n characters of a line (at most 255) in blocks: a plain copy
// of so short and so many pieces costs more in its start-up than in its
// bytes when it is done with a string instruction.
inline void copyLine(uint8_t* dst, const uint8_t* src, std::size_t n) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) std::memcpy(dst + i, src + i, 16);
  if (i + 8 <= n) {
    std::memcpy(dst + i, src + i, 8);
    i += 8;
  }
  for (; i < n; ++i) dst[i] = src[i];
}

// The position of the first byte of 80h or above, if there is one: ASCII
// text is the same in every character set, so only such a byte calls for a
// decision.  Looks at 32 bytes a turn.
bool findHighByte(const uint8_t* p, std::size_t n, std::size_t& at) {
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    uint64_t a, b, c, d;
    std::memcpy(&a, p + i, 8);
    std::memcpy(&b, p + i + 8, 8);
    std::memcpy(&c, p + i + 16, 8);
    std::memcpy(&d, p + i + 24, 8);
    if ((a | b | c | d) & kHigh) break;
  }
  for (; i < n; ++i) {
    if (p[i] & 0x80) {
      at = i;
      return true;
    }
  }
  return false;
}

// Turns the text of a document file into lines: a line longer than 255
// characters continues on the next line (every piece but the last marked as
// having no line end in the file), and the text after the last line end
// forms one more line.  The result does not depend on where the chunks of
// the file begin and end.
class LineSplitter {
 public:
  // The file's first line goes into `first`; every later one is linked in
  // after the line read before it.  With markLfAlone, lines ended by LF
  // alone in a file that also has CR LF line ends are marked so.
  LineSplitter(Editor& ed, LineRecord* first, bool markLfAlone)
      : ed_(ed), first_(first), firstLine_(first), markLfAlone_(markLfAlone) {}

  // Bytes of the file taken as they are: a line ends at LF, a CR or 8Dh
  // before it belonging to the line end (8Dh making it soft).  False when
  // memory ran out; `stop` is then the position of the first LF whose line
  // is not wholly in the text (n when it is beyond this run).
  bool feedBytes(const uint8_t* p, std::size_t n, std::size_t& stop) {
    const uint8_t* start = p;
    const uint8_t* end = p + n;
    while (p < end) {
      const auto* lf = static_cast<const uint8_t*>(std::memchr(p, kLineFeed, static_cast<std::size_t>(end - p)));
      if (!lf) {
        if (keepPending(p, static_cast<std::size_t>(end - p), true)) return true;
        stop = n;
        return false;
      }
      std::size_t len = static_cast<std::size_t>(lf - p);
      End kind = End::kLf;
      uint8_t before = len > 0 ? p[len - 1] : (pending_.empty() ? 0 : pending_.back());
      if (isReturn(before)) {
        kind = before == kReturn ? End::kCrLf : End::kSoft;
        if (len > 0) --len;
        else pending_.pop_back();
      }
      // Most lines are short and whole in the chunk: they go straight in.
      bool ok = pending_.empty() && len <= kMaxLine ? put(p, len, markFor(kind)) : endLine(p, len, kind);
      if (!ok) {
        stop = static_cast<std::size_t>(lf - start);
        return false;
      }
      p = lf + 1;
    }
    return true;
  }

  // Characters of the line being read, none of them part of a line end.
  bool content(const uint8_t* p, std::size_t n) { return keepPending(p, n, false); }

  // The last characters of a line and the kind of its end.
  bool endLine(const uint8_t* p, std::size_t n, End kind) {
    if (!pending_.empty()) {
      pending_.insert(pending_.end(), p, p + n);
      p = pending_.data();
      n = pending_.size();
    }
    bool ok = pieces(p, n, markFor(kind));
    pending_.clear();
    return ok;
  }

  // The end of the file: what follows the last line end becomes a line.
  bool finish() {
    if (pending_.empty()) return true;
    bool ok = pieces(pending_.data(), pending_.size(), lineend::kHard);
    pending_.clear();
    return ok;
  }

  // Takes back a CR left waiting at the end of the line being read (which
  // the UTF-8 decoder then holds as the start of a possible line end).
  bool takeTrailingReturn() {
    if (pending_.empty() || pending_.back() != kReturn) return false;
    pending_.pop_back();
    return true;
  }

  bool hasPending() const { return !pending_.empty(); }
  // Whether a hard line end was CR LF.
  bool sawCrLf() const { return sawCrLf_; }
  // The last line read; null when none was.
  LineRecord* last() const { return last_; }

 private:
  // Bytes without a line end yet.  Whole 255-character lines are taken off
  // as soon as it is certain that more of the line follows, so at most 256
  // bytes wait for the next chunk.  With rawEnds the last byte may be the
  // CR or 8Dh of a line end still to come.
  bool keepPending(const uint8_t* p, std::size_t n, bool rawEnds) {
    pending_.insert(pending_.end(), p, p + n);
    std::size_t off = 0;
    bool ok = true;
    for (;;) {
      std::size_t rest = pending_.size() - off;
      if (rest < kMaxLine + 1) break;
      if (rawEnds && rest == kMaxLine + 1 && isReturn(pending_.back())) break;  // may end the line with the next LF
      std::size_t k = pieceLength(pending_.data() + off);
      if (!put(pending_.data() + off, k, lineend::kNone)) {
        ok = false;
        break;
      }
      off += k;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(off));
    return ok;
  }

  // A whole line of the file: pieces of 255 with no line end after them,
  // the last one taking the line's end.
  bool pieces(const uint8_t* p, std::size_t n, uint8_t mark) {
    while (n > kMaxLine) {
      std::size_t k = pieceLength(p);
      if (!put(p, k, lineend::kNone)) return false;
      p += k;
      n -= k;
    }
    return put(p, n, mark);
  }

  // Where a line longer than 255 characters is cut: after its 255th
  // character, or before the blanks that end those 255, which then begin
  // the next piece (a line's trailing blanks are not kept, and these are
  // not trailing in the file).  255 blanks in a row make a piece alone.
  static std::size_t pieceLength(const uint8_t* p) {
    std::size_t k = kMaxLine;
    while (k > 0 && p[k - 1] == ' ') --k;
    return k > 0 ? k : kMaxLine;
  }

  bool put(const uint8_t* p, std::size_t n, uint8_t mark) {
    LineStore& ls = ed_.lines;
    LineRecord* line;
    if (first_) {
      line = first_;
      if (!ls.fitLineBuffer(line, static_cast<int>(n))) return false;
      first_ = nullptr;
    } else {
      line = ls.allocateLine(static_cast<int>(n));
      if (!line) return false;
      ls.linkAfter(last_, line);
    }
    copyLine(line->text + 1, p, n);
    line->text[0] = mark;
    last_ = line;
    return true;
  }

  // What position 0 of a line ended so holds; notes the hard line ends seen.
  uint8_t markFor(End kind) {
    if (kind == End::kSoft) return lineend::kSoft;
    if (kind == End::kCrLf) {
      if (!sawCrLf_) {
        if (markLfAlone_ && sawLf_) markEarlierLinesLfAlone();
        sawCrLf_ = true;
      }
      return lineend::kHard;
    }
    sawLf_ = true;
    return markLfAlone_ && sawCrLf_ ? lineend::kLfAlone : lineend::kHard;
  }

  // The first CR LF of a file whose earlier lines all ended with LF alone:
  // those lines keep their LF.
  void markEarlierLinesLfAlone() {
    for (LineRecord* l = last_; l; l = l->prev) {
      if (l->text[0] == lineend::kHard) l->text[0] = lineend::kLfAlone;
      if (l == firstLine_) break;
    }
  }

  Editor& ed_;
  LineRecord* first_;
  LineRecord* const firstLine_;
  LineRecord* last_ = nullptr;
  const bool markLfAlone_;
  bool sawCrLf_ = false;
  bool sawLf_ = false;
  std::vector<uint8_t> pending_;
};

// Between the bytes of the file and the splitter: decides the character set
// at the first byte beyond ASCII (by checking the rest of the file) and
// turns UTF-8 into code page 437 codes.
class FileText {
 public:
  enum class Mode { kUndecided, kBytes, kUtf8 };

  FileText(Editor& ed, LineSplitter& splitter, const std::string& name)
      : ed_(ed), splitter_(splitter), name_(name) {}

  // Looks at a chunk of the file before it is fed, while the character set
  // is open: a byte beyond ASCII settles it for the whole file.  `after` is
  // the file position after the chunk, `atEnd` whether the file ends there.
  void decide(const uint8_t* p, std::size_t n, uint64_t after, bool atEnd) {
    std::size_t at = 0;
    if (mode_ != Mode::kUndecided || !findHighByte(p, n, at)) return;
    hosttext::Utf8Check check;
    // Everything before was ASCII, so the check starts cleanly here.
    if (check.feed(p + at, n - at) && !atEnd) hosttext::checkFile(ed_.platform.dos(), name_, after, check);
    mode_ = check.finish() ? Mode::kUtf8 : Mode::kBytes;
    if (mode_ == Mode::kUtf8 && splitter_.takeTrailingReturn()) held_ = kReturn;
  }

  // Text of the file; false when memory ran out (`stop` as for feedBytes).
  bool feed(const uint8_t* p, std::size_t n, std::size_t& stop) {
    if (mode_ != Mode::kUtf8) return splitter_.feedBytes(p, n, stop);
    return feedUtf8(p, n, stop);
  }

  bool finish() {
    if (held_) {
      uint8_t c = held_;
      held_ = 0;
      if (!splitter_.content(&c, 1)) return false;
    }
    return splitter_.finish();
  }

  // An ASCII file counts as UTF-8: both read it alike, and what is typed
  // into it is then written as this host's other files are.
  hosttext::Charset charset() const {
    return mode_ == Mode::kBytes ? hosttext::Charset::kBytes : hosttext::Charset::kUtf8;
  }

 private:
  // UTF-8 text: decoded a line at a time into a buffer on the stack.  A CR
  // or an 8Dh byte outside a character waits for the next byte: before an
  // LF it is part of the line end.
  bool feedUtf8(const uint8_t* p, std::size_t n, std::size_t& stop) {
    uint8_t out[4096];
    std::size_t o = 0;
    for (std::size_t i = 0; i < n; ++i) {
      uint8_t b = p[i];
      if (b < 0x80) {
        decoder_.reset();  // a character broken off (only if the file changed since its check)
        if (b == kLineFeed) {
          End kind = held_ == kReturn ? End::kCrLf : held_ == kSoftReturn ? End::kSoft : End::kLf;
          held_ = 0;
          if (!splitter_.endLine(out, o, kind)) {
            stop = i;
            return false;
          }
          o = 0;
          continue;
        }
        if (held_) out[o++] = held_;
        held_ = 0;
        if (b == kReturn) held_ = b;
        else out[o++] = b;
      } else if (b == kSoftReturn && !decoder_.inSequence()) {
        if (held_) out[o++] = held_;
        held_ = b;
      } else {
        if (held_) out[o++] = held_;
        held_ = 0;
        uint8_t code = 0;
        hosttext::Utf8Decoder::Step s = decoder_.take(b, code);
        if (s == hosttext::Utf8Decoder::Step::kChar) out[o++] = code;
        else if (s == hosttext::Utf8Decoder::Step::kInvalid) out[o++] = b;
      }
      if (o + 2 > sizeof out) {
        if (!splitter_.content(out, o)) {
          stop = n;
          return false;
        }
        o = 0;
      }
    }
    if (o > 0 && !splitter_.content(out, o)) {
      stop = n;
      return false;
    }
    return true;
  }

  Editor& ed_;
  LineSplitter& splitter_;
  const std::string& name_;
  Mode mode_ = Mode::kUndecided;
  hosttext::Utf8Decoder decoder_;
  uint8_t held_ = 0;
};

// The lines of the file after a read that stopped early: `tail` (what was
// not taken of the last chunk) and whatever the handle has still to give.
// A line counts when any of it is missing from the text; lineInProgress
// says that the line the read stopped in is not whole (its end, if any, lies
// in what follows).  -1 when the rest cannot be read.
long countUnreadLines(DosFileSystem& dos, int handle, const uint8_t* tail, std::size_t tailLength,
                      bool lineInProgress) {
  long lineFeeds = 0;
  bool textAfterLastLf = false;
  auto scan = [&](const uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] == kLineFeed) {
        ++lineFeeds;
        textAfterLastLf = false;
      } else if (p[i] != kEndOfFile) {
        // 1Ah bytes count as text only when other text follows them; a
        // byte after them settles that.
        textAfterLastLf = true;
      }
    }
  };
  scan(tail, tailLength);
  uint8_t buf[kScanBuffer];
  for (;;) {
    std::size_t got = 0;
    if (dos.read(handle, buf, sizeof buf, got) != 0) return -1;
    if (got == 0) break;
    scan(buf, got);
  }
  return lineFeeds + ((textAfterLastLf || (lineInProgress && lineFeeds == 0)) ? 1 : 0);
}

}  // namespace

DocumentFile DocumentReader::readTextFile(const std::string& name, bool opening) {
  DocumentFile result;
  // A file without a hard line end gets LF alone, as this host's files have.
  result.form.lineEnds = hosttext::LineEnds::kLf;
  if (name.empty()) return result;
  DosFileSystem& dos = ed_.platform.dos();
  Messages& messages = ed_.messages;
  Heap& heap = ed_.platform.heap();
  ed_.doc.setChanged();
  int handle = 0;
  // Reading needs no more than read access: a file that cannot be written
  // opens all the same, and only a save says that it cannot write it.
  int err = dos.open(name, OpenMode::kRead, handle);
  if (err) {
    messages.report(err);
    return result;
  }
  uint64_t size = 0;
  dos.fileSize(handle, size);
  if (size == 0) {
    messages.report(dos.close(handle));
    return result;
  }
  EditWindow& w = ed_.win();
  if (w.fileName == "NONAME") w.fileName = name.substr(0, 80);
  // The file's first line goes into the document's only line when that is
  // empty, else into a new line after the cursor line.
  LineRecord* target = w.currentLine;
  if (target->prev || target->next || !target->isBlank()) {
    if (!ed_.lines.insertLineAfterCursor(31)) {
      messages.reportFresh(msg::kPartialRead);
      messages.report(dos.close(handle));
      result.partial = true;
      return result;
    }
    target = w.currentLine;
  }
  LineRecord* savedTop = w.topLine;
  LineRecord* savedCurrent = w.currentLine;
  int savedRow = w.cursorRow;
  int savedCol = w.cursorCol;

  uint64_t bufferSize = heap.largestFreeBlock() >= 131072 ? 32512 : heap.largestFreeBlock() / 4;
  if (bufferSize < 1024) {
    messages.reportFresh(msg::kNoMemory);
    messages.report(dos.close(handle));
    result.partial = true;
    return result;
  }
  heap.take(bufferSize);
  std::vector<uint8_t> buffer(bufferSize);
  LineSplitter splitter(ed_, target, opening);
  FileText text(ed_, splitter, name);
  bool memoryOut = false;
  bool lineInProgress = false;  // memory ran out inside a line
  bool reported = false;
  bool atEnd = false;
  bool readError = false;
  std::size_t got = 0;
  std::size_t stop = 0;  // what of the last chunk went into the text
  uint64_t offset = 0;
  // 1Ah bytes at the end of what was read so far: they end the text if
  // nothing but more of them follows, else they are characters.
  uint64_t heldEndMarks = 0;
  for (bool last = false; !last;) {
    // One key per chunk: typed keys wait in the queue, ^U aborts.
    ed_.keys.translateOneKey();
    if (ed_.keys.abortRequested) last = true;
    got = 0;
    stop = 0;
    err = dos.read(handle, buffer.data(), bufferSize, got);
    if (err) {
      messages.report(err);
      readError = true;
      break;
    }
    if (got == 0) {
      atEnd = true;
      break;
    }
    if (got < bufferSize) last = atEnd = true;
    offset += got;
    text.decide(buffer.data(), got, offset, atEnd);
    std::size_t marks = 0;
    while (marks < got && buffer[got - 1 - marks] == kEndOfFile) ++marks;
    if (marks < got) {
      while (heldEndMarks > 0) {
        uint8_t run[256];
        std::size_t k = static_cast<std::size_t>(std::min<uint64_t>(heldEndMarks, sizeof run));
        std::memset(run, kEndOfFile, k);
        std::size_t unused = 0;
        if (!text.feed(run, k, unused)) {
          memoryOut = lineInProgress = true;
          break;
        }
        heldEndMarks -= k;
      }
      if (memoryOut) break;  // the whole chunk is still to come
      if (!text.feed(buffer.data(), got - marks, stop)) {
        memoryOut = true;
        lineInProgress = stop == got - marks;
        break;
      }
    }
    heldEndMarks += marks;
    stop = got;
    if (heap.largestFreeBlock() < 65536) {
      // Memory is getting short: a smaller buffer leaves room for the last lines.
      heap.give(bufferSize);
      bufferSize = heap.largestFreeBlock() / 4;
      if (bufferSize < 1024) {
        messages.reportFresh(msg::kPartialRead);
        reported = true;
        bufferSize = 0;
        last = true;
      }
      heap.take(bufferSize);
      buffer.assign(bufferSize, 0);
      buffer.shrink_to_fit();
      got = stop = 0;
    }
  }
  if (!memoryOut && !text.finish()) memoryOut = lineInProgress = true;
  if (memoryOut && !reported) messages.reportFresh(msg::kPartialRead);
  result.form.lineEnds = splitter.sawCrLf() ? hosttext::LineEnds::kCrLf : hosttext::LineEnds::kLf;
  result.form.charset = text.charset();
  if (readError) {
    result.partial = true;
  } else if (!atEnd || memoryOut) {
    // Stopped early: a document opened this way must know what its file
    // holds beyond its text before it may be saved over it.
    result.partial = true;
    if (opening) {
      std::size_t tail = memoryOut && stop < got ? got - stop : 0;
      result.unreadLines =
          countUnreadLines(dos, handle, buffer.data() + (got - tail), tail, lineInProgress);
      if (result.unreadLines == 0) result.partial = false;
    }
  }
  messages.report(dos.close(handle));
  heap.give(bufferSize);
  if (memoryOut) {
    // The cursor stays on the last line read.
    if (splitter.last()) w.currentLine = splitter.last();
  } else {
    w.topLine = savedTop;
    w.currentLine = savedCurrent;
    w.cursorRow = savedRow;
    w.cursorCol = savedCol;
  }
  ed_.lines.recomputeCursorRows();
  return result;
}

void DocumentReader::readFileCommand() {
  Video& video = ed_.video;
  const Settings& s = ed_.settings;
  video.drawBox(1, 10, 79, 4);
  ed_.prompts.loadCharSet(CharSet::kFileName);
  video.writeStringAt("Filename:", 11, 3, s.dialogLabelColor());
  std::string result = ed_.prompts.inputLine(13, 11, 65, readWriteName, true);
  if (result.size() > 66) result.resize(66);
  readWriteName = result == Prompts::escapeString() ? std::string() : result;
  uint16_t shape = video.cursorShape();
  video.setCursorShape(kCursorHidden);
  if (!readWriteName.empty()) {
    std::string name = readWriteName;
    expandFileName(name);
    video.writeStringAt("Reading the file. Please wait", 12, 3, s.dialogLabelColor());
    readTextFile(name);
  }
  ed_.render.clearBlock();
  ed_.win().cursorCol = ed_.win().leftMargin;
  video.removeBox(1, 10, 79, 4);
  video.setCursorShape(shape);
  ed_.render.refresh();
}

void DocumentReader::clearText() {
  EditWindow& w = ed_.win();
  Video& video = ed_.video;
  ed_.doc.setChanged();
  Cell saved[50];
  video.setOutputPosition(1, 1);
  video.saveCells(saved, 50);
  video.writeStringAt("Clearing text buffer...                 ", 1, 1, ed_.settings.highlightMenuColor);
  // Free every line of the document but the first, which is blanked and
  // becomes the new empty document (it cannot fail for lack of memory).
  LineRecord* first = w.topLine;
  while (first->prev) first = first->prev;
  // Markers in the freed lines go; so does the block when either of its
  // ends was among them (an end left pointing at a freed line would be used
  // later).
  bool blockFreed = false;
  for (LineRecord* l = first; l; l = l->next) {
    if (l == ed_.block.begin || l == ed_.block.end) blockFreed = true;
    ed_.markers.clearLine(l);
  }
  // The block is cleared while its lines still exist.
  if (blockFreed) ed_.render.clearBlock();
  ed_.lines.freeChain(first->next);
  first->next = nullptr;
  std::memset(first->text, ' ', static_cast<std::size_t>(first->capacity) + 1);
  ed_.lines.fitLineBuffer(first, 16);
  first->blockStart = first->blockEnd = 0;
  ed_.markers.clearLine(first);
  ed_.lines.layoutChanged();
  // What remains is a new document, written in a new document's form.
  ed_.doc.file = {};
  if (!ed_.windows.keepTitles) w.fileName = "NONAME";
  w.topLine = w.currentLine = first;
  w.cursorRow = 1;
  w.cursorCol = w.leftMargin;
  // Other windows that showed this document get an empty one of their own.
  for (EditWindow* o = w.next; o && o != &w; o = o->next) {
    if (o->documentId != w.documentId) continue;
    if (!ed_.windows.keepTitles) o->fileName = "NONAME";
    LineRecord* line = ed_.lines.allocateLine(16);
    if (line) {
      o->topLine = line;
      o->documentId = ed_.lines.nextDocumentId();
    } else {
      o->topLine = first;
    }
    o->currentLine = o->topLine;
    o->cursorRow = 1;
    o->cursorCol = o->leftMargin;
    o->firstColumn = 1;
  }
  video.setOutputPosition(1, 1);
  video.restoreCells(saved, 50);
  ed_.render.refresh();
}

}  // namespace brimol
