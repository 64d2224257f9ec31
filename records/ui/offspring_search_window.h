#pragma once
// TfrSkdSch: the offspring search window "産駒の検索". Binds OffspringSearch (records/offspring_search.h) to
// its widgets: the sex boxes, the age range, the name filters with their "完" boxes, the result grid
// stgUmaList, the progress bar and the count.
//
// Opened through the registry name "TfrSkdSch" (the main menu); every opening makes a new window. While a
// search runs the window is busy: the rest of the program is locked, "検索中止" (shown in place of
// "検索実行") marks the search cancelled, and a close request cancels it and closes once the loop returned.
#include <QWidget>
#include <array>

#include "platform/ui/progress.h"
#include "records/offspring_search.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kelto {

class GridView;

class TfrSkdSch : public QWidget {
  Q_OBJECT

 public:
  explicit TfrSkdSch(QWidget* parent = nullptr);

  void FormCreate();

  OffspringSearch& logic() { return logic_; }
  OffspringSearchCriteria Criteria() const;

  void RunOffspringSearch();
  void btnStopClick() { cancel_ = true; }
  void stgUmaListDblClick(int col, int row);
  void stgUmaListHeaderDblClick(int col);

  std::array<QCheckBox*, 3> sexBoxes{};  // chkOsu chkMesu chkSen
  QComboBox* cboFrom = nullptr;
  QComboBox* cboTo = nullptr;
  std::array<QLineEdit*, 3> nameEdits{};     // edt_TitiName edt_HahaName edt_HatiName
  std::array<QCheckBox*, 3> completeBoxes{};  // chkTiKan chkHaKan chkHtKan
  QLineEdit* edt_Breeder = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnStop = nullptr;
  QPushButton* btnClose = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  GridView* stgUmaList = nullptr;
  QLabel* stxtPickCnt = nullptr;
  QLabel* lbl_ClNum = nullptr;
  QLabel* lbl_SrtAsc = nullptr;
  QLabel* lbl_frmID = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void SetSearching(bool searching);
  void ShowSortState();

  OffspringSearch logic_;
  bool cancel_ = false;
  QtProgress progress_;
  std::vector<QWidget*> criteria_controls_;
  std::vector<QWidget*> enter_starts_;
};

void RegisterOffspringSearchWindow();

}  // namespace kelto
