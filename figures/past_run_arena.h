#pragma once
// Where the past runs of a past-run store (or of one walk without a store) are made: in blocks, freed all at
// once with the arena, rather than run by run (a season makes tens of thousands of them).
#include <cstddef>
#include <memory>
#include <vector>

#include "figures/past_run.h"

namespace kelto::pastrun {

class PastRunArena {
 public:
  // A new run, each member as its initializer says (the room for the line's texts is only read where they
  // were placed). It stays where it is until the arena goes; moving the arena moves no run.
  PastRun& Make();

 private:
  static constexpr std::size_t kMostPerBlock = 256;
  std::vector<std::unique_ptr<PastRun[]>> blocks_;
  std::size_t size_ = 0, used_ = 0;  // of the newest block
};

}  // namespace kelto::pastrun
