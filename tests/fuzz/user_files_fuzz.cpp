// Fuzz target: the readers of small files that come from users or from the support site, picked by the
// first byte of the input (its value modulo 5); the rest of the input is the file, after a few bytes of
// arguments where the reader needs them:
//   0  a local graded race card ".rfl" (ParseLocalRaceFile)
//   1  a user name list "chjkmei.csv" / "chtrmei.csv" (UserNameListLines)
//   2  the update notes "updnote.csv" (ParseUpdateNotesText; SplitNotesFields on every line;
//      IsSafeInstallerName on the installer named)
//   3  the local-track variant table "babadif.csv" (IsValidTrackVariantTable, and the lookup of a race in
//      it, ReadTrackVariant): byte 2 the race number (modulo 14); the day key is the table's first 10 bytes
//   4  a TARGET mark file that WriteTargetMarks extends or writes into: byte 2 the racing day (modulo 20),
//      byte 3 the race number (modulo 14), bytes 4-39 the 18 marks of two bytes; an empty file is missing
//
// Promises checked, by reader:
//   0  a file is either refused with a message or read as at most 18 runners of nine cells, each horse
//      (a KettoNum of ten digits) and each horse number once, a valid date and a racecourse of at most
//      4 bytes; saving what was read and reading that back gives the same file again;
//   1  every list line keeps its separators at bytes 31, 40, 46 and 51, no character runs over the end of
//      its field, and the code (bytes 41-45) is "00000" or 1-5 ASCII letters and digits;
//   2  the fields of the program's row have no surrounding blanks; splitting a line, quoting its fields and
//      splitting again gives the same fields; a name IsSafeInstallerName lets through is no path;
//   3  the lookup gives two 4-byte cells; from a table IsValidTrackVariantTable accepts, each is stars or
//      a number;
//   4  no byte of the file outside the race's line changes, what is added is blank lines, and the race's
//      line holds the marks when the write says it was written.
// Files live in a scratch folder of the process; each input starts from its own file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/version_check.h"
#include "figures/compute_options.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "racecard/target_marks.h"
#include "records/local_race_search.h"
#include "records/runner_editor.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tests/common/test_files.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace kelto;

bool IsBlankAtAnEnd(std::string_view s) { return !s.empty() && TrimSpaces(s).size() != s.size(); }

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsAlnumCode(std::string_view s) {
  return !s.empty() && s.size() <= 5 && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// ---- 0: the race card file ---------------------------------------------------------------------------------

void CheckRaceFile(std::string_view text) {
  LocalRaceFile file;
  try {
    file = ParseLocalRaceFile(text);
  } catch (const std::runtime_error& e) {
    fuzz::Check(!std::string_view(e.what()).empty(), "a refusal without a message");
    return;
  }
  fuzz::Check(file.runners.size() <= static_cast<std::size_t>(kMaxLocalRunners), "more than 18 runners");
  DateTime date;
  fuzz::Check(file.date_ymd.size() == 8 && AllDigits(file.date_ymd) && ParseYmd(file.date_ymd, date), "the date");
  fuzz::Check(file.course.size() <= 4, "a racecourse over 4 bytes");
  std::set<std::string> horses, numbers;
  for (const auto& runner : file.runners) {
    fuzz::Check(runner.size() == kLocalRunnerColumns, "a runner of other than nine cells");
    fuzz::Check(runner[kLrKettoNum].size() == 10 && AllDigits(runner[kLrKettoNum]), "a KettoNum");
    fuzz::Check(horses.insert(runner[kLrKettoNum]).second, "a horse twice");
    fuzz::Check(numbers.insert(Copy(runner[kLrUmaban], 1, 2)).second, "a horse number twice");
  }
  // What was read is saved as a file that reads back to the same list.
  LocalRaceSearch window;
  window.ApplyLocalRaceFile(file);
  const std::string saved = window.LocalRaceFileText();
  LocalRaceFile again;
  try {
    again = ParseLocalRaceFile(saved);
  } catch (const std::runtime_error& e) {
    fuzz::Check(false, std::string("a saved file is refused: ") + e.what());
  }
  fuzz::Check(again.skipped.empty() && again.runners.size() == file.runners.size(), "a saved runner is lost");
  LocalRaceSearch reopened;
  reopened.ApplyLocalRaceFile(again);
  fuzz::Check(reopened.LocalRaceFileText() == saved, "saving what was read back changes the file");
}

// ---- 1: the user name lists ----------------------------------------------------------------------------------

// Whether the characters from byte `from` (1-based) stay inside the `width` bytes of the field. A lead
// byte takes the next byte only when that is a trail byte, as the text is read (platform/text/cp932.h):
// a broken character of the user's file ends at its lead byte.
bool CharactersFit(std::string_view line, std::size_t from, std::size_t width) {
  const auto trail = [](unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); };
  std::size_t at = from - 1;
  while (at < from - 1 + width) {
    const bool pair = IsCp932LeadByte(static_cast<unsigned char>(line[at])) && at + 1 < line.size() &&
                      trail(static_cast<unsigned char>(line[at + 1]));
    at += pair ? 2 : 1;
  }
  return at == from - 1 + width;
}

void CheckNameList(std::string_view text) {
  std::size_t lines = 0;
  ForEachTextLine(text, [&lines](std::string_view) { ++lines; });
  const std::vector<std::string> list = UserNameListLines(text);
  fuzz::Check(list.size() <= lines, "more list lines than lines");
  for (const std::string& line : list) {
    fuzz::Check(line.size() >= 51, "a short list line");
    for (std::size_t at : {31u, 40u, 46u, 51u}) fuzz::Check(line[at - 1] == ' ', "a separator out of place");
    for (const auto& [from, width] : {std::pair<std::size_t, std::size_t>{1, 30}, {32, 8}, {41, 5}, {47, 4}})
      fuzz::Check(CharactersFit(line, from, width), "a character over the end of its field");
    const std::string code = ListLineCode(line);
    fuzz::Check(code == "00000" || IsAlnumCode(code), "a code that is no code: " + code);
    fuzz::Check(ListLineName(line) == TrimSpaces(Copy(line, 32, 8)), "the name");
  }
}

// ---- 2: the update notes --------------------------------------------------------------------------------------

std::string Quoted(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i > 0 ? "," : "") + QuotedNotesField(fields[i]);
  return line;
}

void CheckNotes(std::string_view text) {
  const UpdateNotesRow row = ParseUpdateNotesText(text);
  if (row.found) {
    for (const std::string* field : {&row.version, &row.installer, &row.date, &row.size, &row.sha256})
      fuzz::Check(!IsBlankAtAnEnd(*field), "a field with blanks around it");
  }
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const std::vector<std::string> fields = SplitNotesFields(line);
    fuzz::Check(SplitNotesFields(Quoted(fields)) == fields, "quoted fields split otherwise");
    for (const std::string& name : fields) {
      if (!IsSafeInstallerName(name)) continue;
      fuzz::Check(name != "." && name != "..", "a dot name passes");
      for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (IsCp932LeadByte(c)) {
          fuzz::Check(i + 1 < name.size(), "a name ending in a lead byte passes");
          ++i;
          continue;
        }
        fuzz::Check(c >= 0x20 && c != 0x7F && c != '/' && c != '\\', "a name with a separator or control passes");
      }
    }
  }
}

// ---- 3: the local-track variant table --------------------------------------------------------------------------

bool IsStarsOrNumber(std::string_view cell) {
  const std::string v = TrimSpaces(cell);
  if (!v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c == '*'; })) return true;
  int n = 0;
  return TryStrToInt(v, n);
}

void CheckTrackTable(std::string_view args, std::string_view body, const std::string& folder) {
  const bool valid = IsValidTrackVariantTable(body);
  TrackVariantCsvPath = folder + "babadif.csv";
  test::WriteAll(TrackVariantCsvPath, body);
  const std::string key = body.size() >= 10 ? std::string(body.substr(0, 10)) : std::string("2024121444");
  const int race = args.empty() ? 1 : static_cast<unsigned char>(args[0]) % 14;
  const std::string race_num = race < 10 ? "0" + std::to_string(race) : std::to_string(race);
  const std::string cells = ReadTrackVariant(key.substr(0, 8), key.substr(8, 2), race_num, "");
  fuzz::Check(cells.size() == 8, "the variants are not two cells of 4 bytes");
  const int course = StrToIntDef(key.substr(8, 2), 0);
  if (valid && race >= 1 && race <= 12 && !(course >= 1 && course <= 10))  // the table, not a BB file
    fuzz::Check(IsStarsOrNumber(cells.substr(0, 4)) && IsStarsOrNumber(cells.substr(4, 4)),
                "a variant of a valid table is neither stars nor a number: " + cells);
}

// ---- 4: the TARGET mark file ------------------------------------------------------------------------------------

void CheckMarkFile(std::string_view args, std::string_view old_content) {
  constexpr std::size_t kLine = kTargetMarkLineLength;  // CR LF included
  const int day = args.size() > 0 ? static_cast<unsigned char>(args[0]) % 20 : 1;
  const int race = args.size() > 1 ? static_cast<unsigned char>(args[1]) % 14 : 1;
  TargetRaceMarks marks;
  for (std::size_t i = 0; i < marks.size(); ++i) marks[i] = std::string(Copy(args, static_cast<int>(3 + 2 * i), 2));
  const std::string path = TargetMarkDiskPath("2024", "06", "05");
  fuzz::Check(!path.empty(), "no mark file path");
  std::filesystem::remove(path);
  if (!old_content.empty()) test::WriteAll(path, old_content);

  const auto two = [](int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); };
  const TargetMarkWrite result = WriteTargetMarks("2024", "06", two(race), "05", two(day), marks);
  const std::optional<std::string> now = ReadFileIfExists(path);
  if (result == TargetMarkWrite::kNoLine) {
    fuzz::Check(old_content.empty() ? !now : now && *now == old_content, "a write without a line changed the file");
    return;
  }
  fuzz::Check(result == TargetMarkWrite::kWritten || result == TargetMarkWrite::kFileTooShort, "an unknown answer");
  fuzz::Check(now.has_value(), "no mark file");
  const std::string& n = *now;
  fuzz::Check(n.size() >= old_content.size(), "the mark file got shorter");
  const std::size_t from = static_cast<std::size_t>(((day - 1) * kTargetMarkLinesPerDay + race - 1)) * kLine;
  const std::string blank = std::string(kLine - 2, ' ') + "\r\n";
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (result == TargetMarkWrite::kWritten && i >= from && i < from + kLine) continue;
    const char want = i < old_content.size() ? old_content[i] : blank[(i - old_content.size()) % kLine];
    if (n[i] != want) fuzz::Check(false, "byte " + std::to_string(i) + " outside the race's line changed");
  }
  fuzz::Check((n.size() - old_content.size()) % kLine == 0, "what was added is no whole blank lines");
  if (result == TargetMarkWrite::kWritten)
    fuzz::Check(n.compare(from, kLine, TargetMarkLine(marks)) == 0, "the race's line does not hold the marks");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& root = fuzz::ScratchFolder("user_files");
  static const bool made = [&] {
    SetFolders(root + "app/");
    CreateDataTree();  // empty: the race file's short lines look up trainers that are not there
    CreateDirectories(MarkDir);
    return true;
  }();
  (void)made;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      CheckRaceFile(input);
      break;
    case 1:
      CheckNameList(input);
      break;
    case 2:
      CheckNotes(input);
      break;
    case 3:
      CheckTrackTable(input.substr(0, 1), input.substr(std::min<std::size_t>(1, input.size())), root);
      break;
    default:
      CheckMarkFile(input.substr(0, 38), input.substr(std::min<std::size_t>(38, input.size())));
      break;
  }
  return 0;
}
