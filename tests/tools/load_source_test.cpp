// The developer load as its tool runs it: the source folder saved so that the program finds it from any
// working folder, a source without hill training, and the settings: none made in a folder without them
// (the program's first start stays one), the start date in a folder with them, and the settings an earlier
// version left beside a previous-layout store.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "acquire/hill_training_add.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "tests/common/test_files.h"
#include "tests/tools/small_source.h"
#include "tools/developer_load.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// Works in `folder` while it lives, then goes back.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

class LoadSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kelto_load_source_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "elsewhere");
  }
  void TearDown() override {
    SetClockForTests(nullptr);
    ResetFolders();
    fs::remove_all(root_);
  }
  int Run(const DeveloperLoadOptions& options) {
    out_.str("");
    err_.str("");
    return RunDeveloperLoad(options, out_, err_);
  }
  std::string Setting(const std::string& section, const std::string& key) const {
    return IniFile((root_ / "work" / "app" / "kelto2.ini").string()).ReadString(section, key, "?");
  }

  fs::path root_;
  std::ostringstream out_, err_;
};

TEST_F(LoadSourceTest, TheProgramStartedFromAnotherFolderFindsItsSource) {
  {
    // As the run script does: both folders relative to the folder it works in.
    WorkingFolder work(root_ / "work");
    DeveloperLoadOptions options;
    options.source = fs::relative(test::Small().folder, root_ / "work").string();
    options.program = "app";
    ASSERT_EQ(Run(options), 0) << err_.str();
  }
  // Started from a launcher in another folder: the stand-in of the program folder serves the source.
  WorkingFolder elsewhere(root_ / "elsewhere");
  LocalJVLink jvlink((root_ / "work" / "app").string() + "/");
  EXPECT_EQ(fs::path(jvlink.SourceFolder()), fs::path(test::Small().folder));
  ASSERT_EQ(jvlink.Initialize("KELTO2"), 0);
  int read_count = 0, download_count = 0;
  std::string last_stamp;
  EXPECT_EQ(jvlink.JVOpen("RACE", "19860101000000", JVLink::kOptionSetup, read_count, download_count, last_stamp),
            JVLink::kOk);
  EXPECT_GT(read_count, 0);
  jvlink.JVClose();
}

TEST_F(LoadSourceTest, ASourceWithoutHillTrainingLoadsAsOneWithNothingToRead) {
  const fs::path source = root_ / "src";
  fs::copy(test::Small().folder, source, fs::copy_options::recursive);
  fs::remove_all(source / "SLOP");
  DeveloperLoadOptions options;
  options.source = source.string();
  options.program = (root_ / "work" / "app").string();
  ASSERT_EQ(Run(options), 0) << err_.str();
  EXPECT_NE(out_.str().find("\nhill training: 0 files\n"), std::string::npos) << out_.str();
  EXPECT_TRUE(fs::is_directory(root_ / "work" / "app" / "data" / "RA"));
}

// The day the hill-training addition proposes in the program folder the load left.
std::string ProposedHillTrainingDate() {
  LocalJVLink jvlink(AppDir);
  HcAddForm form(jvlink);
  form.FormCreate();
  return form.dtp_start_date;
}

DateTime FixedToday() { return DateTime{2025, 3, 4, 12, 0, 0}; }

TEST_F(LoadSourceTest, AFreshProgramFolderIsLeftWithoutASettingsFileSoTheProgramMeetsItsFirstStart) {
  SetClockForTests(&FixedToday);
  DeveloperLoadOptions options;
  options.source = test::Small().folder;
  options.program = (root_ / "work" / "app").string();
  options.from = "20240105";
  const int status = Run(options);
  EXPECT_EQ(status, 0) << err_.str();
  EXPECT_FALSE(fs::exists(root_ / "work" / "app" / "kelto2.ini"));
  // The stand-in still finds the source, and the store has its hill training.
  EXPECT_TRUE(fs::exists(root_ / "work" / "app" / LocalJVLink::kSettingsFileName));
  EXPECT_TRUE(fs::exists(root_ / "work" / "app" / "data" / "hcadfin.dat"));
  // As on any first start, the dialogs propose today.
  EXPECT_EQ(ProposedHillTrainingDate(), "20250304");
}

TEST_F(LoadSourceTest, AProgramFolderWithASettingsFileGetsTheDateThereAndKeepsTheRest) {
  const fs::path ini = root_ / "work" / "app" / "kelto2.ini";
  fs::create_directories(ini.parent_path());
  const std::string window = "[WINDOW]\r\ntop=120\r\nleft=200\r\nheight=700\r\nwidth=1000\r\nstate=\r\n\r\n";
  test::WriteAll(ini, window + "[UMA_DB]\r\nlasttime=\r\nset_start=\r\n");
  DeveloperLoadOptions options;
  options.source = test::Small().folder;
  options.program = ini.parent_path().string();
  options.from = "20240105";
  ASSERT_EQ(Run(options), 0) << err_.str();
  EXPECT_EQ(test::ReadAll(ini), window + "[UMA_DB]\r\nlasttime=\r\nset_start=20240105000000\r\n");
  EXPECT_EQ(Setting("UMA_DB", "lasttime"), "");  // the data dialog still offers its setup
  EXPECT_EQ(ProposedHillTrainingDate(), "20240105");  // the date, not today
}

TEST_F(LoadSourceTest, APreviousLayoutStoreGetsTheSettingsTheEarlierVersionLeft) {
  DeveloperLoadOptions options;
  options.source = test::Small().folder;
  options.program = (root_ / "work" / "app").string();
  options.from = "20240105";
  options.previous_layouts = true;
  ASSERT_EQ(Run(options), 0) << err_.str();
  EXPECT_EQ(Setting("FUKU_BMP", "all_tm_upd"), "1");  // the program's default file, not a file of a few keys
  EXPECT_EQ(Setting("UMA_DB", "set_start"), "20240105000000");
  EXPECT_EQ(Setting("UMA_DB", "nfmdt_cv"), "?");  // not there: the next start checks the layouts
  for (const char* key : {"DFF_ltime", "BLD_ltime", "RCE_ltime", "SNP_ltime"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Setting("UMA_DB", key).size(), 14u);  // the conversion's registration goes on from there
  }
}

}  // namespace
}  // namespace kelto
