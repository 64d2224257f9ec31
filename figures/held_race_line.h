#pragma once
// A race's RA line that a caller already read, handed to the work that would otherwise find it again (the
// pace forecast of the evaluation).
#include <cstdint>
#include <string_view>

namespace kelto {

// The line (as FindRARecord gives it: no CR LF; "" for a race without one) and StoreChangeCount() as it
// stood before the line was read. A taker uses it only while the count has not moved since (no change
// through the file door can have replaced it) and its key is the race's; otherwise the taker finds the line
// again. The line's bytes must outlive the taker's call.
struct HeldRaceLine {
  std::string_view line;
  std::uint64_t change_count = 0;
  bool held = false;  // false: nothing handed over
};

// The line, with StoreChangeCount() as the caller took it before reading the line (taken after, it could
// miss a change made between the two).
inline HeldRaceLine HoldRaceLine(std::string_view line, std::uint64_t change_count) {
  return {line, change_count, true};
}

}  // namespace kelto
