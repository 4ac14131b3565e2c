#include "core/keyboard.h"

#include "core/editor.h"

namespace brimol {

namespace {

constexpr uint8_t ctl(char letter) { return static_cast<uint8_t>(letter & 31); }

struct ExtendedKey {
  uint8_t scan;
  uint8_t prefix;  // 0 = none
  uint8_t code;
};

// The extended keys and the codes they stand for.
constexpr ExtendedKey kExtendedKeys[] = {
    {0x4B, 0, ctl('S')},        {0x4D, 0, ctl('D')},        {0x48, 0, ctl('E')},        {0x50, 0, ctl('X')},
    {0x49, 0, ctl('R')},        {0x51, 0, ctl('C')},        {0x52, 0, ctl('V')},        {0x53, 0, 127},
    {0x47, ctl('Q'), ctl('S')}, {0x4F, ctl('Q'), ctl('D')}, {0x73, 0, ctl('A')},        {0x74, 0, ctl('F')},
    {0x84, 0, ctl('W')},        {0x76, 0, ctl('Z')},        {0x77, ctl('N'), ctl('E')}, {0x75, ctl('N'), ctl('F')},
    {0x3B, ctl('N'), ctl('G')}, {0x3C, ctl('K'), ctl('D')}, {0x3D, ctl('K'), ctl('Q')}, {0x3E, ctl('N'), ctl('D')},
    {0x3F, ctl('Q'), ctl('F')}, {0x40, ctl('Q'), ctl('A')}, {0x41, ctl('K'), ctl('B')}, {0x42, ctl('K'), ctl('K')},
    {0x43, ctl('N'), ctl('P')}, {0x44, ctl('N'), ctl('H')}, {0x5F, ctl('N'), ctl('L')}, {0x62, 0, ctl('L')},
    {0x64, ctl('K'), ctl('C')}, {0x65, ctl('K'), ctl('V')}, {0x66, ctl('N'), ctl('K')}, {0x68, ctl('P'), ctl('A')},
    {0x69, ctl('P'), ctl('C')}, {0x6A, ctl('N'), ctl('Q')}, {0x70, ctl('N'), ctl('A')}, {0x71, ctl('N'), ctl('B')},
    {0x78, ctl('N'), '1'},      {0x79, ctl('N'), '2'},      {0x7A, ctl('N'), '3'},      {0x7B, ctl('N'), '4'},
    {0x7C, ctl('N'), '5'},      {0x7D, ctl('N'), '6'},      {0x7E, ctl('N'), '7'},      {0x7F, ctl('N'), '8'},
    {0x80, ctl('N'), '9'},      {0x81, ctl('N'), '0'},      {0x30, ctl('P'), ctl('B')}, {0x2E, ctl('O'), ctl('C')},
    {0x20, ctl('P'), ctl('D')}, {0x12, ctl('N'), ctl('C')}, {0x21, ctl('P'), ctl('F')}, {0x22, ctl('O'), ctl('G')},
    {0x23, ctl('P'), ctl('H')}, {0x17, ctl('P'), ctl('I')}, {0x24, ctl('N'), ctl('J')}, {0x26, ctl('O'), ctl('L')},
    {0x32, ctl('N'), ctl('I')}, {0x13, ctl('O'), ctl('R')}, {0x1F, ctl('K'), ctl('F')}, {0x14, ctl('P'), ctl('T')},
    {0x16, ctl('P'), 'U'},      {0x2F, ctl('P'), ctl('V')}, {0x11, ctl('O'), ctl('H')}, {0x2D, ctl('K'), ctl('X')},
    {0x2C, ctl('O'), ctl('Z')},
};

}  // namespace

void Keyboard::reset() {
  writeIndex = readIndex = 0;
  macroPending = 0;
  abortRequested = false;
  abortInProgress = false;
  redrawEnabled = true;
  mouseEnterMode = false;
  forgetRecordedPositions();
}

void Keyboard::translateExtended(uint8_t scan, uint8_t& prefix, uint8_t& code) {
  for (const ExtendedKey& k : kExtendedKeys) {
    if (k.scan == scan) {
      prefix = k.prefix;
      code = k.code;
      return;
    }
  }
  prefix = 0;
  code = 255;
}

void Keyboard::enqueue(uint8_t c) {
  if (c == 21 && !enqueuingPaste_) {
    if (!abortInProgress) {
      abortInProgress = true;
      abortRequested = false;
      ed_.messages.report(msg::kAborted);
      abortRequested = true;
      ++abortCount;
      abortInProgress = false;
    }
    return;
  }
  if ((writeIndex + 1) % kRingSize == readIndex) {
    ed_.messages.report(msg::kTypeaheadOverflow);
    return;
  }
  MacroState& m = ed_.macros;
  int16_t at = -1;
  if (m.recording && m.recorded.size() < MacroState::kMaxRecorded) {
    at = static_cast<int16_t>(m.recorded.size());
    m.recorded += static_cast<char>(c == 13 ? 254 : c);
  }
  recordedAt_[static_cast<std::size_t>(writeIndex)] = at;
  pasted_[static_cast<std::size_t>(writeIndex)] = enqueuingPaste_;
  buffer[static_cast<std::size_t>(writeIndex)] = c;
  writeIndex = (writeIndex + 1) % kRingSize;
}

void Keyboard::enqueueString(const std::string& s) {
  for (unsigned char c : s) enqueue(c == 254 ? 13 : c);
  macroPending += static_cast<int>(s.size());
}

void Keyboard::enqueuePasted(uint8_t c) {
  enqueuingPaste_ = true;
  if (c == 255) {
    enqueue(' ');
  } else if (c == 13 || (c >= 32 && c != 127)) {
    enqueue(c);
  } else if (c != 0) {
    // Quoted by ^P; a control letter goes in as its letter, which ^P folds
    // back, so that a recorded paste plays back as typed text too.
    enqueue(16);
    enqueue(c <= 26 ? static_cast<uint8_t>('@' + c) : c);
  }
  enqueuingPaste_ = false;
}

uint8_t Keyboard::dequeue() {
  lastFromMacro_ = macroPending > 0;
  if (macroPending > 0) --macroPending;
  lastPasted_ = pasted_[static_cast<std::size_t>(readIndex)];
  uint8_t c = buffer[static_cast<std::size_t>(readIndex)];
  int16_t at = recordedAt_[static_cast<std::size_t>(readIndex)];
  if (at >= 0) ed_.macros.takenLength = static_cast<std::size_t>(at) + 1;
  readIndex = (readIndex + 1) % kRingSize;
  return c;
}

bool Keyboard::translateOneKey() {
  Platform& p = ed_.platform;
  // A key is taken from the keyboard only while the queue has room for the
  // two codes it may stand for.  The editor looks for keys several times for
  // each key it handles, so a long paste would otherwise fill the queue and
  // be thrown away by the overflow report; the keys wait in the keyboard
  // instead, as they did in the BIOS buffer.
  if (size() > kRingSize - 3) return true;
  if (p.keyWaiting()) {
    KeyPress k = p.readKey();
    if (k.scan == kPastedScan) {
      enqueuePasted(k.ch);
    } else if (k.ch != 0) {
      enqueue(k.ch);
    } else {
      uint8_t prefix, code;
      translateExtended(k.scan, prefix, code);
      if (prefix) enqueue(prefix);
      enqueue(code);
    }
  } else {
    ed_.print.background();
  }
  return !empty();
}

bool Keyboard::keyWaiting() { return redrawEnabled && translateOneKey(); }

uint8_t Keyboard::waitForKey() { return waitForKeyUntilAbort(false); }

uint8_t Keyboard::waitForKeyOrAbort() { return waitForKeyUntilAbort(true); }

uint8_t Keyboard::waitForKeyUntilAbort(bool stopOnAbort) {
  Platform& p = ed_.platform;
  const unsigned abortsBefore = abortCount;
  for (;;) {
    ed_.print.background();
    if (mouseEnterMode && ed_.app.mousePresent && p.mouseReleaseInfo(0).count > 0) return 13;
    if (translateOneKey()) {
      uint8_t c = dequeue();
      if (!lastPasted_ || (c >= 32 && c != 127)) return c;
      // Pasted control codes are no answers: a pasted line end does not
      // close a prompt, and a quoted character goes with its ^P.
      if (c == 16 && !empty()) dequeue();
      continue;
    }
    // A ^U has no key of its own: its report ends the wait here.
    if (stopOnAbort && abortCount != abortsBefore) return 27;
    // Nothing yet: the machine sleeps until something comes.
    p.waitForInput(idleWaitMs());
  }
}

int Keyboard::idleWaitMs() const {
  const PrintJobs& print = ed_.print;
  if (print.wantsSteps()) return 0;
  // A job waiting for its printer, or output of an ended one still on its
  // way: the printer's state is looked at again soon, as a command that
  // ends or a printer that comes back wakes nothing.
  if (print.printing()) return kPrinterWaitMs;
  return Platform::kNoDeadline;
}

void Keyboard::mouseEnterOn() {
  mouseEnterMode = true;
  if (ed_.app.mousePresent) ed_.platform.mouseReleaseInfo(0);
}

}  // namespace brimol
