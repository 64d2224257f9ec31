// The record-time list over hand-built RC lines: which records each listing keeps, the row texts, the
// finishing pass, the sorts, what a double-click opens, a grid that outgrows the old row limit, and a read
// error that still leaves a finished grid.
#include "records/record_time_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/text/sj.h"
#include "records/record_time_tables.h"
#include "store/window_handover.h"
#include "tests/records/record_list_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::test;

class RecordTimeListTest : public RecordStoreTest {
 protected:
  // The data rows as "column:text" pieces of the columns asked for.
  std::vector<std::string> Rows(std::initializer_list<int> cols) const {
    std::vector<std::string> out;
    const Grid& g = list_.stgRecList;
    for (int row = 1; row <= list_.RecordCount(); ++row) {
      std::string text;
      for (int col : cols) text += (text.empty() ? "" : "|") + g.Cell(col, row);
      out.push_back(text);
    }
    return out;
  }
  const std::string& Cell(int col, int row) const { return list_.stgRecList.Cell(col, row); }

  RecordTimeList list_;
  SilentProgress progress_;
};

TEST_F(RecordTimeListTest, CourseListingKeepsTheFastestRecordPerGenerationTrackAndDistance) {
  Rc a;  // ３上 turf 1600, 1:32.0
  a.Store();
  Rc faster = a;
  faster.race = "10";
  faster.time = "1318";
  faster.bamei = "ハヤイ"_sj;
  faster.Store();
  Rc slower = a;
  slower.race = "09";
  slower.time = "1325";
  slower.Store();
  Rc equal = a;  // as fast as the kept one: the one read first stays
  equal.race = "08";
  equal.time = "1318";
  equal.bamei = "オナジ"_sj;
  equal.Store();
  Rc young = a;  // a two-year-old: a generation of its own
  young.race = "07";
  young.ketto = "2021100002";
  young.time = "1335";
  young.Store();
  Rc dirt = a;
  dirt.race = "06";
  dirt.track = "23";
  dirt.time = "1360";
  dirt.Store();

  list_.ListCourseRecords("東京"_sj, progress_);
  EXPECT_EQ(Rows({kRlGeneration, kRlCourseKey, kRlTimeText, kRlBamei}),
            (std::vector<std::string>{"２歳|芝1600|1.33.5|ホルダー"_sj, "３上|芝1600|1.31.8|ハヤイ"_sj,
                                      "３上|ダ1600|1.36.0|ホルダー"_sj}));
  EXPECT_EQ(list_.sort.col, kRlCourseName);
  EXPECT_TRUE(list_.sort.ascending);
  // The texts of one row.
  EXPECT_EQ(Cell(kRlCourseName, 2), "東京"_sj);
  EXPECT_EQ(Cell(kRlJyoCD, 2), "05");
  EXPECT_EQ(Cell(kRlTenths, 2), "918");
  EXPECT_EQ(Cell(kRlKubunText, 2), "基準"_sj);
  EXPECT_EQ(Cell(kRlDottedDate, 2), "2023.05.21");
  EXPECT_EQ(Cell(kRlWeather, 2), "晴"_sj);
  EXPECT_EQ(Cell(kRlGoing, 2), "良"_sj);
  EXPECT_EQ(Cell(kRlGoingCodes, 2), "1");
  EXPECT_EQ(Cell(kRlRaceKey, 2), "202305210510");
  EXPECT_EQ(Cell(kRlSexAge, 2), "牡4"_sj);
  EXPECT_EQ(Cell(kRlSexAge, 1), "牡2"_sj);
  EXPECT_EQ(Cell(kRlWeight, 2), "57.0");
  EXPECT_EQ(Cell(kRlSurfaceOrder, 3), "2");
}

TEST_F(RecordTimeListTest, CourseSuffixesAndTheTextsOfRecordKinds) {
  const struct {
    const char* track;
    const char* kubun;
    std::string key;
    std::string kubun_text;
  } cases[] = {
      {"12", "3", "芝1600外"_sj, "参考"_sj}, {"18", "4", "芝1600外"_sj, "備考"_sj},
      {"10", "2", "芝1600直"_sj, ""},        {"29", "1", "ダ1600直"_sj, "基準"_sj},
  };
  for (const auto& c : cases) {
    Rc rc;
    rc.track = c.track;
    rc.rec_kubun = c.kubun;
    rc.race = c.track;
    rc.Store();
  }
  list_.ListCourseRecords("東京"_sj, progress_);
  ASSERT_EQ(list_.RecordCount(), 4);
  for (const auto& c : cases) {
    bool found = false;
    for (int row = 1; row <= 4; ++row) {
      if (Cell(kRlTrackCD, row) != c.track) continue;
      found = true;
      EXPECT_EQ(Cell(kRlCourseKey, row), c.key) << c.track;
      EXPECT_EQ(Cell(kRlKubunText, row), c.kubun_text) << c.track;
    }
    EXPECT_TRUE(found) << c.track;
  }
}

TEST_F(RecordTimeListTest, WhichRecordsQualifyForTheCourseAndJraListings) {
  Rc old_fukushima;  // before the renewal of 福島: not in the course list, but JRA-wide
  old_fukushima.jyo = "03";
  old_fukushima.year = "1997";
  old_fukushima.month_day = "0613";
  old_fukushima.ketto = "1993100001";
  old_fukushima.kyori = "1200";
  old_fukushima.time = "1080";
  old_fukushima.Store();
  Rc new_fukushima = old_fukushima;
  new_fukushima.month_day = "0614";
  new_fukushima.kyori = "1700";
  new_fukushima.track = "24";
  new_fukushima.time = "1450";
  new_fukushima.Store();
  Rc jump = new_fukushima;
  jump.race = "04";
  jump.syubetu = "18";
  jump.track = "51";
  jump.kyori = "2750";
  jump.time = "3012";
  jump.Store();
  Rc arab = new_fukushima;  // Arab races never list
  arab.race = "03";
  arab.syubetu = "21";
  arab.kyori = "1000";
  arab.Store();
  Rc former = new_fukushima;  // a distance no longer run at 阪神
  former.jyo = "09";
  former.track = "17";
  former.kyori = "1600";
  former.Store();

  list_.ListCourseRecords("福島"_sj, progress_);
  EXPECT_EQ(Rows({kRlCourseKey}), (std::vector<std::string>{"ダ1700"_sj}));
  list_.exclude_jumps = false;
  list_.ListCourseRecords("福島"_sj, progress_);
  EXPECT_EQ(Rows({kRlCourseKey}), (std::vector<std::string>{"ダ1700"_sj, "障2750"_sj}));
  list_.ListCourseRecords("阪神"_sj, progress_);
  EXPECT_EQ(list_.RecordCount(), 0);
  EXPECT_EQ(list_.stgRecList.row_count(), 2);  // one empty data row

  list_.exclude_jumps = true;
  list_.ListJraRecords(progress_);
  // The historical records, 福島 of 1997 and the 阪神 distance (no course check JRA-wide); no jump, no Arab.
  EXPECT_EQ(Rows({kRlGeneration, kRlCourseKey, kRlJraCourseName}),
            (std::vector<std::string>{"２歳|ダ1100|阪神"_sj, "３上|芝1100|福島"_sj, "３上|芝1200|福島"_sj,
                                      "３上|芝1600|阪神"_sj, "３上|ダ1100|東京"_sj, "３上|ダ1700|福島"_sj}));
  EXPECT_EQ(list_.sort.col, kRlGeneration);
}

TEST_F(RecordTimeListTest, EveryCourseListsInCourseOrder) {
  for (const char* jyo : {"10", "01", "05"}) {
    Rc rc;
    rc.jyo = jyo;
    rc.Store();
    Rc young = rc;
    young.race = "01";
    young.ketto = "2021100001";
    young.Store();
  }
  list_.ListCourseRecords("全場"_sj, progress_);
  EXPECT_EQ(Rows({kRlCourseName, kRlGeneration}),
            (std::vector<std::string>{"札幌|２歳"_sj, "札幌|３上"_sj, "東京|２歳"_sj, "東京|３上"_sj, "小倉|２歳"_sj,
                                      "小倉|３上"_sj}));
}

TEST_F(RecordTimeListTest, HistoricalRecordsStayUntilAFasterRecordComes) {
  Rc slower;  // ３上 turf 1100: slower than the historical 1.04.9
  slower.jyo = "03";
  slower.track = "17";
  slower.kyori = "1100";
  slower.time = "1050";
  slower.Store();
  list_.ListJraRecords(progress_);
  ASSERT_EQ(list_.RecordCount(), 3);
  // Sorted by generation, surface, distance: ２歳 ダ1100, ３上 芝1100, ３上 ダ1100.
  EXPECT_EQ(Rows({kRlGeneration, kRlCourseKey}),
            (std::vector<std::string>{"２歳|ダ1100"_sj, "３上|芝1100"_sj, "３上|ダ1100"_sj}));
  EXPECT_EQ(Cell(kRlTimeText, 2), "1.04.9");
  EXPECT_EQ(Cell(kRlRaceName, 2), "<一般戦>"_sj);  // no RA line has race number 00
  EXPECT_EQ(Cell(kRlJockeyName, 2), "甲野一郎"_sj);
  EXPECT_EQ(Cell(kRlJockeyKana, 2), JockeyKanaByName("甲野一郎"_sj));

  Rc faster = slower;
  faster.race = "05";
  faster.time = "1046";
  faster.Store();
  list_.ListJraRecords(progress_);
  ASSERT_EQ(list_.RecordCount(), 3);
  EXPECT_EQ(Cell(kRlTimeText, 2), "1.04.6");
  EXPECT_EQ(Cell(kRlRaceKey, 2), "202305210305");
  EXPECT_EQ(Cell(kRlJraCourseName, 2), "福島"_sj);
  EXPECT_EQ(Cell(kRlCourseName, 2), "");
}

TEST_F(RecordTimeListTest, FinishingPassNamesTheRaceAndTheJockey) {
  Ra with_short;  // 2023-05-21 東京 11R
  with_short.ryakusyo6 = "オークス"_sj;
  with_short.Store();
  Ra without_short;  // 10R: no short name, the class wording
  without_short.race = "10";
  without_short.jyoken = "016";
  without_short.Store();
  StoreJockey("01001", "騎手太"_sj, "ｷｼｭ ﾀﾛｳ"_sj);

  Rc named;
  named.hondai = "優駿牝馬"_sj;
  named.Store();
  Rc classed = named;
  classed.race = "10";
  classed.kyori = "1800";
  classed.Store();
  Rc long_name = named;  // no RA line: the G1 long name becomes its short name
  long_name.month_day = "0101";
  long_name.kyori = "2000";
  long_name.hondai = "マイルチャンピオンシップ"_sj;
  long_name.jockey_code = "09999";
  long_name.jockey = "甲野　一郎"_sj;
  long_name.Store();
  Rc unnamed = long_name;
  unnamed.month_day = "0102";
  unnamed.kyori = "2400";
  unnamed.hondai = "";
  unnamed.jockey = "武　騎手"_sj;
  unnamed.Store();

  list_.ListCourseRecords("東京"_sj, progress_);
  EXPECT_EQ(Rows({kRlKyori, kRlRaceName, kRlJockeyName, kRlJockeyKana}),
            (std::vector<std::string>{"1600|オークス|騎手太|ｷｼｭ ﾀﾛｳ"_sj, "1800|３上３勝級|騎手太|ｷｼｭ ﾀﾛｳ"_sj,
                                      "2000|マイルＣＳ|甲野一郎|"_sj + JockeyKanaByName("甲野一郎"_sj),
                                      "2400|<一般戦>|武騎手|武騎手"_sj}));
}

TEST_F(RecordTimeListTest, G1ListingKeepsTheLatestRecordOfEachRaceOnItsOwnCourse) {
  Rc takamatsu;  // TokuNum 0019 at 中京 turf 1200
  takamatsu.kubun = "2";
  takamatsu.jyo = "07";
  takamatsu.toku = "0019";
  takamatsu.kyori = "1200";
  takamatsu.time = "1072";
  takamatsu.ketto = "2018100001";
  takamatsu.Store();
  Rc later = takamatsu;  // a later year wins, slower or not
  later.year = "2024";
  later.month_day = "0324";
  later.time = "1085";
  later.ketto = "2019100005";
  later.bamei = "アトノ"_sj;
  later.Store();
  Rc elsewhere = takamatsu;  // the same race code at 2000 m is not the race
  elsewhere.year = "2025";
  elsewhere.kyori = "2000";
  elsewhere.Store();
  Rc course_record = takamatsu;  // a course record is not a G1 record
  course_record.kubun = "1";
  course_record.year = "2026";
  course_record.Store();
  Rc juvenile;  // 阪神ＪＦ, a two-year-old race
  juvenile.kubun = "2";
  juvenile.jyo = "09";
  juvenile.toku = "0013";
  juvenile.syubetu = "11";
  juvenile.track = "18";
  juvenile.ketto = "2021100009";
  juvenile.Store();
  Rc by_name;  // an unknown code with a short name of the table
  by_name.kubun = "2";
  by_name.jyo = "06";
  by_name.toku = "7777";
  by_name.hondai = "有馬記念"_sj;
  by_name.track = "17";
  by_name.kyori = "2500";
  by_name.Store();
  Rc unknown = by_name;  // an unknown code and name
  unknown.race = "10";
  unknown.hondai = "グランプリ"_sj;
  unknown.Store();

  list_.ListG1Records(progress_);
  EXPECT_EQ(Rows({kRlSeasonOrder, kRlG1Name, kRlGeneration, kRlTimeText, kRlSexAge, kRlCourseName}),
            (std::vector<std::string>{"02|高松宮記念|古馬|1.08.5|牡5|0019"_sj, "22|阪神ＪＦ|２歳|1.32.0|牡2|0013"_sj,
                                      "24|有馬記念|古馬|1.32.0|牡4|7777"_sj}));
  EXPECT_EQ(Cell(kRlG1RaceKey, 1), "202403240711");
  EXPECT_EQ(Cell(kRlJraCourseName, 1), "中京"_sj);
  EXPECT_EQ(Cell(kRlCourseKey, 1), "芝1200"_sj);
  EXPECT_EQ(Cell(kRlRaceName, 1), "");
  EXPECT_EQ(Cell(kRlJockeyKana, 1), "");  // no KS line: no reading in the G1 list
  EXPECT_EQ(Cell(kRlJockeyName, 1), "騎手太郎"_sj);
  EXPECT_EQ(list_.sort.col, kRlG1Name);
}

TEST_F(RecordTimeListTest, HeaderSortsReverseOnTheSecondClick) {
  const struct {
    const char* race;
    const char* kyori;
    const char* sex;
    const char* ketto;
    std::string jockey;
    const char* code;
  } records[] = {
      {"01", "1400", "2", "2019100001", "ア騎手"_sj, "01001"},
      {"02", "1600", "1", "2020100001", "イ騎手"_sj, "01002"},
      {"03", "1800", "1", "2018100001", "ウ騎手"_sj, "01003"},
  };
  for (const auto& r : records) {
    Rc rc;
    rc.race = r.race;
    rc.kyori = r.kyori;
    rc.sex = r.sex;
    rc.ketto = r.ketto;
    rc.jockey_code = r.code;
    rc.jockey = r.jockey;
    rc.Store();
  }
  StoreJockey("01001", "ア騎手"_sj, "ｳ"_sj);  // readings order the jockeys the other way round
  StoreJockey("01002", "イ騎手"_sj, "ｲ"_sj);
  StoreJockey("01003", "ウ騎手"_sj, "ｱ"_sj);
  list_.ListCourseRecords("東京"_sj, progress_);
  EXPECT_EQ(Rows({kRlKyori}), (std::vector<std::string>{"1400", "1600", "1800"}));

  list_.SortByColumn(kRlJockeyName);
  EXPECT_TRUE(list_.sort.ascending);
  EXPECT_EQ(Rows({kRlKyori}), (std::vector<std::string>{"1800", "1600", "1400"}));
  list_.SortByColumn(kRlJockeyName);
  EXPECT_FALSE(list_.sort.ascending);
  EXPECT_EQ(Rows({kRlKyori}), (std::vector<std::string>{"1400", "1600", "1800"}));

  list_.SortByColumn(kRlSexAge);  // a pass by sex code, then one by age: by age, within an age by sex
  EXPECT_EQ(Rows({kRlSexAge}), (std::vector<std::string>{"牡3"_sj, "牝4"_sj, "牡5"_sj}));
  list_.SortByColumn(kRlCourseKey);  // by distance
  EXPECT_EQ(Rows({kRlKyori}), (std::vector<std::string>{"1400", "1600", "1800"}));
  list_.SortByColumn(kRlCourseKey);
  EXPECT_EQ(Rows({kRlKyori}), (std::vector<std::string>{"1800", "1600", "1400"}));
  EXPECT_EQ(list_.sort.col, kRlCourseKey);
}

TEST_F(RecordTimeListTest, DoubleClicksOpenTheStoredRaceHorseAndJockey) {
  Ra race;
  race.Store();
  StoreJockey("01001", "騎手太"_sj, "ｷｼｭ ﾀﾛｳ"_sj);
  Rc stored;
  stored.Store();
  Rc gone = stored;  // a race, horse and jockey that are not stored
  gone.race = "10";
  gone.kyori = "2000";
  gone.jockey_code = "00000";
  gone.jockey = "無名"_sj;
  gone.Store();
  list_.ListCourseRecords("東京"_sj, progress_);
  ASSERT_EQ(list_.RecordCount(), 2);

  EXPECT_EQ(list_.OpenTargetOf(kRlRaceName, 1), "TfrResult");
  EXPECT_EQ(ResultOpenKind, "競争馬"_sj);
  EXPECT_EQ(ResultOpenDate, "20230521");
  EXPECT_EQ(ResultOpenCourseName, "東京"_sj);
  EXPECT_EQ(ResultOpenRaceNum, "11");
  EXPECT_EQ(list_.OpenTargetOf(kRlRaceName, 2), "");

  EXPECT_EQ(list_.OpenTargetOf(kRlJockeyName, 1), "TfrKishu");
  EXPECT_EQ(JockeyOpenKind, "結果"_sj);
  EXPECT_EQ(JockeyOpenCode, "01001");
  EXPECT_EQ(JockeyOpenName, "騎手太"_sj);
  EXPECT_EQ(list_.OpenTargetOf(kRlJockeyName, 2), "");  // code 00000: looked up by name, not found

  EXPECT_EQ(list_.OpenTargetOf(kRlBamei, 1), "");  // no UM line of the holder
  EXPECT_EQ(HorseOpenKind, "結果"_sj);
  EXPECT_EQ(HorseOpenKettoNum, "2019100001");
  EXPECT_EQ(list_.OpenTargetOf(kRlTimeText, 1), "");
  EXPECT_EQ(list_.OpenTargetOf(kRlRaceName, 0), "");
}

TEST_F(RecordTimeListTest, ListingsGrowPastTheOldRowLimit) {
  std::vector<Rc> records;
  for (int i = 0; i < 1200; ++i) {
    Rc rc;
    rc.month_day = Digits(101 + i / 12 % 28 + 100 * (i / 336), 4);
    rc.race = Digits(1 + i % 12, 2);
    rc.kyori = Digits(1000 + i, 4);
    records.push_back(rc);
  }
  StoreRcLines(records, "05");
  list_.ListCourseRecords("東京"_sj, progress_);
  EXPECT_EQ(list_.RecordCount(), 1200);
  EXPECT_EQ(list_.stgRecList.row_count(), 1201);
  EXPECT_EQ(Cell(kRlKyori, 1), "1000");
  EXPECT_EQ(Cell(kRlKyori, 1200), "2199");
  EXPECT_EQ(progress_.Position(), 1200);
}

TEST_F(RecordTimeListTest, AnUnreadableFileStillLeavesAFinishedGrid) {
  Rc readable;
  readable.jyo = "01";
  readable.Store();
  // A link to itself: listed as a file, but it cannot be opened.
  std::filesystem::create_symlink("RC05.dat", DataDir + "RC/RC05.dat");
  EXPECT_THROW(list_.ListCourseRecords("全場"_sj, progress_), FileError);
  EXPECT_EQ(Rows({kRlCourseName}), (std::vector<std::string>{"札幌"_sj}));
  EXPECT_EQ(progress_.Position(), progress_.Max());
}

TEST_F(RecordTimeListTest, ACancelledListingStopsReadingAndFinishes) {
  Rc rc;
  rc.Store();
  progress_.Cancel();
  list_.ListCourseRecords("東京"_sj, progress_);
  EXPECT_EQ(list_.RecordCount(), 0);
  EXPECT_EQ(list_.stgRecList.row_count(), 2);
}

}  // namespace
}  // namespace kelto
