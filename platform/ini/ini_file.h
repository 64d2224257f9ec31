#pragma once
// The settings file engine (profile-file rules). The file is CP932 text with CR LF lines:
//   [SECTION] lines and key=value lines; section and key names match without regard to ASCII case;
//   spaces around names and values are trimmed; the first match wins; every other line is kept byte for byte.
// Every call opens the file afresh; nothing is cached.
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  // The value of key in [section], or `def` when the file, section or key is missing. An empty value
  // reads as "" (not as def). A file that exists but cannot be read raises FileError.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def = "") const;

  // Replaces the value in place, or inserts a missing key after the last key line of its section (before
  // any blank lines that follow it), or appends a missing section (and key) at the end of the file;
  // creates the file when missing. Raises FileError when the file cannot be written.
  void WriteString(std::string_view section, std::string_view key, std::string_view value) const;

  bool SectionExists(std::string_view section) const;
  // Key names of a section in file order (first occurrence of each).
  std::vector<std::string> SectionKeys(std::string_view section) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kelto
