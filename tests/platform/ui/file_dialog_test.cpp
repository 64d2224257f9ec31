// The program's file dialogs (save, open, folder) open their detail view with every column wide enough to
// read its texts whole (long and Japanese names, Japanese sizes and types), the list filled from side to
// side, and fit the columns again for another folder and a wider list. Screenshots for a look.
#include "platform/ui/file_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

#include "platform/ui/save_file_dialog.h"
#include "tests/common/file_dialog_probe.h"
#include "tests/common/screenshots.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

void Pump() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

void Put(const fs::path& path, std::size_t bytes) { std::ofstream(path, std::ios::binary) << std::string(bytes, 'x'); }

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("kelto_file_dialog_" + std::to_string(::getpid()));
    fs::create_directories(folder_ / u8"東京競馬場の出馬表");
    Put(folder_ / u8"出馬表_2023年05月28日_東京11R_東京優駿.csv", 10240);
    Put(folder_ / "<b>race_card_tokyo_2023.csv", 1);
    Put(folder_ / "backtest_results_2022_all_courses.csv", 123456);
    Put(folder_ / u8"地方重賞_大井_東京大賞典.rfl", 2345);
    fs::create_directories(folder_ / "other");
    Put(folder_ / "other" / u8"出馬表_2024年12月22日_中山11R_有馬記念_最終版.csv", 4096);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static QTreeView* Details(QFileDialog& dialog) { return test::DetailView(dialog); }

  // Waits (with a deadline) until the folder shown lists `rows` entries, then lets the dialog settle.
  static void WaitForRows(QFileDialog& dialog, int rows) {
    QTreeView* view = test::WaitUntilListed(dialog, rows);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(view->rootIndex()), rows);
  }

  // Every cell of the folder shown has the room its delegate asks for, and the columns fill the list.
  static void ExpectEveryTextWhole(QFileDialog& dialog) {
    QTreeView* view = Details(dialog);
    const QHeaderView* header = view->header();
    const QModelIndex root = view->rootIndex();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
      for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        const QModelIndex index = view->model()->index(row, column, root);
        SCOPED_TRACE(index.data().toString().toStdString());
        const int wanted = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
        EXPECT_GE(header->sectionSize(column), wanted) << "column " << column;
      }
    }
    // The columns fill the list, and all of them are in view.
    EXPECT_EQ(header->length(), view->viewport()->width());
  }

  fs::path folder_;
};

struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<QFileDialog>(const QString& folder)> make;
  int rows;  // entries its list shows in the folder
};

TEST_F(FileDialogTest, EveryDialogOpensItsDetailViewWithEveryTextWhole) {
  const DialogCase cases[] = {
      {"save-dialog-detail.png",
       [](const QString& folder) {
         return std::make_unique<SaveFileDialog>(nullptr, QString(), folder, QStringLiteral("CSV (*.csv)"));
       },
       5},
      {"open-dialog-detail.png",
       [](const QString& folder) {
         return std::make_unique<OpenFileDialog>(nullptr, QString(), folder, QStringLiteral("rfl (*.rfl)"));
       },
       3},
      {"folder-dialog-detail.png",
       [](const QString& folder) { return std::make_unique<FolderDialog>(nullptr, QString(), folder); }, 2},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QFileDialog> dialog = c.make(Q(folder_));
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    WaitForRows(*dialog, c.rows);
    ExpectEveryTextWhole(*dialog);
    test::SaveShotFile(*dialog, c.name);
  }
}

TEST_F(FileDialogTest, TheColumnsFitAgainForAnotherFolderAndAWiderList) {
  SaveFileDialog dialog(nullptr, QString(), Q(folder_), QStringLiteral("CSV (*.csv)"));
  dialog.setViewMode(QFileDialog::Detail);
  dialog.show();
  WaitForRows(dialog, 5);
  QTreeView* view = Details(dialog);
  const int name_width = view->header()->sectionSize(0);

  dialog.setDirectory(Q(folder_ / "other"));  // a longer name than any of the first folder
  WaitForRows(dialog, 1);
  ExpectEveryTextWhole(dialog);
  EXPECT_GT(view->header()->sectionSize(0), name_width);
  test::SaveShotFile(dialog, "save-dialog-detail-other-folder.png");

  dialog.setDirectory(Q(folder_));
  WaitForRows(dialog, 5);
  dialog.resize(dialog.width() + 300, dialog.height());
  Pump();
  ExpectEveryTextWhole(dialog);
}

TEST_F(FileDialogTest, AListViewChangedToDetailsGetsItsColumnsFitted) {
  OpenFileDialog dialog(nullptr, QString(), Q(folder_), QStringLiteral("CSV (*.csv)"));
  dialog.setViewMode(QFileDialog::List);
  dialog.show();
  WaitForRows(dialog, 5);
  dialog.setViewMode(QFileDialog::Detail);
  Pump();
  ExpectEveryTextWhole(dialog);
}

}  // namespace
}  // namespace kelto
