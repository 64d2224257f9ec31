#pragma once
// Store writes gathered in memory and written file by file.
//
// A download stores each record with its own upsert: read the file, find the line, write one line. Done one
// record at a time that is an open, a check, a write and a close per record, and the same file (a day's
// runners, a horse's race index) is written hundreds of times. While a ScopedWriteBatch lives on a thread,
// the batched writes of that thread (BatchedWrite, which the store's upsert uses) change a copy of the file
// kept in memory, and the batch writes each changed file once when it is flushed: the runs of lines that
// changed, each with one pwrite, in place, and what was added at the end (runs close together go as one
// write when the disk still holds the bytes between them).
//
// What a batch keeps its promises by:
//   - Reads see what was written. A read through the door (ReadFileIfExists, ReadFileShared,
//     ScanFixedLines, FileExists, FileSize) of a file the batch holds changed first writes that file; a
//     listing first writes the files the batch would create. So every read cache stays as it was, and a
//     read, on any thread, gets what a read after unbatched writes would.
//   - Order. Every other change through the door (WriteAt, TruncateFile, WriteFileAtomic, RemoveFile,
//     RenameFolder, RemoveTree; making folders apart) first writes everything the batch holds, so a settings
//     key or a marker written after the data never reaches the disk before it: a resume point or a
//     completion mark never claims lines that are still in memory. The changed file is then read again by
//     the batch at its next use.
//   - No half line, nothing lost that was there. A flush writes whole lines in place, with the bytes each
//     write replaces read first; a failed or short write puts them back and restores the file's length (a
//     file the flush created is removed), and the flush raises FileError. Files written before the failing
//     one keep their new lines, the failing one and every later one keep what they had, and what the batch
//     still held is dropped: the writer's run has failed and must not count as stored.
//   - A file replaced, removed or resized by another program after the batch read it is never written
//     through stale offsets: the flush checks its identity and size first and raises FileError instead.
//     (A change of bytes within the same size is not seen, as with the read cache within its scope.)
//   - Memory. What a batch holds stays within its budget: past it, the batch writes everything and forgets
//     what was used least recently.
//
// A kill of the process loses what the batch held, which no resume point or mark claimed yet (see Order);
// the writer's next run stores it again. A kill in the middle of a flush leaves the files written before
// it new and whole and the later ones as they were; in the file being written, lines added at the end may
// stop in a torn tail (bytes after the last CR LF), which readers skip and the next upsert overwrites, and
// a line replaced in place can be cut only where the kernel cuts one write between two pages, as with the
// one-line write of an unbatched upsert.
// Create and destroy a scope on the same thread; scopes nest (an inner scope uses the outer one's batch).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"

namespace kelto {

class ScopedWriteBatch {
 public:
  // budget 0: the default (32 MiB of file content).
  explicit ScopedWriteBatch(std::size_t budget = 0);
  // Writes what is still held, as Flush, except that an error is not raised (the run that left data unflushed
  // has failed already: every successful run flushes before it says so).
  ~ScopedWriteBatch();
  ScopedWriteBatch(const ScopedWriteBatch&) = delete;
  ScopedWriteBatch& operator=(const ScopedWriteBatch&) = delete;

  // Writes every changed file now. FileError on the first file that cannot be written (see above).
  void Flush();
  // True while a batched write of this batch has not reached the disk.
  bool Pending() const;
  // Flushes that left nothing held, so far (by Flush, by a read or change that needed the disk, by the
  // budget). A writer that knows which of its records were batched before a count moved knows they are on
  // the disk.
  std::uint64_t CompletedFlushes() const;
};

// True when a ScopedWriteBatch lives on this thread.
bool InWriteBatch();

// Names the batch living on this thread (its outermost scope), never the same for two batches of a run; 0
// when none lives. Work that keeps what it read inside a batch ties it to the batch by this id.
std::uint64_t CurrentWriteBatchId();

// The content of `path` as the batch of this thread holds it: read from the disk at first use, with every
// batched write applied. nullptr when the file does not exist (and no batched write made it). FileError as
// ReadFileIfExists. Outside a batch: ReadFileShared. The content never changes under the holder.
std::shared_ptr<const FileContent> BatchedContent(const std::string& path);

// WriteAt through the batch of this thread: the same contract (`offset` at most the file's size; creating
// the file when missing; a file never gets a hole), but the bytes reach the disk when the batch is flushed.
// Its folder must exist when the write is made. Outside a batch: WriteAt.
void BatchedWrite(const std::string& path, std::int64_t offset, std::string_view data);

// Where the first line of `path` (as BatchedContent gives it) stands whose bytes at each place (0-based
// offset, length) equal those of `line`, counting only whole lines of `line.size()` bytes as readers take
// them (a block ending in CR LF where a line starts; from a place out of step, lines end at LF); -1 when
// none. Inside a batch the answer comes from an index of the file's lines kept with the content; outside
// a batch the content is scanned.
struct KeyPlace {
  std::size_t offset = 0;
  std::size_t length = 0;
};
std::int64_t FindBatchedLine(const std::string& path, std::string_view line, const std::vector<KeyPlace>& places);

// Budget of batches opened from now on; 0 restores the default (tests).
void SetWriteBatchBudgetForTests(std::size_t bytes);

namespace fs_detail {

// What the file door (platform/fs/files.cpp) calls of the batch, each nearly free while no batch lives. The
// calls go one way: what the batch needs of the door beyond its public functions (a read from the disk,
// forgetting what the read caches keep) it takes from the door's own units (disk_read.h, read_cache.h).
// Before a read of `path`: writes the file when a batch holds it changed.
void BatchBeforeRead(const std::string& path);
// Before a listing of `folder`: writes the files a batch would create.
void BatchBeforeListing(const std::string& folder);
// Before a change through the door: writes everything every batch holds.
void BatchBeforeChange();
// After a change of `path` through the door (or of everything, when `path` is empty): batches forget
// what they read of it.
void BatchAfterChange(const std::string& path);

}  // namespace fs_detail
}  // namespace kelto
