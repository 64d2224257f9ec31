#pragma once
// The program's file dialogs: Qt's own widget dialog on every desktop (a desktop's native dialog would
// speak its own language, and a save dialog's question before a file is replaced must be the program's
// own), whose detail view opens with its columns wide enough to read. Qt gives the name, size, type and
// date columns widths measured on short English samples ("128.88 GB", "mp3Folder"), which cut the
// Japanese texts and long names while the rest of the list stands empty: here each column is as wide as
// its longest text in the folder shown, and the name takes whatever room is left. When a folder is listed
// and its columns need more room than the list has, the dialog grows wider (as far as the screen allows),
// so every column shows without scrolling; a width the user gives it later stays. The columns are fitted
// again whenever another folder is listed or the list changes size.
#include <QFileDialog>

class QTreeView;

namespace kelto {

class FileDialog : public QFileDialog {
 public:
  FileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Fits the columns once the current events are handled: the folder's rows, sizes and types arrive in
  // batches from the model's own thread.
  void FitColumnsSoon();
  // FitColumnsSoon for a folder newly listed (or the dialog shown): the dialog may grow to show it.
  void FitColumnsOfFolderSoon();
  void FitColumns();
  // Widens the dialog by `missing` pixels, as far as the screen it is on allows, and keeps it on that screen.
  void GrowBy(int missing);

  QTreeView* details_ = nullptr;  // the detail view ("treeView"); nullptr if Qt ever names it otherwise
  bool fit_pending_ = false;      // a fit waits for the event loop
  bool may_grow_ = false;         // the next fit is of a folder newly listed: the dialog may grow
};

// A dialog that opens one existing file of the types `filter` names.
class OpenFileDialog : public FileDialog {
 public:
  OpenFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
};

// A dialog that chooses one existing folder; only folders are listed.
class FolderDialog : public FileDialog {
 public:
  FolderDialog(QWidget* parent, const QString& caption, const QString& folder);
};

}  // namespace kelto
