// The second group of rules of the race evaluation runs here, for every entry right after the first group:
// its rules read and change the entry's record in their fixed order, the named-race rotation rules among
// them. None of them is written yet, so an entry leaves the first group unchanged.
#include "figures/race_evaluation.h"

namespace kelto {

void EvaluateSecondGroup(const RaceContext& /*race*/, EntryValues& /*e*/) {}

}  // namespace kelto
