/*
 * Checks the rows and lists that HorseList builds from stored lines, and what sorting and
 * double-clicking do with them. The tests store horses as UM lines, as SK lines or as both, then
 * call one of the list methods and read the grid, the row count, the count text and the sort
 * state. A horse with a UM line gives a registered row, and one with an SK line alone gives an
 * unregistered row. The clock stands in 2024, so an age is 2024 less the birth year. Opening a
 * cell reports through the returned form name and the opening globals.
 */
#include "people/horse_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "store/window_handover.h"
#include "tests/people/breeding_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::test;

constexpr char kSire[] = "0001000001";
constexpr char kDam[] = "0002000001";
// Name, English name and birth year match those of kDam, and just the number differs.
constexpr char kDamAlt[] = "0002000009";  // the same mare under a second number
constexpr char kDamSire[] = "0001000002";

class HorseListTest : public TempFolderTest {
 protected:
  HorseListTest() : TempFolderTest("kelto_horse_list_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    SetFolders(root_.string() + "/");
    SetClockForTests(&Clock2024);
    StoreBreedingHorse(kSire, "Sire"_sjv, "Sire", "2005");
    StoreBreedingHorse(kDam, "Mare"_sjv, "Mare Eng", "2010", "", "", "", "0000");
    StoreBreedingHorse(kDamAlt, "Mare"_sjv, "Mare Eng", "2010");
    StoreBreedingHorse(kDamSire, "DamSire"_sjv, "DamSire", "1995");
    // The kana is half-width with a blank between the names, so that the trainer kana column has
    // something to convert.
    StoreTrainer("01001", "Trainer"_sjv, "ﾀﾅｶ ｲﾁﾛｳ"_sjv);
  }
  void TearDown() override {
    SetClockForTests(nullptr);
    ResetFolders();
    // Pass a ketto that begins with `year`, as registration numbers do here. Record, prize and
    // owner keep the defaults of Racehorse: 10 starts and a prize of 12340 units.
    TempFolderTest::TearDown();
  }

  // A registered foal of the sire and the dam born `year` (UM and SK lines).
  void RegisteredFoal(const std::string& ketto, const std::string& name, int year, const std::string& del = "0") {
    StoreFoal(ketto, std::to_string(year) + "0401", kSire, kDam, kDamSire);
    Racehorse h;
    h.ketto = ketto;
    h.name = name;
    h.birth_date = std::to_string(year) + "0401";
    h.del_kubun = del;
    h.trainer_code = "01001";
    h.trainer_name = "Trainer";
    h.sire = "Sire";
    h.sire_num = kSire;
    h.dam = "Mare";
    h.dam_num = kDam;
    StoreRacehorse(h);
  }

  // Reads by rows_written and not by row_count, because an emptied grid still has two rows: row 0
  // and one blank row.
  static std::vector<std::string> Column(const HorseList& list, int col) {
    std::vector<std::string> cells;
    for (int r = 1; r <= list.rows_written; ++r) cells.push_back(list.stgUmaList.Cell(col, r));
    return cells;
  }
};

TEST_F(HorseListTest, RegisteredRowTakesEveryColumnFromTheMasterLine) {
  RegisteredFoal("2019100001", "Alpha", 2019);
  const HorseRow row = RegisteredHorseRow(FindUMRecord("2019100001"), "", 2024);
  const auto& c = row.cells;
  EXPECT_EQ(c[kUlName], "Alpha");
  EXPECT_EQ(c[kUlSex], "牡"_sj);
  EXPECT_EQ(c[kUlAge], "5");
  EXPECT_EQ(c[kUlState], "現"_sj);
  EXPECT_EQ(c[kUlTrainer], "Trainer");
  EXPECT_EQ(c[kUlTrainerKana], "タナカイチロウ"_sj);  // blanks removed, full width
  EXPECT_EQ(c[kUlRegion], "美浦"_sj);
  // The stored counts are 1, 2, 0, 3, 0 and 4; the last three are added up as unplaced, 3 + 0 + 4
  // = 7.
  EXPECT_EQ(c[kUlRecord], " 1- 2- 0-  7");
  // The key is a plain number, so the leading zero of the first pair is gone.
  EXPECT_EQ(c[kUlRecordKey], "10200007");  // 01 02 00 007
  EXPECT_EQ(row.starts, 10);
  // The stored 12340 is in units of 100 yen, which makes 123.4 in units of 10,000 yen; the key
  // keeps the whole part.
  EXPECT_EQ(c[kUlPrize], "123.4");
  EXPECT_EQ(c[kUlPrizeKey], "123");
  EXPECT_EQ(c[kUlSire], "Sire");
  EXPECT_EQ(c[kUlSireNum], kSire);
  // The sire list shows its window's own name for the sire.
  EXPECT_EQ(RegisteredHorseRow(FindUMRecord("2019100001"), "Header"_sjv, 2024).cells[kUlSire], "Header");
}

TEST_F(HorseListTest, AnUnnamedUnregisteredFoalIsNamedAfterItsDam) {
  StoreFoal("2023100001", "20230301", kSire, kDam, kDamSire);
  const HorseRow row = ProduceHorseRow(FindSKRecord("2023100001"), "", 2024);
  const auto& c = row.cells;
  // An SK line holds no names, just breeding numbers, so "Mare" comes from the dam's HN line and
  // 2023 from the birth date.
  EXPECT_EQ(c[kUlName], "(Mareの2023)"_sj);
  EXPECT_EQ(c[kUlAge], "1");
  EXPECT_EQ(c[kUlSex], "牝"_sj);
  EXPECT_EQ(c[kUlState], "--");
  EXPECT_EQ(c[kUlDelKubun], "");
  EXPECT_EQ(c[kUlPrize], "未出走"_sj);
  // A key of -1 keeps a horse that never ran below one that ran and won nothing.
  EXPECT_EQ(c[kUlPrizeKey], "-1");
  EXPECT_EQ(c[kUlSire], "Sire");  // from the sire's HN line outside the sire list
  EXPECT_EQ(c[kUlDam], "Mare");
  EXPECT_EQ(c[kUlDamSire], "DamSire");
  EXPECT_EQ(c[kUlBreederCode], "00000001");
}

TEST_F(HorseListTest, SireListShowsTheFoalsOfTheRangeOldestFirst) {
  // Ages 2 to 11 in 2024 mean birth years 2022 back to 2013, so this foal stands on the young edge
  // of the range.
  RegisteredFoal("2022100001", "Two", 2022);
  RegisteredFoal("2015100001", "Nine", 2015, "1");
  RegisteredFoal("2019100001", "Five", 2019);
  StoreFoal("2023100001", "20230301", kSire, kDam, kDamSire);  // the yearling: outside 2 to 11
  StoreFoal("2019100002", "20190301", "0001000099", kDam, kDamSire);  // another sire's foal

  HorseList list;
  SilentProgress progress;
  // A default filter lets all three states through; its fields stand in the order registered,
  // deleted, unregistered.
  ASSERT_TRUE(list.ListSireOffspring(kSire, "Sire", 2, 11, HorseStateFilter{}, progress));
  EXPECT_EQ(Column(list, kUlName), (std::vector<std::string>{"Nine", "Five", "Two"}));
  EXPECT_EQ(Column(list, kUlState), (std::vector<std::string>{"消"_sj, "現"_sj, "現"_sj}));
  EXPECT_EQ(list.count_text, "3");
  EXPECT_EQ(list.sort.col, kUlAge);
  // Descending age is what puts the oldest foal first: 9, 5, 2.
  EXPECT_FALSE(list.sort.ascending);

  // Only 未登録 over 0 to 11: the yearling alone.
  HorseStateFilter unregistered{false, false, true};
  ASSERT_TRUE(list.ListSireOffspring(kSire, "Sire", 0, 11, unregistered, progress));
  EXPECT_EQ(Column(list, kUlName), (std::vector<std::string>{"(Mareの2023)"_sj}));

  // No box ticked: the list is only emptied. From above to: nothing read, "---".
  ASSERT_TRUE(list.ListSireOffspring(kSire, "Sire", 0, 11, HorseStateFilter{false, false, false}, progress));
  EXPECT_EQ(list.rows_written, 0);
  EXPECT_EQ(list.count_text, "");
  ASSERT_TRUE(list.ListSireOffspring(kSire, "Sire", 11, 2, HorseStateFilter{}, progress));
  EXPECT_EQ(list.count_text, "---");
  EXPECT_EQ(list.stgUmaList.row_count(), 2);
}

TEST_F(HorseListTest, AWideSireRangeKeepsTheNewestYears) {
  RegisteredFoal("2022100001", "Two", 2022);
  RegisteredFoal("1980100001", "Old", 1980);  // age 44: beyond the newest 35 years of 0 to 50
  HorseList list;
  SilentProgress progress;
  // Age 44 lies inside the 0 to 50 asked for, so it is the cap on the years that drops "Old", not
  // the range.
  ASSERT_TRUE(list.ListSireOffspring(kSire, "Sire", 0, 50, HorseStateFilter{}, progress));
  EXPECT_EQ(Column(list, kUlName), (std::vector<std::string>{"Two"}));
}

TEST_F(HorseListTest, ACancelWhileCollectingLeavesAnEmptyList) {
  RegisteredFoal("2022100001", "Two", 2022);
  HorseList list;
  SilentProgress progress;
  // Cancelled before the call, so the list meets it while collecting and returns false. The foal
  // stored above would be listed otherwise.
  progress.Cancel();
  EXPECT_FALSE(list.ListSireOffspring(kSire, "Sire", 2, 11, HorseStateFilter{}, progress));
  EXPECT_EQ(list.rows_written, 0);
  EXPECT_EQ(list.count_text, "");
  EXPECT_EQ(list.stgUmaList.row_count(), 2);
}

TEST_F(HorseListTest, DamListTakesOneFoalAYearUnderEitherNumber) {
  StoreFoal("2018100001", "20180301", kSire, kDam, kDamSire);
  StoreFoal("2019100001", "20190301", kSire, kDamAlt, kDamSire);  // her second number, her sire confirms
  StoreFoal("2020100001", "20200301", kSire, kDamAlt, "0001000077");  // second number, another dam's sire
  StoreFoal("2021100001", "20210301", kSire, kDam, kDamSire);
  StoreFoal("2021900001", "20210302", kSire, kDam, kDamSire);  // a second file of 2021: not read
  StoreFoal("2022100001", "20220301", kSire, "", "");          // no dam recorded: not hers
  // The alternate number is found through the English name, and the dam's sire must match it.
  StoreBreedingHorse(kDamAlt, "Mare"_sjv, "Mare Eng", "2010", kDamSire);
  // AppendTo adds to the file and replaces nothing, so both numbers now have two lines: the one
  // from SetUp without a sire, and this one naming kDamSire.
  StoreBreedingHorse(kDam, "Mare"_sjv, "Mare Eng", "2010", kDamSire);

  HorseList list;
  // 2010 is the mare's birth year, the same as in her HN lines. This list takes no age range,
  // filter or progress.
  list.ListDamOffspring(kDam, 2010);
  EXPECT_EQ(Column(list, kUlKettoNum), (std::vector<std::string>{"2018100001", "2019100001", "2021100001"}));
  EXPECT_EQ(list.count_text, "3");
}

TEST_F(HorseListTest, ManagedHorsesOfTheRangeStandInNameOrderAndTheGridGrows) {
  for (int i = 0; i < 1005; ++i) {
    Racehorse h;
    char ketto[32];
    // Four digits of year, one file digit and five of counter make the ten of a ketto: i = 0 gives
    // 2019100000, i = 500 gives 2019200500.
    std::snprintf(ketto, sizeof ketto, "2019%d%05d", i < 500 ? 1 : 2, i);  // two UM files
    h.ketto = ketto;
    // The names run down from H2000 to H996, so the order of storing is not the order expected of
    // the list.
    h.name = std::to_string(2000 - i).insert(0, 1, 'H');
    h.birth_date = "20190401";
    h.trainer_code = "01001";
    h.trainer_name = "Trainer";
    StoreRacehorse(h);
  }
  Racehorse young;
  young.ketto = "2023100001";
  young.name = "AAA";
  young.birth_date = "20230401";
  young.trainer_code = "01001";
  StoreRacehorse(young);  // age 1: outside 2 to 11
  // Copied from `young` to keep the trainer; at age 6 it is inside the range, so the state alone
  // keeps it out of the first list.
  Racehorse deleted = young;
  deleted.ketto = "2018100001";
  deleted.name = "AAB";
  deleted.birth_date = "20180401";
  deleted.del_kubun = "1";
  StoreRacehorse(deleted);  // 抹消 not ticked
  Racehorse other = young;
  other.ketto = "2018100002";
  other.trainer_code = "01002";
  StoreRacehorse(other);

  HorseList list;
  SilentProgress progress;
  ASSERT_TRUE(list.ListManagedHorses("01001", 2, 11, HorseStateFilter{true, false, false}, progress));
  EXPECT_EQ(list.rows_written, 1005);
  EXPECT_EQ(list.count_text, "1005");
  const std::vector<std::string> names = Column(list, kUlName);
  // Compared as text, H1000 comes before H996. "AAA" or "AAB" would stand here if either slipped
  // through.
  EXPECT_EQ(names.front(), "H1000");
  EXPECT_EQ(names.back(), "H999");  // text order
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(list.sort.col, kUlName);
  EXPECT_TRUE(list.sort.ascending);

  // The range now takes in age 1 too, but `young` is not deleted, so the filter still leaves it
  // out.
  ASSERT_TRUE(list.ListManagedHorses("01001", 0, 11, HorseStateFilter{false, true, false}, progress));
  EXPECT_EQ(Column(list, kUlName), (std::vector<std::string>{"AAB"}));
  ASSERT_TRUE(list.ListManagedHorses("01001", 11, 2, HorseStateFilter{}, progress));
  EXPECT_EQ(list.count_text, "---");
}

TEST_F(HorseListTest, OwnerListLeavesOutUnstartedHorsesUnlessAsked) {
  Racehorse started;
  started.ketto = "2019100001";
  started.name = "Started";
  started.birth_date = "20190401";
  StoreRacehorse(started);
  Racehorse unstarted = started;
  unstarted.ketto = "2019100002";
  unstarted.name = "Unstarted";
  // Six counts of three digits, all zero: no starts. The copied owner code stays, so this horse
  // differs by its starts and not by its owner.
  unstarted.chaku = "000000000000000000";
  StoreRacehorse(unstarted);

  HorseList list;
  SilentProgress progress;
  // The flag before progress asks for unstarted horses as well.
  ASSERT_TRUE(list.ListOwnedHorses("000001", 2, 11, HorseStateFilter{}, false, progress));
  EXPECT_EQ(Column(list, kUlName), (std::vector<std::string>{"Started"}));
  ASSERT_TRUE(list.ListOwnedHorses("000001", 2, 11, HorseStateFilter{}, true, progress));
  EXPECT_EQ(list.rows_written, 2);
  ASSERT_TRUE(list.ListOwnedHorses("000001", 2, 11, HorseStateFilter{false, false, false}, true, progress));
  // With no box ticked this list shows "---", where the sire list leaves the count text empty.
  EXPECT_EQ(list.count_text, "---");
}

TEST_F(HorseListTest, SortToggleStartsEachColumnInItsDirection) {
  RegisteredFoal("2019100001", "Five", 2019);
  RegisteredFoal("2015100001", "Nine", 2015);
  StoreFoal("2020100001", "20200301", kSire, kDam, kDamSire);
  HorseList list;
  SilentProgress progress;
  ASSERT_TRUE(list.ListSireOffspring(kSire, "Sire", 2, 11, HorseStateFilter{}, progress));
  // Nine: 1234 (100 yen units) less than Five? Both 123; make them differ through the prize key order.
  list.stgUmaList.SetCell(kUlPrizeKey, 1, "500");
  // Sorting by the prize column goes by the numbers in kUlPrizeKey, not by the text shown. The
  // first click gives 500, 123, -1.
  list.SortToggle(kUlPrize);
  EXPECT_FALSE(list.sort.ascending);
  EXPECT_EQ(list.stgUmaList.Cell(kUlPrizeKey, 3), "-1");  // 未出走 last
  EXPECT_EQ(list.stgUmaList.Cell(kUlPrizeKey, 1), "500");
  // A second click on the same column turns the order round, so the unstarted foal comes first.
  list.SortToggle(kUlPrize);
  EXPECT_TRUE(list.sort.ascending);
  EXPECT_EQ(list.stgUmaList.Cell(kUlPrizeKey, 1), "-1");
  list.SortToggle(kUlName);
  EXPECT_TRUE(list.sort.ascending);
  // An opening bracket sorts before the letters, which puts the unnamed foal ahead of "Five" and
  // "Nine".
  EXPECT_EQ(list.stgUmaList.Cell(kUlName, 1), "(Mareの2020)"_sj);
  // The sort column is painted.
  EXPECT_EQ(list.stgUmaList.draw_rule(list.stgUmaList, kUlName, 1).background, 0xE0FFEEu);
  // Age was the sort column when the list was filled; its white cell shows that the paint moved on
  // with the sort.
  EXPECT_EQ(list.stgUmaList.draw_rule(list.stgUmaList, kUlAge, 1).background, 0xFFFFFFu);
}

TEST_F(HorseListTest, DoubleClicksOpenOnlyWhereTheKeyColumnHoldsANumber) {
  RegisteredFoal("2019100001", "Five", 2019);
  StoreFoal("2020100001", "20200301", kSire, kDam, kDamSire);
  HorseList list;
  SilentProgress progress;
  ASSERT_TRUE(list.ListSireOffspring(kSire, "Sire", 2, 11, HorseStateFilter{}, progress));
  // Row 1 the registered five-year-old, row 2 the unregistered foal without a trainer.
  EXPECT_EQ(list.OpenFromCell(kUlTrainer, 1, 100, 200).form_name, "TfrChokyo");
  EXPECT_EQ(TrainerOpenKind, "競走馬"_sj);
  EXPECT_EQ(TrainerOpenCode, "01001");
  EXPECT_EQ(OpenerTop, 100);
  // An SK line has no trainer, so the key cell is empty and no form is named.
  EXPECT_EQ(list.OpenFromCell(kUlTrainer, 2, 0, 0).form_name, "");
  // The dam opens even for the unregistered foal, because its SK line carries her number.
  EXPECT_EQ(list.OpenFromCell(kUlDam, 2, 10, 20).form_name, "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "繁殖牝馬"_sj);
  EXPECT_EQ(BreedingOpenNum, kDam);
  EXPECT_EQ(BreedingOpenName, "Mare");
  // The left position is stored as passed; the 25 is added when the breeding window takes the
  // handover.
  EXPECT_EQ(BreedingOpenLeft, 20);
  EXPECT_EQ(list.OpenFromCell(kUlDamSire, 2, 0, 0).form_name, "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "種牡馬"_sj);
  // The same form serves both sexes, and the column clicked decides the kind: the dam's sire opens
  // as a sire, the dam as a mare.
  EXPECT_EQ(list.OpenFromCell(kUlName, 1, 0, 0).form_name, "TfrUmaRes");
  EXPECT_EQ(HorseOpenKind, "競走馬"_sj);
  EXPECT_EQ(list.OpenFromCell(kUlOwner, 1, 0, 0).form_name, "TfrBnData");
  EXPECT_EQ(list.OpenFromCell(kUlSex, 1, 0, 0).form_name, "");
  // Row 0 lies above the horses, so even a column that opens a window elsewhere gives nothing
  // here.
  EXPECT_EQ(list.OpenFromCell(kUlName, 0, 0, 0).form_name, "");
}

}  // namespace
}  // namespace kelto
