#pragma once
// The program speaks Japanese, and so do Qt's own windows it shows: the file dialogs and the standard buttons
// of message boxes take Qt's Japanese translation (Debian's package qt6-translations-l10n, which
// scripts/bootstrap.sh installs), and the calendars, month and day names, file dates, sizes and type names
// the Japanese locale.
namespace kelto {

// Before the QApplication is made: the process takes the Japanese locale, from which Qt takes the locale it
// formats the file dialogs' dates and sizes for. The C library's categories follow it only where the system
// has that locale; the program never formats or reads a number or date through them.
void UseJapaneseLocale();

// Installs Qt's Japanese translation in the running application, once, and makes Japanese the locale of
// every widget. False when the translation file cannot be loaded (the package is missing): Qt's windows then
// speak English and nothing else changes.
bool InstallQtJapanese();

}  // namespace kelto
