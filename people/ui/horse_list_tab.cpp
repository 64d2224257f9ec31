/*
 * Runs a horse list on behalf of a record window and shows the result. A click on the list button
 * passes ages and ticked states to the holder's run_, which reports through progress_; ShowList
 * then repaints. Cancelling only sets the flag behind cancel_, which progress_ is bound to, so the
 * run ends by itself and not at the click. The grid view displays logic_.stgUmaList in place, so a
 * change to the list must be followed by a refresh.
 */
#include "people/ui/horse_list_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>

#include "platform/fs/files.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/window_registry.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeButton;
using record_ui::MakeLabel;
using record_ui::SetText;

namespace {

constexpr int kControlsHeight = 24;
// The row ends with the unit label at 206 + 16 = 222; the other 4 pixels are margin. PlaceGrid
// holds the matching offsets.
constexpr int kProgressRowWidth = 226;

// The entries start at 0 and have no gaps, so an index equals its age. btnDpkClick relies on this
// and passes the index as the age.
QComboBox* MakeAgeBox(QWidget* parent, const char* name, int selected, const QRect& geometry) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  for (int age = 0; age <= 50; ++age) box->addItem(QString::number(age));
  box->setCurrentIndex(selected);
  box->setGeometry(geometry);
  box->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  return box;
}

}  // namespace

HorseListTab::HorseListTab(HorseList& logic, QWidget* window, const std::vector<Check>& check_specs, QWidget* parent)
    : QWidget(parent), logic_(logic), window_(window) {
  btnDpk = MakeButton(this, "btnDpk", "一覧取得"_sjv, QRect(4, 1, 64, 22));
  // Both buttons share one place, and SetBusy shows one of them at a time.
  btnCancel = MakeButton(this, "btnCancel", "取得中止"_sjv, QRect(4, 1, 64, 22));
  btnCancel->hide();
  cboFrYear = MakeAgeBox(this, "cboFrYear", 2, QRect(74, 1, 44, 22));
  QLabel* years1 = MakeLabel(this, nullptr, QRect(120, 4, 14, 16), "歳"_sjv);
  QLabel* tilde = MakeLabel(this, nullptr, QRect(134, 4, 14, 16), "～"_sjv);
  cboToYear = MakeAgeBox(this, "cboToYear", 11, QRect(148, 1, 44, 22));
  QLabel* years2 = MakeLabel(this, nullptr, QRect(194, 4, 14, 16), "歳"_sjv);
  // btnCancel is left out on purpose: SetListControlsVisible(true) shows everything in this list
  // and would lay it over btnDpk.
  list_controls_ = {btnDpk, cboFrYear, years1, tilde, cboToYear, years2};
  int x = 214;
  for (const Check& spec : check_specs) {
    auto* box = new QCheckBox(ToQString(spec.caption), this);
    box->setObjectName(QString::fromLatin1(spec.name));
    box->setChecked(spec.checked);
    box->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
    // The size counts CP932 bytes, two per kanji, at 6 pixels each plus 24 for the box. "現役" gives
    // 24 + 4 * 6 = 48, so the next box starts at 214 + 48 + 4 = 266.
    const int width = 24 + static_cast<int>(spec.caption.size()) * 6;
    box->setGeometry(x, 3, width, 18);
    x += width + 4;
    checks.push_back(box);
    list_controls_.push_back(box);
  }
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setTextVisible(false);
  // A range of 0 to 0 would make Qt draw a moving busy bar; 0 to 1 with value 0 is an empty one.
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);
  progress_x_ = x + 8;
  stxtPickCnt = MakeLabel(this, "stxtPickCnt", QRect(0, 0, 40, 16));
  stxtPickCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  heads_ = MakeLabel(this, nullptr, QRect(0, 0, 16, 16), "頭"_sjv);
  list_controls_.insert(list_controls_.end(), {ProgressBar1, stxtPickCnt, heads_});

  stgUmaList = new GridView(this);
  stgUmaList->setObjectName(QStringLiteral("stgUmaList"));
  stgUmaList->SetRowSelect(false);
  stgUmaList->SetGrid(&logic_.stgUmaList);
  // Without tracking, Qt reports mouse moves only while a button is held down.
  stgUmaList->setMouseTracking(true);

  progress_.SetBar(ProgressBar1);
  progress_.BindCancelFlag(cancel_);
  progress_.SetPumpInterval(15);

  connect(btnDpk, &QPushButton::clicked, this, [this] { btnDpkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(stgUmaList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgUmaListDblClick(col, row); });
  connect(stgUmaList, &GridView::headerDoubleClicked, this, [this](int col, int) { stgUmaListHeaderDblClick(col); });
  connect(stgUmaList, &GridView::cellHovered, this,
          [this](int col, int row) { SetPlainToolTip(stgUmaList, logic_.HintText(col, row)); });
}

void HorseListTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceGrid();
}

// With the boxes 現役, 抹消 and 未登録, progress_x_ is 390, so the row fits beside them from a width of
// 616. On a narrower page 300 high, the row starts at y = 280 and the grid takes 300 - 24 - 22 =
// 254 pixels from y = 24. The lower bounds of 0 keep a tiny page from giving negative sizes.
void HorseListTab::PlaceGrid() {
  const int top = controls_visible_ ? kControlsHeight : 4;
  // The progress bar and the count sit right of the check boxes, or under the grid on a narrow page.
  const bool beside = progress_x_ + kProgressRowWidth <= width();
  const int progress_x = beside ? progress_x_ : 4;
  const int progress_y = beside ? 0 : std::max(top, height() - 20);
  ProgressBar1->setGeometry(progress_x, progress_y + 7, 160, 10);
  stxtPickCnt->setGeometry(progress_x + 164, progress_y + 4, 40, 16);
  heads_->setGeometry(progress_x + 206, progress_y + 4, 16, 16);
  const int bottom = controls_visible_ && !beside ? 22 : 4;
  stgUmaList->setGeometry(4, top, std::max(0, width() - 8), std::max(0, height() - top - bottom));
}

void HorseListTab::SetListControlsVisible(bool visible) {
  controls_visible_ = visible;
  for (QWidget* w : list_controls_) w->setVisible(visible);
  if (!visible) btnCancel->hide();
  PlaceGrid();
}

// Null returns to the page's own flag. Only the pointer is kept, so a shared flag must outlive the
// page. progress_ is bound again because CancelScan would otherwise set a flag that the run does
// not watch.
void HorseListTab::ShareCancelFlag(bool* flag) {
  cancel_ = flag ? flag : &own_cancel_;
  progress_.BindCancelFlag(cancel_);
}

void HorseListTab::ShowList() {
  stgUmaList->Refresh();
  SetText(stxtPickCnt, logic_.count_text);
}

// The grid is hidden during a run because its rows are being rewritten while events are still
// handled.
void HorseListTab::SetBusy(bool busy) {
  btnCancel->setVisible(busy);
  btnDpk->setVisible(!busy);
  stgUmaList->setVisible(!busy);
  cboFrYear->setEnabled(!busy);
  cboToYear->setEnabled(!busy);
  for (QCheckBox* box : checks) box->setEnabled(!busy);
  for (QWidget* w : scan_disabled_) w->setEnabled(!busy);
}

// Ticks and ages are read once at the start, so the run has fixed conditions. After a FileError
// the grid is cut to the title row plus the rows written, but to no fewer than 2 rows: 0 written
// gives 2, 5 written gives 6.
void HorseListTab::btnDpkClick() {
  *cancel_ = false;
  // A holder that gives no can_run_ is taken to allow the run.
  if (!run_ || (can_run_ && !can_run_())) return;
  // The run handles events, so a second start could arrive in the middle of it; entered() is then
  // false. Both guards last until the function returns, after SetBusy(false).
  BusyGuard busy(window_);
  if (!busy.entered()) return;
  UiLockGuard lock(WindowTag(window_));
  std::vector<bool> ticked;
  for (QCheckBox* box : checks) ticked.push_back(box->isChecked());
  stxtPickCnt->clear();
  SetBusy(true);
  progress_.ResetCancel();
  progress_.Pump();
  try {
    // The result is not needed: a cancelled run is shown through ShowList just like a finished
    // one.
    run_(cboFrYear->currentIndex(), cboToYear->currentIndex(), ticked, progress_);
  } catch (const FileError& error) {
    // What was listed so far stays.
    logic_.stgUmaList.SetRowCount(logic_.rows_written + 1 < 2 ? 2 : logic_.rows_written + 1);
    record_ui::ShowFileError(error, window_);
  }
  ShowList();
  SetBusy(false);
}

// Title rows are ignored here, since their double-click sorts. The view's selected cell has
// priority, and the reported cell serves only when no data cell is selected. An empty form name
// means there is nothing to open.
void HorseListTab::stgUmaListDblClick(int col, int row) {
  if (row < logic_.stgUmaList.fixed_rows) return;
  const QPoint place = record_ui::WindowPlace(window_);
  // The cell under the mouse must be a data cell; the action takes the grid's selected cell.
  const bool selected = stgUmaList->CurrentRow() >= logic_.stgUmaList.fixed_rows && stgUmaList->CurrentCol() >= 0;
  const HorseListOpen open = logic_.OpenFromCell(selected ? stgUmaList->CurrentCol() : col,
                                                 selected ? stgUmaList->CurrentRow() : row, place.y(), place.x());
  if (!open.form_name.empty() && IsWindowClassRegistered(open.form_name)) OpenRegisteredWindow(open.form_name);
}

// The view takes no input while the rows change places, and the refresh then shows the new order.
void HorseListTab::stgUmaListHeaderDblClick(int col) {
  stgUmaList->setEnabled(false);
  logic_.SortToggle(col);
  stgUmaList->setEnabled(true);
  stgUmaList->Refresh();
}

void HorseListTab::ClearRows() {
  logic_.Clear();
  stgUmaList->Refresh();
}

}  // namespace kelto
