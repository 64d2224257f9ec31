/*
 * Shows the list of owners or of breeders with one window class, where OwnerBreederKind selects
 * the logic and its texts. BuildList is the centre: it runs at creation and on the update button,
 * reads the options, has logic_ rebuild the grid data and then renews caption, menu entry, count
 * and sort labels. Sorting and opening a record also go through logic_, and both are refused while
 * the window is busy.
 */
#include "people/ui/owner_breeder_list_windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QResizeEvent>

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

OwnerBreederListWindow::OwnerBreederListWindow(OwnerBreederKind kind, QWidget* parent)
    : QWidget(parent), logic_(kind) {
  // Besides the texts from logic_, only the object names differ between the two kinds.
  const bool owner = kind == OwnerBreederKind::kOwner;
  setObjectName(owner ? QStringLiteral("frBnList") : QStringLiteral("frBrList"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  // The radio buttons have the group box as parent, which makes them exclude each other, so
  // BuildList needs to read only rdbHon.
  auto* group = Place(new QGroupBox(ToQString("成績"_sj), this), "grpSeiseki", QRect(8, 2, 130, 44));
  rdbHon = Place(new QRadioButton(ToQString("本年"_sj), group), "rdbHon", QRect(8, 20, 55, 20));
  rdbAll = Place(new QRadioButton(ToQString("通算"_sj), group), "rdbAll", QRect(66, 20, 55, 20));
  rdbHon->setChecked(true);
  chkR0Del = Check(this, "chkR0Del", logic_.ExcludeCaption(), QRect(150, 22, 260, 18), true);
  btnUpd = MakeButton(this, "btnUpd", "表示更新"_sjv, QRect(600, 8, 72, 26));
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(690, 8, 65, 26));
  grid = new GridView(this);
  grid->setObjectName(owner ? QStringLiteral("stgBnuList") : QStringLiteral("stgBreList"));
  grid->SetRowSelect(false);
  grid->SetGrid(&logic_.grid);
  stxtBnCnt = MakeLabel(this, "stxtBnCnt", QRect(620, 410, 100, 16));
  stxtBnCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  unit_ = MakeLabel(this, "lblUnit", QRect(724, 410, 20, 16), logic_.CountUnit());
  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_srtcol, lbl_srtasc}, list_window::kSrtSortLabels);

  connect(btnUpd, &QPushButton::clicked, this, [this] { btnUpdClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(grid, &GridView::cellDoubleClicked, this, [this](int col, int row) { GridDblClick(col, row); });
  connect(grid, &GridView::headerDoubleClicked, this, [this](int col, int) { GridHeaderDblClick(col); });
}

// The grid leaves 52 pixels above and 28 below, and is at least 50 x 50 however small the window
// gets. Buttons and count keep their distance to the right edge: at a width of 785 btnUpd covers
// 610 to 682 and btnClose starts at 692.
void OwnerBreederListWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  grid->setGeometry(8, 52, std::max(50, w - 16), std::max(50, h - 52 - 28));
  btnUpd->move(w - 175, 8);
  btnClose->move(w - 93, 8);
  stxtBnCnt->move(w - 155, h - 22);
  unit_->move(w - 51, h - 22);
}

// The plain caption serves until the first build is done. The menu entry has to exist before
// BuildList, which renames it.
void OwnerBreederListWindow::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  SetWindowCaption(this, logic_.PlainCaption());
  AddWindowMenuItem(this);
  BuildList();  // the first build does not lock the program
}

void OwnerBreederListWindow::ShowState() {
  list_window::ShowSortState(logic_, lbl_srtcol, lbl_srtasc, list_window::kSrtSortLabels);
  SetText(stxtBnCnt, logic_.stxtBnCnt);
}

// The controls are off and the grid is hidden while its data is replaced. After a FileError the
// message is shown and the remaining steps still run, so the window becomes usable again and shows
// what logic_ holds.
void OwnerBreederListWindow::BuildList() {
  for (QWidget* w : std::initializer_list<QWidget*>{rdbHon, rdbAll, chkR0Del, btnClose, btnUpd}) w->setEnabled(false);
  grid->hide();
  try {
    logic_.BuildList(rdbHon->isChecked(), chkR0Del->isChecked());
  } catch (const FileError& error) {
    // The exception text is UTF-8, while the message box expects CP932.
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  SetWindowCaption(this, logic_.caption);
  RenameWindowMenuItem(WindowTag(this), logic_.caption);
  // Refreshing before show() means the old rows do not appear again.
  grid->Refresh();
  ShowState();
  grid->show();
  for (QWidget* w : std::initializer_list<QWidget*>{rdbHon, rdbAll, chkR0Del, btnClose, btnUpd}) w->setEnabled(true);
}

// A click during a running build does not enter the guard and returns. The lock is taken here and
// not in BuildList, because creation shares that function without locking.
void OwnerBreederListWindow::btnUpdClick() {
  BusyGuard busy(this);
  if (!busy.entered()) return;
  UiLockGuard lock(WindowTag(this), true);
  BuildList();
}

// Sorting during a build would reorder rows that are still being written. ShowState follows
// because the sort column and direction have changed.
void OwnerBreederListWindow::GridHeaderDblClick(int col) {
  if (IsWindowBusy(this)) return;
  logic_.SortByColumn(col);
  grid->Refresh();
  ShowState();
}

// An empty form name means the cell leads nowhere. A name whose class is not registered is ignored
// as well.
void OwnerBreederListWindow::GridDblClick(int col, int row) {
  if (IsWindowBusy(this)) return;
  const QPoint place = WindowPlace(this);
  const std::string form = logic_.OpenFromCell(col, row, place.y(), place.x());
  if (!form.empty() && IsWindowClassRegistered(form)) OpenRegisteredWindow(form);
}

// The data is dropped only after the busy check, and the refresh keeps the view in step with the
// emptied grid.
void OwnerBreederListWindow::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  logic_.Clear();
  grid->Refresh();
  EnableUIByCaption("", true);
  event->accept();
}

// Both lists open with the same place and size, so the second covers the first until one is moved.
void RegisterOwnerBreederListWindows() {
  RegisterListWindow<TfrBnList>("TfrBnList", "frBnList", QRect(30, 30, 785, 465));
  RegisterListWindow<TfrBrList>("TfrBrList", "frBrList", QRect(30, 30, 785, 465));
}

}  // namespace kelto
