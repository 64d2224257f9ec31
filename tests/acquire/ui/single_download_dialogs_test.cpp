// The record-time and hill-training dialogs as windows: their controls follow a run, a close request
// during a run cancels it first, both are registered beside the download dialog, and screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <vector>

#include "acquire/ui/data_get_dialog.h"
#include "acquire/ui/hill_training_dialog.h"
#include "acquire/ui/record_time_dialog.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "tests/acquire/ui/dialog_test_support.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Named;
using test::Record;

using test::SaveShot;
using test::U;

// Places texts at numbered positions of an RC record. The date at 13, "05" at 21 and "11" at 27
// come back on screen as "20210105 05 11" for the second record.
std::string CourseRecord(const std::string& date) {
  return Record("RC", {{3, "1"}, {4, "20240101"}, {12, "1"}, {13, date}, {21, "05"}, {23, "01"}, {25, "01"}, {27, "11"}});
}

// The date at 13, the time at 21 and the number at 25 are what the dialog shows: 20240111, 0615
// and 2020100001 become "2024.01.11 06:15 2020100001".
std::string HillRun(const std::string& date) {
  return Record("HC", {{3, "1"}, {4, "20240101"}, {12, "0"}, {13, date}, {21, "0615"}, {25, "2020100001"}});
}

// Provides one file for each of the two dialogs, with two records in each. A count of files (1)
// thus differs from a count of records (2), and the last record can be told from the first.
class SingleDownloadDialogTest : public test::DownloadDialogTest {
 protected:
  SingleDownloadDialogTest() : DownloadDialogTest("kelto_single_dl_ui_") {}
  void SetUp() override {
    DownloadDialogTest::SetUp();
    AddFile("DIFN", "RC0001.txt", "20240105000000", CourseRecord("20200105") + CourseRecord("20210105"));
    AddFile("SLOP", "HC20240113.txt", "20240112180000", HillRun("20240110") + HillRun("20240111"));
  }
};

TEST_F(SingleDownloadDialogTest, RecordTimeDialogRunsAndShowsTheOutcome) {
  TfrmRDinst dialog(*link_);
  auto* start = Named<QPushButton>(&dialog, "btnStart");
  auto* cancel = Named<QPushButton>(&dialog, "btnCancel");
  EXPECT_EQ(dialog.windowTitle(), U(u"レコードタイムデータの補完"));
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  // The dialog is not shown yet, so isVisible() would be false for any child. isVisibleTo() asks
  // whether the button would show along with its dialog.
  EXPECT_FALSE(cancel->isVisibleTo(&dialog));
  EXPECT_EQ(Named<QLabel>(&dialog, "lblDownload")->text(), U(u"ダウンロード： 0 / 0"));
  dialog.show();
  bool cancel_shown = false;
  const auto pump = dialog.logic().outside.pump;
  // The two buttons change places only while the run lasts, so their state is sampled from the
  // pump. The dialog's own pump goes first because it brings the controls up to date.
  dialog.logic().outside.pump = [&] {
    pump();
    // Once true, the flag stays true; later samples, when the buttons may have changed back,
    // cannot clear it.
    cancel_shown = cancel_shown || (cancel->isVisible() && !start->isVisible());
  };
  start->click();
  EXPECT_TRUE(cancel_shown);
  EXPECT_EQ(shown_, std::vector<std::string>{"データ補完処理が完了しました"_sj});
  EXPECT_EQ(ReadSettingString("UMA_DB", "RCD_cmp"), "1");
  // The label counts files, not records: RC0001.txt holds two records and still gives 1 / 1.
  EXPECT_EQ(Named<QLabel>(&dialog, "lblRead")->text(), U(u"読み込み： 1 / 1"));
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtRead")->text(), QStringLiteral("RC0001.txt"));
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtExec")->text(), QStringLiteral("20210105 05 11"));
  EXPECT_TRUE(start->isVisible());
  EXPECT_FALSE(cancel->isVisible());
  SaveShot(dialog, "rdinst.png");
  Named<QPushButton>(&dialog, "btnClose")->click();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SingleDownloadDialogTest, HillTrainingDialogRunsAndAskedToCloseMidRunCancelsFirst) {
  TfrHcAdd dialog(*link_);
  ASSERT_TRUE(dialog.FormCreate());
  auto* start = Named<QPushButton>(&dialog, "btnStart");
  auto* start_date = Named<QDateEdit>(&dialog, "dtp_start_date");
  EXPECT_EQ(dialog.windowTitle(), U(u"坂路調教データの追加"));
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(Named<QPushButton>(&dialog, "btnCancel")->isEnabled());
  start_date->setDate(QDate(2024, 1, 5));
  EXPECT_EQ(dialog.logic().dtp_start_date, "20240105");
  dialog.show();
  start->click();
  EXPECT_EQ(shown_, std::vector<std::string>{"坂路調教データ追加が終了しました"_sj});
  // The finished run leaves this file behind in the data folder.
  EXPECT_TRUE(FileExists(DataDir + "hcadfin.dat"));
  EXPECT_FALSE(start_date->isEnabled());
  EXPECT_EQ(Named<QListWidget>(&dialog, "lstmsg")->count(), 1);
  EXPECT_EQ(Named<QLabel>(&dialog, "stxtExec")->text(), QStringLiteral("2024.01.11 06:15 2020100001"));
  SaveShot(dialog, "hcadd.png");

  // A close request while the next run waits for a file: the run is cancelled, then the dialog closes.
  link_->ForgetDownloads();
  // With the downloads forgotten, the second run has to fetch the file again, and the fault keeps
  // it reported as downloading. The run therefore waits, calling outside.pause, until the close
  // request cancels it.
  link_->InjectFault(LocalJVLink::Call::kJVRead, "HC20240113.txt", JVLink::kDownloading);
  int pauses = 0;
  dialog.logic().outside.pause = [&] {
    if (++pauses == 2) dialog.close();
    EXPECT_TRUE(dialog.isVisible());
  };
  // Drops the first run's message, so the comparison below sees what the second run says and
  // nothing else.
  shown_.clear();
  start->click();
  EXPECT_EQ(shown_, std::vector<std::string>{"坂路調教データ追加を中止しました"_sj});
  for (int i = 0; i < 5 && dialog.isVisible(); ++i) QApplication::processEvents();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SingleDownloadDialogTest, RegisteredBesideTheDownloadDialog) {
  // This one call is expected to register the two single-download dialogs as well as its own.
  RegisterDataGetDialog(*link_);
  EXPECT_TRUE(IsWindowClassRegistered("TfrmRDinst"));
  EXPECT_TRUE(IsWindowClassRegistered("TfrHcAdd"));
}

}  // namespace
}  // namespace kelto
