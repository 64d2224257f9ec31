/*
 * Tallies a horse's past runs by finishing place and turns the tallies into the text of the record
 * summary. The counters are one shared global table that only grows between resets, so the order
 * is ResetRecordCounters, then CountRecord per run, then ShowRecordSummary; without the reset a
 * second horse would add to the first one's figures. Two small store lookups, for a breeder's name
 * and for a horse's presence, work apart from the counters.
 */
#include "records/horse_record_summary.h"

#include <memory>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/course_codes.h"
#include "store/horse_master.h"
#include "store/owner_breeder_masters.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

RecordCounterTable RecordCounters{};

void ResetRecordCounters() {
  for (auto& category : RecordCounters) category.fill(0);
}


void CountRecord(std::string_view run_jyo_cd, std::string_view run_track_cd, std::string_view run_course_key,
                 std::string_view run_going, std::string_view finish, std::string_view today_jyo_cd,
                 std::string_view today_course_key) {
  // A finish that is blank, not a number or 0 counts nowhere, not even in the overall record.
  // Otherwise "2" goes to bin 1, and "4" or "12" both go to bin 3.
  const int place = StrToIntDef(finish, 0);
  if (place == 0) return;
  const int bin = (place >= 1 && place <= 3) ? place - 1 : 3;
  auto count = [&](RecordCategory c) { ++RecordCounters[static_cast<std::size_t>(c)][static_cast<std::size_t>(bin)]; };

  const int run_jyo = StrToIntDef(run_jyo_cd, 0);
  const int today_jyo = StrToIntDef(today_jyo_cd, 0);
  const int track = StrToIntDef(run_track_cd, 0);
  const bool heavy = run_going == "重"_sjv || run_going == "不"_sjv;
  // Without a race card there is no today's race: the three today categories never count.
  const bool has_today = !TrimSpaces(today_course_key).empty();
  const bool same_course = has_today && run_jyo_cd == today_jyo_cd;
  const bool same_key = has_today && run_course_key == today_course_key;

  count(kRecOverall);
  if (run_jyo >= 1 && run_jyo <= 10) {
    count(kRecJra);
    if (track >= 10 && track <= 22) {
      count(kRecTurf);
      // Track 10 is in the turf total but in neither direction, so left and right need not add up
      // to it.
      if (track >= 11 && track <= 16) count(kRecTurfLeft);
      else if (track >= 17) count(kRecTurfRight);
      if (heavy) count(kRecTurfHeavy);
      if (same_course && today_course_key.starts_with("芝"_sjv)) count(kRecTodayCourse);
    } else if (track >= 23 && track <= 29) {
      count(kRecDirt);
      if (track == 23 || track == 25) count(kRecDirtLeft);
      else if (track == 24 || track == 26) count(kRecDirtRight);
      if (heavy) count(kRecDirtHeavy);
      if (same_course && today_course_key.starts_with("ダ"_sjv)) count(kRecTodayCourse);
    }
    if (track >= 10 && track <= 29 && same_course && same_key) count(kRecTodayCourseDistance);
    // Needs no matching course and no track range: with today's key 芝1800, a 芝1800 run at any
    // course coded 1 to 10 counts.
    if (same_key) count(kRecTodayDistance);
  } else if (run_jyo >= 11 && run_jyo <= 99 && today_jyo >= 11 && today_jyo <= 99) {
    if (track >= 23 && track <= 29) {
      if (same_course && today_course_key.starts_with("ダ"_sjv)) count(kRecTodayCourse);
      if (same_key) count(kRecTodayDistance);
    }
    if (same_course && same_key) count(kRecTodayCourseDistance);
  } else if (run_jyo == 0 && !TrimSpaces(run_jyo_cd).empty()) {
    if (same_key) count(kRecTodayDistance);
  }
}

RecordSummaryTexts ShowRecordSummary(int row_count, std::string_view course_name, std::string_view today_course_key) {
  RecordSummaryTexts out;
  const int today = course_name.empty() ? 0 : StrToIntDef(CourseNameToCode(course_name), 0);
  for (int c = 0; c < kRecordCategories; ++c) {
    std::string& text = out.counts[static_cast<std::size_t>(c)];
    if (row_count < 1) {
      text = c < kRecTodayCourse ? "**-**-**-**" : "";
      continue;
    }
    for (int b = 0; b < 4; ++b) {
      const std::string n = IntToStr(RecordCounters[static_cast<std::size_t>(c)][static_cast<std::size_t>(b)]);
      if (b) text += '-';
      // Pads to two places so the columns line up: 3, 0, 12, 5 gives " 3- 0-12- 5".
      if (n.size() < 2) text += ' ';
      text += n;
    }
  }
  out.today_shown = (today >= 1 && today <= 10 && !today_course_key.starts_with("障"_sjv)) ||
                    (today >= 11 && today <= 99);
  if (out.today_shown) {
    out.lbl_RaceCrs = std::string(course_name) + Copy(today_course_key, 1, 2);
    out.lbl_SameDist = std::string(today_course_key);
    out.lbl_RaceDst = std::string(course_name) + Copy(today_course_key, 1, 4);
  } else {
    // Tallies may exist for a race whose today block is hidden, such as a 障 key at courses 1 to
    // 10, so their texts are blanked.
    for (int c = kRecTodayCourse; c < kRecordCategories; ++c) out.counts[static_cast<std::size_t>(c)].clear();
  }
  return out;
}

std::string LookupBreederName(std::string_view breeder_code) {
  const std::string path = BrFilePath(breeder_code);
  if (path.empty()) return "";
  const std::shared_ptr<const FileContent> content = ReadFileShared(path);
  if (!content) return "";
  for (std::string_view line : SplitStoredLines(*content, BrLayout().line_length))
    if (GetBRField(line, "BreederCode") == breeder_code) return TrimSpaces(GetBRField(line, "BreederName"));
  return "";
}

bool IsStoredHorse(std::string_view ketto_num) { return !TrimSpaces(FindUMRecord(ketto_num)).empty(); }

}  // namespace kelto
