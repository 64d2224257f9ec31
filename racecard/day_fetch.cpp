/*
 * Runs the fetches of a whole day: first the day-wide ones, then a walk over the race grid that
 * fetches and reloads race by race. The day-wide steps report failure through the shared
 * LastRealtimeOpenResult, so it is cleared first and read straight after each of them. Both entry
 * points use the same row walk, but only the batch can be cancelled or ended early by a failed
 * open.
 */
#include "racecard/day_fetch.h"

#include "platform/text/sj.h"
#include "racecard/race_list.h"
#include "store/cp932_find.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The limit itself is still accepted: -99 goes on, -100 counts as a failed open.
constexpr int kOpenFailedBelow = -99;

bool OneOf(const std::string& value, std::initializer_list<std::string_view> set) {
  for (std::string_view v : set)
    if (value == v) return true;
  return false;
}

// Visits every data row of the race grid with its key; progress as the header says.
template <typename F>
bool ForEachRace(const Grid& race_grid, std::string_view year, std::string_view month_day, Progress& progress,
                 const bool* cancel, F&& visit) {
  // Row 0 holds the headings. With three data rows the maximum is 2 and the positions run 0, 1, 2.
  const int rows = race_grid.row_count() - 1;
  progress.SetMax(rows - 1);
  progress.SetPosition(0);
  for (int row = 1; row <= rows; ++row) {
    const CardRaceKey race{std::string(year), std::string(month_day), race_grid.Cell(kRcJyoCD, row),
                           race_grid.Cell(kRcRaceNum, row)};
    // A row without a course code is not visited, yet it still moves the progress and gets its
    // cancel test.
    if (!race.jyo_cd.empty()) visit(race);
    progress.SetPosition(row - 1);
    // The test comes before the pump, so a flag set while pumping is seen only after the next row
    // has been visited.
    if (cancel && *cancel) return false;
    progress.Pump();
  }
  return true;
}

std::string StoredDataKubun(const CardRaceKey& race) {
  return GetRaceDataKubun(race.year, race.month_day, race.jyo_cd, race.race_num);
}

}  // namespace

DayBatchEnd BatchFetchOddsOrResults(RealtimeFetch& fetch, const Grid& race_grid, std::string_view year,
                                    std::string_view month_day, bool results, std::string_view update_mode,
                                    Progress& progress, const bool& cancel, const DayRaceReload& reload_cards) {
  // A value left by an earlier fetch must not be taken for a failure of this batch.
  LastRealtimeOpenResult = 0;
  FetchRealtimeChanges(fetch, year, month_day);
  if (LastRealtimeOpenResult < kOpenFailedBelow) return DayBatchEnd::kStopped;
  FetchRealtimeWeights(fetch, year, month_day);
  if (LastRealtimeOpenResult < kOpenFailedBelow) return DayBatchEnd::kStopped;

  const bool may_fetch = update_mode != "禁止"_sjv;
  const bool completed = ForEachRace(race_grid, year, month_day, progress, &cancel, [&](const CardRaceKey& race) {
    const std::string data_kubun = StoredDataKubun(race);
    // This leaves only the lambda: the race gets neither fetch nor reload, and the walk goes on
    // with the next row.
    if (OneOf(data_kubun, {"1", "7", "9", "A"})) return;
    if (may_fetch && data_kubun != "6") {
      if (results) FetchRealtimeResults(fetch, race.year, race.month_day, race.jyo_cd, race.race_num);
      else FetchRealtimeCancellation(fetch, race.year, race.month_day, race.jyo_cd, race.race_num);
      FetchRealtimeOdds(fetch, nullptr, "", race.year, race.month_day, race.jyo_cd, race.race_num);
    }
    // DataKubun is read a second time because the fetches above may have changed the stored line;
    // the callback must not get the earlier value.
    if (reload_cards) reload_cards(race, StoredDataKubun(race));
  });
  if (!completed) return DayBatchEnd::kCancelled;
  FetchRealtimeWin5(fetch, year, month_day);
  return DayBatchEnd::kCompleted;
}

void FetchDayInformation(RealtimeFetch& fetch, const Grid& race_grid, std::string_view year,
                         std::string_view month_day, Progress& progress, const DayRaceReload& reload_first_card) {
  LastRealtimeOpenResult = 0;
  FetchRealtimeChanges(fetch, year, month_day);
  if (LastRealtimeOpenResult >= kOpenFailedBelow) {
    FetchRealtimeWeights(fetch, year, month_day);
    if (LastRealtimeOpenResult >= kOpenFailedBelow) FetchRealtimeWin5(fetch, year, month_day);
  }
  // A failed day-wide open does not keep the races from being visited here. Without a cancel flag
  // the walk can only return true, so its result is not needed.
  ForEachRace(race_grid, year, month_day, progress, nullptr, [&](const CardRaceKey& race) {
    if (!OneOf(StoredDataKubun(race), {"1", "6", "7", "9", "A"}))
      FetchRealtimeCancellation(fetch, race.year, race.month_day, race.jyo_cd, race.race_num);
    if (reload_first_card) reload_first_card(race, StoredDataKubun(race));
  });
}

bool CardIsReloadedForRace(std::string_view caption, std::string_view lbl_date, std::string_view lbl_race_num,
                           std::string_view lbl_h_time, const CardRaceKey& race) {
  if (!ContainsOnCharBoundary(caption, "出馬表"_sjv)) return false;
  if (lbl_h_time == "--：--"_sjv) return false;
  return CardRaceKeyFromLabels(lbl_date, lbl_race_num, lbl_h_time) == race;
}

bool TargetMarkButtonShownAfterFetch(const Grid& runner_grid, std::string_view jyo_cd) {
  const int jyo = StrToIntDef(jyo_cd, 0);
  // The row count is tested first, so row 1 is read only when the grid has a data row.
  return runner_grid.row_count() > 1 && StrToIntDef(Trim(runner_grid.Cell(kRcUmaban, 1)), 0) > 0 && jyo >= 1 &&
         jyo <= 10;
}

}  // namespace kelto
