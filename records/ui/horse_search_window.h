#pragma once
// TfrUmaSch: the horse search window "競争馬の検索". Binds HorseSearch (records/horse_search.h) to its
// widgets: the criteria controls, the result grid stgUmaList, the progress bar and the hit count.
//
// Opened through the registry name "TfrUmaSch" (the main menu); every opening makes a new window. While a
// search runs the window is busy: the rest of the program is locked, a close request cancels the search and
// the window closes once the search loop has returned.
#include <QWidget>
#include <array>

#include "platform/ui/progress.h"
#include "records/horse_search.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kelto {

class GridView;

class TfrUmaSch : public QWidget {
  Q_OBJECT

 public:
  explicit TfrUmaSch(QWidget* parent = nullptr);

  void FormCreate();

  HorseSearch& logic() { return logic_; }
  HorseSearchCriteria Criteria() const;

  void RunHorseSearch();
  void btnStopClick() { cancel_ = true; }
  void stgUmaListDblClick(int col, int row);
  void stgUmaListHeaderDblClick(int col);

  std::array<QLineEdit*, 4> nameEdits{};    // edt_UmaName edt_TitiName edt_HahaName edt_HatiName
  std::array<QCheckBox*, 4> completeBoxes{};  // chkUmKan chkTiKan chkHaKan chkHtKan
  QLineEdit* edt_Chokyo = nullptr;
  QLineEdit* edt_Banushi = nullptr;
  QLineEdit* edt_Breeder = nullptr;
  std::array<QCheckBox*, 3> sexBoxes{};  // chkOsu chkMesu chkSen
  QComboBox* cboFrom = nullptr;
  QComboBox* cboTo = nullptr;
  QCheckBox* chkGen = nullptr;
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

  HorseSearch logic_;
  bool cancel_ = false;
  QtProgress progress_;
  std::vector<QWidget*> criteria_controls_;
  std::vector<QWidget*> enter_starts_;
};

void RegisterHorseSearchWindow();

}  // namespace kelto
