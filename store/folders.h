#pragma once
// The program's folders. Each ends with "/" once set. Set at start-up; tests set them with SetFolders.
#include <string>

namespace kelto {

extern std::string AppDir;   // the program's folder, holds kelto2.ini
extern std::string FileDir;  // AppDir + "file/"
extern std::string DataDir;  // the store
extern std::string MarkDir;  // TARGET mark files (default AppDir + "ptxt/")

// Sets AppDir and derives FileDir = AppDir + "file/", DataDir = AppDir + "data/", MarkDir = AppDir + "ptxt/".
void SetFolders(const std::string& app_dir);
// Empties all four (tests).
void ResetFolders();

// AppDir + "kelto2.ini".
std::string SettingsPath();

// The 25 kind folders of the store, in start-up order.
inline constexpr const char* kStoreKindFolders[] = {"TK", "RA", "SE", "UM", "BN", "BR", "CH", "HR", "KS",
                                                    "HN", "SK", "CK", "O1", "O2", "O3", "O4", "O5", "O6",
                                                    "BB", "FK", "WF", "RC", "HY", "SD", "HC"};

// Creates DataDir and its 25 kind folders, and FileDir with its "shbdat/" subfolder. FileError on failure.
void CreateDataTree();

}  // namespace kelto
