/*
 * Checks how breeder (BR) and owner (BN) records are cut into named fields, written to files under
 * DataDir and found again by code. A test fills a blank record, passes it to a CopyRecord function
 * and then calls the matching Store function. Store takes no arguments and writes what was copied
 * last, so the copy has to come first. The stored line is the record without its two-letter id,
 * which is why line positions are two lower than record positions.
 */
#include "store/owner_breeder_masters.h"

#include <gtest/gtest.h>

#include "store/folders.h"
#include "store/master_store.h"
#include "store/text_helpers.h"
#include "tests/store/master_test_support.h"

namespace kelto {
namespace {

using namespace kelto::master_test;

// ---- layouts --------------------------------------------------------------------------------------------

TEST(OwnerBreederLayouts, UnitsFillTheLineAndKeepRecordPlaces) {
  // Each pair is record length and line length: dropping the id takes 545 to 543, and the line
  // length still counts the CR LF.
  ExpectLayouts({{&BrLayout(), "BR", 545, 543}, {&BrLayoutOld(), "BROld", 537, 535}, {&BnLayout(), "BN", 477, 475}});
}

TEST(OwnerBreederLayouts, FieldPositions) {
  // Positions count from 1. The breeder layouts drift apart by 8: the code grows from 6 to 8 and
  // the names before "BreederNameEng" from 70 to 72 each, so "HonRuikei_ChakuKaisu2" moves from
  // 498 to 506. Start 0 with length 0 stands for a name the layout lacks.
  ExpectFieldPositions({
      {&GetBRField, 543, "BreederCode", 10, 8},
      {&GetBRField, 543, "BreederName_Co", 18, 72},
      {&GetBRField, 543, "BreederNameKana", 162, 72},
      {&GetBRField, 543, "BreederNameEng", 234, 168},
      {&GetBRField, 543, "Address", 402, 20},
      {&GetBRField, 543, "HonRuikei_SetYear1", 422, 4},
      {&GetBRField, 543, "HonRuikei_HonSyokinTotal2", 486, 10},
      {&GetBRField, 543, "HonRuikei_ChakuKaisu2", 506, 36},
      {&GetBRField, 543, "BanusiCode", 0, 0},
      {&GetBRField, 543, "HonRuikei_SetYear", 0, 0},
      {&GetBRFieldOld, 535, "BreederCode", 10, 6},
      {&GetBRFieldOld, 535, "BreederName", 86, 70},
      {&GetBRFieldOld, 535, "BreederNameEng", 226, 168},
      {&GetBRFieldOld, 535, "HonRuikei_ChakuKaisu2", 498, 36},
      {&GetBNField, 475, "BanusiCode", 10, 6},
      {&GetBNField, 475, "BanusiNameKana", 144, 50},
      {&GetBNField, 475, "Fukusyoku", 294, 60},
      {&GetBNField, 475, "Ruikei_SetYear1", 354, 4},
      {&GetBNField, 475, "Ruikei_ChakuKaisu2", 438, 36},
      {&GetBNField, 475, "BreederCode", 0, 0},
      {&GetBNField, 475, "HonRuikei_SetYear1", 0, 0},
  });
}

// ---- fixtures -------------------------------------------------------------------------------------------

// Record positions (line position + 2).
constexpr int kBrCode = 12, kBrName = 92, kBrCareerPrize = 488, kBrOldName = 88;
constexpr int kBnCode = 12, kBnName = 82, kBnSilks = 296, kBnCareerPrize = 420;

std::string Breeder(std::string_view code, std::string_view name) {
  std::string r = BlankRecord("BR", 545);
  Put(r, kBrCode, code);
  Put(r, kBrName, name);
  return r;
}

std::string Owner(std::string_view code, std::string_view name) {
  std::string r = BlankRecord("BN", 477);
  Put(r, kBnCode, code);
  Put(r, kBnName, name);
  return r;
}

// ASSERT_TRUE needs a void function and leaves only this helper when it fails, so the calling test
// would still run on.
void StoreBreeder(const std::string& record) {
  ASSERT_TRUE(CopyRecordBR(record, static_cast<int>(record.size())));
  StoreBRRecord();
}

void StoreOwner(const std::string& record) {
  ASSERT_TRUE(CopyRecordBN(record, static_cast<int>(record.size())));
  StoreBNRecord();
}

class OwnerBreederMasters : public TempStore {};

// ---- writers and finders --------------------------------------------------------------------------------

TEST_F(OwnerBreederMasters, BreederStoredTwiceIsReplacedOthersAppended) {
  // The file is named after the first two characters of the code, so both breeders of this test
  // share it.
  const std::string path = DataDir + "BR/BR37.datn";
  StoreBreeder(Breeder("37012345", "FIRST"));
  StoreBreeder(Breeder("37012345", "SECOND"));
  const std::string once = ReadAll(path);
  ASSERT_EQ(once.size(), 543u);
  EXPECT_EQ(TrimSpaces(GetBRField(FindBRRecord("37012345"), "BreederName")), "SECOND");

  StoreBreeder(Breeder("37099999", "OTHER"));
  const std::string twice = ReadAll(path);
  ASSERT_EQ(twice.size(), 2u * 543u);
  // Appending must leave the line already there unchanged, byte for byte.
  EXPECT_EQ(twice.substr(0, 543), once);
  EXPECT_EQ(TrimSpaces(GetBRField(FindBRRecord("37099999"), "BreederName")), "OTHER");
  // The key is compared over all eight characters.
  EXPECT_EQ(FindBRRecord("370123"), "");
  // Differs only in the last character and belongs to the same file, so the miss comes from
  // comparing keys, not from an absent file.
  EXPECT_EQ(FindBRRecord("37012346"), "");
}

TEST_F(OwnerBreederMasters, PreviousBreederLayoutGoesToItsOwnFile) {
  std::string r = BlankRecord("BR", 537);
  Put(r, kBrCode, "370123");
  Put(r, kBrOldName, "OLDNAME");
  ASSERT_TRUE(CopyRecordBROld(r, static_cast<int>(r.size())));
  StoreBRRecordOld();
  // The second call writes the same copied record again; the file must still hold one 535-byte
  // line.
  StoreBRRecordOld();
  const std::string content = ReadAll(DataDir + "BR/BR37.dat");
  ASSERT_EQ(content.size(), 535u);
  // Cuts off the CR LF: 535 - 2 = 533.
  const std::string line = content.substr(0, 533);
  EXPECT_EQ(GetBRFieldOld(line, "BreederCode"), "370123");
  EXPECT_EQ(TrimSpaces(GetBRFieldOld(line, "BreederName")), "OLDNAME");
  // Read with the current layout the code runs into the next field: the extension tells the layout.
  EXPECT_EQ(GetBRField(line, "BreederCode"), "370123  ");
  EXPECT_FALSE(fs::exists(DataDir + "BR/BR37.datn"));
  // Even the key that the current layout would read from the old line finds nothing, because the
  // current finder does not fall back to the .dat file.
  EXPECT_EQ(FindBRRecord("370123  "), "");
}

TEST_F(OwnerBreederMasters, OwnerSilksKeepTrailingSpaces) {
  std::string r = Owner("123456", "OWNER");
  Put(r, kBnSilks, "SILKS DESCRIPTION");
  StoreOwner(r);
  const std::string line = FindBNRecord("123456");
  ASSERT_FALSE(line.empty());
  EXPECT_TRUE(fs::exists(DataDir + "BN/BN12.dat"));
  // The field comes back at its full width of 60, the 17 characters of text followed by 43 spaces;
  // callers trim if they need to.
  EXPECT_EQ(GetBNField(line, "Fukusyoku"), PadRight("SILKS DESCRIPTION", 60));
  EXPECT_EQ(GetBNField(line, "BreederCode"), "");
  EXPECT_EQ(FindBNRecord("12345"), "");
  EXPECT_EQ(FindBNRecord("123457"), "");
}

TEST_F(OwnerBreederMasters, CodeBlanksChooseNoOtherFile) {
  // A code with blanks is short of its width once trimmed, so it names no file; nor does a separator.
  StoreOwner(Owner("  1234", "A"));
  // Trimmed, this code has 7 of its 8 characters, just as the owner code above has 4 of 6.
  StoreBreeder(Breeder(" 3701234", "B"));
  StoreBreeder(Breeder("37/12345", "C"));
  // One count for each refused store; no folder is created on the way either.
  EXPECT_EQ(SkippedKeyRecords, 3);
  EXPECT_FALSE(fs::exists(DataDir + "BN"));
  EXPECT_FALSE(fs::exists(DataDir + "BR"));
}

TEST_F(OwnerBreederMasters, PrizeTotalsReadAs64Bit) {
  std::string b = Breeder("37012345", "B");
  // Ten digits do not fit in 32 bits, whose unsigned limit is 4294967295.
  Put(b, kBrCareerPrize, "9999999999");
  StoreBreeder(b);
  EXPECT_EQ(GetBRNumber(FindBRRecord("37012345"), "HonRuikei_HonSyokinTotal2"), 9999999999LL);
  std::string o = Owner("123456", "O");
  Put(o, kBnCareerPrize, "5000000000");
  StoreOwner(o);
  EXPECT_EQ(GetBNNumber(FindBNRecord("123456"), "Ruikei_HonSyokinTotal2"), 5000000000LL);
  // This amount was never filled in, so the caller's default of -1 comes back instead of 0.
  EXPECT_EQ(GetBNNumber(FindBNRecord("123456"), "Ruikei_FukaSyokin2", -1), -1);
}

}  // namespace
}  // namespace kelto
