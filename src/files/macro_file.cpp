/*
 * Reads and writes the macro file, which holds the ten macro slots as fixed-size records.
 * encodeMacroRecord and decodeMacroRecord turn one slot into one record and back. decodeMacroFile
 * walks a buffer record by record into the slots. MacroFile::save asks for a name and confirms
 * before overwriting, then hands the name to writeFile. MacroFile::read gets its path from a
 * prompt, or at start-up from the program search, clears the slots, and decodes one read of the
 * file into MacroState.
 */
#include "files/macro_file.h"

#include <algorithm>
#include <cstring>

#include "core/editor.h"

namespace brimol {

namespace {

constexpr std::size_t kNameField = 0;
// The keystroke field's length byte comes right after the name's length byte and its 25
// characters. The keys then run to the record's last byte: 26 + 1 + 255 = 282.
constexpr std::size_t kKeysField = 1 + MacroSlot::kMaxName;  // 26
constexpr uint8_t kFill = '0';
constexpr int kReadError = 215;  // "Error reading macro file"

// Only a to z change, by the ASCII distance of 32 ('y' becomes 'Y'). Every other code, including
// Esc, passes through unchanged.
uint8_t upperKey(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace

MacroRecord encodeMacroRecord(const MacroSlot& slot) {
  MacroRecord r;
  // Filling first makes the bytes after each string's characters '0' rather than leftovers, so
  // equal slots always encode to equal records.
  r.fill(kFill);
  // Over-long strings are cut rather than refused: a 30-character name keeps its first 25, and the
  // length byte says 25.
  std::size_t nameLength = std::min(slot.name.size(), MacroSlot::kMaxName);
  std::size_t keysLength = std::min(slot.keys.size(), MacroSlot::kMaxKeys);
  r[kNameField] = static_cast<uint8_t>(nameLength);
  std::memcpy(&r[kNameField + 1], slot.name.data(), nameLength);
  r[kKeysField] = static_cast<uint8_t>(keysLength);
  std::memcpy(&r[kKeysField + 1], slot.keys.data(), keysLength);
  return r;
}

bool decodeMacroRecord(const uint8_t* record, MacroSlot& slot) {
  std::size_t nameLength = record[kNameField];
  // The check runs before either assign, so a damaged record leaves the slot exactly as it was. No
  // keys length is refused, because one byte cannot exceed the field.
  if (nameLength > MacroSlot::kMaxName) return false;
  std::size_t keysLength = record[kKeysField];  // a byte: at most 255, the field's size
  slot.name.assign(reinterpret_cast<const char*>(record + kNameField + 1), nameLength);
  slot.keys.assign(reinterpret_cast<const char*>(record + kKeysField + 1), keysLength);
  return true;
}

MacroFileContents decodeMacroFile(const uint8_t* data, std::size_t size, std::array<MacroSlot, 10>& slots) {
  MacroFileContents c;
  // A record is taken only when all 282 of its bytes are present. For example, 600 bytes give two
  // records, and the last 36 bytes are ignored.
  for (std::size_t n = 0; n < slots.size() && (n + 1) * kMacroRecordSize <= size; ++n) {
    if (!decodeMacroRecord(data + n * kMacroRecordSize, slots[n])) {
      c.damaged = true;
      break;
    }
    ++c.records;
  }
  return c;
}

bool MacroFile::save() {
  MacroState& m = ed_.macros;
  Video& video = ed_.video;
  const uint8_t label = ed_.settings.dialogLabelColor();
  video.drawBox(1, 12, 79, 4);
  ed_.prompts.loadCharSet(CharSet::kFileName);
  video.writeStringAt("Filename:", 13, 3, label);
  std::string name = ed_.prompts.inputLine(13, 13, 65, m.macroFileName, true);
  bool ok = false;
  // Esc leaves the name as it was.
  if (name != Prompts::escapeString()) {
    // The name is cut to the DOS path limit before it is remembered, so the prompt next time
    // offers at most that many characters.
    if (name.size() > static_cast<std::size_t>(DosFileSystem::kMaxPath)) name.resize(DosFileSystem::kMaxPath);
    // The name is remembered even when empty; an empty name writes nothing and save returns false.
    m.macroFileName = name;
    if (!name.empty()) {
      ed_.reader.expandFileName(name);
      bool go = true;
      if (ed_.platform.dos().fileExists(name)) {
        video.writeStringAt("File exists. Continue (Y/N)?   ", 14, 3, label);
        uint8_t k;
        do {
          k = upperKey(ed_.keys.waitForKey());
        } while (k != 'Y' && k != 'N' && k != 27);
        go = k == 'Y';
      }
      if (go) ok = writeFile(name);
    }
  }
  video.removeBox(1, 12, 79, 4);
  return ok;
}

bool MacroFile::writeFile(const std::string& name) {
  DosFileSystem& dos = ed_.platform.dos();
  Messages& messages = ed_.messages;
  MacroState& m = ed_.macros;
  // The file is written beside its old version and takes its place only
  // when it is complete (see DosFileSystem::create): a failed save leaves
  // the old file as it was.
  int handle = 0;
  int err = dos.create(name, handle);
  if (err) {
    messages.report(err);
    return false;
  }
  // Every slot is written in order, slot 0 first. An empty slot still takes a full record, so the
  // file is always ten records long.
  for (const MacroSlot& slot : m.slots) {
    MacroRecord r = encodeMacroRecord(slot);
    std::size_t written = 0;
    err = dos.write(handle, r.data(), r.size(), written);
    // A write that reports no error but stores fewer bytes, as on a full disk, is treated as a
    // write error.
    if (!err && written != r.size()) err = doserr::kDiskWriteError;
    if (err) {
      messages.report(err);
      dos.close(handle);  // throws the unfinished file away
      return false;
    }
  }
  err = dos.close(handle);
  if (err) {
    messages.report(err);
    return false;
  }
  // The macros count as unchanged only after close succeeds, since the finished file replaces the
  // old one at that point.
  m.changed = false;
  return true;
}

void MacroFile::read(bool prompt) {
  MacroState& m = ed_.macros;
  DosFileSystem& dos = ed_.platform.dos();
  std::string path;
  if (prompt) {
    Video& video = ed_.video;
    video.drawBox(1, 13, 79, 4);
    ed_.prompts.loadCharSet(CharSet::kFileName);
    video.writeStringAt("Filename:", 14, 3, ed_.settings.dialogLabelColor());
    std::string name = ed_.prompts.inputLine(13, 14, 65, m.macroFileName, true);
    video.removeBox(1, 13, 79, 4);
    // Esc leaves the name as it was.
    if (name == Prompts::escapeString()) return;
    if (name.size() > static_cast<std::size_t>(DosFileSystem::kMaxPath)) name.resize(DosFileSystem::kMaxPath);
    m.macroFileName = name;
    if (name.empty()) return;
    path = name;
    ed_.reader.expandFileName(path);
  } else {
    path = m.macroFileName;
    // At start-up a missing file is passed over quietly, and the slots are left as they were.
    if (!ed_.messages.findProgramFile(path)) return;
    m.macroFileName = path;
  }
  // The slots are cleared before the open, so a file that cannot be opened or is damaged leaves
  // every slot without a record empty.
  m.clearSlots();
  int handle = 0;
  if (dos.open(path, OpenMode::kRead, handle) != 0) {
    if (prompt) ed_.messages.reportFresh(kReadError);
    return;
  }
  // One read of at most ten records; what lies beyond them is not looked at.
  std::array<uint8_t, kMacroFileSize> bytes;
  std::size_t got = 0;
  int err = dos.read(handle, bytes.data(), bytes.size(), got);
  // The bytes that did arrive are decoded even when the read reported an error; the error only
  // decides whether the message is shown.
  MacroFileContents contents = decodeMacroFile(bytes.data(), got, m.slots);
  // A failing close is folded into the same read-error message.
  if (dos.close(handle) != 0) err = doserr::kDiskReadError;
  if ((err || contents.damaged) && prompt) ed_.messages.reportFresh(kReadError);
}

}  // namespace brimol
