/*
 * Loads a generated source and hand-made broken ones through LocalJVLink, then checks the files,
 * counts and errors the load leaves. The first fixture loads once for its whole suite; its tests
 * share the result, the link and the data folder, so none may change what is stored. The second
 * builds a new root for each test, which writes its records and manifests before it calls
 * LoadSetup. Both set the global folders and create the data tree first, because the checks read
 * the store back through DataDir.
 */
#include "tools/setup_load.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "figures/std_time_tables.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/owner_breeder_masters.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/text_helpers.h"
#include "tests/common/test_files.h"
#include "tests/tools/small_source.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// Stored line lengths (CR LF included) by the kind folder; the kinds kept in two layouts by extension.
int LineLength(const std::string& kind, const std::string& extension) {
  // Most stored lines are two bytes shorter than the source record, as they drop the two-letter
  // kind: RA goes from 1272 to 1270. SE and CK are stored in layouts of their own, 566 and 234
  // bytes.
  static const std::map<std::string, int> plain = {
      {"TK", 21655}, {"RA", 1270}, {"SE", 566}, {"HR", 717}, {"O1", 960}, {"O2", 2040}, {"O3", 2652},
      {"O4", 4029},  {"O5", 12291}, {"O6", 83283}, {"WF", 7213}, {"KS", 4171}, {"CH", 3860}, {"BN", 475},
      {"HY", 121},   {"CK", 234},  {"RC", 499},  {"HC", 58}};
  static const std::map<std::pair<std::string, std::string>, int> layered = {
      {{"UM", ".datn"}, 1607}, {{"UM", ".idx"}, 1549}, {{"BR", ".datn"}, 543},
      {{"HN", ".datn"}, 249},  {{"SK", ".datn"}, 206}, {{"SD", ".datn"}, 201}};
  if (auto it = plain.find(kind); it != plain.end()) return it->second;
  if (auto it = layered.find({kind, extension}); it != layered.end()) return it->second;
  // Zero stands for an unknown kind or extension. The caller asserts a positive length before it
  // takes the remainder, so a stray file fails the test instead of dividing by zero.
  return 0;
}

class SetupLoadTest : public ::testing::Test {
 protected:
  // The load is slow enough to share, so its objects live behind static pointers. The app folder
  // sits under the small source's root but beside "src", so loading leaves the source itself
  // unchanged.
  static void SetUpTestSuite() {
    app_ = new std::string((test::Small().root / "app").string() + "/");
    fs::remove_all(*app_);
    fs::create_directories(*app_);
    SetFolders(*app_);
    CreateDataTree();
    jvlink_ = new LocalJVLink(*app_);
    jvlink_->SetSourceFolder(test::Small().folder);
    jvlink_->SetClock("20250101000000");
    ASSERT_EQ(jvlink_->Initialize("KELTO2TEST"), 0);
    first_ = new SetupLoadResult(LoadSetup(*jvlink_, "19860101"));
  }
  // The app folder is not removed here; it goes with the small source's root when the program
  // ends.
  static void TearDownTestSuite() {
    delete first_;
    delete jvlink_;
    delete app_;
    ResetFolders();
  }
  static std::string* app_;
  static LocalJVLink* jvlink_;
  static SetupLoadResult* first_;
};

std::string* SetupLoadTest::app_ = nullptr;
LocalJVLink* SetupLoadTest::jvlink_ = nullptr;
SetupLoadResult* SetupLoadTest::first_ = nullptr;

TEST_F(SetupLoadTest, LoadsEveryStoredKindButHillTraining) {
  ASSERT_TRUE(first_->ok) << first_->error;
  ASSERT_EQ(first_->specs.size(), 4u);
  EXPECT_EQ(first_->specs[0].spec, "DIFNHOYU");
  EXPECT_EQ(first_->specs[1].spec, "BLDN");
  EXPECT_EQ(first_->specs[2].spec, "RACETOKU");
  EXPECT_EQ(first_->specs[3].spec, "SNPN");
  for (const SpecLoad& s : first_->specs) EXPECT_GT(s.files, 0) << s.spec;
  // The count is asked first because at() would throw on a kind that was never stored.
  for (const char* kind : {"RA", "SE", "HR", "O1", "O2", "O3", "O4", "O5", "O6", "WF", "TK", "UM", "KS", "CH", "BR",
                           "BN", "HN", "SK", "HY", "CK", "RC"})
    EXPECT_GT(first_->stored.count(kind) ? first_->stored.at(kind) : 0, 0) << kind;
  EXPECT_EQ(first_->stored.count("HC"), 0u);
  EXPECT_TRUE(first_->not_stored.empty()) << "everything is dated after 1986";
  EXPECT_GT(first_->RecordsPerSecond(), 0.0);
}

TEST_F(SetupLoadTest, EveryStoredFileHoldsWholeLines) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(DataDir)) {
    if (!e.is_regular_file()) continue;
    // The first part of the path below DataDir names the kind, however deep the file lies.
    const std::string kind = fs::relative(e.path(), DataDir).begin()->string();
    EXPECT_NE(kind, "HC") << "the setup stores no hill training";
    const int length = LineLength(kind, e.path().extension().string());
    ASSERT_GT(length, 0) << e.path();
    EXPECT_EQ(e.file_size() % static_cast<std::uintmax_t>(length), 0u) << e.path();
    ++files;
  }
  EXPECT_GT(files, 100);
}

// The second load starts from the same date and must read the same number of records, so it really
// repeats the work. Equal snapshot sizes, with each old path found again, also rule out added
// files.
TEST_F(SetupLoadTest, LoadingAgainLeavesEveryFileByteForByte) {
  ASSERT_TRUE(first_->ok);
  const auto before = test::Snapshot(DataDir);
  const SetupLoadResult again = LoadSetup(*jvlink_, "19860101");
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.records, first_->records);
  const auto after = test::Snapshot(DataDir);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [path, bytes] : before) {
    auto it = after.find(path);
    ASSERT_NE(it, after.end()) << path;
    EXPECT_TRUE(it->second == bytes) << path << " changed";
  }
}

// Stored SE positions: DataKubun 1, Year 10, MonthDay 14, JyoCD 18, RaceNum 24, Umaban 27, KettoNum 29,
// ChokyosiCode 84, BanusiCode 97, KisyuCode 295, KakuteiJyuni 333, Time 337, Odds 358, TrackCD 536,
// Kyori 538. UM: sire's breeding number 203, BreederCode 881. HR: PayTansyoUmaban1 101, PayTansyoPay1 103.
TEST_F(SetupLoadTest, TheStoreIsConsistentAcrossKinds) {
  if (StandardTimeTable.empty()) InitStandardTimeTables();
  int runners = 0, winners = 0, payouts = 0;
  for (const auto& e : fs::recursive_directory_iterator(DataDir + "SE")) {
    if (!e.is_regular_file()) continue;
    const std::string content = test::ReadBytes(e.path());
    // A line is 566 bytes with CR LF, so 564 are kept. Positions count from 1 and lie two below
    // those of the source record, which still has its kind: KettoNum is at 31 there and 29 here.
    for (std::size_t at = 0; at + 566 <= content.size(); at += 566) {
      const std::string line = content.substr(at, 564);
      ++runners;
      const std::string ketto = Copy(line, 29, 10);
      const std::string um = FindUMRecord(ketto);
      ASSERT_NE(um, "") << ketto;
      EXPECT_NE(FindCHRecord(Copy(line, 84, 5)), "");
      EXPECT_NE(FindBNRecord(Copy(line, 97, 6)), "");
      EXPECT_NE(FindKSRecord(Copy(line, 295, 5)), "");
      EXPECT_NE(FindBRRecord(Copy(um, 881, 8)), "") << ketto;
      EXPECT_NE(FindHNRecord(Copy(um, 203, 10)), "") << ketto;
      const std::string jyo = Copy(line, 18, 2);
      const int track = StrToIntDef(Copy(line, 536, 2), 0);
      // Only first places in final results are compared, and only for course codes up to 10 and
      // track codes up to 29.
      if (Copy(line, 1, 1) != "7" || Copy(line, 333, 2) != "01" || StrToIntDef(jyo, 0) > 10 || track > 29) continue;
      // A winner's time sits near the standard time of its course.
      ++winners;
      const std::string standard = LookupStandardTime(jyo, CourseKeyText(Copy(line, 536, 2), Copy(line, 538, 4)));
      ASSERT_NE(standard, "**") << Copy(line, 536, 6);
      // The tolerance is 8 percent in whole tenths: a standard of 940 gives 940 * 8 / 100 = 75, so
      // a gap of 74 passes and 75 fails.
      const int own = TimeToTenths(Copy(line, 337, 4)), target = TimeToTenths(standard);
      EXPECT_LT(std::abs(own - target), target * 8 / 100) << Copy(line, 337, 4) << " against " << standard;
      // Its win payout is its final odds, unless it shared the win.
      const std::string hr = FindHRRecord(Copy(line, 10, 4), Copy(line, 14, 4), jyo, Copy(line, 24, 2));
      ASSERT_NE(hr, "");
      // Each win payout entry takes 13 bytes, so the second starts at 101 + 13 = 114. Blanks there
      // mean a single winner.
      if (Copy(hr, 114, 2) != "  ") continue;  // a second winner
      ++payouts;
      EXPECT_EQ(Copy(hr, 101, 2), Copy(line, 27, 2));
      // The odds field counts tenths and the payout is for a stake of 100: odds stored as 0035
      // must pay 350.
      EXPECT_EQ(StrToIntDef(Copy(hr, 103, 9), 0), 10 * StrToIntDef(Copy(line, 358, 4), 0));
    }
  }
  EXPECT_GT(runners, 1000);
  EXPECT_GT(winners, 90);
  EXPECT_GT(payouts, 90);
}

// ---- hostile sources ------------------------------------------------------------------------------------------

class HostileSourceLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::MakeTestFolder("kelto_hostile_load_").string() + "/";
    SetFolders(root_ + "app/");
    CreateDataTree();
    jvlink_ = std::make_unique<LocalJVLink>(root_ + "app/");
    jvlink_->SetSourceFolder(root_ + "src/");
    jvlink_->SetClock("20250101000000");
    ASSERT_EQ(jvlink_->Initialize("KELTO2TEST"), 0);
  }
  // The link is destroyed before its folder is removed.
  void TearDown() override {
    jvlink_.reset();
    ResetFolders();
    fs::remove_all(root_);
  }
  // A record of `length` bytes (CR LF included): blanks, `kind`, DataKubun "1", then `fields` at their places.
  static std::string Record(const std::string& kind, int length, std::vector<std::pair<int, std::string>> fields) {
    std::string r(static_cast<std::size_t>(length - 2), ' ');
    r.replace(0, 2, kind);
    r[2] = '1';
    // Places count from 1. A field must end before the CR LF, or the replacement would lengthen
    // the record.
    for (const auto& [at, text] : fields) r.replace(static_cast<std::size_t>(at - 1), text.size(), text);
    return r + "\r\n";
  }
  // The manifest is rewritten with the new line at its end, so files are listed in the order of
  // the calls.
  void AddFile(const std::string& id, const std::string& name, const std::string& content) {
    test::WriteAll(root_ + "src/" + id + "/" + name, content);
    const std::string manifest = root_ + "src/" + id + "/manifest.txt";
    const std::string before = fs::exists(manifest) ? test::ReadAll(manifest) : "";
    test::WriteAll(manifest, before + name + " 20240106120000\r\n");
  }
  std::string root_;
  std::unique_ptr<LocalJVLink> jvlink_;
};

TEST_F(HostileSourceLoad, RecordsSkippedForABadKeyAreCountedApart) {
  // Jockey codes with separators; trifecta odds at a course "..": the writers store none of them.
  std::string jockeys, odds;
  for (const char* code : {"0/../", "01/02", "../.."})
    jockeys += Record("KS", 4173, {{12, code}});
  for (const char* race : {"01", "02", "03"})
    odds += Record("O6", 83285, {{12, "2024"}, {16, "0106"}, {20, ".."}, {22, "01"}, {24, "02"}, {26, race}});
  AddFile("DIFN", "KSBAD", jockeys);
  AddFile("RACE", "O6BAD", odds);
  const SetupLoadResult r = LoadSetup(*jvlink_, "20240101");
  ASSERT_TRUE(r.ok) << r.error;
  // Skipped records still count as read: three jockeys and three odds records make 6, and the load
  // itself succeeds.
  EXPECT_EQ(r.records, 6);
  EXPECT_TRUE(r.stored.empty());
  EXPECT_EQ(r.key_skipped, (std::map<std::string, long long>{{"KS", 3}, {"O6", 3}}));
  for (const auto& e : fs::recursive_directory_iterator(DataDir)) EXPECT_FALSE(e.is_regular_file()) << e.path();
}

TEST_F(HostileSourceLoad, ManifestThatIsAFolderFailsTheLoad) {
  AddFile("DIFN", "KSOK", Record("KS", 4173, {{12, "01234"}}));
  fs::create_directories(root_ + "src/BLDN/manifest.txt");
  const SetupLoadResult r = LoadSetup(*jvlink_, "20240101");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("BLDN: JVOpen"), std::string::npos) << r.error;
  // The last JVOpen is the one that failed, which shows that the load stopped at BLDN and opened
  // nothing after it.
  EXPECT_NE(jvlink_->CallsNamed("JVOpen").back().note.find(root_ + "src/BLDN/manifest.txt"), std::string::npos);
}

}  // namespace
}  // namespace kelto
