#include "figures/aptitude.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/text/sj.h"
#include "store/runner_counts.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

enum class Surface { kNone, kTurf, kDirt };

// TrimSpacesView(s); a text that begins and ends with a digit (a stored code or distance) has nothing to
// trim.
std::string_view TrimmedCode(std::string_view s) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return !s.empty() && digit(s.front()) && digit(s.back()) ? s : TrimSpacesView(s);
}

Surface SurfaceOfTrack(std::string_view track_cd) {
  const std::string_view code_text = TrimmedCode(track_cd);
  const bool two_digits = code_text.size() == 2 && code_text[0] >= '0' && code_text[0] <= '9' &&
                          code_text[1] >= '0' && code_text[1] <= '9';
  const int code = two_digits ? (code_text[0] - '0') * 10 + (code_text[1] - '0') : StrToIntDef(code_text, 0);
  if (code >= 10 && code <= 22) return Surface::kTurf;
  if (code >= 23 && code <= 29) return Surface::kDirt;
  return Surface::kNone;
}

struct CountGroup {
  std::array<int, 6> counts{};

  int Top2() const { return counts[0] + counts[1]; }
  int Top3() const { return Top2() + counts[2]; }
  int Starts() const {
    int sum = 0;
    for (int c : counts) sum += c;
    return sum;
  }
  // 32-bit floats, as the thresholds are meant to be met.
  float Top2Rate() const { return Starts() == 0 ? 0.0f : static_cast<float>(Top2()) / static_cast<float>(Starts()); }
  float Top3Rate() const { return Starts() == 0 ? 0.0f : static_cast<float>(Top3()) / static_cast<float>(Starts()); }
};

// The six counts of `Width` digits each at the start of `field`, the usual stored group; false when some
// byte is no digit.
template <std::size_t Width>
bool ReadDigitGroup(std::string_view field, CountGroup& g) {
  if (!AllDigitsAt(field.data(), 6 * Width)) return false;
  for (std::size_t i = 0; i < 6; ++i)
    g.counts[i] = static_cast<int>(*DigitsOfWidth(field.substr(i * Width, Width), Width));
  return true;
}

// Six counts of `width` characters each from a stored count field, each as StrToIntDef(TrimSpacesView(count), 0)
// reads it: the usual group, all digits, tested at once and read in place.
CountGroup ReadGroup(std::string_view field, int width) {
  CountGroup g;
  const std::size_t w = static_cast<std::size_t>(width);
  if (field.size() >= 6 * w) {  // the whole field: each count at its place
    if (w == 3 && ReadDigitGroup<3>(field, g)) return g;
    if (w == 4 && ReadDigitGroup<4>(field, g)) return g;
    for (std::size_t i = 0; i < 6; ++i) g.counts[i] = FieldNumber(TrimSpacesView(field.substr(i * w, w)), 0);
    return g;
  }
  for (int i = 0; i < 6; ++i) g.counts[i] = FieldNumber(TrimSpacesView(CopyView(field, 1 + i * width, width)), 0);
  return g;
}

// The CK fields read here, looked up once (aptitude is read for every runner of every race).
struct CkFields {
  const FieldSpec* kisyu_code = CkLayout().Find("KisyuCode");
  const FieldSpec* kyori = CkLayout().Find("Kyori");
  const FieldSpec* uma_kyori_siba = CkLayout().Find("Uma_KyoriSiba");
  const FieldSpec* uma_kyori_dart = CkLayout().Find("Uma_KyoriDart");
  const FieldSpec* uma_jyo_siba = CkLayout().Find("Uma_JyoSiba");
  const FieldSpec* uma_jyo_dart = CkLayout().Find("Uma_JyoDart");
  const FieldSpec* kisyu_kyori_siba = CkLayout().Find("Kisyu_KyoriSiba");
  const FieldSpec* kisyu_kyori_dart = CkLayout().Find("Kisyu_KyoriDart");
  const FieldSpec* kisyu_jyo_siba = CkLayout().Find("Kisyu_JyoSiba");
  const FieldSpec* kisyu_jyo_dart = CkLayout().Find("Kisyu_JyoDart");
};
const CkFields& Ck() {
  static const CkFields fields;
  return fields;
}

// A field of a CK line as CKFieldView gives it; empty for a field the layout does not have.
std::string_view Field(std::string_view ck_line, const FieldSpec* spec) {
  return spec ? FieldView(ck_line, *spec) : std::string_view();
}

// The group of today's surface; no counts for any other surface.
CountGroup GroupOfSurface(std::string_view ck_line, Surface surface, const FieldSpec* turf,
                          const FieldSpec* dirt, int width) {
  if (surface == Surface::kTurf) return ReadGroup(Field(ck_line, turf), width);
  if (surface == Surface::kDirt) return ReadGroup(Field(ck_line, dirt), width);
  return CountGroup{};
}

// A jockey flag: nothing below 50 starts, the looser thresholds up to `strict_from` starts.
bool JockeyFlag(const CountGroup& g, int strict_from) {
  const int s = g.Starts();
  if (s < 50) return false;
  if (s < strict_from) return g.Top2Rate() >= 0.25 || g.Top3Rate() >= 0.3;
  return g.Top2Rate() >= 0.23 || g.Top3Rate() >= 0.28;
}

bool IsGraded(std::string_view grade_cd) {
  // One byte has nothing to trim but a blank, which is no grade anyway.
  const std::string_view g = grade_cd.size() <= 1 ? grade_cd : TrimSpacesView(grade_cd);
  return g == "A" || g == "B" || g == "C" || g == "D";
}

// The values -99..999 left-justified in three characters (and a fourth blank, to copy a word at once).
struct Fields3Table {
  static constexpr int kLow = -99, kHigh = 999;
  std::array<std::array<char, 4>, kHigh - kLow + 1> text{};
};
constexpr Fields3Table kFields3 = [] {
  Fields3Table table;
  for (int value = Fields3Table::kLow; value <= Fields3Table::kHigh; ++value) {
    std::array<char, 4>& t = table.text[static_cast<std::size_t>(value - Fields3Table::kLow)];
    t = {' ', ' ', ' ', ' '};
    int at = 0;
    unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    if (value < 0) t[at++] = '-';
    const int digits = magnitude >= 100 ? 3 : magnitude >= 10 ? 2 : 1;
    for (int k = digits - 1; k >= 0; --k, magnitude /= 10)
      t[static_cast<std::size_t>(at + k)] = static_cast<char>('0' + magnitude % 10);
  }
  return table;
}();

// The values left-justified in three characters each (wider values whole), appended at once.
template <std::size_t N>
void AppendFields3(std::string& out, const std::array<int, N>& values) {
  char text[N * 12];
  char* at = text;
  for (const int value : values) {
    if (value >= Fields3Table::kLow && value <= Fields3Table::kHigh) {
      std::memcpy(at, kFields3.text[static_cast<std::size_t>(value - Fields3Table::kLow)].data(), 4);
      at += 3;
      continue;
    }
    at[0] = at[1] = at[2] = ' ';
    char* const end = std::to_chars(at, at + 12, value).ptr;
    at = std::max(at + 3, end);
  }
  out.append(text, static_cast<std::size_t>(at - text));
}

}  // namespace

std::string JockeyAptitudeFlags(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                std::string_view race_num, std::string_view ketto_num, std::string_view track_cd,
                                std::string_view kyori, std::string_view kisyu_code) {
  return JockeyAptitudeFlagsOfLine(FindCKRecord(year, month_day, jyo_cd, race_num, ketto_num), track_cd, kyori,
                                   kisyu_code);
}

std::string JockeyAptitudeFlagsOfLine(std::string_view line, std::string_view track_cd, std::string_view kyori,
                                      std::string_view kisyu_code) {
  if (line.empty()) return "00";
  // Counts stored for another jockey or another distance say nothing about today's ride.
  if (TrimSpacesView(Field(line, Ck().kisyu_code)) != TrimSpacesView(kisyu_code)) return "00";
  if (TrimSpacesView(Field(line, Ck().kyori)) != TrimSpacesView(kyori)) return "00";

  const Surface surface = SurfaceOfTrack(track_cd);
  const CountGroup distance = GroupOfSurface(line, surface, Ck().kisyu_kyori_siba, Ck().kisyu_kyori_dart, 4);
  const CountGroup course = GroupOfSurface(line, surface, Ck().kisyu_jyo_siba, Ck().kisyu_jyo_dart, 4);
  std::string flags = "00";
  if (JockeyFlag(distance, 100)) flags[0] = '1';
  if (JockeyFlag(course, 150)) flags[1] = '1';
  return flags;
}

std::string HorseAptitudeText(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view ketto_num, std::string_view track_cd,
                              std::string_view kyori, std::string_view grade_cd) {
  return HorseAptitudeTextOfLine(FindCKRecord(year, month_day, jyo_cd, race_num, ketto_num), jyo_cd, track_cd,
                                 kyori, grade_cd);
}

std::string HorseAptitudeTextOfLine(std::string_view line, std::string_view jyo_cd, std::string_view track_cd,
                                    std::string_view kyori, std::string_view grade_cd) {
  std::string text;
  HorseAptitudeTextOfLineInto(text, line, jyo_cd, track_cd, kyori, grade_cd);
  return text;
}

void HorseAptitudeTextOfLineInto(std::string& text, std::string_view line, std::string_view jyo_cd,
                                 std::string_view track_cd, std::string_view kyori, std::string_view grade_cd) {
  text.clear();
  // Without a line every count is 0, and so are both marks.
  if (line.empty()) {
    text.assign("0  0  0  0  0  0  0  0  0  0  ");
    return;
  }
  const CkFields& ck = Ck();
  const bool graded = IsGraded(grade_cd);
  const std::string_view course_code = TrimmedCode(jyo_cd);
  const bool tight_course = course_code == "03" || course_code == "07" || course_code == "10";

  const Surface surface = SurfaceOfTrack(track_cd);
  const CountGroup distance = GroupOfSurface(line, surface, ck.uma_kyori_siba, ck.uma_kyori_dart, 3);
  const CountGroup course = GroupOfSurface(line, surface, ck.uma_jyo_siba, ck.uma_jyo_dart, 3);

  int course_mark = 0;
  if (course.Starts() >= 3) {
    const double limit = graded ? 0.28 : 0.25;
    if (course.Top3Rate() < limit) course_mark = -3;
  }

  int distance_mark = 0;
  if (!line.empty() && TrimmedCode(Field(line, ck.kyori)) == TrimmedCode(kyori)) {
    if (distance.Starts() >= 4) {
      const float r2 = distance.Top2Rate();
      const float r3 = distance.Top3Rate();
      bool poor = false;
      if (graded && tight_course) {
        poor = r3 < 0.28;
      } else if (graded) {
        poor = r2 < 0.2 || r3 < 0.35;
      } else {
        poor = r3 < 0.2;
      }
      if (poor) distance_mark = -5;
    }
    if (graded && distance_mark == 0 && distance.Top3() == 0 && distance.Starts() >= 3) distance_mark = -3;
  }

  AppendFields3(text, std::array<int, 10>{course_mark, distance_mark, distance.counts[0], distance.counts[1],
                                          distance.counts[2], distance.Starts(), course.counts[0], course.counts[1],
                                          course.counts[2], course.Starts()});
}

int HorseDistanceAptitude(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                          std::string_view race_num, std::string_view course_text, std::string_view ketto_num,
                          std::string_view /*grade_cd*/) {
  const std::string line = FindCKRecord(year, month_day, jyo_cd, race_num, ketto_num);
  const bool turf = CopyView(course_text, 1, 2) == "芝"_sjv;
  const CountGroup g = ReadGroup(Field(line, turf ? Ck().uma_kyori_siba : Ck().uma_kyori_dart), 3);
  const int starts = g.Starts();
  if (starts > 0 && g.Top2() == starts) return g.Top2() >= 3 ? 3 : 2;
  if (g.Top3Rate() <= 0.1 && starts >= 3) return -3;
  return 0;
}

}  // namespace kelto
