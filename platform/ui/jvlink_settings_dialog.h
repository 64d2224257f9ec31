#pragma once
// The data control stand-in's own settings dialog: it picks the source folder that LocalJVLink serves and
// writes it into the stand-in's settings file. Nothing else is asked (no service key).
#include <QDialog>

class QLineEdit;

namespace kelto {

class LocalJVLink;

class JVLinkSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit JVLinkSettingsDialog(LocalJVLink& link, QWidget* parent = nullptr);

  QLineEdit* FolderEdit() const { return folder_; }

 public slots:
  // Saves the folder and closes. A folder that does not exist, or a settings file that cannot be written,
  // is reported in a message box and the dialog stays open.
  void accept() override;

 private:
  void Browse();

  LocalJVLink& link_;
  QLineEdit* folder_ = nullptr;
};

// Shows the dialog modally over parent: 0 when a folder was saved, 1 when the user cancelled.
int ShowJVLinkSettingsDialog(LocalJVLink& link, QWidget* parent);

// From now on LocalJVLink::ShowSettingsDialog opens this dialog over parent (the main window, which
// outlives the link's use).
void InstallJVLinkSettingsDialog(LocalJVLink& link, QWidget* parent);

}  // namespace kelto
