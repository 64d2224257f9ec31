#pragma once
// Asking ahead for the memory the past-run walks read (hints only: nothing here reads a file or changes a
// result). Within a read cache scope most of a walk's time is spent waiting for memory the run store keeps
// (a horse's entries, its past runs, a day file's places and lines) rather than computing: asked for early,
// and for all the horses of a race at once, the misses overlap.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "figures/past_run.h"
#include "figures/past_run_store.h"

namespace kelto::pastrun {

// Asks for the memory of `run` ahead of its use.
inline void Prefetch(const PastRun* run) {
  if (!run) return;
  // Every line the run lies on: from the start of its first line to its last byte.
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(run) & ~std::uintptr_t{63};
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(run) + sizeof(PastRun);
  for (std::uintptr_t at = from; at < to; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// Asks for the memory of the first two runs a walk of `horse` before the day `date_number` examines, so that
// it comes in while the walk is set up.
void PrefetchFirstRuns(const HorseRuns& horse, int date_number);

// Asks for the memory the walks of the horses `ketto_nums` before the day `date_number` start with, for all
// of them at once: each step asks for what the step after it reads, for every horse, so that the horses'
// misses overlap rather than come one after another as each walk reaches its horse. What it reads is the
// store's own; the content of a day file is only asked for at the address it was placed at (a prefetch of
// memory since freed does nothing).
void PrefetchWalks(PastRunStore& store, int date_number, const std::vector<std::string_view>& ketto_nums);

}  // namespace kelto::pastrun
