/*
 * Shows a filterable, sortable list of jockeys or trainers, with clickable labels in place of grid
 * headings. Choices gathers the state of the controls, BuildList passes it to logic_ and then
 * updates caption, grid and labels, and a click on a heading sorts through logic_ without a new
 * build. The view and the logic share logic_.grid, so a change to it has to be followed by a
 * Refresh, and ShowState brings the labels into line. A build marks the window busy; sorting and
 * opening records are refused meanwhile.
 */
#include "people/ui/person_list_windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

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

// A header label that reports a click.
class ClickLabel : public QLabel {
 public:
  ClickLabel(QWidget* parent, std::function<void()> on_click) : QLabel(parent), on_click_(std::move(on_click)) {
    // Plain text keeps Qt from reading a caption as markup.
    setTextFormat(Qt::PlainText);
  }

 protected:
  // Acts on the press, not the release. Qt's default double-click handler calls this method as
  // well, so a quick double-click runs on_click twice.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && on_click_) on_click_();
  }

 private:
  std::function<void()> on_click_;
};

// The grid column each header label stands above, in HeaderLabelNames order.
constexpr int kLabelColumns[14] = {kPlName,       kPlRegion,        kPlStatus,         kPlBirthYear, kPlRecord,
                                   kPlTotal,      kPlWinRate,       kPlTop2Rate,       kPlTop3Rate,  kPlCareerFirst,
                                   kPlCareerTotal, kPlCareerWinRate, kPlCareerTop2Rate, kPlCareerTop3Rate};
constexpr int kGridLeft = 8;
// The heading labels hang from this value: they start 18 pixels above the grid and are 16 high, so
// they take 94 to 110.
constexpr int kGridTop = 112;

}  // namespace

PersonListWindow::PersonListWindow(PersonKind kind, QWidget* parent) : QWidget(parent), logic_(kind) {
  setObjectName(kind == PersonKind::kJockey ? QStringLiteral("frKshList") : QStringLiteral("frChoList"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  // BuildControls reads the kind and the column widths from logic_, which is already initialised
  // here, and creates the bar that progress_ is given next.
  BuildControls();
  progress_.SetBar(ProgressBar1);
  progress_.SetPumpInterval(15);
}

void PersonListWindow::BuildControls() {
  chkGen = Check(this, "chkGen", "現役"_sjv, QRect(8, 8, 50, 18), true);
  chkDel = Check(this, "chkDel", "抹消"_sjv, QRect(60, 8, 50, 18), false);
  chkEast = Check(this, "chkEast", "関東"_sjv, QRect(124, 8, 50, 18), true);
  chkWest = Check(this, "chkWest", "関西"_sjv, QRect(176, 8, 50, 18), true);
  chkLocal = Check(this, "chkLocal", "地方"_sjv, QRect(228, 8, 50, 18), true);
  chkKaigai = Check(this, "chkKaigai", "海外"_sjv, QRect(280, 8, 50, 18), true);
  MakeLabel(this, nullptr, QRect(8, 36, 30, 16), "名前"_sjv);
  edtName = Place(new QLineEdit(this), "edtName", QRect(40, 33, 120, 22));
  MakeLabel(this, nullptr, QRect(172, 36, 30, 16), "条件"_sjv);
  cboJyo = Combo(this, "cboJyo", PersonList::ConditionItems(), QRect(204, 33, 126, 22));
  // The radio buttons have the group box as parent, which makes them exclusive among themselves.
  auto* group = Place(new QGroupBox(ToQString("成績"_sj), this), "grpSeiseki", QRect(344, 2, 170, 52));
  rbtnHonnen = Place(new QRadioButton(ToQString("本年"_sj), group), "rbtnHonnen", QRect(8, 22, 50, 20));
  rbtnZennen = Place(new QRadioButton(ToQString("前年"_sj), group), "rbtnZennen", QRect(60, 22, 50, 20));
  rbtnRuikei = Place(new QRadioButton(ToQString("通算"_sj), group), "rbtnRuikei", QRect(112, 22, 50, 20));
  rbtnHonnen->setChecked(true);
  btnUpdate = MakeButton(this, "btnUpdate", "表示更新"_sjv, QRect(530, 8, 72, 26));
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(612, 8, 65, 26));
  QLabel* hint = MakeLabel(this, nullptr, QRect(8, 62, 400, 16), "※下の見出しをクリックすると、一覧をソートします"_sjv);
  hint->setStyleSheet(QStringLiteral("color: red;"));
  ProgressBar1 = Bar(this, "ProgressBar1", QRect(8, 82, 560, 6));
  stxtPickCnt = MakeLabel(this, "stxtPickCnt", QRect(580, 76, 80, 16));
  stxtPickCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, nullptr, QRect(662, 76, 16, 16), "件"_sjv);
  lbl_frmID = HiddenLabel(this, "lbl_frmID");
  lbl_sort_fld = HiddenLabel(this, "lbl_sort_fld");
  lbl_sort_mae = HiddenLabel(this, "lbl_sort_mae");
  lbl_sort_jun = HiddenLabel(this, "lbl_sort_jun");

  // The header labels stand above their columns: the left edge of a column is the sum of the visible
  // widths before it.
  const std::vector<std::string>& names = PersonList::HeaderLabelNames();
  // Sums the widths of the columns to the left, counting a negative width as 0. With widths 80, -1
  // and 60, the label over column 3 starts at 8 + 1 + 140 = 149. The result is worked out once,
  // here, so a later change of column widths does not move the labels. The names may not outnumber
  // the 14 entries of kLabelColumns, which they are paired with by index.
  for (std::size_t i = 0; i < names.size(); ++i) {
    int x = kGridLeft + 1;
    for (int c = 0; c < kLabelColumns[i]; ++c) x += std::max(0, logic_.grid.col_widths[c]);
    // A narrow or hidden column still gets a label 20 pixels wide, which leaves something to
    // click.
    const int w = std::max(20, logic_.grid.col_widths[kLabelColumns[i]]);
    const std::string name = names[i];
    // The name is captured by value because the click comes long after this loop has ended.
    auto* label = new ClickLabel(this, [this, name] { lbl_NameClick(name); });
    Place(label, name.c_str(), QRect(x, kGridTop - 18, w, 16));
    label->setAlignment(Qt::AlignCenter);
    label->setText(ToQString(logic_.HeaderLabelCaption(name)));
    // Pushed in the order of the names; ShowState relies on header_labels[i] belonging to
    // names[i].
    header_labels.push_back(label);
  }
  grid = new GridView(this);
  grid->setObjectName(logic_.kind() == PersonKind::kJockey ? QStringLiteral("stgKshList") : QStringLiteral("stgChoList"));
  grid->SetRowSelect(false);
  grid->SetGrid(&logic_.grid);
  grid->setGeometry(kGridLeft, kGridTop, 684, 370);

  connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(grid, &GridView::cellDoubleClicked, this, [this](int col, int row) { GridDblClick(col, row); });
}

// The condition is passed on by its trimmed text, not its index, so it depends on the wording of
// ConditionItems. The name is passed as typed, spaces included.
PersonListChoices PersonListWindow::Choices() const {
  PersonListChoices c;
  c.gen = chkGen->isChecked();
  c.del = chkDel->isChecked();
  c.east = chkEast->isChecked();
  c.west = chkWest->isChecked();
  c.local = chkLocal->isChecked();
  c.kaigai = chkKaigai->isChecked();
  c.name = FromQString(edtName->text());
  c.condition = Trim(FromQString(cboJyo->currentText()));
  // This year is 1, last year 2, and whatever remains is 3, the career.
  c.period = rbtnHonnen->isChecked() ? 1 : rbtnZennen->isChecked() ? 2 : 3;
  return c;
}

void PersonListWindow::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  // The plain caption stands while the first build runs. BuildList then replaces it with the
  // caption of the finished list, before the window gets its menu item.
  SetWindowCaption(this, logic_.PlainCaption());
  BuildList();
  AddWindowMenuItem(this);
}

// Besides disabling the inputs, this hides the headings and the grid, so the grid is not painted
// or clicked while a build is changing its rows. The close button is disabled too, but a close
// request can still arrive from the window frame and is handled in closeEvent.
void PersonListWindow::SetControlsEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{chkGen, chkDel, chkEast, chkWest, chkLocal, chkKaigai, edtName,
                                                    cboJyo, rbtnHonnen, rbtnZennen, rbtnRuikei, btnUpdate, btnClose})
    w->setEnabled(enabled);
  for (QLabel* l : header_labels) l->setVisible(enabled);
  grid->setVisible(enabled);
}

void PersonListWindow::ShowState() {
  lbl_sort_fld->setText(QString::fromStdString(logic_.lbl_sort_fld));
  lbl_sort_mae->setText(QString::fromStdString(logic_.lbl_sort_mae));
  lbl_sort_jun->setText(QString::fromStdString(logic_.lbl_sort_jun));
  const std::vector<std::string>& names = PersonList::HeaderLabelNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    header_labels[i]->setText(ToQString(logic_.HeaderLabelCaption(names[i])));
    QFont f = header_labels[i]->font();
    // Exactly the sorted column's heading is bold. While no sort field is set, "lbl_chaku" is bold
    // instead. The others are set back to normal, which clears the mark of the previous sort.
    f.setBold(names[i] == logic_.lbl_sort_fld || (names[i] == "lbl_chaku" && logic_.lbl_sort_fld.empty()));
    header_labels[i]->setFont(f);
  }
  SetText(stxtPickCnt, logic_.stxtPickCnt);
}

void PersonListWindow::BuildList() {
  BusyGuard busy(this);
  // A second call while a build is running, for instance from an event handled during progress
  // updates, ends here and leaves the running build alone.
  if (!busy.entered()) return;
  // Taken after the busy check, so a refused call does not touch the lock. Both guards are
  // released on return, the lock first.
  UiLockGuard lock(WindowTag(this), true);
  SetControlsEnabled(false);
  try {
    logic_.BuildList(Choices(), progress_);
  } catch (const FileError& error) {
    // The message text is UTF-8, while ShowMessage is given CP932 here. After the message the
    // method carries on, so the controls come back even when the build failed.
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  SetWindowCaption(this, logic_.caption);
  RenameWindowMenuItem(WindowTag(this), logic_.caption);
  // Grid and labels are brought up to date while still hidden, so the user sees the new list at
  // once and not the old rows first.
  grid->Refresh();
  ShowState();
  SetControlsEnabled(true);
}

void PersonListWindow::btnUpdateClick() { BuildList(); }

void PersonListWindow::lbl_NameClick(const std::string& label_name) {
  // Sorting rearranges the rows that a running build may be filling, so the click is dropped, not
  // queued.
  if (IsWindowBusy(this)) return;
  logic_.HeaderLabelClick(label_name);
  grid->Refresh();
  ShowState();
}

void PersonListWindow::GridDblClick(int col, int row) {
  if (IsWindowBusy(this)) return;
  const QPoint place = WindowPlace(this);
  // The position goes in as top, then left, hence y before x. An empty result means the cell opens
  // nothing, and a form name that is not registered is ignored.
  const std::string form = logic_.OpenFromCell(col, row, place.y(), place.x());
  if (!form.empty() && IsWindowClassRegistered(form)) OpenRegisteredWindow(form);
}

void PersonListWindow::closeEvent(QCloseEvent* event) {
  // A close during a build is put off, because BuildList still uses the window's members after the
  // logic returns.
  if (DeferCloseIfBusy(this, event)) return;
  EnableUIByCaption("", true);
  event->accept();
}

void RegisterPersonListWindows() {
  // The size of 700 by 520 has to hold the fixed layout: the grid ends at 8 + 684 = 692 across and
  // 112 + 370 = 482 down.
  RegisterListWindow<TfrKshList>("TfrKshList", "frKshList", QRect(50, 50, 700, 520));
  RegisterListWindow<TfrChoList>("TfrChoList", "frChoList", QRect(50, 50, 700, 520));
}

}  // namespace kelto
