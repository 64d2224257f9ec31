/*
 * Shows the races and special registrations of one day and starts the work that concerns the whole
 * day: marks, day information, odds, results and videos. The data lives in logic_; the window
 * passes it the date, page and current rows, then redraws grids, caption and buttons from it
 * through ShowLists. Batches share one pattern: BusyGuard refuses a second run, a UI lock covers
 * the work, and Guarded turns a FileError into a message box. Other windows are opened by
 * registered class name, and global pointers and flags carry the context to them.
 */
#include "racecard/ui/race_list_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/list_window_frame.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/progress.h"
#include "racecard/day_fetch.h"
#include "racecard/day_marks.h"
#include "racecard/ui/race_card_window.h"
#include "racecard/ui/race_date_list_window.h"
#include "store/race_queries.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Becomes null by itself when the window is destroyed, so RaceListWindow and OpenRaceListWindow
// need no clean-up call to notice that it has gone.
QPointer<TfrRcSel> the_race_list;

constexpr int kClientWidth = 466;
constexpr int kClientHeight = 621;

// "WIN5" waits for the WIN5 window's registration.
constexpr bool kDayInfoFetchBuilt = true;
constexpr bool kOddsBatchBuilt = true;
constexpr bool kResultsBatchBuilt = true;
constexpr bool kDayMarksBuilt = true;
constexpr std::string_view kWin5FormName = "TfrWinF";

// The bar's buttons take the focus by Tab only, not by a click.
QPushButton* BarButton(QWidget* parent, const char* name, std::string_view text, const QRect& geometry) {
  QPushButton* b = record_ui::MakeButton(parent, name, text, geometry);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

// The view is bound to a grid owned by logic_, not to a copy handed over on each change. Whoever
// changes that grid must call Refresh on the view afterwards, as ShowLists does.
GridView* MakeGridView(QWidget* page, const char* name, const Grid* grid) {
  auto* view = new GridView(page);
  view->setObjectName(QString::fromLatin1(name));
  view->SetRowSelect(true);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->SetGrid(grid);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  return view;
}

}  // namespace

TfrRcSel::TfrRcSel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frRcSel"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  setFixedSize(kClientWidth, kClientHeight);

  const int number = list_window::NumberWindow(this);
  batch_cancel_ = false;
  SetCancelHandler(this, [this] { batch_cancel_ = true; });
  RaceListOpen = true;
  // Publishes a pointer to a member of this window, so it must be cleared before the window goes:
  // closeEvent does it on a normal close, the destructor otherwise.
  OpenRaceList = &logic_;

  BuildControls();
  lbl_frmID->setText(QString::number(number));
  pgcRcSel->setCurrentWidget(tbsShutu);
  logic_.page = RaceListPage::kRaces;
  const DateTime& today = logic_.date();
  {
    // The dateChanged signal is already connected by BuildControls. Unblocked, setDate could run
    // dtpRcDateChange and load the lists once here and again at the end of the constructor.
    const QSignalBlocker block(dtpRcDate);
    dtpRcDate->setDate(QDate(today.year, today.month, today.day));
  }
  btnCancel->hide();
  btnWin5->setEnabled(false);

  AnswerNotice(this, ProgramNotice::kRaceListRefresh, [this] { RefreshLists(); });
  RefreshLists();
}

TfrRcSel::~TfrRcSel() {
  // The comparisons make sure that only pointers to this window are cleared. RaceListOpen is reset
  // here only if closeEvent did not get that far, for example when the window is destroyed without
  // being closed.
  if (OpenRaceList == &logic_) OpenRaceList = nullptr;
  if (RaceDatePicker == this) RaceDatePicker = nullptr;
  if (!closed_) RaceListOpen = false;
}

void TfrRcSel::BuildControls() {
  dtpRcDate = new QDateEdit(this);
  dtpRcDate->setObjectName(QStringLiteral("dtpRcDate"));
  dtpRcDate->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  dtpRcDate->setCalendarPopup(true);
  dtpRcDate->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12, true));
  dtpRcDate->setGeometry(6, 6, 112, 24);

  btnDList = BarButton(this, "btnDList", "ﾘｽﾄ"_sjv, QRect(122, 6, 40, 24));
  btnDList->setToolTip(ToQString("開催日付の画面を開きます（開催日付の画面からも開催日選択ができます）"_sj));
  btnWin5 = BarButton(this, "btnWin5", "WIN5", QRect(166, 6, 44, 24));
  btnTGMark = BarButton(this, "btnTGMark", "印"_sjv, QRect(214, 6, 30, 24));
  btnTGMark->setToolTip(ToQString("当日のレースについて、PC予想の馬印データを一括作成します"_sj));
  btnDataGet = BarButton(this, "btnDataGet", "開催情報取得"_sjv, QRect(248, 6, 82, 24));
  btnOddsBch = BarButton(this, "btnOddsBch", "オッズ一括"_sjv, QRect(334, 6, 66, 24));
  btnRstBch = BarButton(this, "btnRstBch", "結果一括"_sjv, QRect(404, 6, 56, 24));
  // Lies over the four batch buttons' right-hand part: x from 248 to 460 is exactly the span from
  // the left edge of btnDataGet to the right edge of btnRstBch (404 + 56). BeginCancellableBatch
  // and EndCancellableBatch therefore show either this button or those under it.
  btnCancel = BarButton(this, "btnCancel", "中止"_sjv, QRect(248, 6, 212, 24));

  prgRcSel = new QProgressBar(this);
  prgRcSel->setObjectName(QStringLiteral("prgRcSel"));
  prgRcSel->setGeometry(6, 34, 454, 8);
  prgRcSel->setTextVisible(false);
  prgRcSel->setRange(0, 1);
  prgRcSel->setValue(0);

  lbl_frmID = NewLabel(this);
  lbl_frmID->setObjectName(QStringLiteral("lbl_frmID"));
  lbl_frmID->hide();

  pgcRcSel = new QTabWidget(this);
  pgcRcSel->setObjectName(QStringLiteral("pgcRcSel"));
  pgcRcSel->setTabPosition(QTabWidget::South);
  // With the 466 by 621 client area this gives 458 by 571, which leaves 4 pixels at the left,
  // right and bottom.
  pgcRcSel->setGeometry(4, 46, kClientWidth - 8, kClientHeight - 50);
  // Both pages are created without a parent; addTab below makes the tab widget their owner.
  tbsShutu = new QWidget();
  tbsShutu->setObjectName(QStringLiteral("tbsShutu"));
  tbsToroku = new QWidget();
  tbsToroku->setObjectName(QStringLiteral("tbsToroku"));
  pgcRcSel->addTab(tbsShutu, ToQString("出馬表"_sj));
  pgcRcSel->addTab(tbsToroku, ToQString("特別登録"_sj));
  stgRcList = MakeGridView(tbsShutu, "stgRcList", &logic_.stgRcList);
  stgTkList = MakeGridView(tbsToroku, "stgTkList", &logic_.stgTkList);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  pmnPlayVTR = PopupMenu1->addAction(QString());
  pmnPlayVTR->setObjectName(QStringLiteral("pmnPlayVTR"));
  pmnPlayPDK = PopupMenu1->addAction(QString());
  pmnPlayPDK->setObjectName(QStringLiteral("pmnPlayPDK"));

  // Connected only now that all widgets exist and the tabs are added. Adding the first tab emits
  // currentChanged, and pgcRcSelChange would otherwise run in the middle of construction.
  connect(dtpRcDate, &QDateEdit::dateChanged, this, [this](const QDate&) { dtpRcDateChange(); });
  connect(pgcRcSel, &QTabWidget::currentChanged, this, [this](int) { pgcRcSelChange(); });
  connect(btnDList, &QPushButton::clicked, this, [this] { btnDListClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  connect(btnTGMark, &QPushButton::clicked, this, [this] { btnTGMarkClick(); });
  ConnectDayFetches();
  connect(stgRcList, &GridView::cellDoubleClicked, this, [this](int, int) { OpenRaceCard(RaceListPage::kRaces); });
  connect(stgRcList, &GridView::enterPressed, this, [this](int, int) { OpenRaceCard(RaceListPage::kRaces); });
  connect(stgTkList, &GridView::cellDoubleClicked, this,
          [this](int, int) { OpenRaceCard(RaceListPage::kRegistrations); });
  connect(stgTkList, &GridView::enterPressed, this, [this](int, int) { OpenRaceCard(RaceListPage::kRegistrations); });
  connect(stgRcList, &GridView::currentCellChanged, this, [this](int, int row) { logic_.rc_row = row; });
  connect(stgTkList, &GridView::currentCellChanged, this, [this](int, int row) { logic_.tk_row = row; });
  connect(stgRcList, &GridView::cellRightClicked, this,
          [this](int, int row, QPoint pos) { ShowVideoPopup(row, pos); });
  connect(pmnPlayVTR, &QAction::triggered, this, [this] { pmnPlayVTRClick(); });
  connect(pmnPlayPDK, &QAction::triggered, this, [this] { pmnPlayPDKClick(); });
}

template <typename F>
void TfrRcSel::Guarded(F&& handler) {
  // Only FileError stops here; any other exception passes through. After the message the caller
  // carries on, so a refresh still redraws the grids and a batch still reaches its closing steps.
  try {
    handler();
  } catch (const FileError& error) {
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
}

// ---- refresh --------------------------------------------------------------------------------------------

void TfrRcSel::RefreshLists() {
  std::string pending;
  RefreshLists(pending);
}

void TfrRcSel::RefreshLists(std::string& pending) {
  // ShowLists follows even when the load failed, so the grids, caption and buttons match whatever
  // logic_ holds at that point.
  Guarded([&] { logic_.RefreshLists(pending); });
  ShowLists();
}

void TfrRcSel::ShowLists() {
  stgRcList->Refresh();
  stgTkList->Refresh();
  // As in a string grid, a list always has a current row: the first one unless the user picked another.
  if (stgRcList->CurrentRow() < 1) stgRcList->SetCurrentCell(kRcCourseName, 1);
  if (stgTkList->CurrentRow() < 1) stgTkList->SetCurrentCell(kTkCourseName, 1);
  // Copied explicitly because currentCellChanged need not fire when the current row stayed the
  // same during the refresh.
  KeepCurrentRows();
  SetWindowCaption(this, logic_.caption);
  ApplyButtons();
}

void TfrRcSel::KeepCurrentRows() {
  logic_.rc_row = stgRcList->CurrentRow();
  logic_.tk_row = stgTkList->CurrentRow();
}

void TfrRcSel::ApplyButtons() {
  // A button is enabled only if its feature is available and logic_ allows it for the present page
  // and day. btnDList is the exception: it depends on the registration alone, since another date
  // can be chosen whatever the lists hold.
  const RaceListButtons& b = logic_.buttons;
  btnDataGet->setEnabled(kDayInfoFetchBuilt && b.btnDataGet);
  btnOddsBch->setEnabled(kOddsBatchBuilt && b.btnOddsBch);
  btnRstBch->setEnabled(kResultsBatchBuilt && b.btnRstBch);
  btnWin5->setEnabled(IsWindowClassRegistered(kWin5FormName) && b.btnWin5);
  btnTGMark->setEnabled(kDayMarksBuilt && b.btnTGMark);
  btnDList->setEnabled(IsWindowClassRegistered("TfrmDtList"));
}

void TfrRcSel::dtpRcDateChange() {
  const QDate d = dtpRcDate->date();
  // Starts from the present value and replaces only year, month and day, so anything else in the
  // DateTime is kept.
  DateTime date = logic_.date();
  date.year = d.year();
  date.month = d.month();
  date.day = d.day();
  logic_.SetDate(date);
  RefreshLists();
}

void TfrRcSel::pgcRcSelChange() {
  // Changing the page loads nothing, as both lists are filled by the same refresh; only the button
  // states have to follow.
  logic_.PageChange(pgcRcSel->currentWidget() == tbsToroku ? RaceListPage::kRegistrations : RaceListPage::kRaces);
  ApplyButtons();
}

// ---- day marks ------------------------------------------------------------------------------------------

void TfrRcSel::btnCancelClick() { batch_cancel_ = true; }

void TfrRcSel::btnTGMarkClick() { MakeDayTargetMarks(); }

void TfrRcSel::MakeDayTargetMarks() {
  BusyGuard busy(this);
  if (!busy.entered()) return;
  QtProgress progress(prgRcSel);
  BeginCancellableBatch(progress);
  // The empty separator gives eight digits, and Copy counts from 1. For 2024/05/26 the text is
  // "20240526", which is split into the year "2024" and the month and day "0526".
  const std::string ymd = FormatDateSep(logic_.date(), "");
  {
    // The inner block releases the lock before EndCancellableBatch runs. Releasing a lock can
    // enable controls, so the final button states have to be set after it.
    UiLockGuard lock(WindowTag(this));
    Guarded([&] {
      ::kelto::MakeDayTargetMarks(logic_.stgRcList, Copy(ymd, 1, 4), Copy(ymd, 5, 4), progress, batch_cancel_);
    });
  }
  EndCancellableBatch();
}

void TfrRcSel::BeginCancellableBatch(Progress& progress) {
  // Cleared first, so that a cancel left over from an earlier moment does not stop the new batch
  // at once.
  batch_cancel_ = false;
  btnCancel->show();
  for (QPushButton* b : {btnRstBch, btnOddsBch, btnDataGet, btnTGMark}) b->hide();
  // Lets Qt process events so that the swapped buttons are painted before the long work starts.
  progress.Pump();
  for (QWidget* w : {static_cast<QWidget*>(dtpRcDate), static_cast<QWidget*>(stgRcList),
                     static_cast<QWidget*>(btnWin5), static_cast<QWidget*>(btnDList)})
    w->setEnabled(false);
}

void TfrRcSel::EndCancellableBatch() {
  batch_cancel_ = false;
  // These four were only hidden, so they return with the enabled state they had before. The
  // controls below were disabled and need their state set again; btnWin5 and btnDList work it out
  // afresh from the registration.
  for (QPushButton* b : {btnRstBch, btnOddsBch, btnDataGet, btnTGMark}) b->show();
  btnCancel->hide();
  dtpRcDate->setEnabled(true);
  stgRcList->setEnabled(true);
  btnDList->setEnabled(IsWindowClassRegistered("TfrmDtList"));
  btnWin5->setEnabled(IsWindowClassRegistered(kWin5FormName) && logic_.AnyWin5Leg());
}

// ---- day-wide fetches -----------------------------------------------------------------------------------

void TfrRcSel::ConnectDayFetches() {
  connect(btnDataGet, &QPushButton::clicked, this, [this] { btnDataGetClick(); });
  connect(btnOddsBch, &QPushButton::clicked, this, [this] { btnOddsBchClick(); });
  connect(btnRstBch, &QPushButton::clicked, this, [this] { btnRstBchClick(); });
  connect(btnWin5, &QPushButton::clicked, this, [this] { btnWin5Click(); });
}

RealtimeFetch TfrRcSel::MakeFetch(JVLink& jvlink) {
  // The message callback captures this window, so the returned object must not outlive it. The
  // callers keep it as a local variable inside the locked block.
  return RealtimeFetch{jvlink, [this](const std::string& text, MessageIcon icon) {
                         ShowMessage(text, icon, MessageButtons::kOk, this);
                       }, {}};
}

void TfrRcSel::btnOddsBchClick() {
  BatchFetchOddsOrResults(false);
  // Runs after the batch has put its controls back, so the states set by ApplyButtons are the ones
  // that remain.
  RefreshLists();
}

void TfrRcSel::btnRstBchClick() {
  BatchFetchOddsOrResults(true);
  RefreshLists();
}

void TfrRcSel::BatchFetchOddsOrResults(bool results) {
  JVLink* jvlink = frmTop ? frmTop->jvlink() : nullptr;
  if (!jvlink) return;
  BusyGuard busy(this);
  if (!busy.entered()) return;
  // A global that survives between runs; reset so that a result from an earlier fetch is not taken
  // for one of this batch.
  LastRealtimeOpenResult = 0;
  QtProgress progress(prgRcSel);
  BeginCancellableBatch(progress);
  const std::string ymd = FormatDateSep(logic_.date(), "");
  {
    UiLockGuard lock(WindowTag(this));
    RealtimeFetch fetch = MakeFetch(*jvlink);
    Guarded([&] {
      ::kelto::BatchFetchOddsOrResults(
          fetch, logic_.stgRcList, Copy(ymd, 1, 4), Copy(ymd, 5, 4), results, UpdateMode, progress, batch_cancel_,
          [](const CardRaceKey& race, const std::string&) {
            // The cancelled state is looked up by race key for each race reported, and every open
            // card of that race is reloaded. The day information fetch differs: it reloads just
            // the first card and derives the state from data_kubun.
            const bool cancelled = IsRaceCancelled(race.year, race.month_day, race.jyo_cd, race.race_num);
            for (TfrMain* card : OpenCardsOfRace(race)) card->ReloadAfterDayFetch(true, cancelled);
          });
    });
  }
  EndCancellableBatch();
}

void TfrRcSel::btnDataGetClick() {
  JVLink* jvlink = frmTop ? frmTop->jvlink() : nullptr;
  if (!jvlink) return;
  BusyGuard busy(this);
  if (!busy.entered()) return;
  LastRealtimeOpenResult = 0;
  // FetchDayInformation is given no cancel flag, so the buttons are disabled here instead of being
  // swapped for btnCancel.
  for (QPushButton* b : {btnDataGet, btnOddsBch, btnRstBch, btnWin5, btnTGMark}) b->setEnabled(false);
  QtProgress progress(prgRcSel);
  progress.Pump();
  btnDList->setEnabled(false);
  const std::string ymd = FormatDateSep(logic_.date(), "");
  {
    UiLockGuard lock(WindowTag(this));
    RealtimeFetch fetch = MakeFetch(*jvlink);
    Guarded([&] {
      FetchDayInformation(fetch, logic_.stgRcList, Copy(ymd, 1, 4), Copy(ymd, 5, 4), progress,
                          [](const CardRaceKey& race, const std::string& data_kubun) {
                            const std::vector<TfrMain*> cards = OpenCardsOfRace(race);
                            if (!cards.empty()) cards.front()->ReloadAfterDayFetch(false, data_kubun == "9");
                          });
    });
    // Refreshed while the lock is still held, so the new lists are in place before the user can
    // act on them.
    RefreshLists();
  }
  for (QPushButton* b : {btnDataGet, btnOddsBch, btnRstBch, btnTGMark}) b->setEnabled(true);
  btnDList->setEnabled(IsWindowClassRegistered("TfrmDtList"));
  btnWin5->setEnabled(IsWindowClassRegistered(kWin5FormName) && logic_.AnyWin5Leg());
}

void TfrRcSel::btnWin5Click() {
  // Checked before locking: this lock has no guard object, and without a WIN5 window nothing would
  // release it.
  if (!IsWindowClassRegistered(kWin5FormName)) return;
  // The lock holds until the WIN5 window closes; its release enables this window again.
  EnableUIByTag(WindowTag(this), false);
  btnWin5->setEnabled(false);
  btnDList->setEnabled(false);
  setEnabled(false);
  OpenRegisteredWindow(kWin5FormName, this);
  // Enabling a parent in Qt does not enable a child that was disabled by its own call, so this
  // button has to be restored separately.
  btnDList->setEnabled(IsWindowClassRegistered("TfrmDtList"));
}

// ---- the race card --------------------------------------------------------------------------------------

void TfrRcSel::OpenRaceCard(RaceListPage kind) {
  if (!logic_.HasRaces(kind)) return;
  if (!IsWindowClassRegistered(kRaceCardFormName)) return;
  // OpenRegisteredWindow is given only the class name here. The chosen row therefore has to be
  // current in logic_, and the two flags, always opposites, must say which list it came from
  // before the card opens.
  KeepCurrentRows();
  CardFromSpecialEntries = kind == RaceListPage::kRegistrations;
  CardFromRaceList = !CardFromSpecialEntries;
  UiLockGuard lock(WindowTag(this));
  OpenRegisteredWindow(kRaceCardFormName);
}

// ---- the race-date list ---------------------------------------------------------------------------------

void TfrRcSel::btnDListClick() {
  if (!IsWindowClassRegistered("TfrmDtList")) return;
  // Must be set before the dialog opens, because its FormCreate asks the picker for the date to
  // start from. The dialog is modal, so the call below returns only once it has closed.
  RaceDatePicker = this;
  OpenRegisteredWindow("TfrmDtList", this);
  RaceDatePicker = nullptr;
}

DateTime TfrRcSel::PickedDate() const { return logic_.date(); }

void TfrRcSel::PickDate(const DateTime& date) {
  {
    // setDate emits dateChanged only if the date differs. Blocking the signal and calling
    // dtpRcDateChange directly gives exactly one refresh, also when the day already shown is
    // picked again.
    const QSignalBlocker block(dtpRcDate);
    dtpRcDate->setDate(QDate(date.year, date.month, date.day));
  }
  dtpRcDateChange();
}

// ---- videos ---------------------------------------------------------------------------------------------

void TfrRcSel::ShowVideoPopup(int row, const QPoint& global_pos) {
  JVLink* jvlink = frmTop ? frmTop->jvlink() : nullptr;
  const VideoPopup popup = logic_.MakeVideoPopup(row, VideoEnabled, jvlink);
  if (popup.race_key.empty()) return;
  // popup returns at once and the menu actions fire later, so the key has to be kept for
  // pmnPlayVTRClick and pmnPlayPDKClick. An empty key has already ended the method without a menu.
  PopupRaceKey = popup.race_key;
  pmnPlayVTR->setText(ToQString(popup.race_item_caption));
  pmnPlayPDK->setText(ToQString(popup.paddock_item_caption));
  pmnPlayVTR->setEnabled(popup.race_item_enabled);
  pmnPlayPDK->setEnabled(popup.paddock_item_enabled);
  PopupMenu1->popup(global_pos);
}

void TfrRcSel::pmnPlayVTRClick() {
  JVLink* jvlink = frmTop ? frmTop->jvlink() : nullptr;
  if (!jvlink || PopupRaceKey.empty()) return;
  const std::string message = PlayRaceVideoMessage(*jvlink, PopupRaceKey);
  // An empty text means there is nothing to report; any other text is shown as an error.
  if (!message.empty()) ShowMessage(message, MessageIcon::kError, MessageButtons::kOk, this);
}

void TfrRcSel::pmnPlayPDKClick() {
  JVLink* jvlink = frmTop ? frmTop->jvlink() : nullptr;
  if (!jvlink || PopupRaceKey.empty()) return;
  const std::string message = PlayPaddockVideoMessage(*jvlink, PopupRaceKey);
  if (!message.empty()) ShowMessage(message, MessageIcon::kError, MessageButtons::kOk, this);
}

// ---- closing --------------------------------------------------------------------------------------------

void TfrRcSel::closeEvent(QCloseEvent* event) {
  // A deferred close must leave everything as it is: the window stays open, so the flags, the
  // pointer and the menu tick may change only after this check.
  if (DeferCloseIfBusy(this, event)) return;
  closed_ = true;
  RaceListOpen = false;
  if (OpenRaceList == &logic_) OpenRaceList = nullptr;
  if (frmTop) frmTop->SetMenuItemChecked("mnuRce", false);
  event->accept();
}

// ---- opening --------------------------------------------------------------------------------------------

TfrRcSel* RaceListWindow() { return the_race_list.data(); }

TfrRcSel* OpenRaceListWindow() {
  if (TfrRcSel* open = the_race_list.data()) {
    BringToFront(open);
    return open;
  }
  auto* list = new TfrRcSel();
  the_race_list = list;
  if (QMdiSubWindow* sub = CreateMdiChild(list, "frRcSel")) {
    // A fixed border without title-bar buttons.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The caption already exists here, because the constructor has run RefreshLists, which sets
    // it.
    sub->setWindowTitle(list->windowTitle());
    sub->adjustSize();
    // Fixed only after adjustSize has fitted the frame around the list's own fixed client size.
    sub->setFixedSize(sub->size());
    sub->move(1, 1);
    sub->show();
  } else {
    // Without an MDI child to hold it the list becomes a top-level window and has to delete itself
    // on closing, which also resets the_race_list.
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->show();
  }
  return list;
}

void RegisterRaceListWindows() {
  // Must run before these windows are opened by name; until "TfrmDtList" is registered, btnDList
  // stays disabled. The date list returns null because its dialog has already closed and been
  // destroyed when ShowRaceDateList returns.
  RegisterWindowClass("TfrRcSel", [](QWidget*) -> QWidget* { return OpenRaceListWindow(); });
  RegisterWindowClass("TfrmDtList", [](QWidget* owner) -> QWidget* {
    ShowRaceDateList(owner);
    return nullptr;
  });
}

}  // namespace kelto
