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

WindowRect PlaceOnScreens(const WindowRect& saved, const std::vector<WindowRect>& available_areas,
                          const WindowRect& default_place) {
  if (available_areas.empty()) return saved;
  for (const WindowRect& area : available_areas)
    if (RectsMeet(saved, area)) return saved;
  return default_place;
}

}  // namespace kelto
