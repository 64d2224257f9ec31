#include "app/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace kelto {

WindowRect FirstStartRect(int screen_width, int screen_height) {
  return WindowRect{(screen_height - kMainDesignHeight) / 2, (screen_width - kMainDesignWidth) / 2, kMainDesignHeight,
                    kMainDesignWidth};
}

bool RectsMeet(const WindowRect& a, const WindowRect& b) {
  if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
  // In 64 bits: a saved rectangle may hold any 32-bit value, and its far edge must not wrap round.
  auto far_edge = [](int start, int length) { return std::int64_t{start} + length; };
  return std::max<std::int64_t>(a.left, b.left) < std::min(far_edge(a.left, a.width), far_edge(b.left, b.width)) &&
         std::max<std::int64_t>(a.top, b.top) < std::min(far_edge(a.top, a.height), far_edge(b.top, b.height));
}

namespace {

// One side of a rectangle larger than the area's: the area's length, from the area's start; a side that fits
// stays where it is when it lies within the area, else moves in up to the area's far edge.
void FitSide(int& start, int& length, int area_start, int area_length) {
  if (length > area_length) {
    start = area_start;
    length = area_length;
    return;
  }
  const std::int64_t far_start = std::int64_t{area_start} + area_length - length;
  start = static_cast<int>(std::clamp<std::int64_t>(start, area_start, far_start));
}

}  // namespace

WindowRect PlaceOnScreens(const WindowRect& saved, const std::vector<WindowRect>& available_areas,
                          const WindowRect& default_place) {
  if (available_areas.empty()) return saved;
  for (const WindowRect& area : available_areas) {
    if (!RectsMeet(saved, area)) continue;
    if (saved.width <= area.width && saved.height <= area.height) return saved;
    WindowRect fitted = saved;
    FitSide(fitted.left, fitted.width, area.left, area.width);
    FitSide(fitted.top, fitted.height, area.top, area.height);
    return fitted;
  }
  return default_place;
}

}  // namespace kelto
