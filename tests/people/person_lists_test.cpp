/*
 * Builds master lines field by field, writes them into the test's data folder, sets a fixed day
 * and lets PersonList::BuildList make the list again from file, clock and choices. The checks then
 * read the caption, the pick count and the grid cells, and later clicks and opens act on the grid
 * that the last build left. The day is shared through g_now and a clock hook, so At has to come
 * before BuildList, and TearDown takes the hook out again. The sort test at the end fills the grid
 * by hand and needs neither file nor clock.
 */
#include "people/person_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/sort_clicks.h"
#include "tests/people/person_line.h"
#include "tests/store/store_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// TestClock is handed over by address and takes no argument, so the day it returns has to live
// outside the fixture. At writes it before each build that needs another day.
DateTime g_now;
DateTime TestClock() { return g_now; }

class PersonListsTest : public test::StoreFolderTest {
 protected:
  PersonListsTest() : StoreFolderTest("kelto_person_lists", true) {}
  void TearDown() override {
    // Takes TestClock out, so that a later test in the same process does not run on the day this
    // one left in g_now.
    SetClockForTests(nullptr);
    StoreFolderTest::TearDown();
  }
  // Sets the day at noon for the builds that follow. A list already built keeps its cells until
  // BuildList runs again.
  static void At(int year, int month, int day) {
    g_now = DateTime{year, month, day, 12, 0, 0};
    SetClockForTests(&TestClock);
  }
  // s1 and s2 are the years written into result blocks 1 and 2; the list compares them with the
  // clock to find this year and last year. The placing counts stay blank until a test calls
  // Counts, and a text longer than its field makes Set throw.
  static test::PersonLine Jockey(const std::string& code, const std::string& name, const std::string& make_date,
                                 const std::string& tozai, const std::string& del, int s1, int s2) {
    test::PersonLine l(PersonKind::kJockey);
    l.Set("DataKubun", "1").Set("MakeDate", make_date).Set("KisyuCode", code)
        .Set("KisyuName", name).Set("KisyuNameKana", "ｱｲｳ ｴｵ"_sj).Set("TozaiCD", tozai).Set("DelKubun", del)
        .Set("BirthDate", "19900101").Set("HonZenRuikei1_SetYear", std::to_string(s1))
        .Set("HonZenRuikei2_SetYear", std::to_string(s2));
    return l;
  }
  // The whole content of the file is given on each call, so a second Write replaces the persons of
  // the first. A PersonLine is two bytes shorter than the layout's line length, and the CR LF
  // added here fills those two. Codes must start with 000 to belong in this file.
  static void Write(const std::vector<test::PersonLine>& lines) {
    std::string content;
    for (const test::PersonLine& l : lines) content += l.str() + "\r\n";
    WriteFileAtomic(DataDir + "KS/KS000.dat", content);  // the file of codes 000xx, as the store names it
  }
  // Looks a person up by code, as the row depends on the sort. Persons start at row 0, since this
  // grid holds no header row. A code not listed gives -1.
  static int RowOf(const PersonList& list, const std::string& code) {
    for (int r = 0; r < list.grid.row_count(); ++r)
      if (list.grid.Cell(kPlCode, r) == code) return r;
    return -1;
  }
};

// Block 1 holds 5+4+3+2+1+10 = 25 runs, block 2 holds 2 and block 3, the career, 250. Those totals
// differ, so a cell tells which block it was read from.
TEST_F(PersonListsTest, ThisYearAndLastYearAroundTheYearBoundary) {
  test::PersonLine a = Jockey("00001", "山田　太郎"_sj, "20250105", "1", "0", 2024, 2023);
  a.Counts("HonZenRuikei1_ChakuKaisuHeichi", 5, 4, 3, 2, 1, 10).Counts("HonZenRuikei2_ChakuKaisuHeichi", 1, 0, 0, 0, 0, 1);
  a.Counts("HonZenRuikei3_ChakuKaisuHeichi", 50, 40, 30, 20, 10, 100);
  Write({a});
  PersonList list(PersonKind::kJockey);
  SilentProgress progress;
  PersonListChoices choices;

  // Early January, the master not renewed yet: block 1 holds last year.
  At(2025, 1, 10);
  // The clock says 2025 and the blocks hold 2024 and 2023, so this year has no block: the record
  // is empty, the total 0 and the rate dashes. The career total does not depend on the clock.
  list.BuildList(choices, progress);
  ASSERT_EQ(list.stxtPickCnt, "1");
  // The date comes from the line's MakeDate, 5 January, and not from the clock, which stands at 10
  // January.
  EXPECT_EQ(list.caption, "騎手一覧 [2025年01月05日現在]"_sj);
  EXPECT_EQ(list.lbl_chaku, "本年平地 (全場)"_sj);
  EXPECT_EQ(list.grid.Cell(kPlName, 0), " 山田太郎"_sj);
  EXPECT_EQ(list.grid.Cell(kPlRecord, 0), "");
  EXPECT_EQ(list.grid.Cell(kPlTotal, 0), "0");
  EXPECT_EQ(list.grid.Cell(kPlWinRate, 0), "-.---");
  EXPECT_EQ(list.grid.Cell(kPlCareerTotal, 0), "250");
  // Last year is now 2024, which is block 1. The out figure joins the last three counts, 2+1+10 =
  // 13, and the win rate is 5/25 = 0.200.
  choices.period = 2;
  list.BuildList(choices, progress);
  EXPECT_EQ(list.grid.Cell(kPlRecord, 0), "   5-   4-   3-   13");
  EXPECT_EQ(list.grid.Cell(kPlTotal, 0), "25");
  EXPECT_EQ(list.grid.Cell(kPlWinRate, 0), "0.200");

  // The last day of 2024 with a master renewed that year: 本年 is block 1, 前年 block 2.
  At(2024, 12, 31);
  a.Set("MakeDate", "20241201");
  Write({a});
  // The period is still 2 here, so with the clock in 2024 it asks for 2023: block 2, with one
  // first and one out. Period 1 afterwards takes block 1 and its 25 runs.
  list.BuildList(choices, progress);
  EXPECT_EQ(list.grid.Cell(kPlRecord, 0), "   1-   0-   0-    1");
  choices.period = 1;
  list.BuildList(choices, progress);
  EXPECT_EQ(list.grid.Cell(kPlTotal, 0), "25");

  // A clock before the master's own year: no period columns at all.
  At(2023, 6, 1);
  list.BuildList(choices, progress);
  // An empty total differs from the "0" above: "0" means the period was looked up and no block
  // fits it, empty means the columns were not filled.
  EXPECT_EQ(list.grid.Cell(kPlTotal, 0), "");
  EXPECT_EQ(list.grid.Cell(kPlFirst, 0), "");
  // 前年 needs block 2 to be the year before block 1.
  At(2024, 6, 1);
  a.Set("HonZenRuikei2_SetYear", "2022");
  Write({a});
  choices.period = 2;
  list.BuildList(choices, progress);
  EXPECT_EQ(list.grid.Cell(kPlRecord, 0), "");
  EXPECT_EQ(list.grid.Cell(kPlTotal, 0), "0");
}

// The name filter matches whole characters: "n" is the trail byte of 地 (92 6E), so a plain byte search found
// "n" and "n方" in 地方一.
TEST_F(PersonListsTest, TheNameFilterMatchesWholeCharactersOnly) {
  At(2024, 6, 1);
  // The name is stored with a full-width space between its parts, so the filter 方一 can match only
  // because the list drops that space.
  Write({Jockey("00011", "地方　一"_sj, "20240501", "1", "0", 2024, 2023)});
  PersonList list(PersonKind::kJockey);
  SilentProgress progress;
  PersonListChoices choices;
  choices.del = true;
  const struct {
    std::string filter;
    const char* picked;
  } cases[] = {{"方一"_sj, "1"}, {"地"_sj, "1"}, {"一"_sj, "1"}, {"n方"_sj, "0"}, {"n"_sj, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Cp932ToUtf8(c.filter));
    // Without this check a pick count of 0 would prove little, as it would also come from a filter
    // whose bytes are not in the name.
    ASSERT_NE(("地方一"_sj).find(c.filter), std::string::npos);  // every filter is in the bytes
    choices.name = c.filter;
    list.BuildList(choices, progress);
    EXPECT_EQ(list.stxtPickCnt, c.picked);
  }
}

// The first three persons are deregistered. 00011 has a run this year and shows "--" with code 0,
// 00012 has six zeros and gets code 1, and 00013, whose blocks end in 2021, shows 消. 00014 is
// registered and shows 現.
TEST_F(PersonListsTest, StatusOfDeregisteredLocalJockeysFiltersAndSorts) {
  At(2024, 6, 1);
  test::PersonLine ran = Jockey("00011", "地方　一"_sj, "20240501", "3", "1", 2024, 2023);
  ran.Counts("HonZenRuikei1_ChakuKaisuHeichi", 1, 0, 0, 0, 0, 0);
  test::PersonLine idle = Jockey("00012", "地方　二"_sj, "20240501", "3", "1", 2024, 2023);
  idle.Counts("HonZenRuikei1_ChakuKaisuHeichi", 0, 0, 0, 0, 0, 0);
  test::PersonLine old = Jockey("00013", "地方　三"_sj, "20240501", "4", "1", 2021, 2020);
  test::PersonLine east = Jockey("00014", "関東　四"_sj, "20240501", "1", "0", 2024, 2023);
  east.Counts("HonZenRuikei1_ChakuKaisuHeichi", 2, 1, 0, 0, 0, 1);
  Write({ran, idle, old, east});

  PersonList list(PersonKind::kJockey);
  SilentProgress progress;
  PersonListChoices choices;
  choices.del = true;
  list.BuildList(choices, progress);
  ASSERT_EQ(list.stxtPickCnt, "4");
  EXPECT_EQ(list.grid.Cell(kPlStatus, RowOf(list, "00011")), "--");
  EXPECT_EQ(list.grid.Cell(kPlStatusCode, RowOf(list, "00011")), "0");
  EXPECT_EQ(list.grid.Cell(kPlStatusCode, RowOf(list, "00012")), "1");
  EXPECT_EQ(list.grid.Cell(kPlRecord, RowOf(list, "00012")), "");  // six zeros of a local person: empty
  EXPECT_EQ(list.grid.Cell(kPlStatus, RowOf(list, "00013")), "消"_sj);
  EXPECT_EQ(list.grid.Cell(kPlStatus, RowOf(list, "00014")), "現"_sj);
  // First build: by firsts descending.
  EXPECT_EQ(list.grid.Cell(kPlCode, 0), "00014");

  choices.del = false;
  list.BuildList(choices, progress);
  EXPECT_EQ(list.stxtPickCnt, "2");  // 00011 (active by its runs) and 00014
  // With both switches off 00011 drops out, its region code being 3, and 00014 with region code 1
  // stays.
  choices.local = choices.kaigai = false;
  list.BuildList(choices, progress);
  EXPECT_EQ(list.stxtPickCnt, "1");
  choices = PersonListChoices();
  choices.del = true;
  choices.name = "方一"_sj;  // the full-width space is gone from the name
  list.BuildList(choices, progress);
  EXPECT_EQ(list.stxtPickCnt, "1");
  // The list strips the full-width space from the name but not from the filter, so a filter typed
  // with it finds nobody.
  choices.name = "方　一"_sj;
  list.BuildList(choices, progress);
  EXPECT_EQ(list.stxtPickCnt, "0");
  // An empty list still keeps one row, so row_count cannot tell whether anybody was picked;
  // stxtPickCnt can. The caption loses its date too.
  EXPECT_EQ(list.grid.row_count(), 1);
  EXPECT_EQ(list.caption, "騎手一覧"_sj);

  // 勝率 twice: ascending by rate, ties by total.
  choices.name.clear();
  list.BuildList(choices, progress);
  // 00011 won its one run, 1.000, and 00014 won 2 of 4, 0.500. The first click on the label sorts
  // descending and the second turns the order round, which puts them in rows 3 and 2.
  list.HeaderLabelClick("lbl_Wrate");
  EXPECT_EQ(list.lbl_sort_jun, "dsc");
  EXPECT_EQ(list.grid.Cell(kPlCode, 0), "00011");  // 1.000
  list.HeaderLabelClick("lbl_Wrate");
  EXPECT_EQ(list.lbl_sort_jun, "asc");
  EXPECT_EQ(list.grid.Cell(kPlCode, 3), "00011");
  EXPECT_EQ(list.grid.Cell(kPlCode, 2), "00014");

  // The call returns the form to open and leaves kind, code and name in the handover globals, the
  // name without its full-width space. The record cell opens nothing.
  EXPECT_EQ(list.OpenFromCell(kPlName, 3, 7, 8), "TfrKishu");
  EXPECT_EQ(JockeyOpenKind, "一覧"_sj);
  EXPECT_EQ(JockeyOpenCode, "00011");
  EXPECT_EQ(JockeyOpenName, "地方一"_sj);
  EXPECT_EQ(list.OpenFromCell(kPlRecord, 3, 7, 8), "");
}

TEST_F(PersonListsTest, ConditionCaptionsAndFields) {
  EXPECT_EQ(JockeyCondCaption(3, "芝1601m～2200m"_sj), "通算 (芝1601-2200)"_sj);
  EXPECT_EQ(TrainerCondCaption(2, "東京"_sj), "前年平地 (東京)"_sj);
  test::PersonLine t(PersonKind::kTrainer);
  // Courses have two fields each, and the odd one is read: 東京 has course code 05, so its field is
  // 2 x 5 - 1 = 9.
  t.Counts("HonZenRuikei2_ChakuKaisuJyo9", 1, 2, 3, 4, 5, 6).Counts("HonZenRuikei3_ChakuKaisuKyori6", 6, 0, 0, 0, 0, 0);
  EXPECT_EQ(GetTrainerCondCounts(t.str(), "東京"_sj, "zen"), "000001000002000003000004000005000006");
  EXPECT_EQ(GetTrainerCondCounts(t.str(), "ダ2201m以上"_sj, "rui").substr(0, 6), "000006");
  // 大井 is not among the conditions of the master line, so the result is empty and not a row of
  // zeros.
  EXPECT_EQ(GetTrainerCondCounts(t.str(), "大井"_sj, "rui"), "");
}


// Clicks in turn on the header labels over three hand-filled rows: the record by its firsts (10 before 2),
// ties by the seconds, largest first; the region by its code, ascending first; a name no label has keeps
// the rows and starts descending.
TEST(PersonListSortTest, EachHeaderLabelSortsByItsColumnsPasses) {
  PersonList list(PersonKind::kJockey);
  const auto row = [](std::string code, std::string tozai, std::string first, std::string second) {
    // Cells not named below hold "0", so they tie in any sort pass that reads them.
    std::vector<std::string> cells(kPlColumnCount, "0");
    cells[kPlCode] = std::move(code);
    cells[kPlTozaiCD] = std::move(tozai);
    cells[kPlFirst] = std::move(first);
    cells[kPlSecond] = std::move(second);
    cells[kPlRecord] = "x";
    return cells;
  };
  list.grid.SetRowCount(0);
  list.grid.AddRow(row("P", "2", "2", "0"));
  list.grid.AddRow(row("Q", "1", "10", "0"));
  list.grid.AddRow(row("R", "3", "2", "1"));
  struct Click {
    std::string label;
    std::string direction;
    std::string order;
  };
  // The clicks build on one another: the same label again flips the direction, another label
  // starts with its own. By firsts Q leads with 10, then R comes before P by seconds, 1 against 0.
  // Sorted as text, "10" would fall below "2".
  const Click clicks[] = {
      {"lbl_chaku", "dsc", "QRP"}, {"lbl_chaku", "asc", "PRQ"}, {"lbl_tozai", "asc", "QPR"},
      {"lbl_tozai", "dsc", "RPQ"}, {"lbl_none", "dsc", "RPQ"},
  };
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.label + " " + click.direction);
    list.HeaderLabelClick(click.label);
    EXPECT_EQ(list.lbl_sort_jun, click.direction);
    EXPECT_EQ(test::RowKeys(list.grid, kPlCode), click.order);
  }
}

}  // namespace
}  // namespace kelto
