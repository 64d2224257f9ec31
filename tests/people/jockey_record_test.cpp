/*
 * Stores hand-made jockey lines in a temporary data tree, or uses the generated store, and checks
 * what a JockeyRecord shows after Open. Control follows the window's own path: a test fills the
 * global Opener and JockeyOpen values, TakeJockeyHandover turns them into a JockeyHandover, and
 * Open reads the master line it names. Some tests pass Open a literal handover instead. Since the
 * handover values are globals, both fixtures reset them before and after each test. The last test
 * compares the run history with a count made directly from the stored runner lines.
 */
#include "people/jockey_record.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/person_masters.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/test_files.h"
#include "tests/people/person_line.h"
#include "tests/store/store_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::PersonLine;

// A stored jockey of region 2 with a stable, a kana reading with two gaps and a graded win.
PersonLine Jockey(std::string_view code) {
  PersonLine l(PersonKind::kJockey);
  l.Set("MakeDate", "20241220").Set("KisyuCode", code).Set("DelKubun", "0").Set("IssueDate", "20100301");
  // The reading has three blanks in its first gap and two in its second, so a title that shrinks
  // one gap only can be told from one that shrinks both or neither.
  l.Set("BirthDate", "19900715").Set("KisyuName", "武田　豊"_sj).Set("KisyuNameKana", "ﾀｹﾀﾞ   ﾕﾀｶ  ｼﾞｭﾆｱ"_sj);
  l.Set("KisyuRyakusyo", "武田"_sj).Set("TozaiCD", "2").Set("ChokyosiCode", "01001").Set("ChokyosiRyakusyo", "国枝栄"_sj);
  l.Set("HonZenRuikei1_SetYear", "2024").Set("HonZenRuikei2_SetYear", "2023");
  // Eight starts this year: three firsts, six in the first three, and two in the last three
  // counts, which are shown together as unplaced.
  l.Counts("HonZenRuikei1_ChakuKaisuHeichi", 3, 2, 1, 1, 1, 0);
  // Block 3 is the career and has no year of its own: one win in 16 starts.
  l.Counts("HonZenRuikei3_ChakuKaisuHeichi", 1, 0, 0, 0, 0, 15);
  // Belongs to last year's block, so it must stay out of the condition table until that year is
  // picked. Its 2 + 2 starts give the 4 expected for 東京.
  l.Counts("HonZenRuikei2_ChakuKaisuJyo9", 2, 0, 0, 0, 0, 2);
  l.Set("SaikinJyusyo2_Date", "20190504").Set("SaikinJyusyo2_JyoCD", "05").Set("SaikinJyusyo2_RaceNum", "11");
  l.Set("SaikinJyusyo2_Ryakusyo10", "ＮＨＫマイルＣ"_sj).Set("SaikinJyusyo2_GradeCD", "A").Set("SaikinJyusyo2_Bamei", "ウマ"_sj);
  return l;
}

class JockeyRecordTest : public test::StoreFolderTest {
 protected:
  JockeyRecordTest() : StoreFolderTest("kelto_jockey_", /*data_tree=*/true) {}
  void SetUp() override {
    StoreFolderTest::SetUp();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetWindowHandover();
    StoreFolderTest::TearDown();
  }
  // Appends the line to the jockey's master file.
  void StoreLine(const PersonLine& line, std::string_view code) {
    const std::string path = KsFilePath(code);
    // The file is read whole and written back with the new line at its end, so lines stored
    // earlier stay. A file that does not exist yet counts as empty.
    const auto old = ReadFileIfExists(path);
    test::WriteAll(path, (old ? *old : std::string()) + line.str() + "\r\n");
  }
};

TEST_F(JockeyRecordTest, ProfileOfAStoredJockey) {
  StoreLine(Jockey("01234"), "01234");
  JockeyOpenKind = "結果"_sj;
  JockeyOpenCode = "01234";
  JockeyOpenName = "武田"_sj;
  OpenerTop = 100;
  OpenerLeft = 200;
  const JockeyHandover h = TakeJockeyHandover();
  // The window opens offset from its opener: 100 + 20 down and 200 + 60 across.
  EXPECT_EQ(h.top, 120);
  EXPECT_EQ(h.left, 260);
  JockeyRecord j;
  j.Open(h);
  const JockeyProfile& p = j.profile;
  EXPECT_EQ(j.caption, "騎手データ - 武田"_sj);
  EXPECT_EQ(p.lbl_Kname, "武田　豊（ﾀｹﾀﾞ ﾕﾀｶ  ｼﾞｭﾆｱ）"_sj);  // one blank in the first gap only
  EXPECT_EQ(p.lbl_Shozoku, "栗東・国枝栄"_sj);
  EXPECT_EQ(p.lbl_MakeDate, "2024年12月20日現在"_sj);
  EXPECT_EQ(p.lbl_bd_yr + p.lbl_bd_mt + p.lbl_bd_dy, "19900715");
  EXPECT_TRUE(p.licence_visible);
  EXPECT_EQ(p.lbl_ish_yr + p.lbl_del_kbn, "2010現役"_sj);
  EXPECT_EQ(p.lbl_Hon_Year, "（2024年）"_sj);
  // The joined text is three figures: 3 firsts, 2 unplaced (1 + 1 + 0) and 8 starts. The first
  // three places make 6 of 8, hence 0.750.
  EXPECT_EQ(p.this_flat.first + p.this_flat.out + p.this_flat.total, "328");
  EXPECT_EQ(p.this_flat.top3_rate, "3着 0.750"_sj);
  // 1 / 16 is 0.0625, shown as 0.063. The jump counts were left unset, so there are no starts to
  // divide by and the rate shows dashes.
  EXPECT_EQ(p.career_flat.win_rate, "勝率 0.063"_sj);
  EXPECT_EQ(p.career_jump.win_rate, "勝率 -.---"_sj);
  EXPECT_EQ(p.stxtGrdWin1, "<重賞未勝利>"_sj);  // slot 1 empty although slot 2 holds a win
  EXPECT_EQ(p.stxtGrdWin2, "2019/ 5/ 4 東京11R ＮＨＫマイルＣ[Ｇ１]       ウマ"_sj);
  EXPECT_EQ(j.cboCond, (std::vector<std::string>{"2024年平地成績"_sj, "2023年平地成績"_sj, "通算平地成績"_sj}));
  EXPECT_EQ(j.stgChaList.Cell(kCondLabel, 1), "札幌競馬場"_sj);
  // Open shows entry 0 of cboCond, this year, where 東京 has no starts. Entry 1 below is last year.
  EXPECT_EQ(j.stgChaList.Cell(kCondTotal, 5), "0");
  j.ShowConditionTable(1);
  EXPECT_EQ(j.stgChaList.Cell(kCondTotal, 5), "4");  // 東京 last year
  EXPECT_TRUE(j.CanListHistory());
}

TEST_F(JockeyRecordTest, RegionsDecideAffiliationReadingAndLicence) {
  struct Case {
    const char* tozai;
    const char* trainer;
    const char* del;
    std::string shozoku;
    bool licence;
    std::string title;
  };
  // Region 2 with trainer 00000 reads フリー, while regions 3 and 4 show the Syotai text instead of a
  // trainer. Only regions 1 and 2 show the licence, and only region 4 takes the English name as
  // the reading.
  const Case cases[] = {
      {"2", "00000", "1", "栗東・フリー"_sj, true, "武田　豊（ﾀｹﾀﾞ ﾕﾀｶ  ｼﾞｭﾆｱ）"_sj},
      {"3", "00000", "0", "地方・地方所属"_sj, false, "武田　豊（ﾀｹﾀﾞ ﾕﾀｶ  ｼﾞｭﾆｱ）"_sj},
      {"4", "00000", "0", "海外・地方所属"_sj, false, "武田　豊（Yutaka Takeda）"_sj},
      {"1", "01001", "0", "美浦・国枝栄"_sj, true, "武田　豊（ﾀｹﾀﾞ ﾕﾀｶ  ｼﾞｭﾆｱ）"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tozai);
    // StoreLine appends and every case uses code 01234, so the previous case's line has to go
    // first or the file would hold two for the same jockey.
    std::filesystem::remove_all(DataDir + "KS");
    PersonLine l = Jockey("01234");
    l.Set("TozaiCD", c.tozai).Set("ChokyosiCode", c.trainer).Set("DelKubun", c.del);
    l.Set("Syotai", "地方所属"_sj).Set("KisyuNameEng", "Yutaka Takeda");
    StoreLine(l, "01234");
    JockeyRecord j;
    j.Open({"01234", "武田"_sj, 0, 0});
    EXPECT_EQ(j.profile.lbl_Shozoku, c.shozoku);
    EXPECT_EQ(j.profile.licence_visible, c.licence);
    EXPECT_EQ(j.profile.lbl_Kname, c.title);
    if (c.licence) {
      EXPECT_EQ(j.profile.lbl_del_kbn, std::string(c.del) == "1" ? "抹消"_sj : "現役"_sj);
    }
  }
}

TEST_F(JockeyRecordTest, ALocalCardFindsTheJockeyByShortNameAndCannotListRuns) {
  StoreLine(Jockey("01234"), "01234");
  Grid grid(9, 3);
  // The card gives only a short name, here with blanks around it, and column 6 is empty. The
  // lookup therefore has to trim the name and match it to the stored KisyuRyakusyo.
  grid.SetCell(5, 2, " 武田 "_sj);
  grid.SetCell(6, 2, "");
  LocalCardGrid = &grid;
  LocalCardRow = 2;
  JockeyOpenKind = "地方"_sj;
  JockeyRecord j;
  j.Open(TakeJockeyHandover());
  EXPECT_EQ(j.lbl_knam, "武田"_sj);
  EXPECT_EQ(j.profile.lbl_Shozoku, "栗東・国枝栄"_sj);
  EXPECT_FALSE(j.CanListHistory());
  // The global points at a local Grid, so it is cleared before that Grid is destroyed.
  LocalCardGrid = nullptr;
}

TEST_F(JockeyRecordTest, AMissingJockeyShowsTheMarkersOfAnEmptyRecord) {
  PersonLine zeros = Jockey("01235");
  // Only the month of the birth date is zero, which checks that a single bad part is masked by
  // itself.
  zeros.Set("MakeDate", "00000000").Set("BirthDate", "19900015");
  StoreLine(zeros, "01235");
  JockeyRecord dates;
  dates.Open({"01235", "", 0, 0});
  EXPECT_EQ(dates.profile.lbl_MakeDate, "----年--月--日現在"_sj);
  EXPECT_EQ(dates.profile.lbl_bd_mt, "**");

  JockeyRecord j;
  // No line is stored for 09999, so the name comes from the handover alone, without a reading in
  // brackets.
  j.Open({"09999", "名無し"_sj, 0, 0});
  const JockeyProfile& p = j.profile;
  EXPECT_EQ(p.lbl_Kname, "名無し"_sj);
  EXPECT_EQ(p.lbl_MakeDate, "----年--月--日現在"_sj);
  EXPECT_EQ(p.lbl_bd_yr + p.lbl_bd_mt + p.lbl_bd_dy, "********");
  EXPECT_FALSE(p.licence_visible);
  EXPECT_EQ(p.lbl_Shozoku, "・"_sj);
  EXPECT_EQ(p.career_flat.total + p.career_flat.win_rate, "0勝率 -.---"_sj);
  EXPECT_EQ(p.lbl_Hon_Year + p.lbl_Zen_Year, "（----年）（----年）"_sj);
  EXPECT_EQ(p.stxtGrdWin1, "<重賞未勝利>"_sj);
  EXPECT_TRUE(j.cboCond.empty());
  EXPECT_EQ(j.stgChaList.Cell(kCondLabel, 1), "");
}

// ---- on the generated store ---------------------------------------------------------------------------------

class GeneratedJockeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedStore::Get().Use();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetWindowHandover();
    // Points the folders away from the generated store again, so that later tests do not go on
    // reading it.
    ResetFolders();
  }
};

// The jockey with the most final JRA flat runs in the store, and those runs counted line by line.
std::pair<std::string, int> BusiestJockey(int from, int to) {
  std::map<std::string, int> runs;
  std::vector<std::string> files;
  ListFiles(DataDir + "SE", files, "*.*", true);
  for (const std::string& path : files) {
    const auto content = ReadFileIfExists(path);
    if (!content) continue;
    for (std::string_view l : SplitStoredLines(*content, kSeLineLength)) {
      // A field that is not a number becomes 0, which lies outside the ranges tested below, so
      // such a line is skipped.
      const int jyo = StrToIntDef(GetSEField(l, "JyoCD"), 0);
      const int date = StrToIntDef(GetSEField(l, "Year") + GetSEField(l, "MonthDay"), 0);
      const int track = StrToIntDef(GetSEField(l, "TrackCD"), 0);
      if (GetSEField(l, "DataKubun") != "7" || jyo < 1 || jyo > 10 || track < 10 || track > 29) continue;
      if (date < from || date > to) continue;
      ++runs[Trim(GetSEField(l, "KisyuCode"))];
    }
  }
  std::pair<std::string, int> best;
  // The map runs in code order and only a larger count replaces the best, so the lowest code wins
  // a tie. With no matching runs the code stays empty, which the caller asserts against.
  for (const auto& [code, n] : runs)
    if (n > best.second) best = {code, n};
  return best;
}

TEST_F(GeneratedJockeyTest, TheWindowOfAGeneratedJockeyWithAYearOfRuns) {
  const auto [code, runs] = BusiestJockey(20240101, 20241231);
  ASSERT_FALSE(code.empty());
  ASSERT_GT(runs, 3);
  JockeyOpenKind = "一覧"_sj;
  JockeyOpenCode = code;
  JockeyOpenName = "";
  JockeyRecord j;
  j.Open(TakeJockeyHandover());
  const std::string line = FindKSRecord(code);
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(j.caption, "騎手データ - "_sj);
  // Only the start of the label is compared, because the reading may follow the name.
  EXPECT_EQ(j.profile.lbl_Kname.substr(0, TrimSpaces(GetKSField(line, "KisyuName")).size()),
            TrimSpaces(GetKSField(line, "KisyuName")));
  EXPECT_EQ(j.cboCond.size(), 3u);
  EXPECT_EQ(j.profile.lbl_Hon_Year, "（2024年）"_sj);
  EXPECT_NE(j.profile.career_flat.total, "0");
  EXPECT_FALSE(j.stgChaList.Cell(kCondLabel, 16).empty());

  RaceHistoryFilter year;
  year.from_date = 20240101;
  year.to_date = 20241231;
  SilentProgress progress;
  ASSERT_TRUE(j.history.ListRaceHistory(j.lbl_ksnum, year, progress));
  EXPECT_EQ(j.history.row_counter, runs);
  // Newest first; the tally adds up to the listed starts less the scratched and excluded.
  int starts = 0;
  for (int r = 1; r <= j.history.row_counter; ++r) {
    // Date, venue and race number are joined into one key. The comparison is strict, so two rows
    // for the same race would fail too.
    if (r > 1) {
      const std::string prev = j.history.stgRcList.Cell(kRhDate, r - 1) + j.history.stgRcList.Cell(kRhJyoCD, r - 1) +
                               j.history.stgRcList.Cell(kRhRaceNum, r - 1);
      const std::string here = j.history.stgRcList.Cell(kRhDate, r) + j.history.stgRcList.Cell(kRhJyoCD, r) +
                               j.history.stgRcList.Cell(kRhRaceNum, r);
      EXPECT_GT(prev, here);
    }
    const std::string place = j.history.stgRcList.Cell(kRhPlace, r);
    if (place != "消"_sj && place != "除"_sj) ++starts;
    EXPECT_EQ(j.history.stgRcList.Cell(kRhJockeyCode, r), code);
    EXPECT_FALSE(j.history.stgRcList.Cell(kRhStarters, r).empty());
  }
  EXPECT_EQ(j.history.tally.starts, std::to_string(starts));
  // Text that is not a number becomes -1, so a blank tally cell is not taken for a zero.
  const auto n = [](const std::string& s) { return StrToIntDef(s, -1); };
  const RaceHistoryTally& t = j.history.tally;
  EXPECT_EQ(n(t.first) + n(t.second) + n(t.third) + n(t.out), n(t.starts));
}

}  // namespace
}  // namespace kelto
