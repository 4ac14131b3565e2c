/*
 * Reads from the terminfo entry, through ncurses, the sequence declared for each key capability
 * the key decoder knows, and hands those sequences with their scan codes to the decoder. Another
 * terminal type's entry is loaded only for the read, and the current terminal is restored
 * afterwards.
 */
#include "platform/terminal_keys.h"

#include "platform/key_decoder.h"

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace brimol {

namespace {

std::vector<DeclaredKey> readKeys() {
  std::vector<DeclaredKey> out;
  for (const KeyDecoder::KeyCapability& k : KeyDecoder::keyCapabilities()) {
    const char* s = tigetstr(const_cast<char*>(k.name.c_str()));
    // tigetstr gives -1 for a name that is not a string capability and null for one the entry
    // lacks; empty sequences are skipped as well.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1) || *s == '\0') continue;
    out.push_back({k.name, s, k.scan});
  }
  return out;
}

}  // namespace

std::vector<DeclaredKey> terminfoKeys(const char* term) {
  if (term == nullptr) return cur_term ? readKeys() : std::vector<DeclaredKey>{};
  // Another entry is loaded for the moment, then the one in use is put back.
  TERMINAL* inUse = cur_term;
  int err = 0;
  if (setupterm(const_cast<char*>(term), -1, &err) != OK) {
    set_curterm(inUse);
    return {};
  }
  std::vector<DeclaredKey> out = readKeys();
  // Frees the temporarily loaded entry before putting back the terminal in use, which may be null.
  del_curterm(cur_term);
  set_curterm(inUse);
  return out;
}

void declareKeys(KeyDecoder& decoder, const std::vector<DeclaredKey>& keys) {
  for (const DeclaredKey& k : keys) decoder.declare(k.sequence, k.scan);
}

}  // namespace brimol
