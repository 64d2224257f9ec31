#include "app/ui/window_catalog.h"

namespace kelto {

void RegisterProgramWindows() {
  // One call per window folder, in folder order (acquire, racecard, records, people, export), added as
  // each folder's windows are built.
}

}  // namespace kelto
