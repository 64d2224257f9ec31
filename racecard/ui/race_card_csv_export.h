#pragma once
// The main menu's "出馬表をCSV出力(&C)", registered as "RaceCardCsvExport": asks for a file name
// ("csvファイル|*.csv", default extension .csv, asking before it replaces a file) and writes the active
// race card's runners there (racecard/race_card_csv.h). Cancelling writes nothing and says nothing; a file
// held by another program, or one that cannot be written, is reported in a message box and the old file
// stays as it was.
#include <QString>
#include <functional>

class QWidget;

namespace kelto {

void RunRaceCardCsvExport(QWidget* parent);

// Tests: when set, the hook answers in place of the save dialog (an empty name: cancelled).
using CsvSaveDialogHook = std::function<QString()>;
void SetCsvSaveDialogHookForTests(CsvSaveDialogHook hook);

void RegisterRaceCardCsvExport();

}  // namespace kelto
