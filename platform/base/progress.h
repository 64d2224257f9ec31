#pragma once
// The door long work is given: a progress bar, a status text, a cancel flag and a pump that lets the
// user interface answer between steps. Plain C++ without Qt, so logic in any folder (store scans, figure
// rebuilds, downloads) can take a Progress&; platform/ui/progress.h binds it to a QProgressBar and the
// event loop, and SilentProgress serves batch runs and tests.
//
// The program stays single-threaded: Pump runs pending events on the calling thread. Whatever the
// caller holds (buffers, open files, its window) must stay alive across a Pump; a window asked to close
// while its loop runs only sets the cancel flag and closes after the loop has returned.
#include <algorithm>
#include <string>

namespace kelto {

class Progress {
 public:
  virtual ~Progress() = default;

  // The bar runs from 0 to max. A max of 0 or less becomes 1, so an empty job still shows a bar that
  // can be filled. The position is clamped into the new range.
  virtual void SetMax(int max) = 0;
  virtual int Max() const = 0;
  // Clamped to 0..Max().
  virtual void SetPosition(int position) = 0;
  virtual int Position() const = 0;
  void Step(int by = 1) { SetPosition(Position() + by); }

  // A status text (CP932) shown beside the bar where the window has a place for it.
  virtual void SetText(const std::string& text) = 0;

  // Lets the user interface repaint and take clicks (a cancel button, a close request). Nothing the
  // caller uses may be deleted while it runs.
  virtual void Pump() = 0;

  // True once Cancel was called (the user's cancel button, a window asked to close). Long work tests it
  // at its cancel points and returns through its normal exit so every guard is released.
  virtual bool Cancelled() const = 0;
  virtual void Cancel() = 0;
  // Clears the cancel flag before a new run.
  virtual void ResetCancel() = 0;

 protected:
  static int NormalizeMax(int max) { return max < 1 ? 1 : max; }
  static int ClampPosition(int position, int max) { return std::clamp(position, 0, max); }
};

// Keeps position, text and the cancel flag; shows nothing and pumps nothing.
class SilentProgress : public Progress {
 public:
  void SetMax(int max) override {
    max_ = NormalizeMax(max);
    position_ = ClampPosition(position_, max_);
  }
  int Max() const override { return max_; }
  void SetPosition(int position) override { position_ = ClampPosition(position, max_); }
  int Position() const override { return position_; }
  void SetText(const std::string& text) override { text_ = text; }
  const std::string& Text() const { return text_; }
  void Pump() override { ++pumps_; }
  int PumpCount() const { return pumps_; }
  bool Cancelled() const override { return cancelled_; }
  void Cancel() override { cancelled_ = true; }
  void ResetCancel() override { cancelled_ = false; }

 private:
  int max_ = 1;
  int position_ = 0;
  int pumps_ = 0;
  bool cancelled_ = false;
  std::string text_;
};

}  // namespace kelto
