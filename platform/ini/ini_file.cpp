#include "platform/ini/ini_file.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// One line of the file as it stands: its text without the line end, and the line end itself ("\r\n",
// "\n", "\r" or "" for a last line without one), so untouched lines go back byte for byte.
struct Line {
  std::string_view text;
  std::string_view end;
};

// CR LF, LF and a lone CR each end a line (a file saved with old Mac line ends is not one long line).
std::vector<Line> SplitLines(std::string_view data) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    const std::size_t brk = data.find_first_of("\r\n", pos);
    if (brk == std::string_view::npos) {
      lines.push_back({data.substr(pos), std::string_view()});
      break;
    }
    const std::size_t end_length = data[brk] == '\r' && brk + 1 < data.size() && data[brk + 1] == '\n' ? 2 : 1;
    lines.push_back({data.substr(pos, brk - pos), data.substr(brk, end_length)});
    pos = brk + end_length;
  }
  return lines;
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Trailing bytes of a CP932 double-byte character are 0x40 and above, so trimming these ASCII blanks
// never cuts a character.
std::string_view TrimBlanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlankByte(s[b])) ++b;
  while (e > b && IsBlankByte(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// ASCII letters match without regard to case; the second byte of a double-byte character is compared
// exactly (it may fall in the ASCII letter range, and folding it would make different kanji match).
bool NamesMatch(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    if (IsCp932LeadByte(ca) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

enum class Kind { kOther, kSection, kValue };

struct Parsed {
  Kind kind = Kind::kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // value, trimmed (kValue only)
};

Parsed ParseLine(std::string_view text) {
  Parsed p;
  const std::string_view t = TrimBlanks(text);
  if (t.empty() || t.front() == ';') return p;
  if (t.front() == '[') {
    const std::size_t close = t.rfind(']');
    if (close == std::string_view::npos) return p;  // a broken header is neither section nor value
    p.kind = Kind::kSection;
    p.name = TrimBlanks(t.substr(1, close - 1));
    return p;
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = Kind::kValue;
  p.name = TrimBlanks(t.substr(0, eq));
  p.value = TrimBlanks(t.substr(eq + 1));
  return p;
}

// Where a key stands: the index of the first matching value line inside any section of that name.
struct Lookup {
  std::optional<std::size_t> value_line;
  std::optional<std::size_t> first_section_line;     // header of the first section of that name
  std::optional<std::size_t> last_key_of_first_section;  // last value line of that section
};

std::vector<Parsed> ParseLines(const std::vector<Line>& lines) {
  std::vector<Parsed> parsed;
  parsed.reserve(lines.size());
  for (const Line& line : lines) parsed.push_back(ParseLine(line.text));
  return parsed;
}

Lookup Find(const std::vector<Parsed>& lines, std::string_view section, std::string_view key) {
  Lookup found;
  bool in_section = false;
  bool in_first = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Parsed& p = lines[i];
    if (p.kind == Kind::kSection) {
      in_section = NamesMatch(p.name, section);
      in_first = in_section && !found.first_section_line;
      if (in_first) found.first_section_line = i;
      continue;
    }
    if (!in_section || p.kind != Kind::kValue) continue;
    if (in_first) found.last_key_of_first_section = i;
    if (!found.value_line && NamesMatch(p.name, key)) found.value_line = i;
  }
  return found;
}

// The file's lines as one content gave them; the views point into `content`, which this holds.
struct ParsedFile {
  std::string path;
  std::shared_ptr<const FileContent> content;
  std::vector<Parsed> parsed;
};

// The file as it is now, parsed; nullptr when it is missing or too large. A piece of work reads many keys,
// and start-up and every computation read the settings again: the thread's last parse serves every read
// that finds the same bytes, so a file is parsed once for each content it has.
std::shared_ptr<const ParsedFile> Load(const std::string& path, const std::shared_ptr<const FileContent>& content) {
  thread_local std::shared_ptr<const ParsedFile> last;
  if (!content) return nullptr;
  if (last && last->path == path && (last->content == content || last->content->view() == content->view()))
    return last;
  auto parsed = std::make_shared<ParsedFile>();
  parsed->path = path;
  parsed->content = content;
  parsed->parsed = ParseLines(SplitLines(*content));
  last = parsed;
  return parsed;
}

// `what`: the piece in the user's words (CP932); the message is UTF-8, as every exception's is.
void CheckPiece(std::string_view piece, std::string_view what, bool is_key) {
  for (char c : piece) {
    if (c == '\r' || c == '\n') throw std::invalid_argument(Cp932ToUtf8(std::string(what) + "に改行は使えません"_sj));
  }
  if (is_key && (TrimBlanks(piece).empty() || piece.find('=') != std::string_view::npos))
    throw std::invalid_argument(Cp932ToUtf8("設定のキーが空か、\"=\"を含んでいます"_sj));
}

}  // namespace

std::shared_ptr<const FileContent> IniFile::Content() const {
  try {
    return ReadFileShared(path_, kMaxBytes);
  } catch (const FileError& e) {
    if (e.error_number() == EFBIG) return nullptr;
    throw;
  }
}

bool IniFile::TooLarge() const { return FileSize(path_) > static_cast<std::int64_t>(kMaxBytes); }

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const std::shared_ptr<const ParsedFile> file = Load(path_, Content());
  if (!file) return std::string(def);
  const Lookup found = Find(file->parsed, TrimBlanks(section), TrimBlanks(key));
  if (!found.value_line) return std::string(def);
  const std::string_view value = file->parsed[*found.value_line].value;
  if (value.find('\0') != std::string_view::npos) return std::string(def);
  return std::string(value);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const {
  CheckPiece(section, "設定のセクション名"_sjv, false);
  CheckPiece(key, "設定のキー"_sjv, true);
  // The value may come from the user (a folder picked in a dialog can hold a line break): refused as a
  // failed write of this file, which every caller of a settings write already shows.
  if (value.find_first_of("\r\n") != std::string_view::npos)
    throw FileError(path_, EINVAL, Cp932ToUtf8("改行を含む値は設定に書き込めません"_sj));
  const std::string_view sec = TrimBlanks(section);
  const std::string_view k = TrimBlanks(key);

  // A file too large to be a settings file fails the read here, so nothing is written over it.
  const std::optional<std::string> data = ReadFileIfExists(path_, kMaxBytes);
  const std::string_view old = data ? std::string_view(*data) : std::string_view();
  const std::vector<Line> lines = SplitLines(old);
  const Lookup found = Find(ParseLines(lines), sec, k);

  std::string out;
  out.reserve(old.size() + sec.size() + k.size() + value.size() + 8);
  auto append_line = [&](const Line& line) {
    out.append(line.text);
    out.append(line.end);
  };
  // A line that gets a new line after it needs a line end of its own.
  auto append_line_ended = [&](const Line& line) {
    out.append(line.text);
    out.append(line.end.empty() ? std::string_view("\r\n") : line.end);
  };
  const std::string new_key_line = std::string(k) + "=" + std::string(value) + "\r\n";

  if (found.value_line) {
    // Everything up to and including "=" stays as written; only the value changes.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i != *found.value_line) {
        append_line(lines[i]);
        continue;
      }
      const std::string_view text = lines[i].text;
      out.append(text.substr(0, text.find('=') + 1));
      out.append(value);
      out.append(lines[i].end);
    }
  } else if (found.first_section_line) {
    const std::size_t after = found.last_key_of_first_section.value_or(*found.first_section_line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == after) {
        append_line_ended(lines[i]);
        out += new_key_line;
      } else {
        append_line(lines[i]);
      }
    }
  } else {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 == lines.size()) append_line_ended(lines[i]);
      else append_line(lines[i]);
    }
    out += "[";
    out.append(sec);
    out += "]\r\n";
    out += new_key_line;
  }
  // A write that would make the file larger than a settings file can be fails: the next read would take
  // the file for none and give every value its default.
  if (out.size() > kMaxBytes)
    throw FileError(path_, EFBIG,
                    Cp932ToUtf8("設定ファイルが上限を超えるため書き込めません（上限 "_sj) + std::to_string(kMaxBytes) +
                        Cp932ToUtf8(" バイト）"_sj));
  // The whole file goes through a temporary file and a rename: a failed write leaves the old file as it was.
  WriteFileAtomic(path_, out);
}

bool IniFile::SectionExists(std::string_view section) const {
  const std::shared_ptr<const ParsedFile> file = Load(path_, Content());
  if (!file) return false;
  const std::string_view sec = TrimBlanks(section);
  for (const Parsed& p : file->parsed) {
    if (p.kind == Kind::kSection && NamesMatch(p.name, sec)) return true;
  }
  return false;
}

std::vector<std::string> IniFile::SectionKeys(std::string_view section) const {
  std::vector<std::string> keys;
  const std::shared_ptr<const ParsedFile> file = Load(path_, Content());
  if (!file) return keys;
  const std::string_view sec = TrimBlanks(section);
  bool in_section = false;
  for (const Parsed& p : file->parsed) {
    if (p.kind == Kind::kSection) {
      in_section = NamesMatch(p.name, sec);
      continue;
    }
    if (!in_section || p.kind != Kind::kValue) continue;
    bool seen = false;
    for (const std::string& k : keys) {
      if (NamesMatch(k, p.name)) {
        seen = true;
        break;
      }
    }
    if (!seen) keys.emplace_back(p.name);
  }
  return keys;
}

}  // namespace kelto
