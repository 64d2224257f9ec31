#pragma once
// A download dialog bound to its form (the plain logic in acquire/: its `busy` and `btnClose_enabled`, its
// btnCancelClick and, where it has a timer, tmrDownloadTimer): the form, the run's pump and the handlers
// every such dialog has. The dialog shows the form's state in ShowState.
#include <QtGlobal>

#include "acquire/ui/download_widgets.h"
#include "acquire/ui/run_dialog.h"

namespace kelto {

class JVLink;

template <class Form>
class FormDialog : public RunDialog {
 public:
  FormDialog(JVLink& jvlink, QWidget* parent) : RunDialog(parent), logic_(jvlink) {}

  Form& logic() { return logic_; }
  bool Running() const override { return logic_.busy; }
  void CancelRun() override { btnCancelClick(); }
  bool CloseEnabled() const override { return logic_.btnClose_enabled; }

  void btnCancelClick() { AndShow(&Form::btnCancelClick); }
  void btnCloseClick() { CloseIfIdle(); }
  void tmrDownloadTimer() { AndShow(&Form::tmrDownloadTimer); }

  // Shows the form's state in the widgets.
  virtual void ShowState() = 0;

 protected:
  // A run from a button: the form's `handler` works with the dialog busy (nothing while a run works).
  void StartFormRun(void (Form::*handler)()) {
    download_widgets::StartRun(this, last_pump_ms_, [this, handler] { AndShow(handler); });
  }
  // The run's pump: at most every few milliseconds the widgets are refreshed and events processed.
  void Pump() { download_widgets::ThrottledPump(last_pump_ms_, [this] { ShowState(); }); }
  // The form's `handler`, then its state shown.
  void AndShow(void (Form::*handler)()) {
    (logic_.*handler)();
    ShowState();
  }

  Form logic_;

 private:
  qint64 last_pump_ms_ = -1;
};

}  // namespace kelto
