#pragma once
// The course picture of a race card ("ｺｰｽ" and the course window TfrCrsDsp), as plain logic: the course key
// the card hands over, the window's caption, and the message of a failed picture request.
//
// Course key (CourseImageKey, 16 characters): Year (4) + MonthDay (4) + JyoCD (2) + Kyori (4) + TrackCD
// (2). Every text is CP932.
#include <string>
#include <string_view>

#include "racecard/race_card.h"

namespace kelto {

// Hand-over to a new course window: the course key of the card that opens it.
extern std::string CourseImageKey;

// The course key of the race a card shows: "" unless its JyoCD is 1 to 10. Kyori and TrackCD come from the
// race's RA line, or from its TK line when `caption` holds "特別登録" (a special-registration card). A
// missing line leaves them out (the key is then 10 characters). FileError when a file exists but cannot be read.
std::string CourseImageKeyOfCard(const RaceCard& card, std::string_view caption);

// "コース図 - " + place + surface word + Kyori + "m" + suffix, for example "コース図 - 東京芝1600m"; the
// surface word is "芝", "ダート", "障害" or "----", the suffix "外" (TrackCD 12, 18), "直" (10, 29) or none.
std::string CourseWindowCaption(std::string_view course_key);

// The message of a GetCourseImageFile result other than 0.
std::string CourseImageMessage(int result);

}  // namespace kelto
