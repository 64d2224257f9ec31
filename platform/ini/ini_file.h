#pragma once
// The settings file engine (profile-file rules). The file is CP932 text with CR LF lines:
//   [SECTION] lines and key=value lines; section and key names match without regard to ASCII case;
//   spaces around names and values are trimmed; the first match wins; every other line is kept byte for byte.
// Every call reads the file afresh, so it sees every change; the lines are parsed once for each content the
// file has (a read that finds the same bytes as the last one of the thread uses the lines parsed then).
// A file larger than kMaxBytes is no settings file: reads give the defaults, writes fail (FileError, EFBIG)
// and leave it as it is; so does a write that would make the file larger.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

class FileContent;

class IniFile {
 public:
  // The largest settings file read. The program's 60-odd keys hold flags, numbers, time stamps and
  // folders: even with every folder as long as a path can be (4 KiB) they take under 256 KiB. 1 MiB leaves
  // room for comments and keys of other versions, and parses in a few milliseconds; a 10 MB file read for
  // every key made the start take half a minute.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

  explicit IniFile(std::string path) : path_(std::move(path)) {}

  // The value of key in [section], or `def` when the file, section or key is missing, when the value holds
  // a NUL byte (a value that cuts a folder name short is no value), or when the file is larger than
  // kMaxBytes. An empty value reads as "" (not as def). A file that exists but cannot be read (or is no
  // regular file) raises FileError.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def = "") const;

  // Replaces the value in place, or inserts a missing key after the last key line of its section (before
  // any blank lines that follow it), or appends a missing section (and key) at the end of the file;
  // creates the file when missing. Raises FileError when the file cannot be read or written, or when it
  // would grow larger than kMaxBytes (a file that is, or would be, larger is left as it is).
  void WriteString(std::string_view section, std::string_view key, std::string_view value) const;

  // The file's bytes as the reads see them: the same object while a read cache keeps the file; nullptr when
  // the file is missing or larger than kMaxBytes. FileError as ReadString.
  std::shared_ptr<const FileContent> Content() const;
  // Whether the file exists and is larger than kMaxBytes.
  bool TooLarge() const;

  bool SectionExists(std::string_view section) const;
  // Key names of a section in file order (first occurrence of each).
  std::vector<std::string> SectionKeys(std::string_view section) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace kelto
