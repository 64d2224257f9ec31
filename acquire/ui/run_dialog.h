#pragma once
// A modal dialog that runs long work from one of its buttons (a rebuild, an auxiliary-data build). While
// the work runs the dialog is busy: Escape and its close button do nothing, a close request from outside
// (the main window shutting down) cancels the work, and the dialog closes once the work has returned.
#include <QDialog>

namespace kelto {

class RunDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RunDialog(QWidget* parent = nullptr);

  // A run is in progress.
  virtual bool Running() const = 0;
  // Sets the run's cancel flag (the cancel button does the same).
  virtual void CancelRun() = 0;
  // The close button is enabled (Escape is its key).
  virtual bool CloseEnabled() const { return !Running(); }

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace kelto
