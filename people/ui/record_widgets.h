#pragma once
// Moved to platform/ui so that every record window shares one set of builders.
#include "platform/ui/record_widgets.h"
