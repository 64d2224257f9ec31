#include "platform/base/startup.h"

#include <clocale>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace kelto {

namespace {

void KeepFreedMemoryForReuse() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  // A piece of work (a month of a person's race history, a season of predictions, a search over every
  // season) fills a read cache and its grids, lets them go and fills them again for the next piece: memory
  // given back to the system would be mapped and faulted in again page by page each time, which cost some of
  // the scans twice their time. So blocks up to 32 MiB (the most glibc would come to on its own: every store
  // file, a write batch's files, a big grid) come from the heap, where a freed block is reused, instead of a
  // mapping of their own; and the heap's free top is given back only past 128 MiB (the 80 MiB of a read
  // cache and the grids beside it). Setting either value stops glibc from adjusting both, so both are set.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

}  // namespace

void StartProgram() {
  KeepFreedMemoryForReuse();
  std::setlocale(LC_ALL, "");
}

}  // namespace kelto
