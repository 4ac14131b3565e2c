#include "files/reader.h"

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

namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kSoftReturn = 0x8D;
constexpr uint8_t kEndOfFile = 0x1A;
constexpr std::size_t kMaxLine = 255;

bool isReturn(uint8_t c) { return c == kReturn || c == kSoftReturn; }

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

// Turns the bytes of a document file into lines: a line ends at LF (a CR or
// 8Dh before it belongs to the line end, 8Dh making it soft), a line longer
// than 255 characters continues on the next line, and the bytes after the
// last line end form one more line.  The result does not depend on where
// the chunks of the file begin and end.
class LineSplitter {
 public:
  // The file's first line goes into `first`; every later one is linked in
  // after the line read before it.
  LineSplitter(Editor& ed, LineRecord* first) : ed_(ed), first_(first) {}

  // One chunk of the file; false when memory ran out.
  bool feed(const uint8_t* p, std::size_t n) {
    const uint8_t* end = p + n;
    while (p < end) {
      const auto* lf = static_cast<const uint8_t*>(std::memchr(p, kLineFeed, static_cast<std::size_t>(end - p)));
      if (!lf) return keepPending(p, static_cast<std::size_t>(end - p));
      if (!lineEnd(p, static_cast<std::size_t>(lf - p))) return false;
      p = lf + 1;
    }
    return true;
  }

  // The end of the file: what follows the last line end becomes a line, less
  // a final 00h or 80h.
  bool finish() {
    if (pending_.empty()) return true;
    std::size_t n = pending_.size();
    if (pending_[n - 1] == 0x00 || pending_[n - 1] == 0x80) --n;
    bool ok = pieces(pending_.data(), n, false);
    pending_.clear();
    return ok;
  }

  // The last line read; null when none was.
  LineRecord* last() const { return last_; }

 private:
  bool lineEnd(const uint8_t* p, std::size_t n) {
    if (!pending_.empty()) {
      pending_.insert(pending_.end(), p, p + n);
      p = pending_.data();
      n = pending_.size();
    }
    bool soft = false;
    if (n > 0 && isReturn(p[n - 1])) {
      soft = p[n - 1] == kSoftReturn;
      --n;
    }
    bool ok = pieces(p, n, soft);
    pending_.clear();
    return ok;
  }

  // Bytes without a line end yet.  Whole 255-character lines are taken off
  // as soon as it is certain that they are hard lines, so at most 256 bytes
  // wait for the next chunk.
  bool keepPending(const uint8_t* p, std::size_t n) {
    pending_.insert(pending_.end(), p, p + n);
    std::size_t off = 0;
    for (;;) {
      std::size_t rest = pending_.size() - off;
      if (rest < kMaxLine + 1) break;
      if (rest == kMaxLine + 1 && isReturn(pending_.back())) break;  // may end the line with the next LF
      if (!put(pending_.data() + off, kMaxLine, false)) return false;
      off += kMaxLine;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(off));
    return true;
  }

  // A whole line of the file: pieces of 255, all hard but the last, which
  // takes the kind of the line end.
  bool pieces(const uint8_t* p, std::size_t n, bool soft) {
    while (n > kMaxLine) {
      if (!put(p, kMaxLine, false)) return false;
      p += kMaxLine;
      n -= kMaxLine;
    }
    return put(p, n, soft);
  }

  bool put(const uint8_t* p, std::size_t n, bool soft) {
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
    line->text[0] = soft ? 0 : ' ';
    last_ = line;
    return true;
  }

  Editor& ed_;
  LineRecord* first_;
  LineRecord* last_ = nullptr;
  std::vector<uint8_t> pending_;
};

}  // namespace

void DocumentReader::readTextFile(const std::string& name) {
  if (name.empty()) return;
  DosFileSystem& dos = ed_.platform.dos();
  Messages& messages = ed_.messages;
  Heap& heap = ed_.platform.heap();
  ed_.doc.setChanged();
  int handle = 0;
  int err = dos.open(name, OpenMode::kReadWrite, handle);
  if (err) {
    messages.report(err);
    return;
  }
  uint64_t size = 0;
  dos.fileSize(handle, size);
  if (size == 0) {
    messages.report(dos.close(handle));
    return;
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
      return;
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
    return;
  }
  heap.take(bufferSize);
  std::vector<uint8_t> buffer(bufferSize);
  LineSplitter splitter(ed_, target);
  bool memoryOut = false;
  bool reported = false;
  for (bool last = false; !last;) {
    // One key per chunk: typed keys wait in the queue, ^U aborts.
    ed_.keys.translateOneKey();
    if (ed_.keys.abortRequested) last = true;
    std::size_t got = 0;
    err = dos.read(handle, buffer.data(), bufferSize, got);
    if (err) {
      messages.report(err);
      break;
    }
    if (const void* eof = std::memchr(buffer.data(), kEndOfFile, got)) {
      got = static_cast<std::size_t>(static_cast<const uint8_t*>(eof) - buffer.data());
      last = true;
    }
    if (got == 0) break;
    if (got < bufferSize) last = true;
    if (!splitter.feed(buffer.data(), got)) {
      memoryOut = true;
      break;
    }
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
    }
  }
  if (!memoryOut && !splitter.finish()) memoryOut = true;
  if (memoryOut && !reported) messages.reportFresh(msg::kPartialRead);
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
  ed_.lines.freeChain(first->next);
  first->next = nullptr;
  std::memset(first->text, ' ', static_cast<std::size_t>(first->capacity) + 1);
  ed_.lines.fitLineBuffer(first, 16);
  first->blockStart = first->blockEnd = 0;
  ed_.markers.clearLine(first);
  ed_.lines.layoutChanged();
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
  if (blockFreed) ed_.render.clearBlock();
  video.setOutputPosition(1, 1);
  video.restoreCells(saved, 50);
  ed_.render.refresh();
}

}  // namespace brimol
