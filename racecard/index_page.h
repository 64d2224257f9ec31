#pragma once
// The race card's page 指数 (stgIdxList): for every runner the RW, LS and overall figures of its last five
// runs as the runner grid's past-run cells show them (average, latest and best), with its 位 and S3, over
// all runs ("全ての馬場", scope "1") or over the runs on the race's own surface ("当該馬場", scope "2").
// A double-click on a heading sorts by that column; the sort state lives in the card's lbl_SrCol and
// lbl_SrAsc and every fill goes back to horse-number order. Reads nothing from the store.
#include <string>
#include <string_view>
#include <vector>

#include "figures/past_run_result.h"  // kNoFigure: a figure that cannot be computed never counts
#include "platform/base/grid.h"
#include "racecard/card_interaction.h"
#include "racecard/race_card.h"

namespace kelto {

inline constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;

// One figure over the runs taken: its average, latest and best texts and their sort keys.
struct FigureSummary {
  std::string average, average_key, latest, latest_key, best, best_key;
  bool operator==(const FigureSummary&) const = default;
};
// `values` oldest first; kNoFigure (or below) is no figure. Average "85.33" / "--.--" (key "-999");
// latest and best "85" / "---" (key "-999").
FigureSummary SummariseFigure(const std::vector<int>& values);

// A past-run cell's surface character (bytes 5-6, trimmed) and its overall, RW and LS figures (bytes
// 14-16, 18-20, 22-24; kNoFigure when not a number).
struct PastRunFigures {
  std::string surface;
  int overall = kNoFigure, rw = kNoFigure, ls = kNoFigure;
};
PastRunFigures ReadPastRunFigures(std::string_view cell);

// Fills the page from the card's runner grid; scope "2" takes only runs on the surface of the course
// label, anything else all runs. Resets the sort state to column 1 ascending. Works on any card whose
// runner grid is filled.
void FillIndexTab(RaceCard& card, std::string_view scope);
// A double-click on heading `col`: the same column again flips the direction; another figure column sorts
// best first, any other column ascending. Figure columns (13-29), 位 (31) and S3 (33) sort by the key
// column to their right as numbers; any other column restores the horse-number order (name order on a
// card without horse numbers or frames). Updates lbl_SrCol and lbl_SrAsc.
void SortIndexList(RaceCard& card, int col);
// The style of a cell: the sorted figure column on light green and in bold.
CellStyle IndexCellStyle(const RaceCard& card, const Grid& grid, int col, int row);

// A double-click on a data cell: the horse (4) or the jockey (9) of that row, whatever the sort order.
// Returns the registry name of the window to open, "" for nothing.
std::string PrepareIndexDoubleClick(const RaceCard& card, int col, int row, const CardPlacement& placement);

}  // namespace kelto
