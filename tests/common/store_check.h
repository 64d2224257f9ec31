#pragma once
// Checks of a store folder as a whole, for tests that break writes on purpose and for the fuzz targets:
// every file holds whole lines, and a run left nothing outside the folders it may write.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "store/store_frame.h"
#include "tests/common/test_files.h"

namespace kelto::test {

using FileMap = std::map<std::string, std::string>;  // path relative to the folder -> bytes

// Every regular file under `folder` with its bytes, leaving out the file or folder `skip` (relative; "": none).
inline FileMap FilesUnder(const std::string& folder, const std::string& skip = "") {
  FileMap files;
  const std::string base = std::filesystem::path(folder).lexically_normal().generic_string();
  const std::string prefix = base.empty() || base.back() == '/' ? base : base + "/";
  std::string skipped = skip;
  if (!skipped.empty() && skipped.back() == '/') skipped.pop_back();
  for (auto it = std::filesystem::recursive_directory_iterator(folder); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    const std::string path = it->path().lexically_normal().generic_string();
    const std::string rel = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    if (!skipped.empty() && (rel == skipped || rel.rfind(skipped + "/", 0) == 0)) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files[rel] = ReadAll(it->path());
  }
  return files;
}

// Every entry under `folder` as it stands, links not followed: a regular file with its bytes, a folder as
// "<folder>", a link as "-> " and where it leads, anything else as "<other>". Empty when the folder is missing.
inline FileMap EntriesUnder(const std::string& folder) {
  FileMap entries;
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec))) return entries;
  const std::filesystem::path top = std::filesystem::path(folder).lexically_normal();
  for (auto it = std::filesystem::recursive_directory_iterator(folder); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    // Relative by the names alone: std::filesystem::relative would resolve a link to where it leads.
    const std::string rel = it->path().lexically_normal().lexically_relative(top).generic_string();
    const auto status = it->symlink_status();
    if (std::filesystem::is_symlink(status)) entries[rel] = "-> " + std::filesystem::read_symlink(it->path()).string();
    else if (std::filesystem::is_directory(status)) entries[rel] = "<folder>";
    else if (std::filesystem::is_regular_file(status)) entries[rel] = ReadAll(it->path());
    else entries[rel] = "<other>";
  }
  return entries;
}

// The entries (as EntriesUnder gives them) of `folder` whose paths start with one of `names`: the folders
// and files of a set that a kill test takes and puts back.
inline FileMap TakeEntries(const std::string& folder, const std::vector<std::string>& names) {
  FileMap taken;
  for (const auto& [path, entry] : EntriesUnder(folder))
    for (const std::string& name : names)
      if (path.rfind(name, 0) == 0) {
        taken[path] = entry;
        break;
      }
  return taken;
}

// Removes every entry of `folder` whose name starts with one of `names` (links as links), then makes
// `entries` (TakeEntries; no links) again.
inline void PutEntries(const std::string& folder, const std::vector<std::string>& names, const FileMap& entries) {
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::vector<std::filesystem::path> gone;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    for (const std::string& name : names)
      if (entry.path().filename().string().rfind(name, 0) == 0) gone.push_back(entry.path());
  for (const auto& path : gone) std::filesystem::remove_all(path);
  for (const auto& [path, entry] : entries) {  // a folder comes before what it holds
    if (entry == "<folder>") std::filesystem::create_directories(prefix + path);
    else WriteAll(prefix + path, entry);
  }
}

// Runs `work` as a process killed after `changes` changes through the file door (ScopedKill) would run it: a
// FileError from what the kill left on the disk ends it, as the process would have ended. True when the kill
// dropped a change, false when the work reached its end on the disk.
inline bool RunKilledAfter(int changes, const std::function<void()>& work) {
  const ScopedKill killed(changes);
  try {
    work();
  } catch (const FileError&) {
  }
  return KillFiredForTests();
}

// What breaks "whole lines" in a store's files (paths relative to the store folder): a file that does not
// end with CR LF, or a file of a kind's own folder whose size is no multiple of the kind's line length (the
// horse race index files, ".idx", have their own length). Empty when every file is whole.
inline std::vector<std::string> TornStoreFiles(const FileMap& store) {
  std::vector<std::string> torn;
  for (const auto& [path, bytes] : store) {
    if (bytes.empty()) continue;
    bool whole = bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0;
    const KindInfo* kind = FindKind(path.substr(0, path.find('/')));
    const bool index = path.size() > 4 && path.compare(path.size() - 4, 4, ".idx") == 0;
    const int length = index ? FindKind("RaceIndex")->line_length : kind ? kind->line_length : 0;
    if (length > 0 && bytes.size() % static_cast<std::size_t>(length) != 0) whole = false;
    if (!whole) torn.push_back(path + " (" + std::to_string(bytes.size()) + " bytes)");
  }
  return torn;
}

}  // namespace kelto::test
