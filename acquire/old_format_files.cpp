/*
 * Finds files with the old extension by listing a kind's folder and keeping the paths that pass
 * IsOldFormatFile, then adds up their number over five kinds.
 */
#include "acquire/old_format_files.h"

#include <algorithm>
#include <vector>

#include "store/file_utils.h"
#include "store/folders.h"

namespace kelto {

bool IsOldFormatFile(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder name, so "a.dat/file" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return path.compare(dot, std::string::npos, ".dat") == 0;
}

std::vector<std::string> OldFormatFilesIn(const std::string& folder) {
  // The kind is the folder's own name.
  std::string kind = folder;
  while (!kind.empty() && kind.back() == '/') kind.pop_back();
  // "UM" remains of "store/UM"; without a slash, npos + 1 wraps to 0 and nothing is erased.
  kind.erase(0, kind.rfind('/') + 1);
  std::vector<std::string> files;
  ListKindFiles(folder, kind, files, "*.*", true);
  files.erase(std::remove_if(files.begin(), files.end(), [](const std::string& f) { return !IsOldFormatFile(f); }),
              files.end());
  return files;
}

int CountDatFiles(const std::string& folder) { return static_cast<int>(OldFormatFilesIn(folder).size()); }

int CountOldFormatFiles() {
  int total = 0;
  for (const char* kind : {"BR/", "HN/", "SD/", "SK/", "UM/"}) total += CountDatFiles(DataDir + kind);
  return total;
}

}  // namespace kelto
