/*
 * Fits the detail view's columns to their texts and widens the dialog when a newly listed folder
 * needs it. Model signals and show and resize events lead to FitColumnsSoon, which posts one
 * FitColumns for a whole burst. Showing the dialog, or loading or entering a folder, also sets
 * may_grow_, the permission for that fit to call GrowBy. The open and folder dialogs only set
 * modes and options on top of this.
 */
#include "platform/ui/file_dialog.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <utility>

namespace kelto {

FileDialog::FileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    : QFileDialog(parent, caption, folder, filter) {
  // Must come before the lookup below: a native dialog has no child tree view to find.
  setOption(QFileDialog::DontUseNativeDialog);
  details_ = findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!details_) return;
  details_->installEventFilter(this);
  details_->viewport()->installEventFilter(this);
  if (QAbstractItemModel* rows = details_->model()) {
    connect(rows, &QAbstractItemModel::rowsInserted, this, &FileDialog::FitColumnsSoon);
    connect(rows, &QAbstractItemModel::layoutChanged, this, &FileDialog::FitColumnsSoon);
    connect(rows, &QAbstractItemModel::modelReset, this, &FileDialog::FitColumnsSoon);
  }
  if (auto* files = findChild<QFileSystemModel*>())
    connect(files, &QFileSystemModel::directoryLoaded, this, &FileDialog::FitColumnsOfFolderSoon);
  connect(this, &QFileDialog::directoryEntered, this, &FileDialog::FitColumnsOfFolderSoon);
}

void FileDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  FitColumnsOfFolderSoon();
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event) {
  // The detail view shown (the view mode switched to it) or the list given another width.
  if (details_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize) &&
      (watched == details_ || watched == details_->viewport()))
    FitColumnsSoon();
  return QFileDialog::eventFilter(watched, event);
}

void FileDialog::FitColumnsSoon() {
  if (fit_pending_) return;
  fit_pending_ = true;
  QTimer::singleShot(0, this, &FileDialog::FitColumns);
}

void FileDialog::FitColumnsOfFolderSoon() {
  may_grow_ = true;
  FitColumnsSoon();
}

void FileDialog::FitColumns() {
  fit_pending_ = false;
  // A hidden view leaves may_grow_ set, so the permission waits for the first fit after the view
  // is shown.
  if (!details_ || !details_->isVisible()) return;
  const bool may_grow = std::exchange(may_grow_, false);
  QHeaderView* header = details_->header();
  // Each column as wide as the widest of its heading and the texts of the rows in view.
  for (int column = 0; column < header->count(); ++column)
    if (!header->isSectionHidden(column)) details_->resizeColumnToContents(column);
  // What is left of the list's width goes to the name column (logical 0, wherever it stands).
  const int room = details_->viewport()->width() - header->length();
  // With a 500-pixel viewport and 420 pixels of columns the name column gains 80; with 560 pixels
  // of columns the dialog is asked to grow by 60. The resize this causes leads to another fit, but
  // without may_grow_, so the growth does not repeat.
  if (room > 0 && !header->isSectionHidden(0)) header->resizeSection(0, header->sectionSize(0) + room);
  if (room < 0 && may_grow) GrowBy(-room);
}

void FileDialog::GrowBy(int missing) {
  const QScreen* shown_on = screen();
  if (!shown_on) return;
  const QRect free = shown_on->availableGeometry();
  const int frame = frameGeometry().width() - width();
  // On a 1000-pixel-wide screen starting at 0, a 600-pixel dialog with a 10-pixel frame that
  // misses 150 becomes min(750, 990) = 750 wide. At x = 400 its right edge would be at 1160, so it
  // moves to 1000 - 760 = 240.
  const int grown = std::min(width() + missing, free.width() - frame);
  if (grown <= width()) return;
  resize(grown, height());  // the list's new width fits the columns again
  const int right = frameGeometry().x() + grown + frame;
  if (right > free.right() + 1) move(std::max(free.left(), free.right() + 1 - grown - frame), y());
}

OpenFileDialog::OpenFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    : FileDialog(parent, caption, folder, filter) {
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
}

FolderDialog::FolderDialog(QWidget* parent, const QString& caption, const QString& folder)
    : FileDialog(parent, caption, folder, QString()) {
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::Directory);
  setOption(QFileDialog::ShowDirsOnly);
}

}  // namespace kelto
