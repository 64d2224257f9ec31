#pragma once
// TfrCrsDsp: the course window "コース図 - 東京芝1600m" that a race card's "ｺｰｽ" opens. It shows the data
// control's picture of the course (a GIF, in imgCrs) and its explanation (memExp), for the course key in
// CourseImageKey (racecard/course_picture.h); a failed request is shown in a message box and leaves the
// window open and empty. Each click opens a new window; it is listed in the 表示 menu.
//
// Opened through the registry name "TfrCrsDsp" after CourseImageKey, OpenerTop and OpenerLeft are set.
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kelto {

class JVLink;

class TfrCrsDsp : public QWidget {
  Q_OBJECT

 public:
  // `jvlink` may be null (the picture request then fails quietly: the window stays empty); it must outlive
  // the window.
  explicit TfrCrsDsp(JVLink* jvlink, QWidget* parent = nullptr);

  // Numbers the window, sets its caption from CourseImageKey, registers it in the 表示 menu and requests
  // the picture and its text.
  void FormCreate();
  void btnCloseClick();

  QLabel* imgCrs = nullptr;
  QPlainTextEdit* memExp = nullptr;
  QPushButton* btnClose = nullptr;
  QLabel* lbl_frmID = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  JVLink* jvlink_;
};

// Registers "TfrCrsDsp": a new course window in the main window's area at OpenerTop + 50, OpenerLeft + 50,
// 603 by 290 (a top-level window without a main window).
void RegisterCourseWindow(JVLink* jvlink);

}  // namespace kelto
