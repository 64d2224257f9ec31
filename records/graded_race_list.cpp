/*
 * Builds the list of one year's graded races and turns its rows into race keys for other windows.
 * FillGradedRaces chooses the RA files, tests each line on two short fields and has ReadGradedRow
 * convert the hits; the rows then replace the grid's content and are sorted. Hidden columns hold
 * the codes, ranks and keys behind the visible text, and both the sort rules and the row lookups
 * depend on them. OpenTargetOf and MakePopup also set shared hand-over variables, so the window
 * they are meant for should be opened right after.
 */
#include "records/graded_race_list.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/record_time_list.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

using GradedRow = std::array<std::string, kGlColumnCount>;

// A field of a stored line without a copy, blanks at both ends left out ("" past the line's end).
std::string_view TrimmedField(std::string_view line, const FieldSpec& field) {
  // Field starts count from 1, so start 3 is offset 2. substr cuts the length at the line's end
  // but throws for a start beyond it, hence the test.
  const std::size_t start = static_cast<std::size_t>(field.start - 1);
  if (start >= line.size()) return {};
  std::string_view v = line.substr(start, static_cast<std::size_t>(field.length));
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

bool IsListedKubun(std::string_view data_kubun) {
  return data_kubun == "7" || data_kubun == "A" || data_kubun == "B";
}

bool IsListedGrade(std::string_view grade_cd) {
  // The length is tested first so that an empty field never reaches grade_cd[0]. E is not among
  // the listed grades.
  return grade_cd.size() == 1 && std::string_view("ABCDFGH").find(grade_cd[0]) != std::string_view::npos;
}

// Whether an RA file of the year is read: the ninth character of its name names its group.
bool IsGroupChecked(const std::string& path, const GradedGroups& groups) {
  const std::string_view name = FileNameOf(path);
  // Copy counts from 1. A name that is too short or has another character here belongs to no
  // group, and its file is skipped.
  const std::string group = Copy(name, 9, 1);
  if (group == "0") return groups.central;
  if (group == "A") return groups.local;
  if (group == "B") return groups.overseas;
  return false;
}

// Two codes can share a label, as 13 and 18 do. An unknown code shows dashes, so the cell is never
// empty.
std::string AgeText(std::string_view syubetu_cd) {
  if (syubetu_cd == "11") return "２歳"_sj;
  if (syubetu_cd == "12") return "３歳"_sj;
  if (syubetu_cd == "13" || syubetu_cd == "18") return "３歳上"_sj;
  if (syubetu_cd == "14" || syubetu_cd == "19") return "４歳上"_sj;
  return "----";
}

// Unknown codes leave the cell empty; the code itself is kept in a column of its own for sorting.
std::string SexLimit(std::string_view sex_code) {
  if (sex_code == "1") return "牡"_sj;
  if (sex_code == "2") return "牝"_sj;
  if (sex_code == "3") return "牡ｾﾝ"_sj;
  if (sex_code == "4") return "牡牝"_sj;
  return "";
}

// The grade label of a graded race: local races take the Jpn labels, but for the one local race that keeps
// its international grade.
std::string GradeLabel(std::string_view jyoken_cd5, std::string_view grade_cd, const std::string& race_name,
                       int venue) {
  std::string label = GradeText(jyoken_cd5, grade_cd, race_name);
  if (label.empty()) return "----";
  // Only venues above 10 change: "Ｇ１" at venue 44 becomes "Jpn1", while at venue 5, or at 0 for
  // overseas, it stays. Labels other than these three pass through.
  if (venue > 10 && !ContainsOnCharBoundary(race_name, "東京大賞典"_sjv)) {
    if (label == "Ｇ１"_sjv) return "Jpn1";
    if (label == "Ｇ２"_sjv) return "Jpn2";
    if (label == "Ｇ３"_sjv) return "Jpn3";
  }
  return label;
}

GradedRow ReadGradedRow(std::string_view line) {
  const auto f = [line](std::string_view name) { return TrimSpaces(GetRAField(line, name)); };
  const std::string year = f("Year"), month_day = f("MonthDay"), jyo_cd = f("JyoCD"), race_num = f("RaceNum");
  const std::string ryakusyo10 = f("Ryakusyo10"), jyoken_cd5 = f("JyokenCD5"), syubetu_cd = f("SyubetuCD");
  const std::string kigo_cd = f("KigoCD"), kyori = f("Kyori"), track_cd = f("TrackCD");
  const std::string siba = f("SibaBabaCD"), dirt = f("DirtBabaCD"), tenko_cd = f("TenkoCD");
  const std::string course_key = CourseKeyText(track_cd, kyori);
  const std::string turf_going = GoingText(siba), dirt_going = GoingText(dirt);
  // Two bytes are one double-byte character, the surface sign at the head of the course key.
  const std::string surface = Copy(course_key, 1, 2);
  // For a surface that is neither turf nor dirt, the turf going decides: if it has a text other
  // than "**" the race counts as turf, otherwise the dirt going is shown.
  const bool turf = surface == "芝"_sjv || (surface != "ダ"_sjv && turf_going != "**");
  // A course code that is not a number becomes 0, which is ranked as overseas.
  const int venue = StrToIntDef(jyo_cd, 0);
  const std::string grade = GradeLabel(jyoken_cd5, f("GradeCD"), ryakusyo10, venue);
  const std::string sex_code = TrimSpaces(Copy(kigo_cd, 2, 1));

  GradedRow row;
  row[kGlDate] = DottedDate(year, month_day);
  row[kGlDate8] = year + month_day;
  row[kGlCourseName] = CourseCodeToName(jyo_cd);
  row[kGlJyoCD] = jyo_cd;
  row[kGlRaceNum] = race_num;
  row[kGlRaceName] = ryakusyo10;
  // MakePopup cuts this key at fixed positions, so the order and widths of the pieces matter: 4 +
  // 4 + 2 + 2 characters, as in "202303050611".
  row[kGlRaceKey] = year + month_day + jyo_cd + race_num;
  row[kGlGrade] = grade;
  row[kGlGradeRank] = IntToStr(GradeSortRank(grade, venue));
  row[kGlAge] = AgeText(syubetu_cd);
  row[kGlSex] = SexLimit(sex_code);
  row[kGlSexCode] = sex_code;
  row[kGlCourseKey] = course_key;
  // Text and code come from the same surface, so sorting by the hidden code agrees with the going
  // shown.
  row[kGlGoing] = turf ? turf_going : dirt_going;
  row[kGlGoingCode] = turf ? siba : dirt;
  row[kGlWeather] = WeatherText(tenko_cd);
  row[kGlTenkoCD] = tenko_cd;
  row[kGlStarters] = f("SyussoTosu");
  return row;
}

// The date sorts by date, course and race number and starts with the newest (the fill's own order); the
// grade by its rank, within a rank by date; the coded columns by the code beside them.
constexpr GridColumn kHeadings[kGlColumnCount] = {
    {"日付"_sjv, 60, SortBy({kGlRaceNum, false}, {kGlJyoCD, false}, {kGlDate8, true}).StartingDescending()},
    {"", -1},
    {"場名"_sjv, 30, SortBy({kGlJyoCD, false})},
    {"", -1},
    {"RN", 25},
    {"レース名"_sjv, 140},
    {"", -1},
    {"格付"_sjv, 35, SortBy({kGlDate8, true}, {kGlGradeRank, true})},
    {"", -1},
    {"年齢"_sjv, 40},
    {"性別"_sjv, 30, SortBy({kGlSexCode, true})},
    {"", -1},
    {"距離"_sjv, 40},
    {"状"_sjv, 25, SortBy({kGlGoingCode, true})},
    {"", -1},
    {"天"_sjv, 30, SortBy({kGlTenkoCD, true})},
    {"", -1},
    {"頭"_sjv, 25}};

}  // namespace

// Ranks a grade label so that equal levels stay together whatever the venue: "Ｇ１" gives 1 for
// central, 2 for local and 4 for overseas, with "Jpn1" between them at 3, and "Ｇ２" starts at 5.
// Lower numbers are higher grades.
int GradeSortRank(std::string_view grade_label, int venue) {
  struct Rank {
    std::string_view label;
    int central, local, overseas;  // 0: ranks as any other label
  };
  static const Rank kRanks[] = {
      {"Ｇ１"_sjv, 1, 2, 4},  {"Jpn1", 0, 3, 0},   {"Ｇ２"_sjv, 5, 6, 8},  {"Jpn2", 0, 7, 0},
      {"Ｇ３"_sjv, 9, 10, 12}, {"Jpn3", 0, 11, 0},  {"J・G1"_sjv, 13, 0, 0}, {"J・G2"_sjv, 14, 0, 0},
      {"J・G3"_sjv, 15, 0, 0},
  };
  // Venues 1 to 10 are central and 0 is overseas; every other number counts as local.
  const bool central = venue >= 1 && venue <= 10;
  const bool overseas = venue == 0;
  for (const Rank& r : kRanks) {
    if (r.label != grade_label) continue;
    const int rank = central ? r.central : overseas ? r.overseas : r.local;
    // A 0 in the table means the label has no rank of its own there: "Jpn1" at a central venue
    // falls through to 16.
    if (rank != 0) return rank;
  }
  return central ? 16 : overseas ? 18 : 17;
}

GradedRaceList::GradedRaceList() {
  Grid& g = stgRcList;
  // One heading row and one blank row, the same smallest size that FillGradedRaces keeps.
  g.SetSize(kGlColumnCount, 2);
  g.fixed_rows = 1;
  g.fixed_cols = 0;
  g.font_name = "ＭＳ Ｐゴシック"_sj;
  g.font_pixels = 12;
  g.default_row_height = 16;
  g.row_heights.assign(2, 0);
  g.row_heights[0] = 15;
  SetHeadings(g, kHeadings);
  // The rule reads the current sort column each time a cell is drawn, so a new sort moves the
  // colour without setting the rule again. It holds this, so the grid must not be drawn after the
  // list is gone.
  g.draw_rule = [this](const Grid& grid, int col, int row) {
    CellStyle s;
    if (row < grid.fixed_rows) return s;
    if (col == sort.col) s.background = kSortColumnColor;
    if (col == kGlDate || col == kGlCourseName) s.align = CellStyle::kCenter;
    return s;
  };
}

void GradedRaceList::ListRaceYears() {
  years.clear();
  for (const DirEntry& e : ListDirectory(DataDir + "RA/"))
    if (e.is_directory && IsYearFolderName(e.name)) years.push_back(TrimSpaces(e.name));
  // Descending order puts the newest year first, 2024 before 2023.
  std::sort(years.begin(), years.end(), std::greater<>());
}

// Collects all rows before touching the grid: a cancelled run returns false and leaves the
// previous list as it was. A text that is no year folder name reads nothing and gives an empty
// list with true.
bool GradedRaceList::FillGradedRaces(std::string_view year_text, const GradedGroups& groups, Progress& progress) {
  const std::string year = TrimSpaces(year_text);
  std::vector<GradedRow> rows;
  if (IsYearFolderName(year)) {
    std::vector<std::string> files;
    ListKindFiles(DataDir + "RA/" + year + "/", "RA", files, "*.dat", true);
    const KindLayout& layout = RaLayout();
    // Every line is tested on these two one-character fields; only the few graded ones are read whole.
    const FieldSpec* data_kubun = layout.Find("DataKubun");
    const FieldSpec* grade_cd = layout.Find("GradeCD");
    for (const std::string& path : files) {
      progress.Pump();
      // Asked once per file, right after Pump, so a cancel takes effect before the next file is
      // read.
      if (progress.Cancelled()) return false;
      if (!IsGroupChecked(path, groups)) continue;
      // The lines below are views into this content, so it has to stay held through the loop.
      // ReadGradedRow returns strings of its own, which may outlive it.
      const std::shared_ptr<const FileContent> content = ReadFileShared(path);
      if (!content) continue;
      for (std::string_view line : SplitStoredLines(*content, layout.line_length)) {
        if (!IsListedKubun(TrimmedField(line, *data_kubun)) || !IsListedGrade(TrimmedField(line, *grade_cd)))
          continue;
        rows.push_back(ReadGradedRow(line));
      }
    }
  }

  Grid& g = stgRcList;
  const int count = static_cast<int>(rows.size());
  // Shrinking to the heading first drops the old data rows, so none of their cells remain. The new
  // count keeps at least one data row: 0 races give 2 rows, 3 races give 4.
  g.SetRowCount(1);
  g.SetRowCount(std::max(count, 1) + 1);
  g.row_heights.assign(static_cast<std::size_t>(g.row_count()), 0);
  g.row_heights[0] = 15;
  // Race i goes to grid row i + 1, below the heading. Cells are copied by position, so GradedRow,
  // the grid and kHeadings must share one column order.
  for (int i = 0; i < count; ++i) g.rows()[static_cast<std::size_t>(i) + 1].cells.assign(rows[i].begin(), rows[i].end());
  // Kept apart because the row count is 2 both for one race and for none.
  races_ = count;
  // Reset together with the rows, so the coloured column matches the order they are shown in.
  sort = {kGlDate, false};
  SortByColumnRule(g, kHeadings, kGlDate, false);
  return true;
}

std::string GradedRaceList::Caption(std::string_view year, const GradedGroups& groups) {
  std::string names;
  if (groups.central) names += "中央 "_sj;
  if (groups.local) names += "地方 "_sj;
  if (groups.overseas) names += "海外 "_sj;
  names = TrimSpaces(names);
  // For 2023 with central and local checked this gives "重賞一覧 － 2023年<中央 地方>"; with no group
  // checked the angle brackets are left out.
  return "重賞一覧 － "_sj + TrimSpaces(year) + "年"_sj + (names.empty() ? std::string() : "<" + names + ">");
}

void GradedRaceList::SortByColumn(int col) {
  // Uses the same heading rules and sort state as the fill, so hidden columns decide the order
  // here too.
  SortListByColumn(stgRcList, kHeadings, sort, col);
}

std::string GradedRaceList::RaceKeyOfRow(int row) const {
  // Heading rows and rows out of range give "", and so does the blank row of an empty list through
  // its empty key cell. Callers take "" as "no race here".
  if (row < stgRcList.fixed_rows || row >= stgRcList.row_count()) return "";
  return TrimSpaces(stgRcList.Cell(kGlRaceKey, row));
}

std::string GradedRaceList::OpenTargetOf(int row) const {
  const std::string key = RaceKeyOfRow(row);
  if (key.empty()) return "";
  // Set only when the row has a race, so a click on a blank row leaves the earlier hand-over
  // alone. The caller opens the window whose name is returned.
  ResultOpenKind = "過去"_sj;
  ResultOpenRaceKey = key;
  return "TfrResult";
}

GradedRacePopup GradedRaceList::MakePopup(int col, int row) const {
  GradedRacePopup popup;
  // Only the columns from the date to the race name offer the popup; elsewhere the empty result
  // tells the caller to show nothing.
  if (col < kGlDate || col > kGlRaceName) return popup;
  const std::string key = RaceKeyOfRow(row);
  if (key.empty()) return popup;
  const Grid& g = stgRcList;
  popup.race_key = key;
  popup.label = g.Cell(kGlDate, row) + "." + g.Cell(kGlCourseName, row) + g.Cell(kGlRaceNum, row) + "R" + "." +
                g.Cell(kGlRaceName, row);
  PopupRaceKey = key;
  // The key "202303050611" is cut into "2023", "0305", "06" and "11".
  OpenCardYear = TrimSpaces(Copy(key, 1, 4));
  OpenCardMonthDay = TrimSpaces(Copy(key, 5, 4));
  OpenCardJyoCD = TrimSpaces(Copy(key, 9, 2));
  OpenCardRaceNum = TrimSpaces(Copy(key, 11, 2));
  return popup;
}

}  // namespace kelto
