// The main dictionary (BRIMAIN.DIC): the index, the block lookups and the
// sound-alike list over any bytes; they abort when they disagree.
#include <cstddef>
#include <cstdint>

#include "spell/dict_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return brimol::dict::fuzzMainDictionary(data, size);
}
