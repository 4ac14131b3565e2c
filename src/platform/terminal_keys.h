// The key sequences a terminal's terminfo entry declares, read through
// ncurses, so that the key decoder understands terminals whose keys differ
// from xterm's (the Linux console, rxvt, screen, tmux).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brimol {

class KeyDecoder;

struct DeclaredKey {
  std::string capability;  // "kcuu1", "kf1", "kLFT5" ...
  std::string sequence;    // what the terminal sends for the key
  uint8_t scan;            // the PC scan code it stands for
};

// The keys (KeyDecoder::keyCapabilities) that the entry of the terminal type
// `term` declares; with nullptr, those of the terminal ncurses has set up.
// An unknown type declares nothing.
std::vector<DeclaredKey> terminfoKeys(const char* term);

// Tells the decoder every key of the list.
void declareKeys(KeyDecoder& decoder, const std::vector<DeclaredKey>& keys);

}  // namespace brimol
