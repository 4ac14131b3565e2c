// The find text and the find options last typed.  The find commands offer
// them again, and the parameter file keeps them with the settings.
#pragma once

#include <string>

namespace brimol {

struct FindTexts {
  std::string text;     // up to 80 characters
  std::string options;  // up to 80 characters
};

}  // namespace brimol
