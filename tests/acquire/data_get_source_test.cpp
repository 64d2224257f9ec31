// The download dialog over the generator's small source: a setup run fills the store exactly as the
// developer load tool does (apart from the track variants and the marker the dialog adds), and a usual
// run right after it finds nothing new.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "acquire/data_get.h"
#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/race_queries.h"
#include "store/store_frame.h"
#include "tests/acquire/data_get_test_support.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

using test::ReadAll;

// Every file under a store folder by its path relative to it, with its bytes; the track-variant files and
// the setup's marker left out.
std::map<std::string, std::string> StoreFiles(const std::string& data_dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(data_dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), data_dir).generic_string();
    if (rel.rfind("BB/", 0) == 0 || rel == "sdmkfin.dat") continue;
    files[rel] = ReadAll(entry.path());
  }
  return files;
}

constexpr const char* kClock = "20250101000000";

class DataGetSourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_dataget_source_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(base_);
    fs::create_directories(base_);
    SourceOptions options;
    options.size = SourceSize::kSmall;
    options.seed = 7;
    options.anchor = kFixedSourceAnchor;
    summary_ = GenerateSource(base_ + "src", options);
  }
  static void TearDownTestSuite() { fs::remove_all(base_); }

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = base_ + info->name() + "/";
    fs::remove_all(root_);
    UseProgramFolder(root_);
  }
  void TearDown() override {
    link_.reset();
    ResetDownloadState();
    ResetTrackBuildState();
    ResetFolders();
    fs::remove_all(root_);
  }

  // A program folder with an empty store, the default settings file and a control serving the source.
  void UseProgramFolder(const std::string& folder) {
    link_.reset();
    link_ = test::OpenProgramFolder(folder, base_ + "src", kClock);
  }

  std::unique_ptr<DataGetForm> OpenForm() {
    auto form = std::make_unique<DataGetForm>(*link_);
    form->outside.message = [this](const std::string& text, MessageIcon) { shown_.push_back(text); };
    form->FormCreate();
    return form;
  }

  static std::string base_;
  static SourceSummary summary_;
  std::string root_;
  std::unique_ptr<LocalJVLink> link_;
  std::vector<std::string> shown_;
};

std::string DataGetSourceTest::base_;
SourceSummary DataGetSourceTest::summary_;

TEST_F(DataGetSourceTest, SetupStoresWhatTheLoadToolStoresAndAUsualRunFindsNothingNew) {
  // Start in the middle of the data so that the start-date filter has races to keep out.
  const std::string start = summary_.last_result_day;
  ASSERT_LT(summary_.first_race_day, start);

  auto form = OpenForm();
  ASSERT_TRUE(form->rbtn_setup_checked);
  form->start_date = start;
  form->btnDataAddClick();
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back(), "セットアップ処理が完了しました"_sj);
  EXPECT_EQ(shown_.size(), 1u);
  for (const DataGetRow& row : form->rows) EXPECT_EQ(row.status, "登録済"_sj);
  EXPECT_EQ(ReadSettingString("UMA_DB", "set_start"), "19860101000000");
  EXPECT_EQ(ReadSettingString("UMA_DB", "RCE_start"), start + "000000");
  EXPECT_EQ(ReadSettingString("UMA_DB", "SNP_start"), start + "000000");
  EXPECT_EQ(ReadSettingString("UMA_DB", "lasttime"), ReadSettingString("UMA_DB", "BLD_ltime"));
  EXPECT_FALSE(ReadSettingString("UMA_DB", "lasttime").empty());
  for (const char* p : {"DFF_", "BLD_", "RCE_", "SNP_"}) {
    EXPECT_EQ(ReadSettingString("UMA_DB", std::string(p) + "fname"), "") << p;
    EXPECT_EQ(ReadSettingString("UMA_DB", std::string(p) + "ltime").size(), 14u) << p;
  }
  EXPECT_TRUE(fs::exists(DataGetForm::SireDataMarkerPath()));
  const int final_races = CountFinalRaces("", "", "", true);
  EXPECT_GT(final_races, 0);
  EXPECT_EQ(form->prgJVRead.Text(), "読み込み： "_sj + std::to_string(final_races) + " / " + std::to_string(final_races));
  // The races before the start date were read but not stored.
  for (const auto& entry : fs::recursive_directory_iterator(DataDir + "RA")) {
    if (!entry.is_regular_file()) continue;
    const std::string content = ReadAll(entry.path());
    for (std::string_view line : SplitStoredLines(content, FindKind("RA")->line_length)) {
      EXPECT_GE(std::string(line.substr(9, 8)), start) << entry.path();
    }
  }
  const std::map<std::string, std::string> by_dialog = StoreFiles(DataDir);

  // Nothing came since: the usual run says so.
  shown_.clear();
  form = OpenForm();
  ASSERT_TRUE(form->rbtn_usual_checked);
  form->btnDataAddClick();
  EXPECT_EQ(shown_.back(), "最新のデータが登録されています"_sj);
  for (const DataGetRow& row : form->rows) EXPECT_EQ(row.status, "登録済"_sj);
  EXPECT_EQ(StoreFiles(DataDir), by_dialog);

  // The developer load tool from the same start date into another store.
  UseProgramFolder(root_ + "tool/");
  const SetupLoadResult loaded = LoadSetup(*link_, start);
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const std::map<std::string, std::string> by_tool = StoreFiles(DataDir);
  ASSERT_EQ(by_dialog.size(), by_tool.size());
  // Races, runners, the horses' race index and the sire data all took part.
  for (const char* folder : {"RA/", "SE/", "UM/", "SD/", "CK/"}) {
    EXPECT_TRUE(std::any_of(by_tool.begin(), by_tool.end(), [&](const auto& f) { return f.first.rfind(folder, 0) == 0; }))
        << folder;
  }
  EXPECT_TRUE(std::any_of(by_tool.begin(), by_tool.end(),
                          [](const auto& f) { return f.first.size() > 4 && f.first.substr(f.first.size() - 4) == ".idx"; }));
  for (const auto& [path, bytes] : by_tool) {
    const auto it = by_dialog.find(path);
    ASSERT_NE(it, by_dialog.end()) << path;
    EXPECT_TRUE(it->second == bytes) << path;
  }
}

}  // namespace
}  // namespace kelto
