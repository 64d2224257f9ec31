#pragma once
// Files for tests: a fresh folder per test under the system temp folder, and whole-file reads and writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/fs/line_positions.h"

namespace kelto::test {

// The running test's own folder under the system temp folder: `prefix`, this process, the suite and the
// test, so that test programs run side by side never share one.
inline std::filesystem::path TestFolderPath(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name();
  // Parameterised suites and tests carry a "/" in their names: one folder, not a folder inside another that
  // the test's clean-up would leave behind.
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::temp_directory_path() / name;
}

// TestFolderPath made afresh: emptied first in case an earlier run that crashed left it behind.
inline std::filesystem::path MakeTestFolder(const std::string& prefix) {
  const std::filesystem::path folder = TestFolderPath(prefix);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the file with `data`, making its folders first.
inline void WriteAll(const std::filesystem::path& path, std::string_view data) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Waits until the file's last change lies behind the clock the file system stamps changes with: only then
// does the file door note where the file's lines lie.
inline void WaitUntilSettled(const std::string& path) {
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
  const std::int64_t changed = fs_detail::StampOf(st).ctime_ns;
  while (fs_detail::CoarseNowNs() <= changed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A fresh, empty folder `root_` for each test, removed afterwards. A fixture that sets more up calls this
// SetUp first and this TearDown last.
class TempFolderTest : public ::testing::Test {
 protected:
  explicit TempFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
  void SetUp() override { root_ = MakeTestFolder(prefix_); }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;

 private:
  std::string prefix_;
};

}  // namespace kelto::test
