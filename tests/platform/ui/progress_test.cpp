// Progress: the bar range never drops to 0, positions stay in range, cancel requests come from the
// progress itself or from the window's own flag, and Pump lets queued events run.
#include "platform/ui/progress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <memory>

#include "platform/text/sj.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// A requested maximum and the one the progress must then report.
struct MaxCase {
  int max;
  int expected;
};

class ProgressMaxTest : public ::testing::TestWithParam<MaxCase> {};

// Both implementations keep the same rule: 0 and -5 become 1, while 1 and 250 stay. A QProgressBar
// with minimum and maximum both 0 would show a busy indicator instead of a position.
TEST_P(ProgressMaxTest, MaximumOfZeroBecomesOne) {
  SilentProgress silent;
  silent.SetMax(GetParam().max);
  EXPECT_EQ(silent.Max(), GetParam().expected);

  QProgressBar bar;
  QtProgress progress(&bar);
  progress.SetMax(GetParam().max);
  EXPECT_EQ(progress.Max(), GetParam().expected);
  EXPECT_EQ(bar.maximum(), GetParam().expected);
  EXPECT_EQ(bar.minimum(), 0);
}

INSTANTIATE_TEST_SUITE_P(Maxima, ProgressMaxTest,
                         ::testing::Values(MaxCase{0, 1}, MaxCase{-5, 1}, MaxCase{1, 1}, MaxCase{250, 250}));

TEST(ProgressTest, PositionIsClampedAndFollowsTheBar) {
  QProgressBar bar;
  QtProgress progress(&bar);
  progress.SetMax(10);
  progress.SetPosition(4);
  // Step without an argument adds one, so 4 becomes 5.
  progress.Step();
  EXPECT_EQ(bar.value(), 5);
  progress.SetPosition(25);
  EXPECT_EQ(progress.Position(), 10);
  EXPECT_EQ(bar.value(), 10);
  progress.SetPosition(-3);
  EXPECT_EQ(bar.value(), 0);
  progress.SetPosition(8);
  progress.SetMax(3);  // a smaller range pulls the position in
  EXPECT_EQ(progress.Position(), 3);
  EXPECT_EQ(bar.value(), 3);
}

TEST(ProgressTest, TextIsShownFromCp932) {
  QLabel label;
  // The bar may be null; the label works without it.
  QtProgress progress(nullptr, &label);
  progress.SetText("処理中 12/40"_sj);
  EXPECT_EQ(label.text(), QString::fromUtf16(u"処理中 12/40"));
}

TEST(ProgressTest, DeletedWidgetsAreNoLongerTouched) {
  auto bar = std::make_unique<QProgressBar>();
  QtProgress progress(bar.get());
  // The bar dies before the progress that points to it. Later calls must still work, and the
  // position 2 comes from the progress itself.
  bar.reset();
  progress.SetMax(5);
  progress.SetPosition(2);
  EXPECT_EQ(progress.Position(), 2);
}

TEST(ProgressTest, CancelFromItselfOrFromTheWindowFlag) {
  QtProgress progress;
  EXPECT_FALSE(progress.Cancelled());
  progress.Cancel();
  EXPECT_TRUE(progress.Cancelled());
  // Clears the progress's own request, so the checks below depend on the window's flag alone.
  progress.ResetCancel();
  bool window_cancel = false;
  // The flag is bound by address and read at each Cancelled() call, so a later change counts
  // without binding again. It must therefore outlive the binding.
  progress.BindCancelFlag(&window_cancel);
  EXPECT_FALSE(progress.Cancelled());
  window_cancel = true;
  EXPECT_TRUE(progress.Cancelled());
  // window_cancel is still true here, but once unbound it no longer counts.
  progress.BindCancelFlag(nullptr);
  EXPECT_FALSE(progress.Cancelled());
}

TEST(ProgressTest, PumpRunsQueuedEventsSuchAsACancelClick) {
  QtProgress progress;
  // A zero timer fires only when events are processed, so the loop ends early only if Pump runs
  // them; the limit of 1000 stops it otherwise.
  QTimer::singleShot(0, [&progress] { progress.Cancel(); });
  int loops = 0;
  while (!progress.Cancelled() && loops < 1000) {
    progress.Pump();
    ++loops;
  }
  EXPECT_TRUE(progress.Cancelled());
  EXPECT_LT(loops, 1000);
}

TEST(ProgressTest, SilentProgressCountsPumps) {
  SilentProgress progress;
  // Calls go through the base interface, and the results are read from the concrete object:
  // Step(2) from 0 gives 2, within the maximum of 3.
  Progress& door = progress;
  door.SetMax(3);
  door.Step(2);
  door.Pump();
  door.SetText("abc");
  EXPECT_EQ(progress.Position(), 2);
  EXPECT_EQ(progress.PumpCount(), 1);
  EXPECT_EQ(progress.Text(), "abc");
}

}  // namespace
}  // namespace kelto
