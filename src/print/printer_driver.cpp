/*
 * Turns a driver file's bytes into 16 control strings and loads them for the editor.
 * parsePrinterDriver checks the size and decodes each record's words. load finds the file as a
 * program file, reads at most one record more than a full file, closes it, hands the bytes to the
 * parser and reports each failure by message number. fuzzPrinterDriver runs the parser on raw
 * bytes and aborts when the result breaks the parser's rules.
 */
#include "print/printer_driver.h"

#include <cstdlib>

#include "core/editor.h"

namespace brimol {

namespace {
constexpr int kPrdNotFound = 227;
constexpr int kInvalidPrd = 226;
constexpr int kReadError = 216;
}  // namespace

DriverParse parsePrinterDriver(const uint8_t* data, std::size_t size, DriverStrings& out, int* recordsCopied) {
  if (recordsCopied) *recordsCopied = 0;
  // Bytes after the 16th record that make up no whole record are ignored.
  if (size / DriverStrings::kRecordBytes != DriverStrings::kRecords) return DriverParse::kWrongSize;
  for (int r = 0; r < DriverStrings::kRecords; ++r) {
    const uint8_t* rec = data + r * DriverStrings::kRecordBytes;
    std::string s;
    // A record with no end mark yields all 25 of its low bytes.
    for (int w = 0; w < DriverStrings::kMaxString; ++w) {
      uint8_t lo = rec[2 * w], hi = rec[2 * w + 1];
      // The high byte is checked before the end mark, so a word whose low byte is 0xFF but whose
      // high byte is nonzero fails the parse instead of ending the string.
      if (hi != 0) return DriverParse::kBadWord;
      if (lo == 0xFF) break;
      s += static_cast<char>(lo);
    }
    out.strings[static_cast<std::size_t>(r)] = std::move(s);
    if (recordsCopied) *recordsCopied = r + 1;
  }
  return DriverParse::kOk;
}

int fuzzPrinterDriver(const uint8_t* data, std::size_t size) {
  DriverStrings d;
  int copied = -1;
  DriverParse r = parsePrinterDriver(data, size, d, &copied);
  bool sized = size / DriverStrings::kRecordBytes == DriverStrings::kRecords;
  // The parser must return kWrongSize exactly when the size test fails, for example 820 bytes
  // passes (820/50 = 16) and 850 fails (17).
  if ((r == DriverParse::kWrongSize) == sized) std::abort();
  if (r == DriverParse::kOk && copied != DriverStrings::kRecords) std::abort();
  if (r != DriverParse::kOk && copied >= DriverStrings::kRecords) std::abort();
  for (int i = 0; i < DriverStrings::kRecords; ++i) {
    const std::string& s = d.strings[static_cast<std::size_t>(i)];
    if (i >= copied && !s.empty()) std::abort();
    if (s.size() > DriverStrings::kMaxString || s.find('\xFF') != std::string::npos) std::abort();
  }
  return 0;
}

void PrinterDriver::load(const std::string& name) {
  invalid = false;
  needed = true;
  Messages& msgs = ed_.messages;
  DosFileSystem& dos = ed_.platform.dos();
  std::string path = name;
  int handle = -1;
  // findProgramFile replaces path with the full name it found. A failed open is reported as a
  // missing file too.
  if (path.empty() || !msgs.findProgramFile(path) || dos.open(path, OpenMode::kRead, handle) != 0) {
    invalid = true;
    msgs.report(kPrdNotFound);
    return;
  }
  // One byte more than a 17th whole record would need tells a file that is
  // too long from one with a few stray bytes at its end.
  uint8_t buf[DriverStrings::kFileBytes + DriverStrings::kRecordBytes];
  std::size_t got = 0;
  // A failed read is reported, but parsing still runs on the bytes that were read. A short read
  // then also fails the size check and reports 226.
  if (dos.read(handle, buf, sizeof buf, got) != 0) msgs.report(kReadError);
  if (dos.close(handle) != 0) msgs.report(kReadError);
  if (parsePrinterDriver(buf, got, strings_) != DriverParse::kOk) {
    invalid = true;
    msgs.report(kInvalidPrd);
    return;
  }
  needed = false;
  // The name is stored as given, not as the expanded path.
  loadedName = name;
}

}  // namespace brimol
