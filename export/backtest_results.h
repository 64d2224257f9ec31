#pragma once
// The logic of the back-test window TfrShkMain (export/ui/backtest_window.h binds it): the eight result
// grids with their column layout, draw rules and sort states, the run totals, the race a row leads to (the
// result window on a double-click, the race-video popup and the race card on a right click) and the CSV
// file of a tab. Plain logic without widgets.
#include <array>
#include <string>

#include "export/backtest.h"
#include "export/backtest_csv.h"
#include "platform/base/grid.h"
#include "store/grid_columns.h"

namespace kelto {

inline constexpr int kBacktestTabCount = 8;

// The race a right click on the race grid offers to the popup.
struct BacktestRacePopup {
  std::string race_key;  // PopupRaceKey; "" when the click offers nothing
  std::string label;     // 20221225.中山11R.有馬記念
};

class BacktestWindow {
 public:
  BacktestWindow();
  BacktestWindow(const BacktestWindow&) = delete;  // the grids' draw rules read this object's sort states
  BacktestWindow& operator=(const BacktestWindow&) = delete;

  // The grids by tab: stgShuRRes, stgShuDRes, stgShuYRes, stgShuMRes, stgShuCRes, stgShuLRes, stgShuKRes,
  // stgShuSRes.
  std::array<Grid, kBacktestTabCount> grids;
  std::array<ListSort, kBacktestTabCount> sort_states;  // lbl_ClNum / lbl_SrtAsc of each tab
  BacktestFigures figures;  // the totals fields; empty until a run ends
  bool csv_enabled = false;  // CSV出力: the last run produced race rows

  Grid& grid(BacktestTab tab) { return grids[static_cast<std::size_t>(tab)]; }
  const Grid& grid(BacktestTab tab) const { return grids[static_cast<std::size_t>(tab)]; }
  ListSort& sort_state(BacktestTab tab) { return sort_states[static_cast<std::size_t>(tab)]; }

  // Before a run: every grid back to its title row and one blank row, the totals and CSV出力 off.
  void ClearResults(BetKind bet);
  // After a run (completed or cancelled): the run's grids with the window's layout, every sort state back
  // to column 0 ascending, the totals, and CSV出力 when the race grid has a row.
  void TakeResult(BacktestResult result);

  // A double-click on a title cell: sorts that tab's grid by `col`. The same column again reverses the
  // direction. Race grid: a new column starts descending for 13 to 16, else ascending; column 0 sorts by
  // date, course and race number, 1 by JyoCD, 6 by distance, 9 by the going code; 12, 14 to 16 as numbers.
  // Summary grids: a new column starts ascending for 0, else descending; column 0 of the 11-column grids
  // sorts by the hidden slot key, which restores the natural order.
  void SortByColumn(BacktestTab tab, int col);

  // A double-click on race-grid cell (col, row): on a non-empty race name (column 4) sets the result
  // window's hand-over (kind "過去2" and the race key) and returns "TfrResult"; "" otherwise. The caller
  // sets OpenerTop / OpenerLeft.
  std::string OpenResultTarget(int col, int row) const;
  // A right click on race-grid cell (col, row): columns 0 to 4 of a data row with a race set PopupRaceKey
  // and OpenCardYear .. OpenCardRaceNum and give the popup's race and label.
  BacktestRacePopup MakePopup(int col, int row) const;

  // The CSV file of a tab in the order its grid shows now, written through WriteFileAtomic (disk path).
  // FileError when it cannot be written.
  void WriteCsv(BacktestTab tab, const std::string& disk_path) const;

 private:
  void ApplyLayout(BacktestTab tab);
};

}  // namespace kelto
