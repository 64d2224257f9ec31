#pragma once
// The program speaks Japanese, and so do Qt's own windows it shows: the file dialogs and the standard buttons
// of message boxes take Qt's Japanese translation (Debian's package qt6-translations-l10n, which
// scripts/bootstrap.sh installs), and the calendars, month and day names, file dates, sizes and type names
// the Japanese locale.
namespace kelto {

// Before the QApplication is made (StartWindowProgram does it): Qt takes Japanese as the system's locale,
// which its file dialogs ask for the dates and sizes they show (QLocale::setDefault does not reach them),
// and fontconfig takes Japanese as its language, by which fonts are named and stand in for one another.
// Both read the environment the first time they are asked and keep what they read, so the environment
// holds the Japanese locale for that moment only and is then put back as it was: programs the program
// launches (the desktop's opener of an exported file) get the user's own environment, and neither they
// nor the C library look for a Japanese locale the system may not have.
void TakeJapaneseSystemLocale();

// Installs Qt's Japanese translation in the running application, once, and makes Japanese the locale of
// every widget. False when the translation file cannot be loaded (the package is missing): Qt's windows then
// speak English and nothing else changes.
bool InstallQtJapanese();

}  // namespace kelto
