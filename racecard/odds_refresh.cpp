/*
 * Brings the shown race up to date with real-time data and evaluates it again, behind both the
 * odds and the result button. Control runs one way: fetch, then ReevaluateCard over what is
 * stored, then the page copies and the odds view that depend on it. RefreshForResult passes
 * through RefreshOdds too, and both stop at once on an empty date label.
 */
#include "racecard/odds_refresh.h"

#include "acquire/settings_file.h"
#include "figures/runner_table.h"
#include "platform/text/sj.h"
#include "racecard/bet_panel.h"
#include "racecard/odds_page.h"
#include "racecard/pedigree_page.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

bool RealtimeFetchAllowed(const RealtimeFetch* fetch) { return fetch && UpdateMode != "禁止"_sjv; }

void ReevaluateCard(RaceCard& card, const CardRaceKey& key) {
  const int n = card.runner_count;
  EvaluateCard(card, key, ReadRaceCodes(card, key), n);
  if (n >= 5) {
    std::vector<std::string>& user_marks = RaceCardValues[1];
    for (int r = 1; r <= n; ++r) {
      const std::size_t entry = static_cast<std::size_t>(r - 1);
      // Runner rows start at 1, so row r belongs to entry r - 1: row 5 fills entry 4. Runners past
      // the end of the list are skipped; it doesn't grow.
      if (entry < user_marks.size()) user_marks[entry] = TrimSpaces(card.stgUmaList.Cell(kRcUsMark, r));
    }
  }
  FillBetPanel(card, key);
}

bool RefreshOdds(RaceCard& card, RealtimeFetch* fetch) {
  if (TrimSpaces(card.lbl_Date).empty()) return false;
  card.odds.stxtKumi.clear();
  const CardRaceKey key = GetCardRaceKey(card);
  const std::string data_kubun = GetRaceDataKubun(key.year, key.month_day, key.jyo_cd, key.race_num);
  InitRaceCardArrays("frmMain", card.runner_count);
  if (data_kubun != "7" && data_kubun != "A" && RealtimeFetchAllowed(fetch))
    FetchRealtimeOdds(*fetch, &card.stgUmaList, kRaceCardCaller, key.year, key.month_day, key.jyo_cd, key.race_num);
  ReevaluateCard(card, key);
  // Reads the runner grid, so it must follow the re-evaluation; before it, the sub-pages would
  // take the old PC marks.
  RefreshRunnerCopies(card);
  ShowOddsView(card);
  EmptyFilledValues();
  return true;
}

ResultRefresh RefreshForResult(RaceCard& card, RealtimeFetch* fetch) {
  ResultRefresh out;
  if (TrimSpaces(card.lbl_Date).empty()) return out;
  out.shows_race = true;
  const CardRaceKey key = GetCardRaceKey(card);
  ResultOpenKind = "通常"_sj;
  // Taken before any fetch and kept: a race that turns final during this call still counts as
  // unfinished below.
  out.was_final = IsRaceResultFinal(key.year, key.month_day, key.jyo_cd, key.race_num);
  std::string data_kubun;
  if (!out.was_final) {
    InitRaceCardArrays("frmMain", card.runner_count);
    if (RealtimeFetchAllowed(fetch)) {
      FetchRealtimeResults(*fetch, key.year, key.month_day, key.jyo_cd, key.race_num);
      FetchRealtimeOdds(*fetch, &card.stgUmaList, kRaceCardCaller, key.year, key.month_day, key.jyo_cd,
                        key.race_num);
      FillHorseWeights(card, key);
      FillRaceHeader(card, "btnResult", key.year, key.month_day, key.jyo_cd, key.race_num);
      out.fetched = true;
    }
    ReevaluateCard(card, key);
    out.odds_final = GetOddsFinalMark(key.year, key.month_day, key.jyo_cd, key.race_num) == "FIN";
    RefreshOdds(card, fetch);
    data_kubun = GetRaceDataKubun(key.year, key.month_day, key.jyo_cd, key.race_num);
    // A blank or non-numeric DataKubun reads as 0 and waits too; "2" stops here, "3" goes on.
    if (StrToIntDef(data_kubun, 0) < 3) {
      out.result_pending = true;
      return out;
    }
  } else {
    data_kubun = GetRaceDataKubun(key.year, key.month_day, key.jyo_cd, key.race_num);
  }
  out.regular_font = out.was_final || data_kubun == "6" || data_kubun == "7" || data_kubun == "9";
  // A race already final before the call passes by here even with "9" and opens its result.
  if (!out.was_final && data_kubun == "9") {
    out.cancelled = true;
    card.lbl_Cancel = "<中止>"_sj;
    card.cancel_shown = true;
    return out;
  }
  CardSelDate = card.lbl_Date;
  CardSelRaceText = card.lbl_RaceNum;
  CardSelPostTime = card.lbl_h_time;
  out.open_result_window = true;
  return out;
}

}  // namespace kelto
