/*
 * Carries out the file-management dialogs: opening a document, the directory list, changing drive
 * and directory, and copying, renaming and deleting files. openFile shows the directory list when
 * the name holds wildcards; choosing a name there calls openFile again without a prompt. Each
 * dialog draws its box, reads input through the shared prompts, and removes the same box on every
 * way out. The public string fields remember the last names and mask between calls, so each prompt
 * offers the previous answer.
 */
#include "files/manager.h"

#include <cstdio>
#include <vector>

#include "core/editor.h"

namespace brimol {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
// The movement keys are WordStar control codes, arranged as a diamond on the left hand.
constexpr uint8_t kCtrlC = 3;   // PgDn
constexpr uint8_t kCtrlD = 4;   // right
constexpr uint8_t kCtrlE = 5;   // up
constexpr uint8_t kCtrlS = 19;  // left
constexpr uint8_t kCtrlX = 24;  // down

uint8_t upperKey(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

std::string rightAligned(uint64_t v, int width) {
  std::string s = std::to_string(v);
  // Numbers wider than the width are not cut: 123456789 at width 8 stays nine characters.
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

bool isEscape(const std::string& s) { return s == Prompts::escapeString(); }

// 66 is the length every remembered name is kept to, matching the name fields of the settings
// file.
std::string cut66(std::string s) {
  if (s.size() > 66) s.resize(66);
  return s;
}

}  // namespace

// Keys are read until one of the accepted answers comes; every other key is swallowed. The caller
// gets the upper-cased key back.
uint8_t FileManager::readYesNo(bool escapeToo) {
  uint8_t k;
  do {
    k = upperKey(ed_.keys.waitForKey());
  } while (k != 'Y' && k != 'N' && !(escapeToo && k == kEsc));
  return k;
}

// --- Open File ---------------------------------------------------------------

void FileManager::openFile(bool prompt) {
  Video& video = ed_.video;
  DocumentState& doc = ed_.doc;
  DosFileSystem& dos = ed_.platform.dos();
  uint8_t attr = ed_.settings.dialogInteriorColor();
  video.drawBox(1, 21, 79, 4);
  ed_.prompts.loadCharSet(CharSet::kFileNameWild);
  video.writeStringAt("Open File:", 22, 3, attr);
  video.writeStringAt("Enter file name, <ENTER>, or <ESC>                ", 23, 3, attr);
  // With prompt the typed name replaces documentName at once, cut to 66 characters. A later Esc or
  // empty answer therefore leaves no name behind.
  if (prompt) doc.documentName = cut66(ed_.prompts.inputLine(14, 22, 65, doc.documentName, true));
  else video.writeStringAt(doc.documentName, 22, 14, attr);
  uint16_t shape = video.cursorShape();
  video.setCursorShape(kCursorHidden);
  // The cursor stays hidden while the name is checked and read, and is restored on every return
  // below.
  if (isEscape(doc.documentName)) doc.documentName.clear();

  // Any '*' or '?' makes the name a directory mask. If nothing is opened from the list, the
  // document is left unnamed.
  if (doc.documentName.find_first_of("*?") != std::string::npos) {
    video.removeBox(1, 21, 79, 4);
    video.setCursorShape(shape);
    directoryMask = doc.documentName;
    if (!directoryList(false)) doc.documentName.clear();
    return;
  }
  // An empty name, from Esc or an empty answer, opens an empty unnamed document and counts it as
  // unchanged.
  if (doc.documentName.empty()) {
    doc.textChanged = false;
    video.removeBox(1, 21, 79, 4);
    video.setCursorShape(shape);
    ed_.render.refresh();
    return;
  }
  // The name is expanded and put in DOS form before the length check, so the check applies to the
  // full path that would be opened.
  ed_.reader.expandFileName(doc.documentName);
  ed_.reader.dosForm(doc.documentName);
  int handle = 0;
  // A path longer than DOS allows is refused rather than cut to another name.
  // Opening needs read access only: a file that cannot be written can
  // still be read (its save then says it cannot write it).
  int err = doc.documentName.size() > DosFileSystem::kMaxPath
                ? doserr::kPathNotFound
                : dos.open(doc.documentName, OpenMode::kRead, handle);
  // A new or unnamed document is written in the form of a new one.
  doc.file = {};
  // The open only tests access: the handle is closed at once, and readTextFile opens the file
  // again itself.
  if (err == 0) {
    ed_.messages.report(dos.close(handle));
    doc.onDisk = true;
    video.writeStringAt("Reading the file. Please wait...                  ", 23, 3, attr);
    doc.file = ed_.reader.readTextFile(doc.documentName, true);
    doc.onDisk = true;
    doc.unnamed = false;
  } else if ((err == doserr::kFileNotFound || err == doserr::kPathNotFound || err == 1) &&
             doc.documentName.size() <= DosFileSystem::kMaxPath) {
    // Only a name that is absent, and not over-long, is offered as a new file. Any other open
    // error is reported, and the document is left unnamed.
    video.writeStringAt("File is new. Create the file? (Y/N):              ", 23, 3, attr);
    if (readYesNo(false) == 'Y') {
      doc.unnamed = false;
      doc.onDisk = false;
    } else {
      // Refusing to create leaves no name, so the window holds an empty unnamed document.
      doc.documentName.clear();
    }
  } else {
    ed_.messages.report(err);
    doc.unnamed = true;
    doc.documentName.clear();
  }
  // A document read only in part stays changed: it differs from its file,
  // and leaving it asks first.
  doc.textChanged = doc.file.partial;
  video.removeBox(1, 21, 79, 4);
  video.setCursorShape(shape);
  ed_.render.refresh();
}

// --- the directory list --------------------------------------------------------

FileManager::ListLayout FileManager::listLayout() const {
  ListLayout l;
  // Any screen of more than 25 rows uses the tall layout: 26 rows of names instead of 10.
  bool tall = ed_.windows.screenRows > 25;
  l.boxHeight = tall ? 32 : 15;
  l.firstRow = tall ? 13 : 12;
  l.rows = tall ? 26 : 10;
  // The hint row sits directly under the last row of names: 22 on a 25-row screen, 39 on a tall
  // one.
  l.hintRow = l.firstRow + l.rows;
  l.emptyRow = tall ? 16 : 15;
  return l;
}

void FileManager::drawListName(const ListLayout& l, const std::vector<std::string>& page, int i, bool selected) {
  std::string name = page[static_cast<std::size_t>(i)];
  // resize both pads short names and cuts longer ones to 12 characters, so a highlight always
  // covers the same width.
  name.resize(12, ' ');
  const Settings& s = ed_.settings;
  // Names fill five columns 14 apart: index 7 goes to the second row of names, column 33.
  ed_.video.writeStringAt(name, l.firstRow + i / 5, 5 + 14 * (i % 5),
                          selected ? s.highlightMenuColor : s.normalMenuColor);
}

void FileManager::blankListRows(int from, int to) {
  std::string blanks(68, ' ');
  // Blanking writes 68 spaces from column 5, clearing the inside of the list box on each row.
  for (int r = from; r <= to; ++r) ed_.video.writeStringAt(blanks, r, 5, ed_.settings.dialogLabelColor());
}

FileManager::Selection FileManager::selectName(const ListLayout& l, const std::vector<std::string>& page,
                                               const std::string& mask, uint16_t shape) {
  int n = static_cast<int>(page.size());
  int sel = 0;
  // The first name starts highlighted. With an empty page nothing is drawn, and only PgDn and Esc
  // have an effect.
  if (n > 0) drawListName(l, page, sel, true);
  for (;;) {
    uint8_t key = ed_.keys.waitForKey();
    int to = sel;
    switch (key) {
      // Up from the first row gives a negative index, which the bound check below turns into no
      // movement.
      case kCtrlE: to = sel - 5; break;
      // On the last row of the page, down gives n, which is out of range. With 10 rows, index 47
      // (row 9) stays where it is.
      case kCtrlX: to = sel / 5 + 1 < l.rows ? sel + 5 : n; break;
      // Left and right do not wrap between rows: the edge columns give an out-of-range index, so
      // the selection stays put.
      case kCtrlS: to = sel % 5 > 0 ? sel - 1 : -1; break;
      case kCtrlD: to = sel % 5 < 4 ? sel + 1 : n; break;
      case kCtrlC: return Selection::kNextPage;
      case kEsc: return Selection::kEscape;
      case kEnter: {
        // Enter on an empty page is ignored, and the loop waits for another key.
        if (n == 0) break;
        // The directory part of the mask and the chosen name.
        std::string dir;
        // The chosen name is joined to the mask's directory part. With mask C:\DOCS\*.TXT and
        // A.TXT chosen, the name becomes C:\DOCS\A.TXT; a mask without '\' or ':' gives the bare
        // name.
        auto cut = mask.find_last_of("\\:");
        if (cut != std::string::npos) dir = mask.substr(0, cut + 1);
        std::string name = page[static_cast<std::size_t>(sel)];
        while (!name.empty() && name.back() == ' ') name.pop_back();
        DocumentState& doc = ed_.doc;
        std::string old = doc.documentName;
        doc.documentName = dir + name;
        // The list box is removed before the abandon question, so that question and the opened
        // document appear on a clear screen.
        ed_.video.removeBox(3, 10, 72, l.boxHeight);
        ed_.video.setCursorShape(shape);
        if (ed_.windows.abandonIfAllowed()) {
          openFile(false);
          return Selection::kOpened;
        }
        // When the old document may not be left, its name comes back and nothing is opened.
        doc.documentName = old;
        return Selection::kKept;
      }
      default: break;
    }
    // A move is drawn only when it lands on a name of this page. The old name is redrawn plain
    // before the new one is highlighted.
    if (n > 0 && to != sel && to >= 0 && to < n) {
      drawListName(l, page, sel, false);
      sel = to;
      drawListName(l, page, sel, true);
    }
  }
}

bool FileManager::directoryList(bool maskPrompt) {
  Video& video = ed_.video;
  DosFileSystem& dos = ed_.platform.dos();
  const Settings& s = ed_.settings;
  uint8_t label = s.dialogLabelColor();
  ListLayout l = listLayout();
  // A page holds five names per row: 50 on a 25-row screen, 130 on a tall one.
  int perPage = l.rows * 5;

  video.drawBox(3, 10, 72, l.boxHeight);
  video.writeStringAt("Directory mask:", 11, 5, label);
  // The key legend: key names in the highlight colour, the rest in the menu colour.
  {
    struct Part {
      const char* text;
      bool key;
    };
    // The arrows and the Enter sign are drawn with code-page-437 characters. The parts are laid
    // end to end from column 7.
    const Part legend[] = {{"\x18 \x19 \x1A \x1B", true}, {" to move, ", false}, {"\x11\xC4\xD9", true},
                           {" to select, ", false},       {"PgDn", true},        {" for next page, ", false},
                           {"Esc", true},                 {" to exit.", false}};
    int col = 7;
    for (const Part& p : legend) {
      std::string t = p.text;
      video.writeStringAt(t, l.hintRow + 1, col, p.key ? s.highlightMenuColor : s.normalMenuColor);
      col += static_cast<int>(t.size());
    }
  }
  ed_.prompts.loadCharSet(CharSet::kFileNameWild);
  std::string mask;
  if (maskPrompt) {
    mask = ed_.prompts.inputLine(23, 11, 40, directoryMask, true);
    // The mask used for the search may run to 80 characters, while the remembered directoryMask is
    // cut to 66.
    if (mask.size() > 80) mask.resize(80);
  } else {
    mask = directoryMask;
    video.writeStringAt(mask, 11, 23, label);
  }
  uint16_t shape = video.cursorShape();
  video.setCursorShape(kCursorHidden);
  // An Esc at the mask prompt skips the search and only shows the free space, after which the
  // dialog closes.
  bool escapeMask = isEscape(mask);

  for (;;) {
    std::vector<std::string> page;
    if (!escapeMask) {
      if (mask.empty() || mask.back() == '\\' || mask.back() == ':') mask += "*.*";
      directoryMask = cut66(mask);
      DosFindData found;
      int err = dos.findFirst(mask, 0, found);
      if (err) video.writeStringAt("No entry found", l.emptyRow, 8, label);
      // Names are drawn as they are found, so a page fills on screen while the search runs.
      while (!err) {
        page.push_back(found.name);
        drawListName(l, page, static_cast<int>(page.size()) - 1, false);
        // findNext runs before the page check, so the search position is already past the last
        // name drawn when the page is offered.
        err = dos.findNext(found);
        if (static_cast<int>(page.size()) == perPage) {
          video.writeStringAt("Press PgDn for more........", l.hintRow, 44, label);
          Selection sel = selectName(l, page, mask, shape);
          // A page full of names is offered for choice at once. Choosing returns from the whole
          // list, and Esc closes it; PgDn clears the rows and goes on with the search.
          if (sel == Selection::kOpened || sel == Selection::kKept) return sel == Selection::kOpened;
          if (sel == Selection::kEscape) {
            video.removeBox(3, 10, 72, l.boxHeight);
            video.setCursorShape(shape);
            return false;
          }
          // Clearing through the hint row also removes the PgDn hint.
          blankListRows(l.firstRow, l.hintRow);
          page.clear();
        }
      }
    }
    // After the last name: the free disk space and the free memory.
    blankListRows(l.hintRow, l.hintRow);
    // Only a mask that starts with a drive letter and ':' names the drive asked about. Otherwise
    // '\0' is passed.
    char drive = mask.size() >= 2 && mask[1] == ':' ? mask[0] : '\0';
    uint64_t diskFree = 0;
    // A failing disk query shows 0 bytes rather than an error.
    if (dos.diskFree(drive, diskFree) != 0) diskFree = 0;
    std::string disk = rightAligned(diskFree, 8) + " bytes of disk space free";
    std::string memory = rightAligned(ed_.platform.heap().totalFree(), 6) + " bytes of memory free";
    video.writeStringAt(disk, l.hintRow, 5, label);
    // Figures wider than the columns meant for them push the memory line
    // left so that it stays inside the box.
    int memCol = 45;
    int lastCol = 73;
    // A nine-digit memory figure makes a 30-character line that would end past column 73. It moves
    // to 73 - 30 + 1 = 44, but never onto the disk line: at least one column after that line ends.
    if (memCol + static_cast<int>(memory.size()) - 1 > lastCol)
      memCol = std::max(5 + static_cast<int>(disk.size()) + 1, lastCol - static_cast<int>(memory.size()) + 1);
    video.writeStringAt(memory, l.hintRow, memCol, label);
    // After an Esc at the mask prompt the free space is the whole answer, and no name is offered.
    if (escapeMask) break;
    Selection sel = selectName(l, page, mask, shape);
    if (sel == Selection::kOpened || sel == Selection::kKept) return sel == Selection::kOpened;
    if (sel == Selection::kEscape) break;
    // PgDn on the last page starts the list again.
    blankListRows(l.firstRow, l.hintRow);
  }
  video.removeBox(3, 10, 72, l.boxHeight);
  video.setCursorShape(shape);
  return false;
}

// --- drive and directory ---------------------------------------------------------

void FileManager::changeDirectory(bool defaultDirectory) {
  Video& video = ed_.video;
  DosFileSystem& dos = ed_.platform.dos();
  video.drawBox(1, 16, 79, 4);
  ed_.prompts.loadCharSet(CharSet::kFileName);
  video.writeStringAt("New Drive/Directory:", 17, 3, ed_.settings.dialogLabelColor());
  // Only the first use fills the answer from the current directory. Later uses offer what was
  // typed or found last.
  if (directoryText.empty()) dos.currentDirectory('\0', directoryText);
  std::string result = cut66(ed_.prompts.inputLine(24, 17, 54, directoryText, true));
  // An empty answer changes nothing on disk. As the default directory it clears the setting, so no
  // directory is changed to at start-up.
  if (result.empty()) {
    if (defaultDirectory) ed_.settings.defaultDirectory.clear();
  } else if (!isEscape(result)) {
    int err = dos.changeDirectory(result);
    if (err) {
      ed_.messages.report(err);
    } else {
      // After a successful change, the path DOS reports replaces what was typed, so a relative
      // answer is remembered in its full form.
      dos.currentDirectory('\0', directoryText);
      if (defaultDirectory) ed_.settings.defaultDirectory = directoryText;
    }
  }
  video.removeBox(1, 16, 79, 4);
}

// --- copy, rename, delete ----------------------------------------------------------

long FileManager::copy(const std::string& source, const std::string& target) {
  DosFileSystem& dos = ed_.platform.dos();
  Messages& messages = ed_.messages;
  Heap& heap = ed_.platform.heap();
  uint64_t largest = heap.largestFreeBlock();
  // The buffer is at most 16 KB and leaves 2 KB of the largest free block unused. A block of 10000
  // bytes gives 7952; one of 3000 gives 952.
  uint64_t size = largest > 16384 ? 16384 : (largest > 2048 ? largest - 2048 : 0);
  // Under 2 KB of buffer the copy gives up with -1 before either file is opened.
  if (size < 2048) return -1;
  int in = 0, out = 0;
  int err = dos.open(source, OpenMode::kRead, in);
  if (err) {
    messages.report(err);
    return -1;
  }
  err = dos.create(target, out);
  if (err) {
    messages.report(err);
    dos.close(in);
    return -1;
  }
  heap.take(size);
  std::vector<uint8_t> buffer(size);
  uint64_t total = 0;
  int failure = 0;
  for (;;) {
    std::size_t got = 0, written = 0;
    err = dos.read(in, buffer.data(), size, got);
    // A read that returns no bytes without an error is the end of the source.
    if (!err && got == 0) break;
    if (!err) {
      err = dos.write(out, buffer.data(), got, written);
      total += written;
    }
    if (err) {
      failure = err;
      break;
    }
  }
  heap.give(size);
  // Only whole kilobytes count: 1500 bytes copied give 1, and 800 give 0.
  long result = static_cast<long>(total / 1024);
  // Both files are closed (a failed target is thrown away then) before an
  // error is shown: nothing unfinished waits on the disk behind the report.
  int closeIn = dos.close(in);
  int closeOut = dos.close(out);
  if (failure) messages.report(failure);
  if (closeIn) messages.report(closeIn);
  // A close error of the target is not shown when an earlier failure already was.
  if (closeOut && !failure) messages.report(closeOut);
  if (failure || closeIn || closeOut) result = -1;
  return result;
}

void FileManager::copyFile() {
  Video& video = ed_.video;
  Prompts& prompts = ed_.prompts;
  uint8_t label = ed_.settings.dialogLabelColor();
  video.drawBox(10, 6, 60, 5);
  prompts.loadCharSet(CharSet::kFileName);
  video.writeStringAt("Source file: ", 7, 12, label);
  std::string source = cut66(prompts.inputLine(26, 7, 40, copySource, true));
  // The source is remembered even when empty, so an empty answer clears the name offered next
  // time.
  if (!isEscape(source)) copySource = source;
  if (isEscape(source) || source.empty()) {
    video.removeBox(10, 6, 60, 5);
    return;
  }
  video.writeStringAt("Target file: ", 8, 12, label);
  std::string target = cut66(prompts.inputLine(26, 8, 40, copyTarget, true));
  if (!isEscape(target)) copyTarget = target;
  // A target spelled the same as the source is refused without a message. Only the strings are
  // compared, not the files they name.
  if (isEscape(target) || target.empty() || target == source) {
    video.removeBox(10, 6, 60, 5);
    return;
  }
  DosFileSystem& dos = ed_.platform.dos();
  int handle = 0;
  // An existing target is detected by opening it for reading; the handle is closed before the
  // answer is acted on.
  if (dos.open(target, OpenMode::kRead, handle) == 0) {
    video.writeStringAt("Target file exits. Delete (Y/N): ", 9, 12, label);
    uint8_t k = readYesNo(false);
    dos.close(handle);
    if (k != 'Y') {
      video.removeBox(10, 6, 60, 5);
      return;
    }
  }
  video.writeStringAt("File will be copied. Please wait   ", 9, 12, label);
  long kb = copy(source, target);
  // The confirmation appears only for a copy of at least one kilobyte; a smaller or failed copy
  // closes the box without waiting.
  if (kb > 0) {
    video.writeStringAt(std::to_string(kb) + " KByte(s) copied - press any key", 9, 12, label);
    ed_.keys.waitForKey();
  }
  video.removeBox(10, 6, 60, 5);
}

void FileManager::renameFile() {
  Video& video = ed_.video;
  Prompts& prompts = ed_.prompts;
  uint8_t label = ed_.settings.dialogLabelColor();
  video.drawBox(10, 7, 64, 5);
  prompts.loadCharSet(CharSet::kFileName);
  video.writeStringAt("Old file name:", 8, 12, label);
  std::string from = cut66(prompts.inputLine(28, 8, 40, renameName, true));
  if (!isEscape(from)) renameName = from;
  if (isEscape(from) || from.empty()) {
    video.removeBox(10, 7, 64, 5);
    return;
  }
  video.writeStringAt("New file name:", 9, 12, label);
  // The new-name prompt starts from the old name, so a small change needs only an edit.
  std::string to = cut66(prompts.inputLine(28, 9, 40, from, true));
  if (isEscape(to) || to.empty()) {
    video.removeBox(10, 7, 64, 5);
    return;
  }
  DosFileSystem& dos = ed_.platform.dos();
  int handle = 0;
  // Opening the old name first reports a missing file with its own error, before any rename is
  // tried.
  int err = dos.open(from, OpenMode::kRead, handle);
  if (err) {
    ed_.messages.report(err);
    video.removeBox(10, 7, 64, 5);
    return;
  }
  ed_.messages.report(dos.close(handle));
  if (dos.rename(from, to) != 0) {
    // Any failure of the rename is shown as the file-exists message, whatever error DOS gave.
    ed_.messages.reportFresh(msg::kFileExists);
  } else {
    video.writeStringAt("File renamed - press any key", 10, 12, label);
    ed_.keys.waitForKey();
  }
  video.removeBox(10, 7, 64, 5);
}

void FileManager::deleteFile() {
  Video& video = ed_.video;
  Prompts& prompts = ed_.prompts;
  uint8_t label = ed_.settings.dialogLabelColor();
  video.drawBox(10, 9, 64, 4);
  prompts.loadCharSet(CharSet::kFileName);
  video.writeStringAt("File to delete:", 10, 12, label);
  std::string name = cut66(prompts.inputLine(29, 10, 40, deleteName, true));
  // As with copy, the remembered name is replaced unless the answer was Esc.
  if (!isEscape(name)) deleteName = name;
  if (isEscape(name) || name.empty()) {
    video.removeBox(10, 9, 64, 4);
    return;
  }
  video.writeStringAt("Are you sure (Y/N): ", 11, 12, label);
  // Only Y deletes: N ends the dialog without touching the file.
  if (readYesNo(false) == 'Y') {
    int err = ed_.platform.dos().remove(name);
    if (err) {
      ed_.messages.report(err);
    } else {
      video.writeStringAt("File deleted - press any key", 11, 12, label);
      ed_.keys.waitForKey();
    }
  }
  video.removeBox(10, 9, 64, 4);
}

}  // namespace brimol
