// The local graded race window's logic: the bracket rule, the trainer of the latest race, the candidate
// search over the horse race indexes and the horse-name records, editing the runner list, the ".rfl" file
// against its golden copy and its parser, the local race card, and the runner editor's lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/local_race_card.h"
#include "records/local_race_search.h"
#include "records/runner_editor.h"
#include "store/breeding_kinds.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "tests/common/test_files.h"
#include "tests/racecard/race_card_fixture.h"
#include "tests/records/record_list_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;
using card_test::RaceCardStoreTest;
namespace fs = std::filesystem;

DateTime Day(int y, int m, int d) { return DateTime{y, m, d}; }

TEST(LocalRaceRules, BracketFromHorseNumber) {
  struct Case {
    const char* number;
    int field;
    const char* bracket;
  } cases[] = {
      {"5", 8, "5"},   {"1", 10, "1"},  {"6", 10, "6"},  {"7", 10, "7"},  {"8", 10, "7"},  {"9", 10, "8"},
      {"10", 10, "8"}, {"9", 9, "8"},   {"15", 16, "8"}, {"15", 17, "8"}, {"15", 18, "7"}, {"13", 18, "7"},
      {"14", 18, "7"}, {"16", 18, "8"}, {"1", 16, "1"},  {"2", 16, "1"},  {"3", 16, "2"},  {"0", 5, ""},
      {"19", 18, ""},  {"3", 0, ""},    {"3", 19, ""},   {"x", 5, ""},    {"05", 5, "5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BracketFromHorseNumber(c.number, c.field), c.bracket) << c.number << " of " << c.field;
}

TEST(LocalRaceRules, WeightWithoutZeroDecimalAndDeleteGridRow) {
  EXPECT_EQ(WeightWithoutZeroDecimal("55.0"), "55");
  EXPECT_EQ(WeightWithoutZeroDecimal("55.5"), "55.5");
  EXPECT_EQ(WeightWithoutZeroDecimal("**"), "**");
  Grid g(2, 4);
  for (int r = 0; r < 4; ++r) g.SetCell(0, r, IntToStr(r));
  DeleteGridRow(g, 1);
  ASSERT_EQ(g.row_count(), 3);
  EXPECT_EQ(g.Cell(0, 1), "2");
  EXPECT_EQ(g.Cell(0, 2), "3");
}

class LocalRaceStoreTest : public RaceCardStoreTest {
 protected:
  void SetUp() override {
    RaceCardStoreTest::SetUp();
    SetClockForTests([] { return DateTime{2023, 6, 10}; });
  }
  void TearDown() override {
    SetClockForTests(nullptr);
    RaceCardStoreTest::TearDown();
  }
  // A list of `n` runners from the stored race (horse i as number i).
  static void AddRunners(LocalRaceSearch& s, int n) {
    for (int i = 1; i <= n; ++i) {
      s.candidates.push_back(PadRight(card_test::HorseName(i), 28) + "牡"_sj + "3 " + "   " +
                             test::Digits(20201, 5) + test::Digits(i, 5));
      s.candidate_index = static_cast<int>(s.candidates.size()) - 1;
      s.cboNum_text = test::Digits(i, 2) + "番"_sj;
      ASSERT_EQ(s.AddRunner(), "");
    }
  }
};

TEST_F(LocalRaceStoreTest, TrainerFromLastRaceTakesTheLatestRaceOnOrBeforeTheDate) {
  CardRace race;
  StoreFullRace(race, 3);
  const std::string ketto = "2020100001";
  EXPECT_EQ(TrainerFromLastRace("20230610", ketto), PadRight("国枝栄"_sj, 8) + "01001");
  // Before the last race: the run of 04-30 (same trainer name in the fixture), before every run: the oldest.
  EXPECT_EQ(TrainerFromLastRace("20230501", ketto), PadRight("国枝栄"_sj, 8) + "01001");
  EXPECT_EQ(TrainerFromLastRace("20200101", ketto), PadRight("国枝栄"_sj, 8) + "01001");
  EXPECT_EQ(TrainerFromLastRace("20230610", "2020199999"), "**      00000");
}

TEST_F(LocalRaceStoreTest, CandidateSearchOverIndexesAndNameRecords) {
  CardRace race;
  StoreFullRace(race, 4);
  LocalRaceSearch s;
  s.race_date = Day(2023, 6, 10);
  s.simple_search = false;  // the horse race indexes
  SilentProgress progress;
  ASSERT_TRUE(s.SearchCandidates("ア"_sj, progress));
  ASSERT_EQ(s.candidates.size(), 1u);
  const std::string& item = s.candidates[0];
  EXPECT_EQ(Copy(item, 1, 28), PadRight("アカツキ"_sj, 28));
  EXPECT_EQ(Copy(item, 29, 2), "牡"_sj);
  EXPECT_EQ(Copy(item, 31, 2), "3 ");
  EXPECT_EQ(Copy(item, 33, 3), "   ");
  EXPECT_EQ(Copy(item, 36, 10), "2020100001");
  // By age: the year folder of this year minus the age; the wrong age finds nothing.
  s.cboAge_text = " 3";
  ASSERT_TRUE(s.SearchCandidates("ア"_sj, progress));
  EXPECT_EQ(s.candidates.size(), 1u);
  s.cboAge_text = " 4";
  ASSERT_TRUE(s.SearchCandidates("ア"_sj, progress));
  EXPECT_TRUE(s.candidates.empty());

  // The horse-name records, sex from the horse's UM line; a horse born in the race year shows "**".
  std::string hy = test::BlankRecord("HY", 123);
  test::Put(hy, 3, "1");
  test::Put(hy, 12, "2023100009");
  test::Put(hy, 22, "アオゾラ"_sj);
  RecordHY = hy;
  StoreHYRecord();
  card_test::StoreHorse("2023100009", "アオゾラ"_sj, "2");
  s.simple_search = true;
  s.cboAge_text = "全"_sj;
  ASSERT_TRUE(s.SearchCandidates("アオ"_sj, progress));
  ASSERT_EQ(s.candidates.size(), 1u);
  EXPECT_EQ(Copy(s.candidates[0], 29, 4), "牝**"_sj);
}

TEST_F(LocalRaceStoreTest, EditingTheRunnerList) {
  CardRace race;
  StoreFullRace(race, 5);
  LocalRaceSearch s;
  s.race_date = Day(2023, 6, 10);
  AddRunners(s, 3);
  ASSERT_EQ(s.RunnerCount(), 3);
  EXPECT_EQ(s.stgUmaList.Cell(kLrSexAge, 1), "牡3"_sj);
  EXPECT_EQ(s.stgUmaList.Cell(kLrJockey, 1), "**");
  EXPECT_EQ(s.stgUmaList.Cell(kLrJockeyCode, 1), "00000");
  EXPECT_EQ(s.stgUmaList.Cell(kLrTrainer, 2), "矢作芳人"_sj);
  EXPECT_EQ(s.cboNum.size(), 15u);
  EXPECT_EQ(s.cboNum_text, "04番"_sj);
  // The same horse again: a message, nothing changes.
  s.candidate_index = 0;
  s.cboNum_text = "04番"_sj;
  EXPECT_EQ(s.AddRunner(), "アカツキ"_sj + " は既に追加されています"_sj);
  EXPECT_EQ(s.RunnerCount(), 3);
  EXPECT_EQ(s.cboNum.size(), 15u);

  // Runner 3 cancelled, moved up: it becomes number 2 and stays cancelled; the former 2 becomes 3.
  s.lblUidx = 3;
  s.ToggleStatus(false);
  EXPECT_EQ(s.stgUmaList.Cell(kLrUmaban, 3), "03消>"_sj);
  s.MoveRunner(true);
  EXPECT_EQ(s.lblUidx, 2);
  EXPECT_EQ(s.stgUmaList.Cell(kLrUmaban, 2), "02消>"_sj);
  EXPECT_EQ(s.stgUmaList.Cell(kLrName, 2), "ウミカゼ"_sj);
  EXPECT_EQ(s.stgUmaList.Cell(kLrUmaban, 3), "03番"_sj);
  EXPECT_EQ(s.stgUmaList.Cell(kLrName, 3), "イナズマ"_sj);
  // 除 on a cancelled runner excludes it, 除 again runs it.
  s.ToggleStatus(true);
  EXPECT_EQ(s.stgUmaList.Cell(kLrUmaban, 2), "02除>"_sj);
  s.ToggleStatus(true);
  EXPECT_EQ(s.stgUmaList.Cell(kLrUmaban, 2), "02番"_sj);
  // ↑ on row 1 and ↓ on the last row do nothing.
  s.lblUidx = 1;
  s.MoveRunner(true);
  EXPECT_EQ(s.lblUidx, 1);
  s.lblUidx = 3;
  s.MoveRunner(false);
  EXPECT_EQ(s.lblUidx, 3);

  // Removing gives the number back in order and the candidate is selected again.
  s.lblUidx = 2;
  s.ToggleStatus(true);
  s.RemoveRunner();
  EXPECT_EQ(s.RunnerCount(), 2);
  EXPECT_EQ(s.cboNum.front(), "02番"_sj);
  EXPECT_EQ(s.lblUidx, 0);
  EXPECT_EQ(s.candidate_index, 2);
  s.lblUidx = 1;
  s.RemoveRunner();
  s.lblUidx = 1;
  s.RemoveRunner();
  EXPECT_TRUE(s.ListEmpty());
  EXPECT_EQ(s.stgUmaList.row_count(), 2);
  EXPECT_EQ(s.cboNum.size(), 18u);
}

TEST_F(LocalRaceStoreTest, RaceFileMatchesItsGoldenCopyAndRoundTrips) {
  CardRace race;
  StoreFullRace(race, 5);
  LocalRaceSearch s;
  s.race_date = Day(2023, 6, 10);
  AddRunners(s, 5);
  s.edtTName = "大井"_sj;
  s.cboDist = "ダ2000"_sj;
  s.edtRName = "東京\"大賞\",典"_sj;
  s.stgUmaList.SetCell(kLrJockey, 2, "杉丸"_sj);  // what the runner editor writes
  s.stgUmaList.SetCell(kLrJockeyCode, 2, "00666");
  s.lblUidx = 4;
  s.ToggleStatus(true);
  s.lblUidx = 5;
  s.ToggleStatus(false);
  s.stgUmaList.SetCell(kLrWeight, 3, "57.5");
  const std::string text = s.LocalRaceFileText();
  const fs::path golden = fs::path(KELTO_SOURCE_DIR) / "tests/records/golden/local_race.rfl";
  EXPECT_EQ(text, test::ReadAll(golden));

  LocalRaceSearch back;
  back.ApplyLocalRaceFile(ParseLocalRaceFile(text));
  EXPECT_EQ(back.edtTName, s.edtTName);
  EXPECT_EQ(back.cboDist, s.cboDist);
  EXPECT_EQ(back.edtRName, s.edtRName);
  EXPECT_EQ(back.RaceDateYmd(), "20230610");
  ASSERT_EQ(back.stgUmaList.row_count(), s.stgUmaList.row_count());
  for (int r = 1; r < s.stgUmaList.row_count(); ++r)
    for (int c = 0; c < kLocalRunnerColumns; ++c)
      EXPECT_EQ(back.stgUmaList.Cell(c, r), s.stgUmaList.Cell(c, r)) << c << "," << r;
  EXPECT_EQ(back.cboNum.size(), 13u);
  EXPECT_EQ(back.cboNum.front(), "06番"_sj);
  EXPECT_EQ(back.lblUidx, 1);

  // An empty list writes one blank line and reads back as the empty list.
  LocalRaceSearch empty;
  const std::string empty_text = empty.LocalRaceFileText();
  EXPECT_EQ(empty_text.substr(empty_text.size() - 83), std::string(83, ' '));
  back.ApplyLocalRaceFile(ParseLocalRaceFile(empty_text));
  EXPECT_TRUE(back.ListEmpty());
  EXPECT_EQ(back.stgUmaList.row_count(), 2);
}

TEST_F(LocalRaceStoreTest, RaceFileParserSkipsBadLinesAndFillsShortOnes) {
  CardRace race;
  StoreFullRace(race, 2);
  const std::string header = "＃20230610,\"大井\",\"ダ2000\",\"\""_sj;
  const std::string good_short = PadRight("01番"_sj, 5) + PadRight("アカツキ"_sj, 28) + PadRight("牡3"_sj, 5) +
                                 PadRight("55.0", 5) + "2020100001";
  const std::string bad = PadRight("02番"_sj, 5) + PadRight("イナズマ"_sj, 28) + PadRight("牡3"_sj, 5) +
                          PadRight("55.0", 5) + "20201X0002";
  const LocalRaceFile file = ParseLocalRaceFile(header + "\r\n" + good_short + "\r\n" + bad + "\r\n");
  ASSERT_EQ(file.runners.size(), 1u);
  ASSERT_EQ(file.skipped.size(), 1u);
  EXPECT_EQ(file.runners[0][kLrJockey], "**");
  EXPECT_EQ(file.runners[0][kLrJockeyCode], "00000");
  EXPECT_EQ(file.runners[0][kLrTrainer], "国枝栄"_sj);
  EXPECT_EQ(file.runners[0][kLrTrainerCode], "01001");
  EXPECT_THROW(ParseLocalRaceFile("＃20230610,\"大井\",\"ダ2000\""_sj), std::runtime_error);
  EXPECT_THROW(ParseLocalRaceFile("＃20231340,\"大井\",\"ダ2000\",\"\""_sj), std::runtime_error);
}

TEST_F(LocalRaceStoreTest, LocalCardFillsBracketsMarksAndCaption) {
  CardRace race;
  StoreFullRace(race, 6);
  for (int n : {4, 5}) {
    SCOPED_TRACE(n);
    LocalRaceSearch s;
    s.race_date = Day(2023, 6, 10);
    AddRunners(s, n);
    s.edtTName = "大井"_sj;
    s.cboDist = "ダ2000"_sj;
    s.edtRName = "";
    s.lblUidx = 2;
    s.ToggleStatus(true);
    RaceCard card;
    SetupRunnerGrid(card);
    SilentProgress progress;
    CardFromLocalSearch = true;
    ASSERT_TRUE(OpenLocalRaceCard(card, s, s.RunnerCount(), progress));
    CardFromLocalSearch = false;
    const Grid& g = card.stgUmaList;
    EXPECT_EQ(card.lbl_RaceNum, "大井**R"_sj);
    EXPECT_EQ(card.lbl_Crs, "ダート2000m"_sj);
    EXPECT_EQ(card.lbl_h_time, "--：--"_sj);
    EXPECT_EQ(LocalRaceCardCaption(card), "出馬表<地方重賞予想>- 大井**R "_sj);
    EXPECT_EQ(g.Cell(kRcOdds, 2), "除外"_sj);
    EXPECT_EQ(g.Cell(kRcFutan, 1), "55");
    EXPECT_EQ(g.Cell(kRcFrame, n), IntToStr(n));
    EXPECT_FALSE(g.Cell(kRcPastRunFirst + 12, 1).empty());  // the last run
    int marks = 0;
    for (int r = 1; r <= n; ++r) marks += g.Cell(kRcPcMark, r).empty() ? 0 : 1;
    if (n < 5) EXPECT_EQ(marks, 0);
    else EXPECT_GT(marks, 0);
    for (const auto& col : RaceCardValues)
      for (const std::string& v : col) EXPECT_EQ(v, "");
  }
}

TEST(RunnerEditorLists, UserListLinesAndIncrementalSearch) {
  const std::string csv =
      "\"ヤマダタロウ\",山田太,01234,地方,\"大井\"\r\n"_sj + "short,line,1,2\r\n" +
      "  \"タナカ,ジロウ\" , 田中 , ../x , 海外 , \"a \"\"b\"\"\"  \r\n"_sj;
  const std::vector<std::string> lines = UserNameListLines(csv);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], PadRight("ヤマダタロウ"_sj, 31) + PadRight("山田太"_sj, 9) + "01234 " + PadRight("地方"_sj, 5) +
                          "大井"_sj);
  EXPECT_EQ(ListLineCode(lines[1]), "00000");
  EXPECT_EQ(ListLineName(lines[1]), "田中"_sj);
  EXPECT_EQ(Copy(lines[1], 52, 100), "a \"b\"");

  std::vector<std::string> list = {DirectEntryLine()};
  list.insert(list.end(), lines.begin(), lines.end());
  EXPECT_EQ(DirectEntryLine().size(), 71u);
  EXPECT_EQ(IncrementalSearch(list, "ヤマ"_sj), 1);
  EXPECT_EQ(IncrementalSearch(list, "田中"_sj), 2);
  EXPECT_EQ(IncrementalSearch(list, "[直"_sj), -1);
  EXPECT_EQ(IncrementalSearch(list, "  "), -1);
  EXPECT_EQ(IncrementalSearch(list, "ゼ"_sj), -1);
}

TEST_F(LocalRaceStoreTest, PersonListHoldsStoredAndUserPeopleAfterTheDirectEntry) {
  test::StoreJockey("00666", "杉丸"_sj, "ｽｷﾞ ﾏﾙｵ"_sj);
  WriteFileAtomic(FileDir + "chjkmei.csv", "\"ヤマダタロウ\",山田太,01234,地方,\"\"\r\n"_sj);
  SilentProgress progress;
  const std::vector<std::string> list = BuildPersonList(true, progress);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], DirectEntryLine());
  EXPECT_EQ(Copy(list[1], 1, 8), "スギマル"_sj);
  EXPECT_EQ(ListLineName(list[1]), "杉丸"_sj);
  EXPECT_EQ(ListLineCode(list[1]), "00666");
  EXPECT_EQ(ListLineCode(list[2]), "01234");
  EXPECT_EQ(BuildPersonList(false, progress).size(), 1u);
}

}  // namespace
}  // namespace kelto
