// The two export dialogs as windows: they show the card they copied, write the chosen file with their
// buttons off, remember the file, refuse a file in use, report write errors (a folder, pipe or device at
// the path among them) and open a written page.
#include "export/ui/race_card_export_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <memory>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/file_utils.h"
#include "tests/common/file_dialog_probe.h"
#include "tests/common/screenshots.h"
#include "tests/common/special_files.h"
#include "tests/common/test_files.h"
#include "tests/export/export_test_support.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using test::Named;
namespace fs = std::filesystem;

// One message box the dialogs asked for. The icon is kept because it separates an export that
// failed (kError) from one that succeeded with a remark (kWarning). The text stays in CP932 and is
// converted only for test output.
struct Shown {
  std::string text;
  MessageIcon icon;
};

void SaveShot(QWidget& w, const char* name) { test::SaveShotFile(w, name); }

// Keeps a copy of a written file beside the screenshots, for a look.
void KeepForALook(const std::string& path, const char* name) {
  // The copy does not create its folder, so that comes first. Overwriting has to be asked for, or
  // the copy left by an earlier run would make copy_file throw.
  fs::create_directories(test::ShotsDir());
  fs::copy_file(path, test::ShotsDir() + "/" + name, fs::copy_options::overwrite_existing);
}

// Runs the dialogs without a user: messages are recorded and answered with kOk, and each test sets
// the file choice and the open action it needs. The dialogs take their card from the store, so a
// test stores one before it builds a dialog.
class ExportDialogsTest : public export_test::ExportStoreTest {
 protected:
  void SetUp() override {
    ExportStoreTest::SetUp();
    SetMessageHookForTests([this](const std::string& text, MessageIcon icon, MessageButtons) {
      shown_.push_back({text, icon});
      return MessageResult::kOk;
    });
  }
  // The hooks capture the fixture or a test's locals, so none may outlive the test. A file choice
  // left behind would also keep the save dialog test from reaching the program's own dialog.
  void TearDown() override {
    SetMessageHookForTests(nullptr);
    SetExportSaveFileHookForTests(nullptr);
    SetExportOpenHookForTests(nullptr);
    ExportStoreTest::TearDown();
  }
  // The file choice answers `path`; what it was offered is kept.
  void ChooseFile(const std::string& path) {
    // The path is captured by value, because the hook is called long after ChooseFile has returned
    // and may be called for several exports.
    SetExportSaveFileHookForTests([this, path](const std::string& folder, const std::string& proposed) {
      offered_folder_ = folder;
      offered_file_ = proposed;
      return path;
    });
  }
  // While the write runs (the progress pumps the event loop), notes whether the buttons were enabled.
  void WatchButtons(RaceCardExportDialog& dialog) {
    const QPushButton* choose = Named<QPushButton>(&dialog, "btnFnSet");
    const QPushButton* close = Named<QPushButton>(&dialog, "btnClose");
    QTimer::singleShot(0, &dialog, [this, choose, close] {
      // Records that the look took place. Together with enabled_while_writing_ starting as true,
      // this keeps a timer that never fired from counting as success.
      buttons_seen_ = true;
      enabled_while_writing_ = choose->isEnabled() || close->isEnabled();
    });
  }

  std::vector<Shown> shown_;
  std::string offered_folder_, offered_file_;
  bool buttons_seen_ = false;
  bool enabled_while_writing_ = true;
};

TEST_F(ExportDialogsTest, PdfDialogShowsTheCardWritesTheFileAndRemembersIt) {
  StoredCard(19, "有馬記念"_sj);
  TfrPdfWrite dialog;
  EXPECT_EQ(FromQString(dialog.windowTitle()), "出馬表をPDF出力"_sj);
  EXPECT_EQ(FromQString(Named<QLineEdit>(&dialog, "stxtRDate")->text()), "20230528");
  EXPECT_EQ(FromQString(Named<QLineEdit>(&dialog, "stxtCrs")->text()), "東京"_sj);
  EXPECT_EQ(FromQString(Named<QLineEdit>(&dialog, "stxtRnum")->text()), "11");
  EXPECT_EQ(FromQString(Named<QLineEdit>(&dialog, "stxtRName")->text()), "有馬記念"_sj);
  EXPECT_EQ(dialog.texts.lbl_RcDist, "芝2400m"_sj);
  EXPECT_EQ(dialog.texts.lbl_RcTime, "15:40");
  EXPECT_EQ(dialog.size(), QSize(403, 130));
  dialog.show();
  SaveShot(dialog, "pdf-dialog.png");

  const std::string path = (root_ / "out" / "card.pdf").string();
  // The folder is made here because the export does not create it: a missing one is a write error,
  // as a later test shows.
  fs::create_directories(root_ / "out");
  ChooseFile(path);
  WatchButtons(dialog);
  Named<QPushButton>(&dialog, "btnFnSet")->click();
  // A message at this point means the export failed, so its text is printed, converted to UTF-8 to
  // be readable. It is read only on failure, when the list is not empty.
  ASSERT_TRUE(shown_.empty()) << Cp932ToUtf8(shown_.front().text);
  EXPECT_EQ(offered_folder_, AppDir);  // nothing remembered yet
  const std::optional<std::string> pdf = ReadFileIfExists(path);
  ASSERT_TRUE(pdf.has_value());
  EXPECT_EQ(pdf->substr(0, 9), "%PDF-1.2 ");
  EXPECT_EQ(FromQString(Named<QLineEdit>(&dialog, "stxtFileName")->text()), Utf8ToCp932(path));
  // The folder and the full path are kept as two settings, both in CP932, the folder with a
  // closing slash. The next dialog is offered them in UTF-8 again.
  EXPECT_EQ(ReadSettingString("FILE_OUT", "pdf_dir"), Utf8ToCp932((root_ / "out").string() + "/"));
  EXPECT_EQ(ReadSettingString("FILE_OUT", "pdf_sfile"), Utf8ToCp932(path));
  EXPECT_TRUE(buttons_seen_);
  EXPECT_FALSE(enabled_while_writing_);
  EXPECT_TRUE(Named<QPushButton>(&dialog, "btnFnSet")->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(&dialog, "btnClose")->isEnabled());
  const QProgressBar* progress = Named<QProgressBar>(&dialog, "ProgressBar1");
  EXPECT_EQ(progress->value(), progress->maximum());
  KeepForALook(path, "race_card.pdf");

  // The next export starts from the remembered file.
  TfrPdfWrite again;
  // The file choice from above still answers the same path, so this second export writes over the
  // first file. What matters is what the choice was offered.
  Named<QPushButton>(&again, "btnFnSet")->click();
  EXPECT_EQ(offered_folder_, (root_ / "out").string() + "/");
  EXPECT_EQ(offered_file_, path);
}

// A file another program holds cannot be opened for reading (the superuser passes the mode bits, so the
// refusal is injected): the export stops before anything is remembered or written.
TEST_F(ExportDialogsTest, AFileInUseIsRefusedAndNothingIsWritten) {
  StoredCard(2);
  for (const char* kind : {"PDF", "HTML"}) {
    SCOPED_TRACE(kind);
    shown_.clear();
    const std::string taken = (root_ / (std::string("taken.") + kind)).string();
    WriteFileAtomic(taken, "old");
    ChooseFile(taken);
    // Makes reads fail with EBUSY for names containing "taken.", which fits both taken.PDF and
    // taken.HTML. The file was written before, and the fault lasts until the end of this loop
    // turn, so it covers the click.
    const ScopedFileFault held(FileFault{FileOps(FileOp::kRead), 1, FileFault::kAlways, EBUSY, "taken."});
    std::unique_ptr<RaceCardExportDialog> dialog;
    // The kind is a char pointer, so one side is made a std::string to compare the text and not
    // the addresses.
    if (kind == std::string("PDF")) dialog = std::make_unique<TfrPdfWrite>();
    else dialog = std::make_unique<TfrHtmWrite>();
    Named<QPushButton>(dialog.get(), "btnFnSet")->click();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].icon, MessageIcon::kError);
    EXPECT_EQ(shown_[0].text, Utf8ToCp932(taken) + "\r\nこのファイルは別のアプリケーションで開かれているため、\r\n"_sj +
                                  kind + "データの出力を中止します。"_sj);
    // Both settings are checked for both kinds, so an export that remembered its file under the
    // other kind's name would be noticed too.
    EXPECT_EQ(ReadSettingString("FILE_OUT", "pdf_sfile"), "");
    EXPECT_EQ(ReadSettingString("FILE_OUT", "htm_sfile"), "");
    EXPECT_TRUE(Named<QLineEdit>(dialog.get(), "stxtFileName")->text().isEmpty());
    EXPECT_EQ(test::ReadAll(taken), "old");
  }
}

// A folder, a named pipe or a device where the file should go is no file in use: the write refuses it and
// says why, and the thing at the path stays as it was.
TEST_F(ExportDialogsTest, AFolderPipeOrDeviceGivesTheWritesOwnReasonAndStaysAsItWas) {
  StoredCard(2);
  fs::create_directories(root_ / "folder.out");
  test::MakeNamedPipe((root_ / "pipe.out").string());
  // Asks for the type of the thing at the path itself, without following a link and without
  // opening it; opening a pipe that has no partner could block the test.
  const auto kind_of = [](const std::string& path) { return fs::symlink_status(path).type(); };
  std::vector<std::string> opened;
  // The HTML runs below have the open box ticked, so a page opened in spite of the failed write
  // would leave an entry here.
  SetExportOpenHookForTests([&](const std::string& path) { opened.push_back(path); });
  for (const std::string& target :
       {(root_ / "folder.out").string(), (root_ / "pipe.out").string(), std::string("/dev/null")}) {
    for (const char* kind : {"PDF", "HTML"}) {
      SCOPED_TRACE(target + " " + kind);
      shown_.clear();
      const fs::file_type before = kind_of(target);
      ChooseFile(target);
      std::unique_ptr<RaceCardExportDialog> dialog;
      if (kind == std::string("PDF")) {
        dialog = std::make_unique<TfrPdfWrite>();
      } else {
        // The dialog is kept in its own variable until the box is ticked, because html is empty
        // once it has been moved into the common pointer.
        auto html = std::make_unique<TfrHtmWrite>();
        Named<QCheckBox>(html.get(), "htmOpen")->setChecked(true);
        dialog = std::move(html);
      }
      Named<QPushButton>(dialog.get(), "btnFnSet")->click();
      ASSERT_EQ(shown_.size(), 1u);
      EXPECT_EQ(shown_[0].icon, MessageIcon::kError);
      EXPECT_EQ(shown_[0].text.rfind("通常のファイルではないため書き込めません"_sj, 0), 0u) << Cp932ToUtf8(shown_[0].text);
      EXPECT_NE(shown_[0].text.find(Utf8ToCp932(target)), std::string::npos);
      // The reason must be the write's own, not the message for a file in use that the test above
      // expects.
      EXPECT_EQ(shown_[0].text.find("開かれている"_sj), std::string::npos);
      EXPECT_EQ(kind_of(target), before);
      EXPECT_TRUE(Named<QPushButton>(dialog.get(), "btnFnSet")->isEnabled());
      EXPECT_TRUE(Named<QPushButton>(dialog.get(), "btnClose")->isEnabled());
    }
  }
  EXPECT_TRUE(fs::is_empty(root_ / "folder.out"));
  EXPECT_TRUE(opened.empty());
  // Nothing was begun beside the targets: no temporary file is left.
  for (const fs::directory_entry& entry : fs::directory_iterator(root_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// A settings file that cannot be written (read-only by its mode bits, which bind the superuser too): the
// card is still exported, and the dialog says the file could not be remembered.
TEST_F(ExportDialogsTest, TheCardIsExportedWhenItsFileCannotBeRemembered) {
  StoredCard(2);
  const std::string settings = AppDir + "kelto2.ini";
  // Writing an empty value makes sure that the settings file exists, so its content can be read
  // and its mode changed below.
  WriteSettingString("FILE_OUT", "pdf_dir", "");
  const std::string settings_before = test::ReadAll(settings);
  fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read);
  const std::string path = (root_ / "card.pdf").string();
  ChooseFile(path);
  TfrPdfWrite dialog;
  Named<QPushButton>(&dialog, "btnFnSet")->click();
  // Write permission is given back before the first check, because a failing ASSERT leaves the
  // test at once and would leave the file read-only. The add option keeps the other bits.
  fs::permissions(settings, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(shown_.size(), 1u);
  // A warning, not an error: the export itself went through, and only the remembering failed.
  EXPECT_EQ(shown_[0].icon, MessageIcon::kWarning);
  EXPECT_EQ(shown_[0].text.rfind("選んだフォルダとファイル名を設定ファイルに記録できませんでした。"_sj, 0), 0u);
  const std::optional<std::string> pdf = ReadFileIfExists(path);
  ASSERT_TRUE(pdf.has_value());
  EXPECT_EQ(pdf->substr(0, 9), "%PDF-1.2 ");
  EXPECT_EQ(test::ReadAll(settings), settings_before);
}

TEST_F(ExportDialogsTest, AWriteErrorIsShownAndTheButtonsComeBack) {
  StoredCard(2);
  const std::string path = (root_ / "missing" / "card.pdf").string();  // its folder does not exist
  ChooseFile(path);
  TfrPdfWrite dialog;
  Named<QPushButton>(&dialog, "btnFnSet")->click();
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].icon, MessageIcon::kError);
  EXPECT_FALSE(FileExists(path));
  // The buttons go off before the write starts, so the failing path has to switch them on again
  // just as the successful one does.
  EXPECT_TRUE(Named<QPushButton>(&dialog, "btnFnSet")->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(&dialog, "btnClose")->isEnabled());
}

TEST_F(ExportDialogsTest, HtmlDialogWritesThePageAndOpensItWhenAsked) {
  StoredCard(16);
  std::vector<std::string> opened;
  SetExportOpenHookForTests([&](const std::string& path) { opened.push_back(path); });
  TfrHtmWrite dialog;
  EXPECT_EQ(FromQString(dialog.windowTitle()), "出馬表をHTML出力"_sj);
  EXPECT_EQ(dialog.size(), QSize(403, 124));
  EXPECT_FALSE(Named<QCheckBox>(&dialog, "htmOpen")->isChecked());
  dialog.show();
  SaveShot(dialog, "html-dialog.png");

  const std::string path = (root_ / "card.html").string();
  ChooseFile(path);
  Named<QPushButton>(&dialog, "btnFnSet")->click();
  // The box is still clear on this first export, so the page is written but not opened.
  EXPECT_TRUE(opened.empty());
  const std::optional<std::string> page = ReadFileIfExists(path);
  ASSERT_TRUE(page.has_value());
  // 17 bytes are the 15 characters of the tag plus CR LF.
  EXPECT_EQ(page->substr(0, 17), "<!DOCTYPE html>\r\n");
  EXPECT_EQ(ReadSettingString("FILE_OUT", "htm_sfile"), Utf8ToCp932(path));
  KeepForALook(path, "race_card.html");

  Named<QCheckBox>(&dialog, "htmOpen")->setChecked(true);
  // The second export writes the same path again, now with the box ticked, and must open the page
  // exactly once.
  Named<QPushButton>(&dialog, "btnFnSet")->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], path);
  EXPECT_TRUE(Named<QCheckBox>(&dialog, "htmOpen")->isEnabled());
}

// Without the test's file choice, the program's save dialog asks: in the remembered folder with the
// remembered file proposed, its detail view readable. Cancelling it writes nothing.
TEST_F(ExportDialogsTest, TheSaveDialogOpensAtTheRememberedFile) {
  StoredCard(2);
  // The names are Japanese on purpose: the CP932 literals are converted to UTF-8 for the file
  // system, and the dialog has to show them unharmed after they have passed through the settings.
  const std::string folder = (root_ / Cp932ToUtf8("出馬表の出力"_sj)).string() + "/";
  fs::create_directories(folder + Cp932ToUtf8("過去の出力"_sj));
  const std::string file = folder + Cp932ToUtf8("出馬表_2023年05月28日_東京11R.pdf"_sj);
  WriteFileAtomic(file, "%PDF-1.2 old");
  WriteFileAtomic(folder + "race_card_2023_05_27_kyoto_11R.pdf", "%PDF-1.2 old");
  // Leaves the settings as a finished export would, without running one.
  RememberChosenFile("FILE_OUT", "pdf_dir", "pdf_sfile", file);
  QString caption, folder_shown, name_shown, type_shown;
  // Set before the click, because the click does not return while the modal save dialog is open.
  // The timer fires inside that dialog's own event loop and works it from there.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setViewMode(QFileDialog::Detail);
    // Three entries are expected: the subfolder and the two PDF files. The list fills in the
    // background, so the picture and the checks wait for it.
    QTreeView* view = test::WaitUntilListed(*dialog, 3);
    ASSERT_NE(view, nullptr);
    caption = dialog->windowTitle();
    folder_shown = dialog->directory().absolutePath() + QStringLiteral("/");
    // The two fields are found by the object names that Qt's own file dialog gives them, so this
    // works only while the program does not use the platform's native dialog.
    name_shown = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    type_shown = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
    SaveShot(*dialog, "pdf-save-dialog.png");
    // Cancelling ends the modal loop, which lets the click on btnFnSet below return.
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  TfrPdfWrite dialog;
  Named<QPushButton>(&dialog, "btnFnSet")->click();
  EXPECT_EQ(FromQString(caption), "出力ファイル名の設定"_sj);
  EXPECT_EQ(folder_shown.toStdString(), folder);
  EXPECT_EQ(FromQString(name_shown), "出馬表_2023年05月28日_東京11R.pdf"_sj);
  EXPECT_EQ(FromQString(type_shown), "PDFファイル (*.pdf)"_sj);
  EXPECT_TRUE(shown_.empty());
  // The file kept its old content, so neither proposing it nor cancelling touched it.
  EXPECT_EQ(test::ReadAll(file), "%PDF-1.2 old");
  EXPECT_TRUE(Named<QLineEdit>(&dialog, "stxtFileName")->text().isEmpty());
}

TEST_F(ExportDialogsTest, BothDialogsAreRegistered) {
  // The registry is shared by the whole test program and this fixture does not clear it. It is
  // emptied first so that an earlier registration cannot satisfy the checks, and again at the end
  // so that later tests start without these classes.
  ClearWindowRegistry();
  RegisterExportWindows();
  EXPECT_TRUE(IsWindowClassRegistered("TfrPdfWrite"));
  EXPECT_TRUE(IsWindowClassRegistered("TfrHtmWrite"));
  ClearWindowRegistry();
}

}  // namespace
}  // namespace kelto
