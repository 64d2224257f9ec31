// Qt's own windows speak the program's language: the save dialog (Qt's own, not the desktop's) in Japanese
// once the translation is installed, as start-up and the window tests' main do, with its file types, sizes
// and dates for the Japanese locale; its question before a file is replaced comes from the program's own
// message box, with the name as plain text; a date picker's calendar names months and days in Japanese.
#include "platform/ui/translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/text/sj.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/save_file_dialog.h"
#include "tests/common/file_dialog_probe.h"
#include "tests/common/screenshots.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;
using namespace kelto::literals;

void Pump(int ms = 20) {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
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

class TranslationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InstallQtJapanese());
    EXPECT_TRUE(InstallQtJapanese());  // a second call changes nothing
    folder_ = fs::temp_directory_path() / ("kelto_save_dialog_" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "sub");
    std::ofstream(folder_ / "card.csv") << "x";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The save dialog in its folder, shown, once its folder is listed.
  void Show(SaveFileDialog& dialog) {
    dialog.resize(760, 420);
    dialog.show();
    test::WaitUntilListed(dialog, 2);
  }

  // Answers the next modal box (the replace question): its text and format, then `answer`.
  void AnswerNextBox(QMessageBox::StandardButton answer, const char* shot) {
    QTimer::singleShot(0, [this, answer, shot] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      question_ = box->text();
      question_format_ = box->textFormat();
      test::SaveShotFile(*box, shot);
      box->button(answer)->click();
    });
  }

  void Save(SaveFileDialog& dialog, const QString& name) {
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
  }

  fs::path folder_;
  QString question_;
  Qt::TextFormat question_format_ = Qt::AutoText;
};

TEST_F(TranslationsTest, TheSaveDialogSpeaksJapaneseAndAsksBeforeReplacingAFile) {
  SaveFileDialog dialog(nullptr, QString(), QString::fromStdString(folder_.string()), QStringLiteral("CSV (*.csv)"));
  dialog.setViewMode(QFileDialog::Detail);
  Show(dialog);
  const QStringList shown = VisibleTexts(dialog);
  for (const char* english : {"Look in:", "File &name:", "Files of type:", "&Save", "Cancel", "Save As"}) {
    SCOPED_TRACE(english);
    EXPECT_FALSE(shown.contains(QString::fromLatin1(english)));
  }
  EXPECT_NE(dialog.windowTitle(), QStringLiteral("Save As"));
  // The detail view: type names, sizes and dates for the Japanese locale.
  QTreeView* view = test::DetailView(dialog);
  ASSERT_NE(view, nullptr);
  QAbstractItemModel* model = view->model();
  QStringList cells;
  for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
    for (int col = 1; col < 4; ++col) cells << model->index(row, col, view->rootIndex()).data().toString();
  SCOPED_TRACE(cells.join(QStringLiteral(" | ")).toStdString());
  EXPECT_TRUE(cells.contains(ToQString("フォルダ"_sj)));
  EXPECT_TRUE(cells.contains(ToQString("1 バイト"_sj)));
  EXPECT_TRUE(cells.filter(QRegularExpression(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}$"))).size() >= 2);
  for (const char* english : {"Folder", "bytes", "plain text", "Dec", "Jan"})
    EXPECT_TRUE(cells.filter(QString::fromLatin1(english)).isEmpty()) << english;
  view->header()->resizeSections(QHeaderView::ResizeToContents);
  Pump();
  test::SaveShotFile(dialog, "save-dialog.png");

  // Saving over the existing file asks first, in the program's own box: "No" keeps the dialog open.
  AnswerNextBox(QMessageBox::No, "save-dialog-overwrite.png");
  Save(dialog, QStringLiteral("card.csv"));
  EXPECT_TRUE(question_.contains(QStringLiteral("card.csv")));
  EXPECT_FALSE(question_.contains(QStringLiteral("already exists")));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // "Yes" takes the name.
  AnswerNextBox(QMessageBox::Yes, "save-dialog-overwrite.png");
  Save(dialog, QStringLiteral("card.csv"));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.selectedFiles().value(0), QString::fromStdString((folder_ / "card.csv").string()));
}

TEST_F(TranslationsTest, TheReplaceQuestionShowsTheFileNameAsPlainText) {
  const QString name = QStringLiteral("<b>x<i>y.rfl");
  std::ofstream(folder_ / name.toStdString()) << "x";
  SaveFileDialog dialog(nullptr, QString(), QString::fromStdString(folder_.string()), QStringLiteral("rfl (*.rfl)"));
  Show(dialog);
  AnswerNextBox(QMessageBox::No, "save-dialog-overwrite-markup.png");
  Save(dialog, name);
  EXPECT_TRUE(question_.contains(name));
  EXPECT_EQ(question_format_, Qt::PlainText);
  dialog.reject();

  // A name that is no file yet, or a folder, is asked about by nobody.
  SaveFileDialog fresh(nullptr, QString(), QString::fromStdString(folder_.string()), QStringLiteral("CSV (*.csv)"));
  Show(fresh);
  question_.clear();
  Save(fresh, QStringLiteral("new.csv"));
  EXPECT_TRUE(question_.isEmpty());
  EXPECT_EQ(fresh.result(), QDialog::Accepted);
}

TEST_F(TranslationsTest, ADatePickersCalendarNamesMonthsAndDaysInJapanese) {
  QDateEdit picker(QDate(2024, 12, 22));
  picker.setCalendarPopup(true);
  picker.setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  QCalendarWidget* calendar = picker.calendarWidget();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->locale().language(), QLocale::Japanese);
  EXPECT_EQ(calendar->locale().monthName(12), ToQString("12月"_sj));
  EXPECT_EQ(calendar->locale().dayName(1, QLocale::ShortFormat), ToQString("月"_sj));
  calendar->resize(300, 220);
  calendar->show();
  Pump();
  test::SaveShotFile(*calendar, "date-picker-calendar.png");
  EXPECT_EQ(picker.text(), QStringLiteral("2024/12/22"));  // the program's own date format stays
}

}  // namespace
}  // namespace kelto
