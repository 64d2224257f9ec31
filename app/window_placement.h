#pragma once
// Where the main window opens. A saved rectangle is used as it stands while it meets the area a screen
// leaves free for windows and is no larger than it; one that meets none of them (a screen since unplugged,
// a rectangle saved while minimised, a value edited by hand) would open the window out of reach, so the
// window opens where a first start puts it instead.
#include <vector>

#include "app/startup.h"

namespace kelto {

// The first start's rectangle: the design size centred on a screen of that size (top = (screen height -
// window height) / 2, left likewise, rounding toward zero).
WindowRect FirstStartRect(int screen_width, int screen_height);

// True when the two rectangles share at least one pixel; a rectangle without width or height meets nothing.
bool RectsMeet(const WindowRect& a, const WindowRect& b);

// `saved` when it meets one of `available_areas` (or when there is no area to judge by), else `default_place`.
// A rectangle wider or taller than the first area it meets is fitted into that area: a window larger than
// the screen would leave the menus out of reach (and a huge one costs memory for nothing).
WindowRect PlaceOnScreens(const WindowRect& saved, const std::vector<WindowRect>& available_areas,
                          const WindowRect& default_place);

}  // namespace kelto
