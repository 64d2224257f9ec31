/*
 * Shows a cancellable modal window while a request runs, but only once the wait has lasted long
 * enough to need one. The request drives it through SetMax and Pump, and Pump decides when the
 * window appears. The button, a rejected dialog and the busy-window cancel handler all end in
 * Cancel, which the running work sees through Cancelled.
 */
#include "platform/ui/request_wait.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"

namespace kelto {

using namespace kelto::literals;

// An empty text still builds the window but Pump then never shows it.
RequestWait::RequestWait(QWidget* owner, const std::string& text) : show_window_(!text.empty()) {
  window_ = new QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  window_->setObjectName(QStringLiteral("frRequestWait"));
  window_->setWindowTitle(ToQString(kMessageCaption));
  window_->setWindowModality(Qt::ApplicationModal);
  window_->setFont(ProgramFont("", 12));
  auto* root = new QVBoxLayout(window_);
  root->setContentsMargins(16, 14, 16, 12);
  auto* label = NewLabel(window_);
  root->addWidget(label);
  bar_ = new QProgressBar(window_);
  bar_->setRange(0, 0);  // busy until the request knows its length
  bar_->setTextVisible(false);
  root->addWidget(bar_);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(ToQString("中止"_sjv), window_);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  row->addWidget(cancel);
  root->addLayout(row);
  window_->setFixedWidth(380);
  QObject::connect(cancel, &QPushButton::clicked, window_, [this] { Cancel(); });
  QObject::connect(window_, &QDialog::rejected, window_, [this] { Cancel(); });

  // The bar is left unbound here, because SetBar would replace its busy range with 0 to the stored
  // maximum.
  SetLabel(label);
  SetText(text);
  SetCancelHandler(window_, [this] { Cancel(); });
  busy_ = std::make_unique<BusyGuard>(window_);
  waiting_.start();
}

// The busy guard is released while its window still exists. The window may already have gone with
// its owner, and deleting null does nothing.
RequestWait::~RequestWait() {
  busy_.reset();
  delete window_.data();
}

// The first call binds the bar, which ends the busy display; later calls only change the range.
void RequestWait::SetMax(int max) {
  if (!range_known_ && window_) {
    range_known_ = true;
    SetBar(bar_);
  }
  QtProgress::SetMax(max);
}

void RequestWait::Pump() {
  if (!show_window_ || !window_) {
    QtProgress::Pump();
    return;
  }
  // Rejecting the dialog hides it and cancels, so the Cancelled test keeps it from popping up
  // again while the request winds down.
  if (!window_->isVisible() && !Cancelled() && waiting_.elapsed() >= kShowRequestWaitAfter.count())
    window_->show();
  // Until the modal window shows, clicks wait for the request, as they would for any other handler.
  if (window_->isVisible()) QtProgress::Pump();
  else QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace kelto
