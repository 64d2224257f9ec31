#pragma once
// The support-site windows: the update dialog TfrNvDwn ("KELTO2の最新版をダウンロード", binding
// NewVersionForm of acquire/version_check.h) and the version dialog TfrVerInfo ("バージョン情報").
#include <QDialog>

#include "acquire/version_check.h"

class QLabel;
class QPushButton;

namespace kelto {

class TfrNvDwn : public QDialog {
  Q_OBJECT

 public:
  explicit TfrNvDwn(QWidget* parent = nullptr);
  // Fetches the notes and fills the fields, in a wait window with a cancel while the site is slow. False
  // when the user cancelled: the dialog is then not shown.
  bool FormCreate();
  void btnDownloadClick();
  void ShowState();
  NewVersionForm& logic() { return logic_; }
  // Where the installer is saved: the user's desktop unless a test sets another folder.
  std::string desktop_folder;

  QLabel* stxtNowVer = nullptr;
  QLabel* stxtNowUpd = nullptr;
  QLabel* stxtNewVer = nullptr;
  QLabel* stxtNewUpd = nullptr;
  QLabel* stxtSize = nullptr;
  QLabel* stxtFname = nullptr;
  QLabel* stxtMsg = nullptr;
  QPushButton* btnDownload = nullptr;
  QPushButton* btnClose = nullptr;

 private:
  NewVersionForm logic_;
};

class TfrVerInfo : public QDialog {
  Q_OBJECT

 public:
  explicit TfrVerInfo(QWidget* parent = nullptr);

  QLabel* stxtAppTitle = nullptr;
  QLabel* stxtAppVer = nullptr;
  QLabel* stxtStdVer = nullptr;
  QLabel* stxtJVver = nullptr;
  QPushButton* btnOK = nullptr;
};

// TfrmTop.CheckNewVersion: asks whether to open TfrNvDwn when the site offers a newer version; silent when
// it cannot be reached. The program stays usable while the site answers (nothing is shown meanwhile), and
// closing the main window cancels the check.
void CheckNewVersion(QWidget* owner);

}  // namespace kelto
