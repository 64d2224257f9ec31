#include "acquire/hill_training_add.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "acquire/record_dispatch.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/acquire/data_get_test_support.h"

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

// A run killed at each point of its swap, with a new set of files and with an empty one (a run that served
// no record): what start-up puts right is one whole set, the earlier or the new, with its own time.
TEST_F(HcAddTest, ASwapKilledAtAnyPointLeavesOneWholeSetWithItsOwnTime) {
  const std::string hc = DataDir + "HC", old_folder = DataDir + "HC_old";
  const std::string staging = HcAddForm::StagingFolder(), pending = HcAddForm::PendingMarkerPath();
  const std::string earlier_time = "2023.12.02 08:00\r\n", new_time = "2024.02.01 09:30\r\n";
  const std::vector<std::string> earlier_days = {"1205", "1215", "1225"};  // three files
  const auto day_file = [](const std::string& folder, const std::string& day) {
    return folder + HcFilePath("2023", day).substr(DataDir.size() + 2);
  };
  for (const bool empty_new : {false, true}) {
    SCOPED_TRACE(empty_new ? "an empty new set" : "a new set of files");
    // The swap's steps in order; a kill after step k leaves the state of steps 1 to k.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"the pending time written", [&] { test::WriteAll(pending, new_time); }},
        {"HC/ renamed to HC_old/", [&] { RenameFolder(hc, old_folder); }},
        {"the new set renamed to HC/", [&] { RenameFolder(staging.substr(0, staging.size() - 1), hc); }},
        {"HC_old/ partly removed", [&] { RemoveFile(day_file(old_folder, earlier_days[0])); }},
        {"HC_old/ removed", [&] { RemoveTree(old_folder); }},
        {"hcadfin.dat written", [&] { test::WriteAll(HcAddForm::MarkerPath(), new_time); }},
        {"the pending time removed", [&] { RemoveFile(pending); }},
    };
    std::map<std::string, std::string> earlier, added;
    for (std::size_t kill = 0; kill <= steps.size(); ++kill) {
      SCOPED_TRACE(kill == 0 ? "the staging folder complete" : steps[kill - 1].first);
      RemoveTree(hc);
      RemoveTree(old_folder);
      RemoveTree(staging);
      RemoveFile(pending);
      for (const std::string& day : earlier_days)
        test::WriteAll(day_file(hc, day), HillRun("2023" + day, "0600", "2019100009").substr(2, 56) + "\r\n");
      test::WriteAll(HcAddForm::MarkerPath(), earlier_time);
      CreateDirectories(staging);
      if (!empty_new)
        test::WriteAll(staging + HcFilePath("2024", "0110").substr(hc.size() + 1),
                       HillRun("20240110", "0700", "2020100002").substr(2, 56) + "\r\n");
      earlier = Tree(hc);
      added = Tree(staging);
      for (std::size_t step = 0; step < kill; ++step) steps[step].second();

      RecoverHillTrainingSwap();
      const bool new_set = kill >= 3;  // once the new set has taken the place of HC/
      EXPECT_EQ(Tree(hc), new_set ? added : earlier);
      EXPECT_EQ(ReadFileIfExists(HcAddForm::MarkerPath()).value(), new_set ? new_time : earlier_time);
      EXPECT_FALSE(DirectoryExists(old_folder));
      EXPECT_FALSE(FileExists(pending));
      // Only a staging folder no swap took up yet is left, for the next run to remove.
      EXPECT_EQ(DirectoryExists(staging), kill == 0);
    }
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
