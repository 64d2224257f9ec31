/*
 * Scores the marks of stored past races against their payouts for one kind of bet, and builds the
 * table, summaries and overall figures from that. RunBacktest checks the criteria, picks the race
 * files by month and passes each to a Run, which filters its lines one by one and turns each kept
 * race into a row. A kept race is predicted from the store, its marks are scored, and the totals
 * grow across the whole run. Sorting, summaries and figures follow once the reading has ended, so
 * a cancelled run still delivers the races done so far.
 */
#include "export/backtest.h"

#include <limits>
#include <memory>
#include <utility>

#include "figures/class_points.h"
#include "figures/compute_options.h"
#include "figures/predict_stored_race.h"
#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "racecard/target_marks.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_sort.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The courses a run keeps: a list of two-digit codes, or else the range from..to (empty when from > to).
struct CourseFilter {
  // When this list holds anything, Keeps ignores the range below.
  std::vector<std::string> codes;
  int from = 1, to = 10;

  // The list compares text, so its codes need their leading zero; the range compares numbers, so
  // "05" counts as 5. A code that is no number becomes -1, below every range ResolveCourse sets,
  // and is refused.
  bool Keeps(std::string_view jyo_cd) const {
    if (!codes.empty()) {
      for (const std::string& c : codes)
        if (c == jyo_cd) return true;
      return false;
    }
    const int n = StrToIntDef(jyo_cd, -1);
    return n >= from && n <= to;
  }
};

// Neighbouring course codes become a range and scattered ones a list. An empty choice means the
// same as the one for all courses, 1 to 10.
CourseFilter ResolveCourse(const std::string& choice) {
  CourseFilter f;
  const auto range = [&f](int from, int to) {
    f.from = from;
    f.to = to;
  };
  if (choice.empty() || choice == "全場"_sj) range(1, 10);
  else if (choice == "関東"_sj) range(5, 6);
  else if (choice == "関西"_sj) range(8, 9);
  else if (choice == "中４"_sj) f.codes = {"05", "06", "08", "09"};
  else if (choice == "地６"_sj) f.codes = {"01", "02", "03", "04", "07", "10"};
  else if (choice == "札函"_sj) range(1, 2);
  else if (choice == "福新"_sj) range(3, 4);
  else if (choice == "名小"_sj) f.codes = {"07", "10"};
  else {
    // A single course; a text that names none keeps no race.
    const int n = StrToIntDef(CourseNameToCode(choice), -1);
    // From 1 to 0 is an empty range: no number is both at least 1 and at most 0.
    if (n < 0) range(1, 0);
    else range(n, n);
  }
  return f;
}

// Expects the code already trimmed, since the comparison is exact; a code outside these four gives
// an empty label.
std::string AgeLabel(std::string_view syubetu_cd) {
  if (syubetu_cd == "11") return "２歳"_sj;
  if (syubetu_cd == "12") return "３歳"_sj;
  if (syubetu_cd == "13") return "３上"_sj;
  if (syubetu_cd == "14") return "４上"_sj;
  return "";
}

// The fields of an RA line a run reads, looked up by name once per run.
struct RaceFields {
  // Looking a field up by name for every line would repeat the same search thousands of times, so
  // the pointers are kept for the life of the Run.
  const FieldSpec *kubun, *year, *month_day, *jyo, *race_num, *track, *kyori, *jyoken, *grade, *jyuryo, *syubetu,
      *kigo, *siba, *dirt, *runners, *hondai, *ryakusyo10, *ryakusyo6;
  RaceFields() {
    const KindLayout& ra = RaLayout();
    kubun = ra.Find("DataKubun");
    year = ra.Find("Year");
    month_day = ra.Find("MonthDay");
    jyo = ra.Find("JyoCD");
    race_num = ra.Find("RaceNum");
    track = ra.Find("TrackCD");
    kyori = ra.Find("Kyori");
    jyoken = ra.Find("JyokenCD5");
    grade = ra.Find("GradeCD");
    jyuryo = ra.Find("JyuryoCD");
    syubetu = ra.Find("SyubetuCD");
    kigo = ra.Find("KigoCD");
    siba = ra.Find("SibaBabaCD");
    dirt = ra.Find("DirtBabaCD");
    runners = ra.Find("SyussoTosu");
    hondai = ra.Find("Hondai");
    ryakusyo10 = ra.Find("Ryakusyo10");
    ryakusyo6 = ra.Find("Ryakusyo6");
  }
};

// The table without its blank row, for rows added one by one.
Grid TitleOnly(Grid table) {
  // With the blank row gone, the first AddRow lands directly under the titles, and the row count
  // less one is the number of races.
  table.SetRowCount(1);
  return table;
}

// The state of one run.
class Run {
 public:
  // The criteria and the progress are kept as references, so both must outlive the Run. The dates
  // become plain numbers such as 20240105, which compare in calendar order. The race name is
  // widened once here, so that HandleLine can search for it as it is.
  Run(const BacktestCriteria& criteria, Progress& progress)
      : c_(criteria),
        progress_(progress),
        course_(ResolveCourse(TrimSpaces(criteria.course))),
        name_(TrimSpaces(criteria.race_name).empty() ? "" : ToFullWidth(TrimSpaces(criteria.race_name))),
        from_(StrToInt64Def(criteria.from_date, 0)),
        to_(StrToInt64Def(criteria.to_date, 0)) {}

  void ReadRaceFile(const std::string& path);
  // The race table: the title row, then a row per kept race in the order the races were read.
  Grid& races() { return races_; }
  BacktestTotals& totals() { return totals_; }

 private:
  void HandleLine(std::string_view line);
  // Columns 11 to 16 of a kept race's row: its marks scored against its payouts.
  void AggregateRace(std::vector<std::string>& row, std::string_view line, const std::string& year,
                     const std::string& month_day, const std::string& jyo_cd, const std::string& race_num,
                     const std::string& course_key, const std::string& going);

  const BacktestCriteria& c_;
  Progress& progress_;
  const CourseFilter course_;
  const std::string name_;  // the race-name text in full width; "" = any race
  // Both ends belong to the period, as yyyymmdd numbers.
  const std::int64_t from_, to_;
  const RaceFields fields_;
  Grid races_ = TitleOnly(EmptyRaceTable());
  BacktestTotals totals_;
  std::uint64_t race_file_count_ = 0;  // StoreChangeCount() before the race file at hand was read
};

// A file that cannot be read adds no races and raises no error.
void Run::ReadRaceFile(const std::string& path) {
  // The count is taken before the read: taken afterwards, it could already include a change that
  // the lines in hand do not show. AggregateRace passes it on with the race line.
  race_file_count_ = StoreChangeCount();
  // Held for the whole loop, because the lines are only views and own no text.
  const std::shared_ptr<const FileContent> content = ReadFileShared(path);
  if (!content) return;
  for (std::string_view line : SplitStoredLines(*content, RaLayout().line_length)) {
    progress_.Pump();
    // Cancelling takes effect between lines: a race already begun is finished and its row kept.
    if (progress_.Cancelled()) return;
    HandleLine(line);
  }
}

// Cheap tests on the line itself come first, so that the costly prediction and scoring in
// AggregateRace run only for races that pass them all.
void Run::HandleLine(std::string_view line) {
  // The untrimmed form keeps the fixed width of the key fields, which are joined into dates and
  // passed on to look up records; the trimmed form serves comparisons and display.
  const auto raw = [line](const FieldSpec* f) { return std::string(FieldOf(line, f)); };
  const auto field = [line](const FieldSpec* f) { return TrimSpaces(FieldOf(line, f)); };
  const RaceFields& ra = fields_;
  const std::string kubun = raw(ra.kubun);
  if (kubun != "6" && kubun != "7") return;
  const std::string year = raw(ra.year), month_day = raw(ra.month_day);
  const std::int64_t date = StrToInt64Def(year + month_day, 0);
  // Files are chosen by month only, so the exact days are enforced here: with a period from
  // 20240110, a race of 20240106 in the same month's file is dropped. An unreadable date counts as
  // 0.
  if (date < from_ || date > to_) return;

  const std::string jyo_cd = raw(ra.jyo), race_num = raw(ra.race_num), track_cd = raw(ra.track);
  const std::string jyoken = field(ra.jyoken), grade = field(ra.grade), jyuryo = field(ra.jyuryo);
  const std::string syubetu = field(ra.syubetu), kigo = field(ra.kigo);
  const std::string siba = field(ra.siba), dirt = field(ra.dirt);
  const std::string course_key = CourseKeyText(track_cd, raw(ra.kyori));

  // Positions count bytes from 1, and a Japanese character takes two in this encoding: of a key
  // such as 芝1600, bytes 1 to 2 are the surface and 3 to 6 the distance.
  std::string surface = Copy(course_key, 1, 2), going, going_code;
  // Each race line has separate going fields for turf and dirt, so the surface decides which
  // applies. Jump races take the turf one, except on track code 52.
  if (surface == "芝"_sj) going_code = siba;
  else if (surface == "ダ"_sj) going_code = dirt;
  else if (surface == "障"_sj) going_code = TrimSpaces(track_cd) == "52" ? dirt : siba;
  else surface.clear();
  // The dashes equal none of the going texts in RaceMatchesConditions, so a race without a known
  // surface is dropped there.
  going = surface.empty() ? "--" : GoingText(going_code);

  // Text that is no number becomes 0 and so falls outside a range that starts at 1.
  const int race = StrToIntDef(TrimSpaces(race_num), 0);
  const int runners = StrToIntDef(field(ra.runners), 0);
  const int month = StrToIntDef(Copy(month_day, 1, 2), 0);
  if (!RaceMatchesConditions(c_.conditions, syubetu, jyoken, grade, course_key, going, kigo, jyuryo)) return;
  if (race < c_.race_num_from || race > c_.race_num_to) return;
  if (runners < c_.runners_from || runners > c_.runners_to) return;
  if (month < c_.month_from || month > c_.month_to) return;
  // A match in any one of the three names keeps the race. The search respects character boundaries
  // because the second byte of one double-byte character can look like the first byte of another,
  // which would give false hits in a plain byte search.
  if (!name_.empty() && !ContainsOnCharBoundary(field(ra.hondai), name_) &&
      !ContainsOnCharBoundary(field(ra.ryakusyo10), name_) && !ContainsOnCharBoundary(field(ra.ryakusyo6), name_))
    return;
  if (!course_.Keeps(jyo_cd)) return;

  std::string race_name = field(ra.ryakusyo10);
  if (race_name.empty()) race_name = RaceClassTextShort(syubetu, jyoken, year + month_day);
  const std::string course_name = CourseCodeToName(jyo_cd);
  // The text is set and pumped before the slow part, so the display names the race being worked
  // on.
  progress_.SetText(year + month_day + " " + course_name + " " + race_num + " " + race_name);
  progress_.Pump();

  // The row has its full width from the start, so columns that stay unfilled are empty text rather
  // than missing.
  std::vector<std::string> row(kBacktestRaceColumns);
  row[kBtDate] = year + month_day;
  row[kBtCourseName] = course_name;
  row[kBtJyoCD] = jyo_cd;
  row[kBtRaceNum] = race_num;
  row[kBtRaceName] = race_name;
  row[kBtRunners] = field(ra.runners);
  row[kBtCourseKey] = course_key;
  row[kBtSurface] = surface;
  row[kBtDistance] = TrimSpaces(Copy(course_key, 3, 4));
  row[kBtGoing] = going;
  row[kBtGoingCode] = surface.empty() ? "" : going_code;
  row[kBtAgeLabel] = AgeLabel(syubetu);
  row[kBtClassLabel] = GetClassLabel(surface, jyoken, grade);
  row[kBtSexCode] = Copy(kigo, 2, 1);
  row[kBtJyuryoCD] = jyuryo;
  row[kBtSyubetuCD] = syubetu;
  // Must come before AddRow, which takes the row over.
  AggregateRace(row, line, year, month_day, jyo_cd, race_num, course_key, going);
  races_.AddRow(std::move(row));
  progress_.Pump();
}

void Run::AggregateRace(std::vector<std::string>& row, std::string_view line, const std::string& year,
                        const std::string& month_day, const std::string& jyo_cd, const std::string& race_num,
                        const std::string& course_key, const std::string& going) {
  const bool program = c_.marks == MarkSource::kProgram;

  StoredRaceOptions options;
  options.horse_number_order = false;  // the runner lines in file order
  options.stop_after_race = true;
  options.max_entries = std::numeric_limits<int>::max();  // every runner line of the race
  options.outer_course_mark = true;
  // Analysis is needed only when the program's own marks are scored; the user's marks do not
  // depend on it.
  options.analyse = program;
  options.load_compute_settings = false;  // read once when the run started
  // Hands over the line already read, so the race need not be looked up again.
  options.race_line = HoldRaceLine(line, race_file_count_);
  const StoredRaceParams race = WithRaceLineTexts({.FormName = "frmShkMain",
                                                   .Year = year,
                                                   .MonthDay = month_day,
                                                   .JyoCD = jyo_cd,
                                                   .RaceNum = race_num,
                                                   .CourseText = TrimSpaces(Copy(course_key, 1, 6)),
                                                   .GoingText = going},
                                                  line);
  const StoredRaceRunners runners = PredictRaceFromStore(race, options);
  // The race still gets its row and counts among the races, but adds nothing to the totals and has
  // no marks written.
  if (runners.entries == 0) return;  // unscored: columns 11 to 16 stay empty

  const char* kind = program ? "CPU" : "USR";
  if (c_.write_marks)
    WriteTargetMarks(year, jyo_cd, race_num, runners.kaiji, runners.nichiji, TargetMarksFromOtherCard(kind));

  ScoredRunners scored;
  // This table lives outside the Run: index 0 is read for the program's marks, 1 for the user's.
  // It is read here, before the next race is predicted.
  const std::vector<std::string>& marks = OtherCardValues[program ? 0 : 1];
  // Gives exactly one mark per runner, since the other lists are matched by position: with 16
  // runners and 14 stored marks, the last two are empty.
  for (int i = 0; i < runners.entries; ++i)
    scored.marks.push_back(static_cast<std::size_t>(i) < marks.size() ? TrimSpaces(marks[static_cast<std::size_t>(i)]) : "");
  scored.umaban = runners.umaban;
  scored.kakutei_jyuni = runners.kakutei_jyuni;
  scored.ijyo_cd = runners.ijyo_cd;
  // Returns this race's texts and also adds to the run's totals, so it must be called once per
  // race.
  const RaceScoreTexts t =
      ScoreRace(c_.bet, scored, FindHRRecord(year, month_day, jyo_cd, race_num), totals_);
  row[kBtTickets] = t.tickets;
  row[kBtAxisFinish] = t.axis_finish;
  row[kBtHit] = t.hit;
  row[kBtPayout] = t.payout;
  row[kBtBalance] = t.balance;
  row[kBtReturnRate] = t.return_rate;
}

// Reads the race count and the totals from the result, so both must be set beforehand. Hit and
// axis rates divide by the predicted races, not by all races listed.
BacktestFigures Figures(const BacktestResult& r, BetKind bet) {
  BacktestFigures f;
  const BacktestTotals& t = r.totals;
  const auto rate = [](std::int64_t n, std::int64_t d, int significant) {
    // A denominator below 1 shows dashes, which also avoids dividing by zero.
    return d < 1 ? std::string("--.-") : RateText(n, d, significant);
  };
  f.races = IntToStr(r.race_count);
  f.predicted_races = IntToStr(t.predicted_races);
  f.hits = IntToStr(t.hits);
  f.hit_rate = rate(t.hits, t.predicted_races, 3);
  f.axis_rate = rate(t.axis_hits, t.predicted_races, 3);
  f.stake = IntToStr(t.stake);
  f.payout = IntToStr(t.payout);
  f.return_rate = rate(t.payout, t.stake, 5);
  f.top_payout = IntToStr(t.top_payout);
  f.axis_rate_caption = AxisRateCaption(bet);
  return f;
}

// Equal ends are a valid range of one value.
bool RangeBad(int from, int to) { return to < from; }

}  // namespace

std::string AxisRateCaption(BetKind bet) {
  return bet == BetKind::kExacta ? "◎印勝率"_sj : bet == BetKind::kTrio ? "◎印複率"_sj : "◎印連率"_sj;
}

// Returns the message of the first failing check; empty text means the run may start. A period of
// a single day is accepted.
std::string BacktestCriteriaWarning(const BacktestCriteria& c) {
  DateTime from, to;
  if (!ParseYmd(c.from_date, from) || !ParseYmd(c.to_date, to) ||
      DaysFromCivil(to.year, to.month, to.day) < DaysFromCivil(from.year, from.month, from.day))
    return "開始日と終了日を正しく指定してください"_sj;
  if (RangeBad(c.race_num_from, c.race_num_to)) return "レース番号の範囲を正しく指定してください"_sj;
  if (RangeBad(c.runners_from, c.runners_to)) return "出走頭数の範囲を正しく指定してください"_sj;
  if (RangeBad(c.month_from, c.month_to)) return "集計月の範囲を正しく指定してください"_sj;
  return "";
}

// The titles stand in the order of the column constants, so a new column needs its title at the
// same position. Those at 11 to 16 head the columns AggregateRace fills.
Grid EmptyRaceTable() {
  static const std::string kTitles[kBacktestRaceColumns] = {
      " 日付"_sj, "場名"_sj, "Jcd", "No", "レース名"_sj, "頭"_sj, " 距離"_sj, "", "", "状"_sj, "", "点"_sj,
      "◎"_sj,    "当"_sj,   "配当"_sj, "収支"_sj, "回収率"_sj, "年齢"_sj, "クラス"_sj, "", "", ""};
  Grid g(kBacktestRaceColumns, 2);
  g.default_row_height = 15;
  for (int col = 0; col < kBacktestRaceColumns; ++col) g.SetCell(col, 0, kTitles[col]);
  return g;
}

// The seven characters after the kind in a file name are compared as a number with each month
// followed by 0. For 202401 to 202403 the bounds are 2024010 and 2024030, so RA2024020.dat is
// taken. A name without such a number counts as 0 and is left out.
std::vector<std::string> CollectRaceFiles(std::string_view from_yyyymm, std::string_view to_yyyymm) {
  const std::int64_t from_key = StrToInt64Def(std::string(from_yyyymm) + "0", 0);
  const std::int64_t to_key = StrToInt64Def(std::string(to_yyyymm) + "0", 0);
  const int from_year = StrToIntDef(Copy(from_yyyymm, 1, 4), 0), to_year = StrToIntDef(Copy(to_yyyymm, 1, 4), 0);
  std::vector<std::string> files;
  // A year that cannot be read is 0, which ends the loop at once with no files.
  for (int y = from_year; y <= to_year && y > 0; ++y) {
    std::vector<std::string> listed;
    ListKindFiles(DataDir + "RA/" + IntToStr(y) + "/", "RA", listed, "*.dat", false);
    for (std::string& path : listed) {
      const std::string_view name = FileNameOf(path);
      // Requires the exact ending, so a name such as RA2024020.datn is refused even if the listing
      // returns it.
      if (!name.ends_with(".dat")) continue;
      const std::int64_t key = StrToInt64Def(Copy(name, 3, 7), 0);
      if (key >= from_key && key <= to_key) files.push_back(std::move(path));
    }
  }
  return files;
}

std::string GetClassLabel(std::string_view surface, std::string_view jyoken_cd5, std::string_view grade_cd) {
  const bool jump = surface == "障"_sj;
  if (jyoken_cd5 == "701" || jyoken_cd5 == "702") return "新馬"_sj;
  if (jyoken_cd5 == "703") return jump ? "障未"_sj : "未勝"_sj;
  if (jyoken_cd5 == "999") {
    if (jump) {
      if (grade_cd == "D") return "障重"_sj;
      if (grade_cd == "F") return "J_G1";
      if (grade_cd == "G") return "J_G2";
      if (grade_cd == "H") return "J_G3";
      return "障OP"_sj;
    }
    if (grade_cd == "A") return "Ｇ１"_sj;
    if (grade_cd == "B") return "Ｇ２"_sj;
    if (grade_cd == "C") return "Ｇ３"_sj;
    if (grade_cd == "D") return "重賞"_sj;
    if (grade_cd == "L") return "ﾘｽﾃｯﾄﾞ"_sj;
    return "ＯＰ"_sj;
  }
  // Other codes are read as hundreds: "005" becomes 5, then "05", then "0500", while "016" gives
  // "1600". Text that is no number gives "0000".
  const std::string value = IntToStr(StrToIntDef(jyoken_cd5, 0));
  return (value.size() < 2 ? "0" + value : value) + "00";
}

// The six groups must all hold, while within a group one ticked choice is enough. A group with
// nothing ticked therefore drops every race.
bool RaceMatchesConditions(const BacktestConditions& b, std::string_view syubetu, std::string_view jyoken,
                           std::string_view grade, std::string_view course_key, std::string_view going,
                           std::string_view kigo, std::string_view jyuryo) {
  const int jyoken_value = StrToIntDef(jyoken, 0);
  // Keeps graded races out of the open class: code 999 with grade G passes through the g2 choice
  // only, with grade L through the open one.
  const bool grade_open = grade == "E" || grade == "L" || grade.empty();
  const bool class_ok = (b.shinba && (jyoken == "701" || jyoken == "702")) || (b.misyori && jyoken == "703") ||
                        (b.c500 && jyoken_value >= 1 && jyoken_value <= 5) ||
                        (b.c1000 && jyoken_value >= 6 && jyoken_value <= 10) ||
                        (b.c1600 && jyoken_value >= 11 && jyoken_value <= 16) ||
                        (b.open && jyoken == "999" && grade_open) || (b.other_graded && grade == "D") ||
                        (b.g3 && (grade == "C" || grade == "H")) || (b.g2 && (grade == "B" || grade == "G")) ||
                        (b.g1 && (grade == "A" || grade == "F"));
  const bool age_ok = (b.age2 && syubetu == "11") || (b.age3 && syubetu == "12") ||
                      (b.age3up && (syubetu == "13" || syubetu == "18")) ||
                      (b.age4up && (syubetu == "14" || syubetu == "19"));
  const std::string surface = Copy(course_key, 1, 2);
  const int distance = StrToIntDef(Trim(Copy(course_key, 3, 4)), 0);
  const bool distance_ok = distance >= b.distance_from && distance <= b.distance_to &&
                           ((b.turf && surface == "芝"_sj) || (b.dirt && surface == "ダ"_sj) ||
                            (b.jump && surface == "障"_sj));
  const bool going_ok = (b.ryo && going == "良"_sj) || (b.yaya && going == "稍"_sj) || (b.omo && going == "重"_sj) ||
                        (b.furyo && going == "不"_sj);
  const std::string sex = Copy(kigo, 2, 1);
  const bool sex_ok = (b.sex_open && sex == "0") || (b.sex_colts_fillies && sex == "4") ||
                      (b.sex_fillies && sex == "2") || (b.sex_colts_geldings && (sex == "1" || sex == "3"));
  const bool weight_ok = (b.weight_age && jyuryo == "3") || (b.weight_fixed && jyuryo == "4") ||
                         (b.weight_allowance && jyuryo == "2") || (b.weight_handicap && jyuryo == "1");
  return class_ok && age_ok && distance_ok && going_ok && sex_ok && weight_ok;
}

BacktestResult RunBacktest(const BacktestCriteria& criteria, Progress& progress) {
  BacktestResult result;
  result.warning = BacktestCriteriaWarning(criteria);
  // A refused run returns before the progress is touched, with only the warning set.
  if (!result.warning.empty()) return result;
  // Without this, a cancel left from an earlier run would stop the new one at its first line.
  progress.ResetCancel();
  progress.SetText("");

  Run run(criteria, progress);
  {
    // Every race reads the same day files, horses and variants again: one read of each for the whole run.
    const ScopedReadCache read_cache;
    const std::vector<std::string> files =
        CollectRaceFiles(Copy(criteria.from_date, 1, 6), Copy(criteria.to_date, 1, 6));
    // Must precede the first race, because AggregateRace tells each prediction not to load the
    // settings itself.
    LoadComputeSettings();
    for (const std::string& path : files) {
      run.ReadRaceFile(path);
      if (progress.Cancelled()) break;
    }
  }

  // Date order: stable passes by race number, course, then date.
  Grid& races = run.races();
  result.race_count = races.row_count() - 1;
  if (result.race_count == 0) {
    races.SetRowCount(2);  // the blank row of a table without races
  } else {
    // The least important key goes first, as each stable pass keeps the earlier order among
    // equals. On one day, race 11 at course 05 ends up before race 2 at course 06; reversing the
    // passes would make the race number the main key.
    SortGridAscending(races, kBtRaceNum, false);
    SortGridAscending(races, kBtJyoCD, false);
    SortGridAscending(races, kBtDate, false);
  }
  // Needs the sorted table, and has to run before the next line moves it into the result.
  result.summaries = BuildSummaryTables(races, criteria.bet);
  result.races = std::move(races);
  result.totals = run.totals();
  result.figures = Figures(result, criteria.bet);
  result.outcome = progress.Cancelled() ? BacktestOutcome::kCancelled : BacktestOutcome::kCompleted;
  if (progress.Cancelled()) result.warning = "集計が中止されました"_sj;
  return result;
}

}  // namespace kelto
