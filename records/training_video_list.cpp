/*
 * Asks JVLink for the training videos of a race weekend, joins each parsed entry with the stored
 * run, horse and prize records, and keeps the result as sorted grid rows. FillTrainingVideoList
 * gathers the whole reply as text first; AppendRow then builds one row per entry. Hidden columns
 * beside the shown ones carry the keys that sorting, the popup and double-clicks read. The sort
 * member is shared by sorting and drawing, so it has to match the order the rows are really in.
 * Trainer readings must be loaded before the first row is appended.
 */
#include "records/training_video_list.h"

#include "figures/class_points.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "racecard/training_videos.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/grid_columns.h"
#include "store/horse_master.h"
#include "store/horse_race_index.h"
#include "store/runner_counts.h"
#include "store/runner_kind.h"
#include "store/person_masters.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The dates sort by their keys (the training date by region and name within the day, the run date by course
// and race), the coded columns by the hidden value beside them, as numbers.
constexpr GridColumn kHeadings[kMvColumnCount] = {
    {"調教日付"_sjv, 75, SortBy({kMvBamei, false}, {kMvTozaiCD, true}, {kMvDateKey, true})},
    {"", -1},
    {"曜日"_sjv, 30, SortBy({kMvWeekdayNum, true})},
    {"", -1},
    {"", -1},
    {"馬名"_sjv, 165},
    {"", -1},
    {"性齢"_sjv, 30, SortBy({kMvSexCD, false}, {kMvAge, true})},
    {"", -1},
    {"", -1},
    {"毛色"_sjv, 35, SortBy({kMvKeiroCD, true})},
    {"", -1},
    {"調教師"_sjv, 65, SortBy({kMvTrainerKana, false})},
    {"", -1},
    {"", -1},
    {"所属"_sjv, 35, SortBy({kMvTozaiCD, true})},
    {"", -1},
    {"賞金"_sjv, 50, SortBy({kMvPrizeKey, true})},
    {"", -1},
    {"出走予定"_sjv, 75, SortBy({kMvRaceNum, false}, {kMvJyoCD, true}, {kMvRunDateKey, true})},
    {"", -1},
    {"場名"_sjv, 35, SortBy({kMvJyoCD, true})},
    {"", -1},
    {"RN", 25},
    {"レース名"_sjv, 100},
    {"", -1}};

constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;
constexpr int kReadBufferSize = 25;
// Largest distance in days from a run to the cut-off for the run to be shown. For Saturday
// 20240601 the cut-off is Tuesday 20240604, so a run on 20240528 still counts and one on 20240526
// does not.
constexpr int kWeekendRunDays = 7;

void SetUpGrid(Grid& g) { SetUpListGrid(g, kHeadings, {.row_height = 18, .font_name = "ＭＳ ゴシック"_sjv, .font_pixels = 13}); }


// An empty text counts as zero, and so does "00". Text that is not a number falls back to -1 and
// therefore counts as a real value.
bool IsZero(std::string_view value) { return value.empty() || StrToInt64Def(value, -1) == 0; }

// "No data" is a negative result too, but it gives no message: an empty weekend is not an error.
std::string OpenMessage(int result) {
  if (result == JVLink::kMaintenance) return "サーバーメンテナンス中です。"_sj;
  if (result == JVLink::kNoData || result >= 0) return "";
  return "エラー番号 ["_sj + IntToStr(result) + "]";
}

// Zero is the normal end of reading, so only negative results give a text. The download and data
// errors ask the user to fetch again; other codes are shown as a number.
std::string ReadMessage(int result) {
  if (result >= 0) return "";
  const std::string again = "\r\n" + "映像一覧取得を再度行ってください。"_sj;
  if (result == JVLink::kDownloadFailed) return "ダウンロードに失敗しました。"_sj + again;
  if (result == JVLink::kFileSizeError || result == JVLink::kFileDataError)
    return "ダウンロードしたデータが異常です。"_sj + again;
  return "エラー番号 ["_sj + IntToStr(result) + "]";
}

}  // namespace

std::string RaceWeekendOfDate(std::string_view date, std::string_view weekday_number) {
  // The offset leads from the given day to its Saturday. Monday 20240603 has number 1 and offset
  // -2, which gives "2024060120240602". A number that cannot be read is handled like Friday.
  int offset = 1;  // Friday
  switch (StrToIntDef(weekday_number, 0)) {
    case 6: offset = 0; break;
    case 7: offset = -1; break;
    case 1: offset = -2; break;
    case 2: offset = -3; break;
    case 3: offset = 3; break;
    case 4: offset = 2; break;
    default: break;
  }
  const std::string saturday = AddDaysYmd(date, offset);
  return saturday + AddDaysYmd(saturday, 1);
}

TrainingVideoList::TrainingVideoList() {
  SetUpGrid(stgMvList);
  // The rule reads sort through this at each drawing, so the coloured column follows a new sort
  // without further work. It also means the list object must stay at its address.
  stgMvList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort.col) style.background = kSortedColumnColor;
    if (col == kMvWeekday) {
      style.align = CellStyle::kCenter;
      const std::string& day = g.Cell(col, row);
      // The comparison includes the brackets because AppendRow stores the weekday with them.
      if (day == "[土]"_sjv) style.font_color = 0x0000FF;
      if (day == "[日]"_sjv) style.font_color = 0xFF0000;
    }
    if (col == kMvRegion || col == kMvCourse || col == kMvRaceNum) style.align = CellStyle::kCenter;
    if (col == kMvPrize) style.align = CellStyle::kRight;
    return style;
  };
}

// The old rows and count go before anything is opened, so a failed fetch leaves an empty list and
// not the previous weekend's.
std::string TrainingVideoList::FillTrainingVideoList(JVLink& jvlink, std::string_view date) {
  stxtMvNum.clear();
  trainer_kana.Load();
  stgMvList.ClearCells();
  SetUpGrid(stgMvList);
  // Ages are counted for the year of the requested date, not for the year of the run that is
  // found.
  const int list_year = StrToIntDef(Copy(date, 1, 4), 0);
  const std::string weekend = RaceWeekendOfDate(date, WeekdayNumber(WeekdayOfDate(date)));
  const std::string saturday = Copy(weekend, 1, 8), sunday = Copy(weekend, 9, 8);
  // Saturday plus three is Tuesday, so a meeting held on the Monday or Tuesday after the weekend
  // is still taken as its run.
  const std::string cut_off = AddDaysYmd(saturday, 3);

  int open = jvlink.OpenVideoList(JVLink::kVideoTraining, saturday);
  // Only "no data" leads to the second try; other errors keep their code for the message. The
  // first request is closed before the next one is opened.
  if (open == JVLink::kNoData) {
    jvlink.JVClose();
    open = jvlink.OpenVideoList(JVLink::kVideoTraining, sunday);
  }
  int read = 0;
  std::string text;
  if (open == 0) {
    std::string piece;
    while ((read = jvlink.ReadVideoList(piece, kReadBufferSize)) > 0) text += piece;
  }
  int rows = 0;
  // A read that ends in an error drops the text received so far, so a partial list is not shown.
  if (open == 0 && read >= 0) {
    for (const TrainingVideoEntry& entry : ParseTrainingVideoList(text)) {
      AppendRow(entry.key, cut_off, list_year);
      ++rows;
    }
  }
  jvlink.JVClose();
  stxtMvNum = IntToStr(rows);
  SortByColumnRule(stgMvList, kHeadings, kMvDate, true);
  // Records the order just made, so the coloured column and the next heading double-click start
  // from it.
  sort = {kMvDate, true};
  // The open error goes first, because read is still 0 when nothing was opened.
  if (open < 0) return OpenMessage(open);
  return ReadMessage(read);
}

void TrainingVideoList::AppendRow(std::string_view video_key, std::string_view cut_off, int list_year) {
  Grid& g = stgMvList;
  // A grid of two rows with an empty video key in row 1 holds no entry yet, so the first entry
  // fills that row. Later entries add a row at the end.
  const int row = g.row_count() == 2 && g.Cell(kMvVideoKey, 1).empty() ? 1 : g.row_count();
  if (row >= g.row_count()) g.SetRowCount(row + 1);
  // The key starts with the 8-digit date, followed by the 10-digit horse number.
  const std::string date = Trim(Copy(video_key, 1, 8)), ketto = Trim(Copy(video_key, 9, 10));

  // The run: the newest indexed race day not after the cut-off.
  std::string se;
  // The index is a chain of 10-character entries: "2024060105" is year 2024, day 0601, course 05.
  // The loop relies on the newest entry standing first, as it stops at the first one that is not
  // too late.
  const std::string index = GetHorseRaceIndex(ketto);
  for (std::size_t at = 0; at + 10 <= index.size(); at += 10) {
    const std::string entry = index.substr(at, 10);
    if (Trim(entry).empty()) break;
    // Both sides are YYYYMMDD, so comparing them as text gives date order.
    if (entry.substr(0, 8) > cut_off) continue;
    se = FindSERecordByDayCourseHorse(entry.substr(0, 4), entry.substr(4, 4), entry.substr(8, 2), ketto);
    break;
  }
  const auto s = [&se](std::string_view name) { return Trim(GetSEField(se, name)); };
  const std::string um = FindUMRecord(ketto);
  const auto u = [&um](std::string_view name) { return Trim(GetUMField(um, name)); };
  const std::string run_year = s("Year"), run_md = s("MonthDay"), jyo = s("JyoCD"), race_num = s("RaceNum");
  // The prize record is looked up by the run's own date, course and race number, so without a run
  // there is nothing to look for.
  const std::string ck = se.empty() ? std::string() : FindCKRecord(run_year, run_md, jyo, race_num, ketto);

  // The run's value wins and the master's fills the gap. For codes an all-zero value is a gap as
  // well: "00000" from the run and "01234" from the master give "01234". For the name just an
  // empty text is.
  const auto pick = [](const std::string& from_se, const std::string& from_um, bool zero_counts) {
    return (zero_counts ? IsZero(from_se) : from_se.empty()) ? from_um : from_se;
  };
  const std::string sex = pick(s("SexCD"), u("SexCD"), true);
  const std::string keiro = pick(s("KeiroCD"), u("KeiroCD"), true);
  const std::string trainer = pick(s("ChokyosiRyakusyo"), u("ChokyosiRyakusyo"), false);
  const std::string trainer_code = pick(s("ChokyosiCode"), u("ChokyosiCode"), true);
  const std::string tozai = pick(s("TozaiCD"), u("TozaiCD"), true);
  const int age = list_year - StrToIntDef(Copy(ketto, 1, 4), 0);

  g.SetCell(kMvDate, row, DottedDate(date));
  g.SetCell(kMvDateKey, row, date);
  const std::string weekday = WeekdayOfDate(date);
  g.SetCell(kMvWeekday, row, "[" + weekday + "]");
  g.SetCell(kMvWeekdayNum, row, WeekdayNumber(weekday));
  g.SetCell(kMvVideoKey, row, std::string(video_key));
  g.SetCell(kMvBamei, row, u("Bamei"));
  g.SetCell(kMvKettoNum, row, ketto);
  g.SetCell(kMvSexAge, row, SexText(sex) + IntToStr(age));
  g.SetCell(kMvSexCD, row, sex);
  g.SetCell(kMvAge, row, IntToStr(age));
  g.SetCell(kMvCoat, row, CoatColorShort(keiro));
  g.SetCell(kMvKeiroCD, row, keiro);
  g.SetCell(kMvTrainer, row, trainer);
  g.SetCell(kMvTrainerKana, row, Trim(trainer_kana.KanaOf(trainer_code)));
  g.SetCell(kMvTrainerCode, row, trainer_code);
  g.SetCell(kMvRegion, row, StableRegionText(tozai));
  g.SetCell(kMvTozaiCD, row, tozai);

  // The index may yield a run from months ago; this keeps it out of the run columns, though its
  // sex, coat and trainer values are still used.
  const bool run_shown = !run_year.empty() && DaysBetween(run_year + run_md, cut_off) <= kWeekendRunDays;
  std::string prize, prize_key;
  if (!ck.empty() && run_shown) {
    const std::int64_t hundreds = StrToInt64Def(Trim(GetCKField(ck, "RuikeiSyutokuHeichi")), 0);
    prize = prize_key = PrizeManText(hundreds);
  } else {
    prize_key = PrizeManText(StrToInt64Def(u("RuikeiSyutokuHeichi"), 0));
    // The star marks a prize taken from the horse master and not from the run. The hidden key goes
    // without it so that the column still sorts as a number.
    prize = "*" + prize_key;
  }
  g.SetCell(kMvPrize, row, prize);
  g.SetCell(kMvPrizeKey, row, prize_key);
  if (run_shown) {
    g.SetCell(kMvRunDate, row, DottedDate(run_year + run_md));
    g.SetCell(kMvRunDateKey, row, run_year + run_md);
    g.SetCell(kMvCourse, row, Trim(CourseCodeToName(jyo)));
    g.SetCell(kMvJyoCD, row, jyo);
    g.SetCell(kMvRaceNum, row, race_num);
    std::string name = s("Ryakusyo6");
    // A race without a short name shows its class text, worked out for the date of the run.
    if (name.empty()) name = RaceClassTextShort(s("SyubetuCD"), s("JyokenCD5"), run_year + run_md);
    g.SetCell(kMvRaceName, row, name);
    g.SetCell(kMvRaceKey, row, run_year + run_md + jyo + race_num);
  } else {
    g.SetCell(kMvRunDate, row, "[出走なし]"_sj);
    // The zero keys are below those of real dates and courses, so horses without a run come first
    // in ascending order.
    g.SetCell(kMvRunDateKey, row, "000000");
    g.SetCell(kMvCourse, row, "----");
    g.SetCell(kMvJyoCD, row, "00");
    g.SetCell(kMvRaceNum, row, "--");
    g.SetCell(kMvRaceName, row, "----");
  }
}

void TrainingVideoList::SortByColumn(int col) { SortListByColumn(stgMvList, kHeadings, sort, col); }

TrainingVideoListOpen TrainingVideoList::OpenFromCell(int col, int row) const {
  return {OpenTrainingRowCell(stgMvList, col, row, {kMvBamei, kMvKettoNum, kMvTrainer, kMvTrainerCode},
                              "調教映像"_sj)};
}

// Although const, this sets the shared PopupRaceKey. For a heading or a row out of range it
// returns "" and leaves that key as it was.
std::string TrainingVideoList::PopupCaption(int row) const {
  const Grid& g = stgMvList;
  if (row < g.fixed_rows || row >= g.row_count()) return "";
  PopupRaceKey = g.Cell(kMvVideoKey, row);
  return "調教映像を再生 ["_sj + g.Cell(kMvDate, row) + " " + g.Cell(kMvBamei, row) + "] (&R)";
}

// The list can be filled again afterwards, since FillTrainingVideoList loads the readings anew.
void TrainingVideoList::Clear() {
  stgMvList.ClearCells();
  trainer_kana.Clear();
}

}  // namespace kelto
