// Going, odds and race-history terms of the race evaluation, and the graded record at the course.
#include <map>

#include "evaluation_test_support.h"

namespace kelto::evaltest {
namespace {

using HistoryRulesTest = EvaluationTest;

// Each row runs RuleHeavyGoing on a fresh entry with the going option on, and one more run follows
// with it off. Neighbouring rows differ in few inputs so that a shifted bound shows up: at course
// 06 on ダ1800, position 9.0 expects -3, 8.0 expects -2 and 6.9 expects 0.
TEST_F(HistoryRulesTest, HeavyGoingPoints) {
  struct Case {
    const char* jyo;
    std::string course;
    std::string going;
    const char* jyoken;
    std::string pace;
    const char* position;
    // In tenths of a second, as PaceAvg3FValue is. The first row's 350 against 360 leaves the 10
    // of its note; 10 / 4 = 2.5 has to round up to 3 for -2 + 3 = 1, so RoundOff may not round
    // halves to even.
    int early;
    int points;
  } cases[] = {
      {"05", "ダ2100"_sj, "重"_sj, "005", "Ｍ"_sj, "9.5", 350, 1},  // -2 + RoundOff(10 / 4)
      {"05", "ダ2100"_sj, "重"_sj, "005", "Ｍ"_sj, "9.5", 0, -2},   // no early pace: no pace term
      {"05", "ダ1400"_sj, "重"_sj, "005", "Ｍ"_sj, "9.5", 350, 0},
      {"05", "ダ1600"_sj, "不"_sj, "005", "Ｍ"_sj, "7.0", 350, -2},
      {"05", "ダ1600"_sj, "稍"_sj, "005", "Ｍ"_sj, "9.0", 350, 0},  // dirt needs 重 or 不
      {"08", "ダ1800"_sj, "重"_sj, "005", "Ｍ"_sj, "7.0", 350, -2},
      {"09", "ダ1800"_sj, "重"_sj, "005", "Ｍ"_sj, "12.0", 350, 0},
      {"06", "ダ1800"_sj, "重"_sj, "005", "Ｍ"_sj, "9.0", 350, -3},
      {"06", "ダ1800"_sj, "重"_sj, "005", "Ｍ"_sj, "8.0", 350, -2},
      {"06", "ダ1800"_sj, "重"_sj, "005", "Ｍ"_sj, "6.9", 350, 0},
      {"06", "芝1800"_sj, "稍"_sj, "999", "Ｓ"_sj, "10.0", 350, -3},  // open turf at a slow pace
      {"05", "芝1800"_sj, "稍"_sj, "999", "Ｓ"_sj, "10.0", 350, 0},
      {"06", "芝1800"_sj, "稍"_sj, "016", "Ｓ"_sj, "10.0", 350, 0},
      {"06", "芝1800"_sj, "稍"_sj, "999", "Ｍ"_sj, "10.0", 350, 0},
      {"06", "障3000"_sj, "不"_sj, "999", "Ｓ"_sj, "12.0", 350, 0},
      {"30", "ダ1400"_sj, "不"_sj, "005", "Ｍ"_sj, "12.0", 350, 0},
  };
  UseGoingCorrection = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyo) + " " + c.position + " " + std::to_string(c.early));
    EvaluationParams p = Params(c.jyo, c.course, c.jyoken);
    p.GoingText = c.going;
    RaceContext r = Race(p);
    r.PaceClass = c.pace;
    r.PaceAvg3FValue = 360;
    EntryValues e = Entry();
    e.PositionText = c.position;  // as an unpacked entry holds it: the text and the number it reads as
    e.Position = StrToFloatDef(c.position, 0);
    e.EarlyPace = c.early;
    RuleHeavyGoing(r, e);
    EXPECT_EQ(e.HeavyGoingPts, c.points);
    // Checked for the rows that score 0 as well, so the rule has to fill PositionF even where the
    // course, going or class earns no points.
    EXPECT_DOUBLE_EQ(e.PositionF, StrToFloatDef(c.position, 0));
  }
  // The same course and going gave -3 at position 9.0 in the table, so the 0 expected at 12.0
  // comes from the switched-off option.
  UseGoingCorrection = false;
  EvaluationParams p = Params("06", "ダ1800"_sj, "005");
  p.GoingText = "重"_sj;
  EntryValues e = Entry();
  e.PositionText = "12.0";
  e.Position = 12.0;
  RuleHeavyGoing(Race(p), e);
  EXPECT_EQ(e.HeavyGoingPts, 0);
}

// The expected figure is a base less half the odds, rounded. For SyubetuCD 12 the base falls with
// the date: odds of 4.0 take off 2, so 78 comes from 80 in April, 73 from 75 between 0501 and
// 0607, and 71 from 73 from 0608 on.
TEST_F(HistoryRulesTest, DebutOddsFigure) {
  struct Case {
    bool use_odds;
    const char* jyoken;
    const char* syubetu;
    const char* month_day;
    int past_runs;
    // Both ends of the accepted odds are covered: 12.0 still gives a figure, while 12.5 and 0.9
    // leave the mode off.
    double odds;
    bool mode;
    int figure;
  } cases[] = {
      {true, "703", "13", "0515", 0, 4.0, true, 73},   // RoundOff(75 - 2)
      {true, "703", "13", "0515", 0, 12.0, true, 69},
      {true, "703", "13", "0515", 0, 12.5, false, 55},  // off: the figure keeps what it held
      {true, "703", "13", "0515", 0, 0.9, false, 55},
      {true, "703", "11", "0515", 0, 5.0, true, 76},   // RoundOff(78 - 2.5)
      {true, "703", "12", "0401", 0, 4.0, true, 78},
      {true, "703", "12", "0430", 0, 4.0, true, 78},
      {true, "703", "12", "0501", 0, 4.0, true, 73},
      {true, "703", "12", "0607", 0, 4.0, true, 73},
      {true, "703", "12", "0608", 0, 4.0, true, 71},
      {true, "703", "12", "0501", 1, 4.0, false, 55},
      {true, "005", "12", "0501", 0, 4.0, false, 55},
      {false, "703", "12", "0501", 0, 4.0, false, 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyoken) + " " + c.syubetu + " " + c.month_day + " " + std::to_string(c.odds));
    // Set again for each row because the option lives outside the entry and would otherwise carry
    // over from the row before.
    UseOdds = c.use_odds;
    const RaceContext r = Race(Params("05", "ダ1400"_sj, c.jyoken, "", c.syubetu, c.month_day));
    EntryValues e = Entry();
    e.PastRunCount = c.past_runs;
    e.Odds = c.odds;
    // A marker value. No row that turns the mode on expects 55, so a figure the rule left alone
    // can be told from one it wrote.
    e.DebutOddsFigure = 55;
    RuleDebutOdds(r, e);
    EXPECT_EQ(e.DebutOddsMode, c.mode);
    EXPECT_EQ(e.DebutOddsFigure, c.figure);
  }
}

// The penalty grows with the amount by which MainFigure exceeds Col35Fig1, and the gap needed
// depends on the class. With JyokenCD 999 a gap of 9 costs 4 and a gap of 5 nothing; with 016 a
// gap of 9 costs 3 and a gap of 7 nothing.
TEST_F(HistoryRulesTest, Col35GapPoints) {
  struct Case {
    std::string course;
    const char* jyoken;
    const char* syubetu;
    const char* jyuryo;
    const char* kigo;
    // The -150 in the last row stands for a missing figure. Taken as a number it would make a gap
    // of 245 and a penalty of -245 / 2, truncated to -122, where 0 is expected.
    int main, col35, points;
  } cases[] = {
      {"芝1600"_sj, "999", "13", "3", "000", 95, 86, -4},  // (86 - 95) / 2 = -4.5 truncated
      {"芝1600"_sj, "999", "13", "3", "000", 96, 86, -5},
      {"芝1600"_sj, "999", "13", "3", "000", 91, 86, 0},   // a gap of 5 is not enough
      {"芝1600"_sj, "016", "13", "3", "000", 95, 86, -3},
      {"芝1600"_sj, "016", "13", "3", "000", 93, 86, 0},
      {"芝1600"_sj, "999", "13", "3", "020", 95, 86, 0},   // fillies and mares only
      {"芝1600"_sj, "999", "13", "1", "000", 95, 86, 0},   // handicap
      {"芝1600"_sj, "999", "12", "3", "000", 95, 86, 0},
      {"芝1000"_sj, "999", "14", "3", "000", 95, 86, 0},   // turf window starts at 1001 m
      {"ダ1000"_sj, "999", "14", "3", "000", 95, 86, -4},
      {"ダ2200"_sj, "999", "14", "3", "000", 95, 86, 0},
      {"芝2200"_sj, "999", "14", "3", "000", 95, -150, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyoken) + " " + c.syubetu + " " + std::to_string(c.main));
    EvaluationParams p = Params("05", c.course, c.jyoken, "", c.syubetu);
    // Weight type and sex condition have no argument in this call of Params, so they are filled in
    // on p before Race builds the context from it.
    p.JyuryoCD = c.jyuryo;
    p.KigoCD = c.kigo;
    const RaceContext r = Race(p);
    EntryValues e = Entry();
    e.MainFigure = c.main;
    e.Col35Fig1 = c.col35;
    RuleCol35Gap(r, e);
    EXPECT_EQ(e.Col35GapPts, c.points);
  }
}

// Two things are checked: the mark is the source's answer for a race of grade A, and for grade B
// the source is not asked at all. The fake source writes down horse and course, which shows
// whether it was called and with what.
TEST_F(HistoryRulesTest, DistanceAptitudeMarkOnlyInG1Races) {
  EvaluationSources s;
  std::string asked;
  // The lambda keeps a reference to the local string, so this source must not be called once the
  // test has returned.
  s.horse_distance_aptitude = [&asked](std::string_view, std::string_view, std::string_view, std::string_view,
                                       std::string_view course, std::string_view ketto, std::string_view) {
    asked = std::string(ketto) + " " + std::string(course);
    return -3;
  };
  SetEvaluationSources(s);
  EntryValues e = Entry();
  e.KettoNum = "2019100001";
  RuleDistanceAptitudeMark(Race(Params("05", "芝2400"_sj, "999", "A")), e);
  EXPECT_EQ(e.DistanceAptitudeMark, -3);
  EXPECT_EQ(asked, "2019100001 " + "芝2400"_sj);
  // Without the reset, the text from the first call would still be there and the last check could
  // not tell whether the source was asked again.
  asked.clear();
  RuleDistanceAptitudeMark(Race(Params("05", "芝2400"_sj, "999", "B")), e);
  // The entry still held -3 from the grade A call, so the rule has to write the 0 itself; merely
  // returning early would fail here.
  EXPECT_EQ(e.DistanceAptitudeMark, 0);
  EXPECT_EQ(asked, "");
}

TEST_F(HistoryRulesTest, StraightThousandMetresOfCourseFour) {
  // 1勝クラス: a male drawn 12 whose last run was on turf and whose weight changed by 6 takes PaceFigure.
  const RaceContext r = Race(Params("04", "芝1000"_sj, "005"));
  // Returns the whole entry after the rule has run, so that a call can check either the figure or
  // the weight change. Each call starts from a fresh entry, and no result leaks into the next.
  const auto run = [&](int umaban, int early, const char* sex, int today) {
    EntryValues e = Entry();
    // The comparison goes through std::string so that the text is compared; two const char* values
    // would compare addresses.
    e.SexText = sex == std::string("female") ? "牝"_sj : "牡"_sj;
    e.Umaban = umaban;
    e.EarlyPace = early;
    e.Position = 5.0;
    e.TodayBodyWeight = today;
    e.LastRunBodyWeight = 480;
    e.LastRunSurface = "芝"_sj;
    // The two figures differ so that taking over PaceFigure is visible: 80 means it replaced
    // MainFigure, 70 means it did not.
    e.MainFigure = 70;
    e.PaceFigure = 80;
    RuleStraightSprint(r, e);
    return e;
  };
  // The change is 486 - 480 = 6, which a male may have; 491 gives 11 and keeps the old figure, as
  // does a female's 489 - 480 = 9.
  EXPECT_EQ(run(12, 350, "male", 486).MainFigure, 80);
  EXPECT_EQ(run(12, 350, "male", 486).WeightChange, 6);
  EXPECT_EQ(run(3, 350, "male", 486).MainFigure, 70);  // 350 tenths is not below the number 35.5
  EXPECT_EQ(run(3, 35, "male", 486).MainFigure, 80);
  EXPECT_EQ(run(12, 350, "male", 491).MainFigure, 70);    // 11 kg
  EXPECT_EQ(run(12, 350, "female", 489).MainFigure, 70);  // 9 kg for a female

  // Open race: the early pace is compared with the number 34.5, so any recorded pace counts as slow.
  const RaceContext open = Race(Params("04", "芝1000"_sj, "999", "C"));
  EntryValues o = Entry();
  o.Umaban = 3;
  o.EarlyPace = 330;
  o.Position = 5.0;
  o.MainFigure = 70;
  o.PaceFigure = 80;
  RuleStraightSprint(open, o);
  EXPECT_EQ(o.CoursePositionPts, -3);
  EXPECT_EQ(o.MainFigure, 80);

  // 3勝クラス and other courses: nothing.
  EntryValues t = Entry();
  t.MainFigure = 70;
  t.PaceFigure = 80;
  // A body weight is given so that a change worked out for this class would show. The expected 0
  // means the rule leaves WeightChange alone outside the classes it handles.
  t.TodayBodyWeight = 500;
  RuleStraightSprint(Race(Params("04", "芝1000"_sj, "016")), t);
  EXPECT_EQ(t.MainFigure, 70);
  EXPECT_EQ(t.WeightChange, 0);
  RuleStraightSprint(Race(Params("04", "芝1200"_sj, "005")), t);
  EXPECT_EQ(t.MainFigure, 70);
}

// The penalty needs several things at once: the named race, a last run in class 16 and a last run
// that was not won. The winner and the horse from an open race each break one of them and score 0.
TEST_F(HistoryRulesTest, OpenStepForNamedFilliesRaces) {
  EvaluationParams p = Params("01", "芝1800"_sj, "999", "C", "13", "0801");
  p.KigoCD = "020";
  p.Ryakusyo6 = "クイーンＳ"_sj;
  const RaceContext r = Race(p);
  EntryValues second = Entry();
  second.LastRunJyokenCD = 16;
  // Place text and place number are kept in step, so the outcome does not depend on which of the
  // two the rule reads.
  second.LastRunPlaceText = "02";
  second.LastRunPlace = 2;
  RuleOpenStep(r, second);
  EXPECT_EQ(second.OpenStepPts, -3);
  // Copied after the rule has run, so the copy already holds OpenStepPts -3. The 0 expected below
  // therefore also proves that the rule clears an old value; the same goes for from_open.
  EntryValues winner = second;
  winner.LastRunPlaceText = "01";
  winner.LastRunPlace = 1;
  RuleOpenStep(r, winner);
  EXPECT_EQ(winner.OpenStepPts, 0);
  EntryValues from_open = second;
  from_open.LastRunJyokenCD = 999;
  RuleOpenStep(r, from_open);
  EXPECT_EQ(from_open.OpenStepPts, 0);
}

// One good placing among the four is enough to avoid the -5. In grade A 7, 9, 12, 6 is penalised
// and 7, 9, 12, 5 is not; in grade B the line lies between 9 and 10. A fourth place of -1 also
// gives 0, so fewer than four placings do not count as a poor record.
TEST_F(HistoryRulesTest, GradedPlacingPoints) {
  struct Case {
    const char* grade;
    int p1, p2, p3, p4, points;
  } cases[] = {{"A", 7, 9, 12, -1, 0}, {"A", 7, 9, 12, 6, -5}, {"A", 7, 9, 12, 5, 0},
               {"B", 10, 11, 12, 13, -5}, {"B", 10, 11, 12, 9, 0}, {"C", 18, 18, 18, 18, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grade) + std::to_string(c.p4));
    EntryValues e = Entry();
    e.GradedPlace1 = c.p1;
    e.GradedPlace2 = c.p2;
    e.GradedPlace3 = c.p3;
    e.GradedPlace4 = c.p4;
    RuleGradedPlacing(Race(Params("05", "芝1600"_sj, "999", c.grade)), e);
    EXPECT_EQ(e.GradedPlacingPts, c.points);
  }
}

TEST_F(HistoryRulesTest, OpenRaceWithoutClassedLastRunLosesRestAndWeight) {
  EntryValues e = Entry();
  e.RestPts = 3;
  e.BodyWeightPts = -7;
  RuleOpenWithoutLastRun(Race(Params("05", "芝1600"_sj, "016")), e);
  EXPECT_EQ(e.RestPts, 3);
  // The same entry goes in again, still holding its points, so the zeros show that the open class
  // clears them where 016 left RestPts at 3.
  RuleOpenWithoutLastRun(Race(Params("05", "芝1600"_sj, "999")), e);
  EXPECT_EQ(e.RestPts, 0);
  EXPECT_EQ(e.BodyWeightPts, 0);
}

TEST_F(HistoryRulesTest, SameTripRepeatAndSecondRunFavourite) {
  const RaceContext r = Race(Params("05", "芝1600"_sj, "999", "C", "11", "1101"));
  EntryValues e = Entry();
  e.LastRunDistance = 1600;
  e.LastRunSurface = "芝"_sj;
  e.LastRunGradeCD = "_";
  e.LastRunJyokenCD = 999;
  e.LastRunPlace = 1;
  // In tenths of a second, negative for a win: -3 is a win by 0.3 s. That is enough at course 05
  // but, not being more than 0.3 s, fails at course 01.
  e.LastRunTimeDiff = -3;
  e.LastRunJyoCDText = "05";
  e.PastRunCount = 1;
  e.Odds = 3.0;
  RuleSameTripRepeat(r, e);
  EXPECT_EQ(e.SameTripRepeatPts, 2);
  EXPECT_EQ(e.SecondRunFavouritePts, 4);
  e.LastRunJyoCDText = "01";  // away from the main courses the win must be by more than 0.3 s
  // The rule is run again on an entry that already has its points. It must bring them back to 0
  // when a condition no longer holds, here from 4 and further down from 2.
  RuleSameTripRepeat(r, e);
  EXPECT_EQ(e.SecondRunFavouritePts, 0);
  e.LastRunDistance = 1800;
  RuleSameTripRepeat(r, e);
  EXPECT_EQ(e.SameTripRepeatPts, 0);
}

// A horse's race index and runner lines held in memory.
void UseRunnerLines(const std::string& index, const std::map<std::string, std::map<std::string, std::string>>& lines) {
  // Three lookups that work as a chain: the index lists the horse's races, a race's date and
  // course find its runner line, and the line yields its fields. The lambdas hold copies of index
  // and lines because they are called after this function has returned.
  EvaluationSources s;
  s.horse_race_index = [index](std::string_view ketto) {
    return ketto == "2019100001" ? index : std::string();
  };
  s.find_runner_line_of_day = [lines](std::string_view year, std::string_view month_day, std::string_view jyo,
                                      std::string_view ketto) {
    // Year, month and day, and course make ten characters, the same form as one entry of the
    // index. The key itself serves as the "line", and runner_field looks it up in the same map.
    const std::string key = std::string(year) + std::string(month_day) + std::string(jyo);
    return lines.count(key) && ketto == "2019100001" ? key : std::string();
  };
  s.runner_field = [lines](std::string_view line, std::string_view field) {
    const auto it = lines.find(std::string(line));
    if (it == lines.end()) return std::string();
    const auto f = it->second.find(std::string(field));
    return f == it->second.end() ? std::string() : f->second;
  };
  SetEvaluationSources(s);
}

TEST_F(HistoryRulesTest, GradedRecordAtCourse) {
  // A runner line with the four fields these tests supply. The distance is the same 1600 for all
  // runs, so only track, grade, placing, date and course decide what is counted.
  const auto run = [](const char* track, const char* grade, const char* place) {
    return std::map<std::string, std::string>{
        {"TrackCD", track}, {"Kyori", "1600"}, {"GradeCD", PadRight(grade, 1)}, {"KakuteiJyuni", place}};
  };
  // The index also names 2024030305, for which the map has no line, so the lookup returns an empty
  // text and the run has to be skipped.
  UseRunnerLines("2024060205" "2024050505" "2024042805" "2024041405" "2024033105" "2024032405" "2024031709"
                 "2024031005" "2024030305",
                 {
                     {"2024060205", run("11", "A", "01")},  // on or after the race day
                     {"2024050505", run("11", "A", "01")},
                     {"2024042805", run("17", "B", "04")},
                     {"2024041405", run("11", "C", "00")},  // no placing: counted nowhere
                     {"2024033105", run("11", "A", "03")},
                     {"2024032405", run("23", "A", "01")},  // dirt
                     {"2024031709", run("11", "A", "01")},  // another course
                     {"2024031005", run("11", "D", "02")},  // GradeCD D
                 });
  // Counts of first, second, third and lower placings, each left-aligned in three characters. For
  // turf before 0601 the win of 0505, the third of 0331 and the fourth of 0428 remain, hence 1, 0,
  // 1, 1.
  const std::string record = GetGradedRecordAtCourse("2024", "0601", "05", "芝1600"_sj, "2019100001");
  EXPECT_EQ(record, "1  0  1  1  ");
  EXPECT_EQ(record.size(), 12u);
  // With a dirt course the selection turns round: only the win of 20240324, on track 23, is left.
  EXPECT_EQ(GetGradedRecordAtCourse("2024", "0601", "05", "ダ1600"_sj, "2019100001"), "1  0  0  0  ");
  // A horse without an index still gets the full twelve characters with four zeros, not an empty
  // text.
  EXPECT_EQ(GetGradedRecordAtCourse("2024", "0601", "05", "芝1600"_sj, "2019100002"), "0  0  0  0  ");
}

// Twelve wins need two digits. The number takes over one of the padding blanks, "12 " in place of
// "1  ", so the following counts stay in their columns.
TEST_F(HistoryRulesTest, GradedRecordCountsPastNineAsWideNumbers) {
  std::string index;
  std::map<std::string, std::map<std::string, std::string>> lines;
  for (int day = 1; day <= 12; ++day) {
    const std::string key = "202301" + PadLeft(std::to_string(day), 2) + "05";
    std::string key0 = key;
    // PadLeft fills with blanks, so day 1 gives "202301 105"; the loop turns it into "2023010105",
    // the form in which the lookup builds its key. Without this, days 1 to 9 would not be found.
    for (char& ch : key0)
      if (ch == ' ') ch = '0';
    // The runs are added oldest first, the reverse of the order in the test above, and all twelve
    // must still be counted.
    index += key0;
    lines[key0] = {{"TrackCD", "11"}, {"Kyori", "2000"}, {"GradeCD", "B"}, {"KakuteiJyuni", "01"}};
  }
  UseRunnerLines(index, lines);
  EXPECT_EQ(GetGradedRecordAtCourse("2024", "0601", "05", "芝2000"_sj, "2019100001"), "12 0  0  0  ");
}

}  // namespace
}  // namespace kelto::evaltest
