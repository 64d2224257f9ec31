// Test entry for window tests: one QApplication on the offscreen platform for the whole run, started as the
// program starts.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "platform/ui/startup.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::unique_ptr<QApplication> app = kelto::StartWindowProgram(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
