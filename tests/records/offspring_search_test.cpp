// The offspring search over a generated store: every produce line of the ages and sexes is listed and named
// from the masters, the sire filter with kana normalisation and the exact-match option, a reversed age range,
// "検索中止" during the naming passes, the 齢 and 生産 sorts and what a row opens.
#include "records/offspring_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/breeding_kinds.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/records/produce_lines.h"

namespace kelto {
namespace {

using namespace kelto::literals;

constexpr int kYear = 2024;  // the generated source's last season

// Works on the shared generated store. What a row opens is handed over through globals, so they
// are reset before and after each test, and the folders are put back at the end.
class OffspringSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedRecordStore::Get().Use();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetWindowHandover();
    ResetFolders();
  }

  static std::vector<std::string> Produce() { return test::StoredProduceLines(); }

  // Ages 0 to 50 take in every stored produce line, which lets the tests compare hit_count with
  // the size of Produce().
  static OffspringSearchCriteria AllAges() {
    OffspringSearchCriteria c;
    c.age_from = "0";
    c.age_to = "50";
    return c;
  }

  static void Search(OffspringSearch& s, const OffspringSearchCriteria& c) {
    SilentProgress progress;
    s.Run(c, kYear, progress);
  }

  // The shown count is text. "--" after a stopped search reads as -1 here, so it can't be mistaken
  // for a real count. It may be lower than hit_count, which is taken before the name filters.
  static int Shown(const OffspringSearch& s) { return StrToIntDef(s.stxtPickCnt, -1); }
};

TEST_F(OffspringSearchTest, EveryProduceLineOfTheAgesIsListedNamedAndOrderedByName) {
  const std::vector<std::string> produce = Produce();
  ASSERT_GT(produce.size(), 20u);
  OffspringSearch s;
  Search(s, AllAges());
  EXPECT_EQ(s.hit_count, static_cast<int>(produce.size()));
  EXPECT_EQ(Shown(s), s.hit_count);
  // Row 0 is the heading, so the data rows run from 1 to hit_count.
  ASSERT_EQ(s.stgUmaList.row_count(), s.hit_count + 1);

  int named_from_um = 0;
  for (int r = 1; r <= s.hit_count; ++r) {
    const Grid& g = s.stgUmaList;
    if (r > 1) {
      EXPECT_LE(g.Cell(kOsBamei, r - 1), g.Cell(kOsBamei, r));
    }
    // The expected cells are rebuilt from the masters by registration number, so the check doesn't
    // lean on the search's own lookups.
    const std::string ketto = g.Cell(kOsKettoNum, r);
    const std::string sk = FindSKRecord(ketto);
    ASSERT_FALSE(sk.empty()) << ketto;
    // Age is the season less the birth year, with no regard to the month: a birth date starting
    // with 2020 gives "4" for 2024.
    EXPECT_EQ(g.Cell(kOsAgeNum, r), IntToStr(kYear - StrToIntDef(Copy(GetSKField(sk, "BirthDate"), 1, 4), 0)));
    const std::string sire = FindHNRecord(Trim(GetSKField(sk, "HansyokuNum1")));
    EXPECT_EQ(g.Cell(kOsSire, r), Trim(GetHNField(sire, "Bamei")));
    const std::string um = FindUMRecord(ketto);
    // The name comes from the UM line where there is one. With neither a UM nor an HY line it is
    // made up from the dam's name and the first four digits of the registration number, as in
    // "(damの2022)", and the status is "--".
    if (!um.empty()) {
      ++named_from_um;
      EXPECT_EQ(g.Cell(kOsBamei, r), Trim(GetUMField(um, "Bamei")));
      EXPECT_EQ(g.Cell(kOsStatus, r), Trim(GetUMField(um, "DelKubun")) == "0" ? "現"_sj : "消"_sj);
    } else if (FindHYRecord(ketto).empty()) {
      EXPECT_EQ(g.Cell(kOsBamei, r), "(" + g.Cell(kOsDam, r) + "の"_sj + Copy(ketto, 1, 4) + ")");
      EXPECT_EQ(g.Cell(kOsStatus, r), "--");
    }
  }
  // Keeps the UM branch above from passing merely because no row reached it.
  EXPECT_GT(named_from_um, 0);

  // No sex box: nothing; a reversed range: nothing, with the count "0" and one empty row.
  OffspringSearchCriteria none = AllAges();
  // The same search object runs again, so the long list of the first search has to be cleared.
  none.sexes = {false, false, false};
  Search(s, none);
  EXPECT_EQ(s.stxtPickCnt, "0");
  OffspringSearchCriteria reversed = AllAges();
  reversed.age_from = "10";
  reversed.age_to = "2";
  Search(s, reversed);
  EXPECT_EQ(s.stxtPickCnt, "0");
  EXPECT_EQ(s.stgUmaList.row_count(), 2);
  EXPECT_EQ(s.stgUmaList.Cell(kOsKettoNum, 1), "");
}

TEST_F(OffspringSearchTest, ThisYearsFoalsAreAgeZeroAndSexesNarrow) {
  OffspringSearch all;
  Search(all, AllAges());
  int age0 = 0, colts = 0;
  for (int r = 1; r <= all.hit_count; ++r) {
    age0 += all.stgUmaList.Cell(kOsAgeNum, r) == "0";
    colts += all.stgUmaList.Cell(kOsSexCD, r) == "1";
  }
  OffspringSearch s;
  Search(s, OffspringSearchCriteria{});  // "0" to "0"
  // The ages were counted over all sexes, so the default criteria must leave every sex box on.
  EXPECT_EQ(s.hit_count, age0);
  OffspringSearchCriteria c = AllAges();
  // The first box stands for sex code "1", the code counted as colts above.
  c.sexes = {true, false, false};
  Search(s, c);
  EXPECT_EQ(s.hit_count, colts);
}

TEST_F(OffspringSearchTest, SireNamesMatchInPartAfterKanaNormalisationOrWholeWithTheExactBox) {
  OffspringSearch all;
  Search(all, AllAges());
  ASSERT_GT(all.hit_count, 0);
  // Takes the sire of a row in the middle; with 5 hits that is row 3.
  const std::string sire = all.stgUmaList.Cell(kOsSire, all.hit_count / 2 + 1);
  ASSERT_GE(sire.size(), 6u);
  // Positions count bytes, two for a full-width character. This skips the first character and
  // takes the next two, so a match that only looked at the start of the name would fail.
  const std::string piece = Copy(sire, 3, 4);
  int expected = 0, exact = 0;
  for (int r = 1; r <= all.hit_count; ++r) {
    const std::string name = NormalizeKana(all.stgUmaList.Cell(kOsSire, r));
    // The expected counts apply the normalisation to both sides, as the filter has to.
    expected += name.find(NormalizeKana(piece)) != std::string::npos;
    exact += name == NormalizeKana(sire);
  }
  OffspringSearchCriteria c = AllAges();
  // The blanks around the typed text must not keep it from matching.
  c.names[0] = " " + piece + " ";
  OffspringSearch s;
  Search(s, c);
  EXPECT_EQ(Shown(s), expected);
  EXPECT_EQ(s.hit_count, all.hit_count);  // the count of hits before the filters stays
  c.names[0] = sire;
  c.complete[0] = true;
  Search(s, c);
  EXPECT_EQ(Shown(s), exact);
  for (int r = 1; r <= exact; ++r) EXPECT_EQ(s.stgUmaList.Cell(kOsSire, r), sire);
  // The exact box is still checked from the search before, so a mere piece of the name finds
  // nothing.
  c.names[0] = piece;
  Search(s, c);
  EXPECT_EQ(Shown(s), piece == sire ? exact : 0);

  // The breeder text typed with blanks finds the rows of the stored name.
  const std::string breeder = all.stgUmaList.Cell(kOsBreeder, 1);
  ASSERT_GE(breeder.size(), 4u);
  OffspringSearchCriteria b = AllAges();
  // Puts a full-width blank after the first character and a half-width one at the end; the 99 just
  // means "the rest of the name".
  b.breeder = Copy(breeder, 1, 2) + "　"_sj + Copy(breeder, 3, 99) + " ";
  Search(s, b);
  EXPECT_GE(Shown(s), 1);
  for (int r = 1; r <= Shown(s); ++r) EXPECT_NE(s.stgUmaList.Cell(kOsBreeder, r).find(breeder), std::string::npos);
}

// Presses "検索中止" at the n-th pump.
class CancelAtPump : public SilentProgress {
 public:
  explicit CancelAtPump(int at) : at_(at) {}
  // The base call comes first so that the count compared below takes in this pump. Testing for
  // equality asks for the stop once, not at each later pump.
  void Pump() override {
    SilentProgress::Pump();
    if (PumpCount() == at_) Cancel();
  }

 private:
  int at_;
};

TEST_F(OffspringSearchTest, StopDuringTheScanStillScansThenShowsTheMarkers) {
  OffspringSearch s;
  CancelAtPump progress(3);  // within the file scan
  s.Run(AllAges(), kYear, progress);
  EXPECT_GT(s.hit_count, 3);  // the scan ran to its end
  // "--" tells a stopped search from one that found nothing, which shows "0".
  EXPECT_EQ(s.stxtPickCnt, "--");
  EXPECT_EQ(s.stgUmaList.row_count(), 2);
  EXPECT_EQ(s.stgUmaList.Cell(kOsBamei, 1), "");
  EXPECT_EQ(s.stgUmaList.Cell(kOsKettoNum, 1), "");
}

TEST_F(OffspringSearchTest, AgeSortsDescendingFirstAndRowsOpenTheirWindows) {
  OffspringSearch s;
  Search(s, AllAges());
  ASSERT_GT(s.hit_count, 2);
  // The first click on the age heading puts the oldest first and the second turns it round. The
  // sire heading then starts ascending, so each heading has its own first direction.
  s.SortByColumn(kOsAge);
  EXPECT_EQ(SortColumnText(s.sort), "6");
  EXPECT_EQ(SortAscendingText(s.sort), "FALSE");
  for (int r = 2; r <= s.hit_count; ++r)
    EXPECT_GE(StrToIntDef(s.stgUmaList.Cell(kOsAgeNum, r - 1), 0), StrToIntDef(s.stgUmaList.Cell(kOsAgeNum, r), 0));
  s.SortByColumn(kOsAge);
  EXPECT_EQ(SortAscendingText(s.sort), "TRUE");
  s.SortByColumn(kOsSire);
  EXPECT_EQ(SortAscendingText(s.sort), "TRUE");

  // The last two arguments are the top and left of the new window; 40 and 50 come back below in
  // BreedingOpenTop and BreederOpenLeft.
  EXPECT_EQ(s.OpenFromCell(kOsBamei, 1, 40, 50).form_name, "TfrUmaRes");
  EXPECT_EQ(HorseOpenKind, "競走馬"_sj);
  EXPECT_EQ(HorseOpenKettoNum, s.stgUmaList.Cell(kOsKettoNum, 1));
  EXPECT_EQ(s.OpenFromCell(kOsDam, 1, 40, 50).form_name, "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "繁殖牝馬"_sj);
  EXPECT_EQ(BreedingOpenNum, s.stgUmaList.Cell(kOsDamNum, 1));
  EXPECT_EQ(BreedingOpenTop, 40);
  EXPECT_EQ(s.OpenFromCell(kOsDamSire, 1, 40, 50).form_name, "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "種牡馬"_sj);
  EXPECT_EQ(s.OpenFromCell(kOsBreeder, 1, 40, 50).form_name, "TfrBrData");
  EXPECT_EQ(BreederOpenCode, s.stgUmaList.Cell(kOsBreederCode, 1));
  EXPECT_EQ(BreederOpenLeft, 50);
  // An empty form name means that nothing opens, as for the sex column and for the heading row 0.
  EXPECT_EQ(s.OpenFromCell(kOsSex, 1, 40, 50).form_name, "");
  EXPECT_EQ(s.OpenFromCell(kOsBamei, 0, 40, 50).form_name, "");
}

// The breeder heading orders by the kana reading, rows of the same kana by the English name.
TEST(OffspringSearchSort, BreederSortsByKanaThenEnglishName) {
  struct Case {
    int clicks;
    std::vector<std::string> order;  // the rows' names after the clicks
  };
  // One click puts kana "a" before "i", and of the two "a" rows English "A" before "B": a, b, c. A
  // second click reverses both keys, not just the first, which gives c, b, a.
  const Case cases[] = {{1, {"a", "b", "c"}}, {2, {"c", "b", "a"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks);
    OffspringSearch s;
    // name, kana (as its sort reads it), English name
    const char* rows[3][3] = {{"c", "i", "A"}, {"b", "a", "B"}, {"a", "a", "A"}};
    Grid& g = s.stgUmaList;
    // The grid is filled by hand with a heading and three rows, so the sort is tested without a
    // store or a search.
    g.SetRowCount(4);
    for (int r = 0; r < 3; ++r) {
      g.SetCell(kOsBamei, r + 1, rows[r][0]);
      g.SetCell(kOsBreederKana, r + 1, rows[r][1]);
      g.SetCell(kOsBreederEng, r + 1, rows[r][2]);
    }
    for (int i = 0; i < c.clicks; ++i) s.SortByColumn(kOsBreeder);
    std::vector<std::string> order;
    for (int r = 1; r <= 3; ++r) order.push_back(g.Cell(kOsBamei, r));
    EXPECT_EQ(order, c.order);
  }
}

}  // namespace
}  // namespace kelto
