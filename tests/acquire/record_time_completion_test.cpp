/*
 * Runs the form that completes stored course records against a local data control serving three
 * prepared files. A full run must store the course records from 1966 on, set a flag in the
 * settings file and grey the menu item; a run that is cancelled or fails must do neither. The form
 * reaches the user and the clock through replaceable functions in its outside member, which the
 * fixture points at its own message list and counter. Both outcomes must close the data control
 * exactly once per run.
 */
#include "acquire/record_time_completion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquire/data_download.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/store_paths.h"
#include "tests/acquire/data_get_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Record;

// A course record (RecInfoKubun 12, Year + MonthDay 13, JyoCD 21, RaceNum 27).
std::string CourseRecord(const std::string& date, const std::string& jyo, const std::string& race) {
  return Record("RC", {{3, "1"}, {4, "20240101"}, {12, "1"}, {13, date}, {21, jyo}, {23, "01"}, {25, "01"}, {27, race}});
}

class RecordTimeTest : public test::DownloadFolderTest {
 protected:
  RecordTimeTest() : DownloadFolderTest("kelto_rdinst_") {}
  void SetUp() override {
    DownloadFolderTest::SetUp();
    // The files cover what a run may meet: two courses in one file, a record from 1965, a file of
    // another kind, and a second file that adds to course 05.
    AddFile("DIFN", "RC1.txt", "20240105000000",
            CourseRecord("20200105", "05", "11") + CourseRecord("19650101", "06", "01") +
                CourseRecord("20211010", "06", "11"));
    AddFile("DIFN", "UM1.txt", "20240106000000", Record("UM", {{3, "1"}, {12, "2020100001"}}));
    AddFile("DIFN", "RC2.txt", "20240107000000", CourseRecord("20230604", "05", "10"));
    form_ = std::make_unique<RecordTimeForm>(*link_);
    form_->outside.message = [this](const std::string& text, MessageIcon) { messages_.push_back(text); };
    form_->outside.disable_record_time_item = [this] { ++item_greyed_; };
    // An empty pause lets the form's waiting go by without costing the test any time.
    form_->outside.pause = [] {};
  }
  void TearDown() override {
    // The form was built on *link_, so it is destroyed before the base class tears down.
    form_.reset();
    DownloadFolderTest::TearDown();
  }

  std::string Flag() { return ReadSettingString("UMA_DB", "RCD_cmp"); }

  std::unique_ptr<RecordTimeForm> form_;
  std::vector<std::string> messages_;
  int item_greyed_ = 0;
};

TEST_F(RecordTimeTest, CompleteRunStoresTheCourseRecordsFrom1966AndMarksTheStoreComplete) {
  form_->btnStartClick();
  EXPECT_EQ(messages_, std::vector<std::string>{"データ補完処理が完了しました"_sj});
  EXPECT_EQ(Flag(), "1");
  EXPECT_EQ(item_greyed_, 1);
  // One course 05 record comes from RC1.txt and one from RC2.txt, each 499 bytes.
  EXPECT_EQ(FileSize(RcFilePath("05")), 2 * 499);
  EXPECT_EQ(FileSize(RcFilePath("06")), 499);  // the 1965 record is read, not stored
  // The total counts files, not records, and includes UM1.txt.
  EXPECT_EQ(form_->prgJVRead.Text(), "読み込み： 3 / 3"_sj);
  EXPECT_EQ(form_->stxtRead, "RC2.txt");
  EXPECT_EQ(form_->stxtExec, "20230604 05 10");
  EXPECT_TRUE(form_->btnStart_visible);
  EXPECT_FALSE(form_->btnCancel_visible);
  EXPECT_TRUE(form_->btnClose_enabled);

  // A second run rewrites the same lines.
  const std::string before = ReadFileIfExists(RcFilePath("05")).value();
  form_->btnStartClick();
  EXPECT_EQ(ReadFileIfExists(RcFilePath("05")).value(), before);
  EXPECT_EQ(link_->CallsNamed("JVClose").size(), 2u);
}

TEST_F(RecordTimeTest, RunsThatDoNotCompleteLeaveTheFlagAndCloseOnce) {
  struct Case {
    const char* name;
    // Gets both objects because some cases inject a fault into the control while others act
    // through the form's callbacks.
    std::function<void(LocalJVLink&, RecordTimeForm&)> arrange;
    std::string message;
  };
  const Case cases[] = {
      {"cancel while files download",
       [](LocalJVLink&, RecordTimeForm& f) { f.outside.pump = [&f] { f.RecordTimeCancelled = true; }; },
       "データ補完処理を中止しました"_sj},
      {"unlisted read code",
       [](LocalJVLink& l, RecordTimeForm&) { l.InjectFault(LocalJVLink::Call::kJVRead, "RC2.txt", -999); },
       "JVReadエラー："_sj + "-999"},
      {"file that never finishes downloading, then a cancel",
       [](LocalJVLink& l, RecordTimeForm& f) {
         // The fault stays in place, so the read would go on reporting a download in progress; the
         // cancel set by pause is what ends the run.
         l.InjectFault(LocalJVLink::Call::kJVRead, "RC2.txt", JVLink::kDownloading);
         f.outside.pause = [&f] { f.RecordTimeCancelled = true; };
       },
       "データ補完処理を中止しました"_sj},
      {"damaged file",
       [](LocalJVLink& l, RecordTimeForm&) { l.InjectFault(LocalJVLink::Call::kJVRead, "RC2.txt", JVLink::kFileDataError); },
       "RC2.txtのデータに異常があるため、処理を中止します。\r\nセットアップを再度行ってください。"_sj},
      {"failed download status",
       [](LocalJVLink& l, RecordTimeForm&) { l.InjectFault(LocalJVLink::Call::kJVStatus, "", -1); },
       "JVStatusエラー："_sj + "-1"},
      {"maintenance", [](LocalJVLink& l, RecordTimeForm&) { l.InjectFault(LocalJVLink::Call::kJVOpen, "", JVLink::kMaintenance); },
       "サーバーメンテナンス中"_sj},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form and control are shared by all cases. Old faults would spoil the next case, files
    // already fetched would leave no download to wait for or cancel, and an old log would upset
    // the count of JVClose calls.
    link_->ClearFaults();
    link_->ForgetDownloads();
    link_->ClearCallLog();
    messages_.clear();
    form_->outside.pump = nullptr;
    form_->outside.pause = [] {};
    // This comes after the callbacks are reset, since some cases install their own pump or pause.
    c.arrange(*link_, *form_);
    form_->btnStartClick();
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back(), c.message);
    EXPECT_EQ(Flag(), "");
    EXPECT_EQ(item_greyed_, 0);
    // This holds for the maintenance case too, where the open itself fails.
    EXPECT_EQ(link_->CallsNamed("JVClose").size(), 1u);
    EXPECT_TRUE(form_->btnClose_enabled);
  }
}

}  // namespace
}  // namespace kelto
