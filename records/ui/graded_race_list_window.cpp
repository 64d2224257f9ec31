/*
 * Turns the year and group choices into a fill of the logic object's grid and shows the result in
 * a Qt view. Widget signals lead to the handlers, which call the logic and then refresh the view,
 * the hidden sort labels and the caption. Filling pumps events, so handlers can be entered while a
 * fill is still on the stack; BusyGuard and three flags decide what such a nested call may do. The
 * controls must be built before the constructor writes to the labels.
 */
#include "records/ui/graded_race_list_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/race_video_popup.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/list_window_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Outer size of the window; BuildControls takes 8 and 30 pixels off for the area inside the frame.
constexpr int kWindowWidth = 548;
constexpr int kWindowHeight = 532;


}  // namespace

TfrGrcList::TfrGrcList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frGrcList"));
  setWindowTitle(ToQString("重賞一覧"_sj));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  const int number = list_window::NumberWindow(this);
  BuildControls();
  // The number is drawn before the controls exist, so it is held in a local until BuildControls
  // has made the label.
  lbl_frmID->setText(QString::number(number));
  ShowSortState();
  logic_.ListRaceYears();
  {
    // Adding the first item changes the current index, which would start a fill before the window
    // is shown. The blocker leaves the first fill to the opener.
    const QSignalBlocker block(cboYear);
    for (const std::string& year : logic_.years) cboYear->addItem(ToQString(year));
    if (cboYear->count() > 0) cboYear->setCurrentIndex(0);
  }
  // Two flags are needed: fill_stop_ ends the running pass, and closing_ keeps a pending refill
  // from starting another one.
  SetCancelHandler(this, [this] {
    closing_ = true;
    fill_stop_ = true;
  });
}

TfrGrcList::~TfrGrcList() = default;

void TfrGrcList::BuildControls() {
  resize(kWindowWidth - 8, kWindowHeight - 30);

  cboYear = new QComboBox(this);
  cboYear->setObjectName(QStringLiteral("cboYear"));
  cboYear->setEditable(false);
  cboYear->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12, true));
  cboYear->setGeometry(8, 8, 70, 24);
  auto* year_label = NewLabel(ToQString("年"_sj), this);
  year_label->setGeometry(82, 8, 16, 24);

  chkT01 = record_ui::Check(this, "chkT01", "中央"_sjv, QRect(110, 10, 52, 20), true);
  chkT02 = record_ui::Check(this, "chkT02", "地方"_sjv, QRect(166, 10, 52, 20), false);
  chkT03 = record_ui::Check(this, "chkT03", "海外"_sjv, QRect(222, 10, 52, 20), false);

  btnClose = list_window::CloseButton(this, QRect(446, 6, 75, 28), [this] { btnCloseClick(); });

  stgRcList = new GridView(this);
  stgRcList->setObjectName(QStringLiteral("stgRcList"));
  stgRcList->setGeometry(8, 40, 513, 445);
  stgRcList->SetRowSelect(true);
  stgRcList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The view shows the grid owned by logic_, so a change made there needs a Refresh to become
  // visible.
  stgRcList->SetGrid(&logic_.stgRcList);

  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_ClNum, lbl_SrtAsc});

  connect(cboYear, &QComboBox::currentIndexChanged, this, [this](int) { FillGradedRaces(); });
  // The clicked signal comes from the user's clicks and not from setChecked, so setting a box in
  // code does not start a fill.
  for (QCheckBox* box : {chkT01, chkT02, chkT03})
    connect(box, &QCheckBox::clicked, this, [this](bool) { FillGradedRaces(); });
  connect(stgRcList, &GridView::headerDoubleClicked, this, [this](int col, int) { SortByColumn(col); });
  connect(stgRcList, &GridView::cellDoubleClicked, this, [this](int, int row) { stgRcListDblClick(row); });
  connect(stgRcList, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgRcListMouseDown(col, row, pos); });
}

GradedGroups TfrGrcList::CheckedGroups() const {
  return GradedGroups{chkT01->isChecked(), chkT02->isChecked(), chkT03->isChecked()};
}

void TfrGrcList::ShowSortState() { list_window::ShowSortState(logic_, lbl_ClNum, lbl_SrtAsc); }

// Suppose 2024 is being filled and the user picks 2023, then 2022. Both nested calls just set the
// flags and return; the outer loop then makes one more pass, which reads 2022 from the combo box.
void TfrGrcList::FillGradedRaces() {
  BusyGuard busy(this);
  if (!busy.entered()) {
    // A fill is running under this call (it pumps between files): stop it and fill again afterwards.
    refill_pending_ = true;
    fill_stop_ = true;
    return;
  }
  std::string error;
  do {
    // Both flags are cleared before the choice is read, so a change that arrives during the pass
    // is noticed by the loop condition.
    refill_pending_ = false;
    fill_stop_ = false;
    ++fill_runs_;
    QtProgress progress;
    progress.BindCancelFlag(&fill_stop_);
    try {
      // A false result skips the refresh and leaves the caption and sort labels as they were.
      if (logic_.FillGradedRaces(FromQString(cboYear->currentText()), CheckedGroups(), progress)) {
        stgRcList->Refresh();
        ShowSortState();
        UpdateCaption();
      }
    } catch (const FileError& e) {
      // The text is kept and shown after the loop, and not at all when the window is closing.
      error = Utf8ToCp932(e.what());
      break;
    }
  } while (refill_pending_ && !closing_);
  if (!error.empty() && !closing_) ShowMessage(error, MessageIcon::kError, MessageButtons::kOk, this);
}

void TfrGrcList::UpdateCaption() {
  const std::string caption = GradedRaceList::Caption(FromQString(cboYear->currentText()), CheckedGroups());
  SetWindowCaption(this, caption);
  RenameWindowMenuItem(WindowTag(this), caption);
}

void TfrGrcList::SortByColumn(int col) {
  list_window::SortByColumn(logic_, lbl_ClNum, lbl_SrtAsc, col);
  stgRcList->Refresh();
}

void TfrGrcList::stgRcListDblClick(int row) {
  const QPoint place = record_ui::WindowPlace(this);
  OpenerTop = place.y();
  OpenerLeft = place.x();
  // An empty target or a window class that is not registered opens nothing.
  const std::string form = logic_.OpenTargetOf(row);
  if (!form.empty() && IsWindowClassRegistered(form)) OpenRegisteredWindow(form, this);
}

void TfrGrcList::stgRcListMouseDown(int col, int row, const QPoint& global_pos) {
  const GradedRacePopup popup = logic_.MakePopup(col, row);
  // The hook is optional, so it is tested before the call, together with a row that has no race.
  if (popup.race_key.empty() || !RaceVideoPopupHook) return;
  RaceVideoPopupHook(this, popup.race_key, popup.label, global_pos);
}

void TfrGrcList::btnCloseClick() { CloseWindow(this); }

void TfrGrcList::closeEvent(QCloseEvent* event) {
  // A close during a fill is put off, since the running fill still writes to the grid that is
  // cleared below.
  if (DeferCloseIfBusy(this, event)) return;
  EnableUIByCaption("", true);
  logic_.stgRcList.ClearCells();
  event->accept();
}

// ---- opening --------------------------------------------------------------------------------------------

TfrGrcList* OpenGradedRaceList(QWidget* owner) {
  // The first fill is handed over as a callback, so it runs as part of opening and not in the
  // constructor.
  return list_window::OpenListWindow(new TfrGrcList(), "frGrcList", kWindowWidth, kWindowHeight, owner,
                                     [](TfrGrcList& list) { list.FillGradedRaces(); });
}

void RegisterGradedRaceListWindow() {
  RegisterWindowClass("TfrGrcList", [](QWidget* owner) -> QWidget* { return OpenGradedRaceList(owner); });
}

}  // namespace kelto
