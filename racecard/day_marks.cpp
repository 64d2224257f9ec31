/*
 * Predicts races straight from the store and writes the resulting marks, for one race or for each
 * eligible row of the race grid. For a race, the RA line supplies both the prediction's inputs and
 * the meeting's numbers for the mark file. The prediction leaves its marks in shared runner
 * tables, from which they are collected for writing, so races must be handled strictly one after
 * another.
 */
#include "racecard/day_marks.h"

#include <string>

#include "figures/predict_stored_race.h"
#include "platform/fs/files.h"
#include "racecard/race_list.h"
#include "racecard/target_marks.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// The most runner lines one race is read with.
constexpr int kMaxRunnerLines = 25;

}  // namespace

bool ComputeRaceMarksForTarget(std::string_view Year, std::string_view MonthDay, std::string_view JyoCD,
                               std::string_view RaceNum, std::string_view CourseText, std::string_view GoingText) {
  // The count is taken before the line is read, so a store change in between leaves the held line
  // with the older count.
  const std::uint64_t ra_count = StoreChangeCount();
  const std::string ra = FindRARecord(Year, MonthDay, JyoCD, RaceNum);
  const auto field = [&ra](std::string_view name) { return TrimSpaces(GetRAField(ra, name)); };
  StoredRaceOptions options;
  options.horse_number_order = false;
  options.stop_after_race = true;
  options.max_entries = kMaxRunnerLines;
  options.futan_before_fallback = true;
  options.odds_of_one_yen_or_more = true;
  options.outer_course_mark = true;
  options.race_line = HoldRaceLine(ra, ra_count);
  const StoredRaceParams race = WithRaceLineTexts({.FormName = "frRcSel",
                                                   .Year = std::string(Year),
                                                   .MonthDay = std::string(MonthDay),
                                                   .JyoCD = std::string(JyoCD),
                                                   .RaceNum = std::string(RaceNum),
                                                   .CourseText = std::string(CourseText),
                                                   .GoingText = std::string(GoingText)},
                                                  ra);
  const StoredRaceRunners runners = PredictRaceFromStore(race, options);
  // Without runners there is no new prediction, and going on would collect marks that do not
  // belong to this race.
  if (runners.entries == 0) return false;
  // This must follow the prediction, whose marks it collects. Any write result other than kWritten
  // is reported as false.
  return WriteTargetMarks(Year, JyoCD, RaceNum, field("Kaiji"), field("Nichiji"), TargetMarksFromOtherCard("CPU")) ==
         TargetMarkWrite::kWritten;
}

DayMarksRun MakeDayTargetMarks(const Grid& race_grid, std::string_view Year, std::string_view MonthDay,
                               Progress& progress, const bool& cancel) {
  DayMarksRun run;
  const ScopedReadCache read_cache;  // the races of a day read the same day files and horses again
  const int rows = race_grid.row_count() - 1;
  progress.SetMax(rows - 1);
  progress.SetPosition(0);
  for (int row = 1; row <= rows; ++row) {
    const std::string jyo_cd = race_grid.Cell(kRcJyoCD, row);
    const std::string race_num = race_grid.Cell(kRcRaceNum, row);
    // The course code is tested first, which spares a store lookup for a row that names no race.
    if (!jyo_cd.empty() && DataKubunBetween(GetRaceDataKubun(Year, MonthDay, jyo_cd, race_num), 2, 7)) {
      // Counted before the attempt, so the two totals can differ: twelve races, one of them
      // without runners, give 12 computed and at most 11 written.
      ++run.races_computed;
      if (ComputeRaceMarksForTarget(Year, MonthDay, jyo_cd, race_num, TrimSpaces(race_grid.Cell(kRcCourse, row)),
                                    TrimSpaces(race_grid.Cell(kRcGoing, row))))
        ++run.lines_written;
    }
    progress.SetPosition(row - 1);
    progress.Pump();
    // Tested after the pump, so a cancel that arrives while pumping stops the run before another
    // race is begun. On the last row it still marks the run as cancelled.
    if (cancel) {
      run.cancelled = true;
      break;
    }
  }
  return run;
}

}  // namespace kelto
