/*
 * Works out ahead of time the host paths an emergency copy may need, and later writes the changed
 * documents from memory. prepare() runs in normal time. It compares the current and other document
 * names and the current folder with the set of places in use, and only when one differs does it
 * fill the other set and flip inUse_. writeCopies() runs at most once and reads only that set and
 * the editor's line records. For each changed document, save() picks a folder and name,
 * writeNear() creates a new file there, and writeLines() fills it through buffer_. Every outcome
 * is appended to report_, a fixed buffer returned to the caller.
 */
#include "files/emergency.h"

#include <cerrno>
#include <cstring>

#include "core/editor.h"
#include "platform/emergency_io.h"

namespace brimol {

namespace {

// A bound on the lines walked, so that a list broken by a crash cannot keep
// the program from ending.
constexpr long kMostLines = 200000000L;

// Copies at most size-1 bytes and always ends with a NUL, so size must be at least 1; longer text
// is cut.
void copyBounded(char* to, std::size_t size, const std::string& from) {
  std::size_t n = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), n);
  to[n] = '\0';
}

// Appends text to a NUL-terminated buffer of `size` bytes, as much as fits.
void append(char* to, std::size_t size, const char* text) {
  // Starts at the existing end, so `to` must already hold a NUL within its size; text beyond the
  // room is dropped.
  std::size_t n = std::strlen(to);
  while (*text && n + 1 < size) to[n++] = *text++;
  to[n] = '\0';
}

// Builds the decimal digits by hand, lowest first, then reverses them: 305 gives "503" in digits
// and "305" in text. Twelve bytes hold the ten digits of a 32-bit unsigned value and the NUL.
void appendNumber(char* to, std::size_t size, unsigned v) {
  char digits[12];
  int i = 0;
  do digits[i++] = static_cast<char>('0' + v % 10);
  while ((v /= 10) != 0);
  char text[12];
  int j = 0;
  while (i > 0) text[j++] = digits[--i];
  text[j] = '\0';
  append(to, size, text);
}

}  // namespace

bool EmergencyCopies::knows(const Places& p, const std::string& dosName) const {
  // A name too long for a Place is never known, so prepare() rebuilds the set on every pass while
  // such a name is open.
  if (dosName.size() >= kNameSize) return false;
  for (const Place& d : p.docs)
    if (dosName == d.dosName) return true;
  return false;
}

void EmergencyCopies::prepare() {
  const std::string& first = ed_.doc.documentName;
  static const std::string kNone;
  const std::string& second = ed_.windows.secondWindowOpen ? ed_.windows.otherDocumentName : kNone;
  DosFileSystem& dos = ed_.platform.dos();
  const std::string folder = dos.currentHostDirectory();
  const Places& now = places_[inUse_];
  // The quick path: nothing changed, so the set in use stays and the cost is a few comparisons.
  if (now.ready && knows(now, first) && knows(now, second) && folder == now.currentFolder) return;
  const int next = inUse_ ? 0 : 1;
  Places& p = places_[next];
  // The set not in use is filled; it is marked not ready while its fields are half written.
  p.ready = false;
  const std::string* names[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    copyBounded(p.docs[i].dosName, kNameSize, *names[i]);
    std::string host;
    // An empty name gets no host path; the error code from hostPathOf is not looked at.
    if (!names[i]->empty()) {
      int err = 0;
      host = dos.hostPathOf(*names[i], err);
    }
    // A path too long for its slot is stored as empty rather than cut, since a cut path would name
    // another file.
    copyBounded(p.docs[i].hostPath, kPathSize, host.size() < kPathSize ? host : std::string());
  }
  copyBounded(p.currentFolder, kPathSize, folder.size() < kPathSize ? folder : std::string());
  const std::string home = ed_.platform.getEnv("HOME");
  copyBounded(p.home, kPathSize, home.size() < kPathSize ? home : std::string());
  p.ready = true;
  // Switching last publishes the complete set; a signal before this line still finds the previous
  // one.
  inUse_ = next;
}

const char* EmergencyCopies::writeCopies() {
  // Later calls write nothing and get an empty report.
  if (written_) return "";
  written_ = 1;
  report_[0] = '\0';
  const Places& p = places_[inUse_];
  EditWindow* current = ed_.windows.current;
  if (!current) return report_;
  Document docs[2];
  bool changed[2] = {ed_.doc.textChanged, false};
  docs[0].dosName = ed_.doc.documentName.c_str();
  // A document with an empty name counts as unnamed, so its copy is named brimol.save.
  docs[0].unnamed = ed_.doc.unnamed || ed_.doc.documentName.empty();
  docs[0].line = current->topLine;
  docs[0].form = ed_.doc.file.form;
  EditWindow* other = ed_.windows.secondWindowOpen ? current->next : nullptr;
  if (other && other != current) {
    // Both windows show one document: its changed flag is folded into docs[0], and docs[1] keeps a
    // null line, so it is skipped below.
    if (other->documentId == current->documentId) {
      // Two windows on one document: one copy.
      changed[0] = changed[0] || ed_.windows.otherTextChanged;
    } else {
      docs[1].dosName = ed_.windows.otherDocumentName.c_str();
      docs[1].unnamed = ed_.windows.otherDocumentName.empty();
      docs[1].line = other->topLine;
      docs[1].form = ed_.windows.otherFile.form;
      changed[1] = ed_.windows.otherTextChanged;
    }
  }
  for (int i = 0; i < 2; ++i)
    if (changed[i] && docs[i].line) save(p, docs[i]);
  return report_;
}

void EmergencyCopies::save(const Places& p, const Document& d) {
  // Where the document's file is, when it has one.
  const char* host = "";
  // The host path is found by DOS name in the prepared set; when the set is not ready or has no
  // such name, host stays empty and the home folder is tried.
  if (!d.unnamed && p.ready)
    for (const Place& place : p.docs)
      if (std::strcmp(place.dosName, d.dosName) == 0) host = place.hostPath;
  bool ok = false;
  if (d.unnamed) {
    // For example, current folder "/work" gives "/work/brimol.save", and "/" gives "/brimol.save"
    // with no doubled slash.
    if (p.ready && p.currentFolder[0]) {
      char base[kPathSize + 16] = {};
      append(base, sizeof base, p.currentFolder);
      if (std::strcmp(p.currentFolder, "/") != 0) append(base, sizeof base, "/");
      append(base, sizeof base, "brimol.save");
      ok = writeNear(base, true, d);
    }
  } else if (host[0]) {
    ok = writeNear(host, false, d);
  }
  // Runs when the first attempt failed or could not be made.
  if (!ok && p.ready && p.home[0]) {
    // The home folder, under the file's own name.
    char base[kPathSize + 16] = {};
    append(base, sizeof base, p.home);
    append(base, sizeof base, "/");
    if (d.unnamed) {
      append(base, sizeof base, "brimol.save");
    } else if (host[0]) {
      const char* slash = std::strrchr(host, '/');
      append(base, sizeof base, slash ? slash + 1 : host);
    } else {
      // No host path: the last part of the DOS name, in lower case.
      const char* cut = std::strrchr(d.dosName, '\\');
      const char* name = cut ? cut + 1 : d.dosName;
      std::size_t n = std::strlen(base);
      for (; *name && n + 1 < sizeof base; ++name)
        base[n++] = (*name >= 'A' && *name <= 'Z') ? static_cast<char>(*name + 32) : *name;
      base[n] = '\0';
    }
    ok = writeNear(base, d.unnamed, d);
  }
  // A line is reported for every document tried, whether or not its copy was written.
  report("brimol: the unsaved text of ");
  if (d.unnamed) {
    report("the unnamed document");
  } else {
    report(d.dosName);
  }
  if (ok) {
    report(" is in ");
    report(path_);
    report("\n");
  } else {
    report(" could not be written: neither its folder nor the home folder would take it\n");
  }
}

bool EmergencyCopies::writeNear(const char* base, bool plain, const Document& d) {
  // With n = 3 the name is BASE.save.3, or BASE.3 with `plain`. Only a name that exists moves on
  // to the next number; any other failure ends the attempt so that save() can try the home folder.
  for (unsigned n = 0; n < 1000; ++n) {
    path_[0] = '\0';
    append(path_, sizeof path_, base);
    if (!plain) append(path_, sizeof path_, ".save");
    if (n > 0) {
      append(path_, sizeof path_, ".");
      appendNumber(path_, sizeof path_, n);
    }
    int fd = emergencyio::createNew(path_);
    if (fd == -EEXIST) continue;
    if (fd < 0) return false;
    if (writeLines(fd, d) && emergencyio::finish(fd)) return true;
    // A copy whose writing failed is handed to discard with its path.
    emergencyio::discard(fd, path_);
    return false;
  }
  return false;
}

bool EmergencyCopies::writeLines(int fd, const Document& d) {
  const LineRecord* l = d.line;
  // d.line may be any line, so the walk goes back to the first one, bounded by kMostLines.
  for (long n = 0; l->prev && n < kMostLines; ++n) l = l->prev;
  const bool formatWS = ed_.settings.formatWS;
  std::size_t used = 0;
  for (long n = 0; l && n < kMostLines; ++n) {
    // Writing stops at a line with no text or with room for more than 255 characters, which
    // kMaxEncodedLine would not cover; the lines before it are still written.
    if (!l->text || l->capacity > 255) break;
    // Flushes before the next line could overrun buffer_, since one line may take kMaxEncodedLine
    // bytes.
    if (used + hosttext::kMaxEncodedLine > sizeof buffer_) {
      if (!emergencyio::writeAll(fd, buffer_, used)) return false;
      used = 0;
    }
    // `last` is set for the final record, so the file ends with a line end.
    used += hosttext::encodeLine(*l, d.form, formatWS, l->next == nullptr, buffer_ + used);
    l = l->next;
  }
  return used == 0 || emergencyio::writeAll(fd, buffer_, used);
}

// Once report_ is full, further text is cut off.
void EmergencyCopies::report(const char* text) { append(report_, sizeof report_, text); }

}  // namespace brimol
