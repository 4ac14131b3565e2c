// The ten keystroke macros.  Slot n's keystroke string starts with the digit
// n itself; the codes to play follow it.  Enter is stored as 254.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace brimol {

struct MacroSlot {
  static constexpr std::size_t kMaxName = 25;
  static constexpr std::size_t kMaxKeys = 255;

  std::string name;  // up to 25 characters
  std::string keys;  // up to 255 codes, the first being the slot's digit

  bool defined() const { return keys.size() >= 2; }
  // An empty slot: no name, only its own digit.
  void clear(int n) {
    name.clear();
    keys = std::string(1, static_cast<char>('0' + n));
  }
};

struct MacroState {
  // A recording keeps at most this many codes; the slot's digit makes 255.
  static constexpr std::size_t kMaxRecorded = 254;

  std::array<MacroSlot, 10> slots;
  bool recording = false;
  std::string recorded;  // the codes recorded so far (at most 254)
  bool changed = false;
  std::string macroFileName = "PRELK.MAC";
  // The slot the define dialog offers: the one chosen last.
  int slotNumber = 1;
  // How much of the recording had been carried out: its length up to the
  // last recorded code taken from the queue, and that length when the
  // command now running began.  Ending a recording keeps only what came
  // before the command that ends it.
  std::size_t takenLength = 0;
  std::size_t lengthAtCommand = 0;

  void clearSlots() {
    for (int i = 0; i < 10; ++i) slots[i].clear(i);
  }
  void reset() {
    clearSlots();
    recording = false;
    recorded.clear();
    changed = false;
    macroFileName = "PRELK.MAC";
    slotNumber = 1;
    takenLength = lengthAtCommand = 0;
  }
};

}  // namespace brimol
