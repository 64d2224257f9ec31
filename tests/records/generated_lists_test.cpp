// The record-time and graded-race lists over a store loaded from the generator's small source: every
// listing holds exactly the records and races the rules pick from the stored lines, counted here straight
// from the files. (The small source has central races only; local and overseas graded races are covered by
// the hand-built lines of graded_race_list_test.cpp and by the benchmark on the large source.)
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "records/graded_race_list.h"
#include "records/record_time_list.h"
#include "records/record_time_tables.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tests/common/generated_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// Every stored line of the files under a folder of the store that match a mask.
std::vector<std::string> StoredLines(const std::string& folder, const std::string& mask, int line_length) {
  std::vector<std::string> files, lines;
  ListFiles(DataDir + folder, files, mask, true);
  for (const std::string& path : files) {
    const auto content = ReadFileIfExists(path);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, line_length)) lines.emplace_back(line);
  }
  return lines;
}

std::string Rc(std::string_view line, std::string_view name) { return TrimSpaces(GetRCField(line, name)); }

class GeneratedListsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::GeneratedRecordStore::Get().Use(); }
  void TearDown() override { ResetFolders(); }
  SilentProgress progress_;
};

// Per generation, course, track code and distance the fastest qualifying record, as "JyoCD|gen|track|kyori"
// -> tenths.
std::map<std::string, int> ExpectedCourseRows(const std::string& jyo_cd, bool exclude_jumps) {
  std::map<std::string, int> best;
  for (const std::string& line : StoredLines("RC/", jyo_cd.empty() ? "*.dat" : "RC" + jyo_cd + ".dat",
                                             RcLayout().line_length)) {
    const std::string jyo = Rc(line, "JyoCD"), track = Rc(line, "TrackCD"), kyori = Rc(line, "Kyori");
    const int syubetu = StrToIntDef(Rc(line, "SyubetuCD"), 0);
    if (syubetu < 11 || syubetu > 19) continue;
    if (exclude_jumps && Copy(CourseKeyText(track, kyori), 1, 2) == "障"_sjv) continue;
    if (!IsCurrentCourseDistance(jyo, track, kyori) || !IsAfterCourseRenewal(Rc(line, "Year") + Rc(line, "MonthDay"), jyo))
      continue;
    int birth = StrToIntDef(Copy(Rc(line, "RecUmaInfo1"), 1, 4), 0);
    if (birth < 1) birth = BirthYearByName(TrimSpaces(Copy(GetRCField(line, "RecUmaInfo1"), 11, 36)));
    const std::string gen = StrToIntDef(Rc(line, "Year"), 0) - birth == 2 ? "２歳"_sj : "３上"_sj;
    const std::string key = jyo + "|" + gen + "|" + track + "|" + kyori;
    const int tenths = TimeToTenths(Rc(line, "RecTime"));
    const auto it = best.find(key);
    if (it == best.end() || tenths < it->second) best[key] = tenths;
  }
  return best;
}

TEST_F(GeneratedListsTest, CourseListingsHoldTheFastestQualifyingRecordOfEachKey) {
  ASSERT_FALSE(StoredLines("RC/", "*.dat", RcLayout().line_length).empty()) << "the generator wrote no RC lines";
  RecordTimeList list;
  int total = 0;
  for (const char* code : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", ""}) {
    SCOPED_TRACE(code);
    for (bool exclude : {true, false}) {
      const std::string name = *code ? CourseCodeToName(code) : "全場"_sj;
      list.exclude_jumps = exclude;
      list.ListCourseRecords(name, progress_);
      std::map<std::string, int> listed;
      const Grid& g = list.stgRecList;
      for (int row = 1; row <= list.RecordCount(); ++row) {
        listed[g.Cell(kRlJyoCD, row) + "|" + g.Cell(kRlGeneration, row) + "|" + g.Cell(kRlTrackCD, row) + "|" +
               g.Cell(kRlKyori, row)] = StrToIntDef(g.Cell(kRlTenths, row), 0);
        if (row > 1) {
          EXPECT_LE(StrToIntDef(g.Cell(kRlJyoCD, row - 1), 0), StrToIntDef(g.Cell(kRlJyoCD, row), 0));
        }
        EXPECT_FALSE(g.Cell(kRlRaceName, row).empty());
        // A record without a holder has no jockey either.
        EXPECT_EQ(g.Cell(kRlJockeyName, row).empty(), g.Cell(kRlBamei, row).empty());
      }
      EXPECT_EQ(listed, ExpectedCourseRows(code, exclude));
      if (!*code && exclude) total = list.RecordCount();
    }
  }
  EXPECT_GT(total, 10);
}

TEST_F(GeneratedListsTest, JraListingHoldsTheFastestRecordOfEachGenerationAndCourseKey) {
  RecordTimeList list;
  list.ListJraRecords(progress_);
  std::map<std::string, int> expected = {{"３上"_sj + "|" + "芝1100"_sj, 649}, {"２歳"_sj + "|" + "ダ1100"_sj, 659},
                                         {"３上"_sj + "|" + "ダ1100"_sj, 666}};
  for (const std::string& line : StoredLines("RC/", "*.dat", RcLayout().line_length)) {
    const int syubetu = StrToIntDef(Rc(line, "SyubetuCD"), 0);
    const std::string key_text = CourseKeyText(Rc(line, "TrackCD"), Rc(line, "Kyori"));
    if (syubetu < 11 || syubetu > 19 || Copy(key_text, 1, 2) == "障"_sjv) continue;
    const int birth = StrToIntDef(Copy(Rc(line, "RecUmaInfo1"), 1, 4), 0);
    const std::string gen = StrToIntDef(Rc(line, "Year"), 0) - birth == 2 ? "２歳"_sj : "３上"_sj;
    const std::string key = gen + "|" + key_text;
    const int tenths = TimeToTenths(Rc(line, "RecTime"));
    const auto it = expected.find(key);
    if (it == expected.end() || tenths < it->second) expected[key] = tenths;
  }
  std::map<std::string, int> listed;
  const Grid& g = list.stgRecList;
  for (int row = 1; row <= list.RecordCount(); ++row)
    listed[g.Cell(kRlGeneration, row) + "|" + g.Cell(kRlCourseKey, row)] = StrToIntDef(g.Cell(kRlTenths, row), 0);
  EXPECT_EQ(listed, expected);
}

TEST_F(GeneratedListsTest, G1ListingHoldsTheLatestRecordOfEachG1OnItsCourse) {
  std::map<std::string, std::string> expected;  // short name -> date8 of the latest record
  int g1_lines = 0;
  for (const std::string& line : StoredLines("RC/", "*.dat", RcLayout().line_length)) {
    if (Rc(line, "RecInfoKubun") != "2") continue;
    ++g1_lines;
    const std::string name = G1RaceNameByCode(Rc(line, "Hondai"), Rc(line, "TokuNum"));
    const int order = StrToIntDef(G1SeasonOrder(name), 0);
    if (order < 1 || order > 99 || !G1RaceCourseTable(name, Rc(line, "JyoCD"), Rc(line, "TrackCD"), Rc(line, "Kyori")))
      continue;
    const std::string date = Rc(line, "Year") + Rc(line, "MonthDay");
    if (expected[name] < date) expected[name] = date;
  }
  ASSERT_GT(g1_lines, 0) << "the generator wrote no G1 records";
  RecordTimeList list;
  list.ListG1Records(progress_);
  std::map<std::string, std::string> listed;
  const Grid& g = list.stgRecList;
  for (int row = 1; row <= list.RecordCount(); ++row) {
    listed[g.Cell(kRlG1Name, row)] = g.Cell(kRlDate8, row);
    if (row > 1) {
      EXPECT_LT(StrToIntDef(g.Cell(kRlSeasonOrder, row - 1), 0), StrToIntDef(g.Cell(kRlSeasonOrder, row), 0));
    }
  }
  EXPECT_EQ(listed, expected);
}

TEST_F(GeneratedListsTest, GradedListOfEveryYearAndGroup) {
  GradedRaceList list;
  list.ListRaceYears();
  ASSERT_FALSE(list.years.empty());
  int rows = 0;
  for (const std::string& year : list.years) {
    SCOPED_TRACE(year);
    // Graded final results per group, counted from the files.
    std::map<char, int> expected;
    std::vector<std::string> files;
    ListFiles(DataDir + "RA/" + year + "/", files, "*.dat", true);
    for (const std::string& path : files) {
      const char group = path[path.size() - 5];
      const std::string content = ReadFileIfExists(path).value_or("");  // the lines below point into it
      for (std::string_view line : SplitStoredLines(content, RaLayout().line_length)) {
        const std::string dk = TrimSpaces(GetRAField(line, "DataKubun")), grade = TrimSpaces(GetRAField(line, "GradeCD"));
        if ((dk == "7" || dk == "A" || dk == "B") && grade.size() == 1 && std::string("ABCDFGH").find(grade) != std::string::npos)
          ++expected[group];
      }
    }
    for (int mask = 0; mask < 8; ++mask) {
      const GradedGroups groups{(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0};
      ASSERT_TRUE(list.FillGradedRaces(year, groups, progress_));
      const int want = (groups.central ? expected['0'] : 0) + (groups.local ? expected['A'] : 0) +
                       (groups.overseas ? expected['B'] : 0);
      EXPECT_EQ(list.RaceCount(), want) << mask;
      if (mask == 7) rows += want;
      const Grid& g = list.stgRcList;
      for (int row = 1; row <= list.RaceCount(); ++row) {
        const int venue = StrToIntDef(g.Cell(kGlJyoCD, row), 0);
        const std::string& label = g.Cell(kGlGrade, row);
        if (venue > 10) {
          EXPECT_TRUE(groups.local);
          EXPECT_NE(label, "Ｇ２"_sj);
          EXPECT_NE(label, "Ｇ３"_sj);
          if (label == "Ｇ１"_sj) {
            EXPECT_NE(g.Cell(kGlRaceName, row).find("東京大賞典"_sj), std::string::npos);
          }
        } else if (venue == 0) {
          EXPECT_TRUE(groups.overseas);
          EXPECT_EQ(label.find("Jpn"), std::string::npos);
        } else {
          EXPECT_TRUE(groups.central);
        }
        if (row > 1) {
          EXPECT_GE(g.Cell(kGlDate8, row - 1), g.Cell(kGlDate8, row));
        }
      }
    }
    // By grade: ranks never fall.
    ASSERT_TRUE(list.FillGradedRaces(year, {true, true, true}, progress_));
    list.SortByColumn(kGlGrade);
    for (int row = 2; row <= list.RaceCount(); ++row)
      EXPECT_LE(StrToIntDef(list.stgRcList.Cell(kGlGradeRank, row - 1), 0),
                StrToIntDef(list.stgRcList.Cell(kGlGradeRank, row), 0));
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
}  // namespace kelto
