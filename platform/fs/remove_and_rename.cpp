// The file door's removals, renames and moves (declared in platform/fs/files.h). Each one changes names in
// folders, never a file's content, and never follows a link to reach what it changes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/fs/disk_read.h"
#include "platform/fs/fault_injection.h"
#include "platform/fs/fd_io.h"
#include "platform/fs/files.h"
#include "platform/fs/line_positions.h"
#include "platform/fs/read_cache.h"
#include "platform/fs/write_batch.h"
#include "platform/text/sj.h"

namespace kelto {

using namespace kelto::literals;
using fs_detail::AfterChange;
using fs_detail::Fd;
using fs_detail::FileId;
using fs_detail::IdOf;
using fs_detail::IsMissingErrno;
using fs_detail::ReadCache;
using fs_detail::Said;

namespace {

// A path to an entry without its trailing "/" (without it a link names the link, not where it leads), the
// folder that holds the entry and the entry's own name, which is empty for "" and "/".
struct EntryPath {
  std::string path, parent, name;
};
EntryPath SplitEntryPath(const std::string& path) {
  std::string entry = path;
  while (entry.size() > 1 && entry.back() == '/') entry.pop_back();
  const std::size_t slash = entry.rfind('/');
  if (slash == std::string::npos) return {entry, ".", entry};
  return {entry, slash == 0 ? "/" : entry.substr(0, slash), entry.substr(slash + 1)};
}

// The folder `name` of the open folder `dir`, opened without following a link; -1 (errno set: ELOOP for a
// link, ENOTDIR for anything else that is no folder) when it is no real folder or cannot be opened.
int OpenFolderAt(int dir, const std::string& name) {
  return ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The entries of the open folder `fd` (by name, with whether each is a folder of its own, links not
// followed), "." and ".." left out. Notes the errno of the first failure in `first_error`.
std::vector<std::pair<std::string, struct stat>> EntriesAt(int fd, int& first_error) {
  std::vector<std::pair<std::string, struct stat>> entries;
  const auto note = [&first_error](int e) {
    if (first_error == 0 && !IsMissingErrno(e)) first_error = e;
  };
  // fdopendir takes the descriptor it is given; the caller keeps its own. The copy shares the folder's
  // read position, so the listing starts from the top whatever read it before.
  const int copy = ::dup(fd);
  DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
  if (dir == nullptr) {
    note(errno);
    if (copy >= 0) ::close(copy);
    return entries;
  }
  ::rewinddir(dir);
  for (errno = 0; const dirent* ent = ::readdir(dir); errno = 0) {
    const std::string name = ent->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      note(errno);
      continue;
    }
    entries.emplace_back(name, st);
  }
  note(errno);
  ::closedir(dir);
  return entries;
}

// Removes the entry `name` of the open folder `dir` as what it is, never following a link: a folder with
// everything below it (each opened by its descriptor, so a folder swapped for a link meanwhile is not
// followed either), anything else (a link too) with unlink. Goes on past a failure; the errno of the first,
// 0 when everything went. Each entry removed is one change for the kill of the fault-injecting twin, and
// `path` names the entry for its hooks.
int RemoveEntryAt(int dir, const std::string& name, bool is_folder, const std::string& path) {
  int first_error = 0;
  const auto note = [&first_error](int e) {
    if (first_error == 0 && !IsMissingErrno(e)) first_error = e;
  };
  if (is_folder) {
    fs_detail::BeforeEnteringFolder(path);
    const Fd folder(OpenFolderAt(dir, name));
    if (folder.get() < 0) {
      const int e = errno;
      // Swapped for something else since it was looked at: that is removed as what it is now.
      if (e == ENOTDIR || e == ELOOP) return RemoveEntryAt(dir, name, false, path);
      note(e);
      return first_error;
    }
    for (const auto& [entry, st] : EntriesAt(folder.get(), first_error))
      if (const int e = RemoveEntryAt(folder.get(), entry, S_ISDIR(st.st_mode), path + "/" + entry); e != 0) note(e);
  }
  if (fs_detail::ChangeDroppedByKill()) return first_error;
  if (::unlinkat(dir, name.c_str(), is_folder ? AT_REMOVEDIR : 0) != 0) note(errno);
  return first_error;
}

// After a change of names in folders: whatever was read under any name (and any other name of those files)
// is dropped.
void ForgetEverythingRead() {
  fs_detail::ForgetAllLines();
  AfterChange([](ReadCache& cache) { cache.Clear(); });
  fs_detail::BatchAfterChange("");
}

void RenameOnDisk(const std::string& from, const std::string& to, std::string_view what_failed) {
  fs_detail::BatchBeforeChange();
  if (fs_detail::ChangeDroppedByKill()) return;
  const auto fail = [&](int e) { return FileError(from, e, Said(what_failed) + to + Said("\"）"_sjv)); };
  if (const int e = fs_detail::CheckFileFault(FileOp::kRename, from)) throw fail(e);
  const int rc = ::rename(from.c_str(), to.c_str());
  const int e = errno;
  ForgetEverythingRead();
  if (rc != 0) throw fail(e);
}

// A folder of the tree files move into, opened (and made) only when a file is to go there, each step by
// the descriptor of the folder above it, so that no link on the way is ever followed.
class MoveTarget {
 public:
  // The folder `name` of the open folder `parent_fd` (the top of the tree).
  MoveTarget(int parent_fd, std::string name, std::string path)
      : parent_fd_(parent_fd), name_(std::move(name)), path_(std::move(path)) {}
  // The folder `name` of `parent`.
  MoveTarget(MoveTarget& parent, const std::string& name)
      : parent_(&parent), name_(name), path_(parent.path_ + "/" + name) {}
  const std::string& path() const { return path_; }

  // The open folder; -1 when something that is no real folder (a link, a file) stands in its place or
  // above it: nothing is moved there. FileError when it cannot be made or opened.
  int Open() {
    if (opened_) return fd_.get();
    opened_ = true;
    const int parent = parent_ != nullptr ? parent_->Open() : parent_fd_;
    if (parent < 0) return -1;
    fs_detail::BeforeEnteringFolder(path_);
    fd_.Reset(OpenFolderAt(parent, name_));
    if (fd_.get() < 0 && errno == ENOENT) {
      if (fs_detail::ChangeDroppedByKill()) return -1;
      Make(parent);
      fd_.Reset(OpenFolderAt(parent, name_));
    }
    if (fd_.get() >= 0) return fd_.get();
    if (errno == ELOOP || errno == ENOTDIR) return -1;
    throw FileError(path_, errno, Said("フォルダを開けませんでした"_sjv));
  }

 private:
  // Makes the folder in the open folder `parent` (one that appeared meanwhile will do).
  void Make(int parent) const {
    if (::mkdirat(parent, name_.c_str(), 0777) != 0 && errno != EEXIST)
      throw FileError(path_, errno, Said("フォルダを作成できませんでした"_sjv));
    if (const int e = fs_detail::CheckFileFault(FileOp::kMkdir, path_)) {
      ::unlinkat(parent, name_.c_str(), AT_REMOVEDIR);  // as if it had never been made
      throw FileError(path_, e, Said("フォルダを作成できませんでした"_sjv));
    }
  }

  MoveTarget* parent_ = nullptr;
  int parent_fd_ = -1;
  std::string name_, path_;
  bool opened_ = false;
  Fd fd_;
};

// MoveFilesBelow for the open folder `from_fd` (at `from_path`) into `to`.
void MoveFilesAt(int from_fd, const std::string& from_path, MoveTarget& to,
                 const std::function<bool(std::string_view name)>& move) {
  int list_error = 0;
  const auto entries = EntriesAt(from_fd, list_error);
  if (list_error != 0) throw FileError(from_path, list_error, Said("フォルダの中身を調べられませんでした"_sjv));
  for (const auto& [name, st] : entries) {
    const std::string source = from_path + "/" + name;
    if (S_ISDIR(st.st_mode)) {
      fs_detail::BeforeEnteringFolder(source);
      const Fd folder(OpenFolderAt(from_fd, name));
      if (folder.get() < 0) {
        // Swapped for a link or a file since it was listed (not followed), or gone.
        if (errno == ELOOP || IsMissingErrno(errno)) continue;
        throw FileError(source, errno, Said("フォルダを開けませんでした"_sjv));
      }
      MoveTarget below(to, name);
      MoveFilesAt(folder.get(), source, below, move);
      continue;
    }
    if (!S_ISREG(st.st_mode) || !move(name)) continue;
    const int target = to.Open();
    struct stat there;
    if (target < 0 || ::fstatat(target, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) continue;
    if (fs_detail::ChangeDroppedByKill()) continue;
    const std::string destination = to.path() + "/" + name;
    const auto fail = [&](int e) {
      return FileError(source, e, Said("ファイルの名前を変えられませんでした（新しい名前 \""_sjv) + destination +
                                      Said("\"）"_sjv));
    };
    if (const int e = fs_detail::CheckFileFault(FileOp::kRename, source)) throw fail(e);
    if (::renameat(from_fd, name.c_str(), target, name.c_str()) != 0 && !IsMissingErrno(errno)) throw fail(errno);
  }
}

}  // namespace

bool RemoveFile(const std::string& path) {
  fs_detail::BatchBeforeChange();
  if (fs_detail::ChangeDroppedByKill()) return true;
  std::optional<FileId> id;
  if (struct stat st; ::stat(path.c_str(), &st) == 0) id = IdOf(st);
  const int rc = ::unlink(path.c_str());
  const int e = errno;
  fs_detail::ForgetLinesOf(path);
  if (id) fs_detail::ForgetLinesOfFile(id->dev, id->ino);
  AfterChange([&](ReadCache& cache) {
    cache.Forget(path);
    if (id) cache.ForgetFile(*id);
  });
  fs_detail::BatchAfterChange(path);
  if (rc == 0) return true;
  if (IsMissingErrno(e)) return false;
  throw FileError(path, e, Said("ファイルを削除できませんでした"_sjv));
}

void RenameFolder(const std::string& from, const std::string& to) {
  RenameOnDisk(from, to, "フォルダの名前を変えられませんでした（新しい名前 \""_sjv);
}

void RenameFile(const std::string& from, const std::string& to) {
  RenameOnDisk(from, to, "ファイルの名前を変えられませんでした（新しい名前 \""_sjv);
}

bool RemoveTree(const std::string& folder) {
  fs_detail::BatchBeforeChange();
  const EntryPath entry = SplitEntryPath(folder);
  if (entry.name.empty() || entry.name == "." || entry.name == "..")
    throw FileError(folder, EINVAL, Said("フォルダを削除できませんでした"_sjv));
  const Fd dir(::open(entry.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  if (dir.get() < 0 || ::fstatat(dir.get(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (IsMissingErrno(errno)) return false;
    throw FileError(folder, errno, Said("フォルダを削除できませんでした"_sjv));
  }
  const int e = RemoveEntryAt(dir.get(), entry.name, S_ISDIR(st.st_mode), entry.path);
  ForgetEverythingRead();
  if (e != 0) throw FileError(folder, e, Said("フォルダを削除できませんでした"_sjv));
  return true;
}

void MoveFilesBelow(const std::string& from, const std::string& to,
                    const std::function<bool(std::string_view name)>& move) {
  fs_detail::BatchBeforeChange();
  const Fd source(::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (source.get() < 0) {
    if (IsMissingErrno(errno) || errno == ELOOP) return;  // no folder of its own: nothing below it to move
    throw FileError(from, errno, Said("フォルダを開けませんでした"_sjv));
  }
  const EntryPath top = SplitEntryPath(to);
  if (top.name.empty() || top.name == "." || top.name == "..")
    throw FileError(to, EINVAL, Said("フォルダを開けませんでした"_sjv));
  const Fd top_parent(::open(top.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (top_parent.get() < 0) throw FileError(to, errno, Said("フォルダを開けませんでした"_sjv));
  MoveTarget target(top_parent.get(), top.name, top.path);
  try {
    MoveFilesAt(source.get(), SplitEntryPath(from).path, target, move);
  } catch (const FileError&) {
    ForgetEverythingRead();
    throw;
  }
  ForgetEverythingRead();
}

}  // namespace kelto
