// The built-in tables of the record-time list: former course distances, renewal days, old holders' birth
// years, jockey readings, the G1 table and the three historical records cut by byte position.
#include "records/record_time_tables.h"

#include <gtest/gtest.h>

#include "platform/text/sj.h"
#include "records/record_time_list.h"
#include "tests/common/record_builder.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// A distance is matched as course, track and distance together: 1600 m at course 09 is refused on
// track 17 but accepted on track 18, and 1700 m on track 24 is refused at 09 yet accepted at 01
// and 10.
TEST(RecordTimeTables, FormerCourseDistancesAreTheFifteenListedOnly) {
  const struct {
    const char *jyo, *track, *kyori;
    bool current;
  } cases[] = {
      {"09", "17", "2000", true},  {"09", "17", "1600", false}, {"09", "17", "2500", false},
      {"09", "52", "3200", false}, {"09", "54", "3170", false}, {"01", "24", "1500", false},
      {"01", "24", "1700", true},  {"08", "54", "3270", false}, {"08", "52", "3290", false},
      {"08", "24", "1800", true},  {"10", "17", "1600", true},  {"10", "24", "1700", true},
      {"05", "11", "1600", true},  {"09", "24", "1700", false}, {"09", "18", "1600", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jyo) + c.track + c.kyori);
    EXPECT_EQ(IsCurrentCourseDistance(c.jyo, c.track, c.kyori), c.current);
  }
}

// Each renewal is checked on the two days around its limit, so course 07 refuses 20120302 and
// accepts 20120303. Course 06 has no limit and accepts even an empty date, while at 07 an empty
// date or one with a letter in it counts as before the renewal.
TEST(RecordTimeTables, RecordsCountFromTheDayAfterTheRenewal) {
  const struct {
    const char *date, *jyo;
    bool after;
  } cases[] = {
      {"20120302", "07", false}, {"20120303", "07", true},  {"19970613", "03", false}, {"19970614", "03", true},
      {"20010713", "04", false}, {"20010714", "04", true},  {"20030425", "05", false}, {"20030426", "05", true},
      {"19990716", "10", false}, {"19990717", "10", true},  {"19000101", "06", true},  {"", "06", true},
      {"", "07", false},         {"2012x303", "07", false}, {"20991231", "07", true},
  };
  // The rows share one expectation, so the trace is what tells which date and course failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + "/" + c.jyo);
    EXPECT_EQ(IsAfterCourseRenewal(c.date, c.jyo), c.after);
  }
}

TEST(RecordTimeTables, OldHoldersAndJockeysByName) {
  EXPECT_EQ(BirthYearByName("キタカミ"_sj), 1963);
  EXPECT_EQ(BirthYearByName("ヤマピット"_sj), 1964);
  EXPECT_EQ(BirthYearByName("エルフォルク"_sj), 1972);
  EXPECT_EQ(BirthYearByName("ニシノグリーン"_sj), 1975);
  // A name must match whole: this one is only the beginning of the entry above and gives 0, the
  // value for an unknown holder.
  EXPECT_EQ(BirthYearByName("ニシノ"_sj), 0);

  // Family name and given name, each left-justified in 15 bytes of half-width katakana.
  const std::string reading = JockeyKanaByName("乙川二郎"_sj);
  // Stops the test on a wrong length, since substr(15) throws on a string shorter than 15 bytes.
  ASSERT_EQ(reading.size(), 30u);
  EXPECT_EQ(reading.substr(0, 15), "ｵﾄｶﾜ"_sj + std::string(11, ' '));
  // The voiced mark is a byte of its own in half-width katakana, so this name takes 4 bytes and 11
  // spaces fill the 15.
  EXPECT_EQ(reading.substr(15), "ｼﾞﾛｳ"_sj + std::string(11, ' '));
  EXPECT_EQ(JockeyKanaByName("丁村四郎"_sj).size(), 30u);
  // A name without a reading comes back as it is, without padding to 30 bytes.
  EXPECT_EQ(JockeyKanaByName("武士沢"_sj), "武士沢"_sj);
}

TEST(RecordTimeTables, G1RacesByCodeCourseOrderAndLongName) {
  // A known code decides the name and the text passed in is ignored; with an unknown or empty code
  // that text is returned instead.
  EXPECT_EQ(G1RaceNameByCode("ＸＸ"_sj, "0019"), "高松宮記念"_sj);
  EXPECT_EQ(G1RaceNameByCode("ＸＸ"_sj, "0202"), "ヴィクトリア"_sj);
  EXPECT_EQ(G1RaceNameByCode("ＸＸ"_sj, "0135"), "ホープフルＳ"_sj);
  EXPECT_EQ(G1RaceNameByCode("ジャパンカップダート"_sj, "9999"), "ジャパンカップダート"_sj);  // no code of its own
  EXPECT_EQ(G1RaceNameByCode("名無し"_sj, ""), "名無し"_sj);

  // Course, track and distance must all agree with the race's entry; the next two lines change one
  // of them each.
  EXPECT_TRUE(G1RaceCourseTable("高松宮記念"_sj, "07", "11", "1200"));
  EXPECT_FALSE(G1RaceCourseTable("高松宮記念"_sj, "07", "11", "2000"));
  EXPECT_FALSE(G1RaceCourseTable("高松宮記念"_sj, "07", "17", "1200"));
  EXPECT_TRUE(G1RaceCourseTable("ＪＣダート"_sj, "09", "24", "1800"));
  EXPECT_FALSE(G1RaceCourseTable("高松宮杯"_sj, "", "", ""));  // a former name has no course
  EXPECT_FALSE(G1RaceCourseTable("名無し"_sj, "05", "11", "2400"));

  EXPECT_EQ(G1SeasonOrder("フェブラリー"_sj), "01");
  EXPECT_EQ(G1SeasonOrder("高松宮記念"_sj), "02");
  EXPECT_EQ(G1SeasonOrder("ホープフルＳ"_sj), "25");
  // A former name still has a place, numerically after the current races, and an unlisted name
  // gets 999.
  EXPECT_EQ(G1SeasonOrder("朝日杯３歳Ｓ"_sj), "103");
  EXPECT_EQ(G1SeasonOrder("名無し"_sj), "999");

  // The long name is recognised even behind a leading prize title, which is dropped from the
  // result.
  EXPECT_EQ(G1ShortName("農林水産省賞典　阪神ジュベナイルフィリーズ"_sj), "阪神ＪＦ"_sj);
  EXPECT_EQ(G1ShortName("マイルチャンピオンシップ"_sj), "マイルＣＳ"_sj);
  // A name with no shorter form is returned unchanged.
  EXPECT_EQ(G1ShortName("有馬記念"_sj), "有馬記念"_sj);
  EXPECT_EQ(G1ShortName("阪神３歳牝馬ステークス"_sj), "阪神３歳牝Ｓ"_sj);
  EXPECT_EQ(G1ShortName("<一般戦>"_sj), "<一般戦>"_sj);
}

// The historical records at the byte positions of their fixed texts.
TEST(RecordTimeTables, HistoricalRecordTextsAreCutByPosition) {
  // The last field starts at byte 148, counted from 1, and is 30 bytes long, so a text ends at
  // byte 177.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(BuiltinRecordText(i).size(), 177u) << i;
  const std::string& first = BuiltinRecordText(0);
  EXPECT_EQ(test::At(first, 1, 4), "３上"_sj);
  EXPECT_EQ(test::At(first, 5, 6), "芝1100"_sj);
  EXPECT_EQ(test::At(first, 18, 6), "1.04.9");
  // The time again in tenths of a second, padded to four bytes: 1.04.9 is 60 + 4.9 seconds, hence
  // 649.
  EXPECT_EQ(test::At(first, 24, 4), "649 ");
  // Date, course 03 and race number 00.
  EXPECT_EQ(test::At(first, 64, 12), "197007110300");
  EXPECT_EQ(test::At(first, 78, 10), "トミヨルカ"_sj);
  EXPECT_EQ(test::At(first, 114, 10), "0000000000");
  EXPECT_EQ(test::At(first, 135, 8), "甲野一郎"_sj);
  EXPECT_EQ(test::At(first, 143, 5), "00000");
  // The reading is held both in this text and in the name table, so a change to one needs the same
  // change in the other.
  EXPECT_EQ(test::At(first, 148, 30), JockeyKanaByName("甲野一郎"_sj));

  // Data rows start at 1, so four rows just hold the three records.
  Grid g(kRlColumnCount, 4);
  EXPECT_EQ(AddBuiltinRecords(g), 3);
  const struct {
    int row;
    std::string gen;
    std::string key;
    const char* track;
    const char* tenths;
    const char* date8;
    const char* jyo;
    std::string going;
    const char* race_key;
    const char* syubetu;
    std::string bamei;
    std::string sex_age;
    const char* weight;
  } rows[] = {
      {1, "３上"_sj, "芝1100"_sj, "17", "649", "19700711", "03", "良"_sj, "197007110300", "13", "トミヨルカ"_sj, "牡5"_sj, "53.0"},
      {2, "２歳"_sj, "ダ1100"_sj, "24", "659", "19740717", "09", "不"_sj, "197407170900", "11", "フジアイゲン"_sj, "牡2"_sj, "53.0"},
      {3, "３上"_sj, "ダ1100"_sj, "23", "666", "19700111", "05", "良"_sj, "197001110500", "12", "セントフォード"_sj, "牡3"_sj, "52.0"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(g.Cell(kRlGeneration, r.row), r.gen);
    EXPECT_EQ(g.Cell(kRlCourseKey, r.row), r.key);
    EXPECT_EQ(g.Cell(kRlTrackCD, r.row), r.track);
    EXPECT_EQ(g.Cell(kRlKyori, r.row), "1100");
    // The grid holds the tenths without the padding of the fixed text, "649" rather than "649 ".
    EXPECT_EQ(g.Cell(kRlTenths, r.row), r.tenths);
    EXPECT_EQ(g.Cell(kRlRecKubun, r.row), "2");
    EXPECT_EQ(g.Cell(kRlDate8, r.row), r.date8);
    EXPECT_EQ(g.Cell(kRlJraJyoCD, r.row), r.jyo);
    EXPECT_EQ(g.Cell(kRlGoing, r.row), r.going);
    EXPECT_EQ(g.Cell(kRlRaceKey, r.row), r.race_key);
    EXPECT_EQ(g.Cell(kRlSyubetuCD, r.row), r.syubetu);
    EXPECT_EQ(g.Cell(kRlBamei, r.row), r.bamei);
    EXPECT_EQ(g.Cell(kRlSexAge, r.row), r.sex_age);
    EXPECT_EQ(g.Cell(kRlWeight, r.row), r.weight);
    EXPECT_EQ(g.Cell(kRlKisyuCode, r.row), "00000");
    // Columns the historical records leave empty.
    for (int col : {1, 2, 3, 4, 5, 6, static_cast<int>(kRlKubunText), static_cast<int>(kRlRaceName)}) EXPECT_EQ(g.Cell(col, r.row), "") << col;
  }
  // The dotted date and the date of eight digits are separate columns and must name the same day.
  EXPECT_EQ(g.Cell(kRlDottedDate, 2), "1974.07.17");
  EXPECT_EQ(g.Cell(kRlJraCourseName, 3), "東京"_sj);
  EXPECT_EQ(g.Cell(kRlWeather, 3), "晴"_sj);
  EXPECT_EQ(g.Cell(kRlJockeyName, 2), "乙川二郎"_sj);
}

}  // namespace
}  // namespace kelto
