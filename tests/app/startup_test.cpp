/*
 * Checks what a program start and a close do to the program folder, the settings file and the
 * program's global settings. A test prepares files in a temporary folder, calls RunStartup with an
 * environment whose dialogs are replaced by callbacks, and compares the result, the collected
 * messages, the globals and the bytes on the disk. The order of the start matters and is tested:
 * the folder lock comes before the data control is initialised, that before the settings file is
 * made, and the version check before the check of the store's layout. A start that must end
 * reports proceed as false with a message. The last tests cover the window rectangle, which is
 * saved on maximise and on close.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "acquire/data_conv.h"
#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "platform/fs/folder_lock.h"
#include "platform/ini/ini_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/window_handover.h"
#include "tests/acquire/settings_test_support.h"
#include "tests/common/special_files.h"
#include "tests/common/store_check.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

using test::WriteAll;

// Runs starts on a folder of the test's own, with a local data control and callbacks in place of
// the dialogs. The settings a start fills are globals, so they outlive a single start, and tests
// that start twice see the second one overwrite them.
class StartupTest : public test::SettingsFolderTest {
 protected:
  StartupTest() : SettingsFolderTest("kelto_startup_") {}
  void SetUp() override {
    SettingsFolderTest::SetUp();
    app_ = root_.string() + "/";
    // Emptied first, so that a filled StandardTimeTable after a start shows that this start loaded
    // it.
    ResetStandardTimeTables();
    jvlink_ = std::make_unique<LocalJVLink>(app_);
    env_.program_folder = root_.string();  // without its trailing separator: start-up adds it
    env_.screen_width = 1600;
    env_.screen_height = 1000;
    env_.jvlink = jvlink_.get();
    // Messages pile up over the starts of one test. A test that wants those of one start alone
    // clears the list before it.
    env_.show_error = [this](const std::string& text) { messages_.push_back(text); };
    env_.run_conversion_dialog = [this] { ++conversion_dialogs_; };
  }
  void TearDown() override {
    ResetStandardTimeTables();
    // Gives up the program folder before the base class ends it. The tests start several times
    // without this call in between, so a second start by the same process is not refused.
    ReleaseProgramFolder();
    SettingsFolderTest::TearDown();
  }

  // The names in the program folder, sorted.
  std::vector<std::string> ProgramFolderNames() const {
    std::vector<std::string> names;
    // The iterator gives the folder's own entries without following them, so a link that leads
    // nowhere is listed too.
    for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
    // The order in which a directory is read is unspecified, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string app_;
  std::unique_ptr<LocalJVLink> jvlink_;
  StartupEnvironment env_;
  std::vector<std::string> messages_;
  int conversion_dialogs_ = 0;
};

// The file after a first start: the default lines plus the two keys start-up writes back.
std::string FirstStartFile(const std::string& mark_dir) {
  // The two keys are nfmdt_cv=1 and mkfld. Tests compare this text byte for byte, so the order of
  // sections, the blank lines and the CRLF ends all count, and the Japanese line is in CP932
  // through _sj.
  return "[WINDOW]\r\ntop=\r\nleft=\r\nheight=\r\nwidth=\r\nstate=\r\n\r\n"
         "[COMP_IDX]\r\n" + "#斤量１キロあたりの指数変化(初期値：1.0)"_sj + "\r\n"
         "weight=1.0\r\noddadd=1\r\ntaiadd=1\r\nbcdadd=1\r\n\r\n"
         "[UMA_DB]\r\nmode=\r\ndir=\r\nlasttime=\r\nset_start=\r\n"
         "RCE_start=\r\nRCE_fname=\r\nRCE_tstmp=\r\nRCE_ltime=\r\n"
         "DFF_start=\r\nDFF_fname=\r\nDFF_tstmp=\r\nDFF_ltime=\r\n"
         "SNP_start=\r\nSNP_fname=\r\nSNP_tstmp=\r\nSNP_ltime=\r\n"
         "BLD_start=\r\nBLD_fname=\r\nBLD_tstmp=\r\nBLD_ltime=\r\nnfmdt_cv=1\r\n\r\n"
         "[RACE_FILE]\r\ndir=\r\nfile=\r\nsfile=\r\n\r\n"
         "[FILE_OUT]\r\npdf_dir=\r\npdf_sfile=\r\nshu_dir=\r\nshu_sfile=\r\nmkfld=" + mark_dir + "\r\n\r\n"
         "[RACE_VIEW]\r\nrace_vtr=\r\nvtr_chk=\r\n\r\n"
         "[FUKU_BMP]\r\nall_tm_upd=1\r\n\r\n"
         "[CH_DATA]\r\nfile=\r\n\r\n";
}

TEST_F(StartupTest, FirstStartOnAnEmptyFolder) {
  // These globals get values a fresh program would not have, so the checks further down show that
  // the start resets them.
  OpenCardByKey = true;
  RaceListOpen = true;
  WindowCounter = 7;
  const StartupResult r = RunStartup(env_);
  ASSERT_TRUE(r.proceed);
  EXPECT_TRUE(messages_.empty());

  // Centred at the design size: (1000 - 680) / 2, (1600 - 920) / 2.
  EXPECT_EQ(r.window.top, 160);
  EXPECT_EQ(r.window.left, 340);
  EXPECT_EQ(r.window.height, 680);
  EXPECT_EQ(r.window.width, 920);
  EXPECT_EQ(r.window.state, WindowSettings::kNormal);
  // No settings file was there to give a rectangle, so the centred one is used and marked as not
  // saved.
  EXPECT_FALSE(r.window_saved);

  EXPECT_EQ(AppDir, app_);
  EXPECT_EQ(FileDir, app_ + "file/");
  EXPECT_EQ(DataDir, app_ + "data/");
  EXPECT_EQ(MarkDir, app_ + "ptxt/");
  EXPECT_EQ(Ini(), FirstStartFile(app_ + "ptxt/"));

  EXPECT_TRUE(fs::is_directory(root_ / "file" / "shbdat"));
  EXPECT_TRUE(fs::is_directory(root_ / "ptxt"));
  int kinds = 0;
  for (const char* kind : {"TK", "RA", "SE", "UM", "BN", "BR", "CH", "HR", "KS", "HN", "SK", "CK", "O1",
                           "O2", "O3", "O4", "O5", "O6", "BB", "FK", "WF", "RC", "HY", "SD", "HC"}) {
    EXPECT_TRUE(fs::is_directory(root_ / "data" / kind)) << kind;
    ++kinds;
  }
  EXPECT_EQ(kinds, 25);

  EXPECT_EQ(JVLinkVersion, "0490");
  EXPECT_EQ(UpdateMode, "通常"_sj);
  EXPECT_FALSE(VideoEnabled);
  EXPECT_FALSE(VideoPollEnabled);
  EXPECT_FALSE(CheckUpdateAtStart);
  EXPECT_TRUE(SilksAutoFetch);  // the default file has all_tm_upd=1
  EXPECT_EQ(PastRunColourMode, "0");
  EXPECT_EQ(TopTwoRateThreshold, 0);
  EXPECT_TRUE(r.data_add_item_enabled);
  EXPECT_TRUE(r.record_time_item_enabled);
  EXPECT_FALSE(r.video_poll_running);
  EXPECT_FALSE(OpenCardByKey);
  EXPECT_FALSE(RaceListOpen);
  EXPECT_EQ(WindowCounter, 0);
  EXPECT_FALSE(StandardTimeTable.empty());
  EXPECT_EQ(jvlink_->CallsNamed("Initialize").size(), 1u);
  EXPECT_EQ(conversion_dialogs_, 0);

  // The second start finds the file, reads the layout flag and writes nothing new.
  const std::string before = Ini();
  const StartupResult again = RunStartup(env_);
  ASSERT_TRUE(again.proceed);
  // The file now exists, so its empty values are read instead of centring: top becomes 0, height
  // 560 and width 800, where the first start gave 160, 680 and 920.
  EXPECT_EQ(again.window.top, 0);
  EXPECT_EQ(again.window.height, 560);
  EXPECT_EQ(again.window.width, 800);
  EXPECT_TRUE(again.window_saved);
  EXPECT_EQ(Ini(), before);
}

// 0489 is one below the lowest version accepted and 0490 is the first to pass. The refused start
// gets as far as the settings file, but the layout flag is not in it, and the second start on the
// same folder goes on normally.
TEST_F(StartupTest, DataControlOlderThan490EndsTheProgram) {
  jvlink_->SetLinkVersion("0489");
  const StartupResult r = RunStartup(env_);
  EXPECT_FALSE(r.proceed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "新形式データ対応のKELTO2は、Ver4.9.0以降のJV-Linkが必要です。\r\n"_sj +
                             "メッセージを閉じた後、KELTO2を終了します。\r\n"_sj +
                             "最新のJV-Linkに更新した後、KELTO2を実行してください。"_sj);
  // The layout check after it did not run.
  EXPECT_EQ(Ini().find("nfmdt_cv"), std::string::npos);

  messages_.clear();
  jvlink_->SetLinkVersion("0490");
  EXPECT_TRUE(RunStartup(env_).proceed);
  EXPECT_TRUE(messages_.empty());
}

// The control's error code goes into the message as it came. Neither the settings file nor the
// store folder exists afterwards, so initialising has to stay ahead of the first write.
TEST_F(StartupTest, FailedInitialisationEndsTheProgramBeforeAnythingIsWritten) {
  jvlink_->InjectFault(LocalJVLink::Call::kInitialize, "", -101);
  const StartupResult r = RunStartup(env_);
  EXPECT_FALSE(r.proceed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "JVSetUIPropertiesエラー コード：-101"_sj);
  EXPECT_FALSE(fs::exists(root_ / "kelto2.ini"));
  EXPECT_FALSE(fs::exists(root_ / "data"));
}

// Two KELTO2 on one program folder would share the settings file, the store and every unfinished change of
// it: a start on a folder another live process runs on says so and ends before it writes anything there.
// A kill -9 of the other leaves nothing behind that keeps the next start out.
TEST_F(StartupTest, AStartOnAFolderAnotherProcessRunsOnSaysSoAndWritesNothing) {
  std::optional<FolderLock> held_by_other;  // set in the child's memory only
  // The lock must be held by another process, since a second start within this one is let through.
  // The child reports whether it got the lock, and the test goes on only when it did.
  test::LiveChild other([&] {
    held_by_other = FolderLock::TryTake(root_.string());
    return held_by_other.has_value();
  });
  ASSERT_TRUE(other.ready());
  const StartupResult r = RunStartup(env_);
  EXPECT_FALSE(r.proceed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "KELTO2はこのフォルダで既に実行中です。\r\nフォルダ："_sj + app_ +
                              "\r\nメッセージを閉じた後、KELTO2を終了します。"_sj);
  // The one name in the folder is the lock file, which the child's lock needs. The refused start
  // adds neither settings file nor folders.
  EXPECT_EQ(ProgramFolderNames(), std::vector<std::string>{kFolderLockFileName});
  // The lock is tried before the data control is touched, so a refused start makes no call to it.
  EXPECT_TRUE(jvlink_->CallsNamed("Initialize").empty());

  // The lock ends with the process that held it, although its file stays behind. The next start
  // must therefore judge by the lock and not by the file being there.
  other.Kill();
  messages_.clear();
  EXPECT_TRUE(RunStartup(env_).proceed);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(fs::exists(root_ / "kelto2.ini"));
}

TEST_F(StartupTest, AProgramFolderThatCannotBeLockedEndsTheProgramBeforeAnythingIsWritten) {
  // A directory cannot be opened as a lock file, so the lock fails without any other process being
  // involved. The message has to name the entry, since the user must clear it away.
  fs::create_directories(root_ / kFolderLockFileName);  // a folder where the lock file should be
  const StartupResult r = RunStartup(env_);
  EXPECT_FALSE(r.proceed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(kFolderLockFileName), std::string::npos);
  EXPECT_EQ(ProgramFolderNames(), std::vector<std::string>{kFolderLockFileName});
}

TEST_F(StartupTest, ALockFileThatIsALinkEndsTheProgramAndNothingIsMadeWhereItLeads) {
  // The link leads beside the program folder to a name that does not exist yet. Opening the lock
  // file through the link with leave to create it would make a file there, outside the program's
  // own folder.
  const fs::path made_there = root_.parent_path() / (root_.filename().string() + "_elsewhere.lock");
  fs::create_symlink(made_there, root_ / kFolderLockFileName);
  const StartupResult r = RunStartup(env_);
  EXPECT_FALSE(r.proceed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("リンク"_sj), std::string::npos) << Cp932ToUtf8(messages_[0]);
  EXPECT_NE(messages_[0].find(kFolderLockFileName), std::string::npos);
  // The status of the name itself is asked for, without following links, so even a dangling link
  // left there would count as something made.
  EXPECT_FALSE(fs::exists(fs::symlink_status(made_there)));
  EXPECT_EQ(ProgramFolderNames(), std::vector<std::string>{kFolderLockFileName});
}

// Missing and empty values both give 0, 0, 560 and 800. The state words are compared exactly:
// "max" maximises, while "MAX" is no known word and leaves the window normal.
TEST_F(StartupTest, WindowStateAndRectangleFromTheFile) {
  struct Row {
    const char* window;
    int top, left, height, width;
    WindowSettings::State state;
  } rows[] = {
      {"top=\r\nleft=\r\n", 0, 0, 560, 800, WindowSettings::kNormal},
      {"top=10\r\nleft=20\r\nheight=300\r\nwidth=400\r\nstate=min\r\n", 10, 20, 300, 400, WindowSettings::kMinimized},
      {"state=max\r\n", 0, 0, 560, 800, WindowSettings::kMaximized},
      {"state=MAX\r\n", 0, 0, 560, 800, WindowSettings::kNormal},
  };
  for (const Row& row : rows) {
    // The layout flag is set in the file, so the start does not look at the store and the rows
    // differ in the window section alone.
    WriteIni(std::string("[WINDOW]\r\n") + row.window + "[UMA_DB]\r\nnfmdt_cv=1\r\n");
    const StartupResult r = RunStartup(env_);
    ASSERT_TRUE(r.proceed) << row.window;
    EXPECT_EQ(r.window.top, row.top) << row.window;
    EXPECT_EQ(r.window.left, row.left) << row.window;
    EXPECT_EQ(r.window.height, row.height) << row.window;
    EXPECT_EQ(r.window.width, row.width) << row.window;
    EXPECT_EQ(r.window.state, row.state) << row.window;
  }
}

// Both flags need version 240 and the exact value "1", so "yes" counts as off. The timer runs only
// when video and poll are both on: with one of them off, as in the 0490 rows, it stays off.
TEST_F(StartupTest, VideoFlagsNeedVersion240) {
  struct Row {
    const char* version;
    const char* race_vtr;
    const char* vtr_chk;
    bool video, poll, timer;
  } rows[] = {
      {"0239", "1", "1", false, false, false},
      {"0240", "1", "1", true, true, true},
      {"0490", "1", "", true, false, false},
      {"0490", "", "1", false, true, false},
      {"0490", "yes", "1", false, true, false},
  };
  for (const Row& row : rows) {
    jvlink_->SetLinkVersion(row.version);
    WriteIni(std::string("[UMA_DB]\r\nnfmdt_cv=1\r\n[RACE_VIEW]\r\nrace_vtr=") + row.race_vtr + "\r\nvtr_chk=" +
             row.vtr_chk + "\r\n");
    const StartupResult r = RunStartup(env_);
    // Below 490 the program ends after the mirrors are set.
    EXPECT_EQ(VideoEnabled, row.video) << row.version << row.race_vtr << row.vtr_chk;
    EXPECT_EQ(VideoPollEnabled, row.poll) << row.version << row.race_vtr << row.vtr_chk;
    // The mirrors are compared for each row, but the timer is part of the result, so it is
    // compared only where the start went on.
    if (r.proceed) {
      EXPECT_EQ(r.video_poll_running, row.timer) << row.version << row.race_vtr << row.vtr_chk;
    }
  }
}

TEST_F(StartupTest, MirrorsAndMenuSwitchesFromTheFile) {
  // One file with a value for each mirror: " 2 " loses its blanks, "abc" is no number and gives 0,
  // and an empty all_tm_upd switches fetching off although the default file has it on.
  WriteIni("[WINDOW]\r\nupdchk=1\r\n[UMA_DB]\r\nnfmdt_cv=1\r\nmode=readonly\r\nRCD_cmp=1\r\n"
           "[BABA_DAT]\r\ncp_chu=1\r\ncp_chi=0\r\n[DSP_SET]\r\nkako_clr= 2 \r\nren_rate=1500\r\nfuk_rate=abc\r\n"
           "[FUKU_BMP]\r\nall_tm_upd=\r\n");
  const StartupResult r = RunStartup(env_);
  ASSERT_TRUE(r.proceed);
  EXPECT_TRUE(CheckUpdateAtStart);
  EXPECT_EQ(UpdateMode, "禁止"_sj);
  EXPECT_FALSE(r.data_add_item_enabled);
  EXPECT_FALSE(r.record_time_item_enabled);
  EXPECT_TRUE(ClassFigureCentral);
  EXPECT_FALSE(ClassFigureLocal);
  EXPECT_EQ(PastRunColourMode, "2");
  EXPECT_EQ(TopTwoRateThreshold, 1500);  // taken as it is until the settings dialog clamps it
  EXPECT_EQ(TopThreeRateThreshold, 0);
  EXPECT_FALSE(SilksAutoFetch);

  // The mode word is compared exactly, so READONLY leaves updates allowed. The key updchk is gone
  // from this file, and CheckUpdateAtStart falls back to false instead of keeping the value of the
  // start before.
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\nmode=READONLY\r\n");
  const StartupResult r2 = RunStartup(env_);
  EXPECT_EQ(UpdateMode, "通常"_sj);
  EXPECT_TRUE(r2.data_add_item_enabled);
  EXPECT_FALSE(CheckUpdateAtStart);
}

// An existing folder is kept and gets its trailing separator, in MarkDir and in the file. A folder
// that is missing is not made: ptxt takes its place, and the file's value is replaced by it. The
// other lines stay as they were.
TEST_F(StartupTest, MarkFolderIsChosenAndWrittenBack) {
  fs::create_directories(root_ / "marks");
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\n[FILE_OUT]\r\nmkfld=" + app_ + "marks\r\n");
  ASSERT_TRUE(RunStartup(env_).proceed);
  EXPECT_EQ(MarkDir, app_ + "marks/");
  EXPECT_EQ(Ini(), "[UMA_DB]\r\nnfmdt_cv=1\r\n[FILE_OUT]\r\nmkfld=" + app_ + "marks/\r\n");

  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\n[FILE_OUT]\r\nmkfld=" + app_ + "gone/\r\n");
  ASSERT_TRUE(RunStartup(env_).proceed);
  EXPECT_EQ(MarkDir, app_ + "ptxt/");
  EXPECT_EQ(Ini(), "[UMA_DB]\r\nnfmdt_cv=1\r\n[FILE_OUT]\r\nmkfld=" + app_ + "ptxt/\r\n");
}

TEST_F(StartupTest, DataFolderFromTheFileIsUsedWhenItExistsAndNeverWrittenBack) {
  fs::create_directories(root_ / "store");
  const std::string ini = "[UMA_DB]\r\nnfmdt_cv=1\r\ndir=" + app_ + "store\r\n";
  WriteIni(ini);
  ASSERT_TRUE(RunStartup(env_).proceed);
  EXPECT_EQ(DataDir, app_ + "store/");
  EXPECT_TRUE(fs::is_directory(root_ / "store" / "HC"));
  EXPECT_FALSE(fs::exists(root_ / "data"));
  // The value in the file still lacks the separator that DataDir has, which shows it was not
  // written back. Only the beginning is compared, so lines added after it do not matter.
  EXPECT_EQ(Ini().substr(0, ini.size()), ini);

  // A store folder that does not exist is not created. The start uses data/ for this run and makes
  // the kind folders there.
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\ndir=" + app_ + "missing/\r\n");
  ASSERT_TRUE(RunStartup(env_).proceed);
  EXPECT_EQ(DataDir, app_ + "data/");
  EXPECT_TRUE(fs::is_directory(root_ / "data" / "TK"));
  EXPECT_TRUE(fs::is_directory(root_ / "data" / "HC"));
  EXPECT_FALSE(fs::exists(root_ / "missing"));
}

// The set stands under HC_old and there is no HC holding files, so the start moves it back to its
// place. The time in hcadfin.dat belongs to that earlier set and must stay with it.
TEST_F(StartupTest, HillTrainingThatAKilledAdditionLeftAsideIsPutBack) {
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\n");
  const fs::path data = root_ / "data";
  WriteAll(data / "HC_old" / "2023" / "HC202312A.dat", std::string(56, '1') + "\r\n");
  WriteAll(data / "hcadfin.dat", "2023.12.02 08:00\r\n");
  ASSERT_TRUE(RunStartup(env_).proceed);
  EXPECT_FALSE(fs::exists(data / "HC_old"));
  EXPECT_EQ(test::ReadAll(data / "HC" / "2023" / "HC202312A.dat"), std::string(56, '1') + "\r\n");
  EXPECT_EQ(test::ReadAll(data / "hcadfin.dat"), "2023.12.02 08:00\r\n");
}

// What a user met: the staging folder of the hill training a link to a folder of theirs, a time pending, and
// another time a pending file over its size. The start goes on, the linked folder is untouched, and a damaged
// pending time is said once.
TEST_F(StartupTest, AStartPutsRightAKilledHillTrainingSwapWithoutTouchingALinkedFolderOrRefusingADamagedTime) {
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\n");
  const fs::path data = root_ / "data";
  WriteAll(root_ / "photos" / "photo.jpg", "jpeg");
  WriteAll(root_ / "photos" / "notes" / "note.txt", "note");
  WriteAll(data / "HC" / "2023" / "HC202312A.dat", std::string(56, '1') + "\r\n");
  WriteAll(data / "hcadfin.dat", "2023.12.02 08:00\r\n");
  // The pending time belongs to a set that never took its place. It has to go while hcadfin.dat
  // keeps the earlier time, or the store would claim newer hill training than HC holds.
  WriteAll(data / "hcadfin.new", "2024.02.01 09:30\r\n");
  // Deleting HC_new with its contents through the link would empty the user's photos folder. The
  // start must remove the link itself and leave what it leads to.
  fs::create_symlink(root_ / "photos", data / "HC_new");
  // The second start finds nothing left to repair and must give the same result without a message.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_TRUE(RunStartup(env_).proceed);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(test::ReadAll(root_ / "photos" / "photo.jpg"), "jpeg");
    EXPECT_EQ(test::ReadAll(root_ / "photos" / "notes" / "note.txt"), "note");
    EXPECT_FALSE(fs::exists(fs::symlink_status(data / "HC_new")));
    EXPECT_FALSE(fs::exists(data / "hcadfin.new"));
    EXPECT_EQ(test::ReadAll(data / "hcadfin.dat"), "2023.12.02 08:00\r\n");
    EXPECT_EQ(test::ReadAll(data / "HC" / "2023" / "HC202312A.dat"), std::string(56, '1') + "\r\n");
  }

  // 102 bytes stand where a time such as "2024.02.01 09:30" with its line end takes 18. The start
  // names the file, drops the pending time and keeps the current one.
  WriteAll(data / "hcadfin.new", std::string(100, '9') + "\r\n");
  ASSERT_TRUE(RunStartup(env_).proceed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("hcadfin.new"), std::string::npos);
  EXPECT_EQ(test::ReadAll(data / "hcadfin.dat"), "2023.12.02 08:00\r\n");
  ASSERT_TRUE(RunStartup(env_).proceed);
  // The list was not cleared, so a size still at 1 means that this start added no message.
  EXPECT_EQ(messages_.size(), 1u);
}

// A full rebuild of the track variants killed between its renames: the start puts the earlier set back, so
// no race reads "********" until the user rebuilds by hand.
TEST_F(StartupTest, TrackVariantsThatAKilledRebuildLeftAsideArePutBack) {
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\n");
  const fs::path data = root_ / "data";
  // The earlier set is filled with 1 and the new one with 2, so the content of BB afterwards shows
  // which of them was put in place.
  const std::string line = "2023052105" + std::string(96, '1') + "\r\n";
  WriteAll(data / "BB_old" / "2023" / "BB2023B.dat", line);
  WriteAll(data / "BB_new" / "2023" / "BB2023B.dat", "2023052105" + std::string(96, '2') + "\r\n");
  WriteAll(data / "BB_new.swap", "BB\r\n");
  ASSERT_TRUE(RunStartup(env_).proceed);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(test::ReadAll(data / "BB" / "2023" / "BB2023B.dat"), line);
  // Both set folders and the swap marker must be gone, or a later start would take the swap for
  // one still unfinished.
  for (const char* gone : {"BB_old", "BB_new", "BB_new.swap"}) EXPECT_FALSE(fs::exists(data / gone)) << gone;
}

// A swap to undo whose earlier set cannot go back: files stand where it goes. Neither set is removed on a
// guess; every start says so for each set, goes on, and leaves every folder and file as it was.
TEST_F(StartupTest, ASwapThatCannotBeUndoneWithoutRemovingFilesIsSaidAtEveryStartAndLeftAsItStands) {
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\n");
  const fs::path data = root_ / "data";
  // The digits tell the sets apart: 1 is the earlier set, 2 the new one, and 3 the files standing
  // in the place the earlier set should return to. The track variants below are laid out the same
  // way.
  WriteAll(data / "HC_old" / "2023" / "HC202312A.dat", std::string(56, '1') + "\r\n");
  WriteAll(data / "HC_new" / "2024" / "HC202401A.dat", std::string(56, '2') + "\r\n");
  WriteAll(data / "HC" / "2024" / "HC202401A.dat", std::string(56, '3') + "\r\n");
  WriteAll(data / "hcadfin.dat", "2023.12.02 08:00\r\n");
  WriteAll(data / "hcadfin.new", "2024.02.01 09:30\r\n");
  WriteAll(data / "BB_old" / "2023" / "BB2023B.dat", "2023052105" + std::string(96, '1') + "\r\n");
  WriteAll(data / "BB_new" / "2023" / "BB2023B.dat", "2023052105" + std::string(96, '2') + "\r\n");
  WriteAll(data / "BB" / "2023" / "BB2023B.dat", "2023052105" + std::string(96, '3') + "\r\n");
  WriteAll(data / "BB_new.swap", "BB\r\n");
  const std::vector<std::string> names = {"HC", "hcadfin.", "BB"};
  // The picture is limited to the entries of the two swaps, because a start also makes the folders
  // of other kinds, and those would show up as differences.
  const test::FileMap before = test::TakeEntries(data.string(), names);
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    messages_.clear();
    ASSERT_TRUE(RunStartup(env_).proceed);
    // One message for each swap, hill training first. The list is cleared before the start, so two
    // messages in both rounds mean that the second start repeats them.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_NE(messages_[0].find((data / "HC_old").string()), std::string::npos) << Cp932ToUtf8(messages_[0]);
    EXPECT_NE(messages_[1].find((data / "BB_old").string()), std::string::npos) << Cp932ToUtf8(messages_[1]);
    EXPECT_EQ(test::TakeEntries(data.string(), names), before);
  }
}

TEST_F(StartupTest, StoreInThePreviousLayoutsNeedsTheConversion) {
  // A .dat file under UM without the layout flag is enough for the store to count as one in the
  // previous layout. The fixture's dialog only counts its calls, so the conversion stays undone
  // and the start ends with a second message.
  WriteAll(root_ / "data" / "UM" / "2019" / "UM2019001.dat", "x");
  WriteIni("[UMA_DB]\r\n");
  const StartupResult r = RunStartup(env_);
  EXPECT_FALSE(r.proceed);
  EXPECT_EQ(conversion_dialogs_, 1);
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[0], "このバージョンのKELTO2は新形式データ対応です。\r\n"_sj +
                             "新形式データへの変換が完了していないため、変換処理を行う画面を開きます。"_sj);
  EXPECT_EQ(messages_[1], "新形式データの変換が完了していないため、KELTO2を終了します。\r\n"_sj +
                             "KELTO2を再び実行して、データ変換の画面で処理を完了してください。"_sj);

  // A dialog that completes the conversion lets the program go on; the flag is written at the next start.
  messages_.clear();
  // Stands for a completed conversion: the old file is gone and ConversionDone is set. The start
  // then goes on after the opening notice alone, which is why one message is expected below.
  env_.run_conversion_dialog = [this] {
    ++conversion_dialogs_;
    fs::remove(root_ / "data" / "UM" / "2019" / "UM2019001.dat");
    ConversionDone = true;
  };
  EXPECT_TRUE(RunStartup(env_).proceed);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(Ini().find("nfmdt_cv=1"), std::string::npos);
  EXPECT_TRUE(RunStartup(env_).proceed);
  EXPECT_NE(Ini().find("nfmdt_cv=1"), std::string::npos);

  // With the flag set the store is not looked at.
  WriteAll(root_ / "data" / "HN" / "HN12345.dat", "x");
  // The starts above have already counted dialogs, so the counter is set back before the check
  // that none opens.
  conversion_dialogs_ = 0;
  EXPECT_TRUE(RunStartup(env_).proceed);
  EXPECT_EQ(conversion_dialogs_, 0);
}

TEST_F(StartupTest, TheConversionDialogsRunConvertsThePreviousStoreAndTheNextStartWritesTheFlag) {
  const fs::path old_file = root_ / "data" / "UM" / "2019" / "UM2019104.dat";
  // The old record is 10 digits, 1563 blanks and a line end, 1575 bytes in all. The converted file
  // ends in .datn and has 1607 bytes, 32 more.
  WriteAll(old_file, "2019104321" + std::string(1563, ' ') + "\r\n");
  WriteIni("[UMA_DB]\r\nRCE_ltime=20240101000000\r\nDFF_ltime=20240101000000\r\n"
           "BLD_ltime=20240101000000\r\nSNP_ltime=20240101000000\r\n");
  std::vector<std::string> log;
  env_.run_conversion_dialog = [&] {
    DataConvForm form(*jvlink_);
    // The form's messages go into the same list as those of the start, so the single message
    // expected later also shows that the conversion raised none of its own.
    form.outside.message = [this](const std::string& text, MessageIcon) { messages_.push_back(text); };
    form.btnExecClick();
    // Copied out here because the form is gone when the callback returns, while the log is checked
    // after the start.
    log = form.mem_Msg;
  };
  EXPECT_TRUE(RunStartup(env_).proceed);
  ASSERT_EQ(messages_.size(), 1u);  // the notice that the dialog opens
  EXPECT_NE(std::find(log.begin(), log.end(), "＞ 競争馬データを変換 (ファイル数:1)"_sj), log.end());
  EXPECT_FALSE(fs::exists(old_file));
  EXPECT_EQ(test::ReadAll(root_ / "data" / "UM" / "2019" / "UM2019104.datn").size(), 1607u);
  EXPECT_TRUE(RunStartup(env_).proceed);
  EXPECT_NE(Ini().find("nfmdt_cv=1"), std::string::npos);
}

TEST_F(StartupTest, FolderThatCannotBeCreatedEndsTheProgram) {
  // A plain file takes the name of a folder the start must create, so the creation fails and the
  // message has to name it.
  WriteAll(root_ / "file", "a file where the folder should be");
  const StartupResult r = RunStartup(env_);
  EXPECT_FALSE(r.proceed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("file"), std::string::npos);
}

// ---- the window's rectangle on maximise and on close ----------------------------------------------------

// A dir value with a NUL byte after the name of an existing folder once made that folder the store: the
// value is no value, so the store is the default one.
TEST_F(StartupTest, ADataFolderValueHoldingANulIsNoValue) {
  fs::create_directories(root_ / "store");
  // The NUL is added as a string of length one, since a literal holding it would be cut there. A
  // path passed on as a C string would end at "store", a folder that exists, and so would be
  // accepted.
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\ndir=" + app_ + "store" + std::string(1, '\0') + "/elsewhere/\r\n");
  ASSERT_TRUE(RunStartup(env_).proceed);
  EXPECT_EQ(DataDir, app_ + "data/");
  EXPECT_FALSE(fs::exists(root_ / "store" / "SE"));
}

// A settings file too large to be one: the start says so once, goes on with the defaults, and writes
// nothing over the file.
TEST_F(StartupTest, ASettingsFileTooLargeIsReportedAndLeftAsItIs) {
  fs::create_directories(root_ / "store");
  // The values before the padding differ from the defaults on purpose: had the file been read, top
  // would be 100, the state maximised and the store folder store/. The loop then adds comment
  // lines of 101 bytes until the size passes the limit.
  std::string ini = "[WINDOW]\r\ntop=100\r\nstate=max\r\n[UMA_DB]\r\nnfmdt_cv=1\r\ndir=" + app_ + "store\r\n";
  while (ini.size() <= IniFile::kMaxBytes) ini += "#" + std::string(98, '-') + "\r\n";
  WriteIni(ini);
  const StartupResult result = RunStartup(env_);
  ASSERT_TRUE(result.proceed);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("大きすぎる"_sj), std::string::npos);
  EXPECT_EQ(result.window.top, 0);
  EXPECT_EQ(result.window.state, WindowSettings::kNormal);
  EXPECT_EQ(DataDir, app_ + "data/");
  EXPECT_EQ(MarkDir, app_ + "ptxt/");
  EXPECT_EQ(Ini(), ini);
}

// Temporary files that writes of a killed run left in the store are gone after the start.
TEST_F(StartupTest, StaleTemporaryFilesInTheStoreAreRemoved) {
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\n");
  // The leftover has a leading dot and a .tmp ending after the store file's name. The finished
  // file beside it, whose name is contained in the leftover's, must survive the clean-up.
  WriteAll(root_ / "data" / "SD" / "2023" / "10" / ".SD2023100807.datn.tmp999999999_248", "x");
  WriteAll(root_ / "data" / "SD" / "2023" / "10" / "SD2023100807.datn", "x");
  ASSERT_TRUE(RunStartup(env_).proceed);
  EXPECT_FALSE(fs::exists(root_ / "data" / "SD" / "2023" / "10" / ".SD2023100807.datn.tmp999999999_248"));
  EXPECT_TRUE(fs::exists(root_ / "data" / "SD" / "2023" / "10" / "SD2023100807.datn"));
}

// Uses the start-up fixture under a suite name of its own. These tests call the closing code
// directly and run no start.
class ShutdownTest : public StartupTest {};

// The rectangle is written unless the window is maximised, because a maximised window's rectangle
// is not the one to restore. For the state, minimised wins over maximised: with both set, 1, 2, 3
// and 4 stay in the file and the state becomes min.
TEST_F(ShutdownTest, StateAndRectangleWrittenOnClose) {
  struct Row {
    bool minimized, maximized;
    const char* expected;
  } rows[] = {
      {false, false, "[WINDOW]\r\ntop=11\r\nleft=22\r\nheight=333\r\nwidth=444\r\nstate=\r\n"},
      {false, true, "[WINDOW]\r\ntop=1\r\nleft=2\r\nheight=3\r\nwidth=4\r\nstate=max\r\n"},
      {true, false, "[WINDOW]\r\ntop=11\r\nleft=22\r\nheight=333\r\nwidth=444\r\nstate=min\r\n"},
      {true, true, "[WINDOW]\r\ntop=1\r\nleft=2\r\nheight=3\r\nwidth=4\r\nstate=min\r\n"},
  };
  // No start has run, so the folders, and with them the settings file's path, are set by hand
  // first.
  SetFolders(root_.string());
  for (const Row& row : rows) {
    WriteIni("[WINDOW]\r\ntop=1\r\nleft=2\r\nheight=3\r\nwidth=4\r\nstate=\r\n");
    SaveWindowStateOnClose(row.minimized, row.maximized, WindowRect{11, 22, 333, 444});
    EXPECT_EQ(Ini(), row.expected) << row.minimized << row.maximized;
  }
}

TEST_F(ShutdownTest, LastNormalRectangleIsKeptAndSavedOnMaximise) {
  SetFolders(root_.string());
  NormalRectKeeper keeper;
  keeper.BeforeResize(true, WindowRect{100, 200, 500, 700});
  keeper.BeforeResize(false, WindowRect{0, 0, 1000, 1600});  // maximised: not a normal rectangle
  keeper.BeforeResize(true, WindowRect{-8, -8, 1016, 1616});  // the maximised frame's offset
  // A left edge of -8 is enough to have the rectangle refused, even with top at 5. The one at -7,
  // -7 further down is accepted, so the border lies between the two.
  keeper.BeforeResize(true, WindowRect{5, -8, 10, 10});
  EXPECT_EQ(keeper.last_normal().top, 100);
  EXPECT_EQ(keeper.last_normal().width, 700);
  keeper.BeforeResize(true, WindowRect{-7, -7, 400, 600});
  EXPECT_EQ(keeper.last_normal().top, -7);

  WriteIni("[WINDOW]\r\ntop=\r\nleft=\r\nheight=\r\nwidth=\r\nstate=\r\n");
  // Writes the kept rectangle and leaves the state alone. The close that follows adds state=max
  // and keeps this rectangle, so the file holds the size to go back to and not 1000 by 1600.
  keeper.SaveOnMaximize();
  EXPECT_EQ(Ini(), "[WINDOW]\r\ntop=-7\r\nleft=-7\r\nheight=400\r\nwidth=600\r\nstate=\r\n");
  SaveWindowStateOnClose(false, true, WindowRect{0, 0, 1000, 1600});
  EXPECT_EQ(Ini(), "[WINDOW]\r\ntop=-7\r\nleft=-7\r\nheight=400\r\nwidth=600\r\nstate=max\r\n");
}

}  // namespace
}  // namespace kelto
