#pragma once
// A bar of a download dialog kept as plain data: range, position and the text of the row above it (as a
// SilentProgress keeps them). Pump runs the dialog's pump hook; the cancel flag is the dialog's own
// (`cancel` must outlive the bar).
#include <functional>

#include "platform/base/progress.h"

namespace kelto {

class DialogBar : public SilentProgress {
 public:
  explicit DialogBar(bool& cancel) : cancel_(cancel) {}
  void Pump() override {
    if (pump) pump();
  }
  bool Cancelled() const override { return cancel_; }
  void Cancel() override { cancel_ = true; }
  void ResetCancel() override { cancel_ = false; }

  std::function<void()> pump;

 private:
  bool& cancel_;
};

}  // namespace kelto
