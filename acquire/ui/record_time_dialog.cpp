/*
 * Builds a fixed-size dialog that mirrors a form object: the buttons and the timer call the form's
 * handlers, and ShowState then copies the result into the widgets. There is no separate loading
 * step, so the constructor ends by showing the form's first state. The form reaches the main
 * window only through callbacks bound here, which do nothing when there is no main window.
 */
#include "acquire/ui/record_time_dialog.h"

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

TfrmRDinst::TfrmRDinst(JVLink& jvlink, QWidget* parent) : FormDialog(jvlink, parent) {
  setObjectName(QStringLiteral("frmRDinst"));
  setFont(ProgramFont("", 12));
  setWindowTitle(ToQString("レコードタイムデータの補完"_sjv));
  BuildControls();
  setFixedWidth(kClientWidth);
  setFixedHeight(sizeHint().height());

  BindMessageAndPump(logic_.outside, this, [this] { ShowState(); }, [this] { Pump(); });
  // Lets the form switch the main window's video polling on and off without knowing the window.
  logic_.outside.video_poll = [](bool running) {
    if (frmTop) frmTop->SetVideoPollRunning(running);
  };
  logic_.outside.disable_record_time_item = [] {
    if (frmTop) frmTop->SetMenuItemEnabled("mnuRdinst", false);
  };
  if (frmTop) move(frmTop->geometry().left() + 100, frmTop->geometry().top() + 100);
  // Comes after BuildControls, as ShowState uses the widgets through their pointers.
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
  stxtRead->setObjectName(QStringLiteral("stxtRead"));
  stxtExec->setObjectName(QStringLiteral("stxtExec"));
  root->addWidget(stxtRead);
  root->addWidget(stxtExec);

  // Start and cancel share one grid cell, so ShowState must keep at most one of them visible or
  // they would overlap.
  AddStartCancelCloseRow(root, this, "登録開始"_sjv, "登録中止"_sjv, StartCancelPlace::kShared, btnStart, btnCancel,
                         btnClose, [this] { btnStartClick(); }, [this] { btnCancelClick(); }, [this] { btnCloseClick(); });
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnClose->setObjectName(QStringLiteral("btnClose"));

  tmrDownload = NewTimer(this, 1000, [this] { tmrDownloadTimer(); });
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
  // Starts or stops the timer only on a change, so frequent refreshes do not put off its next
  // tick.
  SetTimerRunning(tmrDownload, s.tmrDownload_running);
}

void TfrmRDinst::btnStartClick() { StartFormRun(&RecordTimeForm::btnStartClick); }

void ShowRecordTimeDialog(JVLink& jvlink, QWidget* parent) {
  TfrmRDinst dialog(jvlink, parent);
  dialog.exec();
}

// The registered opener holds `jvlink` by reference, so the object must live as long as the
// registration.
void RegisterRecordTimeDialog(JVLink& jvlink) {
  RegisterModalDialog("TfrmRDinst", jvlink, &ShowRecordTimeDialog);
}

}  // namespace kelto
