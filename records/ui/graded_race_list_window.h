#pragma once
// TfrGrcList: the graded-race list "重賞一覧". Binds GradedRaceList (records/graded_race_list.h) to its
// widgets: the year combo box, the three group check boxes, the close button and the grid.
//
// An MDI child created anew by every click on the menu item (registry name "TfrGrcList"). Changing the year
// or a group refills the grid at once; the fill locks nothing and pumps once per file. A change that comes
// while a fill runs stops that fill and is taken by one more fill afterwards, so the grid always ends with
// one complete fill of the current choice. A double-click opens the race result through the registry; a
// right click hands the row's race to the race-video popup shared by the list windows (RaceVideoPopupHook)
// when there is one.
#include <QPoint>
#include <QWidget>
#include <string>

#include "records/graded_race_list.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kelto {

class GridView;

class TfrGrcList : public QWidget {
  Q_OBJECT

 public:
  // FormCreate without its first fill (the opener runs it once the window is shown): numbers the window,
  // sets up the controls, lists the years and checks "中央" only.
  explicit TfrGrcList(QWidget* parent = nullptr);
  ~TfrGrcList() override;

  GradedRaceList& logic() { return logic_; }

  // Handlers (the controls call them; tests may too).
  void FillGradedRaces();
  void SortByColumn(int col);
  void stgRcListDblClick(int row);
  void stgRcListMouseDown(int col, int row, const QPoint& global_pos);
  void btnCloseClick();
  // Fills started (complete or stopped by a change) since the window was created.
  int FillRuns() const { return fill_runs_; }

  QComboBox* cboYear = nullptr;
  QCheckBox* chkT01 = nullptr;
  QCheckBox* chkT02 = nullptr;
  QCheckBox* chkT03 = nullptr;
  QPushButton* btnClose = nullptr;
  GridView* stgRcList = nullptr;
  QLabel* lbl_frmID = nullptr;
  QLabel* lbl_ClNum = nullptr;
  QLabel* lbl_SrtAsc = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  GradedGroups CheckedGroups() const;
  void UpdateCaption();
  void ShowSortState();

  GradedRaceList logic_;
  bool fill_stop_ = false;       // a change or a close came while a fill ran: stop it
  bool refill_pending_ = false;  // a change came while a fill ran: fill once more afterwards
  bool closing_ = false;
  int fill_runs_ = 0;
};

// Creates a graded-race list in the main window's area, shows it and runs its first fill. Returns the
// window (nullptr when it was closed meanwhile).
TfrGrcList* OpenGradedRaceList(QWidget* owner = nullptr);
// Registers "TfrGrcList".
void RegisterGradedRaceListWindow();

}  // namespace kelto
