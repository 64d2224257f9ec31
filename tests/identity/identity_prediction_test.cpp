// The identity of the prediction of every stored race of the demo store (identity_store.h): the runner-table
// sets (values, marks, ranking keys, newcomer summaries, past-run cells and the pace texts) and the race result
// window that shows it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "figures/predict_stored_race.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "platform/text/sj.h"
#include "racecard/race_card.h"
#include "records/race_result.h"
#include "tests/common/stored_races.h"
#include "tests/identity/identity_dump.h"
#include "tests/identity/identity_store.h"

namespace kelto::identity {
namespace {

using namespace kelto::literals;

std::string PaceTexts() { return PaceStd3FText + "|" + PaceAvg3FText + "|" + PacePositionText + "|" + PaceClassText; }

class PredictionIdentityTest : public IdentityTest {};

void WriteResultWindow(Dump& dump, const RaceResult& w) {
  dump.Fields("header", {w.lbl_Date, w.lbl_RaceNum, w.lbl_h_time, w.lbl_Crs, w.lbl_RaCond, w.lbl_RaceName, w.lbl_biko,
                         w.lbl_ShName, w.caption});
  dump.Fields("pace", {w.stxt3cnr, w.stxt4cnr, w.stxtMae, w.stxtAgari});
  dump.Fields("buttons", {w.prev_enabled ? "1" : "0", w.next_enabled ? "1" : "0", w.bbadj_enabled ? "1" : "0"});
  dump.Fields("payouts", w.lstHarai);
  dump.WriteGrid("stgRList", w.stgRList);
}

// Every stored race opened in the race result window, as OpenRaceResult opens it, with the runner-table set
// read between the prediction and the fill of the window (which clears the set): from a race card (set A,
// "frmMain", which the race card's own cells use too) and on its own (set B, "frmResult").
TEST_F(PredictionIdentityTest, EveryStoredRaceInTheRaceResultWindow) {
  const std::vector<test::StoredRace> races = test::StoredRaces();
  ASSERT_GT(races.size(), 5000u);
  Dump values, marks, keys, texts, result, window;
  int favourites = 0, past_runs = 0, summaries = 0, shown = 0, payouts = 0;
  std::map<std::string, std::string> first_day_of_month;  // yyyymm -> mmdd
  for (const test::StoredRace& r : races) {
    const CardRaceKey key{r.year, r.month_day, r.jyo_cd, r.race_num};
    const std::string race = "race " + key.Text();
    const ResultRaceTexts t = ReadResultRaceTexts(key);
    const auto predict = [&](std::string_view caller) {
      return PredictRaceFromStore(caller, key.year, key.month_day, key.jyo_cd, key.race_num, t.course_text,
                                  t.going_text, t.JyokenCD5, t.GradeCD, t.JyuryoCD, t.SyubetuCD, t.KigoCD, t.Ryakusyo6);
    };
    RaceResult opened;
    opened.bbadj_enabled = TrackAdjustAllowed(key, t, /*need_final=*/true);
    SetupResultGrid(opened);
    const StoredRaceRunners card = predict(kResultCallerCard);
    const int n = static_cast<int>(RaceCardKettoNums.size());
    values.Line(race + " " + IntToStr(card.entries) + " " + IntToStr(n) + " " + Escape(card.course_text));
    marks.Line(race);
    keys.Line(race);
    texts.Line(race + "\t" + Escape(PaceTexts()));
    for (int i = 0; i < n; ++i) {
      const auto at = [i](const std::vector<std::string>& column) -> const std::string& {
        return column[static_cast<std::size_t>(i)];
      };
      std::vector<std::string> row = {at(RaceCardKettoNums), at(RaceCardOdds), at(RaceCardPopularity)};
      for (int c = 2; c < kRunnerTableColumns; ++c) row.push_back(at(RaceCardValues[c]));
      values.Fields(IntToStr(i), row);
      marks.Fields(IntToStr(i), {at(RaceCardValues[0]), at(RaceCardValues[1])});
      favourites += at(RaceCardValues[0]) == "◎"_sj ? 1 : 0;
      std::vector<std::string> key_row;
      for (const auto& k : RaceCardRankKeys) key_row.push_back(IntToStr(k[static_cast<std::size_t>(i)]));
      keys.Fields(IntToStr(i), key_row);
      texts.Field(IntToStr(i) + " summary", at(RaceCardSummaries));
      summaries += at(RaceCardSummaries).empty() ? 0 : 1;
      for (int slot = 0; slot < kPastRunSlots; ++slot) {
        texts.Fields(IntToStr(i) + " run " + IntToStr(slot),
                     {at(RaceCardPastRunKeys[slot]), at(RaceCardPastRunTexts[slot]), at(RaceCardPastRunNotes[slot])});
        past_runs += at(RaceCardPastRunKeys[slot]).empty() ? 0 : 1;
      }
    }
    // The window itself for the races of the first race day of each month and every race away from the ten
    // central courses: its fill reads the day's files again, which for every race would add a quarter to the
    // time of the whole test.
    const std::string& first_day =
        first_day_of_month.try_emplace(key.year + Copy(key.month_day, 1, 2), key.month_day).first->second;
    const int course = StrToIntDef(key.jyo_cd, 0);
    if (key.month_day == first_day || course < 1 || course > 10) {
      FillResultGrid(opened, kResultCallerCard, key.year, key.month_day, key.jyo_cd, key.race_num);
      window.Line(race);
      WriteResultWindow(window, opened);
      ++shown;
      payouts += opened.lstHarai.empty() ? 0 : 1;
    }

    predict(kResultCallerOwn);
    result.Line(race + "\t" + Escape(PaceTexts()));
    for (std::size_t i = 0; i < OtherCardKettoNums.size(); ++i) {
      std::vector<std::string> row = {OtherCardKettoNums[i], OtherCardOdds[i], OtherCardPopularity[i]};
      for (const auto& column : OtherCardValues) row.push_back(column[i]);
      for (const auto& k : OtherCardRankKeys) row.push_back(IntToStr(k[i]));
      result.Fields(IntToStr(static_cast<std::int64_t>(i)), row);
    }
  }
  // The comparison means something only when the races were marked, read past runs and were paid out.
  EXPECT_GT(favourites, 3000);
  EXPECT_GT(past_runs, 100000);
  EXPECT_GT(summaries, 100);
  EXPECT_GT(shown, 500);
  EXPECT_GT(payouts, 500);
  ExpectSameAsGolden("prediction.card.values", values);
  ExpectSameAsGolden("prediction.card.marks", marks);
  ExpectSameAsGolden("prediction.card.keys", keys);
  ExpectSameAsGolden("prediction.card.texts", texts);
  ExpectSameAsGolden("prediction.result", result);
  ExpectSameAsGolden("records.race_result", window);
}

}  // namespace
}  // namespace kelto::identity
