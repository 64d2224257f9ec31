#include "racecard/index_page.h"

#include <array>

#include "platform/text/sj.h"
#include "racecard/pedigree_page.h"
#include "store/grid_columns.h"
#include "store/grid_sort.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kIndexColumns = 37;
constexpr int kRwCol = 13, kLsCol = 19, kOverallCol = 25;  // average, latest, best, each followed by its key
constexpr int kPositionCol = 31, kS3Col = 33, kOwnerCol = 35, kTrainerCol = 36;

constexpr int kLastFigureCol = 29;

// The sorts of the page's columns. Their headings and widths are the card's page setup (a special
// registration card hides more of them), so only the sorts are written here: each figure best first by the
// key right of it, 位 and S3 ascending by theirs. The other headings are in no table: they put the rows
// back in the fill's order, which SortIndexList tells from the rows.
constexpr std::array<GridColumn, kIndexColumns> IndexSortColumns() {
  std::array<GridColumn, kIndexColumns> columns{};
  for (GridColumn& column : columns) column.sort = NotSorted();
  for (int col = kRwCol; col <= kLastFigureCol; col += 2)
    columns[col].sort = SortBy({col + 1, true}).StartingDescending();
  for (int col : {kPositionCol, kS3Col}) columns[col].sort = SortBy({col + 1, true});
  return columns;
}
constexpr std::array<GridColumn, kIndexColumns> kIndexSortColumns = IndexSortColumns();

// A 位 or S3 value's sort key: the value when it is a number above 0, else 999 (last when ascending). The
// runner grid writes these values with one decimal ("9.4", "12.0").
std::string RankKey(const std::string& value) {
  return StrToFloatDef(value, 0) > 0 ? value : std::string("999");
}

int FigureAt(std::string_view cell, int from) { return StrToIntDef(Copy(cell, from, 3), kNoFigure); }

void WriteSummary(Grid& g, int row, int first_col, const FigureSummary& s) {
  g.SetCell(first_col, row, s.average);
  g.SetCell(first_col + 1, row, s.average_key);
  g.SetCell(first_col + 2, row, s.latest);
  g.SetCell(first_col + 3, row, s.latest_key);
  g.SetCell(first_col + 4, row, s.best);
  g.SetCell(first_col + 5, row, s.best_key);
}

}  // namespace

FigureSummary SummariseFigure(const std::vector<int>& values) {
  int best = kNoFigure, latest = kNoFigure, count = 0;
  long long sum = 0;
  for (int v : values) {
    if (v > best) best = v;
    if (v > kNoFigure) {
      ++count;
      sum += v;
      latest = v;
    }
  }
  const std::string none_key = "-999";
  const std::string average = count > 0 ? FormatFixed(static_cast<long double>(sum) / count, 2) : "--.--";
  const std::string latest_text = latest > kNoFigure ? IntToStr(latest) : "---";
  const std::string best_text = best > kNoFigure ? IntToStr(best) : "---";
  return FigureSummary{average,     count > 0 ? average : none_key,
                       latest_text, latest > kNoFigure ? latest_text : none_key,
                       best_text,   best > kNoFigure ? best_text : none_key};
}

PastRunFigures ReadPastRunFigures(std::string_view cell) {
  PastRunFigures f;
  f.surface = TrimSpaces(Copy(cell, 5, 2));
  f.overall = FigureAt(cell, 14);
  f.rw = FigureAt(cell, 18);
  f.ls = FigureAt(cell, 22);
  return f;
}

void FillIndexTab(RaceCard& card, std::string_view scope) {
  const std::string today = TrimSpaces(Copy(card.lbl_Crs, 1, 2));
  card.lbl_SrCol = IntToStr(kRcUmaban);  // horse-number order; literals assigned here trip a false -Wrestrict of GCC 12
  card.lbl_SrAsc = std::string("TRUE");
  const Grid& runners = card.stgUmaList;
  Grid& g = card.stgIdxList;
  g.SetSize(kIndexColumns, std::max(runners.row_count(), 2));
  for (int r = 1; r < g.row_count(); ++r)
    for (int c = 0; c < kIndexColumns; ++c) g.SetCell(c, r, "");
  for (int r = 1; r < runners.row_count(); ++r) {
    CopyRunnerIdentity(runners, r, g);
    const std::string position = TrimSpaces(runners.Cell(kRcPosition, r));
    const std::string s3 = TrimSpaces(runners.Cell(kRcS3, r));
    g.SetCell(kPositionCol, r, position);
    g.SetCell(kPositionCol + 1, r, RankKey(position));
    g.SetCell(kS3Col, r, s3);
    g.SetCell(kS3Col + 1, r, RankKey(s3));
    g.SetCell(kOwnerCol, r, TrimSpaces(runners.Cell(kRcOwnerCode, r)));
    g.SetCell(kTrainerCol, r, TrimSpaces(runners.Cell(kRcTrainerCode, r)));

    std::vector<int> rw, ls, overall;
    for (int c = kRcPastRunFirst; c <= kRcPastRunFirst + 12; c += 3) {
      const PastRunFigures f = ReadPastRunFigures(runners.Cell(c, r));
      if (scope == "2" && f.surface != today) continue;
      rw.push_back(f.rw);
      ls.push_back(f.ls);
      overall.push_back(f.overall);
    }
    WriteSummary(g, r, kRwCol, SummariseFigure(rw));
    WriteSummary(g, r, kLsCol, SummariseFigure(ls));
    WriteSummary(g, r, kOverallCol, SummariseFigure(overall));
  }
  g.default_row_height = kRunnerRowHeight;
  g.draw_rule = [&card](const Grid& grid, int col, int row) { return IndexCellStyle(card, grid, col, row); };
}

void SortIndexList(RaceCard& card, int col) {
  Grid& g = card.stgIdxList;
  ListSort sort{StrToIntDef(card.lbl_SrCol, 1), card.lbl_SrAsc == "TRUE"};
  if (!SortListByColumn(g, kIndexSortColumns, sort, col)) {
    // Any other heading turns the state like a sorted column but leaves the rows in the fill's order either
    // way: by horse number, or by name on a card whose first row has no number or frame yet.
    sort.ascending = col == sort.col ? !sort.ascending : true;
    sort.col = col;
    const bool by_name = g.Cell(kRcUmaban, 1) == "00" || g.Cell(kRcFrame, 1) == "仮"_sjv;
    SortGridAscending(g, by_name ? kRcName : kRcUmaban, false);
  }
  card.lbl_SrCol = SortColumnText(sort);
  card.lbl_SrAsc = SortAscendingText(sort);
}

CellStyle IndexCellStyle(const RaceCard& card, const Grid& grid, int col, int row) {
  CellStyle s = SubPageCellStyle(grid, col, row);
  if (row < grid.fixed_rows) return s;
  const int sorted = StrToIntDef(card.lbl_SrCol, 1);
  if (col == kRcFutan) s.align = CellStyle::kCenter;
  if (col >= 13 && col <= 30) {
    s.align = CellStyle::kRight;
    s.fixed_pitch = true;
    if (col == sorted) {
      s.background = kSortedColumnColor;
      s.bold = true;
    }
  } else if (col == kPositionCol || col == kS3Col) {
    s.align = CellStyle::kRight;
    if (col == sorted) s.background = kSortedColumnColor;
  }
  return s;
}

std::string PrepareIndexDoubleClick(const RaceCard& card, int col, int row, const CardPlacement& placement) {
  const Grid& g = card.stgIdxList;
  if (row < 1 || row >= g.row_count()) return "";
  const auto cell = [&g, row](int c) { return TrimSpaces(g.Cell(c, row)); };
  std::string form;
  if (col == kRcName && !cell(kRcName).empty())
    form = PrepareHorseOpen(card, {cell(kRcName), cell(kRcKettoNum), cell(kRcSexAge), cell(kOwnerCol),
                                   cell(kTrainerCol)});
  else if (col == kRcJockey)
    form = PrepareJockeyOpen(cell(kRcJockey), cell(kRcJockeyCode));
  if (!form.empty()) {
    OpenerTop = placement.card_top;
    OpenerLeft = placement.card_left;
  }
  return form;
}

}  // namespace kelto
