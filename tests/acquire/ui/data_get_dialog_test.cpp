// The download dialog as a window: its controls follow the run, the status labels carry their colours,
// a close request during a run cancels it first, the race list hears about new data, and a screenshot.
#include "acquire/ui/data_get_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <vector>

#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "tests/acquire/ui/dialog_test_support.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

using namespace kelto::test;  // the download records and fixture

// A label of a progress row: "lbl_STS0" is the status of the first row.
QLabel* RowLabel(const QWidget& dialog, const char* column, int row) {
  return Named<QLabel>(&dialog, (std::string(column) + std::to_string(row)).c_str());
}

// Gives the link five files before the dialog opens: one each under DIFN, BLDN and SNPN, and two
// under RACE. The row checks below lean on this layout. Row 2 of the dialog counts the RACE files,
// so adding or removing one changes the expected count of 2.
class TfrmDataGetTest : public test::DownloadDialogTest {
 protected:
  TfrmDataGetTest() : DownloadDialogTest("kelto_dataget_ui_") {}
  void SetUp() override {
    DownloadDialogTest::SetUp();
    const std::string jockey = JockeyRecord("01001");
    AddFile("DIFN", "DIFN0001", "20240105000000", jockey);
    AddFile("BLDN", "BLDN0001", "20240105000000", jockey);
    std::string races;
    // The twelve records are joined into one string because they go into a single file, RACE0106.
    // RACE0107 holds one further race of the next day, which gives the fault tests a RACE file
    // before and after the point of failure.
    for (const char* race : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}) {
      races += RaceRecord("7", "20240106", race, "05");
    }
    AddFile("RACE", "RACE0106", "20240106180000", races);
    AddFile("RACE", "RACE0107", "20240107180000", RaceRecord("7", "20240107", "11", "05"));
    AddFile("SNPN", "SNPN0107", "20240107180000", jockey);
  }
};

TEST_F(TfrmDataGetTest, FirstOpeningShowsTheSetupMode) {
  TfrmDataGet dialog(*link_);
  ASSERT_TRUE(dialog.FormCreate());
  auto* start_date = Named<QDateEdit>(&dialog, "dtp_start_date");
  auto* cancel = Named<QPushButton>(&dialog, "btnCancel");
  EXPECT_EQ(dialog.windowTitle(), U(u"JRA-VANデータ登録"));
  EXPECT_TRUE(Named<QRadioButton>(&dialog, "rbtn_setup")->isChecked());
  EXPECT_FALSE(Named<QRadioButton>(&dialog, "rbtn_usual")->isEnabled());
  EXPECT_TRUE(start_date->isEnabled());
  EXPECT_EQ(start_date->displayFormat(), QStringLiteral("yyyy/MM/dd"));
  EXPECT_FALSE(cancel->isEnabled());
  EXPECT_FALSE(Named<QAction>(&dialog, "mnuLockOff")->isEnabled());
  EXPECT_EQ(RowLabel(dialog, "lbl_STS", 0)->text(), U(u"登録前"));
  EXPECT_EQ(Named<QLabel>(&dialog, "lblDownload")->text(), U(u"ダウンロード： 0 / 0"));
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(Named<QPushButton>(&dialog, "btnDataAdd")->toolTip(), U(u"JRA-VANからデータを登録します"));
  EXPECT_EQ(cancel->toolTip(), U(u"登録処理を中断します（中断は現在処理中のファイルが終了次第）"));
  // The date picker tells the logic.
  start_date->setDate(QDate(2024, 1, 2));
  // The picker shows the day with slashes, while the logic holds eight digits without them: 2
  // January 2024 becomes 20240102. The value arrives through the change signal, so no run has to
  // start first.
  EXPECT_EQ(dialog.logic().start_date, "20240102");
}

TEST_F(TfrmDataGetTest, SetupRunShowsItsRowsAndTellsTheRaceList) {
  TfrmDataGet dialog(*link_);
  ASSERT_TRUE(dialog.FormCreate());
  auto* start_date = Named<QDateEdit>(&dialog, "dtp_start_date");
  auto* add = Named<QPushButton>(&dialog, "btnDataAdd");
  start_date->setDate(QDate(2024, 1, 1));
  QObject race_list;
  int refreshes = 0;
  // The handler has to be in place before the click, since the run sends its notice while click()
  // is still executing. A bare QObject is enough as the receiver.
  AnswerNotice(&race_list, ProgramNotice::kRaceListRefresh, [&] { ++refreshes; });
  dialog.show();
  // click() returns only after the whole run: the closing message box is answered at once by the
  // hook, so nothing waits for a user.
  add->click();
  QApplication::processEvents();
  // An ASSERT and not an EXPECT, because back() on an empty vector in the next check would be
  // undefined.
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back(), "セットアップ処理が完了しました"_sj);
  EXPECT_EQ(refreshes, 1);
  for (int row = 0; row < kStatusRowCount; ++row) {
    EXPECT_EQ(RowLabel(dialog, "lbl_STS", row)->text(), U(u"登録済")) << row;
    EXPECT_EQ(RowLabel(dialog, "lbl_STS", row)->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << row;
  }
  EXPECT_EQ(RowLabel(dialog, "lbl_Cnt", 2)->text(), QStringLiteral("2"));
  EXPECT_EQ(Named<QListWidget>(&dialog, "lstmsg")->count(), 4);
  EXPECT_EQ(Named<QLabel>(&dialog, "lblRead")->text(), U(u"読み込み： 13 / 13"));
  // A finished setup turns the modes round: the usual mode is now chosen, setup is greyed, and the
  // start date can no longer be edited. The first-opening test shows the opposite state.
  EXPECT_TRUE(Named<QRadioButton>(&dialog, "rbtn_usual")->isChecked());
  EXPECT_FALSE(Named<QRadioButton>(&dialog, "rbtn_setup")->isEnabled());
  EXPECT_FALSE(start_date->isEnabled());
  EXPECT_TRUE(add->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(&dialog, "btnCancel")->isEnabled());
  EXPECT_TRUE(Named<QAction>(&dialog, "mnuLockOff")->isEnabled());
  // These two texts are put straight into the logic and copied to the labels by ShowState(), so
  // that the screenshot has known contents whatever the run left there.
  dialog.logic().stxtRead = "RACE0107";
  dialog.logic().stxtExec = "20240107 05 11";
  dialog.ShowState();
  SaveShot(dialog, "data_get.png");
  Named<QPushButton>(&dialog, "btnClose")->click();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TfrmDataGetTest, ErrorAndCancelColours) {
  // The fault hits the second RACE file, so RACE0106 has been read before the run stops. That is
  // why row 2 shows the error while row 3, whose turn never came, keeps its initial text.
  link_->InjectFault(LocalJVLink::Call::kJVRead, "RACE0107", JVLink::kFileDataError);
  TfrmDataGet dialog(*link_);
  ASSERT_TRUE(dialog.FormCreate());
  Named<QDateEdit>(&dialog, "dtp_start_date")->setDate(QDate(2024, 1, 1));
  Named<QPushButton>(&dialog, "btnDataAdd")->click();
  EXPECT_EQ(RowLabel(dialog, "lbl_STS", 2)->text(), QStringLiteral("ERROR"));
  EXPECT_EQ(RowLabel(dialog, "lbl_STS", 2)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(RowLabel(dialog, "lbl_STS", 3)->text(), U(u"登録前"));
  EXPECT_TRUE(Named<QRadioButton>(&dialog, "rbtn_setup")->isEnabled());
  SaveShot(dialog, "data_get_error.png");

  // The next setup resumes after the last good file; a cancel in the download wait ends it.
  TfrmDataGet again(*link_);
  ASSERT_TRUE(again.FormCreate());
  // Makes the files need downloading again, so that the second run passes through the download
  // wait in which the cancel is clicked.
  link_->ForgetDownloads();
  // The dialog's own pump is copied before it is replaced. Calling outside.pump from inside the
  // new function instead would call that function again without end.
  const auto pump = again.logic().outside.pump;
  again.logic().outside.pump = [&again, pump] {
    pump();  // the dialog's own pump shows the state: the cancel button is enabled by now
    if (again.logic().rows[0].status == "ＤＬ中"_sj) Named<QPushButton>(&again, "btnCancel")->click();
  };
  Named<QPushButton>(&again, "btnDataAdd")->click();
  EXPECT_EQ(RowLabel(again, "lbl_STS", 0)->text(), U(u"中断"));
  EXPECT_EQ(RowLabel(again, "lbl_STS", 0)->palette().color(QPalette::WindowText), QColor(0, 128, 128));
  EXPECT_EQ(shown_.back(), "キャンセルされたため、処理を中断しました"_sj);
}

TEST_F(TfrmDataGetTest, CloseRequestDuringARunCancelsItAndClosesAfterwards) {
  // The link answers that RACE0106 is still downloading, which holds the run in its waiting loop.
  // The loop calls outside.pause on its turns, and that gives the test a place to act in the
  // middle of a run.
  link_->InjectFault(LocalJVLink::Call::kJVRead, "RACE0106", JVLink::kDownloading);
  TfrmDataGet dialog(*link_);
  ASSERT_TRUE(dialog.FormCreate());
  Named<QDateEdit>(&dialog, "dtp_start_date")->setDate(QDate(2024, 1, 1));
  dialog.show();
  int pauses = 0;
  dialog.logic().outside.pause = [&] {
    // The close request comes on the second pause, after the loop has gone round once. It must
    // only mark the run as cancelled: the visibility check below runs right after close() and
    // would fail if the window had gone.
    if (++pauses == 2) dialog.close();
    EXPECT_TRUE(dialog.isVisible());  // nothing closes under the running loop
  };
  Named<QPushButton>(&dialog, "btnDataAdd")->click();
  EXPECT_EQ(RowLabel(dialog, "lbl_STS", 2)->text(), U(u"中断"));
  // The window closes through the event loop once the run has returned. Five turns at most are
  // allowed, so a dialog that stays open fails the check below instead of hanging the test.
  for (int i = 0; i < 5 && dialog.isVisible(); ++i) QApplication::processEvents();
  EXPECT_FALSE(dialog.isVisible());
  // A cancelled run must not record a last time, even though the files ahead of RACE0106 were
  // read.
  EXPECT_EQ(ReadSettingString("UMA_DB", "lasttime"), "");
}

TEST_F(TfrmDataGetTest, RegisteredUnderItsFormName) {
  RegisterDataGetDialog(*link_);
  EXPECT_TRUE(IsWindowClassRegistered("TfrmDataGet"));
}

}  // namespace
}  // namespace kelto
