// The settings dialog's logic: which kelto2.ini keys each control writes and when (on open, at once, on
// close), the mirrors it sets, and what the controls show when it opens.
#include "acquire/settings_edit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "platform/ini/ini_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "tests/acquire/settings_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

using IniMap = std::map<std::string, std::string>;  // "SECTION.key" -> value

// Every key=value of the file, read line by line without the program's ini engine.
IniMap ReadIniMap(const fs::path& path) {
  // Binary mode keeps the bytes as they are on every platform, so the CR of a CR LF ending is
  // still there and is removed by hand below.
  std::ifstream in(path, std::ios::binary);
  IniMap map;
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // Holds for the lines that follow until the next header. After "[COMP_IDX]", the line
      // "oddadd=1" becomes the entry "COMP_IDX.oddadd" with the value "1".
      section = line.substr(1, line.size() - 2);
      continue;
    }
    // The split is at the first "=", so a value may itself contain that sign. An empty value is
    // kept as "", which differs from a missing key.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || line.empty() || line[0] == '#') continue;
    // emplace does not overwrite, so if a key occurs twice in a section the first value stands.
    map.emplace(section + "." + line.substr(0, eq), line.substr(eq + 1));
  }
  return map;
}

// Keys whose value differs between two snapshots (new keys included), with their new values.
IniMap Changed(const IniMap& before, const IniMap& after) {
  // Only the keys of the later snapshot are walked, so a key that was deleted would not be
  // reported.
  IniMap out;
  for (const auto& [key, value] : after) {
    auto it = before.find(key);
    if (it == before.end() || it->second != value) out.emplace(key, value);
  }
  return out;
}

// Every key the dialog may write. Before an action they are set to a value no control writes, so that a
// write of the value already there still shows.
const std::pair<const char*, const char*> kDialogKeys[] = {
    {"RACE_VIEW", "race_vtr"}, {"RACE_VIEW", "vtr_chk"}, {"DSP_SET", "kako_clr"}, {"DSP_SET", "ren_rate"},
    {"DSP_SET", "fuk_rate"},   {"FUKU_BMP", "all_tm_upd"}, {"WINDOW", "updchk"},  {"COMP_IDX", "oddadd"},
    {"COMP_IDX", "ninhyo"},    {"COMP_IDX", "taiadd"},   {"COMP_IDX", "bcdadd"},  {"CH_DATA", "file"},
    {"FILE_OUT", "mkfld"},
};
constexpr const char* kSentinel = "untouched";

class SettingsDialogTest : public test::SettingsFolderTest {
 protected:
  SettingsDialogTest() : SettingsFolderTest("kelto_option_") {}
  void SetUp() override {
    SettingsFolderTest::SetUp();
    // Gives each test a default folder to start from; tests that go through a table call Fresh
    // again for each row.
    Fresh();
  }
  void TearDown() override {
    jvlink_.reset();
    SettingsFolderTest::TearDown();
  }

  // A new program folder with the default settings file (and the extra lines given), and a data control of
  // the given version.
  void Fresh(const std::string& extra_ini = "", const std::string& version = "0490") {
    // The order matters. The folder must exist and be set as the program's folder before the
    // default settings are written into it. The mirrors are global variables, so they are reset
    // too, or values from an earlier row would carry over.
    fs::remove_all(root_);
    fs::create_directories(root_);
    SetFolders(root_.string());
    ResetSettingsMirrors();
    ResetComputeSettings();
    WriteDefaultSettings();
    if (!extra_ini.empty()) {
      // Opened for appending, so the extra lines follow the default settings instead of replacing
      // them.
      std::ofstream out(IniPath(), std::ios::binary | std::ios::app);
      out << extra_ini;
    }
    jvlink_ = std::make_unique<LocalJVLink>(root_.string());
    // The version has to be set before FormCreate, which reads it from the control to decide on
    // the video boxes.
    jvlink_->SetLinkVersion(version);
    // A new object is back in the state before opening, in which its handlers write nothing.
    logic_ = SettingsDialogLogic();
  }
  void SetIni(const char* section, const char* key, const std::string& value) {
    IniFile(SettingsPath()).WriteString(section, key, value);
  }
  void MarkAllDialogKeys() {
    for (const auto& [section, key] : kDialogKeys) SetIni(section, key, kSentinel);
  }
  IniMap Snapshot() const { return ReadIniMap(IniPath()); }

  std::unique_ptr<LocalJVLink> jvlink_;
  SettingsDialogLogic logic_;
};

// Tells whether a control's change reaches the file with the click or waits until the dialog is
// closed.
enum class When { kAtOnce, kOnClose };

struct ControlWrite {
  const char* control;
  When when;
  // Receives the test's root folder because the two browse rows need a path inside it.
  std::function<void(SettingsDialogLogic&, const fs::path& root)> act;
  IniMap writes;  // what the action writes at once, or what closing writes afterwards
};

// Builds the form in which the dialog stores a folder, with one "/" at the end. The argument must
// not already end in one.
std::string Folder(const fs::path& p) { return p.string() + "/"; }

TEST_F(SettingsDialogTest, EachControlWritesItsKeysAtOnceOrOnClose) {
  // Switching a box off writes "" for the video, silks and update keys but "0" for the COMP_IDX
  // keys. The upd_fuk row also covers clamping: 1500 is clicked and 1000 is written.
  const ControlWrite table[] = {
      {"chkOptRViewer on", When::kAtOnce, [](auto& l, auto&) { l.chkOptRViewerClick(true); }, {{"RACE_VIEW.race_vtr", "1"}}},
      {"chkOptRViewer off", When::kAtOnce, [](auto& l, auto&) { l.chkOptRViewerClick(false); }, {{"RACE_VIEW.race_vtr", ""}}},
      {"chkOptRVTimer on", When::kAtOnce, [](auto& l, auto&) { l.chkOptRVTimerClick(true); }, {{"RACE_VIEW.vtr_chk", "1"}}},
      {"chkOptRVTimer off", When::kAtOnce, [](auto& l, auto&) { l.chkOptRVTimerClick(false); }, {{"RACE_VIEW.vtr_chk", ""}}},
      {"rdb_kako0", When::kAtOnce, [](auto& l, auto&) { l.rdb_kako0Click(); }, {{"DSP_SET.kako_clr", "0"}}},
      {"rdb_kako1", When::kAtOnce, [](auto& l, auto&) { l.rdb_kako1Click(); }, {{"DSP_SET.kako_clr", "1"}}},
      {"rdb_kako2", When::kAtOnce, [](auto& l, auto&) { l.rdb_kako2Click(); }, {{"DSP_SET.kako_clr", "2"}}},
      {"upd_ren", When::kOnClose, [](auto& l, auto&) { l.upd_renClick(250); },
       {{"DSP_SET.ren_rate", "250"}, {"DSP_SET.fuk_rate", "0"}}},
      {"upd_fuk", When::kOnClose, [](auto& l, auto&) { l.upd_fukClick(1500); },
       {{"DSP_SET.ren_rate", "0"}, {"DSP_SET.fuk_rate", "1000"}}},
      {"chkOptFukuAltupd on", When::kAtOnce, [](auto& l, auto&) { l.chkOptFukuAltupdClick(true); }, {{"FUKU_BMP.all_tm_upd", "1"}}},
      {"chkOptFukuAltupd off", When::kAtOnce, [](auto& l, auto&) { l.chkOptFukuAltupdClick(false); }, {{"FUKU_BMP.all_tm_upd", ""}}},
      {"chkOptNewVer on", When::kAtOnce, [](auto& l, auto&) { l.chkOptNewVerClick(true); }, {{"WINDOW.updchk", "1"}}},
      {"chkOptNewVer off", When::kAtOnce, [](auto& l, auto&) { l.chkOptNewVerClick(false); }, {{"WINDOW.updchk", ""}}},
      {"chkOptOdds on", When::kAtOnce, [](auto& l, auto&) { l.chkOptOddsClick(true); }, {{"COMP_IDX.oddadd", "1"}}},
      {"chkOptOdds off", When::kAtOnce, [](auto& l, auto&) { l.chkOptOddsClick(false); }, {{"COMP_IDX.oddadd", "0"}}},
      {"rdbOdds1", When::kAtOnce, [](auto& l, auto&) { l.rdbOdds1Click(); }, {{"COMP_IDX.ninhyo", "0"}}},
      {"rdbOdds2", When::kAtOnce, [](auto& l, auto&) { l.rdbOdds2Click(); }, {{"COMP_IDX.ninhyo", "1"}}},
      {"chkOptWgt on", When::kAtOnce, [](auto& l, auto&) { l.chkOptWgtClick(true); }, {{"COMP_IDX.taiadd", "1"}}},
      {"chkOptWgt off", When::kAtOnce, [](auto& l, auto&) { l.chkOptWgtClick(false); }, {{"COMP_IDX.taiadd", "0"}}},
      {"chkOptCon on", When::kAtOnce, [](auto& l, auto&) { l.chkOptConClick(true); }, {{"COMP_IDX.bcdadd", "1"}}},
      {"chkOptCon off", When::kAtOnce, [](auto& l, auto&) { l.chkOptConClick(false); }, {{"COMP_IDX.bcdadd", "0"}}},
      {"btnRef", When::kAtOnce,
       [](auto& l, auto& root) { l.TrackVariantFileChosen((root / "tables" / "babadif2.csv").string()); }, {}},
      {"btnTgtMrkRef", When::kAtOnce, [](auto& l, auto& root) { l.MarkFolderChosen((root / "marks").string()); }, {}},
      {"btnClose", When::kOnClose, [](auto&, auto&) {}, {{"DSP_SET.ren_rate", "0"}, {"DSP_SET.fuk_rate", "0"}}},
  };
  for (const ControlWrite& row : table) {
    SCOPED_TRACE(row.control);
    // Each row starts from a new folder and a new dialog, so no row depends on what an earlier one
    // wrote.
    Fresh();
    ASSERT_TRUE(logic_.FormCreate(*jvlink_));
    // The marks are set after opening. Put in earlier, they would be read as settings, and the
    // writes made by FormCreate would replace some of them before the first snapshot.
    MarkAllDialogKeys();
    IniMap expected = row.writes;
    // The two browse rows have an empty set of writes in the table; what they should write is
    // filled in here from the root folder.
    if (std::string(row.control) == "btnRef") expected = {{"CH_DATA.file", (root_ / "tables" / "babadif2.csv").string()}};
    if (std::string(row.control) == "btnTgtMrkRef") expected = {{"FILE_OUT.mkfld", Folder(root_ / "marks")}};

    const IniMap before = Snapshot();
    row.act(logic_, root_);
    const IniMap at_once = Changed(before, Snapshot());
    if (row.when == When::kAtOnce) {
      EXPECT_EQ(at_once, expected);
    } else {
      // GoogleTest evaluates the streamed text only when the check fails. The map then has at
      // least one entry, so begin() can be dereferenced.
      EXPECT_TRUE(at_once.empty()) << "written before the dialog closed: " << at_once.begin()->first;
    }
    // A second snapshot keeps the writes of the click apart from those of closing. For upd_ren the
    // first comparison is empty, and the second shows ren_rate going from the mark to 250.
    const IniMap before_close = Snapshot();
    logic_.btnCloseClick();
    const IniMap on_close = Changed(before_close, Snapshot());
    if (row.when == When::kOnClose) {
      EXPECT_EQ(on_close, expected);
    } else {
      // Closing writes the two thresholds and nothing else.
      EXPECT_EQ(on_close, (IniMap{{"DSP_SET.ren_rate", "0"}, {"DSP_SET.fuk_rate", "0"}}));
    }
  }
}

// A row gives the settings found on opening and says which of them the dialog has to replace with
// its default.
struct OpenCase {
  const char* name;
  const char* ninhyo;    // nullptr: the key is missing
  const char* ch_file;   // [CH_DATA] file
  bool writes_ninhyo;    // "0" written
  bool writes_ch_file;   // FileDir + "babadif.csv" written
};

TEST_F(SettingsDialogTest, OpeningWritesOnlyItsOwnKeys) {
  const OpenCase cases[] = {
      {"default file", nullptr, "", true, true},
      {"hit rate first kept", "1", "", false, true},
      {"other ninhyo becomes 0", "2", "", true, true},
      {"table named, even when missing", "1", "/nowhere/babadif.csv", false, false},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // With nullptr nothing is written, so the key stays as the default settings file leaves it.
    if (c.ninhyo) SetIni("COMP_IDX", "ninhyo", c.ninhyo);
    SetIni("CH_DATA", "file", c.ch_file);
    // The mark is not the name of an existing folder, so opening falls back to the default mark
    // folder, and that write is sure to show as a change.
    SetIni("FILE_OUT", "mkfld", kSentinel);
    const IniMap before = Snapshot();
    ASSERT_TRUE(logic_.FormCreate(*jvlink_));
    const IniMap changed = Changed(before, Snapshot());
    IniMap expected{{"FILE_OUT.mkfld", AppDir + "ptxt/"}};
    if (c.writes_ninhyo) expected["COMP_IDX.ninhyo"] = "0";
    // The default is written only when the setting is empty. In the last case the named table does
    // not exist either, but the setting is left as it is.
    if (c.writes_ch_file) expected["CH_DATA.file"] = FileDir + "babadif.csv";
    EXPECT_EQ(changed, expected);
  }
}

TEST_F(SettingsDialogTest, MissingSettingsFileOpensNothing) {
  // SetUp has already written the file, so it is removed here before opening. The last file check
  // makes sure that a failed opening does not create a new one.
  fs::remove(root_ / "kelto2.ini");
  EXPECT_FALSE(logic_.FormCreate(*jvlink_));
  EXPECT_FALSE(logic_.options_loaded());
  EXPECT_FALSE(fs::exists(root_ / "kelto2.ini"));
  EXPECT_EQ(MissingSettingsFileMessage(), "KELTO2 の設定ファイルがありません。\r\n設定処理を中止します。"_sj);
}

TEST_F(SettingsDialogTest, HandlersWriteNothingBeforeTheControlsAreFilled) {
  // FormCreate is deliberately not called, so the dialog has not yet loaded its options when the
  // handlers run.
  const IniMap before = Snapshot();
  logic_.chkOptRViewerClick(true);
  logic_.chkOptRVTimerClick(true);
  EXPECT_EQ(logic_.chkOptOddsClick(false), "");
  logic_.rdbOdds2Click();
  logic_.chkOptFukuAltupdClick(false);
  logic_.rdb_kako2Click();
  logic_.chkOptNewVerClick(true);
  EXPECT_EQ(Changed(before, Snapshot()), IniMap{});
  // The global mirrors must hold still as well as the file; otherwise the running program would
  // follow a choice that was never saved.
  EXPECT_FALSE(VideoEnabled);
  EXPECT_EQ(PastRunColourMode, "0");
}

TEST_F(SettingsDialogTest, VideoBoxesNeedVersion240) {
  // The poll box can be used only while the viewer box is ticked. With race_vtr empty and vtr_chk
  // "1" it therefore shows its tick but is greyed. Below version 240 both boxes are cleared and
  // greyed whatever the file says.
  struct Case {
    const char* version;
    const char* race_vtr;
    const char* vtr_chk;
    bool viewer_checked, viewer_enabled, timer_checked, timer_enabled;
  } cases[] = {
      {"0239", "1", "1", false, false, false, false},
      {"0240", "1", "1", true, true, true, true},
      {"0490", "", "1", false, true, true, false},
      {"0490", "1", "", true, true, false, true},
      {"abcd", "1", "1", false, false, false, false},  // not a number counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " race_vtr=" + c.race_vtr + " vtr_chk=" + c.vtr_chk);
    // Fresh empties the folder, so the settings must be written after it.
    Fresh("", c.version);
    SetIni("RACE_VIEW", "race_vtr", c.race_vtr);
    SetIni("RACE_VIEW", "vtr_chk", c.vtr_chk);
    ASSERT_TRUE(logic_.FormCreate(*jvlink_));
    const SettingsDialogState& s = logic_.state();
    EXPECT_EQ(s.chkOptRViewer_checked, c.viewer_checked);
    EXPECT_EQ(s.chkOptRViewer_enabled, c.viewer_enabled);
    EXPECT_EQ(s.chkOptRVTimer_checked, c.timer_checked);
    EXPECT_EQ(s.chkOptRVTimer_enabled, c.timer_enabled);
    // The text is kept as the control reports it, even "abcd", which merely counts as 0 in the
    // comparison.
    EXPECT_EQ(JVLinkVersion, c.version);  // read afresh from the data control
  }
}

TEST_F(SettingsDialogTest, VideoMirrorsStayOffBelow240) {
  Fresh("", "0239");
  ASSERT_TRUE(logic_.FormCreate(*jvlink_));
  // The boxes are greyed at this version, but the handlers are called directly here, so the
  // version rule must hold for the mirrors and not just for the look of the controls.
  logic_.chkOptRViewerClick(true);
  logic_.chkOptRVTimerClick(true);
  EXPECT_FALSE(VideoEnabled);
  EXPECT_FALSE(VideoPollEnabled);
  EXPECT_FALSE(SettingsDialogLogic::PollTimerWanted());
}

TEST_F(SettingsDialogTest, ViewerBoxDrivesThePollBoxAndTimer) {
  ASSERT_TRUE(logic_.FormCreate(*jvlink_));
  logic_.chkOptRViewerClick(true);
  EXPECT_TRUE(VideoEnabled);
  EXPECT_TRUE(logic_.state().chkOptRVTimer_enabled);
  logic_.chkOptRVTimerClick(true);
  // The timer needs both mirrors, the viewer and the poll. Either one alone is not enough, as the
  // last check of this test shows from the other side.
  EXPECT_TRUE(SettingsDialogLogic::PollTimerWanted());
  logic_.chkOptRViewerClick(false);
  EXPECT_FALSE(VideoEnabled);
  // Only the box is greyed. Its setting is kept, so ticking the viewer again can bring the polling
  // back without a second choice.
  EXPECT_FALSE(logic_.state().chkOptRVTimer_enabled);
  EXPECT_TRUE(VideoPollEnabled);  // the poll setting itself stays, only the timer stops
  EXPECT_FALSE(SettingsDialogLogic::PollTimerWanted());
}

TEST_F(SettingsDialogTest, MirrorsFollowTheControls) {
  ASSERT_TRUE(logic_.FormCreate(*jvlink_));
  logic_.chkOptOddsClick(false);
  EXPECT_FALSE(UseOdds);
  // The two radio buttons choose how odds are used, so they are available only while odds count at
  // all.
  EXPECT_FALSE(logic_.state().odds_radios_enabled);
  logic_.chkOptOddsClick(true);
  EXPECT_TRUE(UseOdds);
  EXPECT_TRUE(logic_.state().odds_radios_enabled);
  logic_.rdbOdds2Click();
  // The second radio button stands for "1" in COMP_IDX.ninhyo and for true in this mirror; the
  // first stands for "0" and false.
  EXPECT_TRUE(HitRateMode);
  logic_.rdbOdds1Click();
  EXPECT_FALSE(HitRateMode);
  logic_.chkOptWgtClick(true);
  EXPECT_TRUE(UseBodyWeight);
  logic_.chkOptConClick(true);
  EXPECT_TRUE(UseGoingCorrection);
  logic_.chkOptFukuAltupdClick(true);
  EXPECT_TRUE(SilksAutoFetch);
  logic_.chkOptNewVerClick(true);
  EXPECT_TRUE(CheckUpdateAtStart);
  logic_.rdb_kako2Click();
  EXPECT_EQ(PastRunColourMode, "2");
  logic_.upd_renClick(37);
  EXPECT_EQ(TopTwoRateThreshold, 37);  // the mirror moves with the up-down
  // The up-down works in whole thousandths, so 37 is shown as 0.037.
  EXPECT_EQ(logic_.state().stxtRenRate, "0.037");
}

TEST_F(SettingsDialogTest, ControlsShowTheFileWhenOpened) {
  // These values are written before opening because the state checked below is filled by
  // FormCreate. They mix on and off so that a box wired to the wrong key is likely to show.
  SetIni("COMP_IDX", "oddadd", "1");
  SetIni("COMP_IDX", "ninhyo", "1");
  SetIni("COMP_IDX", "taiadd", "0");
  SetIni("COMP_IDX", "bcdadd", "yes");  // a flag is on only for "1"
  SetIni("FUKU_BMP", "all_tm_upd", "");
  SetIni("WINDOW", "updchk", "1");
  SetIni("DSP_SET", "kako_clr", "1");
  ASSERT_TRUE(logic_.FormCreate(*jvlink_));
  const SettingsDialogState& s = logic_.state();
  EXPECT_TRUE(s.chkOptOdds_checked);
  EXPECT_TRUE(s.odds_radios_enabled);
  EXPECT_TRUE(s.rdbOdds2_checked);
  EXPECT_FALSE(s.chkOptWgt_checked);
  EXPECT_FALSE(s.chkOptCon_checked);
  EXPECT_FALSE(s.chkOptFukuAltupd_checked);
  EXPECT_TRUE(s.chkOptNewVer_checked);
  EXPECT_EQ(s.past_run_colour, 1);
  EXPECT_EQ(s.stxtChFileName, FileDir + "babadif.csv");
  // No error appears although the default table does not exist in this new folder: a name filled
  // in by the dialog is not flagged, while a missing one that the settings already named is.
  EXPECT_EQ(s.lblErr, "");
  EXPECT_EQ(s.stxtTgtOutFld, AppDir + "ptxt/");
}

TEST_F(SettingsDialogTest, PastRunColourValues) {
  // Only "1" and "2" select another colour. Empty, out of range and non-numeric values all show as
  // 0, so a damaged setting still leaves one choice selected.
  const std::pair<const char*, int> cases[] = {{"", 0}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 0}, {"x", 0}};
  for (const auto& [value, shown] : cases) {
    SCOPED_TRACE(value);
    Fresh();
    SetIni("DSP_SET", "kako_clr", value);
    ASSERT_TRUE(logic_.FormCreate(*jvlink_));
    EXPECT_EQ(logic_.state().past_run_colour, shown);
  }
}

TEST_F(SettingsDialogTest, RatesAreClampedShownAndWrittenOnClose) {
  // Rates are kept between 0 and 1000: 1500 becomes 1000, -20 becomes 0, and "abc" reads as 0. The
  // expected mirrors are also what closing must write back.
  struct Case {
    const char* ren;
    const char* fuk;
    int ren_mirror, fuk_mirror;
    const char* ren_text;
    const char* fuk_text;
  } cases[] = {
      {"1500", "5", 1000, 5, "1.000", "0.005"},
      {"-20", "250", 0, 250, "0.000", "0.250"},
      {"abc", "999", 0, 999, "0.000", "0.999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ren);
    Fresh();
    SetIni("DSP_SET", "ren_rate", c.ren);
    SetIni("DSP_SET", "fuk_rate", c.fuk);
    // Starting from 1500 proves that opening assigns the mirror itself, so the rest of the program
    // gets the clamped value too.
    TopTwoRateThreshold = 1500;  // start-up's unclamped value
    ASSERT_TRUE(logic_.FormCreate(*jvlink_));
    EXPECT_EQ(TopTwoRateThreshold, c.ren_mirror);
    EXPECT_EQ(TopThreeRateThreshold, c.fuk_mirror);
    EXPECT_EQ(logic_.state().stxtRenRate, c.ren_text);
    EXPECT_EQ(logic_.state().stxtFukRate, c.fuk_text);
    logic_.btnCloseClick();
    // Closing replaces the text in the file with the clamped number, so "abc" turns into "0" even
    // though no control was touched.
    EXPECT_EQ(ReadSettingString("DSP_SET", "ren_rate"), std::to_string(c.ren_mirror));
    EXPECT_EQ(ReadSettingString("DSP_SET", "fuk_rate"), std::to_string(c.fuk_mirror));
  }
}

TEST(RateThresholdTextTest, FourDigitsShownAsThousandths) {
  // The digits behind the point are padded with zeros to three places, so 5 must give 0.005 and
  // not 0.5. 1000 is the top of the range and the only value here with a 1 before the point.
  const std::pair<int, const char*> cases[] = {{0, "0.000"}, {5, "0.005"},   {50, "0.050"},
                                               {250, "0.250"}, {999, "0.999"}, {1000, "1.000"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(RateThresholdText(value), text) << value;
}

TEST(RateStepTest, AcceleratesWhileHeld) {
  // The values sit on both sides of each bound: 1999 still steps by 1 and 2000 by 10, 6999 still
  // by 10 and 7000 by 100. Nothing beyond that raises the step further, as 60000 shows.
  const std::pair<long long, int> cases[] = {{0, 1}, {1999, 1}, {2000, 10}, {6999, 10}, {7000, 100}, {60000, 100}};
  for (const auto& [held, step] : cases) EXPECT_EQ(RateStepWhileHeld(held), step) << held;
}

TEST(PredictionOptionMessageTest, LinesOfEachOption) {
  // Starts with a line break because it follows directly on the first line, which is the only part
  // that depends on whether the option was switched on or off.
  const std::string common = "\r\n"_sj + "この設定変更により予想印が変わる可能性があります。"_sj + "\r\n" +
                             "※地方重賞予想はこの設定に影響されません。"_sj + "\r\n\r\n" +
                             "中央レースの出馬表を表示している場合には、レース一覧で"_sj + "\r\n";
  // The closing advice depends on the option. For odds it names the odds update; for body weight
  // and going it names fetching the meeting information, as in the text below.
  const std::string odds_last = "当該レースを再指定、またはオッズ更新を行ってください。"_sj;
  const std::string fetch_last = "当該レースを再指定、または開催情報取得をクリックしてください。"_sj;
  EXPECT_EQ(PredictionOptionMessage(PredictionOption::kOdds, true),
            "オッズを予想条件に組み込みました。"_sj + common + odds_last);
  EXPECT_EQ(PredictionOptionMessage(PredictionOption::kOdds, false),
            "オッズを予想条件から外しました。"_sj + common + odds_last);
  EXPECT_EQ(PredictionOptionMessage(PredictionOption::kBodyWeight, true),
            "馬体重を予想条件に組み込みました。"_sj + common + fetch_last);
  EXPECT_EQ(PredictionOptionMessage(PredictionOption::kBodyWeight, false),
            "馬体重を予想条件から外しました。"_sj + common + fetch_last);
  EXPECT_EQ(PredictionOptionMessage(PredictionOption::kGoing, true), "道悪補正を有効にしました。"_sj + common + fetch_last);
  EXPECT_EQ(PredictionOptionMessage(PredictionOption::kGoing, false), "道悪補正を無効にしました。"_sj + common + fetch_last);
}

TEST_F(SettingsDialogTest, LocalTrackTableThatIsMissingIsFlagged) {
  // The blanks around the path must be trimmed before it is shown and before the file is looked
  // for.
  SetIni("CH_DATA", "file", "  /nowhere/babadif.csv ");
  ASSERT_TRUE(logic_.FormCreate(*jvlink_));
  EXPECT_EQ(logic_.state().stxtChFileName, "/nowhere/babadif.csv");
  // The first label says that the table is missing and the second asks the user to choose it
  // again; both are set together and cleared together.
  EXPECT_EQ(logic_.state().lblErr, "下記の地方馬場データがありません"_sj);
  EXPECT_EQ(logic_.state().lblMsg, "地方馬場データを指定し直してください"_sj);

  // The browser starts in FileDir when the named folder is gone, in AppDir when FileDir is gone too.
  EXPECT_EQ(logic_.btnRefStart(), AppDir);
  fs::create_directories(FileDir);
  EXPECT_EQ(logic_.btnRefStart(), FileDir);
  fs::create_directories(root_ / "tables");
  // The setting is changed behind the open dialog. That the next call returns the new path shows
  // that btnRefStart reads the file again instead of relying on the name it loaded, and it
  // refreshes the shown name as well.
  SetIni("CH_DATA", "file", (root_ / "tables" / "mine.csv").string());
  // Only the folder has been created, not mine.csv. An existing folder is enough for the browser
  // to start at the full path.
  EXPECT_EQ(logic_.btnRefStart(), (root_ / "tables" / "mine.csv").string());
  EXPECT_EQ(logic_.state().stxtChFileName, (root_ / "tables" / "mine.csv").string());

  // Choosing a file clears both labels at once, without the dialog being opened again.
  logic_.TrackVariantFileChosen((root_ / "tables" / "other.csv").string());
  EXPECT_EQ(logic_.state().lblErr, "");
  EXPECT_EQ(logic_.state().lblMsg, "");
}

TEST_F(SettingsDialogTest, MarkFolder) {
  // A folder that does not exist falls back to AppDir + "ptxt/".
  SetIni("FILE_OUT", "mkfld", (root_ / "gone").string() + "/");
  ASSERT_TRUE(logic_.FormCreate(*jvlink_));
  // The fallback is given even though ptxt has not been created by this test; its existence is not
  // a condition.
  EXPECT_EQ(MarkDir, AppDir + "ptxt/");
  EXPECT_EQ(logic_.btnTgtMrkRefStart(), AppDir + "ptxt/");

  // An existing folder is used; a chosen folder gets its trailing "/".
  Fresh();
  // Written without the final "/" on purpose, to show that opening adds it both to the mirror and
  // to the file. Code that joins a file name straight onto MarkDir depends on it.
  SetIni("FILE_OUT", "mkfld", (root_ / "marks").string());
  // Must come after Fresh, which empties the root folder, and before FormCreate, which would
  // otherwise fall back to the default.
  fs::create_directories(root_ / "marks");
  ASSERT_TRUE(logic_.FormCreate(*jvlink_));
  EXPECT_EQ(MarkDir, Folder(root_ / "marks"));
  EXPECT_EQ(ReadSettingString("FILE_OUT", "mkfld"), Folder(root_ / "marks"));
  fs::create_directories(root_ / "other");
  logic_.MarkFolderChosen((root_ / "other").string());
  EXPECT_EQ(MarkDir, Folder(root_ / "other"));
  // A choice has to reach three places at once: the mirror, the shown text and the settings file.
  EXPECT_EQ(logic_.state().stxtTgtOutFld, Folder(root_ / "other"));
  EXPECT_EQ(ReadSettingString("FILE_OUT", "mkfld"), Folder(root_ / "other"));
  // This time the folder already ends in "/", the form that a stored value has when it is passed
  // in again.
  logic_.MarkFolderChosen(Folder(root_ / "other"));
  EXPECT_EQ(ReadSettingString("FILE_OUT", "mkfld"), Folder(root_ / "other"));  // no second "/"
}

}  // namespace
}  // namespace kelto
