/*
 * Decides how a window's video buttons stand after the viewer setting has changed. The caption is
 * sorted into a window kind first, and the kind decides which buttons can come on at all. For race
 * cards and race results the header labels are then turned into a race key, and the data control
 * is asked about videos under that key. Nothing is kept between calls, so the result depends on
 * the arguments and the data control's answers alone.
 */
#include "acquire/video_settings.h"

#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

VideoWindowKind VideoWindowKindOf(std::string_view caption) {
  if (ContainsOnCharBoundary(caption, "出馬表"_sjv)) return VideoWindowKind::kRaceCard;
  if (ContainsOnCharBoundary(caption, "レース結果"_sjv)) return VideoWindowKind::kRaceResult;
  if (ContainsOnCharBoundary(caption, "競走馬データ"_sjv)) return VideoWindowKind::kHorse;
  if (ContainsOnCharBoundary(caption, "調教映像一覧"_sjv)) return VideoWindowKind::kTrainingVideoList;
  return VideoWindowKind::kOther;
}

std::string RaceKeyFromLabels(std::string_view date_label, std::string_view race_label,
                              std::string_view start_time_label, std::string* race_num) {
  std::string course = Copy(race_label, 1, 4);
  // Only the full-width "--：--" triggers the swap, since the comparison is exact. With it, a label
  // starting 札幌 is looked up as 札チ, and CourseNameToCode gets that name instead.
  if (start_time_label == "--：--"_sjv) {
    if (course == "札幌"_sjv) course = "札チ"_sj;
    else if (course == "函館"_sjv) course = "函チ"_sj;
    else if (course == "新潟"_sjv) course = "新チ"_sj;
    else if (course == "中京"_sjv) course = "中チ"_sj;
  }
  const std::string num = TrimSpaces(Copy(race_label, 5, 2));
  if (race_num) *race_num = num;
  // A date label starting "20240106" contributes "2024" and "0106"; whatever follows the eighth
  // byte is ignored.
  return Copy(date_label, 1, 4) + Copy(date_label, 5, 4) + CourseNameToCode(course) + num;
}

VideoButtonStates VideoButtonsAfterSettingsChange(VideoWindowKind kind, std::string_view date_label,
                                                  std::string_view race_label, std::string_view start_time_label,
                                                  bool video_enabled, int jvlink_version, JVLink& jvlink) {
  VideoButtonStates states;
  switch (kind) {
    case VideoWindowKind::kOther: return states;
    case VideoWindowKind::kHorse:
    case VideoWindowKind::kTrainingVideoList:
      states.training_video = video_enabled;
      return states;
    case VideoWindowKind::kRaceCard:
    case VideoWindowKind::kRaceResult: break;
  }
  if (!video_enabled) return states;
  const bool card = kind == VideoWindowKind::kRaceCard;
  // Set before the race number is looked at, so a card without a usable number still gets this
  // button.
  if (card) states.training_video = jvlink_version >= 430;
  std::string race_num;
  const std::string key = RaceKeyFromLabels(date_label, race_label, start_time_label, &race_num);
  // Text that is not a number counts as 0 and ends here too.
  if (StrToIntDef(race_num, 0) < 1) return states;
  states.race_video = jvlink.HasRaceVideo(key) > 0;
  if (card && jvlink_version >= 430) states.paddock_video = jvlink.HasVideoOfKind(JVLink::kVideoPaddock, key) > 0;
  return states;
}

}  // namespace kelto
