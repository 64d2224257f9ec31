#pragma once
// One holder at a time on a folder: an exclusive lock (flock) on a lock file inside it.
//
// What a FolderLock guarantees:
//   - While it lives, no other FolderLock of the same folder can be taken, in another process or in this one
//     (each TryTake opens the lock file anew, and the system refuses a second open of it the lock).
//   - The system lets the lock go when the holder's descriptor closes: when the FolderLock is destroyed, and
//     when the process ends in any way, a kill -9 included. No lock is ever left stale, and a start after a
//     crash needs no clean-up.
//   - Programs the holder launches never inherit it (the descriptor is closed on exec), so a player or a
//     browser that outlives the holder does not keep the folder locked.
//   - Taking it never waits: a lock someone holds is refused at once.
// The lock is advisory: it keeps out only those that take it too. The lock file (kFolderLockFileName) holds
// nothing and stays in the folder after its holder ends: removing it would let a process that had opened it
// just before lock a file that the next taker no longer finds.
#include <optional>
#include <string>
#include <utility>

namespace kelto {

inline constexpr const char kFolderLockFileName[] = "kelto2.lock";

class FolderLock {
 public:
  // Takes the lock of `folder` (with or without its trailing "/"), making the lock file when it is missing.
  // nullopt when another holder has the lock. FileError when the lock file can neither be opened nor made
  // (a missing folder, no permission), when it is a link (never followed, so nothing is made outside the
  // folder; the error says to remove it), or the system cannot lock it.
  static std::optional<FolderLock> TryTake(const std::string& folder);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();  // lets the lock go

  // The folder as TryTake was given it, with its trailing "/".
  const std::string& folder() const { return folder_; }
  // The descriptor that holds the lock (for tests that check what it promises).
  int descriptor() const { return fd_; }

 private:
  FolderLock(std::string folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  void Release();

  std::string folder_;
  int fd_ = -1;  // the open lock file, locked; -1 once moved from
};

}  // namespace kelto
