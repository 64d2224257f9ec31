#include "acquire/old_format_files.h"

#include <vector>

#include "store/file_utils.h"
#include "store/folders.h"

namespace kelto {

bool IsOldFormatFile(const std::string& path) { return path.ends_with(".dat"); }

int CountDatFiles(const std::string& folder) {
  std::vector<std::string> files;
  ListFiles(folder, files, "*.*", true);
  int count = 0;
  for (const std::string& f : files)
    if (IsOldFormatFile(f)) ++count;
  return count;
}

int CountOldFormatFiles() {
  int total = 0;
  for (const char* kind : {"BR/", "HN/", "SD/", "SK/", "UM/"}) total += CountDatFiles(DataDir + kind);
  return total;
}

}  // namespace kelto
