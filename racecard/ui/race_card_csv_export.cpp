/*
 * Writes the active race card's runner grid to a CSV file the user names and reports failures in a
 * message box. Opening the registered name runs the whole export and returns no window. An empty
 * file name, from the dialog or from the test hook, ends the export silently.
 */
#include "racecard/ui/race_card_csv_export.h"

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/save_file_dialog.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_card_csv.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Returned by reference so that the setter below can replace it; the static is created at the
// first call.
CsvSaveDialogHook& SaveHook() {
  static CsvSaveDialogHook hook;
  return hook;
}

QString AskFileName(QWidget* parent) {
  if (SaveHook()) return SaveHook()();
  SaveFileDialog dialog(parent, QString(), QString(), ToQString("csvファイル (*.csv)"_sj));
  dialog.setObjectName(QStringLiteral("svDlgCSVFile"));
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

void SetCsvSaveDialogHookForTests(CsvSaveDialogHook hook) { SaveHook() = std::move(hook); }

void RunRaceCardCsvExport(QWidget* parent) {
  if (ActiveCard.empty()) return;
  const Grid grid = *ActiveCard.stgUmaList;  // the card may go while the dialog is open
  // Trimming makes a name of blanks only count as a cancel.
  const QString chosen = AskFileName(parent).trimmed();
  if (chosen.isEmpty()) return;
  const std::string path = chosen.toStdString();  // the name on disk (UTF-8)
  try {
    // A file in use comes back as a result, while other file errors arrive as FileError, so both
    // ways need a message.
    if (ExportRaceCardCsv(grid, path) == CsvExportResult::kFileInUse)
      ShowMessage(CsvFileInUseMessage(FromQString(chosen)), MessageIcon::kError, MessageButtons::kOk, parent);
  } catch (const FileError& e) {
    // The exception's text is converted because the message box takes CP932 text.
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, parent);
  }
}

void RegisterRaceCardCsvExport() {
  RegisterWindowClass("RaceCardCsvExport", [](QWidget* owner) -> QWidget* {
    RunRaceCardCsvExport(owner);
    return nullptr;
  });
}

}  // namespace kelto
