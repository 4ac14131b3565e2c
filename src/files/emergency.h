// Emergency copies: when the editor is ended against its will (a hang-up, a
// request to terminate, its terminal gone, a crash), every changed document
// is written to a copy of its own, so that no typed text is lost.  The copy
// of a document goes beside its file as NAME.save (NAME.save.1, .2, ... when
// that name is taken), or into the home folder when the file's folder cannot
// take it; an unnamed document's copy is brimol.save in the current folder.
// A copy has the form the document is saved in (line ends, character set,
// the pieces of long lines joined).
//
// A crash leaves no room for anything but async-signal-safe calls, so the
// host paths are worked out beforehand, on every pass of the main loop, and
// the copies are written from memory through a buffer of their own.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/host_text.h"
#include "platform/platform.h"

namespace brimol {

class Editor;
struct LineRecord;

class EmergencyCopies : public EmergencyHook {
 public:
  explicit EmergencyCopies(Editor& ed) : ed_(ed) {}

  // Notes the host paths of the open documents' files, the current folder
  // and the home folder; costs a comparison when none of them changed.
  void prepare() override;
  // Writes a copy of every changed document and returns one line for each
  // on where it went (or that it could not be written).
  const char* writeCopies() override;

  static constexpr std::size_t kPathSize = 4096;
  static constexpr std::size_t kNameSize = 256;

 private:
  struct Place {
    char dosName[kNameSize] = {};
    char hostPath[kPathSize] = {};  // "" when the name has none
  };
  struct Places {
    bool ready = false;
    Place docs[2];
    char currentFolder[kPathSize] = {};
    char home[kPathSize] = {};
  };
  struct Document {
    const char* dosName = "";
    bool unnamed = false;
    const LineRecord* line = nullptr;  // any line of it
    hosttext::TextForm form;
  };

  bool knows(const Places& p, const std::string& dosName) const;
  void save(const Places& p, const Document& d);
  // Tries BASE.save, BASE.save.1, ... (or, with `plain`, the name BASE
  // itself first: brimol.save, brimol.save.1, ...); true when the copy was
  // written, its path in path_.
  bool writeNear(const char* base, bool plain, const Document& d);
  bool writeLines(int fd, const Document& d);
  void report(const char* text);

  Editor& ed_;
  // Two sets of places: prepare() fills the one not in use and then
  // switches, so a signal never finds one half written.
  Places places_[2];
  volatile std::sig_atomic_t inUse_ = 0;
  volatile std::sig_atomic_t written_ = 0;
  char path_[kPathSize + 64] = {};
  uint8_t buffer_[16384] = {};
  char report_[8192] = {};
};

}  // namespace brimol
