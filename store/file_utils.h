#pragma once
// File utilities shared by the views and scans: a path's file name and year folder, the sorted recursive
// listing every store scan uses (with the kinds' own file names), one-key reads and writes of the settings
// file, and the folder and file a dialog remembers there.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

// The file's own name: what follows the last "/" of `path` (the whole path when it has none), as a view
// into `path`. A folder above it may hold any text.
inline std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The year of the folder a store file lies in: the last four characters of the folder name read as a
// number; 0 when they are not one or the folder name is shorter.
int YearOfFolder(const std::string& path);

// Clears `list`, then CollectFiles. Paths are folder + name with one "/" between; entries in byte order
// of their names, depth first (a subfolder's files stand where the subfolder was met). The same mask
// selects files and the subfolders entered ("*.*" or "" enters every subfolder).
void ListFiles(const std::string& folder, std::vector<std::string>& list, const std::string& mask, bool recurse = true);
void CollectFiles(const std::string& folder, std::vector<std::string>& list, const std::string& mask, bool recurse = true);

// Matches a file name against a mask with "*" and "?" (ASCII case-insensitive, as the listing did).
bool MatchesMask(const std::string& name, const std::string& mask);

// Whether `name` (a file name without its folder) is one of the store's own file names of `kind` (the
// kind's two letters, "SE"): the kind, then ASCII letters and digits, then ".dat", ".datn" or ".idx".
// Anything else in a kind's folder is no data of the kind: a temporary file a killed write left
// (".SE2023100807.dat.tmp19873_4"), a copy a user put there.
bool IsKindFileName(std::string_view name, std::string_view kind);

// ListFiles and CollectFiles of a kind's folder (or a folder below it) that keep only the kind's own file
// names (IsKindFileName): every scan of the store lists its files this way.
void ListKindFiles(const std::string& folder, std::string_view kind, std::vector<std::string>& list,
                   const std::string& mask, bool recurse = true);
void CollectKindFiles(const std::string& folder, std::string_view kind, std::vector<std::string>& list,
                      const std::string& mask, bool recurse = true);

// One key of AppDir + "kelto2.ini", created when missing. Raises FileError when it cannot be written.
void WriteSettingString(const std::string& section, const std::string& key, const std::string& value);
// One key read from AppDir + "kelto2.ini"; "" when missing.
std::string ReadSettingString(std::string_view section, std::string_view key);
// What a window says when the folder and file a dialog chose could not be remembered in the settings file
// (`error` is the failed write): remembering them is a convenience, so the window says this (CP932, with
// the reason) and goes on with the file.
std::string NotRememberedMessage(const std::exception& error);

// Remembers the file a dialog chose (`disk_path`, UTF-8 as on disk) for the next dialog: [`section`]
// `folder_key` gets its folder with a trailing "/", `file_key` the full name, both as CP932 text like every
// value of the settings file. A name CP932 cannot hold (a character outside it) is written as its own
// bytes, both keys alike, so it still leads back to the file. FileError when the settings file cannot be
// written: the caller says NotRememberedMessage and goes on.
void RememberChosenFile(std::string_view section, std::string_view folder_key, std::string_view file_key,
                        const std::string& disk_path);

// Where a dialog opens (disk paths, UTF-8): the folder RememberChosenFile wrote under `folder_key`, with a
// trailing "/", and the file under `file_key` proposed, when that folder exists; else AppDir and no file.
// The values may also be a path's own bytes (what the program wrote before it wrote CP932 here, and names
// CP932 cannot hold). Many byte strings read both ways (the UTF-8 of "日本", E6 97 A5 E6 9C AC, is also
// four CP932 characters), so the disk decides: the folder is its CP932 reading when that folder exists,
// else its bytes as they stand; the file likewise when it exists, else it is read the way its folder was
// (as CP932 when the folder, all ASCII, reads the same both ways).
struct ChosenFileStart {
  std::string folder;
  std::string file;
};
ChosenFileStart RecallChosenFile(std::string_view section, std::string_view folder_key, std::string_view file_key);

}  // namespace kelto
