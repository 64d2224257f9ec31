// The local graded race window's logic: the bracket rule, the trainer of the latest race, the candidate
// search over the horse race indexes and the horse-name records, editing the runner list, the ".rfl" file
// against its golden copy and its parser, the local race card, and the runner editor's lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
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

// Up to 8 runners each has a bracket of its own. Above that the high brackets double up first: of
// 10, numbers 7 and 8 share bracket 7, and 9 and 10 share bracket 8. Of 17, bracket 8 holds 15 to
// 17; of 18, bracket 7 holds 13 to 15 and bracket 8 holds 16 to 18. A number outside the field, a
// field outside 1 to 18 or a text that is no number gives an empty bracket.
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
  // The rows below the deleted one move up, so 0, 1, 2, 3 becomes 0, 2, 3.
  DeleteGridRow(g, 1);
  ASSERT_EQ(g.row_count(), 3);
  EXPECT_EQ(g.Cell(0, 1), "2");
  EXPECT_EQ(g.Cell(0, 2), "3");
}

// Adds a fixed clock to the race card store. The age filter of the candidate search works from the
// current year, so with the real clock the expected ages would change every year.
class LocalRaceStoreTest : public RaceCardStoreTest {
 protected:
  void SetUp() override {
    RaceCardStoreTest::SetUp();
    SetClockForTests([] { return DateTime{2023, 6, 10}; });
  }
  void TearDown() override {
    // The test clock is global and has to go before the next test runs.
    SetClockForTests(nullptr);
    RaceCardStoreTest::TearDown();
  }
  // A list of `n` runners from the stored race (horse i as number i).
  static void AddRunners(LocalRaceSearch& s, int n) {
    for (int i = 1; i <= n; ++i) {
      // A candidate is a fixed-width line: name in bytes 1 to 28, sex in 29 and 30, age in 31 and
      // 32, three blanks, then the ten-digit registration number from byte 36. Horse 1 gets
      // 2020100001, the number under which the stored race knows it.
      s.candidates.push_back(PadRight(card_test::HorseName(i), 28) + "牡"_sj + "3 " + "   " +
                             test::Digits(20201, 5) + test::Digits(i, 5));
      // AddRunner takes the selected candidate and the number in the combo text, so both must be
      // set before the call.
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
  // The result is a fixed-width text too: the name padded to 8 bytes, then the five-digit code. A
  // horse without any stored race gets "**" and zeros in the same layout.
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
  // False searches the horse race indexes, true the horse-name records, which the second half of
  // this test stores.
  s.simple_search = false;  // the horse race indexes
  SilentProgress progress;
  ASSERT_TRUE(s.SearchCandidates("ア"_sj, progress));
  ASSERT_EQ(s.candidates.size(), 1u);
  const std::string& item = s.candidates[0];
  EXPECT_EQ(Copy(item, 1, 28), PadRight("アカツキ"_sj, 28));
  EXPECT_EQ(Copy(item, 29, 2), "牡"_sj);
  // The age is the race year less the birth year in the registration number: 2023 - 2020 = 3.
  EXPECT_EQ(Copy(item, 31, 2), "3 ");
  EXPECT_EQ(Copy(item, 33, 3), "   ");
  EXPECT_EQ(Copy(item, 36, 10), "2020100001");
  // By age: the year folder of this year minus the age; the wrong age finds nothing.
  s.cboAge_text = " 3";
  ASSERT_TRUE(s.SearchCandidates("ア"_sj, progress));
  EXPECT_EQ(s.candidates.size(), 1u);
  // Age 4 leads to birth year 2019, where this horse is not found. The search still returns true:
  // an empty result is not a failure.
  s.cboAge_text = " 4";
  ASSERT_TRUE(s.SearchCandidates("ア"_sj, progress));
  EXPECT_TRUE(s.candidates.empty());

  // The horse-name records, sex from the horse's UM line; a horse born in the race year shows "**".
  std::string hy = test::BlankRecord("HY", 123);
  test::Put(hy, 3, "1");
  test::Put(hy, 12, "2023100009");
  test::Put(hy, 22, "アオゾラ"_sj);
  // StoreHYRecord takes no argument and stores the global RecordHY, so the record has to be
  // assigned first.
  RecordHY = hy;
  StoreHYRecord();
  // The sex shown for this candidate comes from this UM line; code "2" becomes 牝.
  card_test::StoreHorse("2023100009", "アオゾラ"_sj, "2");
  s.simple_search = true;
  // The age text is still " 4" from above and would filter out this horse.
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
  // 18 numbers less the three in use leaves 15, and the lowest free one is selected next.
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
  // False cancels (消) and true excludes (除). The status is written into the number cell, behind
  // the two digits.
  s.ToggleStatus(false);
  EXPECT_EQ(s.stgUmaList.Cell(kLrUmaban, 3), "03消>"_sj);
  // The number belongs to the row, while the name and the status travel with the horse. ウミカゼ goes
  // from 03消> to 02消>, and イナズマ, pushed down, takes 03番.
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
  // The runner is excluded before it is removed, to show that its number still comes back as plain
  // 02番. It goes in front of 04番, and candidate 2 is ウミカゼ, the third horse added.
  s.ToggleStatus(true);
  s.RemoveRunner();
  EXPECT_EQ(s.RunnerCount(), 2);
  EXPECT_EQ(s.cboNum.front(), "02番"_sj);
  EXPECT_EQ(s.lblUidx, 0);
  EXPECT_EQ(s.candidate_index, 2);
  s.lblUidx = 1;
  s.RemoveRunner();
  // A removal leaves no row selected (lblUidx 0), so the row must be chosen again before the next
  // one. The remaining runner has moved up to row 1.
  s.lblUidx = 1;
  s.RemoveRunner();
  EXPECT_TRUE(s.ListEmpty());
  // The empty list keeps a blank row below the heading, so ListEmpty tells it apart and not the
  // row count.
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
  // Quotes and a comma inside the name show that the header fields are quoted when written and
  // unquoted when read.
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

  // A fresh object, so everything compared below must have come out of the text.
  LocalRaceSearch back;
  back.ApplyLocalRaceFile(ParseLocalRaceFile(text));
  EXPECT_EQ(back.edtTName, s.edtTName);
  EXPECT_EQ(back.cboDist, s.cboDist);
  EXPECT_EQ(back.edtRName, s.edtRName);
  EXPECT_EQ(back.RaceDateYmd(), "20230610");
  // This has to stop the test on a mismatch, because the loop reads the same rows from both grids.
  ASSERT_EQ(back.stgUmaList.row_count(), s.stgUmaList.row_count());
  for (int r = 1; r < s.stgUmaList.row_count(); ++r)
    for (int c = 0; c < kLocalRunnerColumns; ++c)
      EXPECT_EQ(back.stgUmaList.Cell(c, r), s.stgUmaList.Cell(c, r)) << c << "," << r;
  // Excluded and cancelled runners keep their numbers: 18 - 5 = 13 are free, starting at 06.
  EXPECT_EQ(back.cboNum.size(), 13u);
  EXPECT_EQ(back.cboNum.front(), "06番"_sj);
  EXPECT_EQ(back.lblUidx, 1);

  // An empty list writes one blank line and reads back as the empty list; every line ends with CR LF.
  LocalRaceSearch empty;
  const std::string empty_text = empty.LocalRaceFileText();
  // 85 bytes are the 83 blanks of an empty runner line plus CR LF.
  EXPECT_EQ(empty_text.substr(empty_text.size() - 85), std::string(83, ' ') + "\r\n");
  // The object still holds five runners here, so this also shows that loading replaces the list
  // and does not add to it.
  back.ApplyLocalRaceFile(ParseLocalRaceFile(empty_text));
  EXPECT_TRUE(back.ListEmpty());
  EXPECT_EQ(back.stgUmaList.row_count(), 2);
}

TEST_F(LocalRaceStoreTest, RaceFileParserSkipsBadLinesAndFillsShortOnes) {
  CardRace race;
  StoreFullRace(race, 2);
  const std::string header = "＃20230610,\"大井\",\"ダ2000\",\"\""_sj;
  // This line ends after the registration number, at byte 53. The missing jockey becomes "**" with
  // code 00000, and the missing trainer is looked up from the horse's stored race, which is why
  // this test needs the store.
  const std::string good_short = PadRight("01番"_sj, 5) + PadRight("アカツキ"_sj, 28) + PadRight("牡3"_sj, 5) +
                                 PadRight("55.0", 5) + "2020100001";
  const std::string bad = PadRight("02番"_sj, 5) + PadRight("イナズマ"_sj, 28) + PadRight("牡3"_sj, 5) +
                          PadRight("55.0", 5) + "20201X0002";
  const LocalRaceFile file = ParseLocalRaceFile(header + "\r\n" + good_short + "\r\n" + bad + "\r\n");
  // A bad registration number costs just its own line. A bad header, as in the two throws below,
  // refuses the whole file.
  ASSERT_EQ(file.runners.size(), 1u);
  ASSERT_EQ(file.skipped.size(), 1u);
  EXPECT_EQ(file.runners[0][kLrJockey], "**");
  EXPECT_EQ(file.runners[0][kLrJockeyCode], "00000");
  EXPECT_EQ(file.runners[0][kLrTrainer], "国枝栄"_sj);
  EXPECT_EQ(file.runners[0][kLrTrainerCode], "01001");
  EXPECT_THROW(ParseLocalRaceFile("＃20230610,\"大井\",\"ダ2000\""_sj), std::runtime_error);
  EXPECT_THROW(ParseLocalRaceFile("＃20231340,\"大井\",\"ダ2000\",\"\""_sj), std::runtime_error);
}

// A whole runner line (83 bytes, jockey and trainer set, so no store is read) of horse 20201000nn.
std::string RflRunner(const std::string& number, int horse) {
  // Each width but the last includes a separating blank. Fields start at bytes 1 (number), 6
  // (name), 34 (sex and age), 39 (weight), 44 (registration number), 55 (jockey), 64 (jockey
  // code), 70 (trainer) and 79 (trainer code). The tests below place their damaged bytes by these
  // positions.
  return PadRight(number, 5) + PadRight("アカツキ"_sj, 28) + PadRight("牡3"_sj, 5) + PadRight("55.0", 5) +
         PadRight("20201" + test::Digits(horse, 5), 11) + PadRight("**", 9) + PadRight("00000", 6) +
         PadRight("国枝栄"_sj, 9) + "01001";
}

// The horse gets the same index as its number, so ranges that do not overlap share neither, and a
// repeated range repeats both.
std::string RflRunners(int from, int to, const std::string& line_end = "\r\n") {
  std::string text;
  for (int i = from; i <= to; ++i) text += RflRunner(test::Digits(i, 2) + "番"_sj, i) + line_end;
  return text;
}

// Has no line end of its own, so that each case can choose one or append further fields.
const std::string kRflHeader = "＃20230610,\"大井\",\"ダ2000\",\"東京大賞典\""_sj;

TEST(LocalRaceFileParser, RefusesAFileThatIsNotARaceCard) {
  // A fixed seed gives the same bytes on every run. The check below makes sure they do not happen
  // to begin with the header mark.
  std::mt19937 random(55);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  ASSERT_NE(Copy(noise, 1, 2), "＃"_sj);
  const std::string runner = RflRunner("01番"_sj, 1) + "\r\n";
  // Every text here must be refused as a whole, not read in part. A horse number has to be two
  // half-width digits from 01 to 18. The case with a blank puts one in front and cuts the line
  // back to 83 bytes, so its length stays right and the number is what fails.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"4 KB of random bytes", noise},
      {"a runner line without a header", runner},
      {"a blank line before the header", "\r\n" + kRflHeader + "\r\n" + runner},
      {"the header on line 2", runner + kRflHeader + "\r\n"},
      {"a byte-order mark", "\xEF\xBB\xBF" + kRflHeader + "\r\n" + runner},
      {"three fields", "＃20230610,\"大井\",\"ダ2000\""_sj + "\r\n" + runner},
      {"five fields", kRflHeader + ",\"x\"\r\n" + runner},
      {"an unquoted race name with a space", "＃20230610,大井,ダ2000,東京 大賞典\r\n"_sj + runner},
      {"a date of seven digits", "＃2023061,\"大井\",\"ダ2000\",\"\"\r\n"_sj + runner},
      {"a date with more behind it", "＃20230610x,\"大井\",\"ダ2000\",\"\"\r\n"_sj + runner},
      {"a date with a letter", "＃2023O610,\"大井\",\"ダ2000\",\"\"\r\n"_sj + runner},
      {"an impossible date", "＃20230231,\"大井\",\"ダ2000\",\"\"\r\n"_sj + runner},
      {"a racecourse of six bytes", "＃20230610,\"大井川\",\"ダ2000\",\"\"\r\n"_sj + runner},
      {"19 runners", kRflHeader + "\r\n" + RflRunners(1, 19)},
      {"horse number 00", kRflHeader + "\r\n" + RflRunner("00番"_sj, 1) + "\r\n"},
      {"horse number 19", kRflHeader + "\r\n" + RflRunner("19番"_sj, 1) + "\r\n"},
      {"horse number 99", kRflHeader + "\r\n" + RflRunners(1, 1) + RflRunner("99番"_sj, 2) + "\r\n"},
      {"horse number ab", kRflHeader + "\r\n" + RflRunner("ab番"_sj, 1) + "\r\n"},
      {"horse number with a blank", kRflHeader + "\r\n" + " " + RflRunner("5番"_sj, 1).substr(0, 82) + "\r\n"},
      {"horse number of one digit", kRflHeader + "\r\n" + RflRunner("5番"_sj, 1) + "\r\n"},
      {"a wide horse number", kRflHeader + "\r\n" + RflRunner("０１番"_sj, 1) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written as try and catch because the message is checked as well as the exception type.
    try {
      ParseLocalRaceFile(c.text);
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
      // The message is for the user: Japanese.
      const std::string message = Utf8ToCp932(e.what());
      EXPECT_TRUE(message.rfind("レースファイル"_sj, 0) == 0 || message.rfind("出走馬"_sj, 0) == 0) << e.what();
    }
  }
}

TEST(LocalRaceFileParser, ReadsEveryLineEndAndKeepsEachHorseAndNumberOnce) {
  using Skip = LocalRaceFile::Skip;
  // Of two lines with the same horse or the same number the first is kept. A fully repeated line
  // is reported as a repeated horse, so the horse is tested before the number. In the last case 20
  // lines are accepted, because skipped lines do not count towards the limit of 18.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> numbers;  // of the runners read
    std::vector<Skip> skipped;
  } cases[] = {
      {"the header alone", kRflHeader, {}, {}},
      {"the saved empty list", kRflHeader + "\r\n" + std::string(83, ' ') + "\r\n", {}, {}},
      {"CR LF", kRflHeader + "\r\n" + RflRunners(1, 2), {"01", "02"}, {}},
      {"LF", kRflHeader + "\n" + RflRunners(1, 2, "\n"), {"01", "02"}, {}},
      {"CR", kRflHeader + "\r" + RflRunners(1, 2, "\r"), {"01", "02"}, {}},
      {"no line end after the last line", kRflHeader + "\r\n" + RflRunner("01番"_sj, 1), {"01"}, {}},
      {"a repeated horse",
       kRflHeader + "\r\n" + RflRunners(1, 2) + RflRunner("03番"_sj, 1) + "\r\n",
       {"01", "02"},
       {Skip::kRepeatedHorse}},
      {"a repeated line",
       kRflHeader + "\r\n" + RflRunners(1, 2) + RflRunners(1, 1),
       {"01", "02"},
       {Skip::kRepeatedHorse}},
      {"a repeated number, also under another status",
       kRflHeader + "\r\n" + RflRunners(1, 2) + RflRunner("02除>"_sj, 3) + "\r\n",
       {"01", "02"},
       {Skip::kRepeatedNumber}},
      {"18 runners and two repeated lines",
       kRflHeader + "\r\n" + RflRunners(1, 18) + RflRunners(17, 18),
       {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17", "18"},
       {Skip::kRepeatedHorse, Skip::kRepeatedHorse}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LocalRaceFile file = ParseLocalRaceFile(c.text);
    EXPECT_EQ(file.date_ymd, "20230610");
    EXPECT_EQ(file.course, "大井"_sj);
    std::vector<std::string> numbers;
    // The first two bytes are the digits whatever status follows them.
    for (const auto& runner : file.runners) numbers.push_back(Copy(runner[kLrUmaban], 1, 2));
    EXPECT_EQ(numbers, c.numbers);
    std::vector<Skip> skipped;
    for (const auto& line : file.skipped) skipped.push_back(line.why);
    EXPECT_EQ(skipped, c.skipped);
  }
}

TEST(LocalRaceFileParser, SkippedLinesMessageCountsEachReason) {
  // 43 bytes of padding put the registration number at byte 44, where the letter X makes it
  // invalid.
  const std::string bad = PadRight("03番"_sj, 43) + "20201000X1";
  const LocalRaceFile file =
      ParseLocalRaceFile(kRflHeader + "\r\n" + RflRunners(1, 2) + bad + "\r\n" + RflRunners(1, 2));
  // Each reason that occurred has one line with its count, joined by a line feed with none at the
  // end. A file without skipped lines gives an empty message.
  EXPECT_EQ(SkippedLinesMessage(file), "1 行は血統登録番号が正しくないため読み込みませんでした\n"_sj +
                                           "2 行は同じ馬が既にあるため読み込みませんでした"_sj);
  EXPECT_EQ(SkippedLinesMessage(ParseLocalRaceFile(kRflHeader)), "");
}

TEST_F(LocalRaceStoreTest, WhatIsSavedReadsBackAsItWasSaved) {
  const std::string full = RflRunner("01番"_sj, 1);
  // Overwrites bytes from a position counted from 1 and keeps the line length, so the later fields
  // stay in their columns.
  auto with = [&full](int at, const std::string& bytes) {
    std::string line = full;
    line.replace(static_cast<std::size_t>(at - 1), bytes.size(), bytes);
    return line;
  };
  // 29 bytes from 55 reach the end of the line. Byte 14 follows the eight bytes of アカツキ, which
  // start at 6. In the last case the X falls on byte 63, the separator between jockey and jockey
  // code.
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"control bytes where jockey and trainer stand", with(55, std::string(29, '\0'))},
      {"a tab after the name", with(14, "\t")},
      {"a control byte between full-width spaces", with(6, "　\x01　"_sj)},
      {"a byte in a separator, the cells blank", with(55, std::string(8, ' ') + "X" + std::string(20, ' '))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LocalRaceSearch first;
    first.ApplyLocalRaceFile(ParseLocalRaceFile(kRflHeader + "\r\n" + c.line + "\r\n"));
    // The first load may change such a line, so the saved text is not compared with the input.
    // What must hold is that saving, loading and saving again gives the same text and the same
    // cells.
    const std::string saved = first.LocalRaceFileText();
    LocalRaceSearch again;
    again.ApplyLocalRaceFile(ParseLocalRaceFile(saved));
    EXPECT_EQ(again.LocalRaceFileText(), saved);
    for (int col = 0; col < kLocalRunnerColumns; ++col)
      EXPECT_EQ(again.stgUmaList.Cell(col, 1), first.stgUmaList.Cell(col, 1)) << col;
  }
  // A race name read from a file with a broken two-byte character before a quote: every quote is doubled.
  LocalRaceSearch named;
  // 0x96 is the first byte of a two-byte character in CP932, so a reader going by characters would
  // take the quote behind it as the second half and miss the end of the field.
  named.edtRName = "\x96\",x";
  LocalRaceFile back;
  ASSERT_NO_THROW(back = ParseLocalRaceFile(named.LocalRaceFileText()));
  EXPECT_EQ(back.race_name, named.edtRName);
}

TEST_F(LocalRaceStoreTest, AddRefusesANumberInUseAndANineteenthRunner) {
  LocalRaceSearch s;
  AddRunners(s, 18);
  EXPECT_TRUE(s.cboNum.empty());
  // The number combo is editable: a number typed in again, or a 19th runner.
  s.candidates.push_back(PadRight("ヨソモノ"_sj, 28) + "牡"_sj + "3 " + "   " + "2020109999");
  s.candidate_index = static_cast<int>(s.candidates.size()) - 1;
  // The list is full as well at this point, yet the message names the number: that check comes
  // before the one for 18 runners. Number 19 is not in use and so gets through to the second
  // message.
  s.cboNum_text = "05番"_sj;
  EXPECT_EQ(s.AddRunner(), "05番 は既に使われています"_sj);
  s.cboNum_text = "19番"_sj;
  EXPECT_EQ(s.AddRunner(), "出走馬は18頭までです"_sj);
  EXPECT_EQ(s.RunnerCount(), 18);
  // What the list holds always loads back.
  EXPECT_EQ(ParseLocalRaceFile(s.LocalRaceFileText()).runners.size(), 18u);
}

TEST_F(LocalRaceStoreTest, LocalCardFillsBracketsMarksAndCaption) {
  CardRace race;
  StoreFullRace(race, 6);
  // Four and five runners stand on either side of the limit for the computed marks: with four no
  // row has one, with five at least one does.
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
    // The grid's columns are set up before the card is filled.
    SetupRunnerGrid(card);
    SilentProgress progress;
    // A global, set for this one call and cleared again so that it does not carry over into the
    // next pass.
    CardFromLocalSearch = true;
    ASSERT_TRUE(OpenLocalRaceCard(card, s, s.RunnerCount(), progress));
    CardFromLocalSearch = false;
    const Grid& g = card.stgUmaList;
    EXPECT_EQ(card.lbl_RaceNum, "大井**R"_sj);
    EXPECT_EQ(card.lbl_Crs, "ダート2000m"_sj);
    EXPECT_EQ(card.lbl_h_time, "--：--"_sj);
    EXPECT_EQ(LocalRaceCardCaption(card), "出馬表<地方重賞予想>- 大井**R "_sj);
    // Runner 2 was excluded above, which shows in its odds cell. With at most eight runners the
    // bracket equals the number, so the last row shows n.
    EXPECT_EQ(g.Cell(kRcOdds, 2), "除外"_sj);
    EXPECT_EQ(g.Cell(kRcFutan, 1), "55");
    EXPECT_EQ(g.Cell(kRcFrame, n), IntToStr(n));
    EXPECT_FALSE(g.Cell(kRcPastRunFirst + 12, 1).empty());  // the last run
    int marks = 0;
    for (int r = 1; r <= n; ++r) marks += g.Cell(kRcPcMark, r).empty() ? 0 : 1;
    if (n < 5) EXPECT_EQ(marks, 0);
    else EXPECT_GT(marks, 0);
    // Filling a local card leaves this global table empty.
    for (const auto& col : RaceCardValues)
      for (const std::string& v : col) EXPECT_EQ(v, "");
  }
}

TEST(RunnerEditorLists, UserListLinesAndIncrementalSearch) {
  // The second line has four fields instead of five and is dropped. The third shows a comma inside
  // quotes, blanks round the fields, doubled quotes that become single ones, and a code that is
  // not five digits and turns into 00000.
  const std::string csv =
      "\"ヤマダタロウ\",山田太,01234,地方,\"大井\"\r\n"_sj + "short,line,1,2\r\n" +
      "  \"タナカ,ジロウ\" , 田中 , ../x , 海外 , \"a \"\"b\"\"\"  \r\n"_sj;
  const std::vector<std::string> lines = UserNameListLines(csv);
  ASSERT_EQ(lines.size(), 2u);
  // A list line holds the kana from byte 1, the name from 32, the code from 41, the region from 47
  // and the last field from 52. The readers of name and code depend on these positions.
  EXPECT_EQ(lines[0], PadRight("ヤマダタロウ"_sj, 31) + PadRight("山田太"_sj, 9) + "01234 " + PadRight("地方"_sj, 5) +
                          "大井"_sj);
  EXPECT_EQ(ListLineCode(lines[1]), "00000");
  EXPECT_EQ(ListLineName(lines[1]), "田中"_sj);
  EXPECT_EQ(Copy(lines[1], 52, 100), "a \"b\"");

  std::vector<std::string> list = {DirectEntryLine()};
  list.insert(list.end(), lines.begin(), lines.end());
  EXPECT_EQ(DirectEntryLine().size(), 71u);
  // The result is an index into the list, where the direct entry is 0. Both the kana and the name
  // can match: 田中 finds entry 2, whose kana is タナカ,ジロウ. Blank text gives -1 rather than the first
  // entry.
  EXPECT_EQ(IncrementalSearch(list, "ヤマ"_sj), 1);
  EXPECT_EQ(IncrementalSearch(list, "田中"_sj), 2);
  EXPECT_EQ(IncrementalSearch(list, "[直"_sj), -1);
  EXPECT_EQ(IncrementalSearch(list, "  "), -1);
  EXPECT_EQ(IncrementalSearch(list, "ゼ"_sj), -1);
}

TEST(RunnerEditorLists, LongFieldsAreCutOnACharacterBoundarySoTheCodeStaysInPlace) {
  // The limits are 30 bytes for the kana, 8 for the name and 4 for the region. Where the limit
  // falls inside a two-byte character the whole character goes: "a" and 15 kana are 31 bytes, so
  // 29 remain and a blank fills the gap. In the first case the leading blanks must be trimmed
  // before the cut, or five kana would be left instead of 15.
  struct Case {
    const char* what;
    std::string kana, name, region;
    std::string want_kana, want_name, want_region;
  } cases[] = {
      {"kana of 40 bytes", std::string(20, ' ') + "アイウエオカキクケコサシスセソタチツテト"_sj, "山田"_sj, "地方"_sj,
       "アイウエオカキクケコサシスセソ"_sj, "山田"_sj, "地方"_sj},
      {"kana of 31 bytes, a kanji over the edge", "a"_sj + "アイウエオカキクケコサシスセソ"_sj, "山田"_sj, "地方"_sj,
       "aアイウエオカキクケコサシスセ"_sj, "山田"_sj, "地方"_sj},
      {"name of 9 bytes", "ヤマダ"_sj, "a山田太郎"_sj, "地方"_sj, "ヤマダ"_sj, "a山田太"_sj, "地方"_sj},
      {"name of 12 bytes", "ヤマダ"_sj, "山田太郎花子"_sj, "地方"_sj, "ヤマダ"_sj, "山田太郎"_sj, "地方"_sj},
      {"region of 8 bytes", "ヤマダ"_sj, "山田"_sj, "美浦栗東"_sj, "ヤマダ"_sj, "山田"_sj, "美浦"_sj},
      {"region of 5 bytes", "ヤマダ"_sj, "山田"_sj, "a美浦"_sj, "ヤマダ"_sj, "山田"_sj, "a美"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string csv = "\"" + c.kana + "\",\"" + c.name + "\",01234,\"" + c.region + "\",\"大井\"\r\n"_sj;
    const std::vector<std::string> lines = UserNameListLines(csv);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    EXPECT_EQ(TrimSpaces(Copy(line, 1, 30)), c.want_kana);
    EXPECT_EQ(ListLineName(line), c.want_name);
    EXPECT_EQ(ListLineCode(line), "01234");
    EXPECT_EQ(TrimSpaces(Copy(line, 47, 4)), c.want_region);
    // The four separator columns must be blank, which shows that no field ran over into the next
    // one.
    for (int at : {31, 40, 46, 51}) EXPECT_EQ(Copy(line, at, 1), " ") << at;
    EXPECT_EQ(Copy(line, 52, 100), "大井"_sj);
  }
}

TEST_F(LocalRaceStoreTest, PersonListHoldsStoredAndUserPeopleAfterTheDirectEntry) {
  // The stored half-width kana appears at full width in the list: ｷﾞ joins into one character and
  // the blank between the two parts is dropped.
  test::StoreJockey("00666", "杉丸"_sj, "ｽｷﾞ ﾏﾙｵ"_sj);
  // Sixteen half-width kana become 32 bytes at full width: cut to 30, the name and code stay in place.
  test::StoreJockey("00777", "長名"_sj, "ﾅｶﾞｲﾅﾏｴﾉｷｼｭｱｲｳｴｵｶ"_sj);
  // People from the user's own file come last, after the stored ones.
  WriteFileAtomic(FileDir + "chjkmei.csv", "\"ヤマダタロウ\",山田太,01234,地方,\"\"\r\n"_sj);
  SilentProgress progress;
  const std::vector<std::string> list = BuildPersonList(true, progress);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], DirectEntryLine());
  EXPECT_EQ(Copy(list[1], 1, 8), "スギマル"_sj);
  EXPECT_EQ(ListLineName(list[1]), "杉丸"_sj);
  EXPECT_EQ(ListLineCode(list[1]), "00666");
  EXPECT_EQ(Copy(list[2], 1, 31), "ナガイナマエノキシュアイウエオ "_sj);
  EXPECT_EQ(ListLineName(list[2]), "長名"_sj);
  EXPECT_EQ(ListLineCode(list[2]), "00777");
  EXPECT_EQ(ListLineCode(list[3]), "01234");
  // With false neither the stored jockeys nor this file is used, so the direct entry stands alone.
  EXPECT_EQ(BuildPersonList(false, progress).size(), 1u);
}

}  // namespace
}  // namespace kelto
