#include "racecard/race_card.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <utility>

#include "acquire/settings_file.h"
#include "figures/aptitude.h"
#include "figures/compute_options.h"
#include "figures/past_run_analysis.h"
#include "figures/past_run_result.h"
#include "figures/prediction_marks.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "racecard/bet_panel.h"
#include "racecard/changes_page.h"
#include "racecard/condition_records_page.h"
#include "racecard/index_page.h"
#include "racecard/odds_page.h"
#include "racecard/pedigree_page.h"
#include "racecard/race_list.h"
#include "racecard/silks_page.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/horse_master.h"
#include "store/horse_race_index.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

std::string CardDate;
bool MarkSwitchResetsGrids = false;
bool IndexScopeArmed = false;

void ResetRaceCardShared() {
  CardDate.clear();
  MarkSwitchResetsGrids = false;
  IndexScopeArmed = false;
}

namespace {

constexpr std::string_view kNoStartTime = "--：--"_sjv;
constexpr int kPastRunCols[5] = {17, 20, 23, 26, 29};

int fill_depth = 0;  // cards filling set A now (0 or 1)

class FillMark {
 public:
  FillMark() { ++fill_depth; }
  ~FillMark() { --fill_depth; }
  FillMark(const FillMark&) = delete;
  FillMark& operator=(const FillMark&) = delete;
};

int Num(std::string_view s) { return StrToIntDef(TrimSpaces(s), 0); }
bool IsJraCourse(std::string_view jyo_cd) {
  const int n = Num(jyo_cd);
  return n >= 1 && n <= 10;
}
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool Contains(std::string_view s, std::string_view part) { return ContainsOnCharBoundary(s, part); }

std::string Se(std::string_view line, std::string_view name) { return std::string(TrimSpacesView(SEFieldView(line, name))); }
std::string Ra(std::string_view line, std::string_view name) { return std::string(TrimSpacesView(RAFieldView(line, name))); }
std::string Tk(std::string_view line, std::string_view name) { return TrimSpaces(GetTKField(line, name)); }

// Which lines of a race's file can belong to the race. Race (RA) and registration (TK) files hold many
// days: only lines with the race's day and course, and its race number; a runner (SE) file holds one day
// and course: only lines with its race number. A key piece that is not of its field's full width filters
// nothing. The filter's bytes are kept in `bytes`.
LineFilter RaceLineFilter(const CardRaceKey& key, bool runner_file, std::string& bytes) {
  const std::vector<KeyRange>& at = RaceKeyRanges();  // year, month-day, course, race number
  const auto full = [&](std::size_t k, const std::string& piece) {
    return piece.size() == static_cast<std::size_t>(at[k].length);
  };
  if (runner_file) {
    if (!full(3, key.race_num)) return {};
    bytes = key.race_num;
    return {static_cast<std::size_t>(at[3].start - 1), bytes};
  }
  // Year, month-day and course lie side by side.
  if (!full(0, key.year) || !full(1, key.month_day) || !full(2, key.jyo_cd)) return {};
  bytes = key.year + key.month_day + key.jyo_cd;
  LineFilter filter{static_cast<std::size_t>(at[0].start - 1), bytes};
  if (full(3, key.race_num)) {
    filter.offset2 = static_cast<std::size_t>(at[3].start - 1);
    filter.bytes2 = key.race_num;
  }
  return filter;
}

// Calls `each` with the lines of the race's file that may belong to the race, in file order (each still
// checks its line; the line is valid during the call only). FileError when the file is missing (a card
// cannot show a race without it).
void ForEachRaceLine(const std::string& path, int line_length, std::string_view what, const CardRaceKey& key,
                     bool runner_file, const std::function<void(std::string_view)>& each) {
  // `what` names the lines in the user's words (CP932); a FileError speaks UTF-8.
  if (path.empty())
    throw FileError(Cp932ToUtf8("レース "_sj + key.Text()), EINVAL, Cp932ToUtf8(std::string(what) + "のファイルが見つかりません"_sj));
  std::string bytes;
  const LineFilter filter = RaceLineFilter(key, runner_file, bytes);
  const bool found = ScanFixedLines(
      path, static_cast<std::size_t>(line_length),
      [&](std::string_view line) {
        each(line);
        return false;
      },
      filter);
  if (!found) throw FileError(path, ENOENT, Cp932ToUtf8(std::string(what) + "のファイルを開けませんでした"_sj));
}

// The shortest text of tenths: 575 "57.5", 570 "57".
std::string TenthsShort(int tenths) {
  std::string text = IntToStr(tenths / 10);
  if (tenths % 10 != 0) text += "." + IntToStr(tenths % 10);
  return text;
}

struct ColumnDef {
  int col;
  std::string_view header;
  int width;
  int special_width;  // width on a special-registration card
};

void ApplyColumns(Grid& grid, int cols, int rows, const std::vector<ColumnDef>& columns, bool special,
                  int header_height) {
  grid.SetSize(cols, rows);
  grid.fixed_rows = 1;
  grid.fixed_cols = 0;
  grid.col_widths.assign(static_cast<std::size_t>(cols), -1);
  for (int c = 0; c < cols; ++c) grid.SetCell(c, 0, "");
  for (const ColumnDef& s : columns) {
    grid.SetCell(s.col, 0, std::string(s.header));
    grid.col_widths[static_cast<std::size_t>(s.col)] = special ? s.special_width : s.width;
  }
  grid.row_heights.assign(1, header_height);
  grid.font_name = "ＭＳ Ｐゴシック"_sj;
  grid.font_pixels = 12;
}

}  // namespace

// ---- the race key ---------------------------------------------------------------------------------------

StoredTrackAndDistance ReadTrackAndDistance(const CardRaceKey& race, bool special) {
  if (special) {
    const std::string tk = FindTKRecord(race.year, race.month_day, race.jyo_cd, race.race_num);
    return {GetTKField(tk, "TrackCD"), GetTKField(tk, "Kyori")};
  }
  const std::string ra = FindRARecord(race.year, race.month_day, race.jyo_cd, race.race_num);
  return {GetRAField(ra, "TrackCD"), GetRAField(ra, "Kyori")};
}

CardRaceKey SplitRaceKey(std::string_view key) {
  return CardRaceKey{Copy(key, 1, 4), Copy(key, 5, 4), Copy(key, 9, 2), Copy(key, 11, 2)};
}

CardRaceKey CardRaceKeyFromLabels(std::string_view lbl_date, std::string_view lbl_race_num,
                                  std::string_view lbl_h_time) {
  const std::string date = TrimSpaces(lbl_date);
  std::string name = Copy(lbl_race_num, 1, 4);
  if (lbl_h_time == kNoStartTime) {
    static constexpr std::pair<std::string_view, std::string_view> kLocalAtJra[] = {
        {"札幌"_sjv, "札チ"_sjv}, {"函館"_sjv, "函チ"_sjv}, {"新潟"_sjv, "新チ"_sjv}, {"中京"_sjv, "中チ"_sjv}};
    for (const auto& [jra, local] : kLocalAtJra)
      if (name == jra) name = std::string(local);
  }
  return CardRaceKey{Copy(date, 1, 4), Copy(date, 5, 4), CourseNameToCode(name),
                     Copy(TrimSpaces(lbl_race_num), 5, 2)};
}

std::string HeaderCourseName(std::string_view jyo_cd) {
  std::string name = CourseCodeToName(jyo_cd);
  static constexpr std::pair<std::string_view, std::string_view> kShownAs[] = {
      {"札チ"_sjv, "札幌"_sjv}, {"函チ"_sjv, "函館"_sjv}, {"新チ"_sjv, "新潟"_sjv}, {"中チ"_sjv, "中京"_sjv}};
  for (const auto& [local, jra] : kShownAs)
    if (name == local) return std::string(jra);
  return name;
}

void PublishAsActiveCard(const RaceCard& card) {
  ActiveCard.stgUmaList = &card.stgUmaList;
  ActiveCard.lbl_Date = &card.lbl_Date;
  ActiveCard.lbl_RaceNum = &card.lbl_RaceNum;
  ActiveCard.lbl_RaceName = &card.lbl_RaceName;
  ActiveCard.lbl_h_time = &card.lbl_h_time;
  ActiveCard.lbl_Crs = &card.lbl_Crs;
  ActiveCard.lbl_biko = &card.lbl_biko;
  ActiveCard.lbl_cls3f = &card.lbl_cls3f;
  ActiveCard.lbl_ave3f = &card.lbl_ave3f;
  ActiveCard.lbl_pos = &card.lbl_pos;
  ActiveCard.lbl_pace = &card.lbl_pace;
}

CardRaceKey GetCardRaceKey(const RaceCard& card) {
  if (!card.loaded_key.empty()) return card.loaded_key;
  return CardRaceKeyFromLabels(card.lbl_Date, card.lbl_RaceNum, card.lbl_h_time);
}

// ---- the card and its grids ---------------------------------------------------------------------------------

RaceCard::RaceCard() {
  SetupRunnerGrid(*this);
  SetupSubGrids(*this);
  SetupOddsAndBetGrids(*this);
  odds.OddsKind = kOddsKindWinPlace;
  ResetBetCaptions(*this);
}

void SetupRunnerGrid(RaceCard& card) {
  Grid& g = card.stgUmaList;
  const bool sp = card.special;
  const std::vector<ColumnDef> runner_columns = {
      {0, "枠"_sjv, 14, 14},          {1, "番"_sjv, 15, 15},          {2, " PC ", 16, 16},
      {3, " US ", 16, -1},            {4, " 馬名"_sjv, 100, 100},     {6, "性齢"_sjv, 25, 25},
      {7, "斤"_sjv, 22, 22},          {9, " 騎手"_sjv, 50, 50},       {12, " 調教師"_sjv, 50, 50},
      {14, "単勝"_sjv, 28, 28},       {15, "体重"_sjv, 25, 25},       {16, "増減"_sjv, 22, 22},
      {17, " ５走前"_sjv, 71, 71},    {20, " ４走前"_sjv, 71, 71},    {23, " ３走前"_sjv, 71, 71},
      {26, " ２走前"_sjv, 71, 71},    {29, " 前走"_sjv, 71, 71},      {32, "位 "_sjv, 19, 19},
      {33, "S3 ", 19, 19},            {34, "指 "_sjv, 19, 19},
  };
  const int rows = std::max(g.row_count(), 2);
  ApplyColumns(g, kRunnerGridColumns, rows, runner_columns, sp, kRunnerHeaderHeight);
  g.default_row_height = kRunnerRowHeight;
  g.draw_rule = [&card](const Grid& grid, int col, int row) { return RunnerCellStyle(card, grid, col, row); };
}

void ApplyRunnerIdentityColours(const Grid& grid, int col, int row, CellStyle& style) {
  if (col == kRcFrame) {
    ApplyFrameStyle(grid.Cell(col, row), style);
  } else if (col == kRcFutan) {
    if (!grid.Cell(kRcFutanChanged, row).empty()) style.font_color = kCardChangedColor;
  } else if (col == kRcJockey) {
    if (!grid.Cell(kRcJockeyChanged, row).empty()) style.font_color = kCardChangedColor;
  }
}

CellStyle RunnerCellStyle(const RaceCard& card, const Grid& grid, int col, int row) {
  CellStyle s;
  if (row < grid.fixed_rows) {
    s.align = (col <= 3 || col == 7 || (col >= 14 && col <= 16)) ? CellStyle::kCenter : CellStyle::kLeft;
    return s;
  }
  ApplyRunnerIdentityColours(grid, col, row, s);
  const bool past_run = col >= 17 && col <= 29 && (col - 17) % 3 == 0;
  if (past_run) {
    const std::string& cell = grid.Cell(col, row);
    std::string place = Trim(Copy(cell, 10, 2));
    if (place.size() == 1) place = "0" + place;
    if (PastRunColourMode == "1") {
      s.background = PlaceColor(place);
    } else if (PastRunColourMode == "2") {
      if (TrimSpaces(Copy(cell, 5, 2)) == Copy(card.lbl_Crs, 1, 2)) s.background = PlaceColor(place);
    }
    s.fixed_pitch = true;
    s.align = CellStyle::kLeft;
    return s;
  }
  if (col <= 3 || col == 7 || (col >= 14 && col <= 16)) s.align = CellStyle::kCenter;
  else if (col >= 32 && col <= 34) s.align = CellStyle::kRight;
  else s.align = CellStyle::kLeft;
  return s;
}

void SetupSubGrids(RaceCard& card) {
  const bool sp = card.special;
  // The pages keep the rows a load gave them.
  const auto rows = [](const Grid& g) { return std::max(g.row_count(), 2); };
  ApplyColumns(card.stgSubList1, 27, rows(card.stgSubList1),
               {{0, "枠番"_sjv, 14, 14},     {1, "馬番"_sjv, 15, 15},      {2, "PC", 18, 18},
                {3, "US", 18, -1},           {4, "馬名"_sjv, 100, 100},    {6, "性齢"_sjv, 27, 27},
                {7, "斤"_sjv, 22, 22},       {9, "騎手"_sjv, 50, -1},      {12, "単勝"_sjv, 28, -1},
                {13, "毛色"_sjv, 27, 27},    {14, "父名"_sjv, 104, 114},   {16, "母名"_sjv, 104, 114},
                {18, "母父"_sjv, 104, 114},  {20, "服色"_sjv, 25, 25},     {21, "馬主名"_sjv, 120, 152},
                {24, "生産者名"_sjv, 120, 152}, {26, "指"_sjv, 20, 20}},
               sp, 15);
  std::vector<ColumnDef> list2 = {{0, "枠番"_sjv, 14, 14},  {1, "馬番"_sjv, 15, 15},  {2, "PC", 18, 18},
                                {3, "US", 18, -1},        {4, "馬名"_sjv, 100, 100}, {6, "性齢"_sjv, 27, 27},
                                {7, "斤"_sjv, 22, 22},    {9, "騎手"_sjv, 50, -1},   {12, "単勝"_sjv, 28, -1},
                                {13, "当該騎手"_sjv, 86, 86}, {14, "", 86, 86},      {15, "", 86, 86},
                                {16, "", 86, 86},         {17, "", 86, 86},          {19, "", 86, 86},
                                {20, "指"_sjv, 20, 20}};
  // Column 18 shows only when the condition-records page gave it a heading.
  const std::string heading18 = card.stgSubList2.Cell(18, 0);
  if (!heading18.empty()) list2.push_back({18, "", 86, 86});
  std::vector<std::string> kept_headings;
  for (int c = 14; c <= 19; ++c) kept_headings.push_back(card.stgSubList2.Cell(c, 0));
  ApplyColumns(card.stgSubList2, 21, rows(card.stgSubList2), list2, sp, 15);
  for (int c = 14; c <= 19; ++c) card.stgSubList2.SetCell(c, 0, kept_headings[static_cast<std::size_t>(c - 14)]);
  ApplyColumns(card.stgSubList3, 23, rows(card.stgSubList3),
               {{0, "枠"_sjv, 14, 14},       {1, "番"_sjv, 15, 15},       {2, "PC", 18, 18},
                {3, "US", 18, -1},           {4, "馬名"_sjv, 100, 100},   {6, "性齢"_sjv, 27, 27},
                {7, "斤"_sjv, 22, 22},       {9, "騎手"_sjv, 50, -1},     {12, "調教師"_sjv, 50, 50},
                {14, "単勝"_sjv, 28, 28},    {15, "体重"_sjv, 25, 25},    {16, "増減"_sjv, 22, 22},
                {17, "毛色"_sjv, 27, 27},    {18, "賞金"_sjv, 35, 35},    {19, "映像"_sjv, 30, 30},
                {20, "調教日付"_sjv, 80, 80}, {22, "指 "_sjv, 20, 20}},
               sp, 15);
  ApplyColumns(card.stgCancel, 4, rows(card.stgCancel), {{0, "馬番"_sjv, 40, 40}, {1, "内訳"_sjv, 40, 40}, {2, "馬名"_sjv, 200, 200}},
               sp, 0);
  card.stgCancel.row_heights.clear();
  ApplyColumns(card.stgChange, 7, rows(card.stgChange),
               {{0, "馬番"_sjv, 40, 40}, {1, "変更前"_sjv, 120, 120}, {3, "斤量"_sjv, 40, 40},
                {4, "変更後"_sjv, 120, 120}, {6, "斤量"_sjv, 40, 40}},
               sp, 15);
  for (Grid* changes : {&card.stgCancel, &card.stgChange}) {
    changes->default_row_height = 20;
    changes->font_pixels = 15;
  }
  ApplyColumns(card.stgIdxList, 37, rows(card.stgIdxList),
               {{0, "枠"_sjv, 14, 14},          {1, "番"_sjv, 15, 15},         {2, "PC", 18, 18},
                {3, "US", 18, -1},              {4, " 馬名"_sjv, 100, 100},    {6, "性齢"_sjv, 27, 27},
                {7, "斤"_sjv, 22, 22},          {9, " 騎手"_sjv, 52, -1},      {12, "単勝"_sjv, 28, 28},
                {13, "RW平均"_sjv, 50, 50},     {15, "RW直近"_sjv, 50, 50},    {17, "RW最大"_sjv, 50, 50},
                {19, "LS平均"_sjv, 50, 50},     {21, "LS直近"_sjv, 50, 50},    {23, "LS最大"_sjv, 50, 50},
                {25, " 総合平均"_sjv, 55, 55},  {27, " 総合直近"_sjv, 55, 55}, {29, " 総合最大"_sjv, 55, 55},
                {31, " 位"_sjv, 25, 25},        {33, " S3", 25, 25}},
               sp, 15);
  // The bet panel's tickets stay: its fill gave the grids their row counts.
  for (Grid* bets : {&card.stgUmaren, &card.stgUmatan1, &card.stgUmatan2, &card.stgRenfuku}) {
    const int rows = bets->row_count() > 1 ? bets->row_count() : 6;
    ApplyColumns(*bets, 3, rows, {{0, "組番"_sjv, 38, 38}, {1, "オッズ"_sjv, 38, 38}, {2, "*", 16, 16}}, sp, 15);
    bets->default_row_height = 12;
  }
  card.stgTanfuku.SetSize(13, 2);
  card.stgTanfuku.fixed_rows = 1;
  card.stgTanfuku.col_widths.assign(13, 36);
  card.stgWakuren.SetSize(9, 9);
  card.stgWakuren.fixed_rows = 0;
  card.stgWakuren.col_widths.assign(9, 44);
  card.stgOddsList.SetSize(2, 2);
  card.stgOddsList.fixed_rows = 1;
  card.stgOddsList.fixed_cols = 1;
  card.stgOddsList.font_name = "ＭＳ ゴシック"_sj;
  card.stg_Kumi.SetSize(2, 2);
  card.stg_Kumi2.SetSize(9, 9);
}

// ---- the header ---------------------------------------------------------------------------------------------

void ClearRaceHeader(RaceCard& card) {
  for (std::string* label : {&card.lbl_Date, &card.lbl_RaceNum, &card.lbl_RaceName, &card.lbl_h_time,
                             &card.lbl_Crs, &card.lbl_biko, &card.lbl_WeBa, &card.lbl_cls3f, &card.lbl_ave3f,
                             &card.lbl_pos, &card.lbl_pace, &card.lbl_Cancel, &card.lbl_ShName})
    label->clear();
  card.cancel_shown = false;
  card.course_changed = false;
  card.start_time_changed = false;
  card.loaded_key = CardRaceKey{};
}

std::string CourseLabelText(std::string_view track_cd, std::string_view kyori) {
  std::string text = TrackDistanceText(track_cd, kyori);
  if (track_cd == "12" || track_cd == "16" || track_cd == "18" || track_cd == "22") text += "外"_sj;
  else if (track_cd == "10" || track_cd == "29") text += "直"_sj;
  return text;
}

std::string StartTimeLabel(std::string_view hasso_time) {
  if (hasso_time == "0000") return std::string(kNoStartTime);
  return Copy(hasso_time, 1, 2) + "："_sj + Copy(hasso_time, 3, 2);
}

std::string WeatherGoingText(std::string_view track_cd, std::string_view tenko_cd, std::string_view siba_baba_cd,
                             std::string_view dirt_baba_cd) {
  const int track = StrToIntDef(track_cd, 0);
  std::string going;
  if (track >= 10 && track <= 22) {
    going = "芝："_sj + GoingText(siba_baba_cd);
  } else if (track >= 23 && track <= 29) {
    going = "ダ："_sj + GoingText(dirt_baba_cd);
  } else if (track == 52) {
    going = "芝:"_sj + PadRight(GoingText(siba_baba_cd), 3) + "ダ:"_sj + PadRight(GoingText(dirt_baba_cd), 3);
  } else if (track == 51 || (track >= 53 && track <= 59)) {
    going = "芝"_sj + GoingText(siba_baba_cd);
  }
  if (going.empty()) return "";
  return "天候："_sj + PadRight(WeatherText(tenko_cd), 5) + going;
}

HeaderNames RaceHeaderNames(std::string_view hondai_in, std::string_view nkai, std::string_view ryakusyo6_in,
                            std::string_view grade_cd, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                            std::string_view track_cd, std::string_view date_ymd) {
  std::string grade = GradeText(jyoken_cd5, grade_cd, ryakusyo6_in);
  if (grade == "OPEN" || grade == "L") grade = RaceClassText(syubetu_cd, jyoken_cd5, date_ymd);
  const std::string hondai(hondai_in);
  const std::string ryakusyo6(ryakusyo6_in);
  HeaderNames out;
  if (hondai.empty()) {
    out.name = RaceClassLongText(syubetu_cd, jyoken_cd5, date_ymd);
    out.short_name = RaceClassText(syubetu_cd, jyoken_cd5, date_ymd);
    return out;
  }
  const int running_number = StrToIntDef(nkai, 0);
  if (running_number >= 1) {
    out.name = "第"_sj + IntToStr(running_number) + "回 "_sj + hondai + "(" + grade + ")";
    out.short_name = ryakusyo6 + "(" + grade + ")";
    return out;
  }
  if (StrToIntDef(track_cd, 0) <= 10) {
    if (Contains(grade, "万"_sjv) || Contains(grade, "OPEN")) {
      out.name = hondai;
      out.short_name = ryakusyo6;
    } else if (!TrimSpaces(grade).empty()) {
      out.name = hondai + "(" + grade + ")";
      out.short_name = ryakusyo6 + "(" + grade + ")";
    } else {
      out.name = hondai;
      out.short_name = ryakusyo6;
    }
    return out;
  }
  const std::string name = TrimSpaces(ReplaceAll(ReplaceAll(hondai, "（"_sjv, "("), "）"_sjv, ")"));
  std::string short_name = TrimSpaces(ReplaceAll(ryakusyo6, "（"_sjv, "("));
  if (const std::size_t bracket = short_name.find('('); bracket != std::string::npos)
    short_name.erase(bracket);
  if (TrimSpaces(grade).empty()) {
    out.name = name;
    out.short_name = short_name;
    return out;
  }
  std::string mark;
  if (grade_cd == "A") {
    const int year = StrToIntDef(Copy(date_ymd, 1, 4), 0);
    mark = (short_name == "東京大賞典"_sjv && year >= 2011) ? "(G1)" : "(Jpn1)";
  } else if (grade_cd == "B") {
    mark = "(Jpn2)";
  } else if (grade_cd == "C") {
    mark = "(Jpn3)";
  } else if (grade_cd == "D") {
    mark = "(重賞)"_sj;
  }
  if (grade_cd == "L") {
    out.name = name + "(L)";
    out.short_name = short_name + "(L)";
  } else {
    out.name = name;
    out.short_name = short_name + mark;
  }
  return out;
}

void FillRaceHeader(RaceCard& card, std::string_view caller_name, std::string_view year,
                    std::string_view month_day, std::string_view jyo_cd, std::string_view race_num) {
  if (TrimSpaces(caller_name).empty()) {
    card.lbl_cls3f.clear();
    card.lbl_ave3f.clear();
    card.lbl_pos.clear();
    card.lbl_pace.clear();
  }
  const std::string date = std::string(year) + std::string(month_day);
  if (card.tgt_mark_visible) card.tgt_mark_enabled = IsJraCourse(jyo_cd);
  const std::string course_name = HeaderCourseName(jyo_cd);
  const CardRaceKey key{std::string(year), std::string(month_day), std::string(jyo_cd), std::string(race_num)};

  const std::string path = card.special ? TkFilePath(year, month_day) : RaFilePath(year, month_day, jyo_cd);

  // Every field empty when the race has no line; a TK line has no start time, weather or going.
  std::string hondai, nkai, ryakusyo6, grade_cd, syubetu_cd, kigo_cd, jyuryo_cd, jyoken_cd5, kyori, track_cd;
  std::string hasso, kyori_before, track_before, hasso_before, tenko, siba, dirt;
  if (card.special) {
    hasso = "0000";
    kyori_before = "0000";
    track_before = "00";
    hasso_before = "0000";
  }
  auto get = [&card](std::string_view line, std::string_view name) {
    return card.special ? Tk(line, name) : Ra(line, name);
  };
  // The last line of the race holds.
  ForEachRaceLine(path, card.special ? TkLayout().line_length : RaLayout().line_length,
                  card.special ? "レースの特別登録 (TK)"_sjv : "レースの詳細 (RA)"_sjv, key,
                  false, [&](std::string_view line) {
    if (get(line, "Year") != year || get(line, "MonthDay") != month_day || get(line, "JyoCD") != jyo_cd ||
        get(line, "RaceNum") != race_num)
      return;
    hondai = get(line, "Hondai");
    nkai = get(line, "Nkai");
    ryakusyo6 = get(line, "Ryakusyo6");
    grade_cd = get(line, "GradeCD");
    syubetu_cd = get(line, "SyubetuCD");
    kigo_cd = get(line, "KigoCD");
    jyuryo_cd = get(line, "JyuryoCD");
    jyoken_cd5 = get(line, "JyokenCD5");
    kyori = get(line, "Kyori");
    track_cd = get(line, "TrackCD");
    if (!card.special) {
      hasso = Ra(line, "HassoTime");
      kyori_before = Ra(line, "KyoriBefore");
      track_before = Ra(line, "TrackCDBefore");
      hasso_before = Ra(line, "HassoTimeBefore");
      tenko = Ra(line, "TenkoCD");
      siba = Ra(line, "SibaBabaCD");
      dirt = Ra(line, "DirtBabaCD");
    }
  });

  const HeaderNames names =
      RaceHeaderNames(hondai, nkai, ryakusyo6, grade_cd, syubetu_cd, jyoken_cd5, track_cd, date);
  card.lbl_Date = date;
  card.lbl_RaceNum = course_name + std::string(race_num) + "R";
  card.lbl_RaceName = names.name;
  card.lbl_biko = RaceClassLongText(syubetu_cd, jyoken_cd5, date) + " " + WeightRuleText(jyuryo_cd) + " " +
                  SexLimitText(kigo_cd) + RaceSymbolText(kigo_cd);
  card.lbl_WeBa = WeatherGoingText(track_cd, tenko, siba, dirt);
  card.lbl_ShName = names.short_name;
  card.course_changed = kyori_before != "0000" || track_before != "00";
  card.lbl_Crs = CourseLabelText(track_cd, kyori);
  card.start_time_changed = hasso_before != "0000";
  card.lbl_h_time = StartTimeLabel(hasso);
  card.odds_tab_visible = hasso != "0000";
  card.loaded_key = key;
}

RaceCodes ReadRaceCodes(const RaceCard& card, const CardRaceKey& key) {
  RaceCodes c;
  if (card.special) {
    const std::string line = FindTKRecord(key.year, key.month_day, key.jyo_cd, key.race_num);
    c.GradeCD = Tk(line, "GradeCD");
    c.JyokenCD5 = Tk(line, "JyokenCD5");
    c.SyubetuCD = Tk(line, "SyubetuCD");
    c.JyuryoCD = Tk(line, "JyuryoCD");
    c.KigoCD = Tk(line, "KigoCD");
    c.Ryakusyo6 = Tk(line, "Ryakusyo6");
  } else {
    const std::string line = FindRARecord(key.year, key.month_day, key.jyo_cd, key.race_num);
    c.GradeCD = Ra(line, "GradeCD");
    c.JyokenCD5 = Ra(line, "JyokenCD5");
    c.SyubetuCD = Ra(line, "SyubetuCD");
    c.JyuryoCD = Ra(line, "JyuryoCD");
    c.KigoCD = Ra(line, "KigoCD");
    c.Ryakusyo6 = Ra(line, "Ryakusyo6");
  }
  return c;
}

// ---- cell rules ---------------------------------------------------------------------------------------------

std::string OddsCellText(std::string_view odds, std::string_view ijyo_cd, bool race_cancelled) {
  std::string text;
  if (StrToIntDef(odds, 0) != 0)
    text = IntToStr(StrToIntDef(Copy(odds, 1, 3), 0)) + "." + IntToStr(StrToIntDef(Copy(odds, 4, 1), 0));
  if (ijyo_cd == "1") return "取消"_sj;
  if (ijyo_cd == "2" || ijyo_cd == "3") return "除外"_sj;
  if (odds == "----") return "取消"_sj;
  if (odds == "****") return "除外"_sj;
  if (race_cancelled) return "";
  return text;
}

std::string FutanCellText(std::string_view futan, std::string_view futan_before) {
  int tenths = StrToIntDef(futan, 0);
  if (tenths == 0) tenths = StrToIntDef(futan_before, 0);
  if (tenths == 0) return "";
  return TenthsShort(tenths);
}

std::string CardSexText(std::string_view sex_cd) {
  std::string text = SexText(sex_cd);
  if (text == "ｾﾝ"_sjv) text = "セ"_sj;
  if (text.empty()) text = "**";
  return text;
}

std::string SexAgeText(std::string_view sex_cd, std::string_view age) {
  const int years = StrToIntDef(age, 0);
  return CardSexText(sex_cd) + (years < 1 ? std::string("??") : IntToStr(years));
}

BodyWeightCells BodyWeightCellTexts(std::string_view ba_taijyu, std::string_view zogen_fugo,
                                    std::string_view zogen_sa, std::string_view tozai_cd) {
  if (ba_taijyu.empty()) return {"", ""};
  if (ba_taijyu == "000") return {"---", "--"};
  if (ba_taijyu == "999") return {"計不"_sj, "--"};
  BodyWeightCells cells{std::string(ba_taijyu), ""};
  if (zogen_sa == "999") cells.change = "--";
  else if (zogen_sa.empty()) cells.change = (tozai_cd == "1" || tozai_cd == "2") ? "初"_sj : "--";
  else cells.change = std::string(zogen_fugo) + IntToStr(StrToIntDef(zogen_sa, 0));
  return cells;
}

std::string NewcomerHintText(std::string_view summary) {
  auto part = [summary](int from) { return StrToIntDef(TrimSpaces(Copy(summary, from, 4)), -1); };
  auto grade = [](int v) -> std::string {
    if (v >= 25) return "Ａ"_sj;
    if (v >= 15) return "Ｂ"_sj;
    if (v >= 5) return "Ｃ"_sj;
    if (v >= 1) return "Ｄ"_sj;
    return "--";
  };
  const int jockey = part(1), sire = part(5), broodmare_sire = part(9), base = part(13);
  std::string base_text;
  if (base < 0) base_text = "**";
  else if (base < 100) base_text = PadLeft(IntToStr(base), 2);
  else base_text = "99";
  return "基:"_sj + base_text + " 騎:"_sj + grade(jockey) + "\r\n" + "父:"_sj + grade(sire) + " BM:" +
         grade(broodmare_sire);
}

std::string EvaluationCourseText(std::string_view lbl_crs) {
  const std::string first = Copy(lbl_crs, 1, 2);
  if (first == "芝"_sjv) return "芝"_sj + Copy(lbl_crs, 3, 4) + Trim(Copy(lbl_crs, 8, 2));
  if (first == "ダ"_sjv) return "ダ"_sj + Copy(lbl_crs, 7, 4);
  if (first == "障"_sjv) return "障"_sj + Copy(lbl_crs, 5, 4);
  return std::string(lbl_crs);
}

std::string EvaluationGoingText(std::string_view lbl_weba) {
  return TrimSpaces(Copy(TrimSpaces(lbl_weba), 16, 4));
}

// ---- loading ------------------------------------------------------------------------------------------------

bool RaceCardFillBusy() { return fill_depth > 0; }
RaceCardFillTurn::RaceCardFillTurn() { ++fill_depth; }
RaceCardFillTurn::~RaceCardFillTurn() { --fill_depth; }

CardRaceKey ResolveLoadKey(const RaceCard& card) {
  CardRaceKey key;
  if (CardFromRaceList || CardFromSpecialEntries) {
    key = SplitRaceKey(
        RaceListSelectedRace(CardFromSpecialEntries ? RaceListPage::kRegistrations : RaceListPage::kRaces));
    CardDate = key.year + key.month_day;
  } else if (OpenCardByKey) {
    key = CardRaceKey{OpenCardYear, OpenCardMonthDay, OpenCardJyoCD, OpenCardRaceNum};
    CardDate = key.year + key.month_day;
    OpenCardByKey = false;
    OpenCardYear.clear();
    OpenCardMonthDay.clear();
    OpenCardJyoCD.clear();
    OpenCardRaceNum.clear();
  } else if (!GotoCardDate.empty()) {
    key = CardRaceKey{Copy(GotoCardDate, 1, 4), Copy(GotoCardDate, 5, 4), GotoCardJyoCD, GotoCardRaceNum};
    CardDate = key.year + key.month_day;
    GotoCardDate.clear();
    GotoCardJyoCD.clear();
    GotoCardRaceNum.clear();
  } else {
    key = GetCardRaceKey(card);
    CardDate = TrimSpaces(card.lbl_Date);
  }
  return key;
}

// The table's values, odds and popularity are not kept past a fill; the arrays keep their length, and the
// horse keys and summaries stay for the pages that read them later.
void EmptyFilledValues() {
  for (auto& col : RaceCardValues) std::fill(col.begin(), col.end(), std::string());
  std::fill(RaceCardOdds.begin(), RaceCardOdds.end(), std::string());
  std::fill(RaceCardPopularity.begin(), RaceCardPopularity.end(), std::string());
}

namespace {

// One runner as the grid shows it, from an SE line or a nominee item of a TK line.
struct RunnerFields {
  std::string Wakuban, Umaban, KettoNum, Bamei, SexCD, Barei, TozaiCD, Futan, KisyuRyakusyo, KisyuCode;
  std::string ChokyosiRyakusyo, ChokyosiCode, BanusiCode, BaTaijyu, ZogenFugo, ZogenSa, IJyoCD, Odds;
  std::string FutanBefore, KisyuRyakusyoBefore, TrackCD, Kyori, UserYoso, SyubetuCD, KisyuCodeBefore, Ninki;
};

RunnerFields FromSeLine(std::string_view line, std::string_view jyo_cd) {
  RunnerFields f;
  f.Wakuban = Se(line, "Wakuban");
  f.Umaban = Se(line, "Umaban");
  f.KettoNum = Se(line, "KettoNum");
  f.Bamei = Se(line, "Bamei");
  f.SexCD = Se(line, "SexCD");
  f.Barei = Se(line, "Barei");
  f.TozaiCD = Se(line, "TozaiCD");
  f.Futan = Se(line, "Futan");
  f.KisyuRyakusyo = Se(line, "KisyuRyakusyo");
  f.KisyuCode = Se(line, "KisyuCode");
  f.ChokyosiRyakusyo = Se(line, "ChokyosiRyakusyo");
  f.ChokyosiCode = Se(line, "ChokyosiCode");
  f.BanusiCode = Se(line, "BanusiCode");
  f.BaTaijyu = Se(line, "BaTaijyu");
  f.ZogenFugo = Se(line, "ZogenFugo");
  f.ZogenSa = Se(line, "ZogenSa");
  f.IJyoCD = Se(line, "IJyoCD");
  f.Odds = Se(line, "Odds");
  f.FutanBefore = Se(line, "FutanBefore");
  f.KisyuRyakusyoBefore = Se(line, "KisyuRyakusyoBefore");
  f.TrackCD = Se(line, "TrackCD");
  f.Kyori = Se(line, "Kyori");
  f.UserYoso = Se(line, "UserYoso");
  f.SyubetuCD = Se(line, "SyubetuCD");
  f.KisyuCodeBefore = Se(line, "KisyuCodeBefore");
  f.Ninki = Se(line, "Ninki");
  if (Num(jyo_cd) > 10) {
    if (StrToIntDef(f.BanusiCode, 0) == 0)
      f.BanusiCode = TrimSpaces(GetUMField(FindUMRecord(f.KettoNum), "BanusiCode"));
    f.KisyuRyakusyo = NormalizeJockeyName(f.KisyuRyakusyo);
    f.ChokyosiRyakusyo = NormalizeKanjiVariants(f.ChokyosiRyakusyo);
  }
  return f;
}

RunnerFields FromNomineeItem(std::string_view item, int row, const CardRaceKey& key, std::string_view tk_line) {
  RunnerFields f;
  f.KettoNum = TrimSpaces(Copy(item, 4, 10));
  f.Bamei = TrimSpaces(Copy(item, 14, 36));
  f.SexCD = TrimSpaces(Copy(item, 52, 1));
  f.ChokyosiCode = TrimSpaces(Copy(item, 54, 5));
  f.ChokyosiRyakusyo = TrimSpaces(Copy(item, 59, 8));
  f.Futan = TrimSpaces(Copy(item, 67, 3));
  f.Wakuban = "0";
  f.Umaban = IntToStr(row);  // renumbered by row once the nominees are in name order
  f.KisyuCode = "00000";
  f.IJyoCD = "0";
  f.TrackCD = Tk(tk_line, "TrackCD");
  f.Kyori = Tk(tk_line, "Kyori");
  f.SyubetuCD = Tk(tk_line, "SyubetuCD");

  // The horse's latest run on or before the race day fills what the nomination leaves out.
  const std::string race_date = key.year + key.month_day;
  const std::string index = GetHorseRaceIndex(f.KettoNum);
  std::string run;
  for (std::size_t pos = 0; pos + 10 <= index.size(); pos += 10) {
    const std::string entry = index.substr(pos, 10);
    if (entry.substr(0, 8) <= race_date) {
      run = FindSERecordByDayHorse(entry.substr(0, 4), entry.substr(4, 4), entry.substr(8, 2), f.KettoNum);
      break;
    }
  }
  std::string birth_source = f.KettoNum;
  if (!run.empty()) {
    if (StrToIntDef(f.SexCD, 0) == 0) f.SexCD = Se(run, "SexCD");
    if (StrToIntDef(f.ChokyosiCode, 0) == 0) {
      f.ChokyosiRyakusyo = Se(run, "ChokyosiRyakusyo");
      f.ChokyosiCode = Se(run, "ChokyosiCode");
    }
    f.BanusiCode = Se(run, "BanusiCode");
    f.TozaiCD = Se(run, "TozaiCD");
    if (StrToIntDef(f.KettoNum, 0) == 0) birth_source = Se(run, "KettoNum");
  }
  if (StrToIntDef(f.BanusiCode, 0) == 0 || StrToIntDef(f.TozaiCD, 0) == 0) {
    const std::string um = FindUMRecord(f.KettoNum);
    if (!um.empty()) {
      if (StrToIntDef(f.BanusiCode, 0) == 0) f.BanusiCode = TrimSpaces(GetUMField(um, "BanusiCode"));
      if (StrToIntDef(f.TozaiCD, 0) == 0) f.TozaiCD = TrimSpaces(GetUMField(um, "TozaiCD"));
    }
  }
  if (f.TozaiCD.empty() || f.TozaiCD == "0") f.TozaiCD = "4";
  const int birth_year = StrToIntDef(Copy(birth_source, 1, 4), 0);
  f.Barei = birth_year < 1 ? std::string("**") : IntToStr(StrToIntDef(key.year, 0) - birth_year);
  return f;
}

// The race's runner lines (SE) or nominee items (TK) in grid order; `numbered` tells whether the draw is
// known.
std::vector<RunnerFields> ReadRunners(const RaceCard& card, const CardRaceKey& key, std::string_view data_kubun,
                                      int n, bool& numbered) {
  std::vector<RunnerFields> runners;
  numbered = false;
  if (card.special) {
    // The first line of the race holds.
    std::string line;
    bool have_line = false;
    ForEachRaceLine(TkFilePath(key.year, key.month_day), TkLayout().line_length,
                    "レースの特別登録 (TK)"_sjv, key, false, [&](std::string_view l) {
      if (!have_line && Tk(l, "Year") == key.year && Tk(l, "MonthDay") == key.month_day &&
          Tk(l, "JyoCD") == key.jyo_cd && Tk(l, "RaceNum") == key.race_num) {
        line = std::string(l);
        have_line = true;
      }
    });
    for (int i = 0; i < n && i < 300; ++i)
      runners.push_back(FromNomineeItem(GetTKField(line, "TokuUmaInfo", i), i + 1, key, line));
  } else {
    std::vector<std::string> lines;
    ForEachRaceLine(SeFilePath(key.year, key.month_day, key.jyo_cd), kSeLineLength, "レースの出走馬 (SE)"_sjv,
                    key, true, [&](std::string_view line) {
      if (Se(line, "Year") != key.year || Se(line, "MonthDay") != key.month_day ||
          Se(line, "JyoCD") != key.jyo_cd || Se(line, "RaceNum") != key.race_num)
        return;
      if (Se(line, "Umaban") != "00") numbered = true;
      else if (data_kubun != "1") return;
      lines.emplace_back(line);
    });
    for (const std::string& line : lines) runners.push_back(FromSeLine(line, key.jyo_cd));
  }
  // Equal keys keep their file order.
  if (numbered && !card.special) {
    std::stable_sort(runners.begin(), runners.end(),
                     [](const RunnerFields& a, const RunnerFields& b) { return a.Umaban < b.Umaban; });
  } else {
    std::stable_sort(runners.begin(), runners.end(),
                     [](const RunnerFields& a, const RunnerFields& b) { return a.Bamei < b.Bamei; });
  }
  // A nominee's number is its row.
  if (card.special)
    for (std::size_t i = 0; i < runners.size(); ++i) runners[i].Umaban = IntToStr(static_cast<std::int64_t>(i) + 1);
  return runners;
}

}  // namespace

void PrepareRunnerRows(RaceCard& card, int n, Progress& progress) {
  Grid& g = card.stgUmaList;
  g.SetRowCount(n + 1);
  g.row_heights.assign(1, kRunnerHeaderHeight);
  for (int r = 1; r <= n; ++r)
    for (int c = 0; c < kRunnerGridColumns; ++c) g.SetCell(c, r, "");
  card.runner_count = n;
  if (n == 0) {
    progress.SetMax(100);
    progress.SetPosition(100);
  } else {
    progress.SetMax(n);
    progress.SetPosition(0);
  }
}

bool FillRunners(RaceCard& card, const CardRaceKey& key, const RaceCodes& codes, Progress& progress,
                 JVLink* jvlink) {
  FillMark in_use;
  Grid& g = card.stgUmaList;
  const std::string& year = key.year;
  const std::string& month_day = key.month_day;
  const std::string& jyo_cd = key.jyo_cd;
  const std::string& race_num = key.race_num;
  const bool jra = IsJraCourse(jyo_cd);

  // How many rows, and the state of the race.
  int n = 0;
  if (card.special) {
    card.data_kubun = "1";
    n = StrToIntDef(Tk(FindTKRecord(year, month_day, jyo_cd, race_num), "TorokuTosu"), 0);
  } else {
    card.data_kubun = GetRaceDataKubun(year, month_day, jyo_cd, race_num);
    n = card.data_kubun == "1" ? CountEntries(year, month_day, jyo_cd, race_num)
                               : CountRunners(year, month_day, jyo_cd, race_num);
  }
  n = std::max(n, 0);
  const bool cancelled = !card.special && IsRaceCancelled(year, month_day, jyo_cd, race_num);

  InitRaceCardArrays("frmMain", n);
  const std::string course_text = EvaluationCourseText(card.lbl_Crs);

  PrepareRunnerRows(card, n, progress);

  bool numbered = false;
  const std::vector<RunnerFields> runners = ReadRunners(card, key, card.data_kubun, n, numbered);

  const int rows = std::min<int>(n, static_cast<int>(runners.size()));
  for (int r = 1; r <= rows; ++r) {
    if (progress.Cancelled()) {
      EmptyFilledValues();
      return false;
    }
    const RunnerFields& f = runners[static_cast<std::size_t>(r - 1)];
    const std::size_t entry = static_cast<std::size_t>(r - 1);

    const int futan = StrToIntDef(f.Futan, 0);
    const int futan_tenths = futan != 0 ? futan : StrToIntDef(f.FutanBefore, 0);
    const std::string futan_kg = futan_tenths == 0 ? std::string() : TenthsShort(futan_tenths);

    g.SetCell(kRcFutanChanged, r, (StrToIntDef(f.FutanBefore, 0) > 0 && f.FutanBefore != f.Futan) ? "*" : "");
    g.SetCell(kRcJockeyChanged, r, f.KisyuRyakusyoBefore.empty() ? "" : "*");
    g.SetCell(kRcOwnerCode, r, f.BanusiCode);
    g.SetCell(kRcSilksPath, r, SilksBitmapPath(f.BanusiCode));

    const std::string odds = OddsCellText(f.Odds, f.IJyoCD, cancelled);
    g.SetCell(kRcOdds, r, odds);
    if (entry < RaceCardOdds.size()) RaceCardOdds[entry] = odds;

    const std::string sex_age = SexAgeText(f.SexCD, f.Barei);

    g.SetCell(kRcFrame, r, (numbered && !card.special) ? f.Wakuban : "仮"_sj);
    g.SetCell(kRcUmaban, r, f.Umaban);
    g.SetCell(kRcName, r, f.Bamei);
    g.SetCell(kRcKettoNum, r, f.KettoNum);
    g.SetCell(kRcSexAge, r, sex_age);
    g.SetCell(kRcFutan, r, futan_kg);
    g.SetCell(kRcJockey, r, card.special ? std::string() : f.KisyuRyakusyo);
    g.SetCell(kRcJockeyCode, r, f.KisyuCode);
    g.SetCell(kRcTrainer, r, f.ChokyosiRyakusyo);
    g.SetCell(kRcTrainerCode, r, f.ChokyosiCode);
    if (entry < RaceCardKettoNums.size()) RaceCardKettoNums[entry] = f.KettoNum;
    g.SetCell(kRcPopularity, r, f.Ninki);
    if (entry < RaceCardPopularity.size()) RaceCardPopularity[entry] = f.Ninki;

    const BodyWeightCells weights = BodyWeightCellTexts(f.BaTaijyu, f.ZogenFugo, f.ZogenSa, f.TozaiCD);
    g.SetCell(kRcBodyWeight, r, weights.weight);
    g.SetCell(kRcWeightChange, r, weights.change);

    // The past-run analysis: 33 values for the hidden columns.
    std::vector<std::string> values = AnalysePastRunItems(
        PastRunTodayOf("frmMain", year, month_day, jyo_cd, f.KettoNum, f.KisyuCode, f.KisyuCodeBefore, f.ChokyosiCode,
                       course_text, futan_kg, f.SyubetuCD, codes.JyokenCD5, codes.GradeCD, codes.JyuryoCD, f.BaTaijyu,
                       f.SexCD, f.TozaiCD, r));
    values.resize(kPastRunRowItems);
    g.SetCell(kRcTableFirst, r, "");
    g.SetCell(kRcTableFirst + 1, r, f.UserYoso);
    for (int i = 0; i < kPastRunRowItems; ++i) {
      std::string& v = values[static_cast<std::size_t>(i)];
      if (TrimView(v).size() != v.size()) v = Trim(v);
      g.SetCell(kRcTableFirst + RunnerTableColumnOfItem(i), r, std::move(v));
    }
    g.SetCell(kRcTableFirst + 25, r, f.Umaban);
    g.SetCell(kRcTableFirst + 30, r, sex_age);

    // Aptitude columns, at the JRA courses only.
    g.SetCell(58, r,
              (UseDistanceAptitude && jra)
                  ? HorseAptitudeText(year, month_day, jyo_cd, race_num, f.KettoNum, f.TrackCD, f.Kyori,
                                      codes.GradeCD)
                  : std::string());
    if (UseJockeyAptitude && jra) {
      const std::string flags =
          JockeyAptitudeFlags(year, month_day, jyo_cd, race_num, f.KettoNum, f.TrackCD, f.Kyori, f.KisyuCode);
      g.SetCell(59, r, Copy(flags, 1, 1));
      g.SetCell(60, r, Copy(flags, 2, 1));
    } else {
      g.SetCell(59, r, "");
      g.SetCell(60, r, "");
    }

    // A change of 0 after a run without a recorded weight says nothing.
    if (g.Cell(kRcWeightChange, r) == "0" && Trim(Copy(Trim(g.Cell(71, r)), 37, 3)).empty())
      g.SetCell(kRcWeightChange, r, "--");

    for (int j = 0; j < kPastRunSlots; ++j) {
      const int col = kPastRunCols[j];
      auto cell = [entry](const TPastRunCells& cells, int slot) {
        const auto& v = cells[static_cast<std::size_t>(slot)];
        return entry < v.size() ? v[entry] : std::string();
      };
      g.SetCell(col, r, cell(RaceCardPastRunTexts, j));
      g.SetCell(col + 1, r, cell(RaceCardPastRunKeys, j));
      g.SetCell(col + 2, r, cell(RaceCardPastRunNotes, j));
    }
    g.SetCell(kRcUsMark, r, f.UserYoso);
    g.SetCell(kRcPosition, r, g.Cell(46, r));
    g.SetCell(kRcS3, r, g.Cell(47, r));
    g.SetCell(kRcTotal, r, g.Cell(48, r));

    progress.Step();
    progress.Pump();
  }

  EvaluateCard(card, key, codes, n);

  // Newcomer hints in the fifth-last run's cell.
  if (jra && (codes.JyokenCD5 == "701" || codes.JyokenCD5 == "702") && n > 0) {
    for (int r = 1; r <= n; ++r) {
      const std::size_t entry = static_cast<std::size_t>(r - 1);
      g.SetCell(kRcPastRunFirst, r,
                NewcomerHintText(entry < RaceCardSummaries.size() ? RaceCardSummaries[entry] : std::string()));
    }
  }

  // Pace labels, for flat races with a start time.
  if (!StartsWith(card.lbl_h_time, "--") && !StartsWith(card.lbl_Crs, "障害"_sjv)) {
    card.lbl_cls3f = "平3F:"_sj + PaceAvg3FText;
    card.lbl_ave3f = "標3F:"_sj + PaceStd3FText;
    card.lbl_pos = "位置:"_sj + PacePositionText;
    card.lbl_pace = "予Ｐ:"_sj + PaceClassText;
  } else {
    card.lbl_cls3f.clear();
    card.lbl_ave3f.clear();
    card.lbl_pos.clear();
    card.lbl_pace.clear();
  }

  if (!card.special) FillBetPanel(card, key);

  // The result button's font.
  if (card.data_kubun == "6" || card.data_kubun == "7" || card.data_kubun == "A")
    card.result_font = ResultButtonFont::kRegular;
  else if (card.data_kubun == "1")
    card.result_font = ResultButtonFont::kUnchanged;
  else
    card.result_font = ResultButtonFont::kBold;

  // Video and course buttons.
  const int version = JVLinkVersionNumber();
  const std::string race_key = key.Text();
  card.crs_button_enabled = version >= 320 && jra &&
                            (StartsWith(card.lbl_Crs, "芝"_sjv) || StartsWith(card.lbl_Crs, "ダ"_sjv));
  card.vtr_button_enabled = version >= 240 && VideoEnabled && jvlink && jvlink->HasRaceVideo(race_key) > 0;
  card.pdk_button_enabled =
      version >= 430 && VideoEnabled && jvlink && jvlink->HasVideoOfKind("01", race_key) > 0;

  SetupSilksGrid(card, card.runner_count);
  EmptyFilledValues();
  return true;
}

void CopyCardToSharedArrays(const Grid& grid, int runner_count) {
  for (int r = 1; r <= runner_count; ++r) {
    const std::size_t entry = static_cast<std::size_t>(r - 1);
    if (entry < RaceCardOdds.size()) RaceCardOdds[entry] = grid.Cell(kRcOdds, r);
    if (entry < RaceCardKettoNums.size()) RaceCardKettoNums[entry] = grid.Cell(kRcKettoNum, r);
    if (entry < RaceCardPopularity.size()) RaceCardPopularity[entry] = grid.Cell(kRcPopularity, r);
    for (int c = 0; c < kRunnerTableColumns; ++c) {
      auto& column = RaceCardValues[static_cast<std::size_t>(c)];
      if (entry < column.size()) column[entry] = grid.Cell(kRcTableFirst + c, r);
    }
  }
}

void EvaluateCard(RaceCard& card, const CardRaceKey& key, const RaceCodes& codes, int runner_count) {
  Grid& g = card.stgUmaList;
  const std::string course_text = EvaluationCourseText(card.lbl_Crs);
  const std::string going_text = EvaluationGoingText(card.lbl_WeBa);
  LoadComputeSettings();
  if (Num(key.jyo_cd) > 10) UseOdds = false;
  CopyCardToSharedArrays(g, runner_count);
  EvaluateRace("frmMain", key.year, key.month_day, key.jyo_cd, key.race_num, course_text, going_text, codes.GradeCD,
               codes.JyokenCD5, codes.SyubetuCD, codes.KigoCD, codes.JyuryoCD, codes.Ryakusyo6);
  if (runner_count < 5) return;
  AssignPredictionMarks("frmMain", key.year, key.month_day, key.jyo_cd, key.race_num, course_text, going_text,
                        codes.GradeCD, codes.JyokenCD5, codes.SyubetuCD, codes.KigoCD, runner_count);
  for (int r = 1; r <= runner_count; ++r) {
    const std::size_t entry = static_cast<std::size_t>(r - 1);
    g.SetCell(kRcPcMark, r, entry < RaceCardValues[0].size() ? RaceCardValues[0][entry] : std::string());
  }
}

void FillHorseWeights(RaceCard& card, const CardRaceKey& key) {
  const std::string path = SeFilePath(key.year, key.month_day, key.jyo_cd);
  if (path.empty()) return;
  std::vector<std::string> lines;
  std::string bytes;
  const LineFilter filter = RaceLineFilter(key, true, bytes);
  ScanFixedLines(
      path, kSeLineLength,
      [&](std::string_view line) {
        if (Se(line, "Year") == key.year && Se(line, "MonthDay") == key.month_day && Se(line, "JyoCD") == key.jyo_cd &&
            Se(line, "RaceNum") == key.race_num && Se(line, "Umaban") != "00")
          lines.emplace_back(line);
        return false;
      },
      filter);
  std::stable_sort(lines.begin(), lines.end(), [](std::string_view a, std::string_view b) {
    return Se(a, "Umaban") < Se(b, "Umaban");
  });
  Grid& g = card.stgUmaList;
  for (int r = 1; r <= static_cast<int>(lines.size()) && r < g.row_count(); ++r) {
    const std::string_view line = lines[static_cast<std::size_t>(r - 1)];
    const std::string ba_taijyu = Se(line, "BaTaijyu");
    const std::string fugo = Se(line, "ZogenFugo");
    const std::string sa = Se(line, "ZogenSa");
    const std::string tozai = Se(line, "TozaiCD");
    BodyWeightCells cells = BodyWeightCellTexts(ba_taijyu, fugo, sa, tozai);
    if (!ba_taijyu.empty() && ba_taijyu != "000" && ba_taijyu != "999") {
      const int change = StrToIntDef(sa, 0);
      if (sa == "999") cells.change = "--";
      else if (change != 0) cells.change = fugo + IntToStr(change);
      else if (!Trim(Copy(Trim(g.Cell(71, r)), 37, 3)).empty()) cells.change = fugo + "0";
      else cells.change = "--";
      if (sa.empty()) cells.change = (tozai == "1" || tozai == "2") ? "初"_sj : "--";
    }
    g.SetCell(kRcBodyWeight, r, cells.weight);
    g.SetCell(kRcWeightChange, r, cells.change);
  }
}

LoadResult LoadRace(RaceCard& card, const CardRaceKey& key, Progress& progress, JVLink* jvlink) {
  LoadResult result;
  result.key = key;
  if (RaceCardFillBusy()) return result;
  const ScopedReadCache read_cache;  // the runners' past runs read the same store files again and again
  LoadComputeSettings();
  ClearRaceHeader(card);
  progress.SetPosition(0);
  progress.Pump();
  FillRaceHeader(card, "", key.year, key.month_day, key.jyo_cd, key.race_num);
  progress.Pump();
  if (card.tgt_mark_visible) card.tgt_mark_enabled = false;
  if (progress.Cancelled()) return result;
  const RaceCodes codes = ReadRaceCodes(card, key);
  if (!FillRunners(card, key, codes, progress, jvlink)) return result;
  FillPedigreeTab(card);
  FillConditionRecordsTab(card);
  FillChangesTab(card);
  FillIndexTab(card, "1");
  if (card.tgt_mark_visible && IsJraCourse(key.jyo_cd)) card.tgt_mark_enabled = true;
  result.completed = true;
  return result;
}

// ---- after a load ---------------------------------------------------------------------------------------

std::string RaceCardCaption(const RaceCard& card) {
  const std::string date = Copy(card.lbl_Date, 1, 4) + "." + Copy(card.lbl_Date, 5, 2) + "." + Copy(card.lbl_Date, 7, 2);
  const std::string rest = date + " " + TrimSpaces(card.lbl_RaceNum) + " " + TrimSpaces(card.lbl_ShName);
  return (card.special ? "特別登録馬 - "_sj : "出馬表 - "_sj) + rest;
}

CardButtons CardButtonsForRace(std::string_view update_mode, std::string_view jyo_cd, std::string_view data_kubun,
                               std::string_view odds_final_mark) {
  const bool blocked = data_kubun == "1" || data_kubun == "9";
  if (update_mode == "禁止"_sjv) return {false, !blocked};
  if (!IsJraCourse(jyo_cd)) return {false, true};
  if (blocked) return {false, false};
  if (data_kubun == "7") return {false, true};
  if (!odds_final_mark.empty()) return {false, true};
  return {true, true};
}

void ApplyTargetButtonRule(RaceCard& card, std::string_view caption) {
  if (Contains(caption, "特別登録"_sjv) || Contains(caption, "地方重賞"_sjv)) return;
  if (StrToIntDef(TrimSpaces(card.stgUmaList.Cell(kRcUmaban, 1)), 0) < 1) card.tgt_mark_visible = false;
  else if (IsJraCourse(GetCardRaceKey(card).jyo_cd)) card.tgt_mark_visible = true;
}

}  // namespace kelto
