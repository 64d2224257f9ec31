// The winners of a day's races read in one pass over its SE file: the first line of each race with the
// place "01", races without one, the key joined from trimmed fields, a missing file and a day kept.
#include "records/day_winners.h"

#include <gtest/gtest.h>

#include <string>

#include "store/folders.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

// Positions (1-based) of the SE line fields the winners are found by.
constexpr int kYearAt = 10, kMonthDayAt = 14, kJyoAt = 18, kRaceNumAt = 24, kUmabanAt = 27, kPlaceAt = 333;

// An SE line of the day 2024-01-06 at course "06", stored as the store stores it (CR LF ended).
std::string SeLine(std::string_view race_num, std::string_view umaban, std::string_view place) {
  std::string line(static_cast<std::size_t>(kSeLineLength - 2), ' ');
  const auto put = [&line](int at, std::string_view value) { line.replace(static_cast<std::size_t>(at - 1), value.size(), value); };
  put(1, "7");
  put(kYearAt, "2024");
  put(kMonthDayAt, "0106");
  put(kJyoAt, "06");
  put(kRaceNumAt, race_num);
  put(kUmabanAt, umaban);
  put(kPlaceAt, place);
  return line + "\r\n";
}

class DayWinnersTest : public test::TempFolderTest {
 protected:
  DayWinnersTest() : TempFolderTest("kelto_day_winners_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    SetFolders(root_.string() + "/");
  }
  void TearDown() override {
    ResetFolders();
    TempFolderTest::TearDown();
  }
  static void WriteDay(const std::string& lines) { test::WriteAll(SeFilePath("2024", "0106", "06"), lines); }
  // The horse number of the winner of `race_num`, "" without one.
  static std::string WinnerUmaban(const DayWinners& day, std::string_view race_num) {
    const std::string_view line = day.Find("2024", "0106", "06", race_num);
    return line.empty() ? std::string() : std::string(line.substr(kUmabanAt - 1, 2));
  }
};

TEST_F(DayWinnersTest, EachRaceGetsItsFirstLinePlacedFirst) {
  WriteDay(SeLine("01", "01", "03") + SeLine("01", "02", "01") + SeLine("02", "01", "01") +
           SeLine("01", "03", "01") +  // a dead heat: the first line of the race stays its winner
           SeLine("03", "01", "02") + SeLine("03", "02", "  "));
  DayWinners day;
  day.Load("2024", "0106", "06");
  EXPECT_EQ(WinnerUmaban(day, "01"), "02");
  EXPECT_EQ(WinnerUmaban(day, "02"), "01");
  EXPECT_EQ(WinnerUmaban(day, "03"), "") << "no line of the race is placed first";
  EXPECT_EQ(WinnerUmaban(day, "04"), "") << "no such race";
  EXPECT_EQ(day.Find("2024", "0107", "06", "01"), "") << "another day";
  const std::string_view line = day.Find("2024", "0106", "06", "01");
  EXPECT_EQ(line.size(), static_cast<std::size_t>(kSeLineLength - 2)) << "the line without its CR LF";
}

TEST_F(DayWinnersTest, TheKeyIsJoinedFromTrimmedFields) {
  // Race "10" with the place stored as "1 ": its fields joined read "...101", the key of race "1" placed
  // "01", as a finder that joins the trimmed fields has always read it.
  WriteDay(SeLine("10", "07", "1 "));
  DayWinners day;
  day.Load("2024", "0106", "06");
  EXPECT_EQ(WinnerUmaban(day, "1"), "07");
  EXPECT_EQ(WinnerUmaban(day, "10"), "");
}

TEST_F(DayWinnersTest, AMissingFileOrAKeyThatMakesNoPathHasNoWinners) {
  DayWinners day;
  day.Load("2024", "0106", "06");
  EXPECT_EQ(WinnerUmaban(day, "01"), "");
  day.Load("2024", "01", "06");
  EXPECT_EQ(day.Find("2024", "01", "06", "01"), "");
}

TEST_F(DayWinnersTest, TheDayHeldIsNotReadAgainAnotherDayIs) {
  WriteDay(SeLine("01", "05", "01"));
  DayWinners day;
  day.Load("2024", "0106", "06");
  WriteDay(SeLine("01", "09", "01"));
  day.Load("2024", "0106", "06");
  EXPECT_EQ(WinnerUmaban(day, "01"), "05");
  day.Load("2024", "0107", "06");
  EXPECT_EQ(WinnerUmaban(day, "01"), "");
  day.Load("2024", "0106", "06");
  EXPECT_EQ(WinnerUmaban(day, "01"), "09");
}

}  // namespace
}  // namespace kelto
