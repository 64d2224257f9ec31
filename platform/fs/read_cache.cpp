/*
 * Keeps what a thread reads of the disk in memory while its outermost ScopedReadCache lives: whole
 * contents, line indexes over them, names found missing, folder states and open descriptors.
 * Contents and indexes share one byte budget per cache, and the least recently used contents go
 * first when it is passed. Each cache belongs to one thread but is listed for all, since a change
 * made by any thread has to reach every open cache through ApplyToOpenReadCaches. CacheMutex()
 * guards that list and what the caches hold.
 */
#include "platform/fs/read_cache.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <utility>

#include "platform/fs/fd_io.h"

namespace kelto {

namespace {

constexpr std::size_t kDefaultReadCacheLimit = std::size_t{80} << 20;
std::atomic<std::size_t> read_cache_limit{kDefaultReadCacheLimit};
// Looked at when an outermost scope opens; a cache already open goes on working after it is turned
// off.
std::atomic<bool> read_cache_enabled{true};

// The memory content takes: what it holds room for.
std::size_t MemoryOf(const FileContent& content) { return content.capacity(); }

// Every open cache, of every thread (under CacheMutex()).
std::vector<fs_detail::ReadCache*>& LiveCaches() {
  static std::vector<fs_detail::ReadCache*> caches;
  return caches;
}

// Follows the length of LiveCaches(), so AnyReadCacheOpen can answer without taking the mutex.
std::atomic<int> live_cache_count{0};
// ReadCacheChanges.
std::atomic<std::uint64_t> change_count{0};

// Moves on every change through the door, whether or not a cache is open (StoreChangeCount).
std::atomic<std::uint64_t> store_change_count{0};
// The moves this thread made (StoreChangesOfThisThread).
thread_local std::uint64_t own_store_changes = 0;

thread_local fs_detail::ReadCache* thread_cache = nullptr;
// Counts nested scopes, also those opened while caching is disabled, so constructor and destructor
// stay paired.
thread_local int thread_scope_depth = 0;
// What work derived while the thread's outermost scope lives (DerivedCacheOfScope); only that thread uses it.
thread_local std::vector<std::pair<const void*, std::unique_ptr<ScopedDerivedCache>>> thread_derived;

}  // namespace

namespace fs_detail {

std::shared_ptr<const LineIndex> ReadCache::IndexOf(Entry& e, std::size_t line_length, const LineFilter& filter,
                                                    bool at_once) {
  if (!e.content) return nullptr;
  for (const auto& index : e.indexes)
    if (index->Serves(line_length, filter)) return index;
  // Building costs about one scan: worth it for content that is scanned again and again.
  if (++e.filtered_scans < kScansBeforeIndex && !at_once) return nullptr;
  std::shared_ptr<const LineIndex> index = LineIndex::Build(*e.content, line_length, filter);
  if (!index) return nullptr;
  // The index built first makes room. Its memory leaves both the entry and the total, because
  // Erase later takes e.memory off bytes_ in one go. A scan still holding the index keeps it
  // through its shared_ptr.
  if (e.indexes.size() >= kMaxIndexesPerFile) {
    e.memory -= e.indexes.front()->memory();
    bytes_ -= e.indexes.front()->memory();
    e.indexes.erase(e.indexes.begin());
  }
  e.indexes.push_back(index);
  e.memory += index->memory();
  bytes_ += index->memory();
  // The entry just indexed is spared, so the total can stay above the limit when this entry alone
  // exceeds it.
  EvictUntilFree(0, &e);
  return index;
}

// Whatever was held for the path goes first, its descriptor too, even when the new content is then
// too large to keep. Room is made before the new bytes are counted.
void ReadCache::KeepContent(const PathKey& key, std::shared_ptr<FileContent> content, FileId id) {
  Forget(key);
  const std::size_t limit = read_cache_limit.load();
  const std::size_t memory = MemoryOf(*content);
  if (memory > limit) return;
  EvictUntilFree(memory, nullptr);
  bytes_ += memory;
  // One file can be reached by several paths, so an id maps to a list of names, each with an entry
  // of its own.
  by_id_[id].push_back(key.path);
  files_.Insert(key, Entry{std::move(content), id, ++uses_, memory, {}, 0});
}

// An entry without content records that the path does not exist. It counts no memory and is passed
// over by EvictUntilFree; missing_ lists its path so that ForgetMissing can find it.
void ReadCache::KeepMissing(const PathKey& key) {
  Forget(key);
  files_.Insert(key, Entry{nullptr, FileId{}, 0, 0, {}, 0});
  missing_.insert(key.path);
}

void ReadCache::Forget(const PathKey& key) {
  if (const Files::Node* node = files_.Find(key)) Erase(node);
  CloseOpen(key);
}

void ReadCache::ForgetFile(FileId id) {
  CloseOpen(id);
  const auto it = by_id_.find(id);
  if (it == by_id_.end()) return;
  // Copied because Erase takes names out of this very list and drops the list once it is empty.
  const std::vector<std::string> names = it->second;
  for (const std::string& name : names) Forget(name);
}

void ReadCache::ForgetMissing() {
  const std::vector<std::string> names(missing_.begin(), missing_.end());
  for (const std::string& name : names) Forget(name);
}

// Brings kept content in line with a write already made, instead of having the file read again.
// With 100 bytes kept, 20 bytes written at offset 90 give an end of 110 and the content grows to
// 110; a write that ends inside the content leaves its length alone.
void ReadCache::Written(const std::string& path, FileId id, std::int64_t old_size, std::int64_t offset,
                        std::string_view data, bool was_missing) {
  // A new file can make other names recorded as missing wrong as well, so all of them are dropped.
  if (was_missing) ForgetMissing();
  const PathKey key(path);
  CloseOpen(key);
  CloseOpen(id);
  // Just the entry under `path` is patched; entries under other names of the same file would keep
  // the old bytes, so they go.
  if (const auto named = by_id_.find(id); named != by_id_.end()) {
    const std::vector<std::string> names = named->second;
    for (const std::string& name : names)
      if (name != path) Forget(name);
  }
  Files::Node* node = files_.Find(key);
  if (!node) return;
  Entry& e = node->value;
  // Kept content that no longer matches what was on disk before the write is not patched but dropped.
  if (!e.content || !(e.id == id) || static_cast<std::int64_t>(e.content->size()) != old_size) {
    Erase(node);
    return;
  }
  const std::size_t end = static_cast<std::size_t>(offset) + data.size();
  if (end > read_cache_limit.load()) {
    Erase(node);
    return;
  }
  // The indexes describe the old bytes. Their memory is still part of e.memory here and leaves the
  // total when e.memory is subtracted below.
  e.indexes.clear();
  e.filtered_scans = 0;
  // A reader may still hold the old content: it keeps it, the cache takes a copy.
  if (e.content.use_count() > 1) e.content = std::make_shared<FileContent>(*e.content);
  if (end > e.content->size()) e.content->resize(end);
  if (!data.empty()) std::memcpy(e.content->data() + static_cast<std::size_t>(offset), data.data(), data.size());
  bytes_ -= e.memory;
  e.memory = MemoryOf(*e.content);
  bytes_ += e.memory;
  e.used = ++uses_;
  EvictUntilFree(0, &e);
}

// Returns how often the path was counted, this time included. A full table is emptied, so counts
// then start again from 1.
int ReadCache::CountScan(const PathKey& key) {
  if (PathTable<int>::Node* node = scanned_.Find(key)) return ++node->value;
  if (scanned_.size() > kMaxScanned) scanned_.Clear();
  return scanned_.Insert(key, 1).value;
}

// The scan counts and the stats outlive this; everything that mirrors the disk goes.
void ReadCache::Clear() {
  if (!files_.empty()) ++stats.clears;
  open_.clear();
  open_by_path_.Clear();
  folders_.clear();
  files_.Clear();
  by_id_.clear();
  missing_.clear();
  spares_.clear();
  bytes_ = 0;
  spare_bytes_ = 0;
}

// Lends the smallest spare that fits: for 1000 bytes, capacities from 1000 to 1250 qualify, and
// 1100 wins over 1200. Without a match the caller gets an empty content.
FileContent ReadCache::RoomFor(std::size_t size) {
  std::size_t best = spares_.size();
  for (std::size_t i = 0; i < spares_.size(); ++i) {
    const std::size_t capacity = spares_[i].capacity();
    // No more than a quarter of the room is left unused, so the budget holds as many files.
    if (capacity >= size && capacity - size <= size / 4 &&
        (best == spares_.size() || capacity < spares_[best].capacity()))
      best = i;
  }
  if (best == spares_.size()) return FileContent();
  FileContent room = std::move(spares_[best]);
  spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(best));
  spare_bytes_ -= room.capacity();
  ++stats.lent;
  return room;
}

std::shared_ptr<Fd> ReadCache::OpenFileOf(const PathKey& key) {
  const auto* node = open_by_path_.Find(key);
  if (!node) return nullptr;
  // Moving the entry to the front marks it as used last; splice keeps list iterators valid, so
  // those in open_by_path_ still hold.
  open_.splice(open_.begin(), open_, node->value);
  return node->value->fd;
}

void ReadCache::KeepOpen(const PathKey& key, FileId id, std::shared_ptr<Fd> fd) {
  CloseOpen(key);
  open_.push_front(OpenFile{key.path, id, std::move(fd)});
  open_by_path_.Insert(key, open_.begin());
  // The key is made from a copy of the path, as CloseOpen destroys the list entry that owns it.
  if (open_.size() > OpenFilesHeldAtMost()) CloseOpen(PathKey(std::string(open_.back().path)));
}

// Tells three cases apart: `found` false means the folder was not noted, `found` with nullptr that
// it was noted without a stamp, otherwise the stamp. Use the pointer before the next
// NoteFolderStamp or Clear, which can empty the table.
const FileStamp* ReadCache::FolderStamp(const std::string& folder, bool& found) {
  const auto it = folders_.find(folder);
  found = it != folders_.end();
  return found && it->second ? &*it->second : nullptr;
}

void ReadCache::NoteFolderStamp(const std::string& folder, std::optional<FileStamp> stamp) {
  if (folders_.size() >= kMaxFolders) folders_.clear();
  // A folder already noted keeps its first stamp, since emplace does not overwrite.
  folders_.emplace(folder, stamp);
}

// Drops the least recently used content until `more` bytes fit within the budget (`keep` stays). Past
// the budget it drops down to a sixteenth below it, so one ordering of the entries serves the next few
// files read.
void ReadCache::EvictUntilFree(std::size_t more, const Entry* keep) {
  const std::size_t limit = read_cache_limit.load();
  if (bytes_ + more <= limit) return;
  // With a limit of 80 MiB the target is 75 MiB: 78 MiB held and 4 MiB wanted pass the limit, so
  // content is dropped until 71 MiB or less remain.
  const std::size_t target = limit - limit / 16;
  // Gathered before anything is erased, so the table is not changed while it is walked. The
  // pointers still waiting must stay valid across files_.Erase.
  std::vector<std::pair<std::uint64_t, const Files::Node*>> order;
  order.reserve(files_.size());
  files_.ForEach([&](const Files::Node& node) {
    if (node.value.content && &node.value != keep) order.emplace_back(node.value.used, &node);
  });
  std::sort(order.begin(), order.end());
  for (const auto& [used, node] : order) {
    if (bytes_ + more <= target) break;
    ++stats.evictions;
    // Done before Erase, which ends the node the path is read from.
    CloseOpen(PathKey(node->path));
    Erase(node);
  }
}

// Takes the entry out of every record that mentions it; the node itself goes last, because the
// steps before it still read its path and content.
void ReadCache::Erase(const Files::Node* node) {
  const Entry& e = node->value;
  if (e.content) {
    bytes_ -= e.memory;
    const auto named = by_id_.find(e.id);
    if (named != by_id_.end()) {
      std::vector<std::string>& names = named->second;
      names.erase(std::remove(names.begin(), names.end(), node->path), names.end());
      if (names.empty()) by_id_.erase(named);
    }
    // Content no reader holds gives its memory to the next files read. Up to a sixteenth of the budget
    // is kept so, the most recently dropped: a piece of work moving on drops files like those it reads.
    const std::size_t capacity = e.content->capacity();
    const std::size_t most = read_cache_limit.load() / 16;
    // A use count of 1 means that the entry alone holds the content, so its buffer can be taken.
    // Spares are counted in spare_bytes_, not bytes_, and so come on top of the budget.
    if (e.content.use_count() == 1 && capacity > kSmallestSpare && capacity <= most) {
      // With an 80 MiB budget, `most` is 5 MiB: a 2 MiB buffer is added once the spares are down
      // to 3 MiB. The loop ends at the latest with no spares left, as capacity is at most `most`.
      while (spare_bytes_ + capacity > most) {
        spare_bytes_ -= spares_.front().capacity();
        spares_.pop_front();
      }
      spares_.push_back(std::move(*e.content));
      spare_bytes_ += capacity;
    }
  } else {
    missing_.erase(node->path);
  }
  files_.Erase(node);
}

void ReadCache::CloseOpen(const PathKey& key) {
  const auto* node = open_by_path_.Find(key);
  if (!node) return;
  open_.erase(node->value);
  open_by_path_.Erase(node);
}

void ReadCache::CloseOpen(FileId id) {
  for (auto it = open_.begin(); it != open_.end();) {
    // Taken before CloseOpen erases the current element. The walk goes on after a match because
    // the file may be open under several paths.
    const auto next = std::next(it);
    if (it->id == id) CloseOpen(PathKey(std::string(it->path)));
    it = next;
  }
}

std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}

ReadCache* ThreadReadCache() { return thread_cache; }

std::uint64_t ReadCacheChanges() { return change_count.load(); }

bool AnyReadCacheOpen() { return live_cache_count.load() != 0; }

void ApplyToOpenReadCaches(const std::function<void(ReadCache&)>& apply) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  // Moves under the mutex, so whoever holds the mutex sees the new count together with the caches
  // already changed.
  change_count.fetch_add(1);
  for (ReadCache* cache : LiveCaches()) {
    try {
      apply(*cache);
    } catch (...) {
      // A cache that could not take the change may hold outdated content, so it is emptied; the
      // remaining caches still get the change.
      cache->Clear();
    }
  }
}

void NoteStoreChange() {
  ++own_store_changes;
  store_change_count.fetch_add(1);
}

void ForgetInReadCaches(const std::string& path, bool have_id, std::uint64_t dev, std::uint64_t ino, bool created,
                        bool dropped) {
  // The line notes are shared by the whole program, so they are dropped whether or not a cache is
  // open.
  ForgetLinesOf(path);
  if (have_id) ForgetLinesOfFile(static_cast<dev_t>(dev), static_cast<ino_t>(ino));
  AfterChange(
      [&](ReadCache& cache) {
        cache.Forget(path);
        if (have_id) cache.ForgetFile(FileId{static_cast<dev_t>(dev), static_cast<ino_t>(ino)});
        if (created) cache.ForgetMissing();
      },
      dropped);
}

}  // namespace fs_detail

std::uint64_t StoreChangeCount() { return store_change_count.load(); }

// Set against StoreChangeCount it shows the changes of others: if the total moved by 3 and this by
// 1, other threads made 2.
std::uint64_t StoreChangesOfThisThread() { return own_store_changes; }

ScopedReadCache::ScopedReadCache() {
  if (thread_scope_depth > 0 || !read_cache_enabled.load()) {
    ++thread_scope_depth;
    return;
  }
  auto cache = std::make_unique<fs_detail::ReadCache>();
  {
    std::lock_guard<std::mutex> lock(fs_detail::CacheMutex());
    LiveCaches().push_back(cache.get());
    live_cache_count.fetch_add(1);
  }
  // Ownership is given up once the cache is listed; if listing throws, the unique_ptr still frees
  // it.
  thread_cache = cache.release();
  ++thread_scope_depth;
}

ScopedReadCache::~ScopedReadCache() {
  if (--thread_scope_depth > 0 || thread_cache == nullptr) return;
  thread_derived.clear();
  std::unique_ptr<fs_detail::ReadCache> cache(thread_cache);
  thread_cache = nullptr;
  // Declared after `cache`, so the mutex is released before the cache is destroyed, by which time
  // no other thread can find it in the list.
  std::lock_guard<std::mutex> lock(fs_detail::CacheMutex());
  std::vector<fs_detail::ReadCache*>& live = LiveCaches();
  live.erase(std::remove(live.begin(), live.end(), cache.get()), live.end());
  live_cache_count.fetch_sub(1);
}

// Calls `make` the first time a key is seen in a scope and returns the same object until the
// outermost scope ends. Without an open cache it returns nullptr, and the caller has to do
// without.
ScopedDerivedCache* DerivedCacheOfScope(const void* key,
                                        const std::function<std::unique_ptr<ScopedDerivedCache>()>& make) {
  if (thread_cache == nullptr) return nullptr;
  for (const auto& [held_key, held] : thread_derived)
    if (held_key == key) return held.get();
  thread_derived.emplace_back(key, make());
  return thread_derived.back().second.get();
}

ReadCacheStats CurrentReadCacheStats() {
  ReadCacheStats stats;
  fs_detail::ReadCache* cache = thread_cache;
  if (!cache) return stats;
  std::lock_guard<std::mutex> lock(fs_detail::CacheMutex());
  stats = cache->stats;
  stats.active = true;
  stats.files = cache->files();
  stats.bytes = cache->bytes();
  return stats;
}

std::size_t ReadCacheBudget() { return read_cache_limit.load(); }

// Evicts nothing by itself; open caches meet the new limit when they next make room.
void SetReadCacheLimitForTests(std::size_t bytes) {
  read_cache_limit.store(bytes == 0 ? kDefaultReadCacheLimit : bytes);
}

void SetReadCacheEnabledForTests(bool enabled) { read_cache_enabled.store(enabled); }

}  // namespace kelto
