// The race card: its race key, its grids and their cell rules, and what a finished load decides.
#include "racecard/race_card.h"

#include <algorithm>
#include <utility>

#include "acquire/settings_file.h"
#include "platform/text/sj.h"
#include "racecard/bet_panel.h"
#include "racecard/odds_page.h"
#include "racecard/race_card_lines.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::card_lines;
using namespace kelto::literals;

// Converts between race keys and header labels, lays out the card's grids, and turns stored race
// fields into cell texts, colours, the caption and button states. The constructor runs the grid
// setups once; they can run again on a filled card because they keep the row counts of the runner
// grid, its sub-pages and the bet tickets. Cell styles are not stored: the runner grid calls its
// draw rule with the card's current labels. The key and label functions belong together, since a
// label shows the same name for a JRA course and the local meeting held there. The three variables
// below are shared by every card.
std::string CardDate;
bool MarkSwitchResetsGrids = false;
bool IndexScopeArmed = false;

void ResetRaceCardShared() {
  CardDate.clear();
  MarkSwitchResetsGrids = false;
  IndexScopeArmed = false;
}

namespace {

struct ColumnDef {
  int col;
  std::string_view header;
  int width;
  int special_width;  // width on a special-registration card
};

// A column missing from `columns` ends up with width -1 and an empty heading, which is how the
// hidden data columns stay out of sight. A listed width of -1 hides a column on one kind of card
// only, as with US on a special card. All of row 0 is blanked first, so headings set elsewhere
// must be saved by the caller. Font and header height are set here too, so a grid that differs
// must override them afterwards.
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
  // A special-registration race is looked up among the TK lines, any other among the RA lines;
  // both use the same four key parts.
  if (special) {
    const std::string tk = FindTKRecord(race.year, race.month_day, race.jyo_cd, race.race_num);
    return {GetTKField(tk, "TrackCD"), GetTKField(tk, "Kyori")};
  }
  const std::string ra = FindRARecord(race.year, race.month_day, race.jyo_cd, race.race_num);
  return {GetRAField(ra, "TrackCD"), GetRAField(ra, "Kyori")};
}

// Copy counts from 1, so "202305280511" gives 2023, 0528, 05 and 11.
CardRaceKey SplitRaceKey(std::string_view key) {
  return CardRaceKey{Copy(key, 1, 4), Copy(key, 5, 4), Copy(key, 9, 2), Copy(key, 11, 2)};
}

CardRaceKey CardRaceKeyFromLabels(std::string_view lbl_date, std::string_view lbl_race_num,
                                  std::string_view lbl_h_time) {
  const std::string date = TrimSpaces(lbl_date);
  // The course name is two CP932 characters, hence 4 bytes; in "東京11R" the race number follows at
  // bytes 5 and 6.
  std::string name = Copy(lbl_race_num, 1, 4);
  // The missing start time is the only sign in the labels that a JRA name means the local meeting.
  // "札幌" with "--：--" therefore becomes "札チ" before the code lookup, while with a real time it
  // stays the JRA course.
  if (lbl_h_time == kNoStartTime) {
    static constexpr std::pair<std::string_view, std::string_view> kLocalAtJra[] = {
        {"札幌"_sjv, "札チ"_sjv}, {"函館"_sjv, "函チ"_sjv}, {"新潟"_sjv, "新チ"_sjv}, {"中京"_sjv, "中チ"_sjv}};
    for (const auto& [jra, local] : kLocalAtJra)
      if (name == jra) name = std::string(local);
  }
  return CardRaceKey{Copy(date, 1, 4), Copy(date, 5, 4), CourseNameToCode(name),
                     Copy(TrimSpaces(lbl_race_num), 5, 2)};
}

// Undoes the local names for display, the reverse of the table in CardRaceKeyFromLabels. The two
// tables must stay in step, or a key rebuilt from the labels names another course.
std::string HeaderCourseName(std::string_view jyo_cd) {
  std::string name = CourseCodeToName(jyo_cd);
  static constexpr std::pair<std::string_view, std::string_view> kShownAs[] = {
      {"札チ"_sjv, "札幌"_sjv}, {"函チ"_sjv, "函館"_sjv}, {"新チ"_sjv, "新潟"_sjv}, {"中チ"_sjv, "中京"_sjv}};
  for (const auto& [local, jra] : kShownAs)
    if (name == local) return std::string(jra);
  return name;
}

// Hands over the addresses of the card's members, not copies. Readers therefore see later changes
// to the card, and the pointers are valid only while this card lives.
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
  // The loaded key wins unless all four of its parts are empty, because it still tells a JRA race
  // without a start time from a local one. The labels serve a card whose header no load has
  // filled.
  if (!card.loaded_key.empty()) return card.loaded_key;
  return CardRaceKeyFromLabels(card.lbl_Date, card.lbl_RaceNum, card.lbl_h_time);
}

// ---- the card and its grids ---------------------------------------------------------------------------------

RaceCard::RaceCard() {
  // `special` is still false here, so these calls lay out the ordinary widths. A special card
  // needs the grid setups run again once the flag is set.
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
  // At least the heading and one runner row, so that row 1 can be read on a card that was never
  // filled.
  const int rows = std::max(g.row_count(), 2);
  ApplyColumns(g, kRunnerGridColumns, rows, runner_columns, sp, kRunnerHeaderHeight);
  g.default_row_height = kRunnerRowHeight;
  // The rule holds a reference to the card and reads it at paint time, so a new course label shows
  // at the next paint. This ties the grid to its own card, which must not be copied or moved.
  g.draw_rule = [&card](const Grid& grid, int col, int row) { return RunnerCellStyle(card, grid, col, row); };
}

void ApplyRunnerIdentityColours(const Grid& grid, int col, int row, CellStyle& style) {
  if (col == kRcFrame) {
    ApplyFrameStyle(grid.Cell(col, row), style);
  } else if (col == kRcFutan) {
    // Any text in the hidden column counts as a change, not just "*".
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
  // Picks columns 17, 20, 23, 26 and 29; the two columns after each hold that run's key and note.
  const bool past_run = col >= 17 && col <= 29 && (col - 17) % 3 == 0;
  if (past_run) {
    const std::string& cell = grid.Cell(col, row);
    // The cell is text with fixed byte positions: the surface at bytes 5-6 and the place at 10-11.
    // A one-digit place is padded, so "3" is looked up as "03".
    std::string place = Trim(Copy(cell, 10, 2));
    if (place.size() == 1) place = "0" + place;
    if (PastRunColourMode == "1") {
      s.background = PlaceColor(place);
    } else if (PastRunColourMode == "2") {
      // Compares the run's surface with the first character of the course label, for example "芝".
      // In any mode other than "1" and "2" the background stays plain.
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

// Safe to repeat on a filled card for the page rows, but headings return to those listed here,
// except columns 14-19 of stgSubList2, which are carried over.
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
  // Listed only for its width, since an unlisted column would be hidden; the heading itself comes
  // back with the kept ones below.
  if (!heading18.empty()) list2.push_back({18, "", 86, 86});
  std::vector<std::string> kept_headings;
  // Columns 14-19 get their headings from a page fill, not from this layout. They are saved at
  // index column - 14 and written back after ApplyColumns has emptied them.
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
  // Drops the zero header height just passed, so the heading row has no height of its own.
  card.stgCancel.row_heights.clear();
  ApplyColumns(card.stgChange, 7, rows(card.stgChange),
               {{0, "馬番"_sjv, 40, 40}, {1, "変更前"_sjv, 120, 120}, {3, "斤量"_sjv, 40, 40},
                {4, "変更後"_sjv, 120, 120}, {6, "斤量"_sjv, 40, 40}},
               sp, 15);
  // Has to follow ApplyColumns, which sets the font of both grids to 12 pixels.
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
    // A grid with no more than its heading row gets 6 rows, the heading and five blank tickets; a
    // filled one keeps its count.
    const int rows = bets->row_count() > 1 ? bets->row_count() : 6;
    ApplyColumns(*bets, 3, rows, {{0, "組番"_sjv, 38, 38}, {1, "オッズ"_sjv, 38, 38}, {2, "*", 16, 16}}, sp, 15);
    bets->default_row_height = 12;
  }
  // Unlike the tickets above, these grids go back to the sizes given here on every call, whatever
  // a page fill had made of them.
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

// ---- cell rules ---------------------------------------------------------------------------------------------

std::string OddsCellText(std::string_view odds, std::string_view ijyo_cd, bool race_cancelled) {
  std::string text = WinOddsText(odds);
  // The runner's own status goes before its odds: code "1" with odds "0123" shows "取消", not 12.3.
  // The race-wide cancellation comes last, so withdrawn runners keep their word while the others
  // go blank.
  if (ijyo_cd == "1") return "取消"_sj;
  if (ijyo_cd == "2" || ijyo_cd == "3") return "除外"_sj;
  if (odds == "----") return "取消"_sj;
  if (odds == "****") return "除外"_sj;
  if (race_cancelled) return "";
  return text;
}

std::string FutanCellText(std::string_view futan, std::string_view futan_before) {
  // Works in tenths of a kilogram. Text that is no number counts as 0 and so also falls back to
  // the weight before the change.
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
  // The special weights return first, so the change fields are read only beside a real weight.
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
  // Four parts of 4 characters each: jockey, sire, broodmare sire, base. A blank or unreadable
  // part becomes -1, which shows as "--" for a grade and "**" for the base.
  auto part = [summary](int from) { return StrToIntDef(TrimSpaces(Copy(summary, from, 4)), -1); };
  // Lower bounds are inclusive and tested from the top: 25 is Ａ, 24 is Ｂ, and 0 or less is "--". "
  // 18   7   0  12" gives base 12, jockey Ｂ, sire Ｃ and BM "--".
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
  // The distance starts after the surface word, whose length differs: byte 3 after "芝", 7 after
  // "ダート", 5 after "障害". In "芝1600m外" bytes 8-9 hold "外" and the "m" is skipped. A label starting
  // otherwise is returned unchanged.
  if (first == "芝"_sjv) return "芝"_sj + Copy(lbl_crs, 3, 4) + Trim(Copy(lbl_crs, 8, 2));
  if (first == "ダ"_sjv) return "ダ"_sj + Copy(lbl_crs, 7, 4);
  if (first == "障"_sjv) return "障"_sj + Copy(lbl_crs, 5, 4);
  return std::string(lbl_crs);
}

std::string EvaluationGoingText(std::string_view lbl_weba) {
  // In "天候：晴   芝：良" the going starts at byte 16, so changing the wording or spacing of the label
  // breaks this. Four bytes leave room for a two-character going; an empty label gives "".
  return TrimSpaces(Copy(TrimSpaces(lbl_weba), 16, 4));
}

// ---- after a load ---------------------------------------------------------------------------------------

std::string RaceCardCaption(const RaceCard& card) {
  const std::string date = DottedDate(card.lbl_Date);
  const std::string rest = date + " " + TrimSpaces(card.lbl_RaceNum) + " " + TrimSpaces(card.lbl_ShName);
  // The prefix is read back: ApplyTargetButtonRule recognises a special card by "特別登録" in the
  // caption.
  return (card.special ? "特別登録馬 - "_sj : "出馬表 - "_sj) + rest;
}

CardButtons CardButtonsForRace(std::string_view update_mode, std::string_view jyo_cd, std::string_view data_kubun,
                               std::string_view odds_final_mark) {
  const bool blocked = data_kubun == "1" || data_kubun == "9";
  // The order of these tests matters; each pair is odds button, result button. A local race with
  // data_kubun "1" keeps its result button in the normal modes, because the course is tested
  // before `blocked`, but loses it under "禁止".
  if (update_mode == "禁止"_sjv) return {false, !blocked};
  if (!IsJraCourse(jyo_cd)) return {false, true};
  if (blocked) return {false, false};
  if (data_kubun == "7") return {false, true};
  if (!odds_final_mark.empty()) return {false, true};
  return {true, true};
}

void ApplyTargetButtonRule(RaceCard& card, std::string_view caption) {
  // Matching on character boundaries matters in CP932, where the second byte of one character can
  // look like the start of another.
  if (ContainsOnCharBoundary(caption, "特別登録"_sjv) || ContainsOnCharBoundary(caption, "地方重賞"_sjv)) return;
  // A blank or non-numeric horse number counts as 0, as before the draw. With a number but no JRA
  // course, the button keeps its state.
  if (StrToIntDef(TrimSpaces(card.stgUmaList.Cell(kRcUmaban, 1)), 0) < 1) card.tgt_mark_visible = false;
  else if (IsJraCourse(GetCardRaceKey(card).jyo_cd)) card.tgt_mark_visible = true;
}

}  // namespace kelto
