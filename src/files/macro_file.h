// The macro file (PRELK.MAC): the ten macro slots as ten records of 282
// bytes, slot 0 first.  A record holds the name (a length byte and 25
// characters) and the keystroke string (a length byte and 255 codes); bytes
// after a string's characters carry no meaning and are written as "0".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "macro/macros.h"

namespace brimol {

class Editor;

constexpr std::size_t kMacroRecordSize = 282;
constexpr std::size_t kMacroFileSize = 10 * kMacroRecordSize;

using MacroRecord = std::array<uint8_t, kMacroRecordSize>;

MacroRecord encodeMacroRecord(const MacroSlot& slot);
// False when the record is damaged (a name longer than 25 characters); the
// slot is then left as it was.
bool decodeMacroRecord(const uint8_t* record, MacroSlot& slot);

// What a macro file's bytes give: the records taken into slots 0, 1, ...
// (a partial last record and anything after ten records are ignored), and
// whether a damaged record stopped the reading.
struct MacroFileContents {
  int records = 0;
  bool damaged = false;
};
// Fills slots from the bytes of a macro file; slots without a record are
// not touched.
MacroFileContents decodeMacroFile(const uint8_t* data, std::size_t size, std::array<MacroSlot, 10>& slots);

class MacroFile {
 public:
  explicit MacroFile(Editor& ed) : ed_(ed) {}

  // "Save macros" and Quit: asks for the name and writes the ten slots.
  // True when the file was written; the macros then count as unchanged.
  bool save();
  // "Read macros" (with prompt) and the start-up (without: PRELK.MAC along
  // the search path, quietly passed over when missing or damaged).
  void read(bool prompt);

 private:
  bool writeFile(const std::string& name);
  Editor& ed_;
};

}  // namespace brimol
