#pragma once
// Counting the store's files in the previous layouts (".dat" under BR, HN, SD, SK and UM), which start-up
// uses to decide whether the store still has to be converted.
#include <string>

namespace kelto {

// True when the path's extension is exactly ".dat" (the name after its last "/").
bool IsOldFormatFile(const std::string& path);

// Files under `folder`, searched recursively, whose extension is exactly ".dat" (".datn" and ".idx" do
// not count). 0 for a missing folder.
int CountDatFiles(const std::string& folder);

// CountDatFiles summed over DataDir + "BR/", "HN/", "SD/", "SK/" and "UM/".
int CountOldFormatFiles();

}  // namespace kelto
