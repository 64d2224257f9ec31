/*
 * Checks how kelto2.ini is written, how its raw values are turned into options, and which folders
 * and old-layout files are then found on disk. The value rules are plain functions tested on bare
 * strings, while the readers are tested through a real file that each case writes into the test's
 * own folder. Several results land in globals such as JVLinkVersion, UseOdds and DataDir, so a
 * case has to load or reset them before it looks. The fixture supplies that clean state and points
 * the program's folders at the temporary root.
 */
#include "acquire/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "acquire/old_format_files.h"
#include "figures/compute_options.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "tests/acquire/settings_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

using test::WriteAll;

class SettingsFileTest : public test::SettingsFolderTest {
 protected:
  SettingsFileTest() : SettingsFolderTest("kelto_settings_") {}
  void SetUp() override {
    SettingsFolderTest::SetUp();
    // Must follow the base SetUp, which resets the folders; set any earlier, the root would be
    // lost again.
    SetFolders(root_.string());
  }
};

// The default file, line by line as the program must write it.
const char* const kDefaultLines[] = {
    "[WINDOW]", "top=", "left=", "height=", "width=", "state=", "",
    "[COMP_IDX]", nullptr /* the comment line, CP932 */, "weight=1.0", "oddadd=1", "taiadd=1", "bcdadd=1", "",
    "[UMA_DB]", "mode=", "dir=", "lasttime=", "set_start=",
    "RCE_start=", "RCE_fname=", "RCE_tstmp=", "RCE_ltime=",
    "DFF_start=", "DFF_fname=", "DFF_tstmp=", "DFF_ltime=",
    "SNP_start=", "SNP_fname=", "SNP_tstmp=", "SNP_ltime=",
    "BLD_start=", "BLD_fname=", "BLD_tstmp=", "BLD_ltime=", "",
    "[RACE_FILE]", "dir=", "file=", "sfile=", "",
    "[FILE_OUT]", "pdf_dir=", "pdf_sfile=", "shu_dir=", "shu_sfile=", "",
    "[RACE_VIEW]", "race_vtr=", "vtr_chk=", "",
    "[FUKU_BMP]", "all_tm_upd=1", "",
    "[CH_DATA]", "file=", "",
};

std::string ExpectedDefaultFile() {
  std::string text;
  // The null entry stands for the CP932 comment line. Its literal is split before "1.0" because a
  // hex escape takes in every hex digit that follows, so \x46 and the 1 would otherwise merge into
  // one escape.
  for (const char* line : kDefaultLines) {
    // "#斤量１キロあたりの指数変化(初期値：1.0)" in CP932, written out byte for byte.
    text += line ? std::string(line)
                 : std::string("#\x8B\xD2\x97\xCA\x82\x50\x83\x4C\x83\x8D\x82\xA0\x82\xBD\x82\xE8\x82\xCC"
                               "\x8E\x77\x90\x94\x95\xCF\x89\xBB(\x8F\x89\x8A\xFA\x92\x6C\x81\x46" "1.0)");
    // Empty entries get their CRLF too, so a "" in the table becomes a blank line, and the file
    // ends with one after [CH_DATA].
    text += "\r\n";
  }
  return text;
}

TEST_F(SettingsFileTest, DefaultFileIsWrittenByteForByte) {
  // The 57 entries are 8 section headers, 8 blank lines, the comment line and 40 keys. The count
  // catches a line dropped from the table itself, which the comparison below would report only as
  // a difference in text.
  ASSERT_EQ(sizeof(kDefaultLines) / sizeof(kDefaultLines[0]), 57u);
  WriteDefaultSettings();
  EXPECT_EQ(Ini(), ExpectedDefaultFile());
  EXPECT_EQ(DefaultSettingsText(), ExpectedDefaultFile());
}

TEST_F(SettingsFileTest, DefaultFileReplacesAnyFileOfThatName) {
  // Holds a changed key, a changed state and a foreign section. Equality with the default text
  // proves that the old file is replaced whole and not merged key by key.
  WriteIni("[WINDOW]\r\ntop=99\r\nstate=max\r\n[OTHER]\r\nkey=value\r\n");
  WriteDefaultSettings();
  EXPECT_EQ(Ini(), ExpectedDefaultFile());
}

// ---- value rules ----------------------------------------------------------------------------------------

TEST(SettingsValueRules, Flags) {
  // The two rules differ on everything that is neither "1" nor "0": FlagValue is on for exactly
  // "1", FlagOnUnlessZero is off for exactly "0". Nothing is trimmed or read as a number, so " 1"
  // and "01" are off under the first rule, and "00" is on under the second.
  struct Row {
    const char* value;
    bool flag;
    bool on_unless_zero;
  } rows[] = {
      {"1", true, true}, {"0", false, false}, {"", false, true}, {"yes", false, true},
      {" 1", false, true}, {"01", false, true}, {"00", false, true}, {"true", false, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FlagValue(r.value), r.flag) << r.value;
    EXPECT_EQ(FlagOnUnlessZero(r.value), r.on_unless_zero) << r.value;
  }
}

TEST(SettingsValueRules, NumbersAndTexts) {
  // The second argument is the fallback for text that is not a whole integer. "12px" gives 7 and
  // not 12, so a numeric beginning is not enough.
  EXPECT_EQ(IntValue("", 560), 560);
  EXPECT_EQ(IntValue("abc", 800), 800);
  EXPECT_EQ(IntValue("-12", 0), -12);
  EXPECT_EQ(IntValue("12px", 7), 7);

  // This rule takes no fallback: blank or non-numeric text gives 0, and so does "0.5". Negative
  // numbers pass through unchanged.
  struct Rate {
    const char* value;
    int expected;
  } rates[] = {{"", 0}, {"   ", 0}, {"1500", 1500}, {"abc", 0}, {"250", 250}, {"-5", -5}, {"0.5", 0}};
  for (const Rate& r : rates) EXPECT_EQ(RateThresholdValue(r.value), r.expected) << r.value;

  // Blanks are trimmed on both sides, the full-width Japanese space included, and a value with
  // nothing left becomes "0".
  EXPECT_EQ(PastRunColourValue(""), "0");
  EXPECT_EQ(PastRunColourValue(" 2 "), "2");
  EXPECT_EQ(PastRunColourValue("　1"_sj), "1");
  EXPECT_EQ(PastRunColourValue("　"_sj), "0");

  // The match is exact and case-sensitive; anything but "readonly" falls back to the normal mode.
  EXPECT_EQ(UpdateModeValue("readonly"), "禁止"_sj);
  EXPECT_EQ(UpdateModeValue("READONLY"), "通常"_sj);
  EXPECT_EQ(UpdateModeValue(""), "通常"_sj);
  EXPECT_EQ(UpdateModeValue("read"), "通常"_sj);

  EXPECT_EQ(WindowStateValue("max"), WindowSettings::kMaximized);
  EXPECT_EQ(WindowStateValue("min"), WindowSettings::kMinimized);
  EXPECT_EQ(WindowStateValue("MAX"), WindowSettings::kNormal);
  EXPECT_EQ(WindowStateValue(""), WindowSettings::kNormal);
}

TEST(SettingsValueRules, VersionNumber) {
  struct Row {
    const char* text;
    int number;
  } rows[] = {{"0490", 490}, {"0489", 489}, {"", 0}, {"4.9.0", 0}, {"1000", 1000}};
  for (const Row& r : rows) {
    // JVLinkVersionNumber takes no argument and reads this global. Leading zeros do not make the
    // number octal ("0490" is 490), and a dotted version counts as 0.
    JVLinkVersion = r.text;
    EXPECT_EQ(JVLinkVersionNumber(), r.number) << r.text;
  }
  // There is no fixture here to clean up, so the global is cleared by hand before other tests can
  // see it.
  ResetSettingsMirrors();
  EXPECT_TRUE(JVLinkVersion.empty());
}

// ---- readers --------------------------------------------------------------------------------------------

TEST_F(SettingsFileTest, WindowRectangleDefaultsApplyToEmptyAndNonNumericValues) {
  // A missing key acts like an empty one: the first row has no height or width and still gets 560
  // and 800. Blanks around a number are accepted (" 5 " is 5), but "9.5" falls back to 800.
  // Section and key names match in any case, as the last row shows, while the value "Max" does not
  // count as "max".
  struct Row {
    const char* ini;
    WindowSettings expected;
  } rows[] = {
      {"[WINDOW]\r\ntop=\r\nleft=\r\nstate=\r\n", {0, 0, 560, 800, WindowSettings::kNormal}},
      {"[WINDOW]\r\ntop=12\r\nleft=34\r\nheight=500\r\nwidth=700\r\nstate=max\r\n",
       {12, 34, 500, 700, WindowSettings::kMaximized}},
      {"[WINDOW]\r\ntop=abc\r\nleft= 5 \r\nheight=x\r\nwidth=9.5\r\nstate=min\r\n",
       {0, 5, 560, 800, WindowSettings::kMinimized}},
      {"[window]\r\nTOP=-3\r\nstate=Max\r\n", {-3, 0, 560, 800, WindowSettings::kNormal}},
  };
  for (const Row& r : rows) {
    WriteIni(r.ini);
    const WindowSettings w = ReadWindowSettings();
    EXPECT_EQ(w.top, r.expected.top) << r.ini;
    EXPECT_EQ(w.left, r.expected.left) << r.ini;
    EXPECT_EQ(w.height, r.expected.height) << r.ini;
    EXPECT_EQ(w.width, r.expected.width) << r.ini;
    EXPECT_EQ(w.state, r.expected.state) << r.ini;
  }
}

TEST_F(SettingsFileTest, MissingFileReadsEmpty) {
  EXPECT_EQ(ReadSettingString("WINDOW", "top"), "");
  // The default file sets this flag to 1, but that 1 comes from the file alone; with no file the
  // flag reads as off.
  EXPECT_FALSE(ReadFlagSetting("FUKU_BMP", "all_tm_upd"));
  EXPECT_EQ(ReadIntSetting("WINDOW", "height", 560), 560);
  const WindowSettings w = ReadWindowSettings();
  EXPECT_EQ(w.height, 560);
  EXPECT_EQ(w.width, 800);
}

// The computation options of the default file and of hand edits, as the figures read them.
TEST_F(SettingsFileTest, ComputationOptionsFollowTheirValueRules) {
  // Each row names one or two keys, and the other columns show what absent keys give. distidx is
  // on unless "0", while oddadd needs exactly "1". A weight that is negative or not a number goes
  // back to 1.0, but 0 is a valid weight. ninhyo=1 takes effect only together with oddadd=1, so
  // hit-rate mode cannot be on without odds.
  struct Row {
    const char* comp_idx;
    bool distidx;
    bool use_odds;
    bool hit_rate_first;
    float weight;
  } rows[] = {
      {"distidx=\r\n", true, false, false, 1.0f},
      {"distidx=0\r\n", false, false, false, 1.0f},
      {"oddadd=yes\r\n", true, false, false, 1.0f},
      {"weight=abc\r\n", true, false, false, 1.0f},
      {"weight=-2\r\n", true, false, false, 1.0f},
      {"weight=0\r\n", true, false, false, 0.0f},
      {"weight=1.5\r\n", true, false, false, 1.5f},
      {"ninhyo=1\r\noddadd=0\r\n", true, false, false, 1.0f},
      {"ninhyo=1\r\noddadd=1\r\n", true, true, true, 1.0f},
  };
  for (const Row& r : rows) {
    WriteIni(std::string("[COMP_IDX]\r\n") + r.comp_idx);
    // The options are globals, so loading has to set absent keys back as well: after the row with
    // weight 1.5, the ninhyo rows must read 1.0 again.
    LoadComputeSettings();
    EXPECT_EQ(UseDistanceMultiplier, r.distidx) << r.comp_idx;
    EXPECT_EQ(UseOdds, r.use_odds) << r.comp_idx;
    EXPECT_EQ(HitRateMode, r.hit_rate_first) << r.comp_idx;
    EXPECT_FLOAT_EQ(WeightPerKg, r.weight) << r.comp_idx;
  }
  // The default file: distance multiplier and aptitude on, odds, body weight and going correction on.
  WriteDefaultSettings();
  LoadComputeSettings();
  // The default file has no distidx or ninhyo line, so this flag is on and HitRateMode is off
  // through the rules for absent keys.
  EXPECT_TRUE(UseDistanceMultiplier);
  EXPECT_TRUE(UseDistanceAptitude);
  EXPECT_TRUE(UseOdds);
  EXPECT_TRUE(UseBodyWeight);
  EXPECT_TRUE(UseGoingCorrection);
  EXPECT_FALSE(HitRateMode);
  EXPECT_FLOAT_EQ(WeightPerKg, 1.0f);
}

TEST_F(SettingsFileTest, FoldersAreUsedOnlyWhenTheyExist) {
  // AppDir already ends in a slash, so names are appended to it directly. The chosen folder comes
  // back with exactly one trailing slash, whether or not the setting had one.
  const std::string app = AppDir;
  fs::create_directories(root_ / "store");
  fs::create_directories(root_ / "marks");
  EXPECT_EQ(ChooseDataDir(app + "store"), app + "store/");
  EXPECT_EQ(ChooseDataDir(app + "store/"), app + "store/");
  // The fallback is returned without being looked for: neither data/ nor ptxt/ has been created in
  // this test.
  EXPECT_EQ(ChooseDataDir(app + "nowhere/"), app + "data/");
  EXPECT_EQ(ChooseDataDir(""), app + "data/");
  EXPECT_EQ(ChooseMarkDir(app + "marks"), app + "marks/");
  EXPECT_EQ(ChooseMarkDir(app + "nowhere"), app + "ptxt/");
  EXPECT_EQ(ChooseMarkDir("   "), app + "ptxt/");
  EXPECT_EQ(ChooseMarkDir(""), app + "ptxt/");

  // A folder named in Japanese: the setting is CP932, the folder on disk UTF-8.
  fs::create_directories(root_ / "\xE5\x8D\xB0");  // 印
  EXPECT_EQ(ChooseMarkDir(app + "印"_sj), app + "\xE5\x8D\xB0/");
}

// ---- old-layout files -----------------------------------------------------------------------------------

TEST_F(SettingsFileTest, OldLayoutFilesAreCountedUnderTheFiveKindsOnly) {
  const fs::path data = root_ / "data";
  EXPECT_EQ(CountOldFormatFiles(), 0);  // no store yet
  WriteAll(data / "UM" / "2019" / "UM20190012.dat", "x");
  WriteAll(data / "UM" / "2019" / "UM20190012.datn", "x");
  WriteAll(data / "UM" / "2019" / "UM20190012.idx", "x");
  WriteAll(data / "HN" / "HN12345.dat", "x");
  // Two folders deep and still counted, so the search goes through all levels below the kind's
  // folder.
  WriteAll(data / "BR" / "a" / "b" / "BR1.dat", "x");
  WriteAll(data / "SD" / "2020" / "SD.DAT", "x");     // extension written otherwise: not previous-layout
  WriteAll(data / "SK" / "SK1.dat.bak", "x");
  WriteAll(data / "RA" / "2019" / "RA.dat", "x");     // not a converted kind
  // Of the three UM files only the .dat one counts; .datn and .idx do not.
  EXPECT_EQ(CountDatFiles(DataDir + "UM/"), 1);
  EXPECT_EQ(CountDatFiles(DataDir + "SD/"), 0);
  EXPECT_EQ(CountDatFiles(DataDir + "XX/"), 0);
  // One file each from UM, HN and BR. SD and SK add nothing because of their extensions, and RA is
  // left out although its file does end in .dat.
  EXPECT_EQ(CountOldFormatFiles(), 3);
}

}  // namespace
}  // namespace kelto
