#pragma once
// What the race card's units share about a race's lines in the store files: trimmed field reads, the
// filter that skips other races' lines, and the scan that reads one race's lines.
#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "racecard/race_card.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"

namespace kelto::card_lines {

using namespace kelto::literals;

// The start time label of a race without one.
inline constexpr std::string_view kNoStartTime = "--：--"_sjv;

inline int Num(std::string_view s) { return StrToIntDef(TrimSpaces(s), 0); }

inline std::string Se(std::string_view line, std::string_view name) {
  return std::string(TrimSpacesView(SEFieldView(line, name)));
}
inline std::string Ra(std::string_view line, std::string_view name) {
  return std::string(TrimSpacesView(RAFieldView(line, name)));
}
inline std::string Tk(std::string_view line, std::string_view name) { return TrimSpaces(GetTKField(line, name)); }

// Which lines of a race's file can belong to the race. Race (RA) and registration (TK) files hold many
// days: only lines with the race's day and course, and its race number; a runner (SE) file holds one day
// and course: only lines with its race number. A key piece that is not of its field's full width filters
// nothing. The filter's bytes are kept in `bytes`.
LineFilter RaceLineFilter(const CardRaceKey& key, bool runner_file, std::string& bytes);

// Calls `each` with the lines of the race's file that may belong to the race, in file order (each still
// checks its line; the line is valid during the call only). FileError when the file is missing (a card
// cannot show a race without it).
void ForEachRaceLine(const std::string& path, int line_length, std::string_view what, const CardRaceKey& key,
                     bool runner_file, const std::function<void(std::string_view)>& each);

// The shortest text of tenths: 575 "57.5", 570 "57".
std::string TenthsShort(int tenths);

}  // namespace kelto::card_lines
