/*
 * Lists the stored owner or breeder masters with their placings, rates and prize money, one grid
 * row per kept line. The kind given to the constructor picks the column table, and later the
 * files, field names and window to open. BuildList scans the files, filters the lines, has
 * MasterRow turn each into shown cells plus hidden sort keys, and then sorts by record. The sort
 * state is shared: the build resets it, SortByColumn passes it on and the drawing rule reads it. A
 * click on a name hands code and name over through global variables.
 */
#include "people/owner_breeder_lists.h"

#include <array>
#include <filesystem>
#include <memory>

#include "people/person_results.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_sort.h"
#include "store/master_store.h"
#include "store/owner_breeder_masters.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;

// The columns of a list whose name column is headed `name`. The name sorts by its reading (ties by the
// English name), ascending first; every other column by its hidden key or number, the largest first.
constexpr std::array<GridColumn, kObColumnCount> Columns(std::string_view name) {
  std::array<GridColumn, kObColumnCount> columns;
  // Columns not assigned below, the hidden keys among them, keep an empty title and width -1.
  columns.fill({"", -1});
  columns[kObName] = {name, 285, SortBy({kObEng, false}, {kObKana, false})};
  columns[kObRecord] = {"成績"_sjv, 170, SortBy({kObRecordKey, false}).StartingDescending()};
  columns[kObRaces] = {"ﾚｰｽ数"_sjv, 45, SortBy({kObRacesNum, true}).StartingDescending()};
  columns[kObWinRate] = {"勝率"_sjv, 40, SortBy({kObWinRateNum, true}).StartingDescending()};
  columns[kObTop2Rate] = {"連対率"_sjv, 40, SortBy({kObTop2RateNum, true}).StartingDescending()};
  columns[kObTop3Rate] = {"複勝率"_sjv, 40, SortBy({kObTop3RateNum, true}).StartingDescending()};
  columns[kObPrize] = {"賞金(万)"_sjv, 55, SortBy({kObPrizeNum, true}).StartingDescending()};
  columns[kObPerRace] = {"1走賞金"_sjv, 45, SortBy({kObPerRaceNum, true}).StartingDescending()};
  return columns;
}
constexpr std::array<GridColumn, kObColumnCount> kOwnerColumns = Columns("馬主名"_sjv);
constexpr std::array<GridColumn, kObColumnCount> kBreederColumns = Columns("生産者名"_sjv);

}  // namespace

OwnerBreederList::OwnerBreederList(OwnerBreederKind kind)
    : kind_(kind), columns_(kind == OwnerBreederKind::kOwner ? kOwnerColumns : kBreederColumns) {
  SetUpListGrid(grid, columns_, {.row_height = 18, .font_name = "ＭＳ Ｐゴシック"_sjv});
  // The rule reads the sort state at each call, so the coloured column follows the current sort.
  // It captures this object's address and is valid only while the object stays there.
  grid.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort.col) style.background = kSortedColumnColor;
    style.align = (col == kObName || col == kObRecord) ? CellStyle::kLeft : CellStyle::kRight;
    return style;
  };
  caption = PlainCaption();
}

std::string OwnerBreederList::PlainCaption() const {
  return kind_ == OwnerBreederKind::kOwner ? "馬主一覧"_sj : "生産者一覧"_sj;
}
std::string OwnerBreederList::ExcludeCaption() const {
  return kind_ == OwnerBreederKind::kOwner ? "ﾚｰｽ数が０の馬主を一覧から除外"_sj : "ﾚｰｽ数が０の生産者を一覧から除外"_sj;
}
std::string OwnerBreederList::CountUnit() const { return kind_ == OwnerBreederKind::kOwner ? "名"_sj : "件"_sj; }

namespace {

// The fields a build reads, looked up by name once per build.
struct MasterFields {
  const FieldSpec *kubun, *set_year, *counts, *hon, *fuka, *name, *kana, *eng, *code, *extra;
  // Names are put together from prefix, item and block number: an owner's current year gives
  // "Ruikei_SetYear1", a breeder's career "HonRuikei_ChakuKaisu2".
  MasterFields(bool owner, bool this_year) {
    const KindLayout& layout = owner ? BnLayout() : BrLayout();
    const std::string prefix = owner ? "Ruikei_" : "HonRuikei_";
    const std::string block = this_year ? "1" : "2";
    kubun = layout.Find("DataKubun");
    set_year = layout.Find(prefix + "SetYear" + block);
    counts = layout.Find(prefix + "ChakuKaisu" + block);
    hon = layout.Find(prefix + "HonSyokinTotal" + block);
    fuka = layout.Find(prefix + "FukaSyokin" + block);
    name = layout.Find(owner ? "BanusiName" : "BreederName");
    kana = layout.Find(owner ? "BanusiNameKana" : "BreederNameKana");
    eng = layout.Find(owner ? "BanusiNameEng" : "BreederNameEng");
    code = layout.Find(owner ? "BanusiCode" : "BreederCode");
    extra = layout.Find(owner ? "Fukusyoku" : "Address");
  }
};

// The copy lets the text outlive the buffer the line points into.
std::string TrimmedField(std::string_view line, const FieldSpec* f) { return std::string(TrimView(FieldOf(line, f))); }

// The cells of one listed master line.
std::vector<std::string> MasterRow(std::string_view line, const MasterFields& f, const PlacingCounts& counts) {
  std::vector<std::string> cells(kObColumnCount);
  const std::int64_t races = counts.total();
  cells[kObName] = TrimmedField(line, f.name);
  // The reading is widened before it becomes a sort key, so that keys do not differ by character
  // width alone.
  cells[kObKana] = ToFullWidth(TrimView(FieldOf(line, f.kana)));
  cells[kObEng] = TrimmedField(line, f.eng);
  cells[kObCode] = TrimmedField(line, f.code);
  cells[kObExtra] = TrimmedField(line, f.extra);
  const RecordCounts record = {counts.first, counts.second, counts.third, counts.out()};
  cells[kObRecord] = RecordColumnText(record, {6, 6, 6, 6});
  cells[kObRecordKey] = RecordSortKey(record, {6, 6, 6, 6});
  cells[kObRaces] = IntToStr(races);
  cells[kObRacesNum] = cells[kObRaces];
  const std::int64_t prize = PrizeManYen(FieldOf(line, f.hon), FieldOf(line, f.fuka));
  cells[kObPrize] = IntToStr(prize);
  cells[kObPrizeNum] = cells[kObPrize];
  // Running sums: 3 firsts, 2 seconds and 1 third give 3, 5 and 6, each then set against the same
  // number of races.
  const std::int64_t placed[3] = {counts.first, counts.first + counts.second,
                                  counts.first + counts.second + counts.third};
  for (int k = 0; k < 3; ++k) {
    // The step of 2 relies on the column order: win, top-two and top-three rate, each two columns
    // after the one before, with their hidden numbers spaced the same way. Reordering the enum
    // breaks this loop.
    cells[kObWinRate + 2 * k] = RateText(placed[k], races);
    // Without races the key is a plain "0", whatever text the shown cell has, so the numeric sort
    // always gets a number.
    cells[kObWinRateNum + 2 * k] = races < 1 ? std::string("0") : cells[kObWinRate + 2 * k];
  }
  cells[kObPerRace] = PrizePerStartText(prize, races);
  cells[kObPerRaceNum] = races < 1 ? std::string("0") : cells[kObPerRace];
  return cells;
}

}  // namespace

void OwnerBreederList::BuildList(bool this_year, bool exclude_no_race) {
  const bool owner = kind_ == OwnerBreederKind::kOwner;
  const int y = Now().year;
  caption = PlainCaption() + (this_year ? " - 本年成績("_sj + IntToStr(y) + "年)"_sj : " - 通算成績"_sj);
  stxtBnCnt.clear();
  // Only the title row stays, so AddRow puts the first master in row 1.
  grid.SetRowCount(1);

  const MasterFields fields(owner, this_year);
  const int line_length = (owner ? BnLayout() : BrLayout()).line_length;
  const std::string extension = owner ? ".dat" : ".datn";
  std::vector<std::string> files;
  const std::string_view kind = owner ? "BN" : "BR";
  ListKindFiles(DataDir + std::string(kind) + "/", kind, files, "*.*");
  for (const std::string& path : files) {
    // The listing pattern lets every extension through, so the choice is made here by exact match:
    // ".dat" does not accept ".datn", nor the reverse.
    if (std::filesystem::path(path).extension().string() != extension) continue;
    // The content is held for the whole inner loop because the lines are views into it. A null
    // result skips the file.
    const std::shared_ptr<const FileContent> content = ReadFileShared(path);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, line_length)) {
      if (TrimView(FieldOf(line, fields.kubun)) == "0") continue;  // a deleted master
      // The current-year block counts only if it was set for this calendar year; in 2024 a block
      // marked 2023 drops the line. Career lists skip this test.
      if (this_year && StoredNumber64(FieldOf(line, fields.set_year)) != y) continue;
      const PlacingCounts counts(FieldOf(line, fields.counts));
      if (exclude_no_race && counts.total() == 0) continue;
      grid.AddRow(MasterRow(line, fields, counts));
    }
  }
  // Counted before the empty row is added, so an empty list reports 0 while the grid still has one
  // blank row under the title.
  const int rows = grid.row_count() - 1;
  if (rows == 0) grid.SetRowCount(2);
  // The state is set to match the sort done next, so the highlight and the next title click start
  // from the record column.
  sort = {kObRecord, false};
  SortGridDescending(grid, kObRecord, false);
  // Written last: the count stays blank until the build has finished.
  stxtBnCnt = IntToStr(rows);
}

void OwnerBreederList::SortByColumn(int col) { SortListByColumn(grid, columns_, sort, col); }

std::string OwnerBreederList::OpenFromCell(int col, int row, int top, int left) const {
  // Title cells, other columns and rows outside the grid open nothing. The blank row of an empty
  // list passes this test and is stopped by the code check below.
  if (col != kObName || row < grid.fixed_rows || row >= grid.row_count()) return "";
  const std::string code = Trim(grid.Cell(kObCode, row));
  if (code.empty()) return "";
  const std::string name = Trim(grid.Cell(kObName, row));
  if (kind_ == OwnerBreederKind::kOwner) {
    // The hand-over variables are set before the form name is returned, so they are ready when the
    // caller opens the window.
    OwnerOpenTop = top;
    OwnerOpenLeft = left;
    OwnerOpenCode = code;
    OwnerOpenName = name;
    return "TfrBnData";
  }
  BreederOpenTop = top;
  BreederOpenLeft = left;
  BreederOpenCode = code;
  BreederOpenName = name;
  return "TfrBrData";
}

void OwnerBreederList::Clear() {
  // Blanks the data cells only; the row count, sort state, caption and count text stay as they
  // were.
  for (int r = grid.fixed_rows; r < grid.row_count(); ++r)
    for (int c = 0; c < kObColumnCount; ++c) grid.SetCell(c, r, "");
}

}  // namespace kelto
