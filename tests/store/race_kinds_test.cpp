/*
 * Checks the three kinds of race records: RA, HR and TK. Layout tests compare named fields with
 * fixed positions in generated lines. Store tests build a record around a RaceId, copy it, store
 * it, and compare the file size and the found line with the original. A record is replaced when
 * its full 16-character race id is already in the file, while the finders search with year,
 * month-day, course and race number only. Key pieces that cannot form a file name lead to a count
 * in SkippedKeyRecords and no file.
 */
#include "store/race_kinds.h"

#include <gtest/gtest.h>


#include "platform/fs/files.h"
#include "store/folders.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/store/store_line_fixture.h"

namespace kelto {
namespace {

using testing_support::VariedLine;
using testing_support::VariedText;

// The pieces are strings of fixed width, together 4 + 4 + 2 + 2 + 2 + 2 = 16 characters. A test
// that changes one must keep its width, or the later fields of the record shift.
struct RaceId {
  std::string year = "2023", month_day = "0521", jyo = "05", kaiji = "02", nichiji = "10", race = "11";
};

// A JV-Data record of a race kind: id, DataKubun, MakeDate, the race id, varied text to the end, CR LF.
std::string RaceRecord(const std::string& kind, int record_length, const RaceId& id, unsigned seed) {
  // The head takes 2 + 1 + 8 + 16 = 27 characters, so an RA record gets 1243 characters of varied
  // text before the CR LF. The subtraction below is unsigned, so record_length must be at least
  // 29.
  std::string r = kind + "7" + "20230519" + id.year + id.month_day + id.jyo + id.kaiji + id.nichiji + id.race;
  r += VariedText(static_cast<std::size_t>(record_length - 2) - r.size(), seed);
  return r + "\r\n";
}

// ---- layouts --------------------------------------------------------------------------------------------

TEST(RaceLayouts, UnitsFillTheLineAndKeepRecordPositions) {
  // The TK line adds up as 653 characters of race data, 300 nominees of 70, and the CR LF: 653 +
  // 21000 + 2 = 21655.
  test::ExpectLayouts({{&RaLayout(), "RA", 1272, 1270, 85},
                       {&TkLayout(), "TK", 21657, 21655, 36},  // 35 names and "TokuUmaInfo"
                       {&HrLayout(), "HR", 719, 717, 133}},
                      testing_support::VariedRecords(7));
}

// Expected place of a field, counted from 1. Unlike a table with a zero start for absent names,
// this one holds existing names only; absent ones are checked separately.
struct Pos {
  const char* name;
  int start;
  int length;
};

// Takes a plain function pointer, so an extractor with more than these two parameters needs a
// wrapper.
void ExpectPositions(std::string (*get)(std::string_view, std::string_view), const std::string& line,
                     std::initializer_list<Pos> positions) {
  for (const Pos& p : positions) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(get(line, p.name), Copy(line, p.start, p.length));
  }
}

TEST(RaceLayouts, RaFieldPositions) {
  const std::string line = VariedLine(1270, 1);
  ExpectPositions(GetRAField, line,
                  {{"DataKubun", 1, 1},    {"MakeDate", 2, 8},       {"Year", 10, 4},         {"MonthDay", 14, 4},
                   {"JyoCD", 18, 2},       {"Kaiji", 20, 2},         {"Nichiji", 22, 2},      {"RaceNum", 24, 2},
                   {"YoubiCD", 26, 1},     {"Hondai", 31, 60},       {"KakkoEng", 451, 120},  {"Ryakusyo3", 603, 6},
                   {"GradeCD", 613, 1},    {"GradeCDBefore", 614, 1}, {"SyubetuCD", 615, 2},  {"JyuryoCD", 620, 1},
                   {"JyokenCD1", 621, 3},  {"JyokenCD5", 633, 3},    {"JyokenName", 636, 60}, {"Kyori", 696, 4},
                   {"TrackCD", 704, 2},    {"CourseKubunCDBefore", 710, 2},
                   {"Honsyokin1", 712, 8}, {"Honsyokin7", 760, 8},   {"HonsyokinBefore1", 768, 8},
                   {"Fukasyokin5", 840, 8}, {"FukasyokinBefore3", 864, 8}, {"HassoTime", 872, 4},
                   {"SyussoTosu", 882, 2}, {"TenkoCD", 886, 1},      {"DirtBabaCD", 888, 1},
                   {"LapTimeALL", 889, 75}, {"SyogaiMileTime", 964, 4}, {"HaronTimeL4", 977, 3},
                   {"Corner1", 980, 1},    {"Syukaisu1", 981, 1},    {"Jyuni1", 982, 70},     {"Corner4", 1196, 1},
                   {"Jyuni4", 1198, 70},   {"RecordUpKubun", 1268, 1}});
  // Repeats one case with substr, which counts from 0, so that position 712 is index 711. This
  // ties the table to the raw line without going through Copy.
  EXPECT_EQ(GetRAField(line, "Honsyokin1"), line.substr(711, 8));
  // The single lap times have no names of their own; names are exact and case-sensitive.
  EXPECT_EQ(GetRAField(line, "LapTime1"), "");
  EXPECT_EQ(GetRAField(line, "honsyokin1"), "");
  // The prize items end at 7; a number past the end is just an unknown name.
  EXPECT_EQ(GetRAField(line, "Honsyokin8"), "");
  // The field lies wholly behind the end of this line, which gives an empty string and no error.
  EXPECT_EQ(GetRAField("short", "Kyori"), "");
}

TEST(RaceLayouts, HrFieldPositions) {
  const std::string line = VariedLine(717, 2);
  // Payout items repeat as number, amount and rank. A "PayWide" item takes 4 + 9 + 3 = 16, so the
  // seventh starts at 292 + 6 * 16 = 388, and the reserved items follow at 404. The last
  // "PaySanrentan" item ends at 715, right before the CR LF.
  ExpectPositions(GetHRField, line,
                  {{"RaceNum", 24, 2},           {"TorokuTosu", 26, 2},         {"SyussoTosu", 28, 2},
                   {"FuseirituFlag", 30, 9},     {"TokubaraiFlag", 39, 9},      {"HenkanFlag", 48, 9},
                   {"HenkanUma", 57, 28},        {"HenkanWaku", 85, 8},         {"HenkanDoWaku", 93, 8},
                   {"PayTansyoUmaban1", 101, 2}, {"PayTansyoPay1", 103, 9},     {"PayTansyoNinki3", 138, 2},
                   {"PayFukusyoPay5", 194, 9},   {"PayWakurenKumi1", 205, 2},   {"PayUmarenNinki3", 289, 3},
                   {"PayWideKumi1", 292, 4},     {"PayWideKumi7", 388, 4},      {"PayReserved1_1", 404, 4},
                   {"PayReserved2_2", 424, 9},   {"PayReserved3_3", 449, 3},    {"PayUmatanKumi1", 452, 4},
                   {"PaySanrenpukuKumi1", 548, 6}, {"PaySanrentanKumi1", 602, 6}, {"PaySanrentanNinki6", 712, 4}});
  EXPECT_EQ(GetHRField(line, "PayWideKumi7"), line.substr(387, 4));
  EXPECT_EQ(GetHRField(line, "PayReserved2_2"), line.substr(423, 9));
  EXPECT_EQ(GetHRField(line, "PayReserved4_1"), "");
  // An item has no name as a whole; only its parts can be read.
  EXPECT_EQ(GetHRField(line, "PayTansyo1"), "");
}

TEST(RaceLayouts, TkFieldPositions) {
  const std::string line = VariedLine(21655, 3);
  // GetTKField also accepts an index, so its own type does not fit ExpectPositions. The lambda
  // captures nothing, and the unary plus turns it into a plain function pointer.
  const auto get = [](std::string_view l, std::string_view n) { return GetTKField(l, n); };
  ExpectPositions(+get, line,
                  {{"Year", 10, 4},      {"TokuNum", 27, 4},      {"Ryakusyo10", 571, 20}, {"Nkai", 610, 3},
                   {"GradeCD", 613, 1},  {"SyubetuCD", 614, 2},   {"KigoCD", 616, 3},      {"JyuryoCD", 619, 1},
                   {"JyokenCD1", 620, 3}, {"JyokenCD5", 632, 3},  {"Kyori", 635, 4},       {"TrackCD", 639, 2},
                   {"CourseKubunCD", 641, 2}, {"HandiDate", 643, 8}, {"TorokuTosu", 651, 3}});
  EXPECT_EQ(GetTKField(line, "TokuUmaInfo", 0), line.substr(653, 70));
  EXPECT_EQ(GetTKField(line, "TokuUmaInfo", 1), line.substr(723, 70));
  // Nominee i starts at index 653 + 70 * i, here 653 + 20930 = 21583. Valid indexes run from 0 to
  // 299, and either side of that gives an empty string.
  EXPECT_EQ(GetTKField(line, "TokuUmaInfo", 299), line.substr(21583, 70));
  EXPECT_EQ(GetTKField(line, "TokuUmaInfo", 300), "");
  EXPECT_EQ(GetTKField(line, "TokuUmaInfo", -1), "");
  // The index matters only for the nominee items.
  EXPECT_EQ(GetTKField(line, "Hondai", 5), line.substr(30, 60));
  EXPECT_EQ(GetTKField(line, "GradeCDBefore"), "");  // an RA name only
}

TEST(RaceLayouts, TkAllNominees) {
  // Three nominees, the third with a short name; the other items blank.
  const std::string item1 = "001" + std::string("2019105432") + PadRight("HORSEONE", 36) + "0112" + "01126" +
                            "TRAINER1" + "570" + "1";
  const std::string item2 = "002" + std::string("2019105433") + PadRight("HORSETWO", 36) + "0112" + "01127" +
                            "TRAINER2" + "560" + "2";
  const std::string item3 = "003" + std::string("2019105434") + PadRight("HORSE3", 36) + "0121" + "01128" +
                            PadRight("TR", 8) + "550" + " ";
  ASSERT_EQ(item1.size(), 70u);
  ASSERT_EQ(item3.size(), 70u);
  // The 653 characters in front must be exact, since the nominee items are found by position
  // alone.
  const std::string line = VariedText(653, 4) + item1 + item2 + item3 + std::string(297 * 70, ' ') + "\r\n";
  ASSERT_EQ(line.size(), 21655u);
  // The 297 blank items are left out, and so is the space that ends the third: 70 + 70 + 69 = 209
  // characters. Spaces inside the items stay, so an item can still be cut out by its position.
  EXPECT_EQ(GetTKField(line, "TokuUmaInfo_all", 0), item1 + item2 + item3.substr(0, 69));
  // Read by its index, the same nominee keeps all 70 characters, with the space at the end.
  EXPECT_EQ(GetTKField(line, "TokuUmaInfo", 2), item3);
}

TEST(RaceLayouts, RaceKeys) {
  EXPECT_EQ(RaceIdKey().size(), 1u);
  // Year to race number, positions 10 to 25, form one unbroken key.
  EXPECT_EQ(RaceIdKey()[0].start, 10);
  EXPECT_EQ(RaceIdKey()[0].length, 16);
}

// ---- writers and finders --------------------------------------------------------------------------------

class RaceKindsStoreTest : public testing_support::TempStoreTest {};

TEST_F(RaceKindsStoreTest, RaStoreReplaceAppendAndFind) {
  RaceId id;
  const std::string first = RaceRecord("RA", 1272, id, 10);
  ASSERT_TRUE(CopyRecordRA(first, 1272));
  StoreRARecord(id.jyo);
  const std::string path = RaFilePath("2023", "0521", "05");
  // The name is built from the year, the month out of "0521", and "0" for the course group of
  // "05".
  ASSERT_EQ(path, DataDir + "RA/2023/RA2023050.dat");
  EXPECT_EQ(FileSize(path), 1270);
  // The found line lacks the id and the CR LF, 1272 - 4 = 1268. Comparing whole lines works only
  // as long as the varied text holds nothing that the writer's trimming would change.
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "11"), first.substr(2, 1268));

  // The same race again after a change: replaced, the size stays.
  const std::string changed = RaceRecord("RA", 1272, id, 11);
  ASSERT_TRUE(CopyRecordRA(changed, 1272));
  StoreRARecord(id.jyo);
  EXPECT_EQ(FileSize(path), 1270);
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "11"), changed.substr(2, 1268));

  // Another race of the month and course group is appended after it.
  RaceId other = id;
  other.race = "12";
  other.jyo = "06";
  ASSERT_TRUE(CopyRecordRA(RaceRecord("RA", 1272, other, 12), 1272));
  StoreRARecord(other.jyo);
  // Courses 05 and 06 belong to the same group, so both races share one file.
  EXPECT_EQ(FileSize(path), 2 * 1270);
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "11"), changed.substr(2, 1268));
  EXPECT_EQ(Copy(FindRARecord("2023", "0521", "06", "12"), 10, 16), "2023052106021012");

  // Not at full width, or a race that is not there.
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "1"), "");
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "01"), "");
  // June has no file yet, and a missing file is an ordinary miss.
  EXPECT_EQ(FindRARecord("2023", "0621", "05", "11"), "");
  // Failed lookups, even with a key that is too short, do not count as skipped records.
  EXPECT_EQ(SkippedKeyRecords, 0);
}

TEST_F(RaceKindsStoreTest, OutOfStepMonthFileLosesNoRace) {
  // Race 01's line, a 100-byte broken piece of an older writer, then race 02's whole line: 2,640 bytes.
  RaceId r01, r02, r03;
  r01.race = "01";
  r02.race = "02";
  r03.race = "03";
  const std::string path = RaFilePath("2023", "0521", "05");
  // Without the id but with its CR LF, this is exactly what the file holds for one race, 1270
  // bytes.
  const std::string line01 = RaceRecord("RA", 1272, r01, 60).substr(2);
  const std::string line02 = RaceRecord("RA", 1272, r02, 61).substr(2);
  const std::string piece = VariedText(98, 62) + "\r\n";
  testing_support::WriteAll(path, line01 + piece + line02);
  ASSERT_EQ(FileSize(path), 2640);

  // A new race goes after the last line end: nothing of race 02 is overwritten.
  const std::string line03 = RaceRecord("RA", 1272, r03, 63);
  ASSERT_TRUE(CopyRecordRA(line03, 1272));
  StoreRARecord("05");
  // Working out the end from whole lines would give 2640 / 1270 = 2, so offset 2540, and the new
  // line would cover the last 100 bytes of race 02.
  EXPECT_EQ(testing_support::ReadWhole(path), line01 + piece + line02 + line03.substr(2));
  // Race 02 starts at 1270 + 100 = 1370, which is no multiple of the line length, so a search in
  // steps of 1270 would miss it.
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "02"), line02.substr(0, 1268));
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "03"), line03.substr(2, 1268));

  // Race 02 again: replaced where it stands, not added a second time.
  const std::string changed02 = RaceRecord("RA", 1272, r02, 64);
  ASSERT_TRUE(CopyRecordRA(changed02, 1272));
  StoreRARecord("05");
  // Only race 03 has added to the size; a second copy of race 02 would make it 1270 larger.
  EXPECT_EQ(FileSize(path), 2640 + 1270);
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "02"), changed02.substr(2, 1268));
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "01"), line01.substr(0, 1268));
  EXPECT_EQ(FindRARecord("2023", "0521", "05", "03"), line03.substr(2, 1268));
}

TEST_F(RaceKindsStoreTest, RaSameRaceKeyOtherMeetingIsASecondLine) {
  RaceId a, b;
  // Only this piece differs. It belongs to the key the writer compares, so the second record does
  // not replace the first.
  b.kaiji = "03";
  ASSERT_TRUE(CopyRecordRA(RaceRecord("RA", 1272, a, 20), 1272));
  StoreRARecord("05");
  ASSERT_TRUE(CopyRecordRA(RaceRecord("RA", 1272, b, 21), 1272));
  StoreRARecord("05");
  EXPECT_EQ(FileSize(RaFilePath("2023", "0521", "05")), 2 * 1270);
  // The finder is not given "Kaiji", so both lines fit and the one nearer the start of the file is
  // returned.
  EXPECT_EQ(GetRAField(FindRARecord("2023", "0521", "05", "11"), "Kaiji"), "02");
}

TEST_F(RaceKindsStoreTest, RaCourseGroupsAndTrimmedFields) {
  RaceId local, overseas;
  local.jyo = "44";
  overseas.jyo = "A0";
  ASSERT_TRUE(CopyRecordRA(RaceRecord("RA", 1272, local, 30), 1272));
  StoreRARecord(local.jyo);
  std::string rec = RaceRecord("RA", 1272, overseas, 31);
  // Record byte n + 2 is character n of the line (index n + 1 of the record).
  rec.replace(32, 60, "\x81\x40" "NAME" + std::string(54, ' '));  // Hondai behind a full-width space
  // Index 637 is the first character of JyokenName, so the NUL becomes its eleventh.
  rec[637 + 10] = '\0';                                            // a NUL inside JyokenName
  ASSERT_TRUE(CopyRecordRA(rec, 1272));
  StoreRARecord(overseas.jyo);
  // Course "44" is filed under the letter A and "A0" under B, in place of the leading digit used
  // for courses like "05".
  EXPECT_TRUE(FileExists(DataDir + "RA/2023/RA202305A.dat"));
  EXPECT_TRUE(FileExists(DataDir + "RA/2023/RA202305B.dat"));
  const std::string line = FindRARecord("2023", "0521", "A0", "11");
  ASSERT_EQ(line.size(), 1268u);
  // The full-width space in front is trimmed away and the field is filled up again to 60, so the
  // text moves to the left edge.
  EXPECT_EQ(GetRAField(line, "Hondai"), PadRight("NAME", 60));
  // The text ends at the NUL: ten characters are kept, and what followed is replaced by 50 spaces.
  EXPECT_EQ(GetRAField(line, "JyokenName"), Copy(rec, 638, 10) + std::string(50, ' '));
  // A field behind both changed ones is still in place, so trimming and cutting have not altered
  // any widths.
  EXPECT_EQ(GetRAField(line, "Kyori"), Copy(rec, 698, 4));
}

TEST_F(RaceKindsStoreTest, HrAndTkStoreAndFind) {
  RaceId id;
  const std::string hr = RaceRecord("HR", 719, id, 40);
  ASSERT_TRUE(CopyRecordHR(hr, 719));
  // Needs no arguments, since year and month come from the copied record. HR files have no course
  // group in their name.
  StoreHRRecord();
  EXPECT_TRUE(FileExists(DataDir + "HR/2023/HR202305.dat"));
  EXPECT_EQ(FindHRRecord("2023", "0521", "05", "11"), hr.substr(2, 715));
  EXPECT_EQ(FindHRRecord("2023", "0621", "05", "11"), "");  // no file for that month

  const std::string tk = RaceRecord("TK", 21657, id, 41);
  ASSERT_TRUE(CopyRecordTK(tk, 21657));
  StoreTKRecord(id.year, id.month_day, id.jyo, id.race);
  // The second call with the same copied record must replace the line, so the file stays at one
  // line of 21655 bytes.
  StoreTKRecord(id.year, id.month_day, id.jyo, id.race);
  EXPECT_EQ(FileSize(DataDir + "TK/2023/TK202305.dat"), 21655);
  EXPECT_EQ(FindTKRecord("2023", "0521", "05", "11"), tk.substr(2, 21653));
}

TEST_F(RaceKindsStoreTest, BadKeyPiecesWriteNothingAnywhere) {
  RaceId dots;
  // Four characters, like a real year, so the record keeps its layout and only the content of the
  // key is bad.
  dots.year = "../.";
  ASSERT_TRUE(CopyRecordRA(RaceRecord("RA", 1272, dots, 50), 1272));
  StoreRARecord("05");

  RaceId good;
  ASSERT_TRUE(CopyRecordRA(RaceRecord("RA", 1272, good, 51), 1272));
  // The copied record is good here and stays in place for both calls; the course argument alone
  // causes the refusal.
  StoreRARecord("/.");
  StoreRARecord("..");

  RaceId slash;
  slash.month_day = "/../";
  ASSERT_TRUE(CopyRecordHR(RaceRecord("HR", 719, slash, 52), 719));
  StoreHRRecord();

  // No TK record has been copied in this test; the bad year or month-day is refused and counted
  // all the same.
  StoreTKRecord("../x", "0521", "05", "11");
  StoreTKRecord("2023", "05/1", "05", "11");

  // One from the bad year, two from the course arguments, one from HR and two from TK.
  EXPECT_EQ(SkippedKeyRecords, 6);
  EXPECT_TRUE(AllFiles().empty());
  EXPECT_EQ(FindRARecord("../.", "0521", "05", "11"), "");
}

}  // namespace
}  // namespace kelto
