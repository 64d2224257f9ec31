// A whole generated store in the previous layouts (the developer load's previous-layout option) converts
// to the store the current layouts give of the same source, file for file and byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "acquire/data_conv.h"
#include "acquire/data_download.h"
#include "acquire/old_format_files.h"
#include "acquire/settings_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "tests/common/test_files.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// The files of the converted kinds below a data folder whose names end as `ending`, with their bytes.
std::map<std::string, std::string> KindFiles(const std::string& data_dir, const std::string& ending) {
  // The keys are relative to the data folder, so that stores under different roots can be compared
  // path by path.
  std::map<std::string, std::string> files;
  for (const char* kind : {"BR", "HN", "SD", "SK", "UM"}) {
    const fs::path folder = fs::path(data_dir) / kind;
    if (!fs::exists(folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      // The length is tested first, because a name shorter than the ending would make the start
      // position wrap around. The ending must match to the last character, so ".dat" does not pick
      // up ".datn" files.
      const std::string name = e.path().string();
      if (e.is_regular_file() && name.size() >= ending.size() &&
          name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
        files[fs::relative(e.path(), data_dir).string()] = test::ReadAll(e.path());
    }
  }
  return files;
}

// Both stores are loaded from one generated source under one root, so a difference between them
// can only come from the layouts or the conversion.
class DataConvStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kelto_conv_store_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    SourceOptions options;
    options.size = SourceSize::kSmall;
    options.seed = 7;
    options.every_horse_in_previous_layouts = true;
    summary_ = GenerateSource((root_ / "src").string(), options);
  }
  void TearDown() override {
    // The download state, the record buffers, the folders and the conversion flag all outlive the
    // test object, so they are reset here for the tests that follow.
    ResetDownloadState();
    ResetRecordBuffers();
    ResetFolders();
    ConversionDone = false;
    fs::remove_all(root_);
  }
  // A program folder loaded from the source; its folders stay set.
  std::unique_ptr<LocalJVLink> Load(const std::string& name, bool previous_layouts) {
    const std::string app = (root_ / name).string() + "/";
    fs::create_directories(app);
    SetFolders(app);
    CreateDataTree();
    // The second load must not start with records buffered by the first.
    ResetRecordBuffers();
    WriteDefaultSettings();
    auto link = std::make_unique<LocalJVLink>(app);
    link->SetSourceFolder((root_ / "src").string());
    link->SetClock("20250101000000");
    // The fatal assertions need a function that returns void, so this one uses the others and goes
    // on after a failure.
    EXPECT_EQ(link->Initialize("KELTO2TEST"), 0);
    const SetupLoadResult loaded = LoadSetup(*link, "19860101", previous_layouts);
    EXPECT_TRUE(loaded.ok) << loaded.error;
    return link;
  }

  fs::path root_;
  SourceSummary summary_;
};

TEST_F(DataConvStoreTest, APreviousLayoutStoreConvertsToTheCurrentStoreOfTheSameSource) {
  Load("current", false);
  // The bytes are read into memory now, because the next load moves DataDir to another folder.
  const std::map<std::string, std::string> current = KindFiles(DataDir, ".datn");
  for (const char* kind : {"BR", "HN", "SD", "SK", "UM"}) {
    SCOPED_TRACE(kind);
    // Every kind must be present, or the comparison below could succeed without having covered it.
    EXPECT_TRUE(std::any_of(current.begin(), current.end(), [&](const auto& f) { return f.first.rfind(kind, 0) == 0; }));
  }

  // This link is kept, unlike the first one, because the form works on it.
  std::unique_ptr<LocalJVLink> link = Load("previous", true);
  const std::string previous_data = DataDir;
  // No current-layout file exists yet, so those found later were written by the conversion.
  EXPECT_TRUE(KindFiles(previous_data, ".datn").empty());
  // The count is taken before the run, since the conversion removes these files; it must equal the
  // number of files the form reports as converted.
  const int old_files = CountOldFormatFiles();
  EXPECT_GT(old_files, 50);

  DataConvForm form(*link);
  std::vector<std::string> messages;
  // Messages are collected instead of shown and the pause does nothing, so the run needs no user.
  form.outside.message = [&](const std::string& text, MessageIcon) { messages.push_back(text); };
  form.outside.pause = [] {};
  form.btnExecClick();
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(ConversionDone);
  EXPECT_EQ(CountOldFormatFiles(), 0);
  EXPECT_EQ(form.skipped_lines(), 0);
  EXPECT_EQ(static_cast<int>(form.converted().size()), old_files);

  const std::map<std::string, std::string> converted = KindFiles(previous_data, ".datn");
  ASSERT_EQ(converted.size(), current.size());
  int differing = 0;
  for (const auto& [path, bytes] : current) {
    const auto it = converted.find(path);
    if (it == converted.end() || it->second != bytes) {
      // Only the first five differing paths are named, to keep a broad failure readable; the total
      // is checked after the loop.
      if (++differing <= 5) ADD_FAILURE() << path << " differs";
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace kelto
