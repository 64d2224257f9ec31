/*
 * Turns a race's stored codes into points for its class and measures the days between two dates.
 * For JRA races, ReadClass gathers the codes into one RaceClass, whose age part picks a table for
 * two-year-olds, three-year-olds or older horses. There is one set of tables for relative points
 * and another for absolute ones, and deductions for minor courses follow after the table. Races
 * elsewhere skip RaceClass and are looked up by their whole class text, course group and short
 * name. In every table a named race can replace the general value of its class. Nothing is kept
 * between calls, so the functions can be called in any order.
 */
#include "figures/class_points.h"

#include <initializer_list>
#include <string>

#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/cp932_find.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// The lowest points in the tables are -29, or -31 after the minor-course deduction, so this value
// cannot be mistaken for a real class.
constexpr int kUnknownClass = -150;

struct NamedRace {
  std::string_view name;
  int points;
};

// The points of the first named race equal to `race_name`, else `otherwise`.
int NamedOr(std::string_view race_name, std::initializer_list<NamedRace> races, int otherwise) {
  // The comparison is exact and the first match wins, so a shortened or padded name gets the
  // general value. The caller works out that value before the search starts, even when a name then
  // matches.
  for (const NamedRace& race : races)
    if (race.name == race_name) return race.points;
  return otherwise;
}

// What the tables read from a race.
struct RaceClass {
  std::string text;  // RaceClassGradeText: age part, then class part
  std::string age;   // 古馬, ３歳, ２歳, 障害 or ""
  int prize = 0;     // "500", "1000", "1600" .. as a number; 0 for every other class
  int date = 0;      // MMDD
  bool fillies = false;
  bool main_course = false;  // 東京, 中山, 京都, 阪神

  // Compares the whole class text, so a class part followed by anything else does not match. Two
  // different class parts cannot both match one race, which is why the order of these tests in the
  // tables does not matter.
  bool Is(std::string_view class_part) const { return text == age + std::string(class_part); }
  // Both ends are included. The tables start their lowest range at 1, so a race without a prize
  // class, whose prize is 0, falls through to the tests by name of class.
  bool PrizeIn(int from, int to) const { return prize >= from && prize <= to; }
};

// Unreadable numbers become 0 here instead of failing: the race then has no prize class, a date
// before every season limit, no fillies restriction, or a minor course.
RaceClass ReadClass(std::string_view month_day, std::string_view jyo_cd, std::string_view syubetu_cd,
                    std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view kigo_cd) {
  RaceClass rc;
  rc.text = RaceClassGradeText(syubetu_cd, jyoken_cd5, grade_cd);
  // Copy counts bytes from 1. The age part is two double-byte characters, so it fills bytes 1 to 4
  // and the class part starts at byte 5.
  rc.age = TrimSpaces(Copy(rc.text, 1, 4));
  rc.prize = StrToIntDef(Copy(rc.text, 5, 4), 0);
  rc.date = StrToIntDef(month_day, 0);
  // The sex restriction is read from the second and third characters of kigo_cd; 20 to 24 select
  // the fillies' values.
  const int sex_limit = StrToIntDef(Copy(kigo_cd, 2, 2), 0);
  rc.fillies = sex_limit >= 20 && sex_limit <= 24;
  const int course = StrToIntDef(jyo_cd, 0);
  rc.main_course = course == 5 || course == 6 || course == 8 || course == 9;
  return rc;
}

// One value per course group and sex restriction.
int ByCourse(const RaceClass& rc, int main, int minor, int main_fillies, int minor_fillies) {
  // The restriction is tested first, then the course. A fillies' race on a minor course takes the
  // last argument, so swapping arguments at a call shifts points without any error.
  if (rc.fillies) return rc.main_course ? main_fillies : minor_fillies;
  return rc.main_course ? main : minor;
}

// These must equal the trimmed age part exactly, in the same encoding, because they decide which
// table a race goes to.
const std::string kOlder = "古馬"_sj;
const std::string kThree = "３歳"_sj;
const std::string kTwo = "２歳"_sj;

// ---- relative points of JRA races ------------------------------------------------------------------------

int OlderRelative(const RaceClass& rc, std::string_view name) {
  // The ranges join without gaps: a prize of 500 on a main course gives -3, 501 gives 1 and 1600
  // gives 6. A prize above 1600 matches nothing and ends as unknown.
  if (rc.PrizeIn(1, 500)) return ByCourse(rc, -3, -4, -5, -6);
  if (rc.PrizeIn(501, 1000)) return ByCourse(rc, 1, -1, -2, -3);
  if (rc.PrizeIn(1001, 1600)) return ByCourse(rc, 6, 4, 3, 2);
  if (rc.Is("OPEN") || rc.Is("リステッド"_sjv)) return ByCourse(rc, 8, 5, 6, 4);
  if (rc.Is("Ｇ３"_sjv) || rc.Is("重賞"_sjv)) {
    // The named value is passed only as the main-course value for unrestricted races. The same
    // race name on a minor course gets 6, and in a fillies' race 7 or 5.
    const int main_points = NamedOr(name, {{"富士Ｓ"_sjv, 10}, {"根岸Ｓ"_sjv, 10}, {"武蔵野Ｓ"_sjv, 10}, {"みやこＳ"_sjv, 10}}, 9);
    return ByCourse(rc, main_points, 6, 7, 5);
  }
  if (rc.Is("Ｇ２"_sjv)) {
    const int main_points = NamedOr(name,
                             {{"日経賞"_sjv, 10}, {"阪神大賞典"_sjv, 10}, {"産経大阪杯"_sjv, 10}, {"京都大賞典"_sjv, 10},
                              {"毎日王冠"_sjv, 11}, {"ステイヤーズ"_sjv, 7}},
                             9);
    return ByCourse(rc, main_points, 7, 6, 4);
  }
  if (rc.Is("Ｇ１"_sjv)) {
    // Passed for both course groups below, so a named race of this grade keeps its points on a
    // minor course; only the fillies' restriction overrides it with 10.
    const int open = NamedOr(name,
                             {{"高松宮記念"_sjv, 13}, {"安田記念"_sjv, 13}, {"スプリンタＳ"_sjv, 13}, {"マイルＣＳ"_sjv, 13},
                              {"天皇賞（春）"_sjv, 10}, {"フェブラリー"_sjv, 10}, {"ＪＣダート"_sjv, 10}},
                             14);
    return ByCourse(rc, open, open, 10, 10);
  }
  return kUnknownClass;
}

// The course is not read here, unlike in the table for older horses; it counts only through the
// deduction in ClassPointsJRA. A prize class above 1000 has no row and gives the unknown value.
int ThreeYearOldRelative(const RaceClass& rc, std::string_view name) {
  // Splits the year at 1 July. For the classes that use it, a blank date counts as the early part.
  const bool late = rc.date >= 701;
  const bool f = rc.fillies;
  if (rc.PrizeIn(1, 500)) return f ? -7 : -5;
  if (rc.PrizeIn(501, 1000)) return f ? -3 : 0;
  if (rc.Is("新馬"_sjv) || rc.Is("未出走"_sjv)) return f ? -29 : -27;
  if (rc.Is("未勝利"_sjv)) return f ? -14 : -12;
  if (rc.Is("OPEN") || rc.Is("リステッド"_sjv)) {
    if (f) return late ? 0 : NamedOr(name, {{"アネモネＳ"_sjv, 0}}, -2);
    return late ? 2 : NamedOr(name, {{"若葉Ｓ"_sjv, 3}}, 1);
  }
  if (rc.Is("Ｇ３"_sjv) || rc.Is("重賞"_sjv)) {
    if (f) return late ? 1 : NamedOr(name, {{"チューリップ"_sjv, 3}}, 0);
    return 3;
  }
  if (rc.Is("Ｇ２"_sjv)) {
    // The exception holds only in the early part: Ｆレビュー gives 0 there instead of 3, but from 0701
    // every fillies' race of this grade gives 7.
    if (f) return late ? 7 : NamedOr(name, {{"Ｆレビュー"_sjv, 0}}, 3);
    if (late) return NamedOr(name, {{"神戸新聞杯"_sjv, 10}}, 8);
    return NamedOr(name, {{"報知杯弥生賞"_sjv, 6}, {"スプリングＳ"_sjv, 6}, {"ＮＺＴ"_sjv, 5}, {"青葉賞"_sjv, 5}}, 4);
  }
  if (rc.Is("Ｇ１"_sjv)) {
    if (f) return late ? 8 : 5;
    return late ? 13 : 8;
  }
  return kUnknownClass;
}

int TwoYearOldRelative(const RaceClass& rc, std::string_view name) {
  // Two-year-olds have their own limit, 8 October, and only the open class and the lower graded
  // group use it. Prize classes above 500 have no row for this age.
  const bool late = rc.date >= 1008;
  const bool f = rc.fillies;
  if (rc.PrizeIn(1, 500)) return f ? -8 : -6;
  if (rc.Is("新馬"_sjv)) return f ? -28 : -26;
  if (rc.Is("未勝利"_sjv)) return f ? -11 : -9;
  if (rc.Is("OPEN") || rc.Is("リステッド"_sjv)) {
    if (f) return late ? -5 : -8;
    return late ? -4 : -6;
  }
  if (rc.Is("Ｇ３"_sjv) || rc.Is("重賞"_sjv)) {
    if (f) return -4;
    return late ? NamedOr(name, {{"ラジＮＩＫ杯"_sjv, 0}}, -2) : -4;
  }
  if (rc.Is("Ｇ２"_sjv)) return f ? -3 : NamedOr(name, {{"京王杯２歳Ｓ"_sjv, 0}}, -1);
  if (rc.Is("Ｇ１"_sjv)) return f ? 1 : 2;
  return kUnknownClass;
}

// ---- absolute points of JRA races ------------------------------------------------------------------------

int TwoYearOldFigure(const RaceClass& rc, std::string_view name) {
  // The date limits below compare MMDD as a plain number, which keeps calendar order. A blank date
  // is 0 and so takes the earliest season's value.
  const int d = rc.date;
  const bool f = rc.fillies;
  if (rc.PrizeIn(1, 500)) return d <= 1031 ? (f ? 81 : 83) : (f ? 82 : 84);
  if (rc.Is("新馬"_sjv)) {
    if (d <= 831) return f ? 76 : 77;
    // For real dates the lower limit adds nothing, since 0831 is followed by 0901. An unrestricted
    // race on 0915 gives 80, on 1101 it gives 82.
    if (d >= 901 && d <= 1031) return f ? 78 : 80;
    return f ? 80 : 82;
  }
  if (rc.Is("未勝利"_sjv)) {
    if (d <= 831) return f ? 77 : 79;
    if (d >= 901 && d <= 1031) return f ? 79 : 81;
    return f ? 80 : 82;
  }
  if (rc.Is("OPEN") || rc.Is("リステッド"_sjv)) {
    if (d <= 930) return 84;
    return NamedOr(name, {{"ホープフルＳ"_sjv, 86}}, 85);
  }
  if (rc.Is("Ｇ３"_sjv) || rc.Is("重賞"_sjv)) {
    if (d <= 930) return NamedOr(name, {{"札幌２歳Ｓ"_sjv, 87}}, 85);
    return NamedOr(name,
                   {{"東スポ２歳Ｓ"_sjv, 89}, {"いちょうＳ"_sjv, 89}, {"京都２歳Ｓ"_sjv, 88}, {"ラジＮＩＫ杯"_sjv, 88},
                    {"アルテミスＳ"_sjv, 87}},
                   86);
  }
  if (rc.Is("Ｇ２"_sjv)) return NamedOr(name, {{"京王杯２歳Ｓ"_sjv, 88}, {"ホープフルＳ"_sjv, 89}}, 87);
  if (rc.Is("Ｇ１"_sjv)) return f ? 88 : 90;
  return kUnknownClass;
}

int ThreeYearOldFigure(const RaceClass& rc, std::string_view name) {
  const int d = rc.date;
  const bool f = rc.fillies;
  if (rc.PrizeIn(1, 500)) return d <= 331 ? (f ? 82 : 85) : (f ? 83 : 86);
  if (rc.PrizeIn(501, 1000)) return 88;
  if (rc.Is("新馬"_sjv) || rc.Is("未出走"_sjv)) return d <= 229 ? (f ? 80 : 82) : (f ? 81 : 83);
  if (rc.Is("未勝利"_sjv)) {
    if (d <= 229) return f ? 80 : 82;
    if (d >= 301 && d <= 531) return f ? 82 : 84;
    return f ? 83 : 85;
  }
  if (rc.Is("OPEN") || rc.Is("リステッド"_sjv)) {
    // The value by sex is only the fallback, so a named race has the same points with or without a
    // fillies' restriction.
    if (d <= 331) return NamedOr(name, {{"若葉Ｓ"_sjv, 91}, {"アネモネＳ"_sjv, 86}}, f ? 85 : 87);
    if (d >= 401 && d <= 630) return NamedOr(name, {{"プリンシパル"_sjv, 91}}, f ? 86 : 88);
    return NamedOr(name, {{"紫苑Ｓ"_sjv, 89}}, f ? 88 : 91);
  }
  if (rc.Is("Ｇ３"_sjv) || rc.Is("重賞"_sjv)) {
    if (d <= 630)
      return NamedOr(name,
                     {{"共同通信杯"_sjv, 90}, {"毎日杯"_sjv, 91}, {"ファルコンＳ"_sjv, 89}, {"チューリップ"_sjv, 89}},
                     f ? 86 : 88);
    // Summer is a step of its own: an unrestricted race gives 88 on 0630 unless named, 91 on 0810
    // and 93 on 0915.
    if (d >= 701 && d <= 831) return f ? 87 : 91;
    return f ? 89 : 93;
  }
  if (rc.Is("Ｇ２"_sjv)) {
    if (d <= 630)
      return NamedOr(name, {{"報知杯弥生賞"_sjv, 93}, {"スプリングＳ"_sjv, 93}, {"フローラＳ"_sjv, 89}}, f ? 88 : 92);
    return NamedOr(name, {{"セントライト"_sjv, 96}, {"神戸新聞杯"_sjv, 98}, {"ローズＳ"_sjv, 94}}, f ? 90 : 95);
  }
  if (rc.Is("Ｇ１"_sjv)) {
    if (d <= 630) return NamedOr(name, {{"ＮＨＫマイル"_sjv, 94}}, f ? 92 : 95);
    return NamedOr(name, {{"菊花賞"_sjv, 99}, {"秋華賞"_sjv, 96}}, f ? 95 : 98);
  }
  return kUnknownClass;
}

int OlderFigure(const RaceClass& rc, std::string_view syubetu_cd, std::string_view name) {
  const bool f = rc.fillies;
  // Races open to 3-year-olds run faster than the same class for 4-year-olds and up.
  const bool with_three = syubetu_cd == "13";
  // Being open to three-year-olds adds 2 points throughout the prize classes; an unrestricted race
  // gives 89 instead of 87. From the open class upwards syubetu_cd no longer matters.
  if (rc.PrizeIn(1, 500)) return f ? (with_three ? 87 : 85) : (with_three ? 89 : 87);
  if (rc.PrizeIn(501, 1000)) return f ? (with_three ? 88 : 86) : (with_three ? 92 : 90);
  if (rc.PrizeIn(1001, 1600)) return with_three ? 95 : 93;
  if (rc.Is("OPEN") || rc.Is("リステッド"_sjv)) return f ? 94 : 96;
  if (rc.Is("Ｇ３"_sjv) || rc.Is("重賞"_sjv)) {
    // A name found here wins over both course and sex restriction, unlike in OlderRelative, where
    // names count only for unrestricted main-course races. ByCourse supplies the value for all
    // other names.
    return NamedOr(name,
                   {{"阪急杯"_sjv, 100}, {"根岸Ｓ"_sjv, 100}, {"武蔵野Ｓ"_sjv, 100}, {"みやこＳ"_sjv, 100},
                    {"富士Ｓ"_sjv, 101}, {"マーメイドＳ"_sjv, 95}, {"クイーンＳ"_sjv, 96}, {"府中牝馬Ｓ"_sjv, 96}},
                   ByCourse(rc, 99, 97, 93, 91));
  }
  if (rc.Is("Ｇ２"_sjv)) {
    return NamedOr(name,
                   {{"日経賞"_sjv, 101}, {"産経大阪杯"_sjv, 101}, {"阪神大賞典"_sjv, 100}, {"毎日王冠"_sjv, 102},
                    {"京都大賞典"_sjv, 102}, {"ステイヤーズ"_sjv, 98}, {"東海Ｓ"_sjv, 98}},
                   ByCourse(rc, 100, 98, 96, 94));
  }
  if (rc.Is("Ｇ１"_sjv)) {
    return NamedOr(name,
                   {{"高松宮記念"_sjv, 99}, {"スプリンタＳ"_sjv, 99}, {"安田記念"_sjv, 101}, {"ＪＣダート"_sjv, 101},
                    {"チャンピオン"_sjv, 101}, {"ジャパンＣ"_sjv, 103}, {"フェブラリー"_sjv, 100},
                    {"ＭＣＳ南部杯"_sjv, 100}, {"天皇賞（春）"_sjv, 100}},
                   f ? 100 : 103);
  }
  return kUnknownClass;
}

// ---- races at other racecourses ----------------------------------------------------------------------------

enum class TrackGroup { kS, kM, kO };

// Every course number not listed, and a code that is not a number, which reads as 0, lands in the
// last group, so a new course gets that group's values until it is added here.
TrackGroup TrackGroupOf(std::string_view jyo_cd) {
  const int course = StrToIntDef(jyo_cd, 0);
  if (course >= 42 && course <= 45) return TrackGroup::kS;  // 浦和, 船橋, 大井, 川崎
  if (course == 30 || course == 50) return TrackGroup::kM;  // 門別, 園田
  return TrackGroup::kO;
}

// The row must equal the whole class text, age part included. For example ２歳地方重 at course 50 gives
// 79. A text without a row gives the unknown value whatever the course.
int LocalBase(const std::string& class_text, TrackGroup group) {
  struct Row {
    std::string_view text;
    int s, m, o;
  };
  static constexpr Row kRows[] = {
      {"２歳地方OP"_sjv, 78, 75, 71}, {"２歳地方重"_sjv, 82, 79, 72}, {"３歳地方OP"_sjv, 75, 72, 69},
      {"３歳地方重"_sjv, 85, 81, 72}, {"古馬地方OP"_sjv, 85, 81, 75}, {"古馬地方重"_sjv, 90, 85, 78},
  };
  for (const Row& row : kRows) {
    if (row.text != class_text) continue;
    switch (group) {
      case TrackGroup::kS: return row.s;
      case TrackGroup::kM: return row.m;
      case TrackGroup::kO: return row.o;
    }
  }
  return kUnknownClass;
}

// Unnamed Jpn races by age and grade (index 0-2 for Jpn1-Jpn3).
int JpnByAge(std::string_view age, int grade_index) {
  // grade_index is used unchecked, so it must be 0 to 2; ClassPointsLocal returns before this call
  // when it found no Jpn grade.
  static constexpr int kOlderPoints[] = {101, 96, 95};
  static constexpr int kThreePoints[] = {92, 88, 87};
  static constexpr int kTwoPoints[] = {86, 85, 83};
  if (age == kOlder) return kOlderPoints[grade_index];
  if (age == kThree) return kThreePoints[grade_index];
  if (age == kTwo) return kTwoPoints[grade_index];
  return kUnknownClass;
}

}  // namespace

int ClassPointsJRA(std::string_view month_day, std::string_view jyo_cd, std::string_view,
                   std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                   std::string_view kigo_cd, std::string_view ryakusyo6) {
  const RaceClass rc = ReadClass(month_day, jyo_cd, syubetu_cd, jyoken_cd5, grade_cd, kigo_cd);
  int points = kUnknownClass;
  // An age part outside these three, such as 障害, reaches no table and leaves the points unknown.
  if (rc.age == kOlder) points = OlderRelative(rc, ryakusyo6);
  else if (rc.age == kThree) points = ThreeYearOldRelative(rc, ryakusyo6);
  else if (rc.age == kTwo) points = TwoYearOldRelative(rc, ryakusyo6);
  // Minor courses run slower outside the summer meetings.
  const bool off_season = (rc.date >= 101 && rc.date <= 614) || (rc.date >= 908 && rc.date <= 1231);
  // The two date ranges leave 0615 to 0907 free of the deduction, and a blank date, read as 0, is
  // free of it as well. An older fillies' race at Ｇ３ on a minor course gives 5 in July and 3 in
  // March.
  if (!rc.main_course && off_season) points -= 2;
  return points;
}

// Here the deduction depends on the prize class, not on the season. An unrestricted three-year-old
// race of prize 500 on 0315 gives 85 on a main course and 83 on a minor one.
int ClassPointsJRAFigure(std::string_view month_day, std::string_view jyo_cd, std::string_view,
                         std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                         std::string_view kigo_cd, std::string_view ryakusyo6) {
  const RaceClass rc = ReadClass(month_day, jyo_cd, syubetu_cd, jyoken_cd5, grade_cd, kigo_cd);
  int points = kUnknownClass;
  if (rc.age == kTwo) points = TwoYearOldFigure(rc, ryakusyo6);
  else if (rc.age == kThree) points = ThreeYearOldFigure(rc, ryakusyo6);
  else if (rc.age == kOlder) points = OlderFigure(rc, syubetu_cd, ryakusyo6);
  // An unrecognised class stays exactly -150, the value the callers test for.
  if (points != kUnknownClass && rc.PrizeIn(1, 1600) && !rc.main_course) points -= 2;
  return points;
}

int ClassPointsLocal(std::string_view jyo_cd, std::string_view syubetu_cd, std::string_view jyoken_cd5,
                     std::string_view grade_cd, std::string_view, std::string_view ryakusyo6) {
  const std::string class_text = RaceClassGradeText(syubetu_cd, jyoken_cd5, grade_cd);
  // The search goes by whole characters because in CP932 the second byte of one character and the
  // byte after it can look like the one sought; a plain byte search could cut the name in the
  // wrong place.
  const std::size_t paren = FindOnCharBoundary(ryakusyo6, "（"_sjv);
  const std::string_view name = paren == std::string_view::npos ? ryakusyo6 : ryakusyo6.substr(0, paren);

  static constexpr std::string_view kJpnGrades[] = {"Jpn1", "Jpn2", "Jpn3"};
  int jpn_index = -1;
  // Stops at the first grade found in the class text. The index then selects the column in
  // JpnByAge, and -1 means the race has no Jpn grade.
  for (int i = 0; i < 3 && jpn_index < 0; ++i)
    if (ContainsOnCharBoundary(class_text, kJpnGrades[i])) jpn_index = i;

  const int base = LocalBase(class_text, TrackGroupOf(jyo_cd));
  // Names are tried before the base, so these three races get points even when their class text
  // has no row. This return also has to come first, because the call below evaluates JpnByAge with
  // the index whether or not a name matches.
  if (jpn_index < 0)
    return NamedOr(name, {{"ＪＢＣレディ"_sjv, 97}, {"レディスプレ"_sjv, 96}, {"オーバルスプ"_sjv, 94}}, base);

  const std::string age = TrimSpaces(Copy(class_text, 1, 4));
  // The same name can be worth something else here than without a Jpn grade: ＪＢＣレディ gives 95 here
  // and 97 above. A name not listed falls back to age and grade, so a three-year-old Jpn2 race
  // gives 88.
  return NamedOr(name,
                 {{"東京大賞典"_sjv, 101},   {"川崎記念"_sjv, 101},     {"かしわ記念"_sjv, 100},
                  {"帝王賞"_sjv, 100},       {"ジャパンＤダ"_sjv, 93},  {"マイルＣｈＳ"_sjv, 98},
                  {"ＪＢＣクラシ"_sjv, 102}, {"ＪＢＣスプリ"_sjv, 97},  {"ＪＢＣＬクラ"_sjv, 95},
                  {"全日本２歳優"_sjv, 86},  {"エンプレス杯"_sjv, 92},  {"ダイオライト"_sjv, 96},
                  {"兵庫ＣｈＳ"_sjv, 88},    {"さきたま杯"_sjv, 95},    {"関東オークス"_sjv, 87},
                  {"ブリーダーズ"_sjv, 95},  {"日本ＴＶ盃"_sjv, 97},    {"東京盃"_sjv, 96},
                  {"兵庫ジュニア"_sjv, 86},  {"浦和記念"_sjv, 96},      {"名古屋ＧＰ"_sjv, 96},
                  {"ＴＣＫ女王盃"_sjv, 93},  {"佐賀記念"_sjv, 95},      {"黒船賞"_sjv, 94},
                  {"名古屋大賞典"_sjv, 95},  {"マリーンＣ"_sjv, 90},    {"東京スプリン"_sjv, 96},
                  {"かきつばた記"_sjv, 95},  {"北海道スプリ"_sjv, 95},  {"スパーキング"_sjv, 90},
                  {"マーキュリー"_sjv, 96},  {"クラスターＣ"_sjv, 95},  {"サマーＣｈ"_sjv, 94},
                  {"白山大賞典"_sjv, 94},    {"エーデルワイ"_sjv, 82},  {"北海道２歳優"_sjv, 83},
                  {"クイーン賞"_sjv, 92},    {"兵庫ゴールド"_sjv, 96},  {"ＪＢＣレディ"_sjv, 95},
                  {"レディスプレ"_sjv, 95},  {"オーバルスプ"_sjv, 94}},
                 JpnByAge(age, jpn_index));
}

int DaysBetween(std::string_view from_ymd, std::string_view to_ymd) {
  DateTime from;
  DateTime to;
  // Two equal dates also give 0, so a caller cannot tell an unusable date from the same day by the
  // result alone.
  if (!ParseYmd(from_ymd, from) || !ParseYmd(to_ymd, to)) return 0;
  // Subtracting day numbers takes care of month lengths and leap years: 20240228 to 20240301 gives
  // 2.
  return static_cast<int>(DaysFromCivil(to.year, to.month, to.day) - DaysFromCivil(from.year, from.month, from.day));
}

}  // namespace kelto
