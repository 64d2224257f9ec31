// The developer load as its tool runs it: the source folder saved so that the program finds it from any
// working folder, a source without hill training, and the settings: none made in a folder without them
// (the program's first start stays one), the file a first start leaves with the start date in such a folder
// when the screen the program opens on is given, the start date in a folder with them, and the settings an
// earlier version left beside a previous-layout store.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "acquire/data_get.h"
#include "acquire/hill_training_add.h"
#include "acquire/settings_file.h"
#include "app/startup.h"
#include "app/window_placement.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/test_files.h"
#include "tests/tools/small_source.h"
#include "tools/developer_load.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

// Works in `folder` while it lives, then goes back.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

class LoadSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kelto_load_source_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "elsewhere");
  }
  void TearDown() override {
    SetClockForTests(nullptr);
    // What a program start-up filled.
    jvlink_.reset();
    ReleaseProgramFolder();
    ResetStandardTimeTables();
    ResetSettingsMirrors();
    ResetComputeSettings();
    ResetWindowHandover();
    ResetFolders();
    fs::remove_all(root_);
  }
  int Run(const DeveloperLoadOptions& options) {
    out_.str("");
    err_.str("");
    return RunDeveloperLoad(options, out_, err_);
  }
  std::string Setting(const std::string& section, const std::string& key) const {
    return IniFile((root_ / "work" / "app" / "kelto2.ini").string()).ReadString(section, key, "?");
  }

  // The program's start-up in `folder` (made when missing, as the program's own folder always is) on a
  // screen of that size, as the main window runs it; its data control stays for the dialogs opened after.
  StartupResult StartUp(const fs::path& folder, const ScreenSize& screen) {
    fs::create_directories(folder);
    jvlink_ = std::make_unique<LocalJVLink>(folder.string() + "/");
    StartupEnvironment env;
    env.program_folder = folder.string();
    env.screen_width = screen.width;
    env.screen_height = screen.height;
    env.jvlink = jvlink_.get();
    env.show_error = [this](const std::string& text) { startup_messages_ += text + "\n"; };
    return RunStartup(env);
  }

  fs::path root_;
  std::ostringstream out_, err_;
  std::unique_ptr<LocalJVLink> jvlink_;
  std::string startup_messages_;
};

TEST_F(LoadSourceTest, TheProgramStartedFromAnotherFolderFindsItsSource) {
  {
    // As the run script does: both folders relative to the folder it works in.
    WorkingFolder work(root_ / "work");
    DeveloperLoadOptions options;
    options.source = fs::relative(test::Small().folder, root_ / "work").string();
    options.program = "app";
    ASSERT_EQ(Run(options), 0) << err_.str();
  }
  // Started from a launcher in another folder: the stand-in of the program folder serves the source.
  WorkingFolder elsewhere(root_ / "elsewhere");
  LocalJVLink jvlink((root_ / "work" / "app").string() + "/");
  EXPECT_EQ(fs::path(jvlink.SourceFolder()), fs::path(test::Small().folder));
  ASSERT_EQ(jvlink.Initialize("KELTO2"), 0);
  int read_count = 0, download_count = 0;
  std::string last_stamp;
  EXPECT_EQ(jvlink.JVOpen("RACE", "19860101000000", JVLink::kOptionSetup, read_count, download_count, last_stamp),
            JVLink::kOk);
  EXPECT_GT(read_count, 0);
  jvlink.JVClose();
}

TEST_F(LoadSourceTest, ASourceWithoutHillTrainingLoadsAsOneWithNothingToRead) {
  const fs::path source = root_ / "src";
  fs::copy(test::Small().folder, source, fs::copy_options::recursive);
  fs::remove_all(source / "SLOP");
  DeveloperLoadOptions options;
  options.source = source.string();
  options.program = (root_ / "work" / "app").string();
  ASSERT_EQ(Run(options), 0) << err_.str();
  EXPECT_NE(out_.str().find("\nhill training: 0 files\n"), std::string::npos) << out_.str();
  EXPECT_TRUE(fs::is_directory(root_ / "work" / "app" / "data" / "RA"));
}

// The day the hill-training addition proposes in the program folder the load left.
std::string ProposedHillTrainingDate() {
  LocalJVLink jvlink(AppDir);
  HcAddForm form(jvlink);
  form.FormCreate();
  return form.dtp_start_date;
}

DateTime FixedToday() { return DateTime{2025, 3, 4, 12, 0, 0}; }

TEST_F(LoadSourceTest, AFreshProgramFolderIsLeftWithoutASettingsFileSoTheProgramMeetsItsFirstStart) {
  SetClockForTests(&FixedToday);
  DeveloperLoadOptions options;
  options.source = test::Small().folder;
  options.program = (root_ / "work" / "app").string();
  options.from = "20240105";
  const int status = Run(options);
  EXPECT_EQ(status, 0) << err_.str();
  EXPECT_FALSE(fs::exists(root_ / "work" / "app" / "kelto2.ini"));
  // The stand-in still finds the source, and the store has its hill training.
  EXPECT_TRUE(fs::exists(root_ / "work" / "app" / LocalJVLink::kSettingsFileName));
  EXPECT_TRUE(fs::exists(root_ / "work" / "app" / "data" / "hcadfin.dat"));
  // As on any first start, the dialogs propose today.
  EXPECT_EQ(ProposedHillTrainingDate(), "20250304");
}

TEST(LoadSourceScreenText, IsWidthByHeightInWholePixels) {
  const struct {
    const char* text;
    int width, height;  // 0 and 0: refused
  } cases[] = {
      {"1600x1000", 1600, 1000}, {"1920x1080", 1920, 1080}, {"640x480", 640, 480},
      {"", 0, 0},                {"1600", 0, 0},            {"1600x", 0, 0},
      {"x1000", 0, 0},           {"0x1000", 0, 0},          {"1600x0", 0, 0},
      {"-1600x1000", 0, 0},      {"1600X1000", 0, 0},       {"1600x1000x24", 0, 0},  // Xvfb's form, with depth
      {"1600.5x1000", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ScreenSize> size = ParseScreenSize(c.text);
    ASSERT_EQ(size.has_value(), c.width > 0);
    if (size) EXPECT_EQ(std::pair(size->width, size->height), std::pair(c.width, c.height));
  }
}

std::string RectText(const WindowRect& r) {
  return IntToStr(r.top) + "," + IntToStr(r.left) + " " + IntToStr(r.width) + "x" + IntToStr(r.height);
}

TEST_F(LoadSourceTest, AFreshFolderLoadedForAScreenStartsWhereAFirstStartThereDoesAndTheDialogsProposeTheDate) {
  SetClockForTests(&FixedToday);
  const std::string window_defaults = "[WINDOW]\r\ntop=\r\nleft=\r\nheight=\r\nwidth=\r\nstate=\r\n\r\n";
  ASSERT_TRUE(DefaultSettingsText().starts_with(window_defaults));
  const std::string other_defaults = DefaultSettingsText().substr(window_defaults.size());
  const struct {
    ScreenSize screen;
    const char* window;  // the design size centred: (height - 680) / 2, (width - 920) / 2
  } cases[] = {
      {{1600, 1000}, "top=160\r\nleft=340\r\nheight=680\r\nwidth=920\r\n"},
      {{1920, 1080}, "top=200\r\nleft=500\r\nheight=680\r\nwidth=920\r\n"},
      {{1366, 768}, "top=44\r\nleft=223\r\nheight=680\r\nwidth=920\r\n"},
  };
  for (const auto& c : cases) {
    const std::string name = IntToStr(c.screen.width) + "x" + IntToStr(c.screen.height);
    SCOPED_TRACE(name);
    const fs::path program = root_ / "work" / ("app_" + name);
    DeveloperLoadOptions options;
    options.source = test::Small().folder;
    options.program = program.string();
    options.from = "20240105";
    options.screen = c.screen;
    ASSERT_EQ(Run(options), 0) << err_.str();
    // The default file, the first start's rectangle as its close saves it, and the date.
    EXPECT_EQ(test::ReadAll(program / "kelto2.ini"),
              "[WINDOW]\r\n" + std::string(c.window) + "state=\r\n\r\n" +
                  ReplaceAll(other_defaults, "\r\nset_start=\r\n", "\r\nset_start=20240105000000\r\n"));

    // The program's own first start on that screen, in an empty folder.
    const StartupResult first = StartUp(root_ / ("first_" + name), c.screen);
    ASSERT_TRUE(first.proceed) << startup_messages_;
    ASSERT_FALSE(first.window_saved);
    const WindowRect first_rect{first.window.top, first.window.left, first.window.height, first.window.width};

    // The start on the loaded folder: the saved rectangle, placed on that screen as the main window places
    // it, is the very same.
    const StartupResult r = StartUp(program, c.screen);
    ASSERT_TRUE(r.proceed) << startup_messages_;
    EXPECT_EQ(startup_messages_, "");
    EXPECT_TRUE(r.window_saved);
    EXPECT_EQ(r.window.state, WindowSettings::kNormal);
    const WindowRect screen_area{0, 0, c.screen.height, c.screen.width};
    const WindowRect placed = PlaceOnScreens(WindowRect{r.window.top, r.window.left, r.window.height, r.window.width},
                                             {screen_area}, FirstStartRect(c.screen.width, c.screen.height));
    EXPECT_EQ(RectText(placed), RectText(first_rect));

    // Both dialogs propose the load's date, not today (2025/03/04); the data dialog still offers its setup.
    DataGetForm data(*jvlink_);
    data.FormCreate();
    EXPECT_EQ(data.start_date, "20240105");
    EXPECT_TRUE(data.rbtn_setup_checked);
    EXPECT_EQ(ProposedHillTrainingDate(), "20240105");
  }
}

TEST_F(LoadSourceTest, TheScreenChangesNothingInAFolderTheProgramHasRunIn) {
  const std::string window = "[WINDOW]\r\ntop=120\r\nleft=200\r\nheight=700\r\nwidth=1000\r\nstate=\r\n\r\n";
  const struct {
    const char* name;
    std::string settings;  // "": none before the load
    bool previous_layouts;
    std::string window_after;
  } cases[] = {
      {"with settings", window + "[UMA_DB]\r\nset_start=\r\n", false, window},
      // The earlier version's file, whose blank rectangle is the program's own rule for such a file.
      {"previous layouts", "", true, "[WINDOW]\r\ntop=\r\nleft=\r\nheight=\r\nwidth=\r\nstate=\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path program = root_ / "work" / (c.previous_layouts ? "previous" : "settings");
    fs::create_directories(program);
    if (!c.settings.empty()) test::WriteAll(program / "kelto2.ini", c.settings);
    DeveloperLoadOptions options;
    options.source = test::Small().folder;
    options.program = program.string();
    options.from = "20240105";
    options.previous_layouts = c.previous_layouts;
    options.screen = ScreenSize{1600, 1000};
    ASSERT_EQ(Run(options), 0) << err_.str();
    EXPECT_TRUE(test::ReadAll(program / "kelto2.ini").starts_with(c.window_after));
    EXPECT_EQ(IniFile((program / "kelto2.ini").string()).ReadString("UMA_DB", "set_start", "?"), "20240105000000");
  }
}

TEST_F(LoadSourceTest, AProgramFolderWithASettingsFileGetsTheDateThereAndKeepsTheRest) {
  const fs::path ini = root_ / "work" / "app" / "kelto2.ini";
  fs::create_directories(ini.parent_path());
  const std::string window = "[WINDOW]\r\ntop=120\r\nleft=200\r\nheight=700\r\nwidth=1000\r\nstate=\r\n\r\n";
  test::WriteAll(ini, window + "[UMA_DB]\r\nlasttime=\r\nset_start=\r\n");
  DeveloperLoadOptions options;
  options.source = test::Small().folder;
  options.program = ini.parent_path().string();
  options.from = "20240105";
  ASSERT_EQ(Run(options), 0) << err_.str();
  EXPECT_EQ(test::ReadAll(ini), window + "[UMA_DB]\r\nlasttime=\r\nset_start=20240105000000\r\n");
  EXPECT_EQ(Setting("UMA_DB", "lasttime"), "");  // the data dialog still offers its setup
  EXPECT_EQ(ProposedHillTrainingDate(), "20240105");  // the date, not today
}

TEST_F(LoadSourceTest, APreviousLayoutStoreGetsTheSettingsTheEarlierVersionLeft) {
  DeveloperLoadOptions options;
  options.source = test::Small().folder;
  options.program = (root_ / "work" / "app").string();
  options.from = "20240105";
  options.previous_layouts = true;
  ASSERT_EQ(Run(options), 0) << err_.str();
  EXPECT_EQ(Setting("FUKU_BMP", "all_tm_upd"), "1");  // the program's default file, not a file of a few keys
  EXPECT_EQ(Setting("UMA_DB", "set_start"), "20240105000000");
  EXPECT_EQ(Setting("UMA_DB", "nfmdt_cv"), "?");  // not there: the next start checks the layouts
  for (const char* key : {"DFF_ltime", "BLD_ltime", "RCE_ltime", "SNP_ltime"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Setting("UMA_DB", key).size(), 14u);  // the conversion's registration goes on from there
  }
}

}  // namespace
}  // namespace kelto
