#pragma once
// The race card's two refresh buttons as plain logic: "オッズ更新" (RefreshOdds: real-time odds, a new
// evaluation with them, new PC marks, the bet panel and the odds page) and "レース結果" (RefreshForResult:
// the real-time result, odds and body weights of an unfinished race, the same re-evaluation, and what the
// window does next). racecard/ui/race_card_window.cpp binds them to the buttons.
//
// Nothing is fetched while the settings' update mode is "禁止": the stored odds and results are shown and
// evaluated as they are. `fetch` may be null (a card without a data control): nothing is fetched either; it
// must outlive the call. FileError from the store or a writer goes to the caller's handler.
#include "acquire/realtime_fetch.h"
#include "racecard/race_card.h"

namespace kelto {

// True unless UpdateMode is "禁止" and `fetch` is set.
bool RealtimeFetchAllowed(const RealtimeFetch* fetch);

// The re-evaluation of the card's runners with what is stored now: the codes of the race's RA line, the
// evaluation and, with five or more runners, the PC marks (the user's marks go to the runner table's column
// 1), then the bet panel.
void ReevaluateCard(RaceCard& card, const CardRaceKey& key);

// "オッズ更新": the odds of the race fetched (not for a final result "7" or a local race "A"), the card
// re-evaluated, the pages' copies of the marks, odds and body weights taken again, the odds page's view of
// odds.OddsKind redrawn, the runner table's values emptied. False when the card shows no race (its date
// label is empty).
bool RefreshOdds(RaceCard& card, RealtimeFetch* fetch);

// What the result button leaves for the window.
struct ResultRefresh {
  bool shows_race = false;        // false: the card shows no race, nothing was done
  bool was_final = false;         // the race's result was final before the click
  bool fetched = false;           // real-time data came in: the race list refreshes its lists
  bool odds_final = false;        // the odds are final: "オッズ更新" goes off
  bool result_pending = false;    // no result yet (DataKubun below 3): nothing more happens
  bool regular_font = false;      // the button's caption is no longer bold
  bool cancelled = false;         // the race was called off: "<中止>" shows and the button goes off
  bool open_result_window = false;
};

// "レース結果" up to opening the result window: for a race whose result is not final, the real-time result,
// odds and body weights (unless the update mode forbids), the header again, the re-evaluation and the odds
// page. For a race to open, sets CardSelDate, CardSelRaceText, CardSelPostTime and ResultOpenKind "通常".
ResultRefresh RefreshForResult(RaceCard& card, RealtimeFetch* fetch);

}  // namespace kelto
