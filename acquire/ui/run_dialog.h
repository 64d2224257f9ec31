#pragma once
// A modal dialog that runs long work from one of its buttons (a rebuild, an auxiliary-data build, a
// download). While the work runs the dialog is busy: Escape and its close button do nothing, a close request
// from outside (the main window shutting down) cancels the work, and the dialog closes once the work has
// returned. It has no title-bar buttons.
#include <QDialog>
#include <functional>
#include <string_view>

class QBoxLayout;
class QProgressBar;
class QPushButton;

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

  // The close button's handler: closes unless a run works.
  void CloseIfIdle();

  // A bar without text, as the run dialogs show them.
  QProgressBar* NewBar();
  // Adds the row of a run dialog to `root`: the start and cancel buttons on the left (the cancel button calls
  // CancelRun), the close button "閉じる" on the right (it asks reject).
  void AddRunButtons(QBoxLayout* root, std::string_view start_text, std::string_view cancel_text, QPushButton*& start,
                     QPushButton*& cancel, QPushButton*& close, std::function<void()> on_start);
};

}  // namespace kelto
