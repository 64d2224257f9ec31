#pragma once
// TfrMain: the race card, one MDI child per race ("出馬表 - 2023.05.28 東京11R ..."). Binds RaceCard
// (racecard/race_card.h) to its widgets: the header labels and buttons, the page 出馬表 with the runner
// grid, the bets / silks panel beside it and the pace labels under it, and the pages 血統, 各成績, 調教映像,
// 変更情報, 指数 and オッズ (their contents come from their own fills).
//
// Opened through the registry name "frmMain" after the hand-over variables are set (the race list's row,
// OpenCardByKey, GotoCardDate); the window itself is named "frMain". While a card loads it is busy
// (platform/ui/busy_window.h): a close request cancels the load and the card closes once the load has
// returned; ↑, ↓ and a second load are ignored meanwhile. Only one card fills the shared runner table at
// a time: a card whose load would overlap another card's waits for it. A missing RA, TK or SE file stops
// the load with a message; the race list's picker and grid and the card's grid are given back whatever
// happens.
//
// "レース結果" stays disabled while the result window is not registered; the card keeps the buttons' wanted state
// in RaceCard. "VTR" and "ﾊﾟﾄﾞｯｸ" play through the data control, "ｺｰｽ" opens the course window (TfrCrsDsp,
// racecard/ui/course_window.h), the past-run popup is the list windows' race-video popup, and the page 調教映像
// asks for the race day's training videos (racecard/training_videos.h).
//
// While a card is active its grid and header labels are published in ActiveCard and the three export
// items of the main menu are enabled; deactivating the card, or closing it, withdraws them.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/realtime_fetch.h"
#include "acquire/video_settings.h"
#include "platform/ui/progress.h"
#include "platform/ui/race_video_target.h"
#include "racecard/card_interaction.h"
#include "racecard/race_card.h"

class QAbstractButton;
class QAction;
class QMenu;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kelto {

class GridView;
class JVLink;

class TfrMain : public QWidget, public RaceVideoPollTarget {
  Q_OBJECT

 public:
  // `jvlink` may be null (no video buttons then).
  explicit TfrMain(JVLink* jvlink, QWidget* parent = nullptr);
  ~TfrMain() override;

  // Creation, once the window sits in its frame: numbers the window, sets up its grids, loads the race the
  // hand-over variables name, then sets the caption and adds the window to the 表示 menu.
  void FormCreate();

  RaceCard& card() { return card_; }
  const RaceCard& card() const { return card_; }

  // Reloads the card's own race (callers clear CardFromRaceList / CardFromSpecialEntries first). False
  // when the card is busy, another card fills the shared table, the load was cancelled or failed.
  bool LoadRace();
  // The load with the card hidden and the race list's picker and grid disabled; `after` runs once the load
  // has returned (at once, or later when another card's fill had to be waited for).
  void ReloadRaceWithLock(std::function<void()> after = {});
  // The race the card shows.
  CardRaceKey GetCardRaceKey() const { return kelto::GetCardRaceKey(card_); }

  // Handlers.
  void btnFrwClick();  // ↓ the next race of the day
  void btnBkwClick();  // ↑ the previous race of the day
  void btnCloseClick();
  void FormActivate();
  void FormDeactivate();
  // The runner grid: the past-run hint (shown in the main window's status bar), the popup on a past run,
  // the windows a double-click opens (through the registry; the user-mark dialog directly), the PC / US
  // mark switch and the "TG馬印" button.
  void stgUmaListMouseMove(int col, int row);
  void stgUmaListMouseDown(int col, int row, const QPoint& global_pos);
  void stgUmaListDblClick(int col, int row);
  void pmnOpnShuClick();
  void pmnPlayVTRClick();
  // Videos and the course picture: the header buttons and the page 調教映像.
  void btnVtrClick();
  void btnPdkClick();
  void btnCrsDspClick();
  void btnCKGetClick();
  void stgSubList3DblClick(int col, int row);
  void stgSubList3MouseDown(int col, int row, const QPoint& global_pos);
  void pmnPlayCHVTRClick();
  // A day-wide fetch of the race list has stored new data for the card's race: reloads the card (the list
  // flags cleared), sets the odds button by the race's final-odds mark when `odds_button` is set, shows the
  // TARGET mark button by the first runner and the course, and shows "<中止>" with the odds and result
  // buttons off when `cancelled`. False when the card was busy and did not reload.
  bool ReloadAfterDayFetch(bool odds_button, bool cancelled);
  void rbtnPCClick();
  void rbtnUSClick();
  void btnTgtMarkClick();
  // The odds page and the bet panel: "オッズ更新" (real-time odds, a new evaluation, the cancellation
  // check), "レース結果" (real-time result, then the result window), the kind radios, the axis list, the
  // description of a selected odds cell and the double-click on the win/place table.
  void btnOddsGetClick();
  void btnResultClick();
  void rdbTanfukuClick();
  void rdbUmarenClick();
  void rdbUmatanClick();
  void rdbWideClick();
  void rdbRenhukuClick();
  void rdbRentanClick();
  void cboTargetChange(int index);
  void stgOddsListSelectCell(int col, int row);
  void stgTanfukuDblClick(int col, int row);
  // The runner grid's hint text now (CP932).
  const std::string& UmaListHint() const { return uma_list_hint_; }

  // The card's other pages (racecard/ui/race_card_pages.cpp).
  // Silks panel: "一括取得" has the data control draw every runner's silks (the card is busy meanwhile and
  // its buttons and the race list are locked; each button gets its state back); a double-click on a
  // picture or name opens the horse.
  void btnAllUpdClick();
  void dgrFukuDblClick(int col, int row);
  // 血統: the full name as hint, double-clicks to the horse, jockey, breeding, owner and breeder windows
  // and the user-mark dialog.
  void stgSubList1MouseMove(int col, int row);
  void stgSubList1DblClick(int col, int row);
  // 各成績: "成績取得" counts every runner's records (the card busy, the other windows locked).
  void btnGetJknClick();
  void stgSubList2DblClick(int col, int row);
  // 変更情報.
  void stgCancelDblClick(int col, int row);
  void stgChangeDblClick(int col, int row);
  // 指数: the scope radios refill the page (only while IndexScopeArmed); a heading double-click sorts.
  void rdbAllCrsClick();
  void rdbTgtCrsClick();
  void RefillIndexTab(std::string_view scope);
  void SortIndexList(int col);
  void stgIdxListDblClick(int col, int row);
  // The hint of the pedigree page now (CP932).
  const std::string& SubList1Hint() const { return sub_list1_hint_; }

  // After the user-built local card has filled card(): shows it, disables the odds, result, video,
  // paddock and course buttons, hides the odds page and the suggested bets for good, sets `caption` and
  // adds the card to the 表示 menu.
  void ShowLocalCard(const std::string& caption);

  // True while a load runs or waits for its turn.
  bool LoadPending() const { return load_pending_; }

  // RaceVideoPollTarget.
  std::string PollDateLabel() const override { return card_.lbl_Date; }
  std::string PollRaceLabel() const override { return card_.lbl_RaceNum; }
  std::string PollStartTimeLabel() const override { return card_.lbl_h_time; }
  QAbstractButton* RaceVideoButton() override;
  QAbstractButton* PaddockVideoButton() override;

  // ---- controls ----
  QLabel* lbl_Date = nullptr;
  QLabel* lbl_RaceNum = nullptr;
  QLabel* lbl_h_time = nullptr;
  QLabel* lbl_Crs = nullptr;
  QLabel* lbl_WeBa = nullptr;
  QLabel* lbl_RaceName = nullptr;
  QLabel* lbl_biko = nullptr;
  QLabel* lbl_ShName = nullptr;
  QLabel* lbl_Cancel = nullptr;
  QLabel* lbl_cls3f = nullptr;
  QLabel* lbl_ave3f = nullptr;
  QLabel* lbl_pos = nullptr;
  QLabel* lbl_pace = nullptr;
  QLabel* lbl_frmID = nullptr;
  QLabel* lbl_Fid = nullptr;
  QProgressBar* prgExec = nullptr;
  QTabWidget* pgcMain = nullptr;
  QWidget* tbsMain = nullptr;
  QWidget* tbsSub1 = nullptr;
  QWidget* tbsKyori = nullptr;
  QWidget* tbsChokyo = nullptr;
  QWidget* tbsChange = nullptr;
  QWidget* tbsIdx = nullptr;
  QWidget* tbsOdds = nullptr;
  GridView* stgUmaList = nullptr;
  QTabWidget* pgcKaiFuku = nullptr;
  QWidget* tbsKaime = nullptr;
  QWidget* tbsFuku = nullptr;
  GridView* stgUmaren = nullptr;
  GridView* stgUmatan1 = nullptr;
  GridView* stgUmatan2 = nullptr;
  GridView* stgRenfuku = nullptr;
  QLabel* lbl_Umaren = nullptr;
  QLabel* lbl_Umatan1 = nullptr;
  QLabel* lbl_Umatan2 = nullptr;
  QLabel* lbl_Renfuku = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* rbtnPC = nullptr;
  QRadioButton* rbtnUS = nullptr;
  GridView* dgrFuku = nullptr;
  QPushButton* btnAllUpd = nullptr;
  GridView* stgSubList1 = nullptr;
  GridView* stgSubList2 = nullptr;
  GridView* stgSubList3 = nullptr;
  GridView* stgIdxList = nullptr;
  GridView* stgCancel = nullptr;
  GridView* stgChange = nullptr;
  QProgressBar* prgKyori = nullptr;
  QRadioButton* rdbAllCrs = nullptr;
  QRadioButton* rdbTgtCrs = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QRadioButton* rdbTanfuku = nullptr;
  QRadioButton* rdbUmaren = nullptr;
  QRadioButton* rdbUmatan = nullptr;
  QRadioButton* rdbWide = nullptr;
  QRadioButton* rdbRenhuku = nullptr;
  QRadioButton* rdbRentan = nullptr;
  QComboBox* cboTarget = nullptr;
  GridView* stgTanfuku = nullptr;
  GridView* stgWakuren = nullptr;
  GridView* stgOddsList = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* stxtOddsDate = nullptr;
  QLabel* stxtKumi = nullptr;
  QPushButton* btnVtr = nullptr;
  QPushButton* btnPdk = nullptr;
  QPushButton* btnCrsDsp = nullptr;
  QPushButton* btnCKGet = nullptr;
  QPushButton* btnOddsGet = nullptr;
  QPushButton* btnResult = nullptr;
  QPushButton* btnBkw = nullptr;
  QPushButton* btnFrw = nullptr;
  QPushButton* btnGetJkn = nullptr;
  QPushButton* btnTgtMark = nullptr;
  QPushButton* btnClose = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* pmnPlayVTR = nullptr;
  QAction* pmnOpnShu = nullptr;
  // 変更情報 and 指数.
  QLabel* lbl_Ch_HTime = nullptr;
  QLabel* lblBfTime = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* lblAfTime = nullptr;
  QLabel* lbl_Ch_Crs = nullptr;
  QLabel* lblBfCrs = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblAfCrs = nullptr;
  QLabel* lbl_Ch_Cancel = nullptr;
  QLabel* lbl_Ch_Jky = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* lbl_SrCol = nullptr;
  QLabel* lbl_SrAsc = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* pmnPlayCHVTR = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildMainPage();
  void BuildSubPages();
  void BuildOddsPage();
  void BuildVideoControls();
  void ShowTrainingVideoTab();
  // The settings dialog turned the videos on or off (ProgramNotice::kVideoSettingsChanged).
  void ApplyVideoSettings(const VideoButtonStates& states);
  void ShowMessageText(const std::string& message);
  void ConnectActivation();
  void ShowHeader();
  void ShowGrids();
  void SetOddsTabVisible(bool visible);
  void ApplyLoadedButtons();
  void SetOddsAndResultButtons(bool odds_get, bool result);
  // The odds page's and the bet panel's widgets from the card's state.
  void InitOddsTab();
  void ShowOddsPage();
  void ShowBetPanel();
  void ChooseOddsKind(std::string_view kind);
  // The real-time fetch through this card's data control; nullopt without one.
  std::optional<RealtimeFetch> MakeRealtimeFetch();
  // One load of `key` with its window duties (messages, menu items); false when it did not complete.
  bool RunLoad(const CardRaceKey& key);
  void RunLockedLoad(const CardRaceKey& key, std::function<void()> after);
  void MoveToAdjacentRace(bool next);
  void FormClose();
  // The other pages: controls and signals once, their data after every load.
  void BuildCardPages();
  void BuildSilksPanel();
  void BuildPedigreePage();
  void BuildConditionRecordsPage();
  void BuildChangesPage();
  void BuildIndexPage();
  void ShowCardPages();
  void ShowChangesPage();
  void ShowIndexSortState();
  CardPlacement Placement() const;
  // Opens what a page's double-click prepared: the user-mark dialog here, any other window through the
  // registry; the silks panel is repainted after a horse window.
  void OpenFromPage(const std::string& form);

  RaceCard card_;
  JVLink* jvlink_;
  QtProgress progress_;
  bool cancel_ = false;        // set by a close request while loading
  bool load_pending_ = false;  // a locked load runs or waits for its turn
  bool closed_ = false;        // FormClose has run
  bool local_card_ = false;    // the user-built local graded card: no videos, whatever the settings say
  std::string uma_list_hint_;
  std::string sub_list1_hint_;
};

// The card created last (frMain); nullptr when it has been closed.
TfrMain* LastCreatedRaceCard();

// Registers the race card under "frmMain" (kRaceCardFormName): the opener creates the card in the main
// window's area (a top-level window without one) with `owner` as its owner and runs FormCreate.
// Also registers the race-card CSV export ("RaceCardCsvExport").
void RegisterRaceCardWindow(JVLink& jvlink);
void RegisterRaceCardWindow(JVLink* jvlink);

// The open race cards the day-wide and WIN5 fetches reload for `race` (CardIsReloadedForRace), in window
// order; none without a main window.
std::vector<TfrMain*> OpenCardsOfRace(const CardRaceKey& race);

}  // namespace kelto
