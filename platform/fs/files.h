#pragma once
// The one door to the file system. Paths are "/"-separated byte strings (CP932 text never reaches a path
// except through the UTF-8 file-name rule of the callers that need it).
//
// Contracts: a missing file or folder is never an error for readers (they say so in their result); a file
// that exists but cannot be opened, read or written raises FileError with the path and errno.
// Every read takes only a regular file (links followed): anything else (a folder, a named pipe, a device)
// fails at once with FileError, opened without blocking and told by the descriptor it opened. A reader of
// a file that comes from outside or from a user passes the largest size its data can need; a larger file
// fails the same way, and a read that cannot get the memory for a file fails with FileError too.
// Tests fail any of its primitives on purpose through platform/fs/fault_injection.h.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/file_content.h"
#include "platform/fs/line_filter.h"

namespace kelto {

// what() reads "<what failed>: \"<path>\": <the system's reason>", in UTF-8 (as paths are on disk): the words
// are the program's own Japanese (written as CP932 literals and converted, Cp932ToUtf8), the reason is the
// system's text of the error number, left out when the number is 0 (the words then say why).
class FileError : public std::runtime_error {
 public:
  FileError(std::string path, int error_number, std::string what_failed);
  const std::string& path() const { return path_; }
  int error_number() const { return errno_; }

 private:
  std::string path_;
  int errno_;
};

bool FileExists(const std::string& path);       // a regular file (or a link to one)
bool DirectoryExists(const std::string& path);
// Anything at the path (a link too, whether or not it leads anywhere; links are not followed).
bool EntryExists(const std::string& path);
// True when `path` names an existing regular file (links followed) that cannot be opened for reading: another
// program holds it, or this process may not read it. False when nothing is there, when the file opens, and
// when what is there is no regular file (a folder, a named pipe, a device): that is no file in use, and the
// write that follows refuses it with its own reason. Never blocks, never throws.
bool IsUnreadableRegularFile(const std::string& path);
// Size in bytes; -1 when the file does not exist.
std::int64_t FileSize(const std::string& path);

// Creates the folder and every missing parent. FileError when one cannot be created.
void CreateDirectories(const std::string& path);

// What a reader of the store's own files passes as the largest size: those files are the program's own,
// as long as their kinds make them. A reader of any other file passes the largest size its data can need.
inline constexpr std::size_t kAnyFileSize = SIZE_MAX;

// Whole file in one read. nullopt when the file does not exist; FileError when it exists but cannot be read,
// is no regular file, or holds more than `max_bytes` (error number EFBIG).
std::optional<std::string> ReadFileIfExists(const std::string& path, std::size_t max_bytes = kAnyFileSize);

// ReadFileIfExists for a file outside the store that a piece of work reads once from start to end (a data
// source the data control serves): read from the disk even inside a read cache, and never kept by one, so it
// pushes out none of the store files a piece of work reads again.
std::optional<std::string> ReadFileOnce(const std::string& path, std::size_t max_bytes = kAnyFileSize);

// The memory a reader of files read once reuses from file to file (ReadFileOnceInto): it grows to the
// largest file read and is never zero-filled, so a file costs one copy from the kernel and no new pages.
class ReadOnceBuffer {
 public:
  std::string_view view() const { return {data_.get(), size_}; }
  // Forgets the content, keeps the memory for the next file.
  void clear() { size_ = 0; }
  // Forgets the content and lets go of the memory.
  void release() {
    data_.reset();
    capacity_ = size_ = 0;
  }

 private:
  friend bool ReadFileOnceInto(const std::string& path, ReadOnceBuffer& buffer, std::size_t max_bytes);
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// ReadFileOnce into `buffer` (whose earlier content it replaces). False when the file does not exist (the
// buffer is then empty); FileError as ReadFileIfExists.
bool ReadFileOnceInto(const std::string& path, ReadOnceBuffer& buffer, std::size_t max_bytes = kAnyFileSize);

// ReadFileIfExists without the copy: the content is shared (with the read cache, when one is open) and
// never changes under the holder; a later write gives the cache a new copy instead. nullptr when the file
// does not exist; FileError as ReadFileIfExists.
std::shared_ptr<const FileContent> ReadFileShared(const std::string& path, std::size_t max_bytes = kAnyFileSize);
// What ReadFileShared would give from the calling thread's read cache when the cache keeps the content of
// `path` now; nullptr when it keeps none (or none is open), and then nothing is read: for work that can find
// what it wants another way, cheaper than a whole read (a filtered scan).
std::shared_ptr<const FileContent> ReadFileSharedIfKept(const std::string& path);

// The line of `content` that starts at `pos`, without its CR LF, and `pos` moved past it. A line in step is a
// whole block of `line_length` bytes ending in CR LF (so a stray LF inside a field cannot split it); from a
// place out of step (a file damaged by an older writer) a line ends at the next LF (its CR dropped), or at the
// end of the content. `line_length` 0 reads text lines only. Call while pos < content.size().
std::string_view NextFixedLine(std::string_view content, std::size_t& pos, std::size_t line_length);

// Calls `visit` with the lines of a file of fixed-length lines (as NextFixedLine splits them) in file order
// until it returns true. Outside a read cache, and within one for a file it does not keep, the file is read
// piece by piece into a reused buffer and the reading stops where `visit` does: a finder pays for the lines
// up to its match, never for a copy of the whole file. A filtered scan also notes where the file's lines
// lie and, for a file that has not changed since, reads only the lines that can match
// (platform/fs/line_positions.h: places, and the lines read at them, are remembered for the whole run, for
// the state the file was in, checked against the file before each use). A read cache
// keeps a file that a piece of work scans again (from the second scan on; a file over 64 KiB whose lines
// are noted from the sixteenth, and the file stays open meanwhile), scans what it keeps in memory, and
// answers a filtered scan from an index of the lines (made when a filtered scan reads the file whole, or on
// the third filtered scan of content kept otherwise; dropped with the content by a write). A
// file shortened or changed by another program meanwhile gives the lines it holds when each piece is read.
// false when the file does not exist; FileError as ReadFileIfExists.
// With a filter (platform/fs/line_filter.h), a line in step whose bytes at `offset` (from 0) are not
// `bytes`, or (when given) at `offset2` not `bytes2`, is passed over without a call (a visitor wants no such
// line); a line out of step always reaches the visitor. A filter naming a line's whole key (both its
// pieces) lets a finder read only that line.
using LineVisitor = std::function<bool(std::string_view line)>;
bool ScanFixedLines(const std::string& path, std::size_t line_length, const LineVisitor& visit,
                    const LineFilter& filter = {});

// One piece of work (a prediction, a race card's load, a download) reads the same store files over and
// over. While a ScopedReadCache lives on a thread, the reads of that thread (ReadFileIfExists,
// ReadFileShared) keep what they found, the content or that the file is missing, and answer the next read
// of the same path from memory. Every change through this door (WriteAt, TruncateFile, WriteFileAtomic,
// RemoveFile, CreateDirectories), from any thread, updates or drops what it touches, under every name the
// file was read by, so a read after a write gets what a read from the disk would. A change made around this
// door (by another program) is not seen until the outermost scope ends (nor is a file that replaced one a
// scan keeps open). A file that cannot be read is never kept: it raises FileError on every read. Scopes
// nest: an inner scope uses the outer one's cache, which ends with the outermost. What is kept stays within
// a budget (ReadCacheBudget, counting the memory the content and its line indexes take): content that would
// pass it pushes out what was used least recently, and a file larger than the budget is read but not kept,
// so the memory a long piece of work holds does not grow with the store. Outside a scope no content is kept (only where lines lie, see ScanFixedLines). Create and
// destroy a scope on the same thread.
class ScopedReadCache {
 public:
  ScopedReadCache();
  ~ScopedReadCache();
  ScopedReadCache(const ScopedReadCache&) = delete;
  ScopedReadCache& operator=(const ScopedReadCache&) = delete;
};

// What a piece of work derived from store files and keeps for the rest of the read cache scope it was made
// in (the figures of a horse's past runs, read again for each later race of the horse). The holder checks
// StoreChangeCount itself and keeps within a budget of its own; the scope drops it when the outermost scope
// ends (or, off for tests, never makes one).
class ScopedDerivedCache {
 public:
  virtual ~ScopedDerivedCache() = default;
};
// The calling thread's holder under `key` (the address of a static of the kind of work), made by `make`
// on first use in the scope; nullptr outside a scope and while the read cache is off.
ScopedDerivedCache* DerivedCacheOfScope(const void* key,
                                        const std::function<std::unique_ptr<ScopedDerivedCache>()>& make);

// A count that moves on every change made through this door, from any thread: WriteAt, TruncateFile,
// WriteFileAtomic, RemoveFile, a folder created, renamed or removed, and a write held by a write batch (when
// the batch takes it, and again when a failed flush drops it; the batch writing it to the disk changes
// nothing a read gets).
// Work that keeps what it derived from store files may use it while the count has not moved since it was
// derived. A change made around the door (by another program) does not move it.
std::uint64_t StoreChangeCount();
// How often this thread moved StoreChangeCount. Work that knows what its own changes touched tells by it
// whether the count moved by anything else meanwhile.
std::uint64_t StoreChangesOfThisThread();

// What the read cache of the calling thread holds and has done; all zero outside a scope.
struct ReadCacheStats {
  bool active = false;
  std::int64_t files = 0;   // paths kept, missing ones included
  std::int64_t bytes = 0;   // content kept
  std::int64_t hits = 0;    // reads answered from memory
  std::int64_t loads = 0;   // reads that went to the disk
  std::int64_t evictions = 0;  // files dropped, least recently used first, to stay within the budget
  std::int64_t clears = 0;     // times everything was dropped (no memory for a copy; a folder renamed or removed)
  std::int64_t lent = 0;       // files read into the memory of content dropped earlier
};
ReadCacheStats CurrentReadCacheStats();

// The most content one read cache keeps (80 MiB unless set for tests).
std::size_t ReadCacheBudget();
// Sets the budget; 0 restores the default.
void SetReadCacheLimitForTests(std::size_t bytes);
// Off: scopes opened from now on keep nothing, so a test can compare work done with and without the cache.
void SetReadCacheEnabledForTests(bool enabled);

// Names (not paths) of the entries of a folder, sorted by byte order, "." and ".." left out.
// Empty when the folder does not exist. `folders` is set per entry when given.
struct DirEntry {
  std::string name;
  bool is_directory = false;
};
std::vector<DirEntry> ListDirectory(const std::string& folder);

// Writes `data` at byte `offset` of the file with one pwrite, creating the file when missing (and
// extending it when offset is its size). On a short or failed write it puts back what was there (the
// overwritten bytes and the previous file length) and raises FileError: a store file never keeps half a line.
void WriteAt(const std::string& path, std::int64_t offset, std::string_view data);

// Cuts the file to `size` bytes (used to drop a damaged tail before an append). FileError on failure.
void TruncateFile(const std::string& path, std::int64_t size);

// Writes a user-facing file whole: a temporary file in the same folder (".<name>.tmp<process id>_<count>"),
// renamed over the target when complete. A link is written at the file it leads to, so the link stays.
// FileError on failure (the target is then unchanged), and before anything is written when the target
// exists but is no regular file (a folder, a named pipe, a device) or cannot be written: read-only by its
// mode bits (whoever runs the program, the superuser too) or refused to this process.
void WriteFileAtomic(const std::string& path, std::string_view data);

// Removes the temporary files of WriteFileAtomic that a killed process left in `folder` and the folders
// below it (links to folders are not followed): names of exactly that pattern whose process no longer
// runs. A live process (another instance of the program, the load tool) may still rename its own, so those
// stay. Never fails: what cannot be listed or removed stays. The number of files removed.
int RemoveStaleWriteTemps(const std::string& folder);

// Removes a file; false when it did not exist. FileError when it exists and cannot be removed.
bool RemoveFile(const std::string& path);

// Renames a folder to `to` on the same file system (one rename: the new name shows the whole folder or
// nothing); `to` must not exist, or be an empty folder. FileError when the rename fails (both names then
// stay as they were). Every read cache forgets what it kept, so no read answers from either old tree.
void RenameFolder(const std::string& from, const std::string& to);
// RenameFolder for a file: `to` is replaced when it is a file.
void RenameFile(const std::string& from, const std::string& to);

// Moves each regular file below the folder `from` that `move` takes (by its name) to the same place below
// the folder `to`, making the folders it needs there, unless something stands at that place already. Walks
// both trees by descriptors and never follows a link, whatever happens to them meanwhile: a link, or
// anything else that is no folder, found where a folder should be is not entered, in `from` (nothing below
// it moves) or in `to` (nothing moves there); a link or anything else that is no regular file is not moved.
// Nothing is done when `from` is no folder of its own (missing, a link). Done again after a kill, it moves
// what is left. FileError when a folder cannot be read, made or opened or a file cannot be moved (what
// was moved stays moved). Every read cache forgets what it kept.
void MoveFilesBelow(const std::string& from, const std::string& to,
                    const std::function<bool(std::string_view name)>& move);

// Removes a folder with everything below it; false when it did not exist. Never follows a link, whatever
// the path's trailing "/": a link at `folder` (or anywhere below it) is removed as a link and what it leads
// to is left as it was; a file at `folder` is removed as a file. FileError when something cannot be removed
// (what could be removed is gone) and for a path that names no entry of its own ("", ".", "..", "/").
// Every read cache forgets what it kept.
bool RemoveTree(const std::string& folder);

// Folder part of a path up to (not including) its last "/"; "" when there is none.
std::string ParentFolder(const std::string& path);
// Adds a trailing "/" when missing (an empty text stays empty).
std::string WithTrailingSlash(std::string path);

}  // namespace kelto
