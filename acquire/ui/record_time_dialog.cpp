#include "acquire/ui/record_time_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "acquire/ui/download_widgets.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::download_widgets;

namespace {
constexpr int kClientWidth = 440;
}  // namespace

TfrmRDinst::TfrmRDinst(JVLink& jvlink, QWidget* parent) : QDialog(parent), logic_(jvlink) {
  setObjectName(QStringLiteral("frmRDinst"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setFont(ProgramFont("", 12));
  setWindowTitle(ToQString("レコードタイムデータの補完"_sjv));
  BuildControls();
  setFixedWidth(kClientWidth);
  setFixedHeight(sizeHint().height());

  logic_.outside.message = [this](const std::string& text, MessageIcon icon) {
    ShowState();
    ShowMessage(text, icon, MessageButtons::kOk, this);
  };
  logic_.outside.pump = [this] { Pump(); };
  logic_.outside.video_poll = [](bool running) {
    if (frmTop) frmTop->SetVideoPollRunning(running);
  };
  logic_.outside.disable_record_time_item = [] {
    if (frmTop) frmTop->SetMenuItemEnabled("mnuRdinst", false);
  };
  SetCancelHandler(this, [this] { btnCancelClick(); });
  if (frmTop) move(frmTop->geometry().left() + 100, frmTop->geometry().top() + 100);
  ShowState();
}

void TfrmRDinst::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 8, 10, 8);
  root->setSpacing(4);
  AddBarRows(root, this, lblDownload, prgDownload, lblRead, prgJVRead);
  root->addSpacing(4);
  stxtRead = SunkenText(this);
  stxtExec = SunkenText(this);
  root->addWidget(stxtRead);
  root->addWidget(stxtExec);

  auto* buttons = new QGridLayout;
  buttons->setColumnStretch(0, 1);
  btnStart = new QPushButton(ToQString("登録開始"_sjv), this);
  btnCancel = new QPushButton(ToQString("登録中止"_sjv), this);
  btnClose = new QPushButton(ToQString("閉じる"_sjv), this);
  for (QPushButton* button : {btnStart, btnCancel, btnClose}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(88);
  }
  // Start and cancel share one place: only one of them shows.
  buttons->addWidget(btnStart, 0, 1);
  buttons->addWidget(btnCancel, 0, 1);
  buttons->addWidget(btnClose, 0, 2);
  root->addLayout(buttons);
  connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

  tmrDownload = new QTimer(this);
  tmrDownload->setInterval(1000);
  connect(tmrDownload, &QTimer::timeout, this, [this] { tmrDownloadTimer(); });
}

void TfrmRDinst::ShowState() {
  const RecordTimeForm& s = logic_;
  ShowBar(lblDownload, prgDownload, s.prgDownload);
  ShowBar(lblRead, prgJVRead, s.prgJVRead);
  SetTextIfChanged(stxtRead, s.stxtRead);
  SetTextIfChanged(stxtExec, s.stxtExec);
  btnStart->setVisible(s.btnStart_visible);
  btnCancel->setVisible(s.btnCancel_visible);
  btnClose->setEnabled(s.btnClose_enabled);
  SetTimerRunning(tmrDownload, s.tmrDownload_running);
}

void TfrmRDinst::Pump() { ThrottledPump(last_pump_ms_, [this] { ShowState(); }); }

void TfrmRDinst::btnStartClick() {
  BusyGuard guard(this);
  if (!guard.entered()) return;
  last_pump_ms_ = -1;
  logic_.btnStartClick();
  ShowState();
}

void TfrmRDinst::btnCancelClick() {
  logic_.btnCancelClick();
  ShowState();
}

void TfrmRDinst::btnCloseClick() {
  if (logic_.busy) return;
  done(QDialog::Rejected);
}

void TfrmRDinst::tmrDownloadTimer() {
  logic_.tmrDownloadTimer();
  ShowState();
}

void TfrmRDinst::reject() {
  // Escape is the close button's key: nothing while a run works.
  if (logic_.busy || !logic_.btnClose_enabled) return;
  btnCloseClick();
}

void TfrmRDinst::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  QDialog::closeEvent(event);
}

void ShowRecordTimeDialog(JVLink& jvlink, QWidget* parent) {
  TfrmRDinst dialog(jvlink, parent);
  dialog.exec();
}

void RegisterRecordTimeDialog(JVLink& jvlink) {
  RegisterWindowClass("TfrmRDinst", [&jvlink](QWidget* owner) -> QWidget* {
    ShowRecordTimeDialog(jvlink, owner ? owner : frmTop);
    return nullptr;
  });
}

}  // namespace kelto
