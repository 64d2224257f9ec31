/*
 * Lists one person's past races by date range, course, surface and distance, with a row count and
 * a tally. The constructor builds the controls first and then ties the progress bar and the cancel
 * flag to the progress object that goes into the scan. A click on the list button asks a callback
 * for the person code, locks the program and passes code, filters and progress to
 * RaceHistory::ListRaceHistory. The rows land in a grid held by the logic object, so the view
 * needs a Refresh after they change. Clicks on a cell also go to the logic object, which decides
 * what the cell leads to.
 */
#include "people/ui/race_history_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/record_widgets.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeButton;
using record_ui::MakeLabel;
using record_ui::SetText;

namespace {

QDate ToQDate(const DateTime& d) { return QDate(d.year, d.month, d.day); }

// Packs the date into one number whose integer order is the date order: 5 March 2024 becomes 2024
// * 10000 + 3 * 100 + 5 = 20240305.
int DateNumberOf(const QDateEdit* edit) {
  const QDate d = edit->date();
  return d.year() * 10000 + d.month() * 100 + d.day();
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const std::vector<std::string>& items, const QRect& geometry) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  for (const std::string& item : items) box->addItem(ToQString(item));
  box->setGeometry(geometry);
  box->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  return box;
}

QDateEdit* MakeDate(QWidget* parent, const char* name, const QRect& geometry) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  edit->setCalendarPopup(true);
  edit->setGeometry(geometry);
  edit->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  return edit;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, std::string_view text, const QRect& geometry) {
  auto* box = new QCheckBox(ToQString(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  // Both surface boxes start ticked, so Filter() asks for turf and dirt until the user clears one.
  box->setChecked(true);
  box->setGeometry(geometry);
  box->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  return box;
}

}  // namespace

RaceHistoryTab::RaceHistoryTab(RaceHistory& logic, QWidget* window, std::function<std::string()> person_code,
                               QWidget* parent)
    : QWidget(parent), logic_(logic), window_(window), person_code_(std::move(person_code)) {
  // The trainer window names its managed-horse tab TabSheet2, so the race history there needs a
  // different object name.
  setObjectName(logic_.kind() == PersonKind::kJockey ? QStringLiteral("TabSheet2") : QStringLiteral("tbsRcList"));
  BuildControls();
  // ProgressBar2 is null until BuildControls() has run, so this must stay after it.
  progress_.SetBar(ProgressBar2);
  progress_.BindCancelFlag(cancel_);
  // A scan pumps before every line: let the event loop run at most every few milliseconds.
  progress_.SetPumpInterval(15);
}

void RaceHistoryTab::BuildControls() {
  dtpFromDt = MakeDate(this, "dtpFromDt", QRect(3, 6, 100, 22));
  MakeLabel(this, nullptr, QRect(104, 9, 14, 16), "～"_sjv);
  dtpToDt = MakeDate(this, "dtpToDt", QRect(118, 6, 100, 22));
  cboCrs = MakeCombo(this, "cboCrs", RaceHistoryCourseItems(), QRect(221, 6, 54, 22));
  chkSiba = MakeCheck(this, "chkSiba", "芝"_sjv, QRect(278, 8, 33, 18));
  chkDart = MakeCheck(this, "chkDart", "ダ"_sjv, QRect(311, 8, 33, 18));
  cboDist = MakeCombo(this, "cboDist", RaceHistoryDistanceItems(), QRect(345, 6, 62, 22));
  MakeLabel(this, nullptr, QRect(408, 9, 12, 16), "ｍ"_sjv);
  btnRcPick = MakeButton(this, "btnRcPick", "一覧取得"_sjv, QRect(420, 5, 58, 24));
  // Sits exactly on top of the list button. SetScanning() shows one of the two at a time, and at
  // the start this one is hidden.
  btnRPccl = MakeButton(this, "btnRPccl", "取得中止"_sjv, QRect(420, 5, 58, 24));
  btnRPccl->hide();

  stgRcList = new GridView(this);
  stgRcList->setObjectName(QStringLiteral("stgRcList"));
  stgRcList->SetRowSelect(false);
  stgRcList->SetGrid(&logic_.stgRcList);
  stgRcList->setGeometry(3, 34, 470, 218);

  ProgressBar2 = new QProgressBar(this);
  ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
  ProgressBar2->setGeometry(3, 255, 470, 8);
  ProgressBar2->setTextVisible(false);
  // A range of 0 to 1 at value 0 draws an empty bar; in Qt a range of 0 to 0 would show the moving
  // busy display instead.
  ProgressBar2->setRange(0, 1);
  ProgressBar2->setValue(0);

  // The row count, then the tally line: 着度数 1-2-3-out [starts] 勝率 連対 ３着.
  int x = 3;
  // Lays the labels out from left to right: x is captured by reference and grows by each width, so
  // the order of the calls is the order on screen. The count starts at 3 and is 34 wide, the next
  // label starts at 37, and the one after its 22 at 59.
  const auto place = [&](const char* name, std::string_view text, int width) {
    QLabel* label = MakeLabel(this, name, QRect(x, 268, width, 16), text);
    x += width;
    return label;
  };
  stxtRcCnt = place("stxtRcCnt", "", 34);
  stxtRcCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(nullptr, "件"_sjv, 22);
  place(nullptr, "着度数"_sjv, 40);
  lbl_Shu1 = place("lbl_Shu1", "", 26);
  place(nullptr, "-", 6);
  lbl_Shu2 = place("lbl_Shu2", "", 26);
  place(nullptr, "-", 6);
  lbl_Shu3 = place("lbl_Shu3", "", 26);
  place(nullptr, "-", 6);
  lbl_Shu_gai = place("lbl_Shu_gai", "", 30);
  place(nullptr, "[", 6);
  lbl_Shu_sum = place("lbl_Shu_sum", "", 30);
  place(nullptr, "]", 12);
  place(nullptr, "勝率"_sjv, 26);
  lbl_ShuSho = place("lbl_ShuSho", "", 38);
  place(nullptr, "連対"_sjv, 26);
  lbl_ShuRen = place("lbl_ShuRen", "", 38);
  place(nullptr, "３着"_sjv, 26);
  lbl_ShuSan = place("lbl_ShuSan", "", 38);
  for (QLabel* l : {lbl_Shu1, lbl_Shu2, lbl_Shu3, lbl_Shu_gai, lbl_Shu_sum})
    l->setAlignment(Qt::AlignCenter);

  connect(btnRcPick, &QPushButton::clicked, this, [this] { btnRcPickClick(); });
  connect(btnRPccl, &QPushButton::clicked, this, [this] { btnRPcclClick(); });
  connect(stgRcList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgRcListDblClick(col, row); });
  connect(stgRcList, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgRcListMouseDown(col, row, pos); });
}

void RaceHistoryTab::SetDefaultRange(const DateTime& today) {
  dtpToDt->setDate(ToQDate(today));
  dtpFromDt->setDate(ToQDate(RaceHistoryDefaultFrom(today)));
  cboCrs->setCurrentIndex(0);
  cboDist->setCurrentIndex(0);
}

// Null goes back to the tab's own flag. The progress object keeps its own binding, so it must be
// bound again here, or a scan would go on watching the former flag while CancelScan() sets the new
// one.
void RaceHistoryTab::ShareCancelFlag(bool* flag) {
  cancel_ = flag ? flag : &own_cancel_;
  progress_.BindCancelFlag(cancel_);
}

RaceHistoryFilter RaceHistoryTab::Filter() const {
  RaceHistoryFilter f;
  f.from_date = DateNumberOf(dtpFromDt);
  f.to_date = DateNumberOf(dtpToDt);
  f.course = FromQString(cboCrs->currentText());
  f.turf = chkSiba->isChecked();
  f.dirt = chkDart->isChecked();
  f.distance = FromQString(cboDist->currentText());
  return f;
}

// The grid is hidden while the scan changes its rows. At the end the controls in scan_disabled_
// are enabled whatever their state was before, so register only controls that may be usable once a
// scan is over.
void RaceHistoryTab::SetScanning(bool scanning) {
  btnRPccl->setVisible(scanning);
  btnRcPick->setVisible(!scanning);
  stgRcList->setVisible(!scanning);
  for (QWidget* w : std::initializer_list<QWidget*>{dtpFromDt, dtpToDt, cboCrs, chkSiba, chkDart, cboDist})
    w->setEnabled(!scanning);
  for (QWidget* w : scan_disabled_) w->setEnabled(!scanning);
}

// Used twice per scan: right after ClearTally() to take the former person's or filter's figures
// off the screen, and at the end to show the new ones.
void RaceHistoryTab::ShowTally() {
  const RaceHistoryTally& t = logic_.tally;
  SetText(lbl_Shu1, t.first);
  SetText(lbl_Shu2, t.second);
  SetText(lbl_Shu3, t.third);
  SetText(lbl_Shu_gai, t.out);
  SetText(lbl_Shu_sum, t.starts);
  SetText(lbl_ShuSho, t.win_rate);
  SetText(lbl_ShuRen, t.top2_rate);
  SetText(lbl_ShuSan, t.top3_rate);
}

void RaceHistoryTab::btnRcPickClick() {
  *cancel_ = false;
  const std::string code = person_code_ ? person_code_() : "";
  // A missing callback, an empty code, text that is no number and a code of zeros all end here,
  // before anything is locked or cleared. A code such as "01234" reads as 1234 and goes on.
  if (StrToIntDef(Trim(code), 0) <= 0) return;
  BusyGuard busy(window_);
  if (!busy.entered()) return;
  // Both guards last until the function returns, so the controls are back in place before the
  // program is unlocked and the window stops being busy.
  UiLockGuard lock(WindowTag(window_));
  SetScanning(true);
  logic_.ClearTally();
  ShowTally();
  stxtRcCnt->clear();
  try {
    logic_.ListRaceHistory(code, Filter(), progress_);
  } catch (const FileError& error) {
    // What was listed so far stays; the grid and the controls come back below.
    logic_.stgRcList.SetRowCount(logic_.row_counter + 1 < 2 ? 2 : logic_.row_counter + 1);
    // By now the grid has row_counter + 1 rows but at least 2: a counter of 5 gives 6 rows, a
    // counter of 0 gives 2.
    record_ui::ShowFileError(error, window_);
  }
  // A scan that returns and one that ends in a FileError both come through here, so the grid and
  // the buttons are restored either way.
  stgRcList->Refresh();
  SetText(stxtRcCnt, logic_.count_text);
  ShowTally();
  SetScanning(false);
}

void RaceHistoryTab::stgRcListDblClick(int col, int row) {
  if (row < logic_.stgRcList.fixed_rows) return;
  // The position of the holding window, not of the tab, is stored before OpenFromCell() and thus
  // before another window can open.
  const QPoint place = record_ui::WindowPlace(window_);
  OpenerTop = place.y();
  OpenerLeft = place.x();
  try {
    const RaceHistoryOpen open = logic_.OpenFromCell(col, row);
    // An empty form name means that the cell opens nothing.
    if (!open.form_name.empty() && IsWindowClassRegistered(open.form_name)) OpenRegisteredWindow(open.form_name);
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, window_);
  }
}

void RaceHistoryTab::stgRcListMouseDown(int col, int row, QPoint global_pos) {
  const RaceHistoryPopupTarget target = logic_.PopupTarget(col, row);
  // A cell without a race leaves PopupRaceKey at its former value and shows no popup.
  if (target.race_key.empty()) return;
  PopupRaceKey = target.race_key;
  if (RaceVideoPopupHook) RaceVideoPopupHook(window_, target.race_key, target.label, global_pos);
}

void RaceHistoryTab::ClearRows() {
  logic_.ClearRows();
  stgRcList->Refresh();
}

}  // namespace kelto
