// Qt's own windows speak the program's language: the save dialog (Qt's own, not the desktop's) and its
// overwrite question come in Japanese once the translation is installed, as start-up and the window
// tests' main do.
#include "platform/ui/translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tests/common/screenshots.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The visible texts of a window's labels and buttons.
QStringList VisibleTexts(QWidget& window) {
  QStringList texts;
  for (QLabel* label : window.findChildren<QLabel*>())
    if (label->isVisibleTo(&window)) texts << label->text();
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (button->isVisibleTo(&window)) texts << button->text();
  return texts;
}

TEST(TranslationsTest, TheSaveDialogAndItsOverwriteQuestionSpeakJapanese) {
  ASSERT_TRUE(InstallQtJapanese());
  EXPECT_TRUE(InstallQtJapanese());  // a second call changes nothing
  const fs::path folder = fs::temp_directory_path() / ("kelto_save_dialog_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "card.csv") << "x";

  QFileDialog dialog(nullptr, QString(), QString::fromStdString(folder.string()), QStringLiteral("CSV (*.csv)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.resize(640, 420);
  dialog.show();
  Pump();
  const QStringList shown = VisibleTexts(dialog);
  for (const char* english : {"Look in:", "File &name:", "Files of type:", "&Save", "Cancel", "Save As"}) {
    SCOPED_TRACE(english);
    EXPECT_FALSE(shown.contains(QString::fromLatin1(english)));
  }
  EXPECT_NE(dialog.windowTitle(), QStringLiteral("Save As"));
  test::SaveShotFile(dialog, "save-dialog.png");

  // Saving over the existing file asks first, in Japanese too.
  QString question;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    question = box->text();
    test::SaveShotFile(*box, "save-dialog-overwrite.png");
    box->button(QMessageBox::No)->click();
  });
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QStringLiteral("card.csv"));
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  ASSERT_NE(buttons->button(QDialogButtonBox::Save), nullptr);
  buttons->button(QDialogButtonBox::Save)->click();
  EXPECT_TRUE(question.contains(QStringLiteral("card.csv")));
  EXPECT_FALSE(question.contains(QStringLiteral("already exists")));
  EXPECT_TRUE(dialog.isVisible());  // "No" keeps the dialog open
  dialog.reject();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kelto
