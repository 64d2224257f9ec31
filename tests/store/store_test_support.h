#pragma once
// The fresh store every store test starts from: a program folder of its own under the temp folder, the
// store's folders set to it, the record buffers and the skip counter cleared.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/folders.h"
#include "store/store_frame.h"
#include "tests/common/record_builder.h"
#include "tests/common/test_files.h"

namespace kelto::test {

// The program folder is `root_` unless a fixture names another below it (AppFolder). With `data_tree` the
// store's kind folders are made up front, as the program does at start-up; without, a test sees exactly
// which folders a writer makes.
class StoreFolderTest : public TempFolderTest {
 protected:
  StoreFolderTest(std::string prefix, bool data_tree) : TempFolderTest(std::move(prefix)), data_tree_(data_tree) {}
  void SetUp() override {
    TempFolderTest::SetUp();
    const std::string app = AppFolder();
    std::filesystem::create_directories(app);
    SetFolders(app);
    if (data_tree_) CreateDataTree();
    ResetRecordBuffers();
    SkippedKeyRecords = 0;
  }
  void TearDown() override {
    ResetFolders();
    ResetRecordBuffers();
    TempFolderTest::TearDown();
  }
  // The program folder; a test may choose one below root_ whose name holds awkward text.
  virtual std::string AppFolder() const { return root_.string(); }

  // Every regular file below root_, relative to it.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root_))
      if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), root_).string());
    return out;
  }

 private:
  bool data_tree_;
};

}  // namespace kelto::test
