#include "platform/fs/folder_swap.h"

#include <sys/stat.h>

#include <optional>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// A real folder (no link) that holds nothing at all.
bool IsEmptyFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ListDirectory(path).empty();
}

bool HoldsAnyFile(const std::string& folder) {
  for (const DirEntry& entry : ListDirectory(folder))
    if (!entry.is_directory || HoldsAnyFile(folder + "/" + entry.name)) return true;
  return false;
}

// Steps (5) to (7): `live` is the new set.
void FinishSwap(const FolderSet& set, const std::optional<std::string>& line) {
  // The files of `old` that are none of the set's own (a user's, another program's) go to the same place in
  // `live`; done again after a kill, this moves what is left.
  MoveFilesBelow(set.old, set.live, [&set](std::string_view name) { return !set.own_file(name); });
  RemoveTree(set.old);
  if (line && !set.marker.empty()) WriteFileAtomic(set.marker, *line);
  RemoveTree(set.pending);
}

// The new set never took the place of `live`: the earlier set goes back, then the new one goes. `pending` goes
// before `staging`, so a kill between the two leaves a build that never ended, never a finished swap.
void UndoSwap(const FolderSet& set) {
  if (EntryExists(set.old)) {
    // No step of a swap puts anything at `live` while `old` is beside it; a start may make an empty folder
    // there. Anything more is a set of files of its own, and neither set is removed on a guess.
    if (EntryExists(set.live) && !IsEmptyFolder(set.live))
      throw FolderSwapUndecided(set.live, ENOTEMPTY,
                                Cp932ToUtf8("入れ替え前のフォルダ \""_sj) + set.old +
                                    Cp932ToUtf8("\" を戻す場所にほかのファイルがあるため、どちらもそのままにしました"_sj +
                                                "（使わない方を別の場所へ移してください）"_sj));
    RemoveTree(set.live);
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
    const std::optional<std::string> line = PendingLine(set, repair);
    if (EntryExists(set.staging)) {
      UndoSwap(set);
    } else {
      FinishSwap(set, line);
      repair.new_set_kept = true;
    }
    return repair;
  }
  if (EntryExists(set.staging)) RemoveTree(set.staging);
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
