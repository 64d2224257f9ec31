/*
 * Builds the list from which a jockey or trainer is picked and searches it. Stored master lines
 * and the names from the user's CSV file both pass through ListLineHead, which puts the fields at
 * fixed byte positions. IncrementalSearch, ListLineName and ListLineCode read the fields back from
 * those positions, so a changed width has to be changed in all of them.
 */
#include "records/runner_editor.h"

#include <algorithm>

#include "acquire/version_check.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/code_tables.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/person_masters.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The ranges are spelled out so that bytes of CP932 characters do not pass, whatever the locale.
bool IsPersonCode(std::string_view code) {
  return !code.empty() && code.size() <= 5 && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// Inner half-width spaces are removed before widening, so family and given name run together in
// the list.
std::string Compact(std::string_view s) { return ToFullWidth(Trim(ReplaceAll(Trim(s), " ", ""))); }

// Bytes 1-51 of a list line, up to the invited region. Each field is cut to its width on a character
// boundary: the short name and the code are read back at fixed bytes, and a longer field before them
// (a long kana name widened to full width, a long name in a user list) would push them out of place.
std::string ListLineHead(std::string_view kana, std::string_view short_name, std::string_view code,
                         std::string_view region) {
  // Each field is followed by one space: kana at 1-30, short name at 32-39, code at 41-45, region
  // at 47-50.
  auto field = [](std::string_view text, std::size_t width) {
    return PadRight(CutToWidth(TrimSpaces(text), width), static_cast<int>(width)) + " ";
  };
  return field(kana, 30) + field(short_name, 8) + field(code, 5) + field(region, 4);
}

}  // namespace

std::string DirectEntryLine() { return ListLineHead("[直接入力]"_sj, "", "00000", "**") + std::string(20, ' '); }

std::vector<std::string> UserNameListLines(std::string_view text) {
  std::vector<std::string> lines;
  ForEachTextLine(text, [&](std::string_view line) {
    std::vector<std::string> f = SplitNotesFields(Trim(line));
    if (f.size() < 5) return;
    for (auto& field : f) field = Trim(field);
    // A row with an unusable code is kept under "00000", the code of the direct-entry line; a row
    // with fewer than five fields is dropped.
    if (!IsPersonCode(f[2])) f[2] = "00000";
    lines.push_back(ListLineHead(f[0], f[1], f[2], f[3]) + f[4]);
  });
  return lines;
}

std::vector<std::string> BuildPersonList(bool jockeys, Progress& progress) {
  std::vector<std::string> list = {DirectEntryLine()};
  std::vector<std::string> files;
  const std::string_view kind = jockeys ? "KS" : "CH";
  ListKindFiles(DataDir + std::string(kind) + "/", kind, files, "*.*", true);
  for (const std::string& path : files) {
    // The compare is case-sensitive: a name ending in ".DAT" is passed over.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".dat") != 0) continue;
    const auto content = ReadFileShared(path);
    if (!content) continue;
    ForEachTextLine(*content, [&](std::string_view line) {
      if (Trim(line).empty()) return;
      auto get = [&](const char* field) {
        return jockeys ? GetKSField(line, std::string("Kisyu") + field) : GetCHField(line, std::string("Chokyosi") + field);
      };
      const std::string kana = Compact(get("NameKana"));
      const std::string short_name = Compact(get("Ryakusyo"));
      const std::string code = Trim(get("Code"));
      const std::string region =
          StableRegionText(Trim(jockeys ? GetKSField(line, "TozaiCD") : GetCHField(line, "TozaiCD")));
      const std::string syotai = Trim(jockeys ? GetKSField(line, "Syotai") : GetCHField(line, "Syotai"));
      list.push_back(ListLineHead(kana, short_name, code, region) + PadRight(syotai, 20));
    });
    progress.Pump();
  }
  const std::string user = FileDir + (jockeys ? "chjkmei.csv" : "chtrmei.csv");
  // The user's names are added without a check for duplicates, so a person who is also in the
  // master files can appear twice.
  if (const auto text = ReadFileIfExists(user, kMaxUserNameListBytes)) {
    for (std::string& line : UserNameListLines(*text)) list.push_back(std::move(line));
  }
  // The direct-entry line stays first; the people follow in byte order.
  std::sort(list.begin() + 1, list.end());
  return list;
}

int IncrementalSearch(const std::vector<std::string>& list, std::string_view search) {
  const std::string s = Trim(search);
  // An empty search would match the first line as a prefix, and '[' would find the direct-entry
  // line; both return -1 instead.
  if (s.empty() || s[0] == '[') return -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // A hit is a prefix of the kana or of the short name, and the first such line in list order
    // wins.
    const std::string kana = Copy(list[i], 1, 31), name = Copy(list[i], 32, 9);
    if (kana.compare(0, s.size(), s) == 0 || name.compare(0, s.size(), s) == 0) return static_cast<int>(i);
  }
  return -1;
}

std::string ListLineName(std::string_view line) { return TrimSpaces(Copy(line, 32, 8)); }
std::string ListLineCode(std::string_view line) { return TrimSpaces(Copy(line, 41, 5)); }

}  // namespace kelto
