/*
 * Gives dialogs with long work one way to close: the close button and Escape go through reject,
 * which acts only when closing is enabled and no run works. A close event during a run is held
 * back by DeferCloseIfBusy instead.
 */
#include "acquire/ui/run_dialog.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/qt_text.h"

namespace kelto {

RunDialog::RunDialog(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  // The lambda puts off the virtual call: CancelRun is pure here and exists only once the derived
  // class is built.
  SetCancelHandler(this, [this] { CancelRun(); });
}

void RunDialog::reject() {
  // Escape is the close button's key: nothing while a run works.
  if (CloseEnabled()) CloseIfIdle();
}

void RunDialog::CloseIfIdle() {
  // Calls done directly, since reject is overridden to come back here.
  if (!Running()) done(QDialog::Rejected);
}

void RunDialog::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  // The base handler calls reject and ignores the event if the dialog is still visible afterwards.
  QDialog::closeEvent(event);
}

QProgressBar* RunDialog::NewBar() {
  auto* bar = new QProgressBar(this);
  bar->setTextVisible(false);
  bar->setFixedHeight(18);
  return bar;
}

void RunDialog::AddRunButtons(QBoxLayout* root, std::string_view start_text, std::string_view cancel_text,
                              QPushButton*& start, QPushButton*& cancel, QPushButton*& close,
                              std::function<void()> on_start) {
  using namespace kelto::literals;
  auto* row = new QHBoxLayout;
  start = new QPushButton(ToQString(start_text), this);
  cancel = new QPushButton(ToQString(cancel_text), this);
  close = new QPushButton(ToQString("閉じる"_sjv), this);
  for (QPushButton* b : {start, cancel, close}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(120);
  }
  row->addWidget(start);
  row->addWidget(cancel);
  row->addStretch(1);
  row->addWidget(close);
  root->addLayout(row);
  connect(start, &QPushButton::clicked, this, std::move(on_start));
  connect(cancel, &QPushButton::clicked, this, [this] { CancelRun(); });
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
}

}  // namespace kelto
