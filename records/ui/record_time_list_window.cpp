/*
 * Shows record times in a grid and reads them again when the combo box or the check box changes.
 * Both changes end in RunListing, which passes the choice to logic_, lets it fill its own grid and
 * then has the view redraw from that same grid. Sorting and double-clicks also go through logic_.
 * A close request during a listing sets closing_, the flag the progress object is bound to, so
 * that reading can stop. The opener starts the first listing, because the constructor selects an
 * entry without running one.
 */
#include "records/ui/record_time_list_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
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
#include "platform/ui/window_registry.h"
#include "platform/ui/list_window_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Outer size, handed to the opener. The widget itself is made 8 narrower and 30 lower, so 666 by
// 539.
constexpr int kWindowWidth = 674;
constexpr int kWindowHeight = 569;

}  // namespace

TfrRecList::TfrRecList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frRecList"));
  setWindowTitle(ToQString("レコードタイム一覧"_sj));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  const int number = list_window::NumberWindow(this);
  BuildControls();
  lbl_frmID->setText(QString::number(number));
  {
    // The change signal is already connected here. Selecting 札幌 unblocked would start a listing
    // inside the constructor, before the window is shown.
    const QSignalBlocker block(cboCrs);
    cboCrs->setCurrentIndex(cboCrs->findText(ToQString("札幌"_sj)));
  }
  ShowSortState();
  SetCancelHandler(this, [this] { closing_ = true; });
}

TfrRecList::~TfrRecList() = default;

void TfrRecList::BuildControls() {
  resize(kWindowWidth - 8, kWindowHeight - 30);

  cboCrs = new QComboBox(this);
  cboCrs->setObjectName(QStringLiteral("cboCrs"));
  cboCrs->setEditable(false);
  cboCrs->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12, true));
  cboCrs->setGeometry(8, 8, 100, 24);
  for (std::string_view item : {"全場"_sjv, "札幌"_sjv, "函館"_sjv, "福島"_sjv, "新潟"_sjv, "東京"_sjv, "中山"_sjv,
                                "中京"_sjv, "京都"_sjv, "阪神"_sjv, "小倉"_sjv, "Ｇ１"_sjv, "JRA"_sjv})
    cboCrs->addItem(ToQString(item));

  chkHDReg = record_ui::Check(this, "chkHDReg", "障害戦のレコードを除外"_sjv, QRect(120, 10, 200, 20), true);

  btnClose = list_window::CloseButton(this, QRect(575, 4, 75, 28), [this] { btnCloseClick(); });

  stgRecList = new GridView(this);
  stgRecList->setObjectName(QStringLiteral("stgRecList"));
  stgRecList->setGeometry(8, 40, 640, 465);
  stgRecList->SetRowSelect(false);
  stgRecList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The view gets a pointer to the grid inside logic_, so changes made there show up through
  // Refresh, with no rows to copy across.
  stgRecList->SetGrid(&logic_.stgRecList);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(8, 512, 639, 15);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);

  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_ClNum, lbl_SrtAsc});

  // Connected after the items are in: the first addItem on an empty combo box moves the current
  // index from -1 to 0, which would start a listing.
  connect(cboCrs, &QComboBox::currentIndexChanged, this, [this](int) { cboCrsChange(); });
  connect(chkHDReg, &QCheckBox::clicked, this, [this](bool) { chkHDRegClick(); });
  connect(stgRecList, &GridView::headerDoubleClicked, this, [this](int col, int) {
    stgRecList->setEnabled(false);
    SortByColumn(col);
    stgRecList->setEnabled(true);
  });
  connect(stgRecList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgRecListDblClick(col, row); });
}

void TfrRecList::ShowSortState() { list_window::ShowSortState(logic_, lbl_ClNum, lbl_SrtAsc); }

void TfrRecList::EnableCloseMenu(bool enable) {
  QMdiSubWindow* sub = SubWindowOf(this);
  // Outside an MDI frame, or without a system menu, there is no item to grey and the call does
  // nothing.
  if (!sub || !sub->systemMenu()) return;
  // The sub-window's system menu ends with its Close item.
  const QList<QAction*> items = sub->systemMenu()->actions();
  if (!items.isEmpty()) items.back()->setEnabled(enable);
}

void TfrRecList::RunListing() {
  BusyGuard busy(this);
  // A call that cannot enter the busy state leaves before it touches the controls, so a running
  // listing keeps its settings.
  if (!busy.entered()) return;
  logic_.exclude_jumps = chkHDReg->isChecked();
  const std::string text = FromQString(cboCrs->currentText());
  // Declared outside the block so the text outlives the UI lock and the message can be shown after
  // the lock is released.
  std::string error;
  {
    UiLockGuard lock(WindowTag(this), true);
    EnableCloseMenu(false);
    QtProgress progress(ProgressBar1);
    progress.BindCancelFlag(&closing_);
    progress.SetPosition(0);
    cboCrs->setEnabled(false);
    chkHDReg->setEnabled(false);
    btnClose->setEnabled(false);
    // Hidden while logic_ rewrites the rows this view points at.
    stgRecList->hide();
    try {
      logic_.RunListing(text, progress);
    } catch (const FileError& e) {
      error = Utf8ToCp932(e.what());
    }
    // A FileError also arrives here, so the controls come back and the grid shows what logic_
    // holds.
    stgRecList->Refresh();
    stgRecList->SetCurrentCell(logic_.sort.col, 1);
    ShowSortState();
    cboCrs->setEnabled(true);
    chkHDReg->setEnabled(true);
    btnClose->setEnabled(true);
    stgRecList->show();
    EnableCloseMenu(true);
  }
  // No message when a close was requested: the box would hold up a window that is on its way out.
  if (!error.empty() && !closing_) ShowMessage(error, MessageIcon::kError, MessageButtons::kOk, this);
}

void TfrRecList::cboCrsChange() { RunListing(); }

void TfrRecList::chkHDRegClick() { RunListing(); }

void TfrRecList::SortByColumn(int col) {
  list_window::SortByColumn(logic_, lbl_ClNum, lbl_SrtAsc, col);
  stgRecList->Refresh();
}

void TfrRecList::stgRecListDblClick(int col, int row) {
  try {
    // An empty name means the cell leads nowhere. The lookup is inside the try because it can fail
    // with a FileError too.
    const std::string form = logic_.OpenTargetOf(col, row);
    if (!form.empty() && IsWindowClassRegistered(form)) OpenRegisteredWindow(form, this);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
}

void TfrRecList::btnCloseClick() { CloseWindow(this); }

void TfrRecList::closeEvent(QCloseEvent* event) {
  // While a listing runs the close is put off, and the cells it is filling must not be cleared
  // yet.
  if (DeferCloseIfBusy(this, event)) return;
  logic_.stgRecList.ClearCells();
  EnableUIByCaption("", true);
  event->accept();
}

// ---- opening --------------------------------------------------------------------------------------------

TfrRecList* OpenRecordTimeList(QWidget* owner) {
  // The callback runs the listing that the constructor held back.
  return list_window::OpenListWindow(new TfrRecList(), "frRecList", kWindowWidth, kWindowHeight, owner,
                                     [](TfrRecList& list) { list.cboCrsChange(); });
}

void RegisterRecordTimeListWindow() {
  RegisterWindowClass("TfrRecList", [](QWidget* owner) -> QWidget* { return OpenRecordTimeList(owner); });
}

}  // namespace kelto
