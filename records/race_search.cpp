/*
 * Searches the stored RA files of a span of years for races that meet a set of criteria and lists
 * them in a grid, one row per race with its winner. Run turns the criteria into Bounds, passes
 * each RA file to FilterRaceFile, and that tests line after line with IsHit and adds a row of
 * cells to hits_ for each match. The winner comes from the day's runner data as one fixed-position
 * text, which is then cut into cells. After the scan the hits are ordered by date, course and race
 * number and moved into the grid below its header row. Double-clicks and the popup read the key
 * cells of a row back and leave them in shared hand-over variables for the window that opens next.
 */
#include "records/race_search.h"

#include <algorithm>
#include <cstdio>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "records/day_winners.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Empty heading with width -1: a hidden column. The headings whose text does not sort well sort by their
// hidden codes; the date by date, course and race number (descending as text: the codes and numbers have
// fixed widths, so the order is the same).
constexpr GridColumn kHeadings[kSrColumnCount] = {
    {"レース日"_sjv, 60, SortBy({kSrRaceNum, true}, {kSrJyoCD, true}, {kSrDate, true}).DescendingAsText()},
    {"場名"_sjv, 35, SortBy({kSrJyoCD, true})},
    {"", -1},
    {"RN", 20},
    {"レース名"_sjv, 100},
    {"距離"_sjv, 50},
    {"天"_sjv, 20, SortBy({kSrTenkoCD, true})},
    {"", -1},
    {"状"_sjv, 20, SortBy({kSrGoingCD, true})},
    {"", -1},
    {"頭"_sjv, 20},
    {"番"_sjv, 20},
    {"１着馬"_sjv, 140},
    {"", -1},
    {"性齢"_sjv, 30, SortBy({kSrAge, true}, {kSrSexCD, true})},
    {"", -1},
    {"", -1},
    {"Time", 35, SortBy({kSrTenths, true})},
    {"", -1},
    {"位置"_sjv, 46},
    {"上3F"_sjv, 32},
    {"R前3"_sjv, 32},
    {"R後3"_sjv, 32}};

constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;  // RGB(224, 255, 238)

// The numbers are positions in kHeadings, so a column inserted or moved there has to be followed
// here; the hidden columns need no entry.
bool Centred(int col) {
  switch (col) {
    case 1: case 3: case 6: case 8: case 10: case 11: case 17: case 19: case 20: case 21: case 22:
      return true;
    default:
      return false;
  }
}

// A field of a stored line as a view into it, trimmed like Trim (bytes 0x00-0x20 at both ends): the scan
// tests every stored race and every runner up to each winner, so it copies nothing it only compares.
std::string_view View(std::string_view line, const FieldSpec* f) {
  // Field starts count from 1: a field with start 12 and length 4 covers the bytes at offsets 11
  // to 14. A line that ends before the field gives an empty view, and one that ends inside it
  // gives the part that is there.
  const std::size_t from = static_cast<std::size_t>(f->start - 1);
  if (from >= line.size()) return {};
  std::string_view v = line.substr(from, static_cast<std::size_t>(f->length));
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= 0x20) v.remove_prefix(1);
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= 0x20) v.remove_suffix(1);
  // The result points into the line's own memory, so it must not outlive the buffer the line was
  // read into.
  return v;
}


// The RA fields the search reads, looked up by name once on first use because Get is called for
// each stored line. The initializer fills the pointers by position and they all have the same
// type, so a changed order in one list compiles and silently swaps fields unless the other list
// changes with it.
struct RaSpecs {
  const FieldSpec *kubun, *year, *month_day, *jyo, *race_num, *hondai, *ryakusyo10, *ryakusyo6, *track, *kyori,
      *syubetu, *jyoken5, *grade, *kigo, *jyuryo, *siba, *dirt, *tosu, *tenko, *l3, *s3, *s4;
  static const RaSpecs& Get() {
    static const RaSpecs specs = [] {
      const KindLayout& l = RaLayout();
      return RaSpecs{l.Find("DataKubun"),  l.Find("Year"),      l.Find("MonthDay"),   l.Find("JyoCD"),
                     l.Find("RaceNum"),    l.Find("Hondai"),    l.Find("Ryakusyo10"), l.Find("Ryakusyo6"),
                     l.Find("TrackCD"),    l.Find("Kyori"),     l.Find("SyubetuCD"),  l.Find("JyokenCD5"),
                     l.Find("GradeCD"),    l.Find("KigoCD"),    l.Find("JyuryoCD"),   l.Find("SibaBabaCD"),
                     l.Find("DirtBabaCD"), l.Find("SyussoTosu"),  l.Find("TenkoCD"),    l.Find("HaronTimeL3"),
                     l.Find("HaronTimeS3"), l.Find("HaronTimeS4")};
    }();
    return specs;
  }
};

constexpr std::string_view kSurfaces[3] = {"芝"_sjv, "ダ"_sjv, "障"_sjv};

// The going field of a race on the track: turf for turf and for jumps other than on dirt ("52").
const FieldSpec* GoingField(std::string_view track) {
  const std::string_view surface = CourseSurfaceText(track);
  const RaSpecs& f = RaSpecs::Get();
  // The whole condition before the question mark picks the turf field: a jump race counts as turf
  // unless its track is "52", and everything else reads the dirt field.
  return surface == kSurfaces[0] || (surface == kSurfaces[2] && track != "52") ? f.siba : f.dirt;
}

// The SE fields of the winner, held like RaSpecs and with the same need to keep declaration and
// initializer in one order. The corners array runs from the first corner to the fourth, the order
// WinnerText writes them in.
struct SeSpecs {
  const FieldSpec *ketto, *time, *l3, *sex, *barei, *umaban, *bamei;
  const FieldSpec* corners[4];
  static const SeSpecs& Get() {
    static const SeSpecs specs = [] {
      const KindLayout& l = SeLayout();
      return SeSpecs{l.Find("KettoNum"), l.Find("Time"),   l.Find("HaronTimeL3"), l.Find("SexCD"),
                     l.Find("Barei"),    l.Find("Umaban"), l.Find("Bamei"),
                     {l.Find("Jyuni1c"), l.Find("Jyuni2c"), l.Find("Jyuni3c"), l.Find("Jyuni4c")}};
    }();
    return specs;
  }
};

bool AnyOf(std::initializer_list<std::string_view> codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// One check-box group: a race passes when any checked box names its code.
template <std::size_t N, typename Names>
bool GroupPasses(const std::array<bool, N>& boxes, Names names) {
  // A group with no box checked passes nothing, so it rejects every race instead of being ignored.
  for (std::size_t i = 0; i < N; ++i)
    if (boxes[i] && names(static_cast<int>(i))) return true;
  return false;
}

// The two-character weather names become two half-width kana, 2 bytes instead of 4 in CP932, for a
// column only 20 wide. The full code stays in the hidden kSrTenkoCD cell, which the column sorts
// by.
std::string ShortWeather(std::string_view tenko_cd) {
  const std::string text = WeatherText(tenko_cd);
  if (text == "小雨"_sjv) return "ｺｻ"_sj;
  if (text == "小雪"_sjv) return "ｺﾕ"_sj;
  return text;
}

// A corner of zero, or one that is no number, becomes "**". That is two bytes like a padded
// position, so the offsets behind it in the winner's text do not move.
std::string CornerText(std::string_view value) {
  const std::string v = Trim(value);
  const int n = StrToIntDef(v, 0);
  return n != 0 ? PadRight(v, 2) : "**";
}

// A text that is no number reads as 0 here and so turns into dashes too.
std::string ZeroToDashes(std::string text) {
  return StrToFloatDef(text, 0) == 0 ? std::string("--.-") : text;
}

// `value` padded as PadRight pads it, then cut to `width`: a field of fixed width in the winner's text.
void AppendFixed(std::string& text, std::string_view value, int width) {
  // Cutting matters as much as padding: a value longer than its width would push every later field
  // of the winner's text off the position it is cut from.
  const std::size_t at = text.size();
  AppendPadRight(text, value, width);
  text.resize(at + static_cast<std::size_t>(width));
}

// The winner columns of a race as one text (see ReadRaceWinner) from its SE line; "" without a line.
std::string WinnerText(std::string_view line) {
  // Layout by position counted from 1: KettoNum 1-10, time 11-14, last 3F 15-17, four corners of
  // two bytes 18-25, sex 26-27, age 28-29, Umaban 30-31, and the name from 32 to the end.
  // FilterRaceFile cuts by these numbers, so both places change together.
  if (line.empty()) return "";
  const SeSpecs& f = SeSpecs::Get();
  // Stored fields are left-justified: the trimmed value padded back to its width is the value as stored.
  std::string w;
  w.reserve(64);
  AppendFixed(w, View(line, f.ketto), 10);
  AppendFixed(w, View(line, f.time), 4);
  AppendFixed(w, View(line, f.l3), 3);
  for (const FieldSpec* corner : f.corners) w += CornerText(View(line, corner));
  AppendPadRight(w, SexText(View(line, f.sex)), 2);
  // An age of 0 or an unreadable one is written as two blanks, which leave the age cell empty
  // after trimming.
  const int age = StrToIntDef(View(line, f.barei), 0);
  AppendPadRight(w, age != 0 ? IntToStr(age) : std::string(), 2);
  // Umaban is appended without padding; the name begins at 32 because the number takes two bytes.
  w.append(View(line, f.umaban)).append(View(line, f.bamei));
  return w;
}

// A key as a grid sort reads it (StrToFloatDef, 0 for a text that is no number); the plain digits the keys
// of a stored race hold are read directly.
double SortKey(std::string_view text) {
  // Up to 15 digits a whole number fits a double exactly, so the short way loses nothing; longer
  // texts and those that are not plain digits go through StrToFloatDef.
  if (text.size() <= 15)
    if (const std::optional<std::uint64_t> digits = DigitsOfWidth(text, text.size())) return static_cast<double>(*digits);
  return StrToFloatDef(text, 0.0);
}

// The order of the hits by date, course code and race number, each read as a number (a text that is none
// counts 0), equal keys in the order found: the order a stable sort of the grid by race number, then
// course, then date gives, with each key read once.
std::vector<std::size_t> DateCourseRaceOrder(const std::vector<std::vector<std::string>>& hits) {
  struct Key {
    double date, jyo, race;
    std::size_t hit;
  };
  std::vector<Key> keys;
  keys.reserve(hits.size());
  for (std::size_t i = 0; i < hits.size(); ++i)
    keys.push_back({SortKey(hits[i][kSrDate]), SortKey(hits[i][kSrJyoCD]), SortKey(hits[i][kSrRaceNum]), i});
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.date != b.date) return a.date < b.date;
    if (a.jyo != b.jyo) return a.jyo < b.jyo;
    return a.race < b.race;
  });
  // Only indexes are returned: order[i] is the place in hits of the race that belongs in position
  // i, so the rows themselves need not move while sorting.
  std::vector<std::size_t> order;
  order.reserve(keys.size());
  for (const Key& k : keys) order.push_back(k.hit);
  return order;
}

}  // namespace

std::vector<std::string> RaceSearchDistanceItems() {
  return {"1000", "1150", "1200", "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000", "2100",
          "2200", "2300", "2400", "2500", "2600", "3000", "3200", "3400", "3600", "4000", "4500"};
}


// Gives the race's first 3F as text, or "--.-" when the stored value is zero, negative or
// unreadable. Distances that are multiples of 200 show the stored value as it is; others show an
// estimate from the 3F and 4F times.
std::string RaceFirst3FText(std::string_view ra_line) {
  const RaSpecs& f = RaSpecs::Get();
  const std::string_view s3_text = View(ra_line, f.s3);
  const int s3 = StrToIntDef(s3_text, 0);
  if (s3 <= 0) return "--.-";
  if (StrToIntDef(View(ra_line, f.kyori), 0) % 200 == 0) return ZeroToDashes(DottedTenths(s3_text));
  const int s4 = StrToIntDef(View(ra_line, f.s4), 0);
  // Adds half of the fourth furlong to the 3F time. With s3 = 351 and s4 = 473 the difference is
  // 122, half of it 61, and the mean 412.
  const int mean = RoundOff(static_cast<long double>(s3) + static_cast<long double>(s4 - s3) / 2);
  char digits[16];
  // Padded to at least three digits, so that DottedTenths gets a text of the same form as a stored
  // time.
  std::snprintf(digits, sizeof digits, "%03d", mean);
  return ZeroToDashes(DottedTenths(digits));
}

RaceSearch::RaceSearch() {
  SetUpListGrid(stgRaceList, kHeadings, {.row_height = 18, .font_name = "ＭＳ Ｐゴシック"_sjv});
  // The rule captures this and reads sort at each drawing, so the coloured column follows the
  // current sort without the rule being set again. The object has to stay at its address as long
  // as the grid holds the rule.
  stgRaceList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort.col) style.background = kSortedColumnColor;
    if (Centred(col)) style.align = CellStyle::kCenter;
    return style;
  };
}

// Returns the message for the first criterion that fails, or an empty text when all pass. Run does
// not call it, so the caller checks before searching. Equal ends are accepted for dates, race
// numbers and field sizes; the distances are not looked at.
std::string RaceSearch::CheckCriteria(const RaceSearchCriteria& c) {
  DateTime from, to;
  const bool dates_ok = ParseYmd(IntToStr(c.from_date), from) && ParseYmd(IntToStr(c.to_date), to);
  // The day counts are compared only when both dates parsed, since the test stops at the first
  // true part and from and to are filled by ParseYmd.
  if (!dates_ok || DaysFromCivil(to.year, to.month, to.day) < DaysFromCivil(from.year, from.month, from.day))
    return "開始日と終了日を正しく指定してください"_sj;
  if (c.race_to < c.race_from) return "レース番号の範囲を正しく指定してください"_sj;
  if (c.field_to < c.field_from) return "出走頭数の範囲を正しく指定してください"_sj;
  return "";
}

// Converts the typed criteria once, so that IsHit does no text conversion of them for each line. A
// blank or unreadable distance becomes 0, and as the upper end that admits no positive distance.
RaceSearch::Bounds RaceSearch::ReadBounds(const RaceSearchCriteria& criteria) {
  Bounds b;
  b.from = criteria.from_date;
  b.to = criteria.to_date;
  b.dist_from = StrToIntDef(Trim(criteria.dist_from), 0);
  b.dist_to = StrToIntDef(Trim(criteria.dist_to), 0);
  const std::string course = Trim(criteria.course);
  // A blank course and 全場 both become "00", which IsHit treats as a range of course codes and not
  // as a code to compare with.
  b.course = course.empty() || course == "全場"_sjv ? std::string("00") : CourseNameToCode(course);
  const std::string name = Trim(criteria.race_name);
  // The name is widened so that half-width input can match names stored in full width. An empty
  // name stays empty, which switches the name test off.
  b.name = name.empty() ? name : ToFullWidth(name);
  b.criteria = criteria;
  return b;
}

// Tests one RA line and leaves at the first criterion that fails; a race has to pass every one of
// them. Only races with DataKubun "7", a final result, are considered.
bool RaceSearch::IsHit(std::string_view line, const Bounds& b) {
  const RaSpecs& f = RaSpecs::Get();
  if (View(line, f.kubun) != "7") return false;
  const RaceSearchCriteria& c = b.criteria;
  // Year and MonthDay join into one number that compares like the criteria's dates: 2023 and 1105
  // give 20231105.
  const int date = StrToIntDef(View(line, f.year), 0) * 10000 + StrToIntDef(View(line, f.month_day), 0);
  if (date < b.from || date > b.to) return false;
  const std::string_view jyo = View(line, f.jyo);
  // Without a chosen course only JyoCD 1 to 10 pass; a race at a higher code is found only when
  // its course is named.
  if (b.course == "00") {
    const int n = StrToIntDef(jyo, 0);
    if (n < 1 || n > 10) return false;
  } else if (jyo != b.course) {
    return false;
  }
  // One match among the three stored names is enough. The search keeps to character boundaries
  // because in CP932 the second byte of one character and the first byte of the next can look like
  // a different character.
  if (!b.name.empty() && !ContainsOnCharBoundary(View(line, f.hondai), b.name) &&
      !ContainsOnCharBoundary(View(line, f.ryakusyo10), b.name) &&
      !ContainsOnCharBoundary(View(line, f.ryakusyo6), b.name))
    return false;

  const std::string_view track = View(line, f.track);
  const std::string_view kyori = View(line, f.kyori);
  const int distance = StrToIntDef(kyori, 0);
  if (distance < b.dist_from || distance > b.dist_to) return false;
  const std::string_view surface = CourseSurfaceText(track);
  if (!GroupPasses(c.surfaces, [&](int i) { return surface == kSurfaces[i]; })) return false;

  const std::string_view syubetu = View(line, f.syubetu);
  // The index is the box's place in criteria.ages, so the cases have to follow the order of the
  // boxes. Types 18 and 19 count together with 13 and 14.
  if (!GroupPasses(c.ages, [&](int i) {
        switch (i) {
          case 0: return syubetu == "11";
          case 1: return syubetu == "12";
          case 2: return AnyOf({"13", "18"}, syubetu);
          default: return AnyOf({"14", "19"}, syubetu);
        }
      }))
    return false;

  const std::string_view jyoken = View(line, f.jyoken5);
  // A condition code that is no number becomes -1, which lies outside every range below.
  const int jyoken_n = StrToIntDef(jyoken, -1);
  const std::string_view grade = View(line, f.grade);
  // Boxes 0 to 5 go by the condition code, the later ones by the grade alone, so a race can pass
  // through either kind. Code "005" falls to box 2, "010" to box 3 and "016" to box 4; code 999
  // passes box 5 only with grade E, L or none, the blank grade being empty after trimming.
  if (!GroupPasses(c.classes, [&](int i) {
        switch (i) {
          case 0: return AnyOf({"701", "702"}, jyoken);
          case 1: return jyoken == "703";
          case 2: return jyoken_n >= 1 && jyoken_n <= 5;
          case 3: return jyoken_n >= 6 && jyoken_n <= 10;
          case 4: return jyoken_n >= 11 && jyoken_n <= 16;
          case 5: return jyoken_n == 999 && AnyOf({"E", "L", ""}, grade);
          case 6: return AnyOf({"C", "H"}, grade);
          case 7: return AnyOf({"B", "G"}, grade);
          case 8: return AnyOf({"A", "F"}, grade);
          default: return grade == "D";
        }
      }))
    return false;

  const std::string_view kigo = View(line, f.kigo);
  // The second character of KigoCD decides. A shorter code leaves sex empty, which matches no box,
  // so the race is rejected.
  const std::string_view sex = kigo.size() >= 2 ? kigo.substr(1, 1) : std::string_view();
  if (!GroupPasses(c.sexes, [&](int i) {
        switch (i) {
          case 0: return sex == "0";
          case 1: return sex == "4";
          case 2: return sex == "2";
          default: return AnyOf({"3", "1"}, sex);
        }
      }))
    return false;

  const std::string_view weight = View(line, f.jyuryo);
  static const char* const kWeights[4] = {"3", "4", "2", "1"};
  if (!GroupPasses(c.weights, [&](int i) { return weight == kWeights[i]; })) return false;

  // The going is read from the turf or dirt field that belongs to the track. A going text other
  // than these four passes no box.
  const std::string_view going = GoingTextView(View(line, GoingField(track)));
  static constexpr std::string_view kGoings[4] = {"良"_sjv, "稍"_sjv, "重"_sjv, "不"_sjv};
  if (!GroupPasses(c.goings, [&](int i) { return going == kGoings[i]; })) return false;

  const int race_num = StrToIntDef(View(line, f.race_num), 0);
  if (race_num < c.race_from || race_num > c.race_to) return false;
  const int starters = StrToIntDef(View(line, f.tosu), 0);
  return starters >= c.field_from && starters <= c.field_to;
}

// Collects the RA files year by year, ascending, from folders named with four digits. A first year
// after the last gives an empty list.
std::vector<std::string> RaceSearch::ListRaceFilesByYear(int from_year, int to_year) {
  std::vector<std::string> files;
  for (int y = from_year; y <= to_year; ++y) {
    char year[16];
    std::snprintf(year, sizeof year, "%.4d", y);
    CollectKindFiles(DataDir + "RA/" + year, "RA", files, "*.dat", false);
  }
  return files;
}

std::string RaceSearch::ReadRaceWinner(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                       std::string_view race_num) {
  // Loads the day anew for a single lookup; a scan keeps its DayWinners in ScanBuffers instead.
  DayWinners day;
  day.Load(year, month_day, jyo_cd);
  return WinnerText(day.Find(year, month_day, jyo_cd, race_num));
}

// What a search reads into: the RA file being scanned and the winners of the day last asked for.
struct RaceSearch::ScanBuffers {
  // The lines and fields of the file being scanned are views into this buffer and end with the
  // next file read.
  ReadOnceBuffer races;
  DayWinners winners;
};

void RaceSearch::FilterRaceFile(const std::string& path, const Bounds& bounds, ScanBuffers& buffers) {
  // A file that cannot be read adds no rows, and the search goes on with the next one.
  if (!ReadFileOnceInto(path, buffers.races)) return;
  const RaSpecs& f = RaSpecs::Get();
  for (std::string_view line : SplitStoredLines(buffers.races.view(), RaLayout().line_length)) {
    if (!IsHit(line, bounds)) continue;
    const std::string_view year = View(line, f.year), month_day = View(line, f.month_day);
    const std::string_view jyo = View(line, f.jyo), race_num = View(line, f.race_num);
    const std::string_view track = View(line, f.track), kyori = View(line, f.kyori);
    const std::string_view tenko = View(line, f.tenko), race_l3 = View(line, f.l3);

    // Each hit starts as a full row of empty cells, so the winner columns stay blank when no SE
    // line is found. The cells own their text, because the buffer behind the views is reused for
    // the next file.
    std::vector<std::string>& row = hits_.emplace_back(kSrColumnCount);
    row[kSrDate].append(year).append(month_day);
    row[kSrCourseName] = CourseCodeToName(jyo);
    row[kSrJyoCD] = jyo;
    row[kSrRaceNum] = race_num;
    row[kSrRaceName] = View(line, f.ryakusyo6);
    // A race without a short name shows its class instead. This reads the date cell, which
    // therefore has to be filled before.
    if (row[kSrRaceName].empty())
      row[kSrRaceName] = RaceClassTextShort(View(line, f.syubetu), View(line, f.jyoken5), row[kSrDate]);
    row[kSrCourse] = CourseKeyText(track, kyori);
    row[kSrWeather] = ShortWeather(tenko);
    row[kSrTenkoCD] = tenko;
    // The code goes in first, since the going text is made from this cell.
    row[kSrGoingCD] = View(line, GoingField(track));
    row[kSrGoing] = GoingTextView(row[kSrGoingCD]);
    row[kSrStarters] = View(line, f.tosu);
    buffers.winners.Load(year, month_day, jyo);
    const std::string winner = WinnerText(buffers.winners.Find(year, month_day, jyo, race_num));
    if (!winner.empty()) {
      // Each cell cut from its place in the winner's text.
      const auto cut = [&winner](int from, int length) { return TrimView(CopyView(winner, from, length)); };
      row[kSrUmaban] = cut(30, 2);
      // The length is more than what remains from position 32, so the name is taken to its end.
      row[kSrBamei] = cut(32, static_cast<int>(winner.size()));
      row[kSrKettoNum] = cut(1, 10);
      row[kSrSexAge] = cut(26, 4);
      // The winner's text holds the sex as shown text, so the code the sort needs is derived back
      // from it.
      row[kSrSexCD] = SexCode(cut(26, 2));
      row[kSrAge] = cut(28, 2);
      row[kSrTime] = cut(11, 4);
      row[kSrTenths] = row[kSrTime].empty() ? std::string() : IntToStr(TimeToTenths(row[kSrTime]));
      // Starts at 20, past the first corner: corners 2 to 4 are shown. "**030201" at positions
      // 18-25 gives "030201".
      row[kSrCorners] = CopyView(winner, 20, 6);
      const std::string_view l3 = cut(15, 3);
      row[kSrLast3F] = l3.empty() ? std::string() : DottedTenths(l3);
    }
    row[kSrRaceFirst3F] = RaceFirst3FText(line);
    row[kSrRaceLast3F] = race_l3.empty() ? std::string("--.-") : ZeroToDashes(DottedTenths(race_l3));
    ++hit_count;
  }
}

// Runs one search from an emptied grid to the finished list, replacing the results of the one
// before.
void RaceSearch::Run(const RaceSearchCriteria& criteria, Progress& progress) {
  hit_count = 0;
  stxtPickNum.clear();
  progress.SetPosition(0);
  hits_.clear();
  // Going down to the header row drops the old results; the second call leaves one blank row under
  // it, which is what remains when nothing is found.
  stgRaceList.SetRowCount(1);
  stgRaceList.SetRowCount(2);

  const int from_year = criteria.from_date / 10000, to_year = criteria.to_date / 10000;
  const Bounds bounds = ReadBounds(criteria);
  // Every file is read once, into memory reused from file to file; the races of a day find their winners in
  // one read of the day's SE file.
  ScanBuffers buffers;
  const std::vector<std::string> files = ListRaceFilesByYear(from_year, to_year);
  progress.SetMax(static_cast<int>(files.size()) - 1);
  int scanned = 0;
  for (const std::string& path : files) {
    // Cancelling ends only the scan: the races found up to then are still ordered and shown.
    if (progress.Cancelled()) break;
    const int year = YearOfFolder(path);
    if (year >= from_year && year <= to_year && path.ends_with(".dat")) {
      FilterRaceFile(path, bounds, buffers);
      ++scanned;
    }
    progress.SetPosition(scanned);
    // Pumped once per file, so a cancel takes effect between files and not within one.
    progress.Pump();
  }
  progress.SetPosition(progress.Max());

  // The rows now come in the default order, so the column sorted by in the previous list must no
  // longer be marked or remembered.
  sort = {};
  if (!hits_.empty()) {
    // Each hit's cells are the grid row's: swapped in, not copied.
    const std::vector<std::size_t> order = DateCourseRaceOrder(hits_);
    stgRaceList.SetRowCount(static_cast<int>(hits_.size()) + 1);
    // Row 0 is the header, so the race in position i goes to row i + 1. The swap leaves the grid's
    // former cells in hits_, which is why hits_ is cleared only afterwards.
    for (std::size_t i = 0; i < order.size(); ++i) stgRaceList.rows()[i + 1].cells.swap(hits_[order[i]]);
  }
  hits_.clear();
  hits_.shrink_to_fit();
  stxtPickNum = IntToStr(hit_count);
}

void RaceSearch::SortByColumn(int col) { SortListByColumn(stgRaceList, kHeadings, sort, col); }

// Fills the hand-over variables for a double-clicked race or horse name and returns the form to
// open. The header, a row outside the grid, a blank cell and every other column return an empty
// result and leave the variables alone.
RaceSearchOpen RaceSearch::OpenFromCell(int col, int row) const {
  const Grid& g = stgRaceList;
  if (row < g.fixed_rows || row >= g.row_count() || Trim(g.Cell(col, row)).empty()) return {};
  if (col == kSrRaceName) {
    const std::string& date = g.Cell(kSrDate, row);
    // This kind makes the result window take its race from ResultOpenRaceKey. The key is date,
    // course and race number in a row: "20231105", "05" and "11" give "202311050511".
    ResultOpenKind = "過去3"_sj;
    ResultOpenRaceKey = Copy(date, 1, 4) + Copy(date, 5, 4) + g.Cell(kSrJyoCD, row) + g.Cell(kSrRaceNum, row);
    return {"TfrResult"};
  }
  if (col == kSrBamei) {
    HorseOpenKind = "Ｒ検"_sj;
    HorseOpenKettoNum = Trim(g.Cell(kSrKettoNum, row));
    HorseOpenName = Trim(g.Cell(kSrBamei, row));
    return {"TfrUmaRes"};
  }
  return {};
}

// Prepares the popup for a row when the click is in a column up to the race name. Besides the
// label it stores the race's key in the card's hand-over variables at once, before an entry of the
// popup is chosen.
RaceSearchPopup RaceSearch::PreparePopup(int col, int row) const {
  const Grid& g = stgRaceList;
  if (row < g.fixed_rows || row >= g.row_count() || col < 0 || col > kSrRaceName) return {};
  const std::string date = Trim(g.Cell(kSrDate, row));
  RaceSearchPopup popup;
  popup.race_key = date + Trim(g.Cell(kSrJyoCD, row)) + Trim(g.Cell(kSrRaceNum, row));
  // The blank row of a list without hits has no key and so gets no popup.
  if (popup.race_key.empty()) return {};
  popup.label = date + "." + Trim(g.Cell(kSrCourseName, row)) + Trim(g.Cell(kSrRaceNum, row)) + "R." +
                Trim(g.Cell(kSrRaceName, row));
  PopupRaceKey = popup.race_key;
  OpenCardYear = Copy(date, 1, 4);
  OpenCardMonthDay = Copy(date, 5, 4);
  OpenCardJyoCD = g.Cell(kSrJyoCD, row);
  OpenCardRaceNum = g.Cell(kSrRaceNum, row);
  return popup;
}

// Sets only how the card finds its race; the key itself comes from PreparePopup, which has to run
// first. All three flags are set so that none keeps its value from an earlier opening.
void RaceSearch::PrepareCardOpen() {
  OpenCardByKey = true;
  CardFromRaceList = false;
  CardFromSpecialEntries = false;
}

void RaceSearch::Clear() {
  hits_.clear();
  stgRaceList.ClearCells();
  // Leaves a single cell, columns included. The columns are set up in the constructor, and Run
  // changes only the number of rows.
  stgRaceList.SetSize(1, 1);
}

}  // namespace kelto
