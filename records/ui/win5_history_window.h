#pragma once
// TfrWFList: the WIN5 history "ＷＩＮ５一覧". Binds Win5History (records/win5_history.h) to its widgets: the
// year box cboYear, the grid stgWFList and "閉じる".
//
// Opened through the registry name "TfrWFList" (the main menu's "WIN5一覧を開く"). A double-click opens the
// WIN5 window of the row's day or the result of a leg's race; a right click on a leg's race name opens the
// shared race-video popup.
#include <QWidget>

#include "records/win5_history.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kelto {

class GridView;

class TfrWFList : public QWidget {
  Q_OBJECT

 public:
  explicit TfrWFList(QWidget* parent = nullptr);

  // Numbers the window, registers it in the 表示 menu, lists the years and fills the newest.
  void FormCreate();

  Win5History& logic() { return logic_; }

  void cboYearSelect();
  void stgWFListDblClick(int col, int row);
  void stgWFListHeaderDblClick(int col);
  void stgWFListMouseDown(int col, int row, const QPoint& global_pos);

  QComboBox* cboYear = nullptr;
  QPushButton* btnClose = nullptr;
  GridView* stgWFList = nullptr;
  QLabel* lbl_ClNum = nullptr;
  QLabel* lbl_SrtAsc = nullptr;
  QLabel* lbl_frmID = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Fill(const std::string& year);
  void ShowSortState();

  Win5History logic_;
};

void RegisterWin5HistoryWindow();

}  // namespace kelto
