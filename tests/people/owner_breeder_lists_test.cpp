/*
 * Writes owner and breeder master lines into a temporary data tree and checks the list that
 * OwnerBreederList builds from them: which masters it takes, the figures it derives, the order of
 * its rows and what a click on a cell opens. MasterLine places text by the store's own layout,
 * Write puts the lines into files, and BuildList reads them back into the grid. The clock is fixed
 * because the lists of this year's results depend on the current date. The last test needs no
 * store and sorts rows filled by hand.
 */
#include "people/owner_breeder_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/owner_breeder_masters.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/sort_clicks.h"
#include "tests/store/store_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// Makes 2024 the current year, so masters whose first year block says 2023 count as out of date.
DateTime ClockIn2024() { return DateTime{2024, 6, 1, 12, 0, 0}; }

// A master line placed by the store's own layout: these tests check what the list makes of the fields.
class MasterLine {
 public:
  explicit MasterLine(const KindLayout& layout)
      : layout_(&layout), line_(static_cast<std::size_t>(layout.line_length - 2), ' ') {}
  MasterLine& Set(std::string_view name, std::string_view text) {
    // Field starts count from 1. An unknown name or a text longer than its field throws, so a
    // mistake in a test cannot spill into the next field; a shorter text leaves the rest of the
    // field as it was.
    const FieldSpec* f = layout_->Find(name);
    if (!f || static_cast<int>(text.size()) > f->length) throw std::out_of_range(std::string(name));
    line_.replace(static_cast<std::size_t>(f->start - 1), text.size(), text);
    return *this;
  }
  // Each count becomes six digits with leading zeros, so 3 is stored as 000003. A value must have
  // no more than six digits, or the padding length would wrap.
  MasterLine& Counts(std::string_view name, std::initializer_list<int> six) {
    std::string s;
    for (int v : six) {
      const std::string d = std::to_string(v);
      s += std::string(6 - d.size(), '0') + d;
    }
    return Set(name, s);
  }
  const std::string& str() const { return line_; }

 private:
  const KindLayout* layout_;
  std::string line_;
};

class OwnerBreederListsTest : public test::StoreFolderTest {
 protected:
  OwnerBreederListsTest() : StoreFolderTest("kelto_owner_lists", true) {}
  void SetUp() override {
    StoreFolderTest::SetUp();
    SetClockForTests(&ClockIn2024);
  }
  void TearDown() override {
    // The clock is global, so the fixed one is removed before the next test.
    SetClockForTests(nullptr);
    StoreFolderTest::TearDown();
  }
  static MasterLine Owner(const std::string& code, const std::string& name, const std::string& kana,
                          const std::string& kubun, const std::string& year1) {
    MasterLine l(BnLayout());
    l.Set("DataKubun", kubun).Set("BanusiCode", code).Set("BanusiName", name).Set("BanusiNameKana", kana)
        .Set("Ruikei_SetYear1", year1).Set("Ruikei_SetYear2", "0000");
    return l;
  }
  static void Write(const std::string& file, const std::vector<MasterLine>& lines) {
    std::string content;
    for (const MasterLine& l : lines) content += l.str() + "\r\n";
    WriteFileAtomic(DataDir + "BN/" + file, content);
  }
  static int RowOf(const OwnerBreederList& list, const std::string& code) {
    // Row 0 holds the headings, so the search starts at 1.
    for (int r = 1; r < list.grid.row_count(); ++r)
      if (list.grid.Cell(kObCode, r) == code) return r;
    return -1;
  }
};

TEST_F(OwnerBreederListsTest, FiltersSortsAndAPrizeTotalPast2To31) {
  MasterLine rich = Owner("000001", "大口馬主"_sj, "ｵｵｸﾞﾁ"_sj, "1", "2024");
  // 30 billion yen this year: 3,000,000,000 hundreds (past 2^31) plus 2,500,000,000 added.
  rich.Counts("Ruikei_ChakuKaisu1", {3, 1, 0, 0, 0, 4}).Set("Ruikei_HonSyokinTotal1", "3000000000")
      .Set("Ruikei_FukaSyokin1", "2500000000");
  // The second block is the career. Its nines would show at once if they were mixed into this
  // year's figures.
  rich.Counts("Ruikei_ChakuKaisu2", {9, 9, 9, 9, 9, 9}).Set("Ruikei_HonSyokinTotal2", "9999999999");
  // Has no starts at all, so it appears only when the list does not ask for starters.
  MasterLine idle = Owner("000002", "休業馬主"_sj, "ｱｲｳ"_sj, "1", "2024");
  MasterLine old = Owner("000003", "昨年馬主"_sj, "ｶｷｸ"_sj, "2", "2023");
  old.Counts("Ruikei_ChakuKaisu1", {5, 0, 0, 0, 0, 0}).Counts("Ruikei_ChakuKaisu2", {5, 0, 0, 0, 0, 0});
  // DataKubun 0 marks a deleted master, which stays out of all three lists below despite its seven
  // wins.
  MasterLine gone = Owner("000004", "削除馬主"_sj, "ｻｼｽ"_sj, "0", "2024");
  gone.Counts("Ruikei_ChakuKaisu1", {7, 0, 0, 0, 0, 0});
  MasterLine second = Owner("000005", "二番馬主"_sj, "ｱｱｱ"_sj, "1", "2024");
  second.Counts("Ruikei_ChakuKaisu1", {3, 2, 0, 0, 0, 0}).Set("Ruikei_HonSyokinTotal1", "1234550");
  Write("BN00.dat", {rich, idle, old, gone});
  Write("BN01.dat", {second});
  WriteFileAtomic(DataDir + "BN/BN02.datn", gone.str() + "\r\n");  // not an owner file

  OwnerBreederList list(OwnerBreederKind::kOwner);
  // The first argument picks this year over the career, the second drops masters without starts.
  // That leaves 000001 and 000005: 000002 never started, 000003 has last year's block and 000004
  // is deleted.
  list.BuildList(true, true);
  EXPECT_EQ(list.caption, "馬主一覧 - 本年成績(2024年)"_sj);
  ASSERT_EQ(list.stxtBnCnt, "2");
  // By firsts, then seconds: 000005 (3-2) before 000001 (3-1).
  EXPECT_EQ(list.grid.Cell(kObCode, 1), "000005");
  const int r = RowOf(list, "000001");
  // Amounts are stored in hundreds of yen and shown in units of 10,000, so (3,000,000,000 +
  // 2,500,000,000) / 100 = 55,000,000. Over 3 + 1 + 4 = 8 starts that is 6,875,000.0 each, and 3 /
  // 8 gives the win rate of 0.375.
  EXPECT_EQ(list.grid.Cell(kObPrize, r), "55000000");
  EXPECT_EQ(list.grid.Cell(kObRecord, r), "     3-     1-     0-     4");
  EXPECT_EQ(list.grid.Cell(kObRaces, r), "8");
  EXPECT_EQ(list.grid.Cell(kObWinRate, r), "0.375");
  EXPECT_EQ(list.grid.Cell(kObPerRace, r), "6875000.0");
  EXPECT_EQ(list.grid.Cell(kObKana, r), "オオグチ"_sj);
  EXPECT_EQ(list.grid.Cell(kObPrize, RowOf(list, "000005")), "12346");  // 12345.5 rounded half up

  list.BuildList(true, false);
  ASSERT_EQ(list.stxtBnCnt, "3");
  const int i = RowOf(list, "000002");
  // Without starts the visible rates are dashes, while the hidden number columns hold 0 so that
  // sorting still has a value to compare.
  EXPECT_EQ(list.grid.Cell(kObWinRate, i), "-.---");
  EXPECT_EQ(list.grid.Cell(kObWinRateNum, i), "0");
  EXPECT_EQ(list.grid.Cell(kObPerRace, i), "-.-");
  EXPECT_EQ(list.grid.Cell(kObPerRaceNum, i), "0");

  list.BuildList(false, false);  // 通算: every master not deleted, whatever its years
  EXPECT_EQ(list.caption, "馬主一覧 - 通算成績"_sj);
  ASSERT_EQ(list.stxtBnCnt, "4");
  EXPECT_EQ(list.grid.Cell(kObPrize, RowOf(list, "000001")), "100000000");  // through the 32-bit float

  list.SortByColumn(kObWinRate);  // by the hidden rate, descending first
  EXPECT_FALSE(list.sort.ascending);
  // Five wins in five career starts, against 9 in 54 for 000001.
  EXPECT_EQ(list.grid.Cell(kObCode, 1), "000003");  // 1.000
  list.SortByColumn(kObName);  // by kana, ascending first
  EXPECT_TRUE(list.sort.ascending);
  EXPECT_EQ(list.grid.Cell(kObCode, 1), "000005");  // アアア
  EXPECT_EQ(list.grid.Cell(kObCode, 2), "000002");  // アイウ

  EXPECT_EQ(list.OpenFromCell(kObName, 1, 3, 4), "TfrBnData");
  EXPECT_EQ(OwnerOpenCode, "000005");
  EXPECT_EQ(OwnerOpenName, "二番馬主"_sj);
  // A click in the record column opens nothing, unlike one in the name column.
  EXPECT_EQ(list.OpenFromCell(kObRecord, 1, 3, 4), "");
}

TEST_F(OwnerBreederListsTest, MoreThanAThousandBreedersAndAnEmptyFolder) {
  OwnerBreederList list(OwnerBreederKind::kBreeder);
  list.BuildList(false, false);
  EXPECT_EQ(list.stxtBnCnt, "0");
  // An empty list still keeps one blank row under the headings.
  EXPECT_EQ(list.grid.row_count(), 2);

  std::string content;
  for (int n = 0; n < 1205; ++n) {
    MasterLine l(BrLayout());
    char code[16];
    std::snprintf(code, sizeof code, "%08d", n);
    l.Set("DataKubun", "1").Set("BreederCode", code).Set("BreederName", "生産"_sj).Set("HonRuikei_SetYear1", "2024");
    // Wins run from 0 to 6, and the one unplaced start gives even the winless breeders a run, so
    // all 1205 pass the filter for starters.
    l.Counts("HonRuikei_ChakuKaisu1", {n % 7, 0, 0, 0, 0, 1});
    content += l.str() + "\r\n";
  }
  WriteFileAtomic(DataDir + "BR/BR00.datn", content);
  list.BuildList(true, true);
  EXPECT_EQ(list.caption, "生産者一覧 - 本年成績(2024年)"_sj);
  EXPECT_EQ(list.stxtBnCnt, "1205");
  EXPECT_EQ(list.grid.row_count(), 1206);
  // Sorted by firsts, the top row is one of those with 6 wins.
  EXPECT_EQ(list.grid.Cell(kObRecord, 1).substr(0, 6), "     6");
  EXPECT_EQ(list.OpenFromCell(kObName, 1, 3, 4), "TfrBrData");
}

// Double-clicks in turn on three hand-filled rows: the name sorts by the reading with the English name
// breaking its ties, ascending first; the races and rates by their numbers (10 after 9), largest first; a
// hidden column is no heading and changes nothing.
TEST(OwnerBreederListSortTest, EachHeadingSortsByItsOwnPasses) {
  OwnerBreederList list(OwnerBreederKind::kOwner);
  // Leaves just the heading row, so the added rows start at 1.
  list.grid.SetRowCount(1);
  const auto row = [](std::string code, std::string kana, std::string eng, std::string races, std::string rate) {
    std::vector<std::string> cells(kObColumnCount);
    cells[kObCode] = std::move(code);
    cells[kObKana] = std::move(kana);
    cells[kObEng] = std::move(eng);
    cells[kObRaces] = cells[kObRacesNum] = std::move(races);
    cells[kObWinRate] = cells[kObWinRateNum] = std::move(rate);
    return cells;
  };
  // The name cell itself stays empty in these rows, so a sort by name can only get its order from
  // the reading and the English name.
  list.grid.AddRow(row("A", "アイ"_sj, "B", "9", "0.5"));
  list.grid.AddRow(row("B", "アイ"_sj, "A", "10", "0.25"));
  list.grid.AddRow(row("C", "アア"_sj, "C", "2", "1"));
  // Each entry holds the clicked column, the sort state expected afterwards and the codes from top
  // to bottom. The order of entries matters, since a second click on the same heading reverses it.
  // A and B share a reading, so their English names B and A put B first when ascending: CBA.
  const test::SortClick clicks[] = {
      {kObName, {kObName, true}, "CBA"},         {kObName, {kObName, false}, "ABC"},
      {kObRaces, {kObRaces, false}, "BAC"},      {kObRaces, {kObRaces, true}, "CAB"},
      {kObWinRate, {kObWinRate, false}, "CAB"},  {kObWinRate, {kObWinRate, true}, "BAC"},
      {kObKana, {kObWinRate, true}, "BAC"},
  };
  test::ExpectSortClicks(list, list.grid, kObCode, clicks);
}

}  // namespace
}  // namespace kelto
