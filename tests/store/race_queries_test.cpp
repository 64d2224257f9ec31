/*
 * Checks what the race queries answer about a day held in small RA, SE and odds files: how far a
 * race has got, which race comes before or after it, and how many runners or final races there
 * are. A test builds fixed-length lines from fixture structs, sets the fields it is about, writes
 * them under the path the query will read and compares the answers. The writing has to come first,
 * since the queries take only key strings and flags and find their data in the store.
 */
#include "store/race_queries.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/store/store_line_fixture.h"

namespace kelto {
namespace {

using namespace testing_support;

class RaceQueriesTest : public TempStoreTest {};

// An odds line of race `race` at course 05 on 2023-05-21 with DataKubun at 1 and the race id at 10-25.
std::string OddsLine(int length, const std::string& data_kubun, const std::string& race, unsigned seed) {
  std::string l = VariedLine(length, seed);
  Put(l, 1, data_kubun);
  // The two literals join into one, so the id is eight date digits, two for the course, the fixed
  // 0210 and two for the race: 16 bytes, which end at 25. A race of another width would move that
  // end.
  Put(l, 10, "2023052105" "0210" + race);
  return l;
}

// Adding 100 keeps the leading zero: 7 gives 107, and dropping the first character leaves 07. This
// holds for 0 to 99; 100 would come out as 00.
std::string TwoDigits(int n) { return IntToStr(100 + n).substr(1); }

// ---- how far a race has got -----------------------------------------------------------------------------

TEST_F(RaceQueriesTest, ResultFinalAndDataKubun) {
  // 6, 7, A and B count as final; 1, 2, 5 and the cancelled 9 do not. The pairs become races 01 to
  // 08 in this order, so the second loop must count from zero again to ask for the same race.
  const std::pair<const char*, bool> cases[] = {{"1", false}, {"2", false}, {"5", false}, {"6", true},
                                                {"7", true},  {"9", false}, {"A", true},  {"B", true}};
  std::vector<std::string> lines;
  int n = 0;
  for (const auto& [kubun, final_result] : cases) {
    Race r;
    r.data_kubun = kubun;
    r.race = TwoDigits(++n);
    lines.push_back(RaLine(r, static_cast<unsigned>(n)));
  }
  WriteAll(RaFilePath("2023", "0521", "05"), Concat(lines));
  n = 0;
  for (const auto& [kubun, final_result] : cases) {
    SCOPED_TRACE(kubun);
    const std::string race = TwoDigits(++n);
    EXPECT_EQ(IsRaceResultFinal("2023", "0521", "05", race), final_result);
    EXPECT_EQ(GetRaceDataKubun("2023", "0521", "05", race), kubun);
  }
  // Race 12 has no line in a file that exists, while 0621 falls in a month with no file written.
  // Both give the same answer, not final and an empty DataKubun.
  EXPECT_FALSE(IsRaceResultFinal("2023", "0521", "05", "12"));
  EXPECT_EQ(GetRaceDataKubun("2023", "0521", "05", "12"), "");
  EXPECT_FALSE(IsRaceResultFinal("2023", "0621", "05", "01"));
  EXPECT_EQ(GetRaceDataKubun("2023", "0621", "05", "01"), "");
}

TEST_F(RaceQueriesTest, CancelledByTheRaceLineOrTheWinOdds) {
  // A 9 in either place is enough: race 01 has it only in the odds, race 02 only in its race line.
  // Race 03 has both lines and no 9. Race 04 has neither line, and a race nothing is known of does
  // not count as cancelled.
  Race card, cancelled, plain;
  card.race = "01";
  cancelled.race = "02";
  cancelled.data_kubun = "9";
  plain.race = "03";
  WriteAll(RaFilePath("2023", "0521", "05"), RaLine(card, 1) + RaLine(cancelled, 2) + RaLine(plain, 3));
  WriteAll(O1FilePath("2023", "0521"), OddsLine(960, "9", "01", 4) + OddsLine(960, "4", "03", 5));
  EXPECT_TRUE(IsRaceCancelled("2023", "0521", "05", "01"));   // only the odds say so
  EXPECT_TRUE(IsRaceCancelled("2023", "0521", "05", "02"));   // no odds line
  EXPECT_FALSE(IsRaceCancelled("2023", "0521", "05", "03"));
  EXPECT_FALSE(IsRaceCancelled("2023", "0521", "05", "04"));
}

TEST_F(RaceQueriesTest, FinalOddsMark) {
  struct Case {
    const char* race;
    const char* o2;  // nullptr: no line
    const char* o4;
    const char* mark;
  };
  // The mark needs both lines at a final stage. Race 01 with 4 and 3 gets FIN, but 02 with 4 and 2
  // does not, as its O4 line lags behind. Race 04 has no O4 line and 05 no O2 line, so neither is
  // marked.
  const Case cases[] = {
      {"01", "4", "3", "FIN"}, {"02", "4", "2", ""}, {"03", "9", "9", "FIN"}, {"04", "3", nullptr, ""},
      {"05", nullptr, "5", ""}, {"06", "A", "5", ""}, {"07", "1", "1", ""},
  };
  std::string o2, o4;
  unsigned seed = 1;
  for (const Case& c : cases) {
    if (c.o2) o2 += OddsLine(2040, c.o2, c.race, seed++);
    if (c.o4) o4 += OddsLine(4029, c.o4, c.race, seed++);
  }
  WriteAll(O2FilePath("2023", "0521"), o2);
  WriteAll(O4FilePath("2023", "0521"), o4);
  for (const Case& c : cases) EXPECT_EQ(GetOddsFinalMark("2023", "0521", "05", c.race), c.mark) << c.race;
}

// ---- the day's order ------------------------------------------------------------------------------------

class AdjacentRaceTest : public RaceQueriesTest {
 protected:
  // Courses 05 and 09 with races 1-12 (written course 09 first and backwards), 05-07 cancelled, a 05-13
  // that never enters the list (DataKubun "0"), lines of the day before, a local course 44 with races 1-3
  // and an overseas race.
  void SetUp() override {
    // The base class prepares the store that the writes below go to, so it has to run first.
    RaceQueriesTest::SetUp();
    std::vector<std::string> jra;
    unsigned seed = 1;
    for (const char* jyo : {"09", "05"})
      for (int n = 12; n >= 1; --n) {
        Race r;
        r.jyo = jyo;
        r.race = TwoDigits(n);
        if (r.jyo == "05" && n == 7) r.data_kubun = "9";
        jra.push_back(RaLine(r, seed++));
      }
    Race never;
    never.race = "13";
    never.data_kubun = "0";
    jra.push_back(RaLine(never, seed++));
    Race day_before;
    day_before.month_day = "0520";
    day_before.race = "13";
    // Puts the line of 0520 between 09-10 and 09-09, so a reader that stopped at the first line of
    // another day would lose the rest of course 09 and all of course 05.
    jra.insert(jra.begin() + 3, RaLine(day_before, seed++));
    WriteAll(RaFilePath("2023", "0521", "05"), Concat(jra));

    std::vector<std::string> local;
    for (int n = 3; n >= 1; --n) {
      Race r;
      r.jyo = "44";
      r.race = TwoDigits(n);
      local.push_back(RaLine(r, seed++));
    }
    WriteAll(RaFilePath("2023", "0521", "44"), Concat(local));
    Race overseas;
    overseas.jyo = "A0";
    overseas.race = "01";
    WriteAll(RaFilePath("2023", "0521", "A0"), RaLine(overseas, seed++));
  }
};

TEST_F(AdjacentRaceTest, AcrossCoursesOfTheDay) {
  struct Case {
    const char* jyo;
    const char* race;
    bool next;
    const char* expected;
  };
  // The order is by course, then race, with the JRA and local files as one list: 09-12 is followed
  // by 44-01. With cancelled races left out, 05-06 goes straight to 05-08. A race not in the list
  // itself has no neighbours, which is why 05-07, 05-13, the overseas A0-01 and the one-digit 1
  // give an empty key.
  const Case cases[] = {
      {"05", "01", true, "202305210502"},  {"05", "01", false, ""},
      {"05", "12", true, "202305210901"},  {"09", "01", false, "202305210512"},
      {"09", "12", true, "202305214401"},  {"44", "01", false, "202305210912"},
      {"44", "03", true, ""},              {"05", "06", true, "202305210508"},
      {"05", "08", false, "202305210506"}, {"05", "07", true, ""},
      {"05", "13", true, ""},              {"A0", "01", true, ""},
      {"05", "1", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.jyo) + "-" + c.race + (c.next ? " next" : " previous"));
    EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", c.jyo, c.race, c.next, false), c.expected);
  }
}

TEST_F(AdjacentRaceTest, CancelledRacesWhenAsked) {
  // With the last argument true, 05-07 is back in the list both as a neighbour and as a starting
  // point: 06 leads to 07, 07 to 08, and 08 back to 07.
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "05", "06", true, true), "202305210507");
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "05", "07", true, true), "202305210508");
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "05", "08", false, true), "202305210507");
  // Lines of another day never enter the list.
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0520", "05", "13", true, true), "");
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0522", "05", "01", true, true), "");
}

TEST_F(RaceQueriesTest, AdjacentRaceOnADayOfMoreThanAHundredRaces) {
  // Ten local courses of twelve races and one JRA course: 132 races.
  std::vector<std::string> local;
  unsigned seed = 1;
  // The courses go in from 39 down to 30, so file order cannot give the expected answers; the list
  // has to be sorted. Course 39 ends up at places 121 to 132, where a list cut off at a hundred
  // races would show.
  for (int course = 39; course >= 30; --course)
    for (int n = 1; n <= 12; ++n) {
      Race r;
      r.jyo = IntToStr(course);
      r.race = TwoDigits(n);
      local.push_back(RaLine(r, seed++));
    }
  WriteAll(RaFilePath("2023", "0521", "30"), Concat(local));
  std::vector<std::string> jra;
  for (int n = 1; n <= 12; ++n) {
    Race r;
    r.race = TwoDigits(n);
    jra.push_back(RaLine(r, seed++));
  }
  WriteAll(RaFilePath("2023", "0521", "05"), Concat(jra));
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "05", "12", true, false), "202305213001");
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "30", "01", false, false), "202305210512");
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "39", "11", true, false), "202305213912");
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "39", "12", false, false), "202305213911");
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "39", "12", true, false), "");
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "35", "12", true, false), "202305213601");
}

// ---- runner counts --------------------------------------------------------------------------------------

TEST_F(RaceQueriesTest, EntriesRunnersAndValidRunners) {
  std::vector<std::string> lines;
  unsigned seed = 1;
  for (int n = 1; n <= 16; ++n) {
    Runner r;
    r.umaban = TwoDigits(n);
    r.data_kubun = n == 9 ? "0" : "2";
    std::string line = SeLine(r, seed++);
    if (n == 3 || n == 9) Put(line, 330, "1");  // scratched runners still count
    lines.push_back(line);
    if (n == 8) lines.push_back(SeLine({"2", "12", "01"}, seed++));  // another race in between
  }
  lines.push_back(SeLine({"2", "11", "00", "NONUMBER1"}, seed++));
  lines.push_back(SeLine({"0", "11", "00", "NONUMBER2"}, seed++));
  lines.push_back(SeLine({"2", "10", "00", "OTHERRACE"}, seed++));
  WriteAll(SeFilePath("2023", "0521", "05"), Concat(lines));

  // Race 11 has sixteen numbered lines and two with 00, so 18 entries. Runners leave out the 00
  // lines, which gives 16, and valid runners also leave out number 09 for its DataKubun 0, which
  // gives 15.
  EXPECT_EQ(CountEntries("2023", "0521", "05", "11"), 18);
  EXPECT_EQ(CountRunners("2023", "0521", "05", "11"), 16);
  EXPECT_EQ(CountValidRunners("2023", "0521", "05", "11"), 15);
  EXPECT_EQ(CountEntries("2023", "0521", "05", "12"), 1);
  // The only line of race 10 has horse number 00, so it does not count as a runner.
  EXPECT_EQ(CountRunners("2023", "0521", "05", "10"), 0);
  EXPECT_EQ(CountEntries("2023", "0521", "05", "1"), 0);
  EXPECT_EQ(CountEntries("2023", "0522", "05", "11"), 0);
  EXPECT_EQ(CountValidRunners("2023", "0521", "06", "11"), 0);
}

TEST_F(RaceQueriesTest, FinalRacesOverTheWholeStore) {
  // Race numbers run on through the list and do not restart per course: 05, 06, 06 become 05-01,
  // 06-02 and 06-03.
  auto lines = [](std::initializer_list<std::pair<const char*, const char*>> races, const char* month_day,
                  unsigned seed) {
    std::string all;
    int n = 0;
    for (const auto& [jyo, kubun] : races) {
      Race r;
      r.jyo = jyo;
      r.data_kubun = kubun;
      r.month_day = month_day;
      r.race = TwoDigits(++n);
      all += RaLine(r, seed++);
    }
    return all;
  };
  WriteAll(DataDir + "RA/2022/RA2022120.dat", lines({{"05", "7"}, {"06", "7"}, {"06", "5"}}, "1225", 1));
  WriteAll(DataDir + "RA/2023/RA2023050.dat",
             lines({{"05", "7"}, {"05", "7"}, {"06", "7"}, {"05", "A"}, {"05", "2"}}, "0521", 10));
  WriteAll(DataDir + "RA/2023/RA202305A.dat", lines({{"44", "7"}, {"45", "7"}}, "0521", 20));
  WriteAll(DataDir + "RA/2023/RA202305B.dat", lines({{"A0", "7"}}, "0521", 30));
  // With true the day and course play no part: two 7s in 2022 and three in 2023 make 5, and the
  // local and overseas files are left out. With false only the day and course asked for count.
  // Course 05 gives 2 there, so its A line is not counted, although IsRaceResultFinal takes A as
  // final.
  EXPECT_EQ(CountFinalRaces("", "", "", true), 5);
  EXPECT_EQ(CountFinalRaces("2023", "0521", "05", true), 5);
  EXPECT_EQ(CountFinalRaces("2023", "0521", "05", false), 2);
  EXPECT_EQ(CountFinalRaces("2023", "0521", "44", false), 1);
}

TEST_F(RaceQueriesTest, EmptyStoreAnswersNothing) {
  // With no files at all these queries fall to their empty answers without throwing, and the last
  // check holds that asking creates no file.
  EXPECT_EQ(CountFinalRaces("", "", "", true), 0);
  EXPECT_EQ(GetAdjacentRaceKey("2023", "0521", "05", "01", true, true), "");
  EXPECT_EQ(GetOddsFinalMark("2023", "0521", "05", "01"), "");
  EXPECT_FALSE(IsRaceCancelled("2023", "0521", "05", "01"));
  EXPECT_EQ(CountEntries("2023", "0521", "05", "01"), 0);
  EXPECT_TRUE(AllFiles().empty());
}

}  // namespace
}  // namespace kelto
