#include "files/host_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "text/line_store.h"

namespace brimol::hosttext {

namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kSoftReturn = 0x8D;

// The upper 128 codes by their glyphs, for reading: built once from the
// platform's glyph table.
using ReverseTable = std::array<std::pair<char32_t, uint8_t>, 128>;

const ReverseTable& reverseTable() {
  static const ReverseTable table = [] {
    ReverseTable t{};
    for (int c = 128; c < 256; ++c) {
      t[static_cast<std::size_t>(c - 128)] = {cp437::toUnicode(static_cast<uint8_t>(c)), static_cast<uint8_t>(c)};
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

// How many of the first n bytes are ASCII, looked at eight at a time.
std::size_t asciiRun(const uint8_t* p, std::size_t n) {
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  std::size_t i = 0;
  uint64_t w;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(&w, p + i, sizeof w);
    if (w & kHigh) break;
  }
  if (i + 8 > n && n >= 8) {
    // The last bytes, as the eight that end the run (some looked at twice).
    std::memcpy(&w, p + n - 8, sizeof w);
    if (!(w & kHigh)) return n;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Copies n bytes and tells whether all of them were ASCII (in one pass:
// the copy notes the high bits it carries).
bool copyIfAscii(const uint8_t* p, std::size_t n, uint8_t* out) {
  uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, sizeof w);
    std::memcpy(out + i, &w, sizeof w);
    seen |= w;
  }
  for (; i < n; ++i) {
    out[i] = p[i];
    seen |= p[i];
  }
  return (seen & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::size_t encodeChar(uint8_t code, Charset charset, uint8_t* out) {
  if (code < 0x80 || charset == Charset::kBytes) {
    out[0] = code;
    return 1;
  }
  // Every glyph of the upper codes lies below U+10000: two or three bytes.
  char32_t u = cp437::toUnicode(code);
  if (u < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | (u >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (u & 0x3F));
    return 2;
  }
  out[0] = static_cast<uint8_t>(0xE0 | (u >> 12));
  out[1] = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | (u & 0x3F));
  return 3;
}

std::size_t encodeLine(const LineRecord& line, TextForm form, bool formatWS, bool last, uint8_t* out) {
  const uint8_t kind = line.text[0];
  int length = line.length();
  // A piece of blanks alone, from a run of more than 255 blanks inside a
  // line of the file, keeps its blanks: they are not trailing there.
  if (length == 0 && kind == lineend::kNone && !last) length = line.capacity;
  const uint8_t* chars = line.text + 1;
  std::size_t n = 0;
  const std::size_t len = static_cast<std::size_t>(length);
  if (form.charset == Charset::kBytes) {
    std::memcpy(out, chars, len);
    n = len;
  } else if (copyIfAscii(chars, len, out)) {
    n = len;  // most lines are ASCII alone
  } else {
    // ASCII runs are copied as they are, the other characters encoded.
    for (std::size_t i = 0; i < len;) {
      std::size_t run = asciiRun(chars + i, len - i);
      std::memcpy(out + n, chars + i, run);
      n += run;
      i += run;
      if (i < len) n += encodeChar(chars[i++], form.charset, out + n);
    }
  }
  if (kind == lineend::kNone && !last) return n;
  // A CR that ends the text, or an 8Dh byte in a file of bytes, would be
  // read back as part of a line end made with the LF alone and so be lost:
  // such a line is ended with CR LF.  The text before the line end is the
  // piece's before it when this last piece of a long line is blank.
  uint8_t before = len > 0 ? chars[len - 1] : 0;
  if (len == 0 && line.prev && line.prev->text[0] == lineend::kNone) {
    const int prevLength = line.prev->length();
    if (prevLength > 0) before = line.prev->text[prevLength];
  }
  const bool endsLikeALineEnd =
      before == kReturn || (form.charset == Charset::kBytes && before == kSoftReturn);
  if (kind == lineend::kSoft && formatWS) {
    out[n++] = kSoftReturn;
  } else if ((form.lineEnds == LineEnds::kCrLf && kind != lineend::kLfAlone) || endsLikeALineEnd) {
    out[n++] = kReturn;
  }
  out[n++] = kLineFeed;
  return n;
}

bool upperCodeOf(char32_t u, uint8_t& code) {
  const ReverseTable& t = reverseTable();
  auto it = std::lower_bound(t.begin(), t.end(), std::pair<char32_t, uint8_t>{u, 0});
  if (it == t.end() || it->first != u) return false;
  code = it->second;
  return true;
}

Utf8Decoder::Step Utf8Decoder::take(uint8_t b, uint8_t& code) {
  if (need_ == 0) {
    if (b >= 0xC2 && b <= 0xDF) {
      cp_ = b & 0x1F;
      need_ = 1;
      min_ = 0x80;
      return Step::kMore;
    }
    if (b >= 0xE0 && b <= 0xEF) {
      cp_ = b & 0x0F;
      need_ = 2;
      min_ = 0x800;
      return Step::kMore;
    }
    // ASCII, a stray continuation byte, an overlong lead, or a character
    // beyond U+FFFF (no code page 437 glyph is).
    return Step::kInvalid;
  }
  if ((b & 0xC0) != 0x80) {
    need_ = 0;
    return Step::kInvalid;
  }
  cp_ = (cp_ << 6) | (b & 0x3F);
  if (--need_ > 0) return Step::kMore;
  if (cp_ < min_ || !upperCodeOf(cp_, code)) return Step::kInvalid;
  return Step::kChar;
}

bool Utf8Check::feed(const uint8_t* p, std::size_t n) {
  if (!ok_) return false;
  for (std::size_t i = 0; i < n;) {
    // Runs of ASCII between characters pass at once.
    if (!softPending_ && !decoder_.inSequence()) {
      i += asciiRun(p + i, n - i);
      if (i == n) break;
    }
    uint8_t b = p[i++];
    if (softPending_) {
      if (b != kLineFeed) return ok_ = false;
      softPending_ = false;
      continue;
    }
    if (b < 0x80 && !decoder_.inSequence()) continue;
    if (b == kSoftReturn && !decoder_.inSequence()) {
      softPending_ = true;
      continue;
    }
    uint8_t code;
    if (decoder_.take(b, code) == Utf8Decoder::Step::kInvalid) return ok_ = false;
  }
  return true;
}

bool Utf8Check::finish() {
  if (softPending_ || decoder_.inSequence()) ok_ = false;
  return ok_;
}

void checkFile(DosFileSystem& dos, const std::string& name, uint64_t from, Utf8Check& check) {
  static constexpr uint8_t kInvalid = 0xFF;
  int handle = 0;
  if (dos.open(name, OpenMode::kRead, handle) != 0) {
    check.feed(&kInvalid, 1);
    return;
  }
  uint8_t buf[16384];
  uint64_t skipped = 0;
  for (;;) {
    std::size_t got = 0;
    if (dos.read(handle, buf, sizeof buf, got) != 0) {
      check.feed(&kInvalid, 1);
      break;
    }
    if (got == 0) break;
    std::size_t skip = 0;
    if (skipped < from) {
      skip = static_cast<std::size_t>(std::min<uint64_t>(got, from - skipped));
      skipped += skip;
    }
    if (!check.feed(buf + skip, got - skip)) break;
  }
  dos.close(handle);
}

Charset fileCharset(DosFileSystem& dos, const std::string& name) {
  Utf8Check check;
  checkFile(dos, name, 0, check);
  return check.finish() ? Charset::kUtf8 : Charset::kBytes;
}

std::size_t decodeUtf8(Utf8Decoder& decoder, const uint8_t* in, std::size_t n, uint8_t* out) {
  std::size_t o = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Runs of ASCII between characters are copied at once.
    if (!decoder.inSequence()) {
      std::size_t run = asciiRun(in + i, n - i);
      if (run > 0) {
        if (out + o != in + i) std::memmove(out + o, in + i, run);
        o += run;
        i += run;
        if (i == n) break;
      }
    }
    uint8_t b = in[i];
    if (b < 0x80) {
      decoder.reset();
      out[o++] = b;
      continue;
    }
    if (b == kSoftReturn && !decoder.inSequence()) {
      out[o++] = kReturn;
      continue;
    }
    uint8_t code;
    switch (decoder.take(b, code)) {
      case Utf8Decoder::Step::kMore: break;
      case Utf8Decoder::Step::kChar: out[o++] = code; break;
      case Utf8Decoder::Step::kInvalid: out[o++] = b; break;
    }
  }
  return o;
}

}  // namespace brimol::hosttext
