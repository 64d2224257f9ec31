/*
 * Builds the list of course records from the stored RC lines in one of three forms: per
 * racecourse, over all courses together, or per G1 race. Each listing starts with BeginListing,
 * which empties the grid and rows_ and picks the headings, then reads the RC files line by line
 * while a RowIndex maps each key to its one grid row. A line either claims a new row, replaces the
 * row's weaker holder or is dropped. FinishListing then cuts the grid to size, fills in race and
 * jockey names from the RA and KS records, and sorts. It runs after a cancel or a FileError too,
 * so a partial listing is still complete in form. OpenTargetOf later reads the hidden cells to
 * open a race, horse or jockey.
 */
#include "records/record_time_list.h"

#include <array>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/record_time_tables.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/horse_master.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Stands in for the race name when a record line has none, and again in FinishingPass when the
// cell is still empty.
constexpr std::string_view kGeneralRace = "<一般戦>"_sjv;

// One grid column as the three listings show it. BeginListing copies one of the three headings and
// then adds the common sort to it.
struct ListingColumns {
  GridColumn course, jra, g1;
  ColumnSort sort = {};  // the same in every listing
};

// A column's sort: its course by track, distance and surface (the course name: within generation and course
// code), the coded columns by the code beside them, the sex-age by sex and then age, the jockey by the kana.
constexpr ColumnSort kByCourse = SortBy({kRlTrackCD, true}, {kRlKyori, true}, {kRlSurfaceOrder, true});
// Same first three keys as kByCourse, extended so that rows of one racecourse stay together by
// generation.
constexpr ColumnSort kByCourseName = SortBy({kRlTrackCD, true}, {kRlKyori, true}, {kRlSurfaceOrder, true},
                                            {kRlGeneration, false}, {kRlJyoCD, true});

// Headings, widths and sorts of the three listings.
const std::array<ListingColumns, kRlColumnCount>& Columns() {
  // Width -1 marks a column that is not shown. Its cells are still filled and serve as sort keys,
  // race keys and codes for opening windows.
  static const GridColumn hidden{"", -1};
  // An entry's position is its column number, so the entries must stay in the order of the kRl
  // constants. A new column needs an entry at the same place here.
  static const std::array<ListingColumns, kRlColumnCount> table = {{
      {{"世代"_sjv, 28}, {"世代"_sjv, 28}, {"世代"_sjv, -1}},
      {hidden, hidden, {"レース名"_sjv, 80}, SortBy({kRlSeasonOrder, true})},
      {hidden, hidden, hidden},
      {hidden, hidden, hidden},
      {hidden, hidden, hidden},
      {{"場名"_sjv, 30}, hidden, hidden, kByCourseName},
      {hidden, hidden, hidden},
      {{"距離"_sjv, 55}, {"距離"_sjv, 55}, {"距離"_sjv, 55}, kByCourse},
      {hidden, hidden, hidden},
      {hidden, hidden, hidden},
      {hidden, hidden, hidden},
      {{"タイム"_sjv, 40}, {"タイム"_sjv, 40}, {"タイム"_sjv, 40}},
      {hidden, hidden, hidden},
      {{"区分"_sjv, 30}, hidden, {"区分"_sjv, 30}, SortBy({kRlRecKubun, false})},
      {hidden, hidden, hidden},
      {{"日付"_sjv, 58}, {"日付"_sjv, 58}, {"日付"_sjv, 58}},
      {hidden, hidden, hidden},
      {hidden, {"場名"_sjv, 30}, {"場名"_sjv, 30}, SortBy({kRlJraJyoCD, false})},
      {hidden, hidden, hidden},
      {{"天候"_sjv, 30}, {"天候"_sjv, 30}, {"天候"_sjv, 30}, SortBy({kRlTenkoCD, false})},
      {hidden, hidden, hidden},
      {{"馬場"_sjv, 30}, {"馬場"_sjv, 30}, {"馬場"_sjv, 30}, SortBy({kRlGoingCodes, false})},
      {hidden, hidden, hidden},
      {{"レース名"_sjv, 80}, {"レース名"_sjv, 80}, hidden},
      {hidden, hidden, hidden},
      {hidden, hidden, hidden},
      {{"馬名"_sjv, 110}, {"馬名"_sjv, 110}, {"馬名"_sjv, 110}},
      {hidden, hidden, hidden},
      {{"性齢"_sjv, 30}, {"性齢"_sjv, 30}, {"性齢"_sjv, 30}, SortBy({kRlSexCD, true}, {kRlAge, true})},
      {hidden, hidden, hidden},
      {hidden, hidden, hidden},
      {{"斤量"_sjv, 30}, {"斤量"_sjv, 30}, {"斤量"_sjv, 30}},
      {{"騎手名"_sjv, 55}, {"騎手名"_sjv, 55}, {"騎手名"_sjv, 55}, SortBy({kRlJockeyKana, false})},
      {hidden, hidden, hidden},
      {hidden, hidden, hidden},
  }};
  return table;
}

// One RC line: its fields (trimmed), its first holder and the values every listing derives from them.
struct RecordLine {
  std::string rec_info_kubun, year, month_day, jyo_cd, race_num, toku_num, hondai, syubetu_cd, kyori, track_cd,
      rec_kubun, rec_time, tenko_cd, siba_baba_cd, dirt_baba_cd;
  UMA_INFO_REC holder;
  // Derived values are kept as text because they go straight into cells. The numeric ones, such as
  // tenths and date8, are turned back into numbers when a line is compared with the row already
  // listed.
  std::string date8, dotted_date, race_key, course_name, course_key, time_text, tenths, kubun_text, weather,
      going, going_codes, surface_order, weight;
};

// Turns the "**" of a missing going into nothing, so that the turf and dirt parts can simply be
// joined and only the surfaces that have a going show.
std::string GoingPart(std::string_view code) {
  const std::string text = GoingText(code);
  return text == "**" ? std::string() : text;
}

// The code counterpart of GoingPart: "0", blank or non-numeric codes vanish, so the joined sort
// key holds only real codes. Turf "0" with dirt "2" gives "2".
std::string GoingCodePart(const std::string& code) { return StrToIntDef(code, 0) >= 1 ? code : std::string(); }

// Gives the surface a digit to sort by. The two bytes cut are one full-width CP932 character, the
// first of the course key; anything unknown sorts as "4".
std::string SurfaceOrder(std::string_view course_key) {
  const std::string first = Copy(course_key, 1, 2);
  if (first == "芝"_sjv) return "1";
  if (first == "ダ"_sjv) return "2";
  if (first == "障"_sjv) return "3";
  return "4";
}

// Fields are trimmed as they are read, so later comparisons with "" or a code need no further
// trimming.
RecordLine ReadRecordLine(std::string_view line) {
  const auto f = [line](std::string_view name) { return TrimSpaces(GetRCField(line, name)); };
  RecordLine r;
  r.rec_info_kubun = f("RecInfoKubun");
  r.year = f("Year");
  r.month_day = f("MonthDay");
  r.jyo_cd = f("JyoCD");
  r.race_num = f("RaceNum");
  r.toku_num = f("TokuNum");
  r.hondai = f("Hondai");
  r.syubetu_cd = f("SyubetuCD");
  r.kyori = f("Kyori");
  r.track_cd = f("TrackCD");
  r.rec_kubun = f("RecKubun");
  r.rec_time = f("RecTime");
  r.tenko_cd = f("TenkoCD");
  r.siba_baba_cd = f("SibaBabaCD");
  r.dirt_baba_cd = f("DirtBabaCD");
  // Passed on untrimmed, since ParseRecordHolder cuts at fixed byte positions and a lost leading
  // blank would shift every field after it.
  r.holder = ParseRecordHolder(GetRCField(line, "RecUmaInfo1"));

  r.date8 = r.year + r.month_day;
  r.dotted_date = DottedDate(r.year, r.month_day);
  // Year (4), month and day (4), course code (2) and race number (2), joined without separators.
  // FinishingPass and OpenTargetOf cut it apart again at positions 1, 5, 9 and 11.
  r.race_key = r.year + r.month_day + r.jyo_cd + r.race_num;
  r.course_name = CourseCodeToName(r.jyo_cd);
  r.course_key = CourseKeyText(r.track_cd, r.kyori);
  r.time_text = DottedRaceTime(r.rec_time);
  r.tenths = IntToStr(TimeToTenths(r.rec_time));
  // Any other kubun leaves the text empty; the raw code still goes into its own hidden column,
  // which the sort uses.
  r.kubun_text = r.rec_kubun == "1" ? "基準"_sj : r.rec_kubun == "3" ? "参考"_sj : r.rec_kubun == "4" ? "備考"_sj : "";
  r.weather = WeatherText(r.tenko_cd);
  r.going = GoingPart(r.siba_baba_cd) + GoingPart(r.dirt_baba_cd);
  r.going_codes = GoingCodePart(r.siba_baba_cd) + GoingCodePart(r.dirt_baba_cd);
  r.surface_order = SurfaceOrder(r.course_key);
  r.weight = DottedTenths(r.holder.Futan);
  return r;
}

// The birth year of the first holder: the year of its horse key, else the table of old holders (0 unknown).
int HolderBirthYear(const RecordLine& r) {
  // The first four characters of the horse key are the birth year: a key starting "2002" gives
  // 2002. A blank or non-numeric key gives 0 and falls through to the lookup by name.
  const int from_key = StrToIntDef(Copy(r.holder.KettoNum, 1, 4), 0);
  return from_key >= 1 ? from_key : BirthYearByName(r.holder.Bamei);
}

// Accepts codes 11 to 19 only. A blank or non-numeric code counts as 0 and is refused.
bool IsFlatOrJumpRace(const std::string& syubetu_cd) {
  const int n = StrToIntDef(syubetu_cd, 0);
  return n >= 11 && n <= 19;
}

// Judges by the course key's first full-width character, the same test that SurfaceOrder makes.
bool IsExcludedJump(const RecordLine& r, bool exclude_jumps) {
  return exclude_jumps && Copy(r.course_key, 1, 2) == "障"_sjv;
}

// Only the per-course listing adds this suffix, because there the track code is part of the row
// key and two rows could otherwise show the same distance text.
std::string CourseKeySuffix(const std::string& track_cd) {
  if (track_cd == "12" || track_cd == "18") return "外"_sj;
  if (track_cd == "10" || track_cd == "29") return "直"_sj;
  return "";
}

// The columns the three listings fill alike (8-16 and 19-22, holder and jockey).
void WriteCommonColumns(Grid& g, int row, const RecordLine& r) {
  g.SetCell(kRlTrackCD, row, r.track_cd);
  g.SetCell(kRlKyori, row, r.kyori);
  g.SetCell(kRlSurfaceOrder, row, r.surface_order);
  g.SetCell(kRlTimeText, row, r.time_text);
  g.SetCell(kRlTenths, row, r.tenths);
  g.SetCell(kRlKubunText, row, r.kubun_text);
  g.SetCell(kRlRecKubun, row, r.rec_kubun);
  g.SetCell(kRlDottedDate, row, r.dotted_date);
  g.SetCell(kRlDate8, row, r.date8);
  g.SetCell(kRlWeather, row, r.weather);
  g.SetCell(kRlTenkoCD, row, r.tenko_cd);
  g.SetCell(kRlGoing, row, r.going);
  g.SetCell(kRlGoingCodes, row, r.going_codes);
  g.SetCell(kRlBamei, row, r.holder.Bamei);
  g.SetCell(kRlKettoNum, row, r.holder.KettoNum);
  g.SetCell(kRlSexCD, row, r.holder.SexCD);
  g.SetCell(kRlWeight, row, r.weight);
  g.SetCell(kRlJockeyName, row, r.holder.KisyuName);
  g.SetCell(kRlKisyuCode, row, r.holder.KisyuCode);
}

// Age is the race year minus the birth year, so a horse born in 2001 with a record in 2004 shows
// 3. The number is also stored alone because the sex-age column sorts by sex code and age.
void WriteAge(Grid& g, int row, const RecordLine& r, int birth_year) {
  const int age = StrToIntDef(r.year, 0) - birth_year;
  g.SetCell(kRlSexAge, row, SexText(r.holder.SexCD) + IntToStr(age));
  g.SetCell(kRlAge, row, IntToStr(age));
}

// Needed before a row is rewritten for a new holder: cells the new line does not set would
// otherwise keep the previous holder's values.
void ClearRow(Grid& g, int row) {
  for (int c = 0; c < kRlColumnCount; ++c) g.SetCell(c, row, "");
}

// Rows by key: a new key takes the next row; a known key names its row. The grid grows as rows are added.
class RowIndex {
 public:
  // rows_before is the number of data rows already in the grid, so the next Append goes below
  // them. Their keys must be handed over with Remember.
  explicit RowIndex(Grid& grid, int rows_before = 0) : grid_(grid), rows_(rows_before) {}
  // The row of `key`, or 0 when the key is new.
  int Find(const std::string& key) const {
    // Row 0 is the heading, so 0 can never be a data row and is free to mean "not found".
    const auto it = rows_of_.find(key);
    return it == rows_of_.end() ? 0 : it->second;
  }
  // emplace keeps an existing entry, so if a key comes twice the first row stays its row.
  void Remember(const std::string& key, int row) { rows_of_.emplace(key, row); }
  int Append(const std::string& key) {
    ++rows_;
    // Roughly doubles the grid so that long listings are not resized for every row: row 1 makes 3
    // rows, row 3 makes 7. The surplus rows stay until FinishListing sets the final count.
    if (grid_.row_count() <= rows_) grid_.SetRowCount(2 * rows_ + 1);  // grows in steps; cut when finished
    Remember(key, rows_);
    return rows_;
  }
  int rows() const { return rows_; }

 private:
  Grid& grid_;
  int rows_;
  std::map<std::string, int> rows_of_;
};

// Reads every stored line of the RC files under DataDir + "RC/" that match `mask`, pumping before each line;
// stops early when the progress is cancelled. A `kubun` other than "" passes on only the lines of that
// RecInfoKubun, tested before anything is made of a line.
template <typename OnLine>
void ForEachRecordLine(const std::string& mask, std::string_view kubun, Progress& progress, OnLine&& on_line) {
  // The callback decides what to do with each line; a return inside it ends only that line, not
  // the reading.
  std::vector<std::string> files;
  ListKindFiles(DataDir + "RC/", "RC", files, mask, true);
  const int line_length = RcLayout().line_length;
  static const FieldSpec* const kubun_field = RcLayout().Find("RecInfoKubun");
  for (const std::string& path : files) {
    // The lines are views into this content, so the shared pointer must live until the inner loop
    // is done. A file with no content to return is skipped.
    const std::shared_ptr<const FileContent> content = ReadFileShared(path);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, line_length)) {
      progress.Pump();
      if (progress.Cancelled()) return;
      // Compares the field in place, which spares the many lines of other kinds the cost of
      // ReadRecordLine.
      if (!kubun.empty() && TrimSpacesView(FieldView(line, *kubun_field)) != kubun) continue;
      on_line(ReadRecordLine(line));
    }
  }
}

// Runs `read`; a FileError it raises is kept, the listing is finished with what was read, then raised.
template <typename Read, typename Finish>
void ReadThenFinish(Read&& read, Finish&& finish) {
  // Only FileError is held back. Other exceptions leave at once, without the finish step.
  std::exception_ptr error;
  try {
    read();
  } catch (const FileError&) {
    error = std::current_exception();
  }
  finish();
  if (error) std::rethrow_exception(error);
}

}  // namespace

UMA_INFO_REC ParseRecordHolder(std::string_view info) {
  // Positions count from 1 in bytes and follow on without gaps: 1-10, 11-46, 47-48, 49 and so on
  // up to 130. The cuts fill UMA_INFO_REC by position, so their order must match its declaration.
  const auto cut = [info](int from, int len) { return TrimSpaces(Copy(info, from, len)); };
  return UMA_INFO_REC{cut(1, 10),  cut(11, 36), cut(47, 2), cut(49, 1), cut(50, 5),
                      cut(55, 34), cut(89, 3),  cut(92, 5), cut(97, 34)};
}

// Everything that is not one of the two special entries, blank text included, is taken as a
// racecourse name.
RecordListing ListingOfComboText(std::string_view text) {
  const std::string t = TrimSpaces(text);
  if (t == "JRA") return RecordListing::kJra;
  if (t == "Ｇ１"_sjv) return RecordListing::kG1;
  return RecordListing::kCourse;
}

RecordTimeList::RecordTimeList() {
  Grid& g = stgRecList;
  g.fixed_rows = 1;
  g.fixed_cols = 0;
  g.font_name = "ＭＳ Ｐゴシック"_sj;
  g.font_pixels = 12;
  g.default_row_height = 16;
  BeginListing(RecordListing::kCourse);
  // BeginListing leaves just the heading row; the second row gives the grid one empty data row
  // until a listing is run.
  g.SetRowCount(2);
  // The rule looks up sort through this on every draw, so the coloured column follows a new sort
  // without the rule being set again.
  g.draw_rule = [this](const Grid& grid, int col, int row) {
    CellStyle s;
    if (row < grid.fixed_rows) return s;
    if (col == sort.col) s.background = kSortColumnColor;
    if (col == kRlGeneration) s.align = CellStyle::kCenter;
    return s;
  };
}

void RecordTimeList::RunListing(std::string_view combo_text, Progress& progress) {
  switch (ListingOfComboText(combo_text)) {
    case RecordListing::kJra: ListJraRecords(progress); break;
    case RecordListing::kG1: ListG1Records(progress); break;
    case RecordListing::kCourse: ListCourseRecords(TrimSpaces(combo_text), progress); break;
  }
}

// Must come before any row is added: it drops the rows of the previous listing, and the listing
// kind it stores later tells FinishListing which pass and sort to use.
void RecordTimeList::BeginListing(RecordListing listing) {
  listing_ = listing;
  rows_ = 0;
  Grid& g = stgRecList;
  g.SetSize(kRlColumnCount, 1);
  g.row_heights.assign(1, 0);
  for (std::size_t c = 0; c < headings_.size(); ++c) {
    const ListingColumns& columns = Columns()[c];
    headings_[c] =
        listing == RecordListing::kCourse ? columns.course : listing == RecordListing::kJra ? columns.jra : columns.g1;
    headings_[c].sort = columns.sort;
  }
  SetHeadings(g, headings_);
}

// rows is the number of data rows filled, without the heading. It is stored first because the name
// passes loop up to rows_.
void RecordTimeList::FinishListing(int rows, Progress& progress) {
  rows_ = rows;
  Grid& g = stgRecList;
  // Cuts off the spare rows from RowIndex but keeps at least one data row, so 0 hits give 2 rows,
  // the second one blanked.
  g.SetRowCount(rows + 1 < 2 ? 2 : rows + 1);
  if (rows == 0) ClearRow(g, 1);
  progress.SetMax(g.row_count() - 1);
  ReadThenFinish(
      [&] {
        // The G1 listing already shows its fixed race names, so it needs the jockey names only.
        // FinishingPass calls JockeyPass itself.
        if (listing_ == RecordListing::kG1) JockeyPass(true);
        else FinishingPass(progress);
      },
      [&] {
        // Each listing opens sorted by its first shown column; the JRA listing orders its generations by course.
        if (listing_ == RecordListing::kCourse) {
          // The sort state is set even when there is nothing to sort, so the coloured column and
          // the next heading click match the listing shown.
          sort = {kRlCourseName, true};
          if (rows > 1) SortByColumnRule(g, headings_, kRlCourseName, true);
        } else if (listing_ == RecordListing::kJra) {
          sort = {kRlGeneration, true};
          // Sorted by explicit passes because the generation column has no rule of its own, and
          // its plain sort would not put the courses in order within a generation.
          if (rows > 1)
            SortByPasses(g, {{kRlTrackCD, true}, {kRlKyori, true}, {kRlSurfaceOrder, true}, {kRlGeneration, false}}, true);
        } else {
          sort = {kRlG1Name, true};
          if (rows > 1) SortByColumnRule(g, headings_, kRlG1Name, true);
        }
        // Moves the bar to its end in every case, as the G1 pass does not advance it and an error
        // can stop the other pass midway.
        progress.SetPosition(progress.Max());
      });
}

void RecordTimeList::ListCourseRecords(std::string_view course_name, Progress& progress) {
  BeginListing(RecordListing::kCourse);
  progress.SetPosition(0);
  const std::string code = CourseNameToCode(TrimSpaces(course_name));
  // A name with a course code reads just that course's file, for example "RC05.dat" for code "05";
  // without a code the files of all courses are read.
  const std::string mask = code.empty() ? std::string("*.dat") : "RC" + code + ".dat";
  Grid& g = stgRecList;
  RowIndex index(g);
  ReadThenFinish(
      [&] {
        ForEachRecordLine(mask, "", progress, [&](const RecordLine& r) {
          const int birth_year = HolderBirthYear(r);
          // A horse is in its two-year-old season when race year minus birth year is 2: 2004 with
          // a 2002 key gives "２歳". Every other difference goes to "３上".
          const std::string generation = StrToIntDef(r.year, 0) - birth_year == 2 ? "２歳"_sj : "３上"_sj;
          // All filters come before the index is touched, since Append claims a row at once and a
          // line refused later would leave it blank.
          if (!IsCurrentCourseDistance(r.jyo_cd, r.track_cd, r.kyori) || IsExcludedJump(r, exclude_jumps) ||
              !IsFlatOrJumpRace(r.syubetu_cd) || !IsAfterCourseRenewal(r.date8, r.jyo_cd))
            return;
          const std::string key = generation + "\t" + r.jyo_cd + "\t" + r.track_cd + "\t" + r.kyori;
          int row = index.Find(key);
          // The fastest time holds the row and a tie keeps the line read first: a row at 945
          // tenths gives way to 944, not to another 945.
          if (row == 0) row = index.Append(key);
          else if (StrToIntDef(r.tenths, 0) >= StrToIntDef(g.Cell(kRlTenths, row), 0)) return;
          ClearRow(g, row);
          g.SetCell(kRlGeneration, row, generation);
          g.SetCell(kRlCourseName, row, r.course_name);
          g.SetCell(kRlJyoCD, row, r.jyo_cd);
          g.SetCell(kRlCourseKey, row, r.course_key + CourseKeySuffix(r.track_cd));
          g.SetCell(kRlRaceName, row, r.hondai.empty() ? std::string(kGeneralRace) : r.hondai);
          g.SetCell(kRlRaceKey, row, r.race_key);
          g.SetCell(kRlSyubetuCD, row, r.syubetu_cd);
          WriteCommonColumns(g, row, r);
          WriteAge(g, row, r, birth_year);
        });
      },
      [&] { FinishListing(index.rows(), progress); });
}

void RecordTimeList::ListJraRecords(Progress& progress) {
  BeginListing(RecordListing::kJra);
  progress.SetPosition(0);
  Grid& g = stgRecList;
  g.SetRowCount(4);
  // The built-in records take rows 1 to builtin. Registering their keys below lets stored lines
  // compete with them, so a faster line overwrites a built-in row in place.
  const int builtin = AddBuiltinRecords(g);
  RowIndex index(g, builtin);
  for (int row = 1; row <= builtin; ++row)
    index.Remember(g.Cell(kRlGeneration, row) + "\t" + g.Cell(kRlCourseKey, row), row);
  ReadThenFinish(
      [&] {
        ForEachRecordLine("*.dat", "", progress, [&](const RecordLine& r) {
          if (IsExcludedJump(r, exclude_jumps) || !IsFlatOrJumpRace(r.syubetu_cd)) return;
          const int birth_year = HolderBirthYear(r);
          const std::string generation = StrToIntDef(r.year, 0) - birth_year == 2 ? "２歳"_sj : "３上"_sj;
          // The key has no racecourse in it, so each generation and course key keeps one row for
          // the best time over all courses. The course name in the row tells where it was run.
          const std::string key = generation + "\t" + r.course_key;
          int row = index.Find(key);
          if (row == 0) row = index.Append(key);
          else if (StrToIntDef(r.tenths, 0) >= StrToIntDef(g.Cell(kRlTenths, row), 0)) return;
          ClearRow(g, row);
          g.SetCell(kRlGeneration, row, generation);
          g.SetCell(kRlCourseKey, row, r.course_key);
          g.SetCell(kRlJraCourseName, row, r.course_name);
          g.SetCell(kRlJraJyoCD, row, r.jyo_cd);
          g.SetCell(kRlRaceName, row, r.hondai.empty() ? std::string(kGeneralRace) : r.hondai);
          g.SetCell(kRlRaceKey, row, r.race_key);
          g.SetCell(kRlSyubetuCD, row, r.syubetu_cd);
          WriteCommonColumns(g, row, r);
          WriteAge(g, row, r, birth_year);
        });
      },
      [&] { FinishListing(index.rows(), progress); });
}

void RecordTimeList::ListG1Records(Progress& progress) {
  BeginListing(RecordListing::kG1);
  progress.SetPosition(0);
  Grid& g = stgRecList;
  RowIndex index(g);
  ReadThenFinish(
      [&] {
        // Asks for RecInfoKubun "2" only, so lines of other kinds are dropped before they are
        // parsed.
        ForEachRecordLine("*.dat", "2", progress, [&](const RecordLine& r) {
          const std::string name = G1RaceNameByCode(r.hondai, r.toku_num);
          const std::string order = G1SeasonOrder(name);
          const int order_number = StrToIntDef(order, 0);
          // A race stays only if the course table accepts its name, course, track and distance and
          // its season order is 1 to 99. A missing or non-numeric order reads as 0 and is dropped.
          if (!G1RaceCourseTable(name, r.jyo_cd, r.track_cd, r.kyori) || order_number < 1 || order_number > 99)
            return;
          int row = index.Find(name);
          if (row == 0) row = index.Append(name);
          else if (StrToIntDef(r.date8, 0) <= StrToIntDef(g.Cell(kRlDate8, row), 0)) return;
          ClearRow(g, row);
          g.SetCell(kRlGeneration, row, r.syubetu_cd == "11" || r.syubetu_cd == "21" ? "２歳"_sj : "古馬"_sj);
          g.SetCell(kRlG1Name, row, name);
          g.SetCell(kRlG1RaceKey, row, r.race_key);
          g.SetCell(kRlG1SyubetuCD, row, r.syubetu_cd);
          g.SetCell(kRlSeasonOrder, row, order);
          // This column is hidden in the G1 listing and carries the race's TokuNum instead of a
          // course name.
          g.SetCell(kRlCourseName, row, r.toku_num);
          g.SetCell(kRlCourseKey, row, r.course_key);
          g.SetCell(kRlJraCourseName, row, r.course_name);
          g.SetCell(kRlJraJyoCD, row, r.jyo_cd);
          WriteCommonColumns(g, row, r);
          WriteAge(g, row, r, StrToIntDef(Copy(r.holder.KettoNum, 1, 4), 0));
        });
      },
      [&] { FinishListing(index.rows(), progress); });
}

// Replaces the race names taken from RC lines with short ones. The RA record's short name comes
// first, then its class text; without an RA record the listed name itself is shortened.
void RecordTimeList::FinishingPass(Progress& progress) {
  Grid& g = stgRecList;
  for (int row = 1; row <= rows_; ++row) {
    progress.SetPosition(row);
    const std::string key = g.Cell(kRlRaceKey, row);
    // The key is cut back into its parts: "200405300511" is year 2004, day 0530, course 05, race
    // 11.
    const std::string ra = FindRARecord(Copy(key, 1, 4), Copy(key, 5, 4), Copy(key, 9, 2), Copy(key, 11, 2));
    if (!ra.empty()) {
      const std::string short_name = TrimSpaces(GetRAField(ra, "Ryakusyo6"));
      g.SetCell(kRlRaceName, row,
                !short_name.empty() ? short_name
                                    : RaceClassTextShort(g.Cell(kRlSyubetuCD, row),
                                                         TrimSpaces(GetRAField(ra, "JyokenCD5")), Copy(key, 1, 8)));
    } else {
      const std::string name = g.Cell(kRlRaceName, row);
      g.SetCell(kRlRaceName, row, name.empty() ? std::string(kGeneralRace) : G1ShortName(name));
    }
  }
  // Runs last, so a FileError while reading RA records leaves the jockey names as they came from
  // the RC lines.
  JockeyPass(false);
}

// Prefers the short name and kana of the jockey's KS record. Without a short name the listed name
// loses its full-width spaces, and outside the G1 listing its kana is looked up by that name,
// because the jockey column sorts by kana.
void RecordTimeList::JockeyPass(bool g1_variant) {
  Grid& g = stgRecList;
  for (int row = 1; row <= rows_; ++row) {
    const std::string ks = FindKSRecord(g.Cell(kRlKisyuCode, row));
    const std::string short_name = TrimSpaces(GetKSField(ks, "KisyuRyakusyo"));
    if (!short_name.empty()) {
      g.SetCell(kRlJockeyName, row, short_name);
      g.SetCell(kRlJockeyKana, row, TrimSpaces(GetKSField(ks, "KisyuNameKana")));
      continue;
    }
    const std::string name = ReplaceAll(g.Cell(kRlJockeyName, row), "　"_sjv, "");
    g.SetCell(kRlJockeyName, row, name);
    if (!g1_variant) g.SetCell(kRlJockeyKana, row, JockeyKanaByName(name));
  }
}

void RecordTimeList::SortByColumn(int col) {
  SortListByColumn(stgRecList, headings_, sort, col);
}

// Returns the name of the window to open, or "" for none. The heading row and rows beyond the grid
// open nothing.
std::string RecordTimeList::OpenTargetOf(int col, int row) const {
  const Grid& g = stgRecList;
  if (row < g.fixed_rows || row >= g.row_count()) return "";
  if (col == kRlG1Name || col == kRlRaceName) {
    // Relies on each race name column having its race key in the column directly to its right;
    // moving either of them breaks the opening.
    const std::string key = g.Cell(col + 1, row);
    if (key.empty()) return "";
    // The race must be stored before any hand-over variable is set. For horses and jockeys the
    // variables are set first, so they change even when "" is returned.
    if (FindRARecord(Copy(key, 1, 4), Copy(key, 5, 4), Copy(key, 9, 2), Copy(key, 11, 2)).empty()) return "";
    ResultOpenKind = "競争馬"_sj;
    ResultOpenDate = Copy(key, 1, 8);
    ResultOpenCourseName = CourseCodeToName(Copy(key, 9, 2));
    ResultOpenRaceNum = Copy(key, 11, 2);
    return "TfrResult";
  }
  if (col == kRlBamei) {
    if (g.Cell(kRlBamei, row).empty()) return "";
    HorseOpenKind = "結果"_sj;
    HorseOpenName = g.Cell(kRlBamei, row);
    HorseOpenKettoNum = g.Cell(kRlKettoNum, row);
    return FindUMRecord(HorseOpenKettoNum).empty() ? "" : "TfrUmaRes";
  }
  if (col == kRlJockeyName) {
    const std::string& name = g.Cell(kRlJockeyName, row);
    if (name.empty()) return "";
    JockeyOpenKind = "結果"_sj;
    JockeyOpenName = name;
    JockeyOpenCode = g.Cell(kRlKisyuCode, row);
    // Without a positive jockey code the record is searched by the name shown in the cell, which
    // JockeyPass has made the short name where it could.
    const std::string ks =
        StrToIntDef(JockeyOpenCode, 0) <= 0 ? FindJockeyByShortName(name) : FindKSRecord(JockeyOpenCode);
    return ks.empty() ? "" : "TfrKishu";
  }
  return "";
}

// Counts filled data rows only, so it is 0 for an empty listing although the grid still shows one
// blank row.
int RecordTimeList::RecordCount() const { return rows_; }

}  // namespace kelto
