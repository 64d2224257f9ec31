/*
 * Checks how breeding horse, produce and name-origin records are laid out, stored and found again.
 * Records are built at fixed positions, handed to a copy call and then written by a store call
 * that takes no argument. The tests read the files back by path and size, or through the finders
 * and field getters. Current and previous layouts go to separate files, and the last tests search
 * the stored horses by English name.
 */
#include "store/breeding_kinds.h"

#include <gtest/gtest.h>

#include "store/folders.h"
#include "store/text_helpers.h"
#include "tests/store/master_test_support.h"

namespace kelto {
namespace {

using namespace kelto::master_test;

// ---- layouts --------------------------------------------------------------------------------------------

TEST(BreedingLayouts, UnitsFillTheLineAndKeepRecordPlaces) {
  // The two numbers are the record length and the stored line length. The line is two shorter
  // because it lacks the record id: a 251-character HN record leaves 249.
  ExpectLayouts({{&HnLayout(), "HN", 251, 249},
                 {&HnLayoutOld(), "HNOld", 245, 243},
                 {&SkLayout(), "SK", 208, 206},
                 {&SkLayoutOld(), "SKOld", 178, 176},
                 {&HyLayout(), "HY", 123, 121}});
}

TEST(BreedingLayouts, FieldPositions) {
  // Columns are getter, line length, field name, 1-based position and width. Numbered fields step
  // by their width: HansyokuNum14 lies at 65 + 13 * 10 = 195, in the previous layout at 167 with
  // width 8. A name outside the layout gives 0, 0: an index past 14, a missing index, or a
  // different case as in "bamei".
  ExpectFieldPositions({
      {&GetHNField, 249, "HansyokuNum", 10, 10},
      {&GetHNField, 249, "KettoNum", 28, 10},
      {&GetHNField, 249, "BameiEng", 115, 80},
      {&GetHNField, 249, "SanchiName", 208, 20},
      {&GetHNField, 249, "HansyokuFNum", 228, 10},
      {&GetHNField, 249, "HansyokuMNum", 238, 10},
      {&GetHNFieldOld, 243, "HansyokuNum", 10, 8},
      {&GetHNFieldOld, 243, "BameiEng", 113, 80},
      {&GetHNFieldOld, 243, "HansyokuFNum", 226, 8},
      {&GetHNFieldOld, 243, "HansyokuMNum", 234, 8},
      {&GetSKField, 206, "KettoNum", 10, 10},
      {&GetSKField, 206, "BirthDate", 20, 8},
      {&GetSKField, 206, "BreederCode", 37, 8},
      {&GetSKField, 206, "HansyokuNum1", 65, 10},
      {&GetSKField, 206, "HansyokuNum14", 195, 10},
      {&GetSKField, 206, "HansyokuNum15", 0, 0},
      {&GetSKField, 206, "HansyokuNum", 0, 0},
      {&GetSKFieldOld, 176, "BreederCode", 37, 6},
      {&GetSKFieldOld, 176, "SanchiName", 43, 20},
      {&GetSKFieldOld, 176, "HansyokuNum14", 167, 8},
      {&GetHYField, 121, "Bamei", 20, 36},
      {&GetHYField, 121, "Origin", 56, 64},
      {&GetHYField, 121, "bamei", 0, 0},
  });
}

// ---- fixtures -------------------------------------------------------------------------------------------

// Record positions (line position + 2).
constexpr int kHnNum = 12, kHnEng = 117, kHnSire = 230;
constexpr int kHnOldNum = 12, kHnOldEng = 115, kHnOldSire = 228;
// The old sire position follows from HansyokuNum14 at line position 167: 167 - 13 * 8 = 63 for the
// first number, plus 2 for the id gives 65.
constexpr int kSkKetto = 12, kSkSire = 67, kSkOldKetto = 12, kSkOldSire = 65;
constexpr int kHyKetto = 12, kHyOrigin = 58;

std::string Mare(std::string_view number, std::string_view eng, std::string_view sire) {
  std::string r = BlankRecord("HN", 251);
  Put(r, kHnNum, number);
  Put(r, kHnEng, eng);
  Put(r, kHnSire, sire);
  return r;
}

// The copy must come first, since the store call works on the record the copy left behind. A
// failed ASSERT leaves this helper, so nothing is stored, but the calling test runs on.
void StoreHN(const std::string& record) {
  ASSERT_TRUE(CopyRecordHN(record, static_cast<int>(record.size())));
  StoreHNRecord();
}

std::string Foal(std::string_view ketto, std::string_view sire) {
  std::string r = BlankRecord("SK", 208);
  Put(r, kSkKetto, ketto);
  Put(r, kSkSire, sire);
  return r;
}

void StoreSK(const std::string& record) {
  ASSERT_TRUE(CopyRecordSK(record, static_cast<int>(record.size())));
  StoreSKRecord();
}

class BreedingKinds : public TempStore {};

// ---- writers and finders --------------------------------------------------------------------------------

TEST_F(BreedingKinds, BreedingHorseFileAndReplacement) {
  // The first two digits name the folder and the first seven the file, so numbers differing in
  // their last three digits share a file.
  const std::string path = DataDir + "HN/12/HN1234567.datn";
  StoreHN(Mare("1234567890", "First Name", "1111111111"));
  ASSERT_EQ(ReadAll(path).size(), 249u);
  StoreHN(Mare("1234567890", "Second Name", "2222222222"));
  ASSERT_EQ(ReadAll(path).size(), 249u);
  const std::string line = FindHNRecord("1234567890");
  EXPECT_EQ(TrimSpaces(GetHNField(line, "BameiEng")), "Second Name");
  EXPECT_EQ(GetHNField(line, "HansyokuFNum"), "2222222222");
  // Keys are compared as 10-character texts.
  EXPECT_EQ(FindHNRecord("12345678"), "");
  // This number belongs to the same file as the stored mare, so the finder has to compare the
  // whole key, not just pick the file.
  EXPECT_EQ(FindHNRecord("1234567891"), "");
}

TEST_F(BreedingKinds, ProduceReplacedSameGroupAppended) {
  const std::string path = DataDir + "SK/2019/SK2019105.datn";
  StoreSK(Foal("2019105432", "1000000001"));
  StoreSK(Foal("2019105432", "1000000002"));
  const std::string once = ReadAll(path);
  ASSERT_EQ(once.size(), 206u);
  StoreSK(Foal("2019105999", "1000000003"));
  const std::string twice = ReadAll(path);
  ASSERT_EQ(twice.size(), 412u);
  // A new key goes behind the existing line, whose bytes stay untouched: 2 * 206 = 412.
  EXPECT_EQ(twice.substr(0, 206), once);
  EXPECT_EQ(GetSKField(FindSKRecord("2019105432"), "HansyokuNum1"), "1000000002");
  EXPECT_EQ(GetSKField(FindSKRecord("2019105999"), "HansyokuNum1"), "1000000003");
  EXPECT_EQ(FindSKRecord("2019105433"), "");
}

TEST_F(BreedingKinds, PreviousLayoutsGoToDatFiles) {
  std::string hn = BlankRecord("HN", 245);
  Put(hn, kHnOldNum, "12345678");
  Put(hn, kHnOldSire, "87654321");
  ASSERT_TRUE(CopyRecordHNOld(hn, static_cast<int>(hn.size())));
  StoreHNRecordOld();
  // The second store reuses the record already copied. The size of 243 below shows that it
  // replaced its own line.
  StoreHNRecordOld();
  // With 8-digit numbers the file takes the first five digits, which again leaves three digits to
  // tell its lines apart.
  const std::string hn_file = ReadAll(DataDir + "HN/12/HN12345.dat");
  ASSERT_EQ(hn_file.size(), 243u);
  EXPECT_EQ(GetHNFieldOld(hn_file, "HansyokuFNum"), "87654321");

  std::string sk = BlankRecord("SK", 178);
  Put(sk, kSkOldKetto, "2019105432");
  Put(sk, kSkOldSire, "11223344");
  ASSERT_TRUE(CopyRecordSKOld(sk, static_cast<int>(sk.size())));
  StoreSKRecordOld();
  const std::string sk_file = ReadAll(DataDir + "SK/2019/SK2019105.dat");
  ASSERT_EQ(sk_file.size(), 176u);
  EXPECT_EQ(GetSKFieldOld(sk_file, "HansyokuNum1"), "11223344");
  // The current-layout finders never read previous-layout files.
  EXPECT_EQ(FindSKRecord("2019105432"), "");
}

TEST_F(BreedingKinds, NameOrigin) {
  std::string r = BlankRecord("HY", 123);
  Put(r, kHyKetto, "2019105432");
  Put(r, kHyOrigin, "  From the wind  ");
  ASSERT_TRUE(CopyRecordHY(r, static_cast<int>(r.size())));
  StoreHYRecord();
  EXPECT_TRUE(fs::exists(DataDir + "HY/2019/HY2019105.dat"));
  // Storing moves the text to the start of the field: the leading spaces go, and blanks fill it up
  // to 64 characters.
  EXPECT_EQ(GetHYField(FindHYRecord("2019105432"), "Origin"), PadRight("From the wind", 64));
}

TEST_F(BreedingKinds, BadKeysAreSkippedAndCounted) {
  StoreHN(Mare("12345678  ", "X", ""));  // an 8-digit number in the current layout
  StoreSK(Foal("20191054.2", ""));
  EXPECT_EQ(SkippedKeyRecords, 2);
  EXPECT_FALSE(fs::exists(DataDir + "HN"));
  EXPECT_FALSE(fs::exists(DataDir + "SK"));
}

// ---- English-name scan ----------------------------------------------------------------------------------

TEST_F(BreedingKinds, EnglishNameFindsEveryHorseInListingOrder) {
  // Stored against the listing order: HN/12/... first, HN/05/... later.
  StoreHN(Mare("1200000002", "Deep Wind", ""));
  StoreHN(Mare("1200000003", "deep wind", "3333333333"));
  StoreHN(Mare("0500000001", "  Deep Wind", "0100000001"));
  // A previous-layout file with the same name is not read.
  std::string old = BlankRecord("HN", 245);
  Put(old, kHnOldNum, "05000009");
  Put(old, kHnOldEng, "Deep Wind");
  ASSERT_TRUE(CopyRecordHNOld(old, static_cast<int>(old.size())));
  StoreHNRecordOld();
  // Without this check the search below could pass merely because the old file was never written.
  ASSERT_TRUE(fs::exists(DataDir + "HN/05/HN05000.dat"));

  // The first quoted part joins the horse numbers without a separator, the second their sire
  // numbers. HN/05 comes before HN/12, and the stored name's leading spaces are ignored. Mare
  // 1200000002 has no sire and adds nothing to the second part, so the parts cannot be paired by
  // position.
  EXPECT_EQ(GetBreedingNumbersByEngName("Deep Wind"), "\"05000000011200000002\",\"0100000001\"");
  EXPECT_EQ(GetBreedingNumbersByEngName("deep wind"), "\"1200000003\",\"3333333333\"");
  EXPECT_EQ(GetBreedingNumbersByEngName("DEEP WIND"), "\"\",\"\"");
  EXPECT_EQ(GetBreedingNumbersByEngName(" Deep Wind"), "\"\",\"\"");  // the argument is not trimmed
}

TEST_F(BreedingKinds, EnglishNameBlankOrWithoutStoreGivesEmptyPair) {
  EXPECT_EQ(GetBreedingNumbersByEngName("Deep Wind"), "\"\",\"\"");  // no HN folder
  // A mare with a blank name but a sire: if a blank search text matched blank names, her numbers
  // would show up in the results.
  StoreHN(Mare("1200000002", "", "1111111111"));
  EXPECT_EQ(GetBreedingNumbersByEngName(""), "\"\",\"\"");
  EXPECT_EQ(GetBreedingNumbersByEngName("  "), "\"\",\"\"");
}

}  // namespace
}  // namespace kelto
