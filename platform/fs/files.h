#pragma once
// The one door to the file system. Paths are "/"-separated byte strings (CP932 text never reaches a path
// except through the UTF-8 file-name rule of the callers that need it).
//
// Contracts: a missing file or folder is never an error for readers (they say so in their result); a file
// that exists but cannot be opened, read or written raises FileError with the path and errno.
#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

class FileError : public std::runtime_error {
 public:
  FileError(std::string path, int error_number, std::string what_was_done);
  const std::string& path() const { return path_; }
  int error_number() const { return errno_; }

 private:
  std::string path_;
  int errno_;
};

bool FileExists(const std::string& path);       // a regular file (or a link to one)
bool DirectoryExists(const std::string& path);
// Size in bytes; -1 when the file does not exist.
std::int64_t FileSize(const std::string& path);

// Creates the folder and every missing parent. FileError when one cannot be created.
void CreateDirectories(const std::string& path);

// Whole file in one read. nullopt when the file does not exist; FileError when it exists but cannot be read.
std::optional<std::string> ReadFileIfExists(const std::string& path);

// Names (not paths) of the entries of a folder, sorted by byte order, "." and ".." left out.
// Empty when the folder does not exist. `folders` is set per entry when given.
struct DirEntry {
  std::string name;
  bool is_directory = false;
};
std::vector<DirEntry> ListDirectory(const std::string& folder);

// Writes `data` at byte `offset` of the file with one pwrite, creating the file when missing (and
// extending it when offset is its size). On a short or failed write it puts back what was there (the
// overwritten bytes and the previous file length) and raises FileError: a store file never keeps half a line.
void WriteAt(const std::string& path, std::int64_t offset, std::string_view data);

// Cuts the file to `size` bytes (used to drop a damaged tail before an append). FileError on failure.
void TruncateFile(const std::string& path, std::int64_t size);

// Writes a user-facing file whole: a temporary file in the same folder, renamed over the target when
// complete. FileError on failure (the target is then unchanged).
void WriteFileAtomic(const std::string& path, std::string_view data);

// Removes a file; false when it did not exist. FileError when it exists and cannot be removed.
bool RemoveFile(const std::string& path);

// Test hook: when set, every pwrite that WriteAt makes goes through it (return the byte count "written",
// which may be short, or -1 with errno set). nullptr restores the real pwrite.
using PwriteHook = std::function<long(int fd, const void* buf, std::size_t count, std::int64_t offset)>;
void SetPwriteHookForTests(PwriteHook hook);

// Folder part of a path up to (not including) its last "/"; "" when there is none.
std::string ParentFolder(const std::string& path);
// Adds a trailing "/" when missing (an empty text stays empty).
std::string WithTrailingSlash(std::string path);

}  // namespace kelto
