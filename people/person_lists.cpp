/*
 * Builds, filters and sorts the grid of jockeys or trainers from the stored master lines.
 * BuildList empties the grid, lets AddFileRows append the matching people of each file, then sets
 * the caption from the newest date met and applies the sort again. The sort state is kept in three
 * members, the current label, the previous label and the direction, which SortByHeader and
 * HeaderLabelClick share. Each row carries hidden numbers and codes beside its shown texts, so a
 * new sort needs no second read of the files.
 */
#include "people/person_lists.h"

#include <algorithm>
#include <memory>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/code_tables.h"
#include "store/cp932_find.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/person_masters.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The columns' widths and what a click on the header label over a column sorts by (the grid has no heading
// row: the window's header labels stand over it). The name, region and status sort by their hidden
// reading or code, ascending first; the rest largest first: the record by its firsts, then its seconds,
// thirds and other places, its text last; the rates by the rate, then by the starts.
constexpr GridColumn kColumns[kPlColumnCount] = {
    {"", 120, SortBy({kPlKana, false})},
    {"", -1},
    {"", -1},
    {"", 30, SortBy({kPlTozaiCD, false})},
    {"", -1},
    {"", -1},
    {"", 20, SortBy({kPlStatusCode, false})},
    {"", -1},
    {"", 32, SortByOwnText().StartingDescending()},
    {"", 125,
     SortBy({kPlRecord, false}, {kPlOther, true}, {kPlThird, true}, {kPlSecond, true}, {kPlFirst, true})
         .StartingDescending()},
    {"", -1},
    {"", -1},
    {"", -1},
    {"", -1},
    {"", 30, SortBy({kPlTotal, true}).StartingDescending()},
    {"", 35, SortBy({kPlTotal, true}, {kPlWinRate, true}).StartingDescending()},
    {"", 35, SortBy({kPlTotal, true}, {kPlTop2Rate, true}).StartingDescending()},
    {"", 35, SortBy({kPlTotal, true}, {kPlTop3Rate, true}).StartingDescending()},
    {"", 34, SortBy({kPlCareerFirst, true}).StartingDescending()},
    {"", 40, SortBy({kPlCareerTotal, true}).StartingDescending()},
    {"", 35, SortBy({kPlCareerTotal, true}, {kPlCareerWinRate, true}).StartingDescending()},
    {"", 35, SortBy({kPlCareerTotal, true}, {kPlCareerTop2Rate, true}).StartingDescending()},
    {"", 35, SortBy({kPlCareerTotal, true}, {kPlCareerTop3Rate, true}).StartingDescending()}};

// The header labels in their order on the window, each with the column under it.
struct HeaderLabel {
  const char* name;
  // Index into both kColumns and the grid's cells, so the two must keep the same column order.
  int col;
};
// The labels name exactly the columns that have a sort rule in kColumns; the hidden key columns
// have no label.
constexpr HeaderLabel kHeaderLabels[] = {
    {"lbl_Name", kPlName},          {"lbl_tozai", kPlRegion},       {"lbl_toroku", kPlStatus},
    {"lbl_seinen", kPlBirthYear},   {"lbl_chaku", kPlRecord},       {"lbl_honnum", kPlTotal},
    {"lbl_Wrate", kPlWinRate},      {"lbl_Rrate", kPlTop2Rate},     {"lbl_Frate", kPlTop3Rate},
    {"lbl_Towin", kPlCareerFirst},  {"lbl_Tonum", kPlCareerTotal},  {"lbl_ToWrate", kPlCareerWinRate},
    {"lbl_ToRrate", kPlCareerTop2Rate},
    {"lbl_ToFrate", kPlCareerTop3Rate}};

// A condition that begins with 芝 or ダ (two bytes in CP932) is a distance band: it loses the word
// 平地 and is shortened through the table. Period 2 with 札幌 gives "前年平地 (札幌)", while period 3 with
// 芝2201m以上 gives "通算 (芝2201以上)". A period other than 1 or 2 reads as the career.
std::string CondCaption(int period, std::string_view condition) {
  std::string word = period == 1 ? "本年"_sj : period == 2 ? "前年"_sj : "通算"_sj;
  const std::string c(condition);
  const bool band = Copy(c, 1, 2) == "芝"_sjv || Copy(c, 1, 2) == "ダ"_sjv;
  std::string text = c;
  if (!band) {
    word += "平地"_sj;
  } else {
    static const std::pair<std::string, std::string> kShort[] = {
        {"芝1600m以下"_sj, "芝1600以下"_sj},       {"芝1601m～2200m"_sj, "芝1601-2200"_sj},
        {"芝2201m以上"_sj, "芝2201以上"_sj},       {"ダ1600m以下"_sj, "ダ1600以下"_sj},
        {"ダ1601m～2200m"_sj, "ダ1601-2200"_sj}, {"ダ2201m以上"_sj, "ダ2201以上"_sj}};
    for (const auto& [full, brief] : kShort)
      if (c == full) text = brief;
  }
  return word + " (" + text + ")";
}

// The field suffix of a condition; "" for an unknown one.
std::string ConditionSuffix(std::string_view condition) {
  // The keys must equal the entries of ConditionItems byte for byte; an item without a pair here
  // would get an empty suffix and so no counts.
  static const std::pair<std::string, std::string> kSuffix[] = {
      {"全場"_sj, "Heichi"},           {"札幌"_sj, "Jyo1"},            {"函館"_sj, "Jyo3"},
      {"福島"_sj, "Jyo5"},             {"新潟"_sj, "Jyo7"},            {"東京"_sj, "Jyo9"},
      {"中山"_sj, "Jyo11"},            {"中京"_sj, "Jyo13"},           {"京都"_sj, "Jyo15"},
      {"阪神"_sj, "Jyo17"},            {"小倉"_sj, "Jyo19"},           {"芝1600m以下"_sj, "Kyori1"},
      {"芝1601m～2200m"_sj, "Kyori2"}, {"芝2201m以上"_sj, "Kyori3"},   {"ダ1600m以下"_sj, "Kyori4"},
      {"ダ1601m～2200m"_sj, "Kyori5"}, {"ダ2201m以上"_sj, "Kyori6"}};
  for (const auto& [name, suffix] : kSuffix)
    if (condition == name) return suffix;
  return "";
}

// Declared ahead because CondCounts uses it before its definition.
std::string CondCountsName(std::string_view condition, std::string_view period);

std::string CondCounts(PersonKind kind, std::string_view line, std::string_view condition, std::string_view period) {
  const std::string name = CondCountsName(condition, period);
  return name.empty() ? std::string() : PersonField(kind, line, name);
}

// The master line field of a condition and period ("hon", "zen", "rui"); "" when either is unknown.
std::string CondCountsName(std::string_view condition, std::string_view period) {
  const std::string suffix = ConditionSuffix(condition);
  const char* block = period == "hon" ? "1" : period == "zen" ? "2" : period == "rui" ? "3" : nullptr;
  if (suffix.empty() || !block) return "";
  // For 東京 and "zen" this gives "HonZenRuikei2_ChakuKaisuJyo9".
  return std::string("HonZenRuikei") + block + "_ChakuKaisu" + suffix;
}

}  // namespace

std::string JockeyCondCaption(int period, std::string_view condition) { return CondCaption(period, condition); }
std::string TrainerCondCaption(int period, std::string_view condition) { return CondCaption(period, condition); }
std::string GetJockeyCondCounts(std::string_view line, std::string_view condition, std::string_view period) {
  return CondCounts(PersonKind::kJockey, line, condition, period);
}
std::string GetTrainerCondCounts(std::string_view line, std::string_view condition, std::string_view period) {
  return CondCounts(PersonKind::kTrainer, line, condition, period);
}

PersonListChoices::PersonListChoices() : condition("全場"_sj) {}

PersonList::PersonList(PersonKind kind) : kind_(kind) {
  grid.SetSize(kPlColumnCount, 1);
  grid.fixed_rows = 0;
  grid.fixed_cols = 0;
  grid.default_row_height = 18;
  grid.font_name = "ＭＳ Ｐゴシック"_sj;
  // Width -1 marks the hidden columns that hold sort keys, codes and single counts.
  for (int c = 0; c < kPlColumnCount; ++c) grid.col_widths[c] = kColumns[c].width;
  // The alignment depends on the column alone and nothing of the list is captured. The name and
  // the record are the shown columns left at the default alignment.
  grid.draw_rule = [](const Grid&, int col, int) {
    CellStyle style;
    switch (col) {
      case kPlRegion: case kPlStatus: case kPlBirthYear: case kPlWinRate: case kPlTop2Rate: case kPlTop3Rate:
      case kPlCareerWinRate: case kPlCareerTop2Rate: case kPlCareerTop3Rate:
        style.align = CellStyle::kCenter;
        break;
      case kPlTotal: case kPlCareerFirst: case kPlCareerTotal: style.align = CellStyle::kRight; break;
      default: break;
    }
    return style;
  };
  lbl_chaku = CondCaption(1, "全場"_sj);
  caption = PlainCaption();
}

std::vector<std::string> PersonList::ConditionItems() {
  return {"全場"_sj, "札幌"_sj, "函館"_sj, "福島"_sj, "新潟"_sj, "東京"_sj, "中山"_sj, "中京"_sj, "京都"_sj,
          "阪神"_sj, "小倉"_sj, "芝1600m以下"_sj, "芝1601m～2200m"_sj, "芝2201m以上"_sj, "ダ1600m以下"_sj,
          "ダ1601m～2200m"_sj, "ダ2201m以上"_sj};
}

const std::vector<std::string>& PersonList::HeaderLabelNames() {
  // Taken from kHeaderLabels on the first call, so the names and the column lookup of SortByHeader
  // cannot drift apart.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const HeaderLabel& label : kHeaderLabels) names.emplace_back(label.name);
    return names;
  }();
  return kNames;
}

std::string PersonList::HeaderLabelCaption(std::string_view label) const {
  const bool jockey = kind_ == PersonKind::kJockey;
  if (label == "lbl_Name") return "名前"_sj;
  if (label == "lbl_tozai") return "所属"_sj;
  if (label == "lbl_toroku") return "登"_sj;
  if (label == "lbl_seinen") return "生年"_sj;
  // The one caption that follows the choices of the last build; the others are fixed for the kind.
  if (label == "lbl_chaku") return lbl_chaku;
  if (label == "lbl_honnum") return jockey ? "騎乗"_sj : "出走"_sj;
  if (label == "lbl_Wrate" || label == "lbl_ToWrate") return "勝率"_sj;
  if (label == "lbl_Rrate" || label == "lbl_ToRrate") return "連対"_sj;
  if (label == "lbl_Frate" || label == "lbl_ToFrate") return "３着"_sj;
  if (label == "lbl_Towin") return "通勝"_sj;
  if (label == "lbl_Tonum") return jockey ? "通乗"_sj : "通出"_sj;
  return "";
}

std::string PersonList::PlainCaption() const { return kind_ == PersonKind::kJockey ? "騎手一覧"_sj : "調教師一覧"_sj; }

namespace {

const KindLayout& LayoutOf(PersonKind kind) { return kind == PersonKind::kJockey ? KsLayout() : ChLayout(); }

// The fields a list reads, looked up by name once per file instead of once per line.
struct PersonFields {
  const FieldSpec *name, *kana, *code, *make_date, *set_year1, *set_year2, *tozai, *birth, *del_kubun, *career;
  const FieldSpec *this_year, *last_year, *all_years;  // the condition's counts of the three periods
  PersonFields(PersonKind kind, std::string_view condition) {
    const KindLayout& layout = LayoutOf(kind);
    const bool jockey = kind == PersonKind::kJockey;
    // An unknown condition gives an empty field name, which becomes a null pointer here;
    // AddFileRows uses a null spec to mean that there are no counts for the period.
    const auto find = [&layout](std::string_view field) { return field.empty() ? nullptr : layout.Find(field); };
    name = find(jockey ? "KisyuName" : "ChokyosiName");
    kana = find(jockey ? "KisyuNameKana" : "ChokyosiNameKana");
    code = find(jockey ? "KisyuCode" : "ChokyosiCode");
    make_date = find("MakeDate");
    set_year1 = find("HonZenRuikei1_SetYear");
    set_year2 = find("HonZenRuikei2_SetYear");
    tozai = find("TozaiCD");
    birth = find("BirthDate");
    del_kubun = find("DelKubun");
    // The career columns read this field whatever period and condition are chosen.
    career = find("HonZenRuikei3_ChakuKaisuHeichi");
    this_year = find(CondCountsName(condition, "hon"));
    last_year = find(CondCountsName(condition, "zen"));
    all_years = find(CondCountsName(condition, "rui"));
  }
};

}  // namespace

void PersonList::BuildList(const PersonListChoices& choices, Progress& progress) {
  lbl_chaku = CondCaption(choices.period, Trim(choices.condition));
  // The rows, the row count and the newest date are reset together, because AddFileRows adds to
  // all three across the files.
  grid.SetRowCount(0);
  rows_added_ = 0;
  newest_make_date_ = 0;
  stxtPickCnt.clear();
  std::vector<std::string> files;
  const std::string_view kind = kind_ == PersonKind::kJockey ? "KS" : "CH";
  ListKindFiles(DataDir + std::string(kind) + "/", kind, files, "*.*");
  progress.SetMax(static_cast<int>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& f = files[i];
    // The extension must match exactly, in lower case, with something before it. A file passed
    // over still moves the progress on.
    if (f.size() > 4 && f.ends_with(".dat")) AddFileRows(f, choices);
    progress.SetPosition(static_cast<int>(i));
    progress.Pump();
  }
  // The date stays 0 when no row was listed or none of the listed rows had a readable date; the
  // caption then carries no date. Otherwise 20240105 becomes "2024年01月05日現在".
  if (newest_make_date_ <= 0) {
    caption = PlainCaption();
  } else {
    const std::string d = IntToStr(newest_make_date_);
    caption = PlainCaption() + " [" + Copy(d, 1, 4) + "年"_sj + Copy(d, 5, 2) + "月"_sj + Copy(d, 7, 2) + "日現在]"_sj;
  }
  // An empty result still keeps one blank row in the grid. The number shown therefore comes from
  // rows_added_, not from the grid's row count.
  if (grid.row_count() == 0) grid.SetRowCount(1);
  progress.SetPosition(progress.Max());
  // With toggle false the chosen label keeps its direction over a rebuild. On the first build both
  // labels are empty, which selects the default order by the record.
  SortByHeader(Trim(lbl_sort_fld), Trim(lbl_sort_mae), false);
  stxtPickCnt = IntToStr(rows_added_);
}

void PersonList::AddFileRows(const std::string& path, const PersonListChoices& choices) {
  // The lines and fields below are views into this content, so it must stay held until the loop
  // ends; the cells take their own copies.
  const std::shared_ptr<const FileContent> content = ReadFileShared(path);
  if (!content) return;
  const int y = Now().year;
  // Each ticked box adds its code digit, and a row passes when its own code is found in the text:
  // east and local give "13". With no region or no status ticked, nothing is listed.
  std::string status_filter, region_filter;
  if (choices.gen) status_filter += "0";
  if (choices.del) status_filter += "1";
  if (choices.east) region_filter += "1";
  if (choices.west) region_filter += "2";
  if (choices.local) region_filter += "3";
  if (choices.kaigai) region_filter += "4";
  const std::string name_filter = Trim(choices.name);
  const PersonFields fields(kind_, Trim(choices.condition));
  const auto field = [](std::string_view line, const FieldSpec* f) { return TrimView(FieldOf(line, f)); };

  // The filters run by region, name and status. The status has to come last because for some local
  // and overseas people it depends on the counts of the chosen period.
  for (std::string_view line : SplitStoredLines(*content, LayoutOf(kind_).line_length)) {
    const std::string_view tozai = field(line, fields.tozai);
    // The empty test is needed on its own, since searching for an empty text always succeeds and
    // would let a line without a region through.
    if (tozai.empty() || region_filter.find(tozai) == std::string::npos) continue;
    // Full-width blanks are taken out before the comparison, so a search text that runs across the
    // gap inside a name still matches.
    const std::string name = Trim(ReplaceAll(field(line, fields.name), "　"_sj, ""));
    // A plain byte search in CP932 could match from the second byte of one character into the
    // next; the search on character boundaries rules that out.
    if (!name_filter.empty() && !ContainsOnCharBoundary(name, name_filter)) continue;
    const std::string_view make_date = field(line, fields.make_date);
    // A year that cannot be read becomes 0 and so equals neither this year nor last year in the
    // choice of the block.
    const int s1 = StrToIntDef(field(line, fields.set_year1), 0);
    const int s2 = StrToIntDef(field(line, fields.set_year2), 0);
    const bool far_region = tozai == "3" || tozai == "4";

    // The period's count field: none before the master's own year, none for a period the master does not
    // hold (at the start of a year block 1 still holds last year).
    const FieldSpec* period_counts = nullptr;
    bool any_data = true;
    // The clock is behind the year of the data: the count cells of the period stay empty. When
    // only the period's field is missing, they are still filled from the default counts.
    if (y < StrToIntDef(CopyView(make_date, 1, 4), 0)) {
      any_data = false;
    } else if (choices.period == 3) {
      period_counts = fields.all_years;
    } else if (choices.period == 1) {
      // In 2025, a line with s1 = 2025 and s2 = 2024 gives block 1 for period 1 and block 2 for
      // period 2. While s1 is still 2024, period 1 has no counts and period 2 reads block 1,
      // because that block then holds last year.
      if (s1 == y) period_counts = fields.this_year;
    } else if (s1 == y) {
      if (s2 == y - 1) period_counts = fields.last_year;
    } else if (s1 == y - 1) {
      period_counts = fields.this_year;
    }
    const std::string_view f = FieldOf(line, period_counts);
    const bool has_field = !TrimView(f).empty();
    // The blank test looks at a trimmed view, but the counts are cut from the field as stored;
    // trimming it would shift the fixed slots.
    const PlacingCounts counts = has_field ? PlacingCounts(f) : PlacingCounts();
    const std::int64_t total = counts.total();

    std::string status, status_code;
    if (field(line, fields.del_kubun) == "0") {
      status = "現"_sj;
      status_code = "0";
    } else if ((s1 == y || s1 == y - 1) && far_region) {
      status = "--";
      // A local or overseas person without DelKubun "0", whose block 1 is of this or last year,
      // counts as active only with at least one start in the chosen period and condition. The same
      // person can therefore move between the two status filters when those choices change.
      status_code = total >= 1 ? "0" : "1";
    } else {
      status = "消"_sj;
      status_code = "1";
    }
    if (status_filter.find(status_code) == std::string::npos) continue;

    std::vector<std::string> cells(kPlColumnCount);
    // OpenFromCell trims the leading blank off again before it hands the name over.
    cells[kPlName] = " " + name;
    // The hidden key by which the name column sorts, brought to one width and without blanks so
    // that spacing does not affect the order.
    cells[kPlKana] = " " + ToFullWidth(ReplaceAll(field(line, fields.kana), " ", ""));
    cells[kPlCode] = std::string(field(line, fields.code));
    cells[kPlRegion] = StableRegionText(tozai);
    cells[kPlTozaiCD] = std::string(tozai);
    cells[kPlTozaiGroup] = (tozai == "1" || tozai == "2") ? std::string("1") : std::string(tozai);
    cells[kPlStatus] = std::move(status);
    cells[kPlStatusCode] = std::move(status_code);
    cells[kPlBirthYear] = std::string(CopyView(field(line, fields.birth), 1, 4));
    if (any_data) {
      cells[kPlFirst] = IntToStr(counts.first);
      cells[kPlSecond] = IntToStr(counts.second);
      cells[kPlThird] = IntToStr(counts.third);
      cells[kPlOther] = IntToStr(counts.out());
      cells[kPlTotal] = IntToStr(total);
      // The text is left out without stored counts, and for a local or overseas person without a
      // start; the hidden count cells are filled all the same, so sorting by them still works.
      if (has_field && !(total < 1 && far_region)) cells[kPlRecord] = RecordColumnText({counts.first, counts.second, counts.third, counts.out()}, {4, 4, 4, 5});
    }
    // The places add up: 3 firsts, 2 seconds and 1 third in 20 starts give 3, 5 and 6 over 20.
    cells[kPlWinRate] = RateText(counts.first, total);
    cells[kPlTop2Rate] = RateText(counts.first + counts.second, total);
    cells[kPlTop3Rate] = RateText(counts.first + counts.second + counts.third, total);

    // Filled even when the period has no data, since the career does not depend on it.
    const PlacingCounts career(FieldOf(line, fields.career));
    cells[kPlCareerFirst] = IntToStr(career.first);
    cells[kPlCareerTotal] = IntToStr(career.total());
    cells[kPlCareerWinRate] = RateText(career.first, career.total());
    cells[kPlCareerTop2Rate] = RateText(career.first + career.second, career.total());
    cells[kPlCareerTop3Rate] = RateText(career.first + career.second + career.third, career.total());

    // Only rows that passed the filters get here, so the caption's date is that of the people
    // listed. As a number, a later YYYYMMDD date is the larger one, and an unreadable date counts
    // as 0.
    newest_make_date_ = std::max<std::int64_t>(newest_make_date_, StrToInt64Def(make_date, 0));
    grid.AddRow(std::move(cells));
    ++rows_added_;
  }
}

void PersonList::SortByHeader(std::string_view field, std::string_view previous, bool toggle) {
  // Before any label is clicked: by the record's counts, most firsts first.
  if (field.empty() && previous.empty()) {
    // The passes go from the weakest key to the strongest: the last one, the firsts, decides, and
    // equal firsts fall back to the seconds, then the thirds, then the other places.
    SortByPasses(grid, {{kPlOther, true}, {kPlThird, true}, {kPlSecond, true}, {kPlFirst, true}}, false);
    lbl_sort_jun = "dsc";
    // Both labels are set, so the first click on the record label counts as a second click and
    // reverses the order, and a rebuild keeps it.
    lbl_sort_fld = lbl_sort_mae = "lbl_chaku";
    return;
  }
  const auto label = std::find_if(std::begin(kHeaderLabels), std::end(kHeaderLabels),
                                  [field](const HeaderLabel& l) { return field == l.name; });
  const int col = label == std::end(kHeaderLabels) ? -1 : label->col;
  // A label clicked anew starts the way its column's sort says (a name no label has, descending); the
  // label clicked last turns round on a click and keeps its direction when the list is built again.
  std::string order = lbl_sort_jun.empty() ? std::string("dsc") : lbl_sort_jun;
  if (field != previous) {
    order = col >= 0 && !kColumns[col].sort.starts_descending ? "asc" : "dsc";
  } else if (toggle) {
    order = order == "asc" ? "dsc" : "asc";
  }
  // A label without a column leaves the rows as they are, though its direction is still stored
  // below.
  if (col >= 0) SortByColumnRule(grid, kColumns, col, order == "asc");
  lbl_sort_jun = order;
}

void PersonList::HeaderLabelClick(std::string_view label) {
  lbl_sort_fld = std::string(label);
  // The previous label is replaced only after the sort, because SortByHeader tells a repeated
  // click from a new one by comparing the two. Setting it earlier would make each click a
  // reversal.
  SortByHeader(label, Trim(lbl_sort_mae), true);
  lbl_sort_mae = std::string(label);
}

std::string PersonList::OpenFromCell(int col, int row, int top, int left) const {
  if (col != kPlName || row < 0 || row >= grid.row_count()) return "";
  const std::string code = Trim(grid.Cell(kPlCode, row));
  // The blank row of an empty list has no code, reads as 0 and stops here. The shared hand-over
  // variables are written only after these checks, so a refused click leaves their earlier values
  // in place.
  if (StrToInt64Def(code, 0) == 0) return "";
  OpenerTop = top;
  OpenerLeft = left;
  const std::string name = Trim(grid.Cell(kPlName, row));
  if (kind_ == PersonKind::kJockey) {
    JockeyOpenKind = "一覧"_sj;
    JockeyOpenCode = code;
    JockeyOpenName = name;
    return "TfrKishu";
  }
  TrainerOpenKind = "一覧"_sj;
  TrainerOpenCode = code;
  TrainerOpenName = name;
  return "TfrChokyo";
}

}  // namespace kelto
