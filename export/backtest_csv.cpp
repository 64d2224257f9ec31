/*
 * Builds CSV text from a result grid without changing it or keeping anything between calls.
 * BacktestCsvText puts the header first and walks the rows below the title row, and
 * BacktestCsvLine joins the cells of one row. ColumnsOf decides which cells those are.
 */
#include "export/backtest_csv.h"

#include <vector>

#include "platform/text/sj.h"
#include "racecard/race_card_csv.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Count and order must match BacktestCsvHeader: 13 columns for the races, 10 for a summary. The
// default case leaves out column 1, the hidden key.
std::vector<int> ColumnsOf(BacktestTab tab) {
  switch (tab) {
    case BacktestTab::kRaces: return {0, 1, 3, 4, 5, 6, 9, 11, 12, 13, 14, 15, 16};
    case BacktestTab::kDate:
    case BacktestTab::kYear: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    default: return {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  }
}

std::string Field(const std::string& cell) {
  std::string text = Trim(cell);
  if (text.find_first_of(",\"\r\n") != std::string::npos) return CsvQuoted(text);
  return text;
}

}  // namespace

std::string BacktestCsvHeader(BacktestTab tab) {
  if (tab == BacktestTab::kRaces) return "日付,場名,No,レース名,頭,距離,状,点,軸,当,配当,収支,回収率"_sj;
  // Indexed by the tab's number; the blank entry fills slot 0, because kRaces has already returned
  // above.
  static const std::string kFirst[] = {"", "日付"_sj,   "年"_sj,   "年月"_sj, "競馬場"_sj,
                                       "クラス"_sj, "距離"_sj, "区分"_sj};
  return kFirst[static_cast<int>(tab)] + ",レース数,的中数,軸連率,的中率,購入,払戻,収支,回収率,最高配当"_sj;
}

std::string BacktestCsvLine(const Grid& grid, int row, BacktestTab tab) {
  std::string line;
  bool first = true;
  for (int col : ColumnsOf(tab)) {
    if (!first) line += ',';
    first = false;
    line += Field(grid.Cell(col, row));
  }
  return line;
}

std::string BacktestCsvText(const Grid& grid, BacktestTab tab) {
  std::string text = BacktestCsvHeader(tab) + "\r\n";
  for (int row = grid.fixed_rows; row < grid.row_count(); ++row) text += BacktestCsvLine(grid, row, tab) + "\r\n";
  return text;
}

}  // namespace kelto
