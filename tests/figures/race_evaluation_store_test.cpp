// The pace forecast on a real store: the race's RA line found through the store, the built-in standard and
// the class points of the race.
#include <cstdint>
#include <filesystem>

#include "evaluation_test_support.h"
#include "figures/class_points.h"
#include "figures/std_time_tables.h"
#include "platform/fs/files.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "tests/common/test_files.h"

namespace kelto::evaltest {
namespace {

namespace fs = std::filesystem;

class EvaluationStoreTest : public EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    root_ = test::MakeTestFolder("kelto_eval_store_");
    SetFolders(root_.string());
    CreateDataTree();
    ResetRecordBuffers();
    InitStandardTimeTables();
  }
  void TearDown() override {
    ResetStandardTimeTables();
    ResetRecordBuffers();
    ResetFolders();
    fs::remove_all(root_);
    EvaluationTest::TearDown();
  }
  fs::path root_;
};

// An RA record (1272 bytes) of 2024-06-01 course 05 race 11: turf 1600 m, 3-year-olds and up, 1勝クラス.
// Record byte n is character n - 2 of the stored line.
std::string RaceRecord(std::string_view track_cd = "11", std::string_view kyori = "1600",
                       std::string_view jyoken_cd5 = "005") {
  std::string r(1272, ' ');
  const auto put = [&r](int line_pos, std::string_view text) { r.replace(line_pos + 1, text.size(), text); };
  r.replace(0, 2, "RA");
  put(1, "7");
  put(10, "2024");
  put(14, "0601");
  put(18, "05");
  put(20, "03");
  put(22, "04");
  put(24, "11");
  put(613, " ");    // GradeCD
  put(615, "13");   // SyubetuCD
  put(617, "000");  // KigoCD
  put(633, jyoken_cd5);  // JyokenCD5
  put(696, kyori);       // Kyori
  put(704, track_cd);    // TrackCD
  r[1270] = '\r';
  r[1271] = '\n';
  return r;
}

TEST_F(EvaluationStoreTest, ForecastFromTheStoredRaceLine) {
  ASSERT_TRUE(CopyRecordRA(RaceRecord(), 1272));
  StoreRARecord("05");
  ASSERT_FALSE(FindRARecord("2024", "0601", "05", "11").empty());

  const int standard = StrToIntDef(LookupStandardL3F("05", "芝1600"_sj), 0);
  ASSERT_GT(standard, 0);
  const int points = ClassPointsJRA("0601", "05", "11", "13", "005", "", "000", "");
  const float d = static_cast<float>(standard) - static_cast<float>(points) * 0.375f;
  const int rounded = RoundOff(d);
  ASSERT_GE(rounded, 100);
  ASSERT_LE(rounded, 999);

  // Entries whose mean early pace is the rounded standard: a middle pace.
  FillSet("frTest", {TableEntry{{{6, "5.0"}, {7, std::to_string(rounded)}, {25, "01"}}, "", "", ""}});
  const std::string forecast = ForecastPace("frTest", "2024", "0601", "05", "11");
  EXPECT_EQ(forecast, std::to_string(rounded) + ".0" + std::to_string(rounded) + ".0" + "5.0 " + "ＭＭ"_sj);

  // Without the race line the standard is missing.
  EXPECT_EQ(ForecastPace("frTest", "2024", "0601", "05", "10"), "-----" + std::to_string(rounded) + ".05.0 ----");
}

// The race's line and fields read in place (the default sources) give the forecast that the same store readers
// give through sources of a test's own, inside a read cache scope and outside one.
TEST_F(EvaluationStoreTest, FieldsReadInPlaceAreThoseTheSourcesGive) {
  FillSet("frTest", {TableEntry{{{6, "5.0"}, {7, "352"}, {25, "01"}}, "", "", ""},
                     TableEntry{{{6, "8.5"}, {7, "361"}, {25, "02"}}, "", "", ""}});
  struct Race {
    const char *track_cd, *kyori, *jyoken_cd5;
  } races[] = {{"11", "1600", "005"}, {"23", "1200", "703"}, {"17", "2400", "999"}, {"11", " 160", "010"},
               {"  ", "    ", "   "}, {"24", "1800", "  5"}};
  const auto through_sources = [](const char* race_num) {
    EvaluationSources s;
    s.find_race_line = [](std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                          std::string_view num) { return FindRARecord(year, month_day, jyo_cd, num); };
    s.race_field = [](std::string_view line, std::string_view name) { return GetRAField(line, name); };
    SetEvaluationSources(s);
    const std::string forecast = ForecastPace("frTest", "2024", "0601", "05", race_num);
    ResetEvaluationSources();
    return forecast;
  };
  for (const Race& race : races) {
    SCOPED_TRACE(std::string(race.track_cd) + race.kyori + race.jyoken_cd5);
    ASSERT_TRUE(CopyRecordRA(RaceRecord(race.track_cd, race.kyori, race.jyoken_cd5), 1272));
    StoreRARecord("05");
    for (const char* race_num : {"11", "10"}) {
      const std::string expected = through_sources(race_num);
      EXPECT_EQ(ForecastPace("frTest", "2024", "0601", "05", race_num), expected);
      const ScopedReadCache cache;
      EXPECT_EQ(ForecastPace("frTest", "2024", "0601", "05", race_num), expected);
      EXPECT_EQ(through_sources(race_num), expected);
    }
  }
}

// The race's line as a caller holds it gives the forecast the stored line gives; a line that a change through
// the file door replaced since it was read, or the line of another race, is not taken.
TEST_F(EvaluationStoreTest, HeldRaceLineStandsForTheStoredLineOnlyWhileCurrent) {
  FillSet("frTest", {TableEntry{{{6, "5.0"}, {7, "352"}, {25, "01"}}, "", "", ""},
                     TableEntry{{{6, "8.5"}, {7, "361"}, {25, "02"}}, "", "", ""}});
  struct Race {
    const char *track_cd, *kyori, *jyoken_cd5;
  } races[] = {{"11", "1600", "005"}, {"23", "1200", "703"}, {"17", "2400", "999"}, {"11", "1000", "010"}};
  for (const Race& race : races) {
    SCOPED_TRACE(std::string(race.track_cd) + race.kyori + race.jyoken_cd5);
    ASSERT_TRUE(CopyRecordRA(RaceRecord(race.track_cd, race.kyori, race.jyoken_cd5), 1272));
    const std::uint64_t count = StoreChangeCount();
    StoreRARecord("05");
    const std::uint64_t held_count = StoreChangeCount();
    const std::string line = FindRARecord("2024", "0601", "05", "11");
    ASSERT_FALSE(line.empty());
    ASSERT_NE(held_count, count);
    const std::string found = ForecastPace("frTest", "2024", "0601", "05", "11");
    EXPECT_EQ(ForecastPace("frTest", "2024", "0601", "05", "11", HoldRaceLine(line, held_count)), found);

    // Held before the race was stored: found again.
    EXPECT_EQ(ForecastPace("frTest", "2024", "0601", "05", "11", HoldRaceLine("", count)), found);
    // Another race's line, or the key given in other widths: not taken.
    const std::string no_line = ForecastPace("frTest", "2024", "0601", "05", "10");
    EXPECT_EQ(ForecastPace("frTest", "2024", "0601", "05", "10", HoldRaceLine(line, held_count)), no_line);
    EXPECT_EQ(ForecastPace("frTest", "2024", "0601", "5", "11", HoldRaceLine(line, held_count)),
              ForecastPace("frTest", "2024", "0601", "5", "11"));

    // The race rewritten through the door (another distance): the held line is stale and not taken.
    ASSERT_TRUE(CopyRecordRA(RaceRecord(race.track_cd, "2000", race.jyoken_cd5), 1272));
    StoreRARecord("05");
    const std::string changed = ForecastPace("frTest", "2024", "0601", "05", "11");
    EXPECT_NE(changed, found);
    EXPECT_EQ(ForecastPace("frTest", "2024", "0601", "05", "11", HoldRaceLine(line, held_count)), changed);
  }
}

}  // namespace
}  // namespace kelto::evaltest
