/*
 * Writes and reads the settings file: one fixed-layout record of search texts, remembered file
 * names, menu texts, flags, numbers and colours. current() gathers these from the editor parts
 * into a ParamRecord, encodeParamFile lays it out through Writer, and save and writeFile store it.
 * read loads the file, and decodeParamFile checks it with Reader into a copy of current(), which
 * take() installs only when the whole file is sound. applySettings then carries the settings into
 * the window, margins and screen. An older record kind, with its own signature and size, is also
 * accepted, and it supplies fewer fields.
 */
#include "files/param_file.h"

#include <algorithm>
#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

// The signature is stored as a length byte and its characters at offset 0. It tells the record
// kind, and with it the expected size.
const std::string kSignature = "BRIMOL LITE 1.60";
const std::string kOldSignature = "BRIMOL Version 2.3A";
constexpr std::size_t kSignatureCapacity = 29;

// Field offsets.
constexpr std::size_t kFindText = 30, kFindOptions = 111, kDirectoryMask = 192, kLastLine = 259;
// Each name field is a length byte and up to 66 characters, 67 bytes in all, so the fields follow
// each other 67 apart: 261, 328, 395 and so on.
constexpr std::size_t kCopySource = 261, kCopyTarget = 328, kDeleteName = 395, kRenameName = 462;
constexpr std::size_t kReadWriteName = 529, kSaveAsName = 596, kPrintFileName = 663;
// Menu texts occupy 30-byte fields: 11 Print texts from 760 to 1090, and 16 Defaults texts from
// 1120, which end exactly at kBooleans, 1600.
constexpr std::size_t kPrintTexts = 760, kDefaultsTexts = 1120, kTextField = 30;
constexpr std::size_t kOldLeftMarginText = 880, kOldRightMarginText = 910;
// Eight one-byte flags from 1600 are followed by seven two-byte numbers from 1608, which end at
// 1622, where the second window size starts.
constexpr std::size_t kBooleans = 1600, kNumbers = 1608, kSecondWindow = 1622;
constexpr std::size_t kDefaultDirectory = 1624, kPrinterFile = 1691, kScreenRows = 1758;
constexpr std::size_t kScrollBar = 1770, kRulerMarks = 1771;
constexpr std::size_t kTextColor = 1772, kBlockColor = 1774, kTextAndBlock = 1776, kBlockAgain1 = 1778,
                      kBlockAgain2 = 1780, kNormalColor = 1782, kHighlightColor = 1784, kFrameColor = 1786,
                      kDialogColors = 1788;
// The output file name allows 255 characters, 256 bytes from 1797, which end at 2053, where the
// first page starts.
constexpr std::size_t kOutputPort = 1794, kOutputToFile = 1796, kOutputFileName = 1797;
constexpr std::size_t kFirstPage = 2053, kLastPage = 2055, kCopies = 2059, kMakeBackups = 2061;

// 66 is the limit the file manager's own cut66 keeps names to.
constexpr std::size_t kNameCapacity = 66;
constexpr std::size_t kSearchCapacity = 80;
constexpr std::size_t kMenuTextCapacity = 29;
// A menu text read from a file must begin as its item does: the item's
// label stands in its first characters, its value or mark after them.
constexpr std::size_t kMenuLabel = 20;

// Print menu items 2 to 12 and Defaults menu items 1 to 16 are kept; of the
// Defaults texts the older kind lacks "Scroll bar" (item 8).
constexpr int kFirstPrintItem = 2;
constexpr int kScrollBarItem = 8;

// Only a to z are raised, by the ASCII distance 32; Esc and other codes come back as they are.
uint8_t upperKey(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

// A default-constructed MenuTexts is taken as the built-in menu texts, built once and shared by
// every decode.
const MenuTexts& builtInTexts() {
  static const MenuTexts texts;
  return texts;
}

class Writer {
 public:
  explicit Writer(std::array<uint8_t, kParamFileSize>& b) : b_(b) {}
  // Strings are a length byte and characters, cut to the field's capacity. Bytes after the
  // characters keep what the buffer held, which is zero in encodeParamFile.
  void string(std::size_t at, std::size_t capacity, const std::string& s) {
    std::size_t n = std::min(s.size(), capacity);
    b_[at] = static_cast<uint8_t>(n);
    std::memcpy(&b_[at + 1], s.data(), n);
  }
  void byte(std::size_t at, int v) { b_[at] = static_cast<uint8_t>(v); }
  // Words are stored low byte first: 300 is written as 44, 1.
  void word(std::size_t at, int v) {
    b_[at] = static_cast<uint8_t>(v & 0xFF);
    b_[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  // A colour sits in the high byte of its word: attribute 0x1E is written as 0x00, 0x1E.
  // Reader::colour reads it back from at + 1.
  void colour(std::size_t at, uint8_t attr) { word(at, attr << 8); }

 private:
  std::array<uint8_t, kParamFileSize>& b_;
};

// Reads fields and remembers whether any was out of its range.
class Reader {
 public:
  explicit Reader(const uint8_t* b) : b_(b) {}
  bool ok = true;

  // A length over the field's capacity marks the file unsound and leaves the target as it was.
  // Every reader method below keeps to this rule.
  void string(std::size_t at, std::size_t capacity, std::string& s) {
    std::size_t n = b_[at];
    if (n > capacity) {
      ok = false;
      return;
    }
    s.assign(reinterpret_cast<const char*>(b_ + at + 1), n);
  }
  // The word is unsigned, 0 to 65535, so negative values cannot come from a file.
  int word(std::size_t at) const { return b_[at] | b_[at + 1] << 8; }
  // Both ends of the range are allowed: with 1..30000, 30000 is taken and 30001 marks the file
  // unsound.
  void number(std::size_t at, int min, int max, int& v) {
    int w = word(at);
    if (w < min || w > max) ok = false;
    else v = w;
  }
  void boolean(std::size_t at, bool& v) {
    if (b_[at] > 1) ok = false;
    else v = b_[at] == 1;
  }
  void colour(std::size_t at, uint8_t& v) {
    // Only attributes 1 to 127 are accepted: 0 is refused, and so is any value with the top bit
    // set.
    int attr = b_[at + 1];
    if (attr < 1 || attr > 127) ok = false;
    else v = static_cast<uint8_t>(attr);
  }
  // A menu text: its item's length and label.
  void menuText(std::size_t at, const std::string& builtIn, std::string& s) {
    std::string t;
    string(at, kMenuTextCapacity, t);
    // A stored text must have exactly the built-in item's length and the same first 20 characters.
    // Only its value or mark part, after those characters, may differ.
    if (t.size() != builtIn.size() || t.compare(0, kMenuLabel, builtIn, 0, kMenuLabel) != 0) ok = false;
    else s = t;
  }

 private:
  const uint8_t* b_;
};

bool hasSignature(const uint8_t* data, std::size_t size, const std::string& sig) {
  // Under 30 bytes there is no whole signature field. The length byte must equal the signature's
  // length, 16 or 19, before the characters are compared.
  if (size < 1 + kSignatureCapacity) return false;
  return data[0] == sig.size() && std::memcmp(data + 1, sig.data(), sig.size()) == 0;
}

}  // namespace

std::array<uint8_t, kParamFileSize> encodeParamFile(const ParamRecord& r) {
  // The record starts all zero, so unused bytes and the ends of short strings are written as
  // zeros.
  std::array<uint8_t, kParamFileSize> b{};
  Writer w(b);
  const Settings& s = r.settings;
  w.string(0, kSignatureCapacity, kSignature);
  w.string(kFindText, kSearchCapacity, r.findText);
  w.string(kFindOptions, kSearchCapacity, r.findOptions);
  w.string(kDirectoryMask, kNameCapacity, r.directoryMask);
  w.word(kLastLine, r.lastLine);
  w.string(kCopySource, kNameCapacity, r.copySource);
  w.string(kCopyTarget, kNameCapacity, r.copyTarget);
  w.string(kDeleteName, kNameCapacity, r.deleteName);
  w.string(kRenameName, kNameCapacity, r.renameName);
  w.string(kReadWriteName, kNameCapacity, r.readWriteName);
  w.string(kSaveAsName, kNameCapacity, r.saveAsName);
  w.string(kPrintFileName, kNameCapacity, r.printFileName);
  for (std::size_t i = 0; i < r.printTexts.size(); ++i)
    w.string(kPrintTexts + i * kTextField, kMenuTextCapacity, r.printTexts[i]);
  for (std::size_t i = 0; i < r.defaultsTexts.size(); ++i)
    w.string(kDefaultsTexts + i * kTextField, kMenuTextCapacity, r.defaultsTexts[i]);
  // The order of these eight flags is the file's order from offset 1600. decodeParamFile lists
  // them the same way, so the two lists must be changed together.
  const bool flags[] = {s.insert, s.wordWrap, s.autoIndent, s.graphics, s.justify, s.formatWS, s.printerPause,
                        s.doubleSpacing};
  for (std::size_t i = 0; i < std::size(flags); ++i) w.byte(kBooleans + i, flags[i]);
  const int numbers[] = {s.tabSize, s.undoLimit, s.leftMargin, s.rightMargin, s.topMargin, s.bottomMargin,
                         s.pageLength};
  for (std::size_t i = 0; i < std::size(numbers); ++i) w.word(kNumbers + 2 * i, numbers[i]);
  w.word(kSecondWindow, s.secondWindowSize);
  w.string(kDefaultDirectory, kNameCapacity, s.defaultDirectory);
  w.string(kPrinterFile, kNameCapacity, s.printerFile);
  w.byte(kScreenRows, s.screenRows);
  w.byte(kScrollBar, s.scrollBar);
  w.byte(kRulerMarks, s.rulerMarks);
  w.colour(kTextColor, s.textColor);
  w.colour(kBlockColor, s.blockColor);
  // The text and block colours are also stored combined in one word, which decodeParamFile never
  // reads back.
  w.word(kTextAndBlock, s.textAndBlockColor());
  w.colour(kBlockAgain1, s.blockColor);
  w.colour(kBlockAgain2, s.blockColor);
  w.colour(kNormalColor, s.normalMenuColor);
  w.colour(kHighlightColor, s.highlightMenuColor);
  w.colour(kFrameColor, s.frameMenuColor);
  // The three dialog colour words are written from the normal menu colour and are not read back;
  // take() sets the dialog colours from the normal menu colour.
  for (std::size_t i = 0; i < 3; ++i) w.colour(kDialogColors + 2 * i, s.normalMenuColor);
  w.word(kOutputPort, s.outputPort);
  w.byte(kOutputToFile, s.outputToFile);
  w.string(kOutputFileName, 255, s.outputFileName);
  w.word(kFirstPage, s.firstPage);
  w.word(kLastPage, s.lastPage);
  w.word(kCopies, s.copies);
  w.byte(kMakeBackups, s.makeBackups);
  return b;
}

ParamStatus decodeParamFile(const uint8_t* data, std::size_t size, ParamRecord& r) {
  // The current signature is tested first; the older one only when the current one does not match.
  bool first = hasSignature(data, size, kSignature);
  bool old = !first && hasSignature(data, size, kOldSignature);
  if (!first && !old) return ParamStatus::kForeign;
  // The size must match the kind exactly. A file one byte longer is reported as too long, not read
  // as a record.
  std::size_t want = first ? kParamFileSize : kOldParamFileSize;
  if (size < want) return ParamStatus::kShort;
  if (size > want) return ParamStatus::kLong;

  Reader rd(data);
  Settings& s = r.settings;
  const MenuTexts& builtIn = builtInTexts();

  rd.string(kFindText, kSearchCapacity, r.findText);
  rd.string(kFindOptions, kSearchCapacity, r.findOptions);
  rd.string(kDirectoryMask, kNameCapacity, r.directoryMask);
  rd.number(kLastLine, 1, 30000, r.lastLine);
  rd.string(kCopySource, kNameCapacity, r.copySource);
  rd.string(kCopyTarget, kNameCapacity, r.copyTarget);
  rd.string(kDeleteName, kNameCapacity, r.deleteName);
  rd.string(kRenameName, kNameCapacity, r.renameName);
  rd.string(kReadWriteName, kNameCapacity, r.readWriteName);
  rd.string(kSaveAsName, kNameCapacity, r.saveAsName);
  rd.string(kPrintFileName, kNameCapacity, r.printFileName);
  // Like every check below, a rejected value keeps the field from current() and marks the whole
  // file unsound.
  rd.number(kSecondWindow, 3, 19, s.secondWindowSize);

  // The menu texts.
  auto printText = [&](int item, std::size_t at) {
    std::size_t i = static_cast<std::size_t>(item - kFirstPrintItem);
    rd.menuText(at, builtIn.items[menu::kPrint][static_cast<std::size_t>(item - 1)], r.printTexts[i]);
  };
  // The current kind holds Print items 2 to 12 in consecutive fields. The older kind holds only
  // items 11 and 12, at its own offsets, and the other Print texts keep their current values.
  if (first) {
    for (int item = kFirstPrintItem; item <= 12; ++item)
      printText(item, kPrintTexts + static_cast<std::size_t>(item - kFirstPrintItem) * kTextField);
  } else {
    printText(11, kOldLeftMarginText);
    printText(12, kOldRightMarginText);
  }
  for (int item = 1; item <= 16; ++item) {
    // The older kind has no Scroll bar text, so item 8 keeps its current text.
    if (old && item == kScrollBarItem) continue;
    std::size_t i = static_cast<std::size_t>(item - 1);
    rd.menuText(kDefaultsTexts + i * kTextField, builtIn.items[menu::kDefaults][i], r.defaultsTexts[i]);
  }

  // The values both kinds hold.
  bool* flags[] = {&s.insert, &s.wordWrap, &s.autoIndent, &s.graphics, &s.justify, &s.formatWS, &s.printerPause,
                   &s.doubleSpacing};
  for (std::size_t i = 0; i < std::size(flags); ++i) rd.boolean(kBooleans + i, *flags[i]);
  rd.number(kNumbers, 0, 255, s.tabSize);
  rd.number(kNumbers + 2, 1, 255, s.undoLimit);
  int left = rd.word(kNumbers + 4), right = rd.word(kNumbers + 6);
  // The margins are checked as a pair: left 10 with right 8 is refused, and so is left 0.
  if (left < 1 || right > 255 || left >= right) {
    rd.ok = false;
  } else {
    s.leftMargin = left;
    s.rightMargin = right;
  }
  int top = rd.word(kNumbers + 8), bottom = rd.word(kNumbers + 10), length = rd.word(kNumbers + 12);
  // The top and bottom margins must leave at least one line: top 3 and bottom 3 with length 6 is
  // refused.
  if (length > 32767 || top + bottom >= length) {
    rd.ok = false;
  } else {
    s.topMargin = top;
    s.bottomMargin = bottom;
    s.pageLength = length;
  }
  rd.string(kDefaultDirectory, kNameCapacity, s.defaultDirectory);
  rd.string(kPrinterFile, kNameCapacity, s.printerFile);

  if (first) {
    // Only 25, 43 and 50 rows are accepted; what the display can show is settled later in
    // applySettings.
    int rows = data[kScreenRows];
    if (rows != 25 && rows != 43 && rows != 50) rd.ok = false;
    else s.screenRows = rows;
    rd.boolean(kScrollBar, s.scrollBar);
    rd.boolean(kRulerMarks, s.rulerMarks);
    rd.colour(kTextColor, s.textColor);
    rd.colour(kBlockColor, s.blockColor);
    // Text and block colours must differ, or a marked block would not show.
    if (s.textColor == s.blockColor) rd.ok = false;
    rd.colour(kNormalColor, s.normalMenuColor);
    rd.colour(kHighlightColor, s.highlightMenuColor);
    rd.colour(kFrameColor, s.frameMenuColor);
    rd.number(kOutputPort, 0, 1, s.outputPort);
    rd.boolean(kOutputToFile, s.outputToFile);
    rd.string(kOutputFileName, 255, s.outputFileName);
    rd.number(kFirstPage, 1, 1000, s.firstPage);
    // The last page may not come before the first. The lower bound is whatever firstPage holds at
    // this point, read from the file or kept from current().
    rd.number(kLastPage, s.firstPage, 1000, s.lastPage);
    rd.number(kCopies, 1, 1000, s.copies);
    rd.boolean(kMakeBackups, s.makeBackups);
  }
  // Rejected fields mark the whole record damaged. The caller then ignores r, even though some of
  // its fields were already overwritten.
  return rd.ok ? ParamStatus::kOk : ParamStatus::kDamaged;
}

// --- the editor's side ----------------------------------------------------------------

ParamRecord ParamFile::current() const {
  // Every field starts from the editor's state, so a decode into this record keeps whatever the
  // file does not supply.
  ParamRecord r;
  r.settings = ed_.settings;
  r.findText = ed_.findTexts.text;
  r.findOptions = ed_.findTexts.options;
  r.directoryMask = ed_.files.directoryMask;
  r.lastLine = ed_.prompts.lastLine;
  r.copySource = ed_.files.copySource;
  r.copyTarget = ed_.files.copyTarget;
  r.deleteName = ed_.files.deleteName;
  r.renameName = ed_.files.renameName;
  r.readWriteName = ed_.reader.readWriteName;
  r.saveAsName = ed_.writer.saveAsName;
  r.printFileName = ed_.print.printFileName;
  MenuTexts& t = ed_.menuTexts;
  for (std::size_t i = 0; i < r.printTexts.size(); ++i)
    r.printTexts[i] = t.item(menu::kPrint, static_cast<int>(i) + kFirstPrintItem);
  for (std::size_t i = 0; i < r.defaultsTexts.size(); ++i)
    r.defaultsTexts[i] = t.item(menu::kDefaults, static_cast<int>(i) + 1);
  return r;
}

void ParamFile::take(const ParamRecord& r) {
  ed_.settings = r.settings;
  ed_.findTexts.text = r.findText;
  ed_.findTexts.options = r.findOptions;
  ed_.files.directoryMask = r.directoryMask;
  ed_.prompts.lastLine = r.lastLine;
  ed_.files.copySource = r.copySource;
  ed_.files.copyTarget = r.copyTarget;
  ed_.files.deleteName = r.deleteName;
  ed_.files.renameName = r.renameName;
  ed_.reader.readWriteName = r.readWriteName;
  ed_.writer.saveAsName = r.saveAsName;
  ed_.print.printFileName = r.printFileName;
  MenuTexts& t = ed_.menuTexts;
  for (std::size_t i = 0; i < r.printTexts.size(); ++i)
    t.item(menu::kPrint, static_cast<int>(i) + kFirstPrintItem) = r.printTexts[i];
  for (std::size_t i = 0; i < r.defaultsTexts.size(); ++i)
    t.item(menu::kDefaults, static_cast<int>(i) + 1) = r.defaultsTexts[i];
  // The dialogs are drawn in the normal menu colour.
  ed_.video.frameAttr = ed_.video.interiorAttr = ed_.settings.normalMenuColor;
}

bool ParamFile::save() {
  Video& video = ed_.video;
  const uint8_t label = ed_.settings.dialogLabelColor();
  video.drawBox(1, 18, 79, 4);
  video.writeStringAt("Filename:", 19, 3, label);
  // Settings saved before any were read go to the folder the editor was
  // started in, where the start-up looks first.
  if (fileName == "PRELK.INI") {
    // Only the exact default name is given the start-up folder, with a backslash added when
    // missing: a start-up folder C:\BRIMOL gives C:\BRIMOL\PRELK.INI.
    std::string dir = ed_.app.startupDirectory;
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    fileName = dir + fileName;
  }
  ed_.prompts.loadCharSet(CharSet::kFileName);
  std::string name = ed_.prompts.inputLine(13, 19, 65, fileName, true);
  // Esc at the name prompt empties the remembered name, like an empty answer, and nothing is
  // written.
  if (name == Prompts::escapeString()) name.clear();
  if (name.size() > kNameCapacity) name.resize(kNameCapacity);
  // The name is remembered as typed, cut to 66, before expansion, so the next prompt offers the
  // short form.
  fileName = name;
  if (name.empty()) {
    video.removeBox(1, 18, 79, 4);
    return false;
  }
  ed_.reader.expandFileName(name);
  bool go = true;
  if (ed_.platform.dos().fileExists(name)) {
    video.writeStringAt("File exists. Continue (Y/N)?   ", 20, 3, label);
    uint8_t k;
    do {
      k = upperKey(ed_.keys.waitForKey());
    } while (k != 'Y' && k != 'N' && k != 27);
    // Esc at the question counts as no.
    go = k == 'Y';
  }
  // The box is removed before writing, so an error message from writeFile shows on a clear screen.
  video.removeBox(1, 18, 79, 4);
  return go && writeFile(name);
}

bool ParamFile::writeFile(const std::string& name) {
  DosFileSystem& dos = ed_.platform.dos();
  Messages& messages = ed_.messages;
  // The record is built from the live editor state at the moment of saving.
  std::array<uint8_t, kParamFileSize> record = encodeParamFile(current());
  // The record is written beside the old file and takes its place only when
  // it is complete (DosFileSystem::create): a failed save keeps the old one.
  int handle = 0;
  int err = dos.create(name, handle);
  if (err) {
    messages.reportFresh(err);
    return false;
  }
  std::size_t written = 0;
  err = dos.write(handle, record.data(), record.size(), written);
  // A short write without an error, as on a full disk, is reported as a write error.
  if (!err && written != record.size()) err = doserr::kDiskWriteError;
  if (err) {
    dos.close(handle);  // throws the unfinished file away
    messages.reportFresh(err);
    return false;
  }
  err = dos.close(handle);
  if (err) {
    messages.reportFresh(err);
    return false;
  }
  return true;
}

void ParamFile::read(bool prompt) {
  DosFileSystem& dos = ed_.platform.dos();
  Messages& messages = ed_.messages;
  std::string path;
  if (prompt) {
    Video& video = ed_.video;
    video.drawBox(1, 13, 79, 4);
    video.writeStringAt("Filename:", 14, 3, ed_.settings.dialogLabelColor());
    std::string offered = fileName;
    // The prompt offers the remembered name already expanded, showing the full path that would be
    // read.
    if (!offered.empty()) ed_.reader.expandFileName(offered);
    ed_.prompts.loadCharSet(CharSet::kFileName);
    std::string name = ed_.prompts.inputLine(13, 14, 65, offered, true);
    video.removeBox(1, 13, 79, 4);
    // As in save, Esc empties the remembered name, and nothing is read.
    if (name == Prompts::escapeString()) name.clear();
    if (name.size() > kNameCapacity) name.resize(kNameCapacity);
    fileName = name;
    if (name.empty()) return;
    path = name;
    ed_.reader.expandFileName(path);
  } else {
    path = fileName;
    // At start-up a settings file not found along the search path is passed over in silence.
    if (!messages.findProgramFile(path)) return;
    fileName = path;
  }

  int handle = 0;
  int err = dos.open(path, OpenMode::kRead, handle);
  if (err) {
    // A file named at the prompt that cannot be opened is said so.
    if (prompt) messages.reportFresh(err);
    return;
  }
  // One byte more than the record, to tell a file that is too long.
  std::array<uint8_t, kParamFileSize + 1> bytes{};
  std::size_t size = 0;
  // Reading repeats until the buffer is full or a read returns nothing, so a file that arrives in
  // pieces is still gathered whole.
  while (!err && size < bytes.size()) {
    std::size_t got = 0;
    err = dos.read(handle, bytes.data() + size, bytes.size() - size, got);
    if (got == 0) break;
    size += got;
  }
  int closeErr = dos.close(handle);
  // A close error is reported only when the reads themselves succeeded.
  if (!err) err = closeErr;
  if (err) {
    messages.reportFresh(err);
    return;
  }

  // Nothing is taken unless the whole file is sound.
  ParamRecord r = current();
  // Decoding into a copy means a damaged file changes nothing in the editor.
  switch (decodeParamFile(bytes.data(), size, r)) {
    case ParamStatus::kOk: break;
    case ParamStatus::kForeign:
      // Some other file: said so when asked for, passed over at start-up.
      if (prompt) messages.reportFresh(msg::kNotIniFile);
      return;
    case ParamStatus::kShort:
      // A file too short for its kind is reported as a read error, at start-up as well.
      messages.reportFresh(msg::kDiskReadError);
      return;
    // Too long and damaged files are reported even at start-up. Only a foreign file is passed over
    // quietly there.
    case ParamStatus::kLong:
    case ParamStatus::kDamaged:
      messages.reportFresh(msg::kNotIniFile);
      return;
  }
  take(r);
  // The settings reach the window, margins and screen only after a prompted read; at start-up
  // take() alone runs.
  if (prompt) applySettings();
}

void ParamFile::applySettings() {
  Settings& s = ed_.settings;
  Platform& p = ed_.platform;
  // A failed change to the default directory is reported, and the remaining settings are still
  // applied.
  if (!s.defaultDirectory.empty()) ed_.messages.report(p.dos().changeDirectory(s.defaultDirectory));

  EditWindow& w = ed_.win();
  w.wordWrap = s.wordWrap;
  w.autoIndent = s.autoIndent;
  // The toggle runs only when the window's mode disagrees with the setting. Overwrite being equal
  // to insert means they differ.
  if (w.overwrite == s.insert) ed_.toggles.toggleInsert();

  // The two margins in the order that keeps the left one left of the right
  // one at every step.
  int left = s.leftMargin, right = s.rightMargin;
  // When the new left margin lies left of the current right margin, it is set first. Otherwise the
  // right margin moves first: from 1..65 to 70..100, right becomes 100 before left becomes 70.
  if (left < w.rightMargin) {
    ed_.format.setLeftMargin(left);
    ed_.format.setRightMargin(right);
  } else {
    ed_.format.setRightMargin(right);
    ed_.format.setLeftMargin(left);
  }
  // A cursor left of the new left margin moves to it.
  if (w.cursorCol < w.leftMargin) w.cursorCol = w.leftMargin;
  ed_.lines.setUndeleteLimit(s.undoLimit);
  ed_.status.drawRuler(s.tabSize);

  // The rows: what the display can show of what the file asks for.
  Video& v = ed_.video;
  if (v.ega || v.vga) {
    bool tall = ed_.windows.screenRows > 25;
    // Only an EGA or VGA display changes rows. A file asking for 43 or 50 switches a 25-row screen
    // to tall mode, and one asking for 25 switches a tall screen back.
    if ((s.screenRows > 42 && !tall) || (s.screenRows == 25 && tall)) ed_.windows.toggleTallMode();
    // The setting then records the rows the screen really has, so a later save stores what was
    // shown.
    s.screenRows = ed_.windows.screenRows;
  } else {
    // Any other display stays at 25 rows, whatever the file asked for.
    s.screenRows = 25;
  }
  ed_.toggles.updateMarks();
  ed_.render.refresh();
}

}  // namespace brimol
