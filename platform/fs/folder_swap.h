#pragma once
// A set of files kept in one folder (the store's hill training, its track variants) replaced whole by a new
// set built beside it, so that a kill at any point leaves one whole set, the earlier or the new, never none
// and never a mix of the two.
//
// A set's folders and files, all in one parent folder (so every rename stays on one file system):
//   live     the set in use ("HC")
//   staging  where a new set is built; a build writes nothing else ("HC_new")
//   old      the earlier set while the new one takes its place ("HC_old")
//   pending  written before the first rename and removed last: while it exists a swap is under way, and it
//            holds the line that goes into `marker` at the end ("hcadfin.new")
//   marker   says when the set in use was made ("hcadfin.dat"); empty when the set has none
//
// The swap: (1) an `old` an earlier swap left goes; (2) `pending` is written; (3) `live` becomes `old`;
// (4) `staging` becomes `live`; then the finish: (5) the files of `old` that are none of the set's own
// (a user's, another program's) move to the same place in `live` (never through a link), and `old` goes;
// (6) the line goes into `marker`; (7) `pending` goes.
// What is on the disk tells every state apart, and the repair (RecoverFolderSwap) takes each back to a
// whole set with steps that are themselves states it can repair: with `pending`, while `staging` is there
// the new set never took the place of `live` (the swap is undone: `old` back to `live`, `pending` removed,
// then `staging`); once it is gone `live` is the new set (the finish is done again from its start). Without
// `pending`, `staging` is a build that never ended and goes.
#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/files.h"

namespace kelto {

struct FolderSet {
  std::string live, staging, old;  // folders, each without a trailing "/"
  std::string pending;
  std::string marker;  // "": no marker
  // Names (not paths) of the set's own files; the other files of a set's folder are kept by a swap.
  std::function<bool(std::string_view name)> own_file;
  // The pending line as a swap writes it; anything else found there is damage.
  std::function<bool(std::string_view line)> line_is_valid;
};

// The largest pending file read: its line is a few bytes.
inline constexpr std::size_t kMaxPendingLineBytes = 64;

// Puts the complete new set in `set.staging` in the place of `set.live` with `line` for the marker. Call
// when RecoverFolderSwap has left nothing to put right. FileError when a step fails: before the new set took
// the place of `live` the earlier set is put back as it was and the new set goes; after it, what is left is
// a swap the next RecoverFolderSwap finishes (FolderSwapUndecided below when the earlier set cannot be put
// back).
void SwapInFolderSet(const FolderSet& set, const std::string& line);

struct FolderSwapRepair {
  bool new_set_kept = false;  // a swap under way was finished: `live` holds the new set
  // What stood at `set.pending` was no pending line (too large, no regular file, not valid): it was dropped
  // (the marker keeps what it had), and this says why (CP932, with the system's words); "" when it was whole
  // or there was none.
  std::string damage;
};

// What RecoverFolderSwap (and SwapInFolderSet, when it undoes itself) throws when a swap is to be undone
// while `live` holds more than the empty folder a start may make there: no step of a swap leaves anything
// at `live` beside `old`, so that is a set of files of its own, and neither it nor the earlier set in `old`
// is removed on a guess. Everything (`live`, `old`, `staging`, `pending`) stays where it is, so every later
// repair says the same until one of the two is moved away.
class FolderSwapUndecided : public FileError {
 public:
  using FileError::FileError;
};

// Puts right what a kill left of a swap (above); a set with nothing to put right is left alone. Without a
// pending file, an `old` that an earlier version of the program left goes back in the place of a `live`
// that holds no file, or goes beside one that does. FileError when a folder or file cannot be renamed,
// written or removed (what was done stays, and is itself a state this repairs); FolderSwapUndecided above.
FolderSwapRepair RecoverFolderSwap(const FolderSet& set);

}  // namespace kelto
