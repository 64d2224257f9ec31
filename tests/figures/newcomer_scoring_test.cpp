#include "figures/newcomer_scoring.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "evaluation_test_support.h"
#include "figures/ranking_keys.h"
#include "store/folders.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using evaltest::Entry;
namespace fs = std::filesystem;

// A count group: wins, seconds, thirds (2 digits each) and others (3 digits).
std::string Group(int w, int s, int t, int o) {
  auto digits = [](int v, std::size_t n) {
    std::string x = std::to_string(v);
    return std::string(n - x.size(), '0') + x;
  };
  return digits(w, 2) + digits(s, 2) + digits(t, 2) + digits(o, 3);
}

// Eight groups: turf total, other total, turf bands (<1500, 1500-1899, 1900+), other bands.
struct Groups {
  std::string turf = Group(0, 0, 0, 0), other = Group(0, 0, 0, 0);
  std::string turf_bands[3] = {Group(0, 0, 0, 0), Group(0, 0, 0, 0), Group(0, 0, 0, 0)};
  std::string other_bands[3] = {Group(0, 0, 0, 0), Group(0, 0, 0, 0), Group(0, 0, 0, 0)};
  std::string Text() const {
    return turf + other + turf_bands[0] + turf_bands[1] + turf_bands[2] + other_bands[0] + other_bands[1] +
           other_bands[2];
  }
};

// The same counts on both surfaces and in every band.
Groups Everywhere(const std::string& total, const std::string& band) {
  Groups g;
  g.turf = g.other = total;
  for (int b = 0; b < 3; ++b) g.turf_bands[b] = g.other_bands[b] = band;
  return g;
}

// Jockey line: short name in 1-8, code in 9-13, groups from 14.
// Pads with half-width spaces as the file holds them, keeping any full-width space of the name.
std::string Padded(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}
std::string JockeyLine(const std::string& short_name, const std::string& code, const Groups& g) {
  return Padded(short_name, 8) + code + g.Text();
}
// Sire or broodmare-sire line: name in 1-36, groups from 37.
std::string HorseLine(const std::string& name, const Groups& g) { return Padded(name, 36) + g.Text(); }

// A store of hand-made UM, CK and KS lines behind the evaluation sources: a line is its own key into the
// field table.
struct FakeLines {
  std::map<std::string, std::string> um;  // KettoNum -> line
  std::map<std::string, std::string> ck;  // KettoNum -> line
  std::map<std::string, std::string> ks;  // KisyuCode -> line
  std::map<std::string, std::map<std::string, std::string>> fields;
  int ck_reads = 0, ks_reads = 0;

  void Install() {
    EvaluationSources s;
    const auto find = [](const std::map<std::string, std::string>& m, std::string_view key) {
      const auto it = m.find(std::string(key));
      return it == m.end() ? std::string() : it->second;
    };
    const auto field = [this](std::string_view line, std::string_view name) {
      const auto it = fields.find(std::string(line));
      if (it == fields.end()) return std::string();
      const auto f = it->second.find(std::string(name));
      return f == it->second.end() ? std::string() : f->second;
    };
    s.find_horse_line = [this, find](std::string_view k) { return find(um, k); };
    s.horse_field = field;
    s.find_runner_counts_line = [this, find](std::string_view, std::string_view, std::string_view, std::string_view,
                                             std::string_view k) {
      ++ck_reads;
      return find(ck, k);
    };
    s.runner_counts_field = field;
    s.find_jockey_line = [this, find](std::string_view k) {
      ++ks_reads;
      return find(ks, k);
    };
    s.jockey_field = field;
    SetEvaluationSources(std::move(s));
  }
  void Horse(const std::string& ketto, const std::string& sire, const std::string& dam_sire) {
    um[ketto] = "UM" + ketto;
    fields["UM" + ketto] = {{"Ketto3InfoBamei1", PadRight(sire, 36)}, {"Ketto3InfoBamei5", PadRight(dam_sire, 36)}};
  }
  // Jockey counts in the distance band and at the course, turf and dirt alike (six 4-character counts each).
  void Counts(const std::string& ketto, const std::string& jockey, const std::string& distance,
              const std::string& course) {
    ck[ketto] = "CK" + ketto;
    fields["CK" + ketto] = {{"KisyuCode", jockey},         {"Kisyu_KyoriSiba", distance},
                            {"Kisyu_KyoriDart", distance}, {"Kisyu_JyoSiba", course},
                            {"Kisyu_JyoDart", course}};
  }
  void Jockey(const std::string& code, const std::string& tozai) {
    ks[code] = "KS" + code;
    fields["KS" + code] = {{"TozaiCD", tozai}};
  }
};

// Six counts of 4 characters, left-justified as stored: starts in `runs`, `top2` of them first or second.
std::string Six(int top2, int runs) {
  return PadRight(std::to_string(top2), 4) + PadRight("0", 4) + PadRight("0", 4) + PadRight("0", 4) +
         PadRight("0", 4) + PadRight(std::to_string(runs - top2), 4);
}

class NewcomerTest : public evaltest::EvaluationTest {
 protected:
  void SetUp() override {
    EvaluationTest::SetUp();
    root_ = test::MakeTestFolder("kelto_newcomer_");
    fs::create_directories(root_ / "file" / "shbdat");
    SetFolders(root_.string() + "/");
  }
  void TearDown() override {
    ResetFolders();
    fs::remove_all(root_);
    EvaluationTest::TearDown();
  }

  void WriteStats(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(root_ / "file" / "shbdat" / name, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }

  // The standard fixture of last year (2023): jockey 01234 with 4 wins and 2 seconds in 16 runs (band 2
  // wins), sire ミナモト 3 wins 1 second (band 1 + 1), broodmare sire キング 1 win in 3 runs (band 1 win).
  void WriteStandardStats() {
    WriteStats("2023sbks.txt", {JockeyLine("騎手Ａ"_sj, "01234", Everywhere(Group(4, 2, 0, 10), Group(2, 0, 0, 1)))});
    WriteStats("2023sbum.txt", {HorseLine("ミナモト"_sj, Everywhere(Group(3, 1, 0, 5), Group(1, 1, 0, 2)))});
    WriteStats("2023sbbs.txt", {HorseLine("キング"_sj, Everywhere(Group(1, 0, 0, 2), Group(1, 0, 0, 0)))});
    lines_.Horse("2021100001", "ミナモト"_sj, "キング"_sj);
  }

  static EvaluationParams Newcomer(std::string course_text, std::string jyo_cd = "05", std::string month_day = "0601",
                                   std::string syubetu_cd = "13") {
    return EvaluationParams{.FormName = "frTest",
                            .Year = "2024",
                            .MonthDay = std::move(month_day),
                            .JyoCD = std::move(jyo_cd),
                            .RaceNum = "05",
                            .CourseText = std::move(course_text),
                            .GoingText = "良"_sj,
                            .GradeCD = {},
                            .JyokenCD5 = "701",
                            .SyubetuCD = std::move(syubetu_cd),
                            .KigoCD = "000",
                            .JyuryoCD = "3",
                            .Ryakusyo6 = {},
                            .RaceLine = {},
                            .RowValues = {}};
  }

  // The entry of the standard fixture: horse number 2, jockey 01234, 55 kg.
  static EntryValues Runner() {
    EntryValues e = Entry();
    e.Umaban = 2;
    e.KettoNum = "2021100001";
    e.JockeyCode = "01234";
    e.FutanKg = 55;
    return e;
  }

  fs::path root_;
  FakeLines lines_;
};

TEST_F(NewcomerTest, ReadersTakeTheSurfaceGroupAndTheBandOfLastYear) {
  Groups g;
  g.turf = Group(1, 2, 3, 4);
  g.other = Group(5, 6, 7, 8);
  g.turf_bands[0] = Group(11, 12, 0, 0);
  g.turf_bands[1] = Group(21, 22, 0, 0);
  g.turf_bands[2] = Group(31, 32, 0, 0);
  g.other_bands[0] = Group(41, 42, 0, 0);
  g.other_bands[1] = Group(51, 52, 0, 0);
  g.other_bands[2] = Group(61, 62, 0, 0);
  WriteStats("2023sbks.txt", {JockeyLine("騎手Ｂ"_sj, "00999", Groups()), JockeyLine("騎手Ａ"_sj, "01234", g),
                              JockeyLine("騎手Ｃ"_sj, "01234", Groups())});
  // The key of the sire file is the name in characters 1-36 (full-width characters count two bytes).
  WriteStats("2023sbum.txt", {HorseLine("ミナモト"_sj, g)});
  WriteStats("2023sbbs.txt", {HorseLine("キング　"_sj, g)});

  struct Case {
    std::string course;
    std::string expected;
  } cases[] = {
      {"芝1499"_sj, "010203004111200000"}, {"芝1500"_sj, "010203004212200000"},
      {"芝1899"_sj, "010203004212200000"}, {"芝1900"_sj, "010203004313200000"},
      {"ダ1200"_sj, "050607008414200000"}, {"ダ1600"_sj, "050607008515200000"},
      {"障3000"_sj, "050607008616200000"}, {"芝"_sj, "010203004111200000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course);
    EXPECT_EQ(ReadJockeyDebutStats("2024", "01234", c.course), c.expected);  // the first matching line
    EXPECT_EQ(ReadSireDebutStats("2024", "ミナモト"_sj, c.course), c.expected);
    EXPECT_EQ(ReadDamSireDebutStats("2024", "キング"_sj, c.course), c.expected);
  }
  const DebutCounts counts = SplitDebutStats("010203004212200000");
  EXPECT_EQ(counts.Wins, 1);
  EXPECT_EQ(counts.Seconds, 2);
  EXPECT_EQ(counts.Thirds, 3);
  EXPECT_EQ(counts.Others, 4);
  EXPECT_EQ(counts.BandWins, 21);
  EXPECT_EQ(counts.BandSeconds, 22);
  EXPECT_EQ(counts.Runs(), 10);
}

TEST_F(NewcomerTest, ReadersGiveNothingWithoutFileLineOrKey) {
  WriteStats("2023sbks.txt", {JockeyLine("騎手Ａ"_sj, "01234", Everywhere(Group(1, 1, 1, 1), Group(1, 1, 0, 0))),
                              "", "   "});
  WriteStats("0sbks.txt", {JockeyLine("騎手Ａ"_sj, "01234", Everywhere(Group(2, 2, 2, 2), Group(2, 2, 0, 0)))});
  EXPECT_EQ(ReadJockeyDebutStats("2025", "01234", "芝1600"_sj), "");  // no file of 2024
  EXPECT_EQ(ReadJockeyDebutStats("2024", "05555", "芝1600"_sj), "");
  EXPECT_EQ(ReadJockeyDebutStats("2024", "", "芝1600"_sj), "");  // blank lines do not match an empty key
  EXPECT_EQ(ReadSireDebutStats("2024", "ミナモト"_sj, "芝1600"_sj), "");
  // A year that is no number reads as 1: the file of year 0.
  EXPECT_EQ(ReadJockeyDebutStats("abcd", "01234", "芝1600"_sj), "020202002020200000");
  EXPECT_EQ(SplitDebutStats("").Runs(), 0);
}

TEST_F(NewcomerTest, StandardScoreAndKeysOnTurf) {
  WriteStandardStats();
  lines_.Install();
  const RaceContext r = evaltest::Race(Newcomer("芝1600"_sj));
  const EntryValues e = Runner();
  NewcomerScore s = ScoreNewcomer(r, e);
  EXPECT_EQ(s.SireName, "ミナモト"_sj);
  EXPECT_EQ(s.DamSireName, "キング"_sj);
  EXPECT_EQ(s.JockeyScore, 3);      // (4 + 2) / 2
  EXPECT_EQ(s.JockeyBandScore, 4);  // (4 + 2 + 2 + 0) / 2
  EXPECT_EQ(s.SireScore, 3);        // (3 + 1 + 1 + 1) / 2
  EXPECT_EQ(s.DamSireScore, 1);     // (1 + 0 + 1 + 0) / 2 = 1 (half away from zero)
  EXPECT_EQ(s.JockeyGrade, 50);     // no CK line
  EXPECT_EQ(s.StandardFutan, 56);
  EXPECT_EQ(s.NewcomerBase, 56);    // 3 + 3 + 50
  EXPECT_EQ(s.LocalJockeyPts, 0);
  EXPECT_DOUBLE_EQ(s.JockeyWinRate, 4.0 / 16);
  EXPECT_DOUBLE_EQ(s.JockeyTop2Rate, 6.0 / 16);

  // W = 56 - 55 = 1, G = 50, E = 300, U = 2. Without odds key 1 takes RoundOff(1.5 x 3) = 5.
  RankKeys64 k = NewcomerRankKeys(r, e, s);
  EXPECT_EQ(k[0], (56 + 300) * 100 + 98);
  EXPECT_EQ(k[1], (10 + 50 + 300 + 5 + 3 + 1) * 100 + 98);
  EXPECT_EQ(k[2], (50 + 4 + 3) * 1000 + 998);
  EXPECT_EQ(k[3], (1 + 50 + 3 + 3 + 300) * 100 + 98);
  EXPECT_EQ(k[4], k[3]);
  EXPECT_EQ(k[5], 50);

  // With odds: key 1 takes JockeyScore itself and, the broodmare sire having run fewer than five times,
  // RoundOff(SireScore / 2) = 2 in place of its own score; odds of 10 or more come off key 0.
  UseOdds = true;
  EntryValues with_odds = e;
  with_odds.Odds = 12.3;
  with_odds.OddsValue = 9;
  s = ScoreNewcomer(r, with_odds);
  k = NewcomerRankKeys(r, with_odds, s);
  EXPECT_EQ(s.DamSireScore2, 2);
  EXPECT_EQ(k[0], (56 + 300 - 12) * 100 + 98);
  EXPECT_EQ(k[1], (10 + 50 + 300 + 3 + 3 + 2) * 100 + 98);
  EXPECT_EQ(k[2], (50 + 9) * 1000 + 998);
}

TEST_F(NewcomerTest, KeyOneByDistanceAndSurface) {
  WriteStandardStats();
  lines_.Install();
  const EntryValues e = Runner();
  struct Case {
    std::string course;
    std::int64_t key1;
  } cases[] = {
      // Turf below 1400: band score and both breeding scores; 1800 and above: 6 W, no broodmare sire.
      {"芝1200"_sj, (10 + 50 + 300 + 3 + 3 + 1) * 100 + 98},  // d = 3: JockeyBandScore (8 / 3) = 3
      {"芝1800"_sj, (6 + 50 + 300 + 5 + 3) * 100 + 98},
      // Other surfaces: RoundOff(1.5 x JockeyScore), and below 1400 2.5 x the broodmare sire's band counts.
      {"ダ1200"_sj, (3 + 50 + 300 + 3 + 3 + 10) * 100 + 98},  // JockeyScore (6 / 3) = 2, 1.5 x 2 = 3, 2.5 x 1 = 3
      {"ダ1400"_sj, (5 + 50 + 300 + 3 + 10) * 100 + 98},
      {"ダ1800"_sj, (5 + 50 + 300 + 3 + 6) * 100 + 98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course);
    const RaceContext r = evaltest::Race(Newcomer(c.course));
    NewcomerScore s = ScoreNewcomer(r, e);
    EXPECT_EQ(NewcomerRankKeys(r, e, s)[1], c.key1);
  }
}

TEST_F(NewcomerTest, JockeySumsAreDividedByThreeUpTo1300Metres) {
  WriteStats("2023sbks.txt", {JockeyLine("騎手Ａ"_sj, "01234", Everywhere(Group(2, 2, 0, 0), Group(1, 0, 0, 0)))});
  lines_.Install();
  const EntryValues e = Runner();
  NewcomerScore at1300 = ScoreNewcomer(evaltest::Race(Newcomer("ダ1300"_sj)), e);
  NewcomerScore at1301 = ScoreNewcomer(evaltest::Race(Newcomer("ダ1301"_sj)), e);
  EXPECT_EQ(at1300.JockeyScore, 1);  // 4 / 3
  EXPECT_EQ(at1301.JockeyScore, 2);  // 4 / 2
  EXPECT_EQ(at1300.JockeyBandScore, 2);  // 5 / 3
  EXPECT_EQ(at1301.JockeyBandScore, 3);  // 5 / 2 rounds up
}

TEST_F(NewcomerTest, JockeyGradeFromTheRunnerCountLine) {
  lines_.Install();
  struct Case {
    const char* name;
    std::string distance, course;
    int grade;
  } cases[] = {
      {"no CK line", "", "", 50},
      {"both rates 0.05", Six(1, 20), Six(1, 20), 55},  // below 0.1 each: RoundOff(0.05 x 100) + 50
      {"rates 0.2 and 0", Six(4, 20), Six(0, 20), 60},
      {"rates 0.3 and 0.2", Six(6, 20), Six(4, 20), 75},
      {"no starts", Six(0, 0), Six(0, 0), 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines_.ck.clear();
    if (!c.distance.empty()) lines_.Counts("2021100001", "01234", c.distance, c.course);
    EXPECT_EQ(ScoreNewcomer(evaltest::Race(Newcomer("芝1600"_sj)), Runner()).JockeyGrade, c.grade);
  }

  // Turf races read the turf counts, others the dirt counts.
  lines_.ck.clear();
  lines_.Counts("2021100001", "01234", Six(6, 20), Six(4, 20));
  lines_.fields["CK2021100001"]["Kisyu_KyoriDart"] = Six(0, 20);
  lines_.fields["CK2021100001"]["Kisyu_JyoDart"] = Six(0, 20);
  EXPECT_EQ(ScoreNewcomer(evaltest::Race(Newcomer("ダ1600"_sj)), Runner()).JockeyGrade, 50);
  const NewcomerScore turf = ScoreNewcomer(evaltest::Race(Newcomer("芝1600"_sj)), Runner());
  EXPECT_EQ(turf.JockeyGrade, 75);
  EXPECT_EQ(turf.CkJockeyCode, "01234");
  EXPECT_EQ(NewcomerSummary(turf), "20  0   0   75  ");
}

TEST_F(NewcomerTest, ChangedJockeyGetsGradeSixtyWithoutReadingCounts) {
  WriteStandardStats();
  lines_.Counts("2021100001", "01234", Six(6, 20), Six(4, 20));
  lines_.Install();
  EntryValues e = Runner();
  e.PrevJockeyCode = "01111";
  const RaceContext dirt = evaltest::Race(Newcomer("ダ1600"_sj));
  NewcomerScore s = ScoreNewcomer(dirt, e);
  EXPECT_EQ(s.JockeyGrade, 60);
  EXPECT_EQ(lines_.ck_reads, 0);
  EXPECT_EQ(s.CkJockeyCode, "");
  EXPECT_EQ(s.NewcomerBase, 0);  // not on turf with a grade of 60
  // Not a number: no change of jockey; without a CK line the grade is 50, the base 3 + 3.
  e.PrevJockeyCode = "";
  lines_.ck.clear();
  EXPECT_EQ(ScoreNewcomer(dirt, e).NewcomerBase, 6);
  EXPECT_EQ(lines_.ck_reads, 1);
}

TEST_F(NewcomerTest, NewcomerBaseOnEachSurface) {
  // JockeyScore 3, SireScore 10 (which doubles on dirt), the broodmare sire by case.
  struct Case {
    const char* name;
    std::string course;
    std::string dam_sire_group;
    bool use_odds;
    int base;
  } cases[] = {
      {"turf, no broodmare-sire score, short", "芝1600"_sj, Group(0, 0, 0, 0), false, 3 + 10 + 50 - 2},
      {"turf, no broodmare-sire score, 2000 m", "芝2000"_sj, Group(0, 0, 0, 0), false, 3 + 10 + 50 - 1},
      {"turf, strong broodmare sire", "芝1600"_sj, Group(14, 14, 0, 0), false, 3 + 10 + 50 + 2},
      {"dirt, sire 10 or more doubles", "ダ1600"_sj, Group(0, 0, 0, 0), false, 2 * 10 + 3},
      {"dirt with odds, no broodmare-sire score", "ダ1600"_sj, Group(0, 0, 0, 0), true, 2 * 10 + 3 - 1},
      {"dirt with odds, broodmare sire 10", "ダ1600"_sj, Group(10, 10, 0, 0), true, 2 * 10 + 3 + 2},
  };
  WriteStats("2023sbks.txt", {JockeyLine("騎手Ａ"_sj, "01234", Everywhere(Group(4, 2, 0, 10), Group(0, 0, 0, 0)))});
  WriteStats("2023sbum.txt", {HorseLine("ミナモト"_sj, Everywhere(Group(10, 10, 0, 5), Group(0, 0, 0, 0)))});
  lines_.Horse("2021100001", "ミナモト"_sj, "キング"_sj);
  lines_.Install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseOdds = c.use_odds;
    WriteStats("2023sbbs.txt", {HorseLine("キング"_sj, Everywhere(c.dam_sire_group, Group(0, 0, 0, 0)))});
    EXPECT_EQ(ScoreNewcomer(evaltest::Race(Newcomer(c.course)), Runner()).NewcomerBase, c.base);
  }
}

TEST_F(NewcomerTest, WeakJockeyOfTheOtherRegionLosesTwoPoints) {
  // 30 runs, 1 win, 2 in the first two: win rate and top-2 rate both low.
  WriteStats("2023sbks.txt", {JockeyLine("騎手Ａ"_sj, "01234", Everywhere(Group(1, 1, 3, 25), Group(0, 0, 0, 0)))});
  lines_.Counts("2021100001", "05678", Six(0, 10), Six(0, 10));
  lines_.Jockey("05678", "1");
  lines_.Install();
  struct Case {
    const char* jyo;
    const char* tozai;
    int pts;
  } cases[] = {{"03", "1", -2}, {"06", "1", -2}, {"07", "1", 0}, {"07", "2", -2}, {"10", "2", -2}, {"05", "2", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.jyo << " " << c.tozai);
    lines_.fields["KS05678"]["TozaiCD"] = c.tozai;
    EXPECT_EQ(ScoreNewcomer(evaltest::Race(Newcomer("芝1600"_sj, c.jyo)), Runner()).LocalJockeyPts, c.pts);
  }
  // The master is looked up by the jockey code of the CK line; without a CK line nothing is looked up.
  lines_.ck.clear();
  lines_.ks_reads = 0;
  EXPECT_EQ(ScoreNewcomer(evaltest::Race(Newcomer("芝1600"_sj, "03")), Runner()).LocalJockeyPts, 0);
  EXPECT_EQ(lines_.ks_reads, 0);
}

TEST_F(NewcomerTest, StandardWeightByDateRaceTypeAndSex) {
  lines_.Install();
  struct Case {
    const char* month_day;
    const char* syubetu;
    std::string sex;
    int weight;
  } cases[] = {
      {"0930", "11", "牡"_sj, 54}, {"0930", "12", "牝"_sj, 54}, {"0930", "12", "牡"_sj, 56},
      {"1001", "11", "牝"_sj, 54}, {"1001", "11", "牡"_sj, 55}, {"1001", "12", "牝"_sj, 55},
      {"1001", "12", "牡"_sj, 57}, {"0101", "13", "ｾﾝ"_sj, 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month_day << " " << c.syubetu);
    EntryValues e = Runner();
    e.SexText = c.sex;
    EXPECT_EQ(ScoreNewcomer(evaltest::Race(Newcomer("芝1600"_sj, "05", c.month_day, c.syubetu)), e).StandardFutan,
              c.weight);
  }
}

TEST_F(NewcomerTest, LongOddsLowerKeyOneAndDropTheOddsFromKeyTwo) {
  lines_.Install();
  UseOdds = true;
  struct Case {
    std::string course;
    double odds;
    int pts;
  } cases[] = {{"芝1600"_sj, 100, -10}, {"芝1600"_sj, 99.9, 0}, {"芝1800"_sj, 50, -5},
               {"芝1800"_sj, 49.9, 0},  {"芝1800"_sj, 100, -10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.odds);
    EntryValues e = Runner();
    e.Odds = c.odds;
    e.OddsValue = 7;
    const RaceContext r = evaltest::Race(Newcomer(c.course));
    NewcomerScore s = ScoreNewcomer(r, e);
    EXPECT_EQ(s.LongOddsPts, c.pts);
    EXPECT_EQ(NewcomerRankKeys(r, e, s)[2], (c.pts < 0 ? 50 : 57) * 1000 + 998);
  }
  UseOdds = false;
  EntryValues e = Runner();
  e.Odds = 150;
  EXPECT_EQ(ScoreNewcomer(evaltest::Race(Newcomer("芝1600"_sj)), e).LongOddsPts, 0);
}

TEST_F(NewcomerTest, MissingStatisticsLeaveGradeWeightAndOdds) {
  lines_.Horse("2021100001", "ミナモト"_sj, "キング"_sj);
  lines_.Install();
  const RaceContext r = evaltest::Race(Newcomer("芝1600"_sj));
  EntryValues e = Runner();
  e.NewcomerFutanPts = 6;
  NewcomerScore s = ScoreNewcomer(r, e);
  EXPECT_EQ(s.JockeyScore + s.SireScore + s.DamSireScore + s.JockeyBandScore, 0);
  // N = 0 + 0 + 50 - 2 = 48 below G = 50: key 0 takes their mean, E = 6 + 300.
  const RankKeys64 k = NewcomerRankKeys(r, e, s);
  EXPECT_EQ(k[0], (49 + 306) * 100 + 98);
  EXPECT_EQ(k[1], (10 + 50 + 300) * 100 + 98);
  EXPECT_EQ(k[2], 50 * 1000 + 998);
  EXPECT_EQ(k[3], (1 + 50 + 300) * 100 + 98);
  EXPECT_EQ(k[5], 50);
}

TEST_F(NewcomerTest, ComposeWritesKeysAndTheRaceCardSummary) {
  WriteStandardStats();
  lines_.Install();
  for (const std::string form : {"frmMain", "frTest"}) {
    SCOPED_TRACE(form);
    evaltest::FillSet(form, std::vector<evaltest::TableEntry>(3));
    EvaluationParams p = Newcomer("芝1600"_sj);
    p.FormName = form;
    p.JyokenCD5 = "702";
    const RaceContext r = PrepareRaceEvaluation(p);
    EntryValues e = Runner();
    e.Index = 2;
    ComposeRankingKeys(r, e);
    const RunnerTableSet set = SelectRunnerTableSet(form);
    EXPECT_EQ((*set.rank_keys)[0][2], (56 + 300) * 100 + 98);
    EXPECT_EQ((*set.rank_keys)[5][2], 50);
    if (set.summaries != nullptr) {
      EXPECT_EQ((*set.summaries)[2], "0   3   1   50  ");
      EXPECT_EQ((*set.summaries)[0], "");
    }
  }
  // Not a newcomer race: the regular keys, no summary.
  evaltest::FillSet("frmMain", std::vector<evaltest::TableEntry>(1));
  EvaluationParams p = Newcomer("芝1600"_sj);
  p.FormName = "frmMain";
  p.JyokenCD5 = "703";
  EntryValues e = Runner();
  ComposeRankingKeys(PrepareRaceEvaluation(p), e);
  EXPECT_EQ(RaceCardSummaries[0], "");
  EXPECT_EQ(RaceCardRankKeys[5][0], -150);
}

}  // namespace
}  // namespace kelto
