#include "figures/predict_stored_race.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "figures/aptitude.h"
#include "figures/compute_options.h"
#include "figures/past_run_analysis.h"
#include "figures/past_run_result.h"
#include "figures/prediction_marks.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/day_file_races.h"
#include "store/race_queries.h"
#include "store/runner_counts.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The integer's decimal digits appended (std::to_chars, as IntToStr writes them).
void AppendInteger(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// A text of one to nine digits as its number (what StrToIntDef reads from it); false for any other text.
bool DigitsValue(std::string_view text, std::int64_t& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

void StoredOddsTextInto(std::string& out, std::string_view odds, std::string_view ijyo_cd, bool one_yen_or_more) {
  out.clear();
  if (ijyo_cd == "1") {
    out.append("取消"_sjv);
    return;
  }
  if (ijyo_cd == "2" || ijyo_cd == "3") {
    out.append("除外"_sjv);
    return;
  }
  // A text that begins and ends with a digit (the usual stored odds) has nothing to trim.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::string_view o = !odds.empty() && digit(odds.front()) && digit(odds.back()) ? odds : TrimSpacesView(odds);
  if (o == "----") {
    out.append("取消"_sjv);
    return;
  }
  // The usual four digits read at once, and the text written at once.
  std::int64_t tenths = 0;
  if (o.size() == 4 && DigitsValue(o, tenths)) {
    if ((one_yen_or_more ? tenths / 10 : tenths) == 0) return;
    char text[8];
    char* const end = std::to_chars(text, text + 3, tenths / 10).ptr;  // at most 999
    end[0] = '.';
    end[1] = o[3];
    out.assign(text, static_cast<std::size_t>(end + 2 - text));
    return;
  }
  tenths = StrToIntDef(o, 0);
  if ((one_yen_or_more ? tenths / 10 : tenths) == 0) return;
  AppendInteger(out, StrToIntDef(CopyView(o, 1, 3), 0));
  out.push_back('.');
  out.append(CopyView(o, 4, 1));
}

std::string StoredOddsText(std::string_view odds, std::string_view ijyo_cd, bool one_yen_or_more) {
  std::string text;
  StoredOddsTextInto(text, odds, ijyo_cd, one_yen_or_more);
  return text;
}

void FutanKgTextInto(std::string& out, std::string_view futan) {
  out.clear();
  std::int64_t tenths = 0;
  if (!DigitsValue(futan, tenths)) tenths = StrToIntDef(TrimSpacesView(futan), 0);
  const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
  if (tenths < 0) out.push_back('-');
  AppendInteger(out, magnitude / 10);
  if (magnitude % 10 != 0) {
    out.push_back('.');
    out.push_back(static_cast<char>('0' + magnitude % 10));
  }
}

std::string FutanKgText(std::string_view futan) {
  std::string text;
  FutanKgTextInto(text, futan);
  return text;
}

namespace {

// The runner-line fields the prediction reads, looked up in the layout once.
struct RunnerFields {
  const FieldSpec *year, *month_day, *jyo_cd, *race_num, *umaban, *kaiji, *nichiji, *track_cd, *kyori,
      *ketto_num, *kakutei_jyuni, *ijyo_cd, *odds, *ninki, *user_yoso, *futan, *futan_before, *kisyu_code,
      *kisyu_code_before, *chokyosi_code, *syubetu_cd, *ba_taijyu, *sex_cd, *tozai_cd, *barei;
};

const RunnerFields& Fields() {
  static const RunnerFields f = [] {
    const KindLayout& se = SeLayout();
    const auto find = [&se](std::string_view name) {
      const FieldSpec* spec = se.Find(name);
      if (!spec || spec->count < 1) throw std::logic_error("SE layout without the field " + std::string(name));
      return spec;
    };
    return RunnerFields{find("Year"),         find("MonthDay"),     find("JyoCD"),       find("RaceNum"),
                        find("Umaban"),       find("Kaiji"),        find("Nichiji"),     find("TrackCD"),
                        find("Kyori"),        find("KettoNum"),     find("KakuteiJyuni"), find("IJyoCD"),
                        find("Odds"),         find("Ninki"),        find("UserYoso"),    find("Futan"),
                        find("FutanBefore"),  find("KisyuCode"),    find("KisyuCodeBefore"), find("ChokyosiCode"),
                        find("SyubetuCD"),    find("BaTaijyu"),     find("SexCD"),       find("TozaiCD"),
                        find("Barei")};
  }();
  return f;
}

std::string TrimmedField(std::string_view line, const FieldSpec* f) { return TrimSpaces(FieldView(line, *f)); }

// A runner line's field as FieldView gives it (each field read here is a single one), trimmed as
// TrimSpacesView trims; the call is left out for a field with nothing to trim at either end. Inline: a
// runner reads about twenty fields.
[[gnu::always_inline]] inline std::string_view TrimmedView(std::string_view line, const FieldSpec* spec) {
  const std::string_view v = CopyView(line, spec->start, spec->length);
  if (v.empty() || (v.front() != ' ' && v.front() != '\x81' && v.back() != ' ' && v.back() != '\x40')) return v;
  return TrimSpacesView(v);
}

// `text` set to `value`, which never lies within it, without assign's general replace: a field as wide as
// the text (the same field of the runner before) is written over it, any other appended to the emptied text.
inline void SetText(std::string& text, std::string_view value) {
  if (text.size() == value.size()) {
    if (!value.empty()) std::memcpy(text.data(), value.data(), value.size());
    return;
  }
  text.clear();
  text.append(value);
}

// Whether the race key pieces have their fields' widths, so that a line of the race is one whose key
// fields hold the pieces as they stand.
bool KeyAtFullWidth(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                    std::string_view race_num) {
  const RunnerFields& f = Fields();
  return year.size() == static_cast<std::size_t>(f.year->length) &&
         month_day.size() == static_cast<std::size_t>(f.month_day->length) &&
         jyo_cd.size() == static_cast<std::size_t>(f.jyo_cd->length) &&
         race_num.size() == static_cast<std::size_t>(f.race_num->length);
}

// The lines found for a race, each with its horse number when the options sort by it.
using FoundLines = std::vector<std::pair<int, std::string_view>>;

// The horse number a runner line sorts by (0 when the options keep the file order).
int SortNumber(std::string_view umaban, const StoredRaceOptions& options) {
  if (!options.horse_number_order) return 0;
  std::int64_t number = 0;
  return DigitsValue(umaban, number) ? static_cast<int>(number) : StrToIntDef(TrimSpacesView(umaban), 0);
}

// The found lines in the options' order (equal numbers in file order).
std::vector<std::string_view> InOptionsOrder(FoundLines& found, const StoredRaceOptions& options) {
  const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (options.horse_number_order && found.size() > 32) {
    std::stable_sort(found.begin(), found.end(), before);
  } else if (options.horse_number_order) {
    // A race's field, put in place one by one without a buffer.
    for (std::size_t i = 1; i < found.size(); ++i)
      for (std::size_t k = i; k > 0 && before(found[k], found[k - 1]); --k) std::swap(found[k], found[k - 1]);
  }
  std::vector<std::string_view> lines;
  lines.reserve(found.size());
  for (const auto& entry : found) lines.push_back(entry.second);
  return lines;
}

// The race's runner lines (Umaban not "00") of the day file, as the options read them.
std::vector<std::string_view> RaceRunnerLines(std::string_view content, const std::string& race_key, int limit,
                                              const StoredRaceOptions& options) {
  const RunnerFields& f = Fields();
  // The race key's pieces in the line and in race_key; the race number first, as it alone tells the races
  // of a day file apart.
  struct Piece {
    std::size_t from, length, at;
  };
  std::array<Piece, 4> pieces{};
  std::size_t at = 0;
  const std::array<const FieldSpec*, 4> key = {f.year, f.month_day, f.jyo_cd, f.race_num};
  for (std::size_t i = 0; i < key.size(); ++i) {
    pieces[3 - i] = {static_cast<std::size_t>(key[i]->start - 1), static_cast<std::size_t>(key[i]->length), at};
    at += pieces[3 - i].length;
  }
  const bool whole_key = at == race_key.size();
  const auto of_race_key = [&](std::string_view line) {
    if (!whole_key) return false;
    for (const Piece& p : pieces)
      if (p.from + p.length > line.size() || line.compare(p.from, p.length, race_key, p.at, p.length) != 0)
        return false;
    return true;
  };
  FoundLines found;
  bool in_race = false;
  std::size_t pos = 0;
  while (pos < content.size()) {
    const std::string_view line = NextFixedLine(content, pos, kSeLineLength);
    if (!of_race_key(line)) {
      if (in_race && options.stop_after_race) break;
      continue;
    }
    in_race = true;
    const std::string_view umaban = FieldView(line, *f.umaban);
    if (umaban == "00") continue;
    if (static_cast<int>(found.size()) >= limit) break;
    found.emplace_back(SortNumber(umaban, options), line);
  }
  return InOptionsOrder(found, options);
}

// The race key's pieces in a runner line, for the day file's races.
const DayFileRaces::KeyPieces& SeKeyPieces() {
  static const DayFileRaces::KeyPieces pieces = [] {
    const RunnerFields& f = Fields();
    DayFileRaces::KeyPieces p{};
    const std::array<const FieldSpec*, 4> key = {f.year, f.month_day, f.jyo_cd, f.race_num};
    for (std::size_t i = 0; i < key.size(); ++i)
      p[i] = {static_cast<std::size_t>(key[i]->start - 1), static_cast<std::size_t>(key[i]->length)};
    return p;
  }();
  return pieces;
}

// RaceRunnerLines from the day file's lines grouped by race: the race's lines in file order, a line of
// another race between them ending the race's lines when the options stop after the race.
std::vector<std::string_view> RaceRunnerLinesOfDay(const DayFileRaces& day, std::string_view race_key, int limit,
                                                   const StoredRaceOptions& options) {
  const RunnerFields& f = Fields();
  FoundLines found;
  const std::span<const DayFileRaces::Line> race = day.Race(race_key);
  found.reserve(std::min<std::size_t>(race.size(), static_cast<std::size_t>(limit)));
  for (std::size_t i = 0; i < race.size(); ++i) {
    const DayFileRaces::Line& line = race[i];
    if (options.stop_after_race && i > 0 && line.ordinal != race[i - 1].ordinal + 1) break;
    const std::string_view umaban = FieldView(line.text, *f.umaban);
    if (umaban == "00") continue;
    if (static_cast<int>(found.size()) >= limit) break;
    found.emplace_back(SortNumber(umaban, options), line.text);
  }
  return InOptionsOrder(found, options);
}

}  // namespace

StoredRaceRunners PredictRaceFromStore(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                                       std::string_view JyoCD, std::string_view RaceNum,
                                       std::string_view CourseText, std::string_view GoingText,
                                       std::string_view JyokenCD5, std::string_view GradeCD,
                                       std::string_view JyuryoCD, std::string_view SyubetuCD,
                                       std::string_view KigoCD, std::string_view Ryakusyo6,
                                       const StoredRaceOptions& options) {
  StoredRaceRunners result;
  // Every runner's past runs read the same day files, race lines and variants again: one read each.
  const ScopedReadCache read_cache;
  if (options.load_compute_settings) LoadComputeSettings();
  const std::string c8 = TrimSpaces(Copy(CourseText, 1, 8));
  result.course_text = c8;

  // The race's runner lines. A missing day file, or one gone since it was counted, leaves the set empty.
  // With the key pieces at their fields' widths the lines read are exactly those a runner count counts, so
  // the count would never cut them.
  const int limit = options.max_entries > 0                             ? options.max_entries
                    : KeyAtFullWidth(Year, MonthDay, JyoCD, RaceNum) ? std::numeric_limits<int>::max()
                                                                      : CountRunners(Year, MonthDay, JyoCD, RaceNum);
  std::string race_key;
  race_key.append(Year).append(MonthDay).append(JyoCD).append(RaceNum);
  // Within a scope the day file's lines are grouped by race once for all its races; otherwise the file is
  // read whole and walked. `content` keeps what `lines` point into.
  static const char kSeDay = 0;
  const DayFileRaces* day = limit > 0 && KeyAtFullWidth(Year, MonthDay, JyoCD, RaceNum)
                                ? DayFileRacesOfScope(&kSeDay, SeFilePath, Year, MonthDay, JyoCD, kSeLineLength,
                                                      SeKeyPieces())
                                : nullptr;
  std::shared_ptr<const FileContent> content;
  std::vector<std::string_view> lines;
  if (day) {
    content = day->content();
    lines = RaceRunnerLinesOfDay(*day, race_key, limit, options);
  } else {
    const std::string path = SeFilePath(Year, MonthDay, JyoCD);
    content = (path.empty() || limit <= 0) ? nullptr : ReadFileShared(path);
    if (content) lines = RaceRunnerLines(*content, race_key, limit, options);
  }
  const int count = static_cast<int>(lines.size());
  InitRaceCardArrays(FormName, count, options.analyse ? RowColumns::kLeftForTheRows : RowColumns::kCleared);
  result.entries = count;
  if (count == 0) return result;
  // The row columns keep the last race's texts until each entry's row is stored over them: should an error
  // end the race first, the entries not reached are emptied on the way out, so that none shows another
  // horse's past runs.
  struct EmptyRowsNotStored {
    std::string_view form_name;
    int next, count;
    ~EmptyRowsNotStored() {
      for (; next < count; ++next) StorePastRunItems(form_name, next, std::vector<std::string>{});
    }
  } rows_not_stored{FormName, 0, options.analyse ? count : 0};
  const RunnerFields& f = Fields();
  result.kaiji = TrimmedField(lines[0], f.kaiji);
  result.nichiji = TrimmedField(lines[0], f.nichiji);
  result.track_cd = TrimmedField(lines[0], f.track_cd);
  if (options.outer_course_mark && (result.track_cd == "12" || result.track_cd == "18"))
    result.course_text = c8 + "外"_sj;

  // One entry per line.
  const RunnerTableSet set = SelectRunnerTableSet(FormName);
  TRunnerTable& values = *set.values;
  const int course = StrToIntDef(JyoCD, 0);
  const bool jra_course = course >= 1 && course <= 10;
  result.umaban.reserve(static_cast<std::size_t>(count));
  result.kakutei_jyuni.reserve(static_cast<std::size_t>(count));
  result.ijyo_cd.reserve(static_cast<std::size_t>(count));
  // The race's CK lines: views into the day's CK file the scope keeps, or else copies read for the race.
  std::shared_ptr<const FileContent> ck_content;
  std::vector<std::string> ck_copies;
  std::vector<std::string_view> ck_lines;
  bool ck_lines_read = false;
  // The analysis stores each runner's row straight into the set and hands its numbers over to the evaluation
  // (the texts of the set's past-run columns are not touched again before it); a row it gives back as items
  // (a horse without a race index, an item with a quote) is stored from them. One today's texts serve every
  // runner, so their room is kept; the race's own texts are set once.
  thread_local std::vector<std::string> items;
  thread_local PastRunToday today;
  thread_local std::vector<PastRunRowValues> row_values;
  PastRunHandOver hand_over;
  hand_over.set = set;
  today.hand_over = nullptr;
  if (options.analyse) {
    row_values.assign(static_cast<std::size_t>(count), PastRunRowValues{});
    today.form_name = FormName;
    today.year = Year;
    today.month_day = MonthDay;
    today.jyo_cd = JyoCD;
    today.course_text = c8;
    today.jyoken_cd5 = JyokenCD5;
    today.grade_cd = GradeCD;
    today.jyuryo_cd = JyuryoCD;
    // The runners' walks start with what a read cache scope keeps of each horse: asked for all at once.
    thread_local std::vector<std::string_view> ketto_nums;
    ketto_nums.clear();
    for (const std::string_view line : lines) ketto_nums.push_back(TrimmedView(line, f.ketto_num));
    PrefetchPastRunWalks(TrimSpacesView(Year), TrimSpacesView(MonthDay), ketto_nums);
  }
  for (int i = 0; i < count; ++i) {
    const std::string_view line = lines[i];
    // Fields trimmed in place (TrimmedView); the set's texts take them over without a text of their own.
    const std::string_view ketto_num = TrimmedView(line, f.ketto_num);
    const std::string_view ijyo_cd = TrimmedView(line, f.ijyo_cd);
    result.umaban.emplace_back(CopyView(line, f.umaban->start, f.umaban->length));
    result.kakutei_jyuni.emplace_back(TrimmedView(line, f.kakutei_jyuni));
    result.ijyo_cd.emplace_back(ijyo_cd);

    StoredOddsTextInto((*set.odds)[i], TrimmedView(line, f.odds), ijyo_cd, options.odds_of_one_yen_or_more);
    SetText((*set.popularity)[i], TrimmedView(line, f.ninki));
    SetText(values[1][i], TrimmedView(line, f.user_yoso));
    SetText(values[25][i], TrimmedView(line, f.umaban));
    if (!options.analyse) continue;

    SetText((*set.ketto_nums)[i], ketto_num);
    std::string_view futan = TrimmedView(line, f.futan);
    if (options.futan_before_fallback && StrToIntDef(futan, 0) / 10 == 0) futan = TrimmedView(line, f.futan_before);
    const std::string_view sex_cd = TrimmedView(line, f.sex_cd);
    SetText(today.ketto_num, ketto_num);
    SetText(today.kisyu_code, TrimmedView(line, f.kisyu_code));
    SetText(today.kisyu_code_before, TrimmedView(line, f.kisyu_code_before));
    SetText(today.chokyosi_code, TrimmedView(line, f.chokyosi_code));
    FutanKgTextInto(today.futan_kg, futan);
    SetText(today.syubetu_cd, TrimmedView(line, f.syubetu_cd));
    SetText(today.ba_taijyu, TrimmedView(line, f.ba_taijyu));
    SetText(today.sex_cd, sex_cd);
    SetText(today.tozai_cd, TrimmedView(line, f.tozai_cd));
    today.row_index = i + 1;
    hand_over.entry = i;
    hand_over.values = &row_values[static_cast<std::size_t>(i)];
    hand_over.values->exact = false;
    hand_over.stored = false;
    today.hand_over = &hand_over;
    AnalysePastRunItemsInto(today, items);
    today.hand_over = nullptr;
    // The next runner's line, gone from the nearer caches during the walk, is asked for while this
    // runner's last fields are read.
    if (i + 1 < count)
      for (std::size_t block = 0; block < lines[i + 1].size(); block += 64) __builtin_prefetch(lines[i + 1].data() + block);
    if (!hand_over.stored) TakePastRunItems(FormName, i, items);
    rows_not_stored.next = i + 1;
    std::string& sex_age = values[30][i];
    sex_age.clear();
    AppendPadRight(sex_age, SexText(sex_cd), 2);
    AppendPadRight(sex_age, TrimmedView(line, f.barei), 2);

    if (!jra_course || !(UseDistanceAptitude || UseJockeyAptitude)) continue;
    const std::string_view track_cd = TrimmedView(line, f.track_cd);
    const std::string_view kyori = TrimmedView(line, f.kyori);
    // The race's CK lines are read once, for its first runner that needs them.
    if (!ck_lines_read) {
      if (auto scoped = FindRaceCKLinesOfScope(Year, MonthDay, JyoCD, RaceNum, ck_content)) {
        ck_lines = std::move(*scoped);
      } else {
        ck_copies = FindRaceCKRecords(Year, MonthDay, JyoCD, RaceNum);
        ck_lines.assign(ck_copies.begin(), ck_copies.end());
      }
      ck_lines_read = true;
    }
    const std::string_view ck_line = CKRecordOfHorse(ck_lines, ketto_num);
    if (UseDistanceAptitude) HorseAptitudeTextOfLineInto(values[18][i], ck_line, JyoCD, track_cd, kyori, GradeCD);
    if (UseJockeyAptitude) {
      const std::string flags = JockeyAptitudeFlagsOfLine(ck_line, track_cd, kyori, TrimmedView(line, f.kisyu_code));
      values[19][i].assign(1, flags[0]);
      values[20][i].assign(1, flags[1]);
    }
  }

  // Evaluation and marks only for more than four entries.
  if (options.analyse && count > 4) {
    const std::string& course_text = result.course_text;
    EvaluateRace(FormName, Year, MonthDay, JyoCD, RaceNum, course_text, GoingText, GradeCD, JyokenCD5, SyubetuCD,
                 KigoCD, JyuryoCD, Ryakusyo6, options.race_line, row_values);
    AssignPredictionMarks(FormName, Year, MonthDay, JyoCD, RaceNum, course_text, GoingText, GradeCD, JyokenCD5,
                          SyubetuCD, KigoCD, count);
  }
  return result;
}

}  // namespace kelto
