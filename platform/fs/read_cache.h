#pragma once
// The read cache behind ScopedReadCache (platform/fs/files.h), for the file door's own units: what one
// thread's scope keeps (ReadCache), the list of every open scope that a change through the door updates,
// and the store's change counts (StoreChangeCount). The door does every read and write; this unit only
// keeps what the door tells it, within its budget, and forgets what a change touched. Callers outside the
// door use files.h.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/path_table.h"
#include "platform/fs/file_content.h"
#include "platform/fs/files.h"
#include "platform/fs/line_index.h"
#include "platform/fs/line_positions.h"

namespace kelto::fs_detail {

class Fd;

// Which file a name reaches, so a change made under one name also drops what was read under another.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId& o) const { return dev == o.dev && ino == o.ino; }
};

struct FileIdHash {
  std::size_t operator()(const FileId& id) const {
    return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.ino) * 1000003u ^
                                      static_cast<std::uint64_t>(id.dev));
  }
};

inline FileId IdOf(const struct stat& st) { return FileId{st.st_dev, st.st_ino}; }

// What one thread's scope keeps: the content of files read (or that they were missing), indexes of their
// lines, the files its scans keep open, and the state of the folders they lie in. Every member is used
// under CacheMutex(). Content is kept within the budget (ReadCacheBudget): what was used least recently
// goes first.
class ReadCache {
 public:
  struct Entry {
    std::shared_ptr<FileContent> content;  // nullptr: the file was missing
    FileId id;
    std::uint64_t used = 0;  // when it was used last (content only), on the cache's own count
    std::size_t memory = 0;  // the content's room (its capacity) as counted in the cache's bytes
    std::vector<std::shared_ptr<const LineIndex>> indexes;  // of `content` as it is now
    int filtered_scans = 0;                                  // of `content` as it is now
  };
  using Files = PathTable<Entry>;

  static constexpr std::size_t kMaxIndexesPerFile = 4;
  static constexpr int kScansBeforeIndex = 3;

  // The kept entry of `key`, now the most recently used; nullptr when none.
  Entry* Find(const PathKey& key) {
    Files::Node* node = files_.Find(key);
    if (!node) return nullptr;
    node->value.used = ++uses_;
    return &node->value;
  }

  // The index of the kept entry `e` (as Find gave it) for `filter`, built on first use; nullptr when the
  // content cannot have one. `at_once`: built now (content just read, whose bytes are at hand), not after
  // a few scans. Its memory counts in the budget with the content's.
  std::shared_ptr<const LineIndex> IndexOf(Entry& e, std::size_t line_length, const LineFilter& filter,
                                           bool at_once = false);

  // Keeps `content` (the file `id`) as what `key` holds, unless it alone is larger than the budget.
  void KeepContent(const PathKey& key, std::shared_ptr<FileContent> content, FileId id);
  // Keeps that `key` names no file.
  void KeepMissing(const PathKey& key);

  // Forgets what `key` holds, and closes the file a scan kept open under it.
  void Forget(const PathKey& key);
  void Forget(const std::string& path) { Forget(PathKey(path)); }
  // Forgets the file under every name it was read by.
  void ForgetFile(FileId id);
  // A file came into being: any name kept as missing may reach it now.
  void ForgetMissing();

  // `data` went to `offset` of the file `id`, which had `old_size` bytes, through `path` (which did not
  // exist before when `was_missing`): content kept under `path` is patched, under any other name dropped.
  void Written(const std::string& path, FileId id, std::int64_t old_size, std::int64_t offset, std::string_view data,
               bool was_missing);

  // Counts a scan of a file that is not kept: how many there were, this one included.
  int CountScan(const PathKey& key);

  // Forgets everything.
  void Clear();

  // Memory for the content of a file of `size` bytes: a buffer of content dropped earlier when one fits
  // (its pages are the process's already, so the read that fills it takes no page fault), or none.
  FileContent RoomFor(std::size_t size);

  // The descriptor a scan of `key` left open, now the most recently used; nullptr when none.
  std::shared_ptr<Fd> OpenFileOf(const PathKey& key);
  // Keeps `fd` (the file `id` opened as `key`) open for later scans of the scope.
  void KeepOpen(const PathKey& key, FileId id, std::shared_ptr<Fd> fd);

  // The folder's state as this scope first found it (settled), when it was taken; nullptr when not yet.
  // Found: whether it was taken (a folder found unsettled or missing gives nullptr then).
  const FileStamp* FolderStamp(const std::string& folder, bool& found);
  void NoteFolderStamp(const std::string& folder, std::optional<FileStamp> stamp);

  std::int64_t files() const { return static_cast<std::int64_t>(files_.size()); }
  std::int64_t bytes() const { return static_cast<std::int64_t>(bytes_); }

  ReadCacheStats stats;

 private:
  static constexpr std::size_t kMaxScanned = 20000;    // names remembered; past it they are forgotten
  static constexpr std::size_t kSmallestSpare = 4096;  // smaller content is freed, not kept for reuse
  static constexpr std::size_t kMaxFolders = 4096;
  // Files whose lines are read where they lie stay open (a few: descriptors are a limited resource; as
  // many as are held between scans, OpenFilesHeldAtMost). A scan that uses one holds it too, so a change on
  // another thread that closes it here cannot pull it from under the scan.
  struct OpenFile {
    std::string path;
    FileId id;
    std::shared_ptr<Fd> fd;
  };

  void EvictUntilFree(std::size_t more, const Entry* keep);
  void Erase(const Files::Node* node);
  void CloseOpen(const PathKey& key);
  void CloseOpen(FileId id);

  Files files_;
  std::uint64_t uses_ = 0;  // counts every use of an entry, for Entry::used
  PathTable<int> scanned_;  // files scanned piece by piece, and how often
  // Folders whose files a scan checked, as the scope first found them (nullopt: unsettled or missing).
  // A change through the door meanwhile may leave one older than the folder: a file it opens is then
  // held with that older state, which only makes the next piece of work check the file by its name.
  std::unordered_map<std::string, std::optional<FileStamp>> folders_;
  std::list<OpenFile> open_;  // most recently used first
  PathTable<std::list<OpenFile>::iterator> open_by_path_;
  std::unordered_map<FileId, std::vector<std::string>, FileIdHash> by_id_;
  std::unordered_set<std::string> missing_;
  std::deque<FileContent> spares_;  // memory of dropped content, for the next files read, oldest first
  std::size_t bytes_ = 0;
  std::size_t spare_bytes_ = 0;
};

// Guards every ReadCache, of every thread.
std::mutex& CacheMutex();

// The calling thread's cache: nullptr outside a scope (or while the cache is off for tests).
ReadCache* ThreadReadCache();

// Moves on every change through the door while a cache is open (UpdateReadCaches), so a read that raced a
// change on another thread does not keep what it read: read it under CacheMutex() before the read, and keep
// what was read only when it has not moved by the time the cache takes it.
std::uint64_t ReadCacheChanges();

// Moves the store's change count (StoreChangeCount, platform/fs/files.h) and this thread's.
void NoteStoreChange();

// After a change on disk: moves the store's change count (unless `store_changed` is false: the disk took
// what a write batch held, which changes nothing a read gets) and runs apply(ReadCache&) on every open
// cache, under CacheMutex(); nothing more to do while none is open. A cache that cannot follow (no memory
// for a copy) drops everything instead: the change itself was made, and a cache must never answer with what
// it was before.
bool AnyReadCacheOpen();
void ApplyToOpenReadCaches(const std::function<void(ReadCache&)>& apply);
template <class Apply>
void AfterChange(const Apply& apply, bool store_changed = true) {
  if (store_changed) NoteStoreChange();
  if (AnyReadCacheOpen()) ApplyToOpenReadCaches(apply);
}

// A write batch's flush changed `path` (created: it did not exist before; `have_id`: the file `dev`/`ino`
// it reached): every read cache forgets what it kept of it, and the noted places of its lines are dropped.
// `dropped`: the flush failed and the batch dropped what it held, so a read now gets other content than
// before, which moves the store change count; a flush that wrote what the batch held changes nothing a read
// gets (every read of a changed file writes it first), so it does not move the count.
void ForgetInReadCaches(const std::string& path, bool have_id, std::uint64_t dev, std::uint64_t ino, bool created,
                        bool dropped);

}  // namespace kelto::fs_detail
