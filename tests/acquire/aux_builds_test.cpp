// The newcomer statistics build and the sire auxiliary build over a store loaded from the generator's small
// source. The program folder's path holds "A.dat", which must not make either build skip a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "acquire/newcomer_stats_build.h"
#include "acquire/sire_aux_build.h"
#include "acquire/settings_file.h"
#include "figures/newcomer_scoring.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "store/course_record.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "tests/common/record_builder.h"
#include "tests/common/test_files.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;
using test::ReadAll;

// The built files carry this year in their names but the golden files do not, so changing it means
// writing the golden files anew.
constexpr const char* kGoldenYear = "2024";

// Every file under `folder` by its path relative to it, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // A folder that does not exist gives an empty map, where the iterator would throw.
  if (!fs::exists(folder)) return files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[fs::relative(e.path(), folder).generic_string()] = ReadAll(e.path());
  return files;
}

// The store is loaded once for the whole suite and the tests change it in place, so each test must
// set up the files it depends on and must not assume what another one left behind.
class AuxBuildsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps runs at the same time apart, and the removal clears what an earlier
    // process with the same id may have left.
    base_ = new fs::path(fs::temp_directory_path() / ("kelto_aux_builds_" + std::to_string(::getpid())));
    fs::remove_all(*base_);
    SourceOptions options;
    options.size = SourceSize::kSmall;
    // The seed and the anchor are both fixed because the golden files can only match a source that
    // comes out the same on every run.
    options.seed = 7;
    options.anchor = kFixedSourceAnchor;
    GenerateSource((*base_ / "src").string(), options);
    const fs::path app = *base_ / "A.dat" / "app";
    fs::create_directories(app);
    // The folders are process-wide state: they are set before the tree is created and before
    // AppDir is read. The path needs its closing slash because file names are appended to it
    // directly.
    SetFolders(app.string() + "/");
    CreateDataTree();
    LocalJVLink link(AppDir);
    link.SetSourceFolder((*base_ / "src").string());
    link.SetClock("20250101000000");
    ASSERT_EQ(link.Initialize("KELTO2TEST"), 0);
    const SetupLoadResult loaded = LoadSetup(link, "19860101");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // The copy is taken before any test runs, since the sire test deletes the SD folder and needs
    // these bytes to compare with.
    loaded_sd_ = new std::map<std::string, std::string>(FilesUnder(DataDir + "SD"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*base_);
    delete base_;
    // If an assertion ended the setup early this pointer is still null, and deleting null does
    // nothing.
    delete loaded_sd_;
    ResetFolders();
  }
  // Each test points the process-wide folders at this suite's store again, whatever ran before it.
  void SetUp() override { SetFolders((*base_ / "A.dat" / "app").string() + "/"); }

  static fs::path* base_;
  static std::map<std::string, std::string>* loaded_sd_;  // the SD files the load wrote
};

fs::path* AuxBuildsTest::base_ = nullptr;
std::map<std::string, std::string>* AuxBuildsTest::loaded_sd_ = nullptr;

TEST_F(AuxBuildsTest, NewcomerStatisticsOfAGeneratedYearEqualTheGoldenFiles) {
  SilentProgress files;
  std::vector<std::string> shown;
  // The callback collects the paths the build reports, so that the loop below can check that none
  // of them is one of the two names ending in A.dat or B.dat.
  ASSERT_TRUE(BuildNewcomerAuxData(kGoldenYear, files, [&](const std::string& p) { shown.push_back(p); }));
  EXPECT_GT(files.Max(), 1);
  for (const std::string& p : shown) EXPECT_FALSE(p.ends_with("A.dat") || p.ends_with("B.dat")) << p;

  const fs::path golden = fs::path(KELTO_SOURCE_DIR) / "tests/acquire/golden";
  for (const char* kind : {"sbks.txt", "sbum.txt", "sbbs.txt"}) {
    const std::string built = ReadAll(FileDir + "shbdat/" + kGoldenYear + kind);
    // With the variable set, the golden file is overwritten just before it is read back, so such a
    // run compares the result with itself and proves nothing beyond its not being empty.
    if (std::getenv("KELTO_WRITE_GOLDEN")) test::WriteAll(golden / (std::string("newcomer_") + kind), built);
    // An empty result would equal an empty golden file, so it is ruled out separately.
    EXPECT_FALSE(built.empty()) << kind;
    EXPECT_EQ(built, ReadAll(golden / (std::string("newcomer_") + kind))) << kind;
  }
  // The newcomer scoring of the next year reads what was written.
  const std::string first = ReadAll(FileDir + "shbdat/" + kGoldenYear + "sbks.txt").substr(0, 85);
  EXPECT_EQ(ReadJockeyDebutStats("2025", first.substr(8, 5), "芝1600"_sj), first.substr(13, 9) + first.substr(49, 9));
}

TEST_F(AuxBuildsTest, NewcomerYearsComeFromTheRaceFoldersAndACancelWritesNothing) {
  const std::vector<std::string> years = NewcomerStatsYears();
  ASSERT_FALSE(years.empty());
  EXPECT_TRUE(std::is_sorted(years.begin(), years.end()));

  SilentProgress bar, files;
  files.Cancel();
  // The file is removed first, so that finding it afterwards could only mean that the cancelled
  // run wrote it.
  fs::remove(FileDir + "shbdat/2023sbks.txt");
  EXPECT_FALSE(RunNewcomerStatsBuild(2023, 2023, bar, files));
  EXPECT_FALSE(fs::exists(FileDir + "shbdat/2023sbks.txt"));

  // From later than To: nothing to do, complete.
  files.ResetCancel();
  // A cancelled run returns false, so the flag is cleared before these runs, which must return
  // true.
  EXPECT_TRUE(RunNewcomerStatsBuild(2024, 2023, bar, files));
  // A year without races: three empty files.
  EXPECT_TRUE(RunNewcomerStatsBuild(1990, 1990, bar, files));
  for (const char* kind : {"sbks.txt", "sbum.txt", "sbbs.txt"}) {
    // This has to be fatal, because file_size throws for a file that is missing.
    ASSERT_TRUE(fs::exists(FileDir + "shbdat/1990" + kind));
    EXPECT_EQ(fs::file_size(FileDir + "shbdat/1990" + kind), 0u);
  }
}

TEST_F(AuxBuildsTest, SireAuxBuildRewritesEverySdLineAndTheMarker) {
  // The test damages the first two files in different ways, so it needs at least two.
  ASSERT_GE(loaded_sd_->size(), 2u);
  // One SD file with lines of an older run after its own, one emptied, the rest gone.
  const std::string first = loaded_sd_->begin()->first;
  const std::string second = std::next(loaded_sd_->begin())->first;
  fs::remove_all(DataDir + "SD");
  // An SD line is 201 bytes with its line end, so this adds three lines' worth of stale bytes. A
  // build that only overwrote the start of the file would leave them there, and the size check
  // below would fail.
  test::WriteAll(DataDir + "SD/" + first, loaded_sd_->begin()->second + std::string(201 * 3, 'x'));
  test::WriteAll(DataDir + "SD/" + second, "");
  // With the marker gone the store must count as not built, which shows that the later true result
  // comes from this build.
  fs::remove(DataDir + "sdmkfin.dat");
  EXPECT_FALSE(SireAuxDataBuilt());

  SilentProgress files;
  const SireAuxBuildResult r = BuildSireAuxData(files);
  ASSERT_TRUE(r.completed);
  EXPECT_GT(r.files, 0);
  EXPECT_EQ(files.Position(), files.Max());
  EXPECT_TRUE(SireAuxDataBuilt());
  EXPECT_EQ(ReadAll(DataDir + "sdmkfin.dat"), r.marker_line + "\r\n");
  // The parts add up to 17 characters. The file holds two more for the line end, which the
  // returned line leaves out.
  EXPECT_EQ(r.marker_line.size(), 8u + 1 + 2 + 1 + 2 + 1 + 2);

  // The lines the download wrote, file for file: none lost, none added. The build takes KakuteiJyuni as
  // the SE line stores it ("96" to "99" for a scratched or stopped runner), the download from the record.
  const auto rebuilt = FilesUnder(DataDir + "SD");
  // Equal counts together with every loaded name being found below mean that the two sets of files
  // are the same.
  ASSERT_EQ(rebuilt.size(), loaded_sd_->size());
  int placings_from_the_se_line = 0;
  for (const auto& [name, bytes] : *loaded_sd_) {
    ASSERT_TRUE(rebuilt.count(name)) << name;
    // A copy is edited here, so the shared snapshot keeps the bytes the load wrote.
    std::string expected = bytes;
    const std::string& got = rebuilt.at(name);
    // The sizes must agree before the loop, since it reads both texts at the same offsets.
    ASSERT_EQ(got.size(), expected.size()) << name;
    // Each step moves one whole 201-byte line, so the offsets inside the loop count from the start
    // of a line.
    for (std::size_t at = 0; at + 201 <= expected.size(); at += 201) {
      const char ijyo = expected[at + 61];
      if (ijyo >= '1' && ijyo <= '4') {
        // The second digit is derived from the code: '1' gives '5' + 1 = '6', so "96", and '4'
        // gives "99".
        EXPECT_EQ(got.substr(at + 62, 2), std::string("9") + static_cast<char>('5' + (ijyo - '0')));
        // Once checked, the two digits are taken over into the expected text, so the comparison of
        // the whole file still covers every other byte.
        expected.replace(at + 62, 2, got.substr(at + 62, 2));
        ++placings_from_the_se_line;
      }
    }
    EXPECT_EQ(got, expected) << name;
  }
  // Without such a runner in the source the special case above would never be exercised, and the
  // test would pass without showing it.
  EXPECT_GT(placings_from_the_se_line, 0);
}

TEST_F(AuxBuildsTest, ACancelledSireAuxBuildWritesNoMarker) {
  fs::remove(DataDir + "sdmkfin.dat");
  // The state is taken now and not from the loaded snapshot, because a completed build stores
  // other placings for some runners.
  const auto before = FilesUnder(DataDir + "SD");
  SilentProgress files;
  files.Cancel();
  const SireAuxBuildResult r = BuildSireAuxData(files);
  EXPECT_FALSE(r.completed);
  EXPECT_FALSE(SireAuxDataBuilt());
  EXPECT_EQ(FilesUnder(DataDir + "SD"), before);
}

// A stored SE line of a runner with the fields the count reads, at their positions in the stored line.
std::string NewcomerRunner(const char* kubun, const char* jyoken, const char* track, const char* kyori,
                           const char* arrival, const char* jockey = "01001") {
  // The line starts as 566 blanks and ends as 564 characters plus the line end, so the length
  // stays 566.
  std::string line(566, ' ');
  // Positions are 1-based, as in the record layout. The text replaces as many characters as it
  // has, so later fields do not move.
  const auto put = [&line](int at, std::string_view v) { line.replace(static_cast<std::size_t>(at - 1), v.size(), v); };
  put(1, kubun);
  put(29, "2022100001");
  put(295, jockey);
  put(305, "JOCKEY");
  put(331, arrival);
  put(536, track);
  put(538, kyori);
  put(544, jyoken);
  return line.substr(0, 564) + "\r\n";
}

TEST(NewcomerCountTest, WhichRunnersCountAndWhere) {
  struct Case {
    const char* kubun;
    const char* jyoken;
    const char* track;
    const char* kyori;
    const char* arrival;
    // Tracks 10, 11, 17 and 22 add to group 0 and tracks 23, 24 and 29 to group 1. Groups 2 to 4
    // split the first by distance and 5 to 7 the second. The place is 0 to 2 for the first three
    // and 3 for the rest.
    int group_all, group_band, place;  // -1: not counted
  } cases[] = {
      {"7", "701", "11", "1400", "01", 0, 2, 0},
      {"7", "701", "17", "1500", "02", 0, 3, 1},
      {"7", "701", "22", "1899", "03", 0, 3, 2},
      {"7", "701", "10", "1900", "05", 0, 4, 3},
      {"7", "701", "23", "1200", "99", 1, 5, 3},  // stopped: 4th or worse
      {"7", "701", "24", "1800", "12", 1, 6, 3},
      {"7", "701", "29", "2100", "01", 1, 7, 0},
      {"7", "701", "24", "1800", "96", -1, 0, 0},  // scratched
      {"7", "701", "24", "1800", "00", -1, 0, 0},
      {"7", "701", "51", "2800", "01", -1, 0, 0},  // jump course
      {"7", "703", "11", "1600", "01", -1, 0, 0},
      {"5", "701", "11", "1600", "01", -1, 0, 0},
  };
  for (const Case& c : cases) {
    // Fresh tables for each case, so the single entry expected below can only come from this
    // runner.
    NewcomerTables tables;
    UmLineIndex horses;
    CountNewcomerRunner(NewcomerRunner(c.kubun, c.jyoken, c.track, c.kyori, c.arrival), tables, horses);
    SCOPED_TRACE(std::string(c.track) + " " + c.kyori + " " + c.arrival);
    if (c.group_all < 0) {
      // A runner that does not count must not even create an entry with zero counts.
      EXPECT_TRUE(tables.jockeys.entries().empty());
      continue;
    }
    ASSERT_EQ(tables.jockeys.entries().size(), 1u);
    DebutCounterBlock expected{};
    // Each group has four counters in a row. Track 23 over 1200 m with "99" has groups 1 and 5 and
    // place 3, so counters 1 * 4 + 3 = 7 and 5 * 4 + 3 = 23 become 1.
    expected[static_cast<std::size_t>(c.group_all * 4 + c.place)] = 1;
    expected[static_cast<std::size_t>(c.group_band * 4 + c.place)] = 1;
    // Comparing the whole block also shows that no other counter was touched.
    EXPECT_EQ(tables.jockeys.entries()[0].counts, expected);
    EXPECT_EQ(tables.jockeys.entries()[0].KisyuRyakusyo, "JOCKEY");
  }
}

TEST(NewcomerCountTest, KeysInTheOrderMetAndCountsClampedToTheirFields) {
  NewcomerTables tables;
  UmLineIndex horses;
  // 120 wins are more than the two digits of a win field can show, and the 1200 unplaced runs
  // below exceed the three digits of theirs.
  for (int i = 0; i < 120; ++i)
    CountNewcomerRunner(NewcomerRunner("7", "701", "11", "1600", "01", "00002"), tables, horses);
  // This jockey has the lower code but is met second, so a sort by code would put him first in the
  // text.
  CountNewcomerRunner(NewcomerRunner("7", "701", "11", "1600", "02", "00001"), tables, horses);
  for (int i = 0; i < 1200; ++i)
    CountNewcomerRunner(NewcomerRunner("7", "701", "11", "1600", "07", "00002"), tables, horses);
  const std::string text = JockeyStatsText(tables);
  // A line is 8 characters of name, 5 of code, eight groups of 2 + 2 + 2 + 3 digits and the line
  // end: 13 + 72 + 2 = 87.
  ASSERT_EQ(text.size(), 2u * 87);
  EXPECT_EQ(text.substr(0, 22), "JOCKEY  00002" "99" "00" "00" "999");
  // Group 3 begins at 13 + 3 * 9 = 40.
  EXPECT_EQ(text.substr(40, 9), "990000999");  // the 1500-1899 m turf band
  EXPECT_EQ(text.substr(87, 22), "JOCKEY  00001" "00" "01" "00" "000");
  EXPECT_EQ(SireStatsText(tables.sires), "");  // no UM lines: no sire is counted
}

}  // namespace
}  // namespace kelto
