/*
 * Checks the stores for jockeys (KS) and trainers (CH): field positions, the form in which units
 * are written, and lookup by code or by short name. A test builds a blank record, fills the fields
 * it needs, copies it, and stores it under a code given separately. The writer picks the file from
 * the first three characters of that code and replaces or appends a line there. The finders return
 * the line without CR LF, or an empty string, and the field and number readers work on that
 * result.
 */
#include "store/person_masters.h"

#include <gtest/gtest.h>

#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/master_store.h"
#include "store/text_helpers.h"
#include "tests/store/master_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::master_test;

constexpr int kKsRecord = 4173;
// The line loses the two-character id but keeps the CR LF; a line returned by a finder is another
// two shorter, 4169 characters.
constexpr int kKsLine = 4171;
constexpr int kChRecord = 3862;
constexpr int kChLine = 3860;

// ---- layouts --------------------------------------------------------------------------------------------

TEST(PersonLayouts, UnitsFillTheLineAndKeepRecordPlaces) {
  ExpectLayouts({{&KsLayout(), "KS", kKsRecord, kKsLine, 193}, {&ChLayout(), "CH", kChRecord, kChLine, 152}});
}

// One expected field, with its start counted from 1 in the stored line.
struct FieldCase {
  const char* name;
  int start;   // 0: the extractor has no such name
  int length;
};

// The cases touch the first and last items of repeated blocks, where a wrong block length would
// show. The three "HonZenRuikei" blocks are 1052 long: 1014 + 2 * 1052 = 3118, and the last field
// of the third, 4134 + 36, ends right before the CR LF at 4170.
TEST(PersonLayouts, KsFieldPositions) {
  const FieldCase cases[] = {
      {"DataKubun", 1, 1},
      {"MakeDate", 2, 8},
      {"KisyuCode", 10, 5},
      {"BirthDate", 32, 8},
      {"reserved", 74, 34},
      {"KisyuNameKana", 108, 30},
      {"KisyuRyakusyo", 138, 8},
      {"KisyuNameEng", 146, 80},
      {"SikakuCD", 227, 1},
      {"TozaiCD", 229, 1},
      {"ChokyosiCode", 250, 5},
      {"ChokyosiRyakusyo", 255, 8},
      {"HatuKiJyo1_Date", 263, 8},
      {"HatuKiJyo2_KettoNum", 348, 10},
      {"HatuKiJyo2_IJyoCD", 396, 1},
      {"HatuSyori1_Date", 397, 8},
      {"HatuSyori2_Bamei", 489, 36},
      {"SaikinJyusyo1_Hondai", 541, 60},
      {"SaikinJyusyo3_Bamei", 978, 36},
      {"HonZenRuikei1_SetYear", 1014, 4},
      {"HonZenRuikei1_ChakuKaisuJyo17", 1706, 36},
      {"HonZenRuikei2_HonSyokinSyogai", 2080, 10},
      {"HonZenRuikei3_SetYear", 3118, 4},
      {"HonZenRuikei3_ChakuKaisuHeichi", 3162, 36},
      {"HonZenRuikei3_ChakuKaisuKyori6", 4134, 36},
      {"HonZenRuikei3", 0, 0},
      {"HatuSyori1_KakuteiJyuni", 0, 0},
      {"kisyucode", 0, 0},
      {"ChokyosiName", 0, 0},
  };
  // Takes off the id in front and the CR LF behind, which gives the same shape as a finder's
  // result.
  const std::string line = PatternRecord("KS", kKsRecord).substr(2, kKsLine - 2);
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Names must match in full and in case: a block name without its item, such as
    // "HonZenRuikei3", or a lower-case spelling gives an empty string.
    EXPECT_EQ(GetKSField(line, c.name), c.start ? At(line, c.start, c.length) : "");
  }
}

TEST(PersonLayouts, ChFieldPositions) {
  // Blocks of 163 start at 214, so "SaikinJyusyo2_GradeCD" lies at 214 + 163 + 114 = 491, and
  // three of them end where "HonZenRuikei1" begins: 214 + 3 * 163 = 703. The names with start 0 at
  // the end are ones the KS layout has and CH does not.
  const FieldCase cases[] = {
      {"ChokyosiCode", 10, 5},
      {"ChokyosiName", 40, 34},
      {"ChokyosiNameKana", 74, 30},
      {"ChokyosiRyakusyo", 104, 8},
      {"ChokyosiNameEng", 112, 80},
      {"TozaiCD", 193, 1},
      {"Syotai", 194, 20},
      {"SaikinJyusyo1_Date", 214, 8},
      {"SaikinJyusyo2_GradeCD", 214 + 163 + 114, 1},
      {"HonZenRuikei1_SetYear", 703, 4},
      {"HonZenRuikei3_SetYear", 2807, 4},
      {"HonZenRuikei3_ChakuKaisuKyori6", 3823, 36},
      {"SikakuCD", 0, 0},
      {"HatuKiJyo1_Date", 0, 0},
      {"KisyuRyakusyo", 0, 0},
  };
  const std::string line = PatternRecord("CH", kChRecord).substr(2, kChLine - 2);
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetCHField(line, c.name), c.start ? At(line, c.start, c.length) : "");
  }
}

TEST(PersonLayouts, ShortOrEmptyLineGivesWhatIsThere) {
  EXPECT_EQ(GetKSField("", "KisyuCode"), "");
  // The code covers positions 10 to 14, but the line ends at 12, so only the three characters
  // "901" are returned, without padding.
  EXPECT_EQ(GetKSField("012345678901", "KisyuCode"), "901");
}

// ---- fixtures -------------------------------------------------------------------------------------------

// Record positions (line position + 2).
constexpr int kKsCode = 12, kKsName = 42, kKsShort = 140, kKsFlatPrize3 = 3124, kKsFlatCounts3 = 3164,
              kKsMakeDate = 4, kKsFirstRideDate1 = 265;
// 2813 is line position 2811: the third block starts at 2807 and its year takes four characters.
constexpr int kChCode = 12, kChShort = 106, kChFlatPrize3 = 2813;

std::string Jockey(std::string_view code, std::string_view short_name, std::string_view name = "") {
  std::string r = BlankRecord("KS", kKsRecord);
  Put(r, kKsCode, code);
  Put(r, kKsShort, short_name);
  Put(r, kKsName, name);
  return r;
}

std::string Trainer(std::string_view code, std::string_view short_name) {
  std::string r = BlankRecord("CH", kChRecord);
  Put(r, kChCode, code);
  Put(r, kChShort, short_name);
  return r;
}

// The code is passed beside the record and has to equal the one inside it, otherwise the record is
// skipped. Copy comes first because the store call works on the copied record.
void StoreJockey(const std::string& record, std::string_view code) {
  ASSERT_TRUE(CopyRecordKS(record, static_cast<int>(record.size())));
  StoreKSRecord(code);
}

void StoreTrainer(const std::string& record, std::string_view code) {
  ASSERT_TRUE(CopyRecordCH(record, static_cast<int>(record.size())));
  StoreCHRecord(code);
}

class PersonMasters : public TempStore {};

// ---- stored-line units ----------------------------------------------------------------------------------

TEST_F(PersonMasters, UnitsFollowTheRecordFields) {
  std::string r = Jockey("01234", "ABC");
  Put(r, kKsMakeDate, "2023 101");          // one 8-character unit: kept whole
  Put(r, kKsFirstRideDate1, "2023 101");    // year and month-day: two units
  // Six counts of six characters each, aligned right as they arrive.
  Put(r, kKsFlatCounts3, "     1    12   123     0     0     5");
  StoreJockey(r, "01234");
  const std::string line = FindKSRecord("01234");
  // The finder has removed the CR LF from the 4171-character line.
  ASSERT_EQ(line.size(), static_cast<std::size_t>(kKsLine - 2));
  EXPECT_EQ(GetKSField(line, "MakeDate"), "2023 101");
  EXPECT_EQ(GetKSField(line, "HatuKiJyo1_Date"), "2023101 ");
  const std::string counts = GetKSField(line, "HonZenRuikei3_ChakuKaisuHeichi");
  // Each count is trimmed and padded on the right within its own six characters, so "    12"
  // becomes "12    " and the later counts keep their places.
  EXPECT_EQ(counts, "1     12    123   0     0     5     ");
  EXPECT_EQ(PlacingCount(counts, 3), 123);
  // Placings count from 1 to 6; asking for the seventh gives the caller's default.
  EXPECT_EQ(PlacingCount(counts, 6), 5);
  EXPECT_EQ(PlacingCount(counts, 7, -1), -1);
}

TEST_F(PersonMasters, PrizeTotalsReadAs64Bit) {
  std::string k = Jockey("01234", "ABC");
  Put(k, kKsFlatPrize3, "9876543210");
  StoreJockey(k, "01234");
  const std::string ks = FindKSRecord("01234");
  EXPECT_EQ(GetKSNumber(ks, "HonZenRuikei3_HonSyokinHeichi"), 9876543210LL);
  EXPECT_EQ(GetKSNumber(ks, "HonZenRuikei3_HonSyokinSyogai", -1), -1);  // blank
  // The name was left blank by the fixture, so there is no number to read and the default is
  // returned.
  EXPECT_EQ(GetKSNumber(ks, "KisyuName", -1), -1);

  std::string c = Trainer("05678", "XYZ");
  // This is 2 to the power of 32, which would turn into 0 if it were cut to 32 bits at some point.
  Put(c, kChFlatPrize3, "4294967296");
  StoreTrainer(c, "05678");
  EXPECT_EQ(GetCHNumber(FindCHRecord("05678"), "HonZenRuikei3_HonSyokinHeichi"), 4294967296LL);
}

// ---- writers and finders by code ------------------------------------------------------------------------

TEST_F(PersonMasters, StoringTwiceReplacesNewCodeOfTheGroupAppends) {
  // Codes 01234 and 01299 share their first three characters and so this file.
  const std::string path = DataDir + "KS/KS012.dat";
  StoreJockey(Jockey("01234", "ABC", "FIRST"), "01234");
  ASSERT_EQ(ReadAll(path).size(), static_cast<std::size_t>(kKsLine));
  StoreJockey(Jockey("01234", "ABC", "SECOND"), "01234");
  const std::string once = ReadAll(path);
  ASSERT_EQ(once.size(), static_cast<std::size_t>(kKsLine));
  // The size alone would not show which of the two records was kept; the name does.
  EXPECT_EQ(TrimSpaces(GetKSField(FindKSRecord("01234"), "KisyuName")), "SECOND");

  StoreJockey(Jockey("01299", "DEF", "OTHER"), "01299");
  const std::string twice = ReadAll(path);
  ASSERT_EQ(twice.size(), static_cast<std::size_t>(2 * kKsLine));
  // The other jockey's line must stay as it was when a new code is appended.
  EXPECT_EQ(twice.substr(0, kKsLine), once);
  EXPECT_EQ(TrimSpaces(GetKSField(FindKSRecord("01299"), "KisyuName")), "OTHER");
  EXPECT_EQ(SkippedKeyRecords, 0);
}

TEST_F(PersonMasters, CodeKeysAreExact) {
  StoreJockey(Jockey("01234", "ABC"), "01234");
  // The same code exists in both kinds; separate folders keep the records apart.
  StoreTrainer(Trainer("01234", "ABC"), "01234");
  EXPECT_EQ(GetKSField(FindKSRecord("01234"), "KisyuCode"), "01234");
  EXPECT_EQ(GetCHField(FindCHRecord("01234"), "ChokyosiCode"), "01234");
  EXPECT_TRUE(fs::exists(DataDir + "CH/CH012.dat"));
  EXPECT_EQ(FindKSRecord("0123"), "");
  // A key that is too long misses as well: the finder does not trim the code it is given.
  EXPECT_EQ(FindKSRecord("01234 "), "");
  EXPECT_EQ(FindKSRecord("01235"), "");
  EXPECT_EQ(FindCHRecord("99999"), "");  // no such file
}

TEST_F(PersonMasters, BadOrForeignCodeIsSkippedAndCounted) {
  StoreJockey(Jockey("01/34", "ABC"), "01/34");  // not a path piece
  // Both codes are well formed, so this skip comes only from the mismatch. Without it the record
  // would be filed under a code that is not its own.
  StoreJockey(Jockey("01234", "ABC"), "01299");  // not the record's own code
  StoreTrainer(Trainer("", "ABC"), "");
  EXPECT_EQ(SkippedKeyRecords, 3);
  // A refused record leaves no trace on disk, not even the folder.
  EXPECT_FALSE(fs::exists(DataDir + "KS"));
  EXPECT_FALSE(fs::exists(DataDir + "CH"));
}

// ---- finders by short name ------------------------------------------------------------------------------

TEST_F(PersonMasters, ShortNameLookupTrimsBothSides) {
  StoreJockey(Jockey("01234", "　山田　"_sj), "01234");  // stored trimmed
  StoreJockey(Jockey("01235", "山田太郎"_sj), "01235");
  // Half-width and full-width spaces are removed in any mix and number, from the query as well as
  // from the stored field.
  for (const std::string& query : {"山田"_sj, "　山田　"_sj, " 山田　 "_sj, "　　山田"_sj}) {
    EXPECT_EQ(GetKSField(FindJockeyByShortName(query), "KisyuCode"), "01234");
  }
  // Both stored names begin with this character, yet neither matches: the whole name is compared,
  // not a prefix.
  EXPECT_EQ(FindJockeyByShortName("山"_sj), "");
  EXPECT_EQ(FindJockeyByShortName("田中"_sj), "");
}

TEST_F(PersonMasters, ShortNameFirstFileInListingOrderWins) {
  // Stored in the opposite order of the listing: KS002.dat first, then KS001.dat.
  StoreJockey(Jockey("00200", "佐藤"_sj), "00200");
  StoreJockey(Jockey("00101", "佐藤"_sj), "00101");
  // Has the lowest code but is appended behind 00101, so a lookup that went by code order would
  // return this one instead.
  StoreJockey(Jockey("00100", "佐藤"_sj), "00100");
  // KS001.dat is listed first; inside it 00101 lies nearer the start.
  EXPECT_EQ(GetKSField(FindJockeyByShortName("　佐藤"_sj), "KisyuCode"), "00101");
}

// A blank query is not treated as "no match". The first jockey has a short name and is passed
// over, and the second, whose field is blank, is returned. Callers that want nothing for a blank
// name have to test for it before the lookup.
TEST_F(PersonMasters, BlankShortNameMatchesTheFirstBlankField) {
  StoreJockey(Jockey("00100", "ABC"), "00100");
  StoreJockey(Jockey("00101", ""), "00101");
  EXPECT_EQ(GetKSField(FindJockeyByShortName(""), "KisyuCode"), "00101");
  // A full-width space trims down to the same empty query.
  EXPECT_EQ(GetKSField(FindJockeyByShortName("　"_sj), "KisyuCode"), "00101");
}

TEST_F(PersonMasters, ShortNameWithoutStoreOrMatchIsEmpty) {
  EXPECT_EQ(FindJockeyByShortName("ABC"), "");  // no KS folder
  EXPECT_EQ(FindTrainerByShortName("ABC"), "");
  StoreJockey(Jockey("00100", "ABC"), "00100");
  // The folder and a file now exist, so this miss comes from comparing names.
  EXPECT_EQ(FindJockeyByShortName("ABD"), "");
  EXPECT_EQ(FindTrainerByShortName("ABC"), "");  // jockeys are not trainers
}

TEST_F(PersonMasters, TrainerShortNameLookup) {
  // The codes put the two trainers into different files, CH101.dat and CH005.dat, so the lookup
  // has to go on past a file without a match.
  StoreTrainer(Trainer("10100", "鈴木"_sj), "10100");
  StoreTrainer(Trainer("00500", "高橋"_sj), "00500");
  EXPECT_EQ(GetCHField(FindTrainerByShortName("　鈴木 "_sj), "ChokyosiCode"), "10100");
  EXPECT_EQ(GetCHField(FindTrainerByShortName("高橋"_sj), "ChokyosiCode"), "00500");
}

}  // namespace
}  // namespace kelto
