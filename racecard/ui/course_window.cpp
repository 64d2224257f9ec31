/*
 * Builds the course window, loads the picture and text for the course key in the shared hand-over,
 * and registers the function that opens it. The constructor only lays out the controls; FormCreate
 * does the numbering, the caption and the request, and must be called once the window is placed.
 * Key and opener position are read while the window opens, so the caller sets them beforehand.
 */
#include "racecard/ui/course_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/list_window_frame.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/course_picture.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kWidth = 603;
constexpr int kHeight = 290;

}  // namespace

TfrCrsDsp::TfrCrsDsp(JVLink* jvlink, QWidget* parent) : QWidget(parent), jvlink_(jvlink) {
  setObjectName(QStringLiteral("frCrsDsp"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  resize(kWidth, kHeight);
  imgCrs = NewLabel(this);
  imgCrs->setObjectName(QStringLiteral("imgCrs"));
  imgCrs->setGeometry(8, 26, 256, 200);
  imgCrs->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  memExp = new QPlainTextEdit(this);
  memExp->setObjectName(QStringLiteral("memExp"));
  memExp->setReadOnly(true);
  memExp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memExp->setGeometry(272, 24, 305, 217);
  // Key presses go to the control with the focus, which is this text once the window shows, so
  // Escape has to be caught here.
  memExp->installEventFilter(this);
  btnClose = new QPushButton(ToQString("閉じる"_sj), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(513, 0, 64, 22);
  btnClose->setAutoDefault(false);
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  lbl_frmID = NewLabel(this);
  lbl_frmID->setObjectName(QStringLiteral("lbl_frmID"));
  lbl_frmID->hide();
}

void TfrCrsDsp::FormCreate() {
  // The hidden label keeps the window's number with the window.
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  // One copy serves both caption and request, so the two name the same course even if the shared
  // key changes in between.
  const std::string key = CourseImageKey;
  SetWindowCaption(this, CourseWindowCaption(key));
  AddWindowMenuItem(this);
  std::string path, explanation;
  // Without a data control the result is kNoData, which takes the failure branch below but shows
  // no message.
  const int result = jvlink_ ? jvlink_->GetCourseImageFile(key, path, explanation) : JVLink::kNoData;
  if (result != 0) {
    if (jvlink_) ShowMessage(CourseImageMessage(result), MessageIcon::kError, MessageButtons::kOk, this);
    return;
  }
  QPixmap picture;
  // A file that does not load as a GIF leaves the picture area empty; the explanation is still
  // shown.
  if (picture.load(QString::fromLocal8Bit(path.c_str()), "GIF")) imgCrs->setPixmap(picture);
  memExp->appendPlainText(ToQString(explanation));
  // Appending can leave a long text scrolled to its end; this brings its first line into view.
  memExp->moveCursor(QTextCursor::Start);
}

void TfrCrsDsp::btnCloseClick() { CloseWindow(this); }

bool TfrCrsDsp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memExp && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    btnCloseClick();
    // Returning true ends the handling of the key, so the text control does not receive it as
    // well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrCrsDsp::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  memExp->setFocus();
}

void RegisterCourseWindow(JVLink* jvlink) {
  RegisterWindowClass("TfrCrsDsp", [jvlink](QWidget* owner) -> QWidget* {
    auto* window = new TfrCrsDsp(jvlink);
    if (QMdiSubWindow* sub = CreateMdiChild(window, "frCrsDsp")) {
      sub->setGeometry(OpenerLeft + 50, OpenerTop + 50, kWidth, kHeight);
      sub->show();
    } else {
      // No MDI child holds the window in this case, so it must delete itself when closed.
      window->setAttribute(Qt::WA_DeleteOnClose);
      window->move(OpenerLeft + 50, OpenerTop + 50);
      window->show();
    }
    if (owner) SetWindowOwner(window, owner);
    // Runs last, so the message box of a failed request has a placed and visible window as its
    // parent.
    window->FormCreate();
    return window;
  });
}

}  // namespace kelto
