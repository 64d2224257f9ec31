#pragma once
// Counting the store's files in the previous layouts (".dat" under BR, HN, SD, SK and UM), which start-up
// uses to decide whether the store still has to be converted.
#include <string>
#include <vector>

namespace kelto {

// True when the path's extension is exactly ".dat" (the name after its last "/").
bool IsOldFormatFile(const std::string& path);

// The files under a kind's folder (`folder` is DataDir + kind + "/"), searched recursively, that are the
// kind's own (IsKindFileName) and whose extension is exactly ".dat" (".datn" and ".idx" do not count), in
// listing order. Empty for a missing folder.
std::vector<std::string> OldFormatFilesIn(const std::string& folder);
// Their number.
int CountDatFiles(const std::string& folder);

// CountDatFiles summed over DataDir + "BR/", "HN/", "SD/", "SK/" and "UM/".
int CountOldFormatFiles();

}  // namespace kelto
