// Fuzz target: the settings file's reader and writer.
//
// Input: the settings file's bytes, then a line "----", then writes, one per line: section TAB key TAB
// value. Each write is made through the settings file engine and checked:
//   - a read after the write gives back the value (without its surrounding blanks, as every read does), or
//     the default when the value holds a NUL byte,
//   - every other key named in the input or present in the file reads as before,
//   - a value or name holding a line break is refused and changes nothing.
// The value rules of the program's settings are run over every value read.
// Section and key names of the program are letters, digits and "_"; writes with other names are made
// too, but only their refusals and the file's survival are checked.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "tests/common/test_files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace kelto;

struct Write {
  std::string section, key, value;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsProgramName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

void SplitInput(std::string_view input, std::string& file, std::vector<Write>& writes) {
  std::size_t at = input.find("\n----\n");
  file = std::string(input.substr(0, at == std::string_view::npos ? input.size() : at + 1));
  if (at == std::string_view::npos) return;
  std::string_view rest = input.substr(at + 6);
  while (!rest.empty() && writes.size() < 16) {
    const std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    const std::size_t t1 = line.find('\t');
    if (t1 == std::string_view::npos) continue;
    const std::size_t t2 = line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos) continue;
    // "\\n" in a value stands for a line break, so that refusals are tried too.
    std::string value(line.substr(t2 + 1));
    for (std::size_t p; (p = value.find("\\n")) != std::string::npos;) value.replace(p, 2, "\n");
    writes.push_back({std::string(line.substr(0, t1)), std::string(line.substr(t1 + 1, t2 - t1 - 1)), value});
  }
}

void RunValueRules(const std::string& v) {
  FlagValue(v);
  FlagOnUnlessZero(v);
  IntValue(v, -1);
  RateThresholdValue(v);
  PastRunColourValue(v);
  UpdateModeValue(v);
  WindowStateValue(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = fuzz::ScratchFolder("settings");
  const std::string path = root + "kelto2.ini";
  std::string file;
  std::vector<Write> writes;
  SplitInput(std::string_view(reinterpret_cast<const char*>(data), size), file, writes);
  test::WriteAll(path, file);
  const IniFile ini(path);

  // The keys to watch: those named by the writes, and those the file has in their sections.
  std::vector<std::pair<std::string, std::string>> watched;
  for (const Write& w : writes) {
    if (!IsProgramName(w.section)) continue;
    if (IsProgramName(w.key)) watched.emplace_back(w.section, w.key);
    for (const std::string& k : ini.SectionKeys(w.section))
      if (IsProgramName(k)) watched.emplace_back(w.section, k);
  }

  for (const Write& w : writes) {
    std::vector<std::string> before;
    for (const auto& [s, k] : watched) before.push_back(ini.ReadString(s, k, "<none>"));
    const std::string bytes_before = ReadFileIfExists(path).value_or("");
    const bool breaks = (w.section + w.key + w.value).find_first_of("\r\n") != std::string::npos;
    bool refused = false;
    try {
      ini.WriteString(w.section, w.key, w.value);
    } catch (const std::invalid_argument&) {  // a section or key no line can hold
      refused = true;
    } catch (const FileError&) {  // a value with a line break: refused as a failed write
      refused = true;
    }
    if (breaks) fuzz::Check(refused, "a line break was written");
    if (refused) {
      fuzz::Check(ReadFileIfExists(path).value_or("") == bytes_before, "a refused write changed the file");
      continue;
    }
    const std::string read_back = ini.ReadString(w.section, w.key, "<none>");
    RunValueRules(read_back);
    if (!IsProgramName(w.section) || !IsProgramName(w.key)) continue;
    // A value holding a NUL byte is no value: the key reads as its default.
    const std::string_view expected = w.value.find('\0') != std::string::npos ? "<none>" : Trimmed(w.value);
    fuzz::Check(read_back == expected, "[" + w.section + "] " + w.key + " reads back \"" + read_back +
                                           "\" after writing \"" + w.value + "\"");
    for (std::size_t i = 0; i < watched.size(); ++i) {
      const auto& [s, k] = watched[i];
      if (SameName(s, w.section) && SameName(k, w.key)) continue;
      fuzz::Check(ini.ReadString(s, k, "<none>") == before[i], "[" + s + "] " + k + " changed by a write of [" +
                                                                   w.section + "] " + w.key);
    }
  }
  return 0;
}
