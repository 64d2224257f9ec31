#pragma once
// TfrSbList: the sire and broodmare-sire ranking window "種牡馬成績". Binds SireRanking
// (people/sire_ranking.h) to its widgets: the year, kind, age and condition boxes, "表示更新" / "中止",
// "補助D作成" (the auxiliary-data dialog TfrmSDmk), the grid stgShRcList, the progress bar and the count.
//
// Opened through the registry name "TfrSbList" (the main menu); a double-click on a name opens TfrSbData.
// While a ranking is built the window is busy: the rest of the program is locked, "中止" or a close request
// cancels the build, and the window closes once the loop has returned.
#include <QWidget>

#include "people/sire_ranking.h"
#include "platform/ui/progress.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kelto {

class GridView;

class TfrSbList : public QWidget {
  Q_OBJECT

 public:
  explicit TfrSbList(QWidget* parent = nullptr);

  // Numbers the window, adds it to the 表示 menu, fills the years and shows the recommendation when the
  // auxiliary data are missing; the recommendation and "補助D作成" go when a sire build completes
  // (ProgramNotice::kSireAuxDataBuilt).
  void FormCreate();

  SireRanking& logic() { return logic_; }
  SireRankingChoices Choices() const;

  void btnUpdClick();
  void btnCancelClick() { cancel_ = true; }
  void btnHdWndClick();
  void chkJokenClick();
  void stgShRcListDblClick(int col, int row);
  void stgShRcListHeaderDblClick(int col);

  QComboBox* cboFrYear = nullptr;
  QComboBox* cboKind = nullptr;
  QComboBox* cboAge = nullptr;
  QCheckBox* chkJoken = nullptr;
  QComboBox* cboCrs = nullptr;
  QComboBox* cboTrk = nullptr;
  QComboBox* cboDist = nullptr;
  QPushButton* btnUpd = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;
  QPushButton* btnHdWnd = nullptr;
  QLabel* lblmsg = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* stxtRecNum = nullptr;
  QLabel* lbl_frmID = nullptr;
  QLabel* lbl_srtcol = nullptr;
  QLabel* lbl_srtasc = nullptr;
  GridView* stgShRcList = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildControls();
  void SetBuilding(bool building);
  void ShowSortState();

  SireRanking logic_;
  bool cancel_ = false;
  QtProgress progress_;
};

void RegisterSireRankingWindow();

}  // namespace kelto
