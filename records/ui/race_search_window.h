#pragma once
// TfrRceSch: the race search window "レースの検索". Binds RaceSearch (records/race_search.h) to its widgets:
// the condition controls, the result grid stgRaceList, the progress bar and the hit count.
//
// Opened through the registry name "TfrRceSch" (the main menu's "レースの検索(&R)"); every opening makes a new
// window. While a search runs the window is busy: the rest of the program is locked, a close request
// cancels the search and the window closes once the search loop has returned. The result, horse and race
// card windows it opens are owned by it and close with it.
#include <QWidget>
#include <array>

#include "platform/ui/progress.h"
#include "records/race_search.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;

namespace kelto {

class GridView;

class TfrRceSch : public QWidget {
  Q_OBJECT

 public:
  explicit TfrRceSch(QWidget* parent = nullptr);

  // Creation once the window sits in its frame: numbers the window and adds it to the 表示 menu.
  void FormCreate();

  RaceSearch& logic() { return logic_; }
  // The conditions as the controls show them.
  RaceSearchCriteria Criteria() const;

  // Handlers.
  void RunRaceSearch();
  void btnCancelClick() { cancel_ = true; }
  void stgRaceListDblClick(int col, int row);
  void stgRaceListHeaderDblClick(int col);
  void stgRaceListMouseDown(int col, int row, QPoint global_pos);
  void pmnPlayVTRClick();
  void pmnOpnShuClick();

  QDateEdit* dtpFromDate = nullptr;
  QDateEdit* dtpToDate = nullptr;
  QComboBox* cboCrs = nullptr;
  QLineEdit* edtRName = nullptr;
  std::array<QCheckBox*, 4> ageBoxes{};     // chk2sai chk3sai chk3jyo chk4jyo
  std::array<QCheckBox*, 3> surfaceBoxes{}; // chkTurf chkDart chkSho
  QComboBox* cboFrom = nullptr;
  QComboBox* cboTo = nullptr;
  std::array<QCheckBox*, 10> classBoxes{};  // chkShin chkMisho chk500man ... chkJusho
  std::array<QCheckBox*, 4> sexBoxes{};     // chkZenSei chkBoHin chkHinGen chkBoSen
  std::array<QCheckBox*, 4> weightBoxes{};  // chkBarei chkTeiryo chkBettei chkHande
  std::array<QCheckBox*, 4> goingBoxes{};   // chkB1 .. chkB4
  QComboBox* cboFrRc = nullptr;
  QComboBox* cboToRc = nullptr;
  QComboBox* cboFrSh = nullptr;
  QComboBox* cboToSh = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  GridView* stgRaceList = nullptr;
  QLabel* stxtPickNum = nullptr;
  QLabel* lblPickUnit = nullptr;
  QLabel* lbl_ClNum = nullptr;
  QLabel* lbl_SrtAsc = nullptr;
  QLabel* lbl_frmID = nullptr;
  QMenu* pmnRace = nullptr;
  QAction* pmnPlayVTR = nullptr;
  QAction* pmnOpnShu = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SetSearching(bool searching);
  void ShowSortState();
  // Opens a registered window owned by this one (nothing when the class is not registered).
  void OpenOwned(const std::string& form_name);

  RaceSearch logic_;
  bool cancel_ = false;
  QtProgress progress_;
  std::vector<QWidget*> condition_controls_;
  std::vector<QWidget*> enter_starts_;
};

// Registers "TfrRceSch", "TfrUmaSch" and "TfrHcList" in the window registry.
void RegisterRecordSearchWindows();

}  // namespace kelto
