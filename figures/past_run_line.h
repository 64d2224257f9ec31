#pragma once
// The run line: one stored runner line of a horse as the past-run analysis reads it. ReadRunLine takes the
// fields the analysis needs (each trimmed) and the values derived from them once, whatever today's race, into
// a StoredRun: its texts side by side in a few hundred bytes and its numbers. A walk views a StoredRun as a
// RunLine (StoredRun::ViewInto) each time it looks at the run.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "figures/copy_short.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto::pastrun {

// Where a field lies in a runner line: FieldView's place of it, looked up in the layout once.
struct RunFieldPlace {
  std::size_t start = 0;   // from 0
  std::size_t length = 0;  // 0: the layout has no such field, which reads as empty

  // The place of the runner-line field `name`; of no length when the layout has no such field.
  static RunFieldPlace Of(std::string_view name);
};

// TrimSpacesView(s): a text with nothing to trim at either end (the usual one) is taken as it is, without a call.
inline std::string_view TrimmedText(std::string_view s) {
  if (s.empty()) return s;
  const char first = s.front(), last = s.back();
  if (first != ' ' && first != '\x81' && last != ' ' && last != '\x40') return s;
  return TrimSpacesView(s);
}

// TrimSpacesView(FieldView(line, field)) of the field at `at`: a field with nothing to trim at either end (the
// usual one) is taken as it is, without a call.
inline std::string_view TrimmedField(std::string_view line, const RunFieldPlace& at) {
  if (at.start >= line.size() || at.length == 0) return {};
  return TrimmedText(line.substr(at.start, at.length));
}

// Whether a GradeCD is one of the graded races' "A" to "D".
inline bool IsGradedCode(std::string_view grade_cd) {
  return grade_cd == "A" || grade_cd == "B" || grade_cd == "C" || grade_cd == "D";
}

// A course's surface as the first two bytes of its course key give it.
enum class Surface : std::uint8_t { kTurf, kDirt, kJump, kOther };

// The kind of a surface text: 芝, ダ or 障; kOther for any other text.
Surface SurfaceOf(std::string_view surface);

// Whether two surfaces are the same text, by their kinds where they have one.
inline bool SameSurface(Surface a, std::string_view a_text, Surface b, std::string_view b_text) {
  if (a != Surface::kOther || b != Surface::kOther) return a == b;
  return a_text == b_text;
}

// IJyoCD as the outcome of a run: finished, or scratched "1", excluded "2"/"3", did not finish "4".
enum class Outcome : std::uint8_t { kFinished, kScratched, kExcluded, kDidNotFinish };

inline Outcome OutcomeOf(std::string_view ijyo_cd) {
  if (ijyo_cd == "1") return Outcome::kScratched;
  if (ijyo_cd == "2" || ijyo_cd == "3") return Outcome::kExcluded;
  if (ijyo_cd == "4") return Outcome::kDidNotFinish;
  return Outcome::kFinished;
}

// The numbers read from a stored runner line of the horse.
struct RunNumbers {
  std::optional<std::int64_t> day;  // the day number of the date (DayNumber)
  int course = 0;          // JyoCD as a number (0 for an overseas code)
  bool jra = false;        // course 1-10
  int distance = 0, class_number = 0, place = 0, time_tenths = 0, l3f = 0, speed = 0;
  int body_weight = 0;                 // BaTaijyu (0 when not a number)
  int style = 0;                       // KyakusituKubun (0 when not a number)
  int corner_sum = 0, corner_count = 0;  // the corner positions above 0
  bool graded = false;                 // GradeCD "A" to "D"
  Surface surface_kind = Surface::kOther;
  Outcome outcome = Outcome::kFinished;
};

// One stored runner line of the horse, every field trimmed, with the values derived from it: views into
// the texts of a StoredRun (below), made for each look at the run.
struct RunLine : RunNumbers {
  std::string_view data_kubun, ijyo_cd, year, month_day, jyo_cd, race_num, sex_cd, futan, kakutei_jyuni,
      nyusen_jyuni, time, haron_l3, time_diff, ba_taijyu, jyuni2c, jyuni3c, jyuni4c, kyori, track_cd,
      kyakusitu, ryakusyo6, syubetu_cd, kigo_cd, jyoken_cd5, grade_cd;
  std::string_view date;        // Year + MonthDay
  std::string_view course_key;  // CourseKeyText(TrackCD, Kyori)
  std::string_view surface;     // first 2 bytes of the course key
};

// The runner-line fields a RunLine holds, looked up in the layout once.
struct RunField {
  std::string_view RunLine::*member;
  std::string_view name;
};
// The texts of a RunLine besides the fields of the line.
// (The date and the surface are not kept: the date is the year and month-day side by side, the surface the
// start of the course key.)
inline constexpr std::string_view RunLine::*kDerivedTexts[] = {&RunLine::course_key};
inline constexpr RunField kRunFields[] = {
    {&RunLine::data_kubun, "DataKubun"},     {&RunLine::ijyo_cd, "IJyoCD"},
    {&RunLine::year, "Year"},                {&RunLine::month_day, "MonthDay"},
    {&RunLine::jyo_cd, "JyoCD"},             {&RunLine::race_num, "RaceNum"},
    {&RunLine::sex_cd, "SexCD"},             {&RunLine::futan, "Futan"},
    {&RunLine::kakutei_jyuni, "KakuteiJyuni"}, {&RunLine::nyusen_jyuni, "NyusenJyuni"},
    {&RunLine::time, "Time"},                {&RunLine::haron_l3, "HaronTimeL3"},
    {&RunLine::time_diff, "TimeDiff"},       {&RunLine::ba_taijyu, "BaTaijyu"},
    {&RunLine::jyuni2c, "Jyuni2c"},          {&RunLine::jyuni3c, "Jyuni3c"},
    {&RunLine::jyuni4c, "Jyuni4c"},          {&RunLine::kyori, "Kyori"},
    {&RunLine::track_cd, "TrackCD"},         {&RunLine::kyakusitu, "KyakusituKubun"},
    {&RunLine::ryakusyo6, "Ryakusyo6"},      {&RunLine::syubetu_cd, "SyubetuCD"},
    {&RunLine::kigo_cd, "KigoCD"},           {&RunLine::jyoken_cd5, "JyokenCD5"},
    {&RunLine::grade_cd, "GradeCD"}};
inline constexpr std::size_t kRunFieldCount = sizeof(kRunFields) / sizeof(kRunFields[0]);
inline constexpr std::size_t kRunTextCount = kRunFieldCount + sizeof(kDerivedTexts) / sizeof(kDerivedTexts[0]);
inline constexpr std::size_t kYearText = 2, kMonthDayText = 3;
static_assert(kRunFields[kYearText].member == &RunLine::year && kRunFields[kMonthDayText].member == &RunLine::month_day);

// A RunLine as a past run keeps it: its texts one after another in one string, placed by offset and length,
// and its numbers. A few hundred bytes, whatever the line's length.
struct StoredRun {
  // The texts in place when they fit (as a usual line's do), else in `more`.
  static constexpr std::size_t kInline = 112;
  std::array<char, kInline> inline_text;
  std::unique_ptr<std::string> more;
  std::array<std::uint16_t, kRunTextCount> ends{};  // where each text ends; the next one starts there
  RunNumbers numbers;

  // Room for texts of `length` bytes in all.
  void Reserve(std::size_t length) {
    if (length > kInline) {
      more = std::make_unique<std::string>();
      more->reserve(length);
    }
  }
  std::size_t Length(std::size_t count) const { return count == 0 ? 0 : ends[count - 1]; }
  // The line's texts placed one after another, in order (a text that would not fit the offsets reads as
  // empty).
  void Place(std::size_t i, std::string_view value) {
    const std::size_t at = Length(i);
    ends[i] = static_cast<std::uint16_t>(at);
    if (at + value.size() > (more ? std::size_t{UINT16_MAX} : kInline)) return;
    if (more) more->append(value);
    else std::memcpy(inline_text.data() + at, value.data(), value.size());
    ends[i] = static_cast<std::uint16_t>(at + value.size());
  }
  // Every text of a run (`texts`, in the order they are placed) placed, in order: in place while they fit
  // (as a usual line's do), else with room made for all of them.
  void PlaceAll(const std::array<std::string_view, kRunTextCount>& texts) {
    std::size_t at = 0;
    bool fits = !more;
    for (std::size_t i = 0; fits && i < kRunTextCount; ++i) fits = PlaceInline(i, texts[i], at);
    if (fits) return;
    std::size_t length = 0;
    for (std::string_view text : texts) length += text.size();
    Reserve(length);
    for (std::size_t i = 0; i < kRunTextCount; ++i) Place(i, texts[i]);
  }
  // Places text `i` in place at `at` (where the texts before it end) and moves `at` past it; false (and
  // nothing placed) when it does not fit.
  bool PlaceInline(std::size_t i, std::string_view value, std::size_t& at) {
    if (at + value.size() > kInline) return false;
    CopyShort(inline_text.data() + at, value.data(), value.size());
    at += value.size();
    ends[i] = static_cast<std::uint16_t>(at);
    return true;
  }
  // Year + MonthDay: placed side by side, they are one text.
  std::string_view Date() const {
    const char* data = more ? more->data() : inline_text.data();
    const std::size_t from = Length(kYearText);
    return {data + from, ends[kMonthDayText] - from};
  }

  // Every member of `r` set to the run's (a walk keeps one RunLine for all its runs rather than clearing
  // a new one for each).
  void ViewInto(RunLine& r) const {
    static_cast<RunNumbers&>(r) = numbers;
    // Each text starts where the one before ends. Every walk views its runs, so the members are named one
    // by one (in the order of kViewOrder) rather than reached through the table's member pointers.
    const char* const data = more ? more->data() : inline_text.data();
    std::size_t i = 0, from = 0;
    const auto next = [&] {
      const std::size_t to = ends[i++];
      const std::string_view text(data + from, to - from);
      from = to;
      return text;
    };
    r.data_kubun = next();
    r.ijyo_cd = next();
    r.year = next();
    r.month_day = next();
    r.jyo_cd = next();
    r.race_num = next();
    r.sex_cd = next();
    r.futan = next();
    r.kakutei_jyuni = next();
    r.nyusen_jyuni = next();
    r.time = next();
    r.haron_l3 = next();
    r.time_diff = next();
    r.ba_taijyu = next();
    r.jyuni2c = next();
    r.jyuni3c = next();
    r.jyuni4c = next();
    r.kyori = next();
    r.track_cd = next();
    r.kyakusitu = next();
    r.ryakusyo6 = next();
    r.syubetu_cd = next();
    r.kigo_cd = next();
    r.jyoken_cd5 = next();
    r.grade_cd = next();
    r.course_key = next();
    // Year and MonthDay side by side are the date; the course key starts with the surface.
    r.date = Date();
    r.surface = CopyView(r.course_key, 1, 2);
  }
};

// A date's day number for DaysBetween, read once; nullopt for a date DaysBetween would not read (ParseYmd:
// eight digits of a valid date).
std::optional<std::int64_t> DayNumber(std::string_view ymd);

// DayNumber of today's date: the walks of a race's horses share it, so the thread keeps the last one read.
std::optional<std::int64_t> TodayDayNumber(std::string_view ymd);

// DaysBetween over day numbers: 0 when either date did not read.
inline int DaysFrom(const std::optional<std::int64_t>& from, const std::optional<std::int64_t>& to) {
  return from && to ? static_cast<int>(*to - *from) : 0;
}

// The texts "消" (scratched), "除" (excluded) and "止" (did not finish) of an abnormal outcome; "" otherwise.
inline std::string_view AbnormalOutcomeText(Outcome outcome) {
  using namespace kelto::literals;
  switch (outcome) {
    case Outcome::kScratched: return "消"_sjv;
    case Outcome::kExcluded: return "除"_sjv;
    case Outcome::kDidNotFinish: return "止"_sjv;
    case Outcome::kFinished: break;
  }
  return {};
}

// Reads `line` into `stored`. A line without the course (a runner stored before its race) takes it from
// the race's RA line. FileError when that file exists but cannot be read.
void ReadRunLine(std::string_view line, StoredRun& stored);

}  // namespace kelto::pastrun
