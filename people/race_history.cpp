/*
 * Lists the past races of one jockey, or of one trainer's horses, in a grid and sums up the
 * placings. A search walks the monthly result folders of the requested years, keeps the lines that
 * match the person and the filter, joins each with its race record and turns the pair into a row
 * of cells. The grid is then sorted, and the tally is counted from the texts of its place column,
 * so it must run after the scan. Clicks and popups also work from the grid cells alone, some of
 * them in columns without a header, and pass their choice on through shared hand-over variables.
 */
#include "people/race_history.h"

#include <array>
#include <memory>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_sort.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "figures/predict_stored_race.h"
#include "figures/speed_figures.h"
#include "racecard/card_interaction.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// A field of a stored line as a view, clamped to the line; used on every line of every scanned file.
std::string_view FieldView(std::string_view line, const FieldSpec* f) {
  // Field starts count from 1. An unknown field or a line that ends before the field gives an
  // empty view, and substr cuts a field that runs past the end, so short lines are no special case
  // for callers. The view lives only as long as the line's buffer.
  if (!f || f->start < 1 || static_cast<std::size_t>(f->start - 1) >= line.size()) return {};
  return line.substr(static_cast<std::size_t>(f->start - 1), static_cast<std::size_t>(f->length));
}

int IntOf(std::string_view s, int def) { return StrToIntDef(TrimView(s), def); }

// The SE fields every line is tested on, looked up once.
struct SeFilterFields {
  const FieldSpec* data_kubun = SeLayout().Find("DataKubun");
  const FieldSpec* year = SeLayout().Find("Year");
  const FieldSpec* month_day = SeLayout().Find("MonthDay");
  const FieldSpec* jyo_cd = SeLayout().Find("JyoCD");
  const FieldSpec* kyori = SeLayout().Find("Kyori");
  const FieldSpec* track_cd = SeLayout().Find("TrackCD");
  const FieldSpec* kisyu_code = SeLayout().Find("KisyuCode");
  const FieldSpec* chokyosi_code = SeLayout().Find("ChokyosiCode");
};

const SeFilterFields& FilterFields() {
  // Built on the first call, not at program start, so it does not depend on the order in which
  // global objects are initialised.
  static const SeFilterFields fields;
  return fields;
}

}  // namespace

// ---- filters ----------------------------------------------------------------------------------------------

std::vector<std::string> RaceHistoryCourseItems() {
  // The first item means no course filter: ReadBounds compares the chosen text with it, so it must
  // stay in front.
  return {"全場"_sj, "札幌"_sj, "函館"_sj, "福島"_sj, "新潟"_sj, "東京"_sj,
          "中山"_sj, "中京"_sj, "京都"_sj, "阪神"_sj, "小倉"_sj};
}

std::vector<std::string> RaceHistoryDistanceItems() {
  // As with the courses, the first item switches the filter off; the others are read as numbers
  // and must match a line's distance exactly.
  std::vector<std::string> items = {"全距離"_sj};
  for (const char* d : {"1000", "1150", "1200", "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000",
                        "2100", "2200", "2300", "2400", "2500", "2600", "3000", "3200", "3400", "3600"})
    items.emplace_back(d);
  return items;
}

DateTime RaceHistoryDefaultFrom(const DateTime& today) {
  DateTime from = today;
  // Two months back, crossing the year where needed: January gives 1 - 2 = -1, then 11 of the year
  // before. The loop below then lowers a day the new month lacks, so 30 April ends on 28 or 29
  // February.
  from.month -= 2;
  if (from.month < 1) {
    from.month += 12;
    from.year -= 1;
  }
  while (from.day > 28 && !IsValidDate(from.year, from.month, from.day)) --from.day;
  return from;
}

// 4 May 2019 gives 20190504. Such numbers compare in date order, and dividing by 10000 gives back
// the year.
int DateNumber(const DateTime& d) { return d.year * 10000 + d.month * 100 + d.day; }

// ---- cell texts -------------------------------------------------------------------------------------------

std::string TenthsOneDecimal(int tenths) {
  if (tenths < 1) return "--.-";
  return FormatFixed(static_cast<float>(tenths) / 10.0f, 1);
}

std::vector<std::string> RaceHistory::RowCells(std::string_view se, std::string_view ra) {
  // Both readers trim, so the comparisons below see bare codes. The number of starters, weather,
  // going and the race's own last-3F time come from the race record, the rest from the runner's
  // line.
  const auto f = [se](std::string_view name) { return Trim(GetSEField(se, name)); };
  const auto r = [ra](std::string_view name) { return Trim(GetRAField(ra, name)); };
  std::vector<std::string> c(kRhColumnCount);
  const std::string year = f("Year"), month_day = f("MonthDay"), jyo_cd = f("JyoCD"), race_num = f("RaceNum");
  const std::string date = year + month_day;
  c[kRhDate] = date;
  c[kRhCourseName] = CourseCodeToName(jyo_cd);
  c[kRhJyoCD] = jyo_cd;
  c[kRhRaceNum] = race_num;
  c[kRhRaceName] = TrimSpaces(GetSEField(se, "Ryakusyo6"));
  // A race without a short name shows its class text, so the name cell, which OpenFromCell needs
  // filled, is seldom left to the stored name alone.
  if (c[kRhRaceName].empty()) c[kRhRaceName] = RaceClassTextShort(f("SyubetuCD"), f("JyokenCD5"), date);
  c[kRhRaceKey] = date + jyo_cd + race_num;
  c[kRhStarters] = r("SyussoTosu");
  c[kRhUmaban] = f("Umaban");
  c[kRhNinki] = f("Ninki") == "00" ? "--" : f("Ninki");
  c[kRhPlace] = f("KakuteiJyuni");
  c[kRhBamei] = TrimSpaces(GetSEField(se, "Bamei"));
  const std::string ketto = f("KettoNum");
  c[kRhKettoNum] = ketto;
  // The first four digits of KettoNum serve as the birth year: a number starting with 2016 in a
  // 2019 race gives age 3.
  c[kRhSexAge] = SexText(f("SexCD")) + IntToStr(StrToIntDef(year, 0) - StrToIntDef(Copy(ketto, 1, 4), 0));
  c[kRhFutan] = FutanKgText(f("Futan"));
  c[kRhJockey] = TrimSpaces(GetSEField(se, "KisyuRyakusyo"));
  c[kRhJockeyCode] = f("KisyuCode");
  const std::string course_key = CourseKeyText(f("TrackCD"), f("Kyori"));
  c[kRhCourse] = course_key;
  // The two texts replaced below take four bytes each in CP932, their half-width forms two, which
  // suits a column 18 pixels wide.
  std::string weather = WeatherText(r("TenkoCD"));
  if (weather == "小雨"_sj) weather = "ｺｻ"_sj;
  if (weather == "小雪"_sj) weather = "ｺﾕ"_sj;
  c[kRhWeather] = weather;
  // Two bytes are one full-width character in CP932, so this is the surface sign that leads the
  // course key. It decides which of the two going codes is read; any other sign gives "--".
  const std::string surface = Copy(course_key, 1, 2);
  c[kRhGoing] = surface == "芝"_sj ? GoingText(r("SibaBabaCD")) : surface == "ダ"_sj ? GoingText(r("DirtBabaCD")) : "--";
  const std::string time = f("Time");
  c[kRhTime] = time;
  const std::string record = f("RecordUpKubun");
  c[kRhRecord] = record == "1" || record == "2" ? "*" : "";
  c[kRhTimeDiff] = f("TimeDiff") == "0000" ? "----" : f("TimeDiff");
  const std::string l3f = f("HaronTimeL3");
  // Without a last-3F time of at least 1 the early pace cannot be worked out, so both cells fall
  // back to "--.-".
  const bool has_l3f = StrToIntDef(l3f, -1) >= 1;
  c[kRhEarlyPace] =
      has_l3f ? FormatFixed(static_cast<float>(EarlyPaceTime(time, course_key, l3f, 6)) / 10.0f, 1) : "--.-";
  const std::string own_l3f = has_l3f ? TenthsOneDecimal(StrToIntDef(l3f, 0)) : "--.-";
  // The runner's own time comes first and the race's follows in brackets: 345 and 351 give
  // 34.5(35.1).
  c[kRhLast3F] = own_l3f + "(" + TenthsOneDecimal(StrToIntDef(r("HaronTimeL3"), -1)) + ")";
  std::string corners;
  for (const char* name : {"Jyuni2c", "Jyuni3c", "Jyuni4c"}) {
    // Each corner takes two characters, so 03, 00 and 05 give 03**05 and the positions stay
    // readable without separators.
    const std::string p = f(name);
    corners += p == "00" ? "**" : p;
  }
  c[kRhCorners] = corners;
  const std::string weight = f("BaTaijyu");
  if (weight.empty()) {
    c[kRhWeight] = "---[--]";
  } else {
    const std::string sa = f("ZogenSa");
    // The change is written with its sign and without leading zeros: 480, + and 004 give 480[+4].
    c[kRhWeight] = weight + "[" + (sa == "999" ? "**" : f("ZogenFugo") + IntToStr(StrToIntDef(sa, 0))) + "]";
  }
  c[kRhTrainer] = TrimSpaces(GetSEField(se, "ChokyosiRyakusyo"));
  c[kRhTrainerCode] = f("ChokyosiCode");

  // Abnormal results override what the runner did not do.
  const std::string ijyo = f("IJyoCD");
  if (ijyo == "1" || ijyo == "2" || ijyo == "3" || ijyo == "4") {
    // TallyRaceHistory compares against these exact texts, so a changed sign here must be changed
    // there too.
    c[kRhPlace] = ijyo == "1" ? "消"_sj : ijyo == "4" ? "止"_sj : "除"_sj;
    c[kRhTime] = "----";
    c[kRhTimeDiff] = "----";
    c[kRhEarlyPace] = "--.-";
    // Only the runner's half is replaced; own_l3f is the start of the cell, so cutting at its
    // length keeps the race's time: 34.5(35.1) becomes --.-(35.1).
    c[kRhLast3F] = "--.-" + c[kRhLast3F].substr(own_l3f.size());
    // Code 4 keeps its popularity and corner positions, unlike codes 1 to 3. Code 5, further down,
    // changes the place alone.
    if (ijyo != "4") {
      c[kRhNinki] = "--";
      c[kRhCorners] = "------";
    }
    if (ijyo == "1") c[kRhWeight] = "---[--]";
  } else if (ijyo == "5") {
    c[kRhPlace] = "失"_sj;
  }
  return c;
}

// ---- the component ----------------------------------------------------------------------------------------

RaceHistory::RaceHistory(PersonKind kind) : kind_(kind) {
  stgRcList.SetSize(kRhColumnCount, 2);
  stgRcList.default_row_height = 17;
  stgRcList.font_name = "ＭＳ Ｐゴシック"_sj;
  // Columns of width -1 have an empty header and hold values the code needs, such as the race key,
  // the course code to sort by and the person codes.
  stgRcList.col_widths = {52, 30, -1, 18, 74, -1, 18, 18, 18, 18, 120, -1, 30, 22,
                          52, -1, 42, 18, 18, 30, -1, 28, 28, 52, 42, 47, 52, -1};
  // The window is about one person, so the column naming that same person is taken out of view;
  // the other one gets its header below.
  if (kind_ == PersonKind::kJockey) stgRcList.col_widths[kRhJockey] = -1;
  else stgRcList.col_widths[kRhTrainer] = -1;
  static const std::array<std::string, kRhColumnCount> kHeaders = {
      "日付"_sj, "場名"_sj, "",   "Ｒ"_sj,   "レース名"_sj, "",       "頭"_sj, "馬"_sj, "人"_sj,   "着"_sj,
      "馬名"_sj, "",        "性齢"_sj, "斤"_sj, "",          "",       "距離"_sj, "天"_sj, "状"_sj, "Time",
      "",        "着差"_sj, "前"_sj, "上3F"_sj, "位置"_sj,   "体重"_sj, "",       ""};
  for (int c = 0; c < kRhColumnCount; ++c) stgRcList.SetCell(c, 0, kHeaders[static_cast<std::size_t>(c)]);
  stgRcList.SetCell(kind_ == PersonKind::kJockey ? kRhTrainer : kRhJockey, 0,
                    kind_ == PersonKind::kJockey ? "調教師"_sj : "騎手"_sj);
  // Captured as a plain number so that the drawing rule does not hold a pointer to this component.
  const int person_col = PersonColumn();
  stgRcList.draw_rule = [person_col](const Grid& g, int col, int row) {
    CellStyle s = g.Style(col, row);
    if (row < g.fixed_rows) {
      s.align = CellStyle::kLeft;
      return s;
    }
    if (col == kRhNinki || col == kRhPlace) s.background = PlaceColor(g.Cell(col, row));
    // The mark sits in the headerless record column and shows only through the colour of the time.
    if (col == kRhTime && g.Cell(kRhRecord, row) == "*") s.font_color = 0xFF0000;
    const bool left = col == kRhRaceName || col == kRhBamei || col == person_col || col == kRhSexAge ||
                      col == kRhFutan || col == kRhWeight;
    s.align = left ? CellStyle::kLeft : CellStyle::kCenter;
    return s;
  };
  ClearTally();
}

std::string RaceHistory::TabCaption() const { return kind_ == PersonKind::kJockey ? "騎乗成績"_sj : "管理馬成績"_sj; }

int RaceHistory::PersonColumn() const { return kind_ == PersonKind::kJockey ? kRhTrainer : kRhJockey; }

void RaceHistory::ClearTally() { tally = RaceHistoryTally{}; }

void RaceHistory::ClearRows() {
  for (int r = stgRcList.fixed_rows; r < stgRcList.row_count(); ++r)
    for (int c = 0; c < kRhColumnCount; ++c) stgRcList.SetCell(c, r, "");
}

bool RaceHistory::ListRaceHistory(std::string_view code, const RaceHistoryFilter& filter, Progress& progress) {
  progress.ResetCancel();
  // A code that is no number above 0 ends here with the old rows and tally untouched. False
  // therefore means either a refused code or a cancelled scan.
  if (StrToIntDef(Trim(code), 0) <= 0) return false;
  ClearTally();
  const bool completed = ScanRaceHistory(code, filter, progress);
  // Runs after a cancelled scan as well; the grid then holds one blank row, and the tally turns to
  // asterisks.
  TallyRaceHistory();
  return completed;
}

bool RaceHistory::ScanRaceHistory(std::string_view code_text, const RaceHistoryFilter& filter, Progress& progress) {
  const std::string code = Trim(code_text);
  // Counts the accepted lines and is also the grid row of the latest one, since row 0 is the
  // header.
  row_counter = 0;
  count_text.clear();
  progress.SetMax(0);
  progress.SetPosition(0);
  ClearRows();
  stgRcList.SetRowCount(kRaceHistoryInitialRows);

  const int from_year = filter.from_date / 10000;
  const int to_year = filter.to_date / 10000;
  // Every month of every year of the range, whatever the dates: the day files of each, in listing order.
  std::vector<std::vector<std::string>> months;
  int files = 0;
  // A range whose end year lies before its start year lists no folder and ends as an empty result.
  for (int year = from_year; to_year >= from_year && year <= to_year; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // Folders look like SE/2019/05/ under the data directory. Whole years are read, and Passes
      // cuts to the exact dates later.
      const std::string folder = DataDir + "SE/" + IntToStr(year) + "/" + ZeroPadded(month, 2) + "/";
      std::vector<std::string>& list = months.emplace_back();
      for (const DirEntry& e : ListDirectory(folder))
        if (!e.is_directory && MatchesMask(e.name, "*.dat") && IsKindFileName(e.name, "SE"))
          list.push_back(folder + e.name);
      files += static_cast<int>(list.size());
    }
  }
  // Set only now, because listing all folders first is what makes the number of files known before
  // the first one is read.
  progress.SetMax(files);

  for (const std::vector<std::string>& month : months) {
    progress.Pump();
    if (progress.Cancelled()) break;
    // One month's files and the month's RA file are read under one cache, dropped when the month is done.
    const ScopedReadCache month_cache;
    for (const std::string& path : month) {
      progress.Pump();
      // This leaves only the month's loop; the test at the top of the outer loop then ends the
      // scan.
      if (progress.Cancelled()) break;
      progress.Step();
      progress.Pump();
      ScanResultFile(path, code, filter, progress);
    }
  }

  // Cuts the spare rows before sorting but keeps the header and at least one data row: 0 hits give
  // 2 rows, 5 hits give 6.
  stgRcList.SetRowCount(row_counter + 1 < 2 ? 2 : row_counter + 1);
  // A partial list is thrown away, so a cancelled search cannot be taken for a complete one.
  if (progress.Cancelled()) {
    ClearRows();
    count_text = "--";
    stgRcList.SetRowCount(2);
    return false;
  }
  // Stable passes: the last key sorted is the first key of the order.
  SortGridDescending(stgRcList, kRhRaceNum, true);
  SortGridDescending(stgRcList, kRhJyoCD, true);
  SortGridDescending(stgRcList, kRhDate, true);
  count_text = IntToStr(row_counter);
  return true;
}

RaceHistory::Bounds RaceHistory::ReadBounds(const RaceHistoryFilter& filter) {
  Bounds b;
  b.from_date = filter.from_date;
  b.to_date = filter.to_date;
  // A specific choice closes the range to a single value; with the first item chosen, the defaults
  // of Bounds stay in force.
  if (filter.course != RaceHistoryCourseItems().front())
    b.course_lo = b.course_hi = StrToIntDef(CourseNameToCode(filter.course), 0);
  if (filter.distance != RaceHistoryDistanceItems().front())
    b.distance_lo = b.distance_hi = StrToIntDef(filter.distance, 0);
  b.turf = filter.turf;
  b.dirt = filter.dirt;
  return b;
}

bool RaceHistory::Passes(std::string_view line, std::string_view code, const Bounds& b) const {
  const SeFilterFields& f = FilterFields();
  // The person test comes first because it turns away most lines before any number is parsed. It
  // compares text, so the code must be written as stored, leading zeros included.
  if (TrimView(FieldView(line, kind_ == PersonKind::kJockey ? f.kisyu_code : f.chokyosi_code)) != code) return false;
  const std::string_view kubun = FieldView(line, f.data_kubun);
  if (kubun != "7" && kubun != "A" && kubun != "B") return false;
  // 2019 and 0504 give 20190504, the same form as DateNumber, and both ends of the range are
  // included.
  const int date = IntOf(FieldView(line, f.year), 0) * 10000 + IntOf(FieldView(line, f.month_day), 0);
  if (date < b.from_date || date > b.to_date) return false;
  const int jyo = IntOf(FieldView(line, f.jyo_cd), 0);
  if (jyo < b.course_lo || jyo > b.course_hi) return false;
  const int kyori = IntOf(FieldView(line, f.kyori), 0);
  if (kyori < b.distance_lo || kyori > b.distance_hi) return false;
  const std::string surface =
      Copy(CourseKeyText(TrimView(FieldView(line, f.track_cd)), TrimView(FieldView(line, f.kyori))), 1, 2);
  // A line whose course key starts with neither sign is dropped even when both surfaces are
  // chosen.
  return (surface == "芝"_sj && b.turf) || (surface == "ダ"_sj && b.dirt);
}

void RaceHistory::ScanResultFile(const std::string& path, std::string_view code, const RaceHistoryFilter& filter,
                                 Progress& progress) {
  if (progress.Cancelled()) return;
  // Held for the whole loop, since the lines are views and need the file content to stay alive.
  const std::shared_ptr<const FileContent> content = ReadFileShared(path);
  // A file that cannot be read is passed over and the scan goes on with the next.
  if (!content) return;
  const Bounds bounds = ReadBounds(filter);
  for (std::string_view line : SplitStoredLines(*content, kSeLineLength)) {
    progress.Pump();
    if (progress.Cancelled()) return;
    if (!Passes(line, code, bounds)) continue;
    ++row_counter;
    // Grows before the row is written, so the row number stays inside the grid: with 10 rows, hit
    // 9 already triggers it.
    if (row_counter >= stgRcList.row_count() - 1) stgRcList.SetRowCount(stgRcList.row_count() + kRaceHistoryGrowRows);
    const auto se = [line](std::string_view name) { return GetSEField(line, name); };
    // The race record is looked up only for lines that passed the filter, which spares the search
    // for all the others.
    const std::string ra = FindRARecord(se("Year"), se("MonthDay"), se("JyoCD"), se("RaceNum"));
    const std::vector<std::string> cells = RowCells(line, ra);
    for (int c = 0; c < kRhColumnCount; ++c) stgRcList.SetCell(c, row_counter, cells[static_cast<std::size_t>(c)]);
  }
}

void RaceHistory::TallyRaceHistory() {
  std::int64_t first = 0, second = 0, third = 0, out = 0, starts = 0;
  for (int r = stgRcList.fixed_rows; r < stgRcList.row_count(); ++r) {
    const std::string cell = Trim(stgRcList.Cell(kRhPlace, r));
    // Works on the signs written by RowCells. These two never count as a start, while the two
    // below count as a start and as unplaced: 1, 2, 5, 止 and 除 give 4 starts, 2 out and the rates
    // 0.250, 0.500 and 0.500.
    if (cell == "除"_sj || cell == "消"_sj) continue;
    if (cell == "止"_sj || cell == "失"_sj) {
      ++starts;
      ++out;
      continue;
    }
    const int place = StrToIntDef(cell, 0);
    // Skips the blank row of an empty list and places that are zero or not a number.
    if (place == 0) continue;
    ++starts;
    if (place == 1) ++first;
    else if (place == 2) ++second;
    else if (place == 3) ++third;
    else ++out;
  }
  // No starts shows asterisks instead of the dashes RateText would give.
  if (starts == 0) {
    tally = {"***", "***", "***", "****", "****", "*.***", "*.***", "*.***"};
    return;
  }
  tally = {IntToStr(first),         IntToStr(second),
           IntToStr(third),         IntToStr(out),
           IntToStr(starts),        RateText(first, starts),
           RateText(first + second, starts), RateText(first + second + third, starts)};
}

// ---- what a row opens -------------------------------------------------------------------------------------

RaceHistoryOpen RaceHistory::OpenFromCell(int col, int row) const {
  // Although const, this method writes the shared hand-over variables for the window it names. An
  // empty result means nothing is to be opened, but some of those variables may already have
  // changed by then.
  if (row < stgRcList.fixed_rows || row >= stgRcList.row_count() || col < 0 || col >= kRhColumnCount) return {};
  const auto cell = [&](int c) { return Trim(stgRcList.Cell(c, row)); };
  if (col == kRhRaceName) {
    ResultOpenKind = "競争馬"_sj;
    if (cell(kRhRaceName).empty()) return {};
    ResultOpenDate = cell(kRhDate);
    ResultOpenCourseName = cell(kRhCourseName);
    ResultOpenRaceNum = cell(kRhRaceNum);
    return {std::string(kResultFormName)};
  }
  if (col == kRhBamei) {
    if (cell(kRhBamei).empty()) return {};
    HorseOpenKind = "結果"_sj;
    HorseOpenName = cell(kRhBamei);
    HorseOpenKettoNum = cell(kRhKettoNum);
    return {std::string(kHorseFormName)};
  }
  if (kind_ == PersonKind::kJockey && col == kRhTrainer) {
    if (cell(kRhTrainer).empty()) return {};
    TrainerOpenKind = "結果"_sj;
    TrainerOpenName = cell(kRhTrainer);
    TrainerOpenCode = cell(kRhTrainerCode);
    // A code of at least 1 is looked up directly, otherwise the short name is tried. The record
    // found only decides whether the window opens; the window gets the name and code.
    const std::string line = StrToIntDef(TrainerOpenCode, 0) >= 1 ? FindCHRecord(TrainerOpenCode)
                                                                  : FindTrainerByShortName(TrainerOpenName);
    return line.empty() ? RaceHistoryOpen{} : RaceHistoryOpen{std::string(kTrainerFormName)};
  }
  if (kind_ == PersonKind::kTrainer && col == kRhJockey) {
    JockeyOpenKind = "結果"_sj;
    // Unlike the other cells, a jockey cell can also hold "**", which names nobody and opens
    // nothing.
    if (cell(kRhJockey).empty() || cell(kRhJockey) == "**") return {};
    JockeyOpenName = cell(kRhJockey);
    JockeyOpenCode = cell(kRhJockeyCode);
    const std::string line = StrToIntDef(JockeyOpenCode, 0) >= 1 ? FindKSRecord(JockeyOpenCode)
                                                                 : FindJockeyByShortName(JockeyOpenName);
    return line.empty() ? RaceHistoryOpen{} : RaceHistoryOpen{std::string(kJockeyFormName)};
  }
  return {};
}

RaceHistoryPopupTarget RaceHistory::PopupTarget(int col, int row) const {
  // Only the columns up to the race name, those that describe the race, offer a popup.
  if (row < stgRcList.fixed_rows || row >= stgRcList.row_count() || col < 0 || col > kRhRaceName) return {};
  const auto cell = [&](int c) { return Trim(stgRcList.Cell(c, row)); };
  if (cell(kRhRaceKey).empty()) return {};
  // The first value is the race key, the second a caption such as 20190504.東京11R. followed by the
  // race name.
  return {cell(kRhRaceKey),
          cell(kRhDate) + "." + cell(kRhCourseName) + cell(kRhRaceNum) + "R." + cell(kRhRaceName)};
}

}  // namespace kelto
