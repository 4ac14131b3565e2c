// The nine place markers, each a line or none.
#pragma once

#include <array>

namespace brimol {

struct LineRecord;

struct MarkerTable {
  std::array<LineRecord*, 9> lines{};

  void clearLine(const LineRecord* line) {
    for (auto& m : lines)
      if (m == line) m = nullptr;
  }
  void clearAll() { lines.fill(nullptr); }
};

}  // namespace brimol
