#pragma once
// Small builders of the fixed-layout controls the record windows are made of: each control gets its
// object name (tests find controls by it), its place in pixels and the program's proportional font. The
// record windows of every folder share them.
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <exception>
#include <string>
#include <string_view>

#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"

namespace kelto::record_ui {

using namespace kelto::literals;

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, std::string_view text = {},
                         int pixels = 12, bool bold = false) {
  auto* label = NewLabel(ToQString(text), parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, pixels, bold));
  return label;
}

inline QPushButton* MakeButton(QWidget* parent, const char* name, std::string_view text, const QRect& geometry) {
  auto* b = new QPushButton(ToQString(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(geometry);
  b->setAutoDefault(false);
  b->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  return b;
}

// The Top and Left a record window hands to the windows it opens (and a window is placed by): its MDI
// sub-window's place, or its own when it has none.
inline QPoint WindowPlace(const QWidget* window) {
  const QWidget* placed = SubWindowOf(window) ? static_cast<const QWidget*>(SubWindowOf(window)) : window;
  return placed->pos();
}

inline void SetText(QLabel* label, const std::string& cp932) { label->setText(ToQString(cp932)); }

// The registry opener of a record window: a new `Window` in an MDI frame named `frame_name` (or on its own
// when there is no frame) at the handover's top and left with the window's size, owned by `owner` when one
// is given, then its FormCreate(handover). The window, or nullptr when its creation already closed it.
template <class Window, class Handover>
QWidget* ShowRecordWindow(QWidget* owner, const Handover& handover, const char* frame_name, int width, int height) {
  auto* window = new Window();
  if (QMdiSubWindow* sub = CreateMdiChild(window, frame_name)) {
    sub->setGeometry(handover.left, handover.top, width, height);
    sub->show();
  } else {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setGeometry(handover.left, handover.top, width, height);
    window->show();
  }
  if (owner) SetWindowOwner(window, owner);
  QPointer<Window> alive(window);
  window->FormCreate(handover);
  return alive.data();
}

// A store file that could not be read (FileError): its message in an error box over `window`.
inline void ShowFileError(const std::exception& error, QWidget* window) {
  ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, window);
}

}  // namespace kelto::record_ui
