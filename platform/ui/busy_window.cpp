/*
 * Keeps a window's busy flag, remembered close request and cancel handler in a child object.
 * BusyGuard sets the flag and lists the window; DeferCloseIfBusy meanwhile refuses a close and
 * cancels the loop, and the guard's destructor clears the flag and posts the remembered close.
 * Actions given to RunWhenNoWindowIsBusy wait in a static list until no listed window is busy,
 * which is checked when they are added and when a guard is released.
 */
#include "platform/ui/busy_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kelto {

namespace {

// The busy state of one window, kept as a child object so that it dies with the window.
class BusyState : public QObject {
 public:
  explicit BusyState(QWidget* window) : QObject(window) { setObjectName(QStringLiteral("kelto_busy_state")); }
  bool busy = false;
  bool close_pending = false;
  std::function<void()> cancel;
};

// BusyState has no Q_OBJECT, so the object name alone tells it from other children. Looking only
// at direct children keeps the state of a window nested inside this one from being taken for its
// own.
BusyState* FindState(const QWidget* window) {
  if (!window) return nullptr;
  return window->findChild<BusyState*>(QStringLiteral("kelto_busy_state"), Qt::FindDirectChildrenOnly);
}

BusyState* StateOf(QWidget* window) {
  BusyState* s = FindState(window);
  return s ? s : new BusyState(window);
}

std::vector<QPointer<QWidget>>& BusyList() {
  static std::vector<QPointer<QWidget>> list;
  return list;
}

std::vector<std::function<void()>>& IdleActions() {
  static std::vector<std::function<void()>> actions;
  return actions;
}

// The guard's destructor leaves its list entry in place; entries of idle or destroyed windows are
// dropped here, before the list is read.
void PruneBusyList() {
  std::erase_if(BusyList(), [](const QPointer<QWidget>& w) {
    if (w.isNull()) return true;
    BusyState* s = FindState(w.data());
    return !s || !s->busy;
  });
}

void PostIdleActionsIfIdle() {
  PruneBusyList();
  if (!BusyList().empty() || IdleActions().empty()) return;
  std::vector<std::function<void()>> actions;
  // Emptying the list before posting means each action is posted once.
  actions.swap(IdleActions());
  for (auto& a : actions) QTimer::singleShot(0, QCoreApplication::instance(), std::move(a));
}

}  // namespace

void SetCancelHandler(QWidget* window, std::function<void()> handler) {
  if (window) StateOf(window)->cancel = std::move(handler);
}

bool IsWindowBusy(const QWidget* window) {
  const BusyState* s = FindState(window);
  return s && s->busy;
}

void RequestCancel(QWidget* window) {
  BusyState* s = FindState(window);
  if (s && s->busy && s->cancel) s->cancel();
}

bool DeferCloseIfBusy(QWidget* window, QCloseEvent* event) {
  BusyState* s = FindState(window);
  if (!s || !s->busy) return false;
  s->close_pending = true;
  if (event) event->ignore();
  if (s->cancel) s->cancel();
  return true;
}

std::vector<QWidget*> BusyWindows() {
  PruneBusyList();
  std::vector<QWidget*> out;
  for (const auto& w : BusyList()) out.push_back(w.data());
  return out;
}

void CancelAllBusyWindows() {
  for (QWidget* w : BusyWindows()) RequestCancel(w);
}

void RunWhenNoWindowIsBusy(std::function<void()> action) {
  if (!action) return;
  IdleActions().push_back(std::move(action));
  PostIdleActionsIfIdle();
}

BusyGuard::BusyGuard(QWidget* window) : window_(window), entered_(false) {
  if (!window_) return;
  BusyState* s = StateOf(window_.data());
  if (s->busy) return;
  s->busy = true;
  entered_ = true;
  BusyList().push_back(window_);
}

BusyGuard::~BusyGuard() {
  if (!entered_) return;
  // The window may have been destroyed during the loop and its state with it; waiting actions must
  // still be posted.
  BusyState* s = window_.isNull() ? nullptr : FindState(window_.data());
  if (s) {
    s->busy = false;
    if (s->close_pending) {
      s->close_pending = false;
      QWidget* w = window_.data();
      // With the window as context, the call is dropped if the window is destroyed first.
      QTimer::singleShot(0, w, [w] { CloseWindow(w); });
    }
  }
  PostIdleActionsIfIdle();
}

void CloseWindow(QWidget* window) {
  if (!window) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->widget() == window) {
    sub->close();
    return;
  }
  window->close();
}

}  // namespace kelto
