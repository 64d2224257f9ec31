#include "platform/fs/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <system_error>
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
    if (::mkdir(part.c_str(), 0777) == 0) continue;
    const int e = errno;
    if (e == EEXIST && DirectoryExists(part)) continue;
    throw FileError(part, e == EEXIST ? ENOTDIR : e, "Creating a folder");
  }
}

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    const int e = errno;
    if (IsMissingErrno(e)) return std::nullopt;
    throw FileError(path, e, "Opening a file for reading");
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, "Reading the size of a file");
  if (S_ISDIR(st.st_mode)) throw FileError(path, EISDIR, "Reading a file");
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

void WriteAt(const std::string& path, std::int64_t offset, std::string_view data) {
  if (offset < 0) throw FileError(path, EINVAL, "Writing at a negative offset of a file");
  bool created = false;
  Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) {
    fd.Reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.get() >= 0) created = true;
    else if (errno == EEXIST) fd.Reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));  // made meanwhile
  }
  if (fd.get() < 0) throw FileError(path, errno, "Opening a file for writing");

  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw FileError(path, errno, "Reading the size of a file");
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

void TruncateFile(const std::string& path, std::int64_t size) {
  if (size < 0) throw FileError(path, EINVAL, "Cutting a file to a negative size");
  if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) throw FileError(path, errno, "Cutting a file");
}

void WriteFileAtomic(const std::string& path, std::string_view data) {
  if (path.empty()) throw FileError(path, ENOENT, "Writing a file");
  // Write through a link to its target, so a linked file stays linked.
  std::string target = path;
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

bool RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  const int e = errno;
  if (IsMissingErrno(e)) return false;
  throw FileError(path, e, "Removing a file");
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
