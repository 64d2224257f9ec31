// The record summary of a horse window: how one run is classified and the texts of the thirteen labels.
#include "records/horse_record_summary.h"

#include <gtest/gtest.h>

#include "platform/text/sj.h"
#include "tests/racecard/racecard_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// Counts live in the global RecordCounters, which outlive one test, so each test has to start from
// a reset.
class RecordSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRecordCounters(); }
  // Returns a copy of a category's four tallies. Index 0 takes finish "01", and any place below
  // third falls into index 3.
  static std::array<int, 4> Of(RecordCategory c) { return RecordCounters[static_cast<std::size_t>(c)]; }
};

TEST_F(RecordSummaryTest, OverallLabelAndEmptyList) {
  // Three firsts, one second and twelve sevenths make 16 counted runs. The "00" run adds nothing,
  // although the 17 passed below includes it. The label pads each number to two places.
  for (int i = 0; i < 3; ++i) CountRecord("05", "11", "芝1600"_sj, "良"_sj, "01", "", "");
  CountRecord("05", "11", "芝1600"_sj, "良"_sj, "02", "", "");
  for (int i = 0; i < 12; ++i) CountRecord("05", "11", "芝1600"_sj, "良"_sj, "07", "", "");
  CountRecord("05", "11", "芝1600"_sj, "良"_sj, "00", "", "");  // did not finish: not counted
  const RecordSummaryTexts t = ShowRecordSummary(17, "", "");
  EXPECT_EQ(t.counts[kRecOverall], " 3- 1- 0-12");
  EXPECT_EQ(t.counts[kRecTodayCourse], "");
  EXPECT_FALSE(t.today_shown);
  const RecordSummaryTexts none = ShowRecordSummary(0, "", "");
  // The counters still hold the 16 runs from above, so the stars come from the run count of 0 and
  // not from empty counters.
  for (int c = 0; c < 10; ++c) EXPECT_EQ(none.counts[static_cast<std::size_t>(c)], "**-**-**-**");
}

TEST_F(RecordSummaryTest, ClassifiesRuns) {
  struct Case {
    const char* what;
    std::string jyo, track, key, going, today_jyo, today_key;
    std::vector<RecordCategory> counted;
  };
  // Each case is a single win. Going "稍" on turf adds no heavy category, while "重" on dirt does.
  // The overseas run counts for today's distance but not for turf or JRA, and a local run seen
  // from a JRA card counts overall only, even when the distance matches.
  const std::vector<Case> cases = {
      {"straight turf: no handedness", "04", "10", "芝1000"_sj, "良"_sj, "", "", {kRecOverall, kRecJra, kRecTurf}},
      {"left turf, going slightly heavy", "05", "11", "芝1600"_sj, "稍"_sj, "", "", {kRecOverall, kRecJra, kRecTurf, kRecTurfLeft}},
      {"right dirt, heavy", "06", "24", "ダ1800"_sj, "重"_sj, "", "",
       {kRecOverall, kRecJra, kRecDirt, kRecDirtRight, kRecDirtHeavy}},
      {"today's course and distance", "05", "11", "芝1600"_sj, "良"_sj, "05", "芝1600"_sj,
       {kRecOverall, kRecJra, kRecTurf, kRecTurfLeft, kRecTodayCourse, kRecTodayDistance, kRecTodayCourseDistance}},
      {"today's course, other surface", "05", "23", "ダ1600"_sj, "良"_sj, "05", "芝1600"_sj,
       {kRecOverall, kRecJra, kRecDirt, kRecDirtLeft}},
      {"local run from a local card", "42", "24", "ダ1200"_sj, "良"_sj, "42", "ダ1200"_sj,
       {kRecOverall, kRecTodayCourse, kRecTodayDistance, kRecTodayCourseDistance}},
      {"local run from a JRA card", "42", "24", "ダ1200"_sj, "良"_sj, "05", "ダ1200"_sj, {kRecOverall}},
      {"overseas run", "A6", "11", "芝2400"_sj, "良"_sj, "05", "芝2400"_sj, {kRecOverall, kRecTodayDistance}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once per test, not per case, so without this reset the wins of earlier cases
    // would add up.
    ResetRecordCounters();
    CountRecord(c.jyo, c.track, c.key, c.going, "01", c.today_jyo, c.today_key);
    for (int cat = 0; cat < kRecordCategories; ++cat) {
      // Checking every category, not just the expected ones, also catches a run that is counted
      // somewhere it does not belong.
      const bool want = std::find(c.counted.begin(), c.counted.end(), cat) != c.counted.end();
      EXPECT_EQ(Of(static_cast<RecordCategory>(cat))[0], want ? 1 : 0) << "category " << cat;
    }
  }
}

TEST_F(RecordSummaryTest, TodayCaptionsShownOrHidden) {
  // Fourth place lands in the last tally, hence " 0- 0- 0- 1" below. The distance caption drops
  // the last two digits, so 東京 with 芝1600 reads 東京芝16.
  CountRecord("05", "11", "芝1600"_sj, "良"_sj, "04", "05", "芝1600"_sj);
  const RecordSummaryTexts jra = ShowRecordSummary(2, "東京"_sj, "芝1600"_sj);
  EXPECT_TRUE(jra.today_shown);
  EXPECT_EQ(jra.lbl_RaceCrs, "東京芝"_sj);
  EXPECT_EQ(jra.lbl_SameDist, "芝1600"_sj);
  EXPECT_EQ(jra.lbl_RaceDst, "東京芝16"_sj);
  EXPECT_EQ(jra.counts[kRecTodayCourseDistance], " 0- 0- 0- 1");
  // The counters are unchanged here. The jump distance key alone hides today's captions and blanks
  // their counts.
  const RecordSummaryTexts jump = ShowRecordSummary(2, "東京"_sj, "障3000"_sj);
  EXPECT_FALSE(jump.today_shown);
  EXPECT_EQ(jump.counts[kRecTodayCourse], "");
  EXPECT_TRUE(ShowRecordSummary(2, "大井"_sj, "ダ1200"_sj).today_shown);
}

class BreederAndHorseTest : public test::RaceStoreFolderTest {
 protected:
  BreederAndHorseTest() : RaceStoreFolderTest("kelto_record_summary") {}
};

TEST_F(BreederAndHorseTest, MissingFilesGiveNothing) {
  EXPECT_EQ(LookupBreederName("00012345"), "");
  EXPECT_FALSE(IsStoredHorse("2020000001"));
}

}  // namespace
}  // namespace kelto
