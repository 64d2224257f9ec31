// The download dialog as a window: its controls follow the run, the status labels carry their colours,
// a close request during a run cancels it first, the race list hears about new data, and a screenshot.
#include "acquire/ui/data_get_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <sstream>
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

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A full-length record: spaces, the given texts at their 1-based record positions, CR LF.
std::string Record(std::string_view kind, const std::vector<std::pair<int, std::string>>& fields) {
  const KindInfo* info = FindKind(kind);
  std::string r(static_cast<std::size_t>((info ? info->record_length : 100) - 2), ' ');
  r.replace(0, 2, kind);
  for (const auto& [pos, text] : fields) r.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  return r + "\r\n";
}

// Race details: DataKubun 3, Year + MonthDay 12, JyoCD 20, Kaiji 22, Nichiji 24, RaceNum 26.
std::string RaceRecord(std::string_view ymd, std::string_view race) {
  return Record("RA", {{3, "7"}, {4, "20240101"}, {12, std::string(ymd)}, {20, "05"}, {22, "01"}, {24, "01"},
                       {26, std::string(race)}});
}

QString U(const char16_t* text) { return QString::fromUtf16(text); }

void SaveShot(QWidget& widget, const char* name) {
  fs::create_directories("/tmp/kelto_shots");
  const QPixmap shot = widget.grab();
  EXPECT_TRUE(shot.save(QString::fromUtf8("/tmp/kelto_shots/") + QString::fromUtf8(name)));
}

class TfrmDataGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = (fs::temp_directory_path() / ("kelto_dataget_ui_" + std::to_string(::getpid()) + "_" + info->name())).string() + "/";
    fs::remove_all(root_);
    fs::create_directories(root_);
    SetFolders(root_);
    CreateDataTree();
    ResetRecordBuffers();
    ResetDownloadState();
    ResetTrackBuildState();
    ResetSettingsMirrors();
    WriteDefaultSettings();
    const std::string src = root_ + "src/";
    link_ = std::make_unique<LocalJVLink>(root_);
    link_->SetSourceFolder(src);
    link_->SetClock("20240201000000");
    link_->Initialize("KELTO2TEST");
    const std::string jockey = Record("KS", {{3, "1"}, {4, "20240101"}, {12, "01001"}});
    WriteText(src + "DIFN/manifest.txt", "DIFN0001 20240105000000\r\n");
    WriteText(src + "DIFN/DIFN0001", jockey);
    WriteText(src + "BLDN/manifest.txt", "BLDN0001 20240105000000\r\n");
    WriteText(src + "BLDN/BLDN0001", jockey);
    std::string races;
    for (const char* race : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}) {
      races += RaceRecord("20240106", race);
    }
    WriteText(src + "RACE/manifest.txt", "RACE0106 20240106180000\r\nRACE0107 20240107180000\r\n");
    WriteText(src + "RACE/RACE0106", races);
    WriteText(src + "RACE/RACE0107", RaceRecord("20240107", "11"));
    WriteText(src + "SNPN/manifest.txt", "SNPN0107 20240107180000\r\n");
    WriteText(src + "SNPN/SNPN0107", jockey);
    SetMessageHookForTests([this](const std::string& text, MessageIcon icon, MessageButtons) {
      shown_.push_back(text);
      return MessageResult::kOk;
    });
  }
  void TearDown() override {
    SetMessageHookForTests(nullptr);
    link_.reset();
    ResetDownloadState();
    ResetTrackBuildState();
    ResetFolders();
    fs::remove_all(root_);
  }

  std::string root_;
  std::unique_ptr<LocalJVLink> link_;
  std::vector<std::string> shown_;
};

TEST_F(TfrmDataGetTest, FirstOpeningShowsTheSetupMode) {
  TfrmDataGet dialog(*link_);
  ASSERT_TRUE(dialog.FormCreate());
  EXPECT_EQ(dialog.windowTitle(), U(u"JRA-VANデータ登録"));
  EXPECT_TRUE(dialog.rbtn_setup->isChecked());
  EXPECT_FALSE(dialog.rbtn_usual->isEnabled());
  EXPECT_TRUE(dialog.dtp_start_date->isEnabled());
  EXPECT_EQ(dialog.dtp_start_date->displayFormat(), QStringLiteral("yyyy/MM/dd"));
  EXPECT_FALSE(dialog.btnCancel->isEnabled());
  EXPECT_FALSE(dialog.mnuLockOff->isEnabled());
  EXPECT_EQ(dialog.lbl_STS[0]->text(), U(u"登録前"));
  EXPECT_EQ(dialog.lblDownload->text(), U(u"ダウンロード： 0 / 0"));
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  // The date picker tells the logic.
  dialog.dtp_start_date->setDate(QDate(2024, 1, 2));
  EXPECT_EQ(dialog.logic().start_date, "20240102");
}

TEST_F(TfrmDataGetTest, SetupRunShowsItsRowsAndTellsTheRaceList) {
  TfrmDataGet dialog(*link_);
  ASSERT_TRUE(dialog.FormCreate());
  dialog.dtp_start_date->setDate(QDate(2024, 1, 1));
  QObject race_list;
  int refreshes = 0;
  AnswerNotice(&race_list, ProgramNotice::kRaceListRefresh, [&] { ++refreshes; });
  dialog.show();
  dialog.btnDataAdd->click();
  QApplication::processEvents();
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back(), "セットアップ処理が完了しました"_sj);
  EXPECT_EQ(refreshes, 1);
  for (int row = 0; row < kStatusRowCount; ++row) {
    EXPECT_EQ(dialog.lbl_STS[row]->text(), U(u"登録済")) << row;
    EXPECT_EQ(dialog.lbl_STS[row]->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << row;
  }
  EXPECT_EQ(dialog.lbl_Cnt[2]->text(), QStringLiteral("2"));
  EXPECT_EQ(dialog.lstmsg->count(), 4);
  EXPECT_EQ(dialog.lblRead->text(), U(u"読み込み： 13 / 13"));
  EXPECT_TRUE(dialog.rbtn_usual->isChecked());
  EXPECT_FALSE(dialog.rbtn_setup->isEnabled());
  EXPECT_FALSE(dialog.dtp_start_date->isEnabled());
  EXPECT_TRUE(dialog.btnDataAdd->isEnabled());
  EXPECT_FALSE(dialog.btnCancel->isEnabled());
  EXPECT_TRUE(dialog.mnuLockOff->isEnabled());
  dialog.logic().stxtRead = "RACE0107";
  dialog.logic().stxtExec = "20240107 05 11";
  dialog.ShowState();
  SaveShot(dialog, "data_get.png");
  dialog.btnClose->click();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TfrmDataGetTest, ErrorAndCancelColours) {
  link_->InjectFault(LocalJVLink::Call::kJVRead, "RACE0107", JVLink::kFileDataError);
  TfrmDataGet dialog(*link_);
  ASSERT_TRUE(dialog.FormCreate());
  dialog.dtp_start_date->setDate(QDate(2024, 1, 1));
  dialog.btnDataAdd->click();
  EXPECT_EQ(dialog.lbl_STS[2]->text(), QStringLiteral("ERROR"));
  EXPECT_EQ(dialog.lbl_STS[2]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(dialog.lbl_STS[3]->text(), U(u"登録前"));
  EXPECT_TRUE(dialog.rbtn_setup->isEnabled());
  SaveShot(dialog, "data_get_error.png");

  // The next setup resumes after the last good file; a cancel in the download wait ends it.
  TfrmDataGet again(*link_);
  ASSERT_TRUE(again.FormCreate());
  link_->ForgetDownloads();
  const auto pump = again.logic().outside.pump;
  again.logic().outside.pump = [&again, pump] {
    pump();  // the dialog's own pump shows the state: the cancel button is enabled by now
    if (again.logic().rows[0].status == "ＤＬ中"_sj) again.btnCancel->click();
  };
  again.btnDataAdd->click();
  EXPECT_EQ(again.lbl_STS[0]->text(), U(u"中断"));
  EXPECT_EQ(again.lbl_STS[0]->palette().color(QPalette::WindowText), QColor(0, 128, 128));
  EXPECT_EQ(shown_.back(), "キャンセルされたため、処理を中断しました"_sj);
}

TEST_F(TfrmDataGetTest, CloseRequestDuringARunCancelsItAndClosesAfterwards) {
  link_->InjectFault(LocalJVLink::Call::kJVRead, "RACE0106", JVLink::kDownloading);
  TfrmDataGet dialog(*link_);
  ASSERT_TRUE(dialog.FormCreate());
  dialog.dtp_start_date->setDate(QDate(2024, 1, 1));
  dialog.show();
  int pauses = 0;
  dialog.logic().outside.pause = [&] {
    if (++pauses == 2) dialog.close();
    EXPECT_TRUE(dialog.isVisible());  // nothing closes under the running loop
  };
  dialog.btnDataAdd->click();
  EXPECT_EQ(dialog.lbl_STS[2]->text(), U(u"中断"));
  for (int i = 0; i < 5 && dialog.isVisible(); ++i) QApplication::processEvents();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(ReadSettingString("UMA_DB", "lasttime"), "");
}

TEST_F(TfrmDataGetTest, RegisteredUnderItsFormName) {
  RegisterDataGetDialog(*link_);
  EXPECT_TRUE(IsWindowClassRegistered("TfrmDataGet"));
}

}  // namespace
}  // namespace kelto
