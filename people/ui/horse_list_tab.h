#pragma once
// The horse-list page of the sire and dam window (tab "産駒"), the trainer window ("管理馬一覧") and the
// owner and breeder windows: one widget over HorseList (people/horse_list.h) with the age boxes, the state
// check boxes the window names, "一覧取得" / "取得中止" in one place, the progress bar, the count and the
// 27-column grid.
//
// The window that holds the page hands it:
//  - the HorseList it shows (kept in the window's logic, which outlives the page) and the list run of
//    "一覧取得" (the window's own scan with its key), which the page calls with the two ages, the states of
//    its check boxes and its progress; a function that tells whether the key is present;
//  - the controls to disable besides its own while a run is busy (AddScanDisabled: "閉じる", the other
//    tab's controls), and optionally a cancel flag shared with another job of the window.
// The holding window numbers itself before the page runs (its tag locks the other windows), sets its
// cancel handler to CancelScan and calls DeferCloseIfBusy in its closeEvent, then ClearRows.
//
// A double-click on a title cell sorts by that column (the window's sort state), on a data cell it opens
// the horse, trainer, sire or dam, owner or breeder window through the registry (nothing happens while
// that class is not registered). Hovering a name cell shows it as the tooltip.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "people/horse_list.h"
#include "platform/ui/progress.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kelto {

class GridView;

class HorseListTab : public QWidget {
  Q_OBJECT

 public:
  struct Check {
    const char* name;     // object name (chkGen ...)
    std::string caption;  // CP932
    bool checked;
  };
  using Run = std::function<bool(int from_age, int to_age, const std::vector<bool>& checks, Progress& progress)>;

  // `window` is the record window that holds the page (its tag, position and busy state).
  HorseListTab(HorseList& logic, QWidget* window, const std::vector<Check>& checks, QWidget* parent = nullptr);

  HorseList& logic() { return logic_; }
  void SetRun(Run run, std::function<bool()> can_run) {
    run_ = std::move(run);
    can_run_ = std::move(can_run);
  }
  void AddScanDisabled(QWidget* control) { scan_disabled_.push_back(control); }
  void ShareCancelFlag(bool* flag);
  // Hides the list controls and lets the grid fill the page (the dam list).
  void SetListControlsVisible(bool visible);
  // After the logic changed the grid outside a run (the dam list).
  void ShowList();

  // Handlers.
  void btnDpkClick();
  void btnCancelClick() { CancelScan(); }
  void CancelScan() { *cancel_ = true; }
  void stgUmaListDblClick(int col, int row);
  void stgUmaListHeaderDblClick(int col);
  void ClearRows();

  QComboBox* cboFrYear = nullptr;
  QComboBox* cboToYear = nullptr;
  std::vector<QCheckBox*> checks;
  QPushButton* btnDpk = nullptr;
  QPushButton* btnCancel = nullptr;
  GridView* stgUmaList = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* stxtPickCnt = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetBusy(bool busy);
  void PlaceGrid();

  HorseList& logic_;
  QWidget* window_;
  Run run_;
  std::function<bool()> can_run_;
  std::vector<QWidget*> list_controls_;
  std::vector<QWidget*> scan_disabled_;
  QLabel* heads_ = nullptr;
  int progress_x_ = 0;
  bool controls_visible_ = true;
  bool own_cancel_ = false;
  bool* cancel_ = &own_cancel_;
  QtProgress progress_;
};

}  // namespace kelto
