#include "platform/fs/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/fd_io.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"

namespace kelto {

using namespace kelto::literals;
using fs_detail::Said;

std::optional<FolderLock> FolderLock::TryTake(const std::string& folder) {
  std::string dir = WithTrailingSlash(folder);
  const std::string path = dir + kFolderLockFileName;
  // Read-only is all a lock needs, so a lock file the user may not write still locks. Without blocking: a
  // named pipe put at its path must not keep the taker waiting. Never through a link: the open would make
  // a file wherever a dangling one points, outside the folder, and lock a file other takers may not find.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
  if (fd < 0 && errno == ELOOP)
    throw FileError(path, 0,
                    Said("ロックファイルがリンクのため、フォルダをロックできません"_sj +
                         "（リンクを削除してから起動してください）"_sj));
  if (fd < 0) throw FileError(path, errno, Said("ロックファイルを開けませんでした"_sjv));
  FolderLock lock(std::move(dir), fd);  // closes the descriptor on every way out that does not keep it
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return lock;
  if (errno == EWOULDBLOCK) return std::nullopt;
  throw FileError(path, errno, Said("フォルダをロックできませんでした"_sjv));
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    folder_ = std::move(other.folder_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() { Release(); }

void FolderLock::Release() {
  // Closing the only descriptor of the open lock file is what lets the lock go.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace kelto
