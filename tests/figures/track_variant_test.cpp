#include "figures/track_variant.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "figures/class_points.h"
#include "figures/compute_options.h"
#include "figures/speed_figures.h"
#include "figures/std_time_tables.h"
#include "figure_store_fixture.h"
#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "platform/fs/folder_swap.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/race_queries.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/common/kill_sweep.h"
#include "tests/common/store_check.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::figure_test;

// `length` bytes from `start` (1-based) of a text, as the test names the positions.
std::string At(const std::string& s, int start, int length) {
  return s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
}

// ---- value texts ----------------------------------------------------------------------------------------

TEST(TrackVariantValueText, FollowsTheSignAndWidthRules) {
  const struct {
    int value;
    const char* text;
  } rows[] = {{0, "+00"},    {7, "+07"},    {45, "+45"},   {99, "+99"},   {100, "100"},   {999, "999"},
              {1000, "1000"}, {-1, "-01"},  {-5, "-05"},   {-12, "-12"},  {-123, "-123"}, {-149, "-149"},
              {-150, "***"}, {-152, "***"}};
  for (const auto& row : rows) EXPECT_EQ(TrackVariantValueText(row.value), row.text) << row.value;
}

// ---- computing ------------------------------------------------------------------------------------------

using TrackVariantCalc = FigureStore;

// 芝1600 at course 05: the variant standards are 1345 (945 tenths) and 647 (weighted).
TEST_F(TrackVariantCalc, AverageAgainstStandardPlusClassPoints) {
  struct Row {
    const char* race_num;
    const char* syubetu;
    const char* jyoken5;
    const char* kigo;
    const char* time;  // all three finishers
    const char* l3f;
    int class_points;
    const char* expected;
  };
  const Row rows[] = {
      // Older horses, 1600 class on a main course: +6. Average 945 = standard, weighted (945-349)/2+349 = 647.
      {"01", "13", "016", "A00", "1345", "349", 6, "+06 +06 T"},
      // Two-year-old fillies, 500 class: -8.
      {"02", "11", "005", "A20", "1345", "349", -8, "-08 -08 T"},
      // Three-year-olds, 1000 class: 0. A 1:44.5 average is 100 tenths slow; weighted 697 is 50 slow.
      {"03", "12", "010", "A00", "1445", "349", 0, "100 +50 T"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.race_num);
    Race race;
    race.race_num = row.race_num;
    race.syubetu = row.syubetu;
    race.jyoken5 = row.jyoken5;
    race.kigo = row.kigo;
    ASSERT_EQ(ClassPointsJRA(race.month_day, race.jyo, race.track_cd, race.syubetu, race.jyoken5, "", race.kigo, ""),
              row.class_points);
    StoreRaceWithRunners(race, ThreeAlike(row.time, row.l3f));
    EXPECT_EQ(AverageTop3Times("2023", "0521", "05", row.race_num, "芝1600"_sj),
              row.race_num == std::string("03") ? "1045697 " : "945 647 ");
    EXPECT_EQ(CalcTrackVariant("2023", "0521", "05", row.race_num, "芝1600"_sj), row.expected);
  }
}

// Dirt 1150 m at course 03 (M = 1.025f, standards 1088 = 688 tenths and 530 weighted). The sum is rounded
// to a float first: 20 x M = 20.4999995 becomes 20.5 and rounds up, where extended precision rounds down;
// the time figure of a run 2.0 s faster than the standard keeps extended precision and gives 110.
TEST_F(TrackVariantCalc, DirtTieRoundsThroughAFloat) {
  ASSERT_EQ(DistanceMultiplier("ダ1150"_sj), 1.025f);
  Race race;
  race.month_day = "0620";  // no seasonal deduction on a minor course
  race.jyo = "03";
  race.track_cd = "24";
  race.kyori = "1150";

  // Three-year-olds, 1000 class (0 points): average 708 is 20 slow, weighted (708-392)/2+392 = 550 is 20 slow.
  race.race_num = "05";
  race.syubetu = "12";
  race.jyoken5 = "010";
  ASSERT_EQ(ClassPointsJRA("0620", "03", "24", "12", "010", "", "A00", ""), 0);
  StoreRaceWithRunners(race, ThreeAlike("1108", "392"));
  EXPECT_EQ(CalcTrackVariant("2023", "0620", "03", "05", "ダ1150"_sj), "+21 +21 D");

  // Three-year-old G1 (8 points), 100 slow on both: 102.4999976 + 8 is 110.5 as a float, so 111.
  race.race_num = "11";
  race.jyoken5 = "999";
  race.grade = "A";
  ASSERT_EQ(ClassPointsJRA("0620", "03", "24", "12", "999", "A", "A00", ""), 8);
  StoreRaceWithRunners(race, ThreeAlike("1188", "472"));
  EXPECT_EQ(CalcTrackVariant("2023", "0620", "03", "11", "ダ1150"_sj), "111 111 D");
  EXPECT_EQ(RoundOff(100.0L * 1.025f + 8), 110);  // what extended precision would give

  // The time figure: standard 688, own 668, variant 0: RoundOff(20 x M + 90) in extended precision.
  EXPECT_EQ(CalcTimeFigure("03", "ダ1150"_sj, "1068", "550", "010", "A00", "+00"), "110");

  // Without the multiplier both are plain: 20 and 100 + 8.
  UseDistanceMultiplier = false;
  EXPECT_EQ(CalcTrackVariant("2023", "0620", "03", "05", "ダ1150"_sj), "+20 +20 D");
  EXPECT_EQ(CalcTrackVariant("2023", "0620", "03", "11", "ダ1150"_sj), "108 108 D");
}

TEST_F(TrackVariantCalc, FirstThreeNeedAWinnerAndThreeLines) {
  Race race;  // older horses, 1600 class at 05: 6 points
  struct Row {
    const char* race_num;
    std::vector<Runner> runners;
    const char* expected;
  };
  const Row rows[] = {
      // Only two arrivals in the first three.
      {"01", {{"01", "01", "01", "1345", "349"}, {"02", "02", "02", "1345", "349"}}, "*** *** T"},
      // No winner (a race without a time has no arrival order 1).
      {"02", {{"01", "02", "02", "1345", "349"}, {"02", "03", "03", "1345", "349"}, {"03", "03", "03", "1345", "349"}},
       "*** *** T"},
      // A dead heat for first, then third: the three lines average 945 and 647.
      {"03", {{"01", "01", "01", "1344", "349"}, {"02", "01", "01", "1344", "349"}, {"03", "03", "03", "1347", "349"}},
       "+06 +06 T"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.race_num);
    race.race_num = row.race_num;
    StoreRaceWithRunners(race, row.runners);
    EXPECT_EQ(CalcTrackVariant("2023", "0521", "05", row.race_num, "芝1600"_sj), row.expected);
  }
  // No SE file at all, and a surface that is neither turf nor dirt.
  EXPECT_EQ(AverageTop3Times("2023", "0522", "05", "01", "芝1600"_sj), "********");
  EXPECT_EQ(CalcTrackVariant("2023", "0522", "05", "01", "芝1600"_sj), "*** *** T");
  EXPECT_EQ(CalcTrackVariant("2023", "0522", "05", "01", "障3000"_sj), "*** *** *");
}

// Only the race's first run of lines counts (a line of the race stored after another race's lines is not its
// own), only the first 28 of them, and at most nine placed lines.
TEST_F(TrackVariantCalc, AverageReadsTheFirstRunOfTheRaceLinesOnly) {
  Race race;
  const auto runner = [](int umaban, const char* arrival, const char* time) {
    const std::string number = (umaban < 10 ? "0" : "") + std::to_string(umaban);
    return Runner{number, arrival, arrival, time, "349"};
  };
  // Race 01: 27 lines out of the first three, then the first three as the 28th to 30th lines.
  std::vector<Runner> crowded;
  for (int umaban = 1; umaban <= 27; ++umaban) crowded.push_back(runner(umaban, "05", "1350"));
  crowded.push_back(runner(28, "01", "1345"));
  crowded.push_back(runner(29, "02", "1345"));
  crowded.push_back(runner(30, "03", "1345"));
  race.race_num = "01";
  StoreRaceWithRunners(race, crowded);
  EXPECT_EQ(AverageTop3Times("2023", "0521", "05", "01", "芝1600"_sj), "********");

  // Race 02: its third placed line comes after race 03's lines.
  race.race_num = "02";
  StoreRaceWithRunners(race, {runner(1, "01", "1345"), runner(2, "02", "1345")});
  race.race_num = "03";
  StoreRaceWithRunners(race, ThreeAlike("1345", "349"));
  race.race_num = "02";
  StoreRaceWithRunners(race, {runner(3, "03", "1345")});
  EXPECT_EQ(AverageTop3Times("2023", "0521", "05", "02", "芝1600"_sj), "********");
  EXPECT_EQ(AverageTop3Times("2023", "0521", "05", "03", "芝1600"_sj), "945 647 ");

  // Race 04: nine lines placed second, then the winner: the winner is not reached.
  std::vector<Runner> dead_heat;
  for (int umaban = 1; umaban <= 9; ++umaban) dead_heat.push_back(runner(umaban, "02", "1345"));
  dead_heat.push_back(runner(10, "01", "1345"));
  race.race_num = "04";
  StoreRaceWithRunners(race, dead_heat);
  EXPECT_EQ(AverageTop3Times("2023", "0521", "05", "04", "芝1600"_sj), "********");
  // Race 05: the winner first, then a dead heat for second: the first three lines count.
  race.race_num = "05";
  StoreRaceWithRunners(race, {runner(1, "01", "1344"), runner(2, "02", "1345"), runner(3, "02", "1346"),
                              runner(4, "02", "1350")});
  EXPECT_EQ(AverageTop3Times("2023", "0521", "05", "05", "芝1600"_sj), "945 647 ");
}

// ---- writing --------------------------------------------------------------------------------------------

using TrackVariantWrite = FigureStore;

TEST_F(TrackVariantWrite, CellsOfANewLineAndOfALaterRace) {
  const std::string path = BbFilePath("2023", "0521");
  WriteTrackVariant("2023", "0521", "05", "03", "+05 -03 D");
  std::string line = ReadAll(path);
  ASSERT_EQ(line.size(), 108u);
  EXPECT_EQ(At(line, 1, 10), "2023052105");
  EXPECT_EQ(At(line, 19, 4), "+05D");  // cell 3
  EXPECT_EQ(At(line, 67, 4), "-03D");  // cell 15
  EXPECT_EQ(At(line, 107, 2), "\r\n");
  for (int cell = 1; cell <= 24; ++cell) {
    if (cell != 3 && cell != 15) {
      EXPECT_EQ(At(line, 11 + 4 * (cell - 1), 4), "****") << cell;
    }
  }

  // Race 7 later: its cells at 35 and 83; race 3 keeps its own.
  WriteTrackVariant("2023", "0521", "05", "07", "+12 100 T");
  line = ReadAll(path);
  ASSERT_EQ(line.size(), 108u);
  EXPECT_EQ(At(line, 19, 4), "+05D");
  EXPECT_EQ(At(line, 67, 4), "-03D");
  EXPECT_EQ(At(line, 35, 4), "+12T");
  EXPECT_EQ(At(line, 83, 4), "100T");

  // Rewriting race 3 replaces its cells in place; another course of the same quarter gets a line of its own.
  WriteTrackVariant("2023", "0521", "05", "03", "*** +01 D");
  WriteTrackVariant("2023", "0604", "08", "01", "+00 +00 T");
  const std::string file = ReadAll(path);
  ASSERT_EQ(file.size(), 216u);
  EXPECT_EQ(At(file, 19, 4), "***D");
  EXPECT_EQ(At(file, 67, 4), "+01D");
  EXPECT_EQ(At(file, 35, 4), "+12T");
  EXPECT_EQ(At(file, 109, 10), "2023060408");
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "03", ""), "*** +01 ");
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "07", ""), "+12 100 ");
}

TEST_F(TrackVariantWrite, RaceNumbersWithoutACell) {
  const std::string path = BbFilePath("2023", "0521");
  for (const char* race_num : {"00", "ab", "", "-1"}) {
    WriteTrackVariant("2023", "0521", "05", race_num, "+05 -03 D");
    EXPECT_FALSE(fs::exists(path)) << race_num;
  }
  WriteTrackVariant("2023", "0521", "05", "03", "+05 -03 D");
  const std::string before = ReadAll(path);
  WriteTrackVariant("2023", "0521", "05", "13", "+09 +09 T");
  EXPECT_EQ(ReadAll(path), before);

  // Key pieces unfit for a path write nothing and are counted.
  WriteTrackVariant("2023", "0521", "/.", "01", "+05 -03 D");
  WriteTrackVariant("23", "0521", "05", "01", "+05 -03 D");
  EXPECT_EQ(SkippedKeyRecords, 2);
  EXPECT_EQ(ReadAll(path), before);
}

// A cell has room for three characters: values that need four are stored as "***" so the line keeps its
// 108 bytes and every later cell its place.
TEST_F(TrackVariantWrite, ValuesThatDoNotFitACellAreStoredAsMissing) {
  const struct {
    const char* race_num;
    const char* variant;
    const char* time_cell;
    const char* weighted_cell;
  } rows[] = {
      {"01", "-123-05 D", "***D", "-05D"}, {"02", "1000+07 T", "***T", "+07T"}, {"03", "-99 999 T", "-99T", "999T"},
      {"04", "-149-100T", "***T", "***T"}, {"05", "abc +3  D", "***D", "+03D"},   {"06", "+05 -03  ", "+05 ", "-03 "},
  };
  const std::string path = BbFilePath("2023", "0521");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.race_num);
    WriteTrackVariant("2023", "0521", "05", row.race_num, row.variant);
    const std::string line = ReadAll(path);
    ASSERT_EQ(line.size(), 108u);
    const int r = std::stoi(row.race_num);
    EXPECT_EQ(At(line, 4 * r + 7, 4), row.time_cell);
    EXPECT_EQ(At(line, 4 * r + 55, 4), row.weighted_cell);
    EXPECT_EQ(At(line, 107, 2), "\r\n");
  }
}

// ---- reading --------------------------------------------------------------------------------------------

using TrackVariantRead = FigureStore;

// A BB line whose cell n holds "v" + n in two digits + "X", so every cell reads differently.
std::string NumberedLine(const std::string& key) {
  std::string line = key;
  for (int cell = 1; cell <= 24; ++cell) line += std::string("v") + (cell < 10 ? "0" : "") + std::to_string(cell) + "X";
  return line + "\r\n";
}

TEST_F(TrackVariantRead, TakesTheThreeCharactersOfTheRacesCells) {
  std::string other = NumberedLine("2023052106");
  std::string line = NumberedLine("2023052105");
  line.replace(10 + 4 * 1, 4, "****");  // cell 2
  line.replace(10 + 4 * 13, 4, "   T");  // cell 14
  WriteAll(BbFilePath("2023", "0521"), other + line);

  EXPECT_EQ(ReadTrackVariant("20230521", "05", "12", ""), "v12 v24 ");  // bytes 55-57 and 103-105
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "01", ""), "v01 v13 ");
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "2", ""), "*** ****");  // a stored "****", a blank cell
  EXPECT_EQ(ReadTrackVariant("20230521", "06", "05", ""), "v05 v17 ");
  // No line for the key, no file, a race number without cells.
  EXPECT_EQ(ReadTrackVariant("20230521", "07", "01", ""), "********");
  EXPECT_EQ(ReadTrackVariant("20230921", "05", "01", ""), "********");
  for (const char* race_num : {"13", "00", "ab", "-1"})
    EXPECT_EQ(ReadTrackVariant("20230521", "05", race_num, ""), "********") << race_num;
  EXPECT_EQ(ReadTrackVariant("2023052", "05", "01", ""), "********");
}

TEST_F(TrackVariantRead, OtherCoursesReadTheLocalTable) {
  // The local table's lines need not be 108 bytes; a JRA key in it is never read.
  const std::string csv = FileDir + "babadif.csv";
  std::string local = NumberedLine("2023052144");
  local.insert(local.size() - 2, ",extra");
  // A key inside a line is no line of that key: only the start of a line counts.
  WriteAll(csv, NumberedLine("2023052105") + local + "2023052145short\n" + "x2023052146 not a line start\n" +
                    NumberedLine("2023052146"));
  EXPECT_EQ(ReadTrackVariant("20230521", "44", "03", ""), "********");  // the path is not known yet
  TrackVariantCsvPath = csv;
  EXPECT_EQ(ReadTrackVariant("20230521", "44", "03", ""), "v03 v15 ");
  EXPECT_EQ(ReadTrackVariant("20230521", "45", "03", ""), "********");
  EXPECT_EQ(ReadTrackVariant("20230521", "46", "04", ""), "v04 v16 ");
  EXPECT_EQ(ReadTrackVariant("20230521", "A6", "03", ""), "********");
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "03", ""), "********");
}

// ---- rebuilds -------------------------------------------------------------------------------------------

// Four final JRA races over two quarters, one race not yet final and a final local race.
class TrackVariantRebuild : public FigureStore {
 protected:
  void SetUp() override {
    FigureStore::SetUp();
    Race may;  // 2023-05-21, course 05, older horses 1600 class
    may.race_num = "01";
    StoreRaceWithRunners(may, ThreeAlike("1345", "349"));
    may.race_num = "02";
    may.track_cd = "24";
    StoreRaceWithRunners(may, ThreeAlike("1388", "356"));
    may.race_num = "03";
    may.data_kubun = "2";
    StoreRaceWithRunners(may, {});
    Race kyoto = may;
    kyoto.jyo = "08";
    kyoto.race_num = "11";
    kyoto.data_kubun = "7";
    kyoto.track_cd = "17";
    StoreRaceWithRunners(kyoto, ThreeAlike("1350", "345"));
    Race local = may;
    local.jyo = "44";
    local.race_num = "01";
    local.data_kubun = "7";
    StoreRaceWithRunners(local, ThreeAlike("1400", "380"));
    Race july;  // three-year-olds, 1000 class: 0 points
    july.month_day = "0715";
    july.syubetu = "12";
    july.jyoken5 = "010";
    july.jyo = "03";
    july.race_num = "05";
    july.track_cd = "24";
    july.kyori = "1150";
    StoreRaceWithRunners(july, ThreeAlike("1108", "370"));
  }
  struct Key {
    const char* ymd;
    const char* jyo;
    const char* race_num;
    std::string course_key;
  };
  const std::vector<Key> finals_ = {{"20230521", "05", "01", "芝1600"_sj},
                                    {"20230521", "05", "02", "ダ1600"_sj},
                                    {"20230521", "08", "11", "芝1600"_sj},
                                    {"20230715", "03", "05", "ダ1150"_sj}};
  static std::string Calc(const Key& k) {
    const std::string ymd = k.ymd;
    return CalcTrackVariant(ymd.substr(0, 4), ymd.substr(4, 4), k.jyo, k.race_num, k.course_key);
  }
  std::vector<std::string> BbFiles() const {
    std::vector<std::string> files;
    if (!fs::exists(DataDir + "BB")) return files;
    for (const auto& entry : fs::recursive_directory_iterator(DataDir + "BB"))
      if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
  }
};

TEST_F(TrackVariantRebuild, FullRebuildWritesEveryFinalJraRace) {
  int pumps = 0;
  TrackBuildPump = [&] { ++pumps; };
  EXPECT_TRUE(ReplaceAllTrackVariants());
  EXPECT_EQ(TrackBuildProgress, 4);
  EXPECT_EQ(TrackBuildProgress, CountFinalRaces("", "", "", true));  // the dialog's progress maximum
  EXPECT_EQ(pumps, 4);
  EXPECT_FALSE(TrackBuildAbort);

  const std::vector<std::string> files = BbFiles();
  ASSERT_EQ(files.size(), 2u);  // the second and third quarters of 2023
  for (const std::string& file : files) {
    const auto size = fs::file_size(file);
    EXPECT_GT(size, 0u) << file;
    EXPECT_EQ(size % 108, 0u) << file;
  }
  EXPECT_EQ(fs::file_size(BbFilePath("2023", "0521")), 216u);

  for (const Key& k : finals_) {
    SCOPED_TRACE(std::string(k.jyo) + k.race_num);
    const std::string read = ReadTrackVariant(k.ymd, k.jyo, k.race_num, "");
    EXPECT_EQ(read.size(), 8u);
    EXPECT_NE(read, "********");
    EXPECT_EQ(read, Calc(k).substr(0, 8));
  }
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "03", ""), "*** *** ");  // not final: its cells stay empty
  EXPECT_EQ(ReadTrackVariant("20230521", "44", "01", ""), "********");  // local races are never written
}

TEST_F(TrackVariantRebuild, CancelStopsAfterTheRaceInWork) {
  // An earlier set of one race, which the cancelled build must leave as it was.
  WriteTrackVariant("2023", "0521", "05", "01", "+50 -50 T");
  const std::vector<std::string> earlier_files = BbFiles();
  const std::string earlier_day = ReadAll(BbFilePath("2023", "0521"));
  int pumps = 0;
  TrackBuildPump = [&] {
    if (++pumps == 2) TrackBuildAbort = true;
  };
  EXPECT_FALSE(ReplaceAllTrackVariants());
  EXPECT_EQ(TrackBuildProgress, 2);
  EXPECT_TRUE(TrackBuildAbort);  // the dialog clears it after reporting
  EXPECT_EQ(pumps, 2);
  // The earlier variants kept, nothing of the two races built before the cancel, nothing of the new set left.
  EXPECT_EQ(BbFiles(), earlier_files);
  EXPECT_EQ(ReadAll(BbFilePath("2023", "0521")), earlier_day);
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "01", ""), "+50 -50 ");
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "02", ""), "*** *** ");
  EXPECT_EQ(ReadTrackVariant("20230521", "08", "11", ""), "********");
  EXPECT_FALSE(fs::exists(BbFilePath("2023", "0715")));
  EXPECT_FALSE(EntryExists(DataDir + "BB_new"));

  // The next rebuild starts afresh.
  TrackBuildPump = nullptr;
  EXPECT_TRUE(ReplaceAllTrackVariants());
  EXPECT_FALSE(TrackBuildAbort);
  EXPECT_EQ(TrackBuildProgress, 4);
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "01", ""), Calc(finals_[0]).substr(0, 8));
}

TEST_F(TrackVariantRebuild, PeriodRebuildWritesOnlyRacesInThePeriod) {
  std::vector<std::string> files_seen;
  int pumps = 0;
  TrackBuildPump = [&] {
    ++pumps;
    if (files_seen.empty() || files_seen.back() != TrackBuildFileName) files_seen.push_back(TrackBuildFileName);
  };
  RebuildTrackVariantsForPeriod("20230701", "20230731");
  EXPECT_EQ(TrackBuildProgress, 1);
  EXPECT_EQ(pumps, 2 + 4);  // before each of the two JRA files, after each of the four final lines
  // Listing: RA2023050.dat, RA202305A.dat, RA2023070.dat; the local file is listed but not read.
  EXPECT_EQ(TrackBuildFileIndex, 2);
  EXPECT_EQ(TrackBuildFileName, DataDir + "RA/2023/RA2023070.dat");
  EXPECT_EQ(files_seen, (std::vector<std::string>{DataDir + "RA/2023/RA2023050.dat", DataDir + "RA/2023/RA2023070.dat"}));
  EXPECT_FALSE(fs::exists(BbFilePath("2023", "0521")));
  EXPECT_EQ(ReadTrackVariant("20230715", "03", "05", ""), Calc(finals_[3]).substr(0, 8));

  RebuildTrackVariantsForPeriod("20240101", "20241231");
  EXPECT_EQ(TrackBuildProgress, 0);
  RebuildTrackVariantsForPeriod("", "");
  EXPECT_EQ(TrackBuildProgress, 0);
}

TEST_F(TrackVariantRebuild, OneRaceAndTheDistanceSetting) {
  // The settings file switches the multiplier off; the rebuild reads it and nothing else.
  WriteAll(SettingsPath(), "[COMP_IDX]\r\ndistidx=0\r\nbbdcmp=1\r\n");
  UseDistanceMultiplier = true;
  RebuildTrackVariantForRace("2023", "0715", "03", "05");
  EXPECT_FALSE(UseDistanceMultiplier);
  EXPECT_FALSE(ComputeTrackVariant);
  EXPECT_EQ(TrackBuildProgress, 0);  // the caller counts
  // 708 tenths against 688 with 0 class points: 20 slow, +20 without the multiplier (+21 with it).
  EXPECT_EQ(Copy(ReadTrackVariant("20230715", "03", "05", ""), 1, 4), "+20 ");

  // A race that is not final, a local race, a race not stored: nothing written.
  RebuildTrackVariantForRace("2023", "0521", "05", "03");
  RebuildTrackVariantForRace("2023", "0521", "44", "01");
  RebuildTrackVariantForRace("2023", "0521", "05", "09");
  EXPECT_FALSE(fs::exists(BbFilePath("2023", "0521")));
  RebuildTrackVariantForRace("2023", "0521", "05", "02");
  EXPECT_EQ(fs::file_size(BbFilePath("2023", "0521")), 108u);
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "01", ""), "*** *** ");
}

// Every variant computed afresh into a new set that takes the place of the earlier one whole, with the
// files of the folder that are none of the set's own kept; a cancel keeps the earlier set; a kill anywhere,
// and again anywhere in the repair that follows, leaves one of the two whole.
class TrackVariantReplace : public TrackVariantRebuild {
 protected:
  const std::vector<std::string> kNames = {"BB"};  // BB/, BB_new/, BB_old/ and BB_new.swap
  // The earlier set (variants of other days, another year) and files of the user's beside it.
  void Arrange() const {
    test::PutEntries(DataDir, kNames, {});
    WriteAll(BbFilePath("2023", "0521"), "2023052105" + std::string(96, '1') + "\r\n");
    WriteAll(BbFilePath("2021", "0105"), "2021010506" + std::string(96, '2') + "\r\n");
    WriteAll(DataDir + "BB/2021/notes.txt", "keep");
    WriteAll(DataDir + "BB/2021/BB2021A.dat.bak", "keep too");
    WriteAll(DataDir + "BB/readme.txt", "and this");
  }
  test::FileMap Entries() const { return test::EntriesUnder(DataDir + "BB"); }
  // What a rebuild into an empty folder writes, beside the user's files.
  test::FileMap Expected() const {
    test::PutEntries(DataDir, kNames, {});
    EXPECT_TRUE(ReplaceAllTrackVariants());
    test::FileMap expected = Entries();
    expected.insert({{"2021", "<folder>"}, {"2021/notes.txt", "keep"}, {"2021/BB2021A.dat.bak", "keep too"},
                     {"readme.txt", "and this"}});
    Arrange();
    return expected;
  }
  bool LeftoversGone() const {
    return !EntryExists(DataDir + "BB_new") && !EntryExists(DataDir + "BB_old") && !EntryExists(DataDir + "BB_new.swap");
  }
};

TEST_F(TrackVariantReplace, TheNewSetTakesThePlaceOfTheEarlierOneWholeAndTheUsersFilesStay) {
  const test::FileMap expected = Expected();
  ASSERT_EQ(expected.count("2021/notes.txt"), 1u);
  ASSERT_EQ(expected.count("2021/BB2021A.dat"), 0u);
  Arrange();
  EXPECT_TRUE(ReplaceAllTrackVariants());
  EXPECT_EQ(TrackBuildProgress, 4);
  EXPECT_EQ(Entries(), expected);
  EXPECT_TRUE(LeftoversGone());
  for (const Key& k : finals_) EXPECT_EQ(ReadTrackVariant(k.ymd, k.jyo, k.race_num, ""), Calc(k).substr(0, 8));

  // Cancelled after the second race: the earlier set stays as it was, and nothing of the new one.
  Arrange();
  const test::FileMap earlier = Entries();
  int pumps = 0;
  TrackBuildPump = [&] {
    if (++pumps == 2) TrackBuildAbort = true;
  };
  EXPECT_FALSE(ReplaceAllTrackVariants());
  EXPECT_TRUE(TrackBuildAbort);
  EXPECT_EQ(TrackBuildProgress, 2);
  EXPECT_EQ(Entries(), earlier);
  EXPECT_TRUE(LeftoversGone());
}

// A build killed after each of its changes (while it writes the new set, and at every step of the swap),
// then the next start: undone while the staging folder is there, finished once it is gone with the swap
// pending, and one whole set in either case, with the user's files. (The swap's repair killed in turn is
// swept on the swap's own unit.)
TEST_F(TrackVariantReplace, AKillAnywhereInTheBuildLeavesOneWholeSetAtTheNextStart) {
  const test::FileMap added = Expected();
  Arrange();
  const test::FileMap earlier = Entries();
  const int kill_points = test::SweepKillPoints(
      "the build", [&] { Arrange(); }, [] { ReplaceAllTrackVariants(); },
      [&](bool build_killed) {
        const bool pending = EntryExists(DataDir + "BB_new.swap"), staging = EntryExists(DataDir + "BB_new");
        RecoverTrackVariantSwap();  // the next start
        EXPECT_EQ(Entries(), !build_killed || (pending && !staging) ? added : earlier);
        EXPECT_TRUE(LeftoversGone());
      });
  std::cout << kill_points << " build kill points\n";
}

// A swap left undecided (files where the earlier set goes back): a full build does not start, and every
// folder and file of the variants stays as it was.
TEST_F(TrackVariantReplace, AFullBuildDoesNotStartWhileASwapIsLeftUndecided) {
  Arrange();
  RenameFolder(DataDir + "BB", DataDir + "BB_old");
  WriteAll(DataDir + "BB_new/2023/BB2023C.dat", "2023071503" + std::string(96, '2') + "\r\n");
  WriteAll(DataDir + "BB/2023/BB2023C.dat", "2023071503" + std::string(96, '3') + "\r\n");
  WriteAll(DataDir + "BB_new.swap", "BB\r\n");
  const test::FileMap before = test::TakeEntries(DataDir, kNames);
  EXPECT_THROW(ReplaceAllTrackVariants(), FolderSwapUndecided);
  EXPECT_EQ(test::TakeEntries(DataDir, kNames), before);
}

TEST_F(TrackVariantReplace, ADamagedPendingFileIsSettledFromTheFolders) {
  for (const bool staging_left : {true, false}) {
    SCOPED_TRACE(staging_left ? "killed before the new set took the place of BB/" : "killed after it");
    Arrange();
    const test::FileMap earlier = Entries();
    RenameFolder(DataDir + "BB", DataDir + "BB_old");
    WriteAll(DataDir + (staging_left ? "BB_new" : "BB") + "/2023/BB2023C.dat", "2023071503" + std::string(96, '3') + "\r\n");
    const test::FileMap built = test::EntriesUnder(DataDir + (staging_left ? "BB_new" : "BB"));
    WriteAll(DataDir + "BB_new.swap", std::string(200, 'x'));
    RecoverTrackVariantSwap();
    test::FileMap kept = built;
    if (!staging_left)
      for (const char* user : {"2021", "2021/notes.txt", "2021/BB2021A.dat.bak", "readme.txt"}) kept[user] = earlier.at(user);
    EXPECT_EQ(Entries(), staging_left ? earlier : kept);
    EXPECT_TRUE(LeftoversGone());
  }
}

}  // namespace
}  // namespace kelto
