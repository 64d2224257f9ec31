/*
 * Shows one trainer's record: a profile heading, a table by period, and two tabs that list managed
 * horses and past races. BuildControls() ties the widgets to parts of record_, which holds the
 * data; FormCreate() then loads the record from the handover and copies it into them. Both lists
 * run through record_ and share cancel_, so one request stops whichever is running.
 */
#include "people/ui/trainer_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "people/ui/horse_list_tab.h"
#include "people/ui/race_history_tab.h"
#include "platform/fs/files.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/record_widgets.h"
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

TfrChokyo::TfrChokyo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frChokyo"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  // Both tabs watch this flag, so the handler need not know which list is running.
  SetCancelHandler(this, [this] { cancel_ = true; });
}

void TfrChokyo::BuildControls() {
  lbl_Chnum = MakeLabel(this, "lbl_Chnum", QRect(0, 0, 10, 10));
  lbl_CNam = MakeLabel(this, "lbl_CNam", QRect(0, 0, 10, 10));
  lbl_frmID = MakeLabel(this, "lbl_frmID", QRect(0, 0, 10, 10));
  for (QLabel* hidden : {lbl_Chnum, lbl_CNam, lbl_frmID}) hidden->hide();
  header.Build(this, "lbl_Cname");

  conditions_.Build(this, &record_.stgChaList, [this](int) { cboCondChange(); });

  // The order of the boxes matters: ListManagedHorses() receives them as c[0] and c[1], and
  // FormCreate() sets them by the same indexes. A new box belongs at the end.
  managed_ = new HorseListTab(record_.managed, this,
                              {{"chkGen", "現役"_sj, true}, {"chkDel", "抹消(地方現役馬含む)"_sj, false}});
  managed_->setObjectName(QStringLiteral("TabSheet2"));
  conditions_.pgcChList->addTab(managed_, ToQString("管理馬一覧"_sj));
  managed_->SetRun(
      [this](int from_age, int to_age, const std::vector<bool>& c, Progress& progress) {
        return record_.ListManagedHorses(from_age, to_age, c[0], c[1], progress);
      },
      [this] { return record_.CanList(); });

  // The code is fetched at each click. At this point the record is not yet opened, so a copy taken
  // now would miss the trainer's code.
  history_ = new RaceHistoryTab(record_.history, this, [this] { return record_.lbl_Chnum; });
  conditions_.pgcChList->addTab(history_, ToQString(record_.history.TabCaption()));

  // One cancel flag for both jobs; each job disables the other's controls and the period box.
  managed_->ShareCancelFlag(&cancel_);
  history_->ShareCancelFlag(&cancel_);
  managed_->AddScanDisabled(conditions_.cboCond);
  for (QWidget* w : std::initializer_list<QWidget*>{history_->btnRcPick, history_->stgRcList, history_->dtpFromDt,
                                                    history_->dtpToDt, history_->cboCrs, history_->chkSiba,
                                                    history_->chkDart, history_->cboDist})
    managed_->AddScanDisabled(w);
  history_->AddScanDisabled(conditions_.cboCond);
  history_->AddScanDisabled(managed_->btnDpk);
  history_->AddScanDisabled(managed_->cboFrYear);
  history_->AddScanDisabled(managed_->cboToYear);
  for (QCheckBox* box : managed_->checks) history_->AddScanDisabled(box);
  history_->AddScanDisabled(managed_->stgUmaList);

}

void TfrChokyo::FormCreate(const TrainerHandover& handover) {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  conditions_.pgcChList->setCurrentWidget(conditions_.TabSheet1);
  try {
    // If a file error stops the opening, the caption is made from the handover name, and the steps
    // below still run with whatever the record holds.
    record_.Open(handover);
  } catch (const FileError& error) {
    record_.caption = "調教師データ - "_sj + Trim(handover.name);
    record_ui::ShowFileError(error, this);
  }
  SetText(lbl_Chnum, record_.lbl_Chnum);
  SetText(lbl_CNam, record_.lbl_CNam);
  header.Show(record_.profile);
  conditions_.FillPeriods(record_.cboCond);
  conditions_.stgChaList->Refresh();
  SetWindowCaption(this, record_.caption);
  AddWindowMenuItem(this);
  // These settings and the CanList() checks below come from the record, so they must follow
  // Open().
  managed_->checks[0]->setChecked(record_.chkGen);
  managed_->checks[1]->setChecked(record_.chkDel);
  history_->SetDefaultRange(Now());
  managed_->btnDpk->setEnabled(record_.CanList());
  history_->btnRcPick->setEnabled(record_.CanList());
}

void TfrChokyo::cboCondChange() {
  conditions_.ShowChosenPeriod(this, [this](int period) { record_.ShowConditionTable(period); });
}

void TfrChokyo::keyPressEvent(QKeyEvent* event) {
  if (!conditions_.CloseOnEscape(this, event)) QWidget::keyPressEvent(event);
}

void TfrChokyo::closeEvent(QCloseEvent* event) {
  // While a list is running the tabs keep their rows, because the running job still uses those
  // grids.
  if (DeferCloseIfBusy(this, event)) return;
  managed_->ClearRows();
  history_->ClearRows();
  EnableUIByCaption("", true);
  event->accept();
}

void RegisterTrainerWindow() {
  RegisterWindowClass("TfrChokyo", [](QWidget* owner) {
    // The handover is taken when the window is opened, not at registration, so the opener must
    // have filled it beforehand.
    return record_ui::ShowRecordWindow<TfrChokyo>(owner, TakeTrainerHandover(), "frChokyo", kWindowWidth, kWindowHeight);
  });
}

}  // namespace kelto
