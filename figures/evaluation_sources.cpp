/*
 * Builds and holds the table of functions through which the race evaluation reads stored lines,
 * their fields and derived figures. One table serves the whole process: readers take it by const
 * reference, and installing or resetting assigns to it in place, so neither may overlap an
 * evaluation that is reading it. Two flags kept beside the table record whether the race line and
 * race field functions are still the defaults, and both change together with it. The default
 * runner-counts function also keeps one race's CK lines within a cache scope, so that runners
 * asked for in turn share a single read.
 */
#include "figures/evaluation_sources.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "figures/aptitude.h"
#include "figures/class_points.h"
#include "figures/std_time_tables.h"
#include "platform/fs/files.h"
#include "store/horse_master.h"
#include "store/horse_race_index.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/race_lines_of_scope.h"
#include "store/runner_counts.h"
#include "store/runner_kind.h"

namespace kelto {

namespace {

// The CK lines of the last race asked for within a read cache scope: the newcomer scoring asks for each
// runner's line of a race in turn. Kept while StoreChangeCount stands.
struct RaceCountsLines : ScopedDerivedCache {
  // The store's count as taken before the lines were read; any other count makes them stale.
  std::uint64_t change_count = 0;
  // Empty means nothing is held. A built key has at least its three separators, so it can't equal
  // the empty one.
  std::string race_key;
  std::vector<std::string> lines;
};

// Loads all CK lines of the race on the first ask and picks the horse's line from them. With 16
// runners of an unchanged race that is one read instead of 16. Only one race is held, so switching
// between two races reloads each time.
std::string RunnerCountsLine(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num, std::string_view ketto_num) {
  // Only the address matters: it identifies this cache within the scope, and the cast below relies
  // on no other type being stored under it.
  static const char key = 0;
  auto* held =
      static_cast<RaceCountsLines*>(DerivedCacheOfScope(&key, [] { return std::make_unique<RaceCountsLines>(); }));
  // With no cache to keep the lines in, reading the whole race would be wasted, so just the one
  // record is looked up.
  if (held == nullptr) return FindCKRecord(year, month_day, jyo_cd, race_num, ketto_num);
  std::string race_key;
  // The separators keep neighbouring parts from running together, as "1" + "23" and "12" + "3"
  // would.
  race_key.append(year).append(1, '|').append(month_day).append(1, '|').append(jyo_cd).append(1, '|').append(race_num);
  // Taken before the read: a change made while reading leaves the older count here, and the next
  // ask reloads.
  const std::uint64_t change_count = StoreChangeCount();
  if (held->race_key != race_key || held->change_count != change_count) {
    held->race_key.clear();  // nothing kept should a read fail
    held->lines = FindRaceCKRecords(year, month_day, jyo_cd, race_num);
    // The key is set only after the read has returned, since it is what marks the lines as usable.
    held->race_key = std::move(race_key);
    held->change_count = change_count;
  }
  // Returned as an own copy, because the held lines are replaced when another race is asked for.
  return std::string(CKRecordOfHorse(held->lines, ketto_num));
}

// Built on first use, so the table is ready whenever the first caller comes.
EvaluationSources& Current() {
  static EvaluationSources sources = DefaultEvaluationSources();
  return sources;
}

// Which of the current members are the defaults.
struct Defaulted {
  // Both start true to match Current(), which starts out as the defaults.
  bool find_race_line = true;
  bool race_field = true;
};
Defaulted& CurrentDefaulted() {
  static Defaulted defaulted;
  return defaulted;
}

}  // namespace

EvaluationSources DefaultEvaluationSources() {
  EvaluationSources s;
  s.find_race_line = [](std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                        std::string_view race_num) {
    // A line found through the scope is final, even an empty one; only a missing optional leads to
    // the separate lookup.
    if (const std::optional<std::string_view> line = FindRARecordOfScope(year, month_day, jyo_cd, race_num))
      return std::string(*line);
    return FindRARecord(year, month_day, jyo_cd, race_num);
  };
  s.race_field = [](std::string_view line, std::string_view field_name) { return GetRAField(line, field_name); };
  s.standard_early_pace = [](std::string_view jyo_cd, std::string_view course_key) {
    return LookupStandardL3F(jyo_cd, course_key);
  };
  s.class_points = [](std::string_view month_day, std::string_view jyo_cd, std::string_view track_cd,
                      std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                      std::string_view kigo_cd, std::string_view ryakusyo6) {
    return ClassPointsJRA(month_day, jyo_cd, track_cd, syubetu_cd, jyoken_cd5, grade_cd, kigo_cd, ryakusyo6);
  };
  s.horse_race_index = [](std::string_view ketto_num) { return GetHorseRaceIndex(ketto_num); };
  s.find_runner_line_of_day = [](std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                 std::string_view ketto_num) {
    return FindSERecordByDayCourseHorse(year, month_day, jyo_cd, ketto_num);
  };
  s.runner_field = [](std::string_view line, std::string_view field_name) { return GetSEField(line, field_name); };
  s.horse_distance_aptitude = [](std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                 std::string_view race_num, std::string_view course_text, std::string_view ketto_num,
                                 std::string_view grade_cd) {
    return HorseDistanceAptitude(year, month_day, jyo_cd, race_num, course_text, ketto_num, grade_cd);
  };
  s.find_horse_line = [](std::string_view ketto_num) { return FindUMRecord(ketto_num); };
  s.horse_field = [](std::string_view line, std::string_view field_name) { return GetUMField(line, field_name); };
  s.find_runner_counts_line = RunnerCountsLine;
  s.runner_counts_field = [](std::string_view line, std::string_view field_name) {
    return GetCKField(line, field_name);
  };
  s.find_jockey_line = [](std::string_view kisyu_code) { return FindKSRecord(kisyu_code); };
  s.jockey_field = [](std::string_view line, std::string_view field_name) { return GetKSField(line, field_name); };
  return s;
}

const EvaluationSources& CurrentEvaluationSources() { return Current(); }

// A member counts as replaced when it isn't empty, even if it was copied from
// DefaultEvaluationSources(). Leave find_race_line or race_field empty to keep its flag true.
void SetEvaluationSources(EvaluationSources sources) {
  EvaluationSources defaults = DefaultEvaluationSources();
  // Must come before the empty members are filled, since afterwards none is empty and both flags
  // would be false.
  CurrentDefaulted() = {!sources.find_race_line, !sources.race_field};
  if (!sources.find_race_line) sources.find_race_line = std::move(defaults.find_race_line);
  if (!sources.race_field) sources.race_field = std::move(defaults.race_field);
  if (!sources.standard_early_pace) sources.standard_early_pace = std::move(defaults.standard_early_pace);
  if (!sources.class_points) sources.class_points = std::move(defaults.class_points);
  if (!sources.horse_race_index) sources.horse_race_index = std::move(defaults.horse_race_index);
  if (!sources.find_runner_line_of_day) sources.find_runner_line_of_day = std::move(defaults.find_runner_line_of_day);
  if (!sources.runner_field) sources.runner_field = std::move(defaults.runner_field);
  if (!sources.horse_distance_aptitude) sources.horse_distance_aptitude = std::move(defaults.horse_distance_aptitude);
  if (!sources.find_horse_line) sources.find_horse_line = std::move(defaults.find_horse_line);
  if (!sources.horse_field) sources.horse_field = std::move(defaults.horse_field);
  if (!sources.find_runner_counts_line) sources.find_runner_counts_line = std::move(defaults.find_runner_counts_line);
  if (!sources.runner_counts_field) sources.runner_counts_field = std::move(defaults.runner_counts_field);
  if (!sources.find_jockey_line) sources.find_jockey_line = std::move(defaults.find_jockey_line);
  if (!sources.jockey_field) sources.jockey_field = std::move(defaults.jockey_field);
  Current() = std::move(sources);
}

void ResetEvaluationSources() {
  Current() = DefaultEvaluationSources();
  // The empty braces take the member initializers, so both flags are true again.
  CurrentDefaulted() = {};
}

bool DefaultRaceLineSource() { return CurrentDefaulted().find_race_line; }
bool DefaultRaceFieldSource() { return CurrentDefaulted().race_field; }

}  // namespace kelto
