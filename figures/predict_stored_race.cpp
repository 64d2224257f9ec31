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
#include "store/race_kinds.h"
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
  if (const std::optional<std::uint64_t> four = DigitsOfWidth(o, 4)) {
    const std::int64_t tenths = static_cast<std::int64_t>(*four);
    if ((one_yen_or_more ? tenths / 10 : tenths) == 0) return;
    char text[8];
    char* const end = std::to_chars(text, text + 3, tenths / 10).ptr;  // at most 999
    end[0] = '.';
    end[1] = o[3];
    out.assign(text, static_cast<std::size_t>(end + 2 - text));
    return;
  }
  const std::int64_t tenths = StrToIntDef(o, 0);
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
  const std::optional<int> plain = PlainDigits(futan);
  const std::int64_t tenths = plain ? *plain : StrToIntDef(TrimSpacesView(futan), 0);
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
// TrimSpacesView trims; the call is left out for a field with nothing to trim at either end. Forced inline, as
// is the runner table's StoreText: a runner reads about twenty fields, and left to the compiler the two cost
// predicting a season (bench/predict_season) 0.3% more instructions (callgrind).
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
  const std::optional<int> plain = PlainDigits(umaban);
  return plain ? *plain : StrToIntDef(TrimSpacesView(umaban), 0);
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

// What the predictions of a thread use again from race to race, keeping their room. The analysis stores each
// runner's row straight into the set and hands its numbers over to the evaluation (the texts of the set's
// past-run columns are not touched again before it); a row it gives back as items (a horse without a race
// index, an item with a quote) is stored from them. One today's texts serve every runner; the race's own texts
// are set once.
struct PredictionRoom {
  std::vector<std::string> items;
  PastRunToday today;
  std::vector<PastRunRowValues> row_values;
  std::vector<std::string_view> ketto_nums;
};

PredictionRoom& RoomOfThread() {
  thread_local PredictionRoom room;
  return room;
}

// The prediction of one race, step by step: its runner lines, the set sized and cleared for them, then entry by
// entry the runner line's values, the past-run analysis and the aptitude columns, and last the evaluation and
// the marks.
class StoredRacePrediction {
 public:
  StoredRacePrediction(const StoredRaceParams& race, const StoredRaceOptions& options)
      : race_(race), options_(options), set_(SelectRunnerTableSet(race.FormName)) {}

  StoredRaceRunners Run();

 private:
  // The race's runner lines into lines_ (content_ keeps what they view). A missing day file, or one gone
  // since it was counted, leaves none.
  void ReadRunnerLines();
  // The analysis's texts of the race, set once for all its entries.
  void PrepareAnalysis();
  // Entry i's values that the runner line gives as they stand.
  void FillEntry(int i, std::string_view line);
  // Entry i's past-run analysis, stored into the set (or handed over), and its sex and age.
  void AnalyseEntry(int i, std::string_view line);
  // Entry i's aptitude columns, at the JRA courses with the options on.
  void FillAptitude(int i, std::string_view line);

  const StoredRaceParams& race_;
  const StoredRaceOptions& options_;
  const RunnerTableSet set_;
  PredictionRoom& room_ = RoomOfThread();
  PastRunToday& today_ = room_.today;
  std::string course8_;  // the first 8 bytes of CourseText, trimmed
  StoredRaceRunners result_;
  std::shared_ptr<const FileContent> content_;
  std::vector<std::string_view> lines_;
  PastRunHandOver hand_over_;
  // The race's CK lines: views into the day's CK file the scope keeps, or else copies read for the race; read
  // once, for its first runner that needs them.
  std::shared_ptr<const FileContent> ck_content_;
  std::vector<std::string> ck_copies_;
  std::vector<std::string_view> ck_lines_;
  bool ck_lines_read_ = false;
};

StoredRaceRunners StoredRacePrediction::Run() {
  // Every runner's past runs read the same day files, race lines and variants again: one read each.
  const ScopedReadCache read_cache;
  if (options_.load_compute_settings) LoadComputeSettings();
  course8_ = TrimSpaces(Copy(race_.CourseText, 1, 8));
  result_.course_text = course8_;
  ReadRunnerLines();
  const int count = static_cast<int>(lines_.size());
  InitRaceCardArrays(race_.FormName, count, options_.analyse ? RowColumns::kLeftForTheRows : RowColumns::kCleared);
  result_.entries = count;
  if (count == 0) return std::move(result_);
  // The row columns keep the last race's texts until each entry's row is stored over them: should an error
  // end the race first, the entries not reached are emptied on the way out, so that none shows another
  // horse's past runs.
  struct EmptyRowsNotStored {
    std::string_view form_name;
    int next, count;
    ~EmptyRowsNotStored() {
      for (; next < count; ++next) StorePastRunItems(form_name, next, std::vector<std::string>{});
    }
  } rows_not_stored{race_.FormName, 0, options_.analyse ? count : 0};
  const RunnerFields& f = Fields();
  result_.kaiji = TrimmedField(lines_[0], f.kaiji);
  result_.nichiji = TrimmedField(lines_[0], f.nichiji);
  result_.track_cd = TrimmedField(lines_[0], f.track_cd);
  if (options_.outer_course_mark && (result_.track_cd == "12" || result_.track_cd == "18"))
    result_.course_text = course8_ + "外"_sj;

  // One entry per line.
  result_.umaban.reserve(static_cast<std::size_t>(count));
  result_.kakutei_jyuni.reserve(static_cast<std::size_t>(count));
  result_.ijyo_cd.reserve(static_cast<std::size_t>(count));
  hand_over_.set = set_;
  today_.hand_over = nullptr;
  if (options_.analyse) PrepareAnalysis();
  const int course = StrToIntDef(race_.JyoCD, 0);
  const bool aptitude = course >= 1 && course <= 10 && (UseDistanceAptitude || UseJockeyAptitude);
  for (int i = 0; i < count; ++i) {
    const std::string_view line = lines_[i];
    FillEntry(i, line);
    if (!options_.analyse) continue;
    AnalyseEntry(i, line);
    rows_not_stored.next = i + 1;
    if (aptitude) FillAptitude(i, line);
  }

  // Evaluation and marks only for more than four entries.
  if (options_.analyse && count > 4) {
    const std::string& course_text = result_.course_text;
    EvaluateRace(race_.FormName, race_.Year, race_.MonthDay, race_.JyoCD, race_.RaceNum, course_text, race_.GoingText,
                 race_.GradeCD, race_.JyokenCD5, race_.SyubetuCD, race_.KigoCD, race_.JyuryoCD, race_.Ryakusyo6,
                 options_.race_line, room_.row_values);
    AssignPredictionMarks(race_.FormName, race_.Year, race_.MonthDay, race_.JyoCD, race_.RaceNum, course_text,
                          race_.GoingText, race_.GradeCD, race_.JyokenCD5, race_.SyubetuCD, race_.KigoCD, count);
  }
  return std::move(result_);
}

void StoredRacePrediction::ReadRunnerLines() {
  const std::string_view year = race_.Year, month_day = race_.MonthDay, jyo_cd = race_.JyoCD;
  const std::string_view race_num = race_.RaceNum;
  // With the key pieces at their fields' widths the lines read are exactly those a runner count counts, so
  // the count would never cut them.
  const bool full_width = KeyAtFullWidth(year, month_day, jyo_cd, race_num);
  const int limit = options_.max_entries > 0 ? options_.max_entries
                    : full_width            ? std::numeric_limits<int>::max()
                                            : CountRunners(year, month_day, jyo_cd, race_num);
  std::string race_key;
  race_key.append(year).append(month_day).append(jyo_cd).append(race_num);
  // Within a scope the day file's lines are grouped by race once for all its races; otherwise the file is
  // read whole and walked.
  static const char kSeDay = 0;
  const DayFileRaces* day =
      limit > 0 && full_width
          ? DayFileRacesOfScope(&kSeDay, SeFilePath, year, month_day, jyo_cd, kSeLineLength, SeKeyPieces())
          : nullptr;
  if (day) {
    content_ = day->content();
    lines_ = RaceRunnerLinesOfDay(*day, race_key, limit, options_);
  } else {
    const std::string path = SeFilePath(year, month_day, jyo_cd);
    content_ = (path.empty() || limit <= 0) ? nullptr : ReadFileShared(path);
    if (content_) lines_ = RaceRunnerLines(*content_, race_key, limit, options_);
  }
}

void StoredRacePrediction::PrepareAnalysis() {
  room_.row_values.assign(lines_.size(), PastRunRowValues{});
  today_.form_name = race_.FormName;
  today_.year = race_.Year;
  today_.month_day = race_.MonthDay;
  today_.jyo_cd = race_.JyoCD;
  today_.course_text = course8_;
  today_.jyoken_cd5 = race_.JyokenCD5;
  today_.grade_cd = race_.GradeCD;
  today_.jyuryo_cd = race_.JyuryoCD;
  // The runners' walks start with what a read cache scope keeps of each horse: asked for all at once.
  std::vector<std::string_view>& ketto_nums = room_.ketto_nums;
  ketto_nums.clear();
  for (const std::string_view line : lines_) ketto_nums.push_back(TrimmedView(line, Fields().ketto_num));
  PrefetchPastRunWalks(TrimSpacesView(race_.Year), TrimSpacesView(race_.MonthDay), ketto_nums);
}

void StoredRacePrediction::FillEntry(int i, std::string_view line) {
  const RunnerFields& f = Fields();
  // Fields trimmed in place (TrimmedView); the set's texts take them over without a text of their own.
  const std::string_view ijyo_cd = TrimmedView(line, f.ijyo_cd);
  result_.umaban.emplace_back(CopyView(line, f.umaban->start, f.umaban->length));
  result_.kakutei_jyuni.emplace_back(TrimmedView(line, f.kakutei_jyuni));
  result_.ijyo_cd.emplace_back(ijyo_cd);
  TRunnerTable& values = *set_.values;
  StoredOddsTextInto((*set_.odds)[i], TrimmedView(line, f.odds), ijyo_cd, options_.odds_of_one_yen_or_more);
  SetText((*set_.popularity)[i], TrimmedView(line, f.ninki));
  SetText(values[1][i], TrimmedView(line, f.user_yoso));
  SetText(values[25][i], TrimmedView(line, f.umaban));
}

void StoredRacePrediction::AnalyseEntry(int i, std::string_view line) {
  const RunnerFields& f = Fields();
  const std::string_view ketto_num = TrimmedView(line, f.ketto_num);
  SetText((*set_.ketto_nums)[i], ketto_num);
  std::string_view futan = TrimmedView(line, f.futan);
  if (options_.futan_before_fallback && StrToIntDef(futan, 0) / 10 == 0) futan = TrimmedView(line, f.futan_before);
  const std::string_view sex_cd = TrimmedView(line, f.sex_cd);
  SetText(today_.ketto_num, ketto_num);
  SetText(today_.kisyu_code, TrimmedView(line, f.kisyu_code));
  SetText(today_.kisyu_code_before, TrimmedView(line, f.kisyu_code_before));
  SetText(today_.chokyosi_code, TrimmedView(line, f.chokyosi_code));
  FutanKgTextInto(today_.futan_kg, futan);
  SetText(today_.syubetu_cd, TrimmedView(line, f.syubetu_cd));
  SetText(today_.ba_taijyu, TrimmedView(line, f.ba_taijyu));
  SetText(today_.sex_cd, sex_cd);
  SetText(today_.tozai_cd, TrimmedView(line, f.tozai_cd));
  today_.row_index = i + 1;
  hand_over_.entry = i;
  hand_over_.values = &room_.row_values[static_cast<std::size_t>(i)];
  hand_over_.values->exact = false;
  hand_over_.stored = false;
  today_.hand_over = &hand_over_;
  AnalysePastRunItemsInto(today_, room_.items);
  today_.hand_over = nullptr;
  // The next runner's line, gone from the nearer caches during the walk, is asked for while this runner's
  // last fields are read.
  if (static_cast<std::size_t>(i) + 1 < lines_.size()) {
    const std::string_view next = lines_[static_cast<std::size_t>(i) + 1];
    for (std::size_t block = 0; block < next.size(); block += 64) __builtin_prefetch(next.data() + block);
  }
  if (!hand_over_.stored) TakePastRunItems(race_.FormName, i, room_.items);
  std::string& sex_age = (*set_.values)[30][i];
  sex_age.clear();
  AppendPadRight(sex_age, SexText(sex_cd), 2);
  AppendPadRight(sex_age, TrimmedView(line, f.barei), 2);
}

void StoredRacePrediction::FillAptitude(int i, std::string_view line) {
  const RunnerFields& f = Fields();
  const std::string_view track_cd = TrimmedView(line, f.track_cd);
  const std::string_view kyori = TrimmedView(line, f.kyori);
  if (!ck_lines_read_) {
    if (auto scoped = FindRaceCKLinesOfScope(race_.Year, race_.MonthDay, race_.JyoCD, race_.RaceNum, ck_content_)) {
      ck_lines_ = std::move(*scoped);
    } else {
      ck_copies_ = FindRaceCKRecords(race_.Year, race_.MonthDay, race_.JyoCD, race_.RaceNum);
      ck_lines_.assign(ck_copies_.begin(), ck_copies_.end());
    }
    ck_lines_read_ = true;
  }
  const std::string_view ck_line = CKRecordOfHorse(ck_lines_, TrimmedView(line, f.ketto_num));
  TRunnerTable& values = *set_.values;
  if (UseDistanceAptitude)
    HorseAptitudeTextOfLineInto(values[18][i], ck_line, race_.JyoCD, track_cd, kyori, race_.GradeCD);
  if (UseJockeyAptitude) {
    const std::string flags = JockeyAptitudeFlagsOfLine(ck_line, track_cd, kyori, TrimmedView(line, f.kisyu_code));
    values[19][i].assign(1, flags[0]);
    values[20][i].assign(1, flags[1]);
  }
}

}  // namespace

StoredRaceRunners PredictRaceFromStore(const StoredRaceParams& race, const StoredRaceOptions& options) {
  return StoredRacePrediction(race, options).Run();
}

StoredRaceParams WithRaceLineTexts(StoredRaceParams race, std::string_view ra_line) {
  // Found in the layout once: a back-test asks for them for every race it predicts.
  static const FieldSpec* const jyoken = RaLayout().Find("JyokenCD5");
  static const FieldSpec* const grade = RaLayout().Find("GradeCD");
  static const FieldSpec* const jyuryo = RaLayout().Find("JyuryoCD");
  static const FieldSpec* const syubetu = RaLayout().Find("SyubetuCD");
  static const FieldSpec* const kigo = RaLayout().Find("KigoCD");
  static const FieldSpec* const ryakusyo6 = RaLayout().Find("Ryakusyo6");
  const auto field = [ra_line](const FieldSpec* f) { return TrimSpaces(FieldOf(ra_line, f)); };
  race.JyokenCD5 = field(jyoken);
  race.GradeCD = field(grade);
  race.JyuryoCD = field(jyuryo);
  race.SyubetuCD = field(syubetu);
  race.KigoCD = field(kigo);
  race.Ryakusyo6 = field(ryakusyo6);
  return race;
}

StoredRaceRunners PredictRaceFromStore(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                                       std::string_view JyoCD, std::string_view RaceNum,
                                       std::string_view CourseText, std::string_view GoingText,
                                       std::string_view JyokenCD5, std::string_view GradeCD,
                                       std::string_view JyuryoCD, std::string_view SyubetuCD,
                                       std::string_view KigoCD, std::string_view Ryakusyo6,
                                       const StoredRaceOptions& options) {
  return PredictRaceFromStore({.FormName = std::string(FormName),
                               .Year = std::string(Year),
                               .MonthDay = std::string(MonthDay),
                               .JyoCD = std::string(JyoCD),
                               .RaceNum = std::string(RaceNum),
                               .CourseText = std::string(CourseText),
                               .GoingText = std::string(GoingText),
                               .JyokenCD5 = std::string(JyokenCD5),
                               .GradeCD = std::string(GradeCD),
                               .JyuryoCD = std::string(JyuryoCD),
                               .SyubetuCD = std::string(SyubetuCD),
                               .KigoCD = std::string(KigoCD),
                               .Ryakusyo6 = std::string(Ryakusyo6)},
                              options);
}

}  // namespace kelto
