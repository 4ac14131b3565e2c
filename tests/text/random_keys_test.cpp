// Random keystrokes on small, large and empty documents, in one window and in
// two, with the line store's structures checked after every key.  The seeds
// are fixed, so a failure here repeats; bench/random_keys.sh runs long ones.
#include "support/random_keys.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace brimol::test {
namespace {

TEST(RandomKeys, TheStructuresHoldAfterEveryKey) {
  struct Case {
    uint64_t seed;
    long keys;
    Document document;
    bool twoWindows;
  } cases[] = {
      {1, 100000, Document::kSmall, false}, {2, 100000, Document::kSmall, true},
      {3, 60000, Document::kEmpty, false},  {4, 60000, Document::kLarge, false},
      {5, 60000, Document::kLarge, true},
  };
  for (const Case& c : cases) {
    RandomRunResult r = runRandomKeys({c.seed, c.keys, c.document, c.twoWindows});
    EXPECT_EQ(r.failure, "");
    EXPECT_GE(r.keys, c.keys) << "seed " << c.seed;
  }
}

// The checker itself finds what it is there to find.
TEST(RandomKeys, TheCheckerSeesBrokenStructures) {
  struct Case {
    const char* what;
    // Breaks the structures; returns a line it made outside any document,
    // freed once the checker has looked.
    LineRecord* (*breakIt)(Harness&);
    const char* expected;
  } cases[] = {
      {"a broken back link",
       [](Harness& h) -> LineRecord* {
         h.line(3)->prev = h.line(1);
         return nullptr;
       },
       "does not lead back to it"},
      {"a marker on a freed line",
       [](Harness& h) {
         LineRecord* l = h.editor.lines.allocateLine(10);
         h.editor.markers.lines[4] = l;
         return l;
       },
       "marker 5 on a line of no document"},
      {"a line marked outside the block",
       [](Harness& h) -> LineRecord* {
         h.line(2)->blockStart = 1;
         h.line(2)->blockEnd = 4;
         return nullptr;
       },
       "a line marked outside the block"},
      {"a cursor row past the line",
       [](Harness& h) -> LineRecord* {
         h.win().cursorRow = 3;
         return nullptr;
       },
       "the cursor line is not at the cursor row"},
      {"a lost line", [](Harness& h) { return h.editor.lines.allocateLine(10); }, "live lines"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.start();
    h.load({"one", "two", "three", "four"});
    ASSERT_EQ(checkInvariants(h.editor), "") << c.what;
    LineRecord* stray = c.breakIt(h);
    EXPECT_NE(checkInvariants(h.editor).find(c.expected), std::string::npos) << c.what << ": " << checkInvariants(h.editor);
    if (stray) {
      for (LineRecord*& m : h.editor.markers.lines)
        if (m == stray) m = nullptr;
      h.editor.lines.freeLine(stray);
    }
  }
}

}  // namespace
}  // namespace brimol::test
