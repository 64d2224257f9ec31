/*
 * Builds the hill-training list of a chosen day on request and lets the user stop, sort and open
 * from it. A click runs the build in the logic object under a lock; the build pumps events through
 * progress_, which is how the cancel button and a close request can reach it. They share the flag
 * cancel_, which has to be reset before each build. Sorting and double-clicks are turned away
 * while the window is busy, and afterwards the view, count, caption and sort labels are brought up
 * to date together.
 */
#include "records/ui/hill_training_list_window.h"

#include <QCloseEvent>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/list_window_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::record_ui;

namespace {

// The size is given to the registration below, which places the window; the controls here use
// fixed positions that suit it.
constexpr int kWindowWidth = 882;
constexpr int kWindowHeight = 480;

}  // namespace

TfrHcList::TfrHcList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frHcList"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  SetCancelHandler(this, [this] { cancel_ = true; });
  // The bar exists only after BuildControls, so the order matters. The flag is bound by address,
  // so setting cancel_ later is enough to signal a stop.
  progress_.SetBar(ProgressBar1);
  progress_.BindCancelFlag(&cancel_);
  // A build pumps after every row: let the event loop run at most every few milliseconds.
  progress_.SetPumpInterval(15);
}

void TfrHcList::BuildControls() {
  dtpHcDate = DatePicker(this, "dtpHcDate", QRect(8, 8, 110, 22), Now());
  btnUpdList = MakeButton(this, "btnUpdList", "一覧取得"_sjv, QRect(124, 6, 72, 26));
  btnUpdList->setStatusTip(ToQString("指定日の坂路調教データを一覧に出力します"_sj));
  // This button lies exactly over the fetch button. It starts hidden, and SetBuilding swaps the
  // two so that one of them shows at a time.
  btnCancel = MakeButton(this, "btnCancel", "取得中止"_sjv, QRect(124, 6, 72, 26));
  btnCancel->hide();
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(793, 0, 65, 26));
  stgHcList = new GridView(this);
  stgHcList->setObjectName(QStringLiteral("stgHcList"));
  stgHcList->SetRowSelect(false);
  stgHcList->SetGrid(&logic_.stgHcList);
  stgHcList->setGeometry(8, 40, 850, 365);
  ProgressBar1 = Bar(this, "ProgressBar1", QRect(8, 416, 729, 12));
  stxtDataNum = MakeLabel(this, "stxtDataNum", QRect(750, 413, 89, 16));
  stxtDataNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, nullptr, QRect(842, 413, 16, 16), "件"_sjv);
  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_ClNum, lbl_SrtAsc});

  connect(btnUpdList, &QPushButton::clicked, this, [this] { btnUpdListClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(stgHcList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgHcListDblClick(col, row); });
  connect(stgHcList, &GridView::headerDoubleClicked, this, [this](int col, int) { stgHcListHeaderDblClick(col); });
  // This writes to the hidden sort labels, so it has to come after they are created.
  ShowSortState();
}

void TfrHcList::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  SetWindowCaption(this, "坂路調教一覧"_sj);
  AddWindowMenuItem(this);
  CheckHillDataPresent();
}

void TfrHcList::CheckHillDataPresent() {
  try {
    // Data being present ends the check silently. A file that cannot be read shows its own error
    // and not the "no data" notice.
    if (HillTrainingList::HillDataPresent()) return;
  } catch (const FileError& error) {
    ShowFileError(error, this);
    return;
  }
  ShowMessage(HillTrainingList::NoHillDataNotice(), MessageIcon::kInformation, MessageButtons::kOk, this);
}

// While building, the cancel button replaces the fetch button, the date and close button are
// disabled, and the grid is hidden while its rows are being written.
void TfrHcList::SetBuilding(bool building) {
  btnCancel->setVisible(building);
  btnUpdList->setVisible(!building);
  btnClose->setEnabled(!building);
  btnUpdList->setEnabled(!building);
  dtpHcDate->setEnabled(!building);
  stgHcList->setVisible(!building);
}

void TfrHcList::ShowSortState() {
  list_window::ShowSortState(logic_, lbl_ClNum, lbl_SrtAsc);
}

void TfrHcList::btnUpdListClick() {
  BusyGuard busy(this);
  // A second click that arrives through the pumping is dropped; unlike a changed choice elsewhere,
  // it is not remembered.
  if (!busy.entered()) return;
  // A stop requested during the last build would otherwise end this one at once.
  cancel_ = false;
  const QDate d = dtpHcDate->date();
  char year[16], month_day[16];
  std::snprintf(year, sizeof year, "%.4d", d.year());
  // Zero padding gives fixed widths: 5 March 2024 becomes "2024" and "0305".
  std::snprintf(month_day, sizeof month_day, "%.2d%.2d", d.month(), d.day());
  // Starting as kListed means that the messages below appear only if BuildList has returned
  // another outcome.
  HillListOutcome outcome = HillListOutcome::kListed;
  list_window::RunLocked(
      this, [this](bool building) { SetBuilding(building); },
      [&] { outcome = logic_.BuildList(year, month_day, progress_); },
      [this] {
        // A build that sets no caption falls back to the plain window title, and the menu item
        // then takes whichever was used.
        SetWindowCaption(this, logic_.caption.empty() ? "坂路調教一覧"_sj : logic_.caption);
        RenameWindowMenuItem(WindowTag(this), WindowCaption(this));
        stgHcList->Refresh();
        SetText(stxtDataNum, logic_.stxtDataNum);
        ShowSortState();
      });
  if (outcome == HillListOutcome::kNoFile)
    ShowMessage(HillTrainingList::NoFileMessage(year, month_day), MessageIcon::kInformation, MessageButtons::kOk, this);
  // Runs for a stopped build as well as for a missing file, but it says nothing when hill data is
  // present and readable.
  if (outcome != HillListOutcome::kListed) CheckHillDataPresent();
}

void TfrHcList::stgHcListHeaderDblClick(int col) {
  // A sort during a build would move rows that the build is still filling.
  if (IsWindowBusy(this)) return;
  list_window::SortShownList(stgHcList, [&] { logic_.SortByColumn(col); });
  ShowSortState();
}

void TfrHcList::stgHcListDblClick(int col, int row) {
  if (IsWindowBusy(this)) return;
  const QPoint place = WindowPlace(this);
  OpenerTop = place.y();
  OpenerLeft = place.x();
  // Working out the target can read store files, so a read error is shown here and does not escape
  // into the event loop.
  try {
    const HillListOpen open = logic_.OpenFromCell(col, row);
    if (!open.form_name.empty() && IsWindowClassRegistered(open.form_name)) OpenRegisteredWindow(open.form_name);
  } catch (const FileError& error) {
    ShowFileError(error, this);
  }
}

void TfrHcList::closeEvent(QCloseEvent* event) {
  // While a build runs the close is deferred, so the grid is not emptied under it.
  if (DeferCloseIfBusy(this, event)) return;
  logic_.Clear();
  stgHcList->Refresh();
  EnableUIByCaption("", true);
  event->accept();
}

void RegisterHillTrainingListWindow() {
  RegisterListWindow<TfrHcList>("TfrHcList", "frHcList", QRect(15, 15, kWindowWidth, kWindowHeight));
}

}  // namespace kelto
