// Where the main window opens: a saved rectangle as it stands while it meets a screen's available area,
// else where a first start puts it.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace kelto {
namespace {

// Field by field, in the order the initialisers below use: top, left, height, width.
bool Same(const WindowRect& a, const WindowRect& b) {
  return a.top == b.top && a.left == b.left && a.height == b.height && a.width == b.width;
}

TEST(WindowPlacementTest, TheFirstStartCentresTheDesignSize) {
  // The screen's width is passed first, but the rectangle starts with its top: (1000 - 680) / 2 =
  // 160, then (1600 - 920) / 2 = 340.
  EXPECT_TRUE(Same(FirstStartRect(1600, 1000), WindowRect{160, 340, 680, 920}));
  // A screen smaller than the window: negative, rounded toward zero as the first start does.
  EXPECT_TRUE(Same(FirstStartRect(800, 600), WindowRect{-40, -60, 680, 920}));
  // Odd differences show the rounding: -79 / 2 gives -39 and -119 / 2 gives -59, where rounding
  // down would give -40 and -60.
  EXPECT_TRUE(Same(FirstStartRect(801, 601), WindowRect{-39, -59, 680, 920}));
}

TEST(WindowPlacementTest, ASavedRectangleOffEveryScreenOpensAtTheDefaultPlace) {
  // Two screens side by side; the left one loses 30 pixels at its top to a panel.
  const std::vector<WindowRect> screens = {{30, 0, 1050, 1920}, {0, 1920, 1024, 1280}};
  const WindowRect fallback = FirstStartRect(1920, 1080);
  // Far edges are exclusive. The one-pixel case ends at row -529 + 560 = 31 and column -799 + 800
  // = 1, so it covers just row 30, column 0. The first screen ends at row 30 + 1050 = 1080, so a
  // top of 1080 already misses it.
  struct Case {
    const char* name;
    WindowRect saved;
    // True expects all four numbers back unchanged, even when part of the window hangs off the
    // screens; false expects the fallback.
    bool kept;
  } cases[] = {
      {"inside the first screen", {100, 100, 560, 800}, true},
      {"on the second screen", {200, 2500, 560, 800}, true},
      {"across both screens", {100, 1500, 560, 800}, true},
      {"one pixel on the first screen", {-529, -799, 560, 800}, true},
      {"above every screen (saved while minimised)", {-32767, 0, 560, 800}, false},
      {"left of every screen", {100, -900, 560, 800}, false},
      {"right of the second screen", {100, 3200, 560, 800}, false},
      {"below both screens", {1080, 100, 560, 800}, false},
      {"only under the panel", {0, 100, 30, 800}, false},
      {"a second screen now gone", {0, 3300, 560, 800}, false},
      {"no width", {100, 100, 560, 0}, false},
      {"negative height", {100, 100, -560, 800}, false},
      {"at the edge of the integers", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false},
      {"from the lowest integers", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRect placed = PlaceOnScreens(c.saved, screens, fallback);
    EXPECT_TRUE(Same(placed, c.kept ? c.saved : fallback));
  }
}

TEST(WindowPlacementTest, ARectangleLargerThanTheScreenItMeetsIsFittedIntoIt) {
  const std::vector<WindowRect> screens = {{30, 0, 1050, 1920}, {0, 1920, 1024, 1280}};
  const WindowRect fallback = FirstStartRect(1920, 1080);
  // An oversized side shrinks to the area's, and the position then moves only as far as needed:
  // left 1500 becomes 1920 - 800 = 1120, top 900 becomes 1024 - 500 = 524. Size alone does not
  // earn a fit: INT_MIN + INT_MAX is -1, which ends before either screen, so that case falls back.
  struct Case {
    const char* name;
    WindowRect saved, placed;
  } cases[] = {
      {"as large as Qt allows (a hand-edited size)", {0, 0, 99999999, 99999999}, {30, 0, 1050, 1920}},
      {"too tall only: the left stays", {100, 200, 5000, 800}, {30, 200, 1050, 800}},
      {"too tall, near the right edge: moved in", {100, 1500, 5000, 800}, {30, 1120, 1050, 800}},
      {"too wide on the second screen", {100, 2000, 500, 4000}, {100, 1920, 500, 1280}},
      {"too wide, hanging below: moved up", {900, 2000, 500, 4000}, {524, 1920, 500, 1280}},
      {"just the area's size", {30, 0, 1050, 1920}, {30, 0, 1050, 1920}},
      {"from the lowest integers, large", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowRect placed = PlaceOnScreens(c.saved, screens, fallback);
    // Same yields only a bool, so the numbers are streamed to make a failure readable.
    EXPECT_TRUE(Same(placed, c.placed)) << placed.top << " " << placed.left << " " << placed.height << " "
                                        << placed.width;
  }
}

TEST(WindowPlacementTest, WithoutScreensToJudgeByTheSavedRectangleStands) {
  // The same rectangle is rejected above when there are screens to compare it with; an empty list
  // must not trigger the fallback.
  const WindowRect saved{-32767, 0, 560, 800};
  EXPECT_TRUE(Same(PlaceOnScreens(saved, {}, FirstStartRect(1600, 1000)), saved));
}

}  // namespace
}  // namespace kelto
