#pragma once
// Descriptor helpers shared by the file door and the write batch (internal to platform/fs).
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelto::fs_detail {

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

// The door's words for what failed (a CP932 literal of the program's) in the UTF-8 of a FileError. errno
// stays as it was, so an argument list that reads it beside these words gets the failure's number whichever
// is evaluated first.
std::string Said(std::string_view cp932);

// The words of a FileError for a write that put only `written` of `count` bytes on the disk (none when
// `written` is below 0), and whether what was there could be put back.
std::string ShortWriteWords(long written, std::size_t count, bool restored);

// Real pwrite until everything is written (used to put bytes back, never through the test faults).
inline bool PwriteAll(int fd, const char* buf, std::size_t count, std::int64_t offset) {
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

// The one read of the door: every byte read from a file comes through here (one pread, retried on EINTR).
// The count read, 0 at the end of the file, or -1 with errno set.
inline long ReadBytesAt(int fd, char* buf, std::size_t count, std::int64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, buf, count, static_cast<off_t>(offset));
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

// Reads exactly `count` bytes; false with errno set (EIO when the file is shorter than that).
inline bool PreadAll(int fd, char* buf, std::size_t count, std::int64_t offset) {
  while (count > 0) {
    const long n = ReadBytesAt(fd, buf, count, offset);
    if (n < 0) return false;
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

}  // namespace kelto::fs_detail
