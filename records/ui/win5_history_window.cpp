/*
 * Shows the WIN5 history of one year and opens other windows from its cells. FormCreate lists the
 * years and fills the first; choosing another year goes through the same Fill. Fill runs
 * Win5History under a UI lock, then refreshes the view, which draws the grid held in logic_.
 * Double-clicks and right clicks ask logic_ what lies under the cell and act on its answer.
 */
#include "records/ui/win5_history_window.h"

#include <QCloseEvent>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/race_video_popup.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/list_window_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::record_ui;

TfrWFList::TfrWFList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frWFList"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  cboYear = Combo(this, "cboYear", {}, QRect(8, 0, 80, 20));
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(914, 0, 65, 17));
  btnClose->setShortcut(QKeySequence(Qt::Key_Escape));
  stgWFList = new GridView(this);
  stgWFList->setObjectName(QStringLiteral("stgWFList"));
  stgWFList->SetRowSelect(false);
  stgWFList->SetGrid(&logic_.stgWFList);
  stgWFList->setGeometry(8, 24, 971, 390);
  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_ClNum, lbl_SrtAsc});

  // QComboBox emits activated on a choice by the user, not on setCurrentIndex, so FormCreate can
  // select a year without starting a second fill.
  connect(cboYear, &QComboBox::activated, this, [this](int) { cboYearSelect(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(stgWFList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgWFListDblClick(col, row); });
  connect(stgWFList, &GridView::headerDoubleClicked, this, [this](int col, int) { stgWFListHeaderDblClick(col); });
  connect(stgWFList, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgWFListMouseDown(col, row, pos); });
}

void TfrWFList::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  SetWindowCaption(this, "ＷＩＮ５一覧"_sj);
  AddWindowMenuItem(this);
  logic_.ListWin5Years();
  for (const std::string& year : logic_.cboYear) cboYear->addItem(ToQString(year));
  if (cboYear->count() > 0) cboYear->setCurrentIndex(0);
  // Fill is called by hand because selecting the index above does not trigger it. Without any year
  // it still runs, with an empty string.
  Fill(logic_.cboYear.empty() ? std::string() : logic_.cboYear.front());
}

void TfrWFList::Fill(const std::string& year) {
  // Stays false when reading throws, which keeps the caption from naming a year that was not
  // loaded.
  bool filled = false;
  {
    btnClose->setEnabled(false);
    // The lock ends with this block, before the close button is enabled again.
    UiLockGuard lock(WindowTag(this));
    try {
      filled = logic_.FillWin5History(year);
    } catch (const FileError& error) {
      ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, this);
    }
    // For "2023" the caption becomes "ＷＩＮ５一覧 - 2023年", and the entry in the window menu is renamed
    // to match. With an empty year box the plain caption stays.
    if (filled && cboYear->count() > 0) {
      SetWindowCaption(this, "ＷＩＮ５一覧 - "_sj + year + "年"_sj);
      RenameWindowMenuItem(WindowTag(this), WindowCaption(this));
    }
  }
  btnClose->setEnabled(true);
  // Runs after a failure too, so that the view agrees with whatever logic_ now holds.
  stgWFList->Refresh();
  ShowSortState();
}

void TfrWFList::ShowSortState() {
  list_window::ShowSortState(logic_, lbl_ClNum, lbl_SrtAsc);
}

void TfrWFList::cboYearSelect() {
  if (cboYear->count() == 0) return;
  stgWFList->hide();
  Fill(Trim(FromQString(cboYear->currentText())));
  stgWFList->show();
}

void TfrWFList::stgWFListHeaderDblClick(int col) {
  logic_.SortByColumn(col);
  stgWFList->Refresh();
  ShowSortState();
}

void TfrWFList::stgWFListDblClick(int col, int row) {
  const QPoint place = WindowPlace(this);
  OpenerTop = place.y();
  OpenerLeft = place.x();
  const Win5HistoryOpen open = logic_.OpenFromCell(col, row);
  // Leaves before the lock is taken, so a cell that opens nothing cannot leave the other windows
  // disabled.
  if (open.form_name.empty() || !IsWindowClassRegistered(open.form_name)) return;
  if (open.lock_others) EnableUIByCaption(WindowCaption(this), false);
  OpenRegisteredWindow(open.form_name, this);
  if (open.lock_others) EnableUIByCaption(WindowCaption(this), true);
}

void TfrWFList::stgWFListMouseDown(int col, int row, const QPoint& global_pos) {
  const auto [key, label] = logic_.PopupFor(col, row);
  // An empty key means there is no race under the click. The hook may be unset, and then a right
  // click does nothing.
  if (key.empty() || !RaceVideoPopupHook) return;
  RaceVideoPopupHook(this, key, label, global_pos);
}

void TfrWFList::closeEvent(QCloseEvent* event) {
  // Gives the other windows back on the way out, in case they are still disabled when this one
  // closes.
  EnableUIByCaption("", true);
  event->accept();
}

void RegisterWin5HistoryWindow() {
  RegisterListWindow<TfrWFList>("TfrWFList", "frWFList", QRect(1, 1, 1002, 480));
}

}  // namespace kelto
