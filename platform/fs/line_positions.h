#pragma once
// Where the lines of fixed-length files lie, remembered for the whole run of the program, so a finder
// that looks for the same kind of line again reads only the lines that can match instead of the file.
//
// A filtered ScanFixedLines (platform/fs/files.h) that reads a file from the disk notes, for every line in
// step it passes, the place of the line and a hash of its bytes at the filter's place. A later filtered
// scan with the same line length and filter place opens the file, and when the file is still the one the
// places were noted of (same device, inode, size, modification and change times, taken with fstat on the
// open file) it reads only the lines whose hash is the filter's, checks on the bytes read that each is a
// line in step holding the filter's bytes, and hands those to the visitor; where the notes stop short of
// the file's end it scans on from there. The bytes of lines read that way while the file stayed in its
// noted state (the same before and after the reads) are kept for that state, within a quarter of the
// budget, so the next scan of the file in the same state reads nothing: a file in any other state is read
// again. A file whose identity differs, or whose lines fail the check, is scanned whole again and its notes
// renewed. Files that hold a line out of step are not noted.
//
// A file is noted only once its change time lies before the moment the scan began (a coarse clock read
// before the fstat): a change made later, by this program or another, gives the file another change time,
// so notes can never be taken for a file that changed since. Every change through the door (WriteAt,
// TruncateFile, WriteFileAtomic, RemoveFile, RenameFolder, RemoveTree) drops the notes of what it
// touched as well. The notes stay within a budget: past it, the files used least recently are forgotten.
//
// A few of the files scanned that way stay open from one scan to the next, across pieces of work (a card
// opened again), so a later scan checks a file with one stat of its name instead of opening it again: when
// the name still reaches the file held open (same device and inode), that descriptor reads it, and the
// stat gives the state the notes are checked against, as an fstat of a new descriptor would; otherwise it
// is closed and the name opened anew. A file rewritten, cut or grown in place is read as it is now through
// the descriptor; one replaced, renamed or removed is seen by the stat. Every change through the door
// closes what it touched (so a removed file's space is given back), and past their count the files used
// least recently are closed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/fs/line_filter.h"

namespace kelto {

struct LinePositionStats {
  std::int64_t files = 0;      // files (and filter places) with notes
  std::int64_t bytes = 0;      // memory the notes take
  std::int64_t recalls = 0;    // scans answered from notes (fully or up to where they stop)
  std::int64_t stale = 0;      // notes found for a file that changed since, or whose lines failed the check
  std::int64_t evictions = 0;  // files forgotten to stay within the budget
  std::int64_t kept_lines = 0;  // bytes of lines kept (KeepNotedLines), part of `bytes`
  std::int64_t kept_open = 0;  // descriptors held open between scans
  std::int64_t reused = 0;     // scans that read through a descriptor held open instead of opening the file
};
LinePositionStats CurrentLinePositionStats();

// The most memory the notes take (16 MiB unless set for tests).
std::size_t LinePositionBudget();
// Sets the budget; 0 restores the default.
void SetLinePositionBudgetForTests(std::size_t bytes);
// How many descriptors are held open between scans at most (512 unless set for tests; never over an
// eighth of the process's limit); 0 restores the default.
void SetOpenFilesHeldForTests(std::size_t count);
// Closes every descriptor held open between scans (the notes stay), so that a watch on the opens of a
// piece of work (a benchmark learning which files it reads) sees every file it reads.
void CloseOpenFilesHeld();
// Forgets every note (and the counts of LinePositionStats), so a test starts from nothing.
void ForgetLinePositionsForTests();

namespace fs_detail {

class Fd;

// What tells one state of a file from another.
struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0, ctime_ns = 0;
  bool operator==(const FileStamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime_ns == o.mtime_ns && ctime_ns == o.ctime_ns;
  }
};

// The coarse clock the file system stamps changes with, in ns; read it before the fstat of a file.
std::int64_t CoarseNowNs();
FileStamp StampOf(const struct stat& st);
// True when any later change of the file gives it another stamp (its change time lies before `now_ns`).
inline bool Settled(const FileStamp& stamp, std::int64_t now_ns) { return stamp.ctime_ns < now_ns; }

// (HashLineBytes of the filter bytes, place of the line) of each line noted, in file order.
using NotedLines = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// The places of the lines of `path` whose filter bytes hash to `hash`, in file order, and how far
// from the start the notes reach (`covered`, at a line's end). false when nothing is noted for this file as
// it is (`stamp`) and this shape; notes of another stamp are dropped then.
// `from_memory`: the bytes of every one of those lines were kept (KeepNotedLines) and are in `lines`, one
// after another, each with its CR LF.
struct Recalled {
  std::vector<std::uint64_t> starts;
  std::uint64_t covered = 0;
  bool from_memory = false;
  std::string lines;
};
bool RecallLines(const std::string& path, const FileStamp& stamp, const LineShape& shape, std::uint64_t hash,
                 Recalled& out);
// Keeps the bytes of the noted lines at `starts` of `path` (`lines`: one after another, `line_length` each,
// in step and holding the filter's bytes), read while the file was as `stamp` says (a settled state found
// again after the reads), so a later recall of the same file in the same state needs no read. Dropped with
// the notes; within a part of the budget, the files used least recently lose theirs first.
void KeepNotedLines(const std::string& path, const FileStamp& stamp, const LineShape& shape,
                    const std::vector<std::uint64_t>& starts, const char* lines);

// The size of `path` when its lines of this shape were noted (the notes may be of an older state); -1 when
// none are.
std::int64_t NotedFileSize(const std::string& path, const LineShape& shape);

// Notes `lines` of `path` (in step, from `from` to `covered`). From 0 the notes replace any others; from
// further on they extend notes of the same stamp that reach `from`, and are dropped otherwise.
void NoteLines(const std::string& path, const FileStamp& stamp, const LineShape& shape, std::uint64_t from,
               std::uint64_t covered, NotedLines& lines);

// The descriptor of `path` held open from an earlier scan, when the name still reaches that file: `st` is
// then the file's state, taken after `now_ns` was read (see Settled). When `folder` (the state of the
// file's folder as the calling piece of work found it, settled, or nullptr) is the one the descriptor was
// held with, no entry of the folder changed since, so the name still reaches the file: an fstat of the
// descriptor gives its state; otherwise a stat of the name tells. nullptr when none is held, or the name
// no longer reaches it (it is closed then): open the file as usual.
std::shared_ptr<Fd> ReuseOpenFile(const std::string& path, struct stat& st, std::int64_t& now_ns,
                                  const FileStamp* folder);
// How many descriptors are held open between scans at most (see SetOpenFilesHeldForTests); a read cache
// scope keeps no more of its own.
std::size_t OpenFilesHeldAtMost();
// Holds `fd`, open on the file `st` describes as `path`, for later scans (the least recently used past
// the count are closed). `folder`: the settled state of its folder taken before the file was opened, or
// nullptr.
void HoldOpenFile(const std::string& path, const struct stat& st, std::shared_ptr<Fd> fd, const FileStamp* folder);

// The notes of a file that changed or was found changed, and its descriptor held open: under `path`, and
// under any name of the file.
void ForgetLinesOf(const std::string& path);
void ForgetLinesOfFile(dev_t dev, ino_t ino);
void ForgetAllLines();

}  // namespace fs_detail
}  // namespace kelto
