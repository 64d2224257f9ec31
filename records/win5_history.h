#pragma once
// The WIN5 history (TfrWFList, "ＷＩＮ５一覧") as plain logic: the settled WIN5s of one year (stored WF lines
// with DataKubun "3" or "7"), one row per winning combination of each day, with the payout, the winning
// tickets, the sales, the carry-over passed on, the winners' popularities and the legs' race names. The
// window (records/ui/win5_history_window.h) shows stgWFList.
//
// Nothing is written. A year without a file gives one empty data row; a file that exists but cannot be read
// raises FileError to the caller. All texts are CP932.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "store/grid_columns.h"

namespace kelto {

enum Win5HistoryCol {
  kWhDataKubun = 0, kWhDate = 1, kWhDateKey = 2, kWhCombination = 3, kWhPayout = 4, kWhPayoutKey = 5,
  kWhTickets = 6, kWhTicketsKey = 7, kWhSales = 8, kWhSalesKey = 9, kWhCarryOver = 10, kWhCarryOverKey = 11,
  kWhNinki = 12, kWhNinkiSum = 13, kWhNinkiDigits = 14, kWhLeg1Name = 15, kWhLeg1Key = 16,
  kWhColumnCount = 25,
};

// The window a double-click opens ("TfrWinF", "TfrResult") after its hand-over was set.
struct Win5HistoryOpen {
  std::string form_name;
  bool lock_others = false;  // the WIN5 window: the other windows are locked while it opens
};

class Win5History {
 public:
  Win5History();

  Grid stgWFList;
  std::vector<std::string> cboYear;  // newest first
  ListSort sort{1, false};           // lbl_ClNum, lbl_SrtAsc

  // ListWin5Years: the years of the "WF*.dat" files under DataDir + "WF/" (characters 3-6 of each name),
  // newest first.
  void ListWin5Years();
  // FillWin5History: the rows of `year` (WfFilePath), sorted newest day first. False when the year has no
  // file (the grid then holds one empty data row and the caller leaves its caption).
  bool FillWin5History(std::string_view year);

  // A heading double-click on a column above 0: a new column sorts descending, the sorted one flips.
  void SortByColumn(int col);
  Win5HistoryOpen OpenFromCell(int col, int row) const;
  // The race key and the race name of a right click on a leg's race name; empty key: no popup.
  std::pair<std::string, std::string> PopupFor(int col, int row) const;
};

}  // namespace kelto
