/*
 * Runs the two track-data rebuilds, one for the registered races and one for a chosen period. A
 * click goes through RunClick to the form's handler, and the form calls back through its outside
 * hooks to pump the widgets, switch the main window's video poll and show messages. Clicks, timer
 * ticks and pump callbacks lead to the virtual ShowState, which copies the form's fields to the
 * shared widgets and then to the dialog's own. Each constructor creates its widgets first and
 * calls FinishCreate last.
 */
#include "acquire/ui/track_rebuild_dialogs.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "acquire/ui/download_widgets.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/plain_text.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::download_widgets;

namespace {

// `show_state` puts the run's state on the widgets; a message comes over the dialog as the run left it
// (the bar full, the run and close buttons back, cancel off), not over the widgets of the last pump.
TrackRebuildOutside Outside(QWidget* dialog, std::function<void()> pump, std::function<void()> show_state) {
  TrackRebuildOutside o;
  o.pump = std::move(pump);
  // frmTop is looked up at each call, not when the hook is made, and without a main window the
  // request is dropped.
  o.video_poll = [](bool running) {
    if (frmTop) frmTop->SetVideoPollRunning(running);
  };
  o.message = [dialog, show_state = std::move(show_state)](const std::string& text, MessageIcon icon) {
    show_state();
    ShowMessage(text, icon, MessageButtons::kOk, dialog);
  };
  return o;
}

}  // namespace

// ---- shared ---------------------------------------------------------------------------------------------

template <typename Form>
TrackRebuildDialog<Form>::TrackRebuildDialog(QWidget* parent) : RunDialog(parent) {
  setFont(ProgramFont("", 12));
}

template <typename Form>
void TrackRebuildDialog<Form>::FinishCreate() {
  // The timer must exist before the first ShowState, which sets it running or stopped from the
  // form's flag. ShowState is virtual and touches the derived dialog's buttons, so this has to be
  // called from the derived constructor once they are created.
  Timer1 = NewTimer(this, 1000, [this] { Timer1Timer(); });
  logic_.outside = Outside(this, [this] { pump_([this] { ShowState(); }); }, [this] { ShowState(); });
  ShowState();
  // expandedTo takes the larger value on each axis: a hint of 380 x 150 becomes 460 x 150, and the
  // 0 leaves the height to the layout.
  setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
  if (frmTop) move(frmTop->geometry().left() + 100, frmTop->geometry().top() + 100);
}

template <typename Form>
void TrackRebuildDialog<Form>::ShowState() {
  setWindowTitle(Q(logic_.caption));
  // The range goes first because QProgressBar ignores a value outside it: position 150 would be
  // lost while the maximum is still 100.
  if (ProgressBar1->maximum() != logic_.bar_max) ProgressBar1->setRange(0, logic_.bar_max);
  if (ProgressBar1->value() != logic_.bar_position) ProgressBar1->setValue(logic_.bar_position);
  btnCancel->setEnabled(logic_.btnCancel_enabled);
  btnClose->setEnabled(logic_.btnClose_enabled);
  if (Timer1) SetTimerRunning(Timer1, logic_.Timer1_running);
}

template <typename Form>
void TrackRebuildDialog<Form>::RunClick(void (Form::*handler)()) {
  // The handler stays on the stack while the pump runs, so another click can arrive before it
  // returns; the guard turns that one away. The final ShowState also runs after a file error has
  // been shown.
  BusyGuard guard(this);
  if (!guard.entered()) return;
  RunShowingFileErrors(this, [this, handler] { (logic_.*handler)(); });
  ShowState();
}

template <typename Form>
void TrackRebuildDialog<Form>::btnCancelClick() {
  // Takes no BusyGuard, because a cancel has to get through while RunClick is still on the stack.
  // CancelRun comes here too.
  logic_.btnCancelClick();
  ShowState();
}

template <typename Form>
void TrackRebuildDialog<Form>::Timer1Timer() {
  logic_.Timer1Timer();
  ShowState();
}

// The member templates are defined in this source file, so other sources can link only against the
// instantiations listed here. A dialog for another form needs its own line.
template class TrackRebuildDialog<TrackRebuildAllForm>;
template class TrackRebuildDialog<TrackRebuildPeriodForm>;

// ---- TfrBabaUpd -----------------------------------------------------------------------------------------

TfrBabaUpd::TfrBabaUpd(QWidget* parent) : TrackRebuildDialog(parent) {
  setObjectName(QStringLiteral("frBabaUpd"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(14, 12, 14, 12);
  stxtMsg = NewLabel(Q("「馬場データ作成」で登録済レースの馬場データを再作成します"_sjv) + QStringLiteral("\n") +
                           Q("　※対象は中央のレースです(今週開催の競馬は除く)"_sjv),
                       this);
  root->addWidget(stxtMsg);
  stxtMsg->setObjectName(QStringLiteral("stxtMsg"));
  ProgressBar1 = NewBar();
  root->addWidget(ProgressBar1);
  // Fills the three button pointers, which are null until then, so their object names can be set
  // only afterwards.
  AddRunButtons(root, "馬場データ作成"_sjv, "作成を中止"_sjv, btnStart, btnCancel, btnClose, [this] { btnStartClick(); });
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
  FinishCreate();
}

void TfrBabaUpd::ShowState() {
  TrackRebuildDialog::ShowState();
  btnStart->setEnabled(logic_.btnStart_enabled);
}

// ---- TfrBbUpdrg -----------------------------------------------------------------------------------------

TfrBbUpdrg::TfrBbUpdrg(QWidget* parent) : TrackRebuildDialog(parent) {
  setObjectName(QStringLiteral("frBbUpdrg"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(14, 12, 14, 12);
  root->addWidget(NewLabel(Q("馬場データを更新する期間を指定してください"_sjv), this));
  auto* dates = new QHBoxLayout;
  dtpFrmDate = new QDateEdit(this);
  dtpToDate = new QDateEdit(this);
  dtpFrmDate->setObjectName(QStringLiteral("dtpFrmDate"));
  dtpToDate->setObjectName(QStringLiteral("dtpToDate"));
  for (QDateEdit* d : {dtpFrmDate, dtpToDate}) {
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setCalendarPopup(true);
  }
  // The form's dates go in before dateChanged is connected below, so filling the pickers does not
  // write back to the form.
  dtpFrmDate->setDate(DateOfYmd(logic_.from_date));
  dtpToDate->setDate(DateOfYmd(logic_.to_date));
  dates->addWidget(dtpFrmDate);
  dates->addWidget(NewLabel(Q("～"_sjv), this));
  dates->addWidget(dtpToDate);
  dates->addStretch(1);
  root->addLayout(dates);
  ProgressBar1 = NewBar();
  root->addWidget(ProgressBar1);
  AddRunButtons(root, "指定期間の馬場を更新"_sjv, "更新中止"_sjv, btnUpd, btnCancel, btnClose, [this] { btnUpdClick(); });
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  btnUpd->setObjectName(QStringLiteral("btnUpd"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
  // Enter starts the update, unlike in TfrBabaUpd, where this constructor call has no counterpart.
  btnUpd->setDefault(true);
  // Each change is copied to the form at once, so btnUpdClick passes no dates along.
  connect(dtpFrmDate, &QDateEdit::dateChanged, this, [this](const QDate& d) { logic_.from_date = YmdOfDate(d); });
  connect(dtpToDate, &QDateEdit::dateChanged, this, [this](const QDate& d) { logic_.to_date = YmdOfDate(d); });
  FinishCreate();
}

void TfrBbUpdrg::ShowState() {
  TrackRebuildDialog::ShowState();
  // The pickers follow the form's flag, but their dates are not refreshed here: dates flow from
  // picker to form after construction.
  dtpFrmDate->setEnabled(logic_.pickers_enabled);
  dtpToDate->setEnabled(logic_.pickers_enabled);
  btnUpd->setEnabled(logic_.btnUpd_enabled);
}

}  // namespace kelto
