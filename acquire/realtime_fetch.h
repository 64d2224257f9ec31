#pragma once
// The real-time fetches of a race day: odds, body weights, results, cancellations, changes and WIN5, read
// from the data control's real-time opens and put into the store, as whole lines through the kinds' writers
// or as patches of the stored SE and RA lines (store/realtime_patches.h).
//
// Callers are the race card (odds, results, cancellation), the race list's batch fetch of a day (all), the
// race result window and the WIN5 window. A window reaches the data control through the main window
// (frmTop->jvlink(), which may be null: a window without a data control leaves its fetch buttons off).
//
// Each routine opens, reads and closes within the call (the close also after a failed open, and once
// only, also when a writer raises FileError, which the routine passes on to the caller's handler). It runs
// on the calling thread and does not pump; the caller locks the user interface around a batch.
//
// Reading: a file end (-1) and a file still downloading (-3) read on; a damaged file (-402, -403), a failed
// download (-502) and any other negative end the routine's read. Messages ("KELTO2 Ver.2.01", error icon)
// go to the fetch's message hook; the odds and WIN5 routines show none about reading or closing.
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/grid.h"
#include "platform/base/message_icon.h"
#include "platform/jvlink/jvlink.h"

namespace kelto {

// The result of the first real-time open of the most recent fetch routine (the "0B30" open of the odds
// routine). Batch callers set it to 0 before they start and stop their batch when it is below -99.
extern int LastRealtimeOpenResult;

struct RealtimeFetch {
  JVLink& jvlink;  // must outlive the call
  // Shows a message box and waits for the user; empty: nothing is shown.
  std::function<void(const std::string& text, MessageIcon icon)> message;
  // A short wait before a file still downloading is read again; empty: 50 ms.
  std::function<void()> pause;
};

// The caller name that makes the odds routine refresh a race card's odds column.
inline constexpr std::string_view kRaceCardCaller = "frmMain";

// "0B30" (O1 to O4; the O1 win odds also patched into the runners' SE lines), then "0B35" (O5), then "0B36"
// (O6), each for the race key Year + MonthDay + JyoCD + RaceNum; a later request is opened only when the
// close of the one before answered 0. With caller "frmMain" the card's arrays RaceCardOdds and
// RaceCardPopularity are sized to the race's runners and, when win odds came, refilled from the SE lines,
// and the odds (column 14) and popularity (column 80) of `grid` (may be null) follow them.
void FetchRealtimeOdds(RealtimeFetch& fetch, Grid* grid, std::string_view caller, std::string_view year,
                       std::string_view month_day, std::string_view jyo_cd, std::string_view race_num);
// "0B11": body weights of the day's WH records into the SE lines.
void FetchRealtimeWeights(RealtimeFetch& fetch, std::string_view year, std::string_view month_day);
// "0B12": the RA and SE records of the race with DataKubun "3" to "6" or "9", and its HR record.
void FetchRealtimeResults(RealtimeFetch& fetch, std::string_view year, std::string_view month_day,
                          std::string_view jyo_cd, std::string_view race_num);
// "0B12": the RA, SE and HR records of the race with DataKubun "9" (the race was called off).
void FetchRealtimeCancellation(RealtimeFetch& fetch, std::string_view year, std::string_view month_day,
                               std::string_view jyo_cd, std::string_view race_num);
// "0B14": weather and going, scratches, jockey, start-time and course changes patched into RA and SE lines.
void FetchRealtimeChanges(RealtimeFetch& fetch, std::string_view year, std::string_view month_day);
// "0B51": the day's WF record.
void FetchRealtimeWin5(RealtimeFetch& fetch, std::string_view year, std::string_view month_day);


}  // namespace kelto
