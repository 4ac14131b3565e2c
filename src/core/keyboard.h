// The command language's one queue: every key, macro code and menu choice
// passes through the KeyQueue as a one-byte code.  Extended keys (arrows,
// function keys, Alt and Ctrl combinations) are translated into one or two
// codes of the same language.  ^U aborts whatever runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace brimol {

class Editor;

class Keyboard {
 public:
  static constexpr int kRingSize = 511;

  explicit Keyboard(Editor& ed) : ed_(ed) {}

  void reset();

  void enqueue(uint8_t c);
  void enqueueString(const std::string& s);
  // One character of pasted text: queued so that it is typed as it came.
  // A line end is 13, marked as pasted (the dispatcher then starts the new
  // line without auto indent); another control code goes in quoted by ^P,
  // so that it is typed, never run; a NUL is dropped and code 255 (no-break
  // space) becomes a space.
  void enqueuePasted(uint8_t c);
  uint8_t dequeue();
  // Whether the code last dequeued came from pasted text.
  bool lastPasted() const { return lastPasted_; }
  // Whether the code last dequeued was one a macro put in the queue.
  bool lastFromMacro() const { return lastFromMacro_; }
  bool empty() const { return writeIndex == readIndex; }
  int size() const { return (writeIndex - readIndex + kRingSize) % kRingSize; }
  // Empties the queue and forgets pending macro codes.
  void clear() {
    readIndex = writeIndex;
    macroPending = 0;
  }

  bool translateOneKey();
  bool keyWaiting();
  uint8_t waitForKey();
  // As waitForKey, but a ^U typed while it waits ends the wait with Esc: a
  // question asked in the middle of a long command lets ^U end the command.
  uint8_t waitForKeyOrAbort();
  // How long a wait for input may sleep: not at all while a print job can
  // go on, a little while a print job waits for its printer, otherwise
  // until input comes (nothing else is due).
  int idleWaitMs() const;
  static constexpr int kPrinterWaitMs = 50;
  void mouseEnterOn();
  void mouseEnterOff() { mouseEnterMode = false; }

  // The codes an extended key (scan code) stands for: prefix (0 = none) and
  // code; code 255 when the scan code is not in the table.
  static void translateExtended(uint8_t scan, uint8_t& prefix, uint8_t& code);

  std::array<uint8_t, kRingSize> buffer{};
  int writeIndex = 0;
  int readIndex = 0;
  int macroPending = 0;
  bool abortRequested = false;
  bool abortInProgress = false;
  // Counts every ^U, so a wait can tell one typed while it waited from an
  // abort flag left set before it began.
  unsigned abortCount = 0;
  bool redrawEnabled = true;
  bool mouseEnterMode = false;

  // Forgets where queued codes stand in a recording (a new one starts).
  void forgetRecordedPositions() { recordedAt_.fill(-1); }

 private:
  uint8_t waitForKeyUntilAbort(bool stopOnAbort);
  Editor& ed_;
  // For each queued code, its position in the macro recording, or -1 when
  // it was not recorded.
  std::array<int16_t, kRingSize> recordedAt_ = filledRing();
  // For each queued code, whether it came from pasted text.
  std::array<bool, kRingSize> pasted_{};
  bool enqueuingPaste_ = false;
  bool lastPasted_ = false;
  bool lastFromMacro_ = false;
  static std::array<int16_t, kRingSize> filledRing() {
    std::array<int16_t, kRingSize> a;
    a.fill(-1);
    return a;
  }
};

}  // namespace brimol
