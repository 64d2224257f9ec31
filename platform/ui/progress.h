#pragma once
// Progress bound to the widgets of a window: a QProgressBar, an optional status label, and the Qt event
// loop as the pump. Long work takes it as a plain Progress& (platform/base/progress.h).
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "platform/base/progress.h"

namespace kelto {

class QtProgress : public Progress {
 public:
  // Both widgets may be null. They are watched: a widget deleted elsewhere is simply no longer updated.
  explicit QtProgress(QProgressBar* bar = nullptr, QLabel* label = nullptr);

  void SetBar(QProgressBar* bar);
  void SetLabel(QLabel* label);
  // A flag owned by the window (its own cancel flag) that also counts as a cancel request; null unbinds.
  // The flag must outlive this object or be unbound first.
  void BindCancelFlag(const bool* flag) { outside_flag_ = flag; }
  // Pump runs the event loop at most once per `ms` milliseconds (0, the default: every call), for loops
  // that pump after every record.
  void SetPumpInterval(int ms) { pump_interval_ms_ = ms; }

  void SetMax(int max) override;
  int Max() const override { return max_; }
  void SetPosition(int position) override;
  int Position() const override { return position_; }
  void SetText(const std::string& text) override;
  void Pump() override;
  bool Cancelled() const override { return cancelled_ || (outside_flag_ && *outside_flag_); }
  void Cancel() override { cancelled_ = true; }
  void ResetCancel() override { cancelled_ = false; }

 private:
  QPointer<QProgressBar> bar_;
  QPointer<QLabel> label_;
  const bool* outside_flag_ = nullptr;
  int max_ = 1;
  int position_ = 0;
  bool cancelled_ = false;
  int pump_interval_ms_ = 0;
  QElapsedTimer since_pump_;
};

}  // namespace kelto
