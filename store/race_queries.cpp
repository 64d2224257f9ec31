#include "store/race_queries.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/fs/files.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/odds_kinds.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// Calls `each` with every stored line of a file of `line_length`; false when the file is missing.
// Lines in step that do not hold `filter` are passed over (each must want none of them).
template <typename Each>
bool ForEachLine(const std::string& path, int line_length, Each each, const LineFilter& filter = {}) {
  if (path.empty()) return false;
  return ScanFixedLines(
      path, line_length > 2 ? static_cast<std::size_t>(line_length) : 0,
      [&](std::string_view line) {
        each(line);
        return false;
      },
      filter);
}

int CountSeLines(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                 std::string_view race_num, bool runners_only, bool valid_only) {
  struct Fields {
    const FieldSpec *year, *month_day, *jyo, *race_num, *umaban, *data_kubun;
  };
  static const Fields f{SeLayout().Find("Year"),    SeLayout().Find("MonthDay"), SeLayout().Find("JyoCD"),
                        SeLayout().Find("RaceNum"), SeLayout().Find("Umaban"),   SeLayout().Find("DataKubun")};
  if (!f.year || !f.month_day || !f.jyo || !f.race_num || !f.umaban || !f.data_kubun)
    throw std::logic_error("SE layout without the fields of a runner count");
  // A field's bytes as GetSEField gives them (cut at the line's end), without a copy.
  const auto field = [](std::string_view line, const FieldSpec* spec) {
    const std::size_t start = static_cast<std::size_t>(spec->start - 1);
    return start < line.size() ? line.substr(start, static_cast<std::size_t>(spec->length)) : std::string_view();
  };
  // A day file holds one day and course: the race number sorts out its lines, and a line of another race
  // is passed over unread.
  LineFilter filter;
  if (race_num.size() == static_cast<std::size_t>(f.race_num->length))
    filter = {static_cast<std::size_t>(f.race_num->start - 1), race_num};
  int n = 0;
  ForEachLine(
      SeFilePath(year, month_day, jyo_cd), kSeLineLength,
      [&](std::string_view line) {
        if (field(line, f.year) != year || field(line, f.month_day) != month_day || field(line, f.jyo) != jyo_cd ||
            field(line, f.race_num) != race_num)
          return;
        if (runners_only && field(line, f.umaban) == "00") return;
        if (valid_only && field(line, f.data_kubun) == "0") return;
        ++n;
      },
      filter);
  return n;
}

int DataKubunNumber(const std::string& data_kubun) { return StrToIntDef(TrimView(data_kubun), 0); }

// One of the day's races as the adjacency pass sees it: its place in the day's order is (sort key, order
// read).
struct DayRace {
  std::string sort_key;  // JyoCD + RaceNum
  long index = -1;       // order read; -1: none
  std::string race_key;  // Year + MonthDay + JyoCD + RaceNum
};

}  // namespace

bool IsRaceResultFinal(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                       std::string_view race_num) {
  const std::string kubun = GetRAField(FindRARecord(year, month_day, jyo_cd, race_num), "DataKubun");
  return kubun == "6" || kubun == "7" || kubun == "A" || kubun == "B";
}

std::string GetRaceDataKubun(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num) {
  return TrimSpaces(GetRAField(FindRARecord(year, month_day, jyo_cd, race_num), "DataKubun"));
}

std::string GetOddsFinalMark(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num) {
  const int o2 = DataKubunNumber(GetO2Field(FindO2Record(year, month_day, jyo_cd, race_num), "DataKubun"));
  if (o2 < 3) return "";
  const int o4 = DataKubunNumber(GetO4Field(FindO4Record(year, month_day, jyo_cd, race_num), "DataKubun"));
  return o4 >= 3 ? "FIN" : "";
}

bool IsRaceCancelled(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                     std::string_view race_num) {
  if (GetRAField(FindRARecord(year, month_day, jyo_cd, race_num), "DataKubun") == "9") return true;
  return GetO1Field(FindO1Record(year, month_day, jyo_cd, race_num), "DataKubun") == "9";
}

std::string GetAdjacentRaceKey(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                               std::string_view race_num, bool next, bool include_cancelled) {
  const std::string target_sort_key = std::string(jyo_cd) + std::string(race_num);
  bool target_found = false;
  DayRace duplicate;  // the first line after the given race with the same course and number
  DayRace after;      // the smallest place behind the given race's course and number
  DayRace before;     // the largest place ahead of it
  long index = 0;

  const auto visit = [&](std::string_view line) {
    if (GetRAField(line, "Year") != year || GetRAField(line, "MonthDay") != month_day) return;
    const std::string kubun = GetRAField(line, "DataKubun");
    if (kubun == "0" || (!include_cancelled && kubun == "9")) return;
    const std::string line_jyo = GetRAField(line, "JyoCD");
    const std::string line_race = GetRAField(line, "RaceNum");
    DayRace race{line_jyo + line_race, index++,
                 GetRAField(line, "Year") + GetRAField(line, "MonthDay") + line_jyo + line_race};
    if (line_jyo == jyo_cd && line_race == race_num) {
      // The first such line in the day's order is the given race; a later one directly follows it.
      if (!target_found) target_found = true;
      else if (duplicate.index < 0) duplicate = std::move(race);
    } else if (race.sort_key > target_sort_key) {
      // Lines come in the order read, so among equal sort keys the first one met stays.
      if (after.index < 0 || race.sort_key < after.sort_key) after = std::move(race);
    } else if (before.index < 0 || race.sort_key >= before.sort_key) {
      // Ahead of the given race (pieces at full width cannot tie with it unless they equal it).
      before = std::move(race);
    }
  };
  // The JRA group first, then the local group (any course code of the group names its file).
  ForEachLine(RaFilePath(year, month_day, "01"), RaLayout().line_length, visit);
  ForEachLine(RaFilePath(year, month_day, "30"), RaLayout().line_length, visit);

  if (!target_found) return "";
  if (next) return duplicate.index >= 0 ? duplicate.race_key : after.race_key;
  return before.race_key;
}

int CountEntries(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                 std::string_view race_num) {
  return CountSeLines(year, month_day, jyo_cd, race_num, false, false);
}

int CountRunners(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                 std::string_view race_num) {
  return CountSeLines(year, month_day, jyo_cd, race_num, true, false);
}

int CountValidRunners(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                      std::string_view race_num) {
  return CountSeLines(year, month_day, jyo_cd, race_num, true, true);
}

int CountFinalRaces(std::string_view year, std::string_view month_day, std::string_view jyo_cd, bool all) {
  const int length = RaLayout().line_length;
  int n = 0;
  if (!all) {
    ForEachLine(RaFilePath(year, month_day, jyo_cd), length, [&](std::string_view line) {
      if (GetRAField(line, "Year") == year && GetRAField(line, "MonthDay") == month_day &&
          GetRAField(line, "JyoCD") == jyo_cd && GetRAField(line, "DataKubun") == "7")
        ++n;
    });
    return n;
  }
  if (DataDir.empty()) return 0;
  std::vector<std::string> files;
  ListKindFiles(DataDir + "RA", "RA", files, "*.*");
  for (const std::string& path : files) {
    if (path.size() < 5 || path.compare(path.size() - 5, 5, "0.dat") != 0) continue;
    ForEachLine(path, length, [&](std::string_view line) {
      if (GetRAField(line, "DataKubun") == "7") ++n;
    });
  }
  return n;
}

}  // namespace kelto
