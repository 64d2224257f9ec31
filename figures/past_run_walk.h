#pragma once
// The walk over one horse's past runs for today's race: it reads the horse's race index newest first, skips
// days on or after today's race, finds the horse's runner line of each remaining day (in the run store's
// places, or by a scan of the day file), and analyses the results and overseas runs into the totals of
// PastRunTotals, which become the row's items (figures/past_run_result.h). figures/past_run_analysis.h
// tells what a walk reads and gives.
#include <string>
#include <vector>

#include "figures/past_run_arena.h"
#include "figures/past_run_result.h"
#include "figures/past_run_store.h"

namespace kelto::pastrun {

// The walk of `horse` (its race index read) for `today` (its derived members filled). `store` keeps what is
// made of the horse's past runs for later walks; nullptr: nothing is kept. The runs made are made in `runs`
// (the store's, or the caller's for this walk alone). Fills `items` with the row's items, or hands the row
// over (today.hand_over); true when some item holds a double quote.
bool WalkPastRuns(const PastRunToday& today, HorseRuns& horse, PastRunStore* store, PastRunArena& runs,
                  std::vector<std::string>& items);

}  // namespace kelto::pastrun
