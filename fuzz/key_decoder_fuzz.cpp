// The key decoder over any terminal input.  The first byte of the input
// chooses where the pauses (timeouts) fall and how the bytes are cut into
// reads; the rest is what the terminal sends.  The same bytes with the same
// pauses decode to the same events however the reads cut them, no event
// comes without a byte, and after a pause nothing is held back except the
// text of an unfinished paste.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

namespace {

using brimol::InputEvent;
using brimol::KeyDecoder;

bool same(const InputEvent& a, const InputEvent& b) {
  if (a.isMouse != b.isMouse) return false;
  if (!a.isMouse) return a.key.ch == b.key.ch && a.key.scan == b.key.scan;
  return a.mouse.kind == b.mouse.kind && a.mouse.button == b.mouse.button && a.mouse.col == b.mouse.col &&
         a.mouse.row == b.mouse.row;
}

void take(KeyDecoder& d, std::vector<InputEvent>& out) {
  InputEvent e;
  while (d.next(e)) out.push_back(e);
}

// A small generator, so the cuts depend on the seed byte alone.
struct Cuts {
  uint32_t state;
  uint32_t next(uint32_t bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % bound;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t seed = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // Where the pauses fall: after these positions (the end always).
  std::vector<std::size_t> pauses;
  Cuts c{seed};
  if (seed & 1) {
    for (std::size_t at = 0; at < bytes.size();) {
      at += 1 + c.next(12);
      if (at < bytes.size()) pauses.push_back(at);
    }
  }
  pauses.push_back(bytes.size());

  // Whole segments between the pauses.
  KeyDecoder whole;
  std::vector<InputEvent> a;
  std::size_t from = 0;
  for (std::size_t to : pauses) {
    whole.feed(bytes.substr(from, to - from));
    take(whole, a);
    whole.timeout();
    take(whole, a);
    if (whole.holding()) std::abort();
    from = to;
  }
  if (a.size() > bytes.size()) std::abort();

  // The same segments cut into reads of random length, events taken as
  // they come.
  KeyDecoder cut;
  std::vector<InputEvent> b;
  from = 0;
  for (std::size_t to : pauses) {
    while (from < to) {
      std::size_t n = 1 + c.next(seed & 2 ? 3 : 9);
      if (n > to - from) n = to - from;
      if (n == 1) cut.feed(static_cast<uint8_t>(bytes[from]));
      else cut.feed(bytes.substr(from, n));
      take(cut, b);
      from += n;
    }
    cut.timeout();
    take(cut, b);
  }
  if (a.size() != b.size()) std::abort();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) std::abort();
  if (whole.pasting() != cut.pasting()) std::abort();
  return 0;
}
