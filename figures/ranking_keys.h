#pragma once
// The six ranking keys of one entry, the last step of the race evaluation's entry loop (ComposeRankingKeys,
// declared with the evaluation). Keys 0 to 4 weigh base figures and point terms by 1,000,000, 1,000 and 100
// and add 100 minus the horse number, so that equal sums rank the lower horse number first; key 5 gates the
// marking. Sums are taken in 64 bits and clamped to the 32-bit range the key arrays hold: a key past the
// range stays at its end instead of wrapping round to the other sign.
#include <cstdint>
#include <limits>

#include "figures/newcomer_scoring.h"
#include "figures/race_evaluation.h"

namespace kelto {

// The key clamped to [INT32_MIN, INT32_MAX].
inline std::int32_t ClampRankKey(std::int64_t key) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(key < lo ? lo : (key > hi ? hi : key));
}

// The keys of an entry of any race but a newcomer race, in 64 bits. Sets WeightVsMax and WeightChange of the
// entry as key 2 uses them. Reads UseOdds, UseBodyWeight, HitRateMode and ClassFigureCentral.
RankKeys64 RegularRankKeys(const RaceContext& race, EntryValues& e);

}  // namespace kelto
