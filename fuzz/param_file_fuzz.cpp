// The parameter file reader over any bytes.  A record it accepts is taken
// into an editor, which then draws its screen with those settings; what the
// editor keeps is what the file held (its record written back reads the
// same), and writing a record and reading it again changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "files/param_file.h"
#include "support/harness.h"

namespace {

using namespace brimol;

test::Harness& editor() {
  static test::Harness h;
  static bool started = false;
  if (!started) {
    h.start();
    started = true;
  }
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test::Harness& h = editor();
  ParamRecord r = h.editor.paramFile.current();
  ParamStatus status = decodeParamFile(data, size, r);
  if (status != ParamStatus::kOk) return 0;
  auto bytes = encodeParamFile(r);
  ParamRecord again = h.editor.paramFile.current();
  if (decodeParamFile(bytes.data(), bytes.size(), again) != ParamStatus::kOk) std::abort();
  if (encodeParamFile(again) != bytes) std::abort();

  // Taken into the editor: the screen is drawn with it, and the editor's
  // own record of its state is the one read.
  ParamRecord before = h.editor.paramFile.current();
  h.editor.paramFile.take(r);
  h.editor.render.refresh();
  if (encodeParamFile(h.editor.paramFile.current()) != bytes) std::abort();
  h.editor.paramFile.take(before);
  h.editor.render.refresh();
  return 0;
}
