/*
 * Builds the race list of one date from stored lines and derives from the filled grids whatever
 * the window shows around them. SetDate picks the date, then RefreshLists reads the files, fills
 * and sorts both grids, and works out buttons, caption and marks. The grids are the shared state:
 * the hidden DataKubun, JyoCD and "before" columns feed the colours, the button rules and the race
 * keys, so the fills must run before anything that reads rows. Scratch and jockey-change marks are
 * added last, by matching course code and race number against the runner lines.
 */
#include "racecard/race_list.h"

#include <optional>
#include <vector>

#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/grid_columns.h"
#include "store/grid_sort.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/win5_kind.h"

namespace kelto {

using namespace kelto::literals;

RaceList* OpenRaceList = nullptr;

namespace {

// Doubles as data: AnyWin5Leg compares cells with this exact text, so a WIN5 leg must be written
// with the same constant it is searched by.
constexpr std::string_view kMark = "＊"_sjv;
constexpr std::string_view kCancelledWin5Mark = "－"_sjv;
constexpr std::string_view kCancelledStart = "中止"_sjv;
// RaceListStartTime writes this text and RaceGridStyle tests for it, so both must share the
// constant.
constexpr std::string_view kNoStartTime = "--:--";

// At most this many JRA courses race on one day; the scratch scan looks at no more.
constexpr int kMaxScratchCourses = 6;

// The getter is passed in so that RA and SE lines share one trimming rule; codes can then be
// compared with short literals such as "9" without regard to padding.
std::string Field(std::string (*get)(std::string_view, std::string_view), std::string_view line,
                  std::string_view name) {
  return TrimSpaces(get(line, name));
}

std::string RaField(std::string_view line, std::string_view name) { return Field(GetRAField, line, name); }
std::string SeField(std::string_view line, std::string_view name) { return Field(GetSEField, line, name); }
std::string TkField(std::string_view line, std::string_view name) { return TrimSpaces(GetTKField(line, name, 0)); }

// The lines of a stored file whose Year + MonthDay is the date and whose DataKubun is not "0", in file
// order. A missing file (or a path refused by its key checks) has none.
std::vector<std::string> LinesOfDate(const std::string& path, int line_length,
                                     std::string (*get)(std::string_view, std::string_view),
                                     std::string_view date_ymd) {
  std::vector<std::string> kept;
  // RaceFileOfPlace gives "" for an unknown place, which ends here as no lines rather than as a
  // file error.
  if (path.empty()) return kept;
  const std::optional<std::string> content = ReadFileIfExists(path);
  if (!content) return kept;
  for (std::string_view line : SplitStoredLines(*content, line_length)) {
    // The file holds other dates too, so each line is tested: "2024" + "0706" must equal
    // "20240706". The fields are joined untrimmed, and a blank in either makes the line fail the
    // test.
    if (get(line, "Year") + get(line, "MonthDay") != date_ymd) continue;
    if (TrimSpaces(get(line, "DataKubun")) == "0") continue;
    kept.emplace_back(line);
  }
  return kept;
}

// GetTKField takes an index that the RA getter lacks; fixing it at 0 gives the two-argument shape
// LinesOfDate expects.
std::string GetTkField0(std::string_view line, std::string_view name) { return GetTKField(line, name, 0); }

// The month's RA file of the JRA courses ("0") or of the local tracks ("A").
std::string RaceFileOfPlace(std::string_view year, std::string_view month_day, std::string_view place) {
  if (place == "中央"_sjv) return RaFilePath(year, month_day, "01");
  if (place == "地方"_sjv) return RaFilePath(year, month_day, "30");
  return "";
}

// Data rows back to one empty row each time the list is refilled; the header row stays.
void ResetDataRows(Grid& grid, int data_rows) {
  // Shrinking to the header first drops the old cells. FillRaceList never writes the scratch and
  // jockey-change columns itself, so growing or shrinking straight to the new count could leave
  // marks of the previous date on the rows.
  grid.SetRowCount(1);
  grid.SetRowCount(data_rows + 1);
}

// Works purely from cell texts, hidden columns included, so a colour changes as soon as a cell
// does and no separate style state has to be kept in step.
CellStyle RaceGridStyle(const Grid& g, int col, int row) {
  CellStyle s;
  if (row < g.fixed_rows) return s;
  const std::string& dk = g.Cell(kRcDataKubun, row);
  // The row colour covers columns 0 to 3 alone. DataKubun "1" gets the nomination colour; "6",
  // "7", "9", "A" and blank stay plain; other values, such as "2" or "5", get the entry colour.
  if (col <= kRcRaceNum) {
    if (dk == "1") s.background = kNominationRowColor;
    else if (!dk.empty() && dk != "6" && dk != "7" && dk != "9" && dk != "A") s.background = kEntryRowColor;
  }
  switch (col) {
    case kRcStartTime: {
      const std::string& now = g.Cell(kRcStartTime, row);
      const std::string& before = g.Cell(kRcStartTimeBefore, row);
      // An empty earlier time means none was stored and "--:--" means it was not set, so neither
      // counts as a change. "15:40" against an earlier "15:35" does, and so does a cancelled race,
      // whose planned time FillRaceList puts in the hidden column.
      if (now != before && !before.empty() && before != kNoStartTime) s.font_color = kChangedTextColor;
      if (ContainsOnCharBoundary(now, kCancelledStart)) s.align = CellStyle::kCenter;
      break;
    }
    // The texts must differ and the earlier one must name a real course; otherwise a race with no
    // earlier course on file would differ from its present one and be coloured.
    case kRcCourse:
      if (g.Cell(kRcCourse, row) != g.Cell(kRcCourseBefore, row) &&
          IsRealPreviousCourse(g.Cell(kRcCourseBefore, row)))
        s.font_color = kChangedTextColor;
      break;
    default:
      if (col >= kRcGoing && col <= kRcJockeyChange) s.align = CellStyle::kCenter;
      break;
  }
  return s;
}

CellStyle RegistrationGridStyle(const Grid& g, int col, int row) {
  CellStyle s;
  if (row < g.fixed_rows) {
    // In the heading row just the nominee count is centred; the course heading keeps the default
    // alignment although its data cells are centred.
    if (col == kTkNominees) s.align = CellStyle::kCenter;
  } else if (col == kTkCourse || col == kTkNominees) {
    s.align = CellStyle::kCenter;
  }
  return s;
}

// A list of the day: a 15-pixel heading row over rows of `row_height`.
void SetUpGrid(Grid& g, std::span<const GridColumn> columns, int row_height) {
  SetUpListGrid(g, columns, {.row_height = row_height, .font_name = "ＭＳ Ｐゴシック"_sjv});
  g.row_heights.assign(2, 0);
  g.row_heights[0] = 15;
}

}  // namespace

// ---- pieces of a row ------------------------------------------------------------------------------------

std::string RaceListStartTime(std::string_view hasso_time) {
  const std::string t = TrimSpaces(hasso_time);
  if (t.empty()) return "";
  // Copy counts from 1, so "0930" gives "09" and "30", shown as "09:30".
  const std::string shown = Copy(t, 1, 2) + ":" + Copy(t, 3, 2);
  return shown == "00:00" ? std::string(kNoStartTime) : shown;
}

std::string RaceListGoing(std::string_view course, std::string_view siba_baba_cd, std::string_view dirt_baba_cd) {
  // The surface is the first two bytes, one double-byte CP932 character, of the text CourseKeyText
  // made.
  const std::string surface = Copy(course, 1, 2);
  const std::string turf = GoingText(siba_baba_cd);
  const std::string dirt = GoingText(dirt_baba_cd);
  if (surface == "芝"_sjv) return turf;
  if (surface == "ダ"_sjv) return dirt;
  return turf != "**" ? turf : dirt;
}

std::string RaceListRaceName(std::string_view ryakusyo10, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                             std::string_view grade_cd, std::string_view date_ymd) {
  const std::string name = TrimSpaces(ryakusyo10);
  // An unnamed race shows its class wording alone; a tag in brackets would have no name to follow.
  if (name.empty()) return RaceClassTextList(syubetu_cd, jyoken_cd5, date_ymd);
  std::string tag = GradeClassShortText(syubetu_cd, jyoken_cd5, grade_cd, name, date_ymd);
  // Overrides whatever GradeClassShortText chose: class code "999" with grade "L" is shown as name
  // + "(L)".
  if (jyoken_cd5 == "999" && grade_cd == "L") tag = "L";
  return tag.empty() ? name : name + "(" + tag + ")";
}

std::string RegistrationRaceName(std::string_view ryakusyo10, std::string_view syubetu_cd,
                                 std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view date_ymd) {
  const std::string name = TrimSpaces(ryakusyo10);
  if (name.empty()) return RaceClassTextPadded(syubetu_cd, jyoken_cd5, grade_cd, date_ymd);
  const std::string grade = GradeText(jyoken_cd5, grade_cd, name);
  // "OPEN" is dropped as well as an empty grade, so such a race shows its bare name here.
  return (grade.empty() || grade == "OPEN") ? name : name + "(" + grade + ")";
}

bool IsRealPreviousCourse(std::string_view course_before) {
  return Copy(course_before, 1, 2) != "??" || StrToIntDef(Copy(course_before, 3, 4), 0) != 0;
}

// ---- the pending-race rule ------------------------------------------------------------------------------

bool DataKubunBetween(std::string_view data_kubun, int lo, int hi) {
  int n = 0;
  // The conversion has to succeed before n is compared; otherwise a range that includes 0 would
  // accept "A" or a blank.
  return TryStrToInt(data_kubun, n) && n >= lo && n <= hi;
}

// The result is a text flag, not a bool: four open races give "", five give "TRUE", and
// RefreshLists tests it with empty().
std::string PendingFromCount(int open_races) { return open_races >= 5 ? "TRUE" : ""; }

// ---- the caption ----------------------------------------------------------------------------------------

TenBabaTable CollectTenBaba(const Grid& race_grid) {
  TenBabaTable table;
  // Later rows overwrite earlier ones, so "last race" holds only because FillRaceList leaves the
  // rows sorted by course and race number.
  for (int row = race_grid.fixed_rows; row < race_grid.row_count(); ++row) {
    const std::string& jyo = race_grid.Cell(kRcJyoCD, row);
    // Guards the array index below: the table has ten slots, so a local track's code must not get
    // past this test.
    if (!IsJraCourse(jyo)) continue;
    // Code "05" goes to slot 4. Slots of courses without a race keep empty texts, which
    // TenBabaText skips.
    TenBaba& rec = table[static_cast<std::size_t>(StrToIntDef(TrimSpacesView(jyo), 0) - 1)];
    rec.jyo_cd = jyo;
    rec.weather = race_grid.Cell(kRcWeather, row);
    const std::string surface = Copy(race_grid.Cell(kRcCourse, row), 1, 2);
    if (surface == "芝"_sjv) rec.turf_going = race_grid.Cell(kRcGoing, row);
    else if (surface == "ダ"_sjv) rec.dirt_going = race_grid.Cell(kRcGoing, row);
  }
  return table;
}

std::string TenBabaText(const TenBabaTable& table) {
  const auto known = [](const std::string& s) { return !s.empty() && s != "**"; };
  std::string text;
  for (const TenBaba& rec : table) {
    if (!known(rec.weather)) continue;
    std::string part;
    if (known(rec.turf_going)) part += "芝"_sj + rec.turf_going + " ";
    if (known(rec.dirt_going)) part += "ダ"_sj + rec.dirt_going;
    // With a turf going alone the text ends in the blank meant to separate it from the dirt going;
    // trimming removes it.
    part = TrimSpaces(part);
    // A course without a known going adds nothing, not even a separator.
    if (part.empty()) continue;
    // The separator goes in front of a later course, so skipped courses never leave a stray " / "
    // at either end.
    if (!text.empty()) text += " / ";
    text += CourseCodeToName(rec.jyo_cd) + "[" + rec.weather + "]" + part;
  }
  return text;
}

std::string RaceListCaption(const Grid& race_grid) {
  const std::string text = TenBabaText(CollectTenBaba(race_grid));
  return text.empty() ? "レース一覧"_sj : "レース一覧 - "_sj + text;
}

// ---- video popup ----------------------------------------------------------------------------------------

std::string PlayPaddockVideoMessage(JVLink& jvlink, const std::string& race_key) {
  // Zero and negative answers both end here, so playing is not attempted unless the control
  // reports a video.
  if (jvlink.HasVideoOfKind(JVLink::kVideoPaddock, race_key) <= 0) return "当該パドックの映像はありません"_sj;
  return PaddockVideoPlayMessage(jvlink.PlayVideoOfKind(JVLink::kVideoPaddock, race_key));
}

// ---- the list -------------------------------------------------------------------------------------------

RaceList::RaceList() {
  // The position of an entry is its column number, so this order must match RaceListCol. Width -1
  // marks the hidden columns, which hold the codes and earlier values that other methods read.
  constexpr GridColumn kRaceColumns[] = {
      {"", -1}, {"場名"_sjv, 30}, {"", -1}, {"Ｒ"_sjv, 18}, {"発走"_sjv, 30},
      {"", -1}, {"レース名"_sjv, 142}, {"距離"_sjv, 40}, {"", -1}, {"状態"_sjv, 25},
      {"天候"_sjv, 30}, {"WIN5", 30}, {"取除"_sjv, 30}, {"騎変"_sjv, 30}};
  SetUpGrid(stgRcList, kRaceColumns, 13);
  stgRcList.draw_rule = RaceGridStyle;
  // Follows RegistrationListCol in the same way. JyoCD and RaceNum must stay at 2 and 3 as in the
  // race grid, because RaceKeyOfRow reads both grids with one pair of indexes.
  constexpr GridColumn kRegistrationColumns[] = {
      {"", -1}, {"場名"_sjv, 28}, {"", -1}, {"Ｒ"_sjv, 17}, {"レース名"_sjv, 173},
      {"年齢"_sjv, 36}, {"条件"_sjv, 55}, {"重量"_sjv, 38}, {"距離"_sjv, 40}, {"頭"_sjv, 20}};
  SetUpGrid(stgTkList, kRegistrationColumns, 13);
  stgTkList.draw_rule = RegistrationGridStyle;
  // Sets the date parts but reads no file; the grids keep their single blank data row until
  // RefreshLists runs.
  SetDate(Now());
}

void RaceList::SetDate(const DateTime& date) {
  date_ = date;
  const std::string ymd = FormatDateSep(date, "");
  // Splits from the end: the last four characters are month and day, the rest the year. "20240706"
  // gives "2024" and "0706".
  year_ = Copy(ymd, 1, static_cast<int>(ymd.size()) - 4);
  month_day_ = Copy(ymd, static_cast<int>(ymd.size()) - 3, 4);
}

int RaceList::CountRaces(std::string_view year, std::string_view month_day, std::string_view place) const {
  // Reads the file for the date passed in, so the picked date and the grids play no part and stay
  // unchanged.
  const std::string date = std::string(year) + std::string(month_day);
  return static_cast<int>(
      LinesOfDate(RaceFileOfPlace(year, month_day, place), RaLayout().line_length, GetRAField, date).size());
}

int RaceList::CountSpecialEntries(std::string_view year, std::string_view month_day) const {
  const std::string date = std::string(year) + std::string(month_day);
  return static_cast<int>(
      LinesOfDate(TkFilePath(year, month_day), TkLayout().line_length, GetTkField0, date).size());
}

void RaceList::RefreshLists() {
  std::string pending;
  RefreshLists(pending);
}

void RaceList::RefreshLists(std::string& pending) {
  // Must come first: the buttons, the caption and the marks below all read the rows it fills. It
  // also sets btnWin5, which the race-page branches below leave as it is.
  FillRaceList(pending);
  FillRegistrationList();
  if (page == RaceListPage::kRegistrations) {
    buttons.btnDataGet = buttons.btnOddsBch = buttons.btnRstBch = false;
    buttons.btnWin5 = buttons.btnTGMark = false;
  } else if (HasRaces(RaceListPage::kRaces)) {
    // In any other UpdateMode these three buttons keep the state they had before the refresh.
    if (UpdateMode == "通常"_sjv) buttons.btnDataGet = buttons.btnOddsBch = buttons.btnRstBch = !pending.empty();
    // The range reaches 7 here, one further than the pending rule's 2 to 6, so the mark button can
    // stay on when no race is open any more.
    buttons.btnTGMark = AnyRaceDataKubun(2, 7);
  } else {
    buttons.btnDataGet = buttons.btnOddsBch = buttons.btnRstBch = false;
    buttons.btnTGMark = false;
  }
  UpdateCaption();
  // Runs after the fill because it needs sorted rows to list the courses and existing rows to
  // mark.
  MarkScratchesAndJockeyChanges();
}

void RaceList::FillRaceList(std::string& pending) {
  const std::string date = year_ + month_day_;
  std::vector<std::string> lines;
  for (std::string_view place : {"中央"_sjv, "地方"_sjv})
    for (std::string& line :
         LinesOfDate(RaceFileOfPlace(year_, month_day_, place), RaLayout().line_length, GetRAField, date))
      lines.push_back(std::move(line));

  Grid& g = stgRcList;
  if (lines.empty()) {
    // One blank data row stays, so HasRaces finds column 0 empty and reports no races. This path
    // leaves `pending` as the caller passed it, which is why callers pass it empty.
    ResetDataRows(g, 1);
    buttons.btnWin5 = false;
    buttons.btnTGMark = false;
    return;
  }
  ResetDataRows(g, static_cast<int>(lines.size()));

  int open_races = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int row = static_cast<int>(i) + 1;
    const std::string dk = RaField(line, "DataKubun");
    if (DataKubunBetween(dk, 2, 6)) ++open_races;
    const std::string jyo = RaField(line, "JyoCD");
    const std::string course = CourseKeyText(RaField(line, "TrackCD"), RaField(line, "Kyori"));
    std::string start = RaceListStartTime(GetRAField(line, "HassoTime"));
    std::string start_before = RaceListStartTime(GetRAField(line, "HassoTimeBefore"));
    // A cancelled race shows 中止 in place of its time. The planned time, say "15:40", replaces any
    // stored earlier time in the hidden column, so RaceGridStyle sees a difference and colours the
    // cell.
    if (dk == "9") {
      start_before = start;
      start = std::string(kCancelledStart);
    }
    g.SetCell(kRcDataKubun, row, dk);
    g.SetCell(kRcCourseName, row, CourseCodeToName(jyo));
    g.SetCell(kRcJyoCD, row, jyo);
    g.SetCell(kRcRaceNum, row, RaField(line, "RaceNum"));
    g.SetCell(kRcStartTime, row, start);
    g.SetCell(kRcStartTimeBefore, row, start_before);
    g.SetCell(kRcRaceName, row,
              RaceListRaceName(GetRAField(line, "Ryakusyo10"), RaField(line, "SyubetuCD"),
                               RaField(line, "JyokenCD5"), RaField(line, "GradeCD"), date));
    g.SetCell(kRcCourse, row, course);
    g.SetCell(kRcCourseBefore, row, CourseKeyText(RaField(line, "TrackCDBefore"), RaField(line, "KyoriBefore")));
    g.SetCell(kRcGoing, row, RaceListGoing(course, RaField(line, "SibaBabaCD"), RaField(line, "DirtBabaCD")));
    g.SetCell(kRcWeather, row, WeatherText(RaField(line, "TenkoCD")));
    g.SetCell(kRcWin5, row, "");
  }
  pending = PendingFromCount(open_races);

  // The minor key is sorted first and the major key second, so the second sort must keep equal
  // rows in order. The result is course by course with races ascending, which CollectTenBaba and
  // MarkScratchesAndJockeyChanges rely on.
  SortGridAscending(g, kRcRaceNum, false);
  SortGridAscending(g, kRcJyoCD, false);

  // WIN5 legs of the day.
  bool leg_marked = false;
  const std::string wf = FindWFRecord(year_, month_day_);
  if (!wf.empty()) {
    // DataKubun "9" cancels the whole WIN5: its legs are still marked, but with "－", and the
    // button stays off.
    const bool cancelled = TrimSpaces(GetWFField(wf, "DataKubun")) == "9";
    for (int leg = 0; leg < 5; ++leg) {
      const std::string info = GetWFField(wf, "RaceInfo", leg);
      // Characters 1-2 are the course code and 7-8 the race number; those between are not needed
      // to find a row of one day. "05030811" gives the key "0511".
      const std::string key = Copy(info, 1, 2) + Copy(info, 7, 2);
      for (int row = 1; row < g.row_count(); ++row) {
        if (g.Cell(kRcJyoCD, row) + g.Cell(kRcRaceNum, row) != key) continue;
        g.SetCell(kRcWin5, row, std::string(cancelled ? kCancelledWin5Mark : kMark));
        if (!cancelled) leg_marked = true;
      }
    }
  }
  // Stays false when there is no WF record, when it is cancelled, or when none of its legs is in
  // the grid.
  buttons.btnWin5 = leg_marked;
}

void RaceList::FillRegistrationList() {
  const std::string date = year_ + month_day_;
  const std::vector<std::string> lines =
      LinesOfDate(TkFilePath(year_, month_day_), TkLayout().line_length, GetTkField0, date);
  Grid& g = stgTkList;
  if (lines.empty()) {
    ResetDataRows(g, 1);
    return;
  }
  ResetDataRows(g, static_cast<int>(lines.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int row = static_cast<int>(i) + 1;
    const std::string jyo = TkField(line, "JyoCD");
    const std::string syubetu = TkField(line, "SyubetuCD");
    const std::string jyoken = TkField(line, "JyokenCD5");
    const std::string grade = TkField(line, "GradeCD");
    // Built even for a named race, since the age and class columns are cut from it: the first six
    // bytes are the age, the rest the class.
    const std::string padded = RaceClassTextPadded(syubetu, jyoken, grade, date);
    g.SetCell(kTkDataKubun, row, TkField(line, "DataKubun"));
    g.SetCell(kTkCourseName, row, CourseCodeToName(jyo));
    g.SetCell(kTkJyoCD, row, jyo);
    g.SetCell(kTkRaceNum, row, TkField(line, "RaceNum"));
    g.SetCell(kTkRaceName, row, RegistrationRaceName(GetTKField(line, "Ryakusyo10", 0), syubetu, jyoken, grade, date));
    g.SetCell(kTkAge, row, TrimSpaces(Copy(padded, 1, 6)));
    g.SetCell(kTkClass, row, TrimSpaces(Copy(padded, 7, static_cast<int>(padded.size()))));
    g.SetCell(kTkWeightRule, row, WeightRuleText(TkField(line, "JyuryoCD")));
    g.SetCell(kTkCourse, row, CourseKeyText(TkField(line, "TrackCD"), TkField(line, "Kyori")));
    // The round trip through a number removes leading zeros, "018" becoming "18", and turns a
    // blank count into "0".
    g.SetCell(kTkNominees, row, IntToStr(StrToIntDef(TkField(line, "TorokuTosu"), 0)));
  }
  // Race number first, course second, for the same reason as in the race grid.
  SortGridAscending(g, kTkRaceNum, false);
  SortGridAscending(g, kTkJyoCD, false);
}

void RaceList::UpdateCaption() { caption = RaceListCaption(stgRcList); }

void RaceList::MarkScratchesAndJockeyChanges() {
  Grid& g = stgRcList;
  std::vector<std::string> courses;
  std::string previous;
  for (int row = 1; row < g.row_count(); ++row) {
    const std::string& jyo = g.Cell(kRcJyoCD, row);
    // Comparing with the row above is enough to take each course once, because the rows are sorted
    // by course: "05", "05", "06" gives two entries. Unsorted rows would repeat courses and use up
    // the limit.
    if (IsJraCourse(jyo) && jyo != previous && static_cast<int>(courses.size()) < kMaxScratchCourses)
      courses.push_back(jyo);
    previous = jyo;
  }
  for (const std::string& jyo : courses) {
    const std::string path = SeFilePath(year_, month_day_, jyo);
    if (path.empty()) continue;
    const std::optional<std::string> content = ReadFileIfExists(path);
    // A course without a stored runner file is passed over; the other courses still get their
    // marks.
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, kSeLineLength)) {
      const std::string ijyo = SeField(line, "IJyoCD");
      const std::string odds = SeField(line, "Odds");
      // Either sign is enough: an IJyoCD of 1 to 3, or dashes or asterisks where the odds would
      // be.
      const bool scratched = ijyo == "1" || ijyo == "2" || ijyo == "3" || odds == "----" || odds == "****";
      // An earlier jockey code above 0 means the rider was replaced; blanks and zeros read as 0
      // and mean no change.
      const bool jockey_changed = StrToIntDef(SeField(line, "KisyuCodeBefore"), 0) > 0;
      if (!scratched && !jockey_changed) continue;
      const std::string line_jyo = SeField(line, "JyoCD");
      const std::string race_num = SeField(line, "RaceNum");
      for (int row = 1; row < g.row_count(); ++row) {
        if (g.Cell(kRcJyoCD, row) != line_jyo || g.Cell(kRcRaceNum, row) != race_num) continue;
        // Marks are set and never cleared here, so several runners of one race can add to the same
        // row. Clearing is left to the refill in ResetDataRows.
        if (scratched) g.SetCell(kRcScratch, row, std::string(kMark));
        if (jockey_changed) g.SetCell(kRcJockeyChange, row, std::string(kMark));
        break;
      }
    }
  }
}

void RaceList::PageChange(RaceListPage to) {
  page = to;
  if (to == RaceListPage::kRaces && HasRaces(RaceListPage::kRaces)) {
    // Worked out from the rows already in the grid, without reading files. One race with DataKubun
    // 2 to 6 is enough here, whereas RefreshLists uses the count in `pending`.
    buttons.btnDataGet = buttons.btnOddsBch = buttons.btnRstBch = AnyRaceDataKubun(2, 6);
    buttons.btnTGMark = AnyRaceDataKubun(2, 7);
    buttons.btnWin5 = AnyWin5Leg();
  } else {
    // A default RaceListButtons has every button off; this covers the registration page and a race
    // page without races.
    buttons = RaceListButtons{};
  }
}

// ---- what rows hold -------------------------------------------------------------------------------------

bool RaceList::HasRaces(RaceListPage grid) const {
  const Grid& g = grid == RaceListPage::kRaces ? stgRcList : stgTkList;
  return g.row_count() > 1 && !g.Cell(0, 1).empty();
}

std::string RaceList::RaceKeyOfRow(RaceListPage grid, int row) const {
  const Grid& g = grid == RaceListPage::kRaces ? stgRcList : stgTkList;
  // The current row is not reset by a refill, so it may lie beyond a shorter new list; such a row
  // gives "" instead of reading outside the grid.
  if (row < g.fixed_rows || row >= g.row_count()) return "";
  const std::string& jyo = g.Cell(kRcJyoCD, row);  // column 2 and 3 in both grids
  const std::string& race_num = g.Cell(kRcRaceNum, row);
  // Keys are cut by fixed positions elsewhere, so both parts must be exactly two characters. The
  // blank row of an empty list fails here too. A full row gives, for example, "202407060511".
  if (jyo.size() != 2 || race_num.size() != 2) return "";
  return year_ + month_day_ + jyo + race_num;
}

std::string RaceList::SelectedRaceKey(RaceListPage grid) const {
  return RaceKeyOfRow(grid, grid == RaceListPage::kRaces ? rc_row : tk_row);
}

bool RaceList::AnyRaceDataKubun(int lo, int hi) const {
  for (int row = 1; row < stgRcList.row_count(); ++row)
    if (DataKubunBetween(stgRcList.Cell(kRcDataKubun, row), lo, hi)) return true;
  return false;
}

bool RaceList::AnyWin5Leg() const {
  // Looks for "＊" alone, so the legs of a cancelled WIN5, marked "－", do not count.
  for (int row = 1; row < stgRcList.row_count(); ++row)
    if (stgRcList.Cell(kRcWin5, row) == kMark) return true;
  return false;
}

VideoPopup RaceList::MakeVideoPopup(int row, bool video_enabled, JVLink* jvlink) const {
  VideoPopup popup;
  popup.race_key = RaceKeyOfRow(RaceListPage::kRaces, row);
  // Without a key there is nothing to ask the data control about, so the captions stay empty and
  // both items off.
  if (popup.race_key.empty()) return popup;
  const std::string text = year_ + month_day_ + "." + stgRcList.Cell(kRcCourseName, row) +
                           stgRcList.Cell(kRcRaceNum, row) + "R" + "." + stgRcList.Cell(kRcRaceName, row);
  popup.race_item_caption = "レース動画を再生 ["_sj + text + "] (&R)";
  popup.paddock_item_caption = "ﾊﾟﾄﾞｯｸ動画を再生 ["_sj + text + "] (&P)";
  // The starting value stands when there is no data control; with one, each item is decided by its
  // own query below.
  popup.race_item_enabled = popup.paddock_item_enabled = video_enabled;
  if (video_enabled && jvlink) {
    popup.race_item_enabled = jvlink->HasRaceVideo(popup.race_key) > 0;
    popup.paddock_item_enabled = jvlink->HasVideoOfKind(JVLink::kVideoPaddock, popup.race_key) > 0;
  }
  return popup;
}

std::string RaceListSelectedRace(RaceListPage grid) {
  // The pointer is null while no list window exists, so callers get "" and need no check of their
  // own.
  return OpenRaceList ? OpenRaceList->SelectedRaceKey(grid) : std::string();
}

}  // namespace kelto
