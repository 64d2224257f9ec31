#pragma once
// Busy windows: a window whose event handler runs a long loop (pumping messages, polling a cancel flag)
// must not be closed or re-entered under that loop.
//
// - The handler holds a BusyGuard for the length of the loop. A second guard on the same window while the
//   first lives does not enter (entered() is false): the handler returns at once.
// - The window's closeEvent calls DeferCloseIfBusy first: while the window is busy the close is refused,
//   the window's cancel handler runs (it sets the window's own cancel flag) and the close is remembered;
//   when the last guard is released the window is closed from the event loop, after the handler returned.
// - Nothing is deleted inside a pump: closes are posted, never done from inside the guard's destructor.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QCloseEvent;

namespace kelto {

// The function that sets `window`'s own cancel flag (its cancel button does the same).
void SetCancelHandler(QWidget* window, std::function<void()> handler);

bool IsWindowBusy(const QWidget* window);
// Asks `window` to stop its loop: runs its cancel handler when it is busy.
void RequestCancel(QWidget* window);

// For closeEvent: true (and the event ignored) when the window is busy; its loop is cancelled and the
// window closes once the loop has returned. False when the window is idle: the close goes ahead.
bool DeferCloseIfBusy(QWidget* window, QCloseEvent* event);

// The windows that are busy now.
std::vector<QWidget*> BusyWindows();
// Cancels every busy window's loop.
void CancelAllBusyWindows();
// Runs `action` from the event loop once no window is busy (at once, posted, when none is busy now).
void RunWhenNoWindowIsBusy(std::function<void()> action);

class BusyGuard {
 public:
  explicit BusyGuard(QWidget* window);
  ~BusyGuard();
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

  // False when the window was already busy: the caller returns without doing anything.
  bool entered() const { return entered_; }

 private:
  QPointer<QWidget> window_;
  bool entered_;
};

// Closes a window: its MDI sub-window when it sits in one, else the window itself.
void CloseWindow(QWidget* window);

}  // namespace kelto
