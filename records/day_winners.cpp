/*
 * Picks the winning lines out of a day file once and then answers lookups by comparing joined
 * keys. Load has to run before Find, and Find knows only the day and course loaded last.
 */
#include "records/day_winners.h"

#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

struct KeySpecs {
  const FieldSpec* fields[5];  // Year, MonthDay, JyoCD, RaceNum, KakuteiJyuni
  // The field names are looked up once per run. The order matters: keys are joined in it, and
  // index 4 must stay the place.
  static const KeySpecs& Get() {
    static const KeySpecs specs = [] {
      const KindLayout& l = SeLayout();
      return KeySpecs{{l.Find("Year"), l.Find("MonthDay"), l.Find("JyoCD"), l.Find("RaceNum"), l.Find("KakuteiJyuni")}};
    }();
    return specs;
  }
};

}  // namespace

void DayWinners::Load(std::string_view year, std::string_view month_day, std::string_view jyo_cd) {
  if (loaded_ && year == year_ && month_day == month_day_ && jyo_cd == jyo_cd_) return;
  // Stays false until the end, so a read that throws is tried again by the next Load. The winners
  // go first because their views point into the buffer about to be refilled.
  loaded_ = false;
  winners_.clear();
  year_ = year;
  month_day_ = month_day;
  jyo_cd_ = jyo_cd;
  const std::string path = SeFilePath(year, month_day, jyo_cd);
  if (!path.empty() && ReadFileOnceInto(path, content_)) {
    const KeySpecs& k = KeySpecs::Get();
    std::string joined;
    for (std::string_view line : SplitStoredLines(content_.view(), SeLayout().line_length)) {
      // A place stored in two bytes other than "01" ends no joined key in "01": most lines stop here.
      const std::string_view place = FieldView(line, *k.fields[4]);
      // Places with a blank byte go on to the full test: race "10" with place "1 " joins to
      // "...101", which also ends in "01".
      if (place.size() == 2 && place != "01" && static_cast<unsigned char>(place[0]) > 0x20 &&
          static_cast<unsigned char>(place[1]) > 0x20)
        continue;
      joined.clear();
      for (const FieldSpec* field : k.fields) joined += TrimView(FieldView(line, *field));
      if (!joined.ends_with("01")) continue;
      // In a dead heat the second line joins to the same key and is dropped.
      bool known = false;
      for (const auto& [key, first] : winners_) known = known || key == joined;
      if (!known) winners_.emplace_back(joined, line);
    }
  } else {
    content_.clear();
  }
  // Also set when there was no file, so an empty day is not looked up again.
  loaded_ = true;
}

std::string_view DayWinners::Find(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                  std::string_view race_num) const {
  // Race 11 at course 06 on 5 March 2023 gives "20230305061101".
  std::string key;
  for (std::string_view piece : {year, month_day, jyo_cd, race_num, std::string_view("01")}) key += piece;
  for (const auto& [joined, line] : winners_)
    if (joined == key) return line;
  return {};
}

}  // namespace kelto
