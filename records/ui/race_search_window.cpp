/*
 * Builds a form that searches races by date, course, name, age, distance, class, sex, weight rule,
 * going, race number and field size, and lists the matches in a grid. RunRaceSearch takes a copy
 * of the fields, has it checked, and only then lets logic_ fill the list that the grid draws. From
 * the list a double-click opens a window, and a right-click offers the race video and the race
 * card. Windows opened from here get their position through OpenerTop and OpenerLeft and have this
 * window as owner. The list must not be sorted, opened or cleared during a search, so those
 * handlers check the busy state.
 */
#include "records/ui/race_search_window.h"

#include "platform/ui/list_window_frame.h"
#include "records/ui/offspring_search_window.h"

#include <QGroupBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpressionValidator>

#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/cp932.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_list.h"
#include "records/ui/hill_training_list_window.h"
#include "records/ui/horse_search_window.h"
#include "platform/ui/record_widgets.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::record_ui;

namespace {

constexpr int kWindowWidth = 765;
constexpr int kWindowHeight = 570;
constexpr int kGridTop = 204;

// Two-digit texts with both ends included: 1 to 12 gives "01" to "12". Criteria() turns an index
// back into a number by adding 1, which holds only while the lists start at 1.
std::vector<std::string> NumberItems(int from, int to) {
  std::vector<std::string> items;
  for (int i = from; i <= to; ++i) {
    char text[8];
    std::snprintf(text, sizeof text, "%.2d", i);
    items.emplace_back(text);
  }
  return items;
}

// One group of check boxes side by side; widths in pixels, each as wide as its label needs in the window's
// font.
template <std::size_t N>
void CheckRow(QGroupBox* group, std::array<QCheckBox*, N>& boxes, const std::array<const char*, N>& names,
              const std::array<std::string_view, N>& texts, const std::array<int, N>& widths) {
  // Each box starts where the one before it ends. With four widths of 46 the boxes stand at 8, 54,
  // 100 and 146 and end at 192, inside the 200 pixels of the age group. A wider label needs a
  // larger width here and perhaps a wider group.
  int x = 8;
  for (std::size_t i = 0; i < N; ++i) {
    boxes[i] = Check(group, names[i], texts[i], QRect(x, 16, widths[i], 18));
    x += widths[i];
  }
}

QGroupBox* Group(QWidget* parent, const char* name, std::string_view title, const QRect& geometry) {
  return Place(new QGroupBox(ToQString(title), parent), name, geometry);
}

}  // namespace

TfrRceSch::TfrRceSch(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frRceSch"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  SetCancelHandler(this, [this] { cancel_ = true; });
  progress_.SetBar(ProgressBar1);
  // progress_ keeps the address of the flag, so a cancel that arrives while the search runs is
  // seen by it.
  progress_.BindCancelFlag(&cancel_);
}

void TfrRceSch::BuildControls() {
  // Read once, so both date fields start on the same day even around midnight, and the first range
  // covers today only.
  const DateTime today = Now();
  MakeLabel(this, nullptr, QRect(8, 9, 30, 16), "期間"_sjv);
  dtpFromDate = DatePicker(this, "dtpFromDate", QRect(38, 6, 100, 22), today);
  MakeLabel(this, nullptr, QRect(140, 9, 14, 16), "～"_sjv);
  dtpToDate = DatePicker(this, "dtpToDate", QRect(154, 6, 100, 22), today);
  MakeLabel(this, nullptr, QRect(262, 9, 16, 16), "場"_sjv);
  cboCrs = Combo(this, "cboCrs",
                 {"札幌"_sj, "函館"_sj, "福島"_sj, "新潟"_sj, "東京"_sj, "中山"_sj, "中京"_sj, "京都"_sj, "阪神"_sj,
                  "小倉"_sj, "全場"_sj},
                 QRect(278, 6, 64, 22), true);
  // "全場" stands last, at index 10, and is the starting choice. A course added after it would
  // become the default.
  cboCrs->setCurrentIndex(cboCrs->count() - 1);
  cboCrs->lineEdit()->setMaxLength(2);  // four bytes: two full-width characters
  cboCrs->setStatusTip(ToQString("全場を指定すると、中央１０場が対象となります"_sj));
  MakeLabel(this, nullptr, QRect(352, 9, 50, 16), "レース名"_sjv);
  edtRName = Place(new QLineEdit(this), "edtRName", QRect(402, 6, 150, 22));

  QGroupBox* ages = Group(this, "grpAge", "年齢"_sjv, QRect(8, 32, 200, 40));
  CheckRow<4>(ages, ageBoxes, {"chk2sai", "chk3sai", "chk3jyo", "chk4jyo"},
              {"２歳"_sjv, "３歳"_sjv, "３上"_sjv, "４上"_sjv}, {46, 46, 46, 46});
  QGroupBox* distance = Group(this, "grpDist", "距離"_sjv, QRect(212, 32, 340, 40));
  CheckRow<3>(distance, surfaceBoxes, {"chkTurf", "chkDart", "chkSho"}, {"芝"_sjv, "ダ"_sjv, "障"_sjv}, {40, 40, 40});
  // Both distance boxes can be typed into, so a distance need not be one of the listed items. The
  // validator and the length limit allow up to four digits, but also an empty field, which then
  // reaches CheckCriteria as an empty text.
  const auto distance_box = [distance](const char* name, const char* text, int x) {
    QComboBox* box = Combo(distance, name, RaceSearchDistanceItems(), QRect(x, 13, 62, 22), true);
    box->setEditText(QString::fromLatin1(text));
    box->lineEdit()->setMaxLength(4);
    box->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
  };
  cboFrom = distance_box("cboFrom", "1000", 136);
  MakeLabel(distance, nullptr, QRect(200, 16, 14, 16), "～"_sjv);
  cboTo = distance_box("cboTo", "4500", 216);
  MakeLabel(distance, nullptr, QRect(282, 16, 14, 16), "m");

  QGroupBox* classes = Group(this, "grpClass", "レース条件"_sjv, QRect(8, 74, 620, 40));
  CheckRow<10>(classes, classBoxes,
               {"chkShin", "chkMisho", "chk500man", "chk1000man", "chk1600man", "chkOpen", "chkG3", "chkG2", "chkG1",
                "chkJusho"},
               {"新馬・未出走"_sjv, "未勝利"_sjv, "500万"_sjv, "1000万"_sjv, "1600万"_sjv, "OPEN", "G３"_sjv,
                "Ｇ２"_sjv, "Ｇ１"_sjv, "他重賞"_sjv},
               {92, 62, 60, 68, 68, 60, 44, 44, 44, 62});
  QGroupBox* sexes = Group(this, "grpSex", "性別"_sjv, QRect(8, 116, 290, 40));
  CheckRow<4>(sexes, sexBoxes, {"chkZenSei", "chkBoHin", "chkHinGen", "chkBoSen"},
              {"牡・牝・セ"_sjv, "牡・牝"_sjv, "牝馬限定"_sjv, "牡・セ"_sjv}, {80, 64, 76, 62});
  QGroupBox* weights = Group(this, "grpWeight", "重量"_sjv, QRect(302, 116, 240, 40));
  CheckRow<4>(weights, weightBoxes, {"chkBarei", "chkTeiryo", "chkBettei", "chkHande"},
              {"馬齢"_sjv, "定量"_sjv, "別定"_sjv, "ハンデ"_sjv}, {54, 54, 54, 64});
  QGroupBox* goings = Group(this, "grpGoing", "馬場状態"_sjv, QRect(8, 158, 180, 40));
  CheckRow<4>(goings, goingBoxes, {"chkB1", "chkB2", "chkB3", "chkB4"}, {"良"_sjv, "稍"_sjv, "重"_sjv, "不"_sjv},
              {40, 40, 40, 40});
  QGroupBox* ranges = Group(this, "grpRange", "範囲"_sjv, QRect(192, 158, 360, 40));
  MakeLabel(ranges, nullptr, QRect(8, 16, 40, 16), "レース"_sjv);
  cboFrRc = Combo(ranges, "cboFrRc", NumberItems(1, 12), QRect(48, 13, 46, 22));
  MakeLabel(ranges, nullptr, QRect(96, 16, 14, 16), "～"_sjv);
  cboToRc = Combo(ranges, "cboToRc", NumberItems(1, 12), QRect(110, 13, 46, 22));
  // Index 11 is "12", so the starting range covers races 1 to 12.
  cboToRc->setCurrentIndex(11);
  MakeLabel(ranges, nullptr, QRect(176, 16, 30, 16), "頭数"_sjv);
  cboFrSh = Combo(ranges, "cboFrSh", NumberItems(1, 24), QRect(206, 13, 46, 22));
  MakeLabel(ranges, nullptr, QRect(254, 16, 14, 16), "～"_sjv);
  cboToSh = Combo(ranges, "cboToSh", NumberItems(1, 24), QRect(268, 13, 46, 22));
  // Index 17 is "18". The list goes on to "24", so larger fields are outside the starting range
  // until the user picks a higher number.
  cboToSh->setCurrentIndex(17);

  // The buttons are made at x 0; resizeEvent moves them to the right edge and leaves their y as
  // set here.
  btnStart = MakeButton(this, "btnStart", "検索開始"_sjv, QRect(0, 6, 80, 26));
  btnCancel = MakeButton(this, "btnCancel", "検索中止"_sjv, QRect(0, 36, 80, 26));
  btnCancel->setEnabled(false);
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(0, 66, 80, 26));

  stgRaceList = new GridView(this);
  stgRaceList->setObjectName(QStringLiteral("stgRaceList"));
  stgRaceList->SetRowSelect(false);
  stgRaceList->SetGrid(&logic_.stgRaceList);
  // Stays hidden until a search has ended, when SetSearching(false) shows it.
  stgRaceList->hide();
  ProgressBar1 = Bar(this, "ProgressBar1", QRect(8, 0, 600, 12));
  stxtPickNum = MakeLabel(this, "stxtPickNum", QRect(0, 0, 50, 16));
  stxtPickNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblPickUnit = MakeLabel(this, "lblPickUnit", QRect(0, 0, 16, 16), "件"_sjv);
  list_window::AddHiddenLabels(this, {lbl_frmID, lbl_ClNum, lbl_SrtAsc});

  pmnRace = new QMenu(this);
  pmnRace->setObjectName(QStringLiteral("pmnRace"));
  // The texts are placeholders: stgRaceListMouseDown replaces them with ones that name the clicked
  // race before the menu appears.
  pmnPlayVTR = pmnRace->addAction(ToQString("レース動画を再生(&R)"_sj));
  pmnPlayVTR->setObjectName(QStringLiteral("pmnPlayVTR"));
  pmnOpnShu = pmnRace->addAction(ToQString("出馬表を開く(&S)"_sj));
  pmnOpnShu->setObjectName(QStringLiteral("pmnOpnShu"));

  // Group boxes are listed and not their contents, because Qt disables the children of a disabled
  // widget along with it. A control placed outside the groups has to be added here by itself.
  condition_controls_ = {dtpFromDate, dtpToDate, cboCrs, edtRName, ages, distance, classes, sexes, weights, goings, ranges};
  enter_starts_ = {dtpFromDate, dtpToDate, cboCrs, edtRName};
  for (auto* group : {&ageBoxes}) for (QCheckBox* b : *group) enter_starts_.push_back(b);
  for (QCheckBox* b : surfaceBoxes) enter_starts_.push_back(b);
  for (QCheckBox* b : classBoxes) enter_starts_.push_back(b);
  for (QCheckBox* b : sexBoxes) enter_starts_.push_back(b);
  for (QCheckBox* b : weightBoxes) enter_starts_.push_back(b);
  for (QWidget* w : enter_starts_) w->installEventFilter(this);
  // The distance boxes are not in enter_starts_, since Enter moves the focus on from them and does
  // not search. They still need the filter for that.
  cboFrom->installEventFilter(this);
  cboTo->installEventFilter(this);

  connect(btnStart, &QPushButton::clicked, this, [this] { RunRaceSearch(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(stgRaceList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgRaceListDblClick(col, row); });
  connect(stgRaceList, &GridView::headerDoubleClicked, this, [this](int col, int) { stgRaceListHeaderDblClick(col); });
  connect(stgRaceList, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgRaceListMouseDown(col, row, pos); });
  connect(pmnPlayVTR, &QAction::triggered, this, [this] { pmnPlayVTRClick(); });
  connect(pmnOpnShu, &QAction::triggered, this, [this] { pmnOpnShuClick(); });
  // Needs the hidden labels, so it runs after they have been made.
  ShowSortState();
}

// Keeps buttons and count at the right and lets the grid take the rest. At 765 x 540 the buttons
// move to x 677 and the range group to 309, ending 8 pixels before them. The grid is then 749 x
// 308 and ends at 512, 8 pixels above the progress bar at 520.
void TfrRceSch::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  for (QPushButton* b : {btnStart, btnCancel, btnClose}) b->move(w - b->width() - 8, b->y());
  // 192 is the smallest x: the going group ends at 188, and further left the two would overlap.
  if (auto* ranges = findChild<QGroupBox*>(QStringLiteral("grpRange"))) ranges->move(std::max(192, w - 96 - ranges->width()), ranges->y());
  // The lower limits keep the size positive when the window is made very small.
  stgRaceList->setGeometry(8, kGridTop, std::max(100, w - 16), std::max(60, h - kGridTop - 28));
  ProgressBar1->setGeometry(8, h - 20, std::max(100, w - 110), 12);
  stxtPickNum->move(w - 92, h - 22);
  lblPickUnit->move(w - 40, h - 22);
}

// The caption is set before the window is added to the menu, whose entries carry captions.
void TfrRceSch::FormCreate() {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  SetWindowCaption(this, "レースの検索"_sj);
  AddWindowMenuItem(this);
}

RaceSearchCriteria TfrRceSch::Criteria() const {
  RaceSearchCriteria c;
  c.from_date = DateNumberOf(dtpFromDate);
  c.to_date = DateNumberOf(dtpToDate);
  // Text and not index, because the course and distance boxes accept typed input.
  c.course = FromQString(cboCrs->currentText());
  c.race_name = FromQString(edtRName->text());
  for (std::size_t i = 0; i < ageBoxes.size(); ++i) c.ages[i] = ageBoxes[i]->isChecked();
  for (std::size_t i = 0; i < surfaceBoxes.size(); ++i) c.surfaces[i] = surfaceBoxes[i]->isChecked();
  c.dist_from = FromQString(cboFrom->currentText());
  c.dist_to = FromQString(cboTo->currentText());
  for (std::size_t i = 0; i < classBoxes.size(); ++i) c.classes[i] = classBoxes[i]->isChecked();
  for (std::size_t i = 0; i < sexBoxes.size(); ++i) c.sexes[i] = sexBoxes[i]->isChecked();
  for (std::size_t i = 0; i < weightBoxes.size(); ++i) c.weights[i] = weightBoxes[i]->isChecked();
  for (std::size_t i = 0; i < goingBoxes.size(); ++i) c.goings[i] = goingBoxes[i]->isChecked();
  // The race and field lists cannot be typed into and start at 1, so index 0 means 1.
  c.race_from = cboFrRc->currentIndex() + 1;
  c.race_to = cboToRc->currentIndex() + 1;
  c.field_from = cboFrSh->currentIndex() + 1;
  c.field_to = cboToSh->currentIndex() + 1;
  return c;
}

// Cancel is the opposite of the other buttons: it is enabled only during a search. The grid is
// hidden meanwhile, so rows cannot be clicked while the list is being filled.
void TfrRceSch::SetSearching(bool searching) {
  for (QWidget* w : condition_controls_) w->setEnabled(!searching);
  btnStart->setEnabled(!searching);
  btnClose->setEnabled(!searching);
  btnCancel->setEnabled(searching);
  stgRaceList->setVisible(!searching);
}

void TfrRceSch::ShowSortState() {
  list_window::ShowSortState(logic_, lbl_ClNum, lbl_SrtAsc);
}

// The guard covers the check as well as the search, and a second start while busy returns at once.
// The count and the bar are reset before the check, so after refused criteria the count is blank
// although the earlier list is still there.
void TfrRceSch::RunRaceSearch() {
  BusyGuard busy(this);
  if (!busy.entered()) return;
  const RaceSearchCriteria criteria = Criteria();
  logic_.hit_count = 0;
  stxtPickNum->clear();
  ProgressBar1->setValue(0);
  const std::string problem = RaceSearch::CheckCriteria(criteria);
  if (!problem.empty()) {
    ShowMessage(problem, MessageIcon::kWarning, MessageButtons::kOk, this);
    return;
  }
  // Has to be reset before each run; the flag left by a cancelled search would stop the new one.
  cancel_ = false;
  list_window::RunListSearch(
      this, [this](bool searching) { SetSearching(searching); }, [&] { logic_.Run(criteria, progress_); },
      stgRaceList, stxtPickNum, logic_.stxtPickNum, [this] { ShowSortState(); });
}

// Sorting moves the rows, so it waits until no search is writing them. The hidden sort labels are
// updated afterwards to match the new order.
void TfrRceSch::stgRaceListHeaderDblClick(int col) {
  if (IsWindowBusy(this)) return;
  list_window::SortShownList(stgRaceList, [&] { logic_.SortByColumn(col); });
  ShowSortState();
}

// The position must be stored before the window opens, since it is handed over in shared
// variables. A form that is not registered is passed over without a message.
void TfrRceSch::OpenOwned(const std::string& form_name) {
  const QPoint place = WindowPlace(this);
  OpenerTop = place.y();
  OpenerLeft = place.x();
  if (IsWindowClassRegistered(form_name)) OpenRegisteredWindow(form_name, this);
}

void TfrRceSch::stgRaceListDblClick(int col, int row) {
  if (IsWindowBusy(this)) return;
  const QPoint place = WindowPlace(this);
  OpenerTop = place.y();
  OpenerLeft = place.x();
  // Column and row together decide which window opens; an empty form_name means that the cell
  // leads nowhere.
  const RaceSearchOpen open = logic_.OpenFromCell(col, row);
  if (!open.form_name.empty()) OpenOwned(open.form_name);
}

// Prepares the menu for the clicked row. A cell without a race gives an empty key and no menu
// appears.
void TfrRceSch::stgRaceListMouseDown(int col, int row, QPoint global_pos) {
  if (IsWindowBusy(this)) return;
  const RaceSearchPopup popup = logic_.PreparePopup(col, row);
  if (popup.race_key.empty()) return;
  JVLink* jvlink = frmTop ? frmTop->jvlink() : nullptr;
  // The order of the tests matters: the control is asked only when video is switched on and a
  // control exists. frmTop or its control may be null, and the entry is then disabled.
  pmnPlayVTR->setEnabled(VideoEnabled && jvlink && jvlink->HasRaceVideo(popup.race_key) > 0);
  pmnPlayVTR->setText(ToQString("レース動画を再生 ["_sj + popup.label + "] (&R)"));
  pmnOpnShu->setText(ToQString("出馬表を開く       ["_sj + popup.label + "] (&S)"));
  pmnRace->popup(global_pos);
}

// Takes the race from PopupRaceKey and not from the grid, and asks the control once more before
// playing. A result of -504 has a message of its own, and other negative results are shown with
// their number, so -1 ends in "-1". Zero and above count as started and show nothing.
void TfrRceSch::pmnPlayVTRClick() {
  JVLink* jvlink = frmTop ? frmTop->jvlink() : nullptr;
  if (jvlink && jvlink->HasRaceVideo(PopupRaceKey) > 0) {
    const int result = jvlink->PlayRaceVideo(PopupRaceKey);
    if (result == -504)
      ShowMessage("サーバーメンテナンス中です"_sj, MessageIcon::kError, MessageButtons::kOk, this);
    else if (result < 0)
      ShowMessage("再生エラー コード："_sj + IntToStr(result), MessageIcon::kError, MessageButtons::kOk, this);
  } else {
    ShowMessage("当該レースの映像はありません"_sj, MessageIcon::kError, MessageButtons::kOk, this);
  }
}

void TfrRceSch::pmnOpnShuClick() {
  // Must come before the opening, because the card window is given only its form name and owner.
  RaceSearch::PrepareCardOpen();
  OpenOwned(std::string(kRaceCardFormName));
}

// Enter in a distance box moves to the next field, and in a widget of enter_starts_ it starts the
// search. Returning true consumes the key, so the widget does not act on it too.
bool TfrRceSch::eventFilter(QObject* watched, QEvent* event) {
  switch (EnterActionOf(watched, event, enter_starts_, {cboFrom, cboTo})) {
    case EnterAction::kNext:
      focusNextChild();
      return true;
    case EnterAction::kStart:
      RunRaceSearch();
      return true;
    case EnterAction::kNone:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// While a search runs the close is put off and logic_ stays intact, because the loop is still
// using it. Once idle, the list is cleared first and the grid refreshed after it, so that it does
// not go on showing old rows.
void TfrRceSch::closeEvent(QCloseEvent* event) {
  if (DeferCloseIfBusy(this, event)) return;
  logic_.Clear();
  stgRaceList->Refresh();
  EnableUIByCaption("", true);
  event->accept();
}

// Registers the other record search windows along with this one, so the program start needs a
// single call.
void RegisterRecordSearchWindows() {
  RegisterListWindow<TfrRceSch>("TfrRceSch", "frRceSch", QRect(30, 30, kWindowWidth, kWindowHeight));
  RegisterHorseSearchWindow();
  RegisterHillTrainingListWindow();
  RegisterOffspringSearchWindow();
}

}  // namespace kelto
