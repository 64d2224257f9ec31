#include "acquire/ui/run_dialog.h"

#include <QCloseEvent>

#include "platform/ui/busy_window.h"

namespace kelto {

RunDialog::RunDialog(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  SetCancelHandler(this, [this] { CancelRun(); });
}

void RunDialog::reject() {
  if (!Running() && CloseEnabled()) done(QDialog::Rejected);
}

void RunDialog::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  QDialog::closeEvent(event);
}

}  // namespace kelto
