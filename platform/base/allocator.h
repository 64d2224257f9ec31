#pragma once
// How the program's memory allocator treats memory it gets back. A piece of work (a month of a person's
// race history, a season of predictions, a search over every season) fills a read cache and its grids, lets
// them go, and fills them again for the next piece: memory the allocator gave back to the system would be
// mapped and faulted in again page by page each time, which cost some of the scans twice their time.
namespace kelto {

// Called once at the start of the program (and of every benchmark program, so they measure the program as
// it runs): freed memory is kept for the next allocation up to 128 MiB (the 80 MiB of a read cache and the
// grids beside it), and blocks up to 32 MiB come from that kept memory instead of mappings of their own. A
// no-op where the C library has no such settings.
void KeepFreedMemoryForReuse();

}  // namespace kelto
