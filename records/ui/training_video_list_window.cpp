/*
 * Connects the weekly training-video list to its widgets. Signals from the buttons, the grid and
 * the popup go to small handlers, which let logic_ do the work and then bring the widgets up to
 * date. The grid view draws straight from the grid inside logic_, so a change there needs a
 * Refresh before it shows. The registered factory builds and shows the window, sets its owner and
 * then runs FormCreate. Playing and fetching share the data control that DataControl finds at the
 * moment of use.
 */
#include "records/ui/training_video_list_window.h"

#include <QCloseEvent>
#include <QMenu>

#include "acquire/settings_file.h"
#include "acquire/ui/video_settings_notice.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "racecard/training_videos.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/list_window_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::record_ui;

namespace {

void ShowError(const std::string& text, QWidget* window) {
  ShowMessage(text, MessageIcon::kError, MessageButtons::kOk, window);
}

}  // namespace

TfrMvList::TfrMvList(JVLink* jvlink, QWidget* parent) : QWidget(parent), jvlink_(jvlink) {
  setObjectName(QStringLiteral("frMvList"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  dtpChDate = DatePicker(this, "dtpChDate", QRect(8, 6, 110, 22), Now());
  btnUpdList = MakeButton(this, "btnUpdList", "一覧取得"_sjv, QRect(124, 4, 72, 26));
  btnUpdList->setToolTip(ToQString(
      "当該週の調教映像一覧を取得します（開催日または調教日を日付欄に指定してクリックしてください）"_sj));
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(693, 0, 65, 26));
  btnClose->setShortcut(QKeySequence(Qt::Key_Escape));
  stgMvList = new GridView(this);
  stgMvList->setObjectName(QStringLiteral("stgMvList"));
  stgMvList->SetRowSelect(false);
  // The view is given the address of the grid in logic_, so the grid has to stay at that place
  // while the view can still draw.
  stgMvList->SetGrid(&logic_.stgMvList);
  stgMvList->setGeometry(8, 40, 753, 365);
  QLabel* note = MakeLabel(this, nullptr,
                       QRect(8, 418, 520, 16), "※賞金の先頭が「*」の馬は、賞金額が最新データの値になっています。"_sjv);
  note->setStyleSheet(QStringLiteral("color: red"));
  stxtMvNum = MakeLabel(this, "stxtMvNum", QRect(665, 416, 72, 16));
  stxtMvNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, nullptr, QRect(742, 420, 16, 16), "件"_sjv);
  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_ClNum, lbl_SrtAsc});
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  pmnPlayCHVTR = PopupMenu1->addAction(ToQString("調教映像を再生(&P)"_sj));
  pmnPlayCHVTR->setObjectName(QStringLiteral("pmnPlayCHVTR"));

  connect(btnUpdList, &QPushButton::clicked, this, [this] { btnUpdListClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(stgMvList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgMvListDblClick(col, row); });
  connect(stgMvList, &GridView::headerDoubleClicked, this, [this](int col, int) { stgMvListHeaderDblClick(col); });
  connect(stgMvList, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgMvListMouseDown(col, row, pos); });
  connect(pmnPlayCHVTR, &QAction::triggered, this, [this] { pmnPlayCHVTRClick(); });
  // The callback sets the fetch button from the training_video state alone; the other states it
  // receives are not used here.
  AnswerVideoSettingsNotice(this, jvlink_, {},
                            [this](const VideoButtonStates& states) { btnUpdList->setEnabled(states.training_video); });
  // Needs the hidden sort labels made above, because it writes the sort column and direction into
  // them.
  ShowSortState();
}

// The control given to the constructor wins; otherwise the main window's is looked up on each
// call, so one that appears after this window was built is still found. Null when there is
// neither, which callers must check.
JVLink* TfrMvList::DataControl() const { return jvlink_ ? jvlink_ : (frmTop ? frmTop->jvlink() : nullptr); }

void TfrMvList::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  SetWindowCaption(this, "調教映像一覧"_sj);
  btnUpdList->setEnabled(VideoEnabled);
  AddWindowMenuItem(this);
}

void TfrMvList::ShowSortState() {
  list_window::ShowSortState(logic_, lbl_ClNum, lbl_SrtAsc);
}

// Fetches the list for the chosen date. Date box and grid are out of use while logic_ refills the
// grid, and come back before a message appears.
void TfrMvList::btnUpdListClick() {
  JVLink* jvlink = DataControl();
  if (!jvlink || !VideoEnabled) return;
  BusyGuard busy(this);
  // A click that arrives while this window is already busy ends here, before a widget has been
  // touched.
  if (!busy.entered()) return;
  const QDate d = dtpChDate->date();
  // Packs the date into eight digits: 5 March 2024 gives 20240000 + 300 + 5 = "20240305".
  const std::string date = IntToStr(d.year() * 10000 + d.month() * 100 + d.day());
  dtpChDate->setEnabled(false);
  stgMvList->hide();
  std::string message;
  try {
    message = logic_.FillTrainingVideoList(*jvlink, date);
  } catch (const FileError& error) {
    // A read failure takes the same path as a message returned by the fetch, so the widgets below
    // are restored in both cases. The text is converted because the program's own strings are
    // CP932.
    message = Utf8ToCp932(error.what());
  }
  SetText(stxtMvNum, logic_.stxtMvNum);
  ShowSortState();
  stgMvList->Refresh();
  dtpChDate->setEnabled(true);
  stgMvList->show();
  if (!message.empty()) ShowError(message, this);
}

void TfrMvList::stgMvListHeaderDblClick(int col) {
  list_window::SortShownList(stgMvList, [&] { logic_.SortByColumn(col); });
  ShowSortState();
}

// The window's position goes into OpenerTop and OpenerLeft before the other window is opened, so
// that it can already read them while it is being created.
void TfrMvList::stgMvListDblClick(int col, int row) {
  const QPoint place = WindowPlace(this);
  OpenerTop = place.y();
  OpenerLeft = place.x();
  try {
    const TrainingVideoListOpen open = logic_.OpenFromCell(col, row);
    // An empty form name means the cell opens nothing; a name without a registered class is passed
    // over silently.
    if (!open.form_name.empty() && IsWindowClassRegistered(open.form_name)) OpenRegisteredWindow(open.form_name, this);
  } catch (const FileError& error) {
    ShowError(Utf8ToCp932(error.what()), this);
  }
}

void TfrMvList::PreparePopup(int row) {
  const std::string caption = logic_.PopupCaption(row);
  // VideoEnabled is read anew for each popup, so a change of the settings since the window opened
  // counts.
  pmnPlayCHVTR->setEnabled(VideoEnabled);
  // With an empty caption the action keeps its earlier text.
  if (!caption.empty()) pmnPlayCHVTR->setText(ToQString(caption));
}

void TfrMvList::stgMvListMouseDown(int, int row, const QPoint& global_pos) {
  // Row 0 is the heading. With a row_count of 6, rows 1 to 5 get a popup.
  if (row < 1 || row >= logic_.stgMvList.row_count()) return;
  PreparePopup(row);
  PopupMenu1->popup(global_pos);
}

void TfrMvList::pmnPlayCHVTRClick() {
  JVLink* jvlink = DataControl();
  if (!jvlink) return;
  // The race comes from the shared PopupRaceKey, not from a row passed in. An empty result means
  // there is nothing to report.
  const std::string message = PlayTrainingVideo(*jvlink, PopupRaceKey, VideoEnabled);
  if (!message.empty()) ShowError(message, this);
}

void TfrMvList::closeEvent(QCloseEvent* event) {
  // A deferred close must return before Clear, or a running fetch would lose the list it is
  // filling.
  if (DeferCloseIfBusy(this, event)) return;
  logic_.Clear();
  stgMvList->Refresh();
  event->accept();
}

// The factory keeps the bare pointer for later openings, so the control must outlive the
// registration. Null is allowed and leads to the main window's control.
void RegisterTrainingVideoListWindow(JVLink* jvlink) {
  RegisterWindowClass("TfrMvList", [jvlink](QWidget* owner) -> QWidget* {
    auto* window = new TfrMvList(jvlink);
    ShowChild(window, "frMvList", 50, 50, 785, 480);
    if (owner) SetWindowOwner(window, owner);
    window->FormCreate();
    return window;
  });
}

}  // namespace kelto
