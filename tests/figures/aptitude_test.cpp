#include "figures/aptitude.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "past_run_fixture.h"
#include "store/text_helpers.h"

namespace kelto::pastrun_test {
namespace {

using Counts = std::array<int, 6>;

// A stored CK line (234 bytes) at the positions the line keeps: Year 10, MonthDay 14, JyoCD 18, RaceNum 24,
// KettoNum 26, TrackCD 54, Kyori 56, the horse's groups at 60, 78, 96, 114 (3 characters a count), KisyuCode
// 132, the jockey's groups at 137, 161, 185, 209 (4 characters a count).
struct CkSpec {
  std::string track = "11", kyori = "1600", kisyu = "01001";
  Counts horse_distance_turf{}, horse_distance_dirt{}, horse_course_turf{}, horse_course_dirt{};
  Counts jockey_distance_turf{}, jockey_distance_dirt{}, jockey_course_turf{}, jockey_course_dirt{};
};

std::string CountText(const Counts& counts, int width) {
  std::string text;
  for (int c : counts) text += PadRight(IntToStr(c), width);
  return text;
}

std::string CkLine(const CkSpec& c) {
  std::string line(234, ' ');
  line[232] = '\r';
  line[233] = '\n';
  Put(line, 1, "7");
  Put(line, 10, "2024");
  Put(line, 14, "0525");
  Put(line, 18, "05");
  Put(line, 20, "0201");
  Put(line, 24, "11");
  Put(line, 26, "2020100001");
  Put(line, 54, c.track);
  Put(line, 56, c.kyori);
  Put(line, 60, CountText(c.horse_distance_turf, 3));
  Put(line, 78, CountText(c.horse_distance_dirt, 3));
  Put(line, 96, CountText(c.horse_course_turf, 3));
  Put(line, 114, CountText(c.horse_course_dirt, 3));
  Put(line, 132, c.kisyu);
  Put(line, 137, CountText(c.jockey_distance_turf, 4));
  Put(line, 161, CountText(c.jockey_distance_dirt, 4));
  Put(line, 185, CountText(c.jockey_course_turf, 4));
  Put(line, 209, CountText(c.jockey_course_dirt, 4));
  return line;
}

class AptitudeTest : public PastRunStoreTest {
 protected:
  void Store(const CkSpec& spec) {
    const std::string path = CkFilePath("2024", "0525", "05");
    CreateDirectories(ParentFolder(path));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << CkLine(spec);
  }
  static std::string Flags(std::string_view track = "11", std::string_view kyori = "1600",
                           std::string_view kisyu = "01001") {
    return JockeyAptitudeFlags("2024", "0525", "05", "11", "2020100001", track, kyori, kisyu);
  }
  static std::string HorseText(std::string_view grade, std::string_view jyo = "05", std::string_view kyori = "1600",
                               std::string_view track = "11") {
    return HorseAptitudeText("2024", "0525", jyo, "11", "2020100001", track, kyori, grade);
  }
};

// ---- jockey -------------------------------------------------------------------------------------------------

struct RateCase {
  Counts counts;
  char flag;
};

TEST_F(AptitudeTest, JockeyDistanceFlagThresholds) {
  const RateCase cases[] = {
      {{10, 8, 7, 5, 5, 25}, '1'},    // 60 starts, top-2 rate 0.3
      {{10, 5, 0, 0, 0, 45}, '1'},    // 60 starts, top-2 rate exactly 0.25
      {{5, 5, 6, 10, 10, 24}, '0'},   // 60 starts, 0.167 and 0.267
      {{8, 9, 10, 20, 20, 33}, '0'},  // 100 starts, 0.17 and 0.27: below 0.23 and 0.28
      {{12, 11, 0, 0, 0, 77}, '1'},   // 100 starts, top-2 rate 0.23
      {{10, 10, 8, 0, 0, 72}, '1'},   // 100 starts, top-3 rate 0.28
      {{12, 11, 0, 0, 0, 76}, '0'},   // 99 starts: 0.232 is below 0.25
      {{49, 0, 0, 0, 0, 0}, '0'},     // fewer than 50 starts
  };
  for (const RateCase& c : cases) {
    SCOPED_TRACE(CountText(c.counts, 3));
    Store({.jockey_distance_turf = c.counts});
    EXPECT_EQ(Flags(), std::string(1, c.flag) + "0");
  }
}

TEST_F(AptitudeTest, JockeyCourseFlagTakesTheStricterRatesFrom150Starts) {
  Store({.jockey_course_turf = {20, 15, 0, 0, 0, 115}});  // 150 starts, top-2 rate 0.233
  EXPECT_EQ(Flags(), "01");
  Store({.jockey_course_turf = {20, 15, 0, 0, 0, 114}});  // 149 starts: 0.235 is below 0.25
  EXPECT_EQ(Flags(), "00");
  Store({.jockey_course_turf = {15, 0, 15, 0, 0, 70}});   // 100 starts, top-3 rate 0.3
  EXPECT_EQ(Flags(), "01");
}

TEST_F(AptitudeTest, JockeyCountsOfTheRaceSurfaceOnly) {
  Store({.jockey_distance_dirt = {10, 8, 7, 5, 5, 25}, .jockey_course_dirt = {10, 8, 7, 5, 5, 25}});
  EXPECT_EQ(Flags("11"), "00");
  EXPECT_EQ(Flags("24"), "11");
  EXPECT_EQ(Flags("54"), "00");  // jumps select no counts
}

TEST_F(AptitudeTest, JockeyFlagsNeedTheSameJockeyAndDistance) {
  Store({.jockey_distance_turf = {10, 8, 7, 5, 5, 25}, .jockey_course_turf = {10, 8, 7, 5, 5, 25}});
  EXPECT_EQ(Flags(), "11");
  EXPECT_EQ(Flags("11", "1600", "01002"), "00");
  EXPECT_EQ(Flags("11", "1800", "01001"), "00");
  EXPECT_EQ(JockeyAptitudeFlags("2024", "0525", "05", "12", "2020100001", "11", "1600", "01001"), "00");
  EXPECT_EQ(JockeyAptitudeFlags("2024", "0526", "05", "11", "2020100001", "11", "1600", "01001"), "00");
}

// ---- horse --------------------------------------------------------------------------------------------------

TEST_F(AptitudeTest, HorseCourseMarkIsStricterInGradedRaces) {
  Store({.horse_course_turf = {0, 0, 1, 1, 0, 2}});  // 4 starts, top-3 rate 0.25
  EXPECT_EQ(HorseText(""), "0  0  0  0  0  0  0  0  1  4  ");
  EXPECT_EQ(HorseText("C"), "-3 0  0  0  0  0  0  0  1  4  ");
  Store({.horse_course_turf = {0, 0, 0, 1, 1, 0}});  // 2 starts: no mark
  EXPECT_EQ(Copy(HorseText("A"), 1, 3), "0  ");
}

struct DistanceMarkCase {
  Counts counts;
  const char* grade;
  const char* jyo;
  const char* mark;
};

TEST_F(AptitudeTest, HorseDistanceMark) {
  const DistanceMarkCase cases[] = {
      {{0, 0, 0, 1, 1, 1}, "B", "05", "-3"},    // graded, 3 starts without a top-3 place
      {{0, 0, 0, 1, 1, 2}, "B", "05", "-5"},
      {{0, 0, 0, 1, 1, 1}, "", "05", "0"},
      {{0, 0, 0, 1, 1, 2}, "", "05", "-5"},     // top-3 rate 0, below 0.2
      {{1, 0, 0, 1, 1, 2}, "", "05", "0"},      // 0.2
      {{1, 1, 0, 1, 1, 1}, "A", "05", "0"},     // 0.4 and 0.4
      {{0, 0, 2, 1, 1, 1}, "A", "05", "-5"},    // no top-2 place
      {{0, 0, 2, 1, 1, 1}, "A", "03", "0"},     // at 03, 07 and 10 only the top-3 rate counts
      {{1, 1, 0, 2, 1, 2}, "D", "10", "0"},     // 2 of 7 = 0.286
      {{1, 0, 1, 2, 2, 2}, "D", "10", "-5"},    // 2 of 8 = 0.25
      {{4, 3, 0, 0, 0, 13}, "A", "05", "-5"},   // 7 of 20 as a float is just below 0.35
  };
  for (const DistanceMarkCase& c : cases) {
    SCOPED_TRACE(CountText(c.counts, 3) + " " + c.grade + " " + c.jyo);
    const std::string path = CkFilePath("2024", "0525", c.jyo);
    CreateDirectories(ParentFolder(path));
    std::string line = CkLine({.horse_distance_turf = c.counts});
    line.replace(17, 2, c.jyo);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << line;
    EXPECT_EQ(TrimSpaces(Copy(HorseText(c.grade, c.jyo), 4, 3)), c.mark);
  }
}

TEST_F(AptitudeTest, HorseDistanceMarkOnlyForTheStoredDistance) {
  Store({.kyori = "1800", .horse_distance_turf = {0, 0, 0, 1, 1, 2}});
  EXPECT_EQ(HorseText(""), "0  0  0  0  0  4  0  0  0  0  ");
  EXPECT_EQ(HorseText("", "05", "1800"), "0  -5 0  0  0  4  0  0  0  0  ");
}

TEST_F(AptitudeTest, MissingLineGivesZeroMarksAndCounts) {
  EXPECT_EQ(HorseText("A"), "0  0  0  0  0  0  0  0  0  0  ");
  // Without a line, whatever today's race: the text written into one that held an earlier runner's too.
  std::string text = "3  -5 1  2  3  9  0  0  0  0  ";
  for (const char* grade : {"", "A", "E"})
    for (const char* track : {"11", "24", "51", ""})
      for (const char* course : {"03", "05"}) {
        SCOPED_TRACE(std::string(grade) + " " + track + " " + course);
        EXPECT_EQ(HorseAptitudeTextOfLine("", course, track, "1600", grade), "0  0  0  0  0  0  0  0  0  0  ");
        HorseAptitudeTextOfLineInto(text, "", course, track, "1600", grade);
        EXPECT_EQ(text, "0  0  0  0  0  0  0  0  0  0  ");
      }
  EXPECT_EQ(Flags(), "00");
  EXPECT_EQ(HorseDistanceAptitude("2024", "0525", "05", "11", "芝1600"_sj, "2020100001", "A"), 0);
}

TEST_F(AptitudeTest, HorseDistanceAptitudeOfG1Races) {
  struct Case {
    Counts counts;
    int value;
  } cases[] = {
      {{2, 0, 0, 0, 0, 0}, 2},
      {{2, 1, 0, 0, 0, 0}, 3},
      {{0, 0, 0, 1, 2, 7}, -3},
      {{1, 0, 0, 1, 2, 7}, -3},  // 1 of 11
      {{1, 0, 0, 1, 2, 6}, 0},   // 1 of 10 as a float is just above 0.1
      {{0, 0, 1, 1, 1, 0}, 0},
      {{0, 0, 0, 1, 1, 0}, 0},   // fewer than 3 starts
      {{0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CountText(c.counts, 3));
    Store({.horse_distance_turf = c.counts, .horse_distance_dirt = {0, 0, 0, 0, 0, 9}});
    EXPECT_EQ(HorseDistanceAptitude("2024", "0525", "05", "11", "芝1600"_sj, "2020100001", ""), c.value);
  }
  // Dirt (and jumps) read the dirt counts.
  EXPECT_EQ(HorseDistanceAptitude("2024", "0525", "05", "11", "ダ1600"_sj, "2020100001", ""), -3);
  EXPECT_EQ(HorseDistanceAptitude("2024", "0525", "05", "11", "障3000"_sj, "2020100001", ""), -3);
}


TEST(AptitudeCounts, EveryStoredCountTextReadsAsItsNumberOrZero) {
  // Counts as stored: digits after blanks or zeros, blanks, a sign, a blank inside, letters, a lone "-":
  // each reads as the trimmed text's number, 0 when it is none. Read from random lines, the counts the
  // text shows equal that reading (values kept under 1000, so each field has its three characters).
  const std::string_view pieces[] = {"  5", "012", "   ", "7  ", " 1 2", "+3 ", "-2 ", " -4", "-  ", "1a2",
                                     "099", "0  ", " 0 ", "\x81\x40" "1", "12", " 45", "1:2", "9?", "/0"};
  unsigned seed = 7;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int round = 0; round < 200; ++round) {
    std::string line = CkLine({});
    std::array<std::string, 6> counts;
    std::string group;
    for (std::string& c : counts) {
      c = std::string(pieces[next() % std::size(pieces)]).substr(0, 3);
      c.resize(3, ' ');
      group += c;
    }
    const int where = next() % 2 == 0 ? 60 : 96;  // the distance band or the course
    line.replace(static_cast<std::size_t>(where - 1), group.size(), group);
    const std::string text = HorseAptitudeTextOfLine(std::string_view(line).substr(0, 232), "05", "11", "1600", "");
    int starts = 0;
    std::string expected;
    for (int k = 0; k < 3; ++k) expected += PadRight(IntToStr(StrToIntDef(TrimSpacesView(counts[k]), 0)), 3);
    for (const std::string& c : counts) starts += StrToIntDef(TrimSpacesView(c), 0);
    expected += PadRight(IntToStr(starts), 3);
    SCOPED_TRACE(group);
    EXPECT_EQ(text.substr(where == 60 ? 6 : 18, 12), expected);
  }
}

TEST(AptitudeCounts, BlanksAroundTodaysCodesChangeNothing) {
  // Today's codes with blanks (half-width or full-width) around them give the text of the bare codes, and
  // the bare codes give what their surface, course, grade and distance say: the marks below show each.
  const std::string line = CkLine({.horse_distance_turf = {0, 0, 0, 1, 1, 2}, .horse_distance_dirt = {1, 0, 0, 0, 0, 0},
                                   .horse_course_turf = {0, 0, 0, 1, 1, 1}});
  struct Case {
    const char *jyo, *track, *kyori, *grade, *text;
  } cases[] = {
      {"05", "11", "1600", "", "-3 -5 0  0  0  4  0  0  0  3  "},
      {"05", "11", "1600", "A", "-3 -5 0  0  0  4  0  0  0  3  "},
      {"05", "11", "1800", "A", "-3 0  0  0  0  4  0  0  0  3  "},  // another distance: no distance mark
      {"05", "11", "1800", "E", "-3 0  0  0  0  4  0  0  0  3  "},
      {"05", "24", "1600", "", "0  0  1  0  0  1  0  0  0  0  "},  // dirt
      {"05", "51", "1600", "", "0  0  0  0  0  0  0  0  0  0  "},  // a jump: no group
      {"05", "9", "1600", "", "0  0  0  0  0  0  0  0  0  0  "},
      {"03", "22", "1600", "B", "-3 -5 0  0  0  4  0  0  0  3  "},
  };
  const std::string_view blanks[] = {"", " ", "  ", "\x81\x40"};
  for (const Case& c : cases) {
    EXPECT_EQ(HorseAptitudeTextOfLine(line, c.jyo, c.track, c.kyori, c.grade), c.text)
        << c.jyo << "|" << c.track << "|" << c.kyori << "|" << c.grade;
    for (int k = 1; k < 16; ++k) {
      const auto padded = [&](const char* code, int shift) {
        return std::string(blanks[(k >> shift) & 1 ? 1 + shift % 3 : 0]) + code + std::string(blanks[k % 4]);
      };
      const std::string jyo = padded(c.jyo, 0), track = padded(c.track, 1), kyori = padded(c.kyori, 2),
                        grade = padded(c.grade, 3);
      EXPECT_EQ(HorseAptitudeTextOfLine(line, jyo, track, kyori, grade), c.text)
          << jyo << "|" << track << "|" << kyori << "|" << grade;
    }
  }
}
}  // namespace
}  // namespace kelto::pastrun_test
