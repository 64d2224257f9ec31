#pragma once
// The stored races of a store (its RA lines) with the texts the race result window passes to the prediction
// of a stored race (figures/predict_stored_race.h), for tests that predict every race of a generated store.
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"

namespace kelto::test {

// The texts the race result window passes for a race, from its stored RA line.
struct StoredRace {
  std::string year, month_day, jyo_cd, race_num, course, going, jyoken, grade, jyuryo, syubetu, kigo, ryakusyo6;
};

inline StoredRace FromRaceLine(std::string_view line) {
  using namespace kelto::literals;
  const auto f = [line](std::string_view name) { return TrimSpaces(GetRAField(line, name)); };
  StoredRace r{f("Year"),    f("MonthDay"), f("JyoCD"),     f("RaceNum"), "", "", f("JyokenCD5"),
               f("GradeCD"), f("JyuryoCD"), f("SyubetuCD"), f("KigoCD"),  f("Ryakusyo6")};
  const std::string track = f("TrackCD");
  r.course = CourseKeyText(track, f("Kyori"));
  if (track == "12" || track == "18") r.course += "外"_sj;
  else if (track == "10") r.course += "直"_sj;
  r.going = GoingText(Copy(r.course, 1, 2) == "ダ"_sj ? f("DirtBabaCD") : f("SibaBabaCD"));
  return r;
}

// Every stored RA line of the store (DataDir), files in name order, lines in file order.
inline std::vector<StoredRace> StoredRaces() {
  std::vector<std::string> files;
  ListFiles(DataDir + "RA/", files, "*.*", true);  // the mask picks the subfolders entered too
  std::vector<StoredRace> races;
  for (const std::string& path : files) {
    if (!path.ends_with(".dat")) continue;
    const auto content = ReadFileIfExists(path);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, RaLayout().line_length))
      races.push_back(FromRaceLine(line));
  }
  return races;
}

}  // namespace kelto::test
