/*
 * Builds the picture of one WIN5 day from the stored records. Open settles the day in lblRDate,
 * and FillWin5Grid rebuilds the grid, the result lines and the button state from it. FetchDay
 * stores fresh data and then runs the same fill, so what is shown comes from the store in both
 * cases. OpenFromCell and PopupFor read the filled rows back, including the key columns, and hand
 * the target to other windows through shared variables.
 */
#include "records/win5_day.h"

#include "figures/predict_stored_race.h"
#include "figures/runner_table.h"
#include "platform/text/sj.h"
#include "racecard/race_list.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/grid_columns.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"
#include "store/win5_kind.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Indexed by the kW5 column numbers, so a new or moved column has to change in both places.
constexpr GridColumn kHeadings[kW5ColumnCount] = {
    {"順"_sjv, 15},  {"場名"_sjv, 30}, {"", -1},        {"RN", 20},        {"発走"_sjv, 30},
    {"レース名"_sjv, 130}, {"", -1},    {"番"_sjv, 17},  {"勝ち馬名"_sjv, 110}, {"", -1},
    {"印"_sjv, 17},  {"人"_sjv, 17},   {"単勝"_sjv, 30}, {"残り票数"_sjv, 65}, {"◎"_sjv, 20},
    {"○"_sjv, 20},  {"▲"_sjv, 20},   {"△"_sjv, 20},  {"", -1}};

constexpr int kLegCount = 5;
constexpr int kListedCombinations = 10;
constexpr std::uint32_t kWinningMarkColor = 0xFFDEAD;

void SetUpGrid(Grid& g) { SetUpListGrid(g, kHeadings, {.row_height = 15, .data_rows = kLegCount}); }

// Heading rows keep the default style. Data cells are aligned by column, and a mark column is
// coloured when its horse number is the winner's.
CellStyle Win5CellStyle(const Grid& g, int col, int row) {
  CellStyle style;
  if (row < g.fixed_rows) return style;
  if (col == kW5Leg || col == kW5Umaban || col == kW5Mark || col == kW5Ninki || (col >= kW5Honmei && col <= kW5Renka))
    style.align = CellStyle::kCenter;
  if (col == kW5Odds || col == kW5Valid) style.align = CellStyle::kRight;
  if (col >= kW5Honmei && col <= kW5Renka) {
    const std::string winner = Trim(g.Cell(kW5Umaban, row));
    // The test for an empty winner matters: in an undecided leg the number and the marks may both
    // be blank, and blank would equal blank and be coloured.
    if (!winner.empty() && Trim(g.Cell(col, row)) == winner) style.background = kWinningMarkColor;
  }
  return style;
}

// The SE Odds field (tenths) as "12.3"; "" when it is not above 0.
std::string OddsText(std::string_view odds) {
  if (StrToIntDef(odds, 0) <= 0) return "";
  // The first three digits are the whole part and the fourth the tenth: "0015" gives 1 + "." + "5"
  // = "1.5". The integer conversion drops the leading zeros.
  return IntToStr(StrToIntDef(Copy(odds, 1, 3), 0)) + "." + Copy(odds, 4, 1);
}

// Blank or non-numeric text counts as 0. The parse is 64-bit because yen amounts can exceed the
// 32-bit range.
bool Positive(std::string_view number) { return StrToInt64Def(Trim(number), 0) > 0; }

// The marks of one leg from set B after its prediction.
struct LegMarks {
  std::vector<std::string> winner_marks;  // per winner
  std::string numbers[4];                 // ◎ ○ ▲ △
};

// Takes the result of the prediction from the shared OtherCardValues, column 0 for the marks and
// column 25 for the horse numbers, and empties them afterwards. It must therefore run right after
// the prediction of its own leg, and a second call would find nothing.
LegMarks MarksOfLeg(const std::vector<std::string>& winners) {
  static const std::string kMarks[4] = {"◎"_sj, "○"_sj, "▲"_sj, "△"_sj};
  LegMarks out;
  const std::vector<std::string>& marks = OtherCardValues[0];
  const std::vector<std::string>& numbers = OtherCardValues[25];
  for (const std::string& winner : winners) {
    std::string mark;
    // The two fallbacks differ (-1 and -2), so an unreadable runner number cannot match an
    // unreadable winner.
    for (std::size_t i = 0; i < numbers.size() && i < marks.size(); ++i)
      if (StrToIntDef(numbers[i], -1) == StrToIntDef(winner, -2)) mark = marks[i];
    // Added even when no mark was found, so that index w here belongs to winner w.
    out.winner_marks.push_back(mark);
  }
  for (std::size_t i = 0; i < numbers.size() && i < marks.size(); ++i)
    for (int m = 0; m < 4; ++m)
      if (marks[i] == kMarks[m]) out.numbers[m] = numbers[i];  // the last runner carrying it counts
  // Empties the shared values so that the next leg cannot pick up marks of this one. The columns
  // keep their length.
  for (auto& column : OtherCardValues) std::fill(column.begin(), column.end(), std::string());
  std::fill(OtherCardOdds.begin(), OtherCardOdds.end(), std::string());
  return out;
}

}  // namespace

std::string Win5CombinationText(std::string_view pay_info) {
  std::string text;
  for (int leg = 0; leg < kLegCount; ++leg) {
    if (leg > 0) text += "-";
    // Each leg takes two digits, counted from 1: leg index 2 starts at 1 + 2 * 2 = 5. "03" is read
    // as 3 and padded back to width 2, which keeps the combinations aligned below each other.
    text += PadLeft(IntToStr(StrToIntDef(Copy(pay_info, 1 + 2 * leg, 2), 0)), 2);
  }
  return text;
}

Win5View::Win5View() {
  SetUpGrid(stgRcList);
  stgRcList.draw_rule = Win5CellStyle;
}

// Decides the day, which must be set before the fill because every record lookup there derives
// from lblRDate.
void Win5View::Open(std::string_view race_list_date) {
  if (!Win5OpenDate.empty()) {
    lblRDate = Win5OpenDate;
    // The handed-over date is used once; left in place, it would override the race list's date at
    // the next opening.
    Win5OpenDate.clear();
  } else {
    lblRDate = std::string(race_list_date);
  }
  stxtRDate = DottedDate(lblRDate);
  caption = "ＷＩＮ５情報- "_sj + stxtRDate;
  FillWin5Grid();
}

// Rebuilds everything shown for the day, with one row per leg, or one per winner when a leg has
// several. Records that are not found leave their cells blank instead of stopping the fill.
void Win5View::FillWin5Grid() {
  const std::string year = Copy(lblRDate, 1, 4), month_day = Copy(lblRDate, 5, 4);
  const std::string wf = FindWFRecord(year, month_day);
  const auto field = [&wf](std::string_view name, int index = 0) { return Trim(GetWFField(wf, name, index)); };
  const std::string co_in = field("COShoki"), co_out = field("COZanDaka"), sales = field("Hatsubai_Hyo");
  stxtWF_Hyo = FormatThousands(sales, 0);
  // Covers a day without sales figures: "--" is shown instead of a zero.
  if (stxtWF_Hyo == "0") stxtWF_Hyo = "--";

  Grid& g = stgRcList;
  g.SetRowCount(1);
  g.SetRowCount(kLegCount + 1);
  lstResult.clear();
  const std::string state = field("DataKubun");
  // States "7" and "9" switch the fetch off. Without a WF record the state is empty, so the button
  // stays on and the day can be fetched.
  btnGetWF = state != "7" && state != "9";
  if (Positive(co_in)) {
    lstResult.push_back("[前回からのキャリーオーバー]"_sj);
    lstResult.push_back(PadLeft(FormatThousands(co_in, 0), 33) + "円"_sj);
    lstResult.push_back("");
  }
  std::vector<std::string> combinations;
  for (int i = 0; i < kListedCombinations; ++i) {
    const std::string item = GetWFField(wf, "PayInfo", i);
    // The first ten characters hold the five two-digit numbers; the first entry where they are
    // blank ends the list.
    if (Trim(Copy(item, 1, 10)).empty()) break;
    combinations.push_back(item);
  }

  // Working height while the number of winners is unknown. Five legs with at most three winners
  // need 15 rows plus the heading, which fits in 20; the surplus is cut after the loop.
  g.SetRowCount(20);
  int row = 0;
  int legs_decided = 0;
  for (int leg = 0; leg < kLegCount; ++leg) {
    const std::string info = GetWFField(wf, "RaceInfo", leg);
    const std::string jyo = Copy(info, 1, 2), race_num = Copy(info, 7, 2);
    const std::string valid = field("YukoHyoInfo", leg);
    // A leg counts as decided once its number of valid tickets is above 0. The total appears in
    // the heading for state "2".
    if (Positive(valid)) ++legs_decided;
    std::vector<std::string> winners;
    std::string ra, hr;
    if (!wf.empty()) {
      hr = FindHRRecord(year, month_day, jyo, race_num);
      ra = FindRARecord(year, month_day, jyo, race_num);
    }
    // A dead heat can have up to three winning numbers. Blank and zero entries are skipped, so an
    // undecided leg ends up with no winners.
    for (const char* name : {"PayTansyoUmaban1", "PayTansyoUmaban2", "PayTansyoUmaban3"}) {
      const std::string number = Trim(GetHRField(hr, name));
      if (!hr.empty() && StrToIntDef(number, 0) > 0) winners.push_back(number);
    }
    const auto ra_field = [&ra](std::string_view name) { return Trim(GetRAField(ra, name)); };
    const std::string hasso = ra_field("HassoTime");
    const std::string course_text = CourseKeyText(ra_field("TrackCD"), ra_field("Kyori"));
    std::string going;
    // A Japanese character takes two bytes in CP932, so two bytes are the first character of the
    // course text. It decides which going field applies; for another course the going stays empty.
    if (Copy(course_text, 1, 2) == "芝"_sjv) going = GoingText(ra_field("SibaBabaCD"));
    else if (Copy(course_text, 1, 2) == "ダ"_sjv) going = GoingText(ra_field("DirtBabaCD"));
    std::string race_name = ra_field("Ryakusyo10");
    // A race without a short name is shown by its class and conditions instead.
    if (race_name.empty() && !ra.empty())
      race_name = RaceClassTextList(ra_field("SyubetuCD"), ra_field("JyokenCD5"), year + month_day);

    LegMarks marks;
    // Without the RA record there is nothing to predict from, and marks stays empty. Nothing may
    // come between the prediction and MarksOfLeg, as the result passes through shared variables.
    if (!ra.empty()) {
      PredictRaceFromStore({.FormName = "frWinF",
                            .Year = year,
                            .MonthDay = month_day,
                            .JyoCD = jyo,
                            .RaceNum = race_num,
                            .CourseText = course_text,
                            .GoingText = going,
                            .JyokenCD5 = ra_field("JyokenCD5"),
                            .GradeCD = ra_field("GradeCD"),
                            .JyuryoCD = ra_field("JyuryoCD"),
                            .SyubetuCD = ra_field("SyubetuCD"),
                            .KigoCD = ra_field("KigoCD"),
                            .Ryakusyo6 = ra_field("Ryakusyo6")});
      marks = MarksOfLeg(winners);
    }
    // An undecided leg still gets one row. If one of the five legs ends in a dead heat of two, the
    // grid has six data rows, two of them with the same leg number.
    const std::size_t rows_of_leg = winners.empty() ? 1 : winners.size();
    for (std::size_t w = 0; w < rows_of_leg; ++w) {
      ++row;
      g.SetCell(kW5Leg, row, IntToStr(leg + 1));
      // Without a WF record the leg's race is unknown, so the row carries just its number.
      // FetchDay and PopupFor rely on the blank keys.
      if (wf.empty()) continue;
      g.SetCell(kW5Course, row, CourseCodeToName(jyo));
      g.SetCell(kW5JyoCD, row, jyo);
      g.SetCell(kW5RaceNum, row, race_num);
      // "1535" becomes "15:35".
      if (!hasso.empty()) g.SetCell(kW5StartTime, row, Copy(hasso, 1, 2) + ":" + Copy(hasso, 3, 2));
      g.SetCell(kW5RaceName, row, race_name);
      g.SetCell(kW5DataKubun, row, ra_field("DataKubun"));
      if (Positive(valid)) g.SetCell(kW5Valid, row, FormatThousands(valid, 0));
      for (int m = 0; m < 4; ++m) g.SetCell(kW5Honmei + m, row, marks.numbers[m]);
      // Date, course and race number joined into one key, which PopupFor hands on.
      g.SetCell(kW5RaceKey, row, year + month_day + jyo + race_num);
      if (winners.empty()) continue;
      const std::string& number = winners[w];
      g.SetCell(kW5Umaban, row, number);
      // winner_marks is empty when no prediction was made, even though there are winners.
      if (w < marks.winner_marks.size()) g.SetCell(kW5Mark, row, marks.winner_marks[w]);
      // The lookup is given a two-digit number, so "7" is passed as "07".
      const std::string se = FindSERecordByUmaban(year, month_day, jyo, race_num,
                                                 number.size() == 1 ? "0" + number : number);
      // Without the runner's record the number and mark remain, but the name stays blank, and
      // OpenFromCell opens nothing for a blank name.
      if (se.empty()) continue;
      g.SetCell(kW5Bamei, row, Trim(GetSEField(se, "Bamei")));
      g.SetCell(kW5KettoNum, row, Trim(GetSEField(se, "KettoNum")));
      const int ninki = StrToIntDef(Trim(GetSEField(se, "Ninki")), 0);
      if (ninki > 0) g.SetCell(kW5Ninki, row, IntToStr(ninki));
      g.SetCell(kW5Odds, row, OddsText(Trim(GetSEField(se, "Odds"))));
    }
  }
  // row is the last row written, so the count is one higher because of the heading.
  g.SetRowCount(row + 1);

  // In state "2" the combinations still in play are listed without payouts; "3" and "7" list the
  // results. Other states add no lines here.
  if (state == "2") {
    lstResult.push_back("[対象"_sj + IntToStr(legs_decided) + "レース確定]"_sj);
    for (const std::string& item : combinations) lstResult.push_back("馬番："_sj + Win5CombinationText(item));
  } else if (state == "3" || state == "7") {
    lstResult.push_back("[ＷＩＮ５結果]"_sj);
    for (const std::string& item : combinations) {
      // After the ten digits of the combination come nine for the payout (from 11) and ten for the
      // tickets (from 20).
      const std::string payout = FormatThousands(Trim(Copy(item, 11, 9)), 0);
      const std::string tickets = FormatThousands(Trim(Copy(item, 20, 10)), 0);
      // A payout of 0 marks a combination nobody hit.
      if (payout != "0")
        lstResult.push_back("的中馬番："_sj + Win5CombinationText(item) + "   払戻金："_sj + PadLeft(payout, 13) +
                            "円    的中票数："_sj + PadLeft(tickets, 12) + "票"_sj);
      else
        lstResult.push_back("馬番："_sj + Win5CombinationText(item) + "    ＜的中なし＞"_sj);
    }
    if (Positive(co_out)) {
      lstResult.push_back("");
      lstResult.push_back("[次回へのキャリーオーバー]"_sj);
      lstResult.push_back(PadLeft(FormatThousands(co_out, 0), 30) + "円"_sj);
    }
  }
}

// Fetches the day's changes and WIN5 data, then results and odds for each leg not yet final, and
// refills the view at the end. reload_cards may be empty.
void Win5View::FetchDay(RealtimeFetch& fetch, std::string_view update_mode,
                        const std::function<void(const CardRaceKey& race)>& reload_cards) {
  const std::string year = Copy(lblRDate, 1, 4), month_day = Copy(lblRDate, 5, 4);
  LastRealtimeOpenResult = 0;
  // Off for the duration of the fetch; FillWin5Grid sets it again from the state just stored.
  btnGetWF = false;
  FetchRealtimeChanges(fetch, year, month_day);
  FetchRealtimeWin5(fetch, year, month_day);
  const Grid& g = stgRcList;
  std::vector<CardRaceKey> races;
  // The keys are copied from the rows as they stood before this fetch, so the loop does not depend
  // on the grid while the fetches and the callback run.
  for (int row = 1; row < g.row_count(); ++row) races.push_back({year, month_day, g.Cell(kW5JyoCD, row), g.Cell(kW5RaceNum, row)});
  for (const CardRaceKey& race : races) {
    // A leg without its race (no WF line when the window was filled) has nothing to ask for.
    if (race.jyo_cd.empty() || race.race_num.empty()) continue;
    // A race with a final result is neither fetched nor reloaded.
    if (IsRaceResultFinal(year, month_day, race.jyo_cd, race.race_num)) continue;
    // This mode suppresses the fetches for the leg but not the reload of its cards.
    if (update_mode != "禁止"_sjv) {
      FetchRealtimeResults(fetch, year, month_day, race.jyo_cd, race.race_num);
      FetchRealtimeOdds(fetch, nullptr, "frWinF", year, month_day, race.jyo_cd, race.race_num);
    }
    if (reload_cards) reload_cards(race);
  }
  FillWin5Grid();
}

// Although const, it writes the shared variables that the opened window reads, so the caller
// should open the returned form straight away. An empty form name means there is nothing to open.
Win5Open Win5View::OpenFromCell(int col, int row) const {
  const Grid& g = stgRcList;
  if (row < g.fixed_rows || row >= g.row_count()) return {};
  if (col == kW5RaceName && !g.Cell(kW5RaceName, row).empty()) {
    const std::string& kubun = g.Cell(kW5DataKubun, row);
    // Rows in state "6" or "7" lead to the result window; the others open the race card, for which
    // the caller disables the other windows meanwhile.
    if (kubun == "6" || kubun == "7") {
      ResultOpenKind = "過去"_sj;
      ResultOpenRaceKey = lblRDate + g.Cell(kW5JyoCD, row) + g.Cell(kW5RaceNum, row);
      return {"TfrResult", false};
    }
    CardFromRaceList = false;
    CardFromSpecialEntries = false;
    GotoCardDate = lblRDate;
    GotoCardJyoCD = g.Cell(kW5JyoCD, row);
    GotoCardRaceNum = g.Cell(kW5RaceNum, row);
    return {std::string(kRaceCardFormName), true};
  }
  if (col == kW5Bamei && !g.Cell(kW5Bamei, row).empty()) {
    HorseOpenKind = "結果"_sj;
    HorseOpenName = g.Cell(kW5Bamei, row);
    HorseOpenKettoNum = g.Cell(kW5KettoNum, row);
    return {"TfrUmaRes", false};
  }
  return {};
}

// Answers for the race name column of data rows. The key is empty for a row filled without a WF
// record, and callers take an empty key as no popup.
std::pair<std::string, std::string> Win5View::PopupFor(int col, int row) const {
  const Grid& g = stgRcList;
  if (col != kW5RaceName || row < g.fixed_rows || row >= g.row_count()) return {};
  return {g.Cell(kW5RaceKey, row), g.Cell(kW5RaceName, row)};
}

void Win5View::Clear() {
  stgRcList.ClearCells();
  lstResult.clear();
}

}  // namespace kelto
