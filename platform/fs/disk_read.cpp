#include "platform/fs/disk_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <type_traits>

#include "platform/fs/fault_injection.h"
#include "platform/text/sj.h"

namespace kelto::fs_detail {

using namespace kelto::literals;

namespace {

// `n` bytes for a read to fill: a std::string fills them first, FileContent leaves the memory as it is.
void GrowForRead(std::string& data, std::size_t n) { data.resize(n); }
void GrowForRead(FileContent& data, std::size_t n) { data.resize_for_overwrite(n); }

}  // namespace

FileError TooLarge(const std::string& path, std::size_t max_bytes) {
  return FileError(path, EFBIG,
                   Said("ファイルが大きすぎるため読み込めません（上限 "_sjv) + std::to_string(max_bytes) + Said(" バイト）"_sjv));
}

void CheckReadable(const std::string& path, const struct stat& st, std::size_t max_bytes) {
  if (!S_ISREG(st.st_mode))
    throw FileError(path, S_ISDIR(st.st_mode) ? EISDIR : 0, Said("通常のファイルではないため読み込めません"_sjv));
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) throw TooLarge(path, max_bytes);
}

int OpenForReading(const std::string& path, int fault) {
  if (fault != 0) {
    errno = fault;
    return -1;
  }
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

bool CheckOpenedForReading(const std::string& path, int fd, std::size_t max_bytes, struct stat& st) {
  if (fd < 0) {
    const int e = errno;
    if (IsMissingErrno(e)) return false;
    throw FileError(path, e, Said("読み込むファイルを開けませんでした"_sjv));
  }
  if (::fstat(fd, &st) != 0) throw FileError(path, errno, Said("ファイルの大きさを調べられませんでした"_sjv));
  CheckReadable(path, st, max_bytes);
  return true;
}

template <class Bytes>
bool ReadFromDisk(const std::string& path, FileId* id, Bytes& data, std::size_t max_bytes, ReadCache* cache,
                  const Fd* held) {
  const int fault = CheckFileFault(FileOp::kRead, path);
  if (fault != 0 || (held && held->get() < 0)) held = nullptr;
  Fd opened(held ? -1 : OpenForReading(path, fault));
  const Fd& fd = held ? *held : opened;
  struct stat st;
  if (!CheckOpenedForReading(path, fd.get(), max_bytes, st)) return false;
  if (id) *id = IdOf(st);
  // One buffer of the size the file has, filled by positioned reads: no growing copies. A file cut short
  // by another program meanwhile gives what it still holds; one that grew gives its new end too (up to
  // the reader's limit).
  const std::size_t expected = static_cast<std::size_t>(st.st_size);
  if constexpr (std::is_same_v<Bytes, FileContent>) {
    if (cache && expected > 0) {
      std::lock_guard<std::mutex> lock(CacheMutex());
      data = cache->RoomFor(expected);
    }
  }
  GrowForRead(data, expected);
  std::size_t got = 0;
  while (got < data.size()) {
    const long n = ReadBytesAt(fd.get(), data.data() + got, data.size() - got, static_cast<std::int64_t>(got));
    if (n < 0) throw FileError(path, errno, Said("ファイルの読み込みに失敗しました"_sjv));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  // The end is where a read gives nothing more.
  char more[4096];
  for (;;) {
    const long n = ReadBytesAt(fd.get(), more, sizeof more, static_cast<std::int64_t>(data.size()));
    if (n < 0) throw FileError(path, errno, Said("ファイルの読み込みに失敗しました"_sjv));
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > max_bytes - data.size()) throw TooLarge(path, max_bytes);
    data.append(more, static_cast<std::size_t>(n));
  }
  return true;
}

template bool ReadFromDisk(const std::string&, FileId*, std::string&, std::size_t, ReadCache*, const Fd*);
template bool ReadFromDisk(const std::string&, FileId*, FileContent&, std::size_t, ReadCache*, const Fd*);

std::optional<std::string> ReadFromDisk(const std::string& path, FileId* id, std::size_t max_bytes) {
  std::string data;
  if (!ReadFromDisk(path, id, data, max_bytes)) return std::nullopt;
  return data;
}

}  // namespace kelto::fs_detail
