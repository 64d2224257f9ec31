/*
 * Lets the user pick races, a bet type and a source of predictions, counts how those predictions
 * would have fared, and shows the totals and eight result grids. A start reads the controls into
 * one criteria value, checks it, locks the window and hands it to the run, whose result goes to
 * logic_; the labels and grids are then redrawn from there. The run works inside the button's
 * click handler and pumps the event loop, so a cancel or close arrives in the middle of it and
 * acts only through the flags cancel_ and closing_. Controls must be built before they are
 * connected or given defaults.
 */
#include "export/ui/backtest_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <utility>

#include "export/ui/race_card_export_dialogs.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/list_window_frame.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/race_video_popup.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/window_registry.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Outer position and size of the window, frame included. Controls sit at absolute coordinates, so
// a change here has to be matched by the offsets below.
constexpr int kWindowLeft = 5;
constexpr int kWindowTop = 5;
constexpr int kWindowWidth = 634;
constexpr int kWindowHeight = 640;
// The row of the going, sex and weight groups, and how far everything below it lies.
constexpr int kConditionRowTop = 154;
constexpr int kConditionRowHeight = 62;
// 154 + 62 = 216. The buttons, totals and tabs are placed relative to this, so a taller condition
// row pushes them down, while kTabsBottom stays fixed and the tabs lose the height.
constexpr int kBelowConditions = kConditionRowTop + kConditionRowHeight;
constexpr int kTabsBottom = 602;
// The run pumps before every race line; the event loop runs at most this often, so a season's thousands of
// races do not each repaint the window.
constexpr int kPumpIntervalMs = 15;

QString Q(std::string_view cp932) { return ToQString(cp932); }

// The run's progress: the window's own pump, then the test hook. The event loop runs at most every
// kPumpIntervalMs, and the text of the race in hand reaches its label only then (and when the run ends):
// a season's thousands of races do not each lay the label out again.
class RunProgress : public QtProgress {
 public:
  // The hook is kept by reference, so the function object passed in must outlive this object.
  RunProgress(QLabel* label, const std::function<void()>& hook) : QtProgress(nullptr, label), hook_(hook) {}
  // Shows the last race's text, which the throttle may still be holding back. This also happens
  // when the run ends in an exception.
  ~RunProgress() override { ShowText(); }
  // Only stores the text. Several calls between two pumps overwrite one another, and the label
  // gets the latest.
  void SetText(const std::string& text) override {
    text_ = text;
    shown_ = false;
  }
  // The first call goes through because the timer is not yet valid. After that, calls at 0, 5, 10
  // and 16 ms run the event loop at 0 and 16 only.
  void Pump() override {
    if (!since_pump_.isValid() || since_pump_.elapsed() >= kPumpIntervalMs) {
      // Restarted before the events are handled, so the interval runs from the start of one pump
      // to the start of the next.
      since_pump_.start();
      ShowText();
      QtProgress::Pump();
    }
    // Outside the throttle: the hook runs on each call, even when the event loop does not.
    if (hook_) hook_();
  }

 private:
  void ShowText() {
    // Skips the label when its text is current. shown_ starts as true, so a run that never sets a
    // text leaves the label untouched.
    if (shown_) return;
    QtProgress::SetText(text_);
    shown_ = true;
  }

  const std::function<void()>& hook_;
  std::string text_;
  bool shown_ = true;
  QElapsedTimer since_pump_;
};

// A value field of the totals or the progress: sunken, one line.
QLabel* MakeField(QWidget* parent, const char* name, int x, int y, int w, Qt::Alignment align) {
  auto* field = NewLabel(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  field->setAlignment(align | Qt::AlignVCenter);
  field->setGeometry(x, y, w, 20);
  return field;
}

QComboBox* MakeNumberList(QWidget* parent, const char* name, int first, int last, int x, int y) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  // Padded to two digits, so 1 becomes "01". SetDefaults selects by that exact text, and in a box
  // that is not editable setCurrentText ignores a text with no matching item.
  for (int n = first; n <= last; ++n) box->addItem(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
  box->setGeometry(x, y, 44, 20);
  return box;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, std::string_view text, int x, int y, int w) {
  auto* box = new QCheckBox(Q(text), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(x, y, w, 18);
  return box;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, std::string_view text, int x, int y, int w) {
  auto* button = new QRadioButton(Q(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, w, 18);
  return button;
}

QGroupBox* MakeGroup(QWidget* parent, std::string_view title, int x, int y, int w, int h) {
  auto* group = new QGroupBox(Q(title), parent);
  group->setGeometry(x, y, w, h);
  return group;
}

// "05" gives 5. An emptied distance box gives 0, as does text that is not a number.
int NumberOf(const QComboBox* box) { return StrToIntDef(Trim(FromQString(box->currentText())), 0); }

// 5 March 2024 becomes "20240305". With fixed width and the year first, comparing two such texts
// also compares the dates.
std::string YmdOf(const QDateEdit* picker) {
  return FromQString(picker->date().toString(QStringLiteral("yyyyMMdd")));
}

void SetText(QComboBox* box, const char* text) { box->setCurrentText(QString::fromLatin1(text)); }

// The distance boxes take digits only (backspace and tab pass); Enter moves on to the next control.
void MakeDistanceBox(QComboBox* box, QWidget* window) {
  // Must come first: a combo box has no line edit until it is editable, and the calls below would
  // work on a null pointer.
  box->setEditable(true);
  // A typed distance such as 1750 is used as it stands but not added to the list.
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const char* d : {"1000", "1150", "1200", "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000",
                        "2100", "2200", "2300", "2400", "2500", "2600", "3000", "3200", "3400", "3600", "4000",
                        "4500"})
    box->addItem(QString::fromLatin1(d));
  box->lineEdit()->setMaxLength(4);
  // Zero digits are accepted too, so the box can be emptied and Enter still raises returnPressed.
  box->lineEdit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), box));
  QLineEdit* edit = box->lineEdit();
  QObject::connect(edit, &QLineEdit::returnPressed, window, [edit] {
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &tab);
  });
}

}  // namespace

// The order matters. BuildControls creates the widgets that the later lines fill, and the period
// is set here because SetDefaults leaves the dates alone.
TfrShkMain::TfrShkMain(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frShkMain"));
  setWindowTitle(Q("予想結果の集計"_sjv));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  const int number = list_window::NumberWindow(this);
  BuildControls();
  lbl_frmID->setText(QString::number(number));
  const DateTime today = Now();
  dtpFromDate->setDate(QDate(today.year, today.month, today.day));
  dtpToDate->setDate(QDate(today.year, today.month, today.day));
  SetDefaults();
  // There is nothing to export or cancel yet. From the first run on, SetInputsEnabled decides the
  // state of both buttons.
  btnCSVOut->setEnabled(false);
  btnCancel->setEnabled(false);
  pgcList->setCurrentIndex(0);
  // Setting cancel_ makes a run in progress stop, and closing_ keeps btnStartClick from showing a
  // message box over a window that is going away.
  SetCancelHandler(this, [this] {
    closing_ = true;
    cancel_ = true;
  });
}

TfrShkMain::~TfrShkMain() = default;

void TfrShkMain::BuildControls() {
  // The inner area is 626 by 610 once the frame is taken off, which leaves 8 pixels under the
  // tabs' lower edge at 602.
  resize(kWindowWidth - 8, kWindowHeight - 30);
  BuildRaceRangeRows();
  BuildConditionBoxes();
  BuildButtonsAndTotals();
  BuildResultTabs();
  // The window's number among the open windows, kept hidden.
  lbl_frmID = NewLabel(this);
  lbl_frmID->setObjectName(QStringLiteral("lbl_frmID"));
  lbl_frmID->hide();
  // Comes last because connect needs the button and radio pointers that the calls above fill in.
  ConnectButtons();
}

// The period, course, race name, race numbers, runner counts and months.
void TfrShkMain::BuildRaceRangeRows() {
  record_ui::FittedLabel(this, nullptr, 8, 11, "範囲"_sjv);
  dtpFromDate = new QDateEdit(this);
  dtpFromDate->setObjectName(QStringLiteral("dtpFromDate"));
  dtpToDate = new QDateEdit(this);
  dtpToDate->setObjectName(QStringLiteral("dtpToDate"));
  for (QDateEdit* picker : {dtpFromDate, dtpToDate}) {
    picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    picker->setCalendarPopup(true);
  }
  dtpFromDate->setGeometry(38, 8, 106, 21);
  record_ui::FittedLabel(this, nullptr, 148, 11, "～"_sjv);
  dtpToDate->setGeometry(166, 8, 106, 21);

  record_ui::FittedLabel(this, nullptr, 282, 11, "競馬場"_sjv);
  cboCrs = new QComboBox(this);
  cboCrs->setObjectName(QStringLiteral("cboCrs"));
  // Editable, so the text may be something outside the list. Criteria passes on whatever the box
  // holds.
  cboCrs->setEditable(true);
  cboCrs->setInsertPolicy(QComboBox::NoInsert);
  for (std::string_view name : {"札幌"_sjv, "函館"_sjv, "福島"_sjv, "新潟"_sjv, "東京"_sjv, "中山"_sjv, "中京"_sjv,
                                "京都"_sjv, "阪神"_sjv, "小倉"_sjv, "関東"_sjv, "関西"_sjv, "中４"_sjv, "地６"_sjv,
                                "札函"_sjv, "福新"_sjv, "名小"_sjv, "全場"_sjv})
    cboCrs->addItem(Q(name));
  cboCrs->setGeometry(322, 8, 64, 21);

  record_ui::FittedLabel(this, nullptr, 394, 11, "レース名"_sjv);
  edtRcName = new QLineEdit(this);
  edtRcName->setObjectName(QStringLiteral("edtRcName"));
  edtRcName->setGeometry(446, 8, 172, 21);

  record_ui::FittedLabel(this, nullptr, 8, 39, "レース"_sjv);
  cboFrRcN = MakeNumberList(this, "cboFrRcN", 1, 12, 50, 36);
  record_ui::FittedLabel(this, nullptr, 96, 39, "～"_sjv);
  cboToRcN = MakeNumberList(this, "cboToRcN", 1, 12, 112, 36);
  record_ui::FittedLabel(this, nullptr, 158, 39, "R");
  record_ui::FittedLabel(this, nullptr, 186, 39, "頭数"_sjv);
  // The list goes up to 24 runners, though SetDefaults picks 18 as the upper limit.
  cboFrShu = MakeNumberList(this, "cboFrShu", 1, 24, 216, 36);
  record_ui::FittedLabel(this, nullptr, 262, 39, "～"_sjv);
  cboToShu = MakeNumberList(this, "cboToShu", 1, 24, 278, 36);
  record_ui::FittedLabel(this, nullptr, 324, 39, "頭"_sjv);
  record_ui::FittedLabel(this, nullptr, 356, 39, "月"_sjv);
  cboMthFr = MakeNumberList(this, "cboMthFr", 1, 12, 374, 36);
  record_ui::FittedLabel(this, nullptr, 420, 39, "～"_sjv);
  cboMthTo = MakeNumberList(this, "cboMthTo", 1, 12, 436, 36);
  record_ui::FittedLabel(this, nullptr, 482, 39, "月"_sjv);
}

// The run's buttons, the race being counted and the totals.
void TfrShkMain::BuildButtonsAndTotals() {
  chkTgtMrk = MakeCheck(this, "chkTgtMrk", "馬印データ作成"_sjv, 8, kBelowConditions + 12, 120);
  btnStart = record_ui::MakeButton(this, "btnStart", "集計開始"_sjv, QRect(196, kBelowConditions + 8, 80, 25));
  btnStart->setDefault(true);
  btnCancel = record_ui::MakeButton(this, "btnCancel", "中止"_sjv, QRect(280, kBelowConditions + 8, 60, 25));
  btnCdRst = record_ui::MakeButton(this, "btnCdRst", "条件初期化"_sjv, QRect(344, kBelowConditions + 8, 84, 25));
  btnCSVOut = record_ui::MakeButton(this, "btnCSVOut", "CSV出力"_sjv, QRect(432, kBelowConditions + 8, 84, 25));
  btnExit = record_ui::MakeButton(this, "btnExit", "閉じる"_sjv, QRect(538, kBelowConditions + 8, 80, 25));

  record_ui::FittedLabel(this, nullptr, 8, kBelowConditions + 43, "集計中のレース："_sjv);
  stxtExec = MakeField(this, "stxtExec", 104, kBelowConditions + 40, 514, Qt::AlignLeft);

  // Totals: two rows of labelled fields.
  struct TotalField {
    std::string_view caption;
    const char* name;
    QLabel** field;
  };
  const TotalField totals[] = {
      {"レース数"_sjv, "stxtRaces", &stxtRaces},   {"予想数"_sjv, "stxtPredicted", &stxtPredicted},
      {"的中数"_sjv, "stxtHits", &stxtHits},        {"", "stxtAxisRate", &stxtAxisRate},
      {"的中率"_sjv, "stxtHitRate", &stxtHitRate},  {"購入"_sjv, "stxtStake", &stxtStake},
      {"払戻"_sjv, "stxtPayout", &stxtPayout},      {"最高配当"_sjv, "stxtTopPayout", &stxtTopPayout},
      {"回収率"_sjv, "stxtReturnRate", &stxtReturnRate}};
  // Five fields to a row. Index 4 lands at x = 8 + 4 * 122 = 496 in the first row, and index 5
  // starts the second at x = 8, 26 pixels lower.
  for (int i = 0; i < 9; ++i) {
    const int x = 8 + (i % 5) * 122;
    const int y = kBelowConditions + 66 + (i / 5) * 26;
    QLabel* caption = record_ui::MakeLabel(this, nullptr, QRect(x, y, 56, 20), totals[i].caption);
    // This field's caption depends on the bet type, so its table entry is empty and the label is
    // kept to be rewritten later.
    if (i == 3) {
      lbl_rate = caption;
      lbl_rate->setObjectName(QStringLiteral("lbl_rate"));
    }
    *totals[i].field = MakeField(this, totals[i].name, x + 56, y, 58, Qt::AlignRight);
  }
}

// One result grid per tab.
void TfrShkMain::BuildResultTabs() {
  pgcList = new QTabWidget(this);
  pgcList->setObjectName(QStringLiteral("pgcList"));
  pgcList->setTabPosition(QTabWidget::South);
  // The top is 216 + 120 = 336 and the height 602 - 336 = 266.
  pgcList->setGeometry(8, kBelowConditions + 120, 610, kTabsBottom - (kBelowConditions + 120));
  static const char* const kGridNames[kBacktestTabCount] = {"stgShuRRes", "stgShuDRes", "stgShuYRes", "stgShuMRes",
                                                            "stgShuCRes", "stgShuLRes", "stgShuKRes", "stgShuSRes"};
  const std::string_view tab_captions[kBacktestTabCount] = {"レース別"_sjv, "日付別"_sjv,   "年別"_sjv,
                                                            "月別"_sjv,     "競馬場別"_sjv, "クラス別"_sjv,
                                                            "距離別"_sjv,   "性別重量"_sjv};
  // Tabs are added in the order of the BacktestTab values, so a page index and a tab value are
  // interchangeable. btnCSVOutClick relies on this, as do the name and caption tables, and none of
  // them can be reordered alone.
  for (int t = 0; t < kBacktestTabCount; ++t) {
    const auto tab = static_cast<BacktestTab>(t);
    auto* view = new GridView();
    view->setObjectName(QString::fromLatin1(kGridNames[t]));
    view->SetRowSelect(true);
    // The view shows the grid held in logic_. After logic_ changes it, Refresh has to be called to
    // bring the view up to date.
    view->SetGrid(&logic_.grid(tab));
    grids[static_cast<std::size_t>(t)] = view;
    pgcList->addTab(view, Q(tab_captions[t]));
    connect(view, &GridView::headerDoubleClicked, this, [this, tab](int col, int) { SortByColumn(tab, col); });
  }
  // Only the first tab lists single races, so only it gets the double click that opens a window
  // and the right click for the popup.
  GridView* races = grids[0];
  connect(races, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgShuRResDblClick(col, row); });
  connect(races, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgShuRResMouseDown(col, row, pos); });
}

void TfrShkMain::ConnectButtons() {
  connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
  connect(btnCdRst, &QPushButton::clicked, this, [this] { btnCdRstClick(); });
  connect(btnCSVOut, &QPushButton::clicked, this, [this] { btnCSVOutClick(); });
  // A change of bet raises toggled twice, once for the button going off and once for the one going
  // on. Only the second updates the caption.
  for (QRadioButton* bet : {rbtnTansho, rbtnUmaRen, rbtnUmaTan, rbtnRenfuku})
    connect(bet, &QRadioButton::toggled, this, [this](bool on) {
      if (on) lbl_rate->setText(Q(AxisRateCaption(CheckedBet())));
    });
}

// Positions inside a group count from that group's corner. In the race group a check at x = 68
// that is 49 wide ends at 117, and the next column starts at 118, so a longer label needs the
// columns after it moved.
void TfrShkMain::BuildConditionBoxes() {
  // Five columns, each as wide as its widest label in the program's font.
  QGroupBox* race = MakeGroup(this, "レース条件"_sjv, 8, 60, 300, 88);
  chkShinba = MakeCheck(race, "chkShinba", "新馬"_sjv, 8, 18, 59);
  chkMisyori = MakeCheck(race, "chkMisyori", "未勝"_sjv, 68, 18, 49);
  chk500 = MakeCheck(race, "chk500", "500", 118, 18, 57);
  chk1000 = MakeCheck(race, "chk1000", "1000", 176, 18, 58);
  chk1600 = MakeCheck(race, "chk1600", "1600", 235, 18, 61);
  chkOpen = MakeCheck(race, "chkOpen", "OPEN", 8, 40, 59);
  chkG3 = MakeCheck(race, "chkG3", "G3", 68, 40, 49);
  chkG2 = MakeCheck(race, "chkG2", "G2", 118, 40, 57);
  chkG1 = MakeCheck(race, "chkG1", "G1", 176, 40, 58);
  chkOtherGraded = MakeCheck(race, "chkOtherGraded", "他重賞"_sjv, 235, 40, 61);
  chkAge2 = MakeCheck(race, "chkAge2", "２歳"_sjv, 8, 62, 59);
  chkAge3 = MakeCheck(race, "chkAge3", "３歳"_sjv, 68, 62, 49);
  chkAge3Up = MakeCheck(race, "chkAge3Up", "３歳上"_sjv, 118, 62, 57);
  chkAge4Up = MakeCheck(race, "chkAge4Up", "４歳上"_sjv, 176, 62, 58);

  QGroupBox* distance = MakeGroup(this, "距離"_sjv, 314, 60, 150, 88);
  chkTurf = MakeCheck(distance, "chkTurf", "芝"_sjv, 8, 18, 40);
  chkDirt = MakeCheck(distance, "chkDirt", "ダ"_sjv, 52, 18, 40);
  chkJump = MakeCheck(distance, "chkJump", "障"_sjv, 96, 18, 40);
  cboFrom = new QComboBox(distance);
  cboFrom->setObjectName(QStringLiteral("cboFrom"));
  cboFrom->setGeometry(8, 46, 56, 21);
  record_ui::FittedLabel(distance, nullptr, 66, 49, "～"_sjv);
  cboTo = new QComboBox(distance);
  cboTo->setObjectName(QStringLiteral("cboTo"));
  cboTo->setGeometry(82, 46, 56, 21);
  record_ui::FittedLabel(distance, nullptr, 140, 49, "m");
  MakeDistanceBox(cboFrom, this);
  MakeDistanceBox(cboTo, this);

  // Radio buttons exclude one another within the same parent. The bet types and the prediction
  // sources therefore need separate groups, or choosing a source would clear the bet.
  QGroupBox* bet = MakeGroup(this, "馬券種類"_sjv, 470, 60, 148, 56);
  rbtnTansho = MakeRadio(bet, "rbtnTansho", "単勝"_sjv, 8, 16, 64);
  rbtnUmaRen = MakeRadio(bet, "rbtnUmaRen", "馬連"_sjv, 76, 16, 64);
  rbtnUmaTan = MakeRadio(bet, "rbtnUmaTan", "馬単"_sjv, 8, 34, 64);
  rbtnRenfuku = MakeRadio(bet, "rbtnRenfuku", "3連複"_sjv, 76, 34, 64);
  // Fills the space from 60 + 56 = 116 down to 154, where the condition row begins.
  QGroupBox* marks = MakeGroup(this, "予想"_sjv, 470, 116, 148, 38);
  rbtnCPU = MakeRadio(marks, "rbtnCPU", "PC", 8, 16, 64);
  rbtnUSR = MakeRadio(marks, "rbtnUSR", "US", 76, 16, 64);

  // Going, sex and weight in two rows of two: their labels side by side need more than the window's width.
  QGroupBox* going = MakeGroup(this, "馬場状態"_sjv, 8, kConditionRowTop, 150, kConditionRowHeight);
  chkRyo = MakeCheck(going, "chkRyo", "良"_sjv, 8, 18, 40);
  chkYaya = MakeCheck(going, "chkYaya", "稍"_sjv, 79, 18, 40);
  chkOmo = MakeCheck(going, "chkOmo", "重"_sjv, 8, 38, 40);
  chkFuryo = MakeCheck(going, "chkFuryo", "不"_sjv, 79, 38, 40);
  QGroupBox* sex = MakeGroup(this, "性別"_sjv, 164, kConditionRowTop, 244, kConditionRowHeight);
  chkSexOpen = MakeCheck(sex, "chkSexOpen", "牡・牝・セ"_sjv, 8, 18, 80);
  chkSexCF = MakeCheck(sex, "chkSexCF", "牡・牝"_sjv, 126, 18, 62);
  chkSexF = MakeCheck(sex, "chkSexF", "牝限定"_sjv, 8, 38, 80);
  chkSexCG = MakeCheck(sex, "chkSexCG", "牡・セ"_sjv, 126, 38, 62);
  QGroupBox* weight = MakeGroup(this, "重量"_sjv, 414, kConditionRowTop, 204, kConditionRowHeight);
  chkWtAge = MakeCheck(weight, "chkWtAge", "馬齢"_sjv, 8, 18, 56);
  chkWtFixed = MakeCheck(weight, "chkWtFixed", "定量"_sjv, 105, 18, 66);
  chkWtAllow = MakeCheck(weight, "chkWtAllow", "別定"_sjv, 8, 38, 56);
  chkWtHandi = MakeCheck(weight, "chkWtHandi", "ハンデ"_sjv, 105, 38, 66);
}

// Serves both the constructor and the reset button. The period and the chkTgtMrk setting are kept.
void TfrShkMain::SetDefaults() {
  cboCrs->setCurrentText(Q("全場"_sjv));
  SetText(cboFrRcN, "01");
  SetText(cboToRcN, "12");
  SetText(cboFrShu, "01");
  SetText(cboToShu, "18");
  SetText(cboMthFr, "01");
  SetText(cboMthTo, "12");
  // The search is recursive, so it reaches the boxes inside the groups. A new check box is ticked
  // by default without being named here.
  for (QCheckBox* box : findChildren<QCheckBox*>())
    if (box != chkTgtMrk) box->setChecked(true);
  cboFrom->setCurrentText(QStringLiteral("1000"));
  cboTo->setCurrentText(QStringLiteral("4500"));
  edtRcName->clear();
  rbtnCPU->setChecked(true);
  rbtnUmaRen->setChecked(true);
  // Set directly because a button that is already checked raises no toggled signal.
  lbl_rate->setText(Q(AxisRateCaption(BetKind::kQuinella)));
}

// The quinella is the fallback, so the answer is defined even when no button is checked.
BetKind TfrShkMain::CheckedBet() const {
  if (rbtnTansho->isChecked()) return BetKind::kWin;
  if (rbtnUmaTan->isChecked()) return BetKind::kExacta;
  if (rbtnRenfuku->isChecked()) return BetKind::kTrio;
  return BetKind::kQuinella;
}

// Copies the controls as they stand without judging them. BacktestCriteriaWarning does that before
// a run, so later changes to the controls cannot reach a run in progress.
BacktestCriteria TfrShkMain::Criteria() const {
  BacktestCriteria c;
  c.from_date = YmdOf(dtpFromDate);
  c.to_date = YmdOf(dtpToDate);
  c.bet = CheckedBet();
  c.marks = rbtnCPU->isChecked() ? MarkSource::kProgram : MarkSource::kUser;
  c.race_num_from = NumberOf(cboFrRcN);
  c.race_num_to = NumberOf(cboToRcN);
  c.runners_from = NumberOf(cboFrShu);
  c.runners_to = NumberOf(cboToShu);
  c.month_from = NumberOf(cboMthFr);
  c.month_to = NumberOf(cboMthTo);
  c.race_name = FromQString(edtRcName->text());
  c.course = FromQString(cboCrs->currentText());
  BacktestConditions& k = c.conditions;
  k.shinba = chkShinba->isChecked();
  k.misyori = chkMisyori->isChecked();
  k.c500 = chk500->isChecked();
  k.c1000 = chk1000->isChecked();
  k.c1600 = chk1600->isChecked();
  k.open = chkOpen->isChecked();
  k.other_graded = chkOtherGraded->isChecked();
  k.g3 = chkG3->isChecked();
  k.g2 = chkG2->isChecked();
  k.g1 = chkG1->isChecked();
  k.age2 = chkAge2->isChecked();
  k.age3 = chkAge3->isChecked();
  k.age3up = chkAge3Up->isChecked();
  k.age4up = chkAge4Up->isChecked();
  k.turf = chkTurf->isChecked();
  k.dirt = chkDirt->isChecked();
  k.jump = chkJump->isChecked();
  k.distance_from = NumberOf(cboFrom);
  k.distance_to = NumberOf(cboTo);
  k.ryo = chkRyo->isChecked();
  k.yaya = chkYaya->isChecked();
  k.omo = chkOmo->isChecked();
  k.furyo = chkFuryo->isChecked();
  k.sex_open = chkSexOpen->isChecked();
  k.sex_colts_fillies = chkSexCF->isChecked();
  k.sex_fillies = chkSexF->isChecked();
  k.sex_colts_geldings = chkSexCG->isChecked();
  k.weight_age = chkWtAge->isChecked();
  k.weight_fixed = chkWtFixed->isChecked();
  k.weight_allowance = chkWtAllow->isChecked();
  k.weight_handicap = chkWtHandi->isChecked();
  // A hidden box never asks for marks, even if it is ticked. isVisible is also false while a
  // parent is hidden, so this holds only for a window on screen.
  c.write_marks = chkTgtMrk->isVisible() && chkTgtMrk->isChecked();
  return c;
}

// Cancel is the opposite of the rest: it is available just while the inputs are locked.
void TfrShkMain::SetInputsEnabled(bool enabled) {
  // The element type is spelled out because a braced list of different widget pointer types has no
  // common type to deduce.
  for (QWidget* w : std::initializer_list<QWidget*>{dtpFromDate, dtpToDate, cboCrs, cboFrRcN, cboToRcN, cboFrShu,
                                                    cboToShu, cboMthFr, cboMthTo, cboFrom, cboTo, edtRcName,
                                                    btnStart, btnCdRst, btnExit, pgcList})
    w->setEnabled(enabled);
  for (QCheckBox* box : findChildren<QCheckBox*>())
    if (box != chkTgtMrk || chkTgtMrk->isVisible()) box->setEnabled(enabled);
  for (QRadioButton* button : findChildren<QRadioButton*>()) button->setEnabled(enabled);
  // Depends on logic_, so after a run this must be called once the result has been taken, or the
  // button would reflect the cleared state.
  btnCSVOut->setEnabled(enabled && logic_.csv_enabled);
  btnCancel->setEnabled(!enabled);
}

void TfrShkMain::ShowTotals() {
  const BacktestFigures& f = logic_.figures;
  stxtRaces->setText(Q(f.races));
  stxtPredicted->setText(Q(f.predicted_races));
  stxtHits->setText(Q(f.hits));
  stxtAxisRate->setText(Q(f.axis_rate));
  stxtHitRate->setText(Q(f.hit_rate));
  stxtStake->setText(Q(f.stake));
  stxtPayout->setText(Q(f.payout));
  stxtTopPayout->setText(Q(f.top_payout));
  stxtReturnRate->setText(Q(f.return_rate));
  // An empty caption leaves the one chosen by the bet buttons in place.
  if (!f.axis_rate_caption.empty()) lbl_rate->setText(Q(f.axis_rate_caption));
}

void TfrShkMain::RefreshGrids() {
  for (GridView* view : grids) view->Refresh();
}

// Everything between the lock and the unlock can be interrupted by user events, because the run
// pumps the event loop. Errors and cancellation are therefore only noted there and reported at the
// end.
void TfrShkMain::btnStartClick() {
  const BacktestCriteria criteria = Criteria();
  // Invalid criteria are reported before anything is locked.
  const std::string warning = BacktestCriteriaWarning(criteria);
  if (!warning.empty()) {
    ShowMessage(warning, MessageIcon::kWarning, MessageButtons::kOk, this);
    return;
  }
  BusyGuard busy(this);
  // Nothing has been changed at this point, so leaving needs no undoing.
  if (!busy.entered()) return;
  std::string error;
  bool cancelled = false;
  {
    // The inner block ends the lock before a message box opens, while the busy guard lasts until
    // the function returns.
    UiLockGuard lock(WindowTag(this), true);
    running_ = true;
    // Clears the flag left by an earlier cancel, which would otherwise stop this run too. It has
    // to happen before the first pump, or a new click could be lost.
    cancel_ = false;
    logic_.ClearResults(criteria.bet);
    ShowTotals();
    stxtExec->clear();
    // Hidden views get no paint events while the run pumps and while TakeResult changes the grids
    // behind them.
    for (GridView* view : grids) view->hide();
    RefreshGrids();
    SetInputsEnabled(false);
    try {
      // Declared inside the try block, so its destructor has written the final text before the
      // error is handled or the window is unlocked.
      RunProgress progress(stxtExec, pump_hook_);
      // Bound by address: the cancel button sets the member during a pump, and the run sees it
      // through this pointer.
      progress.BindCancelFlag(&cancel_);
      BacktestResult result = RunBacktest(criteria, progress);
      // Read before the result is moved from. A cancelled run's result is still handed to logic_,
      // while a FileError skips both lines and leaves the cleared state.
      cancelled = result.outcome == BacktestOutcome::kCancelled;
      logic_.TakeResult(std::move(result));
    } catch (const FileError& e) {
      error = Utf8ToCp932(e.what());
    }
    RefreshGrids();
    ShowTotals();
    for (GridView* view : grids) view->show();
    SetInputsEnabled(true);
    running_ = false;
  }
  // The close request that set closing_ came in during the run, so the outcome is dropped without
  // a message.
  if (closing_) return;
  if (!error.empty())
    ShowMessage(error, MessageIcon::kError, MessageButtons::kOk, this);
  else if (cancelled)
    ShowMessage("集計が中止されました"_sj, MessageIcon::kWarning, MessageButtons::kOk, this);
}

// Only raises the flag. The click is handled inside the run's own pump, and btnStartClick does the
// unlocking once the run returns.
void TfrShkMain::btnCancelClick() { cancel_ = true; }

void TfrShkMain::btnExitClick() { CloseWindow(this); }

void TfrShkMain::btnCdRstClick() { SetDefaults(); }

void TfrShkMain::SortByColumn(BacktestTab tab, int col) {
  GridView* view = grids[static_cast<std::size_t>(tab)];
  view->setEnabled(false);
  logic_.SortByColumn(tab, col);
  view->Refresh();
  view->setEnabled(true);
}

// A cell without a target yields an empty name and the double click does nothing, as it does when
// that window class is not registered.
void TfrShkMain::stgShuRResDblClick(int col, int row) {
  const std::string form = logic_.OpenResultTarget(col, row);
  if (form.empty() || !IsWindowClassRegistered(form)) return;
  // Inside the main window the frame is the MDI sub-window, whose position counts; the widget
  // itself sits at a fixed place within it. A standalone window is its own frame.
  QWidget* frame = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : this;
  // Stored before the call below because the new window is created inside it.
  OpenerTop = frame->y();
  OpenerLeft = frame->x();
  OpenRegisteredWindow(form, this);
}

void TfrShkMain::stgShuRResMouseDown(int col, int row, const QPoint& global_pos) {
  const BacktestRacePopup popup = logic_.MakePopup(col, row);
  // Cells without a race give an empty key. The hook is optional, and calling it while unset would
  // fail.
  if (popup.race_key.empty() || !RaceVideoPopupHook) return;
  RaceVideoPopupHook(this, popup.race_key, popup.label, global_pos);
}

void TfrShkMain::btnCSVOutClick() {
  // Repeats the condition behind the button's enabled state, so a click during a run cannot write
  // grids that are about to be replaced.
  if (running_ || !logic_.csv_enabled) return;
  // Taken before the file dialog opens, so the export is of the tab the user was looking at when
  // clicking.
  const auto tab = static_cast<BacktestTab>(pgcList->currentIndex());
  const std::string file = ChooseExportFile(this, "shu", "CSV", Q("CSVファイルの出力"_sjv),
                                            Q("csvファイル (*.csv)"_sjv), QStringLiteral("csv"));
  // No file was chosen, which is not an error, so it ends without a message.
  if (file.empty()) return;
  std::string error;
  {
    // Lasts for the write only. The block ends before the message box, so the controls are usable
    // again by then.
    WidgetsDisabled off({btnStart, cboCrs, chkMisyori, chk500, chk1000, chk1600, chkOpen, chkOtherGraded, chkG3,
                         chkG2, chkG1, rbtnTansho, rbtnUmaRen, rbtnUmaTan, rbtnCPU, rbtnUSR, btnExit, pgcList});
    try {
      logic_.WriteCsv(tab, file);
    } catch (const FileError& e) {
      error = Utf8ToCp932(e.what());
    }
  }
  if (!error.empty()) ShowMessage(error, MessageIcon::kError, MessageButtons::kOk, this);
}

void TfrShkMain::closeEvent(QCloseEvent* event) {
  // While a run is busy the close is put off and nothing below happens, since clearing logic_
  // would pull the state from under btnStartClick.
  if (DeferCloseIfBusy(this, event)) return;
  logic_.ClearResults(CheckedBet());
  RefreshGrids();
  EnableUIByCaption("", true);
  event->accept();
}

// ---- opening --------------------------------------------------------------------------------------------

TfrShkMain* OpenBacktestWindow(QWidget* owner) {
  // Created without a parent, then placed in an MDI sub-window if one can be had, or else shown as
  // a window of its own.
  auto* window = new TfrShkMain();
  if (QMdiSubWindow* sub = CreateMdiChild(window, "frShkMain")) {
    // Changing window flags hides a widget, so show has to come after this.
    sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMaximizeButtonHint);
    sub->setGeometry(kWindowLeft, kWindowTop, kWindowWidth, kWindowHeight);
    // The layout is absolute and would not follow a resize.
    sub->setFixedSize(kWindowWidth, kWindowHeight);
    sub->show();
  } else {
    // With no parent to delete it, the window has to free itself on closing. Its size is the one
    // BuildControls set, so only the position is given.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->move(kWindowLeft, kWindowTop);
    window->show();
  }
  if (owner) SetWindowOwner(window, owner);
  AddWindowMenuItem(window);
  return window;
}

// Until this has run, the window cannot be opened by its class name. The lambda names its return
// type because OpenBacktestWindow returns the derived pointer.
void RegisterBacktestWindow() {
  RegisterWindowClass("TfrShkMain", [](QWidget* owner) -> QWidget* { return OpenBacktestWindow(owner); });
}

}  // namespace kelto
