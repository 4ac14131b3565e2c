// The memory budget that stands in for the PC's heap.  Every line record, line
// buffer and other heap user of the editor takes its bytes from here; the
// editor's reserve rules compare against the largest free block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brimol {

class Heap {
 public:
  static constexpr uint64_t kDefaultBudget = uint64_t{1} << 30;  // 1 GiB

  explicit Heap(uint64_t budget = kDefaultBudget) : budget_(budget) {}

  void setBudget(uint64_t budget) { budget_ = budget; }
  uint64_t budget() const { return budget_; }
  uint64_t used() const { return used_; }

  // The budget has no fragmentation: the largest free block is all that is free.
  uint64_t largestFreeBlock() const { return used_ >= budget_ ? 0 : budget_ - used_; }
  uint64_t totalFree() const { return largestFreeBlock(); }

  // Takes n bytes; false (and nothing taken) when they are not free.
  bool take(uint64_t n) {
    if (n > largestFreeBlock()) return false;
    used_ += n;
    return true;
  }
  void give(uint64_t n) { used_ = n > used_ ? 0 : used_ - n; }

 private:
  uint64_t budget_;
  uint64_t used_ = 0;
};

}  // namespace brimol
