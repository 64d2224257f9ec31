// The identity test's program, started as the program starts: the folder of differing dumps is emptied
// first, and the golden file's own checks run once every section has run.
#include <gtest/gtest.h>

#include "platform/base/startup.h"
#include "tests/identity/identity_dump.h"

namespace {

class IdentityRun : public ::testing::Environment {
 public:
  void SetUp() override { kelto::identity::StartRun(); }
  void TearDown() override {
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    kelto::identity::FinishRun(run.test_to_run_count() == run.total_test_count());
  }
};

}  // namespace

int main(int argc, char** argv) {
  kelto::StartProgram();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new IdentityRun);
  return RUN_ALL_TESTS();
}
