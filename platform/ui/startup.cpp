/*
 * Creates the QApplication between two locale steps: Qt keeps its first locale reading, and the
 * translator needs an existing application.
 */
#include "platform/ui/startup.h"

#include "platform/base/startup.h"
#include "platform/ui/translations.h"

namespace kelto {

std::unique_ptr<QApplication> StartWindowProgram(int& argc, char** argv) {
  StartProgram();
  TakeJapaneseSystemLocale();
  auto app = std::make_unique<QApplication>(argc, argv);
  InstallQtJapanese();
  return app;
}

}  // namespace kelto
