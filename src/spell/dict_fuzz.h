// Entry points for fuzzing the readers of the dictionary files: each takes
// the bytes of one file and runs every reader of that format over them (the
// index and block lookups and the sound-alike list for BRIMAIN.DIC; the
// word search for BRIRAM.DIC and BRIAUX.DIC).  A fuzz target is one call:
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {
//     return brimol::dict::fuzzMainDictionary(d, n);
//   }
//
// They abort when two readers that must agree do not.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brimol::dict {

int fuzzMainDictionary(const uint8_t* data, std::size_t size);
int fuzzWordListDictionary(const uint8_t* data, std::size_t size);

}  // namespace brimol::dict
