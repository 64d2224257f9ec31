/*
 * Turns one runner line of a horse into a StoredRun, so that later looks at the run need neither
 * the line nor its layout. ReadRunLine cuts and trims the fields through places looked up in the
 * layout once, fills a missing course from the race line, builds the course key and copies the
 * texts into the run. The numbers come last, since the day number is read back from the placed
 * texts. The small readers of surfaces and dates serve it, and today's date goes through a memory
 * of one date per thread.
 */
#include "figures/past_run_line.h"

#include <algorithm>

#include "figures/evaluation_rules.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"

namespace kelto::pastrun {

using namespace kelto::literals;
using evalx::InRange;

namespace {

// The place of `member` among the texts of a run: the fields, then the derived texts.
constexpr std::size_t TextIndex(std::string_view RunLine::*member) {
  // Runs at compile time for the index constants of ReadRunLine; a member in neither table gives
  // kRunTextCount, one past the last valid index.
  for (std::size_t i = 0; i < kRunFieldCount; ++i)
    if (kRunFields[i].member == member) return i;
  for (std::size_t i = kRunFieldCount; i < kRunTextCount; ++i)
    if (kDerivedTexts[i - kRunFieldCount] == member) return i;
  return kRunTextCount;
}

// The order StoredRun::ViewInto names the texts in: the fields, then the derived texts, as they are placed.
constexpr std::string_view RunLine::*kViewOrder[] = {
    &RunLine::data_kubun, &RunLine::ijyo_cd,       &RunLine::year,         &RunLine::month_day,
    &RunLine::jyo_cd,     &RunLine::race_num,      &RunLine::sex_cd,       &RunLine::futan,
    &RunLine::kakutei_jyuni, &RunLine::nyusen_jyuni, &RunLine::time,       &RunLine::haron_l3,
    &RunLine::time_diff,  &RunLine::ba_taijyu,     &RunLine::jyuni2c,      &RunLine::jyuni3c,
    &RunLine::jyuni4c,    &RunLine::kyori,         &RunLine::track_cd,     &RunLine::kyakusitu,
    &RunLine::ryakusyo6,  &RunLine::syubetu_cd,    &RunLine::kigo_cd,      &RunLine::jyoken_cd5,
    &RunLine::grade_cd,   &RunLine::course_key};
constexpr bool ViewOrderIsPlaceOrder() {
  // ViewInto takes the texts by position alone, so two fields swapped in one place only would hand
  // each member the other's text without an error. The table above repeats ViewInto's order by
  // hand: change kRunFields, this table and ViewInto together.
  if (sizeof(kViewOrder) / sizeof(kViewOrder[0]) != kRunTextCount) return false;
  for (std::size_t i = 0; i < kRunTextCount; ++i) {
    const auto placed = i < kRunFieldCount ? kRunFields[i].member : kDerivedTexts[i - kRunFieldCount];
    if (kViewOrder[i] != placed) return false;
  }
  return true;
}
static_assert(ViewOrderIsPlaceOrder(), "ViewInto names the texts in the order they are placed");

}  // namespace

RunFieldPlace RunFieldPlace::Of(std::string_view name) {
  const FieldSpec* spec = SeLayout().Find(name);
  if (!spec || spec->count < 1 || spec->length <= 0) return {};
  // The layout counts bytes from 1 and the place from 0: a field at start 12 of length 4 covers
  // offsets 11 to 14.
  return {spec->start < 1 ? 0 : static_cast<std::size_t>(spec->start) - 1, static_cast<std::size_t>(spec->length)};
}

Surface SurfaceOf(std::string_view surface) {
  if (surface == "芝"_sjv) return Surface::kTurf;
  if (surface == "ダ"_sjv) return Surface::kDirt;
  if (surface == "障"_sjv) return Surface::kJump;
  return Surface::kOther;
}

std::optional<std::int64_t> DayNumber(std::string_view ymd) {
  // The width is checked first because EightDigitsAt gets only a pointer and reads eight bytes
  // from it. 20240229 then splits into 2024, 2 and 29.
  if (ymd.size() != 8) return std::nullopt;
  const std::optional<std::uint32_t> digits = EightDigitsAt(ymd.data());
  if (!digits) return std::nullopt;
  const int year = static_cast<int>(*digits / 10000);
  const int month = static_cast<int>(*digits / 100 % 100), day = static_cast<int>(*digits % 100);
  if (!IsValidDate(year, month, day)) return std::nullopt;
  return DaysFromCivil(year, month, day);
}

std::optional<std::int64_t> TodayDayNumber(std::string_view ymd) {
  struct Last {
    std::string date;
    std::optional<std::int64_t> day;
    bool read = false;
  };
  thread_local Last last;
  // A date that did not read is remembered too, as nullopt, so it is not parsed again for each
  // horse.
  if (!last.read || last.date != ymd) {
    last.date.assign(ymd);
    last.day = DayNumber(ymd);
    last.read = true;
  }
  return last.day;
}

void ReadRunLine(std::string_view line, StoredRun& stored) {
  static const std::array<RunFieldPlace, kRunFieldCount> places = [] {
    std::array<RunFieldPlace, kRunFieldCount> found{};
    for (std::size_t i = 0; i < kRunFieldCount; ++i) found[i] = RunFieldPlace::Of(kRunFields[i].name);
    return found;
  }();
  static constexpr std::size_t kDataKubun = TextIndex(&RunLine::data_kubun), kIjyoCd = TextIndex(&RunLine::ijyo_cd),
                               kYear = TextIndex(&RunLine::year), kMonthDay = TextIndex(&RunLine::month_day),
                               kJyoCd = TextIndex(&RunLine::jyo_cd), kRaceNum = TextIndex(&RunLine::race_num),
                               kKakuteiJyuni = TextIndex(&RunLine::kakutei_jyuni), kTime = TextIndex(&RunLine::time),
                               kHaronL3 = TextIndex(&RunLine::haron_l3), kBaTaijyu = TextIndex(&RunLine::ba_taijyu),
                               kJyuni2c = TextIndex(&RunLine::jyuni2c), kJyuni3c = TextIndex(&RunLine::jyuni3c),
                               kJyuni4c = TextIndex(&RunLine::jyuni4c), kKyori = TextIndex(&RunLine::kyori),
                               kTrackCd = TextIndex(&RunLine::track_cd), kKyakusitu = TextIndex(&RunLine::kyakusitu),
                               kJyokenCd5 = TextIndex(&RunLine::jyoken_cd5), kGradeCd = TextIndex(&RunLine::grade_cd),
                               kCourseKey = TextIndex(&RunLine::course_key);
  static_assert(kDataKubun == 0 && kCourseKey == kRunFieldCount && kYear == kYearText && kMonthDay == kMonthDayText);
  // Where the last of the fields ends: a line as long holds each of them whole.
  static const std::size_t fields_end = [] {
    std::size_t end = 0;
    for (const RunFieldPlace& place : places) end = std::max(end, place.start + place.length);
    return end;
  }();
  // The fields trimmed, placed in the run as they are read while they fit (as a usual line's do).
  std::array<std::string_view, kRunTextCount> texts;
  std::size_t at = 0;
  // A run that already has `more` is read from there, so nothing may go in place. After the first
  // text that does not fit, no further one is tried and PlaceAll starts again from the first.
  bool in_place = !stored.more;
  if (line.size() >= fields_end) {
    // The usual line: each field is there whole (one of no length reads as empty, as TrimmedField's).
    for (std::size_t i = 0; i < kRunFieldCount; ++i) {
      std::string_view s(line.data() + places[i].start, places[i].length);
      if (!s.empty()) {
        // The full-width space is the bytes 81 40, hence the two byte tests. Another character
        // that shares one of these bytes only costs the call.
        const char first = s.front(), last = s.back();
        if (first == ' ' || first == '\x81' || last == ' ' || last == '\x40') s = TrimSpacesView(s);
      }
      texts[i] = s;
      if (in_place) in_place = stored.PlaceInline(i, s, at);
    }
  } else {
    for (std::size_t i = 0; i < kRunFieldCount; ++i) {
      // On a shorter line a field may be cut off or lie wholly past the end; TrimmedField bounds
      // it and gives what is there, or an empty text.
      texts[i] = TrimmedField(line, places[i]);
      if (in_place) in_place = stored.PlaceInline(i, texts[i], at);
    }
  }

  // A runner stored before its race has no race summary; the race line has the course.
  std::string ra_kyori, ra_track_cd;
  // One empty text is enough to replace both, so distance and track come from the same record. The
  // two strings are declared outside this block because `texts` views them until the texts are
  // placed.
  if (texts[kKyori].empty() || texts[kTrackCd].empty()) {
    const std::string ra = FindRARecord(texts[kYear], texts[kMonthDay], texts[kJyoCd], texts[kRaceNum]);
    ra_kyori = TrimSpaces(GetRAField(ra, "Kyori"));
    ra_track_cd = TrimSpaces(GetRAField(ra, "TrackCD"));
    texts[kKyori] = ra_kyori;
    texts[kTrackCd] = ra_track_cd;
    in_place = false;  // placed again below, with the race line's
  }

  // CourseKeyText(TrackCD, Kyori), made in place when it is short (as a usual line's is).
  char key_bytes[32];
  std::string long_key;
  std::string_view course_key;
  const std::string_view key_surface = CourseSurfaceText(texts[kTrackCd]);
  // Two parts of at most 16 bytes fill the 32-byte buffer at most. 芝 and 1600 make a key of six
  // bytes.
  if (key_surface.size() <= 16 && texts[kKyori].size() <= 16) {
    CopyShort(key_bytes, key_surface.data(), key_surface.size());
    CopyShort(key_bytes + key_surface.size(), texts[kKyori].data(), texts[kKyori].size());
    course_key = std::string_view(key_bytes, key_surface.size() + texts[kKyori].size());
  } else {
    // `long_key` owns the bytes that `course_key` views down to the end of the function.
    long_key = CourseKeyText(texts[kTrackCd], texts[kKyori]);
    course_key = long_key;
  }
  texts[kCourseKey] = course_key;
  // Up to here `texts` views the line, the race line's strings and the key buffer; placing copies
  // the bytes, so the run outlives all of them.
  if (!in_place || !stored.PlaceInline(kCourseKey, course_key, at)) stored.PlaceAll(texts);

  RunNumbers& n = stored.numbers;
  // Cleared first because the corner totals are added to and the speed is set only under a
  // condition; a run read into twice would otherwise keep old values.
  n = RunNumbers();
  n.day = DayNumber(stored.Date());
  n.course = FieldNumber(texts[kJyoCd], 0);
  n.jra = InRange(n.course, 1, 10);
  n.distance = FieldNumber(texts[kKyori], 0);
  n.class_number = FieldNumber(texts[kJyokenCd5], 0);
  n.place = FieldNumber(texts[kKakuteiJyuni], 0);
  n.time_tenths = TimeToTenths(texts[kTime]);
  n.l3f = FieldNumber(texts[kHaronL3], 0);
  // Without a time or a distance the speed stays 0, which also avoids dividing by zero. 1600 m in
  // 960 tenths of a second gives 6000, in hundredths of a km/h.
  if (n.time_tenths >= 1 && n.distance >= 1)
    n.speed = RoundOff(static_cast<long double>(n.distance) / static_cast<long double>(n.time_tenths) * 3600.0L);
  n.body_weight = FieldNumber(texts[kBaTaijyu], 0);
  n.style = FieldNumber(texts[kKyakusitu], 0);
  for (std::size_t corner : {kJyuni2c, kJyuni3c, kJyuni4c}) {
    const int value = FieldNumber(texts[corner], 0);
    // A corner without a position counts in neither total, so an average is not pulled down:
    // positions 3, 0 and 5 give a sum of 8 over 2 corners.
    if (value > 0) {
      n.corner_sum += value;
      ++n.corner_count;
    }
  }
  n.graded = IsGradedCode(texts[kGradeCd]);
  // The same two bytes that ViewInto gives as the surface, so kind and text agree.
  n.surface_kind = SurfaceOf(CopyView(course_key, 1, 2));
  n.outcome = OutcomeOf(texts[kIjyoCd]);
}

}  // namespace kelto::pastrun
