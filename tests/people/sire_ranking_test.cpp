#include "people/sire_ranking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "acquire/sire_aux_build.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/window_handover.h"
#include "tests/people/generated_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// A writable copy of the generated store: the sire auxiliary build writes SD lines and the marker into it.
class SireRankingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("kelto_sire_ranking_" + std::to_string(::getpid()));
    fs::remove_all(base_);
    fs::create_directories(base_);
    fs::copy(test::GeneratedStore::Get().program(), base_ / "plain", fs::copy_options::recursive);
    Use("plain");
  }
  void TearDown() override {
    ResetFolders();
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  void Use(const std::string& name) { SetFolders((base_ / name).string() + "/"); }

  static std::string Rows(const Grid& g) {
    std::string all;
    for (int r = 0; r < g.row_count(); ++r)
      for (int c = 0; c < g.col_count(); ++c) all += g.Cell(c, r) + (c + 1 < g.col_count() ? "|" : "\n");
    return all;
  }

  fs::path base_;
};

TEST_F(SireRankingTest, SdAndSeSourcesRankAlikeAndAFolderNamedADatChangesNothing) {
  RemoveFile(DataDir + "sdmkfin.dat");
  RemoveTree(DataDir + "SD/");
  ASSERT_FALSE(SireRanking::AuxDataPresent());
  const std::vector<std::string> years = SireRanking::FillYears();
  ASSERT_FALSE(years.empty());
  const std::string year = years.back();

  std::vector<SireRankingChoices> cases(4);
  cases[1].kind = "ＢＭＳ"_sj;
  cases[2].age = "２歳"_sj;
  cases[3].joken = true;
  cases[3].course = "東京"_sj;
  cases[3].surface = "芝"_sj;
  for (SireRankingChoices& c : cases) c.year = year;

  std::vector<std::string> from_se;
  for (const SireRankingChoices& c : cases) {
    SireRanking ranking;
    SilentProgress progress;
    ASSERT_TRUE(ranking.BuildRanking(c, progress));
    from_se.push_back(Rows(ranking.stgShRcList));
  }
  {
    SireRanking ranking;
    SilentProgress progress;
    ASSERT_TRUE(ranking.BuildRanking(cases[0], progress));
    ASSERT_GT(ranking.entries().size(), 3u);
    EXPECT_EQ(ranking.caption, "種牡馬成績 - "_sj + year + "年[全馬]"_sj);
    // Descending by record; every stallion's distinct runners never exceed its lines, winners its firsts.
    for (const SireAggregate& e : ranking.entries()) {
      EXPECT_LE(static_cast<std::int64_t>(e.winners.size()), e.chaku1);
      EXPECT_LE(e.winners.size(), e.runners.size());
      EXPECT_EQ(e.starts, e.chaku1 + e.chaku2 + e.chaku3 + e.chaku_other);
    }
    const Grid& g = ranking.stgShRcList;
    for (int r = 2; r < g.row_count(); ++r) EXPECT_GE(g.Cell(kRkRecord, r - 1), g.Cell(kRkRecord, r));
  }

  SilentProgress build_progress;
  ASSERT_TRUE(BuildSireAuxData(build_progress).completed);
  ASSERT_TRUE(SireRanking::AuxDataPresent());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SireRanking ranking;
    SilentProgress progress;
    ASSERT_TRUE(ranking.BuildRanking(cases[i], progress));
    EXPECT_EQ(Rows(ranking.stgShRcList), from_se[i]) << "case " << i;
  }

  // The same store under a folder whose name holds "A.dat": its files are not taken for local day files.
  fs::create_directories(base_ / "kA.dat");
  fs::rename(base_ / "plain", base_ / "kA.dat" / "plain");
  Use("kA.dat/plain");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SireRanking ranking;
    SilentProgress progress;
    ASSERT_TRUE(ranking.BuildRanking(cases[i], progress));
    EXPECT_EQ(Rows(ranking.stgShRcList), from_se[i]) << "case " << i;
  }
}

TEST_F(SireRankingTest, CancelShowsNothingAndSortsAndOpenFollowTheHeader) {
  SireRankingChoices choices;
  choices.year = SireRanking::FillYears().back();
  SireRanking ranking;
  SilentProgress progress;
  progress.Cancel();
  EXPECT_FALSE(ranking.BuildRanking(choices, progress));
  EXPECT_EQ(ranking.stgShRcList.row_count(), 2);
  EXPECT_EQ(ranking.stgShRcList.Cell(kRkName, 1), "");
  EXPECT_EQ(ranking.stxtRecNum, "");
  EXPECT_EQ(ranking.caption, "");

  progress.ResetCancel();
  ASSERT_TRUE(ranking.BuildRanking(choices, progress));
  EXPECT_EQ(ranking.sort_col, kRkRecord);
  ranking.SortByColumn(kRkRecord);  // same column: ascending by the hidden key
  EXPECT_TRUE(ranking.sort_asc);
  const Grid& g = ranking.stgShRcList;
  for (int r = 2; r < g.row_count(); ++r) EXPECT_LE(g.Cell(kRkRecordKey, r - 1), g.Cell(kRkRecordKey, r));
  ranking.SortByColumn(kRkWinRate);  // a new column: descending by the hidden rate
  EXPECT_FALSE(ranking.sort_asc);
  for (int r = 2; r < g.row_count(); ++r)
    EXPECT_GE(std::stod(g.Cell(kRkWinRateNum, r - 1)), std::stod(g.Cell(kRkWinRateNum, r)));

  EXPECT_EQ(ranking.OpenFromCell(kRkRecord, 1, 5, 6), "");
  EXPECT_EQ(ranking.OpenFromCell(kRkName, 1, 5, 6), "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "種牡馬"_sj);
  EXPECT_EQ(BreedingOpenNum, g.Cell(kRkHansyokuNum, 1));
  EXPECT_EQ(BreedingOpenTop, 5);
}

TEST_F(SireRankingTest, AMissingYearGivesAnEmptyList) {
  SireRankingChoices choices;
  choices.year = "1901";
  SireRanking ranking;
  SilentProgress progress;
  ASSERT_TRUE(ranking.BuildRanking(choices, progress));
  EXPECT_EQ(ranking.stgShRcList.row_count(), 2);
  EXPECT_EQ(ranking.stxtRecNum, "0");
}

}  // namespace
}  // namespace kelto
