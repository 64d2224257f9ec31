#include "people/owner_breeder_lists.h"

#include <filesystem>
#include <memory>
#include <unordered_map>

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

}  // namespace

OwnerBreederList::OwnerBreederList(OwnerBreederKind kind) : kind_(kind) {
  const bool owner = kind == OwnerBreederKind::kOwner;
  grid.SetSize(kObColumnCount, 2);
  grid.fixed_rows = 1;
  grid.fixed_cols = 0;
  grid.default_row_height = 18;
  grid.font_name = "ＭＳ Ｐゴシック"_sj;
  for (int c = 0; c < kObColumnCount; ++c) grid.col_widths[c] = -1;
  const std::pair<int, std::pair<std::string, int>> shown[] = {
      {kObName, {owner ? "馬主名"_sj : "生産者名"_sj, 285}}, {kObRecord, {"成績"_sj, 170}},
      {kObRaces, {"ﾚｰｽ数"_sj, 45}},   {kObWinRate, {"勝率"_sj, 40}},    {kObTop2Rate, {"連対率"_sj, 40}},
      {kObTop3Rate, {"複勝率"_sj, 40}}, {kObPrize, {"賞金(万)"_sj, 55}}, {kObPerRace, {"1走賞金"_sj, 45}}};
  for (const auto& [col, head] : shown) {
    grid.col_widths[col] = head.second;
    grid.SetCell(col, 0, head.first);
  }
  grid.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort_col) style.background = kSortedColumnColor;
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

void OwnerBreederList::BuildList(bool this_year, bool exclude_no_race) {
  const bool owner = kind_ == OwnerBreederKind::kOwner;
  for (int r = grid.fixed_rows; r < grid.row_count(); ++r)
    for (int c = 0; c < kObColumnCount; ++c) grid.SetCell(c, r, "");
  const int y = Now().year;
  caption = PlainCaption() + (this_year ? " - 本年成績("_sj + IntToStr(y) + "年)"_sj : " - 通算成績"_sj);
  stxtBnCnt.clear();
  // The listed rows are collected first and the grid enlarged once to their number.
  std::vector<std::vector<std::string>> listed;

  const std::string prefix = owner ? "Ruikei_" : "HonRuikei_";
  const std::string block = this_year ? "1" : "2";
  const std::string set_year_name = prefix + "SetYear" + block, counts_name = prefix + "ChakuKaisu" + block;
  const std::string hon_name = prefix + "HonSyokinTotal" + block, fuka_name = prefix + "FukaSyokin" + block;
  // The fields are looked up by name once per build, not once per line.
  const KindLayout& layout = owner ? BnLayout() : BrLayout();
  std::unordered_map<std::string_view, const FieldSpec*> specs;
  const auto field = [&layout, &specs](std::string_view line, std::string_view name) -> std::string {
    auto [it, added] = specs.try_emplace(name, nullptr);
    if (added) it->second = layout.Find(name);
    return it->second ? Copy(line, it->second->start, it->second->length) : std::string();
  };
  const int line_length = layout.line_length;
  const std::string extension = owner ? ".dat" : ".datn";

  std::vector<std::string> files;
  const std::string_view kind = owner ? "BN" : "BR";
  ListKindFiles(DataDir + std::string(kind) + "/", kind, files, "*.*");
  int rows = 0;
  for (const std::string& path : files) {
    if (std::filesystem::path(path).extension().string() != extension) continue;
    const std::shared_ptr<const FileContent> content = ReadFileShared(path);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, line_length)) {
      const PlacingCounts counts(field(line, counts_name));
      const std::int64_t races = counts.total();
      if (this_year && StoredNumber64(field(line, set_year_name)) != y) continue;
      if (exclude_no_race && races == 0) continue;
      if (Trim(field(line, "DataKubun")) == "0") continue;

      ++rows;
      listed.emplace_back(kObColumnCount);
      std::vector<std::string>& cells = listed.back();
      const auto put = [&cells](int col, std::string text) { cells[col] = std::move(text); };
      put(kObName, Trim(field(line, owner ? "BanusiName" : "BreederName")));
      put(kObKana, ToFullWidth(Trim(field(line, owner ? "BanusiNameKana" : "BreederNameKana"))));
      put(kObEng, Trim(field(line, owner ? "BanusiNameEng" : "BreederNameEng")));
      put(kObCode, Trim(field(line, owner ? "BanusiCode" : "BreederCode")));
      put(kObExtra, Trim(field(line, owner ? "Fukusyoku" : "Address")));
      put(kObRecord, PadLeft(IntToStr(counts.first), 6) + "-" + PadLeft(IntToStr(counts.second), 6) +
                                       "-" + PadLeft(IntToStr(counts.third), 6) + "-" +
                                       PadLeft(IntToStr(counts.out()), 6));
      put(kObRecordKey, ZeroPadded(counts.first, 6) + ZeroPadded(counts.second, 6) +
                                          ZeroPadded(counts.third, 6) + ZeroPadded(counts.out(), 6));
      put(kObRaces, IntToStr(races));
      put(kObRacesNum, IntToStr(races));
      const std::int64_t prize = PrizeManYen(field(line, hon_name), field(line, fuka_name));
      put(kObPrize, IntToStr(prize));
      put(kObPrizeNum, IntToStr(prize));
      const std::int64_t placed[3] = {counts.first, counts.first + counts.second,
                                      counts.first + counts.second + counts.third};
      for (int k = 0; k < 3; ++k) {
        const std::string rate = RateText(placed[k], races);
        put(kObWinRate + 2 * k, rate);
        put(kObWinRateNum + 2 * k, races < 1 ? std::string("0") : rate);
      }
      const std::string per = PrizePerStartText(prize, races);
      put(kObPerRace, per);
      put(kObPerRaceNum, races < 1 ? std::string("0") : per);
    }
  }
  grid.SetRowCount(1);
  grid.SetRowCount(rows > 0 ? rows + 1 : 2);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kObColumnCount; ++c) grid.SetCell(c, r + 1, std::move(listed[r][c]));
  sort_col = kObRecord;
  sort_asc = false;
  SortGridDescending(grid, kObRecord, false);
  stxtBnCnt = IntToStr(rows);
}

void OwnerBreederList::SortByColumn(int col) {
  if (col < 0 || col >= kObColumnCount) return;
  if (col != sort_col) {
    sort_col = col;
    sort_asc = col == kObName;
  } else {
    sort_asc = !sort_asc;
  }
  const auto pass = [this](int c, bool numeric) {
    sort_asc ? SortGridAscending(grid, c, numeric) : SortGridDescending(grid, c, numeric);
  };
  if (col == kObName) {
    pass(kObEng, false);
    pass(kObKana, false);
  } else if (col == kObRecord) {
    pass(kObRecordKey, false);
  } else if (col < 7) {
    pass(col, false);
  } else {
    pass(col % 2 == 1 ? col + 1 : col, true);
  }
}

std::string OwnerBreederList::OpenFromCell(int col, int row, int top, int left) const {
  if (col != kObName || row < grid.fixed_rows || row >= grid.row_count()) return "";
  const std::string code = Trim(grid.Cell(kObCode, row));
  if (code.empty()) return "";
  const std::string name = Trim(grid.Cell(kObName, row));
  if (kind_ == OwnerBreederKind::kOwner) {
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
  for (int r = grid.fixed_rows; r < grid.row_count(); ++r)
    for (int c = 0; c < kObColumnCount; ++c) grid.SetCell(c, r, "");
}

}  // namespace kelto
