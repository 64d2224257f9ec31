#pragma once
// TfrMvList: the weekly training-video list "調教映像一覧". Binds TrainingVideoList
// (records/training_video_list.h) to its widgets: the date picker, "一覧取得", the grid stgMvList, the count
// and the popup that plays a video.
//
// Opened through the registry name "TfrMvList" (the main menu's "調教映像一覧を開く"). "一覧取得" is enabled
// only while the video settings are on (VideoEnabled). The data control is the one given at registration,
// or the main window's.
#include <QWidget>

#include "records/training_video_list.h"

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;

namespace kelto {

class GridView;
class JVLink;

class TfrMvList : public QWidget {
  Q_OBJECT

 public:
  // `jvlink` may be null (the main window's data control is taken at each use) and must outlive the window.
  explicit TfrMvList(JVLink* jvlink = nullptr, QWidget* parent = nullptr);

  void FormCreate();

  TrainingVideoList& logic() { return logic_; }

  void btnUpdListClick();
  void stgMvListDblClick(int col, int row);
  void stgMvListHeaderDblClick(int col);
  void stgMvListMouseDown(int col, int row, const QPoint& global_pos);
  void pmnPlayCHVTRClick();
  // Prepares the popup of a data row without opening it (tests).
  void PreparePopup(int row);

  QDateEdit* dtpChDate = nullptr;
  QPushButton* btnUpdList = nullptr;
  QPushButton* btnClose = nullptr;
  GridView* stgMvList = nullptr;
  QLabel* stxtMvNum = nullptr;
  QLabel* lbl_ClNum = nullptr;
  QLabel* lbl_SrtAsc = nullptr;
  QLabel* lbl_frmID = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* pmnPlayCHVTR = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  JVLink* DataControl() const;
  void ShowSortState();

  JVLink* jvlink_;
  TrainingVideoList logic_;
};

void RegisterTrainingVideoListWindow(JVLink* jvlink);

}  // namespace kelto
