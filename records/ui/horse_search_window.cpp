/*
 * Gathers the name, person, sex and age criteria from the controls, runs the search in logic_ and
 * shows the rows through a grid view pointed at the logic object's own grid. The start button and
 * the Enter key both end in RunHorseSearch, which takes the busy guard, copies the criteria,
 * clears the cancel flag and hands the work to the shared list-window helper. The stop button and
 * the cancel handler merely set cancel_, the flag progress_ is bound to. Sorting and opening a row
 * are refused while the window is busy, so a running search keeps the list to itself.
 */
#include "records/ui/horse_search_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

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

constexpr int kWindowWidth = 868;
constexpr int kWindowHeight = 536;

// Gives the drop-down entries "2" to "50" for both age boxes. The boxes are editable, so a typed
// age is not limited to this list.
std::vector<std::string> AgeItems() {
  std::vector<std::string> items;
  for (int i = 2; i <= 50; ++i) items.push_back(IntToStr(i));
  return items;
}

}  // namespace

// BuildControls has to come before SetBar, because ProgressBar1 is null until the controls exist.
// The cancel handler and btnStopClick write the same cancel_ that progress_ is bound to, so either
// one reaches a running search.
TfrUmaSch::TfrUmaSch(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frUmaSch"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  SetCancelHandler(this, [this] { cancel_ = true; });
  progress_.SetBar(ProgressBar1);
  progress_.BindCancelFlag(&cancel_);
}

void TfrUmaSch::BuildControls() {
  static const std::array<const char*, 4> kEdits = {"edt_UmaName", "edt_TitiName", "edt_HahaName", "edt_HatiName"};
  static const std::array<const char*, 4> kChecks = {"chkUmKan", "chkTiKan", "chkHaKan", "chkHtKan"};
  static const std::array<std::string_view, 4> kCaptions = {"競争馬名"_sjv, "父馬名"_sjv, "母馬名"_sjv, "母父名"_sjv};
  for (int i = 0; i < 4; ++i) {
    // Lays the four name rows out two by two: i = 1 gives (288, 8), i = 2 gives (8, 34) and i = 3
    // gives (288, 34).
    const int x = 8 + (i % 2) * 280, y = 8 + (i / 2) * 26;
    MakeLabel(this, nullptr, QRect(x, y + 3, 56, 16), kCaptions[i]);
    nameEdits[i] = Place(new QLineEdit(this), kEdits[i], QRect(x + 58, y, 170, 22));
    completeBoxes[i] = Check(this, kChecks[i], "完"_sjv, QRect(x + 232, y + 2, 36, 18), false);
    completeBoxes[i]->setStatusTip(ToQString("チェックを付けると完全一致で検索します"_sj));
  }
  const auto person = [this](const char* name, std::string_view caption, int x, int y) {
    MakeLabel(this, nullptr, QRect(x, y + 3, 44, 16), caption);
    return Place(new QLineEdit(this), name, QRect(x + 46, y, 140, 22));
  };
  edt_Chokyo = person("edt_Chokyo", "調教師"_sjv, 8, 60);
  edt_Banushi = person("edt_Banushi", "馬主名"_sjv, 200, 60);
  edt_Breeder = person("edt_Breeder", "生産者"_sjv, 392, 60);

  sexBoxes[0] = Check(this, "chkOsu", "牡"_sjv, QRect(8, 88, 40, 18));
  sexBoxes[1] = Check(this, "chkMesu", "牝"_sjv, QRect(48, 88, 40, 18));
  sexBoxes[2] = Check(this, "chkSen", "セン"_sjv, QRect(88, 88, 48, 18));
  MakeLabel(this, nullptr, QRect(150, 89, 30, 16), "年齢"_sjv);
  cboFrom = Combo(this, "cboFrom", AgeItems(), QRect(180, 86, 46, 22), true);
  MakeLabel(this, nullptr, QRect(228, 89, 14, 16), "～"_sjv);
  cboTo = Combo(this, "cboTo", AgeItems(), QRect(242, 86, 46, 22), true);
  cboFrom->setEditText(QStringLiteral("2"));
  cboTo->setEditText(QStringLiteral("11"));
  // The pattern accepts digits only, but also an empty text, so Criteria can hand over an empty
  // age. It sets no range either; 0 or 99 can be typed.
  for (QComboBox* box : {cboFrom, cboTo})
    box->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
  MakeLabel(this, nullptr, QRect(290, 89, 14, 16), "歳"_sjv);
  chkGen = Check(this, "chkGen", "現役のみ"_sjv, QRect(316, 88, 80, 18), false);
  chkGen->setStatusTip(ToQString("地方馬・海外馬を検索する場合はチェックを付けないでください"_sj));
  QLabel* notice = MakeLabel(this, "lblNotice",
                         QRect(404, 89, 400, 16), "※中央レースに出走のない地方馬・海外馬は検索対象に含まれません"_sjv);
  notice->setStyleSheet(QStringLiteral("color: red;"));

  btnStart = MakeButton(this, "btnStart", "検索実行"_sjv, QRect(600, 6, 76, 26));
  btnStop = MakeButton(this, "btnStop", "検索中止"_sjv, QRect(680, 6, 76, 26));
  btnStop->setEnabled(false);
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(760, 6, 76, 26));

  stgUmaList = new GridView(this);
  stgUmaList->setObjectName(QStringLiteral("stgUmaList"));
  stgUmaList->SetRowSelect(false);
  // The view gets a pointer to the grid inside logic_, not rows of its own. After logic_ changes
  // that grid the view has to be refreshed, as closeEvent does.
  stgUmaList->SetGrid(&logic_.stgUmaList);
  stgUmaList->setGeometry(8, 112, 836, 356);
  // The list stays hidden until the first search is over, when SetSearching(false) shows it.
  stgUmaList->hide();
  stgUmaList->setMouseTracking(true);
  ProgressBar1 = Bar(this, "ProgressBar1", QRect(8, 476, 700, 12));
  stxtPickCnt = MakeLabel(this, "stxtPickCnt", QRect(740, 473, 70, 16));
  stxtPickCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, nullptr, QRect(814, 473, 16, 16), "頭"_sjv);
  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_ClNum, lbl_SrtAsc});

  // criteria_controls_ holds what is locked during a search, enter_starts_ the controls where
  // Enter starts one. The exact-match boxes go into the first list only, so Enter does nothing
  // special there.
  for (QLineEdit* e : nameEdits) criteria_controls_.push_back(e), enter_starts_.push_back(e);
  for (QCheckBox* b : completeBoxes) criteria_controls_.push_back(b);
  for (QLineEdit* e : {edt_Chokyo, edt_Banushi, edt_Breeder}) criteria_controls_.push_back(e), enter_starts_.push_back(e);
  for (QCheckBox* b : sexBoxes) criteria_controls_.push_back(b), enter_starts_.push_back(b);
  criteria_controls_.insert(criteria_controls_.end(), {cboFrom, cboTo, chkGen});
  enter_starts_.push_back(chkGen);
  for (QWidget* w : enter_starts_) w->installEventFilter(this);
  // The age boxes are filtered as well but kept out of enter_starts_; eventFilter passes them to
  // EnterActionOf as a separate group.
  cboFrom->installEventFilter(this);
  cboTo->installEventFilter(this);

  connect(btnStart, &QPushButton::clicked, this, [this] { RunHorseSearch(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(stgUmaList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgUmaListDblClick(col, row); });
  connect(stgUmaList, &GridView::headerDoubleClicked, this, [this](int col, int) { stgUmaListHeaderDblClick(col); });
  connect(stgUmaList, &GridView::cellHovered, this,
          [this](int col, int row) { stgUmaList->setStatusTip(ToQString(logic_.HintAt(col, row))); });
  ShowSortState();
}

void TfrUmaSch::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  SetWindowCaption(this, "競争馬の検索"_sj);
  AddWindowMenuItem(this);
}

// Copies the controls into a plain value, so the search does not read widgets while it runs. Ages
// stay as the text typed, with no check here that the first is below the second.
HorseSearchCriteria TfrUmaSch::Criteria() const {
  HorseSearchCriteria c;
  for (int i = 0; i < 4; ++i) {
    c.names[i] = FromQString(nameEdits[i]->text());
    c.complete[i] = completeBoxes[i]->isChecked();
  }
  c.trainer = FromQString(edt_Chokyo->text());
  c.owner = FromQString(edt_Banushi->text());
  c.breeder = FromQString(edt_Breeder->text());
  for (int i = 0; i < 3; ++i) c.sexes[i] = sexBoxes[i]->isChecked();
  c.age_from = FromQString(cboFrom->currentText());
  c.age_to = FromQString(cboTo->currentText());
  c.active_only = chkGen->isChecked();
  return c;
}

// Switches the window between its two states; btnStop is enabled exactly when the other controls
// are not. The list is hidden while logic_ refills the grid behind it.
void TfrUmaSch::SetSearching(bool searching) {
  for (QWidget* w : criteria_controls_) w->setEnabled(!searching);
  btnStart->setEnabled(!searching);
  btnClose->setEnabled(!searching);
  btnStop->setEnabled(searching);
  stgUmaList->setVisible(!searching);
}

void TfrUmaSch::ShowSortState() {
  list_window::ShowSortState(logic_, lbl_ClNum, lbl_SrtAsc);
}

void TfrUmaSch::RunHorseSearch() {
  // Enter and the button can both arrive here, so the guard turns away a second start while one is
  // running.
  BusyGuard busy(this);
  if (!busy.entered()) return;
  const HorseSearchCriteria criteria = Criteria();
  // Cleared only after the guard is entered: a refused second start must not wipe out a stop
  // request meant for the running search. Without the reset, an earlier stop would still be set
  // when the next search begins.
  cancel_ = false;
  stxtPickCnt->clear();
  list_window::RunListSearch(
      this, [this](bool searching) { SetSearching(searching); }, [&] { logic_.Run(criteria, Now().year, progress_); },
      stgUmaList, stxtPickCnt, logic_.stxtPickCnt, [this] { ShowSortState(); });
}

void TfrUmaSch::stgUmaListHeaderDblClick(int col) {
  // Sorting now would reorder rows that the running search is still producing.
  if (IsWindowBusy(this)) return;
  list_window::SortShownList(stgUmaList, [&] { logic_.SortResults(col); });
  ShowSortState();
}

void TfrUmaSch::stgUmaListDblClick(int col, int row) {
  if (IsWindowBusy(this)) return;
  const QPoint place = WindowPlace(this);
  // The window's place goes out twice: in the shared OpenerTop and OpenerLeft, and as arguments to
  // OpenFromCell. Top comes from y and left from x, in that order.
  OpenerTop = place.y();
  OpenerLeft = place.x();
  const HorseSearchOpen open = logic_.OpenFromCell(col, row, place.y(), place.x());
  // An empty form name means the cell opens nothing, and a name without a registered window class
  // is passed over silently.
  if (!open.form_name.empty() && IsWindowClassRegistered(open.form_name)) OpenRegisteredWindow(open.form_name);
}

// Returning true swallows the key, so the focused control does not handle the same Enter again.
// Everything else goes on to the base class.
bool TfrUmaSch::eventFilter(QObject* watched, QEvent* event) {
  switch (EnterActionOf(watched, event, enter_starts_, {cboFrom, cboTo})) {
    case EnterAction::kNext:
      focusNextChild();
      return true;
    case EnterAction::kStart:
      RunHorseSearch();
      return true;
    case EnterAction::kNone:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrUmaSch::closeEvent(QCloseEvent* event) {
  // While a search is running the close is put off and nothing is cleared, since the search still
  // uses logic_.
  if (DeferCloseIfBusy(this, event)) return;
  logic_.Clear();
  // The view draws from the grid just emptied, so it is refreshed after the clear.
  stgUmaList->Refresh();
  EnableUIByCaption("", true);
  event->accept();
}

void RegisterHorseSearchWindow() {
  RegisterListWindow<TfrUmaSch>("TfrUmaSch", "frUmaSch", QRect(30, 30, kWindowWidth, kWindowHeight));
}

}  // namespace kelto
