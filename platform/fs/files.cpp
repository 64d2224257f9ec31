#include "platform/fs/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kelto {

namespace {

std::string ErrnoText(int error_number) {
  // std::generic_category gives the strerror text without the thread-safety trap of strerror().
  return std::generic_category().message(error_number);
}

std::string FileErrorMessage(const std::string& path, int error_number, const std::string& what_was_done) {
  std::string msg = what_was_done;
  msg += " failed: \"";
  msg += path;
  msg += "\": ";
  msg += ErrnoText(error_number);
  return msg;
}

// Owns a descriptor so every exit path closes it.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now and reports close's errno (0 on success), so a writer can see a late write error.
  int Close() {
    if (fd_ < 0) return 0;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

PwriteHook& PwriteHookSlot() {
  static PwriteHook hook;
  return hook;
}

long CallPwrite(int fd, const void* buf, std::size_t count, std::int64_t offset) {
  const PwriteHook& hook = PwriteHookSlot();
  if (hook) return hook(fd, buf, count, offset);
  return static_cast<long>(::pwrite(fd, buf, count, static_cast<off_t>(offset)));
}

// Real pwrite until everything is written (used to put bytes back, never through the test hook).
bool PwriteAll(int fd, const char* buf, std::size_t count, std::int64_t offset) {
  while (count > 0) {
    const ssize_t n = ::pwrite(fd, buf, count, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    buf += n;
    count -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool PreadAll(int fd, char* buf, std::size_t count, std::int64_t offset) {
  while (count > 0) {
    const ssize_t n = ::pread(fd, buf, count, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;  // the file shrank under us
      return false;
    }
    buf += n;
    count -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool IsMissingErrno(int e) { return e == ENOENT || e == ENOTDIR; }


// ---- the read cache ---------------------------------------------------------------------------------------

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

FileId IdOf(const struct stat& st) { return FileId{st.st_dev, st.st_ino}; }

constexpr std::size_t kDefaultReadCacheLimit = std::size_t{256} << 20;
std::atomic<std::size_t> read_cache_limit{kDefaultReadCacheLimit};
std::atomic<bool> read_cache_enabled{true};

// What one thread's scope keeps. Every member is used under CacheMutex().
class ReadCache {
 public:
  struct Entry {
    std::shared_ptr<std::string> content;  // nullptr: the file was missing
    FileId id;
  };

  const Entry* Find(const std::string& path) const {
    const auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
  }

  void KeepContent(const std::string& path, std::shared_ptr<std::string> content, FileId id) {
    Forget(path);
    const std::size_t limit = read_cache_limit.load();
    if (content->size() > limit) return;
    if (bytes_ + content->size() > limit) Clear();
    bytes_ += content->size();
    by_id_[id].push_back(path);
    files_.emplace(path, Entry{std::move(content), id});
  }

  void KeepMissing(const std::string& path) {
    Forget(path);
    files_.emplace(path, Entry{nullptr, FileId{}});
    missing_.insert(path);
  }

  void Forget(const std::string& path) {
    const auto it = files_.find(path);
    if (it != files_.end()) Erase(it);
  }

  // Every name the file was read by.
  void ForgetFile(FileId id) {
    const auto it = by_id_.find(id);
    if (it == by_id_.end()) return;
    const std::vector<std::string> names = it->second;
    for (const std::string& name : names) Forget(name);
  }

  // A file came into being: any name kept as missing may reach it now.
  void ForgetMissing() {
    const std::vector<std::string> names(missing_.begin(), missing_.end());
    for (const std::string& name : names) Forget(name);
  }

  // `data` went to `offset` of the file `id`, which had `old_size` bytes, through `path`.
  void Written(const std::string& path, FileId id, std::int64_t old_size, std::int64_t offset,
               std::string_view data, bool was_missing) {
    if (was_missing) ForgetMissing();
    if (const auto named = by_id_.find(id); named != by_id_.end()) {
      const std::vector<std::string> names = named->second;
      for (const std::string& name : names)
        if (name != path) Forget(name);
    }
    const auto it = files_.find(path);
    if (it == files_.end()) return;
    Entry& e = it->second;
    // Kept content that no longer matches what was on disk before the write is not patched but dropped.
    if (!e.content || !(e.id == id) || static_cast<std::int64_t>(e.content->size()) != old_size) {
      Erase(it);
      return;
    }
    // A reader may still hold the old content: it keeps it, the cache takes a copy.
    if (e.content.use_count() > 1) e.content = std::make_shared<std::string>(*e.content);
    const std::size_t end = static_cast<std::size_t>(offset) + data.size();
    if (end > e.content->size()) {
      bytes_ += end - e.content->size();
      e.content->resize(end);
    }
    if (!data.empty()) std::memcpy(e.content->data() + static_cast<std::size_t>(offset), data.data(), data.size());
    if (bytes_ > read_cache_limit.load()) Clear();
  }

  void Clear() {
    if (!files_.empty()) ++stats.clears;
    files_.clear();
    by_id_.clear();
    missing_.clear();
    bytes_ = 0;
  }

  std::int64_t files() const { return static_cast<std::int64_t>(files_.size()); }
  std::int64_t bytes() const { return static_cast<std::int64_t>(bytes_); }

  ReadCacheStats stats;

 private:
  using Files = std::unordered_map<std::string, Entry>;

  void Erase(Files::iterator it) {
    if (it->second.content) {
      bytes_ -= it->second.content->size();
      const auto named = by_id_.find(it->second.id);
      if (named != by_id_.end()) {
        std::vector<std::string>& names = named->second;
        names.erase(std::remove(names.begin(), names.end(), it->first), names.end());
        if (names.empty()) by_id_.erase(named);
      }
    } else {
      missing_.erase(it->first);
    }
    files_.erase(it);
  }

  Files files_;
  std::unordered_map<FileId, std::vector<std::string>, FileIdHash> by_id_;
  std::unordered_set<std::string> missing_;
  std::size_t bytes_ = 0;
};

std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}

// Every open cache, of every thread (under CacheMutex()).
std::vector<ReadCache*>& LiveCaches() {
  static std::vector<ReadCache*> caches;
  return caches;
}

std::atomic<int> live_cache_count{0};
// Moves on every change through the door while a cache is open, so a read that raced a change on another
// thread does not keep what it read.
std::atomic<std::uint64_t> change_count{0};

thread_local ReadCache* thread_cache = nullptr;
thread_local int thread_scope_depth = 0;

// Runs `apply` on every open cache after a change on disk; nothing to do while none is open.
// A cache that cannot follow (no memory for a copy) drops everything instead: the change itself was made,
// and a cache must never answer with what it was before.
template <class Apply>
void AfterChange(Apply apply) {
  if (live_cache_count.load() == 0) return;
  std::lock_guard<std::mutex> lock(CacheMutex());
  change_count.fetch_add(1);
  for (ReadCache* cache : LiveCaches()) {
    try {
      apply(*cache);
    } catch (...) {
      cache->Clear();
    }
  }
}

// What WriteAt learnt of the file, for the caches.
struct WriteFacts {
  bool was_missing = false;
  bool have_id = false;
  FileId id;
  std::int64_t old_size = 0;
};

}  // namespace

FileError::FileError(std::string path, int error_number, std::string what_was_done)
    : std::runtime_error(FileErrorMessage(path, error_number, what_was_done)),
      path_(std::move(path)),
      errno_(error_number) {}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t FileSize(const std::string& path) {
  struct stat st;
  if (path.empty()) return -1;
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    if (IsMissingErrno(e)) return -1;
    throw FileError(path, e, "Reading the size of a file");
  }
  if (!S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

void CreateDirectories(const std::string& path) {
  if (path.empty()) return;
  // Walk every "/"-ended prefix so the error names the exact folder that could not be made.
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (part.empty() || part == "/") continue;
    if (::mkdir(part.c_str(), 0777) == 0) {
      // A name kept as missing may now be a folder, which reads as an error.
      AfterChange([](ReadCache& cache) { cache.ForgetMissing(); });
      continue;
    }
    const int e = errno;
    if (e == EEXIST && DirectoryExists(part)) continue;
    throw FileError(part, e == EEXIST ? ENOTDIR : e, "Creating a folder");
  }
}

namespace {

std::optional<std::string> ReadFromDisk(const std::string& path, FileId* id) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int e = errno;
    if (IsMissingErrno(e)) return std::nullopt;
    throw FileError(path, e, "Opening a file for reading");
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, "Reading the size of a file");
  if (S_ISDIR(st.st_mode)) throw FileError(path, EISDIR, "Reading a file");
  if (id) *id = IdOf(st);
  std::string data;
  data.resize(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0);
  std::size_t got = 0;
  for (;;) {
    if (got == data.size()) data.resize(std::max<std::size_t>(data.size() * 2, 4096));
    const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileError(path, errno, "Reading a file");
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  return data;
}

// Through the calling thread's cache, which must be open.
std::shared_ptr<std::string> ReadThroughCache(ReadCache& cache, const std::string& path) {
  std::uint64_t changes_before = 0;
  {
    std::lock_guard<std::mutex> lock(CacheMutex());
    if (const ReadCache::Entry* e = cache.Find(path)) {
      ++cache.stats.hits;
      return e->content;
    }
    changes_before = change_count.load();
  }
  FileId id;
  std::optional<std::string> data = ReadFromDisk(path, &id);
  std::shared_ptr<std::string> content = data ? std::make_shared<std::string>(std::move(*data)) : nullptr;
  std::lock_guard<std::mutex> lock(CacheMutex());
  ++cache.stats.loads;
  if (change_count.load() == changes_before) {
    try {
      if (content) cache.KeepContent(path, content, id);
      else cache.KeepMissing(path);
    } catch (...) {
      cache.Clear();  // the read stands; only keeping it failed
    }
  }
  return content;
}

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  ReadCache* cache = thread_cache;
  if (!cache) return ReadFromDisk(path, nullptr);
  const std::shared_ptr<std::string> content = ReadThroughCache(*cache, path);
  if (!content) return std::nullopt;
  return *content;
}

std::shared_ptr<const std::string> ReadFileShared(const std::string& path) {
  if (ReadCache* cache = thread_cache) return ReadThroughCache(*cache, path);
  std::optional<std::string> data = ReadFromDisk(path, nullptr);
  if (!data) return nullptr;
  return std::make_shared<const std::string>(std::move(*data));
}

ScopedReadCache::ScopedReadCache() {
  if (thread_scope_depth > 0 || !read_cache_enabled.load()) {
    ++thread_scope_depth;
    return;
  }
  auto cache = std::make_unique<ReadCache>();
  {
    std::lock_guard<std::mutex> lock(CacheMutex());
    LiveCaches().push_back(cache.get());
    live_cache_count.fetch_add(1);
  }
  thread_cache = cache.release();
  ++thread_scope_depth;
}

ScopedReadCache::~ScopedReadCache() {
  if (--thread_scope_depth > 0 || thread_cache == nullptr) return;
  std::unique_ptr<ReadCache> cache(thread_cache);
  thread_cache = nullptr;
  std::lock_guard<std::mutex> lock(CacheMutex());
  std::vector<ReadCache*>& live = LiveCaches();
  live.erase(std::remove(live.begin(), live.end(), cache.get()), live.end());
  live_cache_count.fetch_sub(1);
}

ReadCacheStats CurrentReadCacheStats() {
  ReadCacheStats stats;
  ReadCache* cache = thread_cache;
  if (!cache) return stats;
  std::lock_guard<std::mutex> lock(CacheMutex());
  stats = cache->stats;
  stats.active = true;
  stats.files = cache->files();
  stats.bytes = cache->bytes();
  return stats;
}

void SetReadCacheLimitForTests(std::size_t bytes) {
  read_cache_limit.store(bytes == 0 ? kDefaultReadCacheLimit : bytes);
}

void SetReadCacheEnabledForTests(bool enabled) { read_cache_enabled.store(enabled); }

std::vector<DirEntry> ListDirectory(const std::string& folder) {
  std::vector<DirEntry> entries;
  if (folder.empty()) return entries;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    const int e = errno;
    if (IsMissingErrno(e)) return entries;
    throw FileError(folder, e, "Listing a folder");
  }
  struct DirCloser {
    DIR* d;
    ~DirCloser() { ::closedir(d); }
  } closer{dir};
  const std::string prefix = WithTrailingSlash(folder);
  for (;;) {
    errno = 0;
    const dirent* ent = ::readdir(dir);
    if (ent == nullptr) {
      if (errno != 0) throw FileError(folder, errno, "Listing a folder");
      break;
    }
    const std::string name = ent->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = name;
    if (ent->d_type == DT_DIR) {
      entry.is_directory = true;
    } else if (ent->d_type == DT_UNKNOWN || ent->d_type == DT_LNK) {
      // A link counts as what it points at, as the listing of the original program saw it.
      struct stat st;
      entry.is_directory = ::stat((prefix + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

namespace {

void WriteAtOnDisk(const std::string& path, std::int64_t offset, std::string_view data, WriteFacts& facts) {
  if (offset < 0) throw FileError(path, EINVAL, "Writing at a negative offset of a file");
  bool created = false;
  Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) {
    facts.was_missing = true;
    fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() >= 0) created = true;
    else if (errno == EEXIST) fd.Reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));  // made meanwhile
  }
  if (fd.get() < 0) throw FileError(path, errno, "Opening a file for writing");

  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, "Reading the size of a file");
  facts.have_id = true;
  facts.id = IdOf(st);
  facts.old_size = static_cast<std::int64_t>(st.st_size);
  if (!S_ISREG(st.st_mode)) throw FileError(path, EINVAL, "Writing into something that is not a file");
  const std::int64_t old_size = static_cast<std::int64_t>(st.st_size);
  // A write past the end would leave a hole of NUL bytes inside a line file.
  if (offset > old_size) throw FileError(path, EINVAL, "Writing past the end of a file");

  // What this write will cover, so a failed write can be undone.
  const std::int64_t overlap = std::min<std::int64_t>(static_cast<std::int64_t>(data.size()), old_size - offset);
  std::string saved(static_cast<std::size_t>(overlap), '\0');
  if (overlap > 0 && !PreadAll(fd.get(), saved.data(), saved.size(), offset))
    throw FileError(path, errno, "Reading the bytes a write replaces");

  long written;
  do {
    errno = 0;
    written = CallPwrite(fd.get(), data.data(), data.size(), offset);
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<long>(data.size())) {
    if (const int e = fd.Close(); e != 0) throw FileError(path, e, "Closing a file after writing");
    return;
  }

  const int write_errno = (written < 0 && errno != 0) ? errno : (written < 0 ? EIO : ENOSPC);
  std::string what = written < 0 ? "Writing a file"
                                 : "Writing a file (only " + std::to_string(written) + " of " +
                                       std::to_string(data.size()) + " bytes written)";
  bool restored = true;
  if (created) {
    fd.Close();
    restored = ::unlink(path.c_str()) == 0 || errno == ENOENT;
  } else {
    if (overlap > 0 && !PwriteAll(fd.get(), saved.data(), saved.size(), offset)) restored = false;
    if (::ftruncate(fd.get(), static_cast<off_t>(old_size)) != 0) restored = false;
    if (fd.Close() != 0) restored = false;
  }
  if (!restored) what += "; putting back the previous content failed too";
  throw FileError(path, write_errno, what);
}

}  // namespace

void WriteAt(const std::string& path, std::int64_t offset, std::string_view data) {
  WriteFacts facts;
  try {
    WriteAtOnDisk(path, offset, data, facts);
  } catch (...) {
    // What a failed write left is not known for sure: whatever was read of the file is read again.
    AfterChange([&](ReadCache& cache) {
      cache.Forget(path);
      if (facts.have_id) cache.ForgetFile(facts.id);
      if (facts.was_missing) cache.ForgetMissing();
    });
    throw;
  }
  AfterChange([&](ReadCache& cache) {
    cache.Written(path, facts.id, facts.old_size, offset, data, facts.was_missing);
  });
}

void TruncateFile(const std::string& path, std::int64_t size) {
  if (size < 0) throw FileError(path, EINVAL, "Cutting a file to a negative size");
  const int rc = ::truncate(path.c_str(), static_cast<off_t>(size));
  const int e = errno;
  AfterChange([&](ReadCache& cache) {
    cache.Forget(path);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) cache.ForgetFile(IdOf(st));
  });
  if (rc != 0) throw FileError(path, e, "Cutting a file");
}

namespace {

void WriteFileAtomicOnDisk(const std::string& path, std::string_view data, std::string& target,
                           std::optional<FileId>& old_id) {
  if (path.empty()) throw FileError(path, ENOENT, "Writing a file");
  // Write through a link to its target, so a linked file stays linked.
  target = path;
  {
    struct stat lst;
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
      if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
      }
    }
  }
  const std::size_t slash = target.rfind('/');
  const std::string dir_prefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

  struct stat old_st;
  const bool had_target = ::stat(target.c_str(), &old_st) == 0;
  if (had_target) old_id = IdOf(old_st);
  if (had_target && S_ISDIR(old_st.st_mode)) throw FileError(path, EISDIR, "Writing a file");

  static std::atomic<unsigned> counter{0};
  std::string temp;
  Fd fd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = dir_prefix + "." + base + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() >= 0 || errno != EEXIST) break;
  }
  if (fd.get() < 0) throw FileError(path, errno, "Creating the temporary file of a write");

  auto fail = [&](int e, const char* what) {
    fd.Close();
    ::unlink(temp.c_str());
    throw FileError(path, e, what);
  };
  if (had_target) (void)::fchmod(fd.get(), old_st.st_mode & 07777);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, "Writing a file");
    }
    if (n == 0) fail(ENOSPC, "Writing a file");
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) fail(errno, "Writing a file");
  if (const int e = fd.Close(); e != 0) fail(e, "Closing a file after writing");
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    throw FileError(path, e, "Replacing a file");
  }
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view data) {
  std::string target;
  std::optional<FileId> old_id;
  // The rename gives the name a new file (or the write failed with a temporary file made and removed):
  // nothing read under the name, the link's target, or any other name of the old file stays.
  const auto forget = [&](ReadCache& cache) {
    cache.Forget(path);
    if (!target.empty()) cache.Forget(target);
    if (old_id) cache.ForgetFile(*old_id);
    cache.ForgetMissing();
  };
  try {
    WriteFileAtomicOnDisk(path, data, target, old_id);
  } catch (...) {
    AfterChange(forget);
    throw;
  }
  AfterChange(forget);
}

bool RemoveFile(const std::string& path) {
  std::optional<FileId> id;
  if (live_cache_count.load() > 0) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) id = IdOf(st);
  }
  const int rc = ::unlink(path.c_str());
  const int e = errno;
  AfterChange([&](ReadCache& cache) {
    cache.Forget(path);
    if (id) cache.ForgetFile(*id);
  });
  if (rc == 0) return true;
  if (IsMissingErrno(e)) return false;
  throw FileError(path, e, "Removing a file");
}

void RenameFolder(const std::string& from, const std::string& to) {
  const int rc = ::rename(from.c_str(), to.c_str());
  const int e = errno;
  // Whatever was read under either name (and any other name of those files) is dropped.
  AfterChange([&](ReadCache& cache) { cache.Clear(); });
  if (rc != 0) throw FileError(from, e, "Renaming a folder to \"" + to + "\"");
}

bool RemoveTree(const std::string& folder) {
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) {
    if (IsMissingErrno(errno)) return false;
    throw FileError(folder, errno, "Removing a folder");
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  AfterChange([&](ReadCache& cache) { cache.Clear(); });
  if (ec) throw FileError(folder, ec.value(), "Removing a folder");
  return true;
}

void SetPwriteHookForTests(PwriteHook hook) { PwriteHookSlot() = std::move(hook); }

std::string ParentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash);
}

std::string WithTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace kelto
