#include "store/horse_master.h"

#include <gtest/gtest.h>

#include "runner_store_fixture.h"
#include "store/store_paths.h"

namespace kelto {
namespace {

using namespace kelto::test;  // the record builders and the temp store

// Every byte between the id and the CR LF a different printable character, none a space: the stored line
// must then be the record without its id, byte for byte.
std::string PatternRecord(std::string_view id, std::size_t length) {
  std::string r = BlankRecord(id, length);
  for (std::size_t i = 2; i + 2 < length; ++i) r[i] = static_cast<char>('!' + 1 + (i * 7) % 90);
  return r;
}

TEST(UmLayout, EveryRecordByteLandsTwoCharactersEarlier) {
  struct Row {
    const char* kind;
    std::size_t record;
    std::size_t line;
    const KindLayout& (*layout)();
  };
  const Row rows[] = {{"UM", 1609, 1607, UmLayout}, {"UMOld", 1577, 1575, UmLayoutOld}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    const KindLayout& layout = r.layout();
    int sum = 0;
    for (int w : layout.units) sum += w;
    EXPECT_EQ(sum + 2, static_cast<int>(r.line));
    const std::string record = PatternRecord("UM", r.record);
    const std::string line = BuildStoredLine(record, layout.units);
    ASSERT_EQ(line.size(), r.line);
    for (std::size_t n = 3; n <= r.record; ++n) ASSERT_EQ(line[n - 3], record[n - 1]) << "record byte " << n;
  }
}

// Field starts and lengths in the stored line, written down here rather than taken from the table.
TEST(UmLayout, FieldPositionsOfBothLayouts) {
  struct Row {
    const char* name;
    int start, length, old_start, old_length;
  };
  const Row rows[] = {
      {"DataKubun", 1, 1, 1, 1},
      {"MakeDate", 2, 8, 2, 8},
      {"KettoNum", 10, 10, 10, 10},
      {"BirthDate", 37, 8, 37, 8},
      {"Bamei", 45, 36, 45, 36},
      {"BameiEng", 117, 60, 117, 60},
      {"SexCD", 199, 1, 199, 1},
      {"KeiroCD", 201, 2, 201, 2},
      {"Ketto3InfoHansyokuNum1", 203, 10, 203, 8},
      {"Ketto3InfoBamei1", 213, 36, 211, 36},
      {"Ketto3InfoHansyokuNum5", 387, 10, 379, 8},
      {"Ketto3InfoBamei5", 397, 36, 387, 36},
      {"Ketto3InfoBamei14", 811, 36, 783, 36},
      {"TozaiCD", 847, 1, 819, 1},
      {"ChokyosiCode", 848, 5, 820, 5},
      {"BreederCode", 881, 8, 853, 6},
      {"BreederName", 889, 72, 859, 70},
      {"SanchiName", 961, 20, 929, 20},
      {"BanusiCode", 981, 6, 949, 6},
      {"RuikeiHonsyoHeiti", 1051, 9, 1019, 9},
      {"ChakuSogo", 1105, 18, 1073, 18},
      {"ChakuChuo", 1123, 18, 1091, 18},
      {"ChakuKaisuBa1", 1141, 18, 1109, 18},
      {"ChakuKaisuBa7", 1249, 18, 1217, 18},
      {"ChakuKaisuJyotai1", 1267, 18, 1235, 18},
      {"ChakuKaisuJyotai12", 1465, 18, 1433, 18},
      {"ChakuKaisuKyori1", 1483, 18, 1451, 18},
      {"ChakuKaisuKyori6", 1573, 18, 1541, 18},
      {"Kyakusitu1", 1591, 3, 1559, 3},
      {"Kyakusitu4", 1600, 3, 1568, 3},
      {"RaceCount", 1603, 3, 1571, 3},
  };
  const std::string line = BuildStoredLine(PatternRecord("UM", 1609), UmLayout().units);
  const std::string old_line = BuildStoredLine(PatternRecord("UM", 1577), UmLayoutOld().units);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(GetUMField(line, r.name), At(line, r.start, r.length));
    EXPECT_EQ(GetUMFieldOld(old_line, r.name), At(old_line, r.old_start, r.old_length));
  }
  EXPECT_EQ(UmLayout().fields.size(), 91u);
  EXPECT_EQ(UmLayoutOld().fields.size(), 91u);
  EXPECT_EQ(GetUMField(line, "kettoNum"), "");
  EXPECT_EQ(GetUMField(line, "NoSuchField"), "");
  EXPECT_EQ(GetUMField("", "Bamei"), "");
  EXPECT_EQ(GetUMField(line.substr(0, 50), "Bamei"), At(line, 45, 6));
}

// A previous-layout line read with the current extractor shows the current positions: the sire's number is
// its 8 digits and the first two characters of its name.
TEST(UmLayout, PreviousLineThroughCurrentExtractorReadsCurrentPositions) {
  std::string record = BlankRecord("UM", 1577);
  Put(record, 205, "12345678");
  Put(record, 213, "ABCDEF");
  const std::string old_line = BuildStoredLine(record, UmLayoutOld().units);
  EXPECT_EQ(GetUMFieldOld(old_line, "Ketto3InfoHansyokuNum1"), "12345678");
  EXPECT_EQ(GetUMField(old_line, "Ketto3InfoHansyokuNum1"), "12345678AB");
}

// Each 3-digit placing count is its own stored unit: a right-justified count moves left inside its three.
TEST(UmLayout, CountsAreTrimmedOneByOne) {
  std::string record = BlankRecord("UM", 1609);
  Put(record, 1107, "  1 12123  0  9  7");  // ChakuSogo at line 1105
  const std::string line = BuildStoredLine(record, UmLayout().units);
  EXPECT_EQ(GetUMField(line, "ChakuSogo"), "1  12 1230  9  7  ");
}

class HorseMasterStore : public test::TempStoreTest {};

std::string UmRecord(std::string_view ketto_num, std::string_view name) {
  std::string r = BlankRecord("UM", 1609);
  Put(r, 3, "1");
  Put(r, 12, ketto_num);
  Put(r, 47, name);
  return r;
}

TEST_F(HorseMasterStore, UpsertByHorseKey) {
  RecordUM = UmRecord("2019104512", "First");
  StoreUMRecord();
  const std::string path = DataDir + "UM/2019/UM2019104C.datn";  // eighth digit 5: letter C
  ASSERT_EQ(SizeOf(path), 1607);

  RecordUM = UmRecord("2019104599", "Other");
  StoreUMRecord();
  const std::string before = ReadAll(path);
  ASSERT_EQ(before.size(), 2u * 1607);

  RecordUM = UmRecord("2019104512", "Second");
  StoreUMRecord();
  const std::string after = ReadAll(path);
  ASSERT_EQ(after.size(), 2u * 1607);
  EXPECT_EQ(At(after, 1608, 1607), At(before, 1608, 1607));  // the other horse byte for byte
  EXPECT_EQ(At(after, 45, 36), "Second" + std::string(30, ' '));
  EXPECT_EQ(At(after, 1606, 2), "\r\n");

  const std::string found = FindUMRecord("2019104512");
  ASSERT_EQ(found.size(), 1605u);
  EXPECT_EQ(GetUMField(found, "Bamei"), "Second" + std::string(30, ' '));
  EXPECT_EQ(GetUMField(FindUMRecord("2019104599"), "KettoNum"), "2019104599");
}

TEST_F(HorseMasterStore, FinderMisses) {
  EXPECT_EQ(FindUMRecord("2019104512"), "");  // no file
  RecordUM = UmRecord("2019104512", "Horse");
  StoreUMRecord();
  EXPECT_EQ(FindUMRecord("2019104513"), "");   // same file, other horse
  EXPECT_EQ(FindUMRecord("2019104512 "), "");  // exact comparison
  EXPECT_EQ(FindUMRecord("201910451"), "");
  EXPECT_EQ(FindUMRecordOld("2019104512"), "");  // the other layout's file
}

// The index gives what the finder gives, hits and misses alike, reading each file once.
TEST_F(HorseMasterStore, LineIndexAnswersAsTheFinder) {
  // 2019104412 shares the file of 2019104512 (eighth digits 4 and 5); 2019104612 has a file of its own.
  for (const char* key : {"2019104512", "2019104599", "2019105512", "2019104412", "2019104612"}) {
    RecordUM = UmRecord(key, key);
    StoreUMRecord();
  }
  UmLineIndex index;
  for (int round = 0; round < 2; ++round)  // the second round is answered from what the first found
    for (const char* key : {"2019104512", "2019104599", "2019105512", "2019104513", "2019104412", "2019104612",
                            "2019104413", "2019104512 ", "201910451", "20191045 2", "2020104512", ""})
      EXPECT_EQ(std::string(index.Find(key)), FindUMRecord(key)) << key << " round " << round;
  EXPECT_EQ(GetUMField(index.Find("2019104599"), "Bamei"), "2019104599" + std::string(26, ' '));
}

TEST_F(HorseMasterStore, KeyThatMakesNoPathIsSkippedAndCounted) {
  for (const char* key : {"          ", "20191045 2", "2019/04512"}) {
    RecordUM = UmRecord(key, "Bad");
    StoreUMRecord();
  }
  EXPECT_EQ(SkippedKeyRecords, 3);
  EXPECT_TRUE(test::fs::is_empty(DataDir + "UM"));
}

TEST_F(HorseMasterStore, PreviousLayoutGoesToDatFiles) {
  std::string r = BlankRecord("UM", 1577);
  Put(r, 12, "2018200733");
  Put(r, 205, "11112222");       // sire's breeding number, line 203
  Put(r, 213, "Sire Name");      // line 211
  Put(r, 861, "Old Breeder");    // BreederName, line 859
  RecordUMOld = r;
  StoreUMRecordOld();
  EXPECT_EQ(SizeOf(DataDir + "UM/2018/UM2018200D.dat"), 1575);
  const std::string found = FindUMRecordOld("2018200733");
  EXPECT_EQ(GetUMFieldOld(found, "Ketto3InfoHansyokuNum1"), "11112222");
  EXPECT_EQ(GetUMFieldOld(found, "Ketto3InfoBamei1"), "Sire Name" + std::string(27, ' '));
  EXPECT_EQ(GetUMFieldOld(found, "BreederName"), "Old Breeder" + std::string(59, ' '));
  EXPECT_EQ(FindUMRecord("2018200733"), "");
}

}  // namespace
}  // namespace kelto
