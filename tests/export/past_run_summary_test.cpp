/*
 * Stores races and runs through the export fixture, then reads them back as the fixed-width
 * past-run record, the short two-line text and the finishing counts. Record expectations are byte
 * slices taken with Copy, which counts from 1, and a Japanese character in CP932 fills two bytes,
 * so columns are byte positions. Expected figures come from ReadPastRunLines and
 * ComputePastRunFigures on the same stored run, which ties the formatted text to the calculation
 * instead of to constants. The totals and place counts are checked without the store.
 */
#include "export/past_run_summary.h"

#include <gtest/gtest.h>

#include "platform/text/sj.h"
#include "store/text_helpers.h"
#include "tests/export/export_test_support.h"

namespace kelto {
namespace {

using export_test::CardRace;
using export_test::CardRunner;
using export_test::ExportStoreTest;

// StoreRun and Cell must agree on the key: both use race "10" and the same horse, and Cell asks
// for course "05". A run whose race edit changes one of these is not found by Cell.
class PastRunSummaryTest : public ExportStoreTest {
 protected:
  // One finished run of horse 2020100001 on the given day, stored with its race.
  void StoreRun(const std::string& year, const std::string& month_day, const std::function<void(CardRace&)>& edit_race,
                const std::function<void(CardRunner&)>& edit_runner) {
    CardRace race;
    race.data_kubun = "7";
    race.year = year;
    race.month_day = month_day;
    race.race = "10";
    race.jyoken = "016";
    race.syubetu = "13";
    // The edits run after the defaults, so a test states just the fields it is about. The race
    // edit must come before Runner(race, 1), which builds the run from that race.
    edit_race(race);
    race.Store();
    CardRunner run = Runner(race, 1);
    run.data_kubun = "7";
    run.kakutei = "01";
    run.time = "2241";
    run.corners[0] = "03";
    run.corners[1] = "02";
    run.corners[2] = "01";
    run.l3f = "341";
    run.time_diff = "-001";
    run.weight = "471";
    edit_runner(run);
    run.Store();
  }
  std::string Cell(const std::string& year, const std::string& month_day) {
    return FormatPastRunCell(year, month_day, "05", "10", "2020100001");
  }
};

const auto kNoRaceEdit = [](CardRace&) {};
const auto kNoRunnerEdit = [](CardRunner&) {};

TEST_F(PastRunSummaryTest, PdfRecordOfAFinishedRun) {
  StoreRun("2023", "0430", kNoRaceEdit, kNoRunnerEdit);
  const std::string record = Cell("2023", "0430");
  // The slices below cover 1-22, 23-47, 48-69, 70-86, 87-94 and 100-108; a change in the width of
  // one field shifts those after it.
  ASSERT_EQ(record.size(), 108u);
  EXPECT_EQ(Copy(record, 1, 22), " 4.30東京  0頭 1番 1人"_sj);
  EXPECT_EQ(Copy(record, 23, 25), "３歳上３勝     57  ルナー"_sj);
  EXPECT_EQ(Copy(record, 48, 22), "芝2400 良 2.24.1 -0.1 "_sj);
  const std::string seg4 = Copy(record, 70, 17);
  EXPECT_EQ(Copy(seg4, 4, 1), "(");
  EXPECT_EQ(Copy(seg4, 8, 1), "/");
  EXPECT_EQ(Copy(seg4, 12, 6), ")  1着"_sj);
  // The figures are those of the PDF rule for the stored run.
  const PastRunFigures f =
      ComputePastRunFigures(ReadPastRunLines("2023", "0430", "05", "10", "2020100001"), ExportKind::kPdf);
  // Three bytes each for the total and the two figures, with "(" at 4 and "/" at 8.
  EXPECT_EQ(Copy(seg4, 1, 11), PadLeft(f.total, 3) + "(" + PadLeft(f.fig1, 3) + "/" + PadLeft(f.fig2, 3));
  EXPECT_EQ(Copy(record, 87, 8), "③-②-①"_sj);
  EXPECT_EQ(Copy(record, 100, 9), " 34.1 471");
}

TEST_F(PastRunSummaryTest, DatesConditionsWeightsAndMargins) {
  struct Case {
    std::string year, month_day, futan, time_diff;
    std::string date, race_text, weight, margin;
  };
  // The carried weight is in tenths and loses a zero tenth: "570" gives "57 " but "575" stays
  // "575". The margin is five bytes wide, and zero has no sign: "00.0 ".
  const std::vector<Case> cases = {
      {"2019", "0526", "570", "0005", " 5.26", "３歳上1600万"_sj, "57 ", "+0.5 "},  // prize wording before June 2019
      {"2019", "0602", "575", "0000", " 6.02", "３歳上３勝"_sj, "575", "00.0 "},     // win-class wording after
      {"2020", "0105", "550", "-012", " 1.05", "３歳上３勝"_sj, "55 ", "-1.2 "},
      {"2020", "1105", "540", "0103", "11.05", "３歳上３勝"_sj, "54 ", "+10.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year + c.month_day);
    StoreRun(c.year, c.month_day, kNoRaceEdit, [&](CardRunner& r) {
      r.futan = c.futan;
      // The table's unsigned "0005" and "0103" are stored with a plus sign, as "+005" and "+103";
      // "0000" and "-012" go in as they stand.
      r.time_diff = c.time_diff == "0103" ? "+103" : c.time_diff == "0005" ? "+005" : c.time_diff;
    });
    const std::string record = Cell(c.year, c.month_day);
    EXPECT_EQ(Copy(record, 1, 5), c.date);
    EXPECT_EQ(TrimSpaces(Copy(record, 23, 14)), c.race_text);
    EXPECT_EQ(Copy(record, 38, 3), c.weight);
    EXPECT_EQ(Copy(record, 65, 5), c.margin);
  }
}

TEST_F(PastRunSummaryTest, AbnormalRunsDifferBetweenTheCards) {
  // A cancelled run keeps its record, but stars replace the figures and the word 取消 replaces the
  // finishing place.
  StoreRun("2023", "0430", kNoRaceEdit, [](CardRunner& r) { r.ijyo = "1"; });
  std::string record = Cell("2023", "0430");
  EXPECT_EQ(Copy(record, 70, 17), " **( **/ **) 取消"_sj);
  EXPECT_EQ(Copy(record, 58, 12), "            ");  // no time, no margin
  // The first argument joins year, month and day, course and race number: 2023 0430 05 10.
  EXPECT_EQ(FormatPastRunText("202304300510", "2020100001"), "東京芝24 --\r\n 消( --/ --)"_sj);

  // A disqualified run: "失格" with no figures in the PDF, figures computed in the HTML.
  StoreRun("2023", "0430", kNoRaceEdit, [](CardRunner& r) { r.ijyo = "5"; });
  record = Cell("2023", "0430");
  EXPECT_EQ(Copy(record, 70, 17), " **( **/ **) 失格"_sj);
  const PastRunFigures html =
      ComputePastRunFigures(ReadPastRunLines("2023", "0430", "05", "10", "2020100001"), ExportKind::kHtml);
  // The next check builds its expected text from these same figures, so it would also pass on
  // markers; this line makes sure a real figure was computed.
  EXPECT_NE(html.fig1, "--");
  EXPECT_EQ(FormatPastRunText("202304300510", "2020100001"),
            "東京芝24 01\r\n"_sj + PadLeft(html.total, 3) + "(" + PadLeft(html.fig1, 3) + "/" + PadLeft(html.fig2, 3) + ")");
  EXPECT_EQ(FormatPastRunText("   ", "2020100001"), "");
}

// Nothing is stored here. The runner count and horse number fall back to 0, while the popularity,
// corners, times and body weight show stars.
TEST_F(PastRunSummaryTest, MissingLinesGiveMarkersNotErrors) {
  const std::string record = Cell("2023", "0430");
  ASSERT_EQ(record.size(), 108u);
  EXPECT_EQ(Copy(record, 1, 22), " 4.30東京  0頭 0番 *人"_sj);
  EXPECT_EQ(Copy(record, 87, 22), "**-**-** **.* **.* ***");
}

TEST(PastRunTotals, MeanWhenTheSecondFigureIsLarger) {
  struct Case {
    const char *fig1, *fig2, *total;
  };
  // 90 and 96 give (90 + 96) / 2 = 93, while 96 and 90 keep the first figure. 91 and 96 give 93.5,
  // shown as 94. A second figure of "--" leaves the first alone; a first figure of "**" or "-150"
  // gives "**".
  for (const Case& c : {Case{"90", "96", "93"}, Case{"96", "90", "96"}, Case{"91", "96", "94"}, Case{"90", "--", "90"},
                        Case{"**", "96", "**"}, Case{"-150", "96", "**"}, Case{"-20", "-10", "-15"}}) {
    EXPECT_EQ(CombinedTotal(c.fig1, c.fig2), c.total) << c.fig1 << " " << c.fig2;
  }
}

TEST(PlaceCounts, OtherPlacesAreSummed) {
  // The input is six counts of three digits; the last three are added, 4 + 5 + 6 = 15. Empty input
  // reads as zeros.
  EXPECT_EQ(FormatPlaceCounts("001002003004005006"), " 1- 2- 3-15");
  EXPECT_EQ(FormatPlaceCounts("012000000000000001"), "12- 0- 0- 1");
  EXPECT_EQ(FormatPlaceCounts(""), " 0- 0- 0- 0");
}

TEST_F(PastRunSummaryTest, RecordsCountedFromTheRaceIndex) {
  StoreRun("2023", "0430", kNoRaceEdit, kNoRunnerEdit);                                           // turf 2400, 1st
  StoreRun("2023", "0401", [](CardRace& r) { r.track = "24"; r.kyori = "2400"; }, [](CardRunner& r) { r.kakutei = "05"; });
  // Differs from today's race in both course and distance, so its second place must not appear in
  // the turf counts.
  StoreRun("2023", "0301", [](CardRace& r) { r.jyo = "06"; r.kyori = "1800"; }, [](CardRunner& r) { r.kakutei = "02"; });
  StoreRun("2023", "0601", kNoRaceEdit, kNoRunnerEdit);  // after today's race: not counted
  const CourseDistanceRecords r = CountCourseDistanceRecords("2023", "0528", "05", "芝2400m"_sj, "2020100001");
  EXPECT_EQ(r.turf_distance, " 1- 0- 0- 0");
  EXPECT_EQ(r.dirt_distance, " 0- 0- 0- 1");
  EXPECT_EQ(r.turf_course, " 1- 0- 0- 0");
  EXPECT_EQ(r.dirt_course, " 0- 0- 0- 1");
  // A horse without runs gets dashes, which sets it apart from one whose counts are zero.
  const CourseDistanceRecords none = CountCourseDistanceRecords("2023", "0528", "05", "芝2400m"_sj, "2020100999");
  EXPECT_EQ(none.turf_distance, "  -  -  -  ");
  EXPECT_EQ(none.dirt_course, "  -  -  -  ");
}

}  // namespace
}  // namespace kelto
