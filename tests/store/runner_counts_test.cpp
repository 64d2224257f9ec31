/*
 * Checks how a 6870-byte CK record is cut down to a 234-byte line in a day file and how that line
 * is found again. A test first stores the race's RA line, then fills the CK buffer with
 * CopyRecordCK, calls StoreCKRecord with a course code, and compares the line from FindCKRecord
 * with slices of the record. The RA line has to come first, because its track code and distance
 * decide which count groups are taken. The copy and store calls share the record buffers and the
 * folder under DataDir. Positions given to At count from 1, while replace and WriteAt count from
 * 0.
 */
#include "store/runner_counts.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

#include "platform/fs/files.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"
#include "tests/store/store_line_fixture.h"

namespace kelto {
namespace {

using namespace testing_support;

TEST(RunnerCountsLayout, FieldsFillTheLine) {
  const KindLayout& l = CkLayout();
  EXPECT_EQ(l.line_length, 234);
  // The units add up to 232; the other 2 bytes are the CR LF that ends a stored line.
  EXPECT_EQ(std::accumulate(l.units.begin(), l.units.end(), 0) + 2, 234);
  const std::string line = VariedLine(234, 1);
  struct Pos {
    const char* name;
    int start;
    int length;
  };
  // The fields leave no gap: each start plus its length is the next start, and the last one ends
  // at 209 + 24 - 1 = 232. Changing one width moves every field after it.
  const Pos positions[] = {
      {"DataKubun", 1, 1},           {"MakeDate", 2, 8},           {"Year", 10, 4},
      {"MonthDay", 14, 4},           {"JyoCD", 18, 2},             {"Kaiji", 20, 2},
      {"Nichiji", 22, 2},            {"RaceNum", 24, 2},           {"KettoNum", 26, 10},
      {"RuikeiHonsyoHeiti", 36, 9},  {"RuikeiSyutokuHeichi", 45, 9}, {"TrackCD", 54, 2},
      {"Kyori", 56, 4},              {"Uma_KyoriSiba", 60, 18},    {"Uma_KyoriDart", 78, 18},
      {"Uma_JyoSiba", 96, 18},       {"Uma_JyoDart", 114, 18},     {"KisyuCode", 132, 5},
      {"Kisyu_KyoriSiba", 137, 24},  {"Kisyu_KyoriDart", 161, 24}, {"Kisyu_JyoSiba", 185, 24},
      {"Kisyu_JyoDart", 209, 24},
  };
  for (const Pos& p : positions) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(GetCKField(line, p.name), At(line, p.start, p.length));
  }
  // Field names match exactly, case included, and an unknown name gives an empty string rather
  // than an error.
  EXPECT_EQ(GetCKField(line, "kyori"), "");
  EXPECT_EQ(GetCKField(line, "Uma_KyoriSiba1"), "");
}

TEST(RunnerCountsLayout, DistanceBandsAtTheirBorders) {
  // The upper border belongs to the band: 1200 is still band 0 and 1201 is band 1. Bands are 200
  // wide up to 2400, then 2401 to 2800 is band 7 and anything tested above that is band 8. Text
  // that is empty or not a number falls into band 0.
  const std::pair<const char*, int> cases[] = {
      {"1000", 0}, {"1200", 0}, {"1201", 1}, {"1400", 1}, {"1401", 2}, {"1600", 2}, {"1601", 3},
      {"1800", 3}, {"1801", 4}, {"2000", 4}, {"2001", 5}, {"2200", 5}, {"2201", 6}, {"2400", 6},
      {"2401", 7}, {"2800", 7}, {"2801", 8}, {"3600", 8}, {"", 0},    {"ab", 0},   {"0800", 0},
  };
  for (const auto& [kyori, band] : cases) EXPECT_EQ(CkDistanceBand(kyori), band) << kyori;
}

// A CK record of 6870 bytes: id, DataKubun, MakeDate, the race and horse, varied text, CR LF.
std::string CkRecord(const std::string& jyo, const std::string& race, const std::string& ketto, unsigned seed) {
  // The fixed part is 37 bytes when jyo and race have two characters and ketto has ten; other
  // widths would shift the key fields although the total stays 6870. The std::string in the middle
  // is needed because two literals cannot be added.
  std::string r = "CK7" + std::string("20230519") + "2023" + "0521" + jyo + "02" + "10" + race + ketto;
  // Fills up to 6868 so that the CR LF makes 6870. Different seeds give different text, which lets
  // a test tell two records of the same runner apart.
  r += VariedText(6868 - r.size(), seed);
  return r + "\r\n";
}

class RunnerCountsTest : public TempStoreTest {
 protected:
  // Stores the race's RA line with its track code and distance.
  void StoreRace(const std::string& jyo, const std::string& race, const std::string& track_cd,
                 const std::string& kyori) {
    std::string r = "RA7" + std::string("20230519") + "2023" + "0521" + jyo + "02" + "10" + race;
    r += VariedText(1270 - r.size(), 77);
    r += "\r\n";
    // Index 697 is record position 698, which is line position 696 because the line drops the two
    // id letters. The replacement must be exactly four characters, or the track code below lands
    // in the wrong place.
    r.replace(697, 4, kyori);     // line 696
    r.replace(705, 2, track_cd);  // line 704
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void. The
    // copy comes before the store, which takes the record from the buffer.
    ASSERT_TRUE(CopyRecordRA(r, 1272));
    StoreRARecord(jyo);
  }
};

const std::string kHorse = "2019105432";

TEST_F(RunnerCountsTest, TurfMileAtACourse) {
  StoreRace("05", "11", "11", "1600");
  const std::string rec = CkRecord("05", "11", kHorse, 3);
  ASSERT_TRUE(CopyRecordCK(rec, 6870));
  StoreCKRecord("05");
  const std::string path = DataDir + "CK/2023/05/CK2023052105.dat";
  ASSERT_EQ(CkFilePath("2023", "0521", "05"), path);
  EXPECT_EQ(FileSize(path), 234);
  const std::string line = FindCKRecord("2023", "0521", "05", "11", kHorse);
  // The finder returns the line without its CR LF: 232 characters of the 234 on disk.
  ASSERT_EQ(line.size(), 232u);
  // Up to the horse number the line is the record shifted by two: record bytes 3 to 37 become 1 to
  // 35. After that the fields come from scattered places.
  EXPECT_EQ(At(line, 1, 35), At(rec, 3, 9) + At(rec, 12, 26));
  EXPECT_EQ(At(line, 36, 9), At(rec, 74, 9));
  EXPECT_EQ(At(line, 45, 9), At(rec, 110, 9));
  EXPECT_EQ(At(line, 54, 6), "111600");
  // Each group starts at its block's base plus the group width times the band. For 1600 that is
  // band 2, so 506 + 36 = record byte 542. The turf block has nine bands of 18 bytes, so the dirt
  // block starts at 506 + 162 = 668.
  EXPECT_EQ(At(line, 60, 18), At(rec, 506 + 18 * 2, 18));   // horse, turf, band 2
  EXPECT_EQ(At(line, 78, 18), At(rec, 668 + 18 * 2, 18));   // horse, dirt, band 2
  // Course blocks are indexed by course code minus one: course 05 reads 830 + 72 = byte 902. Ten
  // courses of 18 bytes lead to the dirt block at 1010.
  EXPECT_EQ(At(line, 96, 18), At(rec, 830 + 18 * 4, 18));   // horse, turf, course 5
  EXPECT_EQ(At(line, 114, 18), At(rec, 1010 + 18 * 4, 18)); // horse, dirt, course 5
  EXPECT_EQ(At(line, 132, 5), At(rec, 1385, 5));
  EXPECT_EQ(At(line, 137, 24), At(rec, 2772 + 24 * 2, 24)); // jockey, turf, band 2
  EXPECT_EQ(At(line, 161, 24), At(rec, 2988 + 24 * 2, 24)); // jockey, dirt, band 2
  EXPECT_EQ(At(line, 185, 24), At(rec, 3204 + 24 * 4, 24)); // jockey, turf, course 5
  EXPECT_EQ(At(line, 209, 24), At(rec, 3444 + 24 * 4, 24)); // jockey, dirt, course 5
}

TEST_F(RunnerCountsTest, DistanceBandBordersPickTheirGroups) {
  struct Case {
    const char* race;
    const char* kyori;
    int band;
  };
  const Case cases[] = {{"01", "1200", 0}, {"02", "1201", 1}, {"03", "2800", 7}, {"04", "2801", 8}};
  for (const auto& [rn, kyori, band] : cases) {
    SCOPED_TRACE(kyori);
    StoreRace("05", rn, "17", kyori);
    // A seed per race gives each record its own text, so counts taken from another race's record
    // would not match.
    const std::string rec = CkRecord("05", rn, kHorse, static_cast<unsigned>(band) + 10);
    ASSERT_TRUE(CopyRecordCK(rec, 6870));
    StoreCKRecord("05");
    const std::string line = FindCKRecord("2023", "0521", "05", rn, kHorse);
    EXPECT_EQ(At(line, 60, 18), At(rec, 506 + 18 * band, 18));
    // Track code 17 is a turf code, yet the dirt group is filled as well: the distance picks the
    // band, and both surfaces are stored.
    EXPECT_EQ(At(line, 78, 18), At(rec, 668 + 18 * band, 18));
    EXPECT_EQ(At(line, 137, 24), At(rec, 2772 + 24 * band, 24));
    EXPECT_EQ(At(line, 161, 24), At(rec, 2988 + 24 * band, 24));
  }
  // One line per runner and race in the day's file.
  EXPECT_EQ(FileSize(DataDir + "CK/2023/05/CK2023052105.dat"), 4 * 234);
}

TEST_F(RunnerCountsTest, DirtRaceReadsTheTurfGroupsToo) {
  StoreRace("09", "03", "24", "1800");
  const std::string rec = CkRecord("09", "03", kHorse, 4);
  ASSERT_TRUE(CopyRecordCK(rec, 6870));
  StoreCKRecord("09");
  const std::string line = FindCKRecord("2023", "0521", "09", "03", kHorse);
  EXPECT_EQ(At(line, 60, 18), At(rec, 506 + 18 * 3, 18));
  EXPECT_EQ(At(line, 78, 18), At(rec, 668 + 18 * 3, 18));
  // Course 09 is index 8, so the group starts at 830 + 144 = 974.
  EXPECT_EQ(At(line, 96, 18), At(rec, 830 + 18 * 8, 18));
  EXPECT_EQ(At(line, 114, 18), At(rec, 1010 + 18 * 8, 18));
  EXPECT_EQ(At(line, 185, 24), At(rec, 3204 + 24 * 8, 24));
  EXPECT_EQ(At(line, 209, 24), At(rec, 3444 + 24 * 8, 24));
}

TEST_F(RunnerCountsTest, JumpRaceLocalCourseAndMissingRace) {
  // A jump race: every count group blank, the race's track code and distance kept.
  StoreRace("05", "04", "51", "3000");
  ASSERT_TRUE(CopyRecordCK(CkRecord("05", "04", kHorse, 5), 6870));
  StoreCKRecord("05");
  const std::string jump = FindCKRecord("2023", "0521", "05", "04", kHorse);
  EXPECT_EQ(At(jump, 54, 6), "513000");
  // 72 characters are the four horse groups of 18. The jockey code at 132 to 136 lies between them
  // and the 96 characters of jockey groups, so the two blank runs are checked apart.
  EXPECT_EQ(At(jump, 60, 72), std::string(72, ' '));
  EXPECT_EQ(At(jump, 137, 96), std::string(96, ' '));

  // A local track: the course groups blank, the distance groups filled; the file is the local one.
  StoreRace("44", "05", "23", "1400");
  const std::string rec = CkRecord("44", "05", kHorse, 6);
  ASSERT_TRUE(CopyRecordCK(rec, 6870));
  StoreCKRecord("44");
  // Course 44 goes to a file ending in 0A instead of its own code, but it is still looked up as
  // 44.
  EXPECT_TRUE(FileExists(DataDir + "CK/2023/05/CK202305210A.dat"));
  const std::string local = FindCKRecord("2023", "0521", "44", "05", kHorse);
  EXPECT_EQ(At(local, 60, 18), At(rec, 506 + 18, 18));
  EXPECT_EQ(At(local, 78, 18), At(rec, 668 + 18, 18));
  EXPECT_EQ(At(local, 96, 36), std::string(36, ' '));
  EXPECT_EQ(At(local, 137, 24), At(rec, 2772 + 24, 24));
  EXPECT_EQ(At(local, 185, 48), std::string(48, ' '));

  // No RA line: blank track code, distance and counts; the line is still stored.
  const std::string lone = CkRecord("06", "12", kHorse, 7);
  ASSERT_TRUE(CopyRecordCK(lone, 6870));
  StoreCKRecord("06");
  const std::string missing = FindCKRecord("2023", "0521", "06", "12", kHorse);
  ASSERT_EQ(missing.size(), 232u);
  // 78 characters are the track code, the distance and the four horse groups: 2 + 4 + 72. The
  // jockey code below still comes from the CK record, which needs no race line.
  EXPECT_EQ(At(missing, 54, 78), std::string(78, ' '));
  EXPECT_EQ(At(missing, 132, 5), At(lone, 1385, 5));
  EXPECT_EQ(At(missing, 137, 96), std::string(96, ' '));
}

TEST_F(RunnerCountsTest, SameRunnerReplacedOtherRunnerAppended) {
  StoreRace("05", "11", "11", "1600");
  ASSERT_TRUE(CopyRecordCK(CkRecord("05", "11", kHorse, 8), 6870));
  StoreCKRecord("05");
  const std::string again = CkRecord("05", "11", kHorse, 9);
  ASSERT_TRUE(CopyRecordCK(again, 6870));
  StoreCKRecord("05");
  const std::string path = DataDir + "CK/2023/05/CK2023052105.dat";
  // The size stays at one line because the second store has the same race and horse; the check
  // below shows that the newer record won.
  EXPECT_EQ(FileSize(path), 234);
  EXPECT_EQ(At(FindCKRecord("2023", "0521", "05", "11", kHorse), 36, 9), At(again, 74, 9));
  ASSERT_TRUE(CopyRecordCK(CkRecord("05", "11", "2019105433", 10), 6870));
  StoreCKRecord("05");
  EXPECT_EQ(FileSize(path), 2 * 234);
  EXPECT_NE(FindCKRecord("2023", "0521", "05", "11", "2019105433"), "");
  // Keys compare as stored: a one-digit race number finds nothing.
  EXPECT_EQ(FindCKRecord("2023", "0521", "05", "1", kHorse), "");
  EXPECT_EQ(FindCKRecord("2023", "0521", "05", "12", kHorse), "");
}

TEST_F(RunnerCountsTest, RaceLinesGiveWhatEachHorseFinds) {
  // Lines of two races and two days in one file, a horse stored twice in a race, a line cut short (out of
  // step) and a line of another course: the race's lines found once give each horse FindCKRecord's line.
  const std::string path = CkFilePath("2023", "0521", "05");
  const auto line = [](const std::string& day, const std::string& jyo, const std::string& race,
                       const std::string& ketto, unsigned seed) {
    // Lines are built by hand and written past the store, since storing would replace the
    // duplicate horse instead of keeping both lines.
    std::string l = "1" + std::string("20230519") + "2023" + day + jyo + "02" + "10" + race + ketto;
    l += VariedText(232 - l.size(), seed);
    return l + "\r\n";
  };
  std::string content = line("0521", "05", "11", kHorse, 1) + line("0521", "05", "11", "2019105433", 2) +
                        line("0521", "05", "11", kHorse, 3) + line("0521", "05", "12", kHorse, 4) +
                        line("0522", "05", "11", "2019105434", 5) + line("0521", "06", "11", "2019105435", 6);
  // The cut line is 122 bytes, so the line added after it starts at 6 * 234 + 122 = 1526, which is
  // no multiple of 234. A search that steps by whole lines would miss it.
  content += line("0521", "05", "11", "2019105436", 7).substr(0, 120) + "\r\n";
  content += line("0521", "05", "11", "2019105437", 8);
  CreateDirectories(ParentFolder(path));
  WriteFileAtomic(path, content);
  // Covers a horse stored twice, one stored once, one of another day, one of another course, the
  // cut line, the line after it, an absent horse, a number one digit short and an empty one.
  const std::string kettos[] = {kHorse, "2019105433", "2019105434", "2019105435", "2019105436",
                                "2019105437", "2019105438", "201910543", ""};
  // Within a scope the day file's lines grouped by race give the same lines, and follow a write.
  const auto check = [&kettos](bool cached) {
    for (const std::string race : {"11", "12", "1", "13"}) {
      const std::vector<std::string> lines = FindRaceCKRecords("2023", "0521", "05", race);
      std::shared_ptr<const FileContent> held;
      const auto views = FindRaceCKLinesOfScope("2023", "0521", "05", race, held);
      // Without a read cache the views are absent for a two-digit race. A race number of another
      // width gives a value either way, and it must equal the other finder's result.
      ASSERT_EQ(views.has_value(), cached || race.size() != 2);
      if (views) {
        EXPECT_EQ(std::vector<std::string>(views->begin(), views->end()), lines) << race;
      }
      for (const std::string& ketto : kettos) {
        SCOPED_TRACE(race + " " + ketto);
        EXPECT_EQ(std::string(CKRecordOfHorse(lines, ketto)), FindCKRecord("2023", "0521", "05", race, ketto));
        if (views) {
          EXPECT_EQ(CKRecordOfHorse(*views, ketto), CKRecordOfHorse(lines, ketto));
        }
      }
    }
  };
  for (const bool cached : {false, true}) {
    std::optional<ScopedReadCache> cache;
    if (cached) cache.emplace();
    for (int pass = 0; pass < 4; ++pass) check(cached);  // a read cache indexes a file scanned again and again
  }
  {
    const ScopedReadCache cache;
    check(true);
    // Writing at the old size appends a line, so the open cache has to notice the change: the race
    // now has 6 lines instead of 5.
    WriteAt(path, static_cast<std::int64_t>(content.size()), line("0521", "05", "11", "2019105438", 9));
    check(true);
    std::shared_ptr<const FileContent> held;
    EXPECT_EQ(FindRaceCKLinesOfScope("2023", "0521", "05", "11", held)->size(), 6u);
    // Puts the first content back, so the count after the scope is 5 again.
    WriteFileAtomic(path, content);
  }
  EXPECT_EQ(FindRaceCKRecords("2023", "0521", "05", "11").size(), 5u);  // the cut line too
  EXPECT_TRUE(FindRaceCKRecords("2023", "521", "05", "11").empty());
  EXPECT_TRUE(FindRaceCKRecords("2023", "0521", "07", "11").empty());  // no file
}

TEST_F(RunnerCountsTest, CountsKeepTheirPlacesWhenBlankOrRightJustified) {
  StoreRace("05", "11", "11", "1600");
  std::string rec = CkRecord("05", "11", kHorse, 11);
  rec.replace(541, 18, "    12003004005006");  // turf band 2 at record byte 542: a blank count, then " 12"
  ASSERT_TRUE(CopyRecordCK(rec, 6870));
  StoreCKRecord("05");
  // Each count keeps its own three characters: the blank one stays blank and " 12" is stored as
  // "12 ", moved to the left within its place and not into the blank before it.
  EXPECT_EQ(At(FindCKRecord("2023", "0521", "05", "11", kHorse), 60, 18), "   12 003004005006");
}

TEST_F(RunnerCountsTest, PreviousLayoutWriterReadsItsOwnBuffer) {
  StoreRace("05", "11", "11", "1600");
  const std::string rec = CkRecord("05", "11", kHorse, 12);
  ASSERT_TRUE(CopyRecordCKOld(rec, 6870));
  StoreCKRecordOld("05");
  const std::string line = FindCKRecord("2023", "0521", "05", "11", kHorse);
  EXPECT_EQ(At(line, 60, 18), At(rec, 542, 18));
  // BuildCKLine takes the record as an argument and ends its line with CR LF, which the finder
  // leaves off, so it is added for the comparison.
  EXPECT_EQ(line + "\r\n", BuildCKLine(rec));
}

TEST_F(RunnerCountsTest, CountReadersOnTheRecordBuffers) {
  const std::string rec = CkRecord("05", "11", kHorse, 13);
  ASSERT_TRUE(CopyRecordCK(rec, 6870));
  ASSERT_TRUE(CopyRecordCKOld(CkRecord("05", "11", kHorse, 14), 6870));
  EXPECT_EQ(GetCKHorseDistanceCounts("17", "2000"), At(rec, 506 + 18 * 4, 18));
  EXPECT_EQ(GetCKHorseDistanceCounts("29", "2000"), At(rec, 668 + 18 * 4, 18));
  // A track code that is neither turf nor dirt gives an empty string here, as does course 11
  // below, which lies past the ten course groups.
  EXPECT_EQ(GetCKHorseDistanceCounts("50", "2000"), "");
  EXPECT_EQ(GetCKHorseCourseCounts("10", "22"), At(rec, 830 + 18 * 9, 18));
  EXPECT_EQ(GetCKHorseCourseCounts("11", "22"), "");
  EXPECT_EQ(GetCKJockeyDistanceCounts("23", "1000"), At(rec, 2988, 24));
  // The jockey course reader returns the turf and dirt groups together, 48 characters, whichever
  // surface the code names. Where no group applies it returns 48 spaces, not an empty string.
  EXPECT_EQ(GetCKJockeyCourseCounts("01", "24"), At(rec, 3204, 24) + At(rec, 3444, 24));
  EXPECT_EQ(GetCKJockeyCourseCounts("01", "51"), std::string(48, ' '));
  EXPECT_EQ(GetCKJockeyCourseCounts("A0", "11"), std::string(48, ' '));
  // The two buffers hold records with different seeds, so equal results would mean that both
  // readers use the same buffer.
  EXPECT_NE(GetCKHorseDistanceCountsOld("17", "2000"), GetCKHorseDistanceCounts("17", "2000"));
}

TEST_F(RunnerCountsTest, BadPathPiecesStoreNothing) {
  ASSERT_TRUE(CopyRecordCK(CkRecord("05", "11", kHorse, 15), 6870));
  // The bad piece is the course argument here and the record's year below. Both copies succeed;
  // the refusal comes at the store, which counts each record and writes no file.
  StoreCKRecord("/.");
  std::string rec = CkRecord("05", "11", kHorse, 16);
  rec.replace(11, 4, "2../");
  ASSERT_TRUE(CopyRecordCK(rec, 6870));
  StoreCKRecord("05");
  EXPECT_EQ(SkippedKeyRecords, 2);
  EXPECT_TRUE(AllFiles().empty());
}

}  // namespace
}  // namespace kelto
