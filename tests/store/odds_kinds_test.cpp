/*
 * Checks the stored lines of the six odds kinds O1 to O6: field positions, lookup of one item by
 * its key, and the way from a record to its file and back. Layout and item tests build lines in
 * memory and call the getters directly. Store tests run in a fixed order: a record is copied in, a
 * store call that receives only key pieces writes it, and a find call with the same pieces returns
 * the line. Positions are counted from 1 on the stored line, which lacks the record's two id
 * bytes, so record byte 44 is line character 42.
 */
#include "store/odds_kinds.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/fs/files.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/store/store_line_fixture.h"

namespace kelto {
namespace {

using namespace testing_support;

using Getter = std::string (*)(std::string_view, std::string_view, std::string_view);

// ---- layouts --------------------------------------------------------------------------------------------

TEST(OddsLayouts, UnitsFillTheLineAndKeepRecordPositions) {
  // Each row gives the record length, then the line length. The line is two shorter because the id
  // is dropped, while the CR LF still counts: 962 becomes 960.
  ExpectLayouts({{&O1Layout(), "O1", 962, 960},
                 {&O2Layout(), "O2", 2042, 2040},
                 {&O3Layout(), "O3", 2654, 2652},
                 {&O4Layout(), "O4", 4031, 4029},
                 {&O5Layout(), "O5", 12293, 12291},
                 {&O6Layout(), "O6", 83285, 83283}},
                VariedRecords(3));
}

struct Pos {
  const char* name;
  int start;
  int length;
};

void ExpectPositions(Getter get, const std::string& line, std::initializer_list<Pos> positions) {
  for (const Pos& p : positions) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(get(line, p.name, ""), At(line, p.start, p.length));
  }
}

TEST(OddsLayouts, PlainFieldPositions) {
  // These fields leave no gaps: each starts where the one before ends, up to SyussoTosu in 36-37.
  // That is why the flags of every kind start at 38.
  const std::initializer_list<Pos> header = {
      {"DataKubun", 1, 1}, {"MakeDate", 2, 8},   {"Year", 10, 4},       {"MonthDay", 14, 4},
      {"JyoCD", 18, 2},    {"Kaiji", 20, 2},     {"Nichiji", 22, 2},    {"RaceNum", 24, 2},
      {"HappyoTime", 26, 8}, {"TorokuTosu", 34, 2}, {"SyussoTosu", 36, 2}};
  struct Row {
    Getter get;
    int line_length;
    std::initializer_list<Pos> own;
  };
  // The vote totals begin right after the last item, so their starts follow from the item tables.
  // For O4, 306 items of 13 from 39 end at 4016, and HyosuUmatan starts at 4017. A change to an
  // item size or count moves these numbers too.
  const Row rows[] = {
      {GetO1Field, 960,
       {{"TansyoFlag", 38, 1}, {"FukusyoFlag", 39, 1}, {"WakurenFlag", 40, 1}, {"FukuChakuBaraiKey", 41, 1},
        {"HyosuTansyo", 926, 11}, {"HyosuFukusyo", 937, 11}, {"HyosuWakuren", 948, 11}}},
      {GetO2Field, 2040, {{"UmarenFlag", 38, 1}, {"HyosuUmaren", 2028, 11}}},
      {GetO3Field, 2652, {{"WideFlag", 38, 1}, {"HyosuWide", 2640, 11}}},
      {GetO4Field, 4029, {{"UmatanFlag", 38, 1}, {"HyosuUmatan", 4017, 11}}},
      {GetO5Field, 12291, {{"SanrenFlag", 38, 1}, {"HyosuSanren", 12279, 11}}},
      {GetO6Field, 83283, {{"SantanFlag", 38, 1}, {"HyosuSantan", 83271, 11}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line_length);
    const std::string line = VariedLine(r.line_length, static_cast<unsigned>(r.line_length));
    ExpectPositions(r.get, line, header);
    ExpectPositions(r.get, line, r.own);
    // The key plays no part for plain fields; unknown and wrongly cased names give nothing.
    EXPECT_EQ(r.get(line, "DataKubun", "0102"), At(line, 1, 1));
    EXPECT_EQ(r.get(line, "datakubun", ""), "");
    EXPECT_EQ(r.get(line, "NoSuchField", ""), "");
  }
  // A name of another odds kind is not a name of this one.
  EXPECT_EQ(GetO2Field(VariedLine(2040, 1), "HyosuUmatan", ""), "");
  // The name is valid for O4, but the line ends long before character 4017, so the result must be
  // empty and not a read past the end.
  EXPECT_EQ(GetO4Field("short", "HyosuUmatan", ""), "");
}

TEST(OddsLayouts, HyosuUmatanIsCharacters4017To4027) {
  std::string line = VariedLine(4029, 9);
  Put(line, 4017, "12345678901");
  EXPECT_EQ(GetO4Field(line, "HyosuUmatan", ""), "12345678901");
}

// A line whose items carry keys made by `key_of(i)`, each item `size` characters from `first`.
std::string LineWithItems(int line_length, int first, int size, int count,
                          const std::function<std::string(int)>& key_of, unsigned seed) {
  // Only the key at the front of each item is overwritten. The varied text behind it stays, so an
  // item read from a wrong offset does not compare equal.
  std::string line = VariedLine(line_length, seed);
  for (int i = 0; i < count; ++i) Put(line, first + size * i, key_of(i));
  return line;
}

// Adding 100 and dropping the first digit pads with a zero: 2 gives "102", then "02". From 100 on
// the results repeat, as 102 gives "202" and again "02".
std::string TwoDigits(int n) { return IntToStr(100 + n).substr(1); }

TEST(OddsItems, QuinellaItemByHorsePair) {
  // Items 13 characters from 39: "0102", "0103", ... and the odds in characters 5-10 of an item.
  const std::string line = LineWithItems(2040, 39, 13, 153, [](int i) { return "01" + TwoDigits(i + 2); }, 11);
  // The key "0102" stands in item 0 and, because TwoDigits repeats, in item 100 as well. The check
  // therefore also requires that the first match is returned.
  const std::string item = GetO2Field(line, "OddsUmaren", "0102");
  ASSERT_EQ(item.size(), 13u);
  EXPECT_EQ(item, At(line, 39, 13));
  EXPECT_EQ(item.substr(0, 4), "0102");
  const std::string fifth = GetO2Field(line, "OddsUmaren", "0106");
  EXPECT_EQ(fifth, At(line, 39 + 13 * 4, 13));
  EXPECT_EQ(fifth.substr(4, 6), At(line, 39 + 13 * 4 + 4, 6));
  // Every key in this line starts with "01", so the pair in reverse order has no item: the getter
  // does not sort the two numbers.
  EXPECT_EQ(GetO2Field(line, "OddsUmaren", "0201"), "");
  // The last item of the table.
  std::string last = line;
  // Item 152 covers characters 2015 to 2027, directly before HyosuUmaren at 2028. A search that
  // stops one item early would miss it.
  Put(last, 39 + 13 * 152, "1718");
  EXPECT_EQ(GetO2Field(last, "OddsUmaren", "1718"), At(last, 39 + 13 * 152, 13));
}

TEST(OddsItems, ItemTablesOfEveryKind) {
  struct Row {
    const char* name;
    Getter get;
    int line_length;
    const char* field;
    int first;
    int size;
    int count;
    int key_width;
  };
  // The three O1 tables follow each other without a gap: 42 + 8 * 28 = 266, 266 + 12 * 28 = 602,
  // and 602 + 9 * 36 = 926, where HyosuTansyo starts.
  const Row rows[] = {
      {"O1 win", GetO1Field, 960, "OddsTansyo", 42, 8, 28, 2},
      {"O1 place", GetO1Field, 960, "OddsFukusyo", 266, 12, 28, 2},
      {"O1 bracket", GetO1Field, 960, "OddsWakuren", 602, 9, 36, 2},
      {"O3", GetO3Field, 2652, "OddsWide", 39, 17, 153, 4},
      {"O4", GetO4Field, 4029, "OddsUmatan", 39, 13, 306, 4},
      {"O5", GetO5Field, 12291, "OddsSanren", 39, 15, 816, 6},
      {"O6", GetO6Field, 83283, "OddsSantan", 39, 17, 4896, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Keys "Q0", "Q1", ... padded with "x" to the key width: distinct in every table.
    const auto key_of = [&](int i) {
      // The padding goes in front: item 5 at width 4 has the key "xxx5". The number must fit the
      // width, since the unsigned subtraction below would wrap otherwise; the longest here is 4895
      // at width 6.
      std::string k = IntToStr(i);
      return std::string(static_cast<std::size_t>(r.key_width) - k.size(), 'x') + k;
    };
    const std::string line = LineWithItems(r.line_length, r.first, r.size, r.count, key_of, 5);
    // Item 1 exposes a wrong item size, and the last item a wrong count.
    for (int i : {0, 1, r.count - 1})
      EXPECT_EQ(r.get(line, r.field, key_of(i)), At(line, r.first + r.size * i, r.size));
    EXPECT_EQ(r.get(line, r.field, "zz"), "");
  }
}

TEST(OddsItems, KeysCompareAsTexts) {
  std::string line = VariedLine(960, 21);
  // Item 2 starts at 42 + 16 = 58. Its key "03" equals 3 as a number, yet "3" must not find it.
  Put(line, 42 + 8 * 2, "03");
  EXPECT_EQ(GetO1Field(line, "OddsTansyo", "3"), "");
  EXPECT_EQ(GetO1Field(line, "OddsTansyo", "03"), At(line, 42 + 16, 8));
  // A one-digit key stored left-justified ("3 ") is found by "3": the item's key is trimmed first.
  Put(line, 42 + 8 * 5, "3 ");
  EXPECT_EQ(GetO1Field(line, "OddsTansyo", "3"), At(line, 42 + 40, 8));
}

TEST(OddsItems, EmptyKeyFindsTheFirstBlankItemExceptInTrifecta) {
  std::string o5 = VariedLine(12291, 31);
  Put(o5, 39 + 15 * 7, "      ");
  Put(o5, 39 + 15 * 9, "      ");
  // Trimming turns the six blanks of item 7 into an empty text, which equals the empty key. Item 9
  // is blank too, but the earlier item wins.
  EXPECT_EQ(GetO5Field(o5, "OddsSanren", ""), At(o5, 39 + 15 * 7, 15));
  // Leaving the key out acts like passing an empty one.
  EXPECT_EQ(GetO5Field(o5, "OddsSanren"), At(o5, 39 + 15 * 7, 15));

  std::string o6 = VariedLine(83283, 32);
  Put(o6, 39 + 17 * 7, "      ");
  EXPECT_EQ(GetO6Field(o6, "OddsSantan", ""), "");
  // O6 compares the key characters as stored: blanks are found only by blanks.
  EXPECT_EQ(GetO6Field(o6, "OddsSantan", "      "), At(o6, 39 + 17 * 7, 17));
  Put(o6, 39 + 17 * 8, "0102  ");
  // Neither side is trimmed for O6, so the four characters do not equal the stored six; the caller
  // has to pad the key.
  EXPECT_EQ(GetO6Field(o6, "OddsSantan", "0102"), "");
  EXPECT_EQ(GetO6Field(o6, "OddsSantan", "0102  "), At(o6, 39 + 17 * 8, 17));
  // No line, no item.
  EXPECT_EQ(GetO2Field("", "OddsUmaren", ""), "");
}

// ---- writers and finders --------------------------------------------------------------------------------

class OddsStoreTest : public TempStoreTest {};

// A JV-Data odds record: id, DataKubun, MakeDate, race id, varied text to the end, CR LF.
std::string OddsRecord(const std::string& kind, int record_length, const std::string& data_kubun,
                       const std::string& race_id, unsigned seed) {
  // The parts take 2 + 1 + 8 + 16 = 27 bytes, so data_kubun must be one character and race_id
  // sixteen for the later fields to keep their places. In race_id "2023052105021011" the year,
  // month and day come first, then course "05", and race number "11" is last.
  std::string r = kind + data_kubun + "20230519" + race_id;
  // The filler stops two bytes short to leave room for the CR LF: 933 bytes for an O1 record of
  // 962.
  r += VariedText(static_cast<std::size_t>(record_length - 2) - r.size(), seed);
  return r + "\r\n";
}

TEST_F(OddsStoreTest, FinalOddsReplaceIntermediateOddsInPlace) {
  const std::string race11 = "2023052105021011", race12 = "2023052105021012";
  ASSERT_TRUE(CopyRecordO1(OddsRecord("O1", 962, "1", race11, 1), 962));
  StoreO1Record("2023", "0521", "05", "11");
  const std::string second = OddsRecord("O1", 962, "1", race12, 2);
  ASSERT_TRUE(CopyRecordO1(second, 962));
  StoreO1Record("2023", "0521", "05", "12");
  // Only the month of "0521" enters the O1 file name, so the races of a whole month share one file
  // and are told apart by the keys in their lines.
  const std::string path = DataDir + "O1/2023/O1202305.dat";
  ASSERT_EQ(O1FilePath("2023", "0521"), path);
  EXPECT_EQ(FileSize(path), 2 * 960);

  const std::string final_odds = OddsRecord("O1", 962, "4", race11, 3);
  ASSERT_TRUE(CopyRecordO1(final_odds, 962));
  StoreO1Record("2023", "0521", "05", "11");
  // An unchanged size shows that the line for race 11 was overwritten; an append would give 3 *
  // 960.
  EXPECT_EQ(FileSize(path), 2 * 960);
  // The find result comes without the CR LF, hence 958 characters, while the file itself holds all
  // 960.
  EXPECT_EQ(FindO1Record("2023", "0521", "05", "11"), final_odds.substr(2, 958));
  EXPECT_EQ(FindO1Record("2023", "0521", "05", "12"), second.substr(2, 958));
  EXPECT_EQ(ReadWhole(path).substr(0, 960), final_odds.substr(2));
  // Keys at full width only; a race or a month not stored.
  EXPECT_EQ(FindO1Record("2023", "0521", "05", "1"), "");
  // This lookup reads the existing May file and finds no line for course "06"; the next one asks
  // for June, for which no file was made.
  EXPECT_EQ(FindO1Record("2023", "0521", "06", "11"), "");
  EXPECT_EQ(FindO1Record("2023", "0621", "05", "11"), "");
}

TEST_F(OddsStoreTest, EveryKindGoesToItsFile) {
  const std::string race = "2023052105021011";
  struct Row {
    const char* kind;
    int record_length;
    void (*store)(std::string_view, std::string_view, std::string_view, std::string_view);
    std::string (*find)(std::string_view, std::string_view, std::string_view, std::string_view);
    const char* file;
  };
  // The file grows narrower with the kind: O2 to O4 use one per month, O5 one per day, and O6 one
  // per day and course.
  const Row rows[] = {
      {"O2", 2042, StoreO2Record, FindO2Record, "O2/2023/O2202305.dat"},
      {"O3", 2654, StoreO3Record, FindO3Record, "O3/2023/O3202305.dat"},
      {"O4", 4031, StoreO4Record, FindO4Record, "O4/2023/O4202305.dat"},
      {"O5", 12293, StoreO5Record, FindO5Record, "O5/2023/O520230521.dat"},
      {"O6", 83285, StoreO6Record, FindO6Record, "O6/2023/O62023052105.dat"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    const std::string record = OddsRecord(r.kind, r.record_length, "2", race, 7);
    ASSERT_TRUE(CopyRecord(r.kind, record, r.record_length));
    r.store("2023", "0521", "05", "11");
    // Storing the same race again must replace its line, so the file still holds exactly one.
    r.store("2023", "0521", "05", "11");
    EXPECT_EQ(FileSize(DataDir + r.file), r.record_length - 2);
    EXPECT_EQ(r.find("2023", "0521", "05", "11"), record.substr(2, static_cast<std::size_t>(r.record_length - 4)));
  }
  EXPECT_EQ(FileSize(DataDir + "O6/2023/O62023052105.dat"), 83283);
  // The course is part of the O6 file name, so this asks for a file that was never written, not
  // for a missing line.
  EXPECT_EQ(FindO6Record("2023", "0521", "06", "11"), "");
}

TEST_F(OddsStoreTest, ItemSubFieldsAreStoredLeftJustified) {
  // The replacement is exactly eight bytes long, which keeps the record length and all later
  // fields in place.
  std::string record = OddsRecord("O1", 962, "2", "2023052105021011", 8);
  // Win item 0 at record byte 44: horse number " 1", odds "  35", popularity " 2".
  record.replace(43, 8, " 1  35 2");
  ASSERT_TRUE(CopyRecordO1(record, 962));
  StoreO1Record("2023", "0521", "05", "11");
  const std::string line = FindO1Record("2023", "0521", "05", "11");
  // Each part is justified within its own width of 2, 4 and 2: " 1" becomes "1 ", "  35" becomes
  // "35  ", and " 2" becomes "2 ". Trimming the item as a whole would shift the odds.
  EXPECT_EQ(At(line, 42, 8), "1 35  2 ");
  EXPECT_EQ(GetO1Field(line, "OddsTansyo", "1"), "1 35  2 ");
}

TEST_F(OddsStoreTest, BadPathPiecesStoreNothing) {
  // With a complete O6 record copied in, the course ".." is the only reason left for the first
  // store to be refused.
  ASSERT_TRUE(CopyRecordO6(OddsRecord("O6", 83285, "2", "2023052105021011", 9), 83285));
  StoreO6Record("2023", "0521", "..", "11");
  StoreO5Record("20/3", "0521", "05", "11");
  StoreO1Record("2023", "05 1", "05", "11");
  // Each refused call counts once: a course of dots, a slash in the year, and a blank in the month
  // and day.
  EXPECT_EQ(SkippedKeyRecords, 3);
  EXPECT_TRUE(AllFiles().empty());
}

}  // namespace
}  // namespace kelto
