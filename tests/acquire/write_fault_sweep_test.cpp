// The write-fault sweep: a small setup run of the download is made again and again, failing its first
// change of the disk, then its second, and so on until a run completes. After each failed run every store
// file holds whole lines and nothing outside the store changed (the settings file apart, which is only
// ever replaced whole); rerun without the fault, the setup gives a store byte for byte that of a clean run.
// (Setup reads no hill-training files, whose lines are appended, so a rerun stores nothing twice.)
// The sweep runs twice: with the download's write batch written at the end of each data request, and with a
// budget so small that it is written many times within a request, so that a failure meets lines of earlier
// files already on the disk and others still held.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "acquire/data_get.h"
#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tests/acquire/data_get_test_support.h"
#include "tests/common/store_check.h"
#include "tools/source_generator.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

constexpr const char* kClock = "20250101000000";
DateTime FixedClock() { return DateTime{2025, 1, 1, 12, 0, 0}; }

using Files = test::FileMap;
using test::FilesUnder;

// Copies the generated source, keeping the first two files of each data id and the first three records of
// each file: every stored kind takes part and a run makes about a hundred changes of the disk.
void CopySmallSource(const std::string& from, const std::string& to) {
  for (const DirEntry& id : ListDirectory(from)) {
    const std::string manifest = from + id.name + "/manifest.txt";
    if (!id.is_directory || !fs::exists(manifest)) continue;
    std::string kept_manifest;
    int files = 0;
    std::istringstream lines(ReadAll(manifest));
    for (std::string line; files < 2 && std::getline(lines, line);) {
      const std::string name = line.substr(0, line.find(' '));
      if (name.empty()) continue;
      std::istringstream records(ReadAll(from + id.name + "/" + name));
      std::string kept;
      int n = 0;
      for (std::string record; n < 3 && std::getline(records, record); ++n) kept += record + "\n";
      WriteAll(to + id.name + "/" + name, kept);
      kept_manifest += line + "\n";
      ++files;
    }
    WriteAll(to + id.name + "/manifest.txt", kept_manifest);
  }
}

class WriteFaultSweepTest : public test::TempFolderTest {
 protected:
  WriteFaultSweepTest() : TempFolderTest("kelto_sweep_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    // Each failed run replaces the settings file a few times, with an fsync each: on a memory file system
    // those cost nothing.
    base_ = root_.string() + "/";
    if (fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0) {
      shm_root_ = "/dev/shm/" + root_.filename().string() + "/";
      fs::remove_all(shm_root_);
      fs::create_directories(shm_root_);
      base_ = shm_root_;
    }
    SourceOptions options;
    options.size = SourceSize::kSmall;
    options.seed = 7;
    summary_ = GenerateSource(base_ + "generated", options);
    CopySmallSource(base_ + "generated/", base_ + "src/");
    fs::remove_all(base_ + "generated");
    SetClockForTests(&FixedClock);
  }
  void TearDown() override {
    ClearFileFaultForTests();
    SetWriteBatchBudgetForTests(0);
    SetClockForTests(nullptr);
    link_.reset();
    ResetDownloadState();
    ResetTrackBuildState();
    ResetFolders();
    if (!shm_root_.empty()) fs::remove_all(shm_root_);
    TempFolderTest::TearDown();
  }

  // A fresh program folder `name` with an empty store and a control serving the small source.
  void UseProgramFolder(const std::string& name) {
    link_.reset();
    const std::string app = base_ + name + "/";
    fs::remove_all(app);
    link_ = test::OpenProgramFolder(app, base_ + "src/", kClock);
  }

  // One setup run from the first race day; the messages it showed.
  std::vector<std::string> RunSetup() {
    std::vector<std::string> shown;
    DataGetForm form(*link_);
    form.outside.message = [&](const std::string& text, MessageIcon) { shown.push_back(text); };
    form.outside.pause = [] {};
    form.FormCreate();
    form.rbtn_setupClick();
    form.start_date = summary_.first_race_day;
    form.btnDataAddClick();
    return shown;
  }

  void Sweep();

  std::string base_;
  std::string shm_root_;  // base_ when it lies on /dev/shm
  SourceSummary summary_;
  std::unique_ptr<LocalJVLink> link_;
};

void WriteFaultSweepTest::Sweep() {
  UseProgramFolder("clean");
  ASSERT_EQ(RunSetup(), std::vector<std::string>{"セットアップ処理が完了しました"_sj});
  const Files clean = FilesUnder(DataDir);
  EXPECT_EQ(test::TornStoreFiles(clean), std::vector<std::string>{});

  ASSERT_GT(clean.size(), 10u);
  for (const char* kind : {"RA/", "SE/", "UM/", "CK/", "BR/", "BN/", "HN/", "SK/", "HY/", "SD/", "BB/"}) {
    EXPECT_TRUE(std::any_of(clean.begin(), clean.end(), [&](const auto& f) { return f.first.rfind(kind, 0) == 0; }))
        << kind;
  }

  int failed_runs = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    UseProgramFolder("run");
    const Files outside_before = FilesUnder(base_, "run/data/");
    SetFileFaultForTests(FileFault{kAnyFileChange, n, 1, n % 2 ? ENOSPC : EIO, ""});
    const std::vector<std::string> shown = RunSetup();
    const bool failed = FileFaultsFiredForTests() > 0;
    ClearFileFaultForTests();
    if (!failed) {
      EXPECT_EQ(shown, std::vector<std::string>{"セットアップ処理が完了しました"_sj});
      EXPECT_EQ(FilesUnder(DataDir), clean);
      break;
    }
    ++failed_runs;
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back(), "セットアップ処理が完了しました"_sj);
    EXPECT_EQ(test::TornStoreFiles(FilesUnder(DataDir)), std::vector<std::string>{});
    // Outside the store only the settings file may have changed, and only to a whole file of whole lines.
    Files outside_after = FilesUnder(base_, "run/data/");
    const std::string settings_name = "run/kelto2.ini";
    const std::string settings = outside_after[settings_name];
    EXPECT_EQ(settings.substr(settings.size() - 2), "\r\n");
    outside_after[settings_name] = outside_before.at(settings_name);
    EXPECT_EQ(outside_after, outside_before);

    // The rerun is a setup, or a usual run when the failed run had already stored everything.
    const std::vector<std::string> rerun_shown = RunSetup();
    ASSERT_EQ(rerun_shown.size(), 1u);
    EXPECT_TRUE(rerun_shown[0] == "セットアップ処理が完了しました"_sj || rerun_shown[0] == "最新のデータが登録されています"_sj);
    const Files rerun = FilesUnder(DataDir);
    EXPECT_EQ(rerun, clean);
    if (HasFailure()) break;
    ASSERT_LT(n, 2000) << "the sweep does not end";
  }
  EXPECT_GT(failed_runs, 50);
}

TEST_F(WriteFaultSweepTest, EveryFailedWriteLeavesWholeLinesAndARerunGivesTheCleanStore) { Sweep(); }

TEST_F(WriteFaultSweepTest, AFailureWithinARequestWrittenInPiecesLosesNoLineOfAnEarlierFile) {
  SetWriteBatchBudgetForTests(4096);
  Sweep();
}

}  // namespace
}  // namespace kelto
