// The marked block: its begin and end lines (either may be none, in either
// window's document); the columns live in each LineRecord.
#pragma once

namespace brimol {

struct LineRecord;

struct BlockMarks {
  LineRecord* begin = nullptr;
  LineRecord* end = nullptr;
  bool complete = false;

  bool defined() const { return begin != nullptr && end != nullptr; }
};

}  // namespace brimol
