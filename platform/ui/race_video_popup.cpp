/*
 * Defines the single shared hook, empty until some code assigns it.
 */
#include "platform/ui/race_video_popup.h"

namespace kelto {

RaceVideoPopupFn RaceVideoPopupHook;

}  // namespace kelto
