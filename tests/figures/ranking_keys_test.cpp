#include "figures/ranking_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "evaluation_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using evaltest::Entry;
using evaltest::EvaluationTest;
using evaltest::Race;

// The race parameters of the tests: course, condition and race type; everything else as a plain race.
EvaluationParams Params(std::string jyo_cd, std::string course_text, std::string jyoken_cd5 = "005",
                        std::string grade_cd = {}, std::string syubetu_cd = "13") {
  return EvaluationParams{.FormName = "frTest",
                          .Year = "2024",
                          .MonthDay = "0601",
                          .JyoCD = std::move(jyo_cd),
                          .RaceNum = "11",
                          .CourseText = std::move(course_text),
                          .GoingText = "良"_sj,
                          .GradeCD = std::move(grade_cd),
                          .JyokenCD5 = std::move(jyoken_cd5),
                          .SyubetuCD = std::move(syubetu_cd),
                          .KigoCD = "000",
                          .JyuryoCD = "3",
                          .Ryakusyo6 = {},
                          .RaceLine = {},
                          .RowValues = {}};
}

class RankingKeysTest : public EvaluationTest {
 protected:
  // An entry with every figure present and one term of each key group.
  static EntryValues Figured() {
    EntryValues e = Entry();
    e.Umaban = 3;
    e.MainFigure = 80;
    e.Fig2 = 70;
    e.Fig3 = 60;
    e.Fig8 = 50;
    e.AltFigure = 75;
    e.PaceFigure = 65;
    e.RestPts = 2;
    e.BodyWeightPts = 1;
    e.BodyWeightPts2 = 3;
    e.DistanceAptitudeMark = 2;
    e.LastRunPts = 4;            // key 0 only
    e.CoursePlacingsPts = 5;     // regular key 1 only
    e.FigureDropPts = 6;         // regular key 1, key 2, keys 3 and 4
    e.HeavyDefeatPts = 7;        // key 1 and key 4
    e.MaidenFavouritePts = 8;    // key 1, keys 3 and 4
    e.OddsRangePts = 9;          // key 1
    e.GradedPlacingPts = 10;     // keys 0, 1 and 2
    e.ClassFigurePts = 11;       // key 0 with centrally computed class figures
    e.SurfaceFigurePts = 12;     // key 0 otherwise
    return e;
  }
};

TEST_F(RankingKeysTest, KeysWeighFiguresAndTheirTerms) {
  const RaceContext r = Race(Params("05", "芝1600"_sj));
  EntryValues e = Figured();
  const RankKeys64 k = RegularRankKeys(r, e);
  // T0 = 4 + 10 + 12; A = 80 + 300 + 26 + 1 - 2, B = 70 + 300 + 26, C = 60 + 300 + 26.
  EXPECT_EQ(k[0], 405LL * 1000000 + 396 * 1000 + 386 * 100 + 100 - 3);
  // T1 = 5 + 6 + 7 + 8 + 9 + 10; A1 = 75 + 300 + 45 + 3 + 2 - 2, then Fig3 and Fig8.
  EXPECT_EQ(k[1], 423LL * 1000000 + 405 * 1000 + 395 * 100 + 97);
  // Without odds: T2 = 6 + 10; A2 = 70 + 300 + 16 + 3 + 2 - 2, then Fig3 and Fig8.
  EXPECT_EQ(k[2], 389LL * 1000000 + 376 * 1000 + 366 * 100 + 97);
  // T3 = 6 + 8; key 4 adds HeavyDefeatPts to the pace figure.
  EXPECT_EQ(k[3], (70 + 300 + 14) * 1000 + 97);
  EXPECT_EQ(k[4], (65 + 300 + 14 + 7) * 1000 + 97);
  EXPECT_EQ(k[5], 70);

  ClassFigureCentral = true;  // ClassFigurePts in place of SurfaceFigurePts
  EXPECT_EQ(RegularRankKeys(r, e)[0], 404LL * 1000000 + 395 * 1000 + 385 * 100 + 97);
  ClassFigureCentral = false;

  e.SlowPaceMidDistance = true;  // key 1 takes Fig2 and Fig3 after AltFigure
  EXPECT_EQ(RegularRankKeys(r, e)[1], 423LL * 1000000 + 415 * 1000 + 405 * 100 + 97);
}

TEST_F(RankingKeysTest, EqualSumsRankTheLowerHorseNumberFirst) {
  const RaceContext r = Race(Params("05", "芝1600"_sj));
  EntryValues a = Figured(), b = Figured();
  a.Umaban = 4;
  b.Umaban = 12;
  const RankKeys64 ka = RegularRankKeys(r, a), kb = RegularRankKeys(r, b);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(ka[k] - kb[k], 8) << "key " << k;
}

TEST_F(RankingKeysTest, KeyTwoWithOddsAndTheHitRateMode) {
  UseOdds = true;
  EntryValues e = Figured();
  e.OddsValue = 5;
  e.Col24Value = 1;
  const int s = 70 + 5 + 1;
  const RaceContext jra = Race(Params("05", "芝1600"_sj));
  EXPECT_EQ(RegularRankKeys(jra, e)[2], s * 1000 + 1000 - 3);

  HitRateMode = true;
  struct Case {
    int popularity;
    std::int64_t key2;
  } cases[] = {{1, 250}, {2, 200}, {3, 150}, {4, 100}, {5, 50}, {6, 0}, {17, 0}, {0, s * 1000 + 997}};
  for (const Case& c : cases) {
    e.Popularity = c.popularity;
    EXPECT_EQ(RegularRankKeys(jra, e)[2], c.key2) << "popularity " << c.popularity;
  }
  // Off the JRA courses key 2 keeps its figure form, whatever the popularity.
  e.Popularity = 1;
  // T2 = 6 + 10 + Col24Value 1.
  EXPECT_EQ(RegularRankKeys(Race(Params("30", "ダ1400"_sj)), e)[2], 390LL * 1000000 + 377 * 1000 + 367 * 100 + 97);
}

TEST_F(RankingKeysTest, KeyTwoMarksDownAHorseAboveItsBestWeight) {
  UseOdds = true;
  UseBodyWeight = true;
  EntryValues e = Figured();
  e.TodayBodyWeight = 500;
  e.MaxBodyWeight = 488;  // 12 kg above the heaviest run
  e.LastRunBodyWeight = 470;
  e.LastRunJyoCD = 5;
  e.PastRunCount = 1;
  const std::int64_t plain = 70 * 1000 + 997, heavier = (70 - 120) * 1000 + 997;

  // A young horse's second start on turf.
  EXPECT_EQ(RegularRankKeys(Race(Params("05", "芝1600"_sj, "005", "", "11")), e)[2], heavier);
  EXPECT_EQ(e.WeightVsMax, 12);
  EXPECT_EQ(e.WeightChange, 30);
  EXPECT_EQ(RegularRankKeys(Race(Params("05", "ダ1600"_sj, "005", "", "11")), e)[2], plain);
  // An older horse: only when its last run was its heaviest, after four runs or more.
  const RaceContext older = Race(Params("05", "芝1600"_sj, "005", "", "13"));
  EXPECT_EQ(RegularRankKeys(older, e)[2], plain);
  e.PastRunCount = 4;
  e.LastRunBodyWeight = 488;
  EXPECT_EQ(RegularRankKeys(older, e)[2], heavier);
  UseBodyWeight = false;
  EXPECT_EQ(RegularRankKeys(older, e)[2], plain);

  // Without a last-run course: 10 kg gained since the last run, or 10 kg above the heaviest without one.
  UseBodyWeight = true;
  const RaceContext dirt = Race(Params("05", "ダ1600"_sj));
  e.LastRunJyoCD = 0;
  e.LastRunBodyWeight = 491;
  EXPECT_EQ(RegularRankKeys(dirt, e)[2], plain);
  e.LastRunBodyWeight = 490;
  EXPECT_EQ(RegularRankKeys(dirt, e)[2], heavier);
  e.LastRunBodyWeight = 0;
  e.MaxBodyWeight = 490;
  EXPECT_EQ(RegularRankKeys(dirt, e)[2], (70 - 100) * 1000 + 997);
  e.MaxBodyWeight = 491;
  EXPECT_EQ(RegularRankKeys(dirt, e)[2], plain);
}

TEST_F(RankingKeysTest, FirstTimeStartersAndTheMaidenBlend) {
  const RaceContext r = Race(Params("05", "ダ1200"_sj, "703", "", "12"));
  EntryValues e = Figured();
  e.DebutOddsMode = true;
  e.DebutOddsFigure = 60;
  e.Odds = 12.3;
  RankKeys64 k = RegularRankKeys(r, e);
  EXPECT_EQ(k[1], 360LL * 1001100 + 97);
  EXPECT_EQ(k[2], (487 + 65) * 1000 + 997);  // 500 - 12.3 cut to 487
  EXPECT_EQ(k[3], (70 + 300 + 14) * 1000 + 97);

  e.DebutFavouriteFlag = 500;
  EXPECT_EQ(RegularRankKeys(r, e)[1], 500000100 - 3);

  // The blend: average place 2.5 gives v = 78 - 4 = 74.
  EntryValues b = Entry();
  b.Umaban = 3;
  b.AltFigure = b.Fig3 = b.Fig8 = 50;
  b.RestPts = 0;
  b.AvgPlaceX10 = 25;
  b.CoursePlacingsPts = 9;  // not a term of the blend
  const std::int64_t f = 374LL * 1001100 + 97, k1 = 350LL * 1000000 + 350 * 1000 + 350 * 100 + 97;
  EXPECT_EQ(RegularRankKeys(r, b)[1], (f + k1) / 2);
  b.AltFigure = 100;  // the figures above the placing: key 1 keeps them
  EXPECT_EQ(RegularRankKeys(r, b)[1], k1 + 50LL * 1000000);
  // Only in maiden races of two- and three-year-olds (11, 12) with placings.
  b.AltFigure = 50;
  EXPECT_EQ(RegularRankKeys(Race(Params("05", "ダ1200"_sj, "703", "", "13")), b)[1], k1 + 9LL * 1001100);
  b.AvgPlaceX10 = 0;
  EXPECT_EQ(RegularRankKeys(r, b)[1], k1 + 9LL * 1001100);
}

TEST_F(RankingKeysTest, KeysBeyondThe32BitRangeClampInsteadOfWrapping) {
  EXPECT_EQ(ClampRankKey(0), 0);
  EXPECT_EQ(ClampRankKey(-150), -150);
  EXPECT_EQ(ClampRankKey(2147483647LL), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(ClampRankKey(2147483648LL), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(ClampRankKey(-2147483649LL), std::numeric_limits<std::int32_t>::min());

  evaltest::FillSet("frTest", std::vector<evaltest::TableEntry>(2));
  RaceContext r = PrepareRaceEvaluation(Params("05", "芝1600"_sj));
  EntryValues e = Figured();
  e.Index = 1;
  e.MainFigure = 3000;  // A = 3326: key 0 near 3.3e9
  e.Fig2 = -3000;       // key 3 near -2.6e6 stays; key 5 is the figure
  ComposeRankingKeys(r, e);
  EXPECT_EQ(OtherCardRankKeys[0][1], std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(OtherCardRankKeys[3][1], (-3000 + 300 + 14) * 1000 + 97);
  EXPECT_EQ(OtherCardRankKeys[5][1], -3000);
  EXPECT_EQ(OtherCardRankKeys[0][0], 0);  // other entries untouched
  EXPECT_EQ(e.RankKeys[0], std::numeric_limits<std::int32_t>::max());

  e.MainFigure = -3000;
  ComposeRankingKeys(r, e);
  EXPECT_EQ(OtherCardRankKeys[0][1], std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace kelto
