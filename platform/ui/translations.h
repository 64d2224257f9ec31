#pragma once
// The program speaks Japanese, and so do Qt's own windows it shows: the file dialogs with their overwrite
// question and the standard buttons of message boxes take Qt's Japanese translation (Debian's package
// qt6-translations-l10n, which scripts/bootstrap.sh installs).
namespace kelto {

// Installs Qt's Japanese translation in the running application, once. False when the translation file
// cannot be loaded (the package is missing): Qt's windows then speak English and nothing else changes.
bool InstallQtJapanese();

}  // namespace kelto
