// The UTF-8 text of host files: the check, the decoder and the encoder
// agree.  The first byte cuts the rest into buffers of random length.
// - decoding gives the same codes however the buffers cut the bytes, never
//   more codes than bytes;
// - bytes the check passes (without 8Dh soft line ends) are exactly the
//   encoding of the codes they decode to;
// - every code encodes to UTF-8 the decoder and the check take back as it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/host_text.h"

using namespace brimol::hosttext;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint32_t state = data[0];
  const uint8_t* p = data + 1;
  std::size_t n = size - 1;

  std::vector<uint8_t> whole(p, p + n);
  Utf8Decoder d1;
  std::size_t got = decodeUtf8(d1, whole.data(), n, whole.data());
  if (got > n) std::abort();
  whole.resize(got);

  std::vector<uint8_t> cut;
  Utf8Decoder d2;
  Utf8Check check;
  for (std::size_t at = 0; at < n;) {
    state = state * 1103515245u + 12345u;
    std::size_t k = 1 + (state >> 16) % 7;
    if (k > n - at) k = n - at;
    check.feed(p + at, k);
    uint8_t out[8];
    std::size_t m = decodeUtf8(d2, p + at, k, out);
    if (m > k) std::abort();
    cut.insert(cut.end(), out, out + m);
    at += k;
  }
  if (cut != whole) std::abort();

  bool soft = false;
  for (std::size_t i = 0; i < n; ++i) soft = soft || p[i] == 0x8D;
  if (check.finish() && !soft) {
    std::vector<uint8_t> back;
    for (uint8_t c : whole) {
      uint8_t buf[4];
      std::size_t k = encodeChar(c, Charset::kUtf8, buf);
      back.insert(back.end(), buf, buf + k);
    }
    if (back.size() != n || !std::equal(back.begin(), back.end(), p)) std::abort();
  }

  // The code of the first byte through the encoder and back.
  uint8_t code = data[0];
  uint8_t enc[4];
  std::size_t k = encodeChar(code, Charset::kUtf8, enc);
  if (k < 1 || k > 3) std::abort();
  Utf8Check one;
  if (!one.feed(enc, k) || !one.finish()) {
    // Only 8Dh alone (the soft line end) may fail the check as a byte.
    if (code != 0x8D) std::abort();
  }
  Utf8Decoder d3;
  uint8_t dec[4];
  if (decodeUtf8(d3, enc, k, dec) != 1 || dec[0] != code) {
    if (code != 0x8D) std::abort();
  }
  return 0;
}
