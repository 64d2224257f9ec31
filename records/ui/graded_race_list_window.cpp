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
#include "platform/ui/progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/race_video_popup.h"
#include "platform/ui/window_registry.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kWindowWidth = 548;
constexpr int kWindowHeight = 532;

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, std::string_view text, const QRect& geometry) {
  auto* box = new QCheckBox(ToQString(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  return box;
}

}  // namespace

TfrGrcList::TfrGrcList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frGrcList"));
  setWindowTitle(ToQString("重賞一覧"_sj));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  ++WindowCounter;
  SetWindowTag(this, WindowCounter);
  BuildControls();
  lbl_frmID->setText(QString::number(WindowCounter));
  ShowSortState();
  logic_.ListRaceYears();
  {
    const QSignalBlocker block(cboYear);
    for (const std::string& year : logic_.years) cboYear->addItem(ToQString(year));
    if (cboYear->count() > 0) cboYear->setCurrentIndex(0);
  }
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
  auto* year_label = new QLabel(ToQString("年"_sj), this);
  year_label->setGeometry(82, 8, 16, 24);

  chkT01 = MakeCheckBox(this, "chkT01", "中央"_sjv, QRect(110, 10, 52, 20));
  chkT02 = MakeCheckBox(this, "chkT02", "地方"_sjv, QRect(166, 10, 52, 20));
  chkT03 = MakeCheckBox(this, "chkT03", "海外"_sjv, QRect(222, 10, 52, 20));
  chkT01->setChecked(true);

  btnClose = new QPushButton(ToQString("閉じる"_sj), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(446, 6, 75, 28);
  btnClose->setAutoDefault(false);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);

  stgRcList = new GridView(this);
  stgRcList->setObjectName(QStringLiteral("stgRcList"));
  stgRcList->setGeometry(8, 40, 513, 445);
  stgRcList->SetRowSelect(true);
  stgRcList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  stgRcList->SetGrid(&logic_.stgRcList);

  lbl_frmID = new QLabel(this);
  lbl_frmID->setObjectName(QStringLiteral("lbl_frmID"));
  lbl_frmID->hide();
  lbl_ClNum = new QLabel(this);
  lbl_ClNum->setObjectName(QStringLiteral("lbl_ClNum"));
  lbl_ClNum->hide();
  lbl_SrtAsc = new QLabel(this);
  lbl_SrtAsc->setObjectName(QStringLiteral("lbl_SrtAsc"));
  lbl_SrtAsc->hide();

  connect(cboYear, &QComboBox::currentIndexChanged, this, [this](int) { FillGradedRaces(); });
  for (QCheckBox* box : {chkT01, chkT02, chkT03})
    connect(box, &QCheckBox::clicked, this, [this](bool) { FillGradedRaces(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  connect(escape, &QShortcut::activated, btnClose, &QPushButton::click);
  connect(stgRcList, &GridView::headerDoubleClicked, this, [this](int col, int) { SortByColumn(col); });
  connect(stgRcList, &GridView::cellDoubleClicked, this, [this](int, int row) { stgRcListDblClick(row); });
  connect(stgRcList, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgRcListMouseDown(col, row, pos); });
}

GradedGroups TfrGrcList::CheckedGroups() const {
  return GradedGroups{chkT01->isChecked(), chkT02->isChecked(), chkT03->isChecked()};
}

void TfrGrcList::ShowSortState() {
  lbl_ClNum->setText(QString::number(logic_.sort_col));
  lbl_SrtAsc->setText(logic_.sort_ascending ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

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
    refill_pending_ = false;
    fill_stop_ = false;
    ++fill_runs_;
    QtProgress progress;
    progress.BindCancelFlag(&fill_stop_);
    try {
      if (logic_.FillGradedRaces(FromQString(cboYear->currentText()), CheckedGroups(), progress)) {
        stgRcList->Refresh();
        ShowSortState();
        UpdateCaption();
      }
    } catch (const FileError& e) {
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
  logic_.sort_col = lbl_ClNum->text().toInt();
  logic_.sort_ascending = lbl_SrtAsc->text() == QStringLiteral("TRUE");
  logic_.SortByColumn(col);
  ShowSortState();
  stgRcList->Refresh();
}

void TfrGrcList::stgRcListDblClick(int row) {
  QWidget* frame = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : this;
  OpenerTop = frame->y();
  OpenerLeft = frame->x();
  const std::string form = logic_.OpenTargetOf(row);
  if (!form.empty() && IsWindowClassRegistered(form)) OpenRegisteredWindow(form, this);
}

void TfrGrcList::stgRcListMouseDown(int col, int row, const QPoint& global_pos) {
  const GradedRacePopup popup = logic_.MakePopup(col, row);
  if (popup.race_key.empty() || !RaceVideoPopupHook) return;
  RaceVideoPopupHook(this, popup.race_key, popup.label, global_pos);
}

void TfrGrcList::btnCloseClick() { CloseWindow(this); }

void TfrGrcList::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  EnableUIByCaption("", true);
  logic_.stgRcList.ClearCells();
  event->accept();
}

// ---- opening --------------------------------------------------------------------------------------------

TfrGrcList* OpenGradedRaceList(QWidget* owner) {
  auto* list = new TfrGrcList();
  if (QMdiSubWindow* sub = CreateMdiChild(list, "frGrcList")) {
    sub->setGeometry(10, 10, kWindowWidth, kWindowHeight);
    sub->show();
  } else {
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->move(10, 10);
    list->show();
  }
  if (owner) SetWindowOwner(list, owner);
  AddWindowMenuItem(list);
  QPointer<TfrGrcList> alive(list);
  list->FillGradedRaces();
  return alive.data();
}

void RegisterGradedRaceListWindow() {
  RegisterWindowClass("TfrGrcList", [](QWidget* owner) -> QWidget* { return OpenGradedRaceList(owner); });
}

}  // namespace kelto
