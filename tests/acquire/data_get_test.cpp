// The download dialog's runs over a small hand-made source served by the data control's stand-in:
// setup and usual mode, resume points, cancels at file boundaries, damaged and failing files, open
// results, the download wait, the start-date filter and the completion writes.
#include "acquire/data_get.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tests/acquire/data_get_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

using namespace kelto::test;  // the download records and fixture

// Splits the date into the year and month-day parts that the RA lookup takes, so 20240106 becomes
// 2024 and 0106. The course is fixed at 06, which means a record stored for another course would
// not be found here.
bool RaceStored(std::string_view ymd, std::string_view race = "01") {
  return !FindRARecord(ymd.substr(0, 4), ymd.substr(4, 4), "06", race).empty();
}

// One message box the dialog asked for. Messages are kept in the order shown, so a test can tell
// the specific error from the general closing message that follows it.
struct Shown {
  std::string text;
  MessageIcon icon;
};

// The source, one file per line of the manifest:
//   DIFN  D1 20240105000000  jockey 01001, a final race of 20230105 (before the start date)
//   BLDN  B1 20240105000000  jockey 01002
//   RACE  R1 20240106120000  races 20240106 R1 and R2, final
//         R2 20240113120000  race 20240113 R1, final
//         R3 20240120120000  race 20240120 R1, final
//   SNPN  S1 20240121000000  jockey 01003
//         S2 20240122000000  a kind the download does not store
// The control's clock is 20240201000000; the setup's start date 20240101.
class DataGetTest : public test::DownloadFolderTest {
 protected:
  DataGetTest() : DownloadFolderTest("kelto_dataget_") {}
  void SetUp() override {
    DownloadFolderTest::SetUp();
    // D1 mixes a master with an old race on purpose: the jockey must be stored whatever its date,
    // while the race of 20230105 must be kept out by the start date 20240101.
    AddFile("DIFN", "D1", "20240105000000", JockeyRecord("01001") + RaceRecord("7", "20230105"));
    AddFile("BLDN", "B1", "20240105000000", JockeyRecord("01002"));
    AddFile("RACE", "R1", "20240106120000", RaceRecord("7", "20240106", "01") + RaceRecord("7", "20240106", "02"));
    AddFile("RACE", "R2", "20240113120000", RaceRecord("7", "20240113"));
    AddFile("RACE", "R3", "20240120120000", RaceRecord("7", "20240120"));
    AddFile("SNPN", "S1", "20240121000000", JockeyRecord("01003"));
    // S2 stores nothing, yet it is still a file of the request. It brings the SNPN row's count to
    // 2 and moves SNP_ltime on to 20240122000000, one day past S1.
    AddFile("SNPN", "S2", "20240122000000", Record("ZZ", {}) + Record("ZZ", {}));
  }
  void TearDown() override {
    // The dialog was built on *link_, so it is destroyed before the base fixture takes its own
    // state down.
    form_.reset();
    DownloadFolderTest::TearDown();
  }

  // A fresh dialog, as the menu item makes one, with hooks that record what it shows. A setup gets the
  // start date given ("" keeps the one the dialog chose).
  DataGetForm& Open(const std::string& start_date = "20240101") {
    // Replacing form_ destroys the previous dialog, so a reference returned by an earlier call
    // must not be used after this one. Settings, store and control carry over, which is how the
    // tests play a user closing and reopening the dialog.
    form_ = std::make_unique<DataGetForm>(*link_);
    DataGetForm& f = *form_;
    // The hooks are set before FormCreate so that nothing shown while the dialog opens is missed.
    f.outside.message = [this](const std::string& text, MessageIcon icon) { shown_.push_back({text, icon}); };
    // The tests act as the user from inside this hook: on_pump_ looks at the rows or the current
    // file name and clicks cancel at the chosen moment. It stays set across dialogs until a test
    // clears it, so a later run is cancelled as well unless on_pump_ is set to nullptr first.
    f.outside.pump = [this] {
      ++pumps_;
      if (on_pump_) on_pump_(*form_);
    };
    f.outside.pause = [this] {
      ++pauses_;
      if (on_pause_) on_pause_(*form_);
    };
    f.outside.enable_main_menu = [this](bool enable) { menu_calls_.push_back(enable); };
    f.outside.refresh_race_list = [this] { ++refreshes_; };
    f.outside.disable_record_time_item = [this] { ++record_time_greyed_; };
    f.FormCreate();
    // The date is applied after FormCreate, since that call picks the mode and a date of its own.
    // In usual mode the argument is ignored.
    if (!start_date.empty() && f.rbtn_setup_checked) f.start_date = start_date;
    return f;
  }

  // Clears the earlier messages, so shown_[0] is the first message of this run. The other records,
  // such as pauses_, refreshes_ and menu_calls_, keep adding up over the whole test.
  void Run() {
    shown_.clear();
    form_->btnDataAddClick();
  }

  std::string Ini(const std::string& key) const { return ReadSettingString("UMA_DB", key); }
  void SetIni(const std::string& key, const std::string& value) { WriteSettingString("UMA_DB", key, value); }
  std::string LastMessage() const { return shown_.empty() ? "" : shown_.back().text; }

  // The statuses in row order: 0 DIFN, 1 BLDN, 2 RACE, 3 SNPN, and last the track step.
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (const DataGetRow& row : form_->rows) out.push_back(row.status);
    return out;
  }

  // Counts the calls in the control's log, which covers all runs on this link since the log was
  // last cleared. A test that wants one run's calls clears the log before it.
  int Calls(const char* name) const { return static_cast<int>(link_->CallsNamed(name).size()); }

  // Brings the settings and the store to the state after a finished setup, so that the next Open
  // comes up in usual mode. It goes through Open and so replaces form_. A failed ASSERT in here
  // ends only this helper, not the test that called it.
  void RunCompleteSetup() {
    Open();
    Run();
    ASSERT_EQ(LastMessage(), "セットアップ処理が完了しました"_sj);
  }

  std::unique_ptr<DataGetForm> form_;
  std::vector<Shown> shown_;
  // Optional actions of a test, run from the pump and pause hooks with the current dialog; when
  // empty, the hooks only count.
  std::function<void(DataGetForm&)> on_pump_;
  std::function<void(DataGetForm&)> on_pause_;
  int pumps_ = 0;
  int pauses_ = 0;
  std::vector<bool> menu_calls_;
  int refreshes_ = 0;
  int record_time_greyed_ = 0;
};

const std::string kRegistered = "登録済"_sj;
const std::string kBefore = "登録前"_sj;
const std::string kCancelled = "中断"_sj;

// ---- opening --------------------------------------------------------------------------------------------------

TEST_F(DataGetTest, FirstOpeningOffersOnlyTheSetupFromToday) {
  DataGetForm& f = Open();
  EXPECT_TRUE(f.rbtn_setup_checked);
  EXPECT_FALSE(f.rbtn_usual_enabled);
  EXPECT_FALSE(f.mnuLockOff_enabled);
  EXPECT_TRUE(f.dtp_start_date_enabled);
  EXPECT_FALSE(f.btnCancel_enabled);
  // Built without the Open helper, because that would overwrite start_date with 20240101 and hide
  // the date the dialog chose. The reference f is dead from here on.
  form_ = std::make_unique<DataGetForm>(*link_);
  form_->FormCreate();
  EXPECT_EQ(form_->start_date, DateToYmd(Now()));
  for (const DataGetRow& row : form_->rows) EXPECT_EQ(row.status, kBefore);
}

// An empty lasttime marks the setup as unfinished, so the dialog offers the setup again. Its date
// is the first eight digits of RCE_start: 20231215000000 gives 20231215.
TEST_F(DataGetTest, OpeningAfterAnInterruptedSetupTakesTheRaceStartDate) {
  SetIni("set_start", "19860101000000");
  SetIni("RCE_start", "20231215000000");
  form_ = std::make_unique<DataGetForm>(*link_);
  form_->FormCreate();
  EXPECT_TRUE(form_->rbtn_setup_checked);
  EXPECT_EQ(form_->start_date, "20231215");
  // Without a race start the setup's own start counts.
  SetIni("RCE_start", "");
  form_->FormCreate();
  EXPECT_EQ(form_->start_date, "19860101");
}

TEST_F(DataGetTest, LockOffTogglesTheSetupInUsualMode) {
  // A filled lasttime is enough to open the dialog in usual mode; no store data is needed for
  // that.
  SetIni("lasttime", "20240105000000");
  DataGetForm& f = Open();
  ASSERT_TRUE(f.rbtn_usual_checked);
  EXPECT_FALSE(f.rbtn_setup_enabled);
  EXPECT_FALSE(f.dtp_start_date_enabled);
  f.mnuLockOffClick();
  EXPECT_TRUE(f.rbtn_setup_enabled);
  f.rbtn_setupClick();
  EXPECT_TRUE(f.rbtn_setup_checked);
  EXPECT_TRUE(f.dtp_start_date_enabled);
  // The second click locks the setup again. As the setup was the chosen mode, the choice must also
  // fall back to the usual mode and the date field must be disabled with it.
  f.mnuLockOffClick();
  EXPECT_FALSE(f.rbtn_setup_enabled);
  EXPECT_TRUE(f.rbtn_usual_checked);
  EXPECT_FALSE(f.dtp_start_date_enabled);
}

TEST_F(DataGetTest, EveryRunEndsWithTheLockOffItemEnabled) {
  // A re-setup chosen through the lock-off item and cancelled: the item is usable again, and unchecking it
  // brings the usual mode back without reopening the dialog.
  RunCompleteSetup();
  DataGetForm& f = Open();
  f.mnuLockOffClick();
  f.rbtn_setupClick();
  ASSERT_TRUE(f.rbtn_setup_checked);
  // Cancels at the first pump of the run. The hook is left in place, and the first setup at the
  // end of this test relies on it to be cancelled too.
  on_pump_ = [](DataGetForm& form) { form.btnCancelClick(); };
  Run();
  EXPECT_EQ(LastMessage(), "キャンセルされたため、処理を中断しました"_sj);
  EXPECT_FALSE(f.rbtn_usual_enabled);
  EXPECT_TRUE(f.mnuLockOff_enabled);
  EXPECT_TRUE(f.mnuLockOff_checked);
  f.mnuLockOffClick();
  EXPECT_FALSE(f.mnuLockOff_checked);
  EXPECT_TRUE(f.rbtn_usual_enabled);
  EXPECT_TRUE(f.rbtn_usual_checked);
  EXPECT_FALSE(f.rbtn_setup_enabled);

  // A first setup that was cancelled ends the same way.
  SetIni("lasttime", "");
  // With lasttime emptied the dialog treats this as a first setup, although the store was filled
  // earlier in the test.
  DataGetForm& first = Open();
  ASSERT_TRUE(first.rbtn_setup_checked);
  Run();
  EXPECT_EQ(LastMessage(), "キャンセルされたため、処理を中断しました"_sj);
  EXPECT_TRUE(first.mnuLockOff_enabled);
}

// ---- a complete setup and the usual runs after it -------------------------------------------------------------

TEST_F(DataGetTest, SetupFillsTheStoreAndWritesTheCompletionKeys) {
  DataGetForm& f = Open();
  Run();
  EXPECT_EQ(LastMessage(), "セットアップ処理が完了しました"_sj);
  EXPECT_EQ(shown_.back().icon, MessageIcon::kInformation);
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_EQ(Statuses(), std::vector<std::string>(5, kRegistered));
  for (const DataGetRow& row : f.rows) EXPECT_EQ(row.colour, StatusColour::kBlue);
  // The count is the number of files read for the request, not of records: D1 holds two records
  // and counts as 1, while RACE has R1 to R3 and counts as 3.
  EXPECT_EQ(f.rows[0].count, "1");
  EXPECT_EQ(f.rows[2].count, "3");
  EXPECT_EQ(f.rows[3].count, "2");
  EXPECT_EQ(f.rows[2].start.size(), 17u);  // yyyymmdd hh:mm:ss

  // Masters whatever their date; races from the start date on only.
  EXPECT_FALSE(FindKSRecord("01001").empty());
  EXPECT_FALSE(FindKSRecord("01002").empty());
  EXPECT_FALSE(FindKSRecord("01003").empty());
  EXPECT_FALSE(RaceStored("20230105"));
  EXPECT_TRUE(RaceStored("20240106", "01"));
  EXPECT_TRUE(RaceStored("20240106", "02"));
  EXPECT_TRUE(RaceStored("20240113"));
  EXPECT_TRUE(RaceStored("20240120"));

  // This is the BLDN request's last file time, not the newest time of the run, which would be
  // 20240122000000 from S2.
  EXPECT_EQ(Ini("lasttime"), "20240105000000");
  EXPECT_EQ(Ini("set_start"), "19860101000000");
  EXPECT_EQ(Ini("RCD_cmp"), "1");
  // The master requests start from the fixed 19860101000000 whatever date was chosen; the race and
  // SNPN requests start from the chosen date with six zeros added. A finished setup also empties
  // fname and tstmp, so no resume point is left behind.
  const std::vector<std::pair<std::string, std::string>> groups = {
      {"DFF_", "19860101000000"}, {"BLD_", "19860101000000"}, {"RCE_", "20240101000000"}, {"SNP_", "20240101000000"}};
  const std::vector<std::string> last = {"20240105000000", "20240105000000", "20240120120000", "20240122000000"};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::string& p = groups[i].first;
    EXPECT_EQ(Ini(p + "start"), groups[i].second) << p;
    EXPECT_EQ(Ini(p + "fname"), "") << p;
    EXPECT_EQ(Ini(p + "tstmp"), "") << p;
    EXPECT_EQ(Ini(p + "ltime"), last[i]) << p;
  }
  // The marker holds the track step's end time on one line.
  EXPECT_EQ(ReadAll(DataGetForm::SireDataMarkerPath()), f.rows[kTrackRow].end + "\r\n");
  // Four final races at JRA courses: the track step counted them.
  EXPECT_EQ(f.prgJVRead.Text(), "読み込み： 4 / 4"_sj);

  // The same dialog switches to usual mode when the setup completes, without being reopened.
  EXPECT_TRUE(f.rbtn_usual_checked);
  EXPECT_FALSE(f.rbtn_setup_enabled);
  EXPECT_TRUE(f.mnuLockOff_enabled);
  EXPECT_TRUE(f.btnDataAdd_enabled);
  EXPECT_FALSE(f.btnCancel_enabled);
  EXPECT_EQ(record_time_greyed_, 1);
  EXPECT_EQ(refreshes_, 1);
  // The main menu is disabled once for the run and enabled again at its end.
  EXPECT_EQ(menu_calls_, (std::vector<bool>{false, true}));
  EXPECT_EQ(f.lstmsg.size(), 4u);
  EXPECT_EQ(f.lstmsg[2], "競争情報 更新日時：20240120 12:00:00"_sj);
  // The control was opened and closed in pairs.
  EXPECT_EQ(Calls("JVOpen"), Calls("JVClose"));
}

TEST_F(DataGetTest, SecondOpeningIsUsualAndANothingNewRunSaysSo) {
  RunCompleteSetup();
  DataGetForm& f = Open();
  ASSERT_TRUE(f.rbtn_usual_checked);
  Run();
  EXPECT_EQ(LastMessage(), "最新のデータが登録されています"_sj);
  EXPECT_EQ(Statuses(), std::vector<std::string>(5, kRegistered));
  // The usual run starts from the file times the setup saved, so no file is new and each request
  // counts 0. The rows still end as registered.
  for (int row = 0; row < kDownloadGroupCount; ++row) EXPECT_EQ(f.rows[row].count, "0");
  ASSERT_EQ(f.lstmsg.size(), 4u);
  EXPECT_EQ(f.lstmsg[0], "蓄積情報 更新日時：20240105 00:00:00 [更新なし]"_sj);
  EXPECT_EQ(f.lstmsg[3], "補助情報 更新日時：20240122 00:00:00 [更新なし]"_sj);
  EXPECT_EQ(Ini("lasttime"), "20240105000000");
}

TEST_F(DataGetTest, UsualRunStoresNewFilesAndComputesTheRacesThatBecameFinal) {
  RunCompleteSetup();
  // Three cases in one file: a final race after the start date, a race that is not final, and a
  // final race from before the start date.
  AddFile("RACE", "R4", "20240127120000",
          RaceRecord("7", "20240127") + RaceRecord("5", "20240127", "02") + RaceRecord("7", "20231201", "03"));
  AddFile("BLDN", "B2", "20240128000000", JockeyRecord("01004"));
  DataGetForm& f = Open();
  Run();
  EXPECT_EQ(LastMessage(), "データ登録を完了しました"_sj);
  EXPECT_EQ(Statuses(), std::vector<std::string>(5, kRegistered));
  EXPECT_EQ(f.rows[1].count, "1");
  EXPECT_EQ(f.rows[2].count, "1");
  EXPECT_TRUE(RaceStored("20240127"));
  EXPECT_FALSE(RaceStored("20231201", "03"));  // before the setup's start date
  // Final races are collected whatever the filter, in the order they came.
  EXPECT_EQ(FinalizedRaceKeys, "202401270601202312010603");
  // Each collected key is twelve characters: date, course and race number, as in 20240127 06 01.
  // The two keys give a total of 2 here, even though only one of those races was stored.
  EXPECT_EQ(f.prgJVRead.Text(), "読み込み： 2 / 2"_sj);
  EXPECT_EQ(Ini("RCE_ltime"), "20240127120000");
  EXPECT_EQ(Ini("lasttime"), "20240128000000");
  EXPECT_EQ(f.lstmsg[1], "繁殖情報 更新日時：20240128 00:00:00 [前回更新 20240105 00:00:00]"_sj);
}

TEST_F(DataGetTest, RecordsSkippedForABadKeyAreShownOnTheRequestsLine) {
  RunCompleteSetup();
  // The good record stands between two bad ones, which shows that a bad key skips only its own
  // record and reading goes on. The file still counts as 1 and the request's line reports 2
  // skipped records.
  AddFile("BLDN", "B2", "20240128000000", JockeyRecord("01/02") + JockeyRecord("01004") + JockeyRecord("../.."));
  DataGetForm& f = Open();
  Run();
  EXPECT_EQ(f.rows[1].count, "1");
  EXPECT_FALSE(FindKSRecord("01004").empty());
  ASSERT_EQ(f.lstmsg.size(), 4u);
  EXPECT_EQ(f.lstmsg[1],
            "繁殖情報 更新日時：20240128 00:00:00 [前回更新 20240105 00:00:00] [キー不正のため未登録 2件]"_sj);
  EXPECT_EQ(f.lstmsg[2].find("キー不正"_sj), std::string::npos);
}

// ---- cancel and resume ----------------------------------------------------------------------------------------

TEST_F(DataGetTest, CancelAtAFileBoundaryWritesAResumePointAndTheNextSetupGoesOnAfterIt) {
  DataGetForm& f = Open();
  // The click comes while R2 is the current file, but the dialog finishes that file before it
  // stops. R2's race is therefore stored and R2 itself becomes the resume point, so the next setup
  // goes on with R3.
  on_pump_ = [](DataGetForm& form) {
    if (form.stxtRead == "R2") form.btnCancelClick();
  };
  Run();
  EXPECT_EQ(LastMessage(), "キャンセルされたため、処理を中断しました"_sj);
  EXPECT_EQ(shown_.back().icon, MessageIcon::kWarning);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{kRegistered, kRegistered, kCancelled, kBefore, kBefore}));
  EXPECT_EQ(f.rows[2].colour, StatusColour::kTeal);
  EXPECT_EQ(f.rows[2].count, "1");  // the read bar's position: the cancelled file does not step it
  EXPECT_EQ(Ini("RCE_fname"), "R2");
  EXPECT_EQ(Ini("RCE_start"), "20240101000000");
  EXPECT_EQ(Ini("RCE_tstmp"), "20240113120000");
  // The last file time is written only when a request has been read to its end. Until then fname
  // and tstmp tell how far it came.
  EXPECT_EQ(Ini("RCE_ltime"), "");
  EXPECT_EQ(Ini("set_start"), "20240101000000");
  EXPECT_EQ(Ini("lasttime"), "");
  EXPECT_FALSE(fs::exists(DataGetForm::SireDataMarkerPath()));
  EXPECT_TRUE(RaceStored("20240113"));
  EXPECT_FALSE(RaceStored("20240120"));
  EXPECT_TRUE(f.rbtn_setup_enabled);
  EXPECT_TRUE(f.dtp_start_date_enabled);

  // Start over with an empty store: the next setup (same start date) skips every file it already has.
  fs::remove_all(DataDir);
  CreateDataTree();
  on_pump_ = nullptr;
  // The empty argument keeps the date the dialog took from RCE_start. The resume point counts only
  // for the same start date, so giving another one here would read the race files again.
  DataGetForm& again = Open("");
  EXPECT_TRUE(again.rbtn_setup_checked);
  EXPECT_EQ(again.start_date, "20240101");
  Run();
  EXPECT_EQ(LastMessage(), "セットアップ処理が完了しました"_sj);
  EXPECT_TRUE(FindKSRecord("01001").empty());  // D1 and B1 were complete: skipped
  EXPECT_TRUE(FindKSRecord("01002").empty());
  EXPECT_FALSE(RaceStored("20240106"));
  EXPECT_FALSE(RaceStored("20240113"));
  EXPECT_TRUE(RaceStored("20240120"));
  EXPECT_FALSE(FindKSRecord("01003").empty());  // SNPN never ran before
  EXPECT_EQ(Ini("RCE_fname"), "");
  EXPECT_EQ(Ini("lasttime"), "20240105000000");
}

// The resume point R2 was saved with the start date 20240101. A setup from 20240110 must not use
// it, or R1 and R2 would be skipped and the race of 20240113 would be missing from the emptied
// store.
TEST_F(DataGetTest, ANewStartDateReadsTheRaceDataAgain) {
  Open();
  on_pump_ = [](DataGetForm& form) {
    if (form.stxtRead == "R2") form.btnCancelClick();
  };
  Run();
  ASSERT_EQ(Ini("RCE_fname"), "R2");
  fs::remove_all(DataDir);
  CreateDataTree();
  on_pump_ = nullptr;
  Open("20240110");
  Run();
  EXPECT_EQ(LastMessage(), "セットアップ処理が完了しました"_sj);
  EXPECT_FALSE(RaceStored("20240106"));  // before the new start date
  EXPECT_TRUE(RaceStored("20240113"));   // read again: the resume point belonged to another date
  EXPECT_TRUE(RaceStored("20240120"));
}

// At this moment no file has been read yet, so there is no position worth saving and all keys stay
// empty. The control was already opened, though, and must still be closed.
TEST_F(DataGetTest, CancelWhileFilesDownloadWritesNoKey) {
  Open();
  on_pump_ = [](DataGetForm& form) {
    if (form.rows[0].status == "ＤＬ中"_sj) form.btnCancelClick();
  };
  Run();
  EXPECT_EQ(Statuses(), (std::vector<std::string>{kCancelled, kBefore, kBefore, kBefore, kBefore}));
  for (const char* key : {"DFF_start", "DFF_fname", "DFF_tstmp", "DFF_ltime", "set_start"}) EXPECT_EQ(Ini(key), "") << key;
  EXPECT_TRUE(FindKSRecord("01001").empty());
  EXPECT_EQ(Calls("JVOpen"), Calls("JVClose"));
}

// The four requests are complete by now, but the setup counts as finished only after the track
// step. The resume names therefore stay: RCE_fname is still R3, the last race file.
TEST_F(DataGetTest, CancelDuringTheTrackStepLeavesTheSetupUnfinished) {
  DataGetForm& f = Open();
  on_pump_ = [](DataGetForm& form) {
    if (form.rows[kTrackRow].status == "処理中"_sj) form.btnCancelClick();
  };
  Run();
  EXPECT_EQ(LastMessage(), "キャンセルされたため、処理を中断しました"_sj);
  EXPECT_EQ(f.rows[kTrackRow].status, kCancelled);
  EXPECT_EQ(Ini("lasttime"), "");
  EXPECT_EQ(Ini("RCE_fname"), "R3");
  EXPECT_FALSE(fs::exists(DataGetForm::SireDataMarkerPath()));

  // The next setup skips every file of the four requests and rebuilds the track variants.
  on_pump_ = nullptr;
  // Clears the first run's calls so that the skips counted below belong to the second run: D1, B1,
  // R1 to R3, S1 and S2 make 7. The track step still finds 4 races, because it works from the
  // store and not from the files read in this run.
  link_->ClearCallLog();
  Open();
  Run();
  EXPECT_EQ(LastMessage(), "セットアップ処理が完了しました"_sj);
  EXPECT_EQ(link_->CallsNamed("SkipFile").size(), 7u);
  EXPECT_EQ(form_->prgJVRead.Text(), "読み込み： 4 / 4"_sj);
  EXPECT_EQ(Ini("lasttime"), "20240105000000");
}

// ---- damaged, failing and waiting files -----------------------------------------------------------------------

TEST_F(DataGetTest, DamagedFileIsDeletedForDownloadAgain) {
  struct Case {
    bool usual;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {false, JVLink::kFileSizeError,
       "R2のサイズに異常があるため、処理を中止します。\r\nセットアップを再度行ってください。"_sj},
      {true, JVLink::kFileDataError, "R2のデータに異常があるため、処理を中止します。\r\nデータ登録を再度行ってください。"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case needs its own empty store, settings and source, so the fixture is taken down and
    // set up by hand inside the loop. Members that SetUp does not touch, such as the hooks, keep
    // their values.
    TearDown();
    SetUp();
    if (c.usual) {
      // The race data arrives only after the setup: R2 is new to the usual run.
      const std::string later = ReadAll(src_ + "RACE/manifest.txt");
      // Only the manifest goes; the data files R1 to R3 stay in the folder. The setup then sees R0
      // alone and saves its time 20240102000000, and joining the saved lines behind R0 afterwards
      // makes R1 to R3 new to the usual run.
      fs::remove(src_ + "RACE/manifest.txt");
      AddFile("RACE", "R0", "20240102000000", RaceRecord("1", "20240106"));
      RunCompleteSetup();
      WriteAll(src_ + "RACE/manifest.txt", ReadAll(src_ + "RACE/manifest.txt") + later);
    }
    link_->InjectFault(LocalJVLink::Call::kJVRead, "R2", c.code);
    DataGetForm& f = Open();
    Run();
    ASSERT_GE(shown_.size(), 2u);
    // The message naming the file comes right before the general closing one, hence the second
    // from the end.
    EXPECT_EQ(shown_[shown_.size() - 2].text, c.message);
    EXPECT_EQ(shown_[shown_.size() - 2].icon, MessageIcon::kError);
    EXPECT_EQ(LastMessage(), "エラーが発生したため、処理を中止しました"_sj);
    EXPECT_EQ(f.rows[2].status, "ERROR");
    EXPECT_EQ(f.rows[2].colour, StatusColour::kRed);
    EXPECT_EQ(f.rows[3].status, kBefore);
    EXPECT_FALSE(link_->IsDownloaded("R2"));
    const auto deletes = link_->CallsNamed("DeleteDownloadedFile");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].args, "R2");
    if (c.usual) {
      EXPECT_EQ(Ini("RCE_ltime"), "20240102000000");  // unchanged: the next usual run opens from here again
      EXPECT_EQ(Ini("lasttime"), "20240105000000");
    } else {
      EXPECT_EQ(Ini("RCE_fname"), "R1");  // the last complete file
      EXPECT_EQ(Ini("RCE_ltime"), "");
      EXPECT_EQ(Ini("lasttime"), "");
    }
    // Next time the file downloads afresh and the run completes.
    Open();
    Run();
    EXPECT_TRUE(RaceStored("20240113"));
    EXPECT_EQ(form_->rows[2].status, kRegistered);
  }
}

TEST_F(DataGetTest, StillDownloadingFileIsReadAgainAfterAPause) {
  // The fault is given for three reads, so the dialog pauses three times and the fourth read gets
  // the data.
  link_->InjectFault(LocalJVLink::Call::kJVRead, "R2", JVLink::kDownloading, 3);
  Open();
  Run();
  EXPECT_EQ(LastMessage(), "セットアップ処理が完了しました"_sj);
  EXPECT_EQ(pauses_, 3);
  EXPECT_TRUE(RaceStored("20240113"));
}

TEST_F(DataGetTest, AFileThatNeverFinishesDownloadingCanBeCancelled) {
  // Without a repeat count the file answers "downloading" at each read, so the run can end only
  // through the cancel. This shows that the pause loop looks at the cancel flag too.
  link_->InjectFault(LocalJVLink::Call::kJVRead, "R2", JVLink::kDownloading);
  on_pause_ = [this](DataGetForm& form) {
    if (pauses_ == 5) form.btnCancelClick();
  };
  DataGetForm& f = Open();
  Run();
  EXPECT_EQ(pauses_, 5);
  EXPECT_EQ(f.rows[2].status, kCancelled);
  EXPECT_EQ(Ini("RCE_fname"), "R1");  // R2 was never read
  // The resume name falls back to R1, the last complete file, and no time is saved with it. A
  // cancel on a file that was read to its end saves that file's time as well.
  EXPECT_EQ(Ini("RCE_tstmp"), "");
  EXPECT_EQ(LastMessage(), "キャンセルされたため、処理を中断しました"_sj);
}

TEST_F(DataGetTest, AnUnlistedReadErrorEndsTheRequestWithItsCode) {
  link_->InjectFault(LocalJVLink::Call::kJVRead, "R2", JVLink::kInternalError);
  DataGetForm& f = Open();
  Run();
  ASSERT_GE(shown_.size(), 2u);
  EXPECT_EQ(shown_[0].text, "JVReadエラー：-401"_sj);
  EXPECT_EQ(f.rows[2].status, "ERROR");
  // R1 was complete before the error, so the row counts 1 and R1 is the resume point; the failing
  // R2 is read again next time.
  EXPECT_EQ(f.rows[2].count, "1");
  EXPECT_EQ(Ini("RCE_fname"), "R1");
  EXPECT_EQ(Calls("JVOpen"), Calls("JVClose"));
}

TEST_F(DataGetTest, FailedDownloadStopsTheRun) {
  link_->InjectFault(LocalJVLink::Call::kJVRead, "R2", JVLink::kDownloadFailed);
  DataGetForm& f = Open();
  Run();
  EXPECT_EQ(shown_[0].text, "データのダウンロードに失敗しました。"_sj);
  EXPECT_EQ(f.rows[2].status, "ERROR");
  EXPECT_EQ(Ini("RCE_fname"), "R1");
}

TEST_F(DataGetTest, NegativeDownloadStatusIsAFailureAndTheOpenClosesOnce) {
  for (int code : {-1, JVLink::kNotOpen, JVLink::kDownloadFailed}) {
    SCOPED_TRACE(code);
    link_->ClearFaults();
    // Without this, files fetched in the previous round would still be there, and the wait that
    // asks JVStatus might not be reached.
    link_->ForgetDownloads();
    link_->InjectFault(LocalJVLink::Call::kJVStatus, "", code);
    DataGetForm& f = Open();
    // The log is cleared after the dialog has opened, so the single JVOpen and JVClose below are
    // those of the run.
    link_->ClearCallLog();
    Run();
    EXPECT_EQ(shown_[0].text, "JVStatusエラー："_sj + std::to_string(code));
    EXPECT_EQ(f.rows[0].status, "ERROR");
    EXPECT_EQ(f.rows[1].status, kBefore);
    EXPECT_EQ(Calls("JVOpen"), 1);
    EXPECT_EQ(Calls("JVClose"), 1);
    EXPECT_EQ(Ini("DFF_fname"), "");
    // The timer shows the answer but never asks the control itself.
    const int statuses = Calls("JVStatus");
    f.tmrDownload_running = true;
    f.tmrDownloadTimer();
    EXPECT_EQ(Calls("JVStatus"), statuses);
  }
}

TEST_F(DataGetTest, DownloadTimerShowsTheWaitsLastAnswer) {
  DataGetForm& f = Open();
  // The download wait and the timer share these two values: the wait writes them and the timer
  // only shows them. The test sets them directly, so no run is needed. At 2 of 4 the timer keeps
  // running; at 4 of 4 it stops itself.
  JVDownloadCount = 4;
  JVDownloadStatus = 2;
  f.prgDownload.SetMax(4);
  f.tmrDownload_running = true;
  f.tmrDownloadTimer();
  EXPECT_EQ(f.prgDownload.Text(), "ダウンロード： 2 / 4"_sj);
  EXPECT_EQ(f.prgDownload.Position(), 2);
  EXPECT_TRUE(f.tmrDownload_running);
  JVDownloadStatus = 4;
  f.tmrDownloadTimer();
  EXPECT_EQ(f.prgDownload.Text(), "ダウンロード： 4 / 4"_sj);
  EXPECT_FALSE(f.tmrDownload_running);
}

TEST_F(DataGetTest, ResumeFileThatNeverComesIsAnError) {
  // Imitates a setup that was interrupted after a file the source no longer lists. DFF_start has
  // the fixed start of the master requests, so the resume point is taken as belonging to this
  // setup, and each file is skipped while GONE is looked for.
  SetIni("set_start", "19860101000000");
  SetIni("DFF_start", "19860101000000");
  SetIni("DFF_fname", "GONE");
  DataGetForm& f = Open();
  Run();
  ASSERT_GE(shown_.size(), 2u);
  EXPECT_NE(shown_[0].text.find("GONE"), std::string::npos);
  EXPECT_NE(shown_[0].text.find("再開位置"_sj), std::string::npos);
  EXPECT_EQ(f.rows[0].status, "ERROR");
  EXPECT_EQ(f.rows[0].colour, StatusColour::kRed);
  EXPECT_EQ(f.rows[1].status, kBefore);
  EXPECT_TRUE(FindKSRecord("01001").empty());  // skipped while looking for the resume file
  EXPECT_EQ(Ini("lasttime"), "");
  EXPECT_EQ(Ini("DFF_ltime"), "");
  EXPECT_EQ(Ini("DFF_fname"), "");  // the next setup reads the request from its first file
  EXPECT_FALSE(fs::exists(DataGetForm::SireDataMarkerPath()));

  Open();
  Run();
  EXPECT_EQ(LastMessage(), "セットアップ処理が完了しました"_sj);
  EXPECT_FALSE(FindKSRecord("01001").empty());
}

// ---- open results ---------------------------------------------------------------------------------------------

TEST_F(DataGetTest, OpenResultsOfTheSetup) {
  struct Case {
    int code;
    std::string message;  // "" none of its own
    MessageIcon icon;
  };
  const std::vector<Case> cases = {
      {JVLink::kSetupCancelled, "セットアップを中止しました"_sj, MessageIcon::kInformation},
      {JVLink::kMaintenance, "", MessageIcon::kNone},
      {JVLink::kBadDataSpec, "JVOpenエラー：-111"_sj, MessageIcon::kError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    link_->ClearFaults();
    // The fault hits the second request once, so DIFN completes first and the requests after BLDN
    // must stay untouched.
    link_->InjectFault(LocalJVLink::Call::kJVOpen, "BLDN", c.code, 1);
    DataGetForm& f = Open();
    Run();
    EXPECT_EQ(f.rows[1].status, "ERROR");
    EXPECT_EQ(f.rows[2].status, kBefore);
    // The start time is filled in even when the open fails.
    EXPECT_FALSE(f.rows[1].start.empty());
    EXPECT_EQ(LastMessage(), "エラーが発生したため、処理を中止しました"_sj);
    if (c.message.empty()) {
      EXPECT_EQ(shown_.size(), 1u);
    } else {
      ASSERT_EQ(shown_.size(), 2u);
      EXPECT_EQ(shown_[0].text, c.message);
      EXPECT_EQ(shown_[0].icon, c.icon);
    }
  }
}

TEST_F(DataGetTest, StartDateAfterTodayIsRefused) {
  // The control's clock stands at 20240201, so this date lies in the future. The refusal comes
  // during the run and marks the race row, before any race file is counted.
  DataGetForm& f = Open("20240301");
  Run();
  EXPECT_EQ(shown_[0].text, "開始日付を本日以前にしてください"_sj);
  EXPECT_EQ(f.rows[2].status, "ERROR");
  EXPECT_EQ(f.rows[2].count, "0");
}

// The same code that ends a setup with a plain information message is reported here as an open
// error with its number, since a usual run has no setup to cancel.
TEST_F(DataGetTest, UsualRunWithASetupCancelCodeIsAnOpenError) {
  RunCompleteSetup();
  link_->InjectFault(LocalJVLink::Call::kJVOpen, "DIFNHOYU", JVLink::kSetupCancelled, 1);
  DataGetForm& f = Open();
  Run();
  EXPECT_EQ(shown_[0].text, "JVOpenエラー：-2"_sj);
  EXPECT_EQ(f.rows[0].status, "ERROR");
}

TEST_F(DataGetTest, FailedCloseIsReportedAndWritesNothing) {
  Open();
  // Injected after the dialog has opened and only once, so it meets the first close of the run,
  // that of the DIFN request. The request's keys are written only after a good close, which is why
  // they are still empty.
  link_->InjectFault(LocalJVLink::Call::kJVClose, "", -201, 1);
  Run();
  EXPECT_EQ(shown_[0].text, "JVCloseエラー：-201"_sj);
  EXPECT_EQ(form_->rows[0].status, "ERROR");
  EXPECT_EQ(Ini("DFF_start"), "");
  EXPECT_EQ(Ini("DFF_ltime"), "");
}

}  // namespace
}  // namespace kelto
