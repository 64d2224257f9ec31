#pragma once
// A bar of a download dialog kept as plain data: range, position and the text of the row above it. Pump
// runs the dialog's pump hook; the cancel flag is the dialog's own (`cancel` must outlive the bar).
#include <functional>
#include <string>

#include "platform/base/progress.h"

namespace kelto {

class DialogBar : public Progress {
 public:
  explicit DialogBar(bool& cancel) : cancel_(cancel) {}
  void SetMax(int max) override {
    max_ = NormalizeMax(max);
    position_ = ClampPosition(position_, max_);
  }
  int Max() const override { return max_; }
  void SetPosition(int position) override { position_ = ClampPosition(position, max_); }
  int Position() const override { return position_; }
  void SetText(const std::string& text) override { text_ = text; }
  const std::string& Text() const { return text_; }
  void Pump() override {
    if (pump) pump();
  }
  bool Cancelled() const override { return cancel_; }
  void Cancel() override { cancel_ = true; }
  void ResetCancel() override { cancel_ = false; }

  std::function<void()> pump;

 private:
  bool& cancel_;
  int max_ = 1;
  int position_ = 0;
  std::string text_;
};

}  // namespace kelto
