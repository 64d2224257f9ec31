/*
 * Binds one jockey record to a header, a condition page and a race-history page. FormCreate loads
 * record_ and then fills the widgets from it; choosing a period recomputes only the condition
 * table. The history page does its own scanning and asks the record for the jockey's code when it
 * needs it. A close request that arrives during a scan is put off by closeEvent.
 */
#include "people/ui/jockey_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>

#include "people/ui/person_header.h"
#include "people/ui/race_history_tab.h"
#include "platform/ui/record_widgets.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/list_window_frame.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeLabel;
using record_ui::SetText;

namespace {

constexpr int kWindowWidth = 520;
constexpr int kWindowHeight = 588;

}  // namespace

TfrKishu::TfrKishu(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frKishu"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  SetCancelHandler(this, [this] { history_->CancelScan(); });
}

void TfrKishu::BuildControls() {
  lbl_ksnum = MakeLabel(this, "lbl_ksnum", QRect(0, 0, 10, 10));
  lbl_knam = MakeLabel(this, "lbl_knam", QRect(0, 0, 10, 10));
  lbl_frmID = MakeLabel(this, "lbl_frmID", QRect(0, 0, 10, 10));
  for (QLabel* hidden : {lbl_ksnum, lbl_knam, lbl_frmID}) hidden->hide();

  header.Build(this, "lbl_Kname");

  // This comes before the history page, which is added to the page control that Build creates.
  conditions_.Build(this, &record_.stgChaList, [this](int) { cboCondChange(); });

  // The code is fetched through a function because record_ is still empty here; Open fills it
  // later.
  history_ = new RaceHistoryTab(record_.history, this, [this] { return record_.lbl_ksnum; });
  conditions_.pgcChList->addTab(history_, ToQString(record_.history.TabCaption()));
  // The period box is locked during a scan, so the condition table cannot be changed in the middle
  // of it.
  history_->AddScanDisabled(conditions_.cboCond);

}

// Everything after the try block runs even when the master file could not be read, so the window
// still opens, with the trimmed hand-over name in its caption.
void TfrKishu::FormCreate(const JockeyHandover& handover) {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  conditions_.pgcChList->setCurrentWidget(conditions_.TabSheet1);
  try {
    record_.Open(handover);
  } catch (const FileError& error) {
    record_.caption = "騎手データ - "_sj + Trim(handover.name);
    record_ui::ShowFileError(error, this);
  }
  SetText(lbl_ksnum, record_.lbl_ksnum);
  SetText(lbl_knam, record_.lbl_knam);
  ShowJockeyProfile();
  conditions_.FillPeriods(record_.cboCond);
  conditions_.stgChaList->Refresh();
  SetWindowCaption(this, record_.caption);
  AddWindowMenuItem(this);
  history_->SetDefaultRange(Now());
  // Must follow Open, since the answer depends on the loaded record.
  history_->btnRcPick->setEnabled(record_.CanListHistory());
}

void TfrKishu::ShowJockeyProfile() { header.Show(record_.profile); }

// The page supplies the chosen period, and the record rebuilds the grid that the page is bound to.
void TfrKishu::cboCondChange() {
  conditions_.ShowChosenPeriod(this, [this](int period) { record_.ShowConditionTable(period); });
}

// The condition page decides whether the key closes the window; a key it does not take goes on to
// QWidget.
void TfrKishu::keyPressEvent(QKeyEvent* event) {
  if (!conditions_.CloseOnEscape(this, event)) QWidget::keyPressEvent(event);
}

// Rows are cleared only once no scan is using them.
void TfrKishu::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  history_->ClearRows();
  EnableUIByCaption("", true);
  event->accept();
}

// The hand-over is taken inside the factory, so each opened window gets the values set just before
// it.
void RegisterJockeyWindow() {
  RegisterWindowClass("TfrKishu", [](QWidget* owner) {
    return record_ui::ShowRecordWindow<TfrKishu>(owner, TakeJockeyHandover(), "frKishu", kWindowWidth, kWindowHeight);
  });
}

}  // namespace kelto
