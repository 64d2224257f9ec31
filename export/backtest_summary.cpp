/*
 * Regroups the scored rows of a race table into seven summary grids, one data row per group of
 * races. The score cells are parsed once into a vector parallel to the race rows, and the table
 * builders then decide which groups a race belongs to. Day, year and year-month groups follow the
 * order of the rows and need ascending dates; the other groups accumulate in maps or numbered
 * slots, where row order does not matter. Groups without races get no row, and a table left
 * without data rows gets one blank row.
 */
#include "export/backtest_summary.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "export/backtest.h"
#include "platform/text/sj.h"
#include "store/course_codes.h"
#include "store/grid_sort.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// One group's totals over its race rows.
struct GroupTotals {
  // `races` counts rows with and without tickets and is the denominator of the hit and axis rates.
  // `stake` and `payout` are sums in yen, while `top` is the largest payout of a single race.
  std::int64_t races = 0, hits = 0, axis = 0, stake = 0, payout = 0, top = 0;
};

// The finish is compared as text, so wordings such as "--" or "除" lie outside every range. An axis
// that finished "2" counts for 馬連 and 3連複 but not for 単勝 or 馬単.
bool InAxisSet(BetKind bet, std::string_view finish) {
  switch (bet) {
    case BetKind::kWin:
    case BetKind::kExacta: return finish == "1";
    case BetKind::kQuinella: return finish == "1" || finish == "2";
    case BetKind::kTrio: return finish == "1" || finish == "2" || finish == "3";
  }
  return false;
}

// What a race row adds to each group it belongs to, read from its cells once for all the tables.
struct RowScore {
  bool hit = false, axis = false;
  std::int64_t stake = 0, payout = 0;
};

// By row of the race table (the title row's stays empty).
std::vector<RowScore> ScoresOf(const Grid& races, BetKind bet) {
  // The index equals the race table's row number, so the builders use one row variable for both.
  // The minimum of 1 keeps the title row's entry even for a grid without rows.
  std::vector<RowScore> scores(static_cast<std::size_t>(std::max(races.row_count(), 1)));
  for (int row = 1; row < races.row_count(); ++row) {
    RowScore& s = scores[static_cast<std::size_t>(row)];
    s.hit = TrimView(races.Cell(kBtHit, row)) == "○"_sjv;
    s.axis = InAxisSet(bet, TrimView(races.Cell(kBtAxisFinish, row)));
    // A ticket costs 100 yen, so "5" gives a stake of 500. The dashes of a race without a ticket
    // are not numbers and become 0: the race adds no money but is still counted.
    s.stake = StrToInt64Def(TrimView(races.Cell(kBtTickets, row)), 0) * 100;
    s.payout = StrToInt64Def(TrimView(races.Cell(kBtPayout, row)), 0);
  }
  return scores;
}

// The race count rises whatever the outcome, which makes the rates relative to all races of the
// group. `top` starts at 0 and stays there until a race pays.
void AddRow(GroupTotals& g, const RowScore& s) {
  ++g.races;
  if (s.hit) ++g.hits;
  if (s.axis) ++g.axis;
  g.stake += s.stake;
  g.payout += s.payout;
  g.top = std::max(g.top, s.payout);
}

// The nine total cells of a table row: races, hits, axis rate, hit rate, stake, payout, balance, return
// rate, top payout.
std::vector<std::string> TotalCells(const GroupTotals& g) {
  // A group whose races have no tickets has stake 0, and its return rate becomes "0.0" instead of
  // a division by zero. One hit in 3 races gives "33.3", and 1500 yen back on 1000 gives "150.0".
  const auto rate = [](std::int64_t n, std::int64_t d) { return d > 0 ? RateText(n, d, 7) : std::string("0.0"); };
  return {IntToStr(g.races),   IntToStr(g.hits),   rate(g.axis, g.races),         rate(g.hits, g.races),
          IntToStr(g.stake),   IntToStr(g.payout), IntToStr(g.payout - g.stake), rate(g.payout, g.stake),
          IntToStr(g.top)};
}

// Appends a data row: the label, the hidden key when the table has one, then the totals.
void AppendRow(Grid& table, const std::string& label, const std::string* key, const GroupTotals& g) {
  // The cell order has to match the titles set by TitledTable; a key moves the totals one column
  // to the right.
  std::vector<std::string> cells = {label};
  if (key) cells.push_back(*key);
  for (std::string& cell : TotalCells(g)) cells.push_back(std::move(cell));
  table.AddRow(std::move(cells));
}

// Decides the column layout, so it must agree with the builders: a table listed here as unkeyed
// must get rows without a key, or its totals would stand under the wrong titles.
bool Keyed(SummaryTable t) { return t != SummaryTable::kDate && t != SummaryTable::kYear; }

// The title row and no data row yet.
Grid TitledTable(SummaryTable table, BetKind bet) {
  // Indexed by the value of SummaryTable, so the order must follow its enumerators.
  static const std::string kTitles[kSummaryTableCount] = {" 日付"_sj,   " 年"_sj,   " 年月"_sj, " 競馬場"_sj,
                                                          " クラス"_sj, " 距離"_sj, " 種別"_sj};
  Grid g(Keyed(table) ? kSummaryKeyedColumns : kSummaryDateColumns, 1);
  g.default_row_height = 15;
  int col = 0;
  g.SetCell(col++, 0, kTitles[static_cast<int>(table)]);
  // Skips the hidden key column, whose title stays blank.
  if (Keyed(table)) ++col;
  for (const std::string& title : {"ﾚｰｽ数"_sj, "的中数"_sj, AxisRateTitle(bet), "的中率"_sj, "購入"_sj, "払戻"_sj,
                                   "収支"_sj, "回収率"_sj, "最高配当"_sj})
    g.SetCell(col++, 0, title);
  return g;
}

// Date, year and month tables: consecutive groups of the key made of the first `width` characters of
// column 0.
void BuildConsecutive(Grid& table, const Grid& races, const std::vector<RowScore>& scores, int width, bool keyed) {
  GroupTotals current;
  std::int64_t current_key = 0;
  std::string current_text;
  bool open = false;
  // Writes out the group being collected. Before the first usable row nothing is open, so a table
  // without valid dates gains no row.
  const auto close = [&] {
    if (!open) return;
    // In the month table the same text, such as "202405", serves as label and as hidden key.
    AppendRow(table, current_text, keyed ? &current_text : nullptr, current);
  };
  for (int row = 1; row < races.row_count(); ++row) {
    const std::string text(CopyView(TrimView(races.Cell(kBtDate, row)), 1, width));
    // From "20240512" the widths 8, 6 and 4 give the keys 20240512, 202405 and 2024. Rows without
    // a positive number here are left out.
    const std::int64_t key = StrToInt64Def(text, 0);
    if (key <= 0) continue;
    // Only a larger key starts a new group, so the rows must stand in ascending date order; a
    // smaller key would be added to the group already open.
    if (!open || key > current_key) {
      close();
      current = {};
      current_key = key;
      current_text = text;
      open = true;
    }
    AddRow(current, scores[static_cast<std::size_t>(row)]);
  }
  // No later key closes the last group, so it is written here.
  close();
}

// After the year-month rows come totals per calendar month across the years: 202305 and 202405
// both feed "[ 5月]". With fewer than two year-month rows these are omitted, as they would merely
// repeat the one that exists.
void BuildMonth(Grid& table, const Grid& races, const std::vector<RowScore>& scores) {
  BuildConsecutive(table, races, scores, 6, true);
  if (table.row_count() - 1 < 2) return;
  std::map<int, GroupTotals> months;
  for (int row = 1; row < races.row_count(); ++row) {
    const int month = StrToIntDef(CopyView(TrimView(races.Cell(kBtDate, row)), 5, 2), 0);
    if (month >= 1 && month <= 12) AddRow(months[month], scores[static_cast<std::size_t>(row)]);
  }
  if (months.empty()) return;
  for (const auto& [month, totals] : months) {
    const std::string key = IntToStr(month);
    // The extra blank aligns one-digit months with 10 to 12.
    std::string label(month < 10 ? "[ " : "[");
    label.append(key).append("月]"_sj);
    AppendRow(table, label, &key, totals);
  }
  // The calendar rows were appended last with keys 1 to 12, next to year-month keys such as
  // 202405; sorting on the hidden key puts both kinds into one order.
  SortGridAscending(table, 1, true);
}

// Adds each race twice, to its course and to its course with surface, and leaves out courses
// outside 1 to 10. The course rows come first, then the surface rows, both in ascending code
// because std::map iterates in key order.
void BuildCourse(Grid& table, const Grid& races, const std::vector<RowScore>& scores) {
  std::map<int, GroupTotals> courses, surfaces;  // JyoCD; JyoCD x 10 + surface
  for (int row = 1; row < races.row_count(); ++row) {
    const int jyo = StrToIntDef(TrimView(races.Cell(kBtJyoCD, row)), 0);
    if (jyo < 1 || jyo > 10) continue;
    const std::string_view first = CopyView(TrimView(races.Cell(kBtCourseKey, row)), 1, 2);
    // Whatever is neither 芝 nor ダ counts as surface 3, an empty course key included.
    const int surface = first == "芝"_sjv ? 1 : first == "ダ"_sjv ? 2 : 3;
    AddRow(courses[jyo], scores[static_cast<std::size_t>(row)]);
    // Course 5 on ダ becomes 52, which the label code splits again with / 10 and % 10. The smallest
    // such code is 11, so these hidden keys cannot collide with the course keys 1 to 10.
    AddRow(surfaces[jyo * 10 + surface], scores[static_cast<std::size_t>(row)]);
  }
  const auto name = [](int jyo) {
    std::string code = IntToStr(jyo);
    // Restores the two-digit code lost in the conversion to a number: 5 becomes "05".
    if (code.size() < 2) code.insert(code.begin(), '0');
    return CourseCodeToName(code);
  };
  for (const auto& [jyo, totals] : courses) {
    const std::string key = IntToStr(jyo);
    std::string label(" ");
    label += name(jyo);
    AppendRow(table, label, &key, totals);
  }
  // Entry 0 is a filler, since surfaces are numbered from 1.
  static const std::string kSurface[] = {"", "芝"_sj, "ダ"_sj, "障"_sj};
  for (const auto& [code, totals] : surfaces) {
    const std::string key = IntToStr(code);
    std::string label("[");
    label.append(name(code / 10)).append(kSurface[code % 10]).append("]");
    AppendRow(table, label, &key, totals);
  }
}

// Tables of numbered slots where some slots also total a range of others.
struct SlotGroup {
  // The range includes both ends. `total` must lie outside it, or a race placed directly in that
  // slot would be added twice.
  int total, first, last;
};

// Rows follow slot order, and the hidden key is the slot number plus 1, so it still identifies the
// slot when empty neighbours are skipped. `labels` needs an entry for each slot.
void BuildSlots(Grid& table, const std::vector<GroupTotals>& slots, const std::vector<std::string>& labels) {
  for (std::size_t s = 0; s < slots.size(); ++s) {
    if (slots[s].races == 0) continue;
    const std::string key = IntToStr(static_cast<std::int64_t>(s) + 1);
    AppendRow(table, " " + labels[s], &key, slots[s]);
  }
}

// A slot out of range is ignored, which is how the -1 of an index routine leaves a race uncounted.
// Otherwise the race goes to its own slot and to the total of each range that contains it.
void AddToSlot(std::vector<GroupTotals>& slots, int slot, const std::vector<SlotGroup>& groups, const RowScore& score) {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
  AddRow(slots[static_cast<std::size_t>(slot)], score);
  for (const SlotGroup& g : groups)
    if (slot >= g.first && slot <= g.last) AddRow(slots[static_cast<std::size_t>(g.total)], score);
}

void BuildClass(Grid& table, const Grid& races, const std::vector<RowScore>& scores) {
  std::vector<GroupTotals> slots(24);
  // The class "500" falls in slot 3 and so also in total 9. Slots 0, 1, 10 and 11 feed no total.
  // These numbers must stay in step with ClassIndex and ClassLabels.
  const std::vector<SlotGroup> groups = {{9, 2, 8}, {16, 12, 15}, {23, 17, 22}};
  for (int row = 1; row < races.row_count(); ++row)
    AddToSlot(slots, ClassIndex(TrimView(races.Cell(kBtClassLabel, row))), groups, scores[static_cast<std::size_t>(row)]);
  std::vector<std::string> labels;
  for (int s = 0; s < 24; ++s) labels.push_back(ClassGroupLabel(s));
  BuildSlots(table, slots, labels);
}

void BuildDistance(Grid& table, const Grid& races, const std::vector<RowScore>& scores) {
  // 15 band slots followed by the 41 entries of DistanceKeys. A longer key list needs a larger
  // count here and in the label loop.
  std::vector<GroupTotals> slots(56);
  const std::vector<SlotGroup> groups = {{5, 0, 4}, {10, 6, 9}, {14, 11, 13}};
  for (int row = 1; row < races.row_count(); ++row) {
    const std::string_view key = TrimView(races.Cell(kBtCourseKey, row));
    const int band = DistanceBandIndex(key);
    // Without a band the race is left out entirely, its exact distance included.
    if (band < 0) continue;
    const RowScore& score = scores[static_cast<std::size_t>(row)];
    // "芝1200" is added to band 0, to the turf total 5 and to the exact slot 17. A distance missing
    // from DistanceKeys, such as "芝1900", still counts in its band.
    AddToSlot(slots, band, groups, score);
    AddToSlot(slots, DistanceIndex(key), {}, score);
  }
  std::vector<std::string> labels;
  for (int s = 0; s < 56; ++s) labels.push_back(s < 15 ? DistanceBandLabel(s) : DistanceLabel(s));
  BuildSlots(table, slots, labels);
}

void BuildType(Grid& table, const Grid& races, const std::vector<RowScore>& scores) {
  // Holds three independent families, and each race is added to all of them. Their index routines
  // end in a catch-all slot, so the totals 4, 10 and 16 each cover every race.
  std::vector<GroupTotals> slots(17);
  const std::vector<SlotGroup> groups = {{4, 0, 3}, {10, 5, 9}, {16, 11, 15}};
  for (int row = 1; row < races.row_count(); ++row) {
    const RowScore& score = scores[static_cast<std::size_t>(row)];
    AddToSlot(slots, SexGroupIndex(TrimView(races.Cell(kBtSexCode, row))), groups, score);
    AddToSlot(slots, WeightGroupIndex(TrimView(races.Cell(kBtJyuryoCD, row))), groups, score);
    AddToSlot(slots, AgeGroupIndex(TrimView(races.Cell(kBtSyubetuCD, row))), groups, score);
  }
  std::vector<std::string> labels;
  for (int s = 0; s < 17; ++s) labels.push_back(TypeGroupLabel(s));
  BuildSlots(table, slots, labels);
}

// The position is the slot number; the bracketed entries 9, 16 and 23 are the totals that
// BuildClass fills.
const std::vector<std::string>& ClassLabels() {
  static const std::vector<std::string> k = {
      "新馬"_sj,   "未勝利"_sj, "400万"_sj,  "500万"_sj, "900万"_sj,  "1000万"_sj, "1400万"_sj,  "1500万"_sj,
      "1600万"_sj, "[条件]"_sj, "OPEN",      "ﾘｽﾃｯﾄﾞ"_sj, "他重賞"_sj, "Ｇ３"_sj,   "Ｇ２"_sj,    "Ｇ１"_sj,
      "[重賞]"_sj, "障未勝"_sj, "障OPEN"_sj, "障重賞"_sj, "障JG3"_sj,  "障JG2"_sj,  "障JG1"_sj,   "[障害]"_sj};
  return k;
}

// The position plus kFirstDistanceSlot is the slot, so inserting a distance shifts the slots and
// hidden keys of those after it.
const std::vector<std::string>& DistanceKeys() {
  static const std::vector<std::string> k = {
      "芝1000"_sj, "芝1100"_sj, "芝1200"_sj, "芝1300"_sj, "芝1400"_sj, "芝1500"_sj, "芝1600"_sj,
      "芝1700"_sj, "芝1800"_sj, "芝2000"_sj, "芝2200"_sj, "芝2300"_sj, "芝2400"_sj, "芝2500"_sj,
      "芝2600"_sj, "芝2800"_sj, "芝3000"_sj, "芝3200"_sj, "芝3400"_sj, "芝3600"_sj, "芝4000"_sj,
      "ダ1000"_sj, "ダ1100"_sj, "ダ1150"_sj, "ダ1200"_sj, "ダ1300"_sj, "ダ1400"_sj, "ダ1500"_sj,
      "ダ1600"_sj, "ダ1700"_sj, "ダ1800"_sj, "ダ1900"_sj, "ダ2000"_sj, "ダ2100"_sj, "ダ2200"_sj,
      "ダ2300"_sj, "ダ2400"_sj, "ダ2500"_sj, "ダ2600"_sj, "ダ2700"_sj, "ダ2800"_sj};
  return k;
}

constexpr int kFirstDistanceSlot = 15;

}  // namespace

// The wording follows the finish ranges of InAxisSet, so the two have to change together.
std::string AxisRateTitle(BetKind bet) {
  switch (bet) {
    case BetKind::kWin:
    case BetKind::kExacta: return "軸勝率"_sj;
    case BetKind::kTrio: return "軸複率"_sj;
    case BetKind::kQuinella: break;
  }
  return "軸連率"_sj;
}

Grid EmptySummaryTable(SummaryTable table, BetKind bet) {
  Grid g = TitledTable(table, bet);
  g.SetRowCount(2);
  return g;
}

namespace {

Grid BuildTable(SummaryTable table, const Grid& race_table, const std::vector<RowScore>& scores, BetKind bet) {
  // An empty date in the first data row also means no data, which covers a grid that holds just a
  // blank row.
  if (race_table.row_count() < 2 || race_table.Cell(kBtDate, 1).empty())
    return EmptySummaryTable(table, bet);
  Grid g = TitledTable(table, bet);
  switch (table) {
    case SummaryTable::kDate: BuildConsecutive(g, race_table, scores, 8, false); break;
    case SummaryTable::kYear: BuildConsecutive(g, race_table, scores, 4, false); break;
    case SummaryTable::kMonth: BuildMonth(g, race_table, scores); break;
    case SummaryTable::kCourse: BuildCourse(g, race_table, scores); break;
    case SummaryTable::kClass: BuildClass(g, race_table, scores); break;
    case SummaryTable::kDistance: BuildDistance(g, race_table, scores); break;
    case SummaryTable::kType: BuildType(g, race_table, scores); break;
  }
  // The builders may have skipped every race; the blank row then gives the same shape as
  // EmptySummaryTable.
  if (g.row_count() < 2) g.SetRowCount(2);
  return g;
}

}  // namespace

Grid BuildSummaryTable(SummaryTable table, const Grid& race_table, BetKind bet) {
  return BuildTable(table, race_table, ScoresOf(race_table, bet), bet);
}

std::array<Grid, kSummaryTableCount> BuildSummaryTables(const Grid& race_table, BetKind bet) {
  // Parsed once and shared by the seven tables, where separate BuildSummaryTable calls would each
  // read the cells again.
  const std::vector<RowScore> scores = ScoresOf(race_table, bet);
  std::array<Grid, kSummaryTableCount> tables;
  for (int t = 0; t < kSummaryTableCount; ++t)
    tables[static_cast<std::size_t>(t)] = BuildTable(static_cast<SummaryTable>(t), race_table, scores, bet);
  return tables;
}

// Numeric labels are sorted by upper limit, and other labels must match a listed wording exactly.
int ClassIndex(std::string_view class_label) {
  int value = 0;
  if (!TryStrToInt(class_label, value)) {
    static const std::pair<std::string, int> kText[] = {
        {"新馬"_sj, 0},  {"未勝"_sj, 1},  {"ＯＰ"_sj, 10},   {"ﾘｽﾃｯﾄﾞ"_sj, 11}, {"重賞"_sj, 12},  {"Ｇ３"_sj, 13},
        {"Ｇ２"_sj, 14}, {"Ｇ１"_sj, 15}, {"障未"_sj, 17},   {"障OP"_sj, 18},   {"障重"_sj, 19},  {"J_G3", 20},
        {"J_G2", 21},    {"J_G1", 22}};
    for (const auto& [text, slot] : kText)
      if (class_label == text) return slot;
    return -1;
  }
  // Inclusive upper limits of slots 2 to 8: 500 gives slot 3, 501 gives slot 4, and anything above
  // 1600 gives -1.
  static const int kUpper[] = {400, 500, 900, 1000, 1400, 1500, 1600};
  if (value < 1) return -1;
  for (int i = 0; i < 7; ++i)
    if (value <= kUpper[i]) return 2 + i;
  return -1;
}

std::string ClassGroupLabel(int slot) {
  return slot >= 0 && slot < 24 ? ClassLabels()[static_cast<std::size_t>(slot)] : "";
}

// Characters 1 and 2 of the key hold the surface and 3 to 6 the metres. Lower limits are
// inclusive, so "芝1399" is band 0 and "芝1400" band 1. The limits must match the texts of
// DistanceBandLabel.
int DistanceBandIndex(std::string_view course_key) {
  const std::string surface = Copy(course_key, 1, 2);
  const int d = StrToIntDef(Trim(Copy(course_key, 3, 4)), 0);
  if (d < 1000) return -1;
  if (surface == "芝"_sj) return d < 1400 ? 0 : d < 1800 ? 1 : d < 2200 ? 2 : d < 2600 ? 3 : 4;
  if (surface == "ダ"_sj) return d < 1400 ? 6 : d < 1800 ? 7 : d < 2200 ? 8 : 9;
  if (surface == "障"_sj) return d < 3000 ? 11 : d < 4000 ? 12 : 13;
  return -1;
}

int DistanceIndex(std::string_view course_key) {
  const std::string key = Copy(course_key, 1, 6);
  const auto& keys = DistanceKeys();
  const auto it = std::find(keys.begin(), keys.end(), key);
  // "ダ1150" stands at position 23 and gets slot 38.
  return it == keys.end() ? -1 : kFirstDistanceSlot + static_cast<int>(it - keys.begin());
}

std::string DistanceBandLabel(int slot) {
  static const std::string k[] = {"芝1000～1399"_sj, "芝1400～1799"_sj, "芝1800～2199"_sj, "芝2200～2599"_sj,
                                  "芝2600～"_sj,     "[芝全距離]"_sj,   "ダ1000～1399"_sj, "ダ1400～1799"_sj,
                                  "ダ1800～2199"_sj, "ダ2200～"_sj,     "[ダ全距離]"_sj,   "障1000～2999"_sj,
                                  "障3000～3999"_sj, "障4000～"_sj,     "[障全距離]"_sj};
  return slot >= 0 && slot < kFirstDistanceSlot ? k[slot] : "";
}

std::string DistanceLabel(int slot) {
  const auto& keys = DistanceKeys();
  const int i = slot - kFirstDistanceSlot;
  return i >= 0 && i < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(i)] : "";
}

// Unlisted codes, the empty one included, fall into slot 0.
int SexGroupIndex(std::string_view code) {
  if (code == "1" || code == "3") return 1;
  if (code == "2") return 2;
  if (code == "4") return 3;
  return 0;
}

// The slots do not follow the order of the codes: "3" comes first, at slot 5, and "1" fourth, at
// slot 8. Anything else goes to slot 9.
int WeightGroupIndex(std::string_view jyuryo_cd) {
  if (jyuryo_cd == "3") return 5;
  if (jyuryo_cd == "4") return 6;
  if (jyuryo_cd == "2") return 7;
  if (jyuryo_cd == "1") return 8;
  return 9;
}

// Two pairs of codes share a slot, 13 with 18 and 14 with 19; the rest end in slot 15.
int AgeGroupIndex(std::string_view syubetu_cd) {
  if (syubetu_cd == "11") return 11;
  if (syubetu_cd == "12") return 12;
  if (syubetu_cd == "13" || syubetu_cd == "18") return 13;
  if (syubetu_cd == "14" || syubetu_cd == "19") return 14;
  return 15;
}

std::string TypeGroupLabel(int slot) {
  static const std::string k[] = {"牡牝セ"_sj, "牡"_sj,     "牝"_sj,     "牡牝"_sj,     "[全性別]"_sj, "馬齢"_sj,
                                  "定量"_sj,   "別定"_sj,   "ハンデ"_sj, "重量無"_sj,   "[全重量]"_sj, "２歳"_sj,
                                  "３歳"_sj,   "３歳上"_sj, "４歳上"_sj, "他"_sj,       "[全年齢]"_sj};
  return slot >= 0 && slot < 17 ? k[slot] : "";
}

}  // namespace kelto
