#pragma once
// TfrHcList: the hill-training list window "坂路調教一覧". Binds HillTrainingList
// (records/hill_training_list.h) to its widgets: the date picker, "一覧取得" / "取得中止", the list grid
// stgHcList, the progress bar and the count.
//
// Opened through the registry name "TfrHcList" (the main menu). At creation it reminds the user when no
// hill-training data has been added yet. While a list is built the window is busy: the rest of the program
// is locked, a close request cancels the build and the window closes once the loop has returned.
#include <QWidget>

#include "platform/ui/progress.h"
#include "records/hill_training_list.h"

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kelto {

class GridView;

class TfrHcList : public QWidget {
  Q_OBJECT

 public:
  explicit TfrHcList(QWidget* parent = nullptr);

  // Numbers the window, adds it to the 表示 menu and shows the notice when no hill training was added.
  void FormCreate();

  HillTrainingList& logic() { return logic_; }

  void btnUpdListClick();
  void btnCancelClick() { cancel_ = true; }
  void stgHcListDblClick(int col, int row);
  void stgHcListHeaderDblClick(int col);
  // The notice when DataDir + "hcadfin.dat" is missing or its first line is empty.
  void CheckHillDataPresent();

  QDateEdit* dtpHcDate = nullptr;
  QPushButton* btnUpdList = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;
  GridView* stgHcList = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* stxtDataNum = nullptr;
  QLabel* lbl_ClNum = nullptr;
  QLabel* lbl_SrtAsc = nullptr;
  QLabel* lbl_frmID = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void SetBuilding(bool building);
  void ShowSortState();

  HillTrainingList logic_;
  bool cancel_ = false;
  QtProgress progress_;
};

void RegisterHillTrainingListWindow();

}  // namespace kelto
