// The settings dialog as a window: its controls show the settings file, user clicks write at once and
// reach the open windows, every way out writes the thresholds, and a missing file opens nothing.
#include "acquire/ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <vector>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "tests/acquire/settings_test_support.h"
#include "tests/acquire/ui/dialog_test_support.h"
#include "tests/common/test_frame.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;
using test::Named;

// One recorded message box. The icon is kept beside the text because the tests tell a warning from
// an error by it.
struct Shown {
  std::string text;
  MessageIcon icon;
};

// Runs the settings dialog against a settings file in a temporary root, with message boxes
// recorded and answered with OK. The dialog takes its link by reference, so jvlink_ has to outlive
// the dialogs, which the tests hold as locals.
class TfrOptionTest : public test::SettingsFolderTest {
 protected:
  TfrOptionTest() : SettingsFolderTest("kelto_tfroption_") {}
  void SetUp() override {
    SettingsFolderTest::SetUp();
    // The folders are set first so that the default settings land in the test's own root. The
    // tests rely on that when they remove kelto2.ini from root_.
    SetFolders(root_.string());
    WriteDefaultSettings();
    jvlink_ = std::make_unique<LocalJVLink>(root_.string());
    SetMessageHookForTests([this](const std::string& text, MessageIcon icon, MessageButtons) {
      shown_.push_back({text, icon});
      return MessageResult::kOk;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is taken out before the fixture goes away; a later
    // message box would otherwise call into a destroyed object.
    SetMessageHookForTests(nullptr);
    jvlink_.reset();
    SettingsFolderTest::TearDown();
  }
  // Writes straight to the file, past the dialog. The tests call it before FormCreate(), because
  // the controls take their first state from the file.
  void SetIni(const char* section, const char* key, const std::string& value) {
    IniFile(SettingsPath()).WriteString(section, key, value);
  }

  std::unique_ptr<LocalJVLink> jvlink_;
  std::vector<Shown> shown_;
};

// Saves two pictures: settings_dialog.png, for example, is joined by settings_dialog_x2.png at
// double width and height.
void SaveShot(QWidget& widget, const char* name) {
  const QPixmap shot = test::SaveShot(widget, name);
  // A twice-as-large copy for looking at details.
  std::string large = name;
  // The name has to contain ".png". Without it rfind returns npos, and replace throws
  // std::out_of_range.
  large.replace(large.rfind(".png"), 4, "_x2.png");
  // The fast transformation repeats pixels without blending them, so single pixels stay sharp in
  // the enlarged copy.
  test::SaveShotFile(shot.scaled(shot.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation), large);
}

TEST_F(TfrOptionTest, ScreenshotsOfTheThreeTabs) {
  SetIni("RACE_VIEW", "race_vtr", "1");
  SetIni("DSP_SET", "ren_rate", "250");
  // The rates are stored in thousandths and shown with three decimals. 250 appears as 0.250, while
  // 1500 lies above the box's upper end of 1000 and appears as 1.000.
  SetIni("DSP_SET", "fuk_rate", "1500");
  SetIni("DSP_SET", "kako_clr", "1");
  // A path that does not exist, which brings up the missing-table text on the second tab.
  SetIni("CH_DATA", "file", "/nowhere/babadif.csv");
  TfrOption dialog(*jvlink_);
  ASSERT_TRUE(dialog.FormCreate());
  auto* tabs = Named<QTabWidget>(&dialog, "tabs");
  auto* close = Named<QPushButton>(&dialog, "btnClose");
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"KELTO2の本体設定"));
  EXPECT_EQ(dialog.size(), QSize(531, 400));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
  EXPECT_TRUE(close->isDefault());
  EXPECT_TRUE(close->font().bold());
  EXPECT_EQ(Named<QSpinBox>(&dialog, "upd_ren")->text(), QStringLiteral("0.250"));
  EXPECT_EQ(Named<QSpinBox>(&dialog, "upd_fuk")->text(), QStringLiteral("1.000"));
  EXPECT_TRUE(Named<QRadioButton>(&dialog, "rdb_kako1")->isChecked());
  SaveShot(dialog, "settings_dialog.png");
  tabs->setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(Named<QLabel>(&dialog, "lblErr")->text(), QString::fromUtf16(u"下記の地方馬場データがありません"));
  SaveShot(dialog, "settings_dialog_predict.png");
  tabs->setCurrentIndex(2);
  QApplication::processEvents();
  SaveShot(dialog, "settings_dialog_other.png");
  close->click();
}

TEST_F(TfrOptionTest, Version239DisablesBothVideoBoxes) {
  // Both video settings are on in the file, yet the boxes must come up unticked as well as greyed.
  // The version is set before FormCreate(), where the boxes get their state.
  jvlink_->SetLinkVersion("0239");
  SetIni("RACE_VIEW", "race_vtr", "1");
  SetIni("RACE_VIEW", "vtr_chk", "1");
  TfrOption dialog(*jvlink_);
  ASSERT_TRUE(dialog.FormCreate());
  auto* viewer = Named<QCheckBox>(&dialog, "chkOptRViewer");
  auto* poll = Named<QCheckBox>(&dialog, "chkOptRVTimer");
  EXPECT_FALSE(viewer->isEnabled());
  EXPECT_FALSE(viewer->isChecked());
  EXPECT_FALSE(poll->isEnabled());
  EXPECT_FALSE(poll->isChecked());
}

TEST_F(TfrOptionTest, ViewerClickWritesAndTellsTheOpenWindows) {
  TfrOption dialog(*jvlink_);
  ASSERT_TRUE(dialog.FormCreate());
  auto* viewer = Named<QCheckBox>(&dialog, "chkOptRViewer");
  auto* poll = Named<QCheckBox>(&dialog, "chkOptRVTimer");
  QObject window;
  int notices = 0;
  // The check inside the handler fixes an order: a window that hears the notice reads VideoEnabled
  // straight away, so the variable must already hold the new value by then.
  AnswerNotice(&window, ProgramNotice::kVideoSettingsChanged, [&] {
    ++notices;
    EXPECT_TRUE(VideoEnabled);  // the mirror is set before the windows are told
  });
  EXPECT_FALSE(poll->isEnabled());
  viewer->click();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(ReadSettingString("RACE_VIEW", "race_vtr"), "1");
  EXPECT_TRUE(poll->isEnabled());
  EXPECT_TRUE(shown_.empty());
}

TEST_F(TfrOptionTest, PredictionBoxesWarnWithTheirMessage) {
  TfrOption dialog(*jvlink_);
  ASSERT_TRUE(dialog.FormCreate());
  auto* odds = Named<QCheckBox>(&dialog, "chkOptOdds");
  // The click below toggles the box. Unless it starts ticked, the click would turn the option on
  // and the checks for the "off" message would test the wrong case.
  ASSERT_TRUE(odds->isChecked());  // the default file has oddadd=1
  odds->click();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(shown_[0].text, PredictionOptionMessage(PredictionOption::kOdds, false));
  EXPECT_FALSE(Named<QRadioButton>(&dialog, "rdbOdds1")->isEnabled());
  EXPECT_FALSE(Named<QRadioButton>(&dialog, "rdbOdds2")->isEnabled());
  EXPECT_EQ(ReadSettingString("COMP_IDX", "oddadd"), "0");
}

TEST_F(TfrOptionTest, EveryWayOutWritesTheThresholds) {
  {
    TfrOption dialog(*jvlink_);
    ASSERT_TRUE(dialog.FormCreate());
    // Three steps from 0 give 3, shown as 0.003. The variable follows at once, while the file is
    // written when the dialog closes, so the two differ on purpose until then.
    Named<QSpinBox>(&dialog, "upd_ren")->stepBy(3);
    EXPECT_EQ(TopTwoRateThreshold, 3);
    EXPECT_EQ(Named<QSpinBox>(&dialog, "upd_ren")->text(), QStringLiteral("0.003"));
    EXPECT_EQ(ReadSettingString("DSP_SET", "ren_rate"), "");  // nothing until the dialog closes
    dialog.reject();                                     // Esc
  }
  EXPECT_EQ(ReadSettingString("DSP_SET", "ren_rate"), "3");
  // The place rate was not touched, but closing writes both thresholds, so its 0 is now in the
  // file too.
  EXPECT_EQ(ReadSettingString("DSP_SET", "fuk_rate"), "0");
  {
    TfrOption dialog(*jvlink_);
    ASSERT_TRUE(dialog.FormCreate());
    Named<QSpinBox>(&dialog, "upd_fuk")->stepBy(40);
    // The dialog is shown first because QDialog turns a close request into reject() only while it
    // is visible.
    dialog.show();
    dialog.close();  // the window manager's close request
  }
  EXPECT_EQ(ReadSettingString("DSP_SET", "fuk_rate"), "40");
}

TEST_F(TfrOptionTest, MissingSettingsFileShowsTheMessageOnly) {
  fs::remove(root_ / "kelto2.ini");
  TfrOption dialog(*jvlink_);
  EXPECT_FALSE(dialog.FormCreate());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].icon, MessageIcon::kError);
  EXPECT_EQ(shown_[0].text, MissingSettingsFileMessage());
  // Neither opening nor failing may create the file again; the dialog must leave the folder as it
  // found it.
  EXPECT_FALSE(fs::exists(root_ / "kelto2.ini"));
}

// What the program's file dialog showed when it was answered.
struct FileDialogSeen {
  QString name, title, folder, file_name, type;
};

// Answers the next file dialog once it is shown: notes what it shows, saves a screenshot, types `name`
// (unless empty), then presses `button` (Open or Cancel).
void AnswerFileDialog(FileDialogSeen& seen, const char* shot, QDialogButtonBox::StandardButton button,
                      const QString& name = QString()) {
  // The zero timer fires inside the modal loop of the file dialog, so this must be called before
  // the click that opens it. `seen` is captured by reference and has to live until that click
  // returns.
  QTimer::singleShot(0, [&seen, shot, button, name] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Gives the dialog up to five rounds of at most 20 ms each to fill its fields before they are
    // read.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    seen.name = dialog->objectName();
    seen.title = dialog->windowTitle();
    seen.folder = dialog->directory().absolutePath() + QStringLiteral("/");
    // These object names belong to the widgets of Qt's own file dialog. A native system dialog has
    // no such children, and the lookup would return null.
    seen.file_name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    seen.type = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
    test::SaveShot(*dialog, shot);
    // Replaces the file name alone. The dialog stays in the folder it started in, so a bare name
    // picks a file beside the one in use.
    if (!name.isEmpty()) dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    QAbstractButton* answer = dialog->findChild<QDialogButtonBox*>()->button(button);
    ASSERT_NE(answer, nullptr);
    answer->click();
  });
}

// The track-variant table and the mark folder are chosen through the program's own dialogs: the table's
// type shows its text once, the dialog starts at the file in use and takes the one chosen; a cancel
// changes nothing.
TEST_F(TfrOptionTest, TheTableAndTheMarkFolderAreChosenThroughTheProgramsDialogs) {
  // Two tables lie in one folder. The first is in use, and the second can therefore be chosen by
  // typing its name without a path.
  fs::create_directories(root_ / "tables");
  const std::string table = (root_ / "tables" / "babadif2.csv").string();
  WriteFileAtomic(table, "x");
  WriteFileAtomic((root_ / "tables" / "babadif3.csv").string(), "x");
  SetIni("CH_DATA", "file", table);
  TfrOption dialog(*jvlink_);
  ASSERT_TRUE(dialog.FormCreate());
  dialog.show();

  FileDialogSeen seen;
  AnswerFileDialog(seen, "settings-table-open-dialog.png", QDialogButtonBox::Open, QStringLiteral("babadif3.csv"));
  Named<QPushButton>(&dialog, "btnRef")->click();
  EXPECT_EQ(seen.name, QStringLiteral("opdChFile"));
  EXPECT_EQ(seen.type, QString::fromUtf16(u"csvファイル（*.csv）"));
  EXPECT_EQ(seen.folder.toStdString(), (root_ / "tables").string() + "/");
  EXPECT_EQ(seen.file_name, QStringLiteral("babadif2.csv"));
  EXPECT_EQ(ReadSettingString("CH_DATA", "file"), (root_ / "tables" / "babadif3.csv").string());

  // Noted before the dialog opens, so that the check after the cancel compares with the real
  // earlier value and not with an assumed default.
  const std::string mark_folder = ReadSettingString("FILE_OUT", "mkfld");
  FileDialogSeen folder;
  AnswerFileDialog(folder, "settings-mark-folder-dialog.png", QDialogButtonBox::Cancel);
  Named<QPushButton>(&dialog, "btnTgtMrkRef")->click();
  EXPECT_EQ(folder.title, QString::fromUtf16(u"馬印データの保存先"));
  EXPECT_EQ(ReadSettingString("FILE_OUT", "mkfld"), mark_folder);
  EXPECT_TRUE(shown_.empty());
  Named<QPushButton>(&dialog, "btnClose")->click();
}

TEST_F(TfrOptionTest, RegisteredUnderItsFormName) {
  // The registry is shared by the whole process. Clearing it first proves that the registration
  // comes from the call below, and clearing it at the end drops an entry made with this fixture's
  // jvlink_, which TearDown destroys.
  ClearWindowRegistry();
  RegisterSettingsDialog(*jvlink_);
  EXPECT_TRUE(IsWindowClassRegistered("TfrOption"));
  fs::remove(root_ / "kelto2.ini");  // so that opening it shows the message instead of a modal loop
  EXPECT_EQ(OpenRegisteredWindow("TfrOption"), nullptr);
  EXPECT_EQ(shown_.size(), 1u);
  ClearWindowRegistry();
}

// The main window stand-in, recording what the dialog asks of the race-video poll timer.
class PollRecordingFrame : public test::TestFrame {
 public:
  PollRecordingFrame() : test::TestFrame(nullptr, QSize(1000, 720), Menus::kNone) {}
  // Only notes the last request; no timer starts, so the test can read the outcome straight after
  // a click.
  void SetVideoPollRunning(bool running) override { poll_running = running; }
  bool poll_running = false;
};

TEST_F(TfrOptionTest, PollTimerFollowsBothVideoBoxes) {
  // The dialog is not handed this frame. It finds the main window by itself, so the frame has to
  // exist before the first click.
  PollRecordingFrame frame;
  TfrOption dialog(*jvlink_);
  ASSERT_TRUE(dialog.FormCreate());
  auto* viewer = Named<QCheckBox>(&dialog, "chkOptRViewer");
  auto* poll = Named<QCheckBox>(&dialog, "chkOptRVTimer");
  viewer->click();
  EXPECT_FALSE(frame.poll_running);
  poll->click();
  EXPECT_TRUE(frame.poll_running);
  viewer->click();  // viewer off: the timer stops, the poll box is greyed
  EXPECT_FALSE(frame.poll_running);
  EXPECT_FALSE(poll->isEnabled());
  // Switching the viewer off stops the timer and greys the poll box, but the stored poll choice
  // stays 1 and is not lost.
  EXPECT_EQ(ReadSettingString("RACE_VIEW", "vtr_chk"), "1");
}

TEST_F(TfrOptionTest, PastRunColouringRepaintsOpenRaceCardsOnly) {
  test::TestFrame frame;
  Grid grid;
  // Builds an open window with a caption, a form name and a grid inside it. The three calls below
  // vary caption and name to find out which windows count as race cards.
  auto make_window = [&](const std::string& caption, const char* name) {
    auto* window = new QWidget;
    auto* view = new GridView(window);
    view->SetGrid(&grid);
    SetWindowCaption(window, caption);
    CreateMdiChild(window, name);
    return view;
  };
  make_window("出馬表 - 東京11R"_sj, "frMain");
  make_window("レース一覧"_sj, "frRcSel");
  make_window("特別登録馬 - 東京11R"_sj, "frMain");
  // Just the first window counts. The third has the same form name, frMain, but another caption,
  // so the name alone does not make a race card.
  EXPECT_EQ(TfrOption::RefreshOpenCards(), 1);

  TfrOption dialog(*jvlink_);
  ASSERT_TRUE(dialog.FormCreate());
  Named<QRadioButton>(&dialog, "rdb_kako2")->click();
  EXPECT_EQ(PastRunColourMode, "2");
  EXPECT_EQ(ReadSettingString("DSP_SET", "kako_clr"), "2");
}

}  // namespace
}  // namespace kelto
