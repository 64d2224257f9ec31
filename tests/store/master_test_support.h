#pragma once
// Fixtures shared by the tests of the master and breeding kinds: a fresh store folder per test and
// record buffers built from blanks with fields written at record positions the test names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>

#include "store/folders.h"
#include "store/store_frame.h"

namespace kelto::master_test {

namespace fs = std::filesystem;

// A record of `length` bytes: the two-letter id, spaces, CR LF.
inline std::string BlankRecord(std::string_view id, int length) {
  std::string r(static_cast<std::size_t>(length), ' ');
  r.replace(0, 2, id);
  r[r.size() - 2] = '\r';
  r[r.size() - 1] = '\n';
  return r;
}

// Writes `text` at record byte `position` (1-based, the id's first byte is 1).
inline void Put(std::string& record, int position, std::string_view text) {
  record.replace(static_cast<std::size_t>(position - 1), text.size(), text);
}

// A record whose bytes between the id and the CR LF are letters that change at every position, so a
// stored line equal to the record's middle proves that every field landed two bytes earlier.
inline std::string PatternRecord(std::string_view id, int length) {
  std::string r = BlankRecord(id, length);
  for (int i = 2; i < length - 2; ++i) r[static_cast<std::size_t>(i)] = static_cast<char>('A' + (i * 7) % 26);
  return r;
}

// `length` characters from `start` (1-based) of a line, as the test expects them.
inline std::string At(std::string_view line, int start, int length) {
  return std::string(line.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline int UnitSum(const KindLayout& layout) {
  return std::accumulate(layout.units.begin(), layout.units.end(), 0);
}

// A fresh store under the temp folder per test, folders set, skip counter cleared, buffers reset.
class TempStore : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("kelto_masters_" + std::to_string(::getpid()) + "_" +
                                         info->test_suite_name() + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    SetFolders(root_.string() + "/");
    SkippedKeyRecords = 0;
    ResetRecordBuffers();
  }
  void TearDown() override {
    ResetFolders();
    ResetRecordBuffers();
    fs::remove_all(root_);
  }
  fs::path root_;
};

}  // namespace kelto::master_test
