#include "acquire/hill_training_add.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "acquire/record_dispatch.h"
#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/acquire/data_get_test_support.h"
#include "tests/common/kill_sweep.h"
#include "tests/common/special_files.h"
#include "tests/common/store_check.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Record;

// A hill run (TresenKubun 12, ChokyoDate 13, ChokyoTime 21, KettoNum 25, then the times).
std::string HillRun(const std::string& date, const std::string& time, const std::string& ketto) {
  return Record("HC", {{3, "1"}, {4, "20240101"}, {12, "0"}, {13, date}, {21, time}, {25, ketto}, {35, "0523"}});
}

DateTime FixedClock() { return DateTime{2024, 2, 1, 9, 30, 0}; }

// Every file below a folder: its path below the folder and its bytes.
std::map<std::string, std::string> Tree(const std::string& folder) {
  std::map<std::string, std::string> out;
  if (!std::filesystem::exists(folder)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      out[std::filesystem::relative(e.path(), folder).string()] = ReadFileIfExists(e.path().string()).value();
  return out;
}

class HcAddTest : public test::DownloadFolderTest {
 protected:
  HcAddTest() : DownloadFolderTest("kelto_hcadd_") {}
  void SetUp() override {
    DownloadFolderTest::SetUp();
    SetClockForTests(&FixedClock);
    hc1_ = HillRun("20240104", "0615", "2020100001") + HillRun("20240110", "0700", "2020100002") +
           HillRun("20240111", "0701", "2020100003");
    hc2_ = HillRun("20240117", "0830", "2020100001") + HillRun("20240125", "0645", "2020100004");
    AddFile("SLOP", "HC20240113.txt", "20240112180000", hc1_);
    AddFile("SLOP", "JG20240114.txt", "20240113090000", Record("JG", {{3, "1"}}));
    AddFile("SLOP", "HC20240127.txt", "20240126180000", hc2_);
    form_ = std::make_unique<HcAddForm>(*link_);
    form_->outside.message = [this](const std::string& text, MessageIcon) { messages_.push_back(text); };
    form_->outside.pause = [] {};
    form_->dtp_start_date = "20240105";
  }
  void TearDown() override {
    form_.reset();
    SetClockForTests(nullptr);
    DownloadFolderTest::TearDown();
  }

  // Hill-training data of an earlier run, and its marker.
  void EarlierRun() {
    test::WriteAll(HcFilePath("2023", "1201"), HillRun("20231201", "0600", "2019100009").substr(2, 56) + "\r\n");
    test::WriteAll(HcAddForm::MarkerPath(), "2023.12.02 08:00\r\n");
  }

  std::string hc1_, hc2_;
  std::unique_ptr<HcAddForm> form_;
  std::vector<std::string> messages_;
};

TEST_F(HcAddTest, CompleteRunReplacesTheHillTrainingByWhatAUsualDownloadStoresFromTheDate) {
  EarlierRun();
  form_->btnStartClick();
  EXPECT_EQ(messages_, std::vector<std::string>{"坂路調教データ追加が終了しました"_sj});
  EXPECT_EQ(ReadFileIfExists(HcAddForm::MarkerPath()).value(), "2024.02.01 09:30\r\n");
  EXPECT_FALSE(DirectoryExists(HcAddForm::StagingFolder()));
  EXPECT_FALSE(form_->dtp_start_date_enabled);
  EXPECT_EQ(form_->lstmsg, std::vector<std::string>{"坂路情報 最終更新："_sj + "20240126 18:00:00"});
  EXPECT_EQ(form_->prgJVRead.Text(), "読み込み： 3 / 3"_sj);
  EXPECT_EQ(form_->stxtExec, "2024.01.25 06:45 2020100004");
  const std::map<std::string, std::string> added = Tree(DataDir + "HC");

  // The same records through a usual-mode download from the same date, into an empty HC folder.
  RemoveTree(DataDir + "HC");
  CreateDirectories(DataDir + "HC");
  RecordDispatchOptions usual;
  usual.mode = DownloadMode::kUsual;
  usual.start_date_filter = 20240105;
  const std::string all = hc1_ + hc2_;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find("\r\n", at) + 2;
    DispatchRecord(*link_, std::string_view(all).substr(at, end - at), usual);
    at = end;
  }
  EXPECT_EQ(added, Tree(DataDir + "HC"));
  EXPECT_EQ(added.size(), 3u);  // 2024-01 second and last third; the January 4 run is before the date
}

TEST_F(HcAddTest, RunsThatDoNotCompleteLeaveTheHillTrainingAndTheMarkerAsTheyWere) {
  struct Case {
    const char* name;
    std::function<void(LocalJVLink&, HcAddForm&)> arrange;
    std::string message;  // the one before the closing "中止" message
  };
  const Case cases[] = {
      {"cancel while files download",
       [](LocalJVLink&, HcAddForm& f) { f.outside.pump = [&f] { f.HillTrainingCancelled = true; }; }, ""},
      {"cancel at a file boundary",
       [](LocalJVLink&, HcAddForm& f) {
         f.outside.pump = [&f] {
           if (!f.stxtExec.empty()) f.HillTrainingCancelled = true;
         };
       },
       ""},
      {"unlisted read code in the last file",
       [](LocalJVLink& l, HcAddForm&) { l.InjectFault(LocalJVLink::Call::kJVRead, "HC20240127.txt", -999); },
       "JVReadエラー："_sj + "-999"},
      {"damaged file",
       [](LocalJVLink& l, HcAddForm&) { l.InjectFault(LocalJVLink::Call::kJVRead, "HC20240127.txt", JVLink::kFileSizeError); },
       "HC20240127.txtのサイズに異常があるため、処理を中止します。\r\nセットアップを再度行ってください。"_sj},
      {"failed download", [](LocalJVLink& l, HcAddForm&) { l.InjectFault(LocalJVLink::Call::kJVStatus, "", -1); },
       "JVStatusエラー："_sj + "-1"},
      {"start date after today", [](LocalJVLink&, HcAddForm& f) { f.dtp_start_date = "20240301"; },
       "開始日付を本日以前にしてください"_sj},
  };
  EarlierRun();
  const auto hc_before = Tree(DataDir + "HC");
  const std::string marker_before = ReadFileIfExists(HcAddForm::MarkerPath()).value();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link_->ClearFaults();
    link_->ForgetDownloads();
    link_->ClearCallLog();
    messages_.clear();
    form_->outside.pump = nullptr;
    form_->dtp_start_date = "20240105";
    c.arrange(*link_, *form_);
    form_->btnStartClick();
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back(), "坂路調教データ追加を中止しました"_sj);
    if (!c.message.empty()) {
      ASSERT_EQ(messages_.size(), 2u);
      EXPECT_EQ(messages_.front(), c.message);
    }
    EXPECT_EQ(Tree(DataDir + "HC"), hc_before);
    EXPECT_EQ(ReadFileIfExists(HcAddForm::MarkerPath()).value(), marker_before);
    EXPECT_FALSE(DirectoryExists(HcAddForm::StagingFolder()));
    EXPECT_EQ(link_->CallsNamed("JVClose").size(), 1u);
    EXPECT_TRUE(form_->btnStart_enabled);
    EXPECT_FALSE(form_->btnCancel_enabled);
  }
}

// What the hill training is on the disk: HC/, its staging and old folders and both marker files.
const std::vector<std::string> kHillTrainingNames = {"HC", "hcadfin.dat", "hcadfin.new"};
struct HillTrainingState {
  static test::FileMap Take() { return test::TakeEntries(DataDir, kHillTrainingNames); }
  static void Put(const test::FileMap& state) { test::PutEntries(DataDir, kHillTrainingNames, state); }
};

// A run killed after each of its changes (while it builds its set, and at every step of the swap), then the
// next start: with a new set of files and with an empty one (a run that stored no record), what is left is
// one whole set, the earlier or the new, with its own time, and a file of the user's in HC/ is kept. (The
// swap's repair killed in turn is swept on the swap's own unit.)
TEST_F(HcAddTest, AKillAnywhereInARunLeavesOneWholeSetWithItsOwnTimeAtTheNextStart) {
  const std::string staging = HcAddForm::StagingFolder(), pending = HcAddForm::PendingMarkerPath();
  const std::string earlier_time = "2023.12.02 08:00\r\n", new_time = "2024.02.01 09:30\r\n";
  const auto marker = [] { return ReadFileIfExists(HcAddForm::MarkerPath()).value_or("<missing>"); };
  for (const bool empty_new : {false, true}) {
    SCOPED_TRACE(empty_new ? "an empty new set" : "a new set of files");
    const auto arrange = [&] {
      HillTrainingState::Put({});
      EarlierRun();
      test::WriteAll(DataDir + "HC/memo.txt", "the user's note");
      link_->ForgetDownloads();
      // Every record is dated before the 26th: nothing is stored from then on.
      form_->dtp_start_date = empty_new ? "20240126" : "20240105";
    };
    arrange();
    const auto earlier = Tree(DataDir + "HC");
    form_->btnStartClick();
    const auto added = Tree(DataDir + "HC");
    ASSERT_EQ(added.count("memo.txt"), 1u);
    ASSERT_NE(added, earlier);
    const int kill_points = test::SweepKillPoints("the run", arrange, [&] { form_->btnStartClick(); }, [&](bool killed) {
      // The new set has taken the place of HC/ once its staging folder is gone with its time pending or moved.
      const bool new_set = !killed || (!EntryExists(staging) && (EntryExists(pending) || marker() == new_time));
      EXPECT_EQ(RecoverHillTrainingSwap(), "");  // the next start
      EXPECT_EQ(Tree(DataDir + "HC"), new_set ? added : earlier);
      EXPECT_EQ(marker(), new_set ? new_time : earlier_time);
      EXPECT_FALSE(EntryExists(DataDir + "HC_old"));
      EXPECT_FALSE(EntryExists(staging));
      EXPECT_FALSE(EntryExists(pending));
    });
    std::cout << (empty_new ? "empty new set: " : "new set of files: ") << kill_points << " run kill points\n";
  }
}

// A swap left undecided (files where the earlier set goes back): a run does not start, says why, and leaves
// every folder and file of the hill training as it was.
TEST_F(HcAddTest, ARunDoesNotStartWhileASwapIsLeftUndecided) {
  EarlierRun();
  RenameFolder(DataDir + "HC", DataDir + "HC_old");
  test::WriteAll(HcAddForm::StagingFolder() + "2024/HC202401A.dat", "the staging folder's");
  test::WriteAll(DataDir + "HC/2024/HC202401A.dat", "files of their own");
  test::WriteAll(HcAddForm::PendingMarkerPath(), "2024.02.01 09:30\r\n");
  const test::FileMap before = HillTrainingState::Take();
  form_->btnStartClick();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find(Utf8ToCp932(DataDir + "HC_old")), std::string::npos) << Cp932ToUtf8(messages_[0]);
  EXPECT_EQ(HillTrainingState::Take(), before);
  EXPECT_TRUE(link_->CallsNamed("JVOpen").empty());
  EXPECT_TRUE(form_->btnStart_enabled);
}

// What stands where the pending time should be is damaged: the swap is settled from the folders (undone while
// the staging folder is there, finished once it is gone), what was dropped is said once, and hcadfin.dat
// keeps its time line.
TEST_F(HcAddTest, ADamagedPendingTimeIsSettledFromTheFoldersSaidOnceAndNeverReachesTheMarker) {
  const std::string pending = HcAddForm::PendingMarkerPath();
  const std::string new_line = HillRun("20240110", "0700", "2020100002").substr(2, 56) + "\r\n";
  const std::pair<const char*, std::function<void()>> damages[] = {
      {"a line over its 64 bytes", [&] { test::WriteAll(pending, std::string(70, '2') + "\r\n"); }},
      {"a line that is no time", [&] { test::WriteAll(pending, "xx\r\n"); }},
      {"an impossible time", [&] { test::WriteAll(pending, "2024.13.01 25:00\r\n"); }},
      {"an empty file", [&] { test::WriteAll(pending, ""); }},
      {"a folder", [&] { CreateDirectories(pending + "/sub/"); }},
      {"a named pipe", [&] { test::MakeNamedPipe(pending); }},
      {"a link that leads nowhere", [&] { std::filesystem::create_symlink(DataDir + "gone", pending); }},
  };
  for (const bool staging_left : {true, false}) {
    SCOPED_TRACE(staging_left ? "killed before the new set took the place of HC/" : "killed after it");
    for (const auto& [name, damage] : damages) {
      SCOPED_TRACE(name);
      HillTrainingState::Put({});
      EarlierRun();
      const auto earlier = Tree(DataDir + "HC");
      const std::string marker = ReadFileIfExists(HcAddForm::MarkerPath()).value();
      RenameFolder(DataDir + "HC", DataDir + "HC_old");
      const std::string new_set = staging_left ? HcAddForm::StagingFolder() : DataDir + "HC/";
      test::WriteAll(new_set + HcFilePath("2024", "0110").substr(DataDir.size() + 3), new_line);
      const auto added = Tree(new_set);
      damage();

      const std::string notice = RecoverHillTrainingSwap();
      EXPECT_NE(notice.find("hcadfin.new"), std::string::npos) << Cp932ToUtf8(notice);
      EXPECT_NE(notice.find(staging_left ? "追加前のもの"_sj : "新しいもの"_sj), std::string::npos);
      EXPECT_EQ(Tree(DataDir + "HC"), staging_left ? earlier : added);
      EXPECT_EQ(ReadFileIfExists(HcAddForm::MarkerPath()).value(), marker);
      EXPECT_FALSE(EntryExists(pending));
      EXPECT_FALSE(EntryExists(HcAddForm::StagingFolder()));
      EXPECT_FALSE(EntryExists(DataDir + "HC_old"));
      EXPECT_EQ(RecoverHillTrainingSwap(), "");  // said once
    }
  }
}

// The staging or old folder is a link to a folder of the user's: the link goes, what it leads to stays, at
// start-up as in a run and its error paths.
TEST_F(HcAddTest, AStagingOrOldFolderThatIsALinkIsRemovedAsALinkAndWhatItLeadsToStays) {
  const std::string outside = app_ + "photos/";
  test::WriteAll(outside + "photo.jpg", "jpeg");
  test::WriteAll(outside + "notes/note.txt", "note");
  const test::FileMap outside_before = test::EntriesUnder(outside);
  const std::string staging = DataDir + "HC_new", old_folder = DataDir + "HC_old";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> act;
  } cases[] = {
      {"a start with the staging folder linked and a time pending",
       [&] {
         std::filesystem::create_symlink(outside, staging);
         test::WriteAll(HcAddForm::PendingMarkerPath(), "2024.02.01 09:30\r\n");
       },
       [] { EXPECT_EQ(RecoverHillTrainingSwap(), ""); }},
      {"a start with the old folder linked and a time pending",
       [&] {
         std::filesystem::create_symlink(outside, old_folder);
         test::WriteAll(HcAddForm::PendingMarkerPath(), "2024.02.01 09:30\r\n");
       },
       [] { EXPECT_EQ(RecoverHillTrainingSwap(), ""); }},
      {"a run with the staging folder linked", [&] { std::filesystem::create_symlink(outside, staging); },
       [&] { form_->btnStartClick(); }},
      {"a run that fails with the staging folder linked",
       [&] {
         std::filesystem::create_symlink(outside, staging);
         link_->InjectFault(LocalJVLink::Call::kJVRead, "HC20240127.txt", -999);
       },
       [&] { form_->btnStartClick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HillTrainingState::Put({});
    EarlierRun();
    link_->ClearFaults();
    link_->ForgetDownloads();
    c.arrange();
    c.act();
    EXPECT_EQ(test::EntriesUnder(outside), outside_before);
    EXPECT_FALSE(EntryExists(staging));
    EXPECT_FALSE(EntryExists(old_folder));
    EXPECT_TRUE(DirectoryExists(DataDir + "HC"));
  }
}

// What a swap of an earlier version of the program left, without a pending time: HC/ renamed to HC_old/,
// the new files in HC/ or not yet.
TEST_F(HcAddTest, ASwapOfAnEarlierVersionKilledBetweenItsRenamesIsPutRight) {
  EarlierRun();
  const auto earlier = Tree(DataDir + "HC");
  const std::string marker = ReadFileIfExists(HcAddForm::MarkerPath()).value();
  const std::string old_folder = DataDir + "HC_old";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool earlier_back;
  } cases[] = {
      {"killed between the renames", [] {}, true},
      {"a start-up made an empty HC/ since", [] { CreateDirectories(DataDir + "HC/2024"); }, true},
      {"the new files were in place",
       [] {
         const std::string line = HillRun("20240110", "0700", "2020100002").substr(2, 56) + "\r\n";
         test::WriteAll(HcFilePath("2024", "0110"), line);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(old_folder);
    RemoveTree(DataDir + "HC");
    EarlierRun();
    RenameFolder(DataDir + "HC", old_folder);
    c.arrange();
    const auto hc_before = Tree(DataDir + "HC");
    RecoverHillTrainingSwap();
    EXPECT_FALSE(DirectoryExists(old_folder));
    EXPECT_EQ(Tree(DataDir + "HC"), c.earlier_back ? earlier : hc_before);
    EXPECT_EQ(ReadFileIfExists(HcAddForm::MarkerPath()).value(), marker);
    RecoverHillTrainingSwap();  // nothing left to do
    EXPECT_EQ(Tree(DataDir + "HC"), c.earlier_back ? earlier : hc_before);
  }
}

TEST_F(HcAddTest, TheNextRunPutsBackWhatAKilledSwapLeftBeforeItStarts) {
  EarlierRun();
  const auto earlier = Tree(DataDir + "HC");
  const std::string marker = ReadFileIfExists(HcAddForm::MarkerPath()).value();
  RenameFolder(DataDir + "HC", DataDir + "HC_old");
  // A cancelled run keeps the hill training it found, which is the earlier run's.
  form_->outside.pump = [this] { form_->HillTrainingCancelled = true; };
  form_->btnStartClick();
  EXPECT_EQ(messages_.back(), "坂路調教データ追加を中止しました"_sj);
  EXPECT_EQ(Tree(DataDir + "HC"), earlier);
  EXPECT_EQ(ReadFileIfExists(HcAddForm::MarkerPath()).value(), marker);
  EXPECT_FALSE(DirectoryExists(DataDir + "HC_old"));
}

TEST_F(HcAddTest, StartDateComesFromTheSetupsStartDate) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "20240201"}, {"20240106000000", "20240106"}, {"19860101000000", "20030101"}, {"20030100000000", "20030101"}};
  for (const auto& [set_start, proposed] : cases) {
    WriteSettingString("UMA_DB", "set_start", set_start);
    form_->FormCreate();
    EXPECT_EQ(form_->dtp_start_date, proposed) << set_start;
  }
}

}  // namespace
}  // namespace kelto
