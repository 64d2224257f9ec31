/*
 * Lists files below a folder by mask or by kind, and keeps a chosen file's place in the settings
 * file. The listing functions share one recursive walk, which filters names as it goes; the List
 * forms clear the caller's vector first, while the Collect forms append to it. An empty folder
 * name adds nothing. The remember and recall functions are a pair: one writes paths as CP932 where
 * that can hold them, and the other works out from the disk which encoding was used.
 */
#include "store/file_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Compares byte by byte, ignoring ASCII case, so "?" takes one byte and not one character. With
// mask "*a.dat" and name "aa.dat", the first "a" matches, "." then fails against the second "a",
// and the star takes one byte more before the rest matches.
bool Glob(const char* name, const char* mask) {
  // Iterative "*" matching with one back-tracking point: linear enough for file names.
  const char* star = nullptr;
  const char* star_name = nullptr;
  while (*name != '\0') {
    if (*mask == '*') {
      star = mask++;
      star_name = name;
    } else if (*mask == '?' || (*mask != '\0' && AsciiLower(*mask) == AsciiLower(*name))) {
      ++mask;
      ++name;
    } else if (star != nullptr) {
      mask = star + 1;
      name = ++star_name;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == '\0';
}

// An inode number is unique only within its device, so both are needed to tell two folders apart.
struct DirId {
  dev_t dev;
  ino_t ino;
  bool operator<(const DirId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

// `kind` empty: every file the mask takes; else only the kind's own file names.
void Collect(const std::string& folder, std::vector<std::string>& list, const std::string& mask, bool recurse,
             std::string_view kind, std::set<DirId>& entered) {
  const std::string prefix = WithTrailingSlash(folder);
  // A linked folder that leads back to one of the folders being listed would never end.
  struct stat st;
  const bool known = ::stat(prefix.c_str(), &st) == 0;
  const DirId id{known ? st.st_dev : 0, known ? st.st_ino : 0};
  // The set holds only the folders on the path from the starting folder down to this one. Without
  // a successful stat there is no id, and the folder is listed without this check.
  if (known && !entered.insert(id).second) return;
  for (const DirEntry& entry : ListDirectory(prefix)) {
    // The mask applies to folder names too: with "*.dat" a recursive walk does not enter a folder
    // called "2024".
    if (!MatchesMask(entry.name, mask)) continue;
    if (!entry.is_directory) {
      if (kind.empty() || IsKindFileName(entry.name, kind)) list.push_back(prefix + entry.name);
    } else if (recurse) {
      Collect(prefix + entry.name + "/", list, mask, recurse, kind, entered);
    }
  }
  // Taken out on the way back, so a folder reached through two separate links is listed under both
  // paths.
  if (known) entered.erase(id);
}

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) {
  if (mask.empty() || mask == "*.*" || mask == "*") return true;
  if (Glob(name.c_str(), mask.c_str())) return true;
  // A mask ending in ".*" also takes names without an extension ("abc.*" lists "abc"), as the system
  // listing did.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
    return Glob(name.c_str(), mask.substr(0, mask.size() - 2).c_str());
  return false;
}

// Case-sensitive, unlike the mask. For kind "SE", "SE20240101.dat" passes with the middle
// "20240101"; "SE.dat" fails because nothing stands between kind and dot, and "SE1.bak.dat"
// because its middle holds a dot.
bool IsKindFileName(std::string_view name, std::string_view kind) {
  if (kind.empty() || name.substr(0, kind.size()) != kind) return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot <= kind.size()) return false;
  const std::string_view ext = name.substr(dot);
  if (ext != ".dat" && ext != ".datn" && ext != ".idx") return false;
  const std::string_view middle = name.substr(kind.size(), dot - kind.size());
  return std::all_of(middle.begin(), middle.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

void ListFiles(const std::string& folder, std::vector<std::string>& list, const std::string& mask, bool recurse) {
  list.clear();
  CollectFiles(folder, list, mask, recurse);
}

void CollectFiles(const std::string& folder, std::vector<std::string>& list, const std::string& mask, bool recurse) {
  if (folder.empty()) return;
  std::set<DirId> entered;
  Collect(folder, list, mask, recurse, {}, entered);
}

void ListKindFiles(const std::string& folder, std::string_view kind, std::vector<std::string>& list,
                   const std::string& mask, bool recurse) {
  list.clear();
  CollectKindFiles(folder, kind, list, mask, recurse);
}

void CollectKindFiles(const std::string& folder, std::string_view kind, std::vector<std::string>& list,
                      const std::string& mask, bool recurse) {
  // An empty kind must stop here, since Collect would read it as no filter and take every file.
  if (folder.empty() || kind.empty()) return;
  std::set<DirId> entered;
  Collect(folder, list, mask, recurse, kind, entered);
}

void WriteSettingString(const std::string& section, const std::string& key, const std::string& value) {
  IniFile(SettingsPath()).WriteString(section, key, value);
}

std::string ReadSettingString(std::string_view section, std::string_view key) {
  return IniFile(SettingsPath()).ReadString(section, key, "");
}

std::string NotRememberedMessage(const std::exception& error) {
  return "選んだフォルダとファイル名を設定ファイルに記録できませんでした。"_sj + "\r\n" + Utf8ToCp932(error.what());
}

// Both values are written in the same encoding, decided by the full path; the file key holds that
// full path, not just the name.
void RememberChosenFile(std::string_view section, std::string_view folder_key, std::string_view file_key,
                        const std::string& disk_path) {
  const std::string folder = WithTrailingSlash(ParentFolder(disk_path));
  bool in_cp932 = true;
  const std::string file_text = Utf8ToCp932(disk_path, &in_cp932);
  // The folder is the start of the name: it goes the way the whole name can.
  const std::string folder_text = in_cp932 ? Utf8ToCp932(folder) : folder;
  WriteSettingString(std::string(section), std::string(folder_key), folder_text);
  WriteSettingString(std::string(section), std::string(file_key), in_cp932 ? file_text : disk_path);
}

// Tries the stored folder as CP932 first, then as the raw bytes. If neither names an existing
// folder, the start is AppDir with no file.
ChosenFileStart RecallChosenFile(std::string_view section, std::string_view folder_key, std::string_view file_key) {
  const std::string folder = ReadSettingString(section, folder_key);
  if (folder.empty()) return {AppDir, ""};
  std::string folder_path = Cp932ToUtf8(folder);
  bool folder_in_cp932 = true;
  if (!DirectoryExists(folder_path)) {
    if (folder_path == folder || !DirectoryExists(folder)) return {AppDir, ""};  // all ASCII: no other reading
    folder_path = folder;
    folder_in_cp932 = false;
  }
  const std::string file = ReadSettingString(section, file_key);
  const std::string file_cp932 = Cp932ToUtf8(file);
  // A file that is there tells for itself; else it was written the way its folder was.
  bool file_in_cp932 = folder_in_cp932;
  if (FileExists(file_cp932)) file_in_cp932 = true;
  else if (FileExists(file)) file_in_cp932 = false;
  // The file may no longer exist; its name is still returned, read the way the folder was.
  return {WithTrailingSlash(folder_path), file_in_cp932 ? file_cp932 : file};
}

// Takes the last four characters of the parent folder, so one ending in "2024" gives 2024; a
// shorter or non-numeric ending gives 0.
int YearOfFolder(const std::string& path) {
  const std::string folder = ParentFolder(path);
  return StrToIntDef(folder.size() >= 4 ? folder.substr(folder.size() - 4) : "", 0);
}

}  // namespace kelto
