// The printer driver: the control strings that switch the print modes of the
// user's printer, loaded from a driver file (*.PRD).  The file holds 16
// records of 50 bytes; each record is 25 little-endian words whose low bytes
// are one control string, ended by the word 00FFh.  Records 1-12 are the on
// and off strings of bold, doublestrike, italics, underline, superscript and
// subscript, records 13-16 the two strings of each of the two user patches.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace brimol {

class Editor;

// The print modes in the order of their records in a driver file.
enum class PrintMode { kBold, kDoublestrike, kItalics, kUnderline, kSuperscript, kSubscript, kPatch1, kPatch2 };

struct DriverStrings {
  static constexpr int kRecords = 16;
  static constexpr int kRecordBytes = 50;
  static constexpr int kMaxString = 25;
  static constexpr int kFileBytes = kRecords * kRecordBytes;
  std::array<std::string, kRecords> strings;
};

enum class DriverParse {
  kOk,
  kWrongSize,   // not exactly 16 whole records
  kBadWord,     // a word whose high byte is not 0
};

// Reads a driver file's bytes into `out`.  A word with a nonzero high byte
// stops the copy there: the records before it have been copied, the record
// it stands in and those after it have not (`recordsCopied` tells how many
// were).  The bytes are never trusted: any buffer gives a result.
DriverParse parsePrinterDriver(const uint8_t* data, std::size_t size, DriverStrings& out, int* recordsCopied = nullptr);

// The fuzzing entry point of the driver file reader: reads the bytes as a
// driver file and aborts when the result breaks what the format promises.
// A fuzz target is one call:
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
//     return brimol::fuzzPrinterDriver(d, n);
//   }
int fuzzPrinterDriver(const uint8_t* data, std::size_t size);

class PrinterDriver {
 public:
  explicit PrinterDriver(Editor& ed) : ed_(ed) {}

  // Loads the driver file of this name (looked for as a program file: as
  // given, along PATH, in the start-up directory and the data directory).
  // Failures are reported: 227 when the file is missing, 216 for read
  // errors, 226 when its content is no driver.
  void load(const std::string& name);

  // The control string of a mode: on (for the user patches: the first of
  // the pair) or off (the second).
  const std::string& controlString(PrintMode mode, bool on) const {
    return strings_.strings[static_cast<std::size_t>(static_cast<int>(mode) * 2 + (on ? 0 : 1))];
  }
  const DriverStrings& strings() const { return strings_; }

  // Set until a load succeeds: a print job loads the driver first.
  bool needed = true;
  // The printer file name the loaded driver came from (a print job loads
  // the driver again when the setting has changed since, as reading a
  // parameter file may change it).
  std::string loadedName;
  // Set when the last load failed: no control strings are sent.
  bool invalid = false;

 private:
  Editor& ed_;
  DriverStrings strings_;
};

}  // namespace brimol
