#pragma once
// TfrRcSel: the race list window "レース一覧". Binds RaceList (racecard/race_list.h) to its widgets: the date
// picker, the two pages 出馬表 and 特別登録 with their grids, the buttons along the top and the video popup.
//
// An MDI child that exists at most once: the registry's "TfrRcSel" brings the open one to the front or
// creates it. It is kept out of the 表示 window list; while it exists RaceListOpen is set and the main
// menu item "レース一覧(&R)" carries a check mark. It answers ProgramNotice::kRaceListRefresh with
// RefreshLists, and hands itself to the race-date list as RaceDatePicker.
//
// A double-click or Enter on a race asks the registry for the race card (kRaceCardFormName) with
// CardFromRaceList / CardFromSpecialEntries set; the card reads the race through RaceListSelectedRace.
// While no race card is registered nothing happens.
#include <QWidget>
#include <string>

#include "acquire/realtime_fetch.h"
#include "platform/base/progress.h"
#include "racecard/race_date_list.h"
#include "racecard/race_list.h"

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace kelto {

class GridView;

class TfrRcSel : public QWidget, public RaceDatePickerTarget {
  Q_OBJECT

 public:
  // FormCreate: numbers the window, sets RaceListOpen, today's date, the grids, and refreshes the lists.
  explicit TfrRcSel(QWidget* parent = nullptr);
  ~TfrRcSel() override;

  RaceList& logic() { return logic_; }
  const RaceList& logic() const { return logic_; }

  // Refills both grids for the picked date and shows them with the caption and the buttons. A store file
  // that cannot be read is shown in a message box; what was filled stays.
  void RefreshLists(std::string& pending);
  void RefreshLists();

  // Handlers (the controls call them; tests and other windows may too).
  void dtpRcDateChange();
  void pgcRcSelChange();
  void OpenRaceCard(RaceListPage kind);
  void btnDListClick();
  // The video popup for a data row of the race grid at a screen position.
  void ShowVideoPopup(int row, const QPoint& global_pos);
  void pmnPlayVTRClick();
  void pmnPlayPDKClick();
  // "印": the day marks of the picked date into the TARGET mark files; "中止" stops them after the race in
  // hand. The other windows and the main menus are locked while it runs.
  void btnTGMarkClick();
  void MakeDayTargetMarks();
  void btnCancelClick();
  // The day-wide fetches of the picked date through the main window's data control (nothing without
  // one): "開催情報取得", "オッズ一括", "結果一括" (racecard/day_fetch.h), reloading the open race cards of
  // each race; the other windows and the main menus are locked meanwhile. "WIN5" opens the WIN5 window
  // ("TfrWinF") owned by the list, which stays disabled until that window closes.
  void btnDataGetClick();
  void btnOddsBchClick();
  void btnRstBchClick();
  void BatchFetchOddsOrResults(bool results);
  void btnWin5Click();
  bool batch_cancelled() const { return batch_cancel_; }

  // RaceDatePickerTarget.
  DateTime PickedDate() const override;
  void PickDate(const DateTime& date) override;

  QDateEdit* dtpRcDate = nullptr;
  QTabWidget* pgcRcSel = nullptr;
  QWidget* tbsShutu = nullptr;
  QWidget* tbsToroku = nullptr;
  GridView* stgRcList = nullptr;
  GridView* stgTkList = nullptr;
  QPushButton* btnDList = nullptr;
  QPushButton* btnWin5 = nullptr;
  QPushButton* btnRstBch = nullptr;
  QPushButton* btnOddsBch = nullptr;
  QPushButton* btnDataGet = nullptr;
  QPushButton* btnTGMark = nullptr;
  QPushButton* btnCancel = nullptr;
  QProgressBar* prgRcSel = nullptr;
  QLabel* lbl_frmID = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* pmnPlayVTR = nullptr;
  QAction* pmnPlayPDK = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ShowLists();
  void ApplyButtons();
  void KeepCurrentRows();
  void ConnectDayFetches();
  // Around "印", "オッズ一括" and "結果一括": "中止" in place of the batch buttons, the picker, the grid,
  // "WIN5" and "ﾘｽﾄ" off; and back (WIN5 by the list's marks).
  void BeginCancellableBatch(Progress& progress);
  void EndCancellableBatch();
  RealtimeFetch MakeFetch(JVLink& jvlink);
  template <typename F>
  void Guarded(F&& handler);

  RaceList logic_;
  bool batch_cancel_ = false;  // the day-wide batches' cancel flag ("中止")
  bool closed_ = false;
};

// Brings the open race list to the front, or creates it (an MDI child of the main window; a top-level
// window when there is no main window). Returns the window.
TfrRcSel* OpenRaceListWindow();
// The open race list window; nullptr when there is none.
TfrRcSel* RaceListWindow();

// Registers "TfrRcSel" (the race list) and "TfrmDtList" (the race-date list, modal) in the window registry.
void RegisterRaceListWindows();

}  // namespace kelto
