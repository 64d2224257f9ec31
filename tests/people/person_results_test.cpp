/*
 * Checks the functions that turn fields of a jockey or trainer line into the texts shown: placing
 * counts, records, rates, prize money, graded wins and condition tables. PlacingCounts cuts a
 * count field into numbers, and the rates, period blocks and condition rows are worked out from
 * those. The functions get their input as arguments, so the tests need no folder and no clock.
 * Most tests walk a table of cases and name the running case with SCOPED_TRACE.
 */
#include "people/person_results.h"

#include <gtest/gtest.h>

#include "platform/text/sj.h"
#include "tests/people/person_line.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::PersonLine;

// The field is cut into six pieces of six characters. The first three are the placings, and out()
// adds the last three. In the third case out is 1+1+0 = 2 and the total 3+2+1+2 = 8.
TEST(PlacingCounts, ReadsSixPiecesWithOutAndTotal) {
  struct Case {
    const char* field;
    std::int64_t first, second, third, out, total;
  };
  // A piece is read by its position, so a bad or blank one cannot shift its neighbours. The nines
  // are the largest a field can hold: 3 x 999999 out and 6 x 999999 in total.
  const Case cases[] = {
      {"000000000000000000000000000000000000", 0, 0, 0, 0, 0},
      {"000001000000000000000000000000000015", 1, 0, 0, 15, 16},
      {"000003000002000001000001000001000000", 3, 2, 1, 2, 8},
      {"", 0, 0, 0, 0, 0},
      // A piece that is no number counts 0; the others keep their own places.
      {"00000X000002000001000001000001000000", 0, 2, 1, 2, 5},
      // Blank-padded counts stay in their own slots.
      {"     1    12   123     0     0     5", 1, 12, 123, 5, 141},
      {"999999999999999999999999999999999999", 999999, 999999, 999999, 2999997, 5999994},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const PlacingCounts p(c.field);
    EXPECT_EQ(p.first, c.first);
    EXPECT_EQ(p.second, c.second);
    EXPECT_EQ(p.third, c.third);
    EXPECT_EQ(p.out(), c.out);
    EXPECT_EQ(p.total(), c.total);
  }
}

// A width is a minimum for its count, not a limit. The key fills the same counts with zeros and
// leaves out the dashes: 12, 3, 0, 25 become 012 003 000 0025. Sorting keys as text follows the
// numbers as long as the counts are not negative and fit their widths; a count that is too long
// makes the key longer.
TEST(RecordColumn, CountsRightAlignedNeverCutAndTheirZeroFilledSortKey) {
  struct Case {
    RecordCounts counts;
    RecordWidths widths;
    const char* column;
    const char* key;
  };
  const Case cases[] = {
      {{12, 3, 0, 25}, {3, 3, 3, 4}, " 12-  3-  0-  25", "0120030000025"},
      {{0, 0, 0, 0}, {4, 4, 4, 5}, "   0-   0-   0-    0", "00000000000000000"},
      {{1234, 5, 67, 123456}, {3, 3, 3, 4}, "1234-  5- 67-123456", "1234005067123456"},  // never cut
      {{-5, 1, 2, 3}, {3, 3, 3, 4}, " -5-  1-  2-   3", "0-50010020003"},           // the fill goes in front
      {{999999, 0, 1, 2}, {6, 6, 6, 6}, "999999-     0-     1-     2", "999999000000000001000002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(RecordColumnText(c.counts, c.widths), c.column);
    EXPECT_EQ(RecordSortKey(c.counts, c.widths), c.key);
  }
}

TEST(RateText, ThreeDecimalsRoundedHalfAwayFromZeroThroughAFloat) {
  struct Case {
    std::int64_t count, total;
    const char* text;
  };
  // Sixteenths are exact in binary, so 1/16 and 3/16 are true ties at the third decimal and show
  // which way the rounding goes. A total of zero or less gives dashes, so nothing is divided by
  // it.
  const Case cases[] = {
      {1, 16, "0.063"},  // 0.0625 exactly: printf would give 0.062
      {3, 8, "0.375"},   {5, 8, "0.625"}, {6, 8, "0.750"}, {7, 7, "1.000"}, {0, 5, "0.000"},
      {1, 3, "0.333"},   {2, 3, "0.667"}, {0, 0, "-.---"}, {3, 0, "-.---"}, {1, -1, "-.---"},
      {3, 16, "0.188"},  // 0.1875 exactly
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.total));
    EXPECT_EQ(RateText(c.count, c.total), c.text);
  }
}

TEST(PrizeManYen, EachTotalRoundedHalfUpOnItsOwnExactlyThenSummedIn64Bits) {
  struct Case {
    const char* hon;
    const char* fuka;
    std::int64_t man_yen;
  };
  // The fields are in hundreds of yen and the result in units of 10,000 yen, so each is divided by
  // 100. Rounding comes before adding: 150 and 150 give 2 + 2 = 4, while 300 rounded once would
  // give 3. Text that is no number counts as 0. 4294967296 is 2^32, which 32 bits cannot hold.
  const Case cases[] = {
      {"12345", "150", 125},  // 123.45 -> 123, 1.5 -> 2
      {"0000000150", "0000000150", 4},
      {"", "", 0},
      {"abc", "250", 3},  // 2.5 -> 3
      {"1234549", "1234550", 12345 + 12346},  // 12345.49 down, 12345.50 up
      // Past what a 32-bit float holds to the unit: each total is still rounded exactly.
      {"2621444949", "0", 26214449},           // a float of 26214449.49 is 26214450
      {"2147483650", "0", 21474837},           // 21474836.5 up; as a float 21474836
      {"4294967296", "0", 42949673},           // 42949672.96, past 2^31 hundreds of yen
      {"9876543210", "0000000050", 98765432 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hon) + " " + c.fuka);
    EXPECT_EQ(PrizeManYen(c.hon, c.fuka), c.man_yen);
  }
}

// No starts gives dashes, but no prize money with 7 starts is a real average of 0.0. In the last
// case 42949672 / 3 is 14316557.33, and between 2^23 and 2^24 a float steps by whole units.
TEST(PrizePerStartText, OneDecimalOrDashes) {
  EXPECT_EQ(PrizePerStartText(125, 20), "6.3");  // 6.25
  EXPECT_EQ(PrizePerStartText(125, 0), "-.-");
  EXPECT_EQ(PrizePerStartText(0, 7), "0.0");
  EXPECT_EQ(PrizePerStartText(42949672, 3), "14316557.0");  // a float of this size has no fraction left
}

// Zeros, blanks and a year with a letter in it all end as the same dashes.
TEST(PeriodYearText, YearOrDashes) {
  EXPECT_EQ(PeriodYearText("2024"), "2024");
  EXPECT_EQ(PeriodYearText("0000"), "----");
  EXPECT_EQ(PeriodYearText("    "), "----");
  EXPECT_EQ(PeriodYearText("20x4"), "----");
}

TEST(PeriodBlock, CountsAndRates) {
  const PeriodBlockTexts t = PeriodBlock(PlacingCounts("000003000002000001000001000001000000"));
  EXPECT_EQ(t.first + "-" + t.second + "-" + t.third + "-" + t.out + "[" + t.total + "]", "3-2-1-2[8]");
  // The rates add up the placings: 3/8, then (3+2)/8, then (3+2+1)/8.
  EXPECT_EQ(t.win_rate, "0.375");
  EXPECT_EQ(t.top2_rate, "0.625");
  EXPECT_EQ(t.top3_rate, "0.750");
  const PeriodBlockTexts none = PeriodBlock(PlacingCounts(""));
  EXPECT_EQ(none.total, "0");
  // An empty field still gives a total of "0", but no rate; the three dash texts are joined here
  // to be checked at once.
  EXPECT_EQ(none.win_rate + none.top2_rate + none.top3_rate, "-.----.----.---");
}

// Fills one of the recent graded-win slots and leaves the rest of the line blank. The field names
// are the same for both kinds. A slot the layout does not have makes Set throw, so the tests for
// slots 0 and 4 below fill slot 1 and just ask for the others.
PersonLine GradedWin(PersonKind kind, int slot, std::string_view date, std::string_view jyo, std::string_view race,
                     std::string_view name, std::string_view grade, std::string_view horse) {
  PersonLine line(kind);
  const std::string g = "SaikinJyusyo" + std::to_string(slot) + "_";
  line.Set(g + "Date", date).Set(g + "JyoCD", jyo).Set(g + "RaceNum", race);
  line.Set(g + "Ryakusyo10", name).Set(g + "GradeCD", grade).Set(g + "Bamei", horse);
  return line;
}

TEST(GradedWinLine, DateCourseRacePaddedTo27ThenHorse) {
  struct Case {
    PersonKind kind;
    int slot;
    const char* date;
    const char* jyo;
    const char* race;
    std::string name, grade, horse;
    std::string expected;
  };
  // The race part is padded by bytes, with two to a full-width character. ＮＨＫマイルＣ takes 14 and
  // [Ｇ１] takes 6, so 7 blanks follow; ten kana and [J・G1] make 20 + 7 = 27 and leave none. Month
  // and day are filled with a blank, while the race number keeps its leading zero.
  const Case cases[] = {
      {PersonKind::kJockey, 1, "20190504", "05", "11", "ＮＨＫマイルＣ"_sj, "A", "アドマイヤ"_sj,
       "2019/ 5/ 4 東京11R ＮＨＫマイルＣ[Ｇ１]       アドマイヤ"_sj},
      {PersonKind::kTrainer, 3, "20231224", "06", "01", "中山大障害"_sj, "F", "ホース"_sj,
       "2023/12/24 中山01R 中山大障害[J・G1]          ホース"_sj},
      // An unknown grade code gives "[]"; a race part of 27 bytes is followed by the horse at once.
      {PersonKind::kJockey, 2, "20200101", "09", "10", "あいうえおかきくけこ"_sj, "Z", "ウマ"_sj,
       "2020/ 1/ 1 阪神10R あいうえおかきくけこ[]     ウマ"_sj},
      {PersonKind::kJockey, 2, "20200101", "09", "10", "あいうえおかきくけこ"_sj, "F", "ウマ"_sj,
       "2020/ 1/ 1 阪神10R あいうえおかきくけこ[J・G1]ウマ"_sj},
      // A date of zeros or blanks: no line.
      {PersonKind::kJockey, 1, "00000000", "05", "11", "ＮＨＫマイルＣ"_sj, "A", "アドマイヤ"_sj, ""},
      {PersonKind::kJockey, 1, "        ", "05", "11", "ＮＨＫマイルＣ"_sj, "A", "アドマイヤ"_sj, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const PersonLine line = GradedWin(c.kind, c.slot, c.date, c.jyo, c.race, c.name, c.grade, c.horse);
    EXPECT_EQ(GradedWinLine(c.kind, line.str(), c.slot), c.expected);
  }
  EXPECT_EQ(GradedWinLine(PersonKind::kJockey, "", 1), "");
  const PersonLine one = GradedWin(PersonKind::kJockey, 1, "20190504", "05", "11", "ＮＨＫマイルＣ"_sj, "A", "X");
  // Slots run from 1 to 3. A number outside gives an empty text, even though slot 1 of this line
  // is filled.
  EXPECT_EQ(GradedWinLine(PersonKind::kJockey, one.str(), 0), "");
  EXPECT_EQ(GradedWinLine(PersonKind::kJockey, one.str(), 4), "");
  EXPECT_EQ(NoGradedWinText(), "<重賞未勝利>"_sj);
}

TEST(ConditionRows, CoursesTakeTheirOddFieldAndDistanceBandsFollow) {
  PersonLine line(PersonKind::kJockey);
  line.Counts("HonZenRuikei3_ChakuKaisuJyo1", 1, 0, 0, 0, 0, 1);   // 札幌
  // If this field were read, its 54 runs would show up in a total of row 0 or row 1 below.
  line.Counts("HonZenRuikei3_ChakuKaisuJyo2", 9, 9, 9, 9, 9, 9);   // 札幌's second field: shown nowhere
  line.Counts("HonZenRuikei3_ChakuKaisuJyo19", 2, 1, 0, 0, 0, 1);  // 小倉
  line.Counts("HonZenRuikei3_ChakuKaisuKyori6", 0, 0, 3, 0, 0, 0);
  // Another number than in block 3, so that the check with period 1 shows that the period picks
  // the block.
  line.Counts("HonZenRuikei1_ChakuKaisuJyo1", 5, 0, 0, 0, 0, 0);
  const std::vector<ConditionRow> career = ConditionRows(PersonKind::kJockey, line.str(), 3);
  // Ten courses, then six distance bands. Row i of the courses reads field 2i + 1, so row 9 reads
  // Jyo19, and row 15 is the sixth band.
  ASSERT_EQ(career.size(), 16u);
  EXPECT_EQ(career[0].label, "札幌競馬場"_sj);
  EXPECT_EQ(career[0].counts.total(), 2);
  EXPECT_EQ(career[1].counts.total(), 0);
  EXPECT_EQ(career[9].label, "小倉競馬場"_sj);
  EXPECT_EQ(career[9].counts.first, 2);
  EXPECT_EQ(career[11].label, "芝1601m～2200m"_sj);
  EXPECT_EQ(career[15].label, "ダ2201m以上"_sj);
  EXPECT_EQ(career[15].counts.third, 3);
  EXPECT_EQ(ConditionRows(PersonKind::kJockey, line.str(), 1)[0].counts.first, 5);

  Grid grid = MakeConditionGrid();
  ASSERT_EQ(grid.col_count(), 9);
  // One header row on top of the 16 conditions, so condition i of the vector stands in grid row i
  // + 1 and 小倉 moves from 9 to 10.
  ASSERT_EQ(grid.row_count(), 17);
  EXPECT_EQ(grid.Cell(kCondTop3Rate, 0), "３着内"_sj);
  FillConditionGrid(grid, PersonKind::kJockey, line.str(), 3);
  EXPECT_EQ(grid.Cell(kCondLabel, 10), "小倉競馬場"_sj);
  // 2+1+0+1 = 4 starts, which gives 2/4 for wins and 3/4 for the first two places.
  EXPECT_EQ(grid.Cell(kCondTotal, 10), "4");
  EXPECT_EQ(grid.Cell(kCondWinRate, 10), "0.500");
  EXPECT_EQ(grid.Cell(kCondTop2Rate, 10), "0.750");
  EXPECT_EQ(grid.Cell(kCondTop3Rate, 2), "-.---");
  // An empty line empties the table.
  FillConditionGrid(grid, PersonKind::kJockey, "", 3);
  // The label goes too, not just the numbers, while the header row stays.
  EXPECT_EQ(grid.Cell(kCondLabel, 10), "");
  EXPECT_EQ(grid.Cell(kCondLabel, 0), "条件"_sj);
}

TEST(PersonPeriods, FlatJumpAndYearOfEachPeriodOfBothKinds) {
  for (PersonKind kind : {PersonKind::kJockey, PersonKind::kTrainer}) {
    PersonLine line(kind);
    line.Set("HonZenRuikei1_SetYear", "2024").Set("HonZenRuikei2_SetYear", "0000");
    // These counts stand in a block whose year is "0000": the year shows dashes, but the counts
    // are still read, 1+2+3+4+5+6 = 21.
    line.Counts("HonZenRuikei2_ChakuKaisuHeichi", 1, 2, 3, 4, 5, 6);
    line.Counts("HonZenRuikei3_ChakuKaisuSyogai", 7, 0, 0, 0, 0, 0);
    EXPECT_EQ(PeriodYear(kind, line.str(), 1), "2024");
    EXPECT_EQ(PeriodYear(kind, line.str(), 2), "----");
    EXPECT_EQ(FlatCounts(kind, line.str(), 2).total(), 21);
    EXPECT_EQ(JumpCounts(kind, line.str(), 3).first, 7);
    // The flat field of block 3 is blank; its 7 wins are in the jump field and must not appear
    // here.
    EXPECT_EQ(FlatCounts(kind, line.str(), 3).total(), 0);
  }
}

}  // namespace
}  // namespace kelto
