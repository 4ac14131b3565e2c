// Command dispatch: one code from the KeyQueue runs the operation it stands
// for.  Printable codes are typed; control codes are commands, five of them
// prefixes (^K, ^O, ^Q, ^N, ^P) whose operation the next code chooses.
#pragma once

#include <cstdint>

namespace brimol {

class Editor;

class Dispatcher {
 public:
  explicit Dispatcher(Editor& ed) : ed_(ed) {}

  void dispatchOne();
  // Runs the command of one code (the dequeued one).
  void runCode(uint8_t c);
  uint8_t readPrefixKey();
  void playMacro(int n);
  // The most macros one macro may start in a row through its keys.
  static constexpr int kMaxChainedPlays = 100;
  void clearHighBits();
  void insertPageBreak();

 private:
  void prefixK(uint8_t c);
  void prefixO(uint8_t c);
  void prefixQ(uint8_t c);
  void prefixN(uint8_t c);
  Editor& ed_;
  // Macros started one after the other by the keys of macros, with no key
  // of the user's between: a macro that plays itself (directly or through
  // others) would otherwise go on for ever, deaf to the keyboard.
  int chainedPlays_ = 0;
};

}  // namespace brimol
