// Test entry for window tests: one QApplication on the offscreen platform for the whole run, speaking
// Japanese as the program does.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/ui/translations.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kelto::UseJapaneseLocale();
  QApplication app(argc, argv);
  kelto::InstallQtJapanese();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
