#pragma once
// The record summary of a horse window (TfrUmaRes): for thirteen categories of past runs the number of
// wins, seconds, thirds and other finishes, and the small helpers the horse window shares with it (the
// breeder's name, whether a horse of a pedigree is in the store). The horse window resets the counters,
// counts each past run it lists and then writes the summary; records/ui/horse_record_summary_panel.h shows
// it. Every text is CP932.
#include <array>
#include <string>
#include <string_view>

namespace kelto {

// Categories, in label order: overall, JRA, JRA turf (all, right-handed, left-handed, heavy going), JRA dirt
// (all, right, left, heavy), today's course and surface, today's surface and distance, today's course,
// surface and distance.
inline constexpr int kRecordCategories = 13;
enum RecordCategory {
  kRecOverall = 0, kRecJra, kRecTurf, kRecTurfRight, kRecTurfLeft, kRecTurfHeavy,
  kRecDirt, kRecDirtRight, kRecDirtLeft, kRecDirtHeavy, kRecTodayCourse, kRecTodayDistance, kRecTodayCourseDistance,
};
// counts[category][bin]: bins are 1st, 2nd, 3rd, 4th or worse.
using RecordCounterTable = std::array<std::array<int, 4>, kRecordCategories>;
// Shared by every horse window; filled while one window lists its past runs.
extern RecordCounterTable RecordCounters;

// Every counter 0.
void ResetRecordCounters();
// Counts one past run. All arguments are texts: the run's JyoCD, TrackCD, course key (CourseKeyText), going
// text (GoingText) and KakuteiJyuni, and today's JyoCD and course key (both empty when the window was not
// opened from a race card: the three "today" categories never count then). A finish that is 0 or no
// number is not counted at all.
void CountRecord(std::string_view run_jyo_cd, std::string_view run_track_cd, std::string_view run_course_key,
                 std::string_view run_going, std::string_view finish, std::string_view today_jyo_cd,
                 std::string_view today_course_key);

// The texts of the summary labels.
struct RecordSummaryTexts {
  // lbl_ChaSogo, lbl_ChaChuo, lbl_SibaSogo, lbl_SibaRight, lbl_SibaLeft, lbl_SibaOmo, lbl_DartSogo,
  // lbl_DartRight, lbl_DartLeft, lbl_DartOmo, lbl_CrsChaku, lbl_SameChaku, lbl_DstChaku.
  std::array<std::string, kRecordCategories> counts;
  // Captions of the three "today" categories; shown with their brackets only when today_shown.
  std::string lbl_RaceCrs, lbl_SameDist, lbl_RaceDst;
  bool today_shown = false;
};
// The summary of the counters: each category " 3- 1- 0-12" (a count above 99 kept whole); with a row count
// below 1 the ten main labels read "**-**-**-**". course_name is today's two-character course name (empty
// without a race card), today_course_key its course key; the "today" categories are shown for a JRA race
// other than a steeplechase and for a local race.
RecordSummaryTexts ShowRecordSummary(int row_count, std::string_view course_name, std::string_view today_course_key);

// The breeder's name (TrimSpaces of BreederName) of the first BR line whose code equals breeder_code; ""
// when the file or the line is missing.
std::string LookupBreederName(std::string_view breeder_code);
// True when the horse has a stored UM line (its pedigree label is then drawn navy and bold).
bool IsStoredHorse(std::string_view ketto_num);

}  // namespace kelto
