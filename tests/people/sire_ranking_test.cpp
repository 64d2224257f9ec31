#include "people/sire_ranking.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "acquire/sire_aux_build.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/course_record.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/record_builder.h"
#include "tests/common/sort_clicks.h"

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

// A write killed during the store conversion leaves a copy of a day's lines under a temporary name beside
// the day file, and a user may leave a copy of their own: the ranking counts each line once, from either
// source.
TEST_F(SireRankingTest, FilesOtherThanTheKindsOwnAreNotCounted) {
  const std::vector<std::string> years = SireRanking::FillYears();
  ASSERT_FALSE(years.empty());
  SireRankingChoices choices;
  choices.year = years.back();
  const auto rows = [&] {
    SireRanking ranking;
    SilentProgress progress;
    EXPECT_TRUE(ranking.BuildRanking(choices, progress));
    return Rows(ranking.stgShRcList);
  };
  const auto leave_copies = [&](const std::string& kind) {
    for (const auto& entry : fs::recursive_directory_iterator(DataDir + kind + "/" + choices.year)) {
      if (!entry.is_regular_file()) continue;
      const std::string name = entry.path().filename().string();
      if (name[0] == '.') continue;
      fs::copy_file(entry.path(), entry.path().parent_path() / ("." + name + ".tmp19873_248"));
      fs::copy_file(entry.path(), entry.path().parent_path() / (name + ".bak"));
      return;
    }
    FAIL() << "no " << kind << " file of " << choices.year;
  };
  RemoveFile(DataDir + "sdmkfin.dat");
  const std::string from_se = rows();
  leave_copies("SE");
  EXPECT_EQ(rows(), from_se);

  SilentProgress build_progress;
  ASSERT_TRUE(BuildSireAuxData(build_progress).completed);
  ASSERT_TRUE(SireRanking::AuxDataPresent());
  const std::string from_sd = rows();
  EXPECT_EQ(from_sd, from_se);
  leave_copies("SD");
  EXPECT_EQ(rows(), from_sd);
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
  EXPECT_EQ(ranking.sort.col, kRkRecord);
  ranking.SortByColumn(kRkRecord);  // same column: ascending by the hidden key
  EXPECT_TRUE(ranking.sort.ascending);
  const Grid& g = ranking.stgShRcList;
  for (int r = 2; r < g.row_count(); ++r) EXPECT_LE(g.Cell(kRkRecordKey, r - 1), g.Cell(kRkRecordKey, r));
  ranking.SortByColumn(kRkWinRate);  // a new column: descending by the hidden rate
  EXPECT_FALSE(ranking.sort.ascending);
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

// An SD line placed by the store's own layout: this test checks the aggregation, not where a field sits.
std::string SdLine(const std::string& ketto, const std::string& place, const std::string& ijyo, const std::string& hon,
                   const std::string& sire, const std::string& bms, const std::string& syubetu = "13") {
  const KindLayout& layout = SdLayout();
  std::string line(static_cast<std::size_t>(layout.line_length - 2), ' ');
  const auto set = [&](std::string_view name, std::string_view text) {
    const FieldSpec* f = layout.Find(name);
    ASSERT_NE(f, nullptr) << name;
    line.replace(static_cast<std::size_t>(f->start - 1), text.size(), text);
  };
  set("DataKubun", "7");
  set("JyoCD", "05");
  set("KettoNum", ketto);
  set("KakuteiJyuni", place);
  set("IJyoCD", ijyo);
  set("Honsyokin", hon);
  set("Fukasyokin", "00000100");
  set("TrackCD", "11");
  set("Kyori", "1600");
  set("SyubetuCD", syubetu);
  set("Ketto3InfoHansyokuNum1", sire);
  set("Ketto3InfoBamei1", sire == "1110000001" ? "父一"_sj : "父二"_sj);
  set("Ketto3InfoHansyokuNum5", bms);
  set("Ketto3InfoBamei5", "母父"_sj);
  return line + "\r\n";
}

TEST_F(SireRankingTest, StartsRunnersWinnersAndAbnormalResultsOfHandBuiltLines) {
  RemoveTree(DataDir + "SD/");
  const std::string sire1 = "1110000001", sire2 = "1110000002", bms = "1120000001";
  const std::string content =
      SdLine("2021100001", "01", "0", "00010000", sire1, bms) +  // a win
      SdLine("2021100001", "05", "0", "00000000", sire1, bms) +  // the same horse again
      SdLine("2021100002", "00", "4", "00000000", sire1, bms) +  // place 0, abnormal 4: a start, other
      SdLine("2021100003", "00", "1", "00000000", sire1, bms) +  // scratched: a runner, no start
      SdLine("2021100004", "97", "0", "00000050", sire1, bms) +  // an abnormal place 97: a start, other
      SdLine("2021100005", "00", "0", "00001000", sire2, bms, "11") +  // place 0: a runner, no start
      SdLine("2021100007", "00", "1", "00000000", sire2, bms, "11") +  // scratched: a runner, no start
      SdLine("2021100006", "02", "0", "00002000", "0000000000", bms);   // no pedigree: not counted
  const std::string path = SdFilePath("2024", "0601", "05");
  CreateDirectories(ParentFolder(path));
  WriteFileAtomic(path, content);
  WriteFileAtomic(DataDir + "sdmkfin.dat", "done\r\n");

  SireRankingChoices choices;
  choices.year = "2024";
  SireRanking ranking;
  SilentProgress progress;
  ASSERT_TRUE(ranking.BuildRanking(choices, progress));
  ASSERT_EQ(ranking.entries().size(), 2u);
  const SireAggregate& a = ranking.entries()[0];
  EXPECT_EQ(a.bamei, "父一"_sj);
  EXPECT_EQ(a.runners.size(), 4u);  // the scratched horse too
  EXPECT_EQ(a.winners.size(), 1u);
  EXPECT_EQ(a.starts, 4);
  EXPECT_EQ(a.chaku1, 1);
  EXPECT_EQ(a.chaku_other, 3);
  EXPECT_EQ(a.honsyokin_sum, 10050);
  EXPECT_EQ(a.fukasyokin_sum, 500);  // the scratched line's added prize too
  const Grid& g = ranking.stgShRcList;
  ASSERT_EQ(g.Cell(kRkHansyokuNum, 1), sire1);
  EXPECT_EQ(g.Cell(kRkRecord, 1), "  1-  0-  0-   3");
  EXPECT_EQ(g.Cell(kRkRecordKey, 1), "0010000000003");
  EXPECT_EQ(g.Cell(kRkWinRate, 1), "0.250");
  EXPECT_EQ(g.Cell(kRkWinRateNum, 1), "0.25");
  EXPECT_EQ(g.Cell(kRkPrize, 1), "106");  // 100.5 rounds to 101, plus 5 times 1
  EXPECT_EQ(g.Cell(kRkRunners, 1), "4");
  EXPECT_EQ(g.Cell(kRkStarts, 1), "4");
  EXPECT_EQ(g.Cell(kRkPrizePerRunner, 1), "26.5");
  EXPECT_EQ(g.Cell(kRkPrizePerStart, 1), "26.5");
  // A stallion none of whose lines is a start: both of its horses still count in 頭数.
  EXPECT_EQ(g.Cell(kRkRecord, 2), "  0-  0-  0-   0");
  EXPECT_EQ(g.Cell(kRkRunners, 2), "2");
  EXPECT_EQ(g.Cell(kRkStarts, 2), "0");
  EXPECT_EQ(g.Cell(kRkTop3Rate, 2), "-.---");
  EXPECT_EQ(g.Cell(kRkPrizePerStart, 2), "0.0");

  choices.kind = "ＢＭＳ"_sj;
  ASSERT_TRUE(ranking.BuildRanking(choices, progress));
  ASSERT_EQ(ranking.entries().size(), 1u);
  EXPECT_EQ(ranking.entries()[0].runners.size(), 7u);
  EXPECT_EQ(ranking.caption, "ＢＭＳ成績 - 2024年[全馬]"_sj);
  EXPECT_EQ(ranking.OpenFromCell(kRkName, 1, 0, 0), "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "種牡馬"_sj);  // a broodmare sire opens as a sire

  choices.kind = "種牡馬"_sj;
  choices.age = "２歳"_sj;
  ASSERT_TRUE(ranking.BuildRanking(choices, progress));
  ASSERT_EQ(ranking.entries().size(), 1u);
  EXPECT_EQ(ranking.entries()[0].hansyoku_num, sire2);

  // 条件有 with every box at its first item: the same stallions, the caption names the boxes.
  choices.age = "全馬"_sj;
  choices.joken = true;
  ASSERT_TRUE(ranking.BuildRanking(choices, progress));
  EXPECT_EQ(ranking.entries().size(), 2u);
  EXPECT_EQ(ranking.caption, "種牡馬成績 - 2024年[全馬] 全場 全 全距離"_sj);
  choices.surface = "ダ"_sj;
  ASSERT_TRUE(ranking.BuildRanking(choices, progress));
  EXPECT_EQ(ranking.entries().size(), 0u);
  EXPECT_EQ(ranking.stxtRecNum, "0");
}

// A race taken in through the store's own writers: its runners' SE lines hold the abnormal places 96 to 99,
// the SD lines the download writes beside them the record's own places. Record positions are spelled out.
void StoreRaceOfOneSire(const std::string& year) {
  using test::BlankRecord;
  using test::Put;
  const auto race_key = [&year](std::string& r) {
    test::PutRaceKey(r, "7", "20310601", year, "0601", "05", "03", "04", "11");
  };
  std::string ra = BlankRecord("RA", 1272);
  race_key(ra);
  Put(ra, 617, "13");    // SyubetuCD
  Put(ra, 698, "1600");  // Kyori
  Put(ra, 706, "11");    // TrackCD
  RecordRA = ra;
  StoreRARecord("05");
  struct Runner {
    const char* ketto;
    const char* ijyo;
    const char* place;
    const char* hon;
  } runners[] = {
      {"2029100001", "0", "01", "00010000"},  // a win
      {"2029100002", "0", "05", "00000000"},  // unplaced
      {"2029100003", "1", "00", "00000000"},  // scratched
      {"2029100004", "2", "00", "00000000"},  // excluded
      {"2029100005", "3", "00", "00000000"},  // excluded
      {"2029100006", "4", "00", "00000000"},  // did not finish: a start
      {"2029100007", "5", "08", "00000000"},  // disqualified: a start
  };
  int umaban = 0;
  for (const Runner& r : runners) {
    std::string um = BlankRecord("UM", 1609);
    Put(um, 12, r.ketto);        // KettoNum
    Put(um, 205, "1110000161");  // the sire's breeding number
    Put(um, 215, "Sire");        // the sire's name
    Put(um, 389, "1120000001");  // the dam's sire's breeding number
    Put(um, 399, "DamSire");     // the dam's sire's name
    RecordUM = um;
    StoreUMRecord();
    std::string se = BlankRecord("SE", 555);
    race_key(se);
    Put(se, 29, test::Digits(++umaban, 2));  // Umaban
    Put(se, 31, r.ketto);                   // KettoNum
    Put(se, 332, r.ijyo);                   // IJyoCD
    Put(se, 333, r.place);                  // NyusenJyuni
    Put(se, 335, r.place);                  // KakuteiJyuni
    Put(se, 366, r.hon);                    // Honsyokin
    Put(se, 374, "00000000");               // Fukasyokin
    RecordSE = se;
    StoreSERecord("05");
  }
}

TEST_F(SireRankingTest, ScratchedAndExcludedRunnersAreRunnersButNoStartsFromEitherSource) {
  Use("hand");
  CreateDataTree();
  StoreRaceOfOneSire("2031");
  // The download wrote the SD lines with the record's places, the SE lines hold 96 to 98 for them; both
  // keep the abnormality code (SD byte 62, places at 63-64).
  const std::string sd = *ReadFileIfExists(SdFilePath("2031", "0601", "05"));
  const std::size_t sd_length = 201;
  ASSERT_EQ(sd.size(), 7 * sd_length);
  const std::string scratched_sd = sd.substr(2 * sd_length, sd_length);
  EXPECT_EQ(scratched_sd.substr(15, 10), "2029100003");
  EXPECT_EQ(scratched_sd.substr(61, 1), "1");
  EXPECT_EQ(scratched_sd.substr(62, 2), "00");
  const std::string se = *ReadFileIfExists(SeFilePath("2031", "0601", "05"));
  EXPECT_NE(se.find("2029100003"), std::string::npos);
  EXPECT_EQ(GetSEField(se.substr(2 * kSeLineLength, kSeLineLength), "KakuteiJyuni"), "96");

  SireRankingChoices choices;
  choices.year = "2031";
  const auto rows = [&choices] {
    SireRanking ranking;
    SilentProgress progress;
    EXPECT_TRUE(ranking.BuildRanking(choices, progress));
    return Rows(ranking.stgShRcList);
  };
  const std::string from_se = rows();
  {
    SireRanking ranking;
    SilentProgress progress;
    ASSERT_TRUE(ranking.BuildRanking(choices, progress));
    ASSERT_EQ(ranking.entries().size(), 1u);
    const SireAggregate& e = ranking.entries()[0];
    EXPECT_EQ(e.runners.size(), 7u);  // every horse, the scratched and the excluded too
    EXPECT_EQ(e.starts, 4);
    EXPECT_EQ(e.chaku1, 1);
    EXPECT_EQ(e.chaku_other, 3);
    EXPECT_EQ(ranking.stgShRcList.Cell(kRkRecord, 1), "  1-  0-  0-   3");
    EXPECT_EQ(ranking.stgShRcList.Cell(kRkWinRate, 1), "0.250");
  }
  WriteFileAtomic(DataDir + "sdmkfin.dat", "done\r\n");
  EXPECT_EQ(rows(), from_se) << "from the SD lines of the download";
  SilentProgress build_progress;
  ASSERT_TRUE(BuildSireAuxData(build_progress).completed);
  EXPECT_EQ(rows(), from_se) << "from the SD lines of the sire build";
  choices.kind = "ＢＭＳ"_sj;
  const std::string bms_from_sd = rows();
  RemoveFile(DataDir + "sdmkfin.dat");
  EXPECT_EQ(rows(), bms_from_sd);
}


// Double-clicks in turn on three hand-filled rows: the name sorts by its text, ascending first; the counts
// by their numbers (100 after 9) and the record by its hidden key, largest first; a hidden column is no
// heading and changes nothing.
TEST(SireRankingSortTest, EachHeadingSortsByItsOwnPass) {
  SireRanking ranking;
  Grid& g = ranking.stgShRcList;
  g.SetRowCount(4);
  const char* rows[3][5] = {
      // number, name, runners, record, its key
      {"X", "B", "10", "z", "1"},
      {"Y", "A", "9", "y", "3"},
      {"Z", "C", "100", "x", "2"},
  };
  for (int r = 0; r < 3; ++r) {
    const int cols[5] = {kRkHansyokuNum, kRkName, kRkRunners, kRkRecord, kRkRecordKey};
    for (int c = 0; c < 5; ++c) g.SetCell(cols[c], r + 1, rows[r][c]);
  }
  const test::SortClick clicks[] = {
      {kRkName, {kRkName, true}, "YXZ"},         {kRkName, {kRkName, false}, "ZXY"},
      {kRkRunners, {kRkRunners, false}, "ZXY"},  {kRkRunners, {kRkRunners, true}, "YXZ"},
      {kRkRecord, {kRkRecord, false}, "YZX"},    {kRkRecord, {kRkRecord, true}, "XZY"},
      {kRkRecordKey, {kRkRecord, true}, "XZY"},
  };
  test::ExpectSortClicks(ranking, g, kRkHansyokuNum, clicks);
}

}  // namespace
}  // namespace kelto
