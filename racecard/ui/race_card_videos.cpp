// TfrMain's video, course-picture and training-video buttons and the training-video page: each binds
// its logic (racecard/training_videos.h, course_picture.h, race_video_popup.h) to the controls.
#include "racecard/ui/race_card_window.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/course_picture.h"
#include "racecard/odds_page.h"
#include "racecard/training_videos.h"
#include "racecard/ui/course_window.h"
#include "racecard/ui/race_video_popup_menu.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

void TfrMain::BuildVideoControls() {
  btnVtr->setStatusTip(ToQString("レース映像を再生します"_sj));
  btnPdk->setStatusTip(ToQString("パドック映像を再生します"_sj));
  btnCrsDsp->setStatusTip(ToQString("コース図を取得します"_sj));
  btnCKGet->setStatusTip(ToQString("調教映像の公開状況を確認します"_sj));
  connect(btnVtr, &QPushButton::clicked, this, [this] { btnVtrClick(); });
  connect(btnPdk, &QPushButton::clicked, this, [this] { btnPdkClick(); });
  connect(btnCrsDsp, &QPushButton::clicked, this, [this] { btnCrsDspClick(); });
  connect(btnCKGet, &QPushButton::clicked, this, [this] { btnCKGetClick(); });
  // pmnPlayVTR is made in BuildControls, so this method has to run after it, as it does in the
  // constructor.
  connect(pmnPlayVTR, &QAction::triggered, this, [this] { pmnPlayVTRClick(); });
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  // The entry starts without a caption; stgSubList3MouseDown writes one before the menu opens.
  pmnPlayCHVTR = PopupMenu2->addAction(QString());
  pmnPlayCHVTR->setObjectName(QStringLiteral("pmnPlayCHVTR"));
  connect(pmnPlayCHVTR, &QAction::triggered, this, [this] { pmnPlayCHVTRClick(); });
  connect(stgSubList3, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgSubList3DblClick(col, row); });
  connect(stgSubList3, &GridView::cellRightClicked, this,
          [this](int col, int row, QPoint pos) { stgSubList3MouseDown(col, row, pos); });
}

// An empty message means there is nothing to report, so callers can pass on the text of a result
// without testing it.
void TfrMain::ShowMessageText(const std::string& message) {
  if (!message.empty()) ShowMessage(message, MessageIcon::kError, MessageButtons::kOk, this);
}


// The grid is laid out before it is filled, and refreshed even after a failed read so that the
// view matches the card's cells.
void TfrMain::ShowTrainingVideoTab() {
  SetupTrainingVideoGrid(card_);
  try {
    FillTrainingVideoTab(card_);
  } catch (const FileError& e) {
    ShowMessageText(Utf8ToCp932(e.what()));
  }
  stgSubList3->Refresh();
}

void TfrMain::btnVtrClick() {
  if (!jvlink_) return;
  ShowMessageText(RaceVideoPlayMessage(jvlink_->PlayRaceVideo(GetCardRaceKey().Text())));
}

void TfrMain::btnPdkClick() {
  if (!jvlink_) return;
  const int result = jvlink_->PlayVideoOfKind(JVLink::kVideoPaddock, GetCardRaceKey().Text());
  // The result -1 also switches the button off, and it stays so until a load or a settings change
  // sets it again. The message for the result still follows.
  if (result == -1) btnPdk->setEnabled(false);
  ShowMessageText(PaddockVideoPlayMessage(result));
}

// Plays PopupRaceKey, the race behind the popup menu, and not the race shown on the card.
void TfrMain::pmnPlayVTRClick() { PlayRaceVideoWithMessage(this, jvlink_, PopupRaceKey); }

// Finds the picture's key, leaves it with the card's position in the hand-over variables, and
// opens the course window. An error, an empty key or an unregistered window ends it before
// anything is handed over.
void TfrMain::btnCrsDspClick() {
  std::string key;
  try {
    key = CourseImageKeyOfCard(card_, WindowCaption(this));
  } catch (const FileError& e) {
    ShowMessageText(Utf8ToCp932(e.what()));
    return;
  }
  if (key.empty() || !IsWindowClassRegistered("TfrCrsDsp")) return;
  // Key and position must be in place before the window is opened, because it is created inside
  // the opening call.
  CourseImageKey = key;
  const QWidget* placed = SubWindowOf(this) ? static_cast<const QWidget*>(SubWindowOf(this)) : this;
  OpenerTop = placed->geometry().top();
  OpenerLeft = placed->geometry().left();
  OpenRegisteredWindow("TfrCrsDsp");
}

void TfrMain::btnCKGetClick() {
  if (!jvlink_) return;
  const std::string message = RequestTrainingVideos(card_.stgSubList3, *jvlink_, card_.lbl_Date);
  // Refreshing first means the grid already shows the new state behind the message box.
  stgSubList3->Refresh();
  ShowMessageText(message);
}

void TfrMain::stgSubList3DblClick(int col, int row) {
  if (row < 1) return;
  // These two columns play the row's video by the key held in its kTvVideoKey cell. The return
  // keeps the click from going on to the runner grid's handler, even without a JV-Link object.
  if (col == kTvHasVideo || col == kTvDate) {
    if (jvlink_) ShowMessageText(PlayTrainingVideo(*jvlink_, card_.stgSubList3.Cell(kTvVideoKey, row), VideoEnabled));
    return;
  }
  // The user's mark, the horse, the jockey and the trainer open what the runner grid's same columns open.
  if (col == kRcUsMark || col == kRcName || col == kRcJockey || col == kRcTrainer) stgUmaListDblClick(col, row);
}

// The caption and state are made anew for the row under the pointer on each right-click; the menu
// opens only when the row asks for it.
void TfrMain::stgSubList3MouseDown(int col, int row, const QPoint& global_pos) {
  const TrainingVideoPopup popup = MakeTrainingVideoPopup(card_.stgSubList3, row, VideoEnabled);
  pmnPlayCHVTR->setText(ToQString(popup.caption));
  pmnPlayCHVTR->setEnabled(popup.enabled);
  if (popup.show) PopupMenu2->popup(global_pos);
}

void TfrMain::pmnPlayCHVTRClick() {
  // The key comes from PopupRaceKey, so the choice does not depend on the grid's current cell.
  if (jvlink_) ShowMessageText(PlayTrainingVideo(*jvlink_, PopupRaceKey, VideoEnabled));
}

}  // namespace kelto
