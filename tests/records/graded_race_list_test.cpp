// The graded-race list over hand-built RA lines: the grade ranks, which races each group lists and how
// (Jpn labels, going, age and sex limits), the caption, the sorts, the years, a fill that is stopped, a list
// that outgrows the old row limit, and what a double-click and a right click hand over.
#include "records/graded_race_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/text/sj.h"
#include "store/course_codes.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/records/record_list_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::test;

// Each grade from Ｇ１ to Ｇ３ takes four consecutive ranks: central, local Ｇ, local Jpn, overseas.
// Jump grades follow at 13 to 15, and whatever is left falls to 16, 17 or 18 by venue.
TEST(GradeSortRank, CentralLocalAndOverseasBlocks) {
  const struct {
    std::string label;
    // The expected rank for venue numbers 5, 44 and 0 in turn. A label outside its own block drops
    // to the venue's last rank, so Jpn1 gives 3 at a local course but 16 at a central one.
    int central, local, overseas;
  } cases[] = {
      {"Ｇ１"_sj, 1, 2, 4},    {"Jpn1", 16, 3, 18},     {"Ｇ２"_sj, 5, 6, 8},     {"Jpn2", 16, 7, 18},
      {"Ｇ３"_sj, 9, 10, 12},  {"Jpn3", 16, 11, 18},    {"J・G1"_sj, 13, 17, 18}, {"J・G2"_sj, 14, 17, 18},
      {"J・G3"_sj, 15, 17, 18}, {"重賞"_sj, 16, 17, 18}, {"----", 16, 17, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(GradeSortRank(c.label, 5), c.central);
    EXPECT_EQ(GradeSortRank(c.label, 44), c.local);
    EXPECT_EQ(GradeSortRank(c.label, -3), c.local);  // a negative venue counts as local
    EXPECT_EQ(GradeSortRank(c.label, 0), c.overseas);
  }
}

// The tests share one list and one progress object per case, so a second Fill runs on a grid and
// sort that earlier steps have already changed. StoreYear writes eleven races, of which nine can
// list: four central, four local and one overseas.
class GradedRaceListTest : public RecordStoreTest {
 protected:
  // Races of 2020: central, local and overseas graded results, and lines that do not list.
  void StoreYear() {
    // No month_day is set here, so the race keeps the fixture's default, which the tests expect to
    // read 2020.12.27. The other central races are dated around that day.
    Graded arima("06", "11", "A", "有馬記念"_sj);
    arima.track = "17";
    arima.kyori = "2500";
    arima.Store();
    Graded hopeful("06", "10", "A", "ホープフルＳ"_sj);
    hopeful.month_day = "1228";
    hopeful.syubetu = "11";
    hopeful.Store();
    Graded jump("06", "09", "F", "中山大障害"_sj);
    // Shares its date with 阪神牝馬Ｓ below, which gives the date sort a tie to settle: course 09 comes
    // before course 06 when newest is first.
    jump.month_day = "1226";
    jump.syubetu = "18";
    jump.track = "54";
    jump.kyori = "4100";
    jump.siba = "2";
    jump.Store();
    Graded fillies("09", "11", "C", "阪神牝馬Ｓ"_sj);
    fillies.month_day = "1226";
    fillies.kigo = "N20";
    fillies.Store();
    Graded listed("06", "08", "L", "リステッド"_sj);  // listed races are not graded
    listed.Store();
    Graded announced("06", "12", "B", "発表だけ"_sj);  // not a final result yet
    announced.data_kubun = "2";
    announced.Store();

    // Has the same course, day and grade code as 地方大賞典 below, yet the two must end up with
    // different labels and ranks, 2 and 3.
    Graded tokyo_daishoten("44", "10", "A", "東京大賞典"_sj);
    tokyo_daishoten.month_day = "1229";
    tokyo_daishoten.track = "24";
    tokyo_daishoten.kyori = "2000";
    tokyo_daishoten.data_kubun = "A";
    tokyo_daishoten.Store();
    Graded local_g1("44", "11", "A", "地方大賞典"_sj);
    local_g1.month_day = "1229";
    local_g1.track = "24";
    local_g1.data_kubun = "A";
    local_g1.Store();
    Graded local_g3("45", "11", "C", "川崎記念"_sj);
    local_g3.month_day = "1230";
    local_g3.track = "24";
    local_g3.data_kubun = "A";
    local_g3.Store();
    // Grade code D has no numbered grade, so this race shows as plain 重賞 and takes the last local
    // rank, 17.
    Graded local_d("45", "10", "D", "地方重賞"_sj);
    local_d.month_day = "1230";
    local_d.jyoken = "000";
    local_d.track = "24";
    local_d.data_kubun = "A";
    local_d.Store();

    Graded overseas("A0", "08", "A", "凱旋門賞"_sj);
    overseas.month_day = "1004";
    overseas.data_kubun = "B";
    overseas.Store();
  }

  // Joins the chosen cells of each race with bars. The bar is added only once the text is
  // non-empty, so an empty first column would vanish without a trace; start with a column that is
  // always filled. Looping to RaceCount leaves out the blank row of an empty list.
  std::vector<std::string> Rows(std::initializer_list<int> cols) const {
    std::vector<std::string> out;
    const Grid& g = list_.stgRcList;
    for (int row = 1; row <= list_.RaceCount(); ++row) {
      std::string text;
      for (int col : cols) text += (text.empty() ? "" : "|") + g.Cell(col, row);
      out.push_back(text);
    }
    return out;
  }
  // False means the fill was stopped. A fill that finds no races still returns true.
  bool Fill(GradedGroups groups, const char* year = "2020") {
    return list_.FillGradedRaces(year, groups, progress_);
  }

  GradedRaceList list_;
  SilentProgress progress_;
};

TEST_F(GradedRaceListTest, EachGroupListsItsGradedFinalResultsNewestFirst) {
  StoreYear();
  ASSERT_TRUE(Fill({true, false, false}));
  EXPECT_EQ(Rows({kGlDate, kGlCourseName, kGlRaceNum, kGlRaceName, kGlGrade, kGlGradeRank}),
            (std::vector<std::string>{"2020.12.28|中山|10|ホープフルＳ|Ｇ１|1"_sj, "2020.12.27|中山|11|有馬記念|Ｇ１|1"_sj,
                                      "2020.12.26|阪神|11|阪神牝馬Ｓ|Ｇ３|9"_sj, "2020.12.26|中山|09|中山大障害|J・G1|13"_sj}));
  EXPECT_EQ(list_.sort.col, kGlDate);
  EXPECT_FALSE(list_.sort.ascending);

  // Only 地方: the Jpn labels, but 東京大賞典 keeps its Ｇ１.
  ASSERT_TRUE(Fill({false, true, false}));
  // Both days hold two races, and the higher race number comes first, so the descending order
  // covers the whole race key and not just the date.
  EXPECT_EQ(Rows({kGlJyoCD, kGlRaceNum, kGlGrade, kGlGradeRank}),
            (std::vector<std::string>{"45|11|Jpn3|11", "45|10|重賞|17"_sj, "44|11|Jpn1|3", "44|10|Ｇ１|2"_sj}));

  ASSERT_TRUE(Fill({false, false, true}));
  EXPECT_EQ(Rows({kGlCourseName, kGlGrade, kGlGradeRank}),
            (std::vector<std::string>{CourseCodeToName("A0") + "|Ｇ１|4"_sj}));

  ASSERT_TRUE(Fill({true, true, true}));
  EXPECT_EQ(list_.RaceCount(), 9);
  ASSERT_TRUE(Fill({false, false, false}));
  EXPECT_EQ(list_.RaceCount(), 0);
  // An empty list keeps its header and one blank row, so row_count cannot tell whether there are
  // races; RaceCount can.
  EXPECT_EQ(list_.stgRcList.row_count(), 2);
  EXPECT_EQ(list_.stgRcList.Cell(kGlDate, 1), "");
}

TEST_F(GradedRaceListTest, RowTextsOfAgeSexCourseGoingWeatherAndStarters) {
  StoreYear();
  ASSERT_TRUE(Fill({true, false, false}));
  // Rows: ホープフルＳ (２歳), 有馬記念, 阪神牝馬Ｓ (fillies), 中山大障害 (jump, turf going known).
  EXPECT_EQ(Rows({kGlAge, kGlSex, kGlSexCode, kGlCourseKey, kGlGoing, kGlGoingCode, kGlWeather, kGlTenkoCD, kGlStarters}),
            (std::vector<std::string>{"２歳||0|芝1800|良|1|晴|1|16"_sj, "４歳上||0|芝2500|良|1|晴|1|16"_sj,
                                      "４歳上|牝|2|芝1800|良|1|晴|1|16"_sj, "３歳上||0|障4100|稍|2|晴|1|16"_sj}));
  EXPECT_EQ(list_.stgRcList.Cell(kGlDate8, 1), "20201228");
  // The key is the eight-digit date, the course code and the race number: 20201228, 06, 10.
  EXPECT_EQ(list_.stgRcList.Cell(kGlRaceKey, 1), "202012280610");

  ASSERT_TRUE(Fill({false, true, false}));
  // Neither the local races nor the central flat ones set a going, yet those show 良 and this one
  // 稍: the track code decides which of the two stored goings is read.
  EXPECT_EQ(list_.stgRcList.Cell(kGlGoing, 1), "稍"_sj);  // dirt: the dirt going
  EXPECT_EQ(list_.stgRcList.Cell(kGlGoingCode, 1), "2");
}

TEST_F(GradedRaceListTest, AJumpRaceWithoutTurfGoingTakesTheDirtGoing) {
  Graded jump("06", "09", "G", "障害Ｓ"_sj);
  jump.syubetu = "19";
  jump.track = "55";
  jump.kyori = "3200";
  // A turf going of 0 counts as not known, which is what makes the list turn to the dirt value 4.
  jump.siba = "0";
  jump.dirt = "4";
  jump.Store();
  ASSERT_TRUE(Fill({true, false, false}));
  EXPECT_EQ(Rows({kGlGrade, kGlAge, kGlGoing, kGlGoingCode}), (std::vector<std::string>{"J・G2|４歳上|不|4"_sj}));
}

TEST_F(GradedRaceListTest, Caption) {
  EXPECT_EQ(GradedRaceList::Caption("2020", {true, true, false}), "重賞一覧 － 2020年<中央 地方>"_sj);
  // The year is trimmed before it is shown, and with no group chosen the angle brackets disappear
  // too.
  EXPECT_EQ(GradedRaceList::Caption(" 2019 ", {false, false, true}), "重賞一覧 － 2019年<海外>"_sj);
  EXPECT_EQ(GradedRaceList::Caption("2019", {false, false, false}), "重賞一覧 － 2019年"_sj);
}

TEST_F(GradedRaceListTest, GradeSortAndTheFirstClickOnEachColumn) {
  StoreYear();
  ASSERT_TRUE(Fill({true, true, true}));
  list_.SortByColumn(kGlGrade);
  EXPECT_TRUE(list_.sort.ascending);
  EXPECT_EQ(Rows({kGlGradeRank}),
            (std::vector<std::string>{"1", "1", "2", "3", "4", "9", "11", "13", "17"}));
  // The two races of rank 1 are dated 12.27 and 12.28, so the earlier one leads while the sort
  // ascends.
  EXPECT_EQ(list_.stgRcList.Cell(kGlRaceName, 1), "有馬記念"_sj);  // within a rank by date
  list_.SortByColumn(kGlGrade);
  EXPECT_FALSE(list_.sort.ascending);
  EXPECT_EQ(list_.stgRcList.Cell(kGlGradeRank, 1), "17");

  // Filling again drops the descending grade sort and returns to date, newest first; the next
  // click on the date therefore flips it to ascending.
  ASSERT_TRUE(Fill({true, true, true}));
  list_.SortByColumn(kGlDate);  // the fill left it descending
  EXPECT_TRUE(list_.sort.ascending);
  EXPECT_EQ(list_.stgRcList.Cell(kGlDate8, 1), "20201004");
  list_.SortByColumn(kGlWeather);
  EXPECT_TRUE(list_.sort.ascending);
  list_.SortByColumn(kGlStarters);
  EXPECT_TRUE(list_.sort.ascending);
  EXPECT_EQ(list_.sort.col, kGlStarters);
  list_.SortByColumn(kGlCourseName);  // by course code
  EXPECT_EQ(list_.stgRcList.Cell(kGlJyoCD, 1), "06");
  // The code is compared as text, which puts A0 after the digits; as a number it would read as 0
  // and come first.
  EXPECT_EQ(list_.stgRcList.Cell(kGlJyoCD, 9), "A0");
}

TEST_F(GradedRaceListTest, EveryYearFolderNewestFirst) {
  // Empty folders are enough, since the years come from folder names alone. Names that are not a
  // number, and 0000, are left out.
  for (const char* name : {"2019", "2021", "2020", "abcd", "0000"})
    std::filesystem::create_directories(DataDir + "RA/" + name);
  list_.ListRaceYears();
  EXPECT_EQ(list_.years, (std::vector<std::string>{"2021", "2020", "2019"}));
  Fill({true, true, true}, "abcd");
  EXPECT_EQ(list_.RaceCount(), 0);
}

TEST_F(GradedRaceListTest, AStoppedFillLeavesTheGridAsItWas) {
  StoreYear();
  ASSERT_TRUE(Fill({true, false, false}));
  const std::vector<std::string> before = Rows({kGlRaceKey});
  // Cancelled before the fill starts, so the old rows survive only if the grid is left untouched
  // until the reading is complete.
  progress_.Cancel();
  EXPECT_FALSE(Fill({true, true, true}));
  EXPECT_EQ(Rows({kGlRaceKey}), before);
  EXPECT_EQ(list_.RaceCount(), 4);
}

TEST_F(GradedRaceListTest, AYearOfMoreThan1999GradedRacesListsThemAll) {
  Graded g("05", "11", "C", "重賞"_sj);
  g.Store();
  // The record of the race just stored serves as the template; only its date and race number are
  // changed below.
  const std::string record = RecordRA;
  std::string content;
  for (int i = 0; i < 2100; ++i) {  // one file, written once: MonthDay at 16, RaceNum at 26
    std::string r = record;
    // Runs through 28 days in each of 12 months, so dates repeat after 336 records: i = 0 gives
    // 0101, 28 gives 0201, 335 gives 1228. The race number then goes up by one, reaching 7 at i =
    // 2099, which keeps each key unique.
    Put(r, 16, Digits(101 + i % 28 + 100 * (i / 28 % 12), 4));
    Put(r, 26, Digits(1 + i / 336, 2));
    content += BuildStoredLine(r, RaLayout().units);
  }
  // Replaces the file holding the template race, so the count below is 2100 and not 2101.
  WriteFileAtomic(RaFilePath("2020", "1227", "05"), content);
  ASSERT_TRUE(Fill({true, false, false}));
  EXPECT_EQ(list_.RaceCount(), 2100);
  EXPECT_EQ(list_.stgRcList.row_count(), 2101);
}

TEST_F(GradedRaceListTest, DoubleClickAndRightClickHandOverTheRowsRace) {
  StoreYear();
  ASSERT_TRUE(Fill({true, true, true}));
  list_.SortByColumn(kGlDate);  // ascending: 凱旋門賞 first, then 中山大障害
  // Besides returning the window to open, the call leaves the kind and race key in the hand-over
  // variables checked next.
  EXPECT_EQ(list_.OpenTargetOf(2), "TfrResult");
  EXPECT_EQ(ResultOpenKind, "過去"_sj);
  EXPECT_EQ(ResultOpenRaceKey, "202012260609");
  EXPECT_EQ(list_.OpenTargetOf(0), "");

  // MakePopup also fills PopupRaceKey and the four OpenCard parts, which joined together give the
  // same key.
  const GradedRacePopup p = list_.MakePopup(kGlRaceName, 2);
  EXPECT_EQ(p.race_key, "202012260609");
  EXPECT_EQ(PopupRaceKey, "202012260609");
  EXPECT_EQ(p.label, "2020.12.26.中山09R.中山大障害"_sj);
  EXPECT_EQ(OpenCardYear + OpenCardMonthDay + OpenCardJyoCD + OpenCardRaceNum, "202012260609");

  // An overseas race: its course code reads as 0, so the popup offers no race card.
  EXPECT_EQ(list_.MakePopup(kGlDate, 1).race_key, "20201004A008");
  EXPECT_EQ(OpenCardJyoCD, "A0");

  // Columns right of the race name, the header and an empty row offer nothing.
  EXPECT_EQ(list_.MakePopup(kGlGrade, 2).race_key, "");
  EXPECT_EQ(list_.MakePopup(kGlDate, 0).race_key, "");
  // Row 1 still exists in the emptied grid but is blank, so both calls must look at its contents
  // and not just at the row number.
  ASSERT_TRUE(Fill({false, false, false}));
  EXPECT_EQ(list_.MakePopup(kGlDate, 1).race_key, "");
  EXPECT_EQ(list_.OpenTargetOf(1), "");
}

}  // namespace
}  // namespace kelto
