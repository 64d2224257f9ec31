#pragma once
// The race-history tab of the jockey window (TfrKishu, "騎乗成績") and the trainer window (TfrChokyo,
// "管理馬成績"): one widget over RaceHistory (people/race_history.h) that both windows put on their page
// control.
//
// The window that holds the tab hands it:
//  - the RaceHistory it shows (kept in the window's logic, which outlives the tab) and a function that gives
//    the person code at the time of a click (the window's hidden code label, lbl_ksnum / lbl_Chnum);
//  - the controls to disable besides the tab's own filters while a scan runs (the jockey window's period
//    box; the trainer window adds its managed-horse controls), with AddScanDisabled;
//  - optionally a cancel flag to share with another job of the window (the trainer's managed-horse list):
//    a start of either job clears it and either "取得中止" sets it.
// The holding window numbers itself before the tab scans (its tag locks the other windows), sets its own
// cancel handler to CancelScan and calls DeferCloseIfBusy in its closeEvent, then ClearRows: a close during
// a scan cancels the scan and the window closes once the scan has returned.
//
// A double-click opens the result, horse or other-person window through the registry (nothing happens while
// that window class is not registered). A right-click on a row in columns 0 to 4 sets PopupRaceKey and
// hands the row to the race-video popup shared by the list windows (RaceVideoPopupHook).
#include <QPoint>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "people/race_history.h"
#include "platform/ui/progress.h"
#include "platform/ui/race_video_popup.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kelto {

class GridView;

class RaceHistoryTab : public QWidget {
  Q_OBJECT

 public:
  // `window` is the record window that holds the tab (its tag, position and busy state).
  RaceHistoryTab(RaceHistory& logic, QWidget* window, std::function<std::string()> person_code,
                 QWidget* parent = nullptr);

  RaceHistory& logic() { return logic_; }
  const RaceHistory& logic() const { return logic_; }

  // Today into dtpToDt and two calendar months earlier into dtpFromDt; "全場" and "全距離".
  void SetDefaultRange(const DateTime& today);
  void AddScanDisabled(QWidget* control) { scan_disabled_.push_back(control); }
  void ShareCancelFlag(bool* flag);
  // The filters as the controls show them.
  RaceHistoryFilter Filter() const;

  // Handlers.
  void btnRcPickClick();
  void btnRPcclClick() { CancelScan(); }
  void CancelScan() { *cancel_ = true; }
  void stgRcListDblClick(int col, int row);
  void stgRcListMouseDown(int col, int row, QPoint global_pos);
  // The close: every data cell emptied.
  void ClearRows();

  QDateEdit* dtpFromDt = nullptr;
  QDateEdit* dtpToDt = nullptr;
  QComboBox* cboCrs = nullptr;
  QCheckBox* chkSiba = nullptr;
  QCheckBox* chkDart = nullptr;
  QComboBox* cboDist = nullptr;
  QPushButton* btnRcPick = nullptr;
  QPushButton* btnRPccl = nullptr;
  GridView* stgRcList = nullptr;
  QProgressBar* ProgressBar2 = nullptr;
  QLabel* stxtRcCnt = nullptr;
  QLabel* lbl_Shu1 = nullptr;
  QLabel* lbl_Shu2 = nullptr;
  QLabel* lbl_Shu3 = nullptr;
  QLabel* lbl_Shu_gai = nullptr;
  QLabel* lbl_Shu_sum = nullptr;
  QLabel* lbl_ShuSho = nullptr;
  QLabel* lbl_ShuRen = nullptr;
  QLabel* lbl_ShuSan = nullptr;

 private:
  void BuildControls();
  void SetScanning(bool scanning);
  void ShowTally();

  RaceHistory& logic_;
  QWidget* window_;
  std::function<std::string()> person_code_;
  std::vector<QWidget*> scan_disabled_;
  bool own_cancel_ = false;
  bool* cancel_ = &own_cancel_;
  QtProgress progress_;
};

}  // namespace kelto
