#pragma once
// TfrPdfWrite ("出馬表をPDF出力") and TfrHtmWrite ("出馬表をHTML出力"): the modal dialogs that write the
// active race card as a PDF or HTML file. Each copies the active card when it is created (a plain
// RaceCardSnapshot, export/race_card_export.h), shows its date, course, race number and name, lets the user
// choose the file (remembered in [FILE_OUT]) and writes it through the export logic. While writing, both
// buttons are disabled; errors are shown in a message box and the buttons come back.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/race_card_export.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kelto {

// Tests: when set, the file choice calls the hook (start folder and proposed name as disk paths) instead of
// the save dialog; it returns the chosen disk path or "" for a cancel. nullptr restores the dialog.
using SaveFileHook = std::function<std::string(const std::string& folder, const std::string& proposed)>;
void SetExportSaveFileHookForTests(SaveFileHook hook);
// Tests: when set, opening a written page calls the hook with its disk path instead of the desktop's opener.
void SetExportOpenHookForTests(std::function<void(const std::string&)> hook);

// The save dialog of an export (the test hook instead, when one is set): it starts in the remembered folder
// [FILE_OUT] <key_prefix>_dir with the remembered file <key_prefix>_sfile proposed (AppDir and no name when
// that folder is gone), refuses a file that another program holds open with an error message naming
// `data_kind`, and remembers the chosen file before anything is written (a failed settings write is said,
// and the choice stands). Returns the chosen disk path; "" when cancelled or refused, or when the settings
// could not be read (the error was shown).
std::string ChooseExportFile(QWidget* parent, const std::string& key_prefix, std::string_view data_kind,
                             const QString& caption, const QString& filter, const QString& suffix);

// Disables widgets for its lifetime and enables them again however the scope ends (deleted ones skipped).
class WidgetsDisabled {
 public:
  explicit WidgetsDisabled(std::initializer_list<QWidget*> widgets);
  ~WidgetsDisabled();
  WidgetsDisabled(const WidgetsDisabled&) = delete;
  WidgetsDisabled& operator=(const WidgetsDisabled&) = delete;

 private:
  void Set(bool enabled);
  std::vector<QPointer<QWidget>> widgets_;
};

// What the two dialogs share: the card's texts, the file name, the buttons and the progress bar.
class RaceCardExportDialog : public QDialog {
  Q_OBJECT
 public:
  // kind: "PDF" or "HTML"; the settings keys are <prefix>_dir and <prefix>_sfile.
  RaceCardExportDialog(QWidget* parent, std::string kind, std::string key_prefix);

  QLineEdit *stxtRDate = nullptr, *stxtCrs = nullptr, *stxtRnum = nullptr, *stxtRName = nullptr,
            *stxtFileName = nullptr;
  QPushButton* btnFnSet = nullptr;
  QPushButton* btnClose = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  ExportDialogTexts texts;

  // The snapshot of the card taken at creation (none when no card was active).
  const std::optional<RaceCardSnapshot>& card() const { return card_; }

 protected:
  // Chooses the file (a file in use is refused with a message) and remembers it; "" when cancelled or
  // refused.
  std::string ChooseFile(const QString& caption, const QString& filter, const QString& suffix);
  // Runs `write` with both buttons disabled, reporting its errors; true when it finished.
  bool RunWrite(const std::function<void()>& write);
  // Builds the common controls in a client area 403 wide and `client_height` high.
  void BuildLayout(int client_height, const QString& button_hint);

  std::optional<RaceCardSnapshot> card_;
  std::string kind_;
  std::string key_prefix_;
  bool writing_ = false;
};

class TfrPdfWrite : public RaceCardExportDialog {
  Q_OBJECT
 public:
  explicit TfrPdfWrite(QWidget* parent = nullptr);
  void btnFnSetClick();
  // Writes the card to the file (disk path); false when it failed (the error was shown).
  bool WritePdfRaceCard(const std::string& disk_path);
};

class TfrHtmWrite : public RaceCardExportDialog {
  Q_OBJECT
 public:
  explicit TfrHtmWrite(QWidget* parent = nullptr);
  void btnFnSetClick();
  bool WriteHtmlRaceCard(const std::string& disk_path);

  QCheckBox* htmOpen = nullptr;
};

// Registers "TfrPdfWrite" and "TfrHtmWrite" (modal: created, run and released by the opener).
void RegisterExportWindows();

}  // namespace kelto
