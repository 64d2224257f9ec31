#include "platform/fs/files.h"

#include "platform/base/path_table.h"
#include "platform/fs/disk_read.h"
#include "platform/fs/fault_injection.h"
#include "platform/fs/fd_io.h"
#include "platform/fs/line_index.h"
#include "platform/fs/line_positions.h"
#include "platform/fs/read_cache.h"
#include "platform/fs/write_batch.h"
#include "platform/text/sj.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>

namespace kelto {

using namespace kelto::literals;

namespace {

std::string ErrnoText(int error_number) {
  // std::generic_category gives the strerror text without the thread-safety trap of strerror().
  return std::generic_category().message(error_number);
}

std::string FileErrorMessage(const std::string& path, int error_number, const std::string& what_failed) {
  std::string msg = what_failed;
  msg += ": \"";
  msg += path;
  msg += "\"";
  if (error_number != 0) {
    msg += ": ";
    msg += ErrnoText(error_number);
  }
  return msg;
}

using fs_detail::AfterChange;
using fs_detail::CacheMutex;
using fs_detail::CheckReadable;
using fs_detail::Fd;
using fs_detail::FileId;
using fs_detail::IdOf;
using fs_detail::IsMissingErrno;
using fs_detail::OpenForReading;
using fs_detail::PreadAll;
using fs_detail::PwriteAll;
using fs_detail::ReadBytesAt;
using fs_detail::ReadCache;
using fs_detail::ReadFromDisk;
using fs_detail::Said;
using fs_detail::TooLarge;

// The scan of a file with noted lines (platform/fs/line_positions.h) from which a read cache keeps it.
constexpr int kScansOfNotedFileBeforeKeeping = 16;
// A file up to this size costs about as much to read whole as its noted lines: a read cache keeps it.
constexpr std::int64_t kSmallestFileReadByNotes = 64 * 1024;

using fs_detail::FilterFits;
using fs_detail::HashOfLine;
using fs_detail::HoldsFilter;
using fs_detail::LineIndex;
using fs_detail::ShapeOf;

// What WriteAt learnt of the file, for the caches.
struct WriteFacts {
  bool was_missing = false;
  bool have_id = false;
  FileId id;
  std::int64_t old_size = 0;
};

}  // namespace

FileError::FileError(std::string path, int error_number, std::string what_failed)
    : std::runtime_error(FileErrorMessage(path, error_number, what_failed)),
      path_(std::move(path)),
      errno_(error_number) {}

bool FileExists(const std::string& path) {
  fs_detail::BatchBeforeRead(path);
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EntryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsUnreadableRegularFile(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The open counts as the file door's read, so a test can refuse it (mode bits do not bind the superuser).
  int error = fs_detail::CheckFileFault(FileOp::kRead, path);
  if (error == 0) {
    // Non-blocking, so a named pipe put in the file's place meanwhile cannot hang the caller.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return false;
    }
    error = errno;
  }
  return error != ENOENT && error != ENOTDIR;  // gone meanwhile: nothing to overwrite
}

std::int64_t FileSize(const std::string& path) {
  struct stat st;
  if (path.empty()) return -1;
  fs_detail::BatchBeforeRead(path);
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    if (IsMissingErrno(e)) return -1;
    throw FileError(path, e, Said("ファイルの大きさを調べられませんでした"_sjv));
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
    if (DirectoryExists(part)) continue;
    if (fs_detail::ChangeDroppedByKill()) return;
    if (::mkdir(part.c_str(), 0777) == 0) {
      if (const int e = fs_detail::CheckFileFault(FileOp::kMkdir, part)) {
        ::rmdir(part.c_str());  // as if it had never been made
        throw FileError(part, e, Said("フォルダを作成できませんでした"_sjv));
      }
      // A name kept as missing may now be a folder, which reads as an error.
      AfterChange([](ReadCache& cache) { cache.ForgetMissing(); });
      continue;
    }
    const int e = errno;
    if (e == EEXIST && DirectoryExists(part)) continue;
    throw FileError(part, e == EEXIST ? ENOTDIR : e, Said("フォルダを作成できませんでした"_sjv));
  }
}

namespace {

// A read that could not get the memory for a file fails as a read, never as the end of the program.
template <class Read>
auto WithMemoryChecked(const std::string& path, Read read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    throw FileError(path, ENOMEM, Said("ファイルを読み込むメモリが足りません"_sjv));
  }
}

// Through the calling thread's cache, which must be open. A file a scan of the scope left open is read
// through that descriptor (the scope sees no file that replaced it, as the scan would not).
// `looked`: the caller found no entry of `key` just now, under the lock it still holds (`changes_before`
// then is the change count it saw, `held` what OpenFileOf gave).
std::shared_ptr<FileContent> ReadThroughCache(ReadCache& cache, const PathKey& key, std::size_t max_bytes,
                                              std::optional<std::uint64_t> looked = std::nullopt,
                                              std::shared_ptr<Fd> held = nullptr) {
  std::uint64_t changes_before = 0;
  if (looked) {
    changes_before = *looked;
  } else {
    std::shared_ptr<FileContent> kept;
    {
      std::lock_guard<std::mutex> lock(CacheMutex());
      if (const ReadCache::Entry* e = cache.Find(key)) {
        ++cache.stats.hits;
        kept = e->content;
        if (!kept || kept->size() <= max_bytes) return kept;
      }
      changes_before = fs_detail::ReadCacheChanges();
      held = cache.OpenFileOf(key);
    }
    if (kept) throw TooLarge(key.path, max_bytes);
  }
  const std::string& path = key.path;
  FileId id;
  FileContent data;
  std::shared_ptr<FileContent> content = ReadFromDisk(path, &id, data, max_bytes, &cache, held.get())
                                             ? std::make_shared<FileContent>(std::move(data))
                                             : nullptr;
  std::lock_guard<std::mutex> lock(CacheMutex());
  ++cache.stats.loads;
  if (fs_detail::ReadCacheChanges() == changes_before) {
    try {
      if (content) cache.KeepContent(key, content, id);
      else cache.KeepMissing(key);
    } catch (...) {
      cache.Clear();  // the read stands; only keeping it failed
    }
  }
  return content;
}

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path, std::size_t max_bytes) {
  fs_detail::BatchBeforeRead(path);
  return WithMemoryChecked(path, [&]() -> std::optional<std::string> {
    ReadCache* cache = fs_detail::ThreadReadCache();
    if (!cache) return ReadFromDisk(path, nullptr, max_bytes);
    const std::shared_ptr<FileContent> content = ReadThroughCache(*cache, PathKey(path), max_bytes);
    if (!content) return std::nullopt;
    return std::string(content->view());
  });
}

std::optional<std::string> ReadFileOnce(const std::string& path, std::size_t max_bytes) {
  fs_detail::BatchBeforeRead(path);
  return WithMemoryChecked(path, [&] { return ReadFromDisk(path, nullptr, max_bytes); });
}

bool ReadFileOnceInto(const std::string& path, ReadOnceBuffer& buffer, std::size_t max_bytes) {
  fs_detail::BatchBeforeRead(path);
  buffer.size_ = 0;
  const int fault = fs_detail::CheckFileFault(FileOp::kRead, path);
  Fd fd(OpenForReading(path, fault));
  struct stat st;
  if (!fs_detail::CheckOpenedForReading(path, fd.get(), max_bytes, st)) return false;
  // Room for the size the file has and a little more, so the read that finds the end needs no other
  // buffer. A file cut short by another program meanwhile gives what it still holds; one that grew gives
  // its new end too (up to the reader's limit).
  const std::size_t expected = static_cast<std::size_t>(st.st_size);
  const auto make_room = [&buffer](std::size_t capacity) {
    // Filled once when made, not before each file: a read into memory not touched yet stops on a page fault
    // at every page, and a read that long gives a program cutting and rewriting the file time to leave a
    // page of it blank in what is read.
    std::unique_ptr<char[]> data(new char[capacity]());
    if (buffer.size_ > 0) std::memcpy(data.get(), buffer.data_.get(), buffer.size_);
    buffer.data_ = std::move(data);
    buffer.capacity_ = capacity;
  };
  try {
    WithMemoryChecked(path, [&] {
      if (buffer.capacity_ < expected + 4096) make_room(expected + 4096);
      for (;;) {
        if (buffer.size_ == buffer.capacity_) make_room(buffer.capacity_ * 2);
        const long n = ReadBytesAt(fd.get(), buffer.data_.get() + buffer.size_, buffer.capacity_ - buffer.size_,
                                   static_cast<std::int64_t>(buffer.size_));
        if (n < 0) throw FileError(path, errno, Said("ファイルの読み込みに失敗しました"_sjv));
        if (n == 0) break;
        buffer.size_ += static_cast<std::size_t>(n);
        if (buffer.size_ > max_bytes) throw TooLarge(path, max_bytes);
      }
    });
  } catch (...) {
    buffer.size_ = 0;
    throw;
  }
  return true;
}

std::shared_ptr<const FileContent> ReadFileShared(const std::string& path, std::size_t max_bytes) {
  fs_detail::BatchBeforeRead(path);
  return WithMemoryChecked(path, [&]() -> std::shared_ptr<const FileContent> {
    if (ReadCache* cache = fs_detail::ThreadReadCache()) return ReadThroughCache(*cache, PathKey(path), max_bytes);
    FileContent data;
    if (!ReadFromDisk(path, nullptr, data, max_bytes)) return nullptr;
    return std::make_shared<const FileContent>(std::move(data));
  });
}

std::shared_ptr<const FileContent> ReadFileSharedIfKept(const std::string& path) {
  ReadCache* cache = fs_detail::ThreadReadCache();
  if (!cache) return nullptr;
  fs_detail::BatchBeforeRead(path);
  std::lock_guard<std::mutex> lock(CacheMutex());
  const ReadCache::Entry* e = cache->Find(PathKey(path));
  if (!e || !e->content) return nullptr;
  ++cache->stats.hits;
  return e->content;
}

std::string_view NextFixedLine(std::string_view content, std::size_t& pos, std::size_t line_length) {
  if (line_length > 2 && pos + line_length <= content.size() && content[pos + line_length - 2] == '\r' &&
      content[pos + line_length - 1] == '\n') {
    const std::string_view line = content.substr(pos, line_length - 2);
    pos += line_length;
    return line;
  }
  std::size_t end = content.find('\n', pos);
  const std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
  if (end == std::string_view::npos) end = content.size();
  std::string_view line = content.substr(pos, end - pos);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos = next;
  return line;
}

namespace {

// What a scan from the disk learns of where the lines of its file lie (platform/fs/line_positions.h).
struct LineNotesTaker {
  fs_detail::LineShape shape;          // the filter's places
  std::int64_t base = 0;               // the file offset of the first byte held
  bool in_step = true;                 // false once a line out of step passed: such a file is not noted
  fs_detail::NotedLines lines;
};

// Hands `visit` the lines of `held` from `pos` on, and moves `pos` past them; true when `visit` stopped.
// Unless `at_end`, a line is handed out only when it is whole (its block is there, or its LF), so `pos`
// may stop before the end for the next piece to complete the line. `notes`, when given, takes the place
// of every line passed.
bool ScanHeld(std::string_view held, std::size_t& pos, std::size_t line_length, bool at_end, const LineFilter& filter,
              const LineVisitor& visit, LineNotesTaker* notes = nullptr) {
  const bool fixed = line_length > 2;
  const bool filtered = fixed && !filter.bytes.empty();
  const bool filter_fits = filtered && FilterFits(filter, line_length);
  while (pos < held.size()) {
    if (fixed && pos + line_length <= held.size() && held[pos + line_length - 2] == '\r' &&
        held[pos + line_length - 1] == '\n') {
      const char* line = held.data() + pos;
      if (notes && notes->in_step)
        notes->lines.emplace_back(HashOfLine(line, notes->shape), static_cast<std::uint64_t>(notes->base) + pos);
      pos += line_length;
      if (filtered && (!filter_fits || !HoldsFilter(line, filter))) continue;
      if (visit(std::string_view(line, line_length - 2))) return true;
      continue;
    }
    if (!at_end && (held.size() - pos < line_length || held.find('\n', pos) == std::string_view::npos)) break;
    if (notes) notes->in_step = false;
    if (visit(NextFixedLine(held, pos, line_length))) return true;
  }
  return false;
}

// A buffer kept for the thread between scans; a visitor that scans another file meanwhile gets one of its
// own.
class ScanBuffer {
 public:
  ScanBuffer() : buffer_(reused_busy ? own_ : reused), was_busy_(reused_busy) { reused_busy = true; }
  ~ScanBuffer() { reused_busy = was_busy_; }
  ScanBuffer(const ScanBuffer&) = delete;
  ScanBuffer& operator=(const ScanBuffer&) = delete;
  std::vector<char>& get() { return buffer_; }

 private:
  static thread_local std::vector<char> reused;
  static thread_local bool reused_busy;
  std::vector<char> own_;
  std::vector<char>& buffer_;
  bool was_busy_;
};
thread_local std::vector<char> ScanBuffer::reused;
thread_local bool ScanBuffer::reused_busy = false;

enum class Recall { kStopped, kPassed, kStale };

// Reads the lines at `starts` (places of lines holding the filter's bytes, as noted), checks on the bytes
// read that each is a line in step holding them, and only then hands them to `visit`: a file that changed
// since is scanned again with no line handed out twice.
Recall VisitNotedLines(const std::string& path, int fd, std::size_t line_length, const LineFilter& filter,
                       const std::vector<std::uint64_t>& starts, const LineVisitor& visit,
                       const std::function<void(const char* lines)>& checked) {
  if (starts.empty()) return Recall::kPassed;
  ScanBuffer scratch;
  std::vector<char>& buffer = scratch.get();
  if (buffer.size() < starts.size() * line_length) buffer.resize(starts.size() * line_length);
  // Lines side by side (a race's runners) come in one read.
  for (std::size_t i = 0; i < starts.size();) {
    std::size_t j = i + 1;
    while (j < starts.size() && starts[j] == starts[j - 1] + line_length) ++j;
    const std::size_t want = (j - i) * line_length;
    std::size_t got = 0;
    while (got < want) {
      const long n = ReadBytesAt(fd, buffer.data() + i * line_length + got, want - got,
                                 static_cast<std::int64_t>(starts[i] + got));
      if (n < 0) throw FileError(path, errno, Said("ファイルの読み込みに失敗しました"_sjv));
      if (n == 0) return Recall::kStale;
      got += static_cast<std::size_t>(n);
    }
    i = j;
  }
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const char* line = buffer.data() + k * line_length;
    if (line[line_length - 2] != '\r' || line[line_length - 1] != '\n' || !HoldsFilter(line, filter))
      return Recall::kStale;
  }
  checked(buffer.data());
  for (std::size_t k = 0; k < starts.size(); ++k)
    if (visit(std::string_view(buffer.data() + k * line_length, line_length - 2))) return Recall::kStopped;
  return Recall::kPassed;
}

// Hands `visit` the lines kept from an earlier read of the file in the state it is in now (checked as
// VisitNotedLines checks what it reads: a line of other bytes that hashed alike makes the notes stale).
Recall VisitKeptLines(const std::string& lines, std::size_t line_length, const LineFilter& filter,
                      const LineVisitor& visit) {
  for (std::size_t at = 0; at + line_length <= lines.size(); at += line_length)
    if (!HoldsFilter(lines.data() + at, filter)) return Recall::kStale;
  for (std::size_t at = 0; at + line_length <= lines.size(); at += line_length)
    if (visit(std::string_view(lines.data() + at, line_length - 2))) return Recall::kStopped;
  return Recall::kPassed;
}

// The settled state of the folder of `path` as the scope `cache` first found it; nullopt outside a scope,
// for a name without a folder, or a folder found changing or missing. Taken before any file of the folder
// is opened in the scope, so a file opened later is held with a state no newer than its opening.
std::optional<fs_detail::FileStamp> ScopeFolderStamp(ReadCache* cache, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (!cache || slash == std::string::npos || slash == 0) return std::nullopt;
  const std::string folder = path.substr(0, slash);
  {
    std::lock_guard<std::mutex> lock(CacheMutex());
    bool found = false;
    if (const fs_detail::FileStamp* stamp = cache->FolderStamp(folder, found)) return *stamp;
    if (found) return std::nullopt;
  }
  const std::int64_t now = fs_detail::CoarseNowNs();
  struct stat st;
  std::optional<fs_detail::FileStamp> stamp;
  if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && fs_detail::Settled(fs_detail::StampOf(st), now))
    stamp = fs_detail::StampOf(st);
  std::lock_guard<std::mutex> lock(CacheMutex());
  cache->NoteFolderStamp(folder, stamp);
  return stamp;
}

// Reads the file piece by piece into a buffer kept for the thread, handing `visit` each whole line. A
// filtered scan reads only the noted lines that can match when the file has notes, and notes the places
// of the lines it passes when the file has settled. `file`: the file as a read cache kept it open, or
// nullptr to open it (then the descriptor opened, for the cache to keep). `cache`: the calling thread's
// read cache, or nullptr.
bool ScanFromDisk(const std::string& path, std::size_t line_length, const LineFilter& filter,
                  const LineVisitor& visit, std::shared_ptr<Fd>& file, struct stat& st, ReadCache* cache) {
  if (const int fault = fs_detail::CheckFileFault(FileOp::kRead, path)) {
    if (IsMissingErrno(fault)) return false;
    throw FileError(path, fault, Said("読み込むファイルを開けませんでした"_sjv));
  }
  const bool filtered = !filter.bytes.empty() && FilterFits(filter, line_length);
  std::int64_t now = 0;  // read before the state of the file: see Settled
  bool have_state = false;
  std::optional<fs_detail::FileStamp> folder;
  if (!file && filtered) {
    folder = ScopeFolderStamp(cache, path);
    file = fs_detail::ReuseOpenFile(path, st, now, folder ? &*folder : nullptr);
    have_state = file != nullptr;
  }
  if (!file) {
    auto opened = std::make_shared<Fd>(OpenForReading(path, 0));
    if (opened->get() < 0) {
      const int e = errno;
      if (IsMissingErrno(e)) return false;
      throw FileError(path, e, Said("読み込むファイルを開けませんでした"_sjv));
    }
    now = fs_detail::CoarseNowNs();
    if (::fstat(opened->get(), &st) != 0)
      throw FileError(path, errno, Said("ファイルの大きさを調べられませんでした"_sjv));
    CheckReadable(path, st, kAnyFileSize);
    file = std::move(opened);
    if (filtered) fs_detail::HoldOpenFile(path, st, file, folder ? &*folder : nullptr);
    have_state = true;
  }
  const Fd& fd = *file;
  if (!have_state) {
    now = fs_detail::CoarseNowNs();
    if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, Said("ファイルの大きさを調べられませんでした"_sjv));
    CheckReadable(path, st, kAnyFileSize);
  }

  const fs_detail::LineShape shape = ShapeOf(line_length, filter);
  const bool notable = S_ISREG(st.st_mode) && filtered;
  const fs_detail::FileStamp stamp = fs_detail::StampOf(st);
  std::int64_t offset = 0;  // where the next read starts
  if (notable) {
    fs_detail::Recalled recalled;
    if (fs_detail::RecallLines(path, stamp, shape, fs_detail::HashLineBytes(filter.bytes, filter.bytes2), recalled)) {
      const std::uint64_t covered = recalled.covered;
      // Lines read while the file stayed in its settled state (the same before and after the reads) are
      // that state's: kept, a later scan of the file in that state needs no read.
      const auto keep = [&](const char* lines) {
        struct stat after;
        if (::fstat(fd.get(), &after) == 0 && fs_detail::StampOf(after) == stamp && fs_detail::Settled(stamp, now))
          fs_detail::KeepNotedLines(path, stamp, shape, recalled.starts, lines);
      };
      const Recall recall = recalled.from_memory
                                ? VisitKeptLines(recalled.lines, line_length, filter, visit)
                                : VisitNotedLines(path, fd.get(), line_length, filter, recalled.starts, visit, keep);
      switch (recall) {
        case Recall::kStopped:
          return true;
        case Recall::kPassed:
          if (static_cast<std::int64_t>(covered) >= stamp.size) return true;
          offset = static_cast<std::int64_t>(covered);  // scan on where the notes stop
          break;
        case Recall::kStale:
          fs_detail::ForgetLinesOf(path);
          break;
      }
    }
  }
  const std::int64_t from = offset;
  std::optional<LineNotesTaker> notes;
  if (notable && fs_detail::Settled(stamp, now)) {
    notes.emplace();
    notes->shape = shape;
  }
  // Notes what the scan passed, up to `covered`, if every line was in step.
  const auto note = [&](std::int64_t covered) {
    if (notes && notes->in_step && covered > from)
      fs_detail::NoteLines(path, stamp, shape, static_cast<std::uint64_t>(from), static_cast<std::uint64_t>(covered),
                           notes->lines);
  };

  // Whole lines per piece, so a piece rarely ends inside a line.
  const std::size_t piece = line_length > 2 ? std::max<std::size_t>(1, (64 * 1024) / line_length) * line_length
                                            : std::size_t{64} * 1024;
  ScanBuffer scratch;
  std::vector<char>& buffer = scratch.get();
  std::size_t begin = 0, end = 0;  // the bytes of buffer not yet handed out
  bool at_end = false;
  for (;;) {
    const std::string_view held(buffer.data() + begin, end - begin);
    const std::int64_t held_at = offset - static_cast<std::int64_t>(held.size());
    if (notes) notes->base = held_at;
    std::size_t pos = 0;
    if (ScanHeld(held, pos, line_length, at_end, filter, visit, notes ? &*notes : nullptr)) {
      note(held_at + static_cast<std::int64_t>(pos));
      return true;
    }
    begin += pos;
    if (at_end) {
      // A file that changed size while it was read is not noted.
      if (offset == stamp.size) note(offset);
      return true;
    }
    // Keep the unfinished line at the front and read the next piece after it.
    const std::size_t kept = end - begin;
    if (buffer.size() < kept + piece) buffer.resize(kept + piece);
    if (kept > 0 && begin > 0) std::memmove(buffer.data(), buffer.data() + begin, kept);
    begin = 0;
    end = kept;
    const long n = ReadBytesAt(fd.get(), buffer.data() + end, piece, offset);
    if (n < 0) throw FileError(path, errno, Said("ファイルの読み込みに失敗しました"_sjv));
    if (n == 0) at_end = true;
    end += static_cast<std::size_t>(n);
    offset += n;
  }
}

}  // namespace

bool ScanFixedLines(const std::string& path, std::size_t line_length, const LineVisitor& visit,
                    const LineFilter& filter) {
  fs_detail::BatchBeforeRead(path);
  std::shared_ptr<FileContent> kept;
  std::shared_ptr<const LineIndex> index;
  const bool filtered = line_length > 2 && !filter.bytes.empty();
  ReadCache* const cache = fs_detail::ThreadReadCache();
  std::shared_ptr<Fd> open_file;  // as the cache kept it
  bool may_keep_open = false;
  std::uint64_t changes_before = 0;
  std::optional<PathKey> key;
  if (cache) {
    key.emplace(path);
    bool read_whole = false;
    {
      std::lock_guard<std::mutex> lock(CacheMutex());
      if (ReadCache::Entry* e = cache->Find(*key)) {
        ++cache->stats.hits;
        if (!e->content) return false;
        kept = e->content;
        if (filtered) index = cache->IndexOf(*e, line_length, filter);
      } else {
        // A file scanned again is worth keeping; a larger one whose lines are noted is read only where
        // they lie, which beats reading it whole until a piece of work comes back to it again and again.
        const int scans = cache->CountScan(*key);
        read_whole = scans >= 2 &&
                     (scans >= kScansOfNotedFileBeforeKeeping || !filtered ||
                      fs_detail::NotedFileSize(path, ShapeOf(line_length, filter)) <=
                          kSmallestFileReadByNotes);
        changes_before = fs_detail::ReadCacheChanges();
        open_file = cache->OpenFileOf(*key);
        if (!read_whole && filtered) may_keep_open = open_file == nullptr;
      }
    }
    if (read_whole) {
      kept = ReadThroughCache(*cache, *key, kAnyFileSize, changes_before, std::move(open_file));
      if (!kept) return false;
      // A file read whole for a filtered scan is scanned so again: its index is built while its bytes are
      // at hand, rather than from memory gone cold by the third scan.
      if (filtered) {
        std::lock_guard<std::mutex> lock(CacheMutex());
        if (ReadCache::Entry* e = cache->Find(*key); e && e->content == kept)
          index = cache->IndexOf(*e, line_length, filter, true);
      }
    }
  }
  if (!kept) {
    struct stat st;
    const bool found = ScanFromDisk(path, line_length, filter, visit, open_file, st, cache);
    // A file opened for a filtered scan in a scope stays open for the next, unless a change meanwhile
    // may have given the name another file.
    if (found && may_keep_open && S_ISREG(st.st_mode)) {
      std::lock_guard<std::mutex> lock(CacheMutex());
      if (fs_detail::ReadCacheChanges() == changes_before) cache->KeepOpen(*key, IdOf(st), open_file);
    }
    return found;
  }
  if (index) {
    // Every line is in step: only those holding the bytes, in file order.
    for (std::uint32_t line = index->FirstOf(fs_detail::HashLineBytes(filter.bytes, filter.bytes2));
         line != LineIndex::kNone; line = index->NextOf(line)) {
      const char* at = kept->data() + std::size_t{line} * line_length;
      if (HoldsFilter(at, filter) && visit(std::string_view(at, line_length - 2))) break;
    }
    return true;
  }
  std::size_t pos = 0;
  ScanHeld(*kept, pos, line_length, true, filter, visit);
  return true;
}

std::vector<DirEntry> ListDirectory(const std::string& folder) {
  std::vector<DirEntry> entries;
  if (folder.empty()) return entries;
  fs_detail::BatchBeforeListing(folder);
  fs_detail::BeforeEnteringFolder(folder);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    const int e = errno;
    if (IsMissingErrno(e)) return entries;
    throw FileError(folder, e, Said("フォルダの中身を調べられませんでした"_sjv));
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
      if (errno != 0) throw FileError(folder, errno, Said("フォルダの中身を調べられませんでした"_sjv));
      break;
    }
    const std::string name = ent->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = name;
    if (ent->d_type == DT_DIR) {
      entry.is_directory = true;
    } else if (ent->d_type == DT_UNKNOWN || ent->d_type == DT_LNK) {
      // A link counts as what it points at (a store folder reached through one is a folder); an entry whose
      // kind the file system does not give is looked up.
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
  if (offset < 0) throw FileError(path, EINVAL, Said("ファイルの先頭より前には書き込めません"_sjv));
  bool created = false;
  Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) {
    facts.was_missing = true;
    fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() >= 0) created = true;
    else if (errno == EEXIST) fd.Reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));  // made meanwhile
  }
  if (fd.get() < 0) throw FileError(path, errno, Said("書き込むファイルを開けませんでした"_sjv));

  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, Said("ファイルの大きさを調べられませんでした"_sjv));
  facts.have_id = true;
  facts.id = IdOf(st);
  facts.old_size = static_cast<std::int64_t>(st.st_size);
  if (!S_ISREG(st.st_mode)) throw FileError(path, EINVAL, Said("通常のファイルではないため書き込めません"_sjv));
  // Read-only by its mode bits: refused whoever runs the program (the superuser opens it all the same).
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    throw FileError(path, EACCES, Said("読み取り専用のファイルには書き込めません"_sjv));
  const std::int64_t old_size = static_cast<std::int64_t>(st.st_size);
  // A write past the end would leave a hole of NUL bytes inside a line file.
  if (offset > old_size) throw FileError(path, EINVAL, Said("ファイルの終わりより先には書き込めません"_sjv));

  // What this write will cover, so a failed write can be undone.
  const std::int64_t overlap = std::min<std::int64_t>(static_cast<std::int64_t>(data.size()), old_size - offset);
  std::string saved(static_cast<std::size_t>(overlap), '\0');
  if (overlap > 0 && !PreadAll(fd.get(), saved.data(), saved.size(), offset))
    throw FileError(path, errno, Said("書き込みで置き換える部分を読み込めませんでした"_sjv));

  long written;
  do {
    errno = 0;
    written = fs_detail::Pwrite(path, fd.get(), data.data(), data.size(), offset);
  } while (written < 0 && errno == EINTR);
  if (written == static_cast<long>(data.size())) {
    if (const int e = fd.Close(); e != 0) throw FileError(path, e, Said("書き込んだファイルを閉じられませんでした"_sjv));
    return;
  }

  const int write_errno = (written < 0 && errno != 0) ? errno : (written < 0 ? EIO : ENOSPC);
  bool restored = true;
  if (created) {
    fd.Close();
    restored = ::unlink(path.c_str()) == 0 || errno == ENOENT;
  } else {
    if (overlap > 0 && !PwriteAll(fd.get(), saved.data(), saved.size(), offset)) restored = false;
    if (::ftruncate(fd.get(), static_cast<off_t>(old_size)) != 0) restored = false;
    if (fd.Close() != 0) restored = false;
  }
  throw FileError(path, write_errno, fs_detail::ShortWriteWords(written, data.size(), restored));
}

}  // namespace

void WriteAt(const std::string& path, std::int64_t offset, std::string_view data) {
  fs_detail::BatchBeforeChange();
  if (fs_detail::ChangeDroppedByKill()) return;
  WriteFacts facts;
  // Noted places of lines are dropped, never moved: the next scan notes them again.
  const auto forget_lines = [&] {
    fs_detail::ForgetLinesOf(path);
    if (facts.have_id) fs_detail::ForgetLinesOfFile(facts.id.dev, facts.id.ino);
  };
  try {
    WriteAtOnDisk(path, offset, data, facts);
  } catch (...) {
    forget_lines();
    fs_detail::BatchAfterChange(path);
    // What a failed write left is not known for sure: whatever was read of the file is read again.
    AfterChange([&](ReadCache& cache) {
      cache.Forget(path);
      if (facts.have_id) cache.ForgetFile(facts.id);
      if (facts.was_missing) cache.ForgetMissing();
    });
    throw;
  }
  forget_lines();
  AfterChange([&](ReadCache& cache) {
    cache.Written(path, facts.id, facts.old_size, offset, data, facts.was_missing);
  });
  fs_detail::BatchAfterChange(path);
}

void TruncateFile(const std::string& path, std::int64_t size) {
  if (size < 0) throw FileError(path, EINVAL, Said("ファイルを負の大きさには切り詰められません"_sjv));
  fs_detail::BatchBeforeChange();
  if (fs_detail::ChangeDroppedByKill()) return;
  if (const int e = fs_detail::CheckFileFault(FileOp::kTruncate, path))
    throw FileError(path, e, Said("ファイルを切り詰められませんでした"_sjv));
  const int rc = ::truncate(path.c_str(), static_cast<off_t>(size));
  const int e = errno;
  fs_detail::ForgetLinesOf(path);
  if (struct stat st; ::stat(path.c_str(), &st) == 0) fs_detail::ForgetLinesOfFile(st.st_dev, st.st_ino);
  fs_detail::BatchAfterChange(path);
  AfterChange([&](ReadCache& cache) {
    cache.Forget(path);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) cache.ForgetFile(IdOf(st));
  });
  if (rc != 0) throw FileError(path, e, Said("ファイルを切り詰められませんでした"_sjv));
}

namespace {

constexpr std::string_view kTempMark = ".tmp";

// The temporary file of a write of `base` by this process: "." + base + ".tmp" + process id + "_" + count.
std::string WriteTempName(const std::string& base, unsigned count) {
  return "." + base + std::string(kTempMark) + std::to_string(::getpid()) + "_" + std::to_string(count);
}

// The process id in a name of WriteTempName's pattern; 0 when the name is not one.
pid_t WriteTempOwner(std::string_view name) {
  const auto digits = [](std::string_view s) {
    return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (name.size() < 2 || name.front() != '.') return 0;
  const std::size_t underscore = name.rfind('_');
  const std::size_t mark = name.rfind(kTempMark, underscore);
  if (underscore == std::string_view::npos || mark == std::string_view::npos || mark < 2) return 0;
  const std::string_view pid = name.substr(mark + kTempMark.size(), underscore - mark - kTempMark.size());
  if (!digits(pid) || !digits(name.substr(underscore + 1))) return 0;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

bool ProcessRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

void RemoveStaleWriteTempsIn(const std::string& folder, int& removed) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> folders;
  std::vector<std::string> stale;
  while (const dirent* ent = ::readdir(dir)) {
    const std::string_view name = ent->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = ent->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::lstat((folder + std::string(name)).c_str(), &st) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      folders.push_back(folder + std::string(name) + "/");
    } else if (type == DT_REG) {
      const pid_t owner = WriteTempOwner(name);
      if (owner > 0 && !ProcessRuns(owner)) stale.push_back(folder + std::string(name));
    }
  }
  ::closedir(dir);
  for (const std::string& path : stale) {
    try {
      if (RemoveFile(path)) ++removed;
    } catch (const FileError&) {
      // Left for the next start; a leftover never counts as data (store listings take the kind's names only).
    }
  }
  for (const std::string& sub : folders) RemoveStaleWriteTempsIn(sub, removed);
}

void WriteFileAtomicOnDisk(const std::string& path, std::string_view data, std::string& target,
                           std::optional<FileId>& old_id) {
  if (path.empty()) throw FileError(path, ENOENT, Said("ファイルの書き込みに失敗しました"_sjv));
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
  if (had_target) {
    old_id = IdOf(old_st);
    // The rename would put a file where a folder, a named pipe or a device stood, and over a file its owner
    // made read-only. The mode bits are read as they stand: the superuser passes every access check.
    if (!S_ISREG(old_st.st_mode))
      throw FileError(path, S_ISDIR(old_st.st_mode) ? EISDIR : 0, Said("通常のファイルではないため書き込めません"_sjv));
    if ((old_st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
      throw FileError(path, EACCES, Said("読み取り専用のファイルには書き込めません"_sjv));
    if (::access(target.c_str(), W_OK) != 0) throw FileError(path, errno, Said("ファイルに書き込めません"_sjv));
  }

  static std::atomic<unsigned> counter{0};
  std::string temp;
  Fd fd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = dir_prefix + WriteTempName(base, counter++);
    fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() >= 0 || errno != EEXIST) break;
  }
  if (fd.get() < 0) throw FileError(path, errno, Said("書き込み用の一時ファイルを作成できませんでした"_sjv));

  auto fail = [&](int e, std::string_view what) {
    fd.Close();
    ::unlink(temp.c_str());
    throw FileError(path, e, Said(what));
  };
  if (had_target) (void)::fchmod(fd.get(), old_st.st_mode & 07777);
  if (const int e = fs_detail::CheckFileFault(FileOp::kWrite, path)) fail(e, "ファイルの書き込みに失敗しました"_sjv);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd.get(), p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, "ファイルの書き込みに失敗しました"_sjv);
    }
    if (n == 0) fail(ENOSPC, "ファイルの書き込みに失敗しました"_sjv);
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) fail(errno, "ファイルの書き込みに失敗しました"_sjv);
  if (const int e = fd.Close(); e != 0) fail(e, "書き込んだファイルを閉じられませんでした"_sjv);
  const int rename_fault = fs_detail::CheckFileFault(FileOp::kRename, path);
  if (rename_fault != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = rename_fault != 0 ? rename_fault : errno;
    ::unlink(temp.c_str());
    throw FileError(path, e, Said("ファイルを置き換えられませんでした"_sjv));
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
  const auto forget_lines = [&] {
    fs_detail::ForgetLinesOf(path);
    if (!target.empty()) fs_detail::ForgetLinesOf(target);
    if (old_id) fs_detail::ForgetLinesOfFile(old_id->dev, old_id->ino);
  };
  fs_detail::BatchBeforeChange();
  if (fs_detail::ChangeDroppedByKill()) return;
  try {
    WriteFileAtomicOnDisk(path, data, target, old_id);
  } catch (...) {
    forget_lines();
    AfterChange(forget);
    fs_detail::BatchAfterChange(path);
    if (!target.empty()) fs_detail::BatchAfterChange(target);
    throw;
  }
  forget_lines();
  AfterChange(forget);
  fs_detail::BatchAfterChange(path);
  if (!target.empty()) fs_detail::BatchAfterChange(target);
}

int RemoveStaleWriteTemps(const std::string& folder) {
  int removed = 0;
  if (!folder.empty()) RemoveStaleWriteTempsIn(WithTrailingSlash(folder), removed);
  return removed;
}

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
