#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace brimol {
namespace {

TEST(Cp437, GlyphsOfTheScreen) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},  {2, U'\u263B'},  {3, U'\u2665'},  {7, U'\u2022'},  {13, U'\u266A'},
      {24, U'\u2191'},  {25, U'\u2193'}, {31, U'\u25BC'}, {' ', U' '},     {'A', U'A'},     {'~', U'~'},
      {127, U'\u2302'}, {128, U'\u00C7'}, {130, U'\u00E9'}, {158, U'\u20A7'}, {176, U'\u2591'}, {177, U'\u2592'},
      {179, U'\u2502'}, {191, U'\u2510'}, {194, U'\u252C'}, {196, U'\u2500'}, {218, U'\u250C'}, {219, U'\u2588'},
      {224, U'\u03B1'}, {225, U'\u00DF'}, {227, U'\u03C0'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437::toUnicode(c.code), c.glyph) << int(c.code);
}

TEST(Cp437, EveryCodeHasItsOwnGlyphAndComesBack) {
  // Codes 1..255 show 255 different glyphs, and each glyph leads back to
  // its code: nothing typed lands on the wrong character.
  std::set<char32_t> seen;
  for (int c = 1; c < 256; ++c) {
    char32_t u = cp437::toUnicode(static_cast<uint8_t>(c));
    EXPECT_TRUE(seen.insert(u).second) << "code " << c << " shares its glyph";
    uint8_t back = 0;
    ASSERT_TRUE(cp437::fromUnicode(u, back)) << c;
    EXPECT_EQ(back, c);
  }
}

TEST(Cp437, LookAlikesAndMissingCharacters) {
  uint8_t c = 0;
  EXPECT_TRUE(cp437::fromUnicode(U'\u03B2', c));  // beta for the sharp s
  EXPECT_EQ(c, 0xE1);
  EXPECT_TRUE(cp437::fromUnicode(U'\u2126', c));  // ohm sign
  EXPECT_EQ(c, 0xEA);
  EXPECT_FALSE(cp437::fromUnicode(U'\u20AC', c));  // euro sign
  EXPECT_FALSE(cp437::fromUnicode(U'\u00F8', c));  // o with stroke
  EXPECT_FALSE(cp437::fromUnicode(U'\U0001F600', c));
}

}  // namespace
}  // namespace brimol
