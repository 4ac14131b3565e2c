// The parameter file (PRELK.INI): the settings, the menu item texts that
// show them and the names and search texts last typed, as one binary record
// of 2062 bytes.  Strings are a length byte and their characters in a field
// of fixed size; numbers are little-endian; a colour is a word with the
// attribute in its high byte.  A record of an older version (1734 bytes,
// fewer fields) is read as well.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/settings.h"

namespace brimol {

class Editor;

constexpr std::size_t kParamFileSize = 2062;
constexpr std::size_t kOldParamFileSize = 1734;

// Everything a parameter file holds.
struct ParamRecord {
  Settings settings;
  std::string findText;
  std::string findOptions;
  std::string directoryMask;
  int lastLine = 1;
  std::string copySource;
  std::string copyTarget;
  std::string deleteName;
  std::string renameName;
  std::string readWriteName;
  std::string saveAsName;
  std::string printFileName;
  std::array<std::string, 11> printTexts;     // Print menu items 2 to 12
  std::array<std::string, 16> defaultsTexts;  // Defaults menu items 1 to 16
};

enum class ParamStatus {
  kOk,
  kForeign,  // neither signature: not a parameter file
  kShort,    // a signature, but the record is cut short
  kLong,     // a signature, but more bytes than the record
  kDamaged,  // a value out of its range, a string longer than its field, a menu text not its item's
};

std::array<uint8_t, kParamFileSize> encodeParamFile(const ParamRecord& r);

// Reads the bytes of a parameter file into r, which holds the current state
// beforehand: a file of the older kind leaves the fields it lacks as they
// were.  Every field is checked; on any status but kOk, r is half filled and
// must be thrown away.
ParamStatus decodeParamFile(const uint8_t* data, std::size_t size, ParamRecord& r);

class ParamFile {
 public:
  explicit ParamFile(Editor& ed) : ed_(ed) {}

  // "saVe parameter file" and "saVe settings": asks for the name and writes
  // the record.  True when the file was written.
  bool save();
  // "Read parameter file" (with prompt; the settings are applied at once)
  // and the start-up (without: the name looked for along the search path,
  // a missing file passed over; start-up applies the settings itself).
  void read(bool prompt);

  // The record of the editor's present state, and taking one in.
  ParamRecord current() const;
  void take(const ParamRecord& r);

  // The name last used, "PRELK.INI" until then.
  std::string fileName = "PRELK.INI";

 private:
  bool writeFile(const std::string& name);
  // The settings just read, applied to the current window and the screen.
  void applySettings();
  Editor& ed_;
};

}  // namespace brimol
