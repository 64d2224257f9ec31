/*
 * Race days of one year are listed newest first, each with its weekday and, for up to three
 * courses, the course name and its main race. The tests start with the pure rules for rank, year
 * and start row and then run them together on a small store. Load collects the years from the RA
 * folder, picks one, fills the grid from the race lines and returns the row to select.
 * PickRaceDate then hands that row's date to the object behind the global RaceDatePicker, which
 * has to be set before and cleared after.
 */
#include "racecard/race_date_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/sj.h"
#include "store/folders.h"
#include "tests/racecard/race_list_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Ra;

// The grade counts only with jyoken 999: "005" with grade A stays at 3, and "000" with A is 0.
// Under 999 the grades A and F, B and G, C and H, and L and E share a rank, and an unknown grade
// gives 0.
TEST(RaceDateListRank, MainRaceRank) {
  const struct {
    const char* jyoken;
    const char* grade;
    int rank;
  } cases[] = {
      {"001", " ", 0}, {"002", " ", 3}, {"005", "A", 3}, {"006", " ", 4}, {"010", " ", 4}, {"011", " ", 5},
      {"016", " ", 5}, {"700", " ", 5}, {"701", " ", 1}, {"702", " ", 1}, {"703", " ", 2}, {"704", " ", 0},
      {"999", "A", 10}, {"999", "F", 10}, {"999", "B", 9}, {"999", "G", 9}, {"999", "C", 8}, {"999", "H", 8},
      {"999", "D", 7}, {"999", "L", 6}, {"999", "E", 6}, {"999", " ", 0}, {"999", "Z", 0}, {"000", "A", 0},
      {"   ", "A", 0}, {"abc", "A", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MainRaceRank(c.jyoken, c.grade), c.rank) << c.jyoken << "/" << c.grade;
}

// A year before the first or after the last is moved to the nearest end, so 1986 gives 0 and 2024
// gives 3. A gap inside the range is not bridged: 2021 gives -1, as does an empty list.
TEST(RaceDateListYears, ChooseYearIndex) {
  const std::vector<std::string> years = {"2019", "2020", "2022", "2023"};
  const struct {
    const char* picked;
    int index;
  } cases[] = {{"2020", 1}, {"2023", 3}, {"2018", 0}, {"1986", 0}, {"2024", 3}, {"2021", -1}};
  for (const auto& c : cases) EXPECT_EQ(ChooseYearIndex(years, c.picked), c.index) << c.picked;
  EXPECT_EQ(ChooseYearIndex({}, "2023"), -1);
}

// The grid is copied from a fresh list, so it has the real columns and outlives the list.
Grid DaysGrid(std::initializer_list<const char*> days_newest_first) {
  RaceDateList list;
  Grid g = list.stgRcDateList;
  // Three days need four rows with the title row. With no days there are still two, which leaves
  // one blank row, as in the real list.
  g.SetRowCount(std::max<int>(static_cast<int>(days_newest_first.size()), 1) + 1);
  int r = 1;
  for (const char* d : days_newest_first) g.SetCell(kDtDate, r++, d);
  return g;
}

// Rows run from new to old, so the next race day after a date stands above the gap: 20231101 lies
// between row 1 (1105) and row 2 (1029) and gives row 1. A grid whose only row is blank gives -1.
TEST(RaceDateListStart, StartRow) {
  const Grid three = DaysGrid({"20231105", "20231029", "20231028"});
  const struct {
    const Grid* grid;
    const char* picked;
    int row;
  } cases[] = {
      {&three, "20231105", 1},  // a race day itself
      {&three, "20231029", 2},
      {&three, "20231028", 3},
      {&three, "20231101", 1},  // between two race days: the next race day after it
      {&three, "20231030", 1},
      {&three, "20231231", 1},  // after the last race day: the newest
      {&three, "20230101", 3},  // before every day: the oldest
  };
  for (const auto& c : cases) EXPECT_EQ(DateListStartRow(*c.grid, c.picked), c.row) << c.picked;
  EXPECT_EQ(DateListStartRow(DaysGrid({"20231105"}), "20230101"), 1);
  EXPECT_EQ(DateListStartRow(DaysGrid({}), "20230101"), -1);
}

class RaceDateListStore : public test::RaceStoreTest {
 protected:
  // Builds a race line without storing it, so that a test can still change it, for example its
  // year.
  static Ra Race(std::string month_day, std::string jyo, std::string race, std::string name, std::string jyoken,
                 std::string grade, std::string dk = "7") {
    Ra ra;
    ra.month_day = std::move(month_day);
    ra.jyo = std::move(jyo);
    ra.race = std::move(race);
    ra.ryakusyo10 = std::move(name);
    ra.jyoken = std::move(jyoken);
    ra.grade = std::move(grade);
    ra.data_kubun = std::move(dk);
    return ra;
  }
  // Reads all columns, so that text left over in an unused course cell fails the comparison too.
  static std::vector<std::string> Row(const Grid& g, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < kDtColumnCount; ++c) cells.push_back(g.Cell(c, row));
    return cells;
  }
};

TEST_F(RaceDateListStore, DaysNewestFirstWithTheirMainRaces) {
  // 2023-05-28 (Sunday): 東京 with a listed race and then a G1, 京都 with unnamed races only.
  Race("0528", "05", "10", "欅Ｓ"_sj, "999", "L").Store();
  // This is the expected main race of the day: rank 10 beats the 6 read before it, and the 9 that
  // follows does not replace it.
  Race("0528", "05", "11", "日本ダービー"_sj, "999", "A").Store();
  Race("0528", "05", "12", "目黒記念"_sj, "999", "B").Store();
  Race("0528", "08", "01", "", "703", " ").Store();
  // 2023-05-27 (Saturday): two G2 races at 東京 (the one read first stays), an unnamed G1 that does not
  // replace them, a cancelled G1 and a local race that give nothing.
  Race("0527", "05", "10", "第一Ｇ２"_sj, "999", "B").Store();
  // Equal rank 9 does not replace the race already held, so only a strictly higher rank may take
  // over.
  Race("0527", "05", "11", "第二Ｇ２"_sj, "999", "B").Store();
  Race("0527", "05", "12", "", "999", "A").Store();
  Race("0527", "09", "11", "中止Ｇ１"_sj, "999", "A", "9").Store();
  Race("0527", "30", "11", "地方重賞"_sj, "000", "A", "A").Store();
  // 2023-06-04 (Sunday) in the next month's file, four courses: only the first three are shown.
  Race("0604", "01", "11", "函館スプリント"_sj, "999", "C").Store();
  // Rank 5 is enough here because this is the only race of its course.
  Race("0604", "03", "11", "一般"_sj, "016", " ").Store();
  Race("0604", "05", "11", "安田記念"_sj, "999", "A").Store();
  Race("0604", "09", "11", "阪神特別"_sj, "010", " ").Store();
  // Deleted lines are no race.
  Race("0603", "05", "11", "削除"_sj, "999", "A", "0").Store();

  RaceDateList list;
  // Blanks around the year must not matter.
  list.FillRaceDateList(" 2023 ");
  const Grid& g = list.stgRcDateList;
  // Three days and the title row. The day whose only line is deleted gets no row.
  ASSERT_EQ(g.row_count(), 4);
  EXPECT_EQ(Row(g, 1), (std::vector<std::string>{"06/04", "20230604", "日"_sj, "010305", "札幌"_sj,
                                                 "函館スプリント"_sj, "福島"_sj, "一般"_sj, "東京"_sj,
                                                 "安田記念"_sj}));
  // The unnamed race at 京都 shows <一般戦> in place of a name, and the cells of the unused third
  // course stay empty.
  EXPECT_EQ(Row(g, 2), (std::vector<std::string>{"05/28", "20230528", "日"_sj, "0508", "東京"_sj, "日本ダービー"_sj,
                                                 "京都"_sj, "<一般戦>"_sj, "", ""}));
  EXPECT_EQ(Row(g, 3), (std::vector<std::string>{"05/27", "20230527", "土"_sj, "05", "東京"_sj, "第一Ｇ２"_sj, "", "",
                                                 "", ""}));

  EXPECT_EQ(g.draw_rule(g, kDtWeekday, 1).font_color, kSundayColor);
  EXPECT_EQ(g.draw_rule(g, kDtWeekday, 3).font_color, kSaturdayColor);
  // The same rule aligns by column: race names to the left, course names in the centre, and titles
  // in row 0 to the left even above a centred column.
  EXPECT_EQ(g.draw_rule(g, 5, 1).align, CellStyle::kLeft);
  EXPECT_EQ(g.draw_rule(g, 4, 1).align, CellStyle::kCenter);
  EXPECT_EQ(g.draw_rule(g, kDtMonthDay, 1).align, CellStyle::kCenter);
  EXPECT_EQ(g.draw_rule(g, 4, 0).align, CellStyle::kLeft);
  EXPECT_EQ(g.col_widths[kDtDate], -1);
  EXPECT_EQ(g.col_widths[kDtCourses], -1);
  EXPECT_EQ(g.Cell(5, 0), "主なレース"_sj);
}

TEST_F(RaceDateListStore, LoadSelectsTheYearAndTheStartRow) {
  Race("0528", "05", "11", "日本ダービー"_sj, "999", "A").Store();
  Race("0521", "05", "11", "オークス"_sj, "999", "A").Store();
  // A second year with a gap between them, so that 2022 can be asked for below.
  Ra older = Race("0105", "06", "11", "金杯"_sj, "999", "C");
  older.year = "2021";
  older.Store();
  // A folder whose name is no year must not get into the list of years.
  std::filesystem::create_directories(root_ / "data" / "RA" / "notes");

  RaceDateList list;
  // A date between the two race days: the next race day after it.
  EXPECT_EQ(list.Load(DateTime{2023, 5, 24}), 1);
  EXPECT_EQ(list.years, (std::vector<std::string>{"2021", "2023"}));
  EXPECT_EQ(list.SelectedYear(), "2023");
  EXPECT_EQ(list.stgRcDateList.row_count(), 3);
  // After the last race day of a later year: the last year, its newest day.
  EXPECT_EQ(list.Load(DateTime{2024, 2, 1}), 1);
  EXPECT_EQ(list.SelectedYear(), "2023");
  EXPECT_EQ(list.Load(DateTime{2023, 5, 21}), 2);
  // A year missing inside the range: no year, an empty grid.
  EXPECT_EQ(list.Load(DateTime{2022, 6, 1}), -1);
  EXPECT_EQ(list.year_index, -1);
  // The same list was filled by the loads before, so this also shows that old days are removed and
  // one blank row is left.
  EXPECT_EQ(list.stgRcDateList.row_count(), 2);
  EXPECT_EQ(list.stgRcDateList.Cell(kDtDate, 1), "");
}

TEST_F(RaceDateListStore, NoStoreNoYears) {
  std::filesystem::remove_all(root_ / "data" / "RA");
  RaceDateList list;
  EXPECT_EQ(list.Load(DateTime{2023, 5, 24}), -1);
  EXPECT_TRUE(list.years.empty());
  EXPECT_EQ(list.stgRcDateList.row_count(), 2);
  // Row 1 exists but holds no date, so there is nothing to pick.
  EXPECT_FALSE(list.PickRaceDate(1));
}

// Stands in for the race list's date control and counts the calls, which shows that a refused row
// never reaches it.
struct FakePicker : RaceDatePickerTarget {
  DateTime date{2023, 5, 24};
  int picks = 0;
  DateTime PickedDate() const override { return date; }
  void PickDate(const DateTime& d) override {
    date = d;
    ++picks;
  }
};

TEST_F(RaceDateListStore, PickingADaySetsTheRaceListDate) {
  Race("0528", "05", "11", "日本ダービー"_sj, "999", "A").Store();
  RaceDateList list;
  list.Load(DateTime{2023, 5, 24});
  FakePicker picker;
  // The global holds a plain pointer to a local object. It has to be cleared before the test ends,
  // or later tests would call into an object that is gone.
  RaceDatePicker = &picker;
  EXPECT_FALSE(list.PickRaceDate(0));  // the header
  // One race day gives rows 0 and 1, so row 2 is past the end.
  EXPECT_FALSE(list.PickRaceDate(2));  // outside the grid
  EXPECT_EQ(picker.picks, 0);
  EXPECT_TRUE(list.PickRaceDate(1));
  EXPECT_EQ(picker.picks, 1);
  EXPECT_EQ(DateToYmd(picker.date), "20230528");
  RaceDatePicker = nullptr;
}

}  // namespace
}  // namespace kelto
