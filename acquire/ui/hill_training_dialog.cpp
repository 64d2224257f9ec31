#include "acquire/ui/hill_training_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "acquire/ui/download_widgets.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::download_widgets;

namespace {

constexpr int kClientWidth = 460;

QDate DateOfYmd(const std::string& ymd) {
  DateTime d;
  if (!ParseYmd(ymd, d)) return QDate::currentDate();
  return QDate(d.year, d.month, d.day);
}

}  // namespace

TfrHcAdd::TfrHcAdd(JVLink& jvlink, QWidget* parent) : QDialog(parent), logic_(jvlink) {
  setObjectName(QStringLiteral("frHcAdd"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  setModal(true);
  setFont(ProgramFont("", 12));
  setWindowTitle(ToQString("坂路調教データの追加"_sjv));
  BuildControls();
  setFixedWidth(kClientWidth);
  setFixedHeight(sizeHint().height());

  logic_.outside.message = [this](const std::string& text, MessageIcon icon) {
    ShowState();
    ShowMessage(text, icon, MessageButtons::kOk, this);
  };
  logic_.outside.pump = [this] { Pump(); };
  SetCancelHandler(this, [this] { btnCancelClick(); });
  if (frmTop) move(frmTop->geometry().left() + 100, frmTop->geometry().top() + 100);
}

void TfrHcAdd::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 8, 10, 8);
  root->setSpacing(4);

  auto* date_row = new QHBoxLayout;
  dtp_start_date = new QDateEdit(this);
  dtp_start_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  dtp_start_date->setCalendarPopup(true);
  dtp_start_date->setMinimumDate(QDate(1986, 1, 1));
  date_row->addWidget(dtp_start_date);
  date_row->addWidget(new QLabel(ToQString("以降のデータを追加"_sjv), this));
  date_row->addStretch(1);
  root->addLayout(date_row);
  connect(dtp_start_date, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    DateTime d;
    d.year = date.year();
    d.month = date.month();
    d.day = date.day();
    logic_.dtp_start_date = DateToYmd(d);
  });
  root->addWidget(new QLabel(ToQString("調教データの追加は、１年につき１０分ほどの時間を要します"_sjv), this));

  AddBarRows(root, this, lblDownload, prgDownload, lblRead, prgJVRead);
  lstmsg = new QListWidget(this);
  lstmsg->setFixedHeight(60);
  root->addWidget(lstmsg);
  stxtRead = SunkenText(this);
  stxtExec = SunkenText(this);
  root->addWidget(stxtRead);
  root->addWidget(stxtExec);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnStart = new QPushButton(ToQString("セットアップ開始"_sjv), this);
  btnCancel = new QPushButton(ToQString("中止"_sjv), this);
  btnClose = new QPushButton(ToQString("閉じる"_sjv), this);
  for (QPushButton* button : {btnStart, btnCancel, btnClose}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(88);
    buttons->addWidget(button);
  }
  root->addLayout(buttons);
  connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

  tmrDownload = new QTimer(this);
  tmrDownload->setInterval(1000);
  connect(tmrDownload, &QTimer::timeout, this, [this] { tmrDownloadTimer(); });
}

bool TfrHcAdd::FormCreate() {
  try {
    logic_.FormCreate();
  } catch (const FileError& error) {
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, parentWidget());
    return false;
  }
  ShowState();
  return true;
}

void TfrHcAdd::ShowState() {
  const HcAddForm& s = logic_;
  const QDate date = DateOfYmd(s.dtp_start_date);
  if (dtp_start_date->date() != date) {
    const QSignalBlocker block(dtp_start_date);
    dtp_start_date->setDate(date);
  }
  dtp_start_date->setEnabled(s.dtp_start_date_enabled && !s.busy);
  ShowBar(lblDownload, prgDownload, s.prgDownload);
  ShowBar(lblRead, prgJVRead, s.prgJVRead);
  if (lstmsg->count() != static_cast<int>(s.lstmsg.size())) {
    lstmsg->clear();
    for (const std::string& line : s.lstmsg) lstmsg->addItem(ToQString(line));
  }
  if (s.lstmsg_scrolled_to_end && lstmsg->count() > 0) lstmsg->scrollToBottom();
  SetTextIfChanged(stxtRead, s.stxtRead);
  SetTextIfChanged(stxtExec, s.stxtExec);
  btnStart->setEnabled(s.btnStart_enabled);
  btnCancel->setEnabled(s.btnCancel_enabled);
  btnClose->setEnabled(s.btnClose_enabled);
  SetTimerRunning(tmrDownload, s.tmrDownload_running);
}

void TfrHcAdd::Pump() { ThrottledPump(last_pump_ms_, [this] { ShowState(); }); }

void TfrHcAdd::btnStartClick() {
  BusyGuard guard(this);
  if (!guard.entered()) return;
  last_pump_ms_ = -1;
  logic_.btnStartClick();
  ShowState();
}

void TfrHcAdd::btnCancelClick() {
  logic_.btnCancelClick();
  ShowState();
}

void TfrHcAdd::btnCloseClick() {
  if (logic_.busy) return;
  done(QDialog::Rejected);
}

void TfrHcAdd::tmrDownloadTimer() {
  logic_.tmrDownloadTimer();
  ShowState();
}

void TfrHcAdd::reject() {
  if (logic_.busy || !logic_.btnClose_enabled) return;
  btnCloseClick();
}

void TfrHcAdd::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  QDialog::closeEvent(event);
}

void ShowHillTrainingDialog(JVLink& jvlink, QWidget* parent) {
  TfrHcAdd dialog(jvlink, parent);
  if (!dialog.FormCreate()) return;
  dialog.exec();
}

void RegisterHillTrainingDialog(JVLink& jvlink) {
  RegisterWindowClass("TfrHcAdd", [&jvlink](QWidget* owner) -> QWidget* {
    ShowHillTrainingDialog(jvlink, owner ? owner : frmTop);
    return nullptr;
  });
}

}  // namespace kelto
