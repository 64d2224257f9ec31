/*
 * Holds the eight result grids of a back-test and answers the clicks on them. ClearResults empties
 * the grids before a run and TakeResult moves the run's tables in after it; both then call
 * ApplyLayout, because a replaced grid brings its own widths and draw rule. SortByColumn reorders
 * the grid itself, so the race clicks and the CSV export read the rows as they are shown. A click
 * on a race leaves its key in the hand-over variables, and the caller acts on the returned value.
 */
#include "export/backtest_results.h"

#include <span>
#include <utility>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/record_time_list.h"
#include "store/grid_columns.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr std::uint32_t kPositiveColor = 0x0000FF;
constexpr std::uint32_t kNegativeColor = 0xFF0000;
constexpr int kTitleRowHeight = 18;
constexpr int kDataRowHeight = 15;

std::size_t Index(BacktestTab tab) { return static_cast<std::size_t>(tab); }

bool IsRaceTab(BacktestTab tab) { return tab == BacktestTab::kRaces; }
bool IsDateOrYearTab(BacktestTab tab) { return tab == BacktestTab::kDate || tab == BacktestTab::kYear; }

// Blue above 0, red below 0, black for 0 and for a text that is not a number.
std::uint32_t BalanceColor(const std::string& text) {
  double value = 0;
  if (!TryStrToFloat(Trim(text), value)) return 0x000000;
  return value > 0 ? kPositiveColor : value < 0 ? kNegativeColor : 0x000000;
}

// The columns of each grid: widths and sorts (the titles come with the grids). A number column of a summary
// starts descending, the largest first.
constexpr ColumnSort DescendingNumber(int col) { return SortBy({col, true}).StartingDescending(); }

// The race grid: the date in date order with JyoCD and race number breaking ties, the course name by JyoCD,
// the course by distance, the going by its code; the hit and the money columns start descending.
constexpr GridColumn kRaceColumns[kBacktestRaceColumns] = {
    {"", 60, SortBy({kBtRaceNum, false}, {kBtJyoCD, false}, {kBtDate, false})},
    {"", 30, SortBy({kBtJyoCD, true})},
    {"", -1},
    {"", 20},
    {"", 160},
    {"", 20},
    {"", 50, SortBy({kBtDistance, true})},
    {"", -1},
    {"", -1},
    {"", 20, SortBy({kBtGoingCode, true})},
    {"", -1},
    {"", 20},
    {"", 20, SortBy({kBtAxisFinish, true})},
    {"", 20, SortByOwnText().StartingDescending()},
    {"", 52, DescendingNumber(kBtPayout)},
    {"", 50, DescendingNumber(kBtBalance)},
    {"", 50, DescendingNumber(kBtReturnRate)},
    {"", -1},
    {"", -1},
    {"", -1},
    {"", -1},
    {"", -1}};

// The date and year tables: the label as text.
constexpr GridColumn kDateColumns[kSummaryDateColumns] = {
    {"", 60},
    {"", 50, DescendingNumber(1)},
    {"", 50, DescendingNumber(2)},
    {"", 47, DescendingNumber(3)},
    {"", 47, DescendingNumber(4)},
    {"", 64, DescendingNumber(5)},
    {"", 64, DescendingNumber(6)},
    {"", 64, DescendingNumber(7)},
    {"", 64, DescendingNumber(8)},
    {"", 64, DescendingNumber(9)}};

// The keyed tables: the label by the hidden slot key, which restores the natural order.
constexpr GridColumn kMonthColumns[kSummaryKeyedColumns] = {
    {"", 60, SortBy({1, true})},
    {"", -1, DescendingNumber(1)},
    {"", 50, DescendingNumber(2)},
    {"", 50, DescendingNumber(3)},
    {"", 47, DescendingNumber(4)},
    {"", 47, DescendingNumber(5)},
    {"", 64, DescendingNumber(6)},
    {"", 64, DescendingNumber(7)},
    {"", 64, DescendingNumber(8)},
    {"", 64, DescendingNumber(9)},
    {"", 64, DescendingNumber(10)}};
// Same sorts as kMonthColumns with a wider label. The other widths shrink to make up for it, so
// the visible columns still add up to 574, as in the date and month layouts.
constexpr GridColumn kDistanceColumns[kSummaryKeyedColumns] = {
    {"", 91, SortBy({1, true})},
    {"", -1, DescendingNumber(1)},
    {"", 45, DescendingNumber(2)},
    {"", 47, DescendingNumber(3)},
    {"", 45, DescendingNumber(4)},
    {"", 45, DescendingNumber(5)},
    {"", 64, DescendingNumber(6)},
    {"", 64, DescendingNumber(7)},
    {"", 64, DescendingNumber(8)},
    {"", 45, DescendingNumber(9)},
    {"", 64, DescendingNumber(10)}};

// The spans point at constant arrays and stay valid for the whole program. Both ApplyLayout and
// SortByColumn take their columns from here, so widths and sort keys of a tab cannot drift apart.
std::span<const GridColumn> Columns(BacktestTab tab) {
  switch (tab) {
    case BacktestTab::kRaces:
      return kRaceColumns;
    case BacktestTab::kDate:
    case BacktestTab::kYear:
      return kDateColumns;
    case BacktestTab::kMonth:
    case BacktestTab::kCourse:
    case BacktestTab::kClass:
      return kMonthColumns;
    case BacktestTab::kDistance:
    case BacktestTab::kType:
      return kDistanceColumns;
  }
  return {};
}

// The range test relies on payout, balance and return rate being neighbours in BacktestRaceColumn
// (14 to 16). It serves data rows only, as the draw rule returns before it for the title row.
CellStyle::Align RaceColumnAlign(int col) {
  if (col >= kBtPayout && col <= kBtReturnRate) return CellStyle::kRight;
  switch (col) {
    case kBtCourseName:
    case kBtRaceNum:
    case kBtRunners:
    case kBtGoing:
    case kBtTickets:
    case kBtAxisFinish:
    case kBtHit:
      return CellStyle::kCenter;
    default:
      return CellStyle::kLeft;
  }
}

}  // namespace

BacktestWindow::BacktestWindow() { ClearResults(BetKind::kQuinella); }

// The sort states are left as they are; TakeResult resets them when the new rows arrive.
void BacktestWindow::ClearResults(BetKind bet) {
  grid(BacktestTab::kRaces) = EmptyRaceTable();
  // Grid 0 is the race table, so summary table t belongs to grid t + 1. This needs SummaryTable to
  // list the tables in the order of the tabs after kRaces.
  for (int t = 0; t < kSummaryTableCount; ++t)
    grids[static_cast<std::size_t>(t) + 1] = EmptySummaryTable(static_cast<SummaryTable>(t), bet);
  for (int t = 0; t < kBacktestTabCount; ++t) ApplyLayout(static_cast<BacktestTab>(t));
  figures = BacktestFigures{};
  csv_enabled = false;
}

void BacktestWindow::TakeResult(BacktestResult result) {
  grid(BacktestTab::kRaces) = std::move(result.races);
  for (int t = 0; t < kSummaryTableCount; ++t)
    grids[static_cast<std::size_t>(t) + 1] = std::move(result.summaries[static_cast<std::size_t>(t)]);
  for (int t = 0; t < kBacktestTabCount; ++t) ApplyLayout(static_cast<BacktestTab>(t));
  // The new rows come in date order, so a sort column kept from the previous run would be tinted
  // although the rows no longer follow it.
  sort_states.fill(ListSort{});
  figures = std::move(result.figures);
  // A run that kept no race still delivers one blank row, so the row count cannot tell; the date
  // cell of the first data row can.
  csv_enabled = !Trim(grid(BacktestTab::kRaces).Cell(0, 1)).empty();
}

// Must run after each replacement of a grid. Columns beyond the layout get width 64.
void BacktestWindow::ApplyLayout(BacktestTab tab) {
  Grid& g = grid(tab);
  g.fixed_rows = 1;
  g.fixed_cols = 0;
  const std::span<const GridColumn> columns = Columns(tab);
  for (std::size_t c = 0; c < g.col_widths.size(); ++c) g.col_widths[c] = c < columns.size() ? columns[c].width : 64;
  g.default_row_height = kDataRowHeight;
  if (!g.row_heights.empty()) g.row_heights[0] = kTitleRowHeight;
  const std::size_t index = Index(tab);
  const bool race = IsRaceTab(tab);
  // The balance is column 7 in the date and year tables and 8 in the keyed ones, where the hidden
  // key in column 1 moves the figures one place right.
  const int balance_col = race ? kBtBalance : IsDateOrYearTab(tab) ? 7 : 8;
  // The rule captures this object and looks the sort state up at each draw, so a new sort column
  // is tinted without another ApplyLayout. It also means the object must stay at its address while
  // its grids are in use.
  g.draw_rule = [this, index, race, balance_col](const Grid& grid, int col, int row) {
    CellStyle s;
    if (row < grid.fixed_rows) return s;
    if (col == sort_states[index].col) s.background = kSortColumnColor;
    if (col == balance_col) s.font_color = BalanceColor(grid.Cell(col, row));
    if (race)
      s.align = RaceColumnAlign(col);
    else
      s.align = col == 0 ? CellStyle::kLeft : CellStyle::kRight;
    return s;
  };
}

// The clicked column only selects the entry; the sort keys in it may name other columns. A click
// on the course (6), for instance, orders by the hidden distance (8).
void BacktestWindow::SortByColumn(BacktestTab tab, int col) {
  Grid& g = grid(tab);
  const std::span<const GridColumn> columns = Columns(tab);
  ListSort& sort = sort_state(tab);
  SortListByColumn(g, columns, sort, col);
}

// The hand-over variables are written only after the column, row and name checks pass, so a click
// that returns "" leaves the earlier hand-over in place.
std::string BacktestWindow::OpenResultTarget(int col, int row) const {
  const Grid& g = grid(BacktestTab::kRaces);
  if (col != kBtRaceName || row < g.fixed_rows || row >= g.row_count()) return "";
  if (Trim(g.Cell(kBtRaceName, row)).empty()) return "";
  const std::string& date = g.Cell(kBtDate, row);
  ResultOpenKind = "過去2"_sj;
  // Copy counts from 1: date "20221225" gives "2022" and "1225". With JyoCD "06" and race "11" the
  // key becomes "202212250611".
  ResultOpenRaceKey = Trim(Copy(date, 1, 4)) + Trim(Copy(date, 5, 4)) + Trim(g.Cell(kBtJyoCD, row)) +
                      Trim(g.Cell(kBtRaceNum, row));
  return "TfrResult";
}

// Const for the window, yet it sets the shared popup and race-card variables. Each early return
// comes before the first of them is set, so they keep the previous race when the click offers
// nothing.
BacktestRacePopup BacktestWindow::MakePopup(int col, int row) const {
  BacktestRacePopup popup;
  const Grid& g = grid(BacktestTab::kRaces);
  if (col < kBtDate || col > kBtRaceName || row < g.fixed_rows || row >= g.row_count()) return popup;
  const std::string date = Trim(g.Cell(kBtDate, row));
  const std::string jyo = Trim(g.Cell(kBtJyoCD, row));
  const std::string race_num = Trim(g.Cell(kBtRaceNum, row));
  const std::string key = date + jyo + race_num;
  // On the blank row of an empty table all three parts are empty, and so is the key.
  if (key.empty()) return popup;
  PopupRaceKey = key;
  popup.race_key = key;
  popup.label = g.Cell(kBtDate, row) + "." + g.Cell(kBtCourseName, row) + g.Cell(kBtRaceNum, row) + "R" + "." +
                g.Cell(kBtRaceName, row);
  OpenCardYear = Trim(Copy(date, 1, 4));
  OpenCardMonthDay = Trim(Copy(date, 5, 4));
  OpenCardJyoCD = jyo;
  OpenCardRaceNum = race_num;
  return popup;
}

void BacktestWindow::WriteCsv(BacktestTab tab, const std::string& disk_path) const {
  WriteFileAtomic(disk_path, BacktestCsvText(grid(tab), tab));
}

}  // namespace kelto
