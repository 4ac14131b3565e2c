// The macro file reader over any bytes: every record it takes holds what the
// record said (written back, it gives the same name and keys), slots without
// a record are left alone, and a damaged record stops the reading there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/macro_file.h"

namespace {

using namespace brimol;

bool sameSlot(const MacroSlot& a, const MacroSlot& b) { return a.name == b.name && a.keys == b.keys; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<MacroSlot, 10> slots;
  for (int i = 0; i < 10; ++i) slots[static_cast<std::size_t>(i)].clear(i);
  const std::array<MacroSlot, 10> before = slots;
  MacroFileContents c = decodeMacroFile(data, size, slots);

  std::size_t whole = size / kMacroRecordSize;
  if (whole > 10) whole = 10;
  if (c.records < 0 || static_cast<std::size_t>(c.records) > whole) std::abort();
  if (!c.damaged && static_cast<std::size_t>(c.records) != whole) std::abort();
  for (std::size_t n = 0; n < 10; ++n) {
    const MacroSlot& s = slots[n];
    if (n >= static_cast<std::size_t>(c.records)) {
      if (!sameSlot(s, before[n])) std::abort();
      continue;
    }
    if (s.name.size() > MacroSlot::kMaxName || s.keys.size() > MacroSlot::kMaxKeys) std::abort();
    // The record's meaningful bytes: the two length bytes and the characters.
    const uint8_t* in = data + n * kMacroRecordSize;
    MacroRecord out = encodeMacroRecord(s);
    std::size_t keysField = 1 + MacroSlot::kMaxName;
    if (out[0] != in[0] || out[keysField] != in[keysField]) std::abort();
    for (std::size_t i = 0; i < s.name.size(); ++i)
      if (out[1 + i] != in[1 + i]) std::abort();
    for (std::size_t i = 0; i < s.keys.size(); ++i)
      if (out[keysField + 1 + i] != in[keysField + 1 + i]) std::abort();
    MacroSlot back;
    if (!decodeMacroRecord(out.data(), back) || !sameSlot(back, s)) std::abort();
  }
  return 0;
}
