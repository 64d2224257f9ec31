/*
 * Compares the earlier and current values kept in a race's stored lines, shows the differences on
 * the card, and turns double-clicks on the two result grids into window hand-overs. FillChangesTab
 * empties the page, fills the time and course labels, then counts the affected runners to size the
 * grids before writing them. The count and the fill test the same runner-grid cells, so those
 * tests must stay alike or rows and sizes will disagree. The double-click functions rely on the
 * column layout written by the fill, including the code kept to the right of each name.
 */
#include "racecard/changes_page.h"

#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/course_record.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// "1540" as "15：40".
std::string TimeText(std::string_view hhmm) { return std::string(Copy(hhmm, 1, 2)) + "："_sj + Copy(hhmm, 3, 2); }

// Suffix that tells apart courses with the same surface and distance; a code outside these two
// lists adds nothing.
std::string CourseMark(std::string_view track_cd) {
  if (track_cd == "12" || track_cd == "16" || track_cd == "18" || track_cd == "22") return "外"_sj;
  if (track_cd == "10" || track_cd == "29") return "直"_sj;
  return "";
}

bool IsScratched(const std::string& odds) { return odds == "取消"_sjv || odds == "除外"_sjv; }

// Also true for an empty string, since no other character is found in it.
bool AllZeros(std::string_view s) { return s.find_first_not_of('0') == std::string_view::npos; }

}  // namespace

// A scratched runner whose weight or jockey also changed adds to both counts, while a runner with
// both weight and jockey changed adds one change, matching the single row it gets in stgChange.
ScratchesAndChanges CountScratchesAndChanges(const Grid& runner_grid) {
  ScratchesAndChanges n;
  for (int r = runner_grid.fixed_rows; r < runner_grid.row_count(); ++r) {
    if (IsScratched(TrimSpaces(runner_grid.Cell(kRcOdds, r)))) ++n.scratches;
    if (!runner_grid.Cell(kRcFutanChanged, r).empty() || !runner_grid.Cell(kRcJockeyChanged, r).empty()) ++n.changes;
  }
  return n;
}

CourseChange CourseChangeTexts(std::string_view track_cd_before, std::string_view kyori_before,
                               std::string_view track_cd, std::string_view kyori) {
  // The "00" is replaced before the key text is built, so the before text gets its surface and its
  // mark from the current track.
  const std::string track_before = track_cd_before == "00" ? std::string(track_cd) : std::string(track_cd_before);
  CourseChange c;
  c.after = CourseKeyText(track_cd, kyori);
  c.before = CourseKeyText(track_before, kyori_before);
  if (Copy(c.before, 1, 2) == "??") c.before = Copy(c.after, 1, 2) + Copy(c.before, 3, c.before.size());
  if (Copy(c.before, 3, 4) == "0000") c.before = Copy(c.before, 1, 2) + Copy(c.after, 3, 4) + Copy(c.before, 7, 99);
  c.before += CourseMark(track_before);
  c.after += CourseMark(track_cd);
  return c;
}

CourseChange CourseChangeLabels(std::string_view track_cd_before, std::string_view kyori_before,
                                std::string_view track_cd, std::string_view kyori) {
  CourseChange c = CourseChangeTexts(track_cd_before, kyori_before, track_cd, kyori);
  // The marks take part in the comparison, so "芝1600" against "芝1600外" is still shown as a change
  // although surface and distance agree.
  if (c.before == c.after) return {"変更なし"_sj, ""};
  return c;
}

// An empty weight stays empty instead of being passed on to the formatter.
std::string ChangeWeightText(std::string_view futan) {
  const std::string f = TrimSpaces(futan);
  if (f.empty()) return "";
  return DottedTenths(f);
}

// Clearing comes before the race check, so an early return cannot leave the previous race's rows
// or labels behind. The loop starts below the header rows and keeps the headings.
void FillChangesTab(RaceCard& card) {
  Grid& cancel = card.stgCancel;
  Grid& change = card.stgChange;
  for (Grid* g : {&cancel, &change})
    for (int r = g->fixed_rows; r < g->row_count(); ++r)
      for (int c = 0; c < g->col_count(); ++c) g->SetCell(c, r, "");
  card.changes = RaceCard::ChangesPage{};

  const std::string date = TrimSpaces(card.lbl_Date);
  const std::string year = Copy(date, 1, 4), month_day = Copy(date, 5, 4);
  // The label begins with a four-byte course name followed by the two-digit race number: "東京11"
  // gives "東京" and "11".
  const std::string race_num = Copy(card.lbl_RaceNum, 5, 2);
  const std::string jyo_cd = CourseNameToCode(Copy(card.lbl_RaceNum, 1, 4));
  if (!IsJraCourse(jyo_cd) || TrimSpaces(card.lbl_h_time).find("--") != std::string::npos) return;

  const std::string ra = FindRARecord(year, month_day, jyo_cd, race_num);
  const auto ra_field = [&ra](std::string_view name) { return TrimSpaces(GetRAField(ra, name)); };
  const std::string time_before = ra_field("HassoTimeBefore");
  // An empty or "0000" earlier time means the start was not moved; the after label then keeps its
  // reset value.
  if (!time_before.empty() && time_before != "0000") {
    card.changes.lblBfTime = TimeText(time_before);
    card.changes.lblAfTime = TimeText(ra_field("HassoTime"));
  } else {
    card.changes.lblBfTime = "変更なし"_sj;
  }
  const CourseChange course =
      CourseChangeLabels(ra_field("TrackCDBefore"), ra_field("KyoriBefore"), ra_field("TrackCD"), ra_field("Kyori"));
  card.changes.lblBfCrs = course.before;
  card.changes.lblAfCrs = course.after;

  const Grid& runners = card.stgUmaList;
  const ScratchesAndChanges n = CountScratchesAndChanges(runners);
  // One row is added for the header, and the minimum of 2 leaves a row for the "[変更なし]" text:
  // three scratches give 4 rows, none gives 2.
  cancel.SetRowCount(std::max(n.scratches + 1, 2));
  change.SetRowCount(std::max(n.changes + 1, 2));
  int cancel_row = 1, change_row = 1;
  for (int r = 1; r < runners.row_count() && (n.scratches > 0 || n.changes > 0); ++r) {
    const std::string umaban = TrimSpaces(runners.Cell(kRcUmaban, r)) + "番"_sj;
    const std::string odds = TrimSpaces(runners.Cell(kRcOdds, r));
    const std::string ketto = TrimSpaces(runners.Cell(kRcKettoNum, r));
    if (IsScratched(odds)) {
      cancel.SetCell(0, cancel_row, umaban);
      cancel.SetCell(1, cancel_row, odds);
      cancel.SetCell(2, cancel_row, TrimSpaces(runners.Cell(kRcName, r)));
      cancel.SetCell(3, cancel_row, ketto);
      ++cancel_row;
    }
    // Not an else branch, because a scratched runner can also carry a change mark and then belongs
    // in both grids.
    if (!runners.Cell(kRcFutanChanged, r).empty() || !runners.Cell(kRcJockeyChanged, r).empty()) {
      const std::string se = FindSERecordByDayCourseHorse(year, month_day, jyo_cd, ketto);
      const std::string code = TrimSpaces(GetSEField(se, "KisyuCode"));
      std::string code_before = TrimSpaces(GetSEField(se, "KisyuCodeBefore"));
      // When only the weight changed there is no earlier jockey code, so the current one fills
      // both sides. The weight below is handled the same way, with "000" as its blank value.
      if (code_before.empty() || AllZeros(code_before)) code_before = code;
      const std::string futan = TrimSpaces(GetSEField(se, "Futan"));
      std::string futan_before = TrimSpaces(GetSEField(se, "FutanBefore"));
      if (futan_before.empty() || futan_before == "000") futan_before = futan;
      const auto name_of = [](const std::string& c) { return TrimSpaces(GetKSField(FindKSRecord(c), "KisyuName")); };
      // Columns 1 to 3 hold the earlier jockey, code and weight, 4 to 6 the current ones.
      // PrepareChangeDoubleClick reads the code one column right of the clicked name.
      change.SetCell(0, change_row, umaban);
      change.SetCell(1, change_row, name_of(code_before));
      change.SetCell(2, change_row, code_before);
      change.SetCell(3, change_row, ChangeWeightText(futan_before));
      change.SetCell(4, change_row, name_of(code));
      change.SetCell(5, change_row, code);
      change.SetCell(6, change_row, ChangeWeightText(futan));
      ++change_row;
    }
  }
  if (n.scratches == 0) cancel.SetCell(2, 1, "[変更なし]"_sj);
  if (n.changes == 0) change.SetCell(1, 1, "[変更なし]"_sj);
  change.draw_rule = [](const Grid& grid, int col, int row) {
    CellStyle s;
    if (row >= grid.fixed_rows && col == 4) s.font_color = kCardChangedColor;
    return s;
  };
  card.changes.shown = true;
}

// The "[変更なし]" row has no horse number in column 0, so clicking it opens nothing.
std::string PrepareCancelDoubleClick(const RaceCard& card, int col, int row, const CardPlacement& placement) {
  const Grid& g = card.stgCancel;
  if (col != 2 || row < 1 || row >= g.row_count() || TrimSpaces(g.Cell(0, row)).empty()) return "";
  RunnerKeys keys{TrimSpaces(g.Cell(2, row)), TrimSpaces(g.Cell(3, row)), "", "", ""};
  const Grid& runners = card.stgUmaList;
  const std::string umaban = Copy(g.Cell(0, row), 1, 2);
  // Owner, sex and age, and trainer are not kept in stgCancel and are looked up by horse number;
  // without a match they stay empty and the horse window is still prepared.
  for (int r = 1; r < runners.row_count(); ++r) {
    if (TrimSpaces(runners.Cell(kRcUmaban, r)) != umaban) continue;
    keys.owner_code = TrimSpaces(runners.Cell(kRcOwnerCode, r));
    keys.sex_age = TrimSpaces(runners.Cell(kRcSexAge, r));
    keys.trainer_code = TrimSpaces(runners.Cell(kRcTrainerCode, r));
    break;
  }
  OpenerTop = placement.card_top;
  OpenerLeft = placement.card_left;
  return PrepareHorseOpen(card, keys);
}

std::string PrepareChangeDoubleClick(const RaceCard& card, int col, int row, const CardPlacement& placement) {
  const Grid& g = card.stgChange;
  if ((col != 1 && col != 4) || row < 1 || row >= g.row_count() || TrimSpaces(g.Cell(0, row)).empty()) return "";
  JockeyOpenKind = "通常"_sj;
  // Kind and code are handed over before the checks, so they change even when "" is returned; the
  // short name and opener position change only once the jockey line is found.
  CardSelJockeyCode = g.Cell(col + 1, row);
  // Without a code (the runner's line was not found) there is no short name to search by: nothing opens.
  if (StrToIntDef(CardSelJockeyCode, 0) < 1) return "";
  const std::string ks = FindKSRecord(CardSelJockeyCode);
  if (ks.empty()) return "";
  CardSelJockeyName = TrimSpaces(GetKSField(ks, "KisyuRyakusyo"));
  OpenerTop = placement.card_top;
  OpenerLeft = placement.card_left;
  return std::string(kJockeyFormName);
}

}  // namespace kelto
