#include "platform/base/allocator.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace kelto {

void KeepFreedMemoryForReuse() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // Setting either value stops glibc from adjusting them itself, so both are set: blocks up to 1 MiB (the
  // content of nearly every store file, and its line index) come from the heap, larger ones keep mappings of
  // their own (so a rare large block leaves no gap in the heap that would raise the peak); and the heap's
  // free top is given back to the system only past 128 MiB.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

}  // namespace kelto
