#include "store/folders.h"

#include "platform/fs/files.h"

namespace kelto {

std::string AppDir;
std::string FileDir;
std::string DataDir;
std::string MarkDir;

void SetFolders(const std::string& app_dir) {
  AppDir = WithTrailingSlash(app_dir);
  FileDir = AppDir + "file/";
  DataDir = AppDir + "data/";
  MarkDir = AppDir + "ptxt/";
}

void ResetFolders() {
  AppDir.clear();
  FileDir.clear();
  DataDir.clear();
  MarkDir.clear();
}

std::string SettingsPath() { return AppDir + "kelto2.ini"; }

void CreateDataTree() {
  // The folder variables may have been set by hand (a store folder from the settings file), so each
  // gets its separator before names are added.
  const std::string data = WithTrailingSlash(DataDir);
  CreateDirectories(data);
  for (const char* kind : kStoreKindFolders) CreateDirectories(data + kind);
  const std::string file = WithTrailingSlash(FileDir);
  CreateDirectories(file + "shbdat");
}

}  // namespace kelto
