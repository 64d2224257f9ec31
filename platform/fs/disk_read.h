#pragma once
// How the file door reads a whole file from the disk, and its rule for what it reads, for the door's own
// units: the door's reads (platform/fs/files.cpp) and the write batch's first read of a file it changes
// (platform/fs/write_batch.cpp) go through here, never through a read cache. Callers outside the door use
// files.h.
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/fs/fd_io.h"
#include "platform/fs/file_content.h"
#include "platform/fs/files.h"
#include "platform/fs/read_cache.h"

namespace kelto::fs_detail {

// A file larger than its reader's limit, or one that grew past it while it was read.
FileError TooLarge(const std::string& path, std::size_t max_bytes);

// The door's rule for what it reads: a regular file (links followed, as the descriptor shows it) of at
// most `max_bytes`. A named pipe would block a read for good and a device could give bytes without end.
void CheckReadable(const std::string& path, const struct stat& st, std::size_t max_bytes);

// An errno that says the name reaches no file.
inline bool IsMissingErrno(int e) { return e == ENOENT || e == ENOTDIR; }

// Opens `path` for reading as the door's rule wants it (without blocking, so a named pipe cannot hang the
// open); -1 with errno set, or the fault a test injected.
int OpenForReading(const std::string& path, int fault);

// After an open for reading (`fd` as OpenForReading gave it, errno as it left it): false when the name
// reaches no file; FileError when the open failed otherwise or the file breaks the door's rule
// (CheckReadable). `st`: the file's state, as its descriptor shows it.
bool CheckOpenedForReading(const std::string& path, int fd, std::size_t max_bytes, struct stat& st);

// The whole file into `data` (a std::string or FileContent); false when the file does not exist. `id`, when
// given, gets which file was read. `cache`, when given, may lend memory of content it dropped
// (ReadCache::RoomFor). `held`: the file as the scope of `cache` keeps it open for its scans (read through
// it instead of opening the name again), or nullptr. FileError when the file breaks the door's rule or
// cannot be read.
template <class Bytes>
bool ReadFromDisk(const std::string& path, FileId* id, Bytes& data, std::size_t max_bytes, ReadCache* cache = nullptr,
                  const Fd* held = nullptr);
extern template bool ReadFromDisk(const std::string&, FileId*, std::string&, std::size_t, ReadCache*, const Fd*);
extern template bool ReadFromDisk(const std::string&, FileId*, FileContent&, std::size_t, ReadCache*, const Fd*);

// The whole file; nullopt when it does not exist.
std::optional<std::string> ReadFromDisk(const std::string& path, FileId* id, std::size_t max_bytes);

}  // namespace kelto::fs_detail
