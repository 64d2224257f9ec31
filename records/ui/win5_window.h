#pragma once
// TfrWinF: the WIN5 window "ＷＩＮ５情報". Binds Win5View (records/win5_day.h) to its widgets: the day,
// the sales, the leg grid stgRcList, the result list lstResult and "WIN5情報取得".
//
// Opened through the registry name "TfrWinF": by the race list's "WIN5" button (the race list's date, the
// race list as owner) and from the WIN5 history (Win5OpenDate). Several may be open at once. The fetch
// locks the other child windows and reloads the open race cards of the legs still running.
#include <QWidget>

#include "records/win5_day.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kelto {

class GridView;

class TfrWinF : public QWidget {
  Q_OBJECT

 public:
  explicit TfrWinF(QWidget* parent = nullptr);

  // Numbers the window, takes the day, fills it, gives the race list back its WIN5 button, releases the
  // lock and registers in the 表示 menu.
  void FormCreate();

  Win5View& logic() { return logic_; }

  void btnGetWFClick();
  void stgRcListDblClick(int col, int row);
  void stgRcListMouseDown(int col, int row, const QPoint& global_pos);

  QLabel* stxtRDate = nullptr;
  QLabel* stxtWF_Hyo = nullptr;
  QLabel* lblRDate = nullptr;
  QLabel* lbl_frmID = nullptr;
  QPushButton* btnGetWF = nullptr;
  GridView* stgRcList = nullptr;
  QListWidget* lstResult = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowView();

  Win5View logic_;
};

void RegisterWin5Window();

}  // namespace kelto
