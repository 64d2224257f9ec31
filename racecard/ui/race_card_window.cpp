/*
 * Builds and runs the race card window: controls are views on one RaceCard, card_, which loads and
 * clicks change first and the Show methods then copy to the screen. The constructor only builds;
 * FormCreate must follow once the window has its frame, and starts the first load. Loads from
 * creation and the race buttons go through ReloadRaceWithLock, which waits while another card
 * fills the shared runner table, while LoadRace refuses instead of waiting. Both end in RunLoad,
 * the one place that calls the loading logic. Activation publishes the card to the rest of the
 * program, and closing withdraws it.
 */
#include "racecard/ui/race_card_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "acquire/settings_file.h"
#include "acquire/ui/video_settings_notice.h"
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
#include "racecard/bet_panel.h"
#include "racecard/card_interaction.h"
#include "racecard/day_fetch.h"
#include "racecard/odds_page.h"
#include "racecard/race_list.h"
#include "racecard/target_marks.h"
#include "racecard/training_videos.h"
#include "racecard/ui/course_window.h"
#include "racecard/ui/race_card_csv_export.h"
#include "racecard/ui/race_list_window.h"
#include "racecard/ui/race_video_popup_menu.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// A QPointer becomes null by itself when the card is destroyed, so LastCreatedRaceCard does not
// return a dangling pointer.
QPointer<TfrMain> last_created_card;

constexpr int kCardWidth = 985;
constexpr int kCardHeight = 641;
constexpr int kRetryMs = 100;  // how soon a card that waits for another card's fill tries again

// These switches are combined with the conditions known at run time, so a false one keeps its
// buttons off whatever the versions and settings say.
constexpr bool kVideosBuilt = true;
constexpr bool kCoursePictureBuilt = true;
constexpr bool kConditionRecordsBuilt = true;
constexpr bool kSilksFetchBuilt = true;

QRadioButton* MakeRadio(QWidget* parent, const char* name, std::string_view text, const QRect& geometry) {
  auto* r = new QRadioButton(ToQString(text), parent);
  r->setObjectName(QString::fromLatin1(name));
  r->setGeometry(geometry);
  return r;
}

// Makes a view on a grid that belongs to the card; the view stores no cells. The grid may be null
// at first if SetGrid is called later, as for dgrFuku.
GridView* MakeGrid(QWidget* parent, const char* name, const Grid* grid, const QRect& geometry) {
  auto* view = new GridView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->SetRowSelect(false);
  // No cell is chosen until the user chooses one: a highlighted cell would hide a frame's or a hit's colour.
  view->SetPicksCurrentCell(false);
  view->setGeometry(geometry);
  view->SetGrid(grid);
  return view;
}

QWidget* MakePage(QTabWidget* tabs, const char* name, std::string_view caption) {
  // The page is made without a parent; addTab puts it under the tab widget, which then owns it.
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  tabs->addTab(page, ToQString(caption));
  return page;
}

void SetLabel(QLabel* label, const std::string& text, bool red = false) {
  label->setText(ToQString(text));
  QPalette palette = label->palette();
  // Black is set as explicitly as red, so a label that was red for one race turns back for the
  // next.
  palette.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
  label->setPalette(palette);
}

// Gives back the race list's picker and grid however a load ends.
class RaceListPickLock {
 public:
  // Switches the race list's picker and grid off for the life of the object.
  RaceListPickLock() { Set(false); }
  ~RaceListPickLock() { Set(true); }
  RaceListPickLock(const RaceListPickLock&) = delete;
  RaceListPickLock& operator=(const RaceListPickLock&) = delete;

 private:
  static void Set(bool enable) {
    if (!RaceListOpen) return;
    // The window is looked up on every call, so a list opened or closed during the load causes no
    // trouble. Each control is tested as well.
    if (TfrRcSel* list = RaceListWindow()) {
      if (list->stgRcList) list->stgRcList->setEnabled(enable);
      if (list->dtpRcDate) list->dtpRcDate->setEnabled(enable);
    }
  }
};

void SetExportItems(bool csv_pdf, bool html) {
  if (!frmTop) return;
  frmTop->SetMenuItemEnabled("mnuCsvOut", csv_pdf);
  frmTop->SetMenuItemEnabled("mnuPdfOut", csv_pdf);
  frmTop->SetMenuItemEnabled("mnuHtmOut", html);
}

}  // namespace

TfrMain* LastCreatedRaceCard() { return last_created_card.data(); }

// Builds the controls and connects them but loads nothing.
TfrMain::TfrMain(JVLink* jvlink, QWidget* parent) : QWidget(parent), jvlink_(jvlink) {
  setObjectName(QStringLiteral("frMain"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  resize(kCardWidth, kCardHeight);
  BuildControls();
  // Needs the popup entry and the grid made by BuildControls, so the order of these two calls
  // matters.
  BuildVideoControls();
  AnswerVideoSettingsNotice(
      this, jvlink_, [this] { return VideoWindowLabels{card_.lbl_Date, card_.lbl_RaceNum, card_.lbl_h_time}; },
      [this](const VideoButtonStates& states) { ApplyVideoSettings(states); });
  progress_.SetBar(prgExec);
  progress_.BindCancelFlag(&cancel_);
  // The handler merely raises a flag. A running load sees it through the bound progress object and
  // ends by itself.
  SetCancelHandler(this, [this] { cancel_ = true; });
  last_created_card = this;
}

// Covers a window destroyed without a close event. After an ordinary close FormClose has already
// run, and closed_ turns this call into a no-op.
TfrMain::~TfrMain() { FormClose(); }

// The video poll leaves the buttons alone while the videos cannot be played from the card.
QAbstractButton* TfrMain::RaceVideoButton() { return kVideosBuilt ? btnVtr : nullptr; }
QAbstractButton* TfrMain::PaddockVideoButton() { return kVideosBuilt ? btnPdk : nullptr; }

// ---- controls -----------------------------------------------------------------------------------------------

void TfrMain::BuildControls() {
  lbl_RaceNum = record_ui::MakeLabel(this, "lbl_RaceNum", QRect(8, 2, 80, 22), {}, 18, true);
  lbl_RaceName = record_ui::MakeLabel(this, "lbl_RaceName", QRect(92, 2, 380, 22), {}, 18, true);
  lbl_Cancel = record_ui::MakeLabel(this, "lbl_Cancel", QRect(476, 2, 70, 22), {}, 18, true);
  // The red is set once here; ShowHeader changes just the text and visibility of this label.
  QPalette red = lbl_Cancel->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  lbl_Cancel->setPalette(red);
  lbl_Cancel->hide();
  lbl_Date = record_ui::MakeLabel(this, "lbl_Date", QRect(8, 28, 64, 16), {}, 13);
  lbl_h_time = record_ui::MakeLabel(this, "lbl_h_time", QRect(76, 28, 50, 16), {}, 13, true);
  lbl_Crs = record_ui::MakeLabel(this, "lbl_Crs", QRect(130, 28, 90, 16), {}, 13, true);
  lbl_WeBa = record_ui::MakeLabel(this, "lbl_WeBa", QRect(224, 28, 150, 16), {}, 13);
  lbl_biko = record_ui::MakeLabel(this, "lbl_biko", QRect(378, 28, 300, 16), {}, 12);
  // Three labels that are not displayed and hold text for the code: lbl_frmID gives the number for
  // the UI lock, and lbl_Fid the number of the window's menu entry.
  lbl_ShName = record_ui::HiddenLabel(this, "lbl_ShName");
  lbl_frmID = record_ui::HiddenLabel(this, "lbl_frmID");
  lbl_Fid = record_ui::HiddenLabel(this, "lbl_Fid");

  btnBkw = record_ui::TabFocusButton(this, "btnBkw", "↑"_sjv, QRect(552, 1, 26, 22));
  btnFrw = record_ui::TabFocusButton(this, "btnFrw", "↓"_sjv, QRect(580, 1, 26, 22));
  btnVtr = record_ui::TabFocusButton(this, "btnVtr", "VTR", QRect(612, 1, 44, 22));
  btnPdk = record_ui::TabFocusButton(this, "btnPdk", "ﾊﾟﾄﾞｯｸ"_sjv, QRect(658, 1, 52, 22));
  btnCrsDsp = record_ui::TabFocusButton(this, "btnCrsDsp", "ｺｰｽ"_sjv, QRect(712, 1, 44, 22));
  btnTgtMark = record_ui::TabFocusButton(this, "btnTgtMark", "TG馬印"_sjv, QRect(758, 1, 60, 22));
  btnTgtMark->hide();
  btnOddsGet = record_ui::TabFocusButton(this, "btnOddsGet", "オッズ更新"_sjv, QRect(690, 25, 84, 22));
  btnResult = record_ui::TabFocusButton(this, "btnResult", "レース結果"_sjv, QRect(776, 25, 84, 22));
  btnClose = record_ui::TabFocusButton(this, "btnClose", "閉じる"_sjv, QRect(888, 0, 75, 24));

  // The tab pages come first because the builders called below use them as parents.
  pgcMain = new QTabWidget(this);
  pgcMain->setObjectName(QStringLiteral("pgcMain"));
  pgcMain->setGeometry(0, 48, 967, 555);
  tbsMain = MakePage(pgcMain, "tbsMain", "出馬表"_sjv);
  tbsSub1 = MakePage(pgcMain, "tbsSub1", "血統"_sjv);
  tbsKyori = MakePage(pgcMain, "tbsKyori", "各成績"_sjv);
  tbsChokyo = MakePage(pgcMain, "tbsChokyo", "調教映像"_sjv);
  tbsChange = MakePage(pgcMain, "tbsChange", "変更情報"_sjv);
  tbsIdx = MakePage(pgcMain, "tbsIdx", "指数"_sjv);
  tbsOdds = MakePage(pgcMain, "tbsOdds", "オッズ"_sjv);
  BuildMainPage();
  BuildSubPages();
  BuildOddsPage();
  // Has to follow the three builders above, whose grids and buttons it sets up.
  BuildCardPages();

  connect(btnFrw, &QPushButton::clicked, this, [this] { btnFrwClick(); });
  connect(btnBkw, &QPushButton::clicked, this, [this] { btnBkwClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  connect(btnTgtMark, &QPushButton::clicked, this, [this] { btnTgtMarkClick(); });
  btnTgtMark->setStatusTip(ToQString("PC予想印でTARGETの馬印データを作成します"_sj));

  // The two captions stay empty until a right-click on a past run supplies them.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  pmnPlayVTR = PopupMenu1->addAction(QString());
  pmnPlayVTR->setObjectName(QStringLiteral("pmnPlayVTR"));
  pmnOpnShu = PopupMenu1->addAction(QString());
  pmnOpnShu->setObjectName(QStringLiteral("pmnOpnShu"));
  connect(pmnOpnShu, &QAction::triggered, this, [this] { pmnOpnShuClick(); });

  stgUmaList->setMouseTracking(true);
  connect(stgUmaList, &GridView::cellHovered, this, [this](int col, int row) { stgUmaListMouseMove(col, row); });
  connect(stgUmaList, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgUmaListMouseDown(col, row, pos); });
  connect(stgUmaList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgUmaListDblClick(col, row); });
  // clicked comes from the user alone, so the setChecked in FormCreate does not rebuild the bets.
  connect(rbtnPC, &QRadioButton::clicked, this, [this] { rbtnPCClick(); });
  connect(rbtnUS, &QRadioButton::clicked, this, [this] { rbtnUSClick(); });
}

void TfrMain::BuildMainPage() {
  stgUmaList = MakeGrid(tbsMain, "stgUmaList", &card_.stgUmaList, QRect(0, 0, 820, 498));
  stgUmaList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  pgcKaiFuku = new QTabWidget(tbsMain);
  pgcKaiFuku->setObjectName(QStringLiteral("pgcKaiFuku"));
  pgcKaiFuku->setTabPosition(QTabWidget::South);
  pgcKaiFuku->setGeometry(822, 0, 139, 522);
  tbsKaime = MakePage(pgcKaiFuku, "tbsKaime", "買目"_sjv);
  tbsFuku = MakePage(pgcKaiFuku, "tbsFuku", "服色"_sjv);

  // One row for each bet list, holding the addresses of the label and grid members so that the
  // loop below can fill them.
  const struct {
    QLabel** label;
    const char* label_name;
    std::string_view text;
    GridView** grid;
    const char* grid_name;
    const Grid* data;
  } bets[] = {
      {&lbl_Umaren, "lbl_Umaren", card_.lbl_Umaren, &stgUmaren, "stgUmaren", &card_.stgUmaren},
      {&lbl_Umatan1, "lbl_Umatan1", card_.lbl_Umatan1, &stgUmatan1, "stgUmatan1", &card_.stgUmatan1},
      {&lbl_Umatan2, "lbl_Umatan2", card_.lbl_Umatan2, &stgUmatan2, "stgUmatan2", &card_.stgUmatan2},
      {&lbl_Renfuku, "lbl_Renfuku", card_.lbl_Renfuku, &stgRenfuku, "stgRenfuku", &card_.stgRenfuku},
  };
  // A block takes 14 for its label, 96 for its grid and 2 for the gap, so the four start at 2,
  // 114, 226 and 338, and the group box follows at 450.
  int y = 2;
  for (const auto& b : bets) {
    *b.label = record_ui::MakeLabel(tbsKaime, b.label_name, QRect(4, y, 120, 14));
    (*b.label)->setText(ToQString(b.text));
    *b.grid = MakeGrid(tbsKaime, b.grid_name, b.data, QRect(4, y + 14, 112, 96));
    (*b.grid)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    (*b.grid)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    y += 112;
  }
  GroupBox1 = new QGroupBox(ToQString("予想"_sjv), tbsKaime);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(4, y, 112, 40);
  // Radio buttons under one parent exclude one another, so PC and US get a group box of their own.
  rbtnPC = MakeRadio(GroupBox1, "rbtnPC", "PC", QRect(8, 16, 44, 18));
  rbtnUS = MakeRadio(GroupBox1, "rbtnUS", "US", QRect(58, 16, 44, 18));

  // No data yet: BuildSilksPanel attaches the grid.
  dgrFuku = MakeGrid(tbsFuku, "dgrFuku", nullptr, QRect(4, 4, 126, 440));
  btnAllUpd = record_ui::TabFocusButton(tbsFuku, "btnAllUpd", "一括取得"_sjv, QRect(4, 450, 80, 22));

  lbl_cls3f = record_ui::MakeLabel(tbsMain, "lbl_cls3f", QRect(4, 504, 110, 16));
  lbl_ave3f = record_ui::MakeLabel(tbsMain, "lbl_ave3f", QRect(118, 504, 110, 16));
  lbl_pos = record_ui::MakeLabel(tbsMain, "lbl_pos", QRect(232, 504, 110, 16));
  lbl_pace = record_ui::MakeLabel(tbsMain, "lbl_pace", QRect(346, 504, 110, 16));
  prgExec = new QProgressBar(tbsMain);
  prgExec->setObjectName(QStringLiteral("prgExec"));
  prgExec->setGeometry(652, 504, 166, 14);
  prgExec->setTextVisible(false);
  prgExec->setValue(0);
}

void TfrMain::BuildSubPages() {
  stgSubList1 = MakeGrid(tbsSub1, "stgSubList1", &card_.stgSubList1, QRect(0, 0, 961, 526));
  stgSubList2 = MakeGrid(tbsKyori, "stgSubList2", &card_.stgSubList2, QRect(0, 28, 961, 498));
  btnGetJkn = record_ui::TabFocusButton(tbsKyori, "btnGetJkn", "成績取得"_sjv, QRect(4, 2, 80, 22));
  prgKyori = new QProgressBar(tbsKyori);
  prgKyori->setObjectName(QStringLiteral("prgKyori"));
  prgKyori->setGeometry(92, 6, 200, 14);
  prgKyori->setTextVisible(false);
  stgSubList3 = MakeGrid(tbsChokyo, "stgSubList3", &card_.stgSubList3, QRect(0, 28, 961, 498));
  btnCKGet = record_ui::TabFocusButton(tbsChokyo, "btnCKGet", "映像情報取得"_sjv, QRect(4, 2, 100, 22));
  // The places of this grid and the next are provisional; BuildChangesPage moves both.
  stgCancel = MakeGrid(tbsChange, "stgCancel", &card_.stgCancel, QRect(0, 0, 320, 526));
  stgChange = MakeGrid(tbsChange, "stgChange", &card_.stgChange, QRect(324, 0, 400, 526));
  // Neither scope button is checked here. FormCreate and RunLoad choose this one with refilling
  // switched off.
  rdbAllCrs = MakeRadio(tbsIdx, "rdbAllCrs", "全ての馬場"_sjv, QRect(4, 4, 90, 18));
  rdbTgtCrs = MakeRadio(tbsIdx, "rdbTgtCrs", "当該馬場"_sjv, QRect(100, 4, 90, 18));
  stgIdxList = MakeGrid(tbsIdx, "stgIdxList", &card_.stgIdxList, QRect(0, 28, 961, 498));
}

void TfrMain::BuildOddsPage() {
  // The group box keeps the six kind buttons exclusive among themselves.
  GroupBox2 = new QGroupBox(ToQString("種類"_sjv), tbsOdds);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(8, 4, 480, 44);
  rdbTanfuku = MakeRadio(GroupBox2, "rdbTanfuku", "単複枠"_sjv, QRect(8, 18, 70, 18));
  rdbUmaren = MakeRadio(GroupBox2, "rdbUmaren", "馬連"_sjv, QRect(80, 18, 60, 18));
  rdbUmatan = MakeRadio(GroupBox2, "rdbUmatan", "馬単"_sjv, QRect(142, 18, 60, 18));
  rdbWide = MakeRadio(GroupBox2, "rdbWide", "ワイド"_sjv, QRect(204, 18, 64, 18));
  rdbRenhuku = MakeRadio(GroupBox2, "rdbRenhuku", "３連複"_sjv, QRect(270, 18, 64, 18));
  rdbRentan = MakeRadio(GroupBox2, "rdbRentan", "３連単"_sjv, QRect(336, 18, 64, 18));
  rdbTanfuku->setChecked(true);
  cboTarget = new QComboBox(tbsOdds);
  cboTarget->setObjectName(QStringLiteral("cboTarget"));
  cboTarget->setGeometry(500, 20, 200, 22);
  cboTarget->setFont(FixedPitchFont(12));
  stgTanfuku = MakeGrid(tbsOdds, "stgTanfuku", &card_.stgTanfuku, QRect(8, 56, 483, 420));
  stgWakuren = MakeGrid(tbsOdds, "stgWakuren", &card_.stgWakuren, QRect(502, 56, 413, 195));
  // Lies over the place of the win/place tables. SetOddsTabVisible shows either this grid or those
  // two, so they do not cover each other.
  stgOddsList = MakeGrid(tbsOdds, "stgOddsList", &card_.stgOddsList, QRect(8, 56, 942, 420));
  stgOddsList->hide();
  Label8 = record_ui::MakeLabel(tbsOdds, "Label8", QRect(8, 496, 80, 12));
  Label8->setText(ToQString("オッズ発表日時"_sjv));
  stxtOddsDate = record_ui::MakeLabel(tbsOdds, "stxtOddsDate", QRect(96, 496, 145, 17), {}, 12, true);
  stxtKumi = record_ui::MakeLabel(tbsOdds, "stxtKumi", QRect(472, 496, 473, 17));

  connect(rdbTanfuku, &QRadioButton::clicked, this, [this] { rdbTanfukuClick(); });
  connect(rdbUmaren, &QRadioButton::clicked, this, [this] { rdbUmarenClick(); });
  connect(rdbUmatan, &QRadioButton::clicked, this, [this] { rdbUmatanClick(); });
  connect(rdbWide, &QRadioButton::clicked, this, [this] { rdbWideClick(); });
  connect(rdbRenhuku, &QRadioButton::clicked, this, [this] { rdbRenhukuClick(); });
  connect(rdbRentan, &QRadioButton::clicked, this, [this] { rdbRentanClick(); });
  // activated reports a choice by the user and not a change made by code, so filling the list does
  // not select an axis.
  connect(cboTarget, qOverload<int>(&QComboBox::activated), this, [this](int index) { cboTargetChange(index); });
  connect(stgOddsList, &GridView::currentCellChanged, this,
          [this](int col, int row) { stgOddsListSelectCell(col, row); });
  connect(stgTanfuku, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgTanfukuDblClick(col, row); });
  connect(btnOddsGet, &QPushButton::clicked, this, [this] { btnOddsGetClick(); });
  connect(btnResult, &QPushButton::clicked, this, [this] { btnResultClick(); });
}

// Called from FormCreate and not from the constructor, because the sub-window exists only after
// the card has been placed in it. A card without one gets no activation events from here.
void TfrMain::ConnectActivation() {
  QMdiSubWindow* sub = SubWindowOf(this);
  if (!sub) return;
  connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
    // The signal also comes for minimising and maximising. Comparing the active bit before and
    // after picks out real changes: active to active does nothing.
    const bool was = before & Qt::WindowActive;
    const bool is = now & Qt::WindowActive;
    if (is && !was) FormActivate();
    else if (was && !is) FormDeactivate();
  });
}

// ---- showing the card's data --------------------------------------------------------------------------

void TfrMain::ShowHeader() {
  // SetLabel resets the colour along with the text, so the marks for a changed time or course
  // vanish when the next race has no such change.
  SetLabel(lbl_Date, card_.lbl_Date);
  SetLabel(lbl_RaceNum, card_.lbl_RaceNum);
  SetLabel(lbl_h_time, card_.lbl_h_time, card_.start_time_changed);
  SetLabel(lbl_Crs, card_.lbl_Crs, card_.course_changed);
  SetLabel(lbl_WeBa, card_.lbl_WeBa);
  SetLabel(lbl_RaceName, card_.lbl_RaceName);
  SetLabel(lbl_biko, card_.lbl_biko);
  SetLabel(lbl_ShName, card_.lbl_ShName);
  // Written without SetLabel, which would turn the red text black.
  lbl_Cancel->setText(ToQString(card_.lbl_Cancel));
  lbl_Cancel->setVisible(card_.cancel_shown);
  SetLabel(lbl_cls3f, card_.lbl_cls3f);
  SetLabel(lbl_ave3f, card_.lbl_ave3f);
  SetLabel(lbl_pos, card_.lbl_pos);
  SetLabel(lbl_pace, card_.lbl_pace);
}

// Redraws the grids that show the race. dgrFuku is not among them; ShowCardPages refreshes it.
void TfrMain::ShowGrids() {
  for (GridView* view : {stgUmaList, stgUmaren, stgUmatan1, stgUmatan2, stgRenfuku, stgSubList1, stgSubList2,
                         stgSubList3, stgIdxList, stgCancel, stgChange, stgTanfuku, stgWakuren, stgOddsList}) {
    view->Refresh();
    view->ClearCurrentCell();  // the new race's cells are the user's to choose
  }
}

// Switches the whole odds display. The visible flag comes first, and card_.odds then picks which
// of the overlapping tables appears.
void TfrMain::SetOddsTabVisible(bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{lbl_ave3f, Label8, GroupBox2, rdbTanfuku, rdbUmaren, rdbUmatan,
                                                    rdbWide, rdbRenhuku, rdbRentan, stxtOddsDate, stxtKumi})
    w->setVisible(visible);
  // The win/place tables or the matrix of the other kinds, as the view shown last chose; the axis list for
  // the trio and trifecta only.
  const RaceCard::OddsPage& odds = card_.odds;
  // With visible true and win_place_shown false, the two tables go and the matrix comes; with
  // visible false all three go.
  stgTanfuku->setVisible(visible && odds.win_place_shown);
  stgWakuren->setVisible(visible && odds.win_place_shown);
  stgOddsList->setVisible(visible && !odds.win_place_shown);
  cboTarget->setVisible(visible && odds.cboTarget_visible);
}

// Carries the button states found by the load to the controls. The odds and result buttons are
// left to SetOddsAndResultButtons.
void TfrMain::ApplyLoadedButtons() {
  btnCrsDsp->setEnabled(kCoursePictureBuilt && card_.crs_button_enabled);
  btnVtr->setEnabled(kVideosBuilt && card_.vtr_button_enabled);
  btnPdk->setEnabled(kVideosBuilt && card_.pdk_button_enabled);
  // kUnchanged keeps the present weight; the other values set bold or regular outright.
  if (card_.result_font != ResultButtonFont::kUnchanged) {
    QFont f = btnResult->font();
    f.setBold(card_.result_font == ResultButtonFont::kBold);
    btnResult->setFont(f);
  }
  btnTgtMark->setVisible(card_.tgt_mark_visible);
  btnTgtMark->setEnabled(card_.tgt_mark_enabled);
}

// The one place that sets these two buttons. It stores the wishes in card_ before looking at the
// result window, so later calls can pass them on.
void TfrMain::SetOddsAndResultButtons(bool odds_get, bool result) {
  card_.odds_get_wanted = odds_get;
  card_.result_wanted = result;
  btnOddsGet->setEnabled(odds_get);
  // The button's last step opens the result window.
  btnResult->setEnabled(result && IsWindowClassRegistered(kResultFormName));
}

// ---- the runner grid ---------------------------------------------------------------------------------------

void TfrMain::stgUmaListMouseMove(int col, int row) {
  std::string hint;
  try {
    // The last hint is passed along with the cell, and the answer is compared with it below so
    // that an unchanged text is not written again.
    hint = PastRunHintText(card_.stgUmaList, col, row, uma_list_hint_);
  } catch (const FileError&) {
    hint.clear();  // a hint is no place for an error message; the parts that could be read are gone too
  }
  if (hint == uma_list_hint_) return;
  uma_list_hint_ = hint;
  stgUmaList->setStatusTip(ToQString(hint));
  if (frmTop) frmTop->statusBar()->showMessage(ToQString(hint));
}

void TfrMain::stgUmaListMouseDown(int col, int row, const QPoint& global_pos) {
  // The popup is worked out completely before the menu is touched, so after an error the menu
  // keeps its old captions and does not open.
  PastRunPopup popup;
  try {
    popup = MakePastRunPopup(card_.stgUmaList, col, row, VideoEnabled, jvlink_);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    return;
  }
  // No race key means there is no past run under the pointer, and no menu appears.
  if (popup.race_key.empty()) return;
  pmnPlayVTR->setText(ToQString(popup.play_caption));
  pmnPlayVTR->setEnabled(kVideosBuilt && popup.play_enabled);
  pmnOpnShu->setText(ToQString(popup.open_caption));
  // Opening needs both the popup's consent and a registered card window.
  pmnOpnShu->setEnabled(popup.open_enabled && IsWindowClassRegistered(kRaceCardFormName));
  PopupMenu1->popup(global_pos);
}

void TfrMain::pmnOpnShuClick() {
  // Fills the hand-over variables, which must be done before the new card is created by the next
  // line.
  PrepareOpenCardFromPopup();
  OpenRegisteredWindow(kRaceCardFormName);
}

// Also reached from the win/place table and the training-video grid, which pass a column of the
// runner grid, so the rules for horse, jockey and marks stand in one place.
void TfrMain::stgUmaListDblClick(int col, int row) {
  std::string form;
  try {
    form = PrepareRunnerDoubleClick(card_, col, row, WindowCaption(this), Placement());
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    return;
  }
  OpenFromPage(form);
}

void TfrMain::rbtnPCClick() {
  // The flag is set first because filling the bet panel works from card_.
  card_.bets_from_user_marks = false;
  try {
    // The bets are built again only when the switch reports that this is needed; the panel is
    // redrawn either way.
    if (ApplyMarkSwitch(card_, false)) FillBetPanel(card_, GetCardRaceKey());
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  ShowBetPanel();
}

void TfrMain::rbtnUSClick() {
  // The mirror image of rbtnPCClick, with the user's own marks as the source of the bets.
  card_.bets_from_user_marks = true;
  try {
    if (ApplyMarkSwitch(card_, true)) FillBetPanel(card_, GetCardRaceKey());
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  ShowBetPanel();
}

void TfrMain::btnTgtMarkClick() {
  // Off during the writing so that a second click cannot start another.
  btnTgtMark->setEnabled(false);
  const CardRaceKey key = GetCardRaceKey();
  try {
    // The race's RA record supplies the meeting and day fields, trimmed of padding, which the
    // year, track and race number of the key do not contain.
    const std::string ra = FindRARecord(key.year, key.month_day, key.jyo_cd, key.race_num);
    WriteTargetMarks(key.year, key.jyo_cd, key.race_num, TrimSpaces(GetRAField(ra, "Kaiji")),
                     TrimSpaces(GetRAField(ra, "Nichiji")), TargetMarksFromGrid(card_.stgUmaList, "CPU"));
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  // Enabled again after an error too, so the user can try once more.
  btnTgtMark->setEnabled(true);
}

// ---- the settings dialog's video switches ----------------------------------------------------------------

void TfrMain::ApplyVideoSettings(const VideoButtonStates& states) {
  // A local card has had its video buttons switched off by ShowLocalCard, and a change of settings
  // must not bring them back.
  if (local_card_) return;
  // The new states are kept in card_ as well as on the buttons, because ApplyLoadedButtons sets
  // the buttons from there.
  card_.vtr_button_enabled = states.race_video;
  card_.pdk_button_enabled = states.paddock_video;
  btnVtr->setEnabled(kVideosBuilt && states.race_video);
  btnPdk->setEnabled(kVideosBuilt && states.paddock_video);
  btnCKGet->setEnabled(kVideosBuilt && states.training_video);
}

// ---- reload after a day-wide fetch of the race list ----------------------------------------------------------

bool TfrMain::ReloadAfterDayFetch(bool odds_button, bool cancelled) {
  // Clears the requests left by other windows before the load works out which race to read.
  CardFromRaceList = false;
  CardFromSpecialEntries = false;
  // False means that the card was busy or the load did not complete; the caller's button and
  // cancellation wishes are then not applied.
  if (!LoadRace()) return false;
  const CardRaceKey race = GetCardRaceKey();
  try {
    if (odds_button)
      SetOddsAndResultButtons(GetOddsFinalMark(race.year, race.month_day, race.jyo_cd, race.race_num).empty(),
                              card_.result_wanted);
  } catch (const FileError& e) {
    ShowMessageText(Utf8ToCp932(e.what()));
  }
  btnTgtMark->setVisible(TargetMarkButtonShownAfterFetch(card_.stgUmaList, race.jyo_cd));
  if (cancelled) {
    // Set after the load, which would otherwise overwrite the text, and followed by a redraw of
    // the header.
    card_.cancel_shown = true;
    card_.lbl_Cancel = "<中止>"_sj;
    ShowHeader();
    SetOddsAndResultButtons(false, false);
  }
  return true;
}

// ---- creation -----------------------------------------------------------------------------------------------

void TfrMain::FormCreate() {
  // Off until the first data is in, so that setting the scope button does not refill an empty tab.
  IndexScopeArmed = false;
  // Counted down again in FormClose, which needs the number to know when the last card closes.
  ++OpenCardCount;
  const int number = list_window::NumberWindow(this);
  // Both hidden labels get the same number: one is read for the UI lock, the other for renaming
  // the menu entry.
  lbl_frmID->setText(QString::number(number));
  lbl_Fid->setText(QString::number(number));
  // The global request is copied to the card, since it may change for another window while this
  // card lives on.
  card_.special = CardFromSpecialEntries;
  ConnectActivation();

  pgcMain->setCurrentWidget(tbsMain);
  if (jvlink_) JVLinkVersion = jvlink_->LinkVersion();
  const int version = JVLinkVersionNumber();
  // Each button needs its own minimum link version. With version 400 and videos enabled, the
  // course and race video buttons are on and the paddock button, which needs 430, is off.
  btnCrsDsp->setEnabled(kCoursePictureBuilt && version >= 320);
  btnVtr->setEnabled(kVideosBuilt && version >= 240 && VideoEnabled);
  btnCKGet->setEnabled(kVideosBuilt && version >= 240 && VideoEnabled);
  btnPdk->setEnabled(kVideosBuilt && version >= 430 && VideoEnabled);
  btnGetJkn->setEnabled(kConditionRecordsBuilt);
  btnAllUpd->setEnabled(kSilksFetchBuilt && jvlink_ != nullptr);
  // The load decides about these two; until then both are off.
  SetOddsAndResultButtons(false, false);

  MarkSwitchResetsGrids = false;
  rbtnPC->setChecked(true);
  card_.bets_from_user_marks = false;
  MarkSwitchResetsGrids = true;

  // The grid gets its layout before any data, so an empty card already shows its columns.
  SetupRunnerGrid(card_);
  stgUmaList->Refresh();

  // The last part of creation, shared by the local card, which runs it at once, and the loaded
  // card, which runs it after the load.
  auto finish = [this] {
    // The caption is an input of the button rule, so a loaded card must have its caption set
    // before this runs.
    const std::string caption = WindowCaption(this);
    ApplyTargetButtonRule(card_, caption);
    btnTgtMark->setVisible(card_.tgt_mark_visible);
    SetupSubGrids(card_);
    ShowTrainingVideoTab();
    ShowGrids();
    // The scope button is set between lowering and raising the flag; otherwise its toggled signal
    // would refill the index tab.
    IndexScopeArmed = false;
    rdbAllCrs->setChecked(true);
    IndexScopeArmed = true;
    if (CardFromLocalSearch) {
      // A local card has no odds page and no training videos to offer. A special one keeps its
      // odds and result buttons off, and the rest get the full odds tab.
      tbsOdds->setEnabled(false);
      stgSubList3->hide();
      btnCKGet->hide();
    } else if (card_.special) {
      SetOddsAndResultButtons(false, false);
    } else {
      tbsOdds->setEnabled(true);
      InitOddsTab();
    }
    // A card shown before its creation ran is the active one already: publish it now.
    if (QMdiSubWindow* sub = SubWindowOf(this); sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
      FormActivate();
  };

  if (CardFromLocalSearch) {
    // Remembered in the card for later, when the global flag may have changed. No race is loaded
    // on this path.
    local_card_ = true;
    btnBkw->setEnabled(false);
    btnFrw->setEnabled(false);
    pgcKaiFuku->setCurrentWidget(tbsFuku);
    finish();
    return;
  }
  // The lambda takes finish by value because it can run after FormCreate has returned, if the load
  // has to wait for its turn.
  ReloadRaceWithLock([this, finish] {
    const std::string caption = RaceCardCaption(card_);
    if (card_.special) {
      btnBkw->setEnabled(false);
      btnFrw->setEnabled(false);
      pgcKaiFuku->setCurrentWidget(tbsFuku);
    } else {
      // Track codes below 11 open on the bets page, others on the silks page: "05" gives 5 and the
      // bets, "30" gives 30 and the silks. An unreadable code counts as 0 and opens the bets.
      const int jyo = StrToIntDef(TrimSpaces(GetCardRaceKey().jyo_cd), 0);
      pgcKaiFuku->setCurrentWidget(jyo < 11 ? tbsKaime : tbsFuku);
    }
    // The caption comes before finish, which reads it back from the window.
    SetWindowCaption(this, caption);
    AddWindowMenuItem(this);
    finish();
  });
}

// Shows data already placed in card_ without a load, and takes away what depends on one: suggested
// bets, odds, result, videos and moving to the next race.
void TfrMain::ShowLocalCard(const std::string& caption) {
  ShowHeader();
  ShowGrids();
  ShowCardPages();
  for (QWidget* w : std::initializer_list<QWidget*>{lbl_Umaren, lbl_Umatan1, lbl_Umatan2, lbl_Renfuku, stgUmaren,
                                                    stgUmatan1, stgUmatan2, stgRenfuku, rbtnPC, rbtnUS, GroupBox1})
    w->hide();
  // The bets page has just been emptied, so the silks page is put in front.
  pgcKaiFuku->setCurrentWidget(tbsFuku);
  pgcKaiFuku->show();
  dgrFuku->show();
  btnAllUpd->show();
  SetOddsAndResultButtons(false, false);
  for (QPushButton* b : {btnVtr, btnPdk, btnCrsDsp, btnBkw, btnFrw}) b->setEnabled(false);
  // Hides the controls on the odds page, including the kind buttons and the tables.
  SetOddsTabVisible(false);
  SetWindowCaption(this, caption);
  AddWindowMenuItem(this);
  if (frmTop) {
    frmTop->SetMenuItemEnabled("mnuCsvOut", true);
    frmTop->SetMenuItemEnabled("mnuPdfOut", true);
  }
}

// ---- loading ------------------------------------------------------------------------------------------------

bool TfrMain::RunLoad(const CardRaceKey& key) {
  // The steps common to both ways of loading; the caller must already have marked the window as
  // busy. A cancel from an earlier load is forgotten, in the flag and in the progress object.
  cancel_ = false;
  progress_.ResetCancel();
  // Stays false when the load throws, so an error counts as not completed.
  bool completed = false;
  try {
    completed = kelto::LoadRace(card_, key, progress_, jvlink_).completed;
  } catch (const FileError& e) {
    // The card is drawn in its present state before the message box holds everything up.
    ShowHeader();
    ShowGrids();
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  // From here on a completed, a cancelled and a failed load take the same path, so the screen
  // shows what card_ holds in each case.
  ShowTrainingVideoTab();
  ShowHeader();
  ShowGrids();
  ShowCardPages();
  ShowBetPanel();
  SetOddsTabVisible(card_.odds_tab_visible);
  // The odds tab is set up only from a complete race, and not for special entries.
  if (completed && !card_.special) {
    try {
      InitOddsTab();
    } catch (const FileError& e) {
      ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    }
  }
  // Comes after the odds tab, and sets the buttons from the states the load left in card_.
  ApplyLoadedButtons();
  // Without a date there is no race to export, so the CSV and PDF menu items go off.
  const bool has_date = !TrimSpaces(card_.lbl_Date).empty();
  if (frmTop) {
    frmTop->SetMenuItemEnabled("mnuCsvOut", has_date);
    frmTop->SetMenuItemEnabled("mnuPdfOut", has_date);
  }
  // Puts the scope back to all tracks for the new race, without the refill a user's switch would
  // cause.
  IndexScopeArmed = false;
  rdbAllCrs->setChecked(true);
  IndexScopeArmed = true;
  return completed;
}

bool TfrMain::LoadRace() {
  // Refuses instead of waiting: if this card has a load pending or another card is filling the
  // shared table, the caller gets false and nothing has changed.
  if (load_pending_ || RaceCardFillBusy()) return false;
  BusyGuard busy(this);
  if (!busy.entered()) return false;
  // The key is resolved after the guard has been entered, right before it is used.
  return RunLoad(ResolveLoadKey(card_));
}

void TfrMain::ReloadRaceWithLock(std::function<void()> after) {
  // A request made while the card is busy is dropped together with its callback.
  if (load_pending_ || IsWindowBusy(this)) return;
  // The hand-over variables are read now: they may change before a waiting load gets its turn.
  const CardRaceKey key = ResolveLoadKey(card_);
  // The old race's header is cleared at once, so it does not stay on screen while the load waits.
  ClearRaceHeader(card_);
  ShowHeader();
  prgExec->setValue(0);
  RunLockedLoad(key, std::move(after));
}

void TfrMain::RunLockedLoad(const CardRaceKey& key, std::function<void()> after) {
  // Set before the busy test, so that clicks on this card are refused during the wait as well as
  // during the load.
  load_pending_ = true;
  if (RaceCardFillBusy()) {
    // Another card fills the shared runner table: try again once its load has returned.
    QTimer::singleShot(kRetryMs, this, [this, key, after = std::move(after)]() mutable {
      // Lowered for a moment only; the call below raises it again as its first step.
      load_pending_ = false;
      RunLockedLoad(key, std::move(after));
    });
    return;
  }
  bool completed = false;
  {
    // The guard and the picker lock end with this block, so the steps after it run with the window
    // no longer marked as busy.
    BusyGuard busy(this);
    RaceListPickLock pick_lock;
    stgUmaList->setEnabled(false);
    // The grids are hidden so that half-filled rows are not seen while the load runs.
    for (QWidget* w : std::initializer_list<QWidget*>{
             stgUmaList, stgUmaren, stgUmatan1, stgUmatan2, stgRenfuku, lbl_Umaren, lbl_Umatan1, lbl_Umatan2,
             lbl_Renfuku, rbtnPC, rbtnUS, GroupBox1, pgcKaiFuku, dgrFuku, btnAllUpd, stgSubList1, stgSubList2,
             stgSubList3, stgIdxList})
      w->hide();
    // Lets the hiding appear on screen before the load begins.
    progress_.Pump();
    SetOddsAndResultButtons(false, false);
    btnVtr->setEnabled(false);

    completed = RunLoad(key);
  }
  // The grid and the race list come back whether the load completed, failed or was cancelled.
  stgUmaList->setEnabled(true);
  stgUmaList->show();
  // A first setting; the race's stored state replaces it further down if it can be read.
  SetOddsAndResultButtons(card_.odds_get_wanted, true);
  for (QWidget* w : std::initializer_list<QWidget*>{pgcKaiFuku, dgrFuku, btnAllUpd, stgSubList1, stgSubList2,
                                                    stgSubList3, stgIdxList})
    w->show();
  // Suggested bets need a start time and drawn brackets. Copy takes two characters from position
  // 1, so "--：--" gives "--" and leaves them hidden; in that case PDF export goes off too.
  if (Copy(card_.lbl_h_time, 1, 2) != "--" && !card_.odds.hidden) {
    for (QWidget* w : std::initializer_list<QWidget*>{stgUmaren, stgUmatan1, stgUmatan2, stgRenfuku, lbl_Umaren,
                                                      lbl_Umatan1, lbl_Umatan2, lbl_Renfuku, rbtnPC, rbtnUS,
                                                      GroupBox1})
      w->show();
  } else if (frmTop) {
    frmTop->SetMenuItemEnabled("mnuPdfOut", false);
  }
  try {
    const CardRaceKey race = GetCardRaceKey();
    const std::string data_kubun = GetRaceDataKubun(race.year, race.month_day, race.jyo_cd, race.race_num);
    // The final word on the odds and result buttons, worked out from the update mode, the track,
    // the race's data state and the final mark of its odds.
    const CardButtons buttons = CardButtonsForRace(UpdateMode, race.jyo_cd, data_kubun,
                                                   GetOddsFinalMark(race.year, race.month_day, race.jyo_cd,
                                                                    race.race_num));
    SetOddsAndResultButtons(buttons.odds_get, buttons.result);
    // A data state of "9" marks a cancelled race; any other clears the text, so a mark from the
    // previous race does not remain.
    card_.cancel_shown = data_kubun == "9";
    card_.lbl_Cancel = card_.cancel_shown ? "<中止>"_sj : std::string();
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
  }
  ShowHeader();
  ShowGrids();
  // Lowered before the callback, which would otherwise find the card still waiting and have its
  // own requests refused.
  load_pending_ = false;
  // A card that is being closed does nothing more: it closes as soon as this handler has returned.
  if (cancel_) return;
  (void)completed;
  // Runs after a failed load as well, since the window still needs its caption, its menu entry and
  // working buttons.
  if (after) after();
}

// ---- next and previous race ---------------------------------------------------------------------------------

void TfrMain::btnFrwClick() { MoveToAdjacentRace(true); }
void TfrMain::btnBkwClick() { MoveToAdjacentRace(false); }

// Finds the neighbouring race, writes it to the hand-over variables and reloads this same window,
// which keeps its menu entry.
void TfrMain::MoveToAdjacentRace(bool next) {
  if (load_pending_ || IsWindowBusy(this)) return;
  // Read now and carried to the callback; -1 stands for a label without a number.
  const int tag = StrToIntDef(FromQString(lbl_Fid->text()), -1);
  const CardRaceKey race = GetCardRaceKey();
  std::string adjacent;
  try {
    adjacent = GetAdjacentRaceKey(race.year, race.month_day, race.jyo_cd, race.race_num, next, true);
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, this);
    return;
  }
  // There is no further race in this direction: the card stays as it is and its buttons remain
  // enabled.
  if (adjacent.empty()) return;
  // Off until the callback at the end, so that a second step cannot start from a half-loaded race.
  btnBkw->setEnabled(false);
  btnFrw->setEnabled(false);
  btnGetJkn->setEnabled(false);
  CardFromRaceList = false;
  CardFromSpecialEntries = false;
  // The key is cut by position, counted from 1: characters 1 to 8 are the date, 9 and 10 the
  // track, 11 and 12 the race number. These must be set before ReloadRaceWithLock, which resolves
  // the key at once.
  GotoCardDate = Copy(adjacent, 1, 8);
  GotoCardJyoCD = Copy(adjacent, 9, 2);
  GotoCardRaceNum = Copy(adjacent, 11, 2);
  Grid& g = card_.stgUmaList;
  // Blanks the runners and starts below the fixed rows, so the headings stay.
  for (int r = g.fixed_rows; r < g.row_count(); ++r)
    for (int c = 0; c < g.col_count(); ++c) g.SetCell(c, r, "");
  stgUmaList->Refresh();
  rdbTanfuku->setChecked(true);

  ReloadRaceWithLock([this, tag] {
    const std::string caption = RaceCardCaption(card_);
    SetWindowCaption(this, caption);
    RenameWindowMenuItem(tag, caption);
    // Columns 13 to 19 are blanked for the new race and the page's bar goes back to 0, so figures
    // from the race before are not taken for this one's.
    Grid& list2 = card_.stgSubList2;
    for (int r = 1; r < list2.row_count(); ++r)
      for (int c = 13; c <= 19; ++c) list2.SetCell(c, r, "");
    prgKyori->setValue(0);
    ClearTrainingVideos(card_.stgSubList3);
    stgSubList2->Refresh();
    stgSubList3->Refresh();
    btnBkw->setEnabled(true);
    btnFrw->setEnabled(true);
    btnGetJkn->setEnabled(kConditionRecordsBuilt);
  });
}

// ---- activation and closing -------------------------------------------------------------------------------

void TfrMain::FormActivate() {
  // Makes this card the one that other parts of the program, such as the export, work on.
  PublishAsActiveCard(card_);
  SetExportItems(true, true);
}

void TfrMain::FormDeactivate() {
  // Another card may have published itself already: only this card's entry is withdrawn.
  if (ActiveCard.stgUmaList != &card_.stgUmaList) return;
  // The entry points into card_, so it must not outlast the card; the export items go off with it.
  ActiveCard = ActiveCardRefs{};
  SetExportItems(false, false);
}

void TfrMain::btnCloseClick() { CloseWindow(this); }

void TfrMain::closeEvent(QCloseEvent* event) {
  // A close during work is put off, and nothing has been cleared at that point.
  if (DeferCloseIfBusy(this, event)) return;
  if (load_pending_) {
    // A load waiting for its turn is dropped with the window.
    load_pending_ = false;
  }
  // Empties the cells, headings included, of the card's main grids; the window is going away, so
  // no layout has to survive.
  for (Grid* g : {&card_.stgUmaList, &card_.stgSubList1, &card_.stgSubList2, &card_.stgSubList3,
                  &card_.stgUmaren, &card_.stgUmatan1, &card_.stgUmatan2, &card_.stgTanfuku, &card_.stgWakuren,
                  &card_.stgOddsList, &card_.stg_Kumi, &card_.stg_Kumi2})
    for (int r = 0; r < g->row_count(); ++r)
      for (int c = 0; c < g->col_count(); ++c) g->SetCell(c, r, "");
  EnableUIByCaption("", true);
  event->accept();
  FormClose();
}

void TfrMain::FormClose() {
  // Reached from the close event and again from the destructor. Without this test the card would
  // be counted down twice.
  if (closed_) return;
  closed_ = true;
  FormDeactivate();
  // A newer card may hold this place by now, and then it must stay.
  if (last_created_card == this) last_created_card = nullptr;
  if (OpenCardCount > 0) --OpenCardCount;
  // With the last card gone there is nothing to export. The count is also kept from falling below
  // zero.
  if (OpenCardCount <= 0) {
    OpenCardCount = 0;
    if (frmTop) {
      frmTop->SetMenuItemEnabled("mnuCsvOut", false);
      frmTop->SetMenuItemEnabled("mnuPdfOut", false);
    }
  }
}

// ---- registration -------------------------------------------------------------------------------------------

void RegisterRaceCardWindow(JVLink* jvlink) {
  RegisterRaceCardCsvExport();
  // The factory keeps the pointer, so the JV-Link object has to outlive the registration; a null
  // pointer is allowed and leaves the card without fetching and videos.
  RegisterWindowClass(std::string(kRaceCardFormName), [jvlink](QWidget* owner) -> QWidget* {
    auto* card = new TfrMain(jvlink);
    if (QMdiSubWindow* sub = CreateMdiChild(card, "frMain")) {
      sub->setGeometry(5, 5, kCardWidth, kCardHeight);
      sub->show();
    } else {
      // A card without an MDI frame has no sub-window to delete it, so it deletes itself when
      // closed.
      card->setAttribute(Qt::WA_DeleteOnClose);
      card->move(5, 5);
      card->show();
    }
    if (owner) SetWindowOwner(card, owner);
    // FormCreate may show messages and process events, during which the user can close the card.
    // The guarded pointer then returns null instead of a deleted window.
    QPointer<TfrMain> alive(card);
    // Runs after the window has been shown, because it connects to the sub-window and checks
    // whether that is already active.
    card->FormCreate();
    return alive.data();
  });
}

void RegisterRaceCardWindow(JVLink& jvlink) { RegisterRaceCardWindow(&jvlink); }

// Collects the open cards that a fetch for this race has to reload. The pointers still belong to
// their windows, so the list is good only while those stay open.
std::vector<TfrMain*> OpenCardsOfRace(const CardRaceKey& race) {
  std::vector<TfrMain*> cards;
  if (!frmTop) return cards;
  for (QWidget* child : frmTop->ChildWindows()) {
    // Child windows of other kinds give null here and are skipped.
    auto* card = qobject_cast<TfrMain*>(child);
    if (!card) continue;
    const RaceCard& c = card->card();
    // The match is made from the caption and the texts shown in the header, not from a stored key.
    if (CardIsReloadedForRace(WindowCaption(card), c.lbl_Date, c.lbl_RaceNum, c.lbl_h_time, race))
      cards.push_back(card);
  }
  return cards;
}

}  // namespace kelto
