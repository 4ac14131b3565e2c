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
  void clearHighBits();
  void insertPageBreak();

 private:
  void prefixK(uint8_t c);
  void prefixO(uint8_t c);
  void prefixQ(uint8_t c);
  void prefixN(uint8_t c);
  Editor& ed_;
};

}  // namespace brimol
