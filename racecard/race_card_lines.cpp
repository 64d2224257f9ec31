/*
 * Narrows a fixed-length store file to the lines of one race, so that the card's loaders parse
 * little of other races. RaceLineFilter turns the race key into byte positions and wanted bytes;
 * ForEachRaceLine hands that filter to the scan and turns a missing file into a FileError. The
 * filter is a shortcut, not a proof, so callers still compare the key fields of the lines they
 * get.
 */
#include "racecard/race_card_lines.h"

#include <cerrno>

#include "platform/text/cp932.h"

namespace kelto::card_lines {

LineFilter RaceLineFilter(const CardRaceKey& key, bool runner_file, std::string& bytes) {
  const std::vector<KeyRange>& at = RaceKeyRanges();  // year, month-day, course, race number
  const auto full = [&](std::size_t k, const std::string& piece) {
    return piece.size() == static_cast<std::size_t>(at[k].length);
  };
  if (runner_file) {
    if (!full(3, key.race_num)) return {};
    bytes = key.race_num;
    return {static_cast<std::size_t>(at[3].start - 1), bytes};
  }
  // Year, month-day and course lie side by side.
  if (!full(0, key.year) || !full(1, key.month_day) || !full(2, key.jyo_cd)) return {};
  // Joined only when all three have full width: one short piece would shift the bytes after it and
  // reject the race's own lines.
  bytes = key.year + key.month_day + key.jyo_cd;
  LineFilter filter{static_cast<std::size_t>(at[0].start - 1), bytes};
  if (full(3, key.race_num)) {
    filter.offset2 = static_cast<std::size_t>(at[3].start - 1);
    filter.bytes2 = key.race_num;
  }
  return filter;
}

void ForEachRaceLine(const std::string& path, int line_length, std::string_view what, const CardRaceKey& key,
                     bool runner_file, const std::function<void(std::string_view)>& each) {
  // `what` names the lines in the user's words (CP932); a FileError speaks UTF-8.
  if (path.empty())
    throw FileError(Cp932ToUtf8("レース "_sj + key.Text()), EINVAL, Cp932ToUtf8(std::string(what) + "のファイルが見つかりません"_sj));
  std::string bytes;
  const LineFilter filter = RaceLineFilter(key, runner_file, bytes);
  // The callback returns false for every line, so the scan goes on past the first match; callers
  // rely on seeing repeated lines of a race.
  const bool found = ScanFixedLines(
      path, static_cast<std::size_t>(line_length),
      [&](std::string_view line) {
        each(line);
        return false;
      },
      filter);
  if (!found) throw FileError(path, ENOENT, Cp932ToUtf8(std::string(what) + "のファイルを開けませんでした"_sj));
}

std::string TenthsShort(int tenths) {
  std::string text = IntToStr(tenths / 10);
  if (tenths % 10 != 0) text += "." + IntToStr(tenths % 10);
  return text;
}

}  // namespace kelto::card_lines
