/*
 * Remembers, for the whole process, where the lines with given filter bytes start in files already
 * scanned, and holds file descriptors open for reuse. Notes are found by path and line shape and
 * answer only while the file's stamp is unchanged. A scan notes lines from 0, extends the note
 * piece by piece, and may then add the lines' own bytes. Notes and descriptors each live in a list
 * in order of use, with side tables of list iterators, under a separate mutex, and the least
 * recently used go first.
 */
#include "platform/fs/line_positions.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/fs/fd_io.h"

namespace kelto {

namespace {

constexpr std::size_t kDefaultBudget = std::size_t{16} << 20;
// Also read and set outside the notes' mutex, hence atomic. By default kept lines may take a
// quarter of it: 16777216 / 4 = 4194304 bytes.
std::atomic<std::size_t> budget{kDefaultBudget};

using fs_detail::FileStamp;
using fs_detail::LineShape;
using fs_detail::NotedLines;

// Recall's binary search compares pairs the default way and relies on this being the same order.
bool ByHashThenPlace(const std::pair<std::uint64_t, std::uint64_t>& a,
                     const std::pair<std::uint64_t, std::uint64_t>& b) {
  return a < b;
}

// Every note of the program, under one mutex (nothing in here reads or writes a file).
class Memory {
 public:
  // Two files may share a key. The notes' ForgetFile accepts that and may drop another file's
  // notes too, which costs a rescan; HeldFiles compares device and inode as well.
  static std::uint64_t FileKey(dev_t dev, ino_t ino) {
    return static_cast<std::uint64_t>(ino) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(dev);
  }

  // Answers by hash alone, so lines of other bytes with the same hash can be among the starts.
  // False leaves `out` untouched; true with no starts means that no line in the covered part has
  // the hash.
  bool Recall(const std::string& path, const FileStamp& stamp, const LineShape& shape, std::uint64_t hash,
              fs_detail::Recalled& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = FindNotes(path, shape);
    if (it == used_.end()) return false;
    if (!(it->stamp == stamp)) {
      ++stats_.stale;
      Erase(it);
      return false;
    }
    used_.splice(used_.begin(), used_, it);
    // Place 0 is the lowest a hash can be paired with, so this lands on its first pair. With
    // (5,0), (5,300), (9,100) and hash 5, the starts are 0 and 300, in file order.
    const auto lower = std::lower_bound(it->lines.begin(), it->lines.end(), std::make_pair(hash, std::uint64_t{0}));
    auto upper = lower;
    while (upper != it->lines.end() && upper->first == hash) ++upper;
    out.starts.resize(static_cast<std::size_t>(upper - lower));
    std::transform(lower, upper, out.starts.begin(), [](const auto& noted) { return noted.second; });
    out.covered = it->covered;
    out.from_memory = false;
    out.lines.clear();
    // Kept bytes are given for all the starts or for none: with starts 0 and 300 and only 0 kept,
    // the text gathered for 0 is cleared again and from_memory goes back to false.
    if (!it->kept.empty() && !out.starts.empty()) {
      out.from_memory = true;
      for (const std::uint64_t start : out.starts) {
        const auto kept = it->kept.find(start);
        if (kept == it->kept.end()) {
          out.from_memory = false;
          out.lines.clear();
          break;
        }
        out.lines += kept->second;
      }
    }
    ++stats_.recalls;
    return true;
  }

  // `lines` holds the lines back to back in the order of `starts`: at 100 bytes a line, the third
  // begins at 200. The lock is not held between calls, so the note may have been dropped or
  // replaced since the recall; then nothing is kept.
  void Keep(const std::string& path, const FileStamp& stamp, const LineShape& shape,
            const std::vector<std::uint64_t>& starts, const char* lines) {
    const std::size_t limit = budget.load() / 4;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = FindNotes(path, shape);
    if (it == used_.end() || !(it->stamp == stamp)) return;
    for (std::size_t k = 0; k < starts.size(); ++k) {
      auto [kept, added] = it->kept.try_emplace(starts[k]);
      if (!added) continue;
      kept->second.assign(lines + k * shape.line_length, shape.line_length);
      // The same amount (164 for a line of 100 bytes) goes into the note's own sum and both
      // totals, so that DropKept and Erase take off exactly what was added.
      it->kept_bytes += shape.line_length + kKeptLineOverhead;
      bytes_ += shape.line_length + kKeptLineOverhead;
      kept_bytes_ += shape.line_length + kKeptLineOverhead;
    }
    // Kept lines take at most a part of the budget: the files used least recently lose theirs first.
    for (auto old = used_.rbegin(); kept_bytes_ > limit && old != used_.rend(); ++old) DropKept(*old);
    while (bytes_ > budget.load() && !used_.empty()) {
      ++stats_.evictions;
      Erase(std::prev(used_.end()));
    }
  }

  // The size is the one noted, with no check that the file still has it. -1 stands for no note,
  // which keeps it apart from an empty file's 0.
  std::int64_t NotedSize(const std::string& path, const LineShape& shape) {
    if (count_.load() == 0) return -1;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = FindNotes(path, shape);
    return it == used_.end() ? -1 : it->stamp.size;
  }

  // `from` 0 replaces the note; any other value must continue exactly where the note ended. A note
  // covering 1000 takes a piece from 1000, but one from 1200 would leave a gap that Recall would
  // report as covered, so the note is dropped.
  void Note(const std::string& path, const FileStamp& stamp, const LineShape& shape, std::uint64_t from,
            std::uint64_t covered, NotedLines& lines) {
    // Reorders the caller's vector, before the lock is taken, so other threads do not wait for the
    // sort.
    std::sort(lines.begin(), lines.end(), ByHashThenPlace);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = FindNotes(path, shape);
    if (from == 0) {
      if (it != used_.end()) Erase(it);
      used_.push_front(Notes{path, stamp, shape, covered, NotedLines(lines.begin(), lines.end()), {}, 0});
      it = used_.begin();
      by_path_[path].push_back(it);
      // One entry per note: a path noted with two shapes stands here twice, and Erase takes out
      // one.
      by_file_[FileKey(stamp.dev, stamp.ino)].push_back(path);
      count_.fetch_add(1);
    } else {
      // The beginning was evicted or forgotten meanwhile; the later piece alone would pass for a
      // note that covers the file from 0.
      if (it == used_.end()) return;
      if (!(it->stamp == stamp) || it->covered != from) {
        Erase(it);
        return;
      }
      // Bytes() counts capacity, which the insert may change, so the old amount leaves the total
      // here and the new one is added after the merge.
      bytes_ -= it->Bytes();
      const std::size_t old_size = it->lines.size();
      it->lines.insert(it->lines.end(), lines.begin(), lines.end());
      std::inplace_merge(it->lines.begin(), it->lines.begin() + static_cast<std::ptrdiff_t>(old_size),
                         it->lines.end(), ByHashThenPlace);
      it->covered = covered;
      used_.splice(used_.begin(), used_, it);
    }
    bytes_ += it->Bytes();
    // The least recently used go first; notes larger than the whole budget are not kept at all.
    while (bytes_ > budget.load() && !used_.empty()) {
      ++stats_.evictions;
      Erase(std::prev(used_.end()));
    }
  }

  void ForgetPath(const std::string& path) {
    if (count_.load() == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    ErasePath(path);
  }

  void ForgetFile(dev_t dev, ino_t ino) {
    if (count_.load() == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto named = by_file_.find(FileKey(dev, ino));
    if (named == by_file_.end()) return;
    // A copy, because Erase edits this vector and drops the map entry with its last name. For a
    // name that stands twice, the second ErasePath finds nothing.
    const std::vector<std::string> names = named->second;
    for (const std::string& name : names) ErasePath(name);
  }

  void ForgetAll(bool counts_too) {
    std::lock_guard<std::mutex> lock(mutex_);
    used_.clear();
    by_path_.clear();
    by_file_.clear();
    bytes_ = 0;
    kept_bytes_ = 0;
    count_.store(0);
    if (counts_too) stats_ = {};
  }

  LinePositionStats Stats() {
    std::lock_guard<std::mutex> lock(mutex_);
    LinePositionStats s = stats_;
    s.files = static_cast<std::int64_t>(used_.size());
    s.bytes = static_cast<std::int64_t>(bytes_);
    // In bytes, the overhead of each line included, not a number of lines.
    s.kept_lines = static_cast<std::int64_t>(kept_bytes_);
    return s;
  }

 private:
  struct Notes {
    std::string path;
    FileStamp stamp;
    LineShape shape;
    std::uint64_t covered = 0;
    NotedLines lines;  // by hash, then place
    std::unordered_map<std::uint64_t, std::string> kept;  // bytes of lines read while the file was as `stamp`
    std::size_t kept_bytes = 0;
    // bytes_ is the sum of this over all notes. Code that changes a capacity or kept_bytes must
    // adjust bytes_ equally, or Erase takes off a different amount than was added and the unsigned
    // total can wrap.
    std::size_t Bytes() const {
      return sizeof(Notes) + path.capacity() + lines.capacity() * sizeof(NotedLines::value_type) + 64 + kept_bytes;
    }
  };
  static constexpr std::size_t kKeptLineOverhead = 64;  // a map node and its string

  // The starts stay, so the note still answers Recall, with from_memory false.
  void DropKept(Notes& notes) {
    bytes_ -= notes.kept_bytes;
    kept_bytes_ -= notes.kept_bytes;
    notes.kept_bytes = 0;
    notes.kept.clear();
  }
  using List = std::list<Notes>;  // most recently used first

  List::iterator FindNotes(const std::string& path, const LineShape& shape) {
    const auto named = by_path_.find(path);
    if (named == by_path_.end()) return used_.end();
    for (const List::iterator it : named->second)
      if (it->shape == shape) return it;
    return used_.end();
  }

  void ErasePath(const std::string& path) {
    const auto named = by_path_.find(path);
    if (named == by_path_.end()) return;
    const std::vector<List::iterator> notes = named->second;
    for (const List::iterator it : notes) Erase(it);
  }

  // Path, stamp and sizes are read from the element itself, so the totals and both tables are put
  // right before the list frees it. Iterators to the other notes stay valid.
  void Erase(List::iterator it) {
    kept_bytes_ -= it->kept_bytes;
    bytes_ -= it->Bytes();
    const auto named = by_path_.find(it->path);
    if (named != by_path_.end()) {
      auto& list = named->second;
      list.erase(std::remove(list.begin(), list.end(), it), list.end());
      if (list.empty()) by_path_.erase(named);
    }
    const auto file = by_file_.find(FileKey(it->stamp.dev, it->stamp.ino));
    if (file != by_file_.end()) {
      auto& names = file->second;
      if (const auto name = std::find(names.begin(), names.end(), it->path); name != names.end()) names.erase(name);
      if (names.empty()) by_file_.erase(file);
    }
    used_.erase(it);
    count_.fetch_sub(1);
  }

  std::mutex mutex_;
  List used_;
  std::unordered_map<std::string, std::vector<List::iterator>> by_path_;
  std::unordered_map<std::uint64_t, std::vector<std::string>> by_file_;  // names noted per (device, inode)
  std::size_t bytes_ = 0;
  std::size_t kept_bytes_ = 0;  // of kept lines (in bytes_ too)
  std::atomic<std::size_t> count_{0};  // notes held: lets the door's writes skip the lock when there are none
  LinePositionStats stats_;
};

Memory& TheMemory() {
  static Memory* memory = new Memory;  // never destroyed: scans may run while the program ends
  return *memory;
}

// A season's work comes back to a day file after reading a few hundred others: held that long, its
// scans and its whole read open it once.
constexpr std::size_t kDefaultOpenFilesHeld = 512;

// Descriptors are a limited resource: the program keeps most of its limit for everything else.
std::size_t OpenFilesAllowed(std::size_t wanted) {
  struct rlimit limit;
  // An eighth of the soft limit: 1024 gives 128, and 4096 or more gives the full 512. A limit
  // below 8 gives 0, with which Hold keeps nothing.
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(limit.rlim_cur / 8));
  return wanted;
}

std::atomic<std::size_t> open_files_held{OpenFilesAllowed(kDefaultOpenFilesHeld)};

// The descriptors held open between scans, under their own mutex (no file is opened or read under it;
// one is closed under it only when no scan holds it any longer).
class HeldFiles {
 public:
  // Carries its own share of the descriptor, so the file stays open for the scan even if the entry
  // is evicted once the mutex is released.
  struct Found {
    std::shared_ptr<fs_detail::Fd> fd;
    dev_t dev = 0;
    ino_t ino = 0;
    std::optional<FileStamp> folder;
  };

  bool Find(const std::string& path, Found& out) {
    if (count_.load() == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = by_path_.find(path);
    if (it == by_path_.end()) return false;
    used_.splice(used_.begin(), used_, it->second);
    out = Found{it->second->fd, it->second->dev, it->second->ino, it->second->folder};
    return true;
  }

  // The name was found to reach the file held (by `fd`) while its folder was as `folder` says.
  void SetFolder(const std::string& path, const fs_detail::Fd* fd, const FileStamp& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = by_path_.find(path);
    // Another thread may have put a different descriptor under the path since Find; the folder
    // state says nothing about that one.
    if (it != by_path_.end() && it->second->fd.get() == fd) it->second->folder = folder;
  }

  void Hold(const std::string& path, dev_t dev, ino_t ino, std::shared_ptr<fs_detail::Fd> fd,
            std::optional<FileStamp> folder) {
    const std::size_t most = open_files_held.load();
    if (most == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    ErasePath(path);
    used_.push_front(Held{path, dev, ino, std::move(fd), folder});
    by_path_[path] = used_.begin();
    by_file_.emplace(Memory::FileKey(dev, ino), used_.begin());
    count_.fetch_add(1);
    while (used_.size() > most) Erase(std::prev(used_.end()));
  }

  void ForgetPath(const std::string& path) {
    if (count_.load() == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    ErasePath(path);
  }

  void ForgetFile(dev_t dev, ino_t ino) {
    if (count_.load() == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto [first, last] = by_file_.equal_range(Memory::FileKey(dev, ino));
    // Collected first, since Erase removes elements from the range being walked.
    std::vector<List::iterator> held;
    for (auto it = first; it != last; ++it)
      if (it->second->dev == dev && it->second->ino == ino) held.push_back(it->second);
    for (const List::iterator it : held) Erase(it);
  }

  void ForgetAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    used_.clear();
    by_path_.clear();
    by_file_.clear();
    count_.store(0);
  }

  // For a lowered limit: Hold trims only when it adds a file.
  void Trim() {
    std::lock_guard<std::mutex> lock(mutex_);
    while (used_.size() > open_files_held.load()) Erase(std::prev(used_.end()));
  }

  std::int64_t count() const { return static_cast<std::int64_t>(count_.load()); }
  std::atomic<std::int64_t> reused{0};

 private:
  struct Held {
    std::string path;
    dev_t dev;
    ino_t ino;
    std::shared_ptr<fs_detail::Fd> fd;  // a scan that reads through it holds it too
    std::optional<FileStamp> folder;    // the folder's state when the name was last seen to reach the file
  };
  using List = std::list<Held>;  // most recently used first

  void ErasePath(const std::string& path) {
    const auto it = by_path_.find(path);
    if (it != by_path_.end()) Erase(it->second);
  }

  void Erase(List::iterator it) {
    by_path_.erase(it->path);
    const auto [first, last] = by_file_.equal_range(Memory::FileKey(it->dev, it->ino));
    for (auto f = first; f != last; ++f)
      if (f->second == it) {
        by_file_.erase(f);
        break;
      }
    used_.erase(it);
    count_.fetch_sub(1);
  }

  std::mutex mutex_;
  List used_;
  std::unordered_map<std::string, List::iterator> by_path_;
  std::unordered_multimap<std::uint64_t, List::iterator> by_file_;
  std::atomic<std::size_t> count_{0};
};

HeldFiles& TheHeldFiles() {
  static HeldFiles* held = new HeldFiles;  // never destroyed, as the notes
  return *held;
}

std::int64_t Ns(const struct timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

LinePositionStats CurrentLinePositionStats() {
  LinePositionStats stats = TheMemory().Stats();
  stats.kept_open = TheHeldFiles().count();
  stats.reused = TheHeldFiles().reused.load();
  return stats;
}

std::size_t LinePositionBudget() { return budget.load(); }

// 0 brings back the default. Nothing is evicted here; a smaller budget takes effect when Note or
// Keep next trims.
void SetLinePositionBudgetForTests(std::size_t bytes) { budget.store(bytes == 0 ? kDefaultBudget : bytes); }

// 0 means the default, not none; any other count is taken as given, whatever the descriptor limit.
void SetOpenFilesHeldForTests(std::size_t count) {
  open_files_held.store(count == 0 ? OpenFilesAllowed(kDefaultOpenFilesHeld) : count);
  TheHeldFiles().Trim();
}

void CloseOpenFilesHeld() { TheHeldFiles().ForgetAll(); }

// Unlike ForgetAllLines, this also sets the counters back to zero.
void ForgetLinePositionsForTests() {
  TheMemory().ForgetAll(true);
  TheHeldFiles().ForgetAll();
  TheHeldFiles().reused.store(0);
}

namespace fs_detail {

std::int64_t CoarseNowNs() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Ns(now);
}

// The change time is included because a program can set the modification time back, and doing so
// moves the change time.
FileStamp StampOf(const struct stat& st) {
  FileStamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = static_cast<std::int64_t>(st.st_size);
  s.mtime_ns = Ns(st.st_mtim);
  s.ctime_ns = Ns(st.st_ctim);
  return s;
}

bool RecallLines(const std::string& path, const FileStamp& stamp, const LineShape& shape, std::uint64_t hash,
                 Recalled& out) {
  return TheMemory().Recall(path, stamp, shape, hash, out);
}

void KeepNotedLines(const std::string& path, const FileStamp& stamp, const LineShape& shape,
                    const std::vector<std::uint64_t>& starts, const char* lines) {
  TheMemory().Keep(path, stamp, shape, starts, lines);
}

std::int64_t NotedFileSize(const std::string& path, const LineShape& shape) {
  return TheMemory().NotedSize(path, shape);
}

void NoteLines(const std::string& path, const FileStamp& stamp, const LineShape& shape, std::uint64_t from,
               std::uint64_t covered, NotedLines& lines) {
  TheMemory().Note(path, stamp, shape, from, covered, lines);
}

// If the folder's state is unchanged, an fstat of the held descriptor is enough; otherwise the
// name is looked up and must reach the same device and inode. With nullptr the caller has to open
// the file itself, and `st` may have been overwritten.
std::shared_ptr<Fd> ReuseOpenFile(const std::string& path, struct stat& st, std::int64_t& now_ns,
                                  const FileStamp* folder) {
  HeldFiles::Found held;
  if (!TheHeldFiles().Find(path, held)) return nullptr;
  // Taken before the file's state is read, so it is not later than the moment `st` describes.
  now_ns = CoarseNowNs();
  // Creating, removing or renaming an entry of a folder changes the folder's state (settled: to another
  // one), and a folder found by its name is the one the name reaches now.
  if (folder && held.folder && *held.folder == *folder && ::fstat(held.fd->get(), &st) == 0 && S_ISREG(st.st_mode)) {
    TheHeldFiles().reused.fetch_add(1);
    return held.fd;
  }
  // The descriptor holds its file, so no other file can take its device and inode meanwhile.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == held.dev && st.st_ino == held.ino) {
    TheHeldFiles().reused.fetch_add(1);
    // Lets the next call with this folder state skip the lookup by name.
    if (folder) TheHeldFiles().SetFolder(path, held.fd.get(), *folder);
    return held.fd;
  }
  // Holding on would tie up a descriptor and, for a deleted file, its disk space.
  TheHeldFiles().ForgetPath(path);
  return nullptr;
}

std::size_t OpenFilesHeldAtMost() { return open_files_held.load(); }

void HoldOpenFile(const std::string& path, const struct stat& st, std::shared_ptr<Fd> fd, const FileStamp* folder) {
  if (!S_ISREG(st.st_mode) || !fd || fd->get() < 0) return;
  TheHeldFiles().Hold(path, st.st_dev, st.st_ino, std::move(fd),
                      folder ? std::optional<FileStamp>(*folder) : std::nullopt);
}

// The two mutexes are taken one after the other, not nested, so there is no lock order to keep.
void ForgetLinesOf(const std::string& path) {
  TheMemory().ForgetPath(path);
  TheHeldFiles().ForgetPath(path);
}

void ForgetLinesOfFile(dev_t dev, ino_t ino) {
  TheMemory().ForgetFile(dev, ino);
  TheHeldFiles().ForgetFile(dev, ino);
}

void ForgetAllLines() {
  TheMemory().ForgetAll(false);
  TheHeldFiles().ForgetAll();
}

}  // namespace fs_detail
}  // namespace kelto
