// The ten keystroke macros.  Slot n's keystroke string starts with the digit
// n itself; the codes to play follow it.  Enter is stored as 254.
#pragma once

#include <array>
#include <string>

namespace brimol {

struct MacroSlot {
  std::string name;  // up to 25 characters
  std::string keys;  // up to 255 codes, the first being the slot's digit

  bool defined() const { return keys.size() >= 2; }
};

struct MacroState {
  std::array<MacroSlot, 10> slots;
  bool recording = false;
  std::string recorded;  // the codes recorded so far (at most 254)
  bool changed = false;
  std::string macroFileName = "PRELK.MAC";

  void reset() {
    for (int i = 0; i < 10; ++i) {
      slots[i].name.clear();
      slots[i].keys = std::string(1, static_cast<char>('0' + i));
    }
    recording = false;
    recorded.clear();
    changed = false;
    macroFileName = "PRELK.MAC";
  }
};

}  // namespace brimol
