#pragma once
// Small builders of the fixed-layout controls every record, search and list window is made of: each control
// gets its object name (tests find controls by it; nullptr: none), its place in pixels and the program's
// proportional font. The windows of every folder share them.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"

namespace kelto::record_ui {

using namespace kelto::literals;

// Names, places and gives the program's font to `w`.
template <typename W>
W* Place(W* w, const char* name, const QRect& geometry, int pixels = 12, bool bold = false) {
  if (name) w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(geometry);
  w->setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, pixels, bold));
  return w;
}

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& geometry, std::string_view text = {},
                         int pixels = 12, bool bold = false) {
  return Place(NewLabel(ToQString(text), parent), name, geometry, pixels, bold);
}

// A label as wide and high as its text, its top left at (x, y).
inline QLabel* FittedLabel(QWidget* parent, const char* name, int x, int y, std::string_view text) {
  QLabel* label = MakeLabel(parent, name, QRect(x, y, 0, 0), text);
  label->adjustSize();
  return label;
}

// A push button that Enter does not click unless it has the focus; `hint` is its tool tip ("" none).
inline QPushButton* MakeButton(QWidget* parent, const char* name, std::string_view text, const QRect& geometry,
                               std::string_view hint = {}) {
  auto* b = Place(new QPushButton(ToQString(text), parent), name, geometry);
  b->setAutoDefault(false);
  if (!hint.empty()) b->setToolTip(ToQString(hint));
  return b;
}

// A push button the mouse does not focus, so a click leaves the focus where it was (the tab key still reaches it).
inline QPushButton* TabFocusButton(QWidget* parent, const char* name, std::string_view text, const QRect& geometry) {
  QPushButton* b = MakeButton(parent, name, text, geometry);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

inline QCheckBox* Check(QWidget* parent, const char* name, std::string_view text, const QRect& geometry,
                        bool checked = true) {
  auto* box = Place(new QCheckBox(ToQString(text), parent), name, geometry);
  box->setChecked(checked);
  return box;
}

inline QComboBox* Combo(QWidget* parent, const char* name, const std::vector<std::string>& items,
                        const QRect& geometry, bool editable = false) {
  auto* box = Place(new QComboBox(parent), name, geometry);
  box->setEditable(editable);
  for (const std::string& item : items) box->addItem(ToQString(item));
  return box;
}

// A date box showing `today` (anything with year, month and day, as the clock's DateTime).
template <typename Day>
QDateEdit* DatePicker(QWidget* parent, const char* name, const QRect& geometry, const Day& today) {
  auto* edit = Place(new QDateEdit(parent), name, geometry);
  edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  edit->setCalendarPopup(true);
  edit->setDate(QDate(today.year, today.month, today.day));
  return edit;
}

inline int DateNumberOf(const QDateEdit* edit) {
  const QDate d = edit->date();
  return d.year() * 10000 + d.month() * 100 + d.day();
}

inline QProgressBar* Bar(QWidget* parent, const char* name, const QRect& geometry) {
  auto* bar = Place(new QProgressBar(parent), name, geometry);
  bar->setTextVisible(false);
  bar->setRange(0, 1);
  bar->setValue(0);
  return bar;
}

// A hidden label that keeps one of the window's values for other code to read (lbl_frmID, lbl_ClNum ...).
inline QLabel* HiddenLabel(QWidget* parent, const char* name) {
  QLabel* label = MakeLabel(parent, name, QRect(0, 0, 10, 10));
  label->hide();
  return label;
}

// The Top and Left a record window hands to the windows it opens (and a window is placed by): its MDI
// sub-window's place, or its own when it has none.
inline QPoint WindowPlace(const QWidget* window) {
  const QWidget* placed = SubWindowOf(window) ? static_cast<const QWidget*>(SubWindowOf(window)) : window;
  return placed->pos();
}

inline void SetText(QLabel* label, const std::string& cp932) { label->setText(ToQString(cp932)); }

// Puts `view` into the main window's area at (left, top) with the given size (a top-level window without
// a frame) and shows it.
inline void ShowChild(QWidget* view, const char* base_name, int left, int top, int width, int height) {
  if (QMdiSubWindow* sub = CreateMdiChild(view, base_name)) {
    sub->setGeometry(left, top, width, height);
    sub->show();
  } else {
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setGeometry(left, top, width, height);
    view->show();
  }
}

// The registry opener of a record window: a new `Window` in an MDI frame named `frame_name` (or on its own
// when there is no frame) at the handover's top and left with the window's size, owned by `owner` when one
// is given, then its FormCreate(handover). The window, or nullptr when its creation already closed it.
template <class Window, class Handover>
QWidget* ShowRecordWindow(QWidget* owner, const Handover& handover, const char* frame_name, int width, int height) {
  auto* window = new Window();
  ShowChild(window, frame_name, handover.left, handover.top, width, height);
  if (owner) SetWindowOwner(window, owner);
  QPointer<Window> alive(window);
  window->FormCreate(handover);
  return alive.data();
}

// A store file that could not be read (FileError): its message in an error box over `window`.
inline void ShowFileError(const std::exception& error, QWidget* window) {
  ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, window);
}

// What the Enter key does in a control of a search window: move the focus on (the range boxes, `next`),
// start the search (the controls in `starts`), or nothing (another key or control).
enum class EnterAction { kNone, kNext, kStart };
inline EnterAction EnterActionOf(const QObject* watched, const QEvent* event, const std::vector<QWidget*>& starts,
                                 std::initializer_list<const QObject*> next) {
  if (event->type() != QEvent::KeyPress) return EnterAction::kNone;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return EnterAction::kNone;
  if (std::find(next.begin(), next.end(), watched) != next.end()) return EnterAction::kNext;
  if (std::find(starts.begin(), starts.end(), watched) != starts.end()) return EnterAction::kStart;
  return EnterAction::kNone;
}

// Registers a list window W under `form_name`: each opening makes a new W in the main window's area at
// `place`, owned by the opener when one is given, then runs W::FormCreate.
template <typename W>
void RegisterListWindow(const char* form_name, const char* base_name, QRect place) {
  RegisterWindowClass(form_name, [base_name, place](QWidget* owner) -> QWidget* {
    auto* window = new W();
    ShowChild(window, base_name, place.x(), place.y(), place.width(), place.height());
    if (owner) SetWindowOwner(window, owner);
    window->FormCreate();
    return window;
  });
}

}  // namespace kelto::record_ui
