#include "files/reader.h"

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
  if (out.size() > 66) out.resize(66);
  name = out;
}

void DocumentReader::readTextFile(const std::string& name) { (void)name; }

void DocumentReader::readFileCommand() {}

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
  bool blockFreed = false;
  for (LineRecord* l = first; l; l = l->next)
    if (l == ed_.block.begin) blockFreed = true;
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
