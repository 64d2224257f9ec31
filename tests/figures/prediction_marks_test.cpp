#include "figures/prediction_marks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "platform/text/sj.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using Keys = std::array<std::int32_t, kRankKeyCount>;
using Marks = std::vector<std::string>;

const std::string kHon = "◎"_sj, kTai = "○"_sj, kTan = "▲"_sj, kRen = "△"_sj, kBatsu = "×"_sj,
                  kHoshi = "☆"_sj, kChu = "注"_sj, kStar = "＊"_sj, kNone;

class PredictionMarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunnerTables();
    ResetComputeSettings();
  }
  void TearDown() override {
    ResetRunnerTables();
    ResetComputeSettings();
  }

  // Sizes the set of `form` for the entries and writes their keys and odds texts.
  static void Fill(const std::string& form, const std::vector<Keys>& keys, const std::vector<std::string>& odds = {}) {
    const int n = static_cast<int>(keys.size());
    InitRaceCardArrays(form, n);
    const RunnerTableSet set = SelectRunnerTableSet(form);
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < kRankKeyCount; ++k) (*set.rank_keys)[k][i] = keys[i][k];
      (*set.odds)[i] = i < static_cast<int>(odds.size()) ? odds[i] : "10.0";
    }
  }

  // Every key of entry i is 1000 - i: the entries rank in horse-number order by every key.
  static std::vector<Keys> Descending(int n) {
    std::vector<Keys> keys;
    for (int i = 0; i < n; ++i) keys.push_back({1000 - i, 1000 - i, 1000 - i, 1000 - i, 1000 - i, 50});
    return keys;
  }

  static Marks Assign(const std::string& form, const std::string& jyo_cd, int count,
                      const std::string& course = "芝1600"_sj, const std::string& grade = "",
                      const std::string& jyoken = "005", const std::string& kigo = "000") {
    AssignPredictionMarks(form, "2024", "0601", jyo_cd, "11", course, "良"_sj, grade, jyoken, "13", kigo, count);
    return SelectRunnerTableSet(form).values->at(0);
  }

  static Marks Expect(std::vector<std::string> head, int n) {
    head.resize(n);
    return head;
  }
};

TEST_F(PredictionMarksTest, MarkCountsFollowTheFieldSize) {
  struct Case {
    int runners;
    Marks marks;
  } cases[] = {
      {5, {kHon, kTai, kTan}},
      {6, {kHon, kTai, kTan, kRen}},
      {8, {kHon, kTai, kTan, kRen}},
      {9, {kHon, kTai, kTan, kRen, kChu}},
      {11, {kHon, kTai, kTan, kRen, kChu}},
      {12, {kHon, kTai, kTan, kRen, kBatsu, kChu}},
      {13, {kHon, kTai, kTan, kRen, kBatsu, kChu}},
      {14, {kHon, kTai, kTan, kRen, kBatsu, kHoshi, kChu}},
      {18, {kHon, kTai, kTan, kRen, kBatsu, kHoshi, kChu}},
  };
  for (bool use_odds : {false, true}) {
    UseOdds = use_odds;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.runners << " runners, odds " << use_odds);
      Fill("frTest", Descending(c.runners));
      // Course 01 keeps ＊ out of the large fields.
      EXPECT_EQ(Assign("frTest", "01", c.runners), Expect(c.marks, c.runners));
    }
  }
}

TEST_F(PredictionMarksTest, TiesGoToTheLowerHorseNumberAndExcludedEntriesGetNothing) {
  std::vector<Keys> keys = Descending(6);
  keys[2][0] = keys[1][0] = 2000;
  Fill("frTest", keys);
  EXPECT_EQ(Assign("frTest", "05", 6)[1], kHon);

  // The best entry scratched: the next best gets ◎, the scratched one no mark.
  Fill("frTest", Descending(6), {"取消"_sj, "3.4", "除外"_sj});
  EXPECT_EQ(Assign("frTest", "05", 6), (Marks{kNone, kHon, kNone, kTai, kTan, kRen}));
}

TEST_F(PredictionMarksTest, ThreeOfFiveScratchedGiveOnlyTwoMarks) {
  Fill("frTest", Descending(5), {"取消"_sj, "2.0", " 取消 "_sj, "5.0", "除外"_sj});
  EXPECT_EQ(Assign("frTest", "05", 5), (Marks{kNone, kHon, kNone, kTai, kNone}));
}

TEST_F(PredictionMarksTest, NoMarksWithoutAnOpenGateOrAFigure) {
  std::vector<Keys> keys = Descending(6);
  for (Keys& k : keys) k[5] = -100;  // key 5 must be above -100 somewhere
  Fill("frTest", keys);
  EXPECT_EQ(Assign("frTest", "05", 6), Marks(6));

  keys = Descending(6);
  for (Keys& k : keys) k[0] = -150;  // key 0 must be above -150
  Fill("frTest", keys);
  EXPECT_EQ(Assign("frTest", "05", 6), Marks(6));

  // Only the favourite opened the gate: ◎ closes it again, so nothing follows.
  keys = Descending(6);
  for (Keys& k : keys) k[5] = -120;
  keys[0][5] = 10;
  Fill("frTest", keys);
  EXPECT_EQ(Assign("frTest", "05", 6), Expect({kHon}, 6));
}

TEST_F(PredictionMarksTest, EntriesWithLowKeyThreeAreSkippedAfterTheFavourite) {
  std::vector<Keys> keys = Descending(6);
  keys[0][3] = -120;  // the favourite needs no key 3
  keys[1][3] = -100;
  Fill("frTest", keys);
  EXPECT_EQ(Assign("frTest", "05", 6), (Marks{kHon, kNone, kTai, kTan, kRen, kNone}));
}

TEST_F(PredictionMarksTest, StarGoesToTheBestRemainingKeyZeroWithLongOddsFavourite) {
  UseOdds = true;
  // Entry 1 is second by key 0 but last by keys 1 and 2, so no later step takes it.
  std::vector<Keys> keys = Descending(16);
  keys[1][1] = keys[1][2] = -140;
  std::vector<std::string> odds(16, "20.0");
  struct Case {
    const char* jyo;
    const char* favourite_odds;
    int runners;
    std::string mark;  // of entry 1
  } cases[] = {
      {"05", "7.0", 16, kStar}, {"05", "6.9", 16, kNone}, {"01", "7.0", 16, kNone},
      {"10", "7.0", 16, kNone}, {"05", "7.0", 15, kNone},
      // The favourite's odds as any decimal text: its tenths, the rest of the fraction cut.
      {"05", " 7.0 ", 16, kStar}, {"05", "07.0", 16, kStar}, {"05", "7", 16, kStar}, {"05", "6.95", 16, kNone},
      {"05", "999.9", 16, kStar}, {"05", "x7.0", 16, kNone}, {"05", "7.x", 16, kNone}, {"05", "-7.0", 16, kNone},
      // Off the JRA courses the first step ranks by key 0 and so takes the ＊ entry: ○ replaces ＊.
      {"30", "9.9", 16, kTai},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.jyo << " " << c.favourite_odds << " " << c.runners);
    odds[0] = c.favourite_odds;
    Fill("frTest", std::vector<Keys>(keys.begin(), keys.begin() + c.runners), odds);
    const Marks marks = Assign("frTest", c.jyo, c.runners);
    EXPECT_EQ(marks[0], kHon);
    EXPECT_EQ(marks[1], c.mark);
  }

  // With UseOdds off there is no ＊.
  UseOdds = false;
  odds[0] = "7.0";
  Fill("frTest", keys, odds);
  EXPECT_NE(Assign("frTest", "05", 16)[1], kStar);
}

TEST_F(PredictionMarksTest, StarNeedsKeyThreeAndIsReplacedByALaterMark) {
  UseOdds = true;
  std::vector<std::string> odds(16, "20.0");
  odds[0] = "8.0";
  // Entry 1 best by key 0 but key 3 too low; entry 2 takes the ＊ and then ○ by key 2.
  std::vector<Keys> keys = Descending(16);
  keys[1][3] = -110;
  Fill("frTest", keys, odds);
  Marks marks = Assign("frTest", "05", 16);
  EXPECT_EQ(marks[1], kNone);
  EXPECT_EQ(marks[2], kTai);
  for (const std::string& m : marks) EXPECT_NE(m, kStar);
}

TEST_F(PredictionMarksTest, StepKeysFollowOddsCourseAndFavourite) {
  // Sixteen entries; entry 0 is ◎. The others rank: by key 0 and key 1 in horse-number order (1, 2, ...),
  // by key 2 in reverse (15, 14, ...), by key 4 from entry 7 onwards (7, 8, ..., 15, 1, ..., 6).
  std::vector<Keys> keys;
  keys.push_back({5000, 5000, 5000, 5000, 5000, 50});
  for (int i = 1; i < 16; ++i)
    keys.push_back({500 - i, 500 - i, 500 - (16 - i), 500, 500 - (i - 7 + 15) % 15, 50});
  struct Case {
    const char* name;
    bool use_odds;
    const char* jyo;
    std::string course, grade, kigo, favourite_odds;
    std::vector<int> order;  // entries given ○ ▲ △ × ☆ 注
  } cases[] = {
      {"no odds", false, "05", "芝1600"_sj, "", "000", "5.0", {1, 2, 3, 4, 5, 7}},
      {"off the JRA courses", true, "30", "芝1600"_sj, "", "000", "5.0", {1, 2, 3, 4, 5, 7}},
      {"odds", true, "05", "芝1600"_sj, "", "000", "5.0", {15, 14, 1, 2, 3, 4}},
      {"long turf at a local track", true, "01", "芝1800"_sj, "A", "000", "5.0", {15, 14, 7, 8, 9, 1}},
      {"short favourite", true, "05", "芝1600"_sj, "", "000", "1.6", {15, 1, 2, 3, 4, 7}},
      {"short favourite, fillies only", true, "05", "芝1600"_sj, "", "020", "1.6", {15, 14, 1, 2, 3, 4}},
  };
  const Marks step_marks = {kTai, kTan, kRen, kBatsu, kHoshi, kChu};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseOdds = c.use_odds;
    std::vector<std::string> odds(16, "30.0");
    odds[0] = c.favourite_odds;
    Fill("frTest", keys, odds);
    const Marks marks = Assign("frTest", c.jyo, 16, c.course, c.grade, "005", c.kigo);
    Marks expected(16);
    expected[0] = kHon;
    for (std::size_t s = 0; s < c.order.size(); ++s) expected[c.order[s]] = step_marks[s];
    EXPECT_EQ(marks, expected);
  }
}

TEST_F(PredictionMarksTest, FewMarksWithOddsRankByKeyOneThenKeyTwo) {
  UseOdds = true;
  // Five entries with odds at a JRA course: both steps rank by key 1.
  std::vector<Keys> keys = Descending(5);
  keys[4][1] = 2000;
  keys[3][2] = 2000;
  Fill("frTest", keys);
  EXPECT_EQ(Assign("frTest", "05", 5), (Marks{kHon, kTan, kNone, kNone, kTai}));

  // Six entries: key 2 first, then key 1.
  keys = Descending(6);
  keys[5][1] = 2000;
  keys[4][2] = 2000;
  Fill("frTest", keys);
  EXPECT_EQ(Assign("frTest", "05", 6), (Marks{kHon, kRen, kNone, kNone, kTai, kTan}));
}

TEST_F(PredictionMarksTest, RepeatedCallReplacesMarksAndLeavesKeysAndUserMarks) {
  Fill("frmMain", Descending(6));
  RaceCardValues[1][3] = "◎"_sj;
  RaceCardValues[0][5] = "stale";
  const TRankKeys before = RaceCardRankKeys;
  const Marks first = Assign("frmMain", "05", 6);
  EXPECT_EQ(first, (Marks{kHon, kTai, kTan, kRen, kNone, kNone}));
  EXPECT_EQ(Assign("frmMain", "05", 6), first);
  EXPECT_EQ(RaceCardRankKeys, before);
  EXPECT_EQ(RaceCardValues[1][3], "◎"_sj);
  EXPECT_TRUE(OtherCardValues[0].empty());
}

TEST_F(PredictionMarksTest, RunnerCountBeyondTheSetCountsOnlyTheSet) {
  Fill("frTest", Descending(6));
  EXPECT_EQ(Assign("frTest", "05", 40), (Marks{kHon, kTai, kTan, kRen, kNone, kNone}));
}

}  // namespace
}  // namespace kelto
