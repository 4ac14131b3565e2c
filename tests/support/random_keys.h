// Random keystrokes for a headless editor: a seeded generator of every kind
// of key (typing, control commands and their prefixes, Alt and function keys,
// menus, pasted text), prompts answered from the same stream, and a check of
// the line store's structures after every key.  Used by the unit tests (short
// runs, fixed seeds) and by the long-run driver under bench/.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>

#include "core/editor.h"
#include "platform/headless.h"

namespace brimol::test {

// Checks what must hold between two keys: every document's lines linked both
// ways without a cycle; buffer capacities of 16k-1 bytes, at most 255; block
// columns inside their lines and only on the lines of a complete block;
// block ends and markers on lines of a live document; the windows' rows, and
// each cursor line at its row below the window's top line; the undelete list
// and the count of live lines; cached line counts that claim to be current
// agreeing with a count.  Returns "" when all is well, else what is wrong.
std::string checkInvariants(Editor& ed);

// The key stream.
class KeyGenerator {
 public:
  explicit KeyGenerator(uint64_t seed) : rng_(seed) {}
  KeyPress next();
  // A short text of the last keys (for a report that must be reproduced).
  std::string recent() const;

 private:
  std::mt19937_64 rng_;
  std::deque<KeyPress> recent_;
  int afterPrefix_ = 0;  // keys to come that complete a prefix command
};

// A headless machine whose keyboard never runs dry: when the editor waits for
// a key inside a command (a prompt, a question, a report) and the script is
// empty, the generator types one.
class RandomKeyPlatform : public HeadlessPlatform {
 public:
  RandomKeyPlatform(const std::string& root, KeyGenerator& gen) : HeadlessPlatform(root, root), gen_(gen) {}
  KeyPress readKey() override;
  void waitForInput(int maxMs) override;
  long generated = 0;  // keys typed inside commands

 private:
  void feed();
  KeyGenerator& gen_;
};

enum class Document { kEmpty, kSmall, kLarge };

struct RandomRunOptions {
  uint64_t seed = 1;
  long keys = 10000;
  Document document = Document::kSmall;
  bool twoWindows = false;
};

struct RandomRunResult {
  long keys = 0;      // keys typed, at the main loop and inside commands
  long restarts = 0;  // the editor ended (a quit) and was started again
  long inCommands = 0;  // of the keys, those read inside a command (prompts, menus)
  long linesAtEnd = 0;  // lines of the current document at the end
  std::string failure;  // the first broken invariant, with the key and seed
  std::string state;    // the windows, their documents and the block at the end
};

// Types opts.keys random keys into a fresh editor, checking the invariants
// after each one; stops at the first failure.
RandomRunResult runRandomKeys(const RandomRunOptions& opts);

}  // namespace brimol::test
