#pragma once
// The race list's day-wide fetches of the picked date: "開催情報取得" (changes, weights and WIN5 of the
// day and a cancellation check of every open race), "オッズ一括" and "結果一括" (the odds, or the results
// and odds, of every race not final yet). They call the real-time fetches (acquire/realtime_fetch.h) and
// read LastRealtimeOpenResult: an open below -99 of the day's changes or weights ends a batch before any
// race. The window binds them (racecard/ui/race_list_window.cpp): it locks the other windows, shows "中止"
// and reloads the open race cards of each race through the callback it passes.
//
// The races are the data rows of the race grid in order (JyoCD column 2, RaceNum column 3); each race's
// DataKubun is read afresh from its stored RA line. Progress: 0 to the number of data rows less one, set to
// the row's index from 0 and pumped after each race. FileError from the store or a fetch's writer goes to
// the caller; the races before stay fetched.
#include <functional>
#include <string>
#include <string_view>

#include "acquire/realtime_fetch.h"
#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "racecard/race_card.h"

namespace kelto {

// How a batch ended: every race visited (WIN5 fetched after them), stopped by a failed open of the
// day's changes or weights (nothing per race, no WIN5), or cancelled after a race (no WIN5).
enum class DayBatchEnd { kCompleted, kStopped, kCancelled };

// Called after each race with its key (Year, MonthDay, JyoCD, RaceNum) and its stored DataKubun.
using DayRaceReload = std::function<void(const CardRaceKey& race, const std::string& data_kubun)>;

// オッズ一括 (`results` false) / 結果一括 (true): LastRealtimeOpenResult := 0; the day's changes, then its
// weights; then each race: DataKubun "1", "7", "9" or "A": nothing; otherwise, unless `update_mode` is
// "禁止" or DataKubun is "6", the race's results (results batch) or cancellation (odds batch) and then its
// odds, and the cards reloaded in every case but the first. `cancel` is tested after each race only; a
// cancelled or stopped batch fetches no WIN5.
DayBatchEnd BatchFetchOddsOrResults(RealtimeFetch& fetch, const Grid& race_grid, std::string_view year,
                                    std::string_view month_day, bool results, std::string_view update_mode,
                                    Progress& progress, const bool& cancel, const DayRaceReload& reload_cards);

// 開催情報取得: LastRealtimeOpenResult := 0; the day's changes; its weights when that open was -99 or above;
// the WIN5 when that one was too; then every race, a cancellation check unless its DataKubun is "1", "6",
// "7", "9" or "A", and `reload_first_card` with the DataKubun read after it. No cancel.
void FetchDayInformation(RealtimeFetch& fetch, const Grid& race_grid, std::string_view year,
                         std::string_view month_day, Progress& progress, const DayRaceReload& reload_first_card);

// Whether an open window is a race card these fetches reload for `race`: its caption holds "出馬表", its
// start-time label is not "--：--", and the key its labels name (Year and MonthDay of the date label, the
// course of the race label's first four bytes, the race number of its characters 5-6) is the race's.
bool CardIsReloadedForRace(std::string_view caption, std::string_view lbl_date, std::string_view lbl_race_num,
                           std::string_view lbl_h_time, const CardRaceKey& race);

// The TARGET mark button of a reloaded card: shown when the horse number of the runner grid's first row
// is above 0 and the race's JyoCD is 1 to 10.
bool TargetMarkButtonShownAfterFetch(const Grid& runner_grid, std::string_view jyo_cd);

}  // namespace kelto
