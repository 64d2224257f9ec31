#pragma once
// The WIN5 window (TfrWinF, "ＷＩＮ５情報") as plain logic: the five legs of one day's WIN5 (course, race
// number, start time, name, winner with popularity and win odds, tickets still valid, the program's marks)
// and the result lines (carry-overs, surviving combinations or the payouts), read from the day's stored WF
// line and the legs' RA, HR and SE lines. The window (records/ui/win5_window.h) shows stgRcList and
// lstResult and binds the fetch.
//
// Nothing here writes the store; the fetch lets the real-time routines write it. FileError from a store
// file that exists but cannot be read goes to the caller. All texts are CP932.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/realtime_fetch.h"
#include "platform/base/grid.h"
#include "racecard/race_card.h"

namespace kelto {

enum Win5Col {
  kW5Leg = 0, kW5Course = 1, kW5JyoCD = 2, kW5RaceNum = 3, kW5StartTime = 4, kW5RaceName = 5,
  kW5DataKubun = 6, kW5Umaban = 7, kW5Bamei = 8, kW5KettoNum = 9, kW5Mark = 10, kW5Ninki = 11, kW5Odds = 12,
  kW5Valid = 13, kW5Honmei = 14, kW5Taikou = 15, kW5Tanana = 16, kW5Renka = 17, kW5RaceKey = 18,
  kW5ColumnCount = 19,
};

// A combination of a PayInfo item (its first ten digits, five two-digit horse numbers) as five numbers
// without leading zero, each right-aligned to two characters, joined by "-": "0103110705" gives
// " 1- 3-11- 7- 5".
std::string Win5CombinationText(std::string_view pay_info);

// The window a double-click opens (the race card kRaceCardFormName, "TfrResult", "TfrUmaRes") after its hand-over was set.
struct Win5Open {
  std::string form_name;
  bool lock_others = false;  // the race card: the other windows are locked while it opens
};

class Win5View {
 public:
  Win5View();

  Grid stgRcList;
  std::vector<std::string> lstResult;
  std::string lblRDate;     // YYYYMMDD
  std::string stxtRDate;    // YYYY.MM.DD
  std::string stxtWF_Hyo;   // the sales, "--" without a value
  std::string caption;      // "ＷＩＮ５情報- " + stxtRDate
  bool btnGetWF = true;     // the fetch button's Enabled

  // Takes the day (Win5OpenDate when it is set, which is then cleared, else `race_list_date`), sets the
  // labels and the caption, and fills the window.
  void Open(std::string_view race_list_date);
  // FillWin5Grid: reads the day from lblRDate. Runs the prediction of each leg on set B ("frWinF") and
  // clears set B after each leg.
  void FillWin5Grid();

  // "WIN5情報取得": the day's changes and WIN5 record; then each data row with a race that is not final: its
  // results and odds (not when `update_mode` is "禁止") and `reload_cards` with the row's race; then the
  // window is filled again. `reload_cards` reloads the open race cards of the race.
  void FetchDay(RealtimeFetch& fetch, std::string_view update_mode,
                const std::function<void(const CardRaceKey& race)>& reload_cards);

  // A double-click on data cell (col, row): sets the hand-over and names the window to open.
  Win5Open OpenFromCell(int col, int row) const;
  // The race key and the popup label of a right click on (col, row); empty key: no popup.
  std::pair<std::string, std::string> PopupFor(int col, int row) const;

  // The close: every cell emptied, header included.
  void Clear();
};

}  // namespace kelto
