/*
 * Works out which race and paddock video buttons should be enabled, on plain copies of the
 * windows' labels and button states. Each window's caption picks its kind, its labels give the
 * race key, and the data control is asked only where a disabled button might come on. The results
 * are written back into the same structs, and the caller carries them over to the real buttons.
 */
#include "app/race_video_poll.h"

#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

VideoPollKind VideoPollKindOf(std::string_view caption) {
  if (ContainsOnCharBoundary(caption, "出馬表"_sjv)) return VideoPollKind::kRaceCard;
  if (ContainsOnCharBoundary(caption, "レース結果"_sjv)) return VideoPollKind::kRaceResult;
  return VideoPollKind::kSkip;
}

std::string VideoPollRaceKey(const VideoPollWindow& window, std::string* race_num) {
  const std::string year = Copy(window.lbl_Date, 1, 4);
  const std::string month_day = Copy(window.lbl_Date, 5, 4);
  std::string course = Copy(window.lbl_RaceNum, 1, 4);
  if (window.lbl_h_time == "--：--"_sjv) {
    if (course == "札幌"_sjv) course = "札チ"_sj;
    else if (course == "函館"_sjv) course = "函チ"_sj;
    else if (course == "新潟"_sjv) course = "新チ"_sj;
    else if (course == "中京"_sjv) course = "中チ"_sj;
  }
  const std::string num = TrimSpaces(Copy(window.lbl_RaceNum, 5, 2));
  if (race_num) *race_num = num;
  return year + month_day + CourseNameToCode(course) + num;
}

void PollRaceVideoAvailability(std::vector<VideoPollWindow*>& windows, JVLink& jvlink, int jvlink_version) {
  for (VideoPollWindow* w : windows) {
    // Null entries are allowed and passed over.
    if (!w) continue;
    const VideoPollKind kind = VideoPollKindOf(w->caption);
    if (kind == VideoPollKind::kSkip) continue;
    const bool card = kind == VideoPollKind::kRaceCard;

    std::string race_num;
    const std::string key = VideoPollRaceKey(*w, &race_num);
    // Blank or non-numeric text becomes 0 and lands here as well, so the data control never gets a
    // key without a race number.
    if (StrToIntDef(race_num, 0) <= 0) {
      w->btnVtr_enabled = false;
      if (card) w->btnPdk_enabled = false;
      continue;
    }
    // The enabled flag is tested first, which spares the data control call. Zero or a negative
    // result leaves the button disabled until a later poll asks again.
    if (!w->btnVtr_enabled && jvlink.HasRaceVideo(key) > 0) w->btnVtr_enabled = true;
    if (!card) continue;
    if (jvlink_version < 430) {
      // Also switches off a paddock button that was enabled before.
      w->btnPdk_enabled = false;
    } else if (!w->btnPdk_enabled && jvlink.HasVideoOfKind(JVLink::kVideoPaddock, key) > 0) {
      w->btnPdk_enabled = true;
    }
  }
}

}  // namespace kelto
