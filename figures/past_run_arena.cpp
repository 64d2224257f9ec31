#include "figures/past_run_arena.h"

#include <algorithm>

namespace kelto::pastrun {

PastRun& PastRunArena::Make() {
  // Blocks double from eight runs to a few hundred: a walk without a store makes a handful.
  if (used_ == size_) {
    size_ = std::min<std::size_t>(size_ == 0 ? 8 : size_ * 2, kMostPerBlock);
    blocks_.emplace_back(new PastRun[size_]);
    used_ = 0;
  }
  return blocks_.back()[used_++];
}

}  // namespace kelto::pastrun
