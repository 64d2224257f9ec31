#pragma once
// A fresh store folder per test and small helpers to build JV-Data records by hand: a record is a buffer of
// its full length filled with spaces, its id at bytes 1-2, CR LF at the end, fields written at record
// positions spelled out in each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "store/folders.h"
#include "store/store_frame.h"

namespace kelto::test {

namespace fs = std::filesystem;

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::int64_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

// A record of `length` bytes: id, spaces, CR LF.
inline std::string BlankRecord(std::string_view id, std::size_t length) {
  std::string r(length, ' ');
  r.replace(0, 2, id);
  r[length - 2] = '\r';
  r[length - 1] = '\n';
  return r;
}

// Writes `text` at the 1-based byte `pos` of a record.
inline void Put(std::string& record, int pos, std::string_view text) {
  const std::size_t at = static_cast<std::size_t>(pos - 1);
  if (pos < 1 || at + text.size() > record.size()) throw std::out_of_range("Put past the record's end");
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(at));
}

// 1-based substring that tolerates short lines.
inline std::string At(const std::string& s, int pos, int len) {
  if (pos < 1 || static_cast<std::size_t>(pos - 1) >= s.size()) return "";
  return s.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

class TempStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("kelto_store4_" + std::to_string(::getpid()) + "_" +
                                         info->test_suite_name() + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    SetFolders(AppFolder());
    CreateDataTree();
    ResetRecordBuffers();
    SkippedKeyRecords = 0;
  }
  void TearDown() override {
    ResetFolders();
    ResetRecordBuffers();
    fs::remove_all(root_);
  }
  // The program folder under the test's root; a test may choose one whose name holds awkward text.
  virtual std::string AppFolder() const { return root_.string(); }

  fs::path root_;
};

}  // namespace kelto::test
