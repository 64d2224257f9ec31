/*
 * Builds a race card from the runners listed in a local race search. It sets the heading labels,
 * then fills one grid row per runner and runs the past-run analysis for it, evaluates the field as
 * a whole and finally fills the silks, pedigree, condition and index tabs. Much of the data passes
 * through arrays shared with the analysis code, so they are initialised before the row loop and
 * the evaluation waits until every row is complete. Where the race has no number, "**" is used.
 */
#include "records/local_race_card.h"

#include "acquire/version_check.h"
#include "figures/compute_options.h"
#include "figures/past_run_analysis.h"
#include "figures/prediction_marks.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "platform/text/sj.h"
#include "racecard/condition_records_page.h"
#include "racecard/index_page.h"
#include "racecard/pedigree_page.h"
#include "racecard/silks_page.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/horse_master.h"
#include "store/store_paths.h"

namespace kelto {

using namespace kelto::literals;

// Reads labels that OpenLocalRaceCard sets, so it has to be called after that.
std::string LocalRaceCardCaption(const RaceCard& card) {
  return "出馬表<地方重賞予想>- "_sj + TrimSpaces(card.lbl_RaceNum) + " " + TrimSpaces(card.lbl_RaceName);
}

// Returns false only when cancelled between runners; the labels and the rows done so far then stay
// on the card, and the marks and tabs are not filled. A negative n is treated as 0.
bool OpenLocalRaceCard(RaceCard& card, const LocalRaceSearch& source, int n, Progress& progress) {
  const Grid& src = source.stgUmaList;
  if (n < 0) n = 0;
  LoadComputeSettings();
  // Has to follow LoadComputeSettings, or loading could put the stored choice back.
  UseOdds = false;  // the local card is evaluated without odds whatever the settings say
  const std::string ymd = source.RaceDateYmd();
  // Expects eight digits: "20240505" gives "2024" and "0505". A text shorter than four characters
  // makes the second substr throw.
  const std::string year = ymd.substr(0, 4), month_day = ymd.substr(4, 4);
  CardDate = year + month_day;
  const std::string d = TrimSpaces(source.cboDist);
  std::string course;
  // Positions count bytes and the surface character takes two in CP932, so the distance starts at
  // 3: "芝1200" becomes "芝1200m". With any other beginning the course label stays empty.
  if (Copy(d, 1, 2) == "芝"_sj) course = "芝"_sj + Copy(d, 3, 4) + "m";
  else if (Copy(d, 1, 2) == "ダ"_sj) course = "ダート"_sj + Copy(d, 3, 4) + "m";

  card.lbl_Date = year + month_day;
  card.lbl_RaceNum = TrimSpaces(source.edtTName) + "**R";
  card.lbl_h_time = "--：--"_sj;
  card.lbl_Crs = course;
  card.lbl_RaceName = TrimSpaces(source.edtRName);
  card.lbl_biko.clear();
  card.odds_tab_visible = false;
  const std::string jyo_cd = CourseNameToCode(TrimSpaces(source.edtTName));
  card.loaded_key = CardRaceKey{year, month_day, jyo_cd, "**"};
  InitRaceCardArrays("frmMain", n);

  Grid& g = card.stgUmaList;
  PrepareRunnerRows(card, n, progress);
  // The number in the last row serves as the field size for the brackets, which presumes rows in
  // horse number order. Without runners the heading row is not read.
  const int m = n == 0 ? 0 : StrToIntDef(Copy(src.Cell(kLrUmaban, n), 1, 2), 0);

  for (int r = 1; r <= n; ++r) {
    if (progress.Cancelled()) return false;
    const std::size_t i = static_cast<std::size_t>(r - 1);
    const std::string number = Copy(src.Cell(kLrUmaban, r), 1, 2);
    const std::string name = TrimSpaces(src.Cell(kLrName, r));
    const std::string sex_age = TrimSpaces(src.Cell(kLrSexAge, r));
    const std::string ketto = TrimSpaces(src.Cell(kLrKettoNum, r));
    std::string jockey = TrimSpaces(src.Cell(kLrJockey, r));
    const std::string jockey_code = TrimSpaces(src.Cell(kLrJockeyCode, r));
    std::string trainer = TrimSpaces(src.Cell(kLrTrainer, r));
    const std::string trainer_code = TrimSpaces(src.Cell(kLrTrainerCode, r));
    if (jockey.empty()) jockey = "**";
    if (trainer.empty()) trainer = "**";
    const std::string weight = WeightWithoutZeroDecimal(TrimSpaces(src.Cell(kLrWeight, r)));
    // The same cell holds the horse number in bytes 1 and 2 and the status character in bytes 3
    // and 4.
    const std::string status = Copy(src.Cell(kLrUmaban, r), 3, 2);
    const std::string sex_cd = SexCode(Copy(sex_age, 1, 2));
    // The shared array may have fewer places than there are runners, hence the bounds check.
    if (i < RaceCardKettoNums.size()) RaceCardKettoNums[i] = ketto;
    const std::string owner = TrimSpaces(GetUMField(FindUMRecord(ketto), "BanusiCode"));

    g.SetCell(kRcFrame, r, BracketFromHorseNumber(number, m));
    g.SetCell(kRcUmaban, r, number);
    g.SetCell(kRcName, r, name);
    g.SetCell(kRcKettoNum, r, ketto);
    g.SetCell(kRcSexAge, r, sex_age);
    g.SetCell(kRcFutan, r, weight);
    g.SetCell(kRcJockey, r, jockey);
    g.SetCell(kRcJockeyCode, r, jockey_code);
    g.SetCell(kRcTrainer, r, trainer);
    g.SetCell(kRcTrainerCode, r, trainer_code);
    g.SetCell(kRcOdds, r, status == "除"_sj ? "除外"_sj : status == "消"_sj ? "取消"_sj : std::string());
    g.SetCell(kRcOwnerCode, r, owner);
    g.SetCell(kRcSilksPath, r, owner.empty() ? std::string() : SilksBitmapPath(owner));

    // Must run before the past-run cells are read from the shared arrays further down.
    const std::string analysis =
        AnalysePastRuns("frmMain", year, month_day, jyo_cd, ketto, jockey_code, jockey_code, trainer_code, d, weight,
                        "00", "999", "D", "0", "000", sex_cd, "", r);
    std::vector<std::string> items = SplitNotesFields(analysis);
    // Forces exactly 33 items, so the fixed indexes 0 to 32 below are valid even when the analysis
    // returns fewer.
    items.resize(33);
    for (auto& item : items) item = Trim(item);
    // Columns here count from kRcTableFirst. Items 1-15 go to 2-16, item 0 to 17, 16-19 to 21-24,
    // 20-23 to 26-29 and 24-32 to 31-39; the gaps at 25 and 30 take the horse number and the sex
    // and age.
    auto put = [&](int table_col, const std::string& text) { g.SetCell(kRcTableFirst + table_col, r, text); };
    for (int k = 1; k <= 15; ++k) put(1 + k, items[static_cast<std::size_t>(k)]);
    put(17, items[0]);
    for (int k = 16; k <= 19; ++k) put(5 + k, items[static_cast<std::size_t>(k)]);
    put(25, number);
    for (int k = 20; k <= 23; ++k) put(6 + k, items[static_cast<std::size_t>(k)]);
    put(30, sex_age);
    for (int k = 24; k <= 32; ++k) put(7 + k, items[static_cast<std::size_t>(k)]);
    for (int j = 0; j < kPastRunSlots; ++j) {
      auto cell = [&](const TPastRunCells& cells) {
        return i < cells[static_cast<std::size_t>(j)].size() ? cells[static_cast<std::size_t>(j)][i] : std::string();
      };
      // Each past run takes three neighbouring columns, text, key and note: slot 2 uses offsets 6,
      // 7 and 8.
      g.SetCell(kRcPastRunFirst + 3 * j, r, cell(RaceCardPastRunTexts));
      g.SetCell(kRcPastRunFirst + 3 * j + 1, r, cell(RaceCardPastRunKeys));
      g.SetCell(kRcPastRunFirst + 3 * j + 2, r, cell(RaceCardPastRunNotes));
    }
    g.SetCell(kRcPcMark, r, "");
    g.SetCell(kRcUsMark, r, "");
    // 46, 47 and 48 are absolute grid columns, unlike those given to put, so they must be adjusted
    // if the columns before them change.
    g.SetCell(kRcPosition, r, g.Cell(46, r));
    g.SetCell(kRcS3, r, g.Cell(47, r));
    g.SetCell(kRcTotal, r, g.Cell(48, r));
    progress.Step();
    progress.Pump();
  }

  // Fields of fewer than five runners are not evaluated and keep the blank marks set above.
  // Otherwise the finished grid is copied to the shared arrays first, and the marks are read back
  // from RaceCardValues[0].
  if (n >= 5) {
    CopyCardToSharedArrays(g, n);
    EvaluateRace("frmMain", year, month_day, jyo_cd, "**", d, "**", "D", "000", "", "000", "0", "");
    AssignPredictionMarks("frmMain", year, month_day, jyo_cd, "**", d, "**", "D", "000", "", "", n);
    for (int r = 1; r <= n; ++r) {
      const std::size_t e = static_cast<std::size_t>(r - 1);
      g.SetCell(kRcPcMark, r, e < RaceCardValues[0].size() ? RaceCardValues[0][e] : std::string());
    }
  }
  // Empties the texts but keeps the array sizes; it must come after the marks have been read.
  for (auto& col : RaceCardValues) std::fill(col.begin(), col.end(), std::string());

  SetupSilksGrid(card, n);
  FillPedigreeTab(card);
  FillConditionRecordsTab(card);
  FillIndexTab(card, "1");
  return true;
}

}  // namespace kelto
