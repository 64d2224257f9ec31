#pragma once
// Window tests that read what one of the program's file dialogs (Qt's widget dialog) shows: its detail
// view, once the folder it shows is listed (the listing comes in the background).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTreeView>

namespace kelto::test {

// The dialog's detail view ("treeView"); nullptr while it has none.
inline QTreeView* DetailView(const QFileDialog& dialog) { return dialog.findChild<QTreeView*>(QStringLiteral("treeView")); }

// Waits, pumping, until the detail view lists at least `rows` entries of the folder shown (five seconds at
// the most), then lets the dialog settle; the view, or nullptr when the dialog has none.
inline QTreeView* WaitUntilListed(const QFileDialog& dialog, int rows) {
  QTreeView* view = DetailView(dialog);
  if (view == nullptr) return nullptr;
  const auto pump = [] {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  QElapsedTimer listed;
  listed.start();
  while (listed.elapsed() < 5000 && !(view->model() && view->model()->rowCount(view->rootIndex()) >= rows)) pump();
  pump();
  return view;
}

}  // namespace kelto::test
