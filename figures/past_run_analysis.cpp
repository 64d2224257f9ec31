#include "figures/past_run_analysis.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "figures/class_points.h"
#include "figures/compute_options.h"
#include "figures/evaluation_rules.h"
#include "figures/runner_table.h"
#include "figures/speed_figures.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/folders.h"
#include "store/horse_race_index.h"
#include "store/race_kinds.h"
#include "store/race_lines_of_scope.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr int kMaxResults = 5;

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// Whether `s` is the one byte `c` (a code looked at for every run the walks examine).
bool IsByte(std::string_view s, char c) { return s.size() == 1 && s[0] == c; }

void Raise(int& best, int value) {
  if (value > best) best = value;
}

void Lower(int& best, int value) {
  if (value < best) best = value;
}

bool IsGradedCode(std::string_view grade_cd) {
  return grade_cd == "A" || grade_cd == "B" || grade_cd == "C" || grade_cd == "D";
}

// A variant value that is there: the readers give "****" for a missing file or day line, which is absent.
// An empty cell of a day line reads "***", a value whose figures are "**", but present all the same.
bool VariantPresent(std::string_view value) { return !value.empty() && value != "****"; }

// Neither a half-width space nor the lead byte of a full-width one: TrimSpaces leaves such a text as it is.
bool NothingToTrim(std::string_view s) {
  for (char c : s)
    if (c == ' ' || static_cast<unsigned char>(c) == 0x81) return false;
  return true;
}

// Whether TrimSpacesView gives `s` as it is: neither end holds a half-width space or a byte of a full-width
// one (as the texts of a runner line the prediction trimmed already), told without a call.
bool NothingToTrimAtTheEnds(std::string_view s) {
  if (s.empty()) return true;
  const char first = s.front(), last = s.back();
  if (first != ' ' && first != '\x81' && last != ' ' && last != '\x40') return true;
  return TrimSpacesView(s).size() == s.size();
}

// Whether the trimmed Year, MonthDay and KettoNum of a runner line, joined, are `wanted`. A day file holds
// hundreds of lines and every past run scans one, so the usual line (fields of digits) is compared in
// place; a line with anything to trim takes the general way.
bool RunnerKeyIs(std::string_view line, std::string_view wanted) {
  static const FieldSpec* const year = SeLayout().Find("Year");
  static const FieldSpec* const month_day = SeLayout().Find("MonthDay");
  static const FieldSpec* const ketto_num = SeLayout().Find("KettoNum");
  if (year && month_day && ketto_num) {
    const std::string_view k = FieldView(line, *ketto_num);
    // The horse number closes the joined key: a line of another horse is seen by it alone.
    if (NothingToTrim(k) && (wanted.size() < k.size() || wanted.substr(wanted.size() - k.size()) != k)) return false;
    const std::string_view y = FieldView(line, *year);
    const std::string_view m = FieldView(line, *month_day);
    if (NothingToTrim(y) && NothingToTrim(m) && NothingToTrim(k))
      return wanted.size() == y.size() + m.size() + k.size() && wanted.substr(0, y.size()) == y &&
             wanted.substr(y.size(), m.size()) == m && wanted.substr(y.size() + m.size()) == k;
  }
  return TrimSpaces(GetSEField(line, "Year")) + TrimSpaces(GetSEField(line, "MonthDay")) +
             TrimSpaces(GetSEField(line, "KettoNum")) ==
         wanted;
}

// StrToIntDef(date, 0) of an index entry's date, eight digits read in place (the usual entry).
int DateNumber(std::string_view date) {
  if (date.size() != 8) return StrToIntDef(date, 0);
  const std::optional<std::uint32_t> digits = EightDigitsAt(date.data());
  return digits ? static_cast<int>(*digits) : StrToIntDef(date, 0);
}

// DigitsOfWidth(date, 8) of a date, its eight digits read as one word.
std::optional<std::uint64_t> DateDigits(std::string_view date) {
  if (date.size() != 8) return std::nullopt;
  const std::optional<std::uint32_t> digits = EightDigitsAt(date.data());
  if (!digits) return std::nullopt;
  return *digits;
}

// A key of 18 digits (Year + MonthDay + KettoNum, trimmed and joined) as a number; nullopt for any other.
std::optional<std::uint64_t> DigitKey(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
  if (a.size() + b.size() + c.size() != 18) return std::nullopt;
  std::uint64_t key = 0;
  for (std::string_view part : {a, b, c})
    for (char ch : part) {
      if (ch < '0' || ch > '9') return std::nullopt;
      key = key * 10 + static_cast<std::uint64_t>(ch - '0');
    }
  return key;
}

// A day file's key: the day (its eight digits as a number) and the two bytes of the course group
// (SeFileGroup); nullopt for a group of another width.
std::optional<std::uint64_t> DayKey(std::uint64_t day, std::string_view group) {
  if (group.size() != 2) return std::nullopt;
  return (day << 16) | (std::uint64_t{static_cast<unsigned char>(group[0])} << 8) |
         static_cast<unsigned char>(group[1]);
}

// Where a field lies in a runner line: FieldView's place of it, looked up in the layout once.
struct RunFieldPlace {
  std::size_t start = 0;   // from 0
  std::size_t length = 0;  // 0: the layout has no such field, which reads as empty

  static RunFieldPlace Of(std::string_view name) {
    const FieldSpec* spec = SeLayout().Find(name);
    if (!spec || spec->count < 1 || spec->length <= 0) return {};
    return {spec->start < 1 ? 0 : static_cast<std::size_t>(spec->start) - 1, static_cast<std::size_t>(spec->length)};
  }
};

// TrimSpacesView(s): a text with nothing to trim at either end (the usual one) is taken as it is, without a call.
std::string_view TrimmedText(std::string_view s) {
  if (s.empty()) return s;
  const char first = s.front(), last = s.back();
  if (first != ' ' && first != '\x81' && last != ' ' && last != '\x40') return s;
  return TrimSpacesView(s);
}

// TrimSpacesView(FieldView(line, field)) of the field at `at`: a field with nothing to trim at either end (the
// usual one) is taken as it is, without a call.
std::string_view TrimmedField(std::string_view line, const RunFieldPlace& at) {
  if (at.start >= line.size() || at.length == 0) return {};
  return TrimmedText(line.substr(at.start, at.length));
}

// StrToIntDef(text, def), a text of a few digits (the usual field) read in place.
int FieldNumber(std::string_view text, int def) {
  if (text.empty() || text.size() > 9) return StrToIntDef(text, def);
  int value = 0;
  for (char c : text) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
    if (digit > 9) return StrToIntDef(text, def);
    value = value * 10 + static_cast<int>(digit);
  }
  return value;
}

// NextFixedLine(content, pos, kSeLineLength), the usual line (ended by CR LF at its length) taken without a call.
std::string_view FixedLineAt(std::string_view content, std::size_t& pos) {
  if (pos + kSeLineLength <= content.size() && content[pos + kSeLineLength - 2] == '\r' &&
      content[pos + kSeLineLength - 1] == '\n') {
    const std::string_view line(content.data() + pos, kSeLineLength - 2);
    pos += kSeLineLength;
    return line;
  }
  return NextFixedLine(content, pos, kSeLineLength);
}

// Appends the digits of the field at `at` to `key` (key * 10 + digit each) when the field lies whole in
// `line` and is digits to its width; false (and `key` left part-made) otherwise.
bool FieldDigitsInto(std::string_view line, const RunFieldPlace& at, std::uint64_t& key) {
  if (at.length == 0 || at.start + at.length > line.size()) return false;
  for (std::size_t i = at.start; i < at.start + at.length; ++i) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(line[i])) - unsigned{'0'};
    if (digit > 9) return false;
    key = key * 10 + digit;
  }
  return true;
}

// Where the horses' lines of one day file lie: a day file read once serves every horse that ran that day.
// Only lines whose key (RunnerKeyIs) is 18 digits are listed; the first line of each key counts, as a scan
// in file order finds it.
struct DayFileLines {
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  std::size_t content_size = 0;  // of the content the places are of
  // Key and offset, probed in place from the key's home; a power of two of them, at most five eighths used (a
  // day file's usual 150 to 160 keys take 256: the tables of a season's day files are a few MB, and a look
  // touches fewer of them).
  std::vector<std::pair<std::uint64_t, std::uint32_t>> lines;

  static std::size_t Home(std::uint64_t key, std::size_t size) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 24) & (size - 1);
  }

  static DayFileLines Of(std::string_view content) {
    static const RunFieldPlace year = RunFieldPlace::Of("Year");
    static const RunFieldPlace month_day = RunFieldPlace::Of("MonthDay");
    static const RunFieldPlace ketto_num = RunFieldPlace::Of("KettoNum");
    DayFileLines day;
    day.content_size = content.size();
    if (year.length == 0 || month_day.length == 0 || ketto_num.length == 0 || content.size() >= kEmpty) return day;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> found;
    found.reserve(content.size() / kSeLineLength + 1);
    // The usual line (its three fields digits to their widths, 18 in all) is read in place; any other takes
    // the general way, which gives the same key for it.
    const bool widths_of_key = year.length + month_day.length + ketto_num.length == 18;
    // The date's eight digits side by side and the horse's ten (the store's layout) are read eight at a time.
    const bool as_words = widths_of_key && year.length == 4 && month_day.start == year.start + 4 &&
                          ketto_num.length == 10;
    const std::size_t words_end = std::max(year.start + 8, ketto_num.start + 10);
    std::size_t pos = 0;
    while (pos < content.size()) {
      const std::size_t at = pos;
      const std::string_view line = FixedLineAt(content, pos);
      if (as_words && line.size() >= words_end) {
        const char* const horse = line.data() + ketto_num.start;
        const std::optional<std::uint32_t> date = EightDigitsAt(line.data() + year.start);
        const std::optional<std::uint32_t> head = date ? EightDigitsAt(horse) : std::nullopt;
        const unsigned ninth = static_cast<unsigned char>(horse[8]) - unsigned{'0'};
        const unsigned tenth = static_cast<unsigned char>(horse[9]) - unsigned{'0'};
        if (head && ninth <= 9 && tenth <= 9) {
          found.emplace_back(*date * 10'000'000'000ull + *head * 100ull + ninth * 10 + tenth,
                             static_cast<std::uint32_t>(at));
          continue;
        }
      }
      std::uint64_t key = 0;
      if (widths_of_key && FieldDigitsInto(line, year, key) && FieldDigitsInto(line, month_day, key) &&
          FieldDigitsInto(line, ketto_num, key)) {
        found.emplace_back(key, static_cast<std::uint32_t>(at));
        continue;
      }
      const auto general =
          DigitKey(TrimmedField(line, year), TrimmedField(line, month_day), TrimmedField(line, ketto_num));
      if (general) found.emplace_back(*general, static_cast<std::uint32_t>(at));
    }
    std::size_t size = 16;
    while (size * 5 < found.size() * 8) size *= 2;
    day.lines.assign(size, {0, kEmpty});
    // In file order: the first line of a key takes its place, a later one of the same key none.
    for (const auto& [key, at] : found) {
      std::size_t slot = Home(key, size);
      while (day.lines[slot].second != kEmpty && day.lines[slot].first != key) slot = (slot + 1) & (size - 1);
      if (day.lines[slot].second == kEmpty) day.lines[slot] = {key, at};
    }
    return day;
  }

  // The offset of the first line of `key`; nullopt when the file has none.
  std::optional<std::size_t> Find(std::uint64_t key) const {
    if (lines.empty()) return std::nullopt;
    for (std::size_t slot = Home(key, lines.size());; slot = (slot + 1) & (lines.size() - 1)) {
      if (lines[slot].second == kEmpty) return std::nullopt;
      if (lines[slot].first == key) return lines[slot].second;
    }
  }

  std::size_t Bytes() const { return sizeof(DayFileLines) + lines.capacity() * sizeof(lines[0]); }
};

// A course's surface as the first two bytes of its course key give it.
enum class Surface : std::uint8_t { kTurf, kDirt, kJump, kOther };

Surface SurfaceOf(std::string_view surface) {
  if (surface == "芝"_sjv) return Surface::kTurf;
  if (surface == "ダ"_sjv) return Surface::kDirt;
  if (surface == "障"_sjv) return Surface::kJump;
  return Surface::kOther;
}

// Whether two surfaces are the same text, by their kinds where they have one.
bool SameSurface(Surface a, std::string_view a_text, Surface b, std::string_view b_text) {
  if (a != Surface::kOther || b != Surface::kOther) return a == b;
  return a_text == b_text;
}

// A code of exactly two digits as its number ("08" is 8); -1 for any other text.
int TwoDigitCode(std::string_view code) {
  if (code.size() != 2) return -1;
  const unsigned tens = static_cast<unsigned char>(code[0]) - unsigned{'0'};
  const unsigned ones = static_cast<unsigned char>(code[1]) - unsigned{'0'};
  return tens > 9 || ones > 9 ? -1 : static_cast<int>(tens * 10 + ones);
}

// IJyoCD as the outcome of a run: finished, or scratched "1", excluded "2"/"3", did not finish "4".
enum class Outcome : std::uint8_t { kFinished, kScratched, kExcluded, kDidNotFinish };

Outcome OutcomeOf(std::string_view ijyo_cd) {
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
constexpr std::string_view RunLine::*kDerivedTexts[] = {&RunLine::course_key};
constexpr RunField kRunFields[] = {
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
constexpr std::size_t kRunFieldCount = sizeof(kRunFields) / sizeof(kRunFields[0]);
constexpr std::size_t kRunTextCount = kRunFieldCount + sizeof(kDerivedTexts) / sizeof(kDerivedTexts[0]);
constexpr std::size_t kYearText = 2, kMonthDayText = 3;
static_assert(kRunFields[kYearText].member == &RunLine::year && kRunFields[kMonthDayText].member == &RunLine::month_day);

// The place of `member` among the texts of a run: the fields, then the derived texts.
constexpr std::size_t TextIndex(std::string_view RunLine::*member) {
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
  if (sizeof(kViewOrder) / sizeof(kViewOrder[0]) != kRunTextCount) return false;
  for (std::size_t i = 0; i < kRunTextCount; ++i) {
    const auto placed = i < kRunFieldCount ? kRunFields[i].member : kDerivedTexts[i - kRunFieldCount];
    if (kViewOrder[i] != placed) return false;
  }
  return true;
}
static_assert(ViewOrderIsPlaceOrder(), "ViewInto names the texts in the order they are placed");

// memcpy(to, from, n) for the few bytes of a field, in moves of fixed size (each within the n bytes) rather
// than a call.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, std::size_t n) {
  const auto move = [to, from, n](auto word) {
    std::memcpy(&word, from, sizeof(word));
    std::memcpy(to, &word, sizeof(word));
    std::memcpy(&word, from + n - sizeof(word), sizeof(word));
    std::memcpy(to + n - sizeof(word), &word, sizeof(word));
  };
  if (n > 16) std::memcpy(to, from, n);
  else if (n >= 8) move(std::uint64_t{0});
  else if (n >= 4) move(std::uint32_t{0});
  else if (n >= 2) move(std::uint16_t{0});
  else if (n == 1) *to = *from;
}

// A text of the totals that a walk makes of its results' pieces (a few bytes from each result), `text`
// (empty when the walk starts): gathered in place and appended to `text` when the walk ends, rather than
// piece by piece.
class WalkText {
 public:
  explicit WalkText(std::string& text) : text_(text) {}
  [[gnu::always_inline]] void Append(std::string_view piece) {
    if (passed_ || size_ + piece.size() > sizeof data_) {
      // Past the room in place: what was gathered goes to the text, and every piece after it.
      if (!passed_) text_.append(data_, size_);
      passed_ = true;
      text_.append(piece);
      return;
    }
    CopyShort(data_ + size_, piece.data(), piece.size());
    size_ += piece.size();
  }
  // AppendPadded(text, 4) of a figure: a text of four bytes or more as it is, a shorter one padded.
  [[gnu::always_inline]] void AppendField(std::string_view text) {
    if (text.size() >= 4) {
      Append(text);
      return;
    }
    char field[4] = {' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < text.size(); ++i) field[i] = text[i];
    Append(std::string_view(field, 4));
  }
  // Appends what is gathered in place to the text (the walk ends).
  void Hand() const {
    if (!passed_ && size_ > 0) text_.append(data_, size_);
  }

 private:
  std::string& text_;
  char data_[32];
  std::size_t size_ = 0;
  bool passed_ = false;  // the pieces went to the text since the room in place was passed
};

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
  std::string_view Text(std::size_t i) const {
    const char* data = more ? more->data() : inline_text.data();
    const std::size_t from = Length(i);
    return {data + from, ends[i] - from};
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
std::optional<std::int64_t> DayNumber(std::string_view ymd) {
  if (ymd.size() != 8) return std::nullopt;
  const std::optional<std::uint32_t> digits = EightDigitsAt(ymd.data());
  if (!digits) return std::nullopt;
  const int year = static_cast<int>(*digits / 10000);
  const int month = static_cast<int>(*digits / 100 % 100), day = static_cast<int>(*digits % 100);
  if (!IsValidDate(year, month, day)) return std::nullopt;
  return DaysFromCivil(year, month, day);
}

// DayNumber of today's date: the walks of a race's horses share it, so the thread keeps the last one read.
std::optional<std::int64_t> TodayDayNumber(std::string_view ymd) {
  struct Last {
    std::string date;
    std::optional<std::int64_t> day;
    bool read = false;
  };
  thread_local Last last;
  if (!last.read || last.date != ymd) {
    last.date.assign(ymd);
    last.day = DayNumber(ymd);
    last.read = true;
  }
  return last.day;
}

// DaysBetween over day numbers: 0 when either date did not read.
int DaysFrom(const std::optional<std::int64_t>& from, const std::optional<std::int64_t>& to) {
  return from && to ? static_cast<int>(*to - *from) : 0;
}

// Reads `line` into `stored`.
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
  bool in_place = !stored.more;
  if (line.size() >= fields_end) {
    // The usual line: each field is there whole (one of no length reads as empty, as TrimmedField's).
    for (std::size_t i = 0; i < kRunFieldCount; ++i) {
      std::string_view s(line.data() + places[i].start, places[i].length);
      if (!s.empty()) {
        const char first = s.front(), last = s.back();
        if (first == ' ' || first == '\x81' || last == ' ' || last == '\x40') s = TrimSpacesView(s);
      }
      texts[i] = s;
      if (in_place) in_place = stored.PlaceInline(i, s, at);
    }
  } else {
    for (std::size_t i = 0; i < kRunFieldCount; ++i) {
      texts[i] = TrimmedField(line, places[i]);
      if (in_place) in_place = stored.PlaceInline(i, texts[i], at);
    }
  }

  // A runner stored before its race has no race summary; the race line has the course.
  std::string ra_kyori, ra_track_cd;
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
  if (key_surface.size() <= 16 && texts[kKyori].size() <= 16) {
    CopyShort(key_bytes, key_surface.data(), key_surface.size());
    CopyShort(key_bytes + key_surface.size(), texts[kKyori].data(), texts[kKyori].size());
    course_key = std::string_view(key_bytes, key_surface.size() + texts[kKyori].size());
  } else {
    long_key = CourseKeyText(texts[kTrackCd], texts[kKyori]);
    course_key = long_key;
  }
  texts[kCourseKey] = course_key;
  if (!in_place || !stored.PlaceInline(kCourseKey, course_key, at)) stored.PlaceAll(texts);

  RunNumbers& n = stored.numbers;
  n = RunNumbers();
  n.day = DayNumber(stored.Date());
  n.course = FieldNumber(texts[kJyoCd], 0);
  n.jra = InRange(n.course, 1, 10);
  n.distance = FieldNumber(texts[kKyori], 0);
  n.class_number = FieldNumber(texts[kJyokenCd5], 0);
  n.place = FieldNumber(texts[kKakuteiJyuni], 0);
  n.time_tenths = TimeToTenths(texts[kTime]);
  n.l3f = FieldNumber(texts[kHaronL3], 0);
  if (n.time_tenths >= 1 && n.distance >= 1)
    n.speed = RoundOff(static_cast<long double>(n.distance) / static_cast<long double>(n.time_tenths) * 3600.0L);
  n.body_weight = FieldNumber(texts[kBaTaijyu], 0);
  n.style = FieldNumber(texts[kKyakusitu], 0);
  for (std::size_t corner : {kJyuni2c, kJyuni3c, kJyuni4c}) {
    const int value = FieldNumber(texts[corner], 0);
    if (value > 0) {
      n.corner_sum += value;
      ++n.corner_count;
    }
  }
  n.graded = IsGradedCode(texts[kGradeCd]);
  n.surface_kind = SurfaceOf(CopyView(course_key, 1, 2));
  n.outcome = OutcomeOf(texts[kIjyoCd]);
}

// The texts "消" (scratched), "除" (excluded) and "止" (did not finish) of an abnormal outcome; "" otherwise.
std::string_view AbnormalOutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kScratched: return "消"_sjv;
    case Outcome::kExcluded: return "除"_sjv;
    case Outcome::kDidNotFinish: return "止"_sjv;
    case Outcome::kFinished: break;
  }
  return {};
}

// The texts `parts` each padded to its width (AppendPadded, the widths `Widths`), appended to `out` in one
// piece when they fit a small buffer (a usual line's do).
template <std::uint8_t... Widths>
void AppendAllPadded(std::string& out, const std::string_view (&parts)[sizeof...(Widths)]) {
  constexpr std::size_t N = sizeof...(Widths);
  static constexpr std::uint8_t widths[N] = {Widths...};
  // Each text within its width (the usual line): blanks with each text over them at a place known here.
  constexpr std::size_t kWidthsTotal = (std::size_t{Widths} + ...);
  bool within = true;
  for (std::size_t i = 0; i < N; ++i) within = within && parts[i].size() <= widths[i];
  if (within) {
    char line[kWidthsTotal + 16];  // slack past the widths: the compiler does not see each text within its own
    std::memset(line, ' ', kWidthsTotal);
    std::size_t place = 0;
    for (std::size_t i = 0; i < N; ++i) {
      CopyShort(line + place, parts[i].data(), parts[i].size());
      place += widths[i];
    }
    out.append(line, kWidthsTotal);
    return;
  }
  std::size_t total = 0;
  for (std::size_t i = 0; i < N; ++i) total += std::max<std::size_t>(parts[i].size(), widths[i]);
  char buffer[96];
  if (total > sizeof buffer) {  // a long text: piece by piece
    for (std::size_t i = 0; i < N; ++i) AppendPadded(out, parts[i], widths[i]);
    return;
  }
  // Blanks first, each text over them at its place.
  std::memset(buffer, ' ', sizeof buffer);
  std::size_t at = 0;
  for (std::size_t i = 0; i < N; ++i) {
    CopyShort(buffer + at, parts[i].data(), parts[i].size());
    at += std::max<std::size_t>(parts[i].size(), widths[i]);
  }
  out.append(buffer, at);
}

// The first 39 characters of the last-run summary, into `summary`.
void SummaryOf(const RunLine& r, std::string& summary) {
  const std::string_view parts[] = {r.year,       r.month_day,  r.jyo_cd,
                                    r.race_num,   r.ryakusyo6,  r.jyoken_cd5,
                                    r.grade_cd.empty() ? "_" : r.grade_cd, r.syubetu_cd, r.kakutei_jyuni,
                                    r.time_diff,  r.ba_taijyu};
  AppendAllPadded<4, 4, 2, 2, 12, 3, 1, 2, 2, 4, 3>(summary, parts);
}

// The value in `slot`, made by `make` the first time it is asked for.
template <class T, class Make>
const T& Once(std::optional<T>& slot, Make make) {
  if (!slot) slot.emplace(make());
  return *slot;
}

// A short text kept in place (a figure, the track variants): up to `N` bytes; a longer one is not kept.
template <std::size_t N = 15>
class ShortText {
 public:
  bool Has() const { return size_ != kNone; }
  std::string_view View() const { return {data_, size_}; }
  void Keep(std::string_view text) {
    if (text.size() > sizeof(data_)) return;
    std::memcpy(data_, text.data(), text.size());
    size_ = static_cast<unsigned char>(text.size());
  }

 private:
  static constexpr unsigned char kNone = 0xFF;
  static_assert(N < kNone);
  char data_[N];
  unsigned char size_ = kNone;
};

// The text in `slot`, made by `make` the first time it is asked for.
template <std::size_t N, class Make>
std::string Once(ShortText<N>& slot, Make make) {
  if (slot.Has()) return std::string(slot.View());
  std::string text = make();
  slot.Keep(text);
  return text;
}

// IntToStr(value) written into `buffer`.
std::string_view NumberText(char (&buffer)[16], int value) {
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

// A figure's text, what it reads as (FigureOf) and whether it is a number at all.
struct FigureView {
  std::string_view text;
  int value = kNoFigure;
  bool number = false;
};

FigureView ViewOf(std::string_view text) {
  FigureView view{text};
  int value = 0;
  view.number = TryStrToInt(text, value);
  if (view.number) view.value = value;
  return view;
}

// A figure kept in place with what it reads as, read once.
class KeptFigure {
 public:
  bool Has() const { return text_.Has(); }
  FigureView View() const { return {text_.View(), value_, number_}; }
  void Keep(std::string_view text) {
    text_.Keep(text);
    const FigureView view = ViewOf(text);
    value_ = view.value;
    number_ = view.number;
  }
  // A figure of TimeFigureNumber's kind, kept as FigureNumberText's text reads, without the text made first.
  void KeepNumber(int figure) {
    if (figure == kStarsFigure || figure <= kDashesFigure) {
      text_.Keep(figure == kStarsFigure ? "**" : "--");
      value_ = kNoFigure;
      number_ = false;
      return;
    }
    char digits[16];
    text_.Keep(NumberText(digits, figure));  // at most ten digits: always kept
    value_ = figure;
    number_ = true;
  }

 private:
  ShortText<10> text_;
  bool number_ = false;
  int value_ = kNoFigure;
};

// The figure in `slot`, made by `make` the first time it is asked for. A text too long to keep stays in
// `made` (and the view reads it there).
template <class Make>
FigureView Once(KeptFigure& slot, std::string& made, Make make) {
  if (slot.Has()) return slot.View();
  made = make();
  slot.Keep(made);
  return slot.Has() ? slot.View() : ViewOf(made);
}

// The figure in `slot`, made as a number by `make` the first time it is asked for.
template <class Make>
FigureView OnceNumber(KeptFigure& slot, Make make) {
  if (!slot.Has()) slot.KeepNumber(make());
  return slot.View();
}

// One entry of a horse's race index: its runner line, once looked up, and what the analysis derives from the
// line alone (whatever today's race), each made when a walk first needs it. What today's race changes (which
// days count, the figure chosen, the comparisons) is worked out by each walk.
struct PastRun {
  bool found = false;  // a runner line of the horse on that day
  StoredRun line;
  // The race's (as RaceFacts has them): going, track variants.
  ShortText<3> going_turf, going_dirt;
  ShortText<> variants;
  // The first and second four bytes of the variants, trimmed (once `variants_read`).
  ShortText<6> variant, variant2;
  bool variants_read = false;
  KeptFigure class_figure, time_figure, local_figure, jump_figure, second_figure, overseas_figure;
  // Values the row shows no text of, kept as numbers (the inner nullopt: a marker, no number).
  std::optional<std::optional<int>> early_pace, std_diff;
  std::optional<int> std_minus_time, common_time, common_l3f;
  // StandardTimeTenths of the run's course, which three of the values above start from.
  std::optional<int> standard_time;
};

// What a past race gives each of its runners alike, made when a walk first needs it.
struct RaceFacts {
  ShortText<3> going_turf, going_dirt;  // SibaBabaCD, DirtBabaCD
  ShortText<> variants;                 // its track variants
  std::optional<int> top3_arrival;      // AverageTop3TimeByArrival
};

// A race's key of 12 digits (Year + MonthDay + JyoCD + RaceNum, given whole or in pieces) as a number;
// nullopt for any other key.
std::optional<std::uint64_t> RaceNumberKey(std::string_view key, std::string_view more = {},
                                           std::string_view rest = {}, std::string_view last = {}) {
  if (key.size() + more.size() + rest.size() + last.size() != 12) return std::nullopt;
  // The usual pieces: the date's eight digits, then the course and the race number.
  if (key.size() == 8 && more.size() == 2 && rest.size() == 2) {
    const std::optional<std::uint32_t> date = EightDigitsAt(key.data());
    const unsigned digits[] = {static_cast<unsigned char>(more[0]) - unsigned{'0'},
                               static_cast<unsigned char>(more[1]) - unsigned{'0'},
                               static_cast<unsigned char>(rest[0]) - unsigned{'0'},
                               static_cast<unsigned char>(rest[1]) - unsigned{'0'}};
    if (!date || digits[0] > 9 || digits[1] > 9 || digits[2] > 9 || digits[3] > 9) return std::nullopt;
    return std::uint64_t{*date} * 10000 + digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  }
  std::uint64_t number = 0;
  for (std::string_view piece : {key, more, rest, last})
    for (char c : piece) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
  return number;
}

// Values by number keys, in one table probed in place: a look touches the key's home slot, where the value
// lies too, rather than a bucket and a node apart (a season asks for tens of thousands of races, each once
// for every horse's first look at it, and looks into its day files some hundred thousand times). A value
// stays where it is until the next one is added.
template <typename Value>
class NumberTable {
 public:
  Value& Get(std::uint64_t key, bool& added) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    std::size_t at = Home(key, slots_.size());
    while (slots_[at].used) {
      if (slots_[at].key == key) {
        added = false;
        return slots_[at].value;
      }
      at = (at + 1) & (slots_.size() - 1);
    }
    slots_[at].used = true;
    slots_[at].key = key;
    ++used_;
    added = true;
    return slots_[at].value;
  }
  // The value of `key`; nullptr when there is none.
  Value* Find(std::uint64_t key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t at = Home(key, slots_.size());; at = (at + 1) & (slots_.size() - 1)) {
      if (!slots_[at].used) return nullptr;
      if (slots_[at].key == key) return &slots_[at].value;
    }
  }
  // Asks for the memory of the slot where a look for `key` starts.
  void Prefetch(std::uint64_t key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key, slots_.size())]);
  }
  void Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    used_ = 0;
  }
  // Keeps the values for which `keep(value)` holds, dropping the others.
  template <typename Keep>
  void KeepOnly(Keep keep) {
    std::vector<Slot> old = std::move(slots_);
    Clear();
    for (Slot& slot : old)
      if (slot.used && keep(slot.value)) {
        bool added = false;
        Get(slot.key, added) = std::move(slot.value);
      }
  }
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_)
      if (slot.used) visit(slot.value);
  }
  template <typename Visit>
  void ForEach(Visit visit) {
    for (Slot& slot : slots_)
      if (slot.used) visit(slot.value);
  }
  std::size_t Bytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint64_t key = 0;
    bool used = false;
    Value value;
  };
  static std::size_t Home(std::uint64_t key, std::size_t size) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (size - 1);
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(old.empty() ? 64 : old.size() * 2);
    for (Slot& slot : old) {
      if (!slot.used) continue;
      std::size_t at = Home(slot.key, slots_.size());
      while (slots_[at].used) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = std::move(slot);
    }
  }

  std::vector<Slot> slots_;  // a power of two of them, at most half used
  std::size_t used_ = 0;
};

// Past runs made in blocks and freed all at once with their holder (a store, or one walk without one),
// rather than run by run: a season makes tens of thousands of them.
class PastRunArena {
 public:
  // A new run, each member as its initializer says (the room for the line's texts is only read where they
  // were placed). It stays where it is until the arena goes.
  PastRun& Make() {
    if (used_ == size_) {
      size_ = std::min<std::size_t>(size_ == 0 ? 8 : size_ * 2, kMostPerBlock);
      blocks_.emplace_back(new PastRun[size_]);
      used_ = 0;
    }
    return blocks_.back()[used_++];
  }

 private:
  static constexpr std::size_t kMostPerBlock = 256;
  std::vector<std::unique_ptr<PastRun[]>> blocks_;
  std::size_t size_ = 0, used_ = 0;  // of the newest block
};

// A horse's race index and its entries' past runs (made when a walk first reaches them).
struct HorseRuns {
  std::string index;
  // Per index entry: its date as DateNumber reads it, and its past run once a walk reached it (in the
  // arena of the store or walk that made it).
  struct Entry {
    int date = 0;
    PastRun* run = nullptr;
  };
  std::vector<Entry> entries;
  std::size_t bytes = 0;                       // what it holds, roughly
  std::uint64_t used = 0;                      // when a walk last read it
};

// The settings the derived values depend on besides the store files.
struct DerivedSettings {
  bool compute_track_variant = false, class_figure_central = false, class_figure_local = false;
  bool use_distance_multiplier = false, standard_tables = false;
  float weight_per_kg = 0.0f;
  std::string track_variant_csv_path, data_dir, file_dir;

  static DerivedSettings Now() {
    return {ComputeTrackVariant, ClassFigureCentral, ClassFigureLocal,   UseDistanceMultiplier,
            !StandardTimeTable.empty(), WeightPerKg, TrackVariantCsvPath, DataDir, FileDir};
  }
  // Whether they are still those of Now(), without a copy of the texts.
  bool StillHeld() const {
    return compute_track_variant == ComputeTrackVariant && class_figure_central == ClassFigureCentral &&
           class_figure_local == ClassFigureLocal && use_distance_multiplier == UseDistanceMultiplier &&
           standard_tables == !StandardTimeTable.empty() && weight_per_kg == WeightPerKg &&
           track_variant_csv_path == TrackVariantCsvPath && data_dir == DataDir && file_dir == FileDir;
  }
};

// The horses' past runs of one read cache scope: a horse's past run is analysed once, however many of its
// later races the scope predicts. Kept while the store has not changed through the file door and the
// settings are the same, and within a budget: past it, the horses read least recently are dropped.
class PastRunStore final : public ScopedDerivedCache {
 public:
  // A day file of the scope: how often past runs' lines were looked for in it, and once it was read whole,
  // where its horses' lines lie.
  struct DayFile {
    int asked = 0;
    bool placed = false;
    DayFileLines lines;
    // The file's content as the read cache last handed it out. While anything holds it (the cache, until
    // it makes room), it is what a read of the file gives: the store is emptied on any change through the
    // door, and the cache hands out a content it keeps unchanged.
    std::weak_ptr<const FileContent> content;
    // Whether `lines` were placed in `content` itself; else in an earlier content of the same size (the
    // file read again after the cache made room), whose places are checked on use.
    bool placed_in_content = false;
    std::string path;  // made on the first look that needs it
    // Where `content` and its bytes lay when it was placed: addresses to ask the memory for ahead of a look
    // (PrefetchWalks), never read through (the content may be gone since).
    std::uintptr_t content_at = 0, bytes_at = 0;
  };

  // A race index file of the scope: how often horses' lists were asked of it, and once it was read whole,
  // the lists of all its horses.
  struct IndexFile {
    int asked = 0;
    std::unique_ptr<RaceIndexFileLists> lists;
  };

  static constexpr std::size_t kBudget = std::size_t{48} << 20;
  static std::size_t& BudgetNow() {
    static std::size_t budget = kBudget;
    return budget;
  }
  // Filtered scans of a day file before it is read whole and its lines placed by key.
  static constexpr int kScansBeforeWholeRead = 3;
  // Scans of a race index file before it is read whole and the lists of all its horses kept. An index file
  // holds a few hundred horses (some 300 KB): a scan of it reads one line where its lines were noted, so
  // the whole read pays only once a piece of work (a season) asks it for many horses; a card asks each of
  // its files for a horse or two.
  static constexpr int kIndexScansBeforeWholeRead = 8;

  // The store of the calling thread's scope, emptied when the store or the settings changed since it was
  // filled; nullptr outside a scope.
  static PastRunStore* OfScope() {
    static const char key = 0;
    auto* store = static_cast<PastRunStore*>(
        DerivedCacheOfScope(&key, [] { return std::make_unique<PastRunStore>(); }));
    if (store) store->Check();
    return store;
  }

  // The horse's entry, its index read on first use.
  // A horse number of ten digits (the usual one) is looked up by its number in a table probed in place.
  HorseRuns& Horse(const std::string& ketto_num) {
    HorseRuns* horse = nullptr;
    bool added = false;
    if (const auto number = DigitsOfWidth(ketto_num, 10)) {
      const std::size_t room = horses_by_number_.Bytes();
      horse = &horses_by_number_.Get(*number, added);
      bytes_ += horses_by_number_.Bytes() - room;
    } else {
      const auto [found, made] = horses_.try_emplace(ketto_num);
      horse = &found->second;
      added = made;
      if (added) bytes_ += 64 + ketto_num.size();
    }
    if (added) {
      horse->index = RaceIndexOf(ketto_num);
      horse->bytes = horse->index.capacity();
      bytes_ += horse->bytes;
    }
    horse->used = ++clock_;
    return *horse;
  }

  // The horse of a ten-digit number, when a walk added it; nullptr otherwise. Adds nothing.
  HorseRuns* FindHorse(std::uint64_t number) { return horses_by_number_.Find(number); }
  void PrefetchHorse(std::uint64_t number) const { horses_by_number_.Prefetch(number); }
  // The day file of `day_key` (DayKey), when a look added it; nullptr otherwise. Adds nothing.
  DayFile* FindDayFile(std::uint64_t day_key) { return day_files_.Find(day_key); }
  void PrefetchDayFile(std::uint64_t day_key) const { day_files_.Prefetch(day_key); }
  void PrefetchRace(std::uint64_t number) const { races_by_number_.Prefetch(number); }

  // The facts of the race whose key (below) is the number `number` (RaceNumberKey).
  RaceFacts& RaceOfNumber(std::uint64_t number) {
    bool added = false;
    const std::size_t room = races_by_number_.Bytes();
    RaceFacts& facts = races_by_number_.Get(number, added);
    bytes_ += races_by_number_.Bytes() - room;
    return facts;
  }

  // The facts of the race of `key` (Year + MonthDay + JyoCD + RaceNum, and the course key when the
  // variants are computed).
  RaceFacts& Race(const std::string& key) {
    // The usual key (12 digits, no course key) is looked up in a table probed in place.
    if (const auto number = RaceNumberKey(key)) return RaceOfNumber(*number);
    const auto found = races_.find(key);
    if (found != races_.end()) return found->second;
    bytes_ += sizeof(RaceFacts) + 64 + key.size();
    return races_.emplace(key, RaceFacts()).first->second;
  }

  // The day file of `day_key` (DayKey of its day and course group), added on the first look into it.
  DayFile& DayFileOf(std::uint64_t day_key) {
    bool added = false;
    const std::size_t room = day_files_.Bytes();
    DayFile& day = day_files_.Get(day_key, added);
    bytes_ += day_files_.Bytes() - room;
    return day;
  }
  void PathMade(DayFile& day, std::string path) {
    bytes_ += path.size();
    day.path = std::move(path);
  }
  // Counts a look for past runs' lines in `day`: true once they were looked for there often enough in this
  // scope to read it whole and place its horses' lines by key (a season looks into each day file many
  // times); false before. The first looks are filtered scans, which read only the lines that can match: a
  // card looks into most of its day files once or twice, and reading each whole would cost it more than
  // the scans.
  bool AskedOften(DayFile& day) { return day.placed || ++day.asked > kScansBeforeWholeRead; }

  // Takes `content`, the content of `day` as the read cache hands it out now, and places its lines unless
  // they were placed in a content of its size already (read again after the cache made room: a content
  // changed around the door since is caught by the check of each line found).
  void Place(DayFile& day, const std::shared_ptr<const FileContent>& content) {
    day.content = content;
    day.content_at = reinterpret_cast<std::uintptr_t>(content.get());
    day.bytes_at = reinterpret_cast<std::uintptr_t>(content->data());
    if (day.placed && day.lines.content_size == content->size()) {
      day.placed_in_content = false;
      return;
    }
    if (day.placed) bytes_ -= day.lines.Bytes();
    day.lines = DayFileLines::Of(*content);
    day.placed = true;
    day.placed_in_content = true;
    bytes_ += day.lines.Bytes();
  }

  // GetHorseRaceIndex(ketto_num); from the lists of the horse's file once it was asked often.
  std::string RaceIndexOf(const std::string& ketto_num) {
    const std::string path = UmFilePath(ketto_num, "idx");
    if (path.empty()) return "";
    const auto [found, added] = index_files_.try_emplace(path);
    if (added) bytes_ += 64 + path.size();
    IndexFile& file = found->second;
    if (!file.lists) {
      if (++file.asked <= kIndexScansBeforeWholeRead) return GetHorseRaceIndex(ketto_num);
      const std::shared_ptr<const FileContent> content = ReadFileShared(path);
      if (!content) return "";
      file.lists = std::make_unique<RaceIndexFileLists>(*content);
      bytes_ += file.lists->Bytes();
    }
    return file.lists->ListOf(ketto_num);
  }

  // Counts the entries' dates of `horse`.
  void DatesRead(HorseRuns& horse) {
    const std::size_t bytes = horse.entries.capacity() * sizeof(HorseRuns::Entry);
    horse.bytes += bytes;
    bytes_ += bytes;
  }

  // Where the past runs of the scope's horses are made.
  PastRunArena& Runs() { return runs_; }

  // Counts a past run made for `horse`.
  void Added(HorseRuns& horse, const PastRun& run) {
    const std::size_t bytes = sizeof(PastRun) + sizeof(PastRun*) + 16 +
                              (run.line.more ? sizeof(std::string) + run.line.more->capacity() + 32 : 0);
    horse.bytes += bytes;
    bytes_ += bytes;
  }

 private:
  void Check() {
    const std::uint64_t changes = StoreChangeCount();
    if (changes != changes_ || !settings_.StillHeld()) {
      horses_.clear();
      horses_by_number_.Clear();
      races_.clear();
      races_by_number_.Clear();
      day_files_.Clear();
      index_files_.clear();
      runs_ = PastRunArena();
      bytes_ = 0;
      changes_ = changes;
      settings_ = DerivedSettings::Now();
    }
    if (bytes_ > BudgetNow()) DropLeastRecent();
  }

  // Drops the half of the horses read least recently, and the races' facts (each walk finds them again).
  void DropLeastRecent() {
    races_.clear();
    races_by_number_.Clear();
    day_files_.Clear();
    index_files_.clear();
    bytes_ = 0;
    std::vector<std::uint64_t> used;
    used.reserve(horses_.size());
    for (const auto& entry : horses_) used.push_back(entry.second.used);
    horses_by_number_.ForEach([&used](const HorseRuns& horse) { used.push_back(horse.used); });
    const auto middle = used.begin() + static_cast<std::ptrdiff_t>(used.size() / 2);
    std::nth_element(used.begin(), middle, used.end());
    const std::uint64_t keep_from = used.empty() ? 0 : *middle;
    for (auto it = horses_.begin(); it != horses_.end();) {
      if (it->second.used < keep_from) {
        it = horses_.erase(it);
      } else {
        bytes_ += 64 + it->first.size() + it->second.bytes;
        ++it;
      }
    }
    horses_by_number_.KeepOnly([this, keep_from](const HorseRuns& horse) {
      if (horse.used < keep_from) return false;
      bytes_ += horse.bytes;
      return true;
    });
    bytes_ += horses_by_number_.Bytes();
    // The kept horses' runs move to a new arena; the dropped horses' go with the old one.
    PastRunArena kept;
    const auto move_runs = [&kept](HorseRuns& horse) {
      for (HorseRuns::Entry& entry : horse.entries)
        if (entry.run) {
          PastRun& run = kept.Make();
          run = std::move(*entry.run);
          entry.run = &run;
        }
    };
    for (auto& entry : horses_) move_runs(entry.second);
    horses_by_number_.ForEach(move_runs);
    runs_ = std::move(kept);
  }

  PastRunArena runs_;  // of the horses below
  NumberTable<HorseRuns> horses_by_number_;
  std::unordered_map<std::string, HorseRuns> horses_;  // by a horse number of another kind
  std::unordered_map<std::string, RaceFacts> races_;
  NumberTable<RaceFacts> races_by_number_;
  NumberTable<DayFile> day_files_;
  std::unordered_map<std::string, IndexFile> index_files_;  // by path
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
  std::uint64_t changes_ = 0;
  DerivedSettings settings_;
};

// Asks for the memory of `run` ahead of its use.
void Prefetch(const PastRun* run) {
  if (!run) return;
  // Every line the run lies on: from the start of its first line to its last byte.
  const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(run) & ~std::uintptr_t{63};
  const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(run) + sizeof(PastRun);
  for (std::uintptr_t at = from; at < to; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// Asks for the memory of the first two runs a walk of `horse` before the day `date_number` examines, so that
// it comes in while the walk is set up.
void PrefetchFirstRuns(const HorseRuns& horse, int date_number) {
  const std::size_t entries = horse.entries.size();
  std::size_t k = 0;
  while (k < entries && horse.entries[k].date >= date_number) ++k;
  for (std::size_t next = k; next < std::min(k + 2, entries); ++next) Prefetch(horse.entries[next].run);
}

// Asks for the memory the walks of the horses `ketto_nums` before the day `date_number` start with, for all
// of them at once: each step asks for what the step after it reads, for every horse, so that the horses'
// misses overlap rather than come one after another as each walk reaches its horse. What it reads is the
// store's own; the content of a day file is only asked for at the address it was placed at (a prefetch of
// memory since freed does nothing).
void PrefetchWalks(PastRunStore& store, int date_number, const std::vector<std::string_view>& ketto_nums) {
  struct Ahead {
    std::uint64_t number = 0;
    HorseRuns* horse = nullptr;
    PastRunStore::DayFile* day = nullptr;
    std::uint64_t day_key = 0, line_key = 0;
    std::size_t line_at = 0;
  };
  constexpr std::size_t kMost = 32;  // a race's field; a larger one is asked for in part
  std::array<Ahead, kMost> ahead;
  std::size_t count = 0;
  for (std::string_view ketto_num : ketto_nums) {
    if (count == kMost) break;
    const auto number = DigitsOfWidth(ketto_num, 10);
    if (!number) continue;
    ahead[count++].number = *number;
    store.PrefetchHorse(*number);
  }
  // The horses' slots: their entries and index.
  for (std::size_t i = 0; i < count; ++i) {
    Ahead& a = ahead[i];
    a.horse = store.FindHorse(a.number);
    if (!a.horse || a.horse->entries.empty()) {
      a.horse = nullptr;
      continue;
    }
    __builtin_prefetch(a.horse->entries.data());
    __builtin_prefetch(a.horse->index.data());
  }
  // The newest past run before the day, or where a walk looks for its line.
  for (std::size_t i = 0; i < count; ++i) {
    Ahead& a = ahead[i];
    if (!a.horse) continue;
    const HorseRuns& horse = *a.horse;
    std::size_t k = 0;
    while (k < horse.entries.size() && horse.entries[k].date >= date_number) ++k;
    if (k >= horse.entries.size() || (k + 1) * kRaceIndexEntryLength > horse.index.size()) continue;
    if (const PastRun* run = horse.entries[k].run) {
      Prefetch(run);
      continue;
    }
    // The newest run is usually the horse's race since its last walk, made by this walk: the walk reads the
    // two after it from memory next.
    for (std::size_t next = k + 1; next < std::min(k + 3, horse.entries.size()); ++next)
      Prefetch(horse.entries[next].run);
    const std::string_view entry = std::string_view(horse.index).substr(k * kRaceIndexEntryLength);
    const auto day_number = DateDigits(entry.substr(0, 8));
    const auto day_key = day_number ? DayKey(*day_number, SeFileGroupView(entry.substr(8, 2))) : std::nullopt;
    if (!day_key) continue;
    a.day_key = *day_key;
    a.line_key = *day_number * 10'000'000'000ull + a.number;
    store.PrefetchDayFile(a.day_key);
  }
  // The day file's content and where the horse's line is noted.
  for (std::size_t i = 0; i < count; ++i) {
    Ahead& a = ahead[i];
    if (a.line_key == 0) continue;
    a.day = store.FindDayFile(a.day_key);
    if (!a.day || !a.day->placed || a.day->lines.lines.empty()) {
      a.day = nullptr;
      continue;
    }
    __builtin_prefetch(reinterpret_cast<const void*>(a.day->content_at));
    const auto& lines = a.day->lines.lines;
    __builtin_prefetch(&lines[DayFileLines::Home(a.line_key, lines.size())]);
  }
  // The line.
  for (std::size_t i = 0; i < count; ++i) {
    Ahead& a = ahead[i];
    if (!a.day) continue;
    const std::optional<std::size_t> at = a.day->lines.Find(a.line_key);
    if (!at) {
      a.day = nullptr;
      continue;
    }
    a.line_at = *at;
    for (std::size_t block = 0; block < kSeLineLength; block += 64)
      __builtin_prefetch(reinterpret_cast<const char*>(a.day->bytes_at + *at + block));
  }
  // The facts of the line's race, which the walk looks up right after the line (by the race's number
  // where the variants are not computed), read from the content while it lives.
  if (ComputeTrackVariant) return;
  static const RunFieldPlace year = RunFieldPlace::Of("Year"), month_day = RunFieldPlace::Of("MonthDay"),
                             jyo_cd = RunFieldPlace::Of("JyoCD"), race_num = RunFieldPlace::Of("RaceNum");
  for (std::size_t i = 0; i < count; ++i) {
    const Ahead& a = ahead[i];
    if (!a.day) continue;
    const std::shared_ptr<const FileContent> content = a.day->content.lock();
    if (!content || a.line_at + kSeLineLength > content->size()) continue;
    const std::string_view line(content->data() + a.line_at, kSeLineLength);
    const std::string_view y = TrimmedField(line, year), md = TrimmedField(line, month_day);
    const std::string_view jyo = TrimmedField(line, jyo_cd), race = TrimmedField(line, race_num);
    // The usual date of four and four digits, side by side, goes the way of a date of eight.
    char date[8];
    const bool side_by_side = y.size() == 4 && md.size() == 4;
    if (side_by_side) {
      std::memcpy(date, y.data(), 4);
      std::memcpy(date + 4, md.data(), 4);
    }
    if (const auto number = side_by_side ? RaceNumberKey(std::string_view(date, 8), jyo, race)
                                         : RaceNumberKey(y, md, jyo, race))
      store.PrefetchRace(*number);
  }
}

class PastRunWalk {
 public:
  explicit PastRunWalk(const PastRunToday& today)
      : today_(today),
        t_(TheTotals()),
        texts_(t_),
        today_day_(TodayDayNumber(today.date)),
        ketto_number_(DigitsOfWidth(today.ketto_num, 10)) {
    t_.Reset();
    race_card_ = IsRaceCardForm(today.form_name);
    abroad_ = today.tozai_cd == "4";
    if (abroad_) abroad_cells_ = std::make_unique<std::array<PastRunCell, kPastRunSlots>>();
    today_surface_ = SurfaceOf(today.surface);
    today_graded_ = IsGradedCode(today.grade_cd);
    today_month_day_ = StrToIntDef(today.month_day, 0);
    recent_days_ = today.jyoken_cd5 == "703" ? 240 : today.jyoken_cd5 == "999" ? 366 : 185;
    const std::string_view grade = today.grade_cd, syubetu = today.syubetu_cd, jyo = today.jyo_cd;
    today_grade_a_ = grade == "A";
    today_lesser_graded_ = grade == "C" || grade == "D" || grade == "E";
    today_grade_e_or_none_ = grade == "E" || grade.empty();
    today_syubetu_13_14_ = syubetu == "13" || syubetu == "14";
    today_jyo_03_05_ = jyo == "03" || jyo == "05";
    today_jyo_05_ = jyo == "05";
    today_course_key_ = CopyView(today.course_text, 1, 6);
  }

  // `store` keeps what is made of the horse's past runs for later walks; nullptr: nothing is kept. The runs
  // made are made in `runs` (the store's, or the caller's for this walk alone).
  // Fills `items` with the row's items; true when some item holds a double quote.
  bool Run(HorseRuns& horse, PastRunStore* store, PastRunArena& runs, std::vector<std::string>& items);

  // The facts of the run's race: kept in the store, or made afresh without one.
  RaceFacts& FactsOf(const RunLine& r);

 private:
  // Finds the horse's line on a day in the day's file of the course group: found_line_ views it until the
  // next call; false when there is none.
  bool FindLineOfDay(std::string_view date, std::string_view jyo_cd);
  void Examine(PastRun& p, bool& walk_ends);
  void AnalyseResult(PastRun& p, const RunLine& r, int position);
  void AnalyseOverseas(PastRun& p, const RunLine& r);
  // The figures of the run; a text too long to keep in the run stays in `made`.
  FigureView LocalFirstFigure(PastRun& p, const RunLine& r, std::string_view variant, std::string& made) const;
  static FigureView ClassFigure(PastRun& p, const RunLine& r, std::string& made);
  FigureView TimeFigure(PastRun& p, const RunLine& r, std::string_view variant, std::string& made) const;
  // The terms of the time figures of `p` (TimeFigureTermsOf), read once for both of them.
  const TimeFigureTerms& TermsOf(const PastRun& p, const RunLine& r) const;
  // StandardTimeTenths of the run's course, looked up once for the figures that start from it.
  static int StandardTime(PastRun& p, const RunLine& r);
  // Keeps the last-run summary of the run unless one was kept (told here, without a call: every result asks).
  [[gnu::always_inline]] void KeepSummaryOnce(const RunLine& r, bool with_corners) {
    if (t_.summary.empty()) KeepSummary(r, with_corners);
  }
  void KeepSummary(const RunLine& r, bool with_corners);
  // AverageTop3TimeByArrival of the run's race: from its day file's content where the scope holds it.
  int Top3ByArrival(const RunLine& r);
  void AddToAbroadCells(const PastRunCell& cell);

  const PastRunToday& today_;
  // The thread's walks take turns with one set of totals, whose texts keep their room from walk to walk.
  static PastRunTotals& TheTotals() {
    thread_local PastRunTotals totals;
    return totals;
  }
  PastRunTotals& t_;
  bool race_card_ = false;
  bool abroad_ = false;
  bool going_taken_ = false;
  bool finished_seen_ = false;
  bool class_drop_spent_ = false;
  bool have_result_surface_ = false;
  Surface result_surface_ = Surface::kOther;  // surface of the most recently analysed result
  std::string_view result_surface_text_;
  int results_ = 0;
  Surface today_surface_ = Surface::kOther;
  bool today_graded_ = false;
  int today_month_day_ = 0;
  int recent_days_ = 0;
  // Today's codes as the results ask about them, settled once for the walk.
  bool today_grade_a_ = false, today_lesser_graded_ = false, today_grade_e_or_none_ = false;
  bool today_syubetu_13_14_ = false, today_jyo_03_05_ = false, today_jyo_05_ = false;
  std::string_view today_course_key_;  // the first 6 bytes of CourseText
  // Texts of the walk's lines, turned into the totals' texts when the walk ends: SexCD of the last line
  // read, KakuteiJyuni and TimeDiff of the oldest finished result.
  std::string_view last_sex_cd_, kept_place_, kept_margin_;
  bool kept_ = false;
  // The totals' texts that the results add to, handed to them when the walk ends.
  struct Texts {
    explicit Texts(PastRunTotals& t)
        : graded_places(t.graded_places), jra_surface_places(t.jra_surface_places),
          jra_window_places(t.jra_window_places), local_surface_places(t.local_surface_places),
          local_window_places(t.local_window_places), course_distance_places(t.course_distance_places),
          course_window_places(t.course_window_places), graded_figures(t.graded_figures),
          all_figures(t.all_figures), surface_figures(t.surface_figures),
          surface_window_figures(t.surface_window_figures) {}
    WalkText graded_places, jra_surface_places, jra_window_places, local_surface_places, local_window_places;
    WalkText course_distance_places, course_window_places;
    WalkText graded_figures, all_figures, surface_figures, surface_window_figures;
    void Hand() const {
      for (const WalkText* text : {&graded_places, &jra_surface_places, &jra_window_places, &local_surface_places,
                                   &local_window_places, &course_distance_places, &course_window_places,
                                   &graded_figures, &all_figures, &surface_figures, &surface_window_figures})
        text->Hand();
    }
  } texts_;
  // Figure texts made that were too long to keep in their run.
  std::string made_first_, made_second_, made_class_;
  // A horse trained abroad shows its results and overseas runs in walk order in these cells instead.
  std::unique_ptr<std::array<PastRunCell, kPastRunSlots>> abroad_cells_;  // made for such a horse only
  int next_abroad_slot_ = kPastRunSlots - 1;
  PastRunStore* store_ = nullptr;
  RaceFacts own_facts_;  // without a store
  RaceFacts* run_facts_ = nullptr;  // of the run being examined, once found
  mutable const PastRun* terms_run_ = nullptr;  // the run whose time figures' terms `terms_` are
  mutable TimeFigureTerms terms_;
  std::string race_key_;
  RunLine run_line_;    // of the run being examined
  std::string wanted_;  // the key of the line FindLineOfDay looks for
  std::string line_;    // the line a scan found
  std::string_view found_line_;  // the line it found: in line_, or in line_content_
  std::shared_ptr<const FileContent> line_content_;  // the day file's content it was found in, if any
  std::optional<std::int64_t> today_day_;       // day number of today's race
  std::optional<std::uint64_t> ketto_number_;   // the horse number's ten digits as a number
  std::optional<std::int64_t> last_valid_day_;  // and of t_.last_valid_date
};

bool PastRunWalk::FindLineOfDay(std::string_view date, std::string_view jyo_cd) {
  line_content_.reset();
  // Within a scope a day file is known by its day and course group, and its path made once.
  PastRunStore::DayFile* day = nullptr;
  const std::optional<std::uint64_t> day_number = DateDigits(date);
  if (store_ && day_number)
    if (const auto day_key = DayKey(*day_number, SeFileGroupView(jyo_cd))) day = &store_->DayFileOf(*day_key);
  std::string own_path;
  const auto path_of_day = [&]() -> const std::string& {
    if (!day || day->path.empty()) {
      own_path = SeFilePath(CopyView(date, 1, 4), CopyView(date, 5, 4), jyo_cd);
      if (day && !own_path.empty()) store_->PathMade(*day, std::move(own_path));
    }
    return day ? day->path : own_path;
  };
  // A day file that is gone (deleted, or never taken in) leaves the entry without a line, like a line
  // missing from its file; a file that is there but unreadable still raises FileError.
  // A day file looked into often is read once (from the read cache) and its horses' lines are placed by key;
  // while the content they were placed in lives, a look needs neither the path nor the cache.
  if (day && store_->AskedOften(*day)) {
    if (ketto_number_) {
      // DigitKey(date, ketto_num): the day's eight digits, then the horse's ten.
      const std::uint64_t key = *day_number * 10'000'000'000ull + *ketto_number_;
      std::shared_ptr<const FileContent> content = day->content.lock();
      if (!content) {
        const std::string& path = path_of_day();
        if (path.empty()) return false;
        content = ReadFileShared(path);
        if (!content) return false;
        store_->Place(*day, content);
      }
      // The line of the key is the first line whose trimmed Year, MonthDay and KettoNum join to it, as a
      // scan finds it.
      const std::optional<std::size_t> at = day->lines.Find(key);
      if (!at) return false;
      std::size_t pos = *at;
      // The line is rarely in the processor's cache any more: all its blocks are asked for at once, rather
      // than one after another as its fields are read.
      if (pos + kSeLineLength <= content->size())
        for (std::size_t block = 0; block < kSeLineLength; block += 64) __builtin_prefetch(content->data() + pos + block);
      const std::string_view line = pos < content->size() ? NextFixedLine(*content, pos, kSeLineLength) : "";
      if (!day->placed_in_content) wanted_.assign(date).append(today_.ketto_num);
      if (day->placed_in_content || RunnerKeyIs(line, wanted_)) {
        found_line_ = line;
        line_content_ = std::move(content);
        return true;
      }
      // Not where it was noted (changed around the door since): the file is scanned.
    }
  }
  const std::string& path = path_of_day();
  if (path.empty()) return false;
  wanted_.assign(date).append(today_.ketto_num);
  // A horse number of the field's full width can only match a line that holds it as it is.
  static const FieldSpec* const ketto_field = SeLayout().Find("KettoNum");
  LineFilter filter;
  if (ketto_field && today_.ketto_num.size() == static_cast<std::size_t>(ketto_field->length))
    filter = {static_cast<std::size_t>(ketto_field->start - 1), today_.ketto_num};
  bool found = false;
  ScanFixedLines(
      path, kSeLineLength,
      [this, &found](std::string_view line) {
        if (!RunnerKeyIs(line, wanted_)) return false;
        line_.assign(line);
        found = true;
        return true;
      },
      filter);
  if (found) found_line_ = line_;
  return found;
}

RaceFacts& PastRunWalk::FactsOf(const RunLine& r) {
  if (run_facts_) return *run_facts_;
  if (!store_) {
    own_facts_ = RaceFacts();
    run_facts_ = &own_facts_;
    return own_facts_;
  }
  // The course key only where the variants are computed from the lines (they take the runner's): the
  // stored variants and the going are the race's.
  if (!ComputeTrackVariant)
    if (const auto number = RaceNumberKey(r.date, r.jyo_cd, r.race_num)) {
      run_facts_ = &store_->RaceOfNumber(*number);
      return *run_facts_;
    }
  race_key_.assign(r.date).append(r.jyo_cd).append(r.race_num);
  if (ComputeTrackVariant) race_key_.append(r.course_key);
  run_facts_ = &store_->Race(race_key_);
  return *run_facts_;
}

bool PastRunWalk::Run(HorseRuns& horse, PastRunStore* store, PastRunArena& runs, std::vector<std::string>& items) {
  store_ = store;
  const std::string_view index = horse.index;
  const std::size_t entries = index.size() / kRaceIndexEntryLength;
  if (horse.entries.size() != entries) {  // the first walk of the horse
    horse.entries.clear();
    horse.entries.resize(entries);
    for (std::size_t k = 0; k < entries; ++k)
      horse.entries[k].date = DateNumber(index.substr(k * kRaceIndexEntryLength, 8));
    if (store) store->DatesRead(horse);
  }
  for (std::size_t k = 0; k < entries; ++k) {
    if (horse.entries[k].date >= today_.date_number) continue;
    const std::string_view entry = index.substr(k * kRaceIndexEntryLength, kRaceIndexEntryLength);
    const std::string_view date = entry.substr(0, 8);
    // A past run is made when a walk first reaches its entry; older ones are never looked at.
    PastRun*& slot = horse.entries[k].run;
    if (!slot) {
      // Kept only once looked up whole: a read that fails leaves the entry to the next walk.
      PastRun& run = runs.Make();
      if (FindLineOfDay(date, entry.substr(8, 2))) {
        ReadRunLine(found_line_, run.line);
        run.found = true;
      }
      if (store) store->Added(horse, run);
      slot = &run;
    }
    // The next runs are in memory of their own: asked for two ahead (the walk's first two were asked for
    // before it started), they are there when the walk reaches them.
    if (k + 2 < entries) Prefetch(horse.entries[k + 2].run);
    PastRun& p = *slot;
    if (!p.found) continue;
    bool walk_ends = false;
    Examine(p, walk_ends);
    if (walk_ends) break;
  }

  if (abroad_) {
    if (t_.best_first == kNoFigure) {
      t_.best_first = t_.overseas;
      t_.best_run = t_.overseas;
    } else if (t_.overseas != kNoFigure) {
      t_.best_first = evalx::AverageOf(t_.best_first, t_.overseas);
      t_.best_run = evalx::AverageOf(t_.best_run, t_.overseas);
    }
    if (race_card_)
      for (int slot = 0; slot < kPastRunSlots; ++slot) WritePastRunCell(slot, today_.row_index - 1, (*abroad_cells_)[slot]);
  }
  t_.last_sex_cd = last_sex_cd_;
  texts_.Hand();
  if (kept_) {
    AppendPadded(t_.kept_place, kept_place_, 2);
    AppendPadded(t_.kept_margin, kept_margin_, 4);
  }
  return PastRunRowItemsInto(today_, t_, items);
}

void PastRunWalk::Examine(PastRun& p, bool& walk_ends) {
  p.line.ViewInto(run_line_);
  const RunLine& r = run_line_;
  run_facts_ = nullptr;
  if (!going_taken_) {
    going_taken_ = true;
    if (!p.going_turf.Has() || !p.going_dirt.Has()) {
      RaceFacts& race = FactsOf(r);
      if (!race.going_turf.Has() || !race.going_dirt.Has()) {
        std::string own;
        const std::string_view ra = FindRARecordView(own, r.year, r.month_day, r.jyo_cd, r.race_num);
        race.going_turf.Keep(TrimSpaces(GetRAField(ra, "SibaBabaCD")));
        race.going_dirt.Keep(TrimSpaces(GetRAField(ra, "DirtBabaCD")));
      }
      p.going_turf = race.going_turf;
      p.going_dirt = race.going_dirt;
    }
    if (p.going_turf.Has() && p.going_dirt.Has()) {
      t_.going_turf = p.going_turf.View();
      t_.going_dirt = p.going_dirt.View();
    } else {  // longer than a short text: read each time
      std::string own;
      const std::string_view ra = FindRARecordView(own, r.year, r.month_day, r.jyo_cd, r.race_num);
      t_.going_turf = TrimSpaces(GetRAField(ra, "SibaBabaCD"));
      t_.going_dirt = TrimSpaces(GetRAField(ra, "DirtBabaCD"));
    }
  }
  last_sex_cd_ = r.sex_cd;
  t_.last_line_course = r.course;

  if (IsByte(r.data_kubun, '7') || IsByte(r.data_kubun, 'A')) {
    AnalyseResult(p, r, results_);
    ++results_;
    if (results_ >= kMaxResults) {
      walk_ends = true;
      return;  // the fifth result does not feed the running style
    }
  } else if (IsByte(r.data_kubun, 'B')) {
    AnalyseOverseas(p, r);
  }

  const int style = r.style;
  if (style > 0) {
    t_.style_all_sum += style;
    ++t_.style_all_count;
    if (have_result_surface_ && SameSurface(result_surface_, result_surface_text_, today_surface_, today_.surface)) {
      t_.style_surface_sum += style;
      ++t_.style_surface_count;
    }
  }
}

FigureView PastRunWalk::ClassFigure(PastRun& p, const RunLine& r, std::string& made) {
  return Once(p.class_figure, made, [&r] {
    return CalcClassFigure(r.year, r.month_day, r.jyo_cd, r.race_num, r.course_key, r.nyusen_jyuni, r.time_diff,
                           r.futan, r.track_cd, r.syubetu_cd, r.jyoken_cd5, r.grade_cd, r.kigo_cd, r.ryakusyo6);
  });
}

// `variant` is the run's own (the first of its variants), so one figure serves every walk.
FigureView PastRunWalk::TimeFigure(PastRun& p, const RunLine& r, std::string_view variant,
                                   std::string& /*made*/) const {
  return OnceNumber(p.time_figure, [this, &p, &r, variant] {
    // TimeFigureNumber's standard: none for a steeplechase.
    const int standard = r.surface_kind == Surface::kJump ? 0 : StandardTime(p, r);
    if (standard <= 0) return kStarsFigure;
    return TimeFigureNumberOf(standard, TermsOf(p, r), r.time, variant);
  });
}

const TimeFigureTerms& PastRunWalk::TermsOf(const PastRun& p, const RunLine& r) const {
  if (terms_run_ != &p) {
    terms_ = TimeFigureTermsOf(r.course_key, r.futan, r.jyoken_cd5, r.kigo_cd);
    terms_run_ = &p;
  }
  return terms_;
}

int PastRunWalk::StandardTime(PastRun& p, const RunLine& r) {
  return Once(p.standard_time, [&r] { return StandardTimeTenths(r.jyo_cd, r.course_key); });
}

FigureView PastRunWalk::LocalFirstFigure(PastRun& p, const RunLine& r, std::string_view variant,
                                         std::string& made) const {
  const auto local = [&] {
    return Once(p.local_figure, made, [&r] {
      return CalcLocalFigure(r.year, r.month_day, r.jyo_cd, r.race_num, r.time, r.course_key, r.futan,
                             r.syubetu_cd, r.jyoken_cd5, r.grade_cd, r.kigo_cd, r.ryakusyo6);
    });
  };
  const auto time_figure = [&] { return TimeFigure(p, r, variant, made); };
  const auto time_or_local = [&] {
    const FigureView figure = time_figure();
    return figure.number ? figure : local();
  };
  const auto choice = [&] { return ClassFigureLocal ? local() : time_figure(); };

  if (CardFromLocalSearch) return ClassFigureLocal ? local() : time_or_local();
  if (InRange(today_.course, 11, 61)) return time_or_local();

  const bool jra_dirt_today = InRange(today_.course, 1, 10) && today_surface_ == Surface::kDirt;
  if (jra_dirt_today && today_.class_number == 703)
    return today_jyo_03_05_ ? choice() : local();
  if (jra_dirt_today && InRange(today_.class_number, 1, 10)) {
    if (VariantPresent(variant)) return choice();
    const bool in_window = InRange(r.distance, today_.window_low, today_.window_high);
    if (today_jyo_05_ || !InRange(r.place, 1, 3) || !in_window) return choice();
    // A placed run without a variant: only the tracks whose races compare with JRA dirt keep a figure.
    const FigureView figure = local();
    if (r.course == 30 || InRange(r.course, 42, 50)) {
      if (!figure.number) return figure;
      made = IntToStr(RoundOff(static_cast<long double>(figure.value) * 0.97L));
      return ViewOf(made);
    }
    return ViewOf("**");
  }
  return choice();
}

int PastRunWalk::Top3ByArrival(const RunLine& r) {
  // The race's lines are in the day file of its day and course group, which a scope reads whole once it was
  // looked into often (as FindLineOfDay does).
  if (store_)
    if (const auto day_number = DateDigits(r.date))
      if (const auto day_key = DayKey(*day_number, SeFileGroupView(r.jyo_cd))) {
        PastRunStore::DayFile& day = store_->DayFileOf(*day_key);
        if (store_->AskedOften(day)) {
          std::shared_ptr<const FileContent> content = day.content.lock();
          if (!content) {
            if (day.path.empty()) store_->PathMade(day, SeFilePath(r.year, r.month_day, r.jyo_cd));
            if (!day.path.empty() && (content = ReadFileShared(day.path))) store_->Place(day, content);
          }
          if (content) return AverageTop3TimeByArrivalIn(*content, r.year, r.month_day, r.jyo_cd, r.race_num);
        }
      }
  return AverageTop3TimeByArrival(r.year, r.month_day, r.jyo_cd, r.race_num);
}

void PastRunWalk::KeepSummary(const RunLine& r, bool with_corners) {
  // The walk's first summary: the texts are as the walk's start left them, empty.
  SummaryOf(r, t_.summary);
  t_.summary_surface.append(r.surface);
  t_.summary_distance = r.distance;
  t_.summary_time.append(r.time);
  t_.summary_l3f.append(r.haron_l3);
  if (with_corners) {
    const std::string_view corners[] = {r.jyuni2c, r.jyuni3c, r.jyuni4c};
    AppendAllPadded<2, 2, 2>(t_.summary_corners, corners);
  }
}

void PastRunWalk::AddToAbroadCells(const PastRunCell& cell) {
  if (next_abroad_slot_ < 0) return;
  (*abroad_cells_)[next_abroad_slot_--] = cell;
}

void PastRunWalk::AnalyseResult(PastRun& p, const RunLine& r, int position) {
  const PastRunToday& d = today_;
  have_result_surface_ = true;
  result_surface_ = r.surface_kind;
  result_surface_text_ = r.surface;

  const int body_weight = r.body_weight;
  t_.weight_sum += body_weight;
  if (body_weight > 0) ++t_.weight_count;
  t_.weight_max = std::max(t_.weight_max, body_weight);
  t_.weight_min = std::min(t_.weight_min, body_weight);

  std::string_view first_text = AbnormalOutcomeText(r.outcome);
  std::string_view second_text = "**";
  std::string_view run_text = "**";
  char run_digits[16];
  bool first_is_number = false;
  const bool finished = r.outcome == Outcome::kFinished;

  if (finished) {
    const bool graded_run = r.graded;
    const bool same_surface = SameSurface(r.surface_kind, r.surface, today_surface_, d.surface);
    const bool same_course = SameText(r.jyo_cd, d.jyo_cd);
    const bool in_window = InRange(r.distance, d.window_low, d.window_high);
    const bool at_distance = r.distance == d.distance;

    if (graded_run && r.place > 0) {
      Lower(t_.best_graded_place, r.place);
      texts_.graded_places.Append(r.kakutei_jyuni);
    }

    const bool computed_variants = ComputeTrackVariant && r.jra;
    const auto variants_text = [&] {
      return Once(p.variants, [&] {
        return Once(FactsOf(r).variants, [&r, computed_variants] {
          return computed_variants ? CalcTrackVariant(r.year, r.month_day, r.jyo_cd, r.race_num, r.course_key)
                                   : ReadTrackVariant(r.date, r.jyo_cd, r.race_num, r.course_key);
        });
      });
    };
    if (!p.variants_read) {
      // Four bytes each at most: always kept.
      const std::string variants = variants_text();
      p.variant.Keep(TrimmedText(CopyView(variants, 1, 4)));
      p.variant2.Keep(TrimmedText(CopyView(variants, 5, 4)));
      p.variants_read = true;
    }
    const std::string_view variant = p.variant.View();
    const std::string_view variant2 = p.variant2.View();

    // First figure.
    const bool jump_run = r.surface_kind == Surface::kJump;
    FigureView first_figure;
    if (!r.jra) {
      first_figure = LocalFirstFigure(p, r, variant, made_first_);
    } else if (jump_run) {
      first_figure = today_surface_ == Surface::kJump
                         ? Once(p.jump_figure, made_first_,
                                [&] {
                                  // Without a time the race's lines are not read.
                                  if (FieldNumber(r.time, 0) <= 0) return std::string("-150");
                                  // The first three of the race are the same for each of its runners.
                                  std::optional<int>& average = FactsOf(r).top3_arrival;
                                  if (!average) average = Top3ByArrival(r);
                                  return JumpFigureOfAverage(*average, r.jyo_cd, r.time, r.course_key, r.futan,
                                                             r.jyoken_cd5, r.grade_cd);
                                })
                         : ViewOf("**");
    } else {
      first_figure = ClassFigureCentral ? ClassFigure(p, r, made_first_) : TimeFigure(p, r, variant, made_first_);
    }
    first_text = first_figure.text;
    first_is_number = first_figure.number;
    int first = first_figure.value;

    // Before a graded race a time figure far above the run's class is pulled halfway back to it.
    if (today_graded_ && first != kNoFigure && today_syubetu_13_14_) {
      const int class_figure = ClassFigure(p, r, made_class_).value;
      if (class_figure != kNoFigure && first - class_figure > 2)
        first = evalx::AverageOf(first, class_figure);
    }

    // Second figure: JRA turf and dirt runs only.
    const bool flat_jra = r.jra && (r.surface_kind == Surface::kTurf || r.surface_kind == Surface::kDirt);
    int second = kNoFigure;
    if (flat_jra && r.l3f >= 1) {
      // A JRA flat run's first figure is the class or time figure, whatever today's race: one serves all.
      const FigureView second_figure =
          ClassFigureCentral ? Once(p.second_figure, made_second_,
                                    [&] {
                                      return CalcClassFinishFigure(r.jyo_cd, r.course_key, r.time, r.haron_l3,
                                                                   r.futan, r.time_diff, first_text);
                                    })
                             : OnceNumber(p.second_figure, [&] {
                                 // WeightedTimeFigureNumber: no figure for a steeplechase or without a course.
                                 if (r.course_key.empty() || r.surface_kind == Surface::kJump) return kStarsFigure;
                                 if (FieldNumber(variant2, kNoFigure) == kNoFigure) return kStarsFigure;
                                 return WeightedTimeFigureNumberOf(StandardWeightedValue(r.jyo_cd, r.course_key),
                                                                   TermsOf(p, r), r.time, r.haron_l3, r.time_diff,
                                                                   variant2);
                               });
      second_text = second_figure.text;
      second = second_figure.value;
    }

    // Reference values against the standards.
    if (r.jra) {
      if (InRange(d.course, 1, 10)) {
        Raise(t_.std_minus_time, Once(p.std_minus_time, [&p, &r] {
                return StandardMinusTimeAt(StandardTime(p, r), StandardL3F2Tenths(r.jyo_cd, r.course_key), r.time,
                                           r.haron_l3);
              }));
        if (same_surface) {
          Raise(t_.common_time, Once(p.common_time, [&r] {
                  return CommonStandardTimeValue(r.course_key, r.time, 80).value_or(kNoFigure);
                }));
          Raise(t_.common_l3f, Once(p.common_l3f, [&r] {
                  return CommonStandardL3FValue(r.course_key, r.haron_l3).value_or(kNoFigure);
                }));
        }
      }
      if (same_surface) {
        // StandardMinusTimeValue: none for a steeplechase.
        const std::optional<int> diff_figure = Once(p.std_diff, [&p, &r]() -> std::optional<int> {
          if (r.surface_kind == Surface::kJump) return std::nullopt;
          return StandardMinusTimeValueAt(StandardTime(p, r), r.time);
        });
        if (diff_figure) {
          const int diff = *diff_figure;
          Raise(t_.std_diff_surface, diff);
          if (in_window) Raise(t_.std_diff_window, diff);
          if (at_distance) Raise(t_.std_diff_distance, diff);
        }
      }
    }

    const int first_before_drop = first;
    const int second_before_drop = second;

    // Summer drop in class: the newest run in a higher class counts a little less.
    if (r.jra && !class_drop_spent_) {
      const int month_day = today_month_day_;
      if (InRange(month_day, 601, 930) && InRange(d.class_number, 1, 8) && InRange(r.class_number, 1, 99) &&
          r.class_number > d.class_number) {
        class_drop_spent_ = true;
        const bool turf = r.surface_kind == Surface::kTurf;
        int points = 0;
        const std::string_view c = r.jyo_cd;
        if (c == "01" || c == "02" || c == "05" || c == "06" || c == "08" || c == "09")
          points = (d.small_course || !turf) ? 1 : 3;
        else if (c == "03" || c == "04" || c == "07" || c == "10")
          points = (d.small_course && turf) ? 2 : 0;
        if (first != kNoFigure) first -= points;
        if (second != kNoFigure) second -= points;
      }
    }

    // Place texts.
    if (same_surface) {
      if (r.jra) {
        texts_.jra_surface_places.Append(r.kakutei_jyuni);
        if (in_window) texts_.jra_window_places.Append(r.kakutei_jyuni);
      } else {
        texts_.local_surface_places.Append(r.kakutei_jyuni);
        if (in_window) texts_.local_window_places.Append(r.kakutei_jyuni);
      }
    }
    if (same_course && same_surface && at_distance) texts_.course_distance_places.Append(r.kakutei_jyuni);
    if (same_course && in_window) texts_.course_window_places.Append(r.kakutei_jyuni);

    // Run figure: the first, or the mean of both when the finish was the better part.
    const auto run_of = [](int f, int s) {
      if (f == kNoFigure) return kNoFigure;
      return s > f ? evalx::AverageOf(f, s) : f;
    };
    int run = run_of(first, second);
    const int run_before_drop = run_of(first_before_drop, second_before_drop);
    if (run_before_drop != kNoFigure) run_text = NumberText(run_digits, run_before_drop);

    // Figure lists.
    if (graded_run) {
      char digits[16];
      texts_.graded_figures.AppendField(NumberText(digits, run));
    }
    texts_.all_figures.AppendField(run_text);
    if (same_surface) texts_.surface_figures.AppendField(run_text);
    if (same_surface && in_window) texts_.surface_window_figures.AppendField(run_text);
    else texts_.surface_window_figures.Append("****");

    // Bests of the run figure by course, surface and class.
    if (run != kNoFigure && InRange(r.course, 1, 99)) {
      const bool open_special = r.class_number == 999 && IsByte(r.grade_cd, 'E');
      if (today_surface_ == Surface::kTurf || today_surface_ == Surface::kDirt) {
        if (same_surface) {
          if (same_course) {
            Raise(t_.course_surface, run);
            if (at_distance) Raise(t_.course_distance, run);
            if (graded_run) Raise(t_.graded_course, run);
            if (open_special) Raise(t_.open_course, run);
            if (in_window) Raise(t_.course_window, run);
          }
          Raise(t_.surface, run);
          if (at_distance) Raise(t_.surface_distance, run);
          if (graded_run) Raise(t_.graded_surface, run);
          if (open_special) Raise(t_.open_surface, run);
        }
      } else if (today_surface_ == Surface::kJump && jump_run) {
        Raise(t_.surface, run);
        if (same_course) Raise(t_.course_surface, run);
        if (r.class_number == 999) Raise(t_.open_surface, run);
      }
    }

    const int days = DaysFrom(r.day, today_day_);

    // Class-relevant best.
    if (run != kNoFigure && in_window) {
      const int c = d.class_number;
      const int rc = r.class_number;
      const bool recent = InRange(days, 1, 100);
      bool relevant = false;
      if (InRange(c, 1, 15)) {
        relevant = rc == c;
      } else if (InRange(c, 16, 700)) {
        relevant = recent ? InRange(rc, 9, 700) : rc == c;
      } else if (InRange(c, 701, 703)) {
        relevant = InRange(rc, 701, 703);
      } else if (c == 999) {
        if (!today_lesser_graded_)
          relevant = rc == 999;
        else
          relevant = recent ? (InRange(rc, 11, 700) || rc == 999) : rc == 999;
      }
      if (relevant) Raise(t_.class_relevant, run);
    }

    // Old runs.
    if (!finished_seen_) {
      finished_seen_ = true;
      if (t_.days_since_last_run == 0) t_.days_since_last_run = days;
    }
    bool found_old = false;
    if (d.class_number >= 10 && days >= 700) {
      found_old = true;
      const bool keep = t_.best_recent_run != kNoFigure && run - t_.best_recent_run <= 5;
      if (!keep) first = second = run = kNoFigure;
    }

    KeepSummaryOnce(r, true);
    kept_ = true;
    kept_place_ = r.kakutei_jyuni;
    kept_margin_ = r.time_diff;

    // Interval before the last run.
    if (t_.have_last_valid && !t_.interval_found && (first != kNoFigure || InRange(r.place, 1, 18))) {
      t_.interval_found = true;
      t_.interval_before_last = DaysFrom(r.day, last_valid_day_);
    }

    if (InRange(r.place, 1, 30)) ++t_.finished_runs;

    if (first != kNoFigure) {
      if (!t_.have_last_valid) {
        t_.have_last_valid = true;
        t_.last_valid_date = r.date;
        last_valid_day_ = r.day;
        t_.last_first = first;
        if (today_grade_e_or_none_ && r.distance - d.distance > 100) t_.last_first = kNoFigure;
        t_.last_run = run;
        t_.days_since_last_valid = days;
      }
      Raise(t_.best_first, first);
      if (second != kNoFigure) Raise(t_.best_second, second);
      if (run > t_.best_run) {
        t_.second_best_run = t_.best_run;
        t_.best_run = run;
      } else if (run > t_.second_best_run) {
        t_.second_best_run = run;
      }
      Lower(t_.lowest_run, run);

      if (d.distance > 0) {
        if (in_window) Raise(t_.best_in_window, run);
        if (at_distance) Raise(t_.best_at_distance, run);
        if (InRange(r.distance, d.distance, d.window_high)) Raise(t_.best_to_window_top, run);
        if (r.distance >= d.window_low && r.distance < d.distance) Raise(t_.best_below_distance, run);
        if (r.distance > d.distance && r.distance <= d.window_high) Raise(t_.best_above_distance, run);
      }

      Lower(t_.distance_min, r.distance);
      t_.distance_max = std::max(t_.distance_max, r.distance);
      t_.distance_sum += r.distance;
      ++t_.distance_count;

      if (days <= recent_days_) Raise(t_.best_recent_run, run);

      t_.first_sum += first;
      ++t_.first_count;
      if (second != kNoFigure) {
        t_.second_sum += second;
        ++t_.second_count;
      }
      t_.run_sum += run;
      ++t_.run_count;
      t_.run_abs_sum += std::llabs(static_cast<long long>(run));

      if (same_surface && r.distance >= d.window_low && r.distance <= d.distance) {
        t_.surface_up_to_distance_sum += run;
        ++t_.surface_up_to_distance_count;
      }
      if (r.l3f > 0) Lower(t_.best_l3f_all, r.l3f);

      if (same_surface) {
        if (position < 5) {
          t_.same_first[position] = first;
          t_.same_second[position] = second;
          t_.same_run[position] = run;
        }
        t_.same_surface_stored = true;

        // The pace takes the stored variants, read above unless they were computed.
        const std::optional<int> pace = Once(p.early_pace, [&]() -> std::optional<int> {
          // CalcEarlyPaceFigure's value: without a last 3F the variants are not read.
          if (FieldNumber(r.haron_l3, 0) == 0) return std::nullopt;
          if (computed_variants)
            return EarlyPaceFigureValue(r.course_key, r.time, r.haron_l3,
                                        ReadTrackVariant(r.date, r.jyo_cd, r.race_num, r.course_key));
          // The stored variants' first is the run's own variant, taken out above.
          return EarlyPaceFigureValueOfVariant(r.course_key, r.time, r.haron_l3, variant);
        });
        if (pace) {
          t_.early_pace_sum += *pace;
          ++t_.early_pace_count;
        }

        const bool near = InRange(r.distance, d.distance - 100, d.distance + 100);
        bool class_suits = true;
        if (InRange(d.class_number, 1, 700))
          class_suits = r.class_number <= d.class_number || InRange(r.class_number, 701, 703);
        else if (InRange(d.class_number, 701, 703))
          class_suits = InRange(r.class_number, 701, 703);
        if (near && r.place > 0 && class_suits) {
          Lower(t_.near_best, r.place);
          t_.near_worst = std::max(t_.near_worst, r.place);
          t_.near_sum += r.place;
          ++t_.near_count;
          if (at_distance) {
            Lower(t_.near_exact_best, r.place);
            t_.near_exact_worst = std::max(t_.near_exact_worst, r.place);
          }
        }

        if (r.l3f > 0) Lower(t_.best_l3f_surface, r.l3f);
        if (in_window && r.speed > 0) Raise(t_.best_speed, r.speed);
        if (run != kNoFigure && same_course && SameText(r.course_key, today_course_key_))
          Raise(t_.course_key, run);
      } else if (today_surface_ == Surface::kDirt && !today_grade_a_) {
        // Turf runs tell about a dirt race that starts on turf.
        const int c = TwoDigitCode(r.jyo_cd);  // the course codes "01" to "09" by number
        const bool class_5_or_703 = d.class_number == 703 || d.class_number == 5;
        const bool turf_start = c == 8 || (c == 9 && d.distance > 1400) || (c == 5 && d.distance == 1600) ||
                                (c == 6 && d.distance == 1200 && class_5_or_703) ||
                                (InRange(c, 1, 3) && d.distance >= 1700 && class_5_or_703);
        if (turf_start && position < 5) {
          t_.turf_dirt_first[position] = first;
          t_.turf_dirt_second[position] = second;
          t_.turf_dirt_run[position] = run;
          t_.turf_dirt_stored = true;
        }
      }
    } else if (!found_old) {
      second_text = "**";
    }

    t_.corner_sum += r.corner_sum;
    t_.corner_count += r.corner_count;
  }

  if (!first_is_number) {
    run_text = first_text;
    first_text = "--";
    second_text = "--";
  }

  if (race_card_) {
    const PastRunCell cell = MakePastRunCell(r.year, r.month_day, r.jyo_cd, r.race_num, r.course_key,
                                             r.kakutei_jyuni, run_text, first_text, second_text);
    WritePastRunCell(kPastRunSlots - 1 - position, d.row_index - 1, cell);
    if (abroad_) AddToAbroadCells(cell);
  }
}

void PastRunWalk::AnalyseOverseas(PastRun& p, const RunLine& r) {
  if (t_.days_since_last_run == 0) t_.days_since_last_run = DaysFrom(r.day, today_day_);

  const bool finished = r.outcome == Outcome::kFinished;
  FigureView figure = ViewOf(AbnormalOutcomeText(r.outcome));
  if (finished) {
    figure = r.time_tenths < 1 ? ViewOf("**") : Once(p.overseas_figure, made_first_, [&r] {
      return CalcOverseasFigure(r.jyo_cd, r.course_key, r.futan, r.kakutei_jyuni, r.time_diff, r.grade_cd,
                                r.jyoken_cd5);
    });
  }
  const std::string_view first_text = figure.text;
  const int first = figure.value;

  KeepSummaryOnce(r, false);

  if (abroad_) {
    Raise(t_.overseas, first);
    if (race_card_ && finished) {
      const std::string_view run_text = first_text;
      std::string_view shown_first = first_text;
      std::string_view shown_second = "**";
      if (!figure.number) shown_first = shown_second = "--";
      AddToAbroadCells(MakePastRunCell(r.year, r.month_day, r.jyo_cd, r.race_num, r.course_key, r.kakutei_jyuni,
                                       run_text, shown_first, shown_second));
    }
  } else if (t_.overseas == kNoFigure && first > 101) {
    t_.overseas = first;
  }
}

}  // namespace

namespace {

// The items of the row into `items`; false (and `items` as it was) for a horse without a race index.
// `quoted`: whether some item holds a double quote.
bool AnalyseItems(PastRunToday& today, std::vector<std::string>& items, bool& quoted) {
  // The window name is compared exactly ("frmMain " is not the race card).
  for (std::string* text : {&today.year, &today.month_day, &today.jyo_cd, &today.ketto_num,
                            &today.kisyu_code, &today.kisyu_code_before, &today.chokyosi_code, &today.course_text,
                            &today.futan_kg, &today.syubetu_cd, &today.jyoken_cd5, &today.grade_cd,
                            &today.jyuryo_cd, &today.ba_taijyu, &today.sex_cd, &today.tozai_cd})
    if (!NothingToTrimAtTheEnds(*text)) *text = TrimSpaces(*text);
  DeriveToday(today);

  // Within a read cache scope a horse's past runs are analysed once for all its races; outside one the
  // walk keeps them for this call only.
  PastRunStore* const store = PastRunStore::OfScope();
  HorseRuns alone;
  PastRunArena alone_runs;
  if (!store) alone.index = GetHorseRaceIndex(today.ketto_num);
  HorseRuns& horse = store ? store->Horse(today.ketto_num) : alone;
  if (horse.index.empty()) return false;
  PrefetchFirstRuns(horse, today.date_number);
  PastRunWalk walk(today);
  quoted = walk.Run(horse, store, store ? store->Runs() : alone_runs, items);
  return true;
}

}  // namespace

void PrefetchPastRunWalks(std::string_view year, std::string_view month_day,
                          const std::vector<std::string_view>& ketto_nums) {
  PastRunStore* const store = PastRunStore::OfScope();
  if (!store || year.size() + month_day.size() != 8) return;
  std::string date;
  date.append(year).append(month_day);
  const auto date_number = DateDigits(date);
  if (date_number) PrefetchWalks(*store, static_cast<int>(*date_number), ketto_nums);
}

void SetPastRunBudgetForTests(std::size_t bytes) { PastRunStore::BudgetNow() = bytes ? bytes : PastRunStore::kBudget; }

std::string AnalysePastRuns(PastRunToday today) {
  std::vector<std::string> items;
  bool quoted = false;
  return AnalyseItems(today, items, quoted) ? JoinPastRunRow(items) : EmptyPastRunRow();
}

std::vector<std::string> AnalysePastRunItems(PastRunToday today) {
  std::vector<std::string> items;
  AnalysePastRunItemsInto(today, items);
  return items;
}

void AnalysePastRunItemsInto(PastRunToday& today, std::vector<std::string>& items) {
  bool quoted = false;
  if (!AnalyseItems(today, items, quoted)) {
    items.assign(kPastRunRowItems, std::string());
    return;
  }
  // The row quotes its items without doubling a quote inside one: such an item splits differently, and
  // only the round trip gives what the row's readers get.
  if (quoted) items = SplitPastRunRow(JoinPastRunRow(items));
}

PastRunToday PastRunTodayOf(std::string_view form_name, std::string_view year, std::string_view month_day,
                            std::string_view jyo_cd, std::string_view ketto_num, std::string_view kisyu_code,
                            std::string_view kisyu_code_before, std::string_view chokyosi_code,
                            std::string_view course_text, std::string_view futan_kg, std::string_view syubetu_cd,
                            std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view jyuryo_cd,
                            std::string_view ba_taijyu, std::string_view sex_cd, std::string_view tozai_cd,
                            int row_index) {
  PastRunToday today;
  today.form_name = form_name;
  today.year = year;
  today.month_day = month_day;
  today.jyo_cd = jyo_cd;
  today.ketto_num = ketto_num;
  today.kisyu_code = kisyu_code;
  today.kisyu_code_before = kisyu_code_before;
  today.chokyosi_code = chokyosi_code;
  today.course_text = course_text;
  today.futan_kg = futan_kg;
  today.syubetu_cd = syubetu_cd;
  today.jyoken_cd5 = jyoken_cd5;
  today.grade_cd = grade_cd;
  today.jyuryo_cd = jyuryo_cd;
  today.ba_taijyu = ba_taijyu;
  today.sex_cd = sex_cd;
  today.tozai_cd = tozai_cd;
  today.row_index = row_index;
  return today;
}

std::string AnalysePastRuns(std::string_view form_name, std::string_view year, std::string_view month_day,
                            std::string_view jyo_cd, std::string_view ketto_num, std::string_view kisyu_code,
                            std::string_view kisyu_code_before, std::string_view chokyosi_code,
                            std::string_view course_text, std::string_view futan_kg, std::string_view syubetu_cd,
                            std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view jyuryo_cd,
                            std::string_view ba_taijyu, std::string_view sex_cd, std::string_view tozai_cd,
                            int row_index) {
  return AnalysePastRuns(PastRunTodayOf(form_name, year, month_day, jyo_cd, ketto_num, kisyu_code, kisyu_code_before,
                                        chokyosi_code, course_text, futan_kg, syubetu_cd, jyoken_cd5, grade_cd,
                                        jyuryo_cd, ba_taijyu, sex_cd, tozai_cd, row_index));
}

}  // namespace kelto
