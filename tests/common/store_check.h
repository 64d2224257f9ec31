#pragma once
// Checks of a store folder as a whole, for tests that break writes on purpose and for the fuzz targets:
// every file holds whole lines, and a run left nothing outside the folders it may write.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/store_frame.h"
#include "tests/common/test_files.h"

namespace kelto::test {

using FileMap = std::map<std::string, std::string>;  // path relative to the folder -> bytes

// Every regular file under `folder` with its bytes, leaving out paths that start with `skip` ("": none).
inline FileMap FilesUnder(const std::string& folder, const std::string& skip = "") {
  FileMap files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(entry.path(), folder).generic_string();
    if (!skip.empty() && rel.rfind(skip, 0) == 0) continue;
    files[rel] = ReadAll(entry.path());
  }
  return files;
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
