#include "platform/base/allocator.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace kelto {

void KeepFreedMemoryForReuse() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // Setting either value stops glibc from adjusting them itself, so both are set: blocks up to 32 MiB (the
  // most glibc would come to on its own: every store file, a write batch's files, a big grid) come from the
  // heap, so a block freed is reused instead of being mapped and faulted in again; and the heap's free top is
  // given back to the system only past 128 MiB.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

}  // namespace kelto
