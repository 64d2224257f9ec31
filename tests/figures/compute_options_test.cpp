/*
 * Checks how the compute settings are loaded from kelto2.ini into global variables. The fixture
 * points the store folders at a temporary folder; a test writes a whole settings file there, calls
 * LoadComputeSettings and compares the globals. Because those globals outlive a test, they are
 * reset before and after each one. The later tests load repeatedly to show that a result follows
 * the files on disk at that moment, even inside a read cache, and not what an earlier load or a
 * direct assignment left behind.
 */
#include "figures/compute_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

class ComputeOptionsTest : public test::TempFolderTest {
 protected:
  ComputeOptionsTest() : TempFolderTest("kelto_options_") {}
  // SetFolders must get the same root_ that WriteSettings writes to, or the loads would look for
  // kelto2.ini elsewhere. The reset keeps values of an earlier test from passing as loaded ones.
  void SetUp() override {
    TempFolderTest::SetUp();
    SetFolders(root_.string());
    ResetComputeSettings();
  }
  // Undoes SetUp in reverse, so the globals no longer point into the temporary folder when the
  // base class finishes with it.
  void TearDown() override {
    ResetComputeSettings();
    ResetFolders();
    TempFolderTest::TearDown();
  }
  // Writes the settings file with CR LF lines.
  void WriteSettings(const std::string& lines) const {
    std::string data;
    std::size_t start = 0;
    while (start < lines.size()) {
      const std::size_t nl = lines.find('\n', start);
      // On a last line without a newline nl is npos; the count is then huge and substr stops at
      // the end of the text.
      data += lines.substr(start, nl - start) + "\r\n";
      // Needed before the next step: npos + 1 wraps to 0, and the loop would start over from the
      // first line without end.
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    // Binary mode keeps the CR LF pairs as written on platforms that translate newlines. The file
    // is replaced as a whole, and the temporary stream closes it at the end of the statement, so a
    // load right after sees all of it.
    std::ofstream(root_ / "kelto2.ini", std::ios::binary) << data;
  }
};

// These defaults differ from the state after a reset, where the weight is 0 and both distance
// flags are off, so the test fails if the load returns early without assigning them.
TEST_F(ComputeOptionsTest, MissingFileGivesDefaults) {
  LoadComputeSettings();
  EXPECT_EQ(TrackVariantCsvPath, FileDir + "babadif.csv");
  EXPECT_FALSE(ClassFigureCentral);
  EXPECT_FALSE(ClassFigureLocal);
  EXPECT_EQ(WeightPerKg, 1.0f);
  EXPECT_TRUE(UseDistanceMultiplier);
  EXPECT_TRUE(UseDistanceAptitude);
  EXPECT_FALSE(UseJockeyAptitude);
  EXPECT_FALSE(ComputeTrackVariant);
  EXPECT_FALSE(UseOdds);
  EXPECT_FALSE(HitRateMode);
  EXPECT_FALSE(UseBodyWeight);
  EXPECT_FALSE(UseGoingCorrection);
}

TEST_F(ComputeOptionsTest, DefaultFileOfFirstStart) {
  WriteSettings("[WINDOW]\ntop=0\n\n[COMP_IDX]\nweight=1.0\noddadd=1\ntaiadd=1\nbcdadd=1\n");
  LoadComputeSettings();
  EXPECT_EQ(WeightPerKg, 1.0f);
  EXPECT_TRUE(UseOdds);
  EXPECT_TRUE(UseBodyWeight);
  EXPECT_TRUE(UseGoingCorrection);
  EXPECT_TRUE(UseDistanceMultiplier);
  EXPECT_TRUE(UseDistanceAptitude);
  EXPECT_FALSE(UseJockeyAptitude);
  EXPECT_FALSE(ComputeTrackVariant);
  EXPECT_FALSE(HitRateMode);
}

// Zero is a valid weight, but a negative one is replaced by 1. So is text that is no number,
// including a decimal comma, and 1e60, which is beyond the float range of about 3.4e38. The
// accepted values are exact in binary, which lets EXPECT_EQ compare floats.
TEST_F(ComputeOptionsTest, WeightPerKg) {
  const struct {
    std::string value;
    float expected;
  } cases[] = {
      {"weight=0", 0.0f},     {"weight=-2", 1.0f},   {"weight=abc", 1.0f}, {"weight=1.25", 1.25f},
      {"weight=", 1.0f},      {"", 1.0f},            {"weight=2", 2.0f},   {"weight=1,5", 1.0f},
      {"weight=1e60", 1.0f},  {"weight= 0.5 ", 0.5f},
  };
  for (const auto& c : cases) {
    WriteSettings("[COMP_IDX]\n" + c.value);
    LoadComputeSettings();
    EXPECT_EQ(WeightPerKg, c.expected) << c.value;
  }
}

// Only the exact text "0" switches these off. "00" leaves the flag on, so the value is compared as
// text and not as a number.
TEST_F(ComputeOptionsTest, OnUnlessZeroFlags) {
  const struct {
    std::string line;
    bool on;
  } cases[] = {{"", true}, {"distidx=", true}, {"distidx=2", true}, {"distidx=1", true}, {"distidx=0", false},
               {"distidx=00", true}};
  for (const auto& c : cases) {
    WriteSettings("[COMP_IDX]\n" + c.line);
    LoadComputeSettings();
    EXPECT_EQ(UseDistanceMultiplier, c.on) << c.line;
  }
  WriteSettings("[COMP_IDX]\ndsthyo=0");
  LoadComputeSettings();
  EXPECT_FALSE(UseDistanceAptitude);
  EXPECT_TRUE(UseDistanceMultiplier);
}

// The opposite rule to the distance flags: only the exact text "1" switches on, and "01" does not.
// A missing or odd value therefore leaves these off.
TEST_F(ComputeOptionsTest, OnlyOneSwitchesOn) {
  for (const std::string value : {"2", "on", "", "01", "true"}) {
    WriteSettings("[BABA_DAT]\ncp_chu=" + value + "\ncp_chi=" + value + "\n[COMP_IDX]\nkshadd=" + value +
                  "\nbbdcmp=" + value + "\noddadd=" + value + "\nninhyo=" + value + "\ntaiadd=" + value +
                  "\nbcdadd=" + value);
    LoadComputeSettings();
    EXPECT_FALSE(ClassFigureCentral || ClassFigureLocal || UseJockeyAptitude || ComputeTrackVariant || UseOdds ||
                 HitRateMode || UseBodyWeight || UseGoingCorrection)
        << value;
  }
  // The lower-case section name still matches. oddadd has to be 1 here as well, since HitRateMode
  // depends on it.
  WriteSettings("[baba_dat]\ncp_chu=1\ncp_chi=1\n[COMP_IDX]\nkshadd=1\nbbdcmp=1\noddadd=1\nninhyo=1\ntaiadd=1\nbcdadd=1");
  LoadComputeSettings();
  EXPECT_TRUE(ClassFigureCentral && ClassFigureLocal && UseJockeyAptitude && ComputeTrackVariant && UseOdds &&
              HitRateMode && UseBodyWeight && UseGoingCorrection);
}

TEST_F(ComputeOptionsTest, HitRateModeNeedsOdds) {
  WriteSettings("[COMP_IDX]\nninhyo=1\noddadd=0");
  LoadComputeSettings();
  EXPECT_FALSE(UseOdds);
  EXPECT_FALSE(HitRateMode);

  // A missing oddadd counts as off, so ninhyo alone has no effect.
  WriteSettings("[COMP_IDX]\nninhyo=1");
  LoadComputeSettings();
  EXPECT_FALSE(HitRateMode);

  WriteSettings("[COMP_IDX]\noddadd=1\nninhyo=1");
  LoadComputeSettings();
  EXPECT_TRUE(HitRateMode);
}

TEST_F(ComputeOptionsTest, TrackVariantTableOnlyWhenTheFileExists) {
  const std::string own = (root_ / "own.csv").string();
  WriteSettings("[CH_DATA]\nfile=" + own);
  LoadComputeSettings();
  EXPECT_EQ(TrackVariantCsvPath, FileDir + "babadif.csv");  // the default need not exist either

  std::ofstream(own) << "x\r\n";
  // Loads again with the settings file untouched; only the table file is new, so its existence is
  // tested at load time.
  LoadComputeSettings();
  EXPECT_EQ(TrackVariantCsvPath, own);

  // A folder of that name is no table.
  WriteSettings("[CH_DATA]\nfile=" + root_.string());
  LoadComputeSettings();
  EXPECT_EQ(TrackVariantCsvPath, FileDir + "babadif.csv");
}

TEST_F(ComputeOptionsTest, JapaneseFileNameIsFoundOnDisk) {
  // The setting is CP932; the file on disk carries the UTF-8 name.
  const std::string utf8_name = (root_ / "\xE5\x9C\xB0\xE6\x96\xB9.csv").string();  // 地方.csv
  std::ofstream(utf8_name) << "x\r\n";
  WriteSettings("[CH_DATA]\nfile=" + root_.string() + "/" + "地方"_sj + ".csv");
  LoadComputeSettings();
  // The loaded path is the UTF-8 name, not the CP932 bytes of the setting, so the text is
  // converted on the way in.
  EXPECT_EQ(TrackVariantCsvPath, utf8_name);
}

TEST_F(ComputeOptionsTest, EveryCallReadsTheFileAgain) {
  WriteSettings("[COMP_IDX]\noddadd=1\nweight=2.5");
  LoadComputeSettings();
  EXPECT_TRUE(UseOdds);
  EXPECT_EQ(WeightPerKg, 2.5f);

  // A writer between two loads (the local card clears UseOdds) does not survive the next load.
  UseOdds = false;
  LoadComputeSettings();
  EXPECT_TRUE(UseOdds);

  WriteSettings("[COMP_IDX]\noddadd=0");
  LoadComputeSettings();
  EXPECT_FALSE(UseOdds);
  // The weight line is gone from the new file, so the value returns to the default 1 instead of
  // keeping 2.5.
  EXPECT_EQ(WeightPerKg, 1.0f);
}

// A read cache may save reading but must not change results. The file dif.csv does not exist at
// first, so the first load falls back to the default table.
TEST_F(ComputeOptionsTest, WithinAReadCacheAWriteOrAnotherFolderIsSeen) {
  WriteSettings("[COMP_IDX]\noddadd=1\nweight=2.5\n[CH_DATA]\nfile=" + root_.string() + "/dif.csv");
  {
    const ScopedReadCache cache;
    LoadComputeSettings();
    EXPECT_TRUE(UseOdds);
    EXPECT_EQ(TrackVariantCsvPath, FileDir + "babadif.csv");
    // A writer between two loads does not survive the next one, kept reading or not.
    UseOdds = false;
    WeightPerKg = 0.0f;
    LoadComputeSettings();
    EXPECT_TRUE(UseOdds);
    EXPECT_EQ(WeightPerKg, 2.5f);
    // The track-variant file is looked for on every load.
    WriteFileAtomic(root_.string() + "/dif.csv", "x\r\n");
    LoadComputeSettings();
    EXPECT_EQ(TrackVariantCsvPath, root_.string() + "/dif.csv");
    // A write through the door inside the scope.
    IniFile(SettingsPath()).WriteString("COMP_IDX", "oddadd", "0");
    LoadComputeSettings();
    EXPECT_FALSE(UseOdds);
    // Writing one key leaves the others in the file alone: the weight is still 2.5.
    EXPECT_EQ(WeightPerKg, 2.5f);
  }
  // Another program's edit, seen by the next scope.
  WriteSettings("[COMP_IDX]\noddadd=1\nweight=3");
  {
    const ScopedReadCache cache;
    LoadComputeSettings();
    EXPECT_TRUE(UseOdds);
    EXPECT_EQ(WeightPerKg, 3.0f);
  }
  // Another settings folder with a file of the same content.
  const fs::path other = root_ / "other";
  fs::create_directories(other);
  std::ofstream(other / "kelto2.ini", std::ios::binary) << "[COMP_IDX]\r\noddadd=0\r\n";
  {
    const ScopedReadCache cache;
    LoadComputeSettings();
    EXPECT_TRUE(UseOdds);
    // Switches folders while the scope is open. The two files disagree on oddadd, so UseOdds
    // turning off proves that the second load read the new folder's file and not kept content of
    // the first.
    SetFolders(other.string());
    LoadComputeSettings();
    EXPECT_FALSE(UseOdds);
  }
}

// The start state is not the set of defaults: the weight is 0 instead of 1, the distance
// multiplier is off instead of on and the table path is empty. Code that needs the defaults has to
// load first, even when there is no settings file.
TEST_F(ComputeOptionsTest, ResetRestoresStartState) {
  WriteSettings("[COMP_IDX]\noddadd=1\nweight=3");
  LoadComputeSettings();
  ResetComputeSettings();
  EXPECT_FALSE(UseOdds);
  EXPECT_FALSE(UseDistanceMultiplier);
  EXPECT_EQ(WeightPerKg, 0.0f);
  EXPECT_TRUE(TrackVariantCsvPath.empty());
}

}  // namespace
}  // namespace kelto
