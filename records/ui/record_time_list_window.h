#pragma once
// TfrRecList: the record-time list "レコードタイム一覧". Binds RecordTimeList (records/record_time_list.h) to
// its widgets: the listing combo box, the jump-race check box, the close button, the progress bar and the
// grid.
//
// An MDI child created anew by every click on the menu item (registry name "TfrRecList"). A listing locks the
// main menus and the other windows, disables the window's own controls and hides the grid while it reads;
// every exit releases what it took. A double-click opens the race result, horse or jockey window through the
// registry (nothing happens while that window is not registered).
#include <QWidget>
#include <string>

#include "records/record_time_list.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kelto {

class GridView;

class TfrRecList : public QWidget {
  Q_OBJECT

 public:
  // FormCreate without its first listing (the opener runs it once the window is shown): numbers the
  // window, sets up the controls and selects "札幌".
  explicit TfrRecList(QWidget* parent = nullptr);
  ~TfrRecList() override;

  RecordTimeList& logic() { return logic_; }

  // Handlers (the controls call them; tests may too).
  void cboCrsChange();
  void chkHDRegClick();
  void SortByColumn(int col);
  void stgRecListDblClick(int col, int row);
  void btnCloseClick();
  // Greys (false) or enables the Close item of the window's own system menu.
  void EnableCloseMenu(bool enable);

  QComboBox* cboCrs = nullptr;
  QCheckBox* chkHDReg = nullptr;
  QPushButton* btnClose = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  GridView* stgRecList = nullptr;
  QLabel* lbl_frmID = nullptr;
  QLabel* lbl_ClNum = nullptr;
  QLabel* lbl_SrtAsc = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // The listing the combo box shows, inside the listing frame.
  void RunListing();
  void ShowSortState();

  RecordTimeList logic_;
  bool closing_ = false;  // a close request came while a listing ran: stop reading
};

// Creates a record-time list in the main window's area, shows it and runs its first listing. Returns the
// window (nullptr when it was closed meanwhile).
TfrRecList* OpenRecordTimeList(QWidget* owner = nullptr);
// Registers "TfrRecList".
void RegisterRecordTimeListWindow();

}  // namespace kelto
