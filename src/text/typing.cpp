#include "text/typing.h"

#include "core/editor.h"

namespace brimol {

void Typing::typeCharacter(uint8_t c) { (void)c; }
void Typing::newLine() {}
void Typing::wordWrap(int k) { (void)k; }
void Typing::justifyLine(LineRecord* line, bool on, int k) {
  (void)line;
  (void)on;
  (void)k;
}
void Typing::autoIndent() {}

}  // namespace brimol
