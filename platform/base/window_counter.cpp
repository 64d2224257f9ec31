#include "platform/base/window_counter.h"

namespace kelto {

int WindowCounter = 0;

}  // namespace kelto
