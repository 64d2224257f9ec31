#include "platform/fs/folder_swap.h"

#include <sys/stat.h>

#include <optional>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"

namespace kelto {

using namespace kelto::literals;

namespace {

bool IsRealFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularEntry(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HoldsAnyFile(const std::string& folder) {
  for (const DirEntry& entry : ListDirectory(folder))
    if (!entry.is_directory || HoldsAnyFile(folder + "/" + entry.name)) return true;
  return false;
}

// The files of `from` (real folders only: a link is no part of the set) that are none of the set's own,
// moved to the same place below `to`. Done again after a kill, it moves what is left.
void MoveForeignFiles(const FolderSet& set, const std::string& from, const std::string& to) {
  for (const DirEntry& entry : ListDirectory(from)) {
    const std::string source = from + "/" + entry.name, target = to + "/" + entry.name;
    if (IsRealFolder(source)) {
      MoveForeignFiles(set, source, target);
    } else if (IsRegularEntry(source) && !set.own_file(entry.name) && !EntryExists(target)) {
      CreateDirectories(to + "/");
      RenameFile(source, target);
    }
  }
}

// Steps (5) to (7): `live` is the new set.
void FinishSwap(const FolderSet& set, const std::optional<std::string>& line) {
  if (IsRealFolder(set.old)) MoveForeignFiles(set, set.old, set.live);
  RemoveTree(set.old);
  if (line && !set.marker.empty()) WriteFileAtomic(set.marker, *line);
  RemoveTree(set.pending);
}

// The new set never took the place of `live`: the earlier set goes back, then the new one goes. `pending` goes
// before `staging`, so a kill between the two leaves a build that never ended, never a finished swap.
void UndoSwap(const FolderSet& set) {
  if (EntryExists(set.old)) {
    RemoveTree(set.live);  // at most an empty folder a start made since
    RenameFolder(set.old, set.live);
  }
  RemoveTree(set.pending);
  RemoveTree(set.staging);
}

// The pending line; nullopt (with `repair` saying why) when what stands there is no such line.
std::optional<std::string> PendingLine(const FolderSet& set, FolderSwapRepair& repair) {
  try {
    if (std::optional<std::string> line = ReadFileIfExists(set.pending, kMaxPendingLineBytes)) {
      if (set.line_is_valid(*line)) return line;
      repair.damage = "入れ替え中に書く行ではありません"_sj;
    } else {
      repair.damage = "リンク先がありません"_sj;
    }
  } catch (const FileError& e) {
    repair.damage = Utf8ToCp932(e.what());
  }
  repair.pending_damaged = true;
  return std::nullopt;
}

}  // namespace

void SwapInFolderSet(const FolderSet& set, const std::string& line) {
  RemoveTree(set.old);
  WriteFileAtomic(set.pending, line);
  const bool had_live = EntryExists(set.live);
  try {
    if (had_live) RenameFolder(set.live, set.old);
    RenameFolder(set.staging, set.live);
  } catch (const FileError&) {
    UndoSwap(set);
    throw;
  }
  FinishSwap(set, line);
}

FolderSwapRepair RecoverFolderSwap(const FolderSet& set) {
  FolderSwapRepair repair;
  if (EntryExists(set.pending)) {
    repair.swap_found = true;
    const std::optional<std::string> line = PendingLine(set, repair);
    if (EntryExists(set.staging)) {
      UndoSwap(set);
      repair.staging_removed = true;
    } else {
      FinishSwap(set, line);
      repair.new_set_kept = true;
    }
    return repair;
  }
  if (EntryExists(set.staging)) {
    RemoveTree(set.staging);
    repair.staging_removed = true;
  }
  if (!EntryExists(set.old)) return repair;
  if (HoldsAnyFile(set.live)) {
    RemoveTree(set.old);
    return repair;
  }
  RemoveTree(set.live);
  RenameFolder(set.old, set.live);
  return repair;
}

}  // namespace kelto
