// The named-race rotation of the race evaluation: the way a runner comes into 24 named races.
// GCC 12 reports a false -Wrestrict when a short literal is assigned to a std::string after inlining (its bug
// 105651); the assignments below are plain and safe.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
#include "second_group_test_support.h"

namespace kelto::evaltest {
namespace {

using E = EntryValues;
using NamedRaceRotationTest = EvaluationTest;

// Builds the race being evaluated. The defaults are course 05, turf 1600 m and type 13, so a case
// spells out just what its rule depends on. Class 999 and grade "A" are fixed here for each named
// race in these tests.
EvaluationParams Named(std::string name, std::string jyo = "05", std::string course = "芝1600"_sj,
                      std::string syubetu = "13") {
  EvaluationParams p = Params(std::move(jyo), std::move(course), "999", "A", std::move(syubetu));
  // The name is what selects the rotation rule. It is set on the finished params because the
  // Params call above takes no name.
  p.Ryakusyo6 = std::move(name);
  return p;
}

// The last race by name, course, surface, distance and placing.
CaseSetup Last(std::string name, int jyo, std::string surface, int distance, int place, int jyoken = 999) {
  // Captured by value because the setup runs later, from the case table, when the arguments of
  // this call are gone. Capturing by reference would leave the strings dangling.
  return [=](RaceContext&, E& e) {
    e.LastRunName = name;
    e.LastRunJyoCD = jyo;
    // The course code is needed both as a number and as two-digit text. PadLeft fills with blanks,
    // so the loop turns them into zeros: 7 becomes " 7" and then "07", while 10 stays "10".
    std::string jyo_cd = PadLeft(std::to_string(jyo), 2);
    for (char& c : jyo_cd)
      if (c == ' ') c = '0';
    e.LastRunJyoCDText = jyo_cd;
    LastRunAt(e, surface, distance, place);
    // Set after LastRunAt, so the class given by the caller stands whatever that helper writes.
    // The default 999 is overridden for debut (701), maiden (703) and class races.
    e.LastRunJyokenCD = jyoken;
  };
}

// Chains two setups on the same context and entry. The order matters: the second one runs last, so
// it can overwrite what the first one set. The cases use this to put the last race in first and
// then adjust single fields.
CaseSetup Then(CaseSetup first, CaseSetup second) {
  return [=](RaceContext& r, E& e) {
    first(r, e);
    second(r, e);
  };
}

const std::string kTurf = "芝"_sj;
const std::string kDirt = "ダ"_sj;

// One and the same runner is put through three race names, so a difference in points can come from
// the name alone. The course stays at the default turf 1600 m, which is neither race's distance in
// the autumn cases further down, so the choice of rule rests on the name.
TEST_F(NamedRaceRotationTest, OnlyTheFirstNamedRaceApplies) {
  // The runner is built to score under both rules: a longest trip of 1800 m costs 5 aptitude
  // points in the autumn race, and a win in the December prep race is worth 10 in the year-end
  // race. The two rules write to different fields, so the result shows which one ran.
  const CaseSetup runner = Then(Last("金鯱賞"_sj, 7, kTurf, 2000, 1), [](RaceContext&, E& e) {
    e.LastRunYear = "2023";
    e.LastRunMonthDay = "1203";
    e.SameDistBestPlace = 1;
    e.MaxDistance = 1800;
    e.Position = 5;
  });
  // With both names in the text the expected result is -5 and 0, not -5 and 10: the second match
  // must add nothing. The last case starts RotationPtsA at 9, since an expected 0 on an untouched
  // field would not show that the rule resets it.
  std::vector<RuleCase> cases = {
      {"both names: the autumn race comes first", RuleRotation, Named("天皇賞（秋）有馬記念"_sj), runner,
       {{&E::AptitudePts, -5}, {&E::JuvenileFormPts, 0}}},
      {"the year-end race alone", RuleRotation, Named("有馬記念"_sj), runner,
       {{&E::AptitudePts, 0}, {&E::JuvenileFormPts, 10}}},
      {"an unnamed race resets the rotation points", RuleRotation, Named("ＯＰ特別"_sj),
       Then(runner, [](RaceContext&, E& e) { e.RotationPtsA = 9; }),
       {{&E::RotationPtsA, 0}, {&E::JuvenileFormPts, 0}, {&E::AptitudePts, 0}}},
  };
  RunRuleCases(cases);
}

// Spring races, each checked through the last race that leads into it. Neighbouring cases mostly
// differ in one input, so that a failure points to the condition that moved.
TEST_F(NamedRaceRotationTest, SpringRaces) {
  const auto tulip = [](int place, std::string graded, std::string list, int latest = 80) {
    // The three winner cases vary one placing text at a time. Starting from "0102" and "0101" with
    // 5 points, a list of "0103" leaves 2, and graded placings of "0201" leave 0. The figure
    // defaults to 80, and the cases for a 3rd place pass their own: 88 earns 7 rotation points and
    // 87 none, while the 3 form points come either way.
    return Then(Last("チューリップ賞"_sj, 9, "芝"_sj, 1600, place), [=](RaceContext&, E& e) {
      e.GradedPlacingsText = graded;
      // Placings are two digits each without a separator, the latest first: "030101" is a 3rd
      // place after two wins.
      e.PlaceList2 = list;
      e.LatestFig = latest;
    });
  };
  // The time is text in minutes, seconds and tenths, so "1493" is 1:49.3. Fig2 is held at 91,
  // which leaves the time as the one difference between 8 points and 0.
  const auto flower = [](std::string time) {
    return Then(Last("フラワーＣ"_sj, 6, "芝"_sj, 1800, 1), [=](RaceContext&, E& e) {
      e.LastRunTimeText = time;
      e.Fig2 = 91;
    });
  };
  // The race type is "12" here and in satsuki, not the default "13". Both are lambdas so that each
  // case gets params of its own.
  const auto oka = [] { return Named("桜花賞"_sj, "09", "芝1600"_sj, "12"); };
  const auto satsuki = [] { return Named("皐月賞"_sj, "06", "芝2000"_sj, "12"); };
  // Several rules turn on placing alone. For the NHK mile, with Fig2 at 96 both times, 5th in the
  // satsuki gives +5 and 10th gives -5. For the aoba, a class winner over 2000 m gets 4 weight
  // points and a 2nd gets 0.
  std::vector<RuleCase> cases = {
      {"tulip winner unbeaten in graded races", RuleRotation, oka(), tulip(1, "0102", "0101"),
       {{&E::RotationPtsA, 5}, {&E::JuvenileFormPts, 0}}},
      {"tulip winner beaten before", RuleRotation, oka(), tulip(1, "0102", "0103"), {{&E::RotationPtsA, 2}}},
      {"tulip winner beaten in a graded race", RuleRotation, oka(), tulip(1, "0201", "0101"), {{&E::RotationPtsA, 0}}},
      {"tulip 3rd after two wins", RuleRotation, oka(), tulip(3, "0301", "030101", 88),
       {{&E::RotationPtsA, 7}, {&E::JuvenileFormPts, 3}}},
      {"tulip 3rd with a lower figure", RuleRotation, oka(), tulip(3, "0301", "030101", 87),
       {{&E::RotationPtsA, 0}, {&E::JuvenileFormPts, 3}}},
      {"tulip 5th does not reach the later alternatives", RuleRotation, oka(), tulip(5, "05", "05"),
       {{&E::RotationPtsA, 0}, {&E::JuvenileFormPts, 0}}},
      {"flower cup winner in 1:49.3", RuleRotation, oka(), flower("1493"),
       {{&E::RotationPtsA, 8}, {&E::JuvenileFormPts, 3}}},
      {"flower cup winner in 1:52.0", RuleRotation, oka(), flower("1520"), {{&E::RotationPtsA, 0}}},
      {"queen cup winner", RuleRotation, oka(), Last("クイーンＣ"_sj, 5, kTurf, 1600, 1),
       {{&E::RotationPtsA, 4}, {&E::JuvenileFormPts, 3}}},
      {"anemone runner", RuleRotation, oka(), Last("アネモネＳ"_sj, 6, kTurf, 1600, 1), {{&E::RotationPtsA, -4}}},
      {"spring stakes winner", RuleRotation, satsuki(),
       Then(Last("スプリングＳ"_sj, 6, kTurf, 1800, 1), [](RaceContext&, E& e) { e.Fig2 = 97; }),
       {{&E::RotationPtsA, 5}, {&E::JuvenileFormPts, 3}}},
      {"yayoi winner unbeaten", RuleRotation, satsuki(),
       Then(Last("弥生賞"_sj, 6, kTurf, 2000, 1), [](RaceContext&, E& e) {
         e.PlaceList2 = "010101";
         // Exactly on the limit: 89 still earns +5. The next case differs just in having 88 and
         // expects -4, so a winner who misses the figure is marked down and not merely left at 0.
         e.Fig14 = 89;
       }),
       {{&E::RotationPtsA, 5}}},
      {"yayoi winner with a low second figure", RuleRotation, satsuki(),
       Then(Last("弥生賞"_sj, 6, kTurf, 2000, 1), [](RaceContext&, E& e) {
         e.PlaceList2 = "010101";
         e.Fig14 = 88;
       }),
       {{&E::RotationPtsA, -4}}},
      {"wakaba winner", RuleRotation, satsuki(),
       Then(Last("若葉Ｓ"_sj, 9, kTurf, 2000, 1), [](RaceContext&, E& e) {
         e.GradedPlace1 = 2;
         e.Position = 6;
         // The three fields are set together, so the case pins their joint result of 5 and 7
         // points and does not show what each one contributes.
         e.Fig21a = 95;
       }),
       {{&E::RotationPtsA, 5}, {&E::JuvenileFormPts, 7}}},
      {"high figures whatever the last race", RuleRotation, satsuki(),
       Then(Last("未勝利"_sj, 6, kTurf, 2000, 1, 703), [](RaceContext&, E& e) {
         // The last race is a plain maiden (703) and not one of the prep races, so the 7 form
         // points have to come from the figures. RotationPtsA must stay 0 for the same reason.
         e.Fig15 = 96;
         e.LatestFig = 89;
       }),
       {{&E::JuvenileFormPts, 7}, {&E::RotationPtsA, 0}}},
      {"february: tokai stakes 3rd", RuleRotation, Named("フェブラリーＳ"_sj, "05", "ダ1600"_sj),
       Last("東海Ｓ"_sj, 7, kDirt, 1800, 3), {{&E::JuvenileFormPts, 4}}},
      {"takamatsunomiya: ocean stakes winner", RuleRotation, Named("高松宮記念"_sj, "07", "芝1200"_sj),
       Last("オーシャンＳ"_sj, 6, kTurf, 1200, 1), {{&E::JuvenileFormWeightPts, 2}, {&E::JuvenileFormPts, 3}}},
      {"nhk mile: mainichi hai 2nd", RuleRotation, Named("ＮＨＫマイル"_sj, "05", "芝1600"_sj, "12"),
       Then(Last("毎日杯"_sj, 9, kTurf, 1800, 2), [](RaceContext&, E& e) { e.Fig2 = 96; }), {{&E::RotationPtsA, 4}}},
      {"nhk mile: satsuki 5th", RuleRotation, Named("ＮＨＫマイル"_sj, "05", "芝1600"_sj, "12"),
       Then(Last("皐月賞"_sj, 6, kTurf, 2000, 5), [](RaceContext&, E& e) { e.Fig2 = 96; }), {{&E::RotationPtsA, 5}}},
      {"nhk mile: satsuki 10th", RuleRotation, Named("ＮＨＫマイル"_sj, "05", "芝1600"_sj, "12"),
       Then(Last("皐月賞"_sj, 6, kTurf, 2000, 10), [](RaceContext&, E& e) { e.Fig2 = 96; }),
       {{&E::RotationPtsA, -5}}},
      {"aoba: mainichi hai 3rd", RuleRotation, Named("青葉賞"_sj, "05", "芝2400"_sj, "12"),
       Last("毎日杯"_sj, 9, kTurf, 1800, 3), {{&E::JuvenileFormWeightPts, 4}}},
      {"aoba: from the satsuki", RuleRotation, Named("青葉賞"_sj, "05", "芝2400"_sj, "12"),
       Last("皐月賞"_sj, 6, kTurf, 2000, 3), {{&E::JuvenileFormWeightPts, -3}}},
      {"aoba: a class winner over 2000 m", RuleRotation, Named("青葉賞"_sj, "05", "芝2400"_sj, "12"),
       Last("１勝クラス"_sj, 5, kTurf, 2000, 1, 5), {{&E::JuvenileFormWeightPts, 4}, {&E::JuvenileFormPts, 3}}},
      {"aoba: 2nd in a class race", RuleRotation, Named("青葉賞"_sj, "05", "芝2400"_sj, "12"),
       Last("１勝クラス"_sj, 5, kTurf, 2000, 2, 5), {{&E::JuvenileFormWeightPts, 0}}},
  };
  RunRuleCases(cases);
}

// The spring race over 3200 m weighs the last race against the graded and JRA placings. A prep
// race earns points only over its expected trip: the nikkei sho gives 4 and 3 over 2500 m, but no
// rotation points over 2400 m.
TEST_F(NamedRaceRotationTest, SpringEmperorsCup) {
  // The default figure of 100 sits right on the limit. A bad graded placing costs 3 points at 100,
  // and the case that passes 101 expects 0.
  const auto runner = [](std::string graded, std::string jra_list, std::string last, int jyo, int distance,
                         int place, int latest = 100) {
    return Then(Last(last, jyo, "芝"_sj, distance, place), [=](RaceContext&, E& e) {
      e.GradedPlacingsText = graded;
      // This is the JRA list, PlaceList1, and not the PlaceList2 of the spring cases. Cases that
      // are not about a short list pass three placings: cutting "030201" to "0302" turns the osaka
      // hai result from +3 to -3.
      e.PlaceList1 = jra_list;
      e.LatestFig = latest;
    });
  };
  const auto tenno = [] { return Named("天皇賞（春）"_sj, "08", "芝3200"_sj); };
  // In the cases with a bad graded placing the 07 stands third in the text. It takes away the 3
  // form points whether the runner was 1st or 3rd last time, but the extra -3 falls on the 3rd
  // only.
  std::vector<RuleCase> cases = {
      {"nikkei sho 2nd", RuleRotation, tenno(), runner("0201", "020103", "日経賞"_sj, 6, 2500, 2),
       {{&E::RotationPtsA, 4}, {&E::JuvenileFormPts, 3}}},
      {"nikkei sho over another trip", RuleRotation, tenno(), runner("0201", "020103", "日経賞"_sj, 6, 2400, 2),
       {{&E::RotationPtsA, 0}}},
      {"hanshin daishoten winner", RuleRotation, tenno(), runner("0102", "010203", "阪神大賞典"_sj, 9, 3000, 1),
       {{&E::RotationPtsA, 4}, {&E::JuvenileFormPts, 3}}},
      {"osaka hai 3rd", RuleRotation, tenno(), runner("0302", "030201", "大阪杯"_sj, 9, 2000, 3),
       {{&E::RotationPtsA, 3}, {&E::JuvenileFormPts, 3}}},
      {"a bad graded placing, last time 3rd", RuleRotation, tenno(), runner("030107", "030101", "大阪杯"_sj, 9, 2000, 3),
       {{&E::RotationPtsA, -3}, {&E::JuvenileFormPts, 0}}},
      {"a bad graded placing, last time 1st", RuleRotation, tenno(), runner("010207", "010201", "大阪杯"_sj, 9, 2000, 1),
       {{&E::RotationPtsA, 0}, {&E::JuvenileFormPts, 0}}},
      {"a bad placing, but a figure above 100", RuleRotation, tenno(),
       runner("030107", "030101", "大阪杯"_sj, 9, 2000, 3, 101), {{&E::RotationPtsA, 0}}},
      // A JRA place list of two placings reads 20 for the third one, which counts as a bad placing.
      {"a short JRA place list", RuleRotation, tenno(), runner("0302", "0302", "大阪杯"_sj, 9, 2000, 3),
       {{&E::RotationPtsA, -3}, {&E::JuvenileFormPts, 0}}},
  };
  RunRuleCases(cases);
}

// Autumn and winter races, where much depends on the longest trip so far. A runner who has never
// gone far enough loses aptitude points: -3 in the kikuka and shuka cases, -5 in the autumn tenno
// and the keio hai juvenile.
TEST_F(NamedRaceRotationTest, AutumnRaces) {
  const auto kikuka = [] { return Named("菊花賞"_sj, "08", "芝3000"_sj, "12"); };
  // A longest trip of 2400 m keeps the distance penalty out of the cases that test the last race.
  // The case with 2200 m shows that penalty: aptitude -3 and no rotation points, even for a
  // winner.
  const auto stayer = [](RaceContext&, E& e) { e.MaxDistance = 2400; };
  std::vector<RuleCase> cases = {
      {"kobe shimbun hai", RuleRotation, kikuka(), Then(Last("神戸新聞杯"_sj, 9, kTurf, 2400, 9), stayer),
       {{&E::RotationPtsB, 3}, {&E::AptitudePts, 0}}},
      {"kyoto daishoten 5th", RuleRotation, kikuka(), Then(Last("京都大賞典"_sj, 8, kTurf, 2400, 5), stayer),
       {{&E::RotationPtsB, 8}}},
      {"kyoto daishoten 6th gives 0", RuleRotation, kikuka(),
       Then(Last("京都大賞典"_sj, 8, kTurf, 2400, 6), [&](RaceContext& r, E& e) {
         // The enclosing lambda holds stayer by reference. That is sound because the cases are run
         // before this test body returns; a setup kept for longer would need a copy.
         stayer(r, e);
         // Starting from 7 makes the expected 0 meaningful: a 6th place must write 0 over the old
         // value, where a 5th place writes 8.
         e.RotationPtsB = 7;
       }),
       {{&E::RotationPtsB, 0}}},
      {"never beyond 2200 m", RuleRotation, kikuka(),
       Then(Last("セントライト"_sj, 6, kTurf, 2200, 1), [](RaceContext&, E& e) { e.MaxDistance = 2200; }),
       {{&E::RotationPtsB, 0}, {&E::AptitudePts, -3}}},
      {"shuka: never at 2000 m", RuleRotation, Named("秋華賞"_sj, "08", "芝2000"_sj, "12"),
       Then(Last("紫苑Ｓ"_sj, 6, kTurf, 2000, 1), [](RaceContext&, E& e) { e.MaxDistance = 1800; }),
       {{&E::AptitudePts, -3}}},
      {"shuka: open 1800 m winner", RuleRotation, Named("秋華賞"_sj, "08", "芝2000"_sj, "12"),
       Then(Last("ローズＳ"_sj, 9, kTurf, 1800, 1), [](RaceContext&, E& e) { e.MaxDistance = 1800; }),
       {{&E::AptitudePts, 0}}},
      {"tenno autumn: all comers, short runs, leading", RuleRotation, Named("天皇賞（秋）"_sj, "05", "芝2000"_sj),
       Then(Last("オールカマー"_sj, 6, kTurf, 2200, 1), [](RaceContext&, E& e) {
         e.MaxDistance = 1800;
         // Position can be fractional and is low for runners near the front: 2.9 counts as leading
         // here, while the back runner of the nakayama kinpai case has 10.
         e.Position = 2.9;
       }),
       {{&E::AptitudePts, -5}, {&E::JuvenileFormWeightPts, -5}, {&E::CoursePositionPts, -4}}},
      {"mile championship: fuji stakes winner", RuleRotation, Named("マイルＣＳ"_sj, "08", "芝1600"_sj),
       Last("富士Ｓ"_sj, 5, kTurf, 1600, 1), {{&E::JuvenileFormWeightPts, 2}}},
      {"arima: kinko sho from December 2012", RuleRotation, Named("有馬記念"_sj, "06", "芝2500"_sj),
       Then(Last("金鯱賞"_sj, 7, kTurf, 2000, 3), [](RaceContext&, E& e) {
         e.LastRunYear = "2012";
         // First day on which this prep race counts. The next case is the same runner one day
         // earlier, on 1130, and gets 0 in place of 10, so year and month-day have to be compared
         // together.
         e.LastRunMonthDay = "1201";
         e.SameDistBestPlace = 5;
       }),
       {{&E::JuvenileFormPts, 10}}},
      {"arima: kinko sho before December 2012", RuleRotation, Named("有馬記念"_sj, "06", "芝2500"_sj),
       Then(Last("金鯱賞"_sj, 7, kTurf, 2000, 3), [](RaceContext&, E& e) {
         e.LastRunYear = "2012";
         e.LastRunMonthDay = "1130";
         e.SameDistBestPlace = 5;
       }),
       {{&E::JuvenileFormPts, 0}}},
      {"keio hai juvenile: never at 1400 m", RuleRotation, Named("京王杯２歳Ｓ"_sj, "05", "芝1400"_sj, "11"),
       [](RaceContext&, E& e) { e.MaxDistance = 1200; }, {{&E::AptitudePts, -5}}},
      {"nakayama kinpai: back runner from a shorter trip", RuleRotation, Named("中山金杯"_sj, "06", "芝2000"_sj),
       Then(Last("ディセンバー"_sj, 6, kTurf, 1800, 4), [](RaceContext&, E& e) {
         e.Position = 10;
         // The runner steps up from 1800 m to 2000 m and has a high figure, yet the expected
         // change is a loss of 3 course points for running from the back.
         e.MainFigure = 101;
       }),
       {{&E::CoursePositionPts, -3}}},
      {"fukushima kinen: open runner, heavy weight, old", RuleRotation, Named("福島記念"_sj, "03", "芝2000"_sj),
       Then(Last("オクトーバー"_sj, 5, kTurf, 2000, 6), [](RaceContext&, E& e) {
         e.Position = 5;
         // Weight and age are both raised in this case, so the -6 is checked as a total and does
         // not show how it is shared between them.
         e.FutanKg = 58;
         e.Age = 8;
       }),
       {{&E::JuvenileFormWeightPts, 3}, {&E::HandicapPtsA, -6}}},
  };
  RunRuleCases(cases);
}

// Summer races, many of them for juveniles with one to three runs, where the number of past runs
// decides which conditions apply. Times are whole numbers in tenths with the minute in front: 1088
// is 1:08.8 and 579 is 57.9 seconds.
TEST_F(NamedRaceRotationTest, SummerRaces) {
  // The course is a parameter because this rule also depends on the distance: the same sprinter
  // gets 7 points at 1200 m and nothing at 1000 m.
  const auto kitakyushu = [](std::string course) { return Named("北九州記念"_sj, "10", course); };
  // Sets surface and distance directly and gives no last race name, so the points rest on the
  // trip, age, weight and running position.
  const auto sprinter = [](RaceContext&, E& e) {
    e.LastRunSurface = "芝"_sj;
    e.LastRunDistance = 1200;
    e.Age = 5;
    e.FutanKg = 53;
    e.Position = 7;
  };
  // A debut winner at course 10. At 1200 m with figure 66 the limit lies between 1088, worth 20
  // and 20, and 1089, worth nothing. A 1000 m debut in 579 gives 16 and 16. With figures 65 and 64
  // the two fields part: 0 weight points but 16 form points.
  const auto kokura_debut = [](int distance, int time, int fig8, int fig3 = 60) {
    return Then(Last("新馬"_sj, 10, "芝"_sj, distance, 1, 701), [=](RaceContext&, E& e) {
      e.PastRunCount = 1;
      e.LastRunTime = time;
      e.Fig8 = fig8;
      e.Fig3 = fig3;
    });
  };
  // Six integers in a row, so a swapped pair still compiles: class, placing, course, distance,
  // rest days, weight change. A winner 20 heavier after 20 days gets 7 and 3 points, but one 13
  // heavier after 14 days gets no weight points.
  const auto shion = [](int jyoken, int place, int jyo, int distance, int rest, int weight_change) {
    return Then(Last("１勝クラス"_sj, jyo, "芝"_sj, distance, place, jyoken), [=](RaceContext&, E& e) {
      e.RestDays = rest;
      e.WeightChange = weight_change;
      e.Position = 5;
    });
  };
  // In the shion cases a run in the oaks counts against the runner by placing: 3rd gives -5 and 0,
  // 7th gives -7 twice, and 12th gives -10 twice.
  std::vector<RuleCase> cases = {
      {"kitakyushu at 1200 m: a light-weight back runner", RuleRotation, kitakyushu("芝1200"_sj), sprinter,
       {{&E::JuvenileFormPts, 7}}},
      {"kitakyushu not at its usual distance gives nothing", RuleRotation, kitakyushu("芝1000"_sj), sprinter,
       {{&E::JuvenileFormPts, 0}, {&E::JuvenileFormWeightPts, 0}}},
      {"kitakyushu: local sprint winner with a matching figure", RuleRotation, kitakyushu("芝1200"_sj),
       Then(Last("小倉日経ＯＰ"_sj, 10, kTurf, 1200, 2, 16), [](RaceContext&, E& e) {
         e.Age = 4;
         e.LastRunTime = 1076;
         e.LatestFig = 95;
         e.FutanKg = 54;
         e.Position = 9;
       }),
       {{&E::JuvenileFormWeightPts, 5}, {&E::JuvenileFormPts, 5}}},
      {"kitakyushu: heavier, far back, high figure", RuleRotation, kitakyushu("芝1200"_sj),
       [](RaceContext&, E& e) {
         // No named last race is set here either. Compared with the sprinter above, this runner is
         // older, half a kilogram heavier and comes from 1400 m, and Fig8 is set to 98; the
         // expected result is 8 form points.
         e.LastRunSurface = "芝"_sj;
         e.LastRunDistance = 1400;
         e.Age = 6;
         e.FutanKg = 53.5;
         e.Position = 8;
         e.Fig8 = 98;
       },
       {{&E::JuvenileFormPts, 8}}},
      {"hakodate juvenile: debut figure 70", RuleRotation, Named("函館２歳Ｓ"_sj, "02", "芝1200"_sj, "11"),
       Then(Last("新馬"_sj, 2, kTurf, 1200, 1, 701), [](RaceContext&, E& e) {
         e.PastRunCount = 1;
         // 70 is the lowest figure that earns the 15 points without the sex being set; the next
         // case has 69 and gets none.
         e.LastRunFigure = 70;
       }),
       {{&E::JuvenileFormWeightPts, 15}}},
      {"hakodate juvenile: colt with 69", RuleRotation, Named("函館２歳Ｓ"_sj, "02", "芝1200"_sj, "11"),
       Then(Last("新馬"_sj, 2, kTurf, 1200, 1, 701), [](RaceContext&, E& e) {
         e.PastRunCount = 1;
         e.LastRunFigure = 69;
       }),
       {{&E::JuvenileFormWeightPts, 0}}},
      {"hakodate juvenile: filly with 68", RuleRotation, Named("函館２歳Ｓ"_sj, "02", "芝1200"_sj, "11"),
       Then(Last("新馬"_sj, 2, kTurf, 1200, 1, 701), [](RaceContext&, E& e) {
         e.PastRunCount = 1;
         e.LastRunFigure = 68;
         // The filly earns the full 15 points with 68, one below the figure that fails in the case
         // before, so the limit is lower for fillies.
         e.SexText = "牝"_sj;
       }),
       {{&E::JuvenileFormWeightPts, 15}}},
      {"leopard: dirt class winner", RuleRotation, Named("レパードＳ"_sj, "04", "ダ1800"_sj, "12"),
       Last("１勝クラス"_sj, 4, kDirt, 1800, 2, 10), {{&E::HandicapPtsA, 8}, {&E::HandicapPtsB, 8}}},
      {"sekiya: yasuda kinen 8th", RuleRotation, Named("関屋記念"_sj, "04", "芝1600外"_sj),
       Last("安田記念"_sj, 5, kTurf, 1600, 8), {{&E::JuvenileFormWeightPts, 3}}},
      {"niigata juvenile: fast debut", RuleRotation, Named("新潟２歳Ｓ"_sj, "04", "芝1600外"_sj, "11"),
       Then(Last("新馬"_sj, 4, kTurf, 1600, 1, 701), [](RaceContext&, E& e) {
         e.PastRunCount = 1;
         e.LastRunTime = 1345;
         e.BestLast3FSurface = 335;
       }),
       {{&E::JuvenileFormWeightPts, 25}, {&E::JuvenileFormPts, 20}}},
      {"niigata juvenile: leading debut winner", RuleRotation, Named("新潟２歳Ｓ"_sj, "04", "芝1600外"_sj, "11"),
       Then(Last("新馬"_sj, 4, kTurf, 1600, 1, 701), [](RaceContext&, E& e) {
         e.PastRunCount = 1;
         e.LastRunTime = 1345;
         // Same time as in the case before, but a slower last 3F (340 against 335) and a position
         // near the front. The weight points drop from 25 to 0 and the form points from 20 to 15.
         e.BestLast3FSurface = 340;
         e.Position = 1.2;
       }),
       {{&E::JuvenileFormWeightPts, 0}, {&E::JuvenileFormPts, 15}}},
      {"niigata juvenile: two runs", RuleRotation, Named("新潟２歳Ｓ"_sj, "04", "芝1600外"_sj, "11"),
       [](RaceContext&, E& e) {
         // With two past runs the rule looks at the range of trips, the placings and a figure. No
         // last race is set up, which shows that the 3 and 3 points do not need its name.
         e.PastRunCount = 2;
         e.MinDistance = 1200;
         e.MaxDistance = 1400;
         e.PlaceList1 = "0201";
         e.Fig21b = 83;
       },
       {{&E::JuvenileFormWeightPts, 3}, {&E::JuvenileFormPts, 3}}},
      {"kokura juvenile: fast 1200 m debut", RuleRotation, Named("小倉２歳Ｓ"_sj, "10", "芝1200"_sj, "11"),
       kokura_debut(1200, 1088, 66), {{&E::JuvenileFormWeightPts, 20}, {&E::JuvenileFormPts, 20}}},
      {"kokura juvenile: 1:08.9", RuleRotation, Named("小倉２歳Ｓ"_sj, "10", "芝1200"_sj, "11"),
       kokura_debut(1200, 1089, 66), {{&E::JuvenileFormWeightPts, 0}, {&E::JuvenileFormPts, 0}}},
      {"kokura juvenile: 1000 m debut", RuleRotation, Named("小倉２歳Ｓ"_sj, "10", "芝1200"_sj, "11"),
       kokura_debut(1000, 579, 66), {{&E::JuvenileFormWeightPts, 16}, {&E::JuvenileFormPts, 16}}},
      {"kokura juvenile: figure 65", RuleRotation, Named("小倉２歳Ｓ"_sj, "10", "芝1200"_sj, "11"),
       kokura_debut(1200, 1096, 65, 64), {{&E::JuvenileFormWeightPts, 0}, {&E::JuvenileFormPts, 16}}},
      {"kokura juvenile: two runs, maiden winner", RuleRotation, Named("小倉２歳Ｓ"_sj, "10", "芝1200"_sj, "11"),
       Then(Last("未勝利"_sj, 10, kTurf, 1200, 1, 703), [](RaceContext&, E& e) {
         e.PastRunCount = 2;
         e.Fig8 = 82;
         e.PlaceList1 = "0102";
       }),
       {{&E::JuvenileFormWeightPts, 5}, {&E::JuvenileFormPts, 5}}},
      {"kokura juvenile: three runs, beaten", RuleRotation, Named("小倉２歳Ｓ"_sj, "10", "芝1200"_sj, "11"),
       Then(Last("フェニックス"_sj, 10, kTurf, 1200, 2), [](RaceContext&, E& e) { e.PastRunCount = 3; }),
       {{&E::JuvenileFormWeightPts, -5}, {&E::JuvenileFormPts, -3}}},
      {"sapporo juvenile: debut winner over 1800 m", RuleRotation, Named("札幌２歳Ｓ"_sj, "01", "芝1800"_sj, "11"),
       Then(Last("新馬"_sj, 1, kTurf, 1800, 1, 701), [](RaceContext&, E& e) {
         e.MaxDistance = 1800;
         e.Fig21a = 61;
       }),
       {{&E::JuvenileFormWeightPts, 12}, {&E::JuvenileFormPts, 7}}},
      {"sapporo juvenile: open race 2nd", RuleRotation, Named("札幌２歳Ｓ"_sj, "01", "芝1800"_sj, "11"),
       Last("コスモス賞"_sj, 1, kTurf, 1800, 2), {{&E::JuvenileFormWeightPts, 3}, {&E::JuvenileFormPts, 3}}},
      {"radio nikkei: class winner at 05", RuleRotation, Named("ラジＮＩＫ賞"_sj, "03", "芝1800"_sj, "12"),
       Then(Last("１勝クラス"_sj, 5, kTurf, 1800, 1, 5), [](RaceContext&, E& e) {
         e.LastRunSyubetuCD = "12";
         e.Fig23 = 88;
       }),
       {{&E::JuvenileFormWeightPts, 0}, {&E::JuvenileFormPts, 3}}},
      {"shion: oaks 7th", RuleRotation, Named("紫苑Ｓ"_sj, "06", "芝2000"_sj, "12"),
       Last("優駿牝馬"_sj, 5, kTurf, 2400, 7), {{&E::JuvenileFormWeightPts, -7}, {&E::JuvenileFormPts, -7}}},
      {"shion: oaks 12th", RuleRotation, Named("紫苑Ｓ"_sj, "06", "芝2000"_sj, "12"),
       Last("優駿牝馬"_sj, 5, kTurf, 2400, 12), {{&E::JuvenileFormWeightPts, -10}, {&E::JuvenileFormPts, -10}}},
      {"shion: oaks 3rd", RuleRotation, Named("紫苑Ｓ"_sj, "06", "芝2000"_sj, "12"),
       Last("優駿牝馬"_sj, 5, kTurf, 2400, 3), {{&E::JuvenileFormWeightPts, -5}, {&E::JuvenileFormPts, 0}}},
      {"shion: summer class winner at 04", RuleRotation, Named("紫苑Ｓ"_sj, "06", "芝2000"_sj, "12"),
       shion(5, 1, 4, 2000, 20, 20), {{&E::JuvenileFormWeightPts, 7}, {&E::JuvenileFormPts, 3}}},
      {"shion: back after two weeks, much heavier", RuleRotation, Named("紫苑Ｓ"_sj, "06", "芝2000"_sj, "12"),
       shion(5, 1, 4, 2000, 14, 13), {{&E::JuvenileFormWeightPts, 0}}},
      {"shion: class winner at 10 over 1800 m", RuleRotation, Named("紫苑Ｓ"_sj, "06", "芝2000"_sj, "12"),
       shion(5, 1, 10, 1800, 20, 0), {{&E::JuvenileFormWeightPts, 0}}},
      {"shion: 2nd one class up", RuleRotation, Named("紫苑Ｓ"_sj, "06", "芝2000"_sj, "12"),
       shion(10, 2, 10, 2000, 30, 0), {{&E::JuvenileFormWeightPts, 5}, {&E::JuvenileFormPts, 2}}},
  };
  RunRuleCases(cases);
}

// Goes the whole way from table text to points, where the tests above set the entry fields by
// hand. It therefore also covers the reading of the last-run text and the order in which the rules
// are applied.
TEST_F(NamedRaceRotationTest, RotationThenLaterRulesOnAFilledTable) {
  // The fillies' classic at course 09: both runners come from the anemone stakes (rotation -4); the one beaten
  // out of the first nine on the same surface without a high course figure is overwritten by the G1 rule (-5).
  EvaluationSources s;
  // Answers 0 for any horse, so that distance aptitude from the store cannot shift the points
  // compared below.
  s.horse_distance_aptitude = [](std::string_view, std::string_view, std::string_view, std::string_view,
                                 std::string_view, std::string_view, std::string_view) { return 0; };
  SetEvaluationSources(s);
  std::vector<TableEntry> entries(2);
  for (int i = 0; i < 2; ++i) {
    LastRun last;
    last.name = "アネモネＳ"_sj;
    last.jyo_cd = "06";
    last.jyoken = "999";
    last.grade = "L";
    last.syubetu = "12";
    // The placing is what separates the two entries for the rules: 3rd lies within the first nine
    // and 10th does not. The name, course, class and grade of the last race are the same for both.
    last.place = i == 0 ? "03" : "10";
    last.age = "03";
    entries[i].columns[25] = PadLeft(std::to_string(i + 1), 2);
    entries[i].columns[15] = "97";
    // The last run travels as one text in a single column. Text() has to come after the fields are
    // filled in, since a later change to last would not reach the table.
    entries[i].columns[31] = last.Text();
    entries[i].odds = "10.0";
    entries[i].popularity = std::to_string(i + 1);
  }
  // EvaluateRaceEntries receives just the race, so the entries must already be in the table set
  // when it is called.
  FillSet("frTest", entries);
  EvaluationParams p = Params("09", "芝1600"_sj, "999", "A", "12", "0407");
  p.Ryakusyo6 = "桜花賞"_sj;
  const auto result = EvaluateRaceEntries(p);
  // A fatal check, because the lines below index both results and would read past the end if an
  // entry were missing.
  ASSERT_EQ(result.size(), 2u);
  // Shows that the name survived the trip through the column text; the rotation rule for the
  // anemone depends on it.
  EXPECT_EQ(result[0].LastRunName, "アネモネＳ"_sj);
  EXPECT_EQ(result[0].RotationPtsA, -4);
  // -5 and not -9: the later rule replaces the -4 of the rotation and does not add to it. Running
  // the two in the other order would leave -4 here.
  EXPECT_EQ(result[1].RotationPtsA, -5);
}

}  // namespace
}  // namespace kelto::evaltest
