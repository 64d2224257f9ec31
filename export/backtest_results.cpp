#include "export/backtest_results.h"

#include <utility>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/record_time_list.h"
#include "store/grid_sort.h"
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

std::vector<int> ColumnWidths(BacktestTab tab) {
  switch (tab) {
    case BacktestTab::kRaces:
      return {60, 30, -1, 20, 160, 20, 50, -1, -1, 20, -1, 20, 20, 20, 52, 50, 50, -1, -1, -1, -1, -1};
    case BacktestTab::kDate:
    case BacktestTab::kYear:
      return {60, 50, 50, 47, 47, 64, 64, 64, 64, 64};
    case BacktestTab::kMonth:
    case BacktestTab::kCourse:
    case BacktestTab::kClass:
      return {60, -1, 50, 50, 47, 47, 64, 64, 64, 64, 64};
    case BacktestTab::kDistance:
    case BacktestTab::kType:
      return {91, -1, 45, 47, 45, 45, 64, 64, 64, 45, 64};
  }
  return {};
}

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

void SortBy(Grid& grid, int col, bool numeric, bool ascending) {
  if (ascending)
    SortGridAscending(grid, col, numeric);
  else
    SortGridDescending(grid, col, numeric);
}

void SortRaceGrid(Grid& grid, int col, bool ascending) {
  switch (col) {
    case kBtDate:  // date order, JyoCD and race number breaking ties
      SortBy(grid, kBtRaceNum, false, ascending);
      SortBy(grid, kBtJyoCD, false, ascending);
      SortBy(grid, kBtDate, false, ascending);
      return;
    case kBtCourseName:
      SortBy(grid, kBtJyoCD, true, ascending);
      return;
    case kBtGoing:
      SortBy(grid, kBtGoingCode, true, ascending);
      return;
    case kBtCourseKey:
      SortBy(grid, kBtDistance, true, ascending);
      return;
    case kBtAxisFinish:
    case kBtPayout:
    case kBtBalance:
    case kBtReturnRate:
      SortBy(grid, col, true, ascending);
      return;
    default:
      SortBy(grid, col, false, ascending);
  }
}

void SortSummaryGrid(Grid& grid, BacktestTab tab, int col, bool ascending) {
  if (col == 0) {
    if (IsDateOrYearTab(tab))
      SortBy(grid, 0, false, ascending);
    else
      SortBy(grid, 1, true, ascending);  // the hidden slot key
    return;
  }
  SortBy(grid, col, true, ascending);
}

}  // namespace

BacktestWindow::BacktestWindow() { ClearResults(BetKind::kQuinella); }

void BacktestWindow::ClearResults(BetKind bet) {
  grid(BacktestTab::kRaces) = EmptyRaceTable();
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
  sort_states.fill(GridSortState{});
  figures = std::move(result.figures);
  csv_enabled = !Trim(grid(BacktestTab::kRaces).Cell(0, 1)).empty();
}

void BacktestWindow::ApplyLayout(BacktestTab tab) {
  Grid& g = grid(tab);
  g.fixed_rows = 1;
  g.fixed_cols = 0;
  std::vector<int> widths = ColumnWidths(tab);
  widths.resize(static_cast<std::size_t>(g.col_count()), 64);
  g.col_widths = std::move(widths);
  g.default_row_height = kDataRowHeight;
  if (!g.row_heights.empty()) g.row_heights[0] = kTitleRowHeight;
  const std::size_t index = Index(tab);
  const bool race = IsRaceTab(tab);
  const int balance_col = race ? kBtBalance : IsDateOrYearTab(tab) ? 7 : 8;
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

void BacktestWindow::SortByColumn(BacktestTab tab, int col) {
  Grid& g = grid(tab);
  if (col < 0 || col >= g.col_count()) return;
  GridSortState& state = sort_state(tab);
  if (col == state.col) {
    state.ascending = !state.ascending;
  } else {
    state.col = col;
    if (IsRaceTab(tab))
      state.ascending = col < kBtHit || col > kBtReturnRate;
    else
      state.ascending = col == 0;
  }
  if (IsRaceTab(tab))
    SortRaceGrid(g, col, state.ascending);
  else
    SortSummaryGrid(g, tab, col, state.ascending);
}

std::string BacktestWindow::OpenResultTarget(int col, int row) const {
  const Grid& g = grid(BacktestTab::kRaces);
  if (col != kBtRaceName || row < g.fixed_rows || row >= g.row_count()) return "";
  if (Trim(g.Cell(kBtRaceName, row)).empty()) return "";
  const std::string& date = g.Cell(kBtDate, row);
  ResultOpenKind = "過去2"_sj;
  ResultOpenRaceKey = Trim(Copy(date, 1, 4)) + Trim(Copy(date, 5, 4)) + Trim(g.Cell(kBtJyoCD, row)) +
                      Trim(g.Cell(kBtRaceNum, row));
  return "TfrResult";
}

BacktestRacePopup BacktestWindow::MakePopup(int col, int row) const {
  BacktestRacePopup popup;
  const Grid& g = grid(BacktestTab::kRaces);
  if (col < kBtDate || col > kBtRaceName || row < g.fixed_rows || row >= g.row_count()) return popup;
  const std::string date = Trim(g.Cell(kBtDate, row));
  const std::string jyo = Trim(g.Cell(kBtJyoCD, row));
  const std::string race_num = Trim(g.Cell(kBtRaceNum, row));
  const std::string key = date + jyo + race_num;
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
