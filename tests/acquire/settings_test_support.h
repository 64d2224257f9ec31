#pragma once
// A fresh program folder per test for the tests of the settings file and of what reads it at start-up:
// kelto2.ini lives in root_, and the state a start reads and writes (the folders, the settings mirrors, the
// compute options, the hand-over between windows) is cleared before and after each test.
#include <filesystem>
#include <string>
#include <utility>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "store/folders.h"
#include "store/window_handover.h"
#include "tests/common/test_files.h"

namespace kelto::test {

class SettingsFolderTest : public TempFolderTest {
 protected:
  explicit SettingsFolderTest(std::string prefix) : TempFolderTest(std::move(prefix)) {}
  void SetUp() override {
    TempFolderTest::SetUp();
    ResetFolders();
    ResetSettingsMirrors();
    ResetComputeSettings();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetFolders();
    ResetSettingsMirrors();
    ResetComputeSettings();
    ResetWindowHandover();
    TempFolderTest::TearDown();
  }

  std::filesystem::path IniPath() const { return root_ / "kelto2.ini"; }
  std::string Ini() const { return ReadAll(IniPath()); }
  void WriteIni(const std::string& text) const { WriteAll(IniPath(), text); }
};

}  // namespace kelto::test
