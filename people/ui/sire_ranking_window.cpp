/*
 * Builds a sire ranking for a chosen year, kind, age and optional course conditions and shows it
 * in a sortable grid. FormCreate() follows the constructor: it numbers the window and fills the
 * year box that Choices() reads. btnUpdClick() marks the window busy, locks the program and hands
 * the choices and the progress object to SireRanking::BuildRanking. The flag cancel_ links the
 * cancel button and the window's cancel handler to that progress object, which is how a stop
 * request reaches a running build. Sorting, opening a name and the auxiliary-data button do
 * nothing while the window is busy.
 */
#include "people/ui/sire_ranking_window.h"

#include <QCloseEvent>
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

namespace {

constexpr int kWindowWidth = 723;
constexpr int kWindowHeight = 477;

std::string BoxText(const QComboBox* box) { return Trim(FromQString(box->currentText())); }

}  // namespace

TfrSbList::TfrSbList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frSbList"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  SetCancelHandler(this, [this] { cancel_ = true; });
  progress_.SetBar(ProgressBar1);
  progress_.BindCancelFlag(&cancel_);
  // The event loop runs at most about every 15 ms during a build. A click on the cancel button is
  // noticed only when it does, so a long interval would make cancelling sluggish.
  progress_.SetPumpInterval(15);
}

void TfrSbList::BuildControls() {
  MakeLabel(this, nullptr, QRect(72, 12, 16, 16), "年"_sjv);
  // Stays empty here; FormCreate() adds the years.
  cboFrYear = Combo(this, "cboFrYear", {}, QRect(8, 8, 60, 22));
  cboKind = Combo(this, "cboKind", SireRanking::KindItems(), QRect(96, 8, 70, 22));
  cboAge = Combo(this, "cboAge", SireRanking::AgeItems(), QRect(172, 8, 60, 22));
  chkJoken = Check(this, "chkJoken", "条件有"_sjv, QRect(240, 10, 64, 18), false);
  cboCrs = Combo(this, "cboCrs", SireRanking::CourseItems(), QRect(306, 8, 60, 22));
  cboTrk = Combo(this, "cboTrk", SireRanking::SurfaceItems(), QRect(370, 8, 44, 22));
  cboDist = Combo(this, "cboDist", SireRanking::DistanceItems(), QRect(418, 8, 70, 22));
  btnUpd = MakeButton(this, "btnUpd", "表示更新"_sjv, QRect(530, 6, 72, 26));
  // Shares its place with the update button; SetBuilding() swaps the two.
  btnCancel = MakeButton(this, "btnCancel", "中止"_sjv, QRect(530, 6, 72, 26));
  btnCancel->hide();
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(640, 6, 65, 26));
  btnHdWnd = MakeButton(this, "btnHdWnd", "補助D作成"_sjv, QRect(530, 36, 72, 22));
  lblmsg = MakeLabel(this, "lblmsg", QRect(8, 40, 500, 16));
  lblmsg->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  // Gets no geometry here, because resizeEvent() sizes it from the window.
  stgShRcList = new GridView(this);
  stgShRcList->setObjectName(QStringLiteral("stgShRcList"));
  stgShRcList->SetRowSelect(false);
  stgShRcList->SetGrid(&logic_.stgShRcList);
  ProgressBar1 = Bar(this, "ProgressBar1", QRect(8, 420, 560, 12));
  stxtRecNum = MakeLabel(this, "stxtRecNum", QRect(600, 417, 80, 16));
  stxtRecNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, "lblTou", QRect(684, 417, 16, 16), "頭"_sjv);
  // These hidden labels hold the window number and the sort state. They must be in place before
  // ShowSortState() at the end of this method.
  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_srtcol, lbl_srtasc}, list_window::kSrtSortLabels);
  // The toggled signal comes only with a change, so the boxes are hidden by hand to match the
  // unticked chkJoken.
  for (QWidget* w : std::initializer_list<QWidget*>{cboCrs, cboTrk, cboDist}) w->hide();

  connect(btnUpd, &QPushButton::clicked, this, [this] { btnUpdClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(btnHdWnd, &QPushButton::clicked, this, [this] { btnHdWndClick(); });
  connect(chkJoken, &QCheckBox::toggled, this, [this] { chkJokenClick(); });
  connect(stgShRcList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgShRcListDblClick(col, row); });
  connect(stgShRcList, &GridView::headerDoubleClicked, this, [this](int col, int) { stgShRcListHeaderDblClick(col); });
  ShowSortState();
}

// Keeps the buttons and the count at fixed distances from the right and lower edges. At a width of
// 723 the update button lands on 723 - 193 = 530 and the close button on 640, the places given in
// BuildControls(). The lower limit of 50 keeps the grid and the bar from getting a zero or
// negative size in a tiny window.
void TfrSbList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  stgShRcList->setGeometry(8, 64, std::max(50, w - 16), std::max(50, h - 64 - 36));
  btnUpd->move(w - 193, 6);
  btnCancel->move(w - 193, 6);
  btnHdWnd->move(w - 193, 36);
  btnClose->move(w - 83, 6);
  ProgressBar1->setGeometry(8, h - 24, std::max(50, w - 180), 12);
  stxtRecNum->move(w - 123, h - 27);
  // No member points to this label, so it is found by its object name; a rename in BuildControls()
  // has to be repeated here.
  if (QWidget* tou = findChild<QWidget*>(QStringLiteral("lblTou"))) tou->move(w - 39, h - 27);
}

void TfrSbList::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  SetWindowCaption(this, "種牡馬成績"_sj);
  AddWindowMenuItem(this);
  for (const std::string& year : SireRanking::FillYears()) cboFrYear->addItem(ToQString(year));
  // Preselects the last year of the list. With no years the box has no selection and Choices()
  // passes an empty year.
  if (cboFrYear->count() > 0) cboFrYear->setCurrentIndex(cboFrYear->count() - 1);
  if (SireRanking::AuxDataPresent()) {
    btnHdWnd->hide();
  } else {
    SetText(lblmsg, SireRanking::AuxDataNotice());
  }
  // A sire build finished anywhere: the offer to build is over.
  AnswerNotice(this, ProgramNotice::kSireAuxDataBuilt, [this] {
    lblmsg->clear();
    btnHdWnd->hide();
  });
  cboFrYear->setFocus();
}

// The course, surface and distance texts are read even while their boxes are hidden; joken tells
// the logic whether the condition box is ticked.
SireRankingChoices TfrSbList::Choices() const {
  SireRankingChoices c;
  c.year = BoxText(cboFrYear);
  c.kind = BoxText(cboKind);
  c.age = BoxText(cboAge);
  c.joken = chkJoken->isChecked();
  c.course = BoxText(cboCrs);
  c.surface = BoxText(cboTrk);
  c.distance = BoxText(cboDist);
  return c;
}

void TfrSbList::chkJokenClick() {
  for (QWidget* w : std::initializer_list<QWidget*>{cboCrs, cboTrk, cboDist}) w->setVisible(chkJoken->isChecked());
}

void TfrSbList::SetBuilding(bool building) {
  btnClose->setEnabled(!building);
  btnUpd->setVisible(!building);
  btnCancel->setVisible(building);
  stgShRcList->setVisible(!building);
  for (QWidget* w : std::initializer_list<QWidget*>{cboFrYear, cboKind, cboAge, chkJoken, cboCrs, cboTrk, cboDist})
    w->setEnabled(!building);
}

void TfrSbList::ShowSortState() {
  list_window::ShowSortState(logic_, lbl_srtcol, lbl_srtasc, list_window::kSrtSortLabels);
}

void TfrSbList::btnUpdClick() {
  BusyGuard busy(this);
  if (!busy.entered()) return;
  // Clears an earlier stop request, which would otherwise still be set when the new build starts.
  // The progress object is reset as well.
  cancel_ = false;
  progress_.ResetCancel();
  {
    // The inner block releases this lock before cancel_ is cleared below, while the busy guard
    // lasts until the function returns.
    UiLockGuard lock(WindowTag(this), true);
    SetBuilding(true);
    try {
      // Caption and menu entry change only when the build reports success; otherwise the former
      // title stays.
      if (logic_.BuildRanking(Choices(), progress_)) {
        SetWindowCaption(this, logic_.caption);
        RenameWindowMenuItem(WindowTag(this), logic_.caption);
      }
    } catch (const FileError& error) {
      ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, this);
    }
    // Runs after a success, a false result or a FileError, so the view, the count and the sort
    // labels follow whatever the logic now holds.
    stgShRcList->Refresh();
    SetText(stxtRecNum, logic_.stxtRecNum);
    ShowSortState();
    SetBuilding(false);
  }
  cancel_ = false;
}

void TfrSbList::btnHdWndClick() {
  if (IsWindowBusy(this)) return;
  if (IsWindowClassRegistered("TfrmSDmk")) OpenRegisteredWindow("TfrmSDmk", this);
}

void TfrSbList::stgShRcListHeaderDblClick(int col) {
  if (IsWindowBusy(this)) return;
  // Sorts the logic's own grid, so the view and the sort labels must both be brought up to date
  // afterwards.
  logic_.SortByColumn(col);
  stgShRcList->Refresh();
  ShowSortState();
}

void TfrSbList::stgShRcListDblClick(int col, int row) {
  if (IsWindowBusy(this)) return;
  const QPoint place = WindowPlace(this);
  // The order is top, then left, hence y before x.
  const std::string form = logic_.OpenFromCell(col, row, place.y(), place.x());
  if (!form.empty() && IsWindowClassRegistered(form)) OpenRegisteredWindow(form);
}

void TfrSbList::closeEvent(QCloseEvent* event) {
  // A busy window must not be emptied, since the build is still working on the same grid; the
  // return leaves the rows alone.
  if (DeferCloseIfBusy(this, event)) return;
  logic_.Clear();
  stgShRcList->Refresh();
  EnableUIByCaption("", true);
  event->accept();
}

void RegisterSireRankingWindow() {
  RegisterListWindow<TfrSbList>("TfrSbList", "frSbList", QRect(20, 20, kWindowWidth, kWindowHeight));
}

}  // namespace kelto
