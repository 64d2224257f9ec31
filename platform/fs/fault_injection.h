#pragma once
// The file door's fault-injecting twin, for tests: a fault that fails the Nth matching call of one of the
// door's primitives with a chosen errno, a stand-in for the pwrite of WriteAt that may write short, and a
// kill of the process after the Nth change.
//
// All are process-wide; a test sets them and clears them again (the Scoped classes do both). With none set
// the door works on the disk as usual.
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

namespace kelto {

// The primitives a fault can fail. A value is one bit, so a fault can count several.
enum class FileOp : unsigned {
  kRead = 1,       // opening a file to read it (whole or line by line; reads answered by the read cache
                   // never reach the disk and are not counted)
  kWrite = 2,      // the pwrite of WriteAt, the write of WriteFileAtomic's temporary file
  kRename = 4,     // WriteFileAtomic's rename over its target, RenameFolder
  kTruncate = 8,   // TruncateFile
  kMkdir = 16,     // each folder CreateDirectories makes (folders that exist already are not counted)
};
constexpr unsigned FileOps(FileOp op) { return static_cast<unsigned>(op); }
// Every primitive that changes the disk.
constexpr unsigned kAnyFileChange = FileOps(FileOp::kWrite) | FileOps(FileOp::kRename) |
                                    FileOps(FileOp::kTruncate) | FileOps(FileOp::kMkdir);

struct FileFault {
  static constexpr int kAlways = -1;
  unsigned ops = 0;          // FileOps bits of the primitives counted
  int nth = 1;               // the first matching call that fails (1: the very first)
  int times = 1;             // how many matching calls fail from the Nth on (kAlways: every one)
  int error_number = EIO;    // the errno the failed call gives (ENOENT on a read: the file reads as missing)
  std::string path_part;     // only paths holding this text match ("": every path)
};

// Arms the fault (replacing any armed one); the count of matching calls starts again at 0.
void SetFileFaultForTests(const FileFault& fault);
void ClearFileFaultForTests();
// Matching calls seen since the fault was armed, and how many of them failed.
int FileFaultCallsForTests();
int FileFaultsFiredForTests();

// Arms a fault for the life of the object.
class ScopedFileFault {
 public:
  explicit ScopedFileFault(const FileFault& fault) { SetFileFaultForTests(fault); }
  ~ScopedFileFault() { ClearFileFaultForTests(); }
  ScopedFileFault(const ScopedFileFault&) = delete;
  ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

// When set, every pwrite that WriteAt makes goes through it instead of the system's (return the byte count
// "written", which may be short, or -1 with errno set). nullptr restores the real pwrite. An armed fault
// on kWrite is checked first.
using PwriteHook = std::function<long(int fd, const void* buf, std::size_t count, std::int64_t offset)>;
void SetPwriteHookForTests(PwriteHook hook);

// Called with its path each time the door is about to open a folder by its name to list or walk it
// (ListDirectory, and each folder RemoveTree and MoveFilesBelow enter), so that a test can change the tree
// just then, as another program could between two steps of the door. nullptr removes it.
using EnterFolderHook = std::function<void(const std::string& folder)>;
void SetEnterFolderHookForTests(EnterFolderHook hook);

// A kill of the process after `changes` changes through the door, for tests of what the next start puts
// right: the first `changes` changes reach the disk, and from then on every change is dropped, as if the
// process had died just before it, while the code goes on (its reads see the disk as the kill left it, so
// whatever it does next changes nothing). A change is one call of WriteAt, TruncateFile, WriteFileAtomic,
// RemoveFile, RenameFolder or RenameFile, one folder CreateDirectories makes, one entry RemoveTree removes,
// one file MoveFilesBelow moves or folder it makes, and one file a write batch writes. Arming it again starts the count again; clearing it lets changes through again (the
// next start). Independent of the fault above.
void SetKillAfterChangesForTests(int changes);
void ClearKillForTests();
// Changes seen since the kill was armed (the dropped ones too), and whether any was dropped.
int KillChangesSeenForTests();
bool KillFiredForTests();

class ScopedKill {
 public:
  explicit ScopedKill(int changes) { SetKillAfterChangesForTests(changes); }
  ~ScopedKill() { ClearKillForTests(); }
  ScopedKill(const ScopedKill&) = delete;
  ScopedKill& operator=(const ScopedKill&) = delete;
};

namespace fs_detail {

// The door calls this once at each change (as the kill above counts them) before it touches the disk: true
// when the process counts as killed, and the change is to be dropped (reported as done).
bool ChangeDroppedByKill();

// The door calls this once at each primitive, before it changes anything: 0 to go on, else the errno the
// call fails with.
int CheckFileFault(FileOp op, const std::string& path);

// The door calls this just before it opens a folder to list or walk it.
void BeforeEnteringFolder(const std::string& folder);

// WriteAt's pwrite: the armed fault, the hook, or the system's pwrite.
long Pwrite(const std::string& path, int fd, const void* buf, std::size_t count, std::int64_t offset);

}  // namespace fs_detail
}  // namespace kelto
