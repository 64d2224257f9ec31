/*
 * Builds a synthetic racing world and plays it day by day. The constructor makes the calendar,
 * people, pedigrees and horses with past careers; RunDay then takes each planned race through
 * FillField, AssignRiders, RunRace and Credit. Credit writes the result back into horses and
 * people, and the next races are filled from that state, so days must be run in date order. The
 * race-day steps share race_rng_, so one draw more or less changes what follows, while the yearly
 * race program hangs on its own seeds. Horses and people refer to each other by vector index.
 */
#include "tools/source_world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "figures/std_time_tables.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The data service's special-race numbers of the G1 races by their home course, track code and distance:
// a G1 the generator runs over one of these courses takes that number, so the program's G1 record list
// knows the race. Any other G1 keeps `number`.
int G1NumberOfCourse(const std::string& jyo, const std::string& track, int kyori, int number) {
  // Course, track code and distance must all match, with the track code in the form TurfTrack and
  // DirtTrack return. For example course 05 at 2400 m is left-handed and not an outer distance, so
  // it arrives as "11" and takes number 4.
  static const struct {
    const char* jyo;
    const char* track;
    int kyori;
    int number;
  } kG1Courses[] = {
      {"05", "23", 1600, 20}, {"07", "11", 1200, 19}, {"09", "17", 2000, 45}, {"09", "18", 1600, 1},
      {"06", "17", 2000, 2},  {"08", "18", 3200, 6},  {"05", "11", 1600, 10}, {"05", "11", 2400, 4},
      {"09", "17", 2200, 9},  {"06", "18", 1200, 16}, {"08", "17", 2000, 18}, {"08", "18", 3000, 5},
      {"05", "11", 2000, 7},  {"08", "18", 2200, 11}, {"08", "18", 1600, 14}, {"07", "23", 1800, 200},
      {"06", "17", 2500, 8},
  };
  for (const auto& c : kG1Courses)
    if (jyo == c.jyo && track == c.track && kyori == c.kyori) return c.number;
  return number;
}

// ---- calendar ---------------------------------------------------------------------------------------------

// The courses of each four-week block of the year; the first is the weekend's main course.
const std::vector<std::vector<std::string>> kBlocks = {
    {"06", "08", "07"}, {"05", "08", "10"}, {"06", "09", "07"}, {"06", "09", "03"}, {"05", "08", "04"},
    {"05", "09", "02"}, {"03", "07", "02"}, {"04", "10", "01"}, {"04", "10", "01"}, {"06", "09", "07"},
    {"05", "08", "04"}, {"05", "08", "03"}, {"06", "09", "07"},
};

// Courses without jump races.
bool HasJumps(const std::string& jyo) { return jyo != "01" && jyo != "02"; }

// Needs an entry for every course where HasJumps holds, because Program reads it with at(), which
// throws for a missing key. Courses 01 and 02 may be absent since no jump race is planned there.
const std::map<std::string, std::vector<int>> kJumpDistances = {
    {"03", {2750, 3380}}, {"04", {2850, 3250}}, {"05", {3000, 3110}}, {"06", {3200, 3350}},
    {"07", {3000, 3300}}, {"08", {3170, 3930}}, {"09", {3140, 3900}}, {"10", {2860, 3390}},
};

// Decides between codes 11/12 and 17/18 on turf and between 23 and 24 on dirt. CreditHorse sorts
// runs by the same codes, so the two must change together.
bool LeftHanded(const std::string& jyo) { return jyo == "04" || jyo == "05" || jyo == "07"; }

bool OuterTurf(const std::string& jyo, int kyori) {
  static const std::map<std::string, std::set<int>> outer = {
      {"06", {1600, 2200}}, {"08", {1600, 1800, 2200, 2400}}, {"09", {1600, 1800, 2400}}, {"04", {1600, 1800}}};
  auto it = outer.find(jyo);
  return it != outer.end() && it->second.count(kyori) > 0;
}

// The 1000 m case at course 04 has to be tested first, or it would fall through to "11". Otherwise
// side and outer course decide: 08 at 1800 m gives "18", 08 at 2000 m "17", 04 at 1600 m "12".
std::string TurfTrack(const std::string& jyo, int kyori) {
  if (jyo == "04" && kyori == 1000) return "10";
  if (LeftHanded(jyo)) return OuterTurf(jyo, kyori) ? "12" : "11";
  return OuterTurf(jyo, kyori) ? "18" : "17";
}

std::string DirtTrack(const std::string& jyo) { return LeftHanded(jyo) ? "23" : "24"; }

// Closes the days from 29 December to 4 January, both included, for the weekend calendar and for
// the local races of SideRaces.
bool ExcludedDate(int month, int day) { return (month == 12 && day >= 29) || (month == 1 && day <= 4); }

// Counts from 1, so 1 January gives 1. Callers subtract 1 before dividing into weeks or blocks.
int DayOfYear(int day) {
  const DateTime d = CivilFromDays(day);
  return day - static_cast<int>(DaysFromCivil(d.year, 1, 1)) + 1;
}

// The block of a race day, taken from the Saturday of its weekend.
int BlockOf(int day) {
  // A Sunday is counted with the Saturday before it, so that a weekend isn't split between two
  // blocks. If the Saturday is day 28 of the year and the Sunday day 29, the Sunday alone would
  // give 28 / 28 = 1, but through its Saturday it gives 27 / 28 = 0.
  int sat = Weekday(day) == 0 ? day - 1 : day;
  // A Sunday on 1 January would otherwise take its block from 31 December of the old year and land
  // in the last block.
  if (CivilFromDays(sat).year != CivilFromDays(day).year) sat = day;
  // Thirteen blocks of 28 days cover 364 days. Day 365 would give 364 / 28 = 13, past the end of
  // kBlocks, so the rest of the year stays in block 12.
  return std::min(12, (DayOfYear(sat) - 1) / 28);
}

// ---- standard times ------------------------------------------------------------------------------------------

const std::vector<int> kAllDistances = {1000, 1150, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1870, 1900,
                                        2000, 2100, 2200, 2300, 2400, 2500, 2600, 3000, 3200, 3400, 3600};

// (jyo number 1-11, turf, kyori) -> tenths, read once from the standard-time tables.
const std::map<std::tuple<int, bool, int>, int>& StandardCache() {
  // Filled on first use and constant from then on. The source tables are initialised here if
  // nobody has done it, so callers need no set-up of their own.
  static const std::map<std::tuple<int, bool, int>, int> cache = [] {
    if (StandardTimeTable.empty()) InitStandardTimeTables();
    std::map<std::tuple<int, bool, int>, int> m;
    for (int c = 1; c <= 11; ++c) {
      // Number 11 stands for every course code above 10 and reads the times of course "44";
      // StandardTenths folds those codes to 11 in the same way.
      const std::string jyo = c <= 10 ? (c < 10 ? "0" + IntToStr(c) : "10") : "44";
      for (bool turf : {true, false}) {
        for (int kyori : kAllDistances) {
          const std::string key = CourseKeyText(turf ? "17" : "24", IntToStr(kyori));
          const std::string t = LookupStandardTime(jyo, key);
          // Combinations without a time are left out of the map. Their absence is what tells
          // Distances that a course does not offer a distance on that surface.
          if (t == "**") continue;
          const int tenths = TimeToTenths(t);
          if (tenths > 0) m[{c, turf, kyori}] = tenths;
        }
      }
    }
    return m;
  }();
  return cache;
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + IntToStr(v); }

double Clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

// The ability curve over a horse's age in years (peak at four and five).
double AgeCurve(double age) {
  // Straight-line interpolation between the listed points, held flat beyond both ends. At 2.75
  // years it lies halfway between -1.0 and -0.6 and returns -0.8. Both arrays need the same ten
  // entries, with the ages ascending.
  static const double xs[] = {2.0, 2.5, 3.0, 3.5, 4.0, 5.5, 6.0, 7.0, 8.0, 10.0};
  static const double ys[] = {-1.5, -1.0, -0.6, -0.2, 0.0, 0.0, -0.2, -0.6, -1.1, -2.0};
  if (age <= xs[0]) return ys[0];
  for (int i = 1; i < 10; ++i)
    if (age <= xs[i]) return ys[i - 1] + (ys[i] - ys[i - 1]) * (age - xs[i - 1]) / (xs[i] - xs[i - 1]);
  return ys[9];
}

// Gives 0 to 8, the row used in turf_band and dirt_band. The limits are inclusive: 2400 m is band
// 6, 2500 m band 7 and 3000 m band 8.
int Band9(int kyori) {
  if (kyori <= 1200) return 0;
  if (kyori <= 1400) return 1;
  if (kyori <= 1600) return 2;
  if (kyori <= 1800) return 3;
  if (kyori <= 2000) return 4;
  if (kyori <= 2200) return 5;
  if (kyori <= 2400) return 6;
  if (kyori <= 2800) return 7;
  return 8;
}

// Returns 0 for anything outside the courses 1 to 10, including codes with letters, which fail to
// parse. Callers must test for 0 before they index with the number minus 1.
int JraCourseNumber(const std::string& jyo) {
  const int n = StrToIntDef(jyo, 0);
  return n >= 1 && n <= 10 ? n : 0;
}

// Places 1 to 5 use slots 0 to 4 and everything else slot 5. That includes place 0, which Credit
// passes for a horse that started but did not finish.
int PlaceIndex(int place) { return place >= 1 && place <= 5 ? place - 1 : 5; }

// Class of a horse in the JRA: its wins, open from four on.
int ClassOf(const Horse& h) { return std::min(h.jra_wins, 4); }

// Condition codes of a class: 1 "005", 2 "010", 3 "016", 4 "999".

int CodeClass(const std::string& code) {
  // The codes 701 and 703 end in 0 as well; ConditionOf tells those two apart through its kind
  // field instead of the class.
  if (code == "005") return 1;
  if (code == "010") return 2;
  if (code == "016") return 3;
  if (code == "999") return 4;
  return 0;
}

// Rounds to the nearest multiple of 100, halves away from zero: 12345 becomes 12300 and 12350
// becomes 12400.
std::int64_t RoundHundreds(double v) { return static_cast<std::int64_t>(std::llround(v / 100.0)) * 100; }

void SetPrizes(Race& r, std::int64_t first) {
  // Shares of places 1 to 5 relative to the winner. A first prize of 56000 gives 56000, 22400,
  // 14000, 8400 and 5600.
  static const double shares[] = {1.0, 0.4, 0.25, 0.15, 0.1};
  for (int i = 0; i < 5; ++i) r.prize[i] = RoundHundreds(static_cast<double>(first) * shares[i]);
}

// Needs syubetu to be set already, since it picks which age slots receive the code. The last slot
// gets the code in every case, and it is the one that ConditionOf, Program and RunRace read. All
// five slots are rewritten, so Fallback can call this repeatedly while it tries one class after
// another.
void SetConditions(Race& r, const std::string& code) {
  r.jyoken = {"000", "000", "000", "000", code};
  if (r.syubetu == "11") r.jyoken[0] = code;
  if (r.syubetu == "12") r.jyoken[1] = code;
  if (r.syubetu == "13" || r.syubetu == "18") r.jyoken[1] = r.jyoken[2] = r.jyoken[3] = code;
  if (r.syubetu == "14" || r.syubetu == "19") r.jyoken[2] = r.jyoken[3] = code;
}

// Types other than those tested, among them 14 and 19, fall to a minimum of four years. Together
// with MaxAge this gives the age window that Eligible checks; 99 there means no upper limit.
int MinAge(const std::string& syubetu) {
  if (syubetu == "11") return 2;
  if (syubetu == "12" || syubetu == "13" || syubetu == "18") return 3;
  return 4;
}
int MaxAge(const std::string& syubetu) {
  if (syubetu == "11") return 2;
  if (syubetu == "12") return 3;
  return 99;
}

}  // namespace

// ---- dates ------------------------------------------------------------------------------------------------

int DayOf(const std::string& ymd) {
  DateTime d;
  if (!ParseYmd(ymd, d)) return 0;
  return static_cast<int>(DaysFromCivil(d.year, d.month, d.day));
}

std::string DateOf(int day) { return DateToYmd(CivilFromDays(day)); }

// Returns 0 for Sunday to 6 for Saturday. Day 0 gives 11 % 7 = 4, a Thursday. The remainder of a
// negative day lies between -6 and 0, and adding 11 keeps the sum positive, so days before 1970
// work too.
int Weekday(int day) { return ((day % 7) + 11) % 7; }  // 1970-01-01 was a Thursday

bool IsRaceDate(int day) {
  const int wd = Weekday(day);
  if (wd != 0 && wd != 6) return false;
  const DateTime d = CivilFromDays(day);
  return !ExcludedDate(d.month, d.day);
}

// Returns the anchor itself when it is a race date. Weekend days inside the year-end break are
// passed over until the next open one.
int ComingRaceDay(int anchor_day) {
  int day = anchor_day;
  while (!IsRaceDate(day)) ++day;
  return day;
}

// Covers flat turf codes only. Jump races carry 51 or 52 and answer false here, which is why
// callers that want the turf going or turf counts ask for turf() || jump().
bool Race::turf() const {
  const int t = StrToIntDef(track, 0);
  return t >= 10 && t <= 22;
}

std::string Race::key() const { return date + jyo + TwoDigits(race_num); }

// ---- construction -----------------------------------------------------------------------------------------

World::World(std::uint64_t seed, const WorldSize& size)
    : seed_(seed), rng_(seed), race_rng_(SourceRng(seed).Fork("races")), names_(SourceRng(seed).Fork("names")) {
  // The building steps depend on each other in this order: crop_ sets the number of dams and
  // horses, the calendar yields first_year_ and the coming day, people need first_year_ for their
  // ages, pedigrees count back from the coming day, and horses pick sires, dams, stables, riders,
  // owners and breeders from the lists made before.
  StandardCache();
  crop_ = size.crop;
  BuildCalendar(size);
  first_year_ = CivilFromDays(past_days_.empty() ? coming_day_.day : past_days_.front().day).year;
  BuildPeople();
  BuildBreeding();
  BuildHorses();
  // Last day already covered by side races. RunDay continues from the day after it, so with past
  // days the first call finds an empty span; without any, the span opens a week before the coming
  // day.
  last_side_day_ = past_days_.empty() ? coming_day_.day - 7 : past_days_.front().day - 1;
}

int World::StandardTenths(const std::string& jyo, bool turf, int kyori) {
  int c = StrToIntDef(jyo, 0);
  // Courses above 10 share entry 11. A code that does not parse, such as an overseas one, becomes
  // 0 and returns 0, which RunRace replaces with an estimate from the distance.
  if (c > 10) c = 11;
  if (c < 1) return 0;
  const auto& cache = StandardCache();
  auto it = cache.find({c, turf, kyori});
  return it == cache.end() ? 0 : it->second;
}

// A distance counts as offered when the course has a standard time for it. The result is ascending
// like kAllDistances, and Fallback relies on that when it takes the middle entry.
std::vector<int> World::Distances(const std::string& jyo, bool turf) {
  std::vector<int> out;
  for (int k : kAllDistances)
    if (StandardTenths(jyo, turf, k) > 0) out.push_back(k);
  return out;
}

void World::BuildCalendar(const WorldSize& size) {
  std::map<std::pair<int, std::string>, std::set<int>> blocks_of_course;  // (year, jyo) -> blocks
  auto make_day = [&](int day) {
    RaceDay rd;
    rd.day = day;
    rd.date = DateOf(day);
    rd.block = BlockOf(day);
    const int year = CivilFromDays(day).year;
    const auto& courses = kBlocks[static_cast<std::size_t>(rd.block)];
    for (std::size_t s = 0; s < courses.size(); ++s) {
      Meeting m;
      m.jyo = courses[s];
      m.slot = static_cast<int>(s);
      // The meeting number is one more than the number of earlier blocks in the year that use the
      // course. Course 05 in block 4 was already used in block 1, so it gets 2.
      int kaiji = 1;
      for (int b = 0; b < rd.block; ++b)
        for (const std::string& c : kBlocks[static_cast<std::size_t>(b)])
          if (c == m.jyo) ++kaiji;
      m.kaiji = kaiji;
      // The day number counts race dates backwards through the same block and year, the day itself
      // included; the 42-day window is wider than a block. The Sunday of a block's second weekend
      // gives 4 when no date is excluded.
      int nichiji = 0;
      for (int d = day; d >= day - 42; --d)
        if (IsRaceDate(d) && BlockOf(d) == rd.block && CivilFromDays(d).year == year) ++nichiji;
      // Only race dates are counted, and the coming day is taken as given without that test, so
      // the floor of 1 covers a coming day that is no race date.
      m.nichiji = std::max(1, nichiji);
      rd.meetings.push_back(m);
    }
    return rd;
  };
  // The three parts do not overlap: past days end before the coming day, and next_days_ holds the
  // race dates of the seven days after it.
  for (int d = size.first_day; d < size.coming_day; ++d)
    if (IsRaceDate(d)) past_days_.push_back(make_day(d));
  coming_day_ = make_day(size.coming_day);
  for (int d = size.coming_day + 1; d <= size.coming_day + 7; ++d)
    if (IsRaceDate(d)) next_days_.push_back(make_day(d));
}

void World::BuildPeople() {
  SourceRng rng = rng_.Fork("people");
  auto make_person = [&](int region, bool female, bool foreign, int code_number, int born_from, int born_to,
                         int licence_age) {
    Person p;
    // One leading zero makes five digits, so code_number must be at least 1000. The callers keep
    // their ranges apart within each list: centre riders start at 1001, local ones at 5001 and
    // foreign ones at 5501.
    p.code = (code_number < 10000 ? "0" : "") + IntToStr(code_number);
    p.region = region;
    p.sex = female ? '2' : '1';
    p.name = foreign ? names_.ForeignPerson(p.short_name) : names_.Person(female, p.short_name);
    const int birth_year = rng.Int(born_from, born_to);
    p.birth_date = IntToStr(birth_year) + TwoDigits(rng.Int(1, 12)) + TwoDigits(rng.Int(1, 28));
    // The cap puts the licence before the first data year. With riders born up to first_year_ -
    // 22, a licence at 18 plus up to 4 years could otherwise fall in first_year_ itself.
    p.issue_date = IntToStr(std::min(birth_year + licence_age + rng.Int(0, 4), first_year_ - 1)) + "0301";
    return p;
  };
  const int riders_born_to = first_year_ - 22;
  const int trainers_born_to = first_year_ - 35;
  // Riders: stable riders of both centres, a few from local tracks and from abroad.
  int code = 1001;
  for (int region : {1, 2}) {
    for (int i = 0; i < 72; ++i) {
      Person p = make_person(region, rng.Chance(0.05), false, code, riders_born_to - 30, riders_born_to, 18);
      // The step of at least 3 keeps codes unique, and the counter is not reset between the two
      // centres.
      code += 3 + rng.Int(0, 4);
      p.skill = Clamp(rng.Normal(0, 0.35), -0.7, 1.0);
      if (i < 6) p.skill = 0.7 + rng.Uniform() * 0.3;  // the leading riders
      // The last twelve riders of each centre are apprentices with an allowance level of 1 to 3.
      // Their birth and licence dates are replaced, because the general range would make them too
      // old: they are 19 to 22 in the coming day's year.
      if (i >= 60) {
        p.apprentice = 1 + rng.Int(0, 2);
        p.skill = -0.3 + rng.Normal(0, 0.15);
        const int birth = CivilFromDays(coming_day_.day).year - 22 + rng.Int(0, 3);
        p.birth_date = IntToStr(birth) + TwoDigits(rng.Int(1, 12)) + TwoDigits(rng.Int(1, 28));
        p.issue_date = IntToStr(first_year_ - rng.Int(0, 2)) + "0301";
      }
      jockeys_.push_back(p);
    }
  }
  for (int i = 0; i < 10; ++i) {
    Person p = make_person(3, rng.Chance(0.1), false, 5001 + i * 11, riders_born_to - 25, riders_born_to, 18);
    p.skill = rng.Normal(0, 0.2);
    jockeys_.push_back(p);
  }
  for (int i = 0; i < 4; ++i) {
    Person p = make_person(4, false, true, 5501 + i * 7, riders_born_to - 20, riders_born_to, 18);
    p.skill = 0.5 + rng.Uniform() * 0.4;
    jockeys_.push_back(p);
  }
  code = 1011;
  for (int region : {1, 2}) {
    for (int i = 0; i < 90; ++i) {
      Person p = make_person(region, rng.Chance(0.03), false, code, trainers_born_to - 30, trainers_born_to, 30);
      code += 2 + rng.Int(0, 5);
      p.skill = rng.Normal(0, 0.3);
      trainers_.push_back(p);
    }
  }
  for (int i = 0; i < 12; ++i) {
    Person p = make_person(3, false, false, 5011 + i * 13, trainers_born_to - 25, trainers_born_to, 30);
    trainers_.push_back(p);
  }
  // Each stable rider belongs to a stable of its centre.
  for (Person& j : jockeys_) {
    // Local and foreign riders keep the default trainer. The pick below needs a non-empty list,
    // which the 90 stables made for each centre guarantee.
    if (j.region > 2) continue;
    std::vector<int> same;
    for (std::size_t t = 0; t < trainers_.size(); ++t)
      if (trainers_[t].region == j.region) same.push_back(static_cast<int>(t));
    j.trainer = rng.Pick(same);
  }
  // Owners and breeders.
  static constexpr std::string_view kColours[] = {"白"_sjv, "黒"_sjv, "赤"_sjv, "青"_sjv, "黄"_sjv, "緑"_sjv,
                                                  "桃"_sjv, "水色"_sjv, "紫"_sjv, "茶"_sjv, "橙"_sjv, "紺"_sjv};
  static constexpr std::string_view kPatterns[] = {"一本輪"_sjv, "二本輪"_sjv, "三本輪"_sjv, "帯"_sjv,
                                                   "山形一本輪"_sjv, "山形"_sjv, "菱山形"_sjv, "襷"_sjv,
                                                   "十字襷"_sjv, "縦縞"_sjv, "横縞"_sjv, "格子"_sjv,
                                                   "菱形"_sjv, "玉霰"_sjv, "星散"_sjv, "蛇目"_sjv};
  int owner_code = 10000;
  for (int i = 0; i < 420; ++i) {
    Owner o;
    // Steps of at least 11 keep the codes distinct. After 420 owners the highest possible value is
    // 10000 + 420 * 191 = 90220, so the codes are six digits long with their leading zero.
    owner_code += 11 + rng.Int(0, 180);
    o.code = (owner_code < 100000 ? "0" : "") + IntToStr(owner_code);
    o.name = names_.Owner(o.name_co);
    std::string body(rng.Pick(kColours)), other(rng.Pick(kColours));
    while (other == body) other = std::string(rng.Pick(kColours));
    o.silks = body;
    // One draw settles both parts of the silks: below 0.25 only a body pattern, from 0.25 to 0.45
    // pattern and sleeves, above that only sleeves. The two tests overlap so that no owner is left
    // with a bare body colour.
    const double r = rng.Uniform();
    if (r < 0.45) o.silks += "，"_sj + other + std::string(rng.Pick(kPatterns));
    if (r > 0.25) o.silks += "，"_sj + (rng.Chance(0.5) ? other + "袖"_sj : "袖"_sj + other + std::string(rng.Pick(kPatterns)));
    owners_.push_back(o);
  }
  int breeder_code = 100000;
  for (int i = 0; i < 260; ++i) {
    Breeder b;
    breeder_code += 17 + rng.Int(0, 350);
    // Six digits plus "00" make eight. The counter ends at 195420 at most, so the length holds for
    // all 260 breeders.
    b.code = IntToStr(breeder_code) + "00";
    b.name = names_.Breeder(b.name_co);
    b.address = NameMaker::HomePlace(rng);
    breeders_.push_back(b);
  }
}

void World::BuildBreeding() {
  SourceRng rng = rng_.Fork("breeding");
  int sire_serial = 100, mare_serial = 100;
  auto make = [&](char sex, int birth_year, double imported_share) {
    BreedingHorse b;
    b.sex = sex;
    b.birth_year = birth_year;
    const int serial = sex == '1' ? sire_serial++ : mare_serial++;
    // Adding 100000 and dropping the first digit pads to five places: serial 100 becomes "00100",
    // and a sire's number is then "1100000100".
    const std::string digits = IntToStr(100000 + serial).substr(1);  // five digits
    b.number = std::string(sex == '1' ? "110" : "120") + "00" + digits;
    b.ketto = IntToStr(birth_year) + "19" + IntToStr(10000 + serial % 10000).substr(1);
    b.name = names_.Horse();
    static constexpr std::string_view kKeiro[] = {"01", "02", "03", "03", "03", "04", "04", "05", "07"};
    b.keiro = std::string(rng.Pick(kKeiro));
    b.imported = rng.Chance(imported_share);
    if (b.imported) {
      b.birthplace = NameMaker::Country(rng);
      b.import_year = birth_year + (sex == '1' ? 4 + rng.Int(0, 3) : 1 + rng.Int(0, 3));
    } else {
      b.birthplace = NameMaker::HomePlace(rng);
    }
    breeding_.push_back(b);
    // An index is returned rather than a reference because breeding_ keeps growing, and growth
    // would leave references dangling.
    return static_cast<int>(breeding_.size()) - 1;
  };
  // Generations counted back from the coming day's year, so the pedigrees age with the data's dates.
  const int now = CivilFromDays(coming_day_.day).year;
  for (int i = 0; i < 20; ++i) root_sires_.push_back(make('1', now - 44 + rng.Int(0, 14), 0.7));
  for (int i = 0; i < 90; ++i) root_mares_.push_back(make('2', now - 42 + rng.Int(0, 14), 0.4));
  for (int i = 0; i < 40; ++i) old_sires_.push_back(make('1', now - 29 + rng.Int(0, 12), 0.5));
  for (int i = 0; i < 500; ++i) ancestor_mares_.push_back(make('2', now - 31 + rng.Int(0, 14), 0.15));
  for (int i = 0; i < 60; ++i) sires_.push_back(make('1', now - 20 + rng.Int(0, 14), 0.35));
  // Small crops still get 600 dams, so that a few mares do not mother the whole field.
  const int dam_count = std::max(600, crop_ / 2);
  for (int i = 0; i < dam_count; ++i) dams_.push_back(make('2', now - 24 + rng.Int(0, 19), 0.05));
  // Links each horse of one generation to random parents of the one before. It runs after all of
  // them exist, since it works on their indices. The root sires and mares are not linked, so a
  // pedigree ends there, three generations above a racehorse.
  auto parents = [&](const std::vector<int>& kids, const std::vector<int>& fathers, const std::vector<int>& mothers) {
    for (int k : kids) {
      breeding_[static_cast<std::size_t>(k)].sire = rng.Pick(fathers);
      breeding_[static_cast<std::size_t>(k)].dam = rng.Pick(mothers);
    }
  };
  parents(old_sires_, root_sires_, root_mares_);
  parents(ancestor_mares_, root_sires_, root_mares_);
  parents(sires_, old_sires_, ancestor_mares_);
  parents(dams_, old_sires_, ancestor_mares_);
}

Horse World::MakeHorse(int birth_year, bool local) {
  // Draws come from rng_ and not from race_rng_, so the number of horses in a crop does not shift
  // the race draws directly.
  SourceRng& rng = rng_;
  Horse h;
  h.birth_year = birth_year;
  // The serial runs over all crops and its last four digits enter the ketto after the birth year
  // and "10" or "20". Two horses can only share a ketto if they have the same year and kind and
  // lie a multiple of 10000 serials apart.
  const int serial = ++next_serial_;
  h.ketto = IntToStr(birth_year) + (local ? "20" : "10") + IntToStr(10000 + serial % 10000).substr(1);
  h.name = names_.Horse();
  const double s = rng.Uniform();
  h.sex = s < 0.5 ? '1' : s < 0.95 ? '2' : '3';
  // Repeated entries act as weights: "03" fills four of the fifteen places, "01" and "04" three
  // each.
  static constexpr std::string_view kKeiro[] = {"03", "03", "03", "03", "01", "01", "01", "04", "04",
                                                "04", "05", "07", "07", "02", "06"};
  h.keiro = std::string(rng.Pick(kKeiro));
  if (rng.Chance(0.003)) h.keiro = "11";
  const int month = 2 + rng.Int(0, 3);
  const int mday = rng.Int(1, 28);
  h.birth_date = IntToStr(birth_year) + TwoDigits(month) + TwoDigits(mday);
  h.birth_day = static_cast<int>(DaysFromCivil(birth_year, month, mday));
  // Sires with a lower index have more foals and better ones.
  std::vector<double> sire_weights;
  // The weight falls slowly with the index: the first sire has 1.0, the one at index 12 about
  // 0.51. The same index drives sire_quality below, which runs from 0.5 down to almost -0.5.
  for (std::size_t i = 0; i < sires_.size(); ++i) sire_weights.push_back(1.0 / (1.0 + 0.08 * static_cast<double>(i)));
  const std::size_t sire_index = rng.Weighted(sire_weights);
  h.sire = sires_[sire_index];
  h.dam = rng.Pick(dams_);
  const double sire_quality = 0.5 - static_cast<double>(sire_index) / static_cast<double>(sires_.size());
  h.ability = 0.5 * sire_quality + rng.Normal(0, 0.9) - (local ? 0.9 : 0.0);
  // Positive values mean a liking for turf, negative ones for dirt. Every third sire passes on a
  // lean towards dirt, and Performance and FillField read the sign the same way.
  h.turf = Clamp(rng.Normal(((sire_index % 3) == 0 ? -0.3 : 0.2), 0.6), -1.0, 1.0);
  static const int kDistances[] = {1200, 1400, 1600, 1600, 1800, 1800, 2000, 2000, 2200, 2400, 2500, 3000};
  h.best_distance = rng.Pick(kDistances);
  h.style = 1 + static_cast<int>(rng.Weighted({15, 35, 35, 15}));
  h.body_weight = static_cast<int>(std::lround(rng.Normal(h.sex == '2' ? 455 : 478, 24)));
  h.jump_ability = rng.Normal(0, 0.8);
  h.region = local ? 3 : (rng.Chance(0.5) ? 1 : 2);
  std::vector<int> stables;
  for (std::size_t t = 0; t < trainers_.size(); ++t)
    if (trainers_[t].region == h.region) stables.push_back(static_cast<int>(t));
  h.trainer = rng.Pick(stables);
  std::vector<int> riders;
  std::vector<double> rider_weights;
  for (std::size_t j = 0; j < jockeys_.size(); ++j) {
    if (jockeys_[j].region != h.region) continue;
    riders.push_back(static_cast<int>(j));
    // Better riders are linked to more horses: a skill of 1.0 weighs about 4.5 times as much as a
    // skill of 0.
    rider_weights.push_back(std::exp(1.5 * jockeys_[j].skill));
  }
  h.jockey = riders[rng.Weighted(rider_weights)];
  // Owners and breeders: a few large ones, many small ones.
  const double u = rng.Uniform();
  // The power bends the uniform draw towards low indices, which makes those owners the large ones.
  // A draw of 0.5 gives about 0.218, owner 91 of 420. The index stays in range as long as Uniform
  // stays below 1.
  h.owner = static_cast<int>(std::pow(u, 2.2) * static_cast<double>(owners_.size()));
  h.breeder = static_cast<int>(std::pow(rng.Uniform(), 2.0) * static_cast<double>(breeders_.size()));
  h.name_origin = NameMaker::NameOrigin(rng);
  // First start: from June of the second year on, some not before the spring of the third.
  const int june = static_cast<int>(DaysFromCivil(birth_year + 2, 6, 1));
  h.ready_day = june + static_cast<int>(rng.Exponential(110));
  h.next_day = h.ready_day;
  // March, April or May of the second year, so registration comes before the earliest possible
  // ready_day of 1 June.
  h.reg_date = IntToStr(birth_year + 2) + "0" + IntToStr(3 + rng.Int(0, 2)) + TwoDigits(rng.Int(1, 28));
  return h;
}

namespace {

// Credits one run to a horse's own counts.
void CreditHorse(HorseCounts& c, int place, bool turf, bool jump, const std::string& track, char going, int kyori,
                 const std::string& jyo, int style, std::int64_t prize) {
  const int pi = PlaceIndex(place);
  ++c.starts;
  ++c.total[static_cast<std::size_t>(pi)];
  if (JraCourseNumber(jyo) > 0) ++c.jra[static_cast<std::size_t>(pi)];
  const int t = StrToIntDef(track, 0);
  // Slot by surface and track code: 0 for code 10, 2 for 11 and 12, 1 for other turf codes, 5 for
  // dirt 23, 4 for other dirt and 6 for jumps. The jump test comes first because callers pass jump
  // races with turf set.
  int track_index = jump ? 6 : turf ? (t == 10 ? 0 : (t == 11 || t == 12) ? 2 : 1) : (t == 23 ? 5 : 4);
  ++c.track[static_cast<std::size_t>(track_index)][static_cast<std::size_t>(pi)];
  // Going '1' to '4' becomes 0 to 3 and is offset by 0 for turf, 4 for dirt and 8 for jumps; dirt
  // with going '2' lands in slot 5. The clamp keeps an unexpected character inside the group.
  const int g = std::clamp(going - '1', 0, 3);
  ++c.going[static_cast<std::size_t>((jump ? 8 : turf ? 0 : 4) + g)][static_cast<std::size_t>(pi)];
  if (!jump) {
    // Three coarse bands for the horse itself, split after 1200 and 1800 m. CreditBlock splits its
    // bands after 1600 and 2200 m, so the two cannot share code.
    const int band = kyori <= 1200 ? 0 : kyori <= 1800 ? 1 : 2;
    ++c.distance[static_cast<std::size_t>((turf ? 0 : 3) + band)][static_cast<std::size_t>(pi)];
    auto& bands = turf ? c.conditions.turf_band : c.conditions.dirt_band;
    ++bands[static_cast<std::size_t>(Band9(kyori))][static_cast<std::size_t>(pi)];
    const int course = JraCourseNumber(jyo);
    if (course > 0) {
      auto& courses = turf ? c.conditions.turf_course : c.conditions.dirt_course;
      ++courses[static_cast<std::size_t>(course - 1)][static_cast<std::size_t>(pi)];
    }
  }
  if (style >= 1 && style <= 4) ++c.style[static_cast<std::size_t>(style - 1)];
  if (jump) {
    c.prize_jump += prize;
    // Only first and second places add to the earned sums, while the prize sums take every amount
    // paid.
    c.earned_jump += place == 1 || place == 2 ? prize : 0;
  } else {
    c.prize_flat += prize;
    c.earned_flat += place == 1 || place == 2 ? prize : 0;
  }
}

void CreditBlock(ResultBlock& b, int place, bool turf, bool jump, int kyori, const std::string& jyo,
                 std::int64_t prize) {
  const int pi = PlaceIndex(place);
  // A jump run touches just the jump places and jump prize money; returning here keeps it out of
  // the course and distance tables, which hold flat runs.
  if (jump) {
    ++b.jump[static_cast<std::size_t>(pi)];
    b.prize_jump += prize;
    return;
  }
  ++b.flat[static_cast<std::size_t>(pi)];
  b.prize_flat += prize;
  const int course = JraCourseNumber(jyo);
  // Each course has a pair of rows, turf first and dirt second: course 05 on dirt is 2 * 4 + 1 =
  // 9. VirtualResults reads the same pairing when it fills the condition counts.
  if (course > 0) ++b.course[static_cast<std::size_t>(2 * (course - 1) + (turf ? 0 : 1))][static_cast<std::size_t>(pi)];
  const int band = kyori <= 1600 ? 0 : kyori <= 2200 ? 1 : 2;
  ++b.distance[static_cast<std::size_t>((turf ? 0 : 3) + band)][static_cast<std::size_t>(pi)];
}

// Has no jump case of its own, so the caller must leave jump races out, as Credit does.
void CreditConditions(ConditionCounts& c, int place, bool turf, int kyori, const std::string& jyo) {
  const int pi = PlaceIndex(place);
  auto& bands = turf ? c.turf_band : c.dirt_band;
  ++bands[static_cast<std::size_t>(Band9(kyori))][static_cast<std::size_t>(pi)];
  const int course = JraCourseNumber(jyo);
  if (course > 0) {
    auto& courses = turf ? c.turf_course : c.dirt_course;
    ++courses[static_cast<std::size_t>(course - 1)][static_cast<std::size_t>(pi)];
  }
}

// A career before the data: `starts` runs with `wins` wins spread over conditions near the horse's own.
void VirtualCareer(Horse& h, int starts, int wins, SourceRng& rng) {
  for (int i = 0; i < starts; ++i) {
    // The first `wins` runs are the won ones, so wins must not exceed starts. Only the counts are
    // filled here; BuildHorses sets jra_starts and jra_wins separately.
    const bool won = i < wins;
    // The weighted index 0 to 4 becomes place 2 to 6, where 6 stands for everything behind fifth
    // and earns nothing.
    const int place = won ? 1 : 2 + static_cast<int>(rng.Weighted({1.0, 1.0, 0.9, 0.8, 4.0}));
    const bool turf = rng.Uniform() < 0.5 + 0.4 * h.turf;
    const int kyori = std::max(1000, h.best_distance + 200 * rng.Int(-2, 2));
    const std::string jyo = TwoDigits(rng.Int(1, 10));
    const std::string track = turf ? TurfTrack(jyo, kyori) : DirtTrack(jyo);
    const char going = static_cast<char>('1' + rng.Weighted({70, 15, 10, 5}));
    // Places 2 to 5 get 70000 divided by the place plus one: 23333 for second and 17500 for third.
    const std::int64_t prize = place == 1 ? 70000 : place <= 5 ? 70000 / (place + 1) : 0;
    CreditHorse(h.counts, place, turf, false, track, going, kyori, jyo, h.style, prize);
  }
}

// A person's results before the data: `runs` rides or runners with rates by skill.
// `total` spread over `shares` (non-negative weights), the remainder to the largest share.
template <std::size_t N>
std::array<int, N> Spread(int total, const std::array<double, N>& shares) {
  std::array<int, N> out{};
  double sum = 0;
  for (double s : shares) sum += s;
  int given = 0;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < N; ++i) {
    // The cast cuts fractions off, so the parts can fall short of the total. Sharing 10 over three
    // equal weights gives 3, 3, 3 here and 4, 3, 3 after the remainder is added. If all weights
    // are zero, the first entry receives the whole total.
    out[i] = sum > 0 ? static_cast<int>(total * shares[i] / sum) : 0;
    given += out[i];
    if (shares[i] > shares[largest]) largest = i;
  }
  out[largest] += total - given;
  return out;
}

// A person's results before the data: `runs` rides or runners with rates by skill, spread over the courses
// and distances in proportions of the person's own.
void VirtualResults(ResultBlock& b, ConditionCounts* conditions, int runs, double skill, SourceRng& rng) {
  const double win = Clamp(0.07 + 0.06 * skill, 0.02, 0.22);
  // Rates for places 1 to 5 and the rest. They do not sum exactly to 1, which is harmless because
  // Spread divides by their sum. With skill 0 the win rate is 0.07 and the last rate 0.63.
  const std::array<double, 6> rates = {win, win * 0.95, win * 0.9, 0.08, 0.08, 1.0 - 3 * win - 0.16};
  const int jumps = runs / 50;
  const std::array<int, 6> flat = Spread(runs - jumps, rates);
  const std::array<int, 6> jump = Spread(jumps, rates);
  std::array<double, 20> courses{};
  std::array<double, 6> distances{};
  std::array<double, 9> bands{};
  for (double& v : courses) v = 0.2 + rng.Uniform();
  for (double& v : distances) v = 0.2 + rng.Uniform();
  for (double& v : bands) v = 0.2 + rng.Uniform();
  for (std::size_t k = 0; k < 6; ++k) {
    b.flat[k] += flat[k];
    b.jump[k] += jump[k];
    // Each place count is spread separately, so for every place the courses add up to the flat
    // count, and so do the distances. The conditions reuse by_course, which keeps the course
    // tables of both structures in agreement.
    const std::array<int, 20> by_course = Spread(flat[k], courses);
    for (std::size_t c = 0; c < 20; ++c) b.course[c][k] += by_course[c];
    const std::array<int, 6> by_distance = Spread(flat[k], distances);
    for (std::size_t d = 0; d < 6; ++d) b.distance[d][k] += by_distance[d];
    if (conditions) {
      const std::array<int, 9> by_band = Spread(flat[k], bands);
      for (std::size_t d = 0; d < 9; ++d) {
        // Half of each band goes to turf, rounded down, and dirt takes the rest, so an odd run is
        // not lost.
        conditions->turf_band[d][k] += by_band[d] / 2;
        conditions->dirt_band[d][k] += by_band[d] - by_band[d] / 2;
      }
      for (std::size_t c = 0; c < 10; ++c) {
        conditions->turf_course[c][k] += by_course[2 * c];
        conditions->dirt_course[c][k] += by_course[2 * c + 1];
      }
    }
  }
  b.prize_flat += 90000LL * flat[0] + 30000LL * flat[1] + 20000LL * flat[2] + 15000LL * flat[3] + 12000LL * flat[4];
  b.prize_jump += 150000LL * jump[0] + 60000LL * jump[1] + 40000LL * jump[2];
}

}  // namespace

void World::BuildHorses() {
  SourceRng rng = rng_.Fork("careers");
  const int first_day = past_days_.empty() ? coming_day_.day : past_days_.front().day;
  // Horses already racing when the data begins: older crops thinned out, with careers of their own.
  static const double kSurvivors[] = {1.0, 0.55, 0.38, 0.24, 0.13, 0.06};
  for (int age = 3; age <= 8; ++age) {
    const int birth_year = first_year_ - age;
    // The survivor share is indexed by age minus 3: a crop of 400 leaves 400 three-year-olds, 220
    // four-year-olds and 24 eight-year-olds.
    const int count = static_cast<int>(crop_ * kSurvivors[age - 3]);
    std::vector<int> crop;
    for (int i = 0; i < count; ++i) {
      horses_.push_back(MakeHorse(birth_year, false));
      crop.push_back(static_cast<int>(horses_.size()) - 1);
    }
    // Classes by ability within the crop.
    std::vector<int> order = crop;
    // Ascending order makes q the share of the crop that is weaker than the horse, so wins rise
    // with ability. A three-year-old at q = 0.70 gets one win, an older horse at the same point
    // three.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return horses_[static_cast<std::size_t>(a)].ability < horses_[static_cast<std::size_t>(b)].ability;
    });
    for (std::size_t k = 0; k < order.size(); ++k) {
      Horse& h = horses_[static_cast<std::size_t>(order[k])];
      const double q = static_cast<double>(k) / static_cast<double>(order.size());
      int wins = 0;
      if (age == 3) wins = q < 0.68 ? 0 : q < 0.94 ? 1 : 2;
      else wins = q < 0.38 ? 1 : q < 0.70 ? 2 : q < 0.88 ? 3 : q < 0.97 ? 4 : 5 + rng.Int(0, 2);
      const int seasons = age - 2;
      // Adds about five further starts per season, scaled by 0.5 to 1.5. A five-year-old has three
      // seasons and so 7 to 22 starts beyond its wins.
      int starts = wins + static_cast<int>(seasons * 5 * (0.5 + rng.Uniform()));
      if (age == 3 && rng.Chance(0.3)) starts = wins;  // not raced yet, or hardly
      if (starts == 0) {
        h.ready_day = first_day + rng.Int(0, 90);
      } else {
        h.ready_day = first_day;
      }
      // These totals match the counts that VirtualCareer fills below. Eligible picks classes by
      // jra_wins and jra_starts, and AssignRiders calls a run a first start only when both records
      // are empty.
      h.jra_starts = starts;
      h.jra_wins = wins;
      if (wins >= 4 && rng.Chance(0.3)) h.graded_wins = 1 + rng.Int(0, 2);
      if (age >= 4 && wins <= 2 && rng.Chance(0.07)) {
        h.jumper = true;
        h.jump_wins = rng.Chance(0.4) ? 1 : 0;
        h.jump_starts = h.jump_wins + rng.Int(0, 4);
      }
      VirtualCareer(h, starts, wins, rng);
      // Return dates are spread over six weeks, so the whole stock isn't due on the first day. The
      // maximum keeps an unraced horse from being due before it is ready, and a last_day of -1
      // marks that it has not run.
      h.next_day = std::max(h.ready_day, first_day + rng.Int(0, 42));
      h.last_day = starts > 0 ? first_day - rng.Int(14, 60) : -1;
      // Applied after the crop has been ranked, so it widens the distance between classes without
      // changing who won.
      h.ability += 0.15 * wins;  // winners were the better ones
    }
  }
  // Horses of the local tracks, for the races JRA horses visit.
  for (int i = 0; i < 140; ++i) {
    horses_.push_back(MakeHorse(first_year_ - 3 - rng.Int(0, 4), true));
    Horse& h = horses_.back();
    h.ready_day = first_day;
    h.next_day = first_day + rng.Int(0, 20);
    VirtualCareer(h, 8 + rng.Int(0, 20), rng.Int(0, 6), rng);
  }
  const std::size_t made = horses_.size();
  // active_ holds indices into horses_. Retired horses are dropped from this list but stay in
  // horses_, so indices in finished races and in graded wins remain valid.
  for (std::size_t i = 0; i < made; ++i) active_.push_back(static_cast<int>(i));
  // -1 means no meeting; PlanRiders sets the real slot for each race day.
  rider_course_.assign(jockeys_.size(), -1);
  // Careers of the people before the data.
  for (Person& p : jockeys_) {
    const int years = std::max(1, first_year_ - StrToIntDef(p.issue_date.substr(0, 4), first_year_));
    // Yearly rides at the two centres depend on skill: 260 at skill 0, 120 at -0.7 and 460 at 1.0.
    // Local and foreign riders get a flat 40.
    VirtualResults(p.before, &p.conditions, years * (p.region <= 2 ? 260 + static_cast<int>(200 * p.skill) : 40),
                   p.skill, rng);
    const int debut = StrToIntDef(p.issue_date.substr(0, 4), first_year_);
    p.first_ride.date = IntToStr(debut) + "0305";
    p.first_ride.jyo = TwoDigits(rng.Int(1, 10));
    p.first_ride.race_num = TwoDigits(rng.Int(1, 12));
    p.first_ride.starters = 10 + rng.Int(0, 6);
    p.first_ride.place = 1 + rng.Int(0, 9);
    // Copies course, race number and field size from the first ride, then replaces date, place and
    // horse. The new date falls between April and September of the debut year, after the first
    // ride on 5 March.
    p.first_win = p.first_ride;
    p.first_win.date = IntToStr(debut) + "0" + IntToStr(4 + rng.Int(0, 5)) + TwoDigits(rng.Int(1, 28));
    p.first_win.place = 1;
    MadeName ride = names_.Horse(), win = names_.Horse();
    p.first_ride.ketto = IntToStr(debut - 3) + "10" + IntToStr(1000 + rng.Int(0, 8999));
    p.first_ride.bamei = ride.text;
    p.first_win.ketto = IntToStr(debut - 3) + "10" + IntToStr(1000 + rng.Int(0, 8999));
    p.first_win.bamei = win.text;
  }
  for (Person& p : trainers_) {
    const int years = std::max(1, first_year_ - StrToIntDef(p.issue_date.substr(0, 4), first_year_) - 10);
    VirtualResults(p.before, nullptr, years * (p.region <= 2 ? 280 : 60), p.skill, rng);
  }
  for (Owner& o : owners_) VirtualResults(o.before, nullptr, rng.Int(5, 400), 0, rng);
  for (Breeder& b : breeders_) VirtualResults(b.before, nullptr, rng.Int(10, 600), 0, rng);
  NewCrop(first_year_);
}

void World::NewCrop(int year) {
  // RunDay and EnterDay call this for every day, so a year already made must be a no-op. New
  // horses can make horses_ reallocate, so no Horse reference may be held across this call.
  if (std::find(crops_made_.begin(), crops_made_.end(), year) != crops_made_.end()) return;
  crops_made_.push_back(year);
  const std::size_t before = horses_.size();
  for (int i = 0; i < crop_; ++i) horses_.push_back(MakeHorse(year - 2, false));
  for (std::size_t i = before; i < horses_.size(); ++i) active_.push_back(static_cast<int>(i));
}

std::array<int, 14> World::Pedigree(const Horse& h) const {
  // A missing parent is a negative index and is passed on as -1, so an incomplete pedigree still
  // fills all fourteen places: two parents, four grandparents and eight great-grandparents, sire
  // before dam in each pair.
  auto sire_of = [&](int b) { return b < 0 ? -1 : breeding_[static_cast<std::size_t>(b)].sire; };
  auto dam_of = [&](int b) { return b < 0 ? -1 : breeding_[static_cast<std::size_t>(b)].dam; };
  const int s = h.sire, d = h.dam;
  const int ss = sire_of(s), sd = dam_of(s), ds = sire_of(d), dd = dam_of(d);
  return {s, d, ss, sd, ds, dd, sire_of(ss), dam_of(ss), sire_of(sd), dam_of(sd), sire_of(ds), dam_of(ds),
          sire_of(dd), dam_of(dd)};
}

// ---- race programs ----------------------------------------------------------------------------------------

std::vector<Race> World::Program(const RaceDay& day, const Meeting& m, bool coming) {
  const DateTime date = CivilFromDays(day.day);
  const int month = date.month;
  const bool saturday = Weekday(day.day) == 6;
  // The weather of the day and course.
  SourceRng& rng = race_rng_;
  // Weather and going are drawn once for the meeting from race_rng_ and copied into all twelve
  // races. They differ from year to year, unlike the program, which comes from the slot generator.
  const double w = rng.Uniform();
  const bool winter = month == 1 || month == 2 || month == 12;
  char weather = w < 0.58 ? '1' : w < 0.84 ? '2' : w < 0.92 ? '4' : w < 0.98 ? '3' : (winter ? '6' : '3');
  // Steps of wetness: weather '3' gives 2 or 3, '4' and '6' give 1 or 2, and other weather mostly
  // 0. Dirt gets one step more in three cases of ten, and both goings are capped at '4'.
  const int wet = weather == '3' ? 2 + rng.Int(0, 1) : weather == '4' || weather == '6' ? 1 + rng.Int(0, 1)
                  : rng.Chance(0.12) ? 1 : 0;
  const char turf_going = static_cast<char>('1' + std::min(3, wet));
  const char dirt_going = static_cast<char>('1' + std::min(3, wet + (rng.Chance(0.3) ? 1 : 0)));
  // The young races of the season: newcomers from June (and till February), maidens of three till September.
  const bool two_year_olds = month >= 6;
  const bool three_year_maidens = month <= 9;
  const std::string older = month <= 5 ? "14" : "13";
  std::vector<Race> races;
  for (int num = 1; num <= 12; ++num) {
    Race r;
    r.day = day.day;
    r.date = day.date;
    r.jyo = m.jyo;
    r.kaiji = m.kaiji;
    r.nichiji = m.nichiji;
    r.race_num = num;
    r.data_kubun = coming ? '2' : '7';
    r.weather = weather;
    r.turf_going = turf_going;
    r.dirt_going = dirt_going;
    // The same slot of the calendar holds the same race every year.
    const int week_in_block = (DayOfYear(day.day) - 1 - day.block * 28) / 7;
    // The seed joins the world seed, the course and the place in the calendar, but not the year,
    // and that makes the program repeat. Block 4, week 2, Saturday, race 11 gives 4000 + 200 + 50
    // + 11 = 4261. Draws that should vary by year must use rng, not slot.
    SourceRng slot(MixSeed(MixSeed(seed_, HashText(m.jyo)),
                           static_cast<std::uint64_t>(day.block * 1000 + week_in_block * 100 + (saturday ? 50 : 0) + num)));
    std::string code = "703";
    std::string syubetu = "12";
    bool special = false;
    // Race 4 leaves this branch only at a course with jumps and in 45 of 100 draws; the next
    // branch then makes it the jump race.
    if (num <= 3 || (num == 4 && !(HasJumps(m.jyo) && slot.Chance(0.45)))) {
      // Maidens: two-year-olds from July, three-year-olds till September.
      const bool young = two_year_olds && (!three_year_maidens || num % 2 == 0) && month >= 7;
      syubetu = young ? "11" : three_year_maidens ? "12" : "11";
      code = "703";
    } else if (num == 4) {
      syubetu = month <= 5 ? "19" : "18";
      code = slot.Chance(0.6) ? "703" : "999";
    } else if (num == 5) {
      if (two_year_olds) {
        syubetu = "11";
        code = "701";
      } else if (month <= 2) {
        syubetu = "12";
        code = "701";
      } else {
        syubetu = three_year_maidens ? "12" : "11";
        code = "703";
      }
    } else if (num <= 8) {
      // Race 7: a young horses' first class (three-year-olds till May, two-year-olds from August).
      const bool young = num == 7 && (month <= 5 || (two_year_olds && month >= 8));
      syubetu = young ? (month <= 5 ? "12" : "11") : older;
      code = "005";
    } else if (num == 9) {
      syubetu = older;
      code = slot.Chance(0.5) ? "005" : "010";
      special = true;
    } else if (num == 10) {
      syubetu = older;
      code = slot.Chance(0.65) ? "010" : "016";
      special = true;
    } else if (num == 11) {
      special = true;
      syubetu = slot.Chance(month <= 5 ? 0.35 : 0.15) ? (month <= 5 ? "12" : (month >= 11 ? "11" : older)) : older;
      const bool young = syubetu == "11" || syubetu == "12";
      code = young || slot.Chance(m.slot == 0 ? 0.85 : 0.6) ? "999" : "016";
    } else {
      syubetu = older;
      code = slot.Chance(0.5) ? "005" : "010";
    }
    r.syubetu = syubetu;
    SetConditions(r, code);
    if (special) {
      r.grade = 'E';
      if (num == 11 && code == "999") {
        const double g = slot.Uniform();
        // At the main course a Sunday race 11 is 'A' in 45, 'B' in 25, 'C' in 25 and 'L' in 5 of
        // 100 draws. Saturdays there have no 'A', and the other courses have neither 'A' nor 'B'.
        if (m.slot == 0 && !saturday) r.grade = g < 0.45 ? 'A' : g < 0.7 ? 'B' : g < 0.95 ? 'C' : 'L';
        else if (m.slot == 0) r.grade = g < 0.2 ? 'B' : g < 0.65 ? 'C' : g < 0.9 ? 'L' : 'E';
        else r.grade = g < 0.3 ? 'C' : g < 0.6 ? 'L' : 'E';
      }
    }
    // The last Sunday of the year at the main course holds the year's grand prix.
    if (num == 11 && m.slot == 0 && !saturday && month == 12 && date.day >= 22) {
      // Overrides what the slot has drawn so far. The year-end break begins on the 29th, so the
      // test from the 22nd on matches a single Sunday of a year.
      r.syubetu = "13";
      SetConditions(r, "999");
      r.grade = 'A';
    }
    // Reached after SetConditions, because jyoken[4] must already hold the class; only open jump
    // races can be graded.
    if (r.jump() && r.jyoken[4] == "999" && slot.Chance(0.15)) r.grade = slot.Chance(0.3) ? 'G' : 'H';
    // Surface and distance.
    bool turf;
    int kyori;
    if (r.jump()) {
      const auto& options = kJumpDistances.at(m.jyo);
      kyori = options[static_cast<std::size_t>(slot.Int(0, static_cast<int>(options.size()) - 1))];
      r.track = (m.jyo == "06" || m.jyo == "08" || m.jyo == "09") ? "52" : "51";
      turf = true;
    } else {
      const bool graded = r.grade == 'A' || r.grade == 'B' || r.grade == 'C' || r.grade == 'L';
      turf = slot.Uniform() < (graded ? 0.78 : r.jyoken[4] == "701" ? 0.55 : 0.48);
      std::vector<int> options = Distances(m.jyo, turf);
      // A course may have no distance at all on the drawn surface; the other one is then used,
      // since the weighted pick below needs a non-empty list.
      if (options.empty()) {
        turf = !turf;
        options = Distances(m.jyo, turf);
      }
      std::vector<double> weights;
      const bool beginners = r.jyoken[4] == "701" || r.jyoken[4] == "703";
      for (int k : options) {
        // The middle range from 1200 to 2000 m weighs 3, other distances up to 2400 m 1.5 and
        // longer ones 0.5. A weight of zero below rules a distance out entirely, and an 'A' race
        // counts 1600 m and more twice, so 2400 m rises to 3.
        double wgt = k >= 1200 && k <= 2000 ? 3.0 : k <= 2400 ? 1.5 : 0.5;
        // Two-year-olds run up to 2000 m, newcomers and maidens up to 2400 m.
        if ((r.syubetu == "11" && k > 2000) || (beginners && k > 2400)) wgt = 0.0;
        if (r.grade == 'A' && k >= 1600) wgt *= 2;
        weights.push_back(wgt);
      }
      kyori = options[slot.Weighted(weights)];
      r.track = turf ? TurfTrack(m.jyo, kyori) : DirtTrack(m.jyo);
      // The turf course letter changes every three days of a meeting: days 1 to 3 give A, 4 to 6
      // B, and from day 7 on it stays at C.
      if (turf) r.course_kubun = std::string(1, static_cast<char>('A' + std::min(2, (m.nichiji - 1) / 3)));
    }
    r.kyori = kyori;
    // Symbols and weights.
    const bool fillies = !r.jump() && r.jyoken[4] != "701" && slot.Chance(0.1);
    if (r.jump()) r.kigo = "001";
    else if (r.grade == 'A' || r.grade == 'B' || r.grade == 'C') r.kigo = fillies ? "N24" : "N04";
    else if (r.jyoken[4] == "701" || r.jyoken[4] == "703") r.kigo = fillies ? "A23" : "A03";
    else r.kigo = fillies ? "A21" : "A01";
    const bool age_only = r.syubetu == "11" || r.syubetu == "12";
    // AssignRiders turns this code into weights: '1' is a handicap worked out from performance,
    // '2' adds weight for graded wins, and '3' and '4' go by age and sex.
    if (r.grade == 'A') r.jyuryo = age_only ? '3' : '4';
    else if (r.grade == 'B' || r.grade == 'C' || r.grade == 'L') r.jyuryo = slot.Chance(0.4) ? '1' : '2';
    else if (special && !age_only) r.jyuryo = slot.Chance(0.3) ? '1' : '2';
    else r.jyuryo = age_only ? '3' : '4';
    // Prize money of the winner in hundreds of yen.
    std::int64_t first = 56000;
    const std::string& c5 = r.jyoken[4];
    if (r.jump()) first = c5 == "999" ? (r.grade == ' ' || r.grade == 'E' ? 150000 : 300000) : 80000;
    else if (c5 == "701") first = 70000;
    else if (c5 == "703") first = 56000;
    else if (c5 == "005") first = 78000;
    else if (c5 == "010") first = 105000;
    else if (c5 == "016") first = 150000;
    else {
      switch (r.grade) {
        // Between 1500000 and 3000000, which at a hundred yen each is 150 to 300 million yen.
        case 'A': first = 1500000 + 100000 * slot.Int(0, 15); break;
        case 'B': first = 600000 + 20000 * slot.Int(0, 5); break;
        case 'C': first = 400000 + 10000 * slot.Int(0, 3); break;
        case 'L': first = 250000; break;
        default: first = 230000;
      }
    }
    SetPrizes(r, first);
    // Names of the special races, the same every year.
    if (special || r.grade != ' ') {
      SourceRng name_rng = slot.Fork("name");
      const bool graded = r.grade != 'E' && r.grade != ' ';
      r.names = NameMaker::RaceName(name_rng, graded ? RaceNameStyle::kGraded : RaceNameStyle::kSpecial,
                                    CourseCodeToName(m.jyo));
      // Numbers run from 1 to 9000, so 0 is left to mean a race without a special number.
      // ProgramDay skips such races, and AssignRiders grants apprentice allowances in them alone.
      r.toku_num = 1 + static_cast<int>(slot.Fork("number").Next() % 9000);
      if (r.grade == 'A') r.toku_num = G1NumberOfCourse(r.jyo, r.track, r.kyori, r.toku_num);
      // The founding offset comes from the slot and is the same each year, so the edition number
      // rises by one per year. In 2024 an offset of 10 gives 2024 - 1949 - 10 = 65.
      if (graded) r.nkai = std::max(1, date.year - 1949 - static_cast<int>(slot.Fork("since").Next() % 50));
    }
    // Start times: the courses a few minutes apart.
    const int minutes = 9 * 60 + 50 + 10 * m.slot + 30 * (num - 1) + (num >= 10 ? 5 : 0) + (num >= 11 ? 10 : 0) +
                        (num >= 12 ? 5 : 0);
    // Turns minutes into the form hhmm. Race 11 at slot 1 is 590 + 10 + 300 + 5 + 10 = 915
    // minutes, which becomes 1515.
    r.start_time = (minutes / 60) * 100 + minutes % 60;
    // The wanted field size is drawn from rng, so the same race can have a different size each
    // year. It is a ceiling: FillField takes fewer if fewer horses qualify.
    double target = r.jyoken[4] == "701" ? rng.Normal(11, 2.5) : r.jump() ? rng.Normal(11, 2.2) : rng.Normal(14.5, 2.6);
    if (r.grade == 'A') target = 16 + rng.Int(0, 2);
    r.field_target = static_cast<int>(Clamp(std::round(target), 6, 18));
    races.push_back(std::move(r));
  }
  return races;
}

// ---- fields -----------------------------------------------------------------------------------------------

World::Condition World::ConditionOf(const Race& race) {
  Condition c;
  c.local = StrToIntDef(race.jyo, 0) > 10;
  c.min_age = MinAge(race.syubetu);
  c.max_age = MaxAge(race.syubetu);
  c.fillies = race.kigo.size() >= 2 && race.kigo[1] == '2';
  c.jump = race.jump();
  c.young = race.syubetu == "11" || race.syubetu == "12";
  const std::string& c5 = race.jyoken[4];
  // Kind 0 is for horses without a start, 1 for horses without a win, and 2 goes by the class in
  // klass.
  c.kind = c5 == "701" ? 0 : c5 == "703" ? 1 : 2;
  c.klass = CodeClass(c5);
  return c;
}

bool World::Eligible(const Horse& h, const Condition& c, int day, int year, bool any_state) const {
  if (h.retired) return false;
  // any_state skips this test, so that Nominees can list horses that are not ready yet or already
  // entered that day. In the normal case it keeps a horse from running twice on one day.
  if (!any_state && (h.ready_day > day || h.last_day == day)) return false;
  if (h.region == 3) return c.local;
  const int age = year - h.birth_year;
  if (age < c.min_age || age > c.max_age) return false;
  if (c.fillies && h.sex != '2') return false;
  if (c.jump != h.jumper) return false;
  // Jump races look at jump wins alone: none for the maiden class, at least one for the open
  // class. Flat wins play no part.
  if (c.jump) return c.kind == 1 ? h.jump_wins == 0 : h.jump_wins >= 1;
  if (c.kind == 0) return h.jra_starts == 0;
  if (c.kind == 1) return h.jra_wins == 0;
  // Races for two- or three-year-olds only let any winner into the open class, while a horse in an
  // older race needs four wins for it. Below that the win count must match exactly: a horse with
  // two wins fits code "010" and nothing else.
  if (c.young) return c.klass == 4 ? h.jra_wins >= 1 : h.jra_wins == c.klass;
  return c.klass == 4 ? ClassOf(h) >= 4 : h.jra_wins == c.klass;
}

double World::Performance(const Horse& h, const Race& race, int jockey) const {
  const double age = static_cast<double>(race.day - h.birth_day) / 365.25;
  double p = (race.jump() ? h.jump_ability + 0.4 * h.ability : h.ability) + AgeCurve(age);
  if (!race.jump()) {
    p += race.turf() ? 0.45 * h.turf : -0.45 * h.turf;
    // The loss grows with the ratio of the distances, not their difference: a horse best at 1200 m
    // loses 0.9 at 2400 m, and so does a 2400 m horse at 1200 m.
    p -= 0.9 * std::fabs(std::log2(static_cast<double>(race.kyori) / h.best_distance));
  }
  // A jockey of -1 leaves the rider out; the handicap weight is worked out that way. The stable's
  // part is added in any case.
  if (jockey >= 0) p += 0.35 * jockeys_[static_cast<std::size_t>(jockey)].skill;
  p += 0.15 * trainers_[static_cast<std::size_t>(h.trainer)].skill;
  return p;
}

bool World::FillField(Race& race, int day, int slack) {
  SourceRng& rng = race_rng_;
  struct Candidate {
    int horse;
    double score;
  };
  std::vector<Candidate> candidates;
  const int year = CivilFromDays(day).year;
  const Condition condition = ConditionOf(race);
  const bool turf = race.turf();
  const double log_kyori = std::log2(static_cast<double>(race.kyori));
  for (int idx : active_) {
    const Horse& h = horses_[static_cast<std::size_t>(idx)];
    // slack admits horses whose planned return lies up to that many days ahead. RunDay tries 0
    // first and then 7, and Fallback goes up to 28.
    if (h.next_day > day + slack) continue;
    if (!Eligible(h, condition, day, year, false)) continue;
    double fit = 0;
    if (!condition.jump) {
      fit -= 1.5 * std::fabs(log_kyori - std::log2(static_cast<double>(h.best_distance)));
      fit += turf ? h.turf : -h.turf;
    }
    // Horses overdue for a run are favoured, by at most 60 / 25 = 2.4 points. A horse taken a week
    // early through slack gets -7 / 25 = -0.28.
    const double eager = std::min(60, day - h.next_day) / 25.0;
    candidates.push_back({idx, fit + eager + rng.Normal(0, 0.8)});
  }
  // Fewer than five candidates fail before anything in the race is changed, so the caller can try
  // again with more slack or other conditions.
  if (candidates.size() < 5) return false;
  // Equal scores are settled by horse index; std::sort alone would leave their order open, and the
  // result must repeat for the same seed.
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.score > b.score || (a.score == b.score && a.horse < b.horse); });
  const std::size_t n = std::min(candidates.size(), static_cast<std::size_t>(race.field_target));
  std::vector<int> field;
  for (std::size_t i = 0; i < n; ++i) field.push_back(candidates[i].horse);
  // Horse numbers by draw; brackets as the JRA fills them (the outer brackets take the second horses).
  for (std::size_t i = field.size(); i > 1; --i) std::swap(field[i - 1], field[static_cast<std::size_t>(rng.Int(0, static_cast<int>(i) - 1))]);
  race.runners.clear();
  const int count = static_cast<int>(field.size());
  for (int i = 0; i < count; ++i) {
    Runner r;
    r.horse = field[static_cast<std::size_t>(i)];
    r.umaban = i + 1;
    race.runners.push_back(r);
  }
  if (count <= 8) {
    for (Runner& r : race.runners) r.wakuban = r.umaban;
  } else {
    // With 18 runners every bracket gets two horses and the two left over go to brackets 7 and 8,
    // which then hold three. With 10 runners brackets 7 and 8 hold two and the others one.
    const int base = count / 8, extra = count % 8;
    int umaban = 1;
    for (int w = 1; w <= 8; ++w) {
      const int in_bracket = base + (w > 8 - extra ? 1 : 0);
      for (int k = 0; k < in_bracket; ++k) race.runners[static_cast<std::size_t>(umaban++ - 1)].wakuban = w;
    }
  }
  race.registered = count;
  race.starters = count;
  // Forecasts belong to a concrete field, so the old ones go; SetMarket fills them anew once
  // riders are assigned.
  race.market.clear();
  return true;
}

void World::PlanRiders(const RaceDay& day) {
  SourceRng& rng = race_rng_;
  static const std::set<std::string> kEast = {"01", "02", "03", "04", "05", "06"};
  std::vector<double> base;
  for (const Meeting& m : day.meetings) base.push_back(m.slot == 0 ? 1.3 : 1.0);
  for (std::size_t j = 0; j < jockeys_.size(); ++j) {
    const Person& p = jockeys_[j];
    if (p.region == 3) {
      rider_course_[j] = -1;
      continue;
    }
    std::vector<double> w = base;
    for (std::size_t s = 0; s < day.meetings.size(); ++s) {
      const bool east = kEast.count(day.meetings[s].jyo) > 0;
      // Riders lean towards their own side of the country. An eastern rider weighs an eastern main
      // course 1.3 * 3 = 3.9, and with a skill above 0.5 the main course counts three times again,
      // 11.7.
      if ((p.region == 1 && east) || (p.region == 2 && !east)) w[s] *= 3.0;
      if (p.skill > 0.5 && s == 0) w[s] *= 3.0;
    }
    rider_course_[j] = day.meetings[rng.Weighted(w)].slot;
  }
}

void World::AssignRiders(Race& race, bool jra_day, int slot) {
  SourceRng& rng = race_rng_;
  const bool overseas = StrToIntDef(race.jyo, 0) == 0;
  std::set<int> taken;
  auto available = [&](int j) {
    if (taken.count(j)) return false;
    // On a JRA day a rider is available only at the meeting PlanRiders gave him, so nobody rides
    // at two courses on one day. Side races skip this test and may use any rider not yet taken in
    // the race.
    return !jra_day || rider_course_[static_cast<std::size_t>(j)] == slot;
  };
  // Better horses get their riders first.
  std::vector<std::size_t> order(race.runners.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return horses_[static_cast<std::size_t>(race.runners[a].horse)].ability >
           horses_[static_cast<std::size_t>(race.runners[b].horse)].ability;
  });
  for (std::size_t oi : order) {
    Runner& r = race.runners[oi];
    const Horse& h = horses_[static_cast<std::size_t>(r.horse)];
    int chosen = -1;
    // Availability is tested first, so a horse whose own rider is away uses no draw here.
    // Otherwise the horse keeps him in six cases of ten.
    if (available(h.jockey) && rng.Chance(0.6)) chosen = h.jockey;
    if (chosen < 0) {
      std::vector<int> pool;
      std::vector<double> weights;
      for (std::size_t j = 0; j < jockeys_.size(); ++j) {
        const Person& p = jockeys_[j];
        const bool local_rider = p.region == 3;
        if (h.region == 3 ? !local_rider : local_rider) continue;
        if (p.region == 4 && !jra_day && !overseas) continue;
        if (!available(static_cast<int>(j))) continue;
        pool.push_back(static_cast<int>(j));
        const bool same_centre = p.region == h.region;
        weights.push_back(std::exp(1.2 * p.skill) * (same_centre ? 2.0 : 1.0));
      }
      // Reached when nobody suitable is free at the meeting. The pool then opens to all riders not
      // yet in this race; weights is empty as well at this point, so the two lists stay the same
      // length.
      if (pool.empty()) {
        for (std::size_t j = 0; j < jockeys_.size(); ++j)
          if (!taken.count(static_cast<int>(j))) pool.push_back(static_cast<int>(j)), weights.push_back(1.0);
      }
      chosen = pool[rng.Weighted(weights)];
    }
    taken.insert(chosen);
    r.jockey = chosen;
  }
  // Weights carried.
  const int year = CivilFromDays(race.day).year;
  const DateTime date = CivilFromDays(race.day);
  for (Runner& r : race.runners) {
    const Horse& h = horses_[static_cast<std::size_t>(r.horse)];
    r.age = year - h.birth_year;
    const bool filly = h.sex == '2';
    // Weight in tenths of a kilogram, 580 being 58.0 kg. The steps below build on each other: base
    // by age, less 20 for a filly, then the handicap or the graded-win addition, and last the
    // apprentice allowance.
    int futan;
    if (race.jump()) {
      futan = r.age <= 3 ? 580 : 600;
    } else if (race.jyuryo == '3') {
      futan = r.age == 2 ? 550 : 570;
    } else {
      futan = r.age == 3 ? (date.month >= 9 ? 560 : 550) : 580;
    }
    if (filly) futan -= 20;
    if (race.jyuryo == '1') {
      // Replaces the base and the filly allowance altogether. A performance of 1.2 gives 530 + 20
      // * 1.7 = 564, cut to the next lower half kilogram, 560; the clamp then holds it between
      // 49.0 and 59.0 kg.
      futan = static_cast<int>(std::lround(530 + 20 * (Performance(h, race, -1) + 0.5))) / 5 * 5;
      futan = std::clamp(futan, 490, 590);
    } else if (race.jyuryo == '2') {
      futan += 10 * std::min(3, h.graded_wins);
    }
    const Person& rider = jockeys_[static_cast<std::size_t>(r.jockey)];
    r.apprentice = race.toku_num == 0 && !race.jump() ? rider.apprentice : 0;
    r.futan = futan - 10 * r.apprentice;
    r.first_start = h.jra_starts == 0 && h.counts.starts == 0;
    r.body_weight = std::clamp(h.body_weight + static_cast<int>(std::lround(race_rng_.Normal(0, 5))), 380, 580);
    // h.body_weight is still the weight of the last run here. Credit stores the new one after the
    // race, so the order of the two calls decides whether the change is right.
    r.weight_change = r.body_weight - h.body_weight;
  }
}

void World::SetMarket(Race& race) {
  SourceRng& rng = race_rng_;
  race.market.assign(race.runners.size(), 0.0);
  std::vector<double> expected(race.runners.size(), 0.0);
  double top = -1e9;
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    const Runner& r = race.runners[i];
    // Scratched horses keep a market share of 0, which later gives them odds of 0 and leaves them
    // out of the popularity order.
    if (r.ijyo == '1' || r.ijyo == '2') continue;
    expected[i] = Performance(horses_[static_cast<std::size_t>(r.horse)], race, r.jockey) + rng.Normal(0, 0.45);
    top = std::max(top, expected[i]);
  }
  double sum = 0;
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    const Runner& r = race.runners[i];
    if (r.ijyo == '1' || r.ijyo == '2') continue;
    // Shares fall off exponentially below the best expected horse: one point less gives about 0.23
    // of its weight. Subtracting the top keeps the exponent at or below zero. The shares are
    // divided by their sum afterwards and then add up to 1.
    race.market[i] = std::exp(1.45 * (expected[i] - top));
    sum += race.market[i];
  }
  for (double& m : race.market) m /= sum;
  // Win odds (tenths) with the takeout, and popularity by odds.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    Runner& r = race.runners[i];
    if (race.market[i] <= 0) {
      r.odds = 0;
      continue;
    }
    // The 8.0 is a payout of 80 percent expressed in tenths. A share of 0.25 gives 32, odds of
    // 3.2. The clamp keeps odds between 1.0 and 999.9.
    r.odds = std::clamp(static_cast<int>(std::lround(8.0 / race.market[i])), 10, 9999);
    order.push_back(i);
  }
  // The sort is stable, so of two horses with equal odds the one with the lower horse number gets
  // the better popularity.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return race.runners[a].odds < race.runners[b].odds; });
  for (std::size_t k = 0; k < order.size(); ++k) race.runners[order[k]].popularity = static_cast<int>(k) + 1;
  const bool big = race.grade == 'A' || race.grade == 'B';
  race.votes_total = static_cast<std::int64_t>((big ? 80e6 : 6e6) * (0.6 + rng.Uniform()));
}

namespace {

std::string MarginCode(int tenths, SourceRng& rng) {
  // Turns a gap in tenths of a second into a margin code of exactly three characters, padded with
  // spaces. Where several margins fit the same gap, a draw picks one. A dead heat is not decided
  // here: RunRace overwrites the code with "D  ".
  switch (tenths) {
    case 0: return rng.Pick(std::vector<std::string>{"H  ", "A  ", "K  "});
    case 1: return rng.Chance(0.5) ? "_12" : "_34";
    case 2: return rng.Chance(0.5) ? "1  " : "114";
    case 3: return rng.Chance(0.5) ? "112" : "134";
    case 4: return "2  ";
    case 5: return "212";
    case 6: return "3  ";
    case 7: return "312";
    case 8:
    case 9: return "4  ";
    case 10:
    case 11: return "5  ";
    default: break;
  }
  if (tenths <= 14) return "6  ";
  if (tenths <= 19) return "8  ";
  return "Z  ";
}

}  // namespace

void World::RunRace(Race& race, bool with_ck) {
  SourceRng& rng = race_rng_;
  // Scratches before the off.
  for (Runner& r : race.runners) {
    // One draw per runner covers both kinds of scratch, 0.8 percent '1' and 0.3 percent '2'.
    // Fields of six or fewer lose nobody but still use the draw.
    const double s = rng.Uniform();
    if (race.runners.size() > 6 && s < 0.008) r.ijyo = '1';
    else if (race.runners.size() > 6 && s < 0.011) r.ijyo = '2';
  }
  // Must follow the scratches, so that the shares are spread over the actual runners, and has its
  // own noise apart from the race result, so favourites can lose.
  SetMarket(race);
  const bool local_race = race.data_kubun == 'A';
  const bool overseas = race.data_kubun == 'B';
  std::vector<std::size_t> ran;
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    Runner& r = race.runners[i];
    if (r.ijyo == '1' || r.ijyo == '2') continue;
    r.performance = Performance(horses_[static_cast<std::size_t>(r.horse)], race, r.jockey) + rng.Normal(0, 0.95);
    // A horse marked '4' started but does not finish: it stays in `ran` and counts as a starter,
    // but is left out of the finish order.
    if (rng.Chance(race.jump() ? 0.04 : 0.003)) r.ijyo = '4';
    ran.push_back(i);
  }
  race.starters = static_cast<int>(ran.size());
  std::vector<std::size_t> finish;
  for (std::size_t i : ran)
    if (race.runners[i].ijyo == '0') finish.push_back(i);
  std::stable_sort(finish.begin(), finish.end(), [&](std::size_t a, std::size_t b) {
    return race.runners[a].performance > race.runners[b].performance;
  });
  race.finishers = static_cast<int>(finish.size());
  // Dead heats, now and then, for first and for third.
  const bool heat_first = finish.size() >= 5 && rng.Chance(0.006);
  const bool heat_third = finish.size() >= 6 && !heat_first && rng.Chance(0.006);
  // Times: the winner near the standard time of the course and going, the others behind by their margins.
  const bool turf = race.turf();
  int standard = race.jump() ? static_cast<int>(race.kyori * 0.66)
                             : StandardTenths(race.jyo, turf, race.kyori);
  // Used where the standard-time table has no entry, as for overseas codes: 2400 m on turf gives
  // 1440 tenths.
  if (standard <= 0) standard = static_cast<int>(race.kyori * (turf ? 0.6 : 0.63));
  const char going = turf || race.jump() ? race.turf_going : race.dirt_going;
  static const double kTurfGoing[] = {0.0, 0.006, 0.015, 0.03};
  static const double kDirtGoing[] = {0.0, -0.005, -0.01, -0.013};
  const int g = std::clamp(going - '1', 0, 3);
  // Wet ground slows turf and jump races but speeds up dirt. A standard time of 1000 tenths
  // becomes 1030 on turf at going '4' and 987 on dirt.
  double factor = 1.0 + (turf || race.jump() ? kTurfGoing[g] : kDirtGoing[g]);
  const std::string& c5 = race.jyoken[4];
  int class_adjust = c5 == "701" ? 18 : c5 == "703" ? 8 : c5 == "005" ? 4 : c5 == "010" ? 2 : c5 == "016" ? 0 : -2;
  if (race.grade == 'A') class_adjust = -6;
  else if (race.grade == 'B' || race.grade == 'C') class_adjust = -4;
  if (race.syubetu == "11") class_adjust += 6;
  const double variant = rng.Normal(0, 0.004);
  int winner_time = static_cast<int>(std::lround(standard * (factor + variant) + class_adjust + rng.Normal(0, 3)));
  const double spread = 3.0 * std::sqrt(race.kyori / 1600.0);
  int gap = 0;
  for (std::size_t k = 0; k < finish.size(); ++k) {
    Runner& r = race.runners[finish[k]];
    int step = 0;
    if (k > 0) {
      const Runner& prev = race.runners[finish[k - 1]];
      // The runners are in order of performance and the noise is taken as an absolute value, so a
      // step cannot be negative and nobody is timed ahead of a horse that beat him.
      step = static_cast<int>(std::lround((prev.performance - r.performance) * spread + std::fabs(rng.Normal(0, 0.5))));
      if ((heat_first && k == 1) || (heat_third && k == 3)) step = 0;
    }
    // Caps the distance behind the winner at 6 seconds plus 0.3 for each position. The cap rises
    // with k, so gaps still do not shrink from one horse to the next.
    gap = std::min(gap + step, 60 + static_cast<int>(k) * 3);
    r.time = winner_time + gap;
    r.time_diff = gap;
    r.arrival = static_cast<int>(k) + 1;
    r.place = r.arrival;
    r.margin = k == 0 ? "   " : MarginCode(step, rng);
  }
  if (heat_first) {
    // Only the second of the two is moved up. The horse behind them keeps place 3, so places run
    // 1, 1, 3; a dead heat for third runs 3, 3, 5.
    race.runners[finish[1]].arrival = race.runners[finish[1]].place = 1;
    race.runners[finish[0]].dead_heat = race.runners[finish[1]].dead_heat = true;
    race.runners[finish[1]].margin = "D  ";
  }
  if (heat_third) {
    race.runners[finish[3]].arrival = race.runners[finish[3]].place = 3;
    race.runners[finish[2]].dead_heat = race.runners[finish[3]].dead_heat = true;
    race.runners[finish[3]].margin = "D  ";
  }
  // The winner's figure is minus its lead over the first horse behind it.
  if (finish.size() >= 2) {
    // Searches for the first horse not placed first, because after a dead heat the second in order
    // is a winner too. Both winners then carry the same negative figure. A lone finisher keeps 0.
    int lead = 0;
    for (std::size_t k = 1; k < finish.size(); ++k)
      if (race.runners[finish[k]].place != 1) {
        lead = race.runners[finish[k]].time - winner_time;
        break;
      }
    for (std::size_t k = 0; k < finish.size(); ++k)
      if (race.runners[finish[k]].place == 1) race.runners[finish[k]].time_diff = -lead;
  }
  // Laps (200 m from the finish back; the first one shorter when the distance asks).
  race.laps.clear();
  if (!race.jump()) {
    // Rounds up to whole laps and leaves the odd part to the first: 1500 m gives 8 laps with a
    // first one of 100 m.
    const int n = (race.kyori + 199) / 200;
    const double first_len = race.kyori - 200.0 * (n - 1);
    const double base = static_cast<double>(winner_time) / (race.kyori / 200.0);
    std::vector<double> raw;
    for (int i = 0; i < n; ++i) {
      double w = 1.0;
      if (i == 0) w = 1.06 * first_len / 200.0;
      else if (i <= 2) w = 0.95;
      else if (i >= n - 3) w = i == n - 1 ? 1.0 : 0.97;
      raw.push_back(base * w * (1.0 + rng.Normal(0, 0.012)));
    }
    const double total = std::accumulate(raw.begin(), raw.end(), 0.0);
    int sum = 0;
    for (double v : raw) {
      const int lap = static_cast<int>(std::lround(v * winner_time / total));
      race.laps.push_back(lap);
      sum += lap;
    }
    // Rounding can leave the laps a few tenths off, and the middle lap takes the difference, so
    // the laps add up exactly to the winner's time.
    race.laps[static_cast<std::size_t>(n / 2)] += winner_time - sum;
    auto sum_of = [&](int from, int count) {
      int s = 0;
      for (int i = from; i < from + count && i < n; ++i) s += race.laps[static_cast<std::size_t>(std::max(0, i))];
      return s;
    };
    race.first3f = sum_of(0, 3);
    race.first4f = sum_of(0, 4);
    race.last3f = sum_of(n - 3, 3);
    race.last4f = sum_of(n - 4, 4);
  }
  // Corners: the early order by running style, moving towards the finish order.
  const int corners = race.jump() ? 4 : race.kyori <= 1500 ? 2 : 4;
  std::vector<std::pair<std::size_t, double>> early;
  const double field = static_cast<double>(std::max<std::size_t>(1, ran.size()));
  std::map<std::size_t, double> final_rank;
  for (std::size_t k = 0; k < finish.size(); ++k) final_rank[finish[k]] = static_cast<double>(k) / field;
  for (std::size_t i : ran) {
    const Horse& h = horses_[static_cast<std::size_t>(race.runners[i].horse)];
    static const double kStylePlace[] = {0.0, 0.02, 0.25, 0.55, 0.85};
    const double start = Clamp(kStylePlace[h.style] + rng.Normal(0, 0.12), 0.0, 1.0);
    early.push_back({i, start});
  }
  race.corner_order = {};
  race.corner_number = {};
  for (int c = 0; c < corners; ++c) {
    // Weight of the final order at each corner: 0.35 and 0.6 with two corners, 0.15 to 0.6 in even
    // steps with four. The rest comes from the running style.
    const double t = corners == 2 ? (c == 0 ? 0.35 : 0.6) : 0.15 + 0.15 * c;
    std::vector<std::pair<double, std::size_t>> pos;
    for (const auto& [i, start] : early) {
      // Horses that do not finish are drawn towards 1.1, behind every finisher, so they drop back
      // from corner to corner.
      const double fin = final_rank.count(i) ? final_rank[i] : 1.1;
      pos.push_back({start * (1 - t) + fin * t + rng.Normal(0, 0.03), i});
    }
    std::sort(pos.begin(), pos.end());
    std::string text;
    for (std::size_t k = 0; k < pos.size(); ++k) {
      Runner& r = race.runners[pos[k].second];
      // Races with two corners fill the runner's third and fourth corner, while the race's own
      // lists start at index 0 and carry the corner numbers 3 and 4 beside them.
      r.corner[static_cast<std::size_t>(c + (corners == 2 ? 2 : 0))] = static_cast<int>(k) + 1;
      // The corner text separates horses by a comma, or by a dash where the gap is wider than 0.12
      // of the field scale.
      if (k > 0) text += pos[k].first - pos[k - 1].first > 0.12 ? "-" : ",";
      text += IntToStr(r.umaban);
    }
    race.corner_order[static_cast<std::size_t>(c)] = text;
    race.corner_number[static_cast<std::size_t>(c)] = corners == 2 ? c + 3 : c + 1;
  }
  // The last 600 m of each runner: closers run them faster.
  for (std::size_t i : ran) {
    Runner& r = race.runners[i];
    const Horse& h = horses_[static_cast<std::size_t>(r.horse)];
    const int first_corner = r.corner[corners == 2 ? 2 : 0];
    // The style shown in this race follows from the first recorded corner, not from the horse's
    // usual style. With 15 runners the leader gets 1, positions 2 to 5 get 2, 6 to 10 get 3 and
    // the others 4.
    r.style = first_corner <= 1 ? 1 : first_corner <= std::max(2, static_cast<int>(field / 3)) ? 2
              : first_corner <= static_cast<int>(2 * field / 3) ? 3 : 4;
    if (race.jump() || r.ijyo != '0') continue;
    const int base = race.last3f > 0 ? race.last3f : 360;
    // Tenths of a second around the race's own last 600 m. A closer of style 4 gains 4.5 and a
    // front runner of style 1 loses 4.5; horses far behind lose 0.35 of their gap. The result
    // stays within 1.5 seconds faster and 4.5 slower than the race figure.
    r.last3f = std::clamp(base + static_cast<int>(std::lround(0.35 * r.time_diff + (h.style - 2.5) * -3 +
                                                              rng.Normal(0, 3))),
                          base - 15, base + 45);
    if (r.place == 1) r.last3f = std::min(r.last3f, base);
    r.last4f = r.last3f + (race.last4f - race.last3f > 0 ? race.last4f - race.last3f : 120) +
               static_cast<int>(rng.Normal(0, 2));
  }
  // A new course record now and then.
  race.course_record = !race.jump() && !local_race && !overseas && finish.size() > 0 &&
                       winner_time < standard - 25;
  // Prize money: places 1 to 5 (dead heats share).
  for (std::size_t k = 0; k < finish.size(); ++k) {
    Runner& r = race.runners[finish[k]];
    if (r.place >= 1 && r.place <= 5) {
      std::int64_t p = race.prize[static_cast<std::size_t>(r.place - 1)];
      // Both horses get the average of their prize and the next one: for first place 56000 and
      // 22400 give 39200 each. The place below 5 keeps the index inside the five prizes.
      if (r.dead_heat && r.place < 5) p = RoundHundreds((p + race.prize[static_cast<std::size_t>(r.place)]) / 2.0);
      r.prize = p;
    }
  }
  // Has to happen before Credit, because the record shows the counts as they stood at race time,
  // without this run.
  if (with_ck && ck_writer)
    for (Runner& r : race.runners) r.ck_record = ck_writer(race, r);
}

void World::Credit(Race& race) {
  SourceRng& rng = race_rng_;
  const int year_index = CivilFromDays(race.day).year - first_year_;
  // Grows the list of yearly blocks up to the race's year and returns that block. The index counts
  // from first_year_, so no race may lie before that year. The reference holds until the same list
  // grows again, so it is used at once.
  auto block = [&](std::vector<ResultBlock>& years) -> ResultBlock& {
    if (static_cast<int>(years.size()) <= year_index) years.resize(static_cast<std::size_t>(year_index) + 1);
    return years[static_cast<std::size_t>(year_index)];
  };
  const bool jra = JraCourseNumber(race.jyo) > 0;
  const bool turf = race.turf() || race.jump();
  const char going = race.turf() || race.jump() ? race.turf_going : race.dirt_going;
  for (Runner& r : race.runners) {
    Horse& h = horses_[static_cast<std::size_t>(r.horse)];
    h.used = true;
    // A scratched horse gains no start, prize or new body weight, and is due again after 14 days.
    if (r.ijyo == '1' || r.ijyo == '2') {
      h.next_day = race.day + 14;
      continue;
    }
    const int place = r.ijyo == '4' ? 0 : r.place;
    CreditHorse(h.counts, place, turf, race.jump(), race.track, going, race.kyori, race.jyo, r.style, r.prize);
    // Riders, stables, owners and breeders are credited for the ten JRA courses only, while the
    // horse's own counts above take side races too.
    if (jra) {
      Person& j = jockeys_[static_cast<std::size_t>(r.jockey)];
      CreditBlock(block(j.years), place, turf, race.jump(), race.kyori, race.jyo, r.prize);
      if (!race.jump()) CreditConditions(j.conditions, place, turf, race.kyori, race.jyo);
      CreditBlock(block(trainers_[static_cast<std::size_t>(h.trainer)].years), place, turf, race.jump(), race.kyori,
                  race.jyo, r.prize);
      CreditBlock(block(owners_[static_cast<std::size_t>(h.owner)].years), place, turf, race.jump(), race.kyori,
                  race.jyo, r.prize);
      CreditBlock(block(breeders_[static_cast<std::size_t>(h.breeder)].years), place, turf, race.jump(),
                  race.kyori, race.jyo, r.prize);
      if (place == 1 && (race.grade == 'A' || race.grade == 'B' || race.grade == 'C')) {
        Person::RecentWin w{race.date, race.jyo, TwoDigits(race.kaiji), TwoDigits(race.nichiji),
                            TwoDigits(race.race_num), race.names.hondai, race.names.ryakusyo10,
                            race.names.ryakusyo6, race.names.ryakusyo3, std::string(1, race.grade),
                            race.starters, r.horse};
        j.graded_wins.push_back(w);
        trainers_[static_cast<std::size_t>(h.trainer)].graded_wins.push_back(w);
      }
    }
    // The horse's career.
    h.last_day = race.day;
    h.body_weight = r.body_weight;
    if (jra) {
      if (race.jump()) {
        ++h.jump_starts;
        if (place == 1) ++h.jump_wins;
      } else {
        ++h.jra_starts;
        if (place == 1) {
          ++h.jra_wins;
          if (race.grade == 'A' || race.grade == 'B' || race.grade == 'C') ++h.graded_wins;
        }
      }
    }
    // Most horses are due again after two weeks plus a random extra. Six in a hundred take a long
    // break of 90 to 200 days, which replaces the short one.
    int rest = 14 + static_cast<int>(rng.Exponential(20));
    if (rng.Chance(0.06)) rest = 90 + rng.Int(0, 110);
    h.next_day = race.day + rest;
    // Retirement: age, a maiden past its time, a long run of poor results.
    const int age = CivilFromDays(race.day).year - h.birth_year;
    const DateTime d = CivilFromDays(race.day);
    double retire = 0.012 + (age >= 6 ? 0.05 : 0) + (age >= 8 ? 0.3 : 0);
    // An assignment, not an addition: it replaces the base rate. A three-year-old without a win in
    // September has 0.5, and with ten starts the next line raises it to 0.7.
    if (h.region != 3 && h.jra_wins == 0 && !h.jumper && age >= 3 && d.month >= 9) retire = 0.5;
    if (h.region != 3 && h.jra_starts >= 10 && h.jra_wins == 0 && !h.jumper) retire += 0.2;
    if (place > 5 && rng.Chance(0.15)) retire += 0.03;
    if (h.region != 3 && !h.jumper && age >= 4 && h.jra_wins <= 2 && rng.Chance(0.02)) {
      h.jumper = true;
      h.next_day += 30;
    }
    // Marks the horse but leaves it in active_, since a caller may still be looping over that
    // list. SideRaces and Eligible test the flag, and RunDay clears the list at its end.
    if (rng.Chance(retire)) {
      h.retired = true;
      h.retired_day = race.day;
    }
  }
}

// ---- days -------------------------------------------------------------------------------------------------

std::vector<Race> World::SideRaces(int from_day, int to_day) {
  std::vector<Race> out;
  SourceRng& rng = race_rng_;
  static const std::vector<std::string> kLocal = {"44", "45", "43", "35", "47", "50"};
  // Covers the days after from_day up to and including to_day. RunDay passes the last covered day
  // and the day before the race day, so no day is played twice.
  for (int day = from_day + 1; day <= to_day; ++day) {
    const DateTime d = CivilFromDays(day);
    const bool local_day = Weekday(day) == 3 && (day / 7) % 2 == 0 && !ExcludedDate(d.month, d.day);
    // Overseas: a few big days of the year.
    const bool overseas_day = Weekday(day) == 0 && ((d.month == 3 && d.day >= 24 && d.day <= 31) ||
                                                    (d.month == 10 && d.day <= 7) || (d.month == 12 && d.day >= 8 && d.day <= 14));
    if (!local_day && !overseas_day) continue;
    Race r;
    r.day = day;
    r.date = DateOf(day);
    r.race_num = overseas_day ? 9 : 11;
    r.kaiji = 1 + d.month / 2;
    r.nichiji = 3;
    r.syubetu = "13";
    SetConditions(r, "999");
    r.grade = rng.Chance(0.5) ? 'C' : rng.Chance(0.5) ? 'B' : 'A';
    r.kigo = "N00";
    r.jyuryo = '2';
    r.start_time = overseas_day ? 2240 : 2010;
    r.weather = '1';
    r.turf_going = '1';
    r.dirt_going = rng.Chance(0.7) ? '1' : '2';
    SourceRng name_rng = rng.Fork("side");
    r.names = NameMaker::RaceName(name_rng, RaceNameStyle::kGraded, "");
    if (overseas_day) {
      r.data_kubun = 'B';
      r.jyo = d.month == 3 ? "C7" : d.month == 10 ? "A8" : "G0";
      r.track = d.month == 3 ? "23" : "17";
      r.kyori = d.month == 3 ? 2000 : d.month == 10 ? 2400 : 1600;
      r.grade = 'A';
    } else {
      r.data_kubun = 'A';
      r.jyo = kLocal[static_cast<std::size_t>(rng.Int(0, static_cast<int>(kLocal.size()) - 1))];
      r.track = r.jyo == "35" ? "23" : "24";
      static const int kKyori[] = {1200, 1400, 1600, 1800, 2000, 2100};
      r.kyori = rng.Pick(kKyori);
      r.grade = rng.Chance(0.3) ? 'B' : 'C';
    }
    SetPrizes(r, overseas_day ? 3000000 : 400000);
    // JRA horses that travel: open class, rested, suited to the surface.
    std::vector<std::pair<double, int>> visitors;
    for (int idx : active_) {
      const Horse& h = horses_[static_cast<std::size_t>(idx)];
      if (h.region == 3 || h.retired || h.jumper || h.next_day > day || h.ready_day > day || ClassOf(h) < 4) continue;
      if (CivilFromDays(day).year - h.birth_year < 3) continue;
      const bool want_turf = r.turf();
      visitors.push_back({h.ability + (want_turf ? h.turf : -h.turf) + rng.Normal(0, 0.5), idx});
    }
    std::sort(visitors.rbegin(), visitors.rend());
    // An overseas race takes one to three visitors, a local one up to four. Local horses then fill
    // the field up to twelve, while the foreign rivals abroad are only a number.
    const int jra_count = std::min<int>(static_cast<int>(visitors.size()), overseas_day ? 1 + rng.Int(0, 2) : 4);
    std::vector<int> field;
    for (int i = 0; i < jra_count; ++i) field.push_back(visitors[static_cast<std::size_t>(i)].second);
    int foreign = 0;
    if (overseas_day) {
      foreign = 10 + rng.Int(0, 4) - jra_count;
    } else {
      std::vector<std::pair<double, int>> locals;
      for (int idx : active_) {
        const Horse& h = horses_[static_cast<std::size_t>(idx)];
        if (h.region != 3 || h.retired || h.next_day > day) continue;
        locals.push_back({h.ability + rng.Normal(0, 0.5), idx});
      }
      std::sort(locals.rbegin(), locals.rend());
      for (std::size_t i = 0; i < locals.size() && field.size() < 12; ++i) field.push_back(locals[i].second);
    }
    // Overseas one JRA horse is enough to keep the race, at home five runners are needed. A day
    // that falls short yields no race.
    if (field.size() < (overseas_day ? 1u : 5u)) continue;
    for (std::size_t i = field.size(); i > 1; --i)
      std::swap(field[i - 1], field[static_cast<std::size_t>(rng.Int(0, static_cast<int>(i) - 1))]);
    for (std::size_t i = 0; i < field.size(); ++i) {
      Runner run;
      run.horse = field[i];
      run.umaban = static_cast<int>(i) + 1;
      run.wakuban = std::min(8, run.umaban);
      r.runners.push_back(run);
    }
    r.registered = static_cast<int>(field.size()) + foreign;
    AssignRiders(r, false, 0);
    if (overseas_day) {
      // The visitors' places among the whole field; the others are not in the data.
      RunRace(r, false);
      const int total = static_cast<int>(field.size()) + foreign;
      std::vector<int> places;
      for (int p = 1; p <= total; ++p) places.push_back(p);
      for (Runner& run : r.runners) {
        // Picks an index into the places still free, centred on the first third of the field, and
        // clamps it to the list. The chosen place is erased, so two visitors cannot share one.
        const int pick = std::min(static_cast<int>(places.size()) - 1,
                                  std::max(0, static_cast<int>(rng.Normal(total * 0.35, total * 0.25))));
        run.place = run.arrival = places[static_cast<std::size_t>(pick)];
        places.erase(places.begin() + pick);
        run.time_diff = run.place == 1 ? -2 : 2 * (run.place - 1) + rng.Int(0, 3);
        run.time = StandardTenths("05", r.turf(), r.kyori) + 10 + run.time_diff;
        if (run.time <= 0) run.time = r.kyori * 6 / 10 + run.time_diff;
        run.odds = 0;
        run.popularity = 0;
        run.prize = 0;
      }
      r.starters = total;
      r.registered = total;
      r.finishers = total;
    } else {
      RunRace(r, false);
    }
    Credit(r);
    out.push_back(std::move(r));
  }
  return out;
}

bool World::Fallback(Race& r, const Meeting& m, int day) {
  // Too few horses for the condition: an older horses' first or second class on the flat instead.
  r.syubetu = CivilFromDays(day).month <= 5 ? "14" : "13";
  r.kigo = "A01";
  r.grade = r.toku_num > 0 ? 'E' : ' ';
  // Turns a jump race into a dirt race over the middle one of the course's distances, because the
  // jump track code and distance do not suit the flat.
  if (StrToIntDef(r.track, 0) >= 51) {
    const std::vector<int> dirt = Distances(m.jyo, false);
    r.kyori = dirt.empty() ? 1700 : dirt[dirt.size() / 2];
    r.track = DirtTrack(m.jyo);
    r.course_kubun.clear();
  }
  // All four classes are tried with a week of slack before any is tried with four weeks. The race
  // has been changed even when this returns false, so the caller must drop it.
  for (int slack : {7, 28})
    for (const char* code : {"005", "010", "016", "999"}) {
      SetConditions(r, code);
      if (FillField(r, day, slack)) return true;
    }
  return false;
}

void World::RetireIdle(int day) {
  const DateTime d = CivilFromDays(day);
  for (int idx : active_) {
    Horse& h = horses_[static_cast<std::size_t>(idx)];
    const int age = d.year - h.birth_year;
    // Winless flat horses leave in October of their third year, later ones at once; horses from
    // the local tracks and jumpers are exempt. Nine-year-olds leave whatever their record.
    const bool stale_maiden = h.region != 3 && h.jra_wins == 0 && !h.jumper &&
                              (age >= 4 || (age == 3 && d.month >= 10));
    if (age >= 9 || stale_maiden) {
      h.retired = true;
      h.retired_day = day;
    }
  }
  std::erase_if(active_, [&](int i) { return horses_[static_cast<std::size_t>(i)].retired; });
}

std::vector<Race> World::RunDay(const RaceDay& day, bool with_ck) {
  NewCrop(CivilFromDays(day.day).year);
  RetireIdle(day.day);
  // Side races come before the day's own fields, so a horse that travelled already has its new
  // rest date and cannot be entered too early.
  std::vector<Race> out = SideRaces(last_side_day_, day.day - 1);
  last_side_day_ = day.day - 1;
  PlanRiders(day);
  for (const Meeting& m : day.meetings) {
    std::vector<Race> program = Program(day, m, false);
    for (Race& r : program) {
      // Tries the planned conditions for horses that are due, then with a week of slack, then as
      // an older horses' race. A race that still finds no field is left out, so race numbers may
      // have gaps.
      if (!FillField(r, day.day, 0) && !FillField(r, day.day, 7) && !Fallback(r, m, day.day)) continue;
      AssignRiders(r, true, m.slot);
      RunRace(r, with_ck);
      // Each race is credited before the next is filled: the last_day it sets bars the horse from
      // later races of the same day.
      Credit(r);
      out.push_back(std::move(r));
    }
  }
  // Active list: drop the retired.
  std::erase_if(active_, [&](int i) { return horses_[static_cast<std::size_t>(i)].retired; });
  return out;
}

std::vector<Race> World::EnterDay(const RaceDay& day) {
  NewCrop(CivilFromDays(day.day).year);
  RetireIdle(day.day);
  PlanRiders(day);
  std::vector<Race> out;
  for (const Meeting& m : day.meetings) {
    std::vector<Race> program = Program(day, m, true);
    for (Race& r : program) {
      if (!FillField(r, day.day, 0) && !FillField(r, day.day, 7) && !Fallback(r, m, day.day)) continue;
      AssignRiders(r, true, m.slot);
      SetMarket(r);
      for (Runner& run : r.runners) {
        // Nothing is run or credited here, so last_day must be set by hand to keep a horse from
        // being entered twice on the day. Its wins, rest date and weight stay as they are.
        Horse& h = horses_[static_cast<std::size_t>(run.horse)];
        h.used = true;
        h.last_day = day.day;
      }
      out.push_back(std::move(r));
    }
  }
  return out;
}

std::vector<Race> World::ProgramDay(const RaceDay& day) {
  std::vector<Race> out;
  for (const Meeting& m : day.meetings) {
    for (Race& r : Program(day, m, true)) {
      // Only races with a special number are returned. They have no runners yet, so Nominees falls
      // back on the planned field size for them.
      if (r.toku_num == 0) continue;
      r.data_kubun = '1';
      out.push_back(std::move(r));
    }
  }
  return out;
}

std::vector<int> World::Nominees(const Race& race, int extra) {
  std::vector<int> out;
  std::set<int> in;
  for (const Runner& r : race.runners) {
    out.push_back(r.horse);
    in.insert(r.horse);
  }
  std::vector<std::pair<double, int>> more;
  const int year = CivilFromDays(race.day).year;
  const Condition condition = ConditionOf(race);
  for (int idx : active_) {
    if (in.count(idx)) continue;
    const Horse& h = horses_[static_cast<std::size_t>(idx)];
    // Looks two weeks beyond the race for horses about to be ready. Eligible is asked to ignore
    // the day's state, so entered horses qualify again and `in` keeps the race's own runners from
    // appearing twice.
    if (h.retired || h.ready_day > race.day + 14) continue;
    if (!Eligible(h, condition, race.day, year, true)) continue;
    more.push_back({h.ability + race_rng_.Normal(0, 0.6), idx});
  }
  std::sort(more.rbegin(), more.rend());
  // Runners already in the race come first and `extra` others follow. Without runners the planned
  // field is added: a target of 16 and 4 extra ask for 20, fewer if not enough qualify.
  const int wanted = race.runners.empty() ? race.field_target + extra : extra;
  for (int i = 0; i < wanted && i < static_cast<int>(more.size()); ++i) out.push_back(more[static_cast<std::size_t>(i)].second);
  // Marks every nominee, as Credit and EnterDay do for runners, so a horse that was merely
  // nominated is flagged too.
  for (int idx : out) horses_[static_cast<std::size_t>(idx)].used = true;
  return out;
}

}  // namespace kelto
