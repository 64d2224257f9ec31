#pragma once
// Every stored produce (SK) line of the store the folders point at, read here folder by folder in name
// order, for the tests that check what the offspring search and the sibling list find.
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "store/breeding_kinds.h"
#include "store/folders.h"
#include "store/store_frame.h"

namespace kelto::test {

inline std::vector<std::string> StoredProduceLines() {
  std::vector<std::string> lines;
  for (const DirEntry& year : ListDirectory(DataDir + "SK/")) {
    const std::string folder = DataDir + "SK/" + year.name + "/";
    for (const DirEntry& f : ListDirectory(folder)) {
      const auto content = ReadFileIfExists(folder + f.name);
      if (!content || f.name.size() < 5 || f.name.substr(f.name.size() - 5) != ".datn") continue;
      for (std::string_view line : SplitStoredLines(*content, SkLayout().line_length)) lines.emplace_back(line);
    }
  }
  return lines;
}

}  // namespace kelto::test
