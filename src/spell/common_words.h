// The resident list of common words: the 496 words the spelling check knows
// without any dictionary file, stored as length-prefixed strings one after
// the other and ended by a zero length byte.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace brimol {

// The list in its stored form (2970 bytes).
const std::vector<uint8_t>& residentWordList();

}  // namespace brimol
