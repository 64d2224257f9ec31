/*
 * Tallies each runner's earlier finishes under seven conditions resembling today's race and shows
 * them as record cells with rates. FillConditionRecordsTab must run first: it lays out the rows
 * and writes the conditions as column headings, which FetchConditionRecords reads back as its
 * search terms. CountConditionRecords packs the tallies into one fixed-width string, and
 * RecordCellText turns each 12-digit slice into a cell. ConditionRecordsCellStyle later reads the
 * rates out of that cell text by position, so headings, packed string and cell text are all
 * formats that other code here depends on.
 */
#include "racecard/condition_records_page.h"

#include <array>

#include "acquire/settings_file.h"
#include "platform/text/sj.h"
#include "racecard/pedigree_page.h"
#include "store/course_codes.h"
#include "store/horse_race_index.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kConditionColumns = 21;
constexpr int kGroups = 7;
constexpr std::uint32_t kTopTwoColor = 0xFFFF00;    // yellow
constexpr std::uint32_t kTopThreeColor = 0x87CEEB;  // sky blue

// The order fixes each group's place in the packed string. The first six also match the grid
// columns from kCrFirstCol on, so a new group changes both, as well as kGroups; kJockey stays last
// because it goes to a column of its own.
enum Group { kCourseDistance, kCourse, kDistance, kSurface, kDirection, kHeavy, kJockey };
using Counts = std::array<std::array<int, 4>, kGroups>;

// Clamped because a fourth digit would shift every later count in the packed string.
std::string ThreeDigits(int n) { return ZeroPadded(std::clamp(n, 0, 999), 3); }

// The direction of a run's TrackCD: "左", "右", "直" or "".
std::string DirectionOfTrack(int track) {
  // Both surfaces share the same direction characters; codes outside these ranges, such as the
  // jump codes 51 to 59, have no direction.
  if (track == 10 || track == 29) return "直"_sj;
  if ((track >= 11 && track <= 16) || track == 23 || track == 25 || track == 27) return "左"_sj;
  if ((track >= 17 && track <= 22) || track == 24 || track == 26 || track == 28) return "右"_sj;
  return "";
}

// "0.250" for 1 of 4, "-.---" without runs.
std::string RateText(int part, int whole) {
  if (whole <= 0) return "-.---";
  return FormatFixed(static_cast<long double>(part) / whole, 3);
}

// Characters `from` (one) and `from + 2` .. `from + 4` of a record cell read as thousandths: " R0.077" has
// "0" at 17 and "077" at 19-21.
int RateThousandths(std::string_view cell, int from) {
  // The point is skipped, so "0.077" becomes "0077" and gives 77, and "1.000" gives 1000. "-.---"
  // and an empty cell are not numbers and give 0.
  return StrToIntDef(Copy(cell, from, 1) + Copy(cell, from + 2, 3), 0);
}

}  // namespace

RaceConditions ConditionsOfTrack(std::string_view track_cd, std::string_view kyori) {
  RaceConditions c;
  const int track = StrToIntDef(TrimSpaces(track_cd), 0);
  if (track >= 10 && track <= 22) c.surface = "芝"_sj;
  else if (track >= 23 && track <= 29) c.surface = "ダ"_sj;
  else if (track >= 51 && track <= 59) c.surface = "障"_sj;
  c.distance = TrimSpaces(kyori);
  // The direction character must follow the two-byte surface, since FetchConditionRecords takes
  // bytes 3 and 4 of this text, "左" from "芝左回り", to compare with DirectionOfTrack. Jump codes
  // leave the direction empty.
  if (track == 10) c.direction = "芝直線"_sj;
  else if (track >= 11 && track <= 16) c.direction = "芝左回り"_sj;
  else if (track >= 17 && track <= 22) c.direction = "芝右回り"_sj;
  else if (track == 23 || track == 25 || track == 27) c.direction = "ダ左回り"_sj;
  else if (track == 24 || track == 26 || track == 28) c.direction = "ダ右回り"_sj;
  else if (track == 29) c.direction = "ダ直線"_sj;
  return c;
}

// Returns 84 digits: seven groups of four three-digit counts for first, second, third and any
// other finish. One win and two unplaced runs make the group "001000000002". A horse without index
// entries gets all zeros.
std::string CountConditionRecords(std::string_view ketto_num, std::string_view year, std::string_view month_day,
                                  std::string_view jyo_cd, std::string_view course_key,
                                  std::string_view jockey_code, std::string_view jockey_name,
                                  std::string_view direction) {
  const std::string surface = Copy(course_key, 1, 2);
  const std::string distance = Copy(course_key, 3, 4);
  const int race_date = StrToIntDef(std::string(year) + std::string(month_day), 0);
  // The range starts as the jump codes and stays so for a surface that is neither "芝" nor "ダ".
  int low = 51, high = 59;
  if (surface == "芝"_sjv) low = 10, high = 22;
  else if (surface == "ダ"_sjv) low = 23, high = 29;

  Counts counts{};
  const std::string index = GetHorseRaceIndex(ketto_num);
  // Each index entry is ten characters, an eight-digit date and a two-digit course code:
  // "2023052805" is 20230528 at course "05". A shorter remainder at the end is ignored, and an
  // entry without a valid date ends the walk.
  for (std::size_t at = 0; at + 10 <= index.size(); at += 10) {
    const std::string entry = index.substr(at, 10);
    const int date = StrToIntDef(Copy(entry, 1, 8), 0);
    if (date < 1) break;
    if (date >= race_date) continue;  // today's race and later ones never count
    const std::string run_year = Copy(entry, 1, 4), run_md = Copy(entry, 5, 4), run_jyo = Copy(entry, 9, 2);
    const std::string se = FindSERecordByDayCourseHorse(run_year, run_md, run_jyo, ketto_num);
    if (se.empty()) continue;
    const std::string kubun = GetSEField(se, "DataKubun");
    if (kubun != "7" && kubun != "A" && kubun != "B") continue;
    const std::string ijyo = GetSEField(se, "IJyoCD");
    // These runs are left out entirely and do not lower the rates. A run with any other code but
    // no finishing place still counts, in the fourth slot.
    if (ijyo == "1" || ijyo == "2" || ijyo == "3") continue;
    const int jyuni = StrToIntDef(TrimSpaces(GetSEField(se, "KakuteiJyuni")), 0);
    // Places 1 to 3 map to slots 0 to 2; fourth or worse, and a blank or zero place, go to slot 3.
    const std::size_t place = (jyuni >= 1 && jyuni <= 3) ? static_cast<std::size_t>(jyuni - 1) : 3;
    const auto add = [&counts, place](Group g) { ++counts[static_cast<std::size_t>(g)][place]; };

    const std::string run_jockey = TrimSpaces(GetSEField(se, "KisyuCode"));
    const std::string run_short = TrimSpaces(GetSEField(se, "KisyuRyakusyo"));
    // With a usable code either the code or the short name may match; a blank or "00000" code
    // leaves only the name. This is done before the track filter, so the jockey record covers runs
    // on every surface.
    if (!run_jockey.empty() && run_jockey != "00000") {
      if (run_jockey == jockey_code || run_short == jockey_name) add(kJockey);
    } else if (run_short == jockey_name) {
      add(kJockey);
    }

    const int track = StrToIntDef(TrimSpaces(GetSEField(se, "TrackCD")), 0);
    // All groups from here on count only runs on today's surface, which is why kSurface is added
    // below without a test.
    if (track < low || track > high) continue;
    const std::string run_kyori = TrimSpaces(GetSEField(se, "Kyori"));
    std::string going;
    // The going is stored with the race, not the runner, hence the extra lookup. Dirt has its own
    // field, while turf and jump races share the other.
    if (surface == "芝"_sjv || surface == "障"_sjv || surface == "ダ"_sjv) {
      const std::string ra = FindRARecord(run_year, run_md, run_jyo, GetSEField(se, "RaceNum"));
      going = TrimSpaces(GetRAField(ra, surface == "ダ"_sjv ? "DirtBabaCD" : "SibaBabaCD"));
    }
    if (run_jyo == jyo_cd && run_kyori == distance) add(kCourseDistance);
    if (run_jyo == jyo_cd) add(kCourse);
    if (run_kyori == distance) add(kDistance);
    add(kSurface);
    if (DirectionOfTrack(track) == direction) add(kDirection);
    if (going == "3" || going == "4") add(kHeavy);
  }
  std::string out;
  out.reserve(84);
  for (const auto& group : counts)
    for (int n : group) out += ThreeDigits(n);
  return out;
}

// "001000002010" becomes " 1- 0- 2- 10" over " R0.077 F0.231": R is the share of first and second
// places, 1 of 13, and F the share of the first three, 3 of 13. The rates start at bytes 17 and
// 24, where ConditionRecordsCellStyle looks for them.
std::string RecordCellText(std::string_view group) {
  int n[4];
  for (int i = 0; i < 4; ++i) n[i] = StrToIntDef(Copy(group, 1 + i * 3, 3), 0);
  const int all = n[0] + n[1] + n[2] + n[3];
  return PadLeft(IntToStr(n[0]), 2) + "-" + PadLeft(IntToStr(n[1]), 2) + "-" + PadLeft(IntToStr(n[2]), 2) + "-" +
         PadLeft(IntToStr(n[3]), 3) + "\r\n R" + RateText(n[0] + n[1], all) + " F" +
         RateText(n[0] + n[1] + n[2], all);
}

void FillConditionRecordsTab(RaceCard& card) {
  const Grid& runners = card.stgUmaList;
  Grid& g = card.stgSubList2;
  g.SetSize(kConditionColumns, std::max(runners.row_count(), 2));
  for (int r = 1; r < g.row_count(); ++r)
    for (int c = 0; c < kConditionColumns; ++c) g.SetCell(c, r, "");
  // Runner r goes to row r here too, which lets a double-click pass its row straight on to the
  // runner grid.
  for (int r = 1; r < runners.row_count(); ++r) {
    CopyRunnerIdentity(runners, r, g);
    g.SetCell(kCrTotalCol, r, TrimSpaces(runners.Cell(kRcTotal, r)));
  }

  const CardRaceKey key = CardRaceKeyFromLabels(card.lbl_Date, card.lbl_RaceNum, card.lbl_h_time);
  std::string place = CourseCodeToName(key.jyo_cd);
  if (place.empty()) place = TrimSpaces(Copy(card.lbl_RaceNum, 1, 4));
  RaceConditions c;
  // The surface and distance come from fixed byte positions in the course label, with the dirt
  // distance four bytes further on than the turf one. The direction follows from the course name:
  // the five listed are left-handed, any other counts as right-handed.
  if (CardFromLocalSearch) {
    c.surface = Copy(card.lbl_Crs, 1, 2);
    if (c.surface == "芝"_sjv) c.distance = Copy(card.lbl_Crs, 3, 4);
    else if (c.surface == "ダ"_sjv) c.distance = Copy(card.lbl_Crs, 7, 4);
    const bool left = place == "盛岡"_sjv || place == "浦和"_sjv || place == "船橋"_sjv || place == "川崎"_sjv ||
                      place == "中チ"_sjv;
    c.direction = c.surface + (left ? "左回り"_sj : "右回り"_sj);
  } else {
    const StoredTrackAndDistance stored = ReadTrackAndDistance(GetCardRaceKey(card), card.special);
    c = ConditionsOfTrack(stored.track_cd, stored.kyori);
  }
  // For a left-handed turf race at Tokyo the headings read "東京芝1600m", "東京芝", "芝1600m", "芝成績",
  // "芝左回り" and "芝道悪". The third and fifth are parsed again by FetchConditionRecords, so their
  // leading bytes must keep this form.
  g.SetCell(kCrFirstCol, 0, place + c.surface + c.distance + "m");
  g.SetCell(kCrFirstCol + 1, 0, place + c.surface);
  g.SetCell(kCrFirstCol + 2, 0, c.surface + c.distance + "m");
  g.SetCell(kCrFirstCol + 3, 0, c.surface + "成績"_sj);
  g.SetCell(kCrDirectionCol, 0, c.direction);
  g.SetCell(kCrFirstCol + 5, 0, c.surface + "道悪"_sj);
  // A jump race has no direction text, so its direction column gets width -1 instead of 95.
  if (g.col_widths.size() > static_cast<std::size_t>(kCrDirectionCol))
    g.col_widths[kCrDirectionCol] = c.surface == "障"_sjv ? -1 : 95;
  g.default_row_height = kRunnerRowHeight;
  g.draw_rule = ConditionRecordsCellStyle;
}

void FetchConditionRecords(RaceCard& card, Progress& progress) {
  Grid& g = card.stgSubList2;
  const std::string year = Copy(TrimSpaces(card.lbl_Date), 1, 4);
  const std::string month_day = Copy(TrimSpaces(card.lbl_Date), 5, 4);
  const std::string jyo_cd = CourseNameToCode(Copy(card.lbl_RaceNum, 1, 4));
  const std::string course_key = Copy(g.Cell(kCrFirstCol + 2, 0), 1, 6);
  const std::string direction = Copy(g.Cell(kCrDirectionCol, 0), 3, 2);
  progress.SetMax(g.row_count());
  progress.SetPosition(0);
  for (int r = 1; r < g.row_count(); ++r) {
    // Cancelling keeps the rows already filled, leaves the rest as they were and does not move the
    // progress to its end.
    if (progress.Cancelled()) return;
    const std::string jockey = TrimSpaces(g.Cell(kRcJockey, r));
    const std::string counts =
        CountConditionRecords(TrimSpaces(g.Cell(kRcKettoNum, r)), year, month_day, jyo_cd, course_key,
                              TrimSpaces(g.Cell(kRcJockeyCode, r)), jockey, direction);
    // The jockey group starts at character 73 of the packed string. Without a jockey name its
    // counts are discarded, because an empty name would match runs whose short name is also empty.
    g.SetCell(kCrJockeyCol, r,
              jockey.empty() ? "[騎手取得ｴﾗｰ]"_sj : RecordCellText(Copy(counts, 1 + kJockey * 12, 12)));
    for (int group = 0; group < 6; ++group)
      g.SetCell(kCrFirstCol + group, r, RecordCellText(Copy(counts, 1 + group * 12, 12)));
    progress.SetPosition(r);
    progress.Pump();
  }
  progress.SetPosition(progress.Max());
}

CellStyle ConditionRecordsCellStyle(const Grid& grid, int col, int row) {
  CellStyle s = SubPageCellStyle(grid, col, row);
  if (row < grid.fixed_rows) return s;
  if (col >= kCrJockeyCol && col <= kCrFirstCol + 5) {
    const std::string& cell = grid.Cell(col, row);
    const int top_two = RateThousandths(cell, 17);
    const int top_three = RateThousandths(cell, 24);
    // The top-two colour wins when both thresholds are met. The tests above 0 keep unfetched cells
    // and horses without runs uncoloured even with a threshold of 0.
    if (top_two > 0 && top_two >= TopTwoRateThreshold) s.background = kTopTwoColor;
    else if (top_three > 0 && top_three >= TopThreeRateThreshold) s.background = kTopThreeColor;
    s.font_color = 0x000000;
    s.fixed_pitch = true;
  } else if (col == kCrTotalCol) {
    s.align = CellStyle::kRight;
  } else if (col == kRcUsMark) {
    s.align = CellStyle::kLeft;  // the mark is centred on the pedigree page only
  }
  return s;
}

// Only the mark, name and jockey columns are passed on, using the runner grid's own column
// numbers; the record columns open nothing.
std::string PrepareConditionRecordsDoubleClick(RaceCard& card, int col, int row, std::string_view caption,
                                               const CardPlacement& placement) {
  if (row < 1 || row >= card.stgSubList2.row_count()) return "";
  if (col != kRcUsMark && col != kRcName && col != kRcJockey) return "";
  return PrepareRunnerDoubleClick(card, col, row, caption, placement);
}

}  // namespace kelto
