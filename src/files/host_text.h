// Host text: the editor's text is code page 437 in lines of at most 255
// characters; the files of this host are mostly UTF-8 with LF line ends and
// lines of any length.  This module holds the two character sets' mapping
// (built on the code page 437 glyph table of the platform layer) and the
// form a document's text is written back in, so that a file opened and saved
// comes back as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brimol {

class DosFileSystem;
struct LineRecord;

namespace hosttext {

enum class LineEnds : uint8_t { kCrLf, kLf };
enum class Charset : uint8_t { kBytes, kUtf8 };

// How a document's text goes to its file.  A new document gets CR LF and
// UTF-8.
struct TextForm {
  LineEnds lineEnds = LineEnds::kCrLf;
  Charset charset = Charset::kUtf8;
  bool operator==(const TextForm&) const = default;
};

// The most bytes encodeLine writes: 255 characters of up to three bytes
// each, and a line end of two.
constexpr std::size_t kMaxEncodedLine = 255 * 3 + 2;

// The bytes of one character: codes below 128 (print codes, tabs, form
// feeds and ASCII) are always one byte; in UTF-8 the others are their
// glyph's encoding, two or three bytes.  Returns the count written.
std::size_t encodeChar(uint8_t code, Charset charset, uint8_t* out);

// One line of a document as it goes to the file: its characters up to the
// last non-blank, then its line end.  A piece of a longer line of the file
// gets none, except as the last line written (`last`), since a file always
// ends with a line end; a soft line gets 8Dh LF when formatWS is set;
// otherwise LF alone in an LF document or for a line marked as ended by LF
// alone, else CR LF.  `out` must have room for kMaxEncodedLine bytes.
// Allocates nothing and calls nothing that is not async-signal-safe, so an
// emergency copy can be written with it from a signal handler.
std::size_t encodeLine(const LineRecord& line, TextForm form, bool formatWS, bool last, uint8_t* out);

// The code among 128..255 whose glyph is the Unicode character u; false
// when none is.  (The glyphs of the codes below 128 are not used for
// reading: those codes are single bytes in every file.)
bool upperCodeOf(char32_t u, uint8_t& code);

// Decodes UTF-8 one byte at a time into code page 437 codes.  Only the
// shortest encodings of the glyphs of the codes 128..255 count as
// characters; bytes below 80h are not taken here (they are themselves).
class Utf8Decoder {
 public:
  enum class Step : uint8_t {
    kMore,     // the byte began or continued a character
    kChar,     // the byte completed a character; `code` holds it
    kInvalid,  // the byte is no part of such a character (the sequence is dropped)
  };
  Step take(uint8_t b, uint8_t& code);
  bool inSequence() const { return need_ != 0; }
  void reset() { need_ = 0; }

 private:
  char32_t cp_ = 0;
  char32_t min_ = 0;
  uint8_t need_ = 0;
};

// Whether a file's bytes, fed in order, are UTF-8 text this editor can hold:
// every character beyond ASCII one that code page 437 has, and an 8Dh byte
// outside a character only before an LF (the soft line end).
class Utf8Check {
 public:
  // False once the bytes fed so far are not such text (it stays false).
  bool feed(const uint8_t* p, std::size_t n);
  // The end of the file: true when all of it was such text.
  bool finish();
  bool ok() const { return ok_; }

 private:
  Utf8Decoder decoder_;
  bool ok_ = true;
  bool softPending_ = false;  // an 8Dh byte that an LF must follow
};

// Feeds `check` with the bytes of the file `name` from position `from` on,
// read through a handle of its own.  A file that cannot be read fails the
// check: read byte for byte, a file keeps every byte whatever it holds.
void checkFile(DosFileSystem& dos, const std::string& name, uint64_t from, Utf8Check& check);

// The character set the file `name` is read in: UTF-8 when the whole file is
// UTF-8 text this editor can hold (an ASCII file is), else bytes.
Charset fileCharset(DosFileSystem& dos, const std::string& name);

// Decodes a buffer of UTF-8 text (a UTF-8 document being printed): every
// character becomes its code.  An 8Dh byte outside a character is the soft
// line end of a document written with Format WS on and becomes CR, the line
// end it stands for: here it cannot be the character 8Dh, which UTF-8 holds
// as two bytes.  Any other byte that is not part of a character passes
// unchanged (the bytes of a character broken off by it are dropped).  The
// decoder carries a character cut at the end of one buffer into the next.
// Writes at most n bytes to out, which may be `in` itself; returns the count.
std::size_t decodeUtf8(Utf8Decoder& decoder, const uint8_t* in, std::size_t n, uint8_t* out);

}  // namespace hosttext
}  // namespace brimol
