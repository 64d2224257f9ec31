#pragma once
// Table-driven cases for the single rules of the second group: each case names a rule, a race, how the race
// and the entry are set up, and the values the entry must hold afterwards.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "evaluation_test_support.h"
#include "figures/evaluation_rules_second.h"

namespace kelto::evaltest {

using RuleFn = void (*)(const RaceContext&, EntryValues&);
using CaseSetup = std::function<void(RaceContext&, EntryValues&)>;
using Expect = std::vector<std::pair<int EntryValues::*, int>>;

struct RuleCase {
  std::string what;
  RuleFn rule;
  EvaluationParams params;
  CaseSetup setup;
  Expect expect;
  int entries = 1;  // entry count N of the race
};

// Runs every case on a fresh race and entry (options at their defaults unless the setup sets them).
inline void RunRuleCases(const std::vector<RuleCase>& cases) {
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetComputeSettings();
    RaceContext r = Race(c.params, c.entries);
    EntryValues e = Entry();
    if (c.setup) c.setup(r, e);
    // The step a race's plan takes for the rule leaves the entry as the rule does.
    EntryValues planned = e;
    if (const SecondGroupStep step = PlannedStepOf(r, c.rule)) step(r, planned);
    c.rule(r, e);
    for (const auto& [term, value] : c.expect) EXPECT_EQ(e.*term, value);
    EXPECT_TRUE(planned == e) << "the planned step differs from the rule";
  }
  ResetComputeSettings();
}

// The entry's last run: surface, distance and placing.
inline void LastRunAt(EntryValues& e, std::string surface, int distance, int place) {
  e.LastRunSurface = std::move(surface);
  e.LastRunDistance = distance;
  e.LastRunDistanceText = PadLeft(std::to_string(distance), 4);
  e.LastRunPlace = place;
}

}  // namespace kelto::evaltest
