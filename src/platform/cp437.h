// Code page 437, the character set of the PC's text mode, and Unicode.  The
// screen shows every one of the 256 codes as its PC glyph (the control codes
// as the smileys, arrows and card suits of the PC font); typed Unicode
// characters are turned back into their code page 437 codes.
#pragma once

#include <cstdint>

namespace brimol::cp437 {

// The Unicode glyph that shows code c on screen.  Code 0 shows as a blank.
char32_t toUnicode(uint8_t c);

// The code page 437 code of a Unicode character; false when the code page
// has no such character.  Printable ASCII maps to itself; the glyphs of the
// control codes (U+263A and the like) map to the codes 1..31 and 127.  A few
// look-alikes that keyboards produce (the Greek small beta for the sharp s,
// the ohm sign for omega, ...) map to the code that shows them.
bool fromUnicode(char32_t u, uint8_t& c);

}  // namespace brimol::cp437
