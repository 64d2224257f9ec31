/*
 * Builds a form that searches horses by sex, age, breeder and the names of sire, dam and dam's
 * sire, and lists the matches in a grid. A search copies the fields into an
 * OffspringSearchCriteria, lets logic_ fill the list the grid draws, then shows the count. cancel_
 * joins the parts: the stop button and the cancel handler set it, and progress_ holds its address.
 * Searching, sorting and opening a row check the busy state first, because the event loop keeps
 * running during a search. FormCreate gives a built window its number, caption and menu entry.
 */
#include "records/ui/offspring_search_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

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

constexpr int kWindowWidth = 872;
constexpr int kWindowHeight = 534;

// Both ends are included, so the list has 51 entries, 0 to 50. Criteria() passes on the chosen
// text, not the index.
std::vector<std::string> AgeItems() {
  std::vector<std::string> items;
  for (int i = 0; i <= 50; ++i) items.push_back(IntToStr(i));
  return items;
}

}  // namespace

TfrSkdSch::TfrSkdSch(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frSkdSch"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  SetCancelHandler(this, [this] { cancel_ = true; });
  progress_.SetBar(ProgressBar1);
  // progress_ keeps the address of cancel_, so a stop click handled while the loop pumps events is
  // seen by the running search.
  progress_.BindCancelFlag(&cancel_);
  // The file scan pumps before every line: the event loop runs at most every 30 ms.
  progress_.SetPumpInterval(30);
}

void TfrSkdSch::BuildControls() {
  MakeLabel(this, nullptr, QRect(8, 11, 30, 16), "性別"_sjv);
  sexBoxes[0] = Check(this, "chkOsu", "牡"_sjv, QRect(42, 10, 40, 18));
  sexBoxes[1] = Check(this, "chkMesu", "牝"_sjv, QRect(82, 10, 40, 18));
  sexBoxes[2] = Check(this, "chkSen", "セン"_sjv, QRect(122, 10, 48, 18));
  MakeLabel(this, nullptr, QRect(190, 11, 30, 16), "年齢"_sjv);
  cboFrom = Combo(this, "cboFrom", AgeItems(), QRect(222, 8, 50, 22));
  MakeLabel(this, nullptr, QRect(276, 11, 14, 16), "～"_sjv);
  cboTo = Combo(this, "cboTo", AgeItems(), QRect(292, 8, 50, 22));

  // The three arrays share one index (0 sire, 1 dam, 2 dam's sire), and Criteria() reads nameEdits
  // and completeBoxes by it. Reordering one array alone would pair a name with the wrong box.
  static const std::array<const char*, 3> kEdits = {"edt_TitiName", "edt_HahaName", "edt_HatiName"};
  static const std::array<const char*, 3> kChecks = {"chkTiKan", "chkHaKan", "chkHtKan"};
  static const std::array<std::string_view, 3> kCaptions = {"父馬名"_sjv, "母馬名"_sjv, "母父名"_sjv};
  for (int i = 0; i < 3; ++i) {
    // Each filter takes 248 pixels: x is 8, 256 and 504, so the third edit starts at 550 and its
    // box at 704.
    const int x = 8 + i * 248, y = 42;
    MakeLabel(this, nullptr, QRect(x, y + 3, 44, 16), kCaptions[i]);
    nameEdits[i] = Place(new QLineEdit(this), kEdits[i], QRect(x + 46, y, 150, 22));
    completeBoxes[i] = Check(this, kChecks[i], "完"_sjv, QRect(x + 200, y + 2, 36, 18), false);
    completeBoxes[i]->setStatusTip(ToQString("チェックを付けると完全一致で検索します"_sj));
  }
  MakeLabel(this, nullptr, QRect(366, 11, 44, 16), "生産者"_sjv);
  edt_Breeder = Place(new QLineEdit(this), "edt_Breeder", QRect(412, 8, 180, 22));

  btnStart = MakeButton(this, "btnStart", "検索実行"_sjv, QRect(760, 8, 80, 26));
  // Same rectangle as btnStart. SetSearching shows one and hides the other, so they must keep
  // equal geometry.
  btnStop = MakeButton(this, "btnStop", "検索中止"_sjv, QRect(760, 8, 80, 26));
  btnStop->hide();
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(760, 40, 80, 26));

  ProgressBar1 = Bar(this, "ProgressBar1", QRect(9, 80, 838, 9));
  stgUmaList = new GridView(this);
  stgUmaList->setObjectName(QStringLiteral("stgUmaList"));
  stgUmaList->SetRowSelect(false);
  // The grid draws logic_.stgUmaList itself and not a copy. After logic_ changes the list, the
  // grid needs a Refresh.
  stgUmaList->SetGrid(&logic_.stgUmaList);
  stgUmaList->setGeometry(8, 104, 839, 361);
  stgUmaList->setMouseTracking(true);
  stxtPickCnt = MakeLabel(this, "stxtPickCnt", QRect(760, 472, 70, 16));
  stxtPickCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, nullptr, QRect(836, 475, 16, 16), "頭"_sjv);
  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_ClNum, lbl_SrtAsc});

  // criteria_controls_ are disabled during a search; enter_starts_ are the widgets where Enter
  // starts one. The grid is only in the second list, since it is hidden and not disabled while
  // searching.
  for (QCheckBox* b : sexBoxes) criteria_controls_.push_back(b), enter_starts_.push_back(b);
  criteria_controls_.insert(criteria_controls_.end(), {cboFrom, cboTo});
  enter_starts_.insert(enter_starts_.end(), {cboFrom, cboTo});
  for (QLineEdit* e : nameEdits) criteria_controls_.push_back(e), enter_starts_.push_back(e);
  for (QCheckBox* b : completeBoxes) criteria_controls_.push_back(b), enter_starts_.push_back(b);
  criteria_controls_.push_back(edt_Breeder);
  enter_starts_.push_back(edt_Breeder);
  enter_starts_.push_back(stgUmaList);
  for (QWidget* w : enter_starts_) w->installEventFilter(this);

  connect(btnStart, &QPushButton::clicked, this, [this] { RunOffspringSearch(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(stgUmaList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgUmaListDblClick(col, row); });
  connect(stgUmaList, &GridView::headerDoubleClicked, this, [this](int col, int) { stgUmaListHeaderDblClick(col); });
  connect(stgUmaList, &GridView::cellHovered, this,
          [this](int col, int row) { stgUmaList->setStatusTip(ToQString(logic_.HintAt(col, row))); });
  // Comes last because it writes to the hidden labels made above.
  ShowSortState();
}

void TfrSkdSch::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  SetWindowCaption(this, "産駒の検索"_sj);
  AddWindowMenuItem(this);
}

OffspringSearchCriteria TfrSkdSch::Criteria() const {
  OffspringSearchCriteria c;
  for (int i = 0; i < 3; ++i) {
    c.sexes[i] = sexBoxes[i]->isChecked();
    c.names[i] = FromQString(nameEdits[i]->text());
    c.complete[i] = completeBoxes[i]->isChecked();
  }
  c.age_from = FromQString(cboFrom->currentText());
  c.age_to = FromQString(cboTo->currentText());
  c.breeder = FromQString(edt_Breeder->text());
  return c;
}

// Switches the whole form between input and searching. The grid is hidden meanwhile, so the user
// does not see or click rows of a list still being filled.
void TfrSkdSch::SetSearching(bool searching) {
  for (QWidget* w : criteria_controls_) w->setEnabled(!searching);
  btnStart->setEnabled(!searching);
  btnClose->setEnabled(!searching);
  btnStart->setVisible(!searching);
  btnStop->setVisible(searching);
  btnStop->setDefault(searching);
  stgUmaList->setVisible(!searching);
}

void TfrSkdSch::ShowSortState() {
  list_window::ShowSortState(logic_, lbl_ClNum, lbl_SrtAsc);
}

// The guard is declared first and so keeps the window busy until the method returns. When it
// cannot enter, a search is already running and this call does nothing. The criteria are copied
// before the run, so the search does not read the widgets while it works.
void TfrSkdSch::RunOffspringSearch() {
  BusyGuard busy(this);
  if (!busy.entered()) return;
  const OffspringSearchCriteria criteria = Criteria();
  // A cancelled search leaves the flag true; without this reset the next one would start out
  // cancelled.
  cancel_ = false;
  stxtPickCnt->clear();
  list_window::RunListSearch(
      this, [this](bool searching) { SetSearching(searching); }, [&] { logic_.Run(criteria, Now().year, progress_); },
      stgUmaList, stxtPickCnt, logic_.stxtPickCnt, [this] { ShowSortState(); });
  // The window itself has no event filter, so with the focus here Enter does not start the same
  // search again, as it would from a field.
  setFocus();
}

// Refused while busy, since sorting would reorder rows that the search is still adding to.
void TfrSkdSch::stgUmaListHeaderDblClick(int col) {
  if (IsWindowBusy(this)) return;
  list_window::SortShownList(stgUmaList, [&] { logic_.SortByColumn(col); });
  ShowSortState();
}

void TfrSkdSch::stgUmaListDblClick(int col, int row) {
  if (IsWindowBusy(this)) return;
  const QPoint place = WindowPlace(this);
  // The place goes in as top, then left, so y comes before x. An empty form_name means the cell
  // opens nothing, and a form that is not registered is passed over silently.
  const OffspringSearchOpen open = logic_.OpenFromCell(col, row, place.y(), place.x());
  if (!open.form_name.empty() && IsWindowClassRegistered(open.form_name)) OpenRegisteredWindow(open.form_name);
}

// Returning true consumes the Enter key, so the watched widget does not handle it as well. Other
// events go on to QWidget.
bool TfrSkdSch::eventFilter(QObject* watched, QEvent* event) {
  if (EnterActionOf(watched, event, enter_starts_, {}) == EnterAction::kStart) {
    RunOffspringSearch();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A busy window leaves at the first line, with its list untouched, because the search still uses
// logic_. Otherwise the list is emptied before the grid is refreshed, as the grid draws from it.
void TfrSkdSch::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  logic_.Clear();
  stgUmaList->Refresh();
  EnableUIByCaption("", true);
  event->accept();
}

void RegisterOffspringSearchWindow() {
  RegisterListWindow<TfrSkdSch>("TfrSkdSch", "frSkdSch", QRect(30, 30, kWindowWidth, kWindowHeight));
}

}  // namespace kelto
