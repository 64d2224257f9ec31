// The frame of the race evaluation: pace forecast, pace texts, race-wide values and the unpacking of the
// runner table.
#include <string>
#include <vector>

#include "evaluation_test_support.h"

namespace kelto::evaltest {
namespace {

// A race whose RA line says turf 1600 m, with a standard first 3F of `standard` and class points `points`
// (k = 1600 / 1600 x 0.375).
void UseRaceLine(bool present, int standard, int points, std::string kyori = "1600") {
  EvaluationSources s;
  s.find_race_line = [present](std::string_view, std::string_view, std::string_view, std::string_view) {
    return present ? std::string("RA") : std::string();
  };
  s.race_field = [kyori](std::string_view line, std::string_view field) -> std::string {
    if (line.empty()) return "";
    if (field == "Kyori") return kyori;
    if (field == "TrackCD") return "11";
    if (field == "JyokenCD5") return "005";
    if (field == "SyubetuCD") return "13";
    return "";
  };
  s.standard_early_pace = [standard](std::string_view, std::string_view key) {
    return Copy(key, 1, 2) == "芝"_sj ? std::to_string(standard) : std::string("-150");
  };
  s.class_points = [points](std::string_view, std::string_view, std::string_view, std::string_view,
                            std::string_view, std::string_view, std::string_view, std::string_view) { return points; };
  SetEvaluationSources(s);
}

// Entries with these early-pace times (column 7) and positions (column 6).
void UsePaces(const std::vector<std::string>& paces, const std::vector<std::string>& positions,
              const std::string& form = "frTest") {
  std::vector<TableEntry> entries(std::max(paces.size(), positions.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i < paces.size()) entries[i].columns[7] = paces[i];
    if (i < positions.size()) entries[i].columns[6] = positions[i];
    entries[i].columns[25] = PadLeft(std::to_string(i + 1), 2);
  }
  FillSet(form, entries);
}

std::string Forecast() { return ForecastPace("frTest", "2024", "0601", "05", "11"); }

using ForecastPaceTest = EvaluationTest;

TEST_F(ForecastPaceTest, ClassBordersByDifferenceToStandard) {
  // Class points 0, so the standard is the course's own; position 5.0 moves nothing.
  struct Case {
    int standard;
    std::vector<std::string> paces;
    std::string pace_class;
  } cases[] = {
      {365, {"350"}, "HH"},           // e = 15
      {364, {"350", "351"}, "Ｈ"_sj},  // e = 13.5
      {360, {"350"}, "Ｈ"_sj},         // e = 10
      {360, {"350", "351"}, "LH"},    // e = 9.5
      {356, {"350", "351"}, "LH"},    // e = 5.5
      {355, {"350"}, "Ｍ"_sj},         // e = 5
      {345, {"350"}, "Ｍ"_sj},         // e = -5
      {345, {"350", "351"}, "LS"},    // e = -5.5
      {341, {"350", "351"}, "LS"},    // e = -9.5
      {340, {"350"}, "Ｓ"_sj},         // e = -10
      {336, {"350", "351"}, "Ｓ"_sj},  // e = -14.5
      {335, {"350"}, "SS"},           // e = -15
      {300, {"350"}, "SS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.standard) + " " + c.paces.back());
    UseRaceLine(true, c.standard, 0);
    UsePaces(c.paces, std::vector<std::string>(c.paces.size(), "5.0"));
    const std::string f = Forecast();
    EXPECT_EQ(TrimSpaces(Copy(f, 15, 2)), c.pace_class);
    EXPECT_EQ(Copy(f, 15, 2), Copy(f, 17, 2));
  }
}

TEST_F(ForecastPaceTest, FieldsRoundToSignificantDigits) {
  // Standard 355 less 8 x 0.375 = 352.0; average (349 + 350 + 350) / 3 = 349.67 -> 350.0; position 5.43 -> 5.4.
  UseRaceLine(true, 355, 8);
  UsePaces({"349", "350", "350"}, {"5.4", "5.5", "5.4"});
  EXPECT_EQ(Forecast(), "352.0350.05.4 " + "ＭＭ"_sj);

  // 350.4 also writes 350.0; a position of 10.2 writes 10.0; a class figure moves the standard by k.
  UseRaceLine(true, 355, -8, "2000");  // k = 0.46875: 355 + 3.75 = 358.75 -> 359.0
  UsePaces({"350", "350", "351", "350", "351"}, {"10.2"});
  EXPECT_EQ(Forecast(), "359.0350.010.0" + "ＭＭ"_sj);  // e = 8.35 is LH, a position of 10 slows it
}

TEST_F(ForecastPaceTest, MissingRaceLineKeepsAverageAndPosition) {
  UseRaceLine(false, 360, 0);
  UsePaces({"350", "0", "***"}, {"5.0", "", "--"});
  EXPECT_EQ(Forecast(), "-----350.05.0 ----");

  // The evaluation publishes the average while the standard and the class stay empty of values.
  EvaluateRace("frTest", "2024", "0601", "05", "11", "芝1600"_sj, "良"_sj, "", "005", "13", "000", "3", "");
  EXPECT_EQ(PaceAvg3FText, "350");
  EXPECT_EQ(PaceStd3FText, "---");
  EXPECT_EQ(PacePositionText, "5.0");
  EXPECT_EQ(PaceClassText, "--");
}

TEST_F(ForecastPaceTest, AveragePositionMovesTheClassOneStep) {
  struct Case {
    int standard;
    const char* position;
    std::string pace_class;
  } cases[] = {
      {365, "6.0", "Ｈ"_sj},  // HH one step slower
      {342, "6.0", "Ｓ"_sj},  // LS one step slower
      {340, "6.0", "Ｓ"_sj},  // Ｓ stays: the step is above 4
      {335, "6.0", "SS"},
      {358, "3.5", "Ｈ"_sj},  // LH one step faster
      {360, "3.5", "Ｈ"_sj},  // Ｈ stays: the step is below 2
      {365, "3.5", "HH"},
      {345, "3.6", "Ｍ"_sj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.standard) + " " + c.position);
    UseRaceLine(true, c.standard, 0);
    UsePaces({"350"}, {c.position});
    EXPECT_EQ(TrimSpaces(Copy(Forecast(), 15, 2)), c.pace_class);
  }
}

TEST_F(ForecastPaceTest, NoForecastWithoutPacesPositionsOrNumericKey) {
  UseRaceLine(true, 360, 0);
  UsePaces({"0", "***"}, {"5.0", "4.0"});
  EXPECT_EQ(Forecast(), "------------------");
  UsePaces({"350"}, {"--"});
  EXPECT_EQ(Forecast(), "------------------");
  UsePaces({"350"}, {"5.0"});
  EXPECT_EQ(ForecastPace("frTest", "2024", "0601", "A0", "11"), "------------------");
  // The set is chosen by the name: set A is empty here.
  EXPECT_EQ(ForecastPace("frmMain", "2024", "0601", "05", "11"), "------------------");
}

TEST_F(ForecastPaceTest, StandardWithFourDigitsShiftsLaterFields) {
  // Fields are not padded: a standard of 1000.0 pushes the average one character to the right.
  UseRaceLine(true, 1000, 0);
  UsePaces({"990"}, {"5.0"});
  EXPECT_EQ(Forecast(), "1000.0990.05.0 ＨＨ"_sj);
}

using RaceFrameTest = EvaluationTest;

TEST_F(RaceFrameTest, OffJraRaceHasNoForecast) {
  UseRaceLine(true, 360, 0);
  UsePaces({"350"}, {"5.0"});
  PaceClassText = "xx";
  const RaceContext r = PrepareRaceEvaluation(Params("30", "ダ1400"_sj));
  EXPECT_TRUE(r.OffJra);
  EXPECT_EQ(r.PaceClass, "--");
  EXPECT_EQ(r.PaceClass2, "--");
  EXPECT_EQ(r.PaceAvg3F, 0);
  EXPECT_EQ(PaceClassText, "--");
  EXPECT_EQ(PaceAvg3FText, "---");
  EXPECT_EQ(PaceStd3FText, "");
  EXPECT_EQ(PacePositionText, "");
  EXPECT_EQ(r.PacePosition, 0);
}

TEST_F(RaceFrameTest, RaceWideValuesFromParameters) {
  EvaluationParams p = Params("07", "芝2000外"_sj, "999", "B");
  p.KigoCD = "020";
  const RaceContext r = PrepareRaceEvaluation(p);
  EXPECT_EQ(r.RaceYearNum, 2024);
  EXPECT_EQ(r.RaceMonthDayNum, 601);
  EXPECT_EQ(r.JyoNum, 7);
  EXPECT_EQ(r.JyokenNum, 999);
  EXPECT_EQ(r.RaceSurface, "芝"_sj);
  EXPECT_EQ(r.RaceDistance, 2000);
  EXPECT_EQ(r.RaceCourseSide, "外"_sj);
  EXPECT_TRUE(r.LocalTrack);
  EXPECT_TRUE(r.FemaleOnlyRace);
  EXPECT_FALSE(r.OffJra);
  EXPECT_FALSE(PrepareRaceEvaluation(Params("05", "ダ____"_sj)).LocalTrack);
  EXPECT_EQ(PrepareRaceEvaluation(Params("05", "ダ____"_sj)).RaceDistance, -150);
}

TEST_F(RaceFrameTest, RaceWidePassesCountScratchedEntriesWhereTheyShould) {
  UseRaceLine(false, 0, 0);
  std::vector<TableEntry> entries(4);
  // Entry 0: a starter, first-time starter (0 runs), odds 3.5, popularity 2.
  entries[0].columns = {{25, "01"}, {8, "70"}, {7, "350"}, {28, PadRight("", 8) + "85  "},
                        {29, "480470490480" "00"}, {34, "0580_55.0"}};
  entries[0].odds = "3.5";
  entries[0].popularity = "2";
  // Entry 1: scratched, the largest horse number and figure.
  entries[1].columns = {{25, "12"}, {8, "95"}, {7, "0"}, {28, PadRight("", 8) + "99  "},
                        {29, "000000000000" "53"}, {34, "0560_57.0"}};
  entries[1].odds = "取消"_sj;
  // Entry 2: a first-time starter at the same odds as entry 0 (the first one wins), no speed.
  entries[2].columns = {{25, "03"}, {7, "***"}, {28, PadRight("", 8) + "80  "}, {29, "000000000000" "00"},
                        {34, "0000_54.0"}};
  entries[2].odds = "3.5";
  entries[2].popularity = "1";
  // Entry 3: excluded, with runs.
  entries[3].columns = {{25, "04"}, {7, "352"}, {28, PadRight("", 8) + "****"}, {29, "000000000000" "44"}};
  entries[3].odds = "除外"_sj;
  FillSet("frTest", entries);

  const RaceContext r = PrepareRaceEvaluation(Params("05", "芝1600"_sj));
  EXPECT_EQ(r.N, 4);
  EXPECT_EQ(r.MaxUmaban, 12);
  EXPECT_EQ(r.MaxUmabanText, "12");
  EXPECT_EQ(r.MaxFig8, 95);
  EXPECT_EQ(r.ZeroPaceCount, 2);  // "0" and "***"
  EXPECT_EQ(r.StarterCount, 2);
  EXPECT_EQ(r.FieldSameDistBestAvg, 83);  // (85 + 80) / 2 = 82.5, the scratched 99 left out
  EXPECT_DOUBLE_EQ(r.MinOddsValue, 3.5);
  EXPECT_DOUBLE_EQ(r.DebutMinOdds, 3.5);
  EXPECT_EQ(r.DebutFavPopularity, 2);
  EXPECT_EQ(r.FieldBestSpeedAvg, 57);  // characters 1-3: 058 and 056
  EXPECT_EQ(r.FieldBestSpeedMin, 56);
}

TEST_F(RaceFrameTest, UnpacksEveryFieldFromItsPosition) {
  UseRaceLine(false, 0, 0);
  LastRun last;
  last.name = "皐月賞"_sj;
  TableEntry t;
  t.columns = {
      {2, "81"},  {3, "79"},  {6, "7.5"}, {7, "352"}, {8, "84"},  {11, "83"}, {12, "90"},
      {13, "  77 80.5"},     {14, "82"}, {15, "***"},  {16, "2"},
      {17, "85  ****"},       {21, "080 075 -150"},  {22, "78"}, {23, "79"}, {24, "14"},
      {25, "07"},             {26, "120018001500"}, {28, "86  ****84  83  "},
      {29, "488476496484" "56"}, {30, "牝"_sj + "4 "}, {31, last.Text()},
      {32, "011208" "4" "5" "1301" + PadRight("0102", 10) + PadRight("0301050708", 10) + PadRight("", 10) +
               PadRight("02", 10) + PadRight("0101", 10) + PadRight("1009", 10)},
      {33, "345355"},         {34, "0583_55.0"},
      {35, "90  88  86  ****84  83  82  81  80  79  "},
      {36, "0203050911"},
      {38, "01234" "05678" "01111" "2"},
      {39, PadRight("", 20) + PadRight("88  -150 91", 20) + PadRight("87  86  85", 20) + PadRight("**", 20)},
  };
  t.odds = "12.3";
  t.popularity = "5";
  t.ketto_num = "2020101234";
  FillSet("frTest", {t});
  const RaceContext r = PrepareRaceEvaluation(Params("05", "芝1600"_sj, "005", "", "13", "0601"));
  const EntryValues e = UnpackEntry(r, 0);

  EXPECT_EQ(e.KettoNum, "2020101234");
  EXPECT_EQ(e.Umaban, 7);
  EXPECT_EQ(e.Popularity, 5);
  EXPECT_DOUBLE_EQ(e.Odds, 12.3);
  EXPECT_EQ(e.JockeyCode, "01234");
  EXPECT_EQ(e.PrevJockeyCode, "05678");
  EXPECT_EQ(e.TrainerTozai, "2");
  EXPECT_EQ(e.SexText, "牝"_sj);
  EXPECT_EQ(e.Age, 4);
  EXPECT_EQ(e.Fig2, 81);
  EXPECT_EQ(e.Fig3, 79);
  EXPECT_EQ(e.Fig8, 84);
  EXPECT_EQ(e.Fig11, 83);
  EXPECT_EQ(e.Fig12, 90);
  EXPECT_EQ(e.Fig13a, 77);
  EXPECT_EQ(e.Fig14, 82);
  EXPECT_EQ(e.Fig15, -150);
  EXPECT_EQ(e.RestPts, 2);
  EXPECT_EQ(e.LatestFig, 85);  // the overseas field is missing
  EXPECT_EQ(e.LatestFigRaw, -150);
  EXPECT_EQ(e.Col35Fig1, 90);
  EXPECT_EQ(e.Col35Fig4, -150);
  EXPECT_EQ(e.Col35Fig10, 79);
  EXPECT_EQ(e.BestGradedPlace, 2);
  EXPECT_EQ(e.GradedPlacingsText, "03050911");
  EXPECT_EQ(e.GradedPlace1, 3);
  EXPECT_EQ(e.GradedPlace4, 11);
  EXPECT_EQ(e.AllFig1, 88);
  EXPECT_EQ(e.AllFig2, -150);
  EXPECT_EQ(e.AllFig3, 91);
  EXPECT_EQ(e.Last3FigBest, 91);
  EXPECT_EQ(e.Last3FigSecond, 88);
  EXPECT_EQ(e.SurfaceFig1, 87);
  EXPECT_EQ(e.SurfaceFig3, 85);
  EXPECT_EQ(e.SurfDistFig1, -150);
  EXPECT_EQ(e.SurfaceBestFig, 86);
  EXPECT_EQ(e.Col28Fig4, 83);
  EXPECT_EQ(e.TodayBodyWeight, 488);
  EXPECT_EQ(e.MinBodyWeight, 476);
  EXPECT_EQ(e.MaxBodyWeight, 496);
  EXPECT_EQ(e.AvgBodyWeight, 484);
  EXPECT_EQ(e.WeighedRunCount, 5);
  EXPECT_EQ(e.PastRunCount, 6);
  EXPECT_EQ(e.LastRunYear, "2024");
  EXPECT_EQ(e.LastRunMonthDay, "0505");
  EXPECT_EQ(e.LastRunJyoCD, 5);
  EXPECT_EQ(e.LastRunName, "皐月賞"_sj);
  EXPECT_EQ(e.LastRunJyokenCD, 5);
  EXPECT_EQ(e.LastRunGradeCD, "_");
  EXPECT_EQ(e.LastRunSyubetuCD, "13");
  EXPECT_EQ(e.LastRunPlaceText, "01");
  EXPECT_EQ(e.LastRunPlace, 1);
  EXPECT_EQ(e.LastRunTimeDiff, -3);
  EXPECT_EQ(e.LastRunBodyWeight, 480);
  EXPECT_EQ(e.LastRunInterval, 35);
  EXPECT_EQ(e.Age2, 4);
  EXPECT_EQ(e.LastRunSurface, "芝"_sj);
  EXPECT_EQ(e.LastRunDistance, 1600);
  EXPECT_EQ(e.LastRunTime, 1343);
  EXPECT_EQ(e.LastRunLast3F, 345);
  EXPECT_EQ(e.LastRunPlace2, 2);
  EXPECT_EQ(e.LastRunTimeDiff2, 2);
  EXPECT_EQ(e.LastRunFigure, 88);
  EXPECT_EQ(e.LastRunCorner2, 3);
  EXPECT_EQ(e.LastRunCorner4, 1);
  EXPECT_EQ(e.LastRunGoingText, "良"_sj);
  EXPECT_EQ(e.BestPlace, 1);
  EXPECT_EQ(e.WorstPlace, 12);
  EXPECT_EQ(e.AvgPlaceX10, 84);
  EXPECT_EQ(e.PlaceCount, 5);
  EXPECT_EQ(e.SameDistWorstPlace, 13);
  EXPECT_EQ(e.SameDistBestPlace, 1);
  EXPECT_EQ(e.PlaceList1, "0102");
  EXPECT_EQ(e.PlaceList1Item2, 2);
  EXPECT_EQ(e.PlaceList1Item3, 99);
  EXPECT_EQ(e.PlaceList2Item5, 8);
  EXPECT_EQ(e.PlaceList3Item1, 99);
  EXPECT_EQ(e.PlaceList6Item2, 9);
  EXPECT_EQ(e.BestLast3FSurface, 345);
  EXPECT_EQ(e.BestSpeed, 58);  // characters 1-3 of the speed
  EXPECT_DOUBLE_EQ(e.FutanKg, 55.0);
  EXPECT_EQ(e.MinDistance, 1200);
  EXPECT_EQ(e.MaxDistance, 1800);
  EXPECT_EQ(e.AvgDistance, 1500);
  EXPECT_EQ(e.DistLow, 800);
  EXPECT_EQ(e.DistHigh, 2200);
  EXPECT_DOUBLE_EQ(e.Position, 7.5);
  EXPECT_EQ(e.EarlyPace, 0);  // read by the pace rules
  EXPECT_EQ(e.Col24Value, 14);
  EXPECT_EQ(e.Fig21a, 80);
  EXPECT_EQ(e.Fig21b, 75);
  EXPECT_EQ(e.Fig21c, -150);
  EXPECT_EQ(e.Fig22, 78);
  EXPECT_EQ(e.Fig23, 79);
  EXPECT_EQ(e.RestDays, 27);  // 5 May to 1 June
  EXPECT_FALSE(e.LayoffBeforeLast);
  EXPECT_EQ(e.ClassChange, 0);
  EXPECT_EQ(e.LastFigureChange, 3);
}

TEST_F(RaceFrameTest, OverseasFigureReplacesLatestAndOldDatesGiveNoRestDays) {
  UseRaceLine(false, 0, 0);
  LastRun last;
  last.year = "1979";
  TableEntry t;
  t.columns = {{17, "85  92  "}, {31, last.Text()}, {25, "01"}};
  FillSet("frTest", {t});
  const EntryValues e = UnpackEntry(PrepareRaceEvaluation(Params("05", "芝1600"_sj)), 0);
  EXPECT_EQ(e.LatestFig, 92);
  EXPECT_EQ(e.LatestFigRaw, 92);
  EXPECT_EQ(e.RestDays, 0);
}

TEST_F(RaceFrameTest, EvaluationOfAnEmptySetStillWritesPaceTexts) {
  UseRaceLine(true, 360, 0);
  PaceAvg3FText = "old";
  EvaluateRace("frmMain", "2024", "0601", "05", "11", "芝1600"_sj, "良"_sj, "", "005", "13", "000", "3", "");
  EXPECT_EQ(PaceAvg3FText, "---");
  EXPECT_EQ(PaceClassText, "--");
  EXPECT_EQ(PaceStd3FText, "---");
  EXPECT_EQ(PacePositionText, "----");
}

TEST_F(RaceFrameTest, FirstGroupRunsInOrderOnTheTable) {
  // Turf 1800 m, 3勝クラス: the missing exact-distance figure becomes Fig23 - 2, PaceFigure is Fig23 and it
  // caps MainFigure (Fig11); the entry's ranking keys go into the set.
  UseRaceLine(false, 0, 0);
  TableEntry t;
  t.columns = {{2, "78"}, {8, "79"}, {11, "80"}, {21, "**  **  **"}, {23, "76"}, {25, "01"}, {26, "160020001800"}};
  t.odds = "5.0";
  FillSet("frTest", {t});
  const auto result = EvaluateRaceEntries(Params("05", "芝1800"_sj, "016"));
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].Fig21a, 74);
  EXPECT_EQ(result[0].PaceFigBase, -150);
  EXPECT_EQ(result[0].PaceFigure, 76);
  EXPECT_EQ(result[0].MainFigure, 76);
  EXPECT_EQ(result[0].AltFigure, 78);
  EXPECT_EQ(result[0].OddsValue, 495);
  EXPECT_EQ(OtherCardRankKeys[0], std::vector<std::int32_t>(1, result[0].RankKeys[0]));
}

TEST_F(RaceFrameTest, FirstTimeStarterOddsFigureCarriesOverWhileItsRuleIsOff) {
  UseRaceLine(false, 0, 0);
  UseOdds = true;
  std::vector<TableEntry> entries(2);
  entries[0].columns = {{25, "01"}, {29, "000000000000" "00"}};
  entries[0].odds = "4.0";
  entries[1].columns = {{25, "02"}, {29, "000000000000" "00"}};
  entries[1].odds = "30.0";
  FillSet("frTest", entries);
  const auto result = EvaluateRaceEntries(Params("05", "ダ1400"_sj, "703", "", "12", "0515"));
  ASSERT_EQ(result.size(), 2u);
  EXPECT_TRUE(result[0].DebutOddsMode);
  EXPECT_EQ(result[0].DebutOddsFigure, 73);
  EXPECT_FALSE(result[1].DebutOddsMode);
  EXPECT_EQ(result[1].DebutOddsFigure, 73);
}

TEST_F(RaceFrameTest, ColumnsShorterThanTheSetReadAsEmptyTexts) {
  UseRaceLine(false, 0, 0);
  LastRun last;
  std::vector<TableEntry> entries(2);
  for (int i = 0; i < 2; ++i) {
    entries[i].columns = {{25, PadLeft(std::to_string(i + 1), 2)}, {31, last.Text()}};
    entries[i].odds = "5.0";
  }
  FillSet("frTest", entries);
  // A caller that sized some arrays by hand: the second entry has no last run and no odds.
  OtherCardValues[31].resize(1);
  OtherCardOdds.resize(1);
  const auto result = EvaluateRaceEntries(Params("05", "芝1600"_sj));
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].LastRunPlace, 1);
  EXPECT_DOUBLE_EQ(result[0].Odds, 5.0);
  EXPECT_EQ(result[1].Umaban, 2);
  EXPECT_EQ(result[1].LastRunPlace, 0);
  EXPECT_EQ(result[1].LastRunYear, "");
  EXPECT_EQ(result[1].OddsText, "");
  EXPECT_EQ(OtherCardRankKeys[0][1], result[1].RankKeys[0]);
}

// The rules read their fields as views of the runner table; the trimmed view and the numbers read through it
// (plain digits in place, the rest by StrToIntDef) must be exactly those of TrimSpaces and StrToIntDef,
// full-width spaces and two-byte characters at the ends included.
TEST(EvaluationTextReads, TrimmedViewsAndNumbersMatchTheCopyingTrim) {
  const std::string cases[] = {"",           " ",          "  ",          "\x81\x40",     " \x81\x40 ",
                               "12",         " 12 ",       "12\x81\x40",  "\x81\x40" "12", "\x83\x41 ",
                               "\x82\xa0\x81\x40", "\x83\x81\x40", "\x83\x81\x40 ", "1\x81",       "1\x81 ",
                               "@",          " @ ",        "-3 ",         "+7\x81\x40",   "1 2",
                               "\x81\x40\x81\x40", "\x95\x5c",     "\x81\x81\x40", " 5.5\x81\x40", "\x81\x40-0.25 ",
                               // Numbers read in place, and texts next to them that go the long way.
                               "0",          "007",        "  12",        "12  ",         "999999999",
                               " 999999999 ", "1000000000", "2147483648",  "0000000000012", "12a",
                               "1\t",        "\t1",        "- 1",         "+",            "1 \x81\x40",
                               // Texts that read as the default at once, and signed ones next to them.
                               "**",         " 12*",       "-150",        "  -5",         "x 1",
                               // Signed numbers read in place, and signs that are no number.
                               "-12 ",       " +5",        "-0",          "+007 ",        "-999999999",
                               "-1000000000", "-2147483648", " -12x",     "--1",          "-",
                               "+-1",        "-\x81\x40",  " - ",         "-12  ",        "-1-"};
  for (const std::string& s : cases) {
    SCOPED_TRACE(s);
    EXPECT_EQ(std::string(TrimSpacesView(s)), TrimSpaces(s));
    EXPECT_EQ(evalx::ReadIntTrimmed(s, -150), StrToIntDef(TrimSpaces(s), -150));
    EXPECT_EQ(evalx::ReadInt(s, -150), StrToIntDef(s, -150));
    EXPECT_EQ(evalx::ReadReal(s, -1), StrToFloatDef(TrimSpaces(s), -1));
    for (int from = 0; from <= 4; ++from)
      for (int len = -1; len <= 3; ++len) EXPECT_EQ(std::string(CopyView(s, from, len)), Copy(s, from, len));
  }
}

}  // namespace
}  // namespace kelto::evaltest
