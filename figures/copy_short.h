#pragma once
// A copy of a short text without a call to memcpy, for loops that copy many texts of a few bytes (the past-run
// row's pieces and items). Forced inline, as are the walk's appends that call it (WalkText): left to the
// compiler, the two cost predicting a season (bench/predict_season) 0.8% more instructions (callgrind).
#include <cstddef>
#include <cstring>

namespace kelto {

// memcpy(to, from, n): up to 16 bytes as two pieces of eight, four or one, overlapping in the middle, which
// read and write no byte outside the n; a longer text through memcpy. `to` and `from` do not overlap.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

}  // namespace kelto
