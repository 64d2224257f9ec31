/*
 * Checks the fixed-length lines that RC, HC and SD records become and the files they end up in.
 * The store functions take their input from global records, so a test fills RecordRC, RecordHC or
 * RecordSE first, then stores, then reads the file back by one-based line positions. An SD line
 * draws on two sources: the runner in RecordSE and the pedigree of a horse stored earlier as a UM
 * record. The layout tests at the top touch no files and fix the positions that the later tests
 * rely on.
 */
#include "store/course_record.h"

#include <gtest/gtest.h>

#include "platform/fs/write_batch.h"
#include "runner_store_fixture.h"
#include "store/horse_master.h"
#include "store/store_paths.h"

namespace kelto {
namespace {

using namespace kelto::test;  // the record builders and the temp store

// ---- layouts --------------------------------------------------------------------------------------------

TEST(CourseRecordLayouts, UnitsFillTheirLines) {
  struct Row {
    const char* kind;
    const KindLayout& (*layout)();
    int line;
  };
  const Row rows[] = {{"RC", RcLayout, 499}, {"HC", HcLayout, 58}, {"SD", SdLayout, 201}, {"SDOld", SdLayoutOld, 197}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    int sum = 0;
    for (int w : r.layout().units) sum += w;
    // The two extra bytes are the CR LF, which the units leave out: the HC units add up to 56 for
    // a line of 58.
    EXPECT_EQ(sum + 2, r.line);
    EXPECT_EQ(r.layout().line_length, r.line);
  }
}

TEST(CourseRecordLayouts, FieldPositions) {
  struct Row {
    // The getter is held as a pointer so that one table covers three layouts. A name has meaning
    // only with its getter: Year is at 11 in RC and at 2 in SD.
    std::string (*get)(std::string_view, std::string_view);
    const char* name;
    int start, length;
  };
  const Row rows[] = {
      {GetRCField, "RecInfoKubun", 10, 1},   {GetRCField, "Year", 11, 4},
      {GetRCField, "MonthDay", 15, 4},       {GetRCField, "JyoCD", 19, 2},
      {GetRCField, "RaceNum", 25, 2},        {GetRCField, "TokuNum", 27, 4},
      {GetRCField, "Hondai", 31, 60},        {GetRCField, "Kyori", 94, 4},
      {GetRCField, "TrackCD", 98, 2},        {GetRCField, "RecKubun", 100, 1},
      {GetRCField, "RecTime", 101, 4},       {GetRCField, "DirtBabaCD", 107, 1},
      {GetRCField, "RecUmaInfo1", 108, 130}, {GetRCField, "RecUmaInfo2", 238, 130},
      {GetRCField, "RecUmaInfo3", 368, 130}, {GetHCField, "TresenKubun", 10, 1},
      {GetHCField, "ChokyoDate", 11, 8},     {GetHCField, "ChokyoTime", 19, 4},
      {GetHCField, "KettoNum", 23, 10},      {GetHCField, "HaronTime4", 33, 4},
      {GetHCField, "LapTime4", 37, 3},       {GetHCField, "HaronTime2", 47, 4},
      {GetHCField, "LapTime1", 54, 3},       {GetSDField, "DataKubun", 1, 1},
      {GetSDField, "Year", 2, 4},            {GetSDField, "RaceNum", 12, 2},
      {GetSDField, "Umaban", 14, 2},         {GetSDField, "KettoNum", 16, 10},
      {GetSDField, "Bamei", 26, 36},         {GetSDField, "IJyoCD", 62, 1},
      {GetSDField, "KakuteiJyuni", 63, 2},   {GetSDField, "Honsyokin", 65, 8},
      {GetSDField, "Fukasyokin", 73, 8},     {GetSDField, "TrackCD", 81, 2},
      {GetSDField, "Kyori", 83, 4},          {GetSDField, "JyokenCD5", 89, 3},
      {GetSDField, "KigoCD", 93, 3},         {GetSDField, "Ryakusyo6", 96, 12},
      {GetSDField, "Ketto3InfoHansyokuNum1", 108, 10}, {GetSDField, "Ketto3InfoBamei1", 118, 36},
      {GetSDField, "Ketto3InfoHansyokuNum5", 154, 10}, {GetSDField, "Ketto3InfoBamei5", 164, 36},
  };
  std::string line(499, ' ');
  // The characters repeat only after 80 places, so a field read a few bytes off shows different
  // text, and no blank is among them that trimming could remove. Offset 9, which is position 10,
  // holds a comma.
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('#' + i % 80);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.get(line, r.name), At(line, r.start, r.length));
  }
  // Names are case-sensitive. An unknown name gives an empty string, and so does a line too short
  // for the field.
  EXPECT_EQ(GetRCField(line, "jyoCD"), "");
  EXPECT_EQ(GetSDField(line, "Ketto3InfoBamei2"), "");
  EXPECT_EQ(GetHCField("", "KettoNum"), "");
}

// ---- RC -------------------------------------------------------------------------------------------------

class CourseRecordStore : public test::TempStoreTest {};

std::string RcRecord(const char* kind, const char* month_day, const char* race_num, const char* time) {
  // The record is two bytes longer than its 499-byte line because the type letters in front are
  // not stored, hence the difference of two between the positions here and those in the comments.
  std::string r = BlankRecord("RC", 501);
  Put(r, 3, "1");
  Put(r, 12, kind);       // RecInfoKubun, line 10
  Put(r, 13, "2023");     // Year, line 11
  Put(r, 17, month_day);  // MonthDay, line 15
  Put(r, 21, "05");       // JyoCD, line 19
  Put(r, 27, race_num);   // RaceNum, line 25
  Put(r, 96, "1600");     // Kyori, line 94
  Put(r, 103, time);      // RecTime, line 101
  Put(r, 110, "2019100001");  // first holder's KettoNum, line 108
  return r;
}

// A line is replaced when kind and race both match and added otherwise. The file stays at two
// lines after the 1312 record and grows to three with the race of 1105.
TEST_F(CourseRecordStore, RcKindsOfOneRaceStaySeparate) {
  const std::string path = DataDir + "RC/RC05.dat";
  RecordRC = RcRecord("1", "0604", "11", "1313");
  StoreRCRecord();
  RecordRC = RcRecord("2", "0604", "11", "1313");
  StoreRCRecord();
  ASSERT_EQ(SizeOf(path), 2 * 499);
  RecordRC = RcRecord("1", "0604", "11", "1312");  // same kind, same race: replaces the first line
  StoreRCRecord();
  const std::string file = ReadAll(path);
  ASSERT_EQ(file.size(), 2u * 499);
  EXPECT_EQ(At(file, 10, 1), "1");
  EXPECT_EQ(At(file, 101, 4), "1312");
  // The second line starts at offset 499, so finding kind 2 here shows that the replacement stayed
  // within the first line.
  EXPECT_EQ(At(file, 499 + 10, 1), "2");
  EXPECT_EQ(At(file, 108, 10), "2019100001");
  EXPECT_EQ(At(file, 498, 2), "\r\n");

  RecordRC = RcRecord("1", "1105", "10", "1320");  // another race at the same course and distance
  StoreRCRecord();
  EXPECT_EQ(SizeOf(path), 3 * 499);
}

TEST_F(CourseRecordStore, RcWithBadCourseIsSkipped) {
  std::string r = RcRecord("1", "0604", "11", "1313");
  // The course names the file, so a record with dots in its place has nowhere to go: it is counted
  // and dropped.
  Put(r, 21, "..");
  RecordRC = r;
  StoreRCRecord();
  EXPECT_EQ(SkippedKeyRecords, 1);
  EXPECT_TRUE(test::fs::is_empty(DataDir + "RC"));
}

// ---- HC -------------------------------------------------------------------------------------------------

std::string HcRecord(const char* date) {
  std::string r = BlankRecord("HC", 60);
  Put(r, 3, "1");
  Put(r, 4, "20230310");
  Put(r, 12, "0");
  Put(r, 13, date);          // ChokyoDate, line 11
  Put(r, 21, "0615");        // ChokyoTime, line 19
  Put(r, 25, "2020103456");  // KettoNum, line 23
  Put(r, 35, "0523");        // HaronTime4, line 33
  Put(r, 56, "124");         // LapTime1, line 54
  return r;
}

TEST_F(CourseRecordStore, HcIsAppendedEveryTime) {
  RecordHC = HcRecord("20230310");
  StoreHCRecord(false);
  StoreHCRecord(false);
  const std::string file = ReadAll(DataDir + "HC/2023/HC202303A.dat");
  ASSERT_EQ(file.size(), 2u * 58);
  EXPECT_EQ(file.substr(0, 58), file.substr(58));
  EXPECT_EQ(At(file, 11, 8), "20230310");
  EXPECT_EQ(At(file, 23, 10), "2020103456");
  EXPECT_EQ(At(file, 54, 3), "124");
  EXPECT_EQ(At(file, 57, 2), "\r\n");
  // Passing true is refused with an exception before anything is written, so the file keeps its
  // two lines.
  EXPECT_THROW(StoreHCRecord(true), std::invalid_argument);
  EXPECT_EQ(SizeOf(DataDir + "HC/2023/HC202303A.dat"), 2 * 58);
}

TEST_F(CourseRecordStore, HcAppendNeverOverwritesAWholeLine) {
  const std::string path = DataDir + "HC/2023/HC202303A.dat";
  RecordHC = HcRecord("20230310");
  StoreHCRecord();
  const std::string line = ReadAll(path);
  ASSERT_EQ(line.size(), 58u);
  // A line, a broken piece, a whole line: out of step. The next line goes after the last line end.
  const std::string piece = "broken\r\n";
  // The file is 58 + 8 + 58 = 124 bytes. Rounding down to whole lines would give offset 116,
  // inside the last line, so the position must come from the final CR LF.
  WriteAll(path, line + piece + line);
  StoreHCRecord();
  EXPECT_EQ(ReadAll(path), line + piece + line + line);
  // A torn last line is overwritten, which repairs it.
  WriteAll(path, line + "2023031");
  // The file holds 58 + 7 = 65 bytes and its last line end is at 58. Writing 58 bytes from there
  // covers the torn seven and leaves 116.
  StoreHCRecord();
  EXPECT_EQ(ReadAll(path), line + line);
}

TEST_F(CourseRecordStore, HcFileByThirdOfTheMonth) {
  const std::pair<const char*, const char*> cases[] = {
      {"20230310", "HC202303A.dat"}, {"20230311", "HC202303B.dat"}, {"20230331", "HC202303C.dat"}};
  for (const auto& [date, name] : cases) {
    // The record's other date stays 20230310 in each case, so the letter in the file name can come
    // from ChokyoDate alone.
    RecordHC = HcRecord(date);
    StoreHCRecord();
    EXPECT_EQ(SizeOf(DataDir + "HC/2023/" + name), 58) << date;
  }
}

TEST_F(CourseRecordStore, HcDatesStoredPartByPart) {
  std::string r = HcRecord("20230310");
  Put(r, 4, "2023 310");  // MakeDate with a right-justified month: trimmed within its own two characters
  RecordHC = r;
  StoreHCRecord();
  const std::string file = ReadAll(DataDir + "HC/2023/HC202303A.dat");
  // The month arrives as a blank and a 3. It is trimmed and padded on the right to its two
  // characters, so the day keeps its place.
  EXPECT_EQ(At(file, 2, 8), "20233 10");
  EXPECT_EQ(At(file, 11, 8), "20230310");
}

// ---- SD -------------------------------------------------------------------------------------------------

// A final runner in RecordSE at record positions (line position + 2).
void SetFinalRunner(const char* jyo_cd, const char* ketto_num) {
  // StoreSDLine gets the course and horse as arguments too, so the tests pass it the same values
  // that they set here.
  std::string r = BlankRecord("SE", 555);
  Put(r, 3, "7");           // DataKubun
  Put(r, 12, "2023");       // Year
  Put(r, 16, "0604");       // MonthDay
  Put(r, 20, jyo_cd);       // JyoCD
  Put(r, 26, "11");         // RaceNum
  Put(r, 29, "05");         // Umaban
  Put(r, 31, ketto_num);    // KettoNum
  Put(r, 41, "Runner");     // Bamei
  Put(r, 332, "0");         // IJyoCD
  Put(r, 335, "01");        // KakuteiJyuni
  Put(r, 366, "00012000");  // Honsyokin
  Put(r, 374, "00000300");  // Fukasyokin
  RecordSE = r;
}

// The pieces add up to 6 + 2 + 3 + 1 + 3 + 12 = 27 bytes, which fill line positions 81 to 107 just
// in front of the pedigree. Keep that length when changing a piece.
const std::string kSummary = std::string("231600") + "13" + "999" + "A" + "   " + "Summary Race";

TEST_F(CourseRecordStore, SdLineWithoutUmHasBlankPedigree) {
  SetFinalRunner("05", "2020103456");
  StoreSDLine("2023", "0604", "05", "2020103456", SeFilePath("2023", "0604", "05"), kSummary);
  const std::string file = ReadAll(DataDir + "SD/2023/06/SD2023060405.datn");
  ASSERT_EQ(file.size(), 201u);
  EXPECT_EQ(At(file, 1, 1), "7");
  EXPECT_EQ(At(file, 2, 12), "20230604" "05" "11");
  EXPECT_EQ(At(file, 14, 2), "05");
  EXPECT_EQ(At(file, 16, 10), "2020103456");
  EXPECT_EQ(At(file, 26, 36), "Runner" + std::string(30, ' '));
  EXPECT_EQ(At(file, 62, 1), "0");
  EXPECT_EQ(At(file, 63, 2), "01");
  EXPECT_EQ(At(file, 65, 8), "00012000");
  EXPECT_EQ(At(file, 73, 8), "00000300");
  EXPECT_EQ(At(file, 81, 27), kSummary);
  // A pedigree item is a 10-digit number and a 36-byte name, so 2 x 46 = 92 blanks stand in when
  // the horse has no UM line, and the SD line keeps its full length.
  EXPECT_EQ(At(file, 108, 92), std::string(92, ' '));
  EXPECT_EQ(At(file, 200, 2), "\r\n");

  StoreSDLine("2023", "0604", "05", "2020103456", SeFilePath("2023", "0604", "05"), kSummary);
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD2023060405.datn"), 201);  // one line per runner
}

TEST_F(CourseRecordStore, SdLineTakesSireAndDamSireFromUm) {
  std::string um = BlankRecord("UM", 1609);
  Put(um, 12, "2020103456");
  Put(um, 205, "1110000001");  // sire's number, line 203
  Put(um, 215, "Sire");        // line 213
  // UM items are 46 bytes long, so item 5 starts 4 x 46 = 184 bytes after item 1: 205 + 184 = 389.
  // The SD line takes just these two items and puts them side by side.
  Put(um, 389, "5550000005");  // dam's sire's number, line 387
  Put(um, 399, "DamSire");     // line 397
  RecordUM = um;
  StoreUMRecord();
  SetFinalRunner("05", "2020103456");
  StoreSDLine("2023", "0604", "05", "2020103456", SeFilePath("2023", "0604", "05"), kSummary);
  const std::string file = ReadAll(DataDir + "SD/2023/06/SD2023060405.datn");
  ASSERT_EQ(file.size(), 201u);
  EXPECT_EQ(At(file, 108, 10), "1110000001");
  EXPECT_EQ(At(file, 118, 36), "Sire" + std::string(32, ' '));
  EXPECT_EQ(At(file, 154, 10), "5550000005");
  EXPECT_EQ(At(file, 164, 36), "DamSire" + std::string(29, ' '));
}

// The pedigrees of a horse file's neighbours are kept from one reading of it: each is that of the horse's
// first line, a horse the file lacks gets none, and a change of the file gives way.
TEST_F(CourseRecordStore, SdPedigreesKeptFromOneReadingOfTheHorsesFile) {
  const auto um_record = [](const char* horse, const char* sire) {
    std::string um = BlankRecord("UM", 1609);
    Put(um, 12, horse);
    Put(um, 205, sire);  // sire's number, line 203
    Put(um, 215, "Sire");
    return um;
  };
  for (const char* horse : {"2020103401", "2020103402"}) {
    RecordUM = um_record(horse, horse[9] == '1' ? "1110000001" : "1110000002");
    StoreUMRecord();
  }
  const std::string um_path = UMRecordPath("2020103401");
  // The third horse shares the file but has no line in it yet, so its blank pedigree below comes
  // from a missing line and not from a missing file.
  ASSERT_EQ(UMRecordPath("2020103403"), um_path);
  // A second line of the first horse after them (a store damaged by an older writer): the first one counts.
  std::string file = ReadAll(um_path);
  const std::size_t line_length = file.size() / 2;
  std::string again = file.substr(0, line_length);
  // Offset 202 is line position 203, the sire's number, so the copy differs from the first line in
  // this number alone.
  again.replace(202, 10, "9990000009");
  WriteAll(um_path, file + again);

  // Steps through whole 201-byte lines, compares the horse at offset 15 and returns the sire at
  // offset 107. The word none marks a missing SD line, as opposed to the blanks of a missing
  // pedigree.
  const auto sire_of_sd = [](const char* horse) {
    const std::string sd = ReadAll(DataDir + "SD/2023/06/SD2023060405.datn");
    for (std::size_t at = 0; at + 201 <= sd.size(); at += 201)
      if (sd.compare(at + 15, 10, horse) == 0) return sd.substr(at + 107, 10);
    return std::string("none");
  };
  const auto store_sd = [](const char* horse) {
    SetFinalRunner("05", horse);
    StoreSDLine("2023", "0604", "05", horse, SeFilePath("2023", "0604", "05"), kSummary);
  };
  {
    ScopedWriteBatch batch;
    for (const char* horse : {"2020103402", "2020103401", "2020103403"}) store_sd(horse);
    batch.Flush();
  }
  EXPECT_EQ(sire_of_sd("2020103401"), "1110000001");
  EXPECT_EQ(sire_of_sd("2020103402"), "1110000002");
  EXPECT_EQ(sire_of_sd("2020103403"), std::string(10, ' '));
  {
    ScopedWriteBatch batch;
    store_sd("2020103402");  // the horse file is read
    RecordUM = um_record("2020103401", "1110000011");
    StoreUMRecord();
    RecordUM = um_record("2020103403", "1110000033");
    StoreUMRecord();
    // Pedigrees kept from the reading above would give the first horse its old sire and the third
    // one blanks. The two UM writes in between have to displace them within the same batch.
    for (const char* horse : {"2020103401", "2020103403"}) store_sd(horse);
    batch.Flush();
  }
  EXPECT_EQ(sire_of_sd("2020103401"), "1110000011");
  EXPECT_EQ(sire_of_sd("2020103403"), "1110000033");
}

TEST_F(CourseRecordStore, SdLinePreviousLayout) {
  std::string um = BlankRecord("UM", 1577);
  Put(um, 12, "2020103456");
  Put(um, 205, "11100001");  // line 203, 8 digits
  Put(um, 213, "Sire");      // line 211
  Put(um, 381, "55500005");  // item 5 at line 379
  Put(um, 389, "DamSire");   // line 387
  RecordUMOld = um;
  StoreUMRecordOld();
  SetFinalRunner("05", "2020103456");
  StoreSDLineOld("2023", "0604", "05", "2020103456", SeFilePath("2023", "0604", "05"), kSummary);
  const std::string file = ReadAll(DataDir + "SD/2023/06/SD2023060405.dat");
  ASSERT_EQ(file.size(), 197u);
  EXPECT_EQ(At(file, 81, 27), kSummary);
  EXPECT_EQ(At(file, 108, 8), "11100001");
  EXPECT_EQ(At(file, 116, 36), "Sire" + std::string(32, ' '));
  EXPECT_EQ(At(file, 152, 8), "55500005");
  EXPECT_EQ(At(file, 160, 36), "DamSire" + std::string(29, ' '));
  EXPECT_EQ(At(file, 196, 2), "\r\n");
  // SizeOf gives -1 for a file that does not exist: the previous layout writes .dat and leaves
  // .datn alone.
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD2023060405.datn"), -1);
}

TEST_F(CourseRecordStore, SdLinesOnlyForJraCourses) {
  // Courses 01 and 10 are the two ends of the JRA range. For the others the call returns normally
  // and leaves no file.
  const struct {
    const char* jyo;
    const char* file;
    bool written;
  } cases[] = {{"01", "SD2023060401.datn", true},  {"10", "SD2023060410.datn", true},
               {"44", "SD202306040A.datn", false}, {"30", "SD202306040A.datn", false},
               {"A0", "SD202306040B.datn", false}, {"00", "SD202306040B.datn", false}};
  for (const auto& c : cases) {
    SetFinalRunner(c.jyo, "2020103456");
    StoreSDLine("2023", "0604", c.jyo, "2020103456", SeFilePath("2023", "0604", c.jyo), kSummary);
    EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/" + c.file), c.written ? 201 : -1) << c.jyo;
  }
}

// A program folder whose own name holds "A.dat" must not make every race look like a local one.
class CourseRecordStoreOddFolder : public test::TempStoreTest {
 protected:
  std::string AppFolder() const override { return (root_ / "keep_A.dat_B.dat").string(); }
};

TEST_F(CourseRecordStoreOddFolder, FolderNameDoesNotSuppressSdLines) {
  const std::string se_file = SeFilePath("2023", "0604", "05");
  // The test proves something only if the folder really brings A.dat into the path. The check for
  // a shared day file must then look at the end of the path, not search all of it.
  ASSERT_NE(se_file.find("A.dat"), std::string::npos);
  SetFinalRunner("05", "2020103456");
  StoreSDLine("2023", "0604", "05", "2020103456", se_file, kSummary);
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD2023060405.datn"), 201);
}

// The course argument is a valid 05, so it is the A at the end of the SE file name that stops the
// write.
TEST_F(CourseRecordStore, SdLineNamedForTheSharedDayFileIsNotWritten) {
  SetFinalRunner("05", "2020103456");
  StoreSDLine("2023", "0604", "05", "2020103456", DataDir + "SE/2023/06/SE202306040A.dat", kSummary);
  EXPECT_EQ(SizeOf(DataDir + "SD/2023/06/SD2023060405.datn"), -1);
}

}  // namespace
}  // namespace kelto
