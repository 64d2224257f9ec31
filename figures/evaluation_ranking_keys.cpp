// The end of the entry loop of the race evaluation: the newcomer scoring (JyokenCD5 "701" or "702") and the
// six ranking keys of the entry, written into race.Set (rank_keys[k][e.Index]; in newcomer races for set A
// also summaries[e.Index]). Not written yet: the keys keep the 0 that InitRaceCardArrays gave them.
#include "figures/race_evaluation.h"

namespace kelto {

void ComposeRankingKeys(const RaceContext& /*race*/, EntryValues& /*e*/) {}

}  // namespace kelto
