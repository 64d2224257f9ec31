#include "platform/fs/write_batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <unordered_map>
#include <tuple>
#include <utility>

#include "platform/fs/disk_read.h"
#include "platform/fs/fault_injection.h"
#include "platform/fs/fd_io.h"
#include "platform/fs/files.h"
#include "platform/fs/read_cache.h"
#include "platform/text/sj.h"

namespace kelto {

namespace {

constexpr std::size_t kDefaultBudget = std::size_t{32} << 20;
std::atomic<std::size_t> budget_for_new_batches{kDefaultBudget};
// Held content of less room than this grows fourfold, larger content twofold.
constexpr std::size_t kFourfoldBelow = std::size_t{256} << 10;

// Where the first whole line holding each key stands, for one line length and one set of key places: an
// open-addressing table of (hash of the key bytes, place of the line), the key bytes themselves read from
// the content, so a lookup touches one slot and one line.
struct KeyIndex {
  std::size_t line_length = 0;
  std::vector<KeyPlace> places;
  struct Slot {
    std::uint64_t hash = 0;
    std::int64_t at = -1;  // -1: empty
  };
  std::vector<Slot> slots;
  std::size_t used = 0;

  bool Serves(std::size_t length, const std::vector<KeyPlace>& wanted) const {
    if (length != line_length || wanted.size() != places.size()) return false;
    for (std::size_t i = 0; i < places.size(); ++i)
      if (wanted[i].offset != places[i].offset || wanted[i].length != places[i].length) return false;
    return true;
  }
  // The key bytes taken eight at a time, each step folding the high bits down (the table uses the low ones).
  std::uint64_t HashOf(const char* line) const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto mix = [&h](std::uint64_t w) {
      h = (h ^ w) * 0x9e3779b97f4a7c15ull;
      h ^= h >> 32;
    };
    for (const KeyPlace& p : places) {
      const char* s = line + p.offset;
      std::size_t n = p.length;
      for (; n >= 8; s += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, s, 8);
        mix(w);
      }
      std::uint64_t tail = n;  // the count keeps "ab" + "" apart from "a" + "b"
      for (std::size_t i = 0; i < n; ++i) tail = (tail << 8) | static_cast<unsigned char>(s[i]);
      mix(tail);
    }
    return h;
  }
  bool SameKey(const char* a, const char* b) const {
    for (const KeyPlace& p : places)
      if (std::memcmp(a + p.offset, b + p.offset, p.length) != 0) return false;
    return true;
  }
  // The place of the first indexed line of the key of `line` in `content`; -1 when none.
  std::int64_t Find(const FileContent& content, const char* line) const {
    if (slots.empty()) return -1;
    const std::uint64_t hash = HashOf(line);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.at < 0) return -1;
      if (slot.hash == hash && SameKey(content.data() + slot.at, line)) return slot.at;
    }
  }
  // Notes the line at `at` (whose bytes are `line`) unless its key is indexed already.
  void Add(const FileContent& content, const char* line, std::int64_t at) {
    if ((used + 1) * 2 > slots.size()) Grow();
    const std::uint64_t hash = HashOf(line);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots[i];
      if (slot.at < 0) {
        slot = Slot{hash, at};
        ++used;
        return;
      }
      if (slot.hash == hash && SameKey(content.data() + slot.at, line)) return;  // the first keeps it
    }
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots);
    slots.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& s : old) {
      if (s.at < 0) continue;
      std::size_t i = s.hash & mask;
      while (slots[i].at >= 0) i = (i + 1) & mask;
      slots[i] = s;
    }
  }
};

// Calls fn(offset) for each whole line of `length` as readers take them (see FindBatchedLine).
template <class Fn>
void ForEachWholeLine(std::string_view content, std::size_t length, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < content.size()) {
    if (length > 2 && pos + length <= content.size() && content[pos + length - 2] == '\r' &&
        content[pos + length - 1] == '\n') {
      if (!fn(pos)) return;
      pos += length;
      continue;
    }
    const std::size_t end = content.find('\n', pos);
    pos = end == std::string_view::npos ? content.size() : end + 1;
  }
}

bool PlacesFit(std::string_view line, const std::vector<KeyPlace>& places) {
  for (const KeyPlace& p : places)
    if (p.offset + p.length > line.size()) return false;
  return true;
}

std::int64_t ScanForLine(std::string_view content, std::string_view line, const std::vector<KeyPlace>& places) {
  std::int64_t found = -1;
  ForEachWholeLine(content, line.size(), [&](std::size_t at) {
    for (const KeyPlace& p : places)
      if (std::memcmp(content.data() + at + p.offset, line.data() + p.offset, p.length) != 0) return true;
    found = static_cast<std::int64_t>(at);
    return false;
  });
  return found;
}

// A file as a batch holds it.
struct Entry {
  std::shared_ptr<FileContent> content;  // nullptr: missing
  bool on_disk = false;                  // the file exists on the disk, as `dev`/`ino`, with `disk_size` bytes
  std::uint64_t dev = 0, ino = 0;
  std::int64_t disk_size = 0;
  std::map<std::int64_t, std::int64_t> dirty;  // from -> to: bytes that differ from the disk, merged
  std::unique_ptr<KeyIndex> index;
  std::list<std::string>::iterator used;
};

using fs_detail::Fd;
using fs_detail::Said;
using namespace kelto::literals;

// Writes the changed runs of one file (see the header). On success the entry matches the disk.
void WriteEntry(const std::string& path, Entry& e) {
  if (fs_detail::ChangeDroppedByKill()) {
    e.dirty.clear();  // the process counts as dead: nothing it holds reaches the disk
    return;
  }
  const FileContent& content = *e.content;
  const bool created = !e.on_disk;
  Fd fd(created ? ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
                : ::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) {
    const int err = errno;
    if (!created && err == ENOENT) throw FileError(path, err, Said("ほかのプログラムが削除したファイルには書き込めません"_sjv));
    if (created && err == EEXIST) throw FileError(path, err, Said("同じ名前のファイルをほかのプログラムが作成したため作成できません"_sjv));
    throw FileError(path, err, Said("書き込むファイルを開けませんでした"_sjv));
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, Said("ファイルの大きさを調べられませんでした"_sjv));
  if (e.on_disk && (static_cast<std::uint64_t>(st.st_dev) != e.dev || static_cast<std::uint64_t>(st.st_ino) != e.ino ||
                    static_cast<std::int64_t>(st.st_size) != e.disk_size))
    throw FileError(path, ESTALE, Said("ほかのプログラムが置き換えたか変更したファイルには書き込めません"_sjv));

  // The changed runs, each with the bytes it replaces so a failed write can be undone. Runs that lie close
  // together are read and written as one (kJoinGap): the bytes between them are the batch's copy of what
  // the disk holds, and are written only when the disk still holds exactly those bytes, so the disk gets
  // nothing the runs alone would not give it.
  struct Run {
    std::int64_t from, to;
    std::vector<std::pair<std::int64_t, std::int64_t>> pieces;  // the changed runs it joins, in order
    std::unique_ptr<char[]> saved;  // read over whole, so never zero-filled first
    std::size_t saved_size = 0;
    bool whole = true;  // written as one: the disk holds between the pieces what the batch holds
  };
  constexpr std::int64_t kJoinGap = 16 << 10;
  const std::int64_t end_of_content = static_cast<std::int64_t>(content.size());
  std::vector<Run> runs;
  for (const auto& [from, dirty_to] : e.dirty) {
    const std::int64_t to = std::min(dirty_to, end_of_content);
    if (from >= to) continue;
    if (!runs.empty() && from - runs.back().to <= kJoinGap) {
      runs.back().to = to;
      runs.back().pieces.emplace_back(from, to);
      continue;
    }
    runs.push_back(Run{from, to, {{from, to}}, nullptr, 0});
  }
  for (Run& run : runs) {
    const std::int64_t overlap = std::min(run.to, e.disk_size) - run.from;
    if (overlap <= 0) continue;
    run.saved_size = static_cast<std::size_t>(overlap);
    run.saved.reset(new char[run.saved_size]);
    if (!fs_detail::PreadAll(fd.get(), run.saved.get(), run.saved_size, run.from))
      throw FileError(path, errno, Said("書き込みで置き換える部分を読み込めませんでした"_sjv));
    // Another program changed a byte between the pieces (keeping the size): each piece is written alone.
    for (std::size_t i = 1; i < run.pieces.size() && run.whole; ++i) {
      const std::int64_t gap_from = run.pieces[i - 1].second, gap_to = std::min(run.pieces[i].first, e.disk_size);
      run.whole = gap_from >= gap_to || std::memcmp(run.saved.get() + (gap_from - run.from), content.data() + gap_from,
                                                    static_cast<std::size_t>(gap_to - gap_from)) == 0;
    }
  }

  const auto write_piece = [&](std::int64_t from, std::int64_t to) {
    const std::size_t count = static_cast<std::size_t>(to - from);
    long written;
    do {
      errno = 0;
      written = fs_detail::Pwrite(path, fd.get(), content.data() + from, count, from);
    } while (written < 0 && errno == EINTR);
    return std::make_pair(written, count);
  };
  std::size_t done = 0;
  for (; done < runs.size(); ++done) {
    long written = 0;
    std::size_t count = 0;
    if (runs[done].whole) {
      std::tie(written, count) = write_piece(runs[done].from, runs[done].to);
    } else {
      for (const auto& [from, to] : runs[done].pieces) {
        std::tie(written, count) = write_piece(from, to);
        if (written != static_cast<long>(count)) break;
      }
    }
    if (written == static_cast<long>(count)) continue;

    const int write_errno = (written < 0 && errno != 0) ? errno : (written < 0 ? EIO : ENOSPC);
    bool restored = true;
    if (created) {
      fd.Close();
      restored = ::unlink(path.c_str()) == 0 || errno == ENOENT;
    } else {
      for (std::size_t i = 0; i <= done; ++i)
        if (runs[i].saved_size > 0 &&
            !fs_detail::PwriteAll(fd.get(), runs[i].saved.get(), runs[i].saved_size, runs[i].from))
          restored = false;
      if (::ftruncate(fd.get(), static_cast<off_t>(e.disk_size)) != 0) restored = false;
      if (fd.Close() != 0) restored = false;
    }
    throw FileError(path, write_errno, fs_detail::ShortWriteWords(written, count, restored));
  }
  if (const int err = fd.Close(); err != 0) throw FileError(path, err, Said("書き込んだファイルを閉じられませんでした"_sjv));
  e.on_disk = true;
  e.dev = static_cast<std::uint64_t>(st.st_dev);
  e.ino = static_cast<std::uint64_t>(st.st_ino);
  e.disk_size = static_cast<std::int64_t>(content.size());
  e.dirty.clear();
}

// What one batch holds. Every member is used under BatchMutex().
class Batch {
 public:
  explicit Batch(std::size_t budget) : budget_(budget) {}

  Entry& Load(const std::string& path) {
    // An upsert asks for the same file three times in a row.
    if (last_ != nullptr && last_path_ == path) return *last_;
    auto it = files_.find(path);
    if (it != files_.end()) {
      used_.splice(used_.begin(), used_, it->second.used);
      Remember(path, it->second);
      return it->second;
    }
    // From the disk, never from a read cache.
    FileContent content;
    fs_detail::FileId id;
    Entry e;
    if (fs_detail::ReadFromDisk(path, &id, content, kAnyFileSize)) {
      e.content = std::make_shared<FileContent>(std::move(content));
      e.on_disk = true;
      e.dev = static_cast<std::uint64_t>(id.dev);
      e.ino = static_cast<std::uint64_t>(id.ino);
      e.disk_size = static_cast<std::int64_t>(e.content->size());
      held_ += e.content->size();
    }
    used_.push_front(path);
    e.used = used_.begin();
    Entry& kept = files_.emplace(path, std::move(e)).first->second;
    KeepWithinBudget();
    Remember(path, kept);
    return kept;
  }

  void Write(const std::string& path, std::int64_t offset, std::string_view data) {
    Entry& e = Load(path);
    const std::int64_t size = e.content ? static_cast<std::int64_t>(e.content->size()) : 0;
    if (offset < 0) throw FileError(path, EINVAL, Said("ファイルの先頭より前には書き込めません"_sjv));
    if (offset > size) throw FileError(path, EINVAL, Said("ファイルの終わりより先には書き込めません"_sjv));
    if (!e.content) e.content = std::make_shared<FileContent>();
    // A reader may still hold the content: it keeps it, the batch goes on with a copy.
    if (e.content.use_count() > 1) e.content = std::make_shared<FileContent>(*e.content);
    FileContent& content = *e.content;
    UpdateIndex(e, offset, data);
    const std::size_t end = static_cast<std::size_t>(offset) + data.size();
    if (end > content.size()) held_ += end - content.size();
    // A file grows a line at a time: while it is small its room grows fourfold, so the copies made in
    // growing stay well under its size; a large file's room doubles, so little memory stands unused.
    if (end > content.capacity())
      content.reserve(std::max(end, content.capacity() * (content.capacity() < kFourfoldBelow ? 4 : 2)));
    if (static_cast<std::size_t>(offset) == content.size()) {
      content.append(data);
    } else {
      if (end > content.size()) content.resize(end);
      std::memcpy(content.data() + offset, data.data(), data.size());
    }
    if (e.dirty.empty()) changed_.push_back(path);
    MarkDirty(e, offset, static_cast<std::int64_t>(end));
    KeepWithinBudget();
  }

  std::int64_t Find(const std::string& path, std::string_view line, const std::vector<KeyPlace>& places) {
    Entry& e = Load(path);
    if (!e.content) return -1;
    if (!e.index || !e.index->Serves(line.size(), places)) {
      auto index = std::make_unique<KeyIndex>();
      index->line_length = line.size();
      index->places = places;
      const FileContent& content = *e.content;
      ForEachWholeLine(content, line.size(), [&](std::size_t at) {
        index->Add(content, content.data() + at, static_cast<std::int64_t>(at));
        return true;
      });
      e.index = std::move(index);
    }
    return e.index->Find(*e.content, line.data());
  }

  bool Pending() const {
    for (const std::string& path : changed_) {
      const auto it = files_.find(path);
      if (it != files_.end() && !it->second.dirty.empty()) return true;
    }
    return false;
  }

  // Writes every changed file, in the order they were first changed.
  void FlushAll() {
    const std::vector<std::string> order = std::move(changed_);
    changed_ = order;  // a failure drops what they still hold
    for (const std::string& path : order) {
      const auto it = files_.find(path);
      if (it == files_.end() || it->second.dirty.empty()) continue;
      WriteOne(path, it->second);
    }
    changed_.clear();
    ++completed_flushes_;
  }

  // Writes the file when it is changed.
  void FlushFile(const std::string& path) {
    const auto it = files_.find(path);
    if (it == files_.end() || it->second.dirty.empty()) return;
    WriteOne(path, it->second);
    if (!Pending()) {
      changed_.clear();
      ++completed_flushes_;
    }
  }

  bool CreatesFiles() const {
    for (const std::string& path : changed_) {
      const auto it = files_.find(path);
      if (it != files_.end() && !it->second.dirty.empty() && !it->second.on_disk) return true;
    }
    return false;
  }

  // Forgets what was read of `path` (everything when empty); changed files stay (see BatchAfterChange).
  void Forget(const std::string& path) {
    if (path.empty()) {
      for (auto it = files_.begin(); it != files_.end();) {
        if (it->second.dirty.empty()) it = Erase(it);
        else ++it;
      }
      return;
    }
    const auto it = files_.find(path);
    if (it != files_.end() && it->second.dirty.empty()) Erase(it);
  }

  std::uint64_t completed_flushes() const { return completed_flushes_; }

 private:
  using Files = std::unordered_map<std::string, Entry>;

  // Writes one changed file; on a failure the file was put back, and what the batch still held is dropped
  // (see the header).
  void WriteOne(const std::string& path, Entry& e) {
    const std::uint64_t dev = e.dev, ino = e.ino;
    const bool had_id = e.on_disk;
    try {
      WriteEntry(path, e);
    } catch (...) {
      fs_detail::ForgetInReadCaches(path, had_id, dev, ino, !had_id, /*dropped=*/true);
      DropChanged();
      throw;
    }
    fs_detail::ForgetInReadCaches(path, true, e.dev, e.ino, !had_id, /*dropped=*/false);
  }

  void DropChanged() {
    for (const std::string& path : changed_) {
      const auto it = files_.find(path);
      if (it != files_.end() && !it->second.dirty.empty()) Erase(it);
    }
    changed_.clear();
  }

  void Remember(const std::string& path, Entry& e) {
    last_path_ = path;
    last_ = &e;
  }

  Files::iterator Erase(Files::iterator it) {
    if (&it->second == last_) last_ = nullptr;
    if (it->second.content) held_ -= it->second.content->size();
    used_.erase(it->second.used);
    return files_.erase(it);
  }

  static void MarkDirty(Entry& e, std::int64_t from, std::int64_t to) {
    if (from >= to) return;
    auto it = e.dirty.upper_bound(from);
    // Touching or adjoining the run before it (a line added after the last one, most often): that run grows.
    if (it != e.dirty.begin()) {
      const auto before = std::prev(it);
      if (before->second >= from) {
        before->second = std::max(before->second, to);
        while (it != e.dirty.end() && it->first <= before->second) {
          before->second = std::max(before->second, it->second);
          it = e.dirty.erase(it);
        }
        return;
      }
    }
    // A run of its own, taking in every later run it touches.
    while (it != e.dirty.end() && it->first <= to) {
      to = std::max(to, it->second);
      it = e.dirty.erase(it);
    }
    e.dirty.emplace_hint(it, from, to);
  }

  // Keeps the key index right for a write about to be made, or drops it.
  static void UpdateIndex(Entry& e, std::int64_t offset, std::string_view data) {
    if (!e.index) return;
    KeyIndex& index = *e.index;
    const FileContent& content = *e.content;
    const std::size_t length = index.line_length;
    const bool whole = data.size() == length && length > 2 && data[length - 2] == '\r' && data[length - 1] == '\n';
    if (whole) {
      // A line added after the last line end: a whole line of its own. (Its key is compared with the lines
      // indexed before it, which are in the content already.)
      if (static_cast<std::size_t>(offset) == content.size() && (content.empty() || content.back() == '\n')) {
        index.Add(content, data.data(), offset);
        return;
      }
      // The first line of its key, replaced by a line of the same key: nothing moves.
      if (index.Find(content, data.data()) == offset) return;
    }
    e.index.reset();
  }

  // Past the budget: everything is written and what was used least recently forgotten, down to half the
  // budget (the entry in use last stays).
  void KeepWithinBudget() {
    if (held_ <= budget_) return;
    FlushAll();
    while (held_ > budget_ / 2 && used_.size() > 1) {
      const auto it = files_.find(used_.back());
      Erase(it);
    }
  }

  std::size_t budget_;
  Files files_;
  std::list<std::string> used_;        // most recently used first
  std::vector<std::string> changed_;   // paths first changed since the last complete flush, in order
  std::size_t held_ = 0;
  std::uint64_t completed_flushes_ = 0;
  std::string last_path_;     // the entry looked up last, while it is held
  Entry* last_ = nullptr;
};

std::mutex& BatchMutex() {
  static std::mutex m;
  return m;
}

std::vector<Batch*>& LiveBatches() {
  static std::vector<Batch*> batches;
  return batches;
}

std::atomic<int> live_batch_count{0};
thread_local Batch* thread_batch = nullptr;
thread_local int thread_batch_depth = 0;
thread_local std::uint64_t thread_batch_id = 0;
std::atomic<std::uint64_t> last_batch_id{0};

}  // namespace

ScopedWriteBatch::ScopedWriteBatch(std::size_t budget) {
  if (thread_batch_depth++ > 0) return;
  auto batch = std::make_unique<Batch>(budget != 0 ? budget : budget_for_new_batches.load());
  std::lock_guard<std::mutex> lock(BatchMutex());
  LiveBatches().push_back(batch.get());
  live_batch_count.fetch_add(1);
  thread_batch = batch.release();
  thread_batch_id = last_batch_id.fetch_add(1) + 1;
}

ScopedWriteBatch::~ScopedWriteBatch() {
  if (--thread_batch_depth > 0) return;
  std::unique_ptr<Batch> batch(thread_batch);
  thread_batch = nullptr;
  thread_batch_id = 0;
  std::lock_guard<std::mutex> lock(BatchMutex());
  try {
    batch->FlushAll();
  } catch (...) {
    // A run that gets here with changes held has failed already (see the header).
  }
  std::vector<Batch*>& live = LiveBatches();
  live.erase(std::remove(live.begin(), live.end(), batch.get()), live.end());
  live_batch_count.fetch_sub(1);
}

void ScopedWriteBatch::Flush() {
  std::lock_guard<std::mutex> lock(BatchMutex());
  if (thread_batch) thread_batch->FlushAll();
}

bool ScopedWriteBatch::Pending() const {
  std::lock_guard<std::mutex> lock(BatchMutex());
  return thread_batch && thread_batch->Pending();
}

std::uint64_t ScopedWriteBatch::CompletedFlushes() const {
  std::lock_guard<std::mutex> lock(BatchMutex());
  return thread_batch ? thread_batch->completed_flushes() : 0;
}

bool InWriteBatch() { return thread_batch != nullptr; }

std::uint64_t CurrentWriteBatchId() { return thread_batch_id; }

std::shared_ptr<const FileContent> BatchedContent(const std::string& path) {
  if (!thread_batch) return ReadFileShared(path);
  std::lock_guard<std::mutex> lock(BatchMutex());
  return thread_batch->Load(path).content;
}

void BatchedWrite(const std::string& path, std::int64_t offset, std::string_view data) {
  if (!thread_batch) {
    WriteAt(path, offset, data);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(BatchMutex());
    thread_batch->Write(path, offset, data);
  }
  fs_detail::NoteStoreChange();
}

std::int64_t FindBatchedLine(const std::string& path, std::string_view line, const std::vector<KeyPlace>& places) {
  if (!PlacesFit(line, places)) return -1;
  if (!thread_batch) {
    const std::shared_ptr<const FileContent> content = ReadFileShared(path);
    return content ? ScanForLine(*content, line, places) : -1;
  }
  std::lock_guard<std::mutex> lock(BatchMutex());
  return thread_batch->Find(path, line, places);
}

void SetWriteBatchBudgetForTests(std::size_t bytes) { budget_for_new_batches.store(bytes != 0 ? bytes : kDefaultBudget); }

namespace fs_detail {

void BatchBeforeRead(const std::string& path) {
  if (live_batch_count.load() == 0) return;
  std::lock_guard<std::mutex> lock(BatchMutex());
  for (Batch* batch : LiveBatches()) batch->FlushFile(path);
}

void BatchBeforeListing(const std::string& /*folder*/) {
  if (live_batch_count.load() == 0) return;
  std::lock_guard<std::mutex> lock(BatchMutex());
  for (Batch* batch : LiveBatches())
    if (batch->CreatesFiles()) batch->FlushAll();
}

void BatchBeforeChange() {
  if (live_batch_count.load() == 0) return;
  std::lock_guard<std::mutex> lock(BatchMutex());
  for (Batch* batch : LiveBatches())
    if (batch->Pending()) batch->FlushAll();
}

void BatchAfterChange(const std::string& path) {
  if (live_batch_count.load() == 0) return;
  std::lock_guard<std::mutex> lock(BatchMutex());
  for (Batch* batch : LiveBatches()) batch->Forget(path);
}

}  // namespace fs_detail
}  // namespace kelto
