#pragma once
// TfrShkMain: the back-test window "予想結果の集計". Binds BacktestWindow (export/backtest_results.h) and
// RunBacktest (export/backtest.h) to the criteria controls, the run buttons, the totals fields and the
// eight result grids on their tabs.
//
// An MDI child created anew by every click on its menu item (registry name "TfrShkMain"). A run locks the
// main menus and every other window and disables the window's own inputs; only 中止 reacts while it runs.
// Closing the window during a run cancels the run and closes the window once the loop has returned. A
// double-click on a race name opens the race's result window and a right click hands the row's race to the
// race-video popup shared by the list windows (RaceVideoPopupHook); the windows it opens are owned by it.
// CSV出力 writes the active tab as CSV (the file chosen through the export save dialog).
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "export/backtest_results.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kelto {

class GridView;

class TfrShkMain : public QWidget {
  Q_OBJECT

 public:
  // FormCreate: numbers the window, builds the controls with their defaults (dates today).
  explicit TfrShkMain(QWidget* parent = nullptr);
  ~TfrShkMain() override;

  BacktestWindow& logic() { return logic_; }

  // The criteria the controls hold now.
  BacktestCriteria Criteria() const;

  // Handlers (the controls call them; tests may too).
  void btnStartClick();
  void btnCancelClick();
  void btnExitClick();
  void btnCdRstClick();
  void btnCSVOutClick();
  void SortByColumn(BacktestTab tab, int col);
  void stgShuRResDblClick(int col, int row);
  void stgShuRResMouseDown(int col, int row, const QPoint& global_pos);
  bool IsRunning() const { return running_; }
  // Tests: called once per pump of a run (after the window's own work), so a test can act mid-run.
  void SetRunPumpHookForTests(std::function<void()> hook) { pump_hook_ = std::move(hook); }

  QDateEdit* dtpFromDate = nullptr;
  QDateEdit* dtpToDate = nullptr;
  QComboBox* cboCrs = nullptr;
  QComboBox *cboFrRcN = nullptr, *cboToRcN = nullptr, *cboFrShu = nullptr, *cboToShu = nullptr;
  QComboBox *cboMthFr = nullptr, *cboMthTo = nullptr;
  QComboBox *cboFrom = nullptr, *cboTo = nullptr;
  // レース条件: class then age boxes, in the order of the table of conditions.
  QCheckBox *chkShinba = nullptr, *chkMisyori = nullptr, *chk500 = nullptr, *chk1000 = nullptr,
            *chk1600 = nullptr, *chkOpen = nullptr, *chkG3 = nullptr, *chkG2 = nullptr, *chkG1 = nullptr,
            *chkOtherGraded = nullptr, *chkAge2 = nullptr, *chkAge3 = nullptr, *chkAge3Up = nullptr,
            *chkAge4Up = nullptr;
  QCheckBox *chkTurf = nullptr, *chkDirt = nullptr, *chkJump = nullptr;
  QCheckBox *chkRyo = nullptr, *chkYaya = nullptr, *chkOmo = nullptr, *chkFuryo = nullptr;
  QCheckBox *chkSexOpen = nullptr, *chkSexCF = nullptr, *chkSexF = nullptr, *chkSexCG = nullptr;
  QCheckBox *chkWtAge = nullptr, *chkWtFixed = nullptr, *chkWtAllow = nullptr, *chkWtHandi = nullptr;
  QRadioButton *rbtnTansho = nullptr, *rbtnUmaRen = nullptr, *rbtnUmaTan = nullptr, *rbtnRenfuku = nullptr;
  QRadioButton *rbtnCPU = nullptr, *rbtnUSR = nullptr;
  QLineEdit* edtRcName = nullptr;
  QCheckBox* chkTgtMrk = nullptr;
  QPushButton *btnStart = nullptr, *btnCancel = nullptr, *btnExit = nullptr, *btnCdRst = nullptr,
              *btnCSVOut = nullptr;
  QLabel* stxtExec = nullptr;
  // Totals: レース数, 予想数, 的中数, ◎ rate, 的中率, 購入, 払戻, 最高配当, 回収率.
  QLabel *stxtRaces = nullptr, *stxtPredicted = nullptr, *stxtHits = nullptr, *stxtAxisRate = nullptr,
         *stxtHitRate = nullptr, *stxtStake = nullptr, *stxtPayout = nullptr, *stxtTopPayout = nullptr,
         *stxtReturnRate = nullptr;
  QLabel* lbl_rate = nullptr;
  QLabel* lbl_frmID = nullptr;
  QTabWidget* pgcList = nullptr;
  // stgShuRRes, stgShuDRes, stgShuYRes, stgShuMRes, stgShuCRes, stgShuLRes, stgShuKRes, stgShuSRes.
  std::array<GridView*, kBacktestTabCount> grids{};

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The controls, in the order of the tab chain, then the buttons' signals.
  void BuildControls();
  void BuildRaceRangeRows();
  void BuildConditionBoxes();
  void BuildButtonsAndTotals();
  void BuildResultTabs();
  void ConnectButtons();
  void SetDefaults();
  BetKind CheckedBet() const;
  void SetInputsEnabled(bool enabled);
  void ShowTotals();
  void RefreshGrids();

  BacktestWindow logic_;
  bool cancel_ = false;   // 中止 or a close during a run
  bool closing_ = false;  // a close came during a run: no message afterwards
  bool running_ = false;
  std::function<void()> pump_hook_;
};

// Creates a back-test window in the main window's area and shows it.
TfrShkMain* OpenBacktestWindow(QWidget* owner = nullptr);
// Registers "TfrShkMain".
void RegisterBacktestWindow();

}  // namespace kelto
