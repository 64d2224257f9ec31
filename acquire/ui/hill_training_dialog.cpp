/*
 * Builds a fixed-size dialog over a form object that holds the state: user actions change the
 * form, and ShowState copies the form back into the widgets. The constructor builds the controls
 * before it binds the form's message and pump callbacks, and FormCreate must succeed before the
 * dialog is shown. During a run the pump keeps calling ShowState and processing events, so a click
 * on the cancel button gets through while the start handler is still working.
 */
#include "acquire/ui/hill_training_dialog.h"

#include <QDate>
#include <QDateEdit>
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
#include "platform/ui/plain_text.h"
#include "platform/ui/window_registry.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::download_widgets;

namespace {

constexpr int kClientWidth = 460;

}  // namespace

TfrHcAdd::TfrHcAdd(JVLink& jvlink, QWidget* parent) : FormDialog(jvlink, parent) {
  setObjectName(QStringLiteral("frHcAdd"));
  // Replaces the flags set by RunDialog, adding the minimise button to them.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  setFont(ProgramFont("", 12));
  setWindowTitle(ToQString("坂路調教データの追加"_sjv));
  BuildControls();
  setFixedWidth(kClientWidth);
  // Read only after BuildControls, since the size hint comes from the finished layout.
  setFixedHeight(sizeHint().height());

  BindMessageAndPump(logic_.outside, this, [this] { ShowState(); }, [this] { Pump(); });
  if (frmTop) move(frmTop->geometry().left() + 100, frmTop->geometry().top() + 100);
}

void TfrHcAdd::BuildControls() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 8, 10, 8);
  root->setSpacing(4);

  auto* date_row = new QHBoxLayout;
  dtp_start_date = new QDateEdit(this);
  dtp_start_date->setObjectName(QStringLiteral("dtp_start_date"));
  dtp_start_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  dtp_start_date->setCalendarPopup(true);
  dtp_start_date->setMinimumDate(QDate(1986, 1, 1));
  date_row->addWidget(dtp_start_date);
  date_row->addWidget(NewLabel(ToQString("以降のデータを追加"_sjv), this));
  date_row->addStretch(1);
  root->addLayout(date_row);
  connect(dtp_start_date, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    logic_.dtp_start_date = YmdOfDate(date);
  });
  root->addWidget(NewLabel(ToQString("調教データの追加は、１年につき１０分ほどの時間を要します"_sjv), this));

  AddBarRows(root, this, lblDownload, prgDownload, lblRead, prgJVRead);
  lstmsg = new QListWidget(this);
  lstmsg->setObjectName(QStringLiteral("lstmsg"));
  lstmsg->setFixedHeight(60);
  root->addWidget(lstmsg);
  stxtRead = SunkenText(this);
  stxtExec = SunkenText(this);
  stxtRead->setObjectName(QStringLiteral("stxtRead"));
  stxtExec->setObjectName(QStringLiteral("stxtExec"));
  root->addWidget(stxtRead);
  root->addWidget(stxtExec);

  AddStartCancelCloseRow(root, this, "セットアップ開始"_sjv, "中止"_sjv, StartCancelPlace::kSideBySide, btnStart, btnCancel,
                         btnClose, [this] { btnStartClick(); }, [this] { btnCancelClick(); }, [this] { btnCloseClick(); });
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnClose->setObjectName(QStringLiteral("btnClose"));

  tmrDownload = NewTimer(this, 1000, [this] { tmrDownloadTimer(); });
}

bool TfrHcAdd::FormCreate() {
  try {
    logic_.FormCreate();
  } catch (const FileError& error) {
    // The error text is UTF-8 and ShowMessage takes CP932. The parent owns the box because this
    // dialog is not on screen yet.
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, parentWidget());
    return false;
  }
  ShowState();
  return true;
}

void TfrHcAdd::ShowState() {
  const HcAddForm& s = logic_;
  const QDate date = DateOfYmd(s.dtp_start_date);
  // The signal is blocked so that showing a date does not write it back to the form: a blank text
  // shows today in the picker and stays blank in the form.
  if (dtp_start_date->date() != date) {
    const QSignalBlocker block(dtp_start_date);
    dtp_start_date->setDate(date);
  }
  dtp_start_date->setEnabled(s.dtp_start_date_enabled && !s.busy);
  ShowBar(lblDownload, prgDownload, s.prgDownload);
  ShowBar(lblRead, prgJVRead, s.prgJVRead);
  // The line count alone decides on a refill: with 3 lines shown and 4 held, the list is cleared
  // and the four are added again.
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
  // Leaves a timer that already runs alone. The pump can come here every 20 ms, and restarting the
  // timer each time would keep its 1000 ms from ever running out.
  SetTimerRunning(tmrDownload, s.tmrDownload_running);
}

void TfrHcAdd::btnStartClick() { StartFormRun(&HcAddForm::btnStartClick); }

void ShowHillTrainingDialog(JVLink& jvlink, QWidget* parent) {
  TfrHcAdd dialog(jvlink, parent);
  if (!dialog.FormCreate()) return;
  dialog.exec();
}

// The registration keeps a reference to `jvlink`, which must outlive it.
void RegisterHillTrainingDialog(JVLink& jvlink) {
  RegisterModalDialog("TfrHcAdd", jvlink, &ShowHillTrainingDialog);
}

}  // namespace kelto
