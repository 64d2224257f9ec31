#pragma once
// Small pieces the update-menu dialogs share: the message box of a handler's outcome, a file error shown
// where the click that met it started (after the wait window of a support-site request), and a pump that
// lets events run at most every few milliseconds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWidget>

#include "acquire/dialog_outcome.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/request_wait.h"

namespace kelto {

inline void ShowOutcome(const DialogOutcome& outcome, QWidget* parent) {
  if (!outcome.message.empty()) ShowMessage(outcome.message, outcome.icon, MessageButtons::kOk, parent);
}

// Runs `handler`; a FileError it raises is shown in a message box.
template <typename Handler>
void RunShowingFileErrors(QWidget* parent, Handler handler) {
  try {
    handler();
  } catch (const FileError& error) {
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, parent);
  }
}

// Runs `request` (taking a Progress&) with a RequestWait of `text` over `owner`; a FileError it raises is
// shown once the wait window has gone.
template <typename Request>
void RunRequestShowingFileErrors(QWidget* owner, const std::string& text, Request request) {
  std::string error;
  {
    RequestWait wait(owner, text);
    try {
      request(wait);
    } catch (const FileError& e) {
      error = Utf8ToCp932(e.what());
    }
  }
  if (!error.empty()) ShowMessage(error, MessageIcon::kError, MessageButtons::kOk, owner);
}

// Events run at most every `interval_ms` (a loop may pump after every line); `before` refreshes widgets.
class ThrottledPump {
 public:
  explicit ThrottledPump(int interval_ms = 20) : interval_ms_(interval_ms) {}
  template <typename Before>
  void operator()(Before before) {
    if (since_.isValid() && since_.elapsed() < interval_ms_) return;
    since_.start();
    before();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

 private:
  int interval_ms_;
  QElapsedTimer since_;
};

inline QString Q(std::string_view cp932) { return ToQString(cp932); }

}  // namespace kelto
