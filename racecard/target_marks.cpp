/*
 * Collects one race's horse marks from a card grid or from the other card's column lists, builds a
 * fixed-length line from them and puts it at its place in the meeting's file. Both collectors go
 * through PlaceMark, so the array index is checked in one spot. Because the lines have equal
 * length, the place follows from day and race alone, and WriteTargetMarks only has to choose
 * between rewriting the file and patching one line.
 */
#include "racecard/target_marks.h"

#include <cstdint>
#include <optional>

#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "store/folders.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

constexpr std::int64_t kLine = kTargetMarkLineLength;

// 42 blanks and CR LF make 44 bytes, the same length TargetMarkLine reaches with 6 + 18 x 2 + 2.
std::string BlankLine() { return std::string(kLine - 2, ' ') + "\r\n"; }

// An empty mark returns without clearing the element, so when a horse number comes twice, a later
// blank keeps the earlier mark and a later mark replaces it. Horse number 0, which unreadable text
// becomes, is dropped here.
void PlaceMark(TargetRaceMarks& marks, int horse, const std::string& mark) {
  if (horse < 1 || horse > kTargetMarkHorses || mark.empty()) return;
  marks[static_cast<std::size_t>(horse - 1)] = mark;
}

}  // namespace

TargetRaceMarks TargetMarksFromGrid(const Grid& runner_grid, std::string_view mark_kind) {
  const int col = mark_kind == "CPU" ? 2 : 3;
  TargetRaceMarks marks;
  for (int r = 1; r < runner_grid.row_count(); ++r) PlaceMark(marks, r, TrimSpaces(runner_grid.Cell(col, r)));
  return marks;
}

TargetRaceMarks TargetMarksFromOtherCard(std::string_view mark_kind) {
  const std::size_t col = mark_kind == "CPU" ? 0 : 1;
  const std::vector<std::string>& source = OtherCardValues[col];
  const std::vector<std::string>& numbers = OtherCardValues[25];
  TargetRaceMarks marks;
  // Marks and numbers are paired by index, so the loop ends with the shorter list.
  for (std::size_t i = 0; i < source.size() && i < numbers.size(); ++i)
    PlaceMark(marks, StrToIntDef(TrimSpaces(numbers[i]), 0), TrimSpaces(source[i]));
  return marks;
}

std::string TargetMarkLine(const TargetRaceMarks& marks) {
  std::string line(6, ' ');
  for (const std::string& mark : marks) {
    std::string cell = mark.substr(0, 2);
    // A horse without a mark still takes two blanks, which keeps the later horses in their
    // columns: horse 3 always starts at byte 6 + 2 x 2 = 10, counted from 0.
    cell.resize(2, ' ');
    line += cell;
  }
  return line + "\r\n";
}

std::string TargetMarkDiskPath(std::string_view year, std::string_view jyo_cd, std::string_view kaiji) {
  const std::string path = TargetMarkFilePath(TrimSpaces(year), jyo_cd, kaiji);
  if (path.empty()) return "";
  // MarkDir is already the on-disk (UTF-8) folder; only the file name carries the CP932 place letter.
  return MarkDir + Cp932ToUtf8(std::string_view(path).substr(MarkDir.size()));
}

TargetMarkWrite WriteTargetMarks(std::string_view Year, std::string_view JyoCD, std::string_view RaceNum,
                                 std::string_view Kaiji, std::string_view Nichiji, const TargetRaceMarks& marks) {
  const std::string path = TargetMarkDiskPath(Year, JyoCD, Kaiji);
  if (path.empty()) return TargetMarkWrite::kNoFile;
  // A day or race number that cannot name a line writes nothing (it would land in another day's line).
  const std::int64_t day = StrToIntDef(TrimSpaces(Nichiji), 0);
  const std::int64_t race = StrToIntDef(TrimSpaces(RaceNum), 0);
  if (day < 1 || race < 1 || race > kTargetMarkLinesPerDay) return TargetMarkWrite::kNoLine;
  // Day 2, race 3 gives (2 - 1) x 12 + 3 = 15, so its line starts at byte 14 x 44 = 616.
  const std::int64_t line_index = (day - 1) * kTargetMarkLinesPerDay + race;  // from 1
  const std::string line = TargetMarkLine(marks);

  std::optional<std::string> content = ReadFileIfExists(path, kMaxTargetMarkFileBytes);
  const bool whole = !content || content->empty();
  std::int64_t missing_lines = 0;
  if (whole) {
    missing_lines = day > 8 ? day * kTargetMarkLinesPerDay : 8 * kTargetMarkLinesPerDay;
    content.emplace();
  } else {
    const std::int64_t needed = day * kTargetMarkLinesPerDay * kLine;
    const std::int64_t size = static_cast<std::int64_t>(content->size());
    // Day 2 needs 2 x 12 x 44 = 1,056 bytes; a file of 528 bytes lacks 528, which is 12 lines. A
    // file that ends inside a line lacks no whole number of lines, so the race's line may still be
    // out of reach; the check on the offset below catches that.
    if (size < needed) missing_lines = RoundOff64(static_cast<long double>(needed - size) / kLine);
  }
  for (std::int64_t i = 0; i < missing_lines; ++i) content->append(BlankLine());

  const std::int64_t offset = (line_index - 1) * kLine;
  if (offset + kLine > static_cast<std::int64_t>(content->size())) {
    // Only an extension is kept then, as the file had it written.
    if (missing_lines > 0 && !whole) WriteFileAtomic(path, *content);
    return TargetMarkWrite::kFileTooShort;
  }
  // New or added lines exist only in memory, so the whole content must be written. Otherwise the
  // content was read just to learn the size, and 44 bytes on disk change.
  if (whole || missing_lines > 0) {
    content->replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(kLine), line);
    WriteFileAtomic(path, *content);
  } else {
    WriteAt(path, offset, line);
  }
  return TargetMarkWrite::kWritten;
}

}  // namespace kelto
