#pragma once
// The fresh store every store test starts from: a program folder of its own under the temp folder, the
// store's folders set to it, the record buffers and the skip counter cleared.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <numeric>
#include <string>
#include <string_view>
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

// What a kind's layout must be: its kind (the record id, "Old" after it for a previous layout), its record and
// stored-line lengths and, when not 0, how many field names it knows.
struct LayoutCase {
  const KindLayout* layout;
  const char* kind;
  int record;
  int line;
  std::size_t names = 0;
};

// Each layout is as its case says, its units fill the stored line, and a line built from a record keeps every
// byte at its record place less two. `fill` makes a record of a kind and length whose bytes between the id and
// the CR LF change from place to place and hold no space, so that no field can be trimmed or moved unseen.
inline void ExpectLayouts(std::initializer_list<LayoutCase> cases,
                          const std::function<std::string(std::string_view kind, int length)>& fill) {
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.layout->kind, c.kind);
    EXPECT_EQ(c.layout->record_length, c.record);
    EXPECT_EQ(c.layout->line_length, c.line);
    EXPECT_EQ(std::accumulate(c.layout->units.begin(), c.layout->units.end(), 0) + 2, c.line);
    if (c.names) {
      EXPECT_EQ(c.layout->fields.size(), c.names);
    }
    const std::string record = fill(std::string_view(c.kind).substr(0, 2), c.record);
    EXPECT_EQ(BuildStoredLine(record, c.layout->units), record.substr(2));
  }
}

}  // namespace kelto::test
