// The RAM and auxiliary dictionaries (BRIRAM.DIC, BRIAUX.DIC): the indexed
// word search answers as the plain search over the buffer does, before and
// after a word is added.
#include <cstddef>
#include <cstdint>

#include "spell/dict_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return brimol::dict::fuzzWordListDictionary(data, size);
}
