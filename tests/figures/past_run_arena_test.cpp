/*
 * Checks that a run keeps its address and contents while the arena grows or is moved, by tagging
 * each run with its index and reading it back through saved pointers.
 */
#include "figures/past_run_arena.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace kelto::pastrun {
namespace {

TEST(PastRunArenaTest, EveryRunIsNewAndStaysWhereItWasMade) {
  PastRunArena arena;
  std::vector<PastRun*> made;
  for (int i = 0; i < 1000; ++i) {  // several blocks, past the largest block size
    PastRun& run = arena.Make();
    SCOPED_TRACE(i);
    EXPECT_FALSE(run.found);
    EXPECT_FALSE(run.variants_read);
    EXPECT_FALSE(run.class_figure.Has());
    EXPECT_FALSE(run.standard_time.has_value());
    // Dirtying the run makes the checks above fail if a later Make() returns this one again.
    run.found = true;
    run.standard_time = i;
    made.push_back(&run);
  }
  // The set drops repeated addresses, so equal sizes mean no run was handed out twice.
  EXPECT_EQ(std::set<PastRun*>(made.begin(), made.end()).size(), made.size());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(made[static_cast<std::size_t>(i)]->standard_time, i);
}

TEST(PastRunArenaTest, MovingTheArenaMovesNoRun) {
  PastRunArena arena;
  std::vector<PastRun*> made;
  for (int i = 0; i < 300; ++i) {
    made.push_back(&arena.Make());
    made.back()->standard_time = i;
  }
  PastRunArena moved = std::move(arena);
  // These pointers predate the move, so they must still reach the same values.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(made[static_cast<std::size_t>(i)]->standard_time, i);
  // Making another run after the move must not reuse any of the 300 still held.
  PastRun& next = moved.Make();
  EXPECT_EQ(std::set<PastRun*>(made.begin(), made.end()).count(&next), 0u);
}

}  // namespace
}  // namespace kelto::pastrun
