#pragma once
// A piece of work run as a process killed after each of its changes in turn, for tests of what the next
// start puts right.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/common/store_check.h"

namespace kelto::test {

// Runs `work` killed after 0, 1, 2, ... changes through the file door (RunKilledAfter), each time after
// `arrange`, and calls `check(killed)` after each run, until a run reaches its end on the disk. `what`
// names the work in the failure messages. The number of runs.
inline int SweepKillPoints(const std::string& what, const std::function<void()>& arrange,
                           const std::function<void()>& work, const std::function<void(bool killed)>& check) {
  for (int kill = 0;; ++kill) {
    SCOPED_TRACE(what + " killed after " + std::to_string(kill) + " changes");
    arrange();
    const bool killed = RunKilledAfter(kill, work);
    check(killed);
    if (!killed) return kill + 1;
  }
}

}  // namespace kelto::test
