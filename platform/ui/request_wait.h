#pragma once
// Waiting for a support-site request without freezing the program: the request (platform/net/http_get.h)
// pumps the Progress it is given, and RequestWait is that Progress for a window.
// - With a text, a small window (caption "KELTO2 Ver.2.01": the text, a bar, the button "中止") shows once
//   the request has waited kShowRequestWaitAfter, so a quick answer shows nothing (until then clicks wait,
//   as for any handler). It is application-modal: nothing else starts and nothing closes under the request
//   meanwhile. "中止" or Escape cancels.
// - Without a text nothing is shown and the program stays usable meanwhile (the silent check after start).
// Either way the wait counts as a busy window: closing the main window cancels the request, and the main
// window closes once the request has returned.
#include <QPointer>
#include <chrono>
#include <memory>
#include <string>

#include "platform/ui/progress.h"

class QDialog;
class QPushButton;

namespace kelto {

class BusyGuard;

inline constexpr std::chrono::milliseconds kShowRequestWaitAfter{500};

class RequestWait : public QtProgress {
 public:
  // `owner` (may be null) is the window the request serves; the wait window centres on it. `text` is CP932.
  RequestWait(QWidget* owner, const std::string& text);
  ~RequestWait() override;
  RequestWait(const RequestWait&) = delete;
  RequestWait& operator=(const RequestWait&) = delete;

  // The bar runs from "busy" (no length known yet) to the request's own range once it sets one.
  void SetMax(int max) override;
  // Shows the wait window when it is due, then lets events run.
  void Pump() override;

  // The wait window, "frRequestWait" (never shown without a text); its button is "btnCancel".
  QDialog* window() const { return window_; }

 private:
  QPointer<QDialog> window_;
  QProgressBar* bar_ = nullptr;
  bool show_window_ = false;
  bool range_known_ = false;
  std::unique_ptr<BusyGuard> busy_;
  QElapsedTimer waiting_;
};

}  // namespace kelto
