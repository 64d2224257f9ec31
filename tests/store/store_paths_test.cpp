/*
 * Checks, as plain string comparisons, how key pieces such as a year, a month-day and a course
 * code become the paths of the store's files. The program folder is shared state: the fixture sets
 * it before each test and the path functions read it, so a test passes key pieces alone. Two
 * tables of cases pin the accepted patterns and the refused pieces, where a refusal is an empty
 * path. The later tests cover the course group in a day file's name, the state with no folder set,
 * and the mark files, which lie under ptxt instead of data.
 */
#include "store/store_paths.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/text/sj.h"
#include "store/folders.h"

namespace kelto {
namespace {

using namespace kelto::literals;

class StorePathsTest : public ::testing::Test {
 protected:
  // The expected texts below spell this folder out, so a change here must be made in them too.
  void SetUp() override { SetFolders("/srv/kelto/"); }
  // The folder outlives the fixture object, so without this reset a later test in the same program
  // would still see it.
  void TearDown() override { ResetFolders(); }
};

// One table can hold path functions with different numbers of arguments because each case wraps
// its call in a callable. The call then runs inside the loop, where the trace already names the
// case.
struct PathCase {
  const char* name;
  std::function<std::string()> build;
  const char* under_data;  // "" when no path is expected
};

// The cases sit on the edges of each naming rule. RA files group courses: 05 and 10 share the
// ending 0, 35 gives A and A0 gives B. SE keeps a JRA course code whole, and CK puts A0 under 0A
// where SE has 0B. In the UM cases the eighth digit picks the letter: 0, 2, 4, 6 and 9 give A to
// E. HC changes letter between the 10th and 11th and has C on the 21st; BB changes between March
// 31 and April 1.
TEST_F(StorePathsTest, Patterns) {
  const PathCase cases[] = {
      {"TK", [] { return TkFilePath("2023", "0521"); }, "TK/2023/TK202305.dat"},
      {"RA JRA", [] { return RaFilePath("2023", "0521", "05"); }, "RA/2023/RA2023050.dat"},
      {"RA local", [] { return RaFilePath("2023", "0521", "35"); }, "RA/2023/RA202305A.dat"},
      {"RA overseas", [] { return RaFilePath("2023", "0521", "A0"); }, "RA/2023/RA202305B.dat"},
      {"RA course 10", [] { return RaFilePath("2023", "0521", "10"); }, "RA/2023/RA2023050.dat"},
      {"SE JRA", [] { return SeFilePath("2023", "0521", "05"); }, "SE/2023/05/SE2023052105.dat"},
      {"SE local", [] { return SeFilePath("2023", "0521", "44"); }, "SE/2023/05/SE202305210A.dat"},
      {"SE overseas", [] { return SeFilePath("2023", "0521", "A0"); }, "SE/2023/05/SE202305210B.dat"},
      {"HR", [] { return HrFilePath("2023", "1203"); }, "HR/2023/HR202312.dat"},
      {"O1", [] { return O1FilePath("2023", "0521"); }, "O1/2023/O1202305.dat"},
      {"O2", [] { return O2FilePath("2023", "0521"); }, "O2/2023/O2202305.dat"},
      {"O3", [] { return O3FilePath("2023", "0521"); }, "O3/2023/O3202305.dat"},
      {"O4", [] { return O4FilePath("2023", "0521"); }, "O4/2023/O4202305.dat"},
      {"O5", [] { return O5FilePath("2023", "0521"); }, "O5/2023/O520230521.dat"},
      {"O6", [] { return O6FilePath("2023", "0521", "A0"); }, "O6/2023/O620230521A0.dat"},
      {"WF", [] { return WfFilePath("2023"); }, "WF/WF2023.dat"},
      {"UM datn", [] { return UmFilePath("2019105432", "datn"); }, "UM/2019/UM2019105C.datn"},
      {"UM idx", [] { return UmFilePath("2019105432", "idx"); }, "UM/2019/UM2019105C.idx"},
      {"UM trimmed kind", [] { return UmFilePath("2019105432", " idx "); }, "UM/2019/UM2019105C.idx"},
      {"UM dat refused", [] { return UmFilePath("2019105432", "dat"); }, ""},
      {"UM letter A", [] { return UmFilePath("2019105012", "datn"); }, "UM/2019/UM2019105A.datn"},
      {"UM letter E", [] { return UmFilePath("2019105992", "datn"); }, "UM/2019/UM2019105E.datn"},
      {"UM old dat", [] { return UmFilePathOld("2019105632", "dat"); }, "UM/2019/UM2019105D.dat"},
      {"UM old idx", [] { return UmFilePathOld("2019105232", "idx"); }, "UM/2019/UM2019105B.idx"},
      {"UM old datn refused", [] { return UmFilePathOld("2019105232", "datn"); }, ""},
      {"KS", [] { return KsFilePath("01126"); }, "KS/KS011.dat"},
      {"CH", [] { return ChFilePath("01055"); }, "CH/CH010.dat"},
      {"BR", [] { return BrFilePath("37012345"); }, "BR/BR37.datn"},
      {"BR old", [] { return BrFilePathOld("370123"); }, "BR/BR37.dat"},
      {"BN", [] { return BnFilePath("123456"); }, "BN/BN12.dat"},
      {"HN", [] { return HnFilePath("1234567890"); }, "HN/12/HN1234567.datn"},
      {"HN old", [] { return HnFilePathOld("12345678"); }, "HN/12/HN12345.dat"},
      {"SK", [] { return SkFilePath("2019105432"); }, "SK/2019/SK2019105.datn"},
      {"SK old", [] { return SkFilePathOld("2019105432"); }, "SK/2019/SK2019105.dat"},
      {"HY", [] { return HyFilePath("2019105432"); }, "HY/2019/HY2019105.dat"},
      {"CK JRA", [] { return CkFilePath("2023", "0521", "05"); }, "CK/2023/05/CK2023052105.dat"},
      {"CK local", [] { return CkFilePath("2023", "0521", "44"); }, "CK/2023/05/CK202305210A.dat"},
      {"CK overseas", [] { return CkFilePath("2023", "0521", "A0"); }, "CK/2023/05/CK202305210A.dat"},
      {"RC", [] { return RcFilePath("09"); }, "RC/RC09.dat"},
      {"HC first third", [] { return HcFilePath("2023", "0310"); }, "HC/2023/HC202303A.dat"},
      {"HC second third", [] { return HcFilePath("2023", "0311"); }, "HC/2023/HC202303B.dat"},
      {"HC last third", [] { return HcFilePath("2023", "0321"); }, "HC/2023/HC202303C.dat"},
      {"SD", [] { return SdFilePath("2023", "0521", "05"); }, "SD/2023/05/SD2023052105.datn"},
      {"SD old overseas", [] { return SdFilePathOld("2023", "0521", "A0"); }, "SD/2023/05/SD202305210B.dat"},
      {"BB December", [] { return BbFilePath("2023", "1231"); }, "BB/2023/BB2023D.dat"},
      {"BB April", [] { return BbFilePath("2023", "0401"); }, "BB/2023/BB2023B.dat"},
      {"BB March", [] { return BbFilePath("2023", "0331"); }, "BB/2023/BB2023A.dat"},
      {"BB July", [] { return BbFilePath("2023", "0701"); }, "BB/2023/BB2023C.dat"},
      {"silks", [] { return SilksBitmapPath("123456"); }, "FK/FK123456.bmp"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused case expects a wholly empty string, not the bare data folder, so the prefix is
    // added only when a path is expected.
    const std::string expected = *c.under_data ? "/srv/kelto/data/" + std::string(c.under_data) : "";
    EXPECT_EQ(c.build(), expected);
  }
}

TEST_F(StorePathsTest, KeyPiecesAreCheckedBeforeTheyBecomePathParts) {
  // Several pieces have the right length, so only the check of their characters can refuse them:
  // "05 1", "/x" and the two CP932 bytes 82 60. The NUL case gives its length explicitly, because
  // a plain literal would end at the NUL and be refused as too short. The WF year holds a letter
  // O, not a zero.
  const PathCase refused[] = {
      {"year with dots", [] { return RaFilePath("../.", "0521", "05"); }, ""},
      {"year with slash", [] { return TkFilePath("20/3", "0521"); }, ""},
      {"short year", [] { return TkFilePath("203", "0521"); }, ""},
      {"long month-day", [] { return HrFilePath("2023", "05210"); }, ""},
      {"blank in month-day", [] { return HrFilePath("2023", "05 1"); }, ""},
      {"course with slash", [] { return RaFilePath("2023", "0521", "/x"); }, ""},
      {"course dots", [] { return O6FilePath("2023", "0521", ".."); }, ""},
      {"course blank", [] { return SeFilePath("2023", "0521", "5 "); }, ""},
      {"course NUL", [] { return RcFilePath(std::string_view("0\0", 2)); }, ""},
      {"course CP932", [] { return RcFilePath("\x82\x60"); }, ""},
      {"horse letters", [] { return UmFilePath("20191054x2", "datn"); }, ""},
      {"horse short", [] { return SkFilePath("201910543"); }, ""},
      {"jockey slash", [] { return KsFilePath("01/26"); }, ""},
      {"trainer dot", [] { return ChFilePath("0.055"); }, ""},
      {"breeder long", [] { return BrFilePath("370123456"); }, ""},
      {"owner control", [] { return BnFilePath("12\t456"); }, ""},
      {"owner slash silks", [] { return SilksBitmapPath("../123"); }, ""},
      {"breeding letters", [] { return HnFilePath("12345678AB"); }, ""},
      {"breeding old width", [] { return HnFilePathOld("1234567"); }, ""},
      {"WF year", [] { return WfFilePath("2O23"); }, ""},
  };
  for (const PathCase& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.build(), "");
  }
  // Letters and digits stay valid for codes: overseas courses and lettered person codes.
  EXPECT_NE(RaFilePath("2023", "0521", "a1"), "");
  EXPECT_NE(KsFilePath("A1234"), "");
  // The width is exact, not a minimum: "0123" passes for 4 and fails for 3. "-123" has four
  // characters, so it fails for its sign and not for its length.
  EXPECT_TRUE(IsDigitsPiece("0123", 4));
  EXPECT_FALSE(IsDigitsPiece("0123", 3));
  EXPECT_FALSE(IsDigitsPiece("-123", 4));
  EXPECT_TRUE(IsAlnumPiece("A0", 2));
  EXPECT_FALSE(IsAlnumPiece("A-", 2));
  // A year folder's name is judged by its value, not its width: "1" and "02024" pass, while "0"
  // and "0000" fail. A four-digit check in its place would break the first two.
  for (const char* year : {"2024", "1986", "1", "02024"}) EXPECT_TRUE(IsYearFolderName(year)) << year;
  for (const char* name : {"", "0000", "0", "24a", " 2024", "2024 ", "-2024", "2024.dat"})
    EXPECT_FALSE(IsYearFolderName(name)) << name;
  // An owner code needs exactly six digits that are not all zero, so "000001" passes and "000000"
  // does not.
  for (const char* code : {"123456", "000001"}) EXPECT_TRUE(SilksOwnerCodeUsable(code)) << code;
  for (const char* code : {"000000", "12345", "1234567", "12345a", " 12345", ""})
    EXPECT_FALSE(SilksOwnerCodeUsable(code)) << code;
}

// The group a day file is named by, as a text and as a view, is the group in the file's name.
TEST_F(StorePathsTest, CourseGroupOfTheDayFile) {
  // The border lies between 10, which keeps its own code, and 11, which falls into 0A. Texts that
  // give no positive course number, such as "00", "", "5 " and "-3", land in 0B with the overseas
  // code.
  const struct {
    const char* jyo_cd;
    const char* group;
  } cases[] = {{"01", "01"}, {"05", "05"}, {"10", "10"}, {"11", "0A"}, {"44", "0A"}, {"A0", "0B"},
               {"00", "0B"}, {"", "0B"},   {"5 ", "0B"}, {"-3", "0B"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SeFileGroup(c.jyo_cd), c.group) << c.jyo_cd;
    EXPECT_EQ(SeFileGroupView(c.jyo_cd), c.group) << c.jyo_cd;
    // A group is given even for malformed codes, but SeFilePath refuses them with an empty path.
    // Without this condition, size() - 6 would wrap around on that empty path and substr would
    // throw.
    if (IsAlnumPiece(c.jyo_cd, 2)) {
      const std::string path = SeFilePath("2023", "0521", c.jyo_cd);  // ...SE20230521<group>.dat
      // The last six characters are the two of the group and the four of ".dat", so
      // "SE2023052105.dat" yields "05".
      EXPECT_EQ(path.substr(path.size() - 6, 2), c.group) << c.jyo_cd;
    }
  }
}

TEST_F(StorePathsTest, NoDataFolderNoPath) {
  // This undoes SetUp, and TearDown resets again, so ResetFolders must bear being called twice in
  // a row. The RA and UM keys below give paths in the Patterns test, so here only the absent
  // folder can empty them.
  ResetFolders();
  EXPECT_EQ(RaFilePath("2023", "0521", "05"), "");
  EXPECT_EQ(UmFilePath("2019105432", "datn"), "");
  EXPECT_EQ(TargetMarkFilePath("2023", "05", "02"), "");
}

TEST_F(StorePathsTest, TargetMarkFile) {
  // The letters are compared as CP932 bytes, two for each character. Codes are matched as
  // two-character texts, which is why "5" finds nothing below although "05" does.
  const std::pair<const char*, std::string> letters[] = {
      {"01", "札"_sj}, {"02", "函"_sj}, {"03", "福"_sj}, {"04", "新"_sj}, {"05", "東"_sj},
      {"06", "中"_sj}, {"07", "名"_sj}, {"08", "京"_sj}, {"09", "阪"_sj}, {"10", "小"_sj},
  };
  for (const auto& [code, letter] : letters) EXPECT_EQ(TargetPlaceLetter(code), letter) << code;
  EXPECT_EQ(TargetPlaceLetter("30"), "");
  EXPECT_EQ(TargetPlaceLetter("5"), "");
  EXPECT_EQ(TargetPlaceLetter("A0"), "");

  // The name takes the last two digits of the year, the last digit of the third argument and then
  // the place letter: 2023, 02 and 05 give UM, 23, 2 and 東.
  EXPECT_EQ(TargetMarkFilePath("2023", "05", "02"), "/srv/kelto/ptxt/UM232"_sj + "東"_sj + ".DAT");
  // Blanks around the year are trimmed here, and "11" adds only its final 1 to the name.
  EXPECT_EQ(TargetMarkFilePath(" 2023 ", "09", "11"), "/srv/kelto/ptxt/UM231"_sj + "阪"_sj + ".DAT");
  // A course without a letter empties the whole path instead of leaving a gap in the name.
  EXPECT_EQ(TargetMarkFilePath("2023", "30", "02"), "");
  EXPECT_EQ(TargetMarkFilePath("2023", "05", "/2"), "");
  EXPECT_EQ(TargetMarkFilePath("20/3", "05", "02"), "");
}

}  // namespace
}  // namespace kelto
