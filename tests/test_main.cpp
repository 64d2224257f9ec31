// Test entry for the plain test programs (no windows): started as the program starts.
#include <gtest/gtest.h>

#include "platform/base/startup.h"

int main(int argc, char** argv) {
  kelto::StartProgram();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
