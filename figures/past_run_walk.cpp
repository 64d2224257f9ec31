#include "figures/past_run_walk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "figures/class_points.h"
#include "figures/compute_options.h"
#include "figures/copy_short.h"
#include "figures/evaluation_rules.h"
#include "figures/past_run_keys.h"
#include "figures/past_run_prefetch.h"
#include "figures/runner_line_finder.h"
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

namespace kelto::pastrun {

using namespace kelto::literals;
using evalx::InRange;

namespace {

// A text of the totals that a walk makes of its results' pieces (a few bytes from each result), `text`
// (empty when the walk starts): gathered in place and appended to `text` when the walk ends, rather than
// piece by piece. Its appends are forced inline: see CopyShort.
class WalkText {
 public:
  explicit WalkText(std::string& text) : text_(text) {}
  [[gnu::always_inline]] void Append(std::string_view piece) {
    if (passed_ || piece.size() > kShortPiece || size_ + piece.size() > sizeof data_) {
      // Past the room in place (or a long piece): what was gathered goes to the text, and every piece after it.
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
  static constexpr std::size_t kShortPiece = 16;  // a place (two bytes) or a figure field (four) usually
  std::string& text_;
  char data_[32];
  std::size_t size_ = 0;
  bool passed_ = false;  // the pieces went to the text since the room in place was passed
};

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
inline void SummaryOf(const RunLine& r, std::string& summary) {
  const std::string_view parts[] = {r.year,       r.month_day,  r.jyo_cd,
                                    r.race_num,   r.ryakusyo6,  r.jyoken_cd5,
                                    r.grade_cd.empty() ? "_" : r.grade_cd, r.syubetu_cd, r.kakutei_jyuni,
                                    r.time_diff,  r.ba_taijyu};
  AppendAllPadded<4, 4, 2, 2, 12, 3, 1, 2, 2, 4, 3>(summary, parts);
}

constexpr int kMaxResults = 5;

// Whether `s` is the one byte `c` (a code looked at for every run the walks examine).
bool IsByte(std::string_view s, char c) { return s.size() == 1 && s[0] == c; }

void Raise(int& best, int value) {
  if (value > best) best = value;
}

void Lower(int& best, int value) {
  if (value < best) best = value;
}

// A variant value that is there: the readers give "****" for a missing file or day line, which is absent.
// An empty cell of a day line reads "***", a value whose figures are "**", but present all the same.
bool VariantPresent(std::string_view value) { return !value.empty() && value != "****"; }

// How a finished result compares with today's race.
struct ResultPlace {
  bool graded = false;        // a graded race (GradeCD "A" to "D")
  bool same_surface = false;  // on today's surface
  bool same_course = false;   // at today's course (JyoCD)
  bool in_window = false;     // over a distance inside today's window
  bool at_distance = false;   // over today's distance
};

// The figures of a finished result as the steps correct them; kNoFigure for none.
struct ResultFigures {
  int first = kNoFigure, second = kNoFigure, run = kNoFigure;
};

// The texts a result shows in its race-card cell: the first, second and run figure, and whether the first
// is a number.
struct ResultCellTexts {
  std::string_view first, second = "**", run = "**";
  bool first_is_number = false;
  char run_digits[16];  // the run figure's digits, which `run` may view
};

// The run figure: the first, or the mean of both when the finish was the better part.
int RunFigure(int first, int second) {
  if (first == kNoFigure) return kNoFigure;
  return second > first ? evalx::AverageOf(first, second) : first;
}

class PastRunWalk {
 public:
  explicit PastRunWalk(const PastRunToday& today)
      : today_(today),
        t_(TheTotals()),
        texts_(t_),
        today_day_(TodayDayNumber(today.date)),
        lines_(today.ketto_num) {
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
  void Examine(PastRun& p, bool& walk_ends);
  void AnalyseOverseas(PastRun& p, const RunLine& r);

  // A result (DataKubun "7" or "A"), the `position`-th of the walk (from 0): its figures, what they add to
  // the totals, and its race-card cell.
  void AnalyseResult(PastRun& p, const RunLine& r, int position);
  // The steps of AnalyseResult, in its order.
  void AddBodyWeight(int body_weight);
  void AnalyseFinished(PastRun& p, const RunLine& r, int position, ResultCellTexts& cell);
  ResultPlace PlaceOf(const RunLine& r) const;
  // The run's track variants, read (or computed) once: p.variant and p.variant2.
  void ReadVariantsOnce(PastRun& p, const RunLine& r, bool computed_variants);
  // The first figure: a local run's by today's race, a steeplechase's jump figure, else the class or time
  // figure.
  FigureView FirstFigure(PastRun& p, const RunLine& r, std::string_view variant);
  FigureView JumpFigure(PastRun& p, const RunLine& r);
  // `first`, or, before a graded race, halfway back to the run's class figure when far above it.
  int PulledToClass(PastRun& p, const RunLine& r, int first);
  // The second figure of a JRA flat run with a last 3F (the class-finish or weighted-time figure); none of
  // any other run.
  std::optional<FigureView> SecondFigure(PastRun& p, const RunLine& r, std::string_view variant2,
                                         std::string_view first_text);
  // The reference values against the standard times of a JRA run.
  void AddStandards(PastRun& p, const RunLine& r, const ResultPlace& where);
  void DropForSummerClass(const RunLine& r, ResultFigures& f);
  void AddPlaceTexts(const RunLine& r, const ResultPlace& where);
  void AddFigureLists(int run, std::string_view run_text, const ResultPlace& where);
  void AddBestsByCourse(const RunLine& r, int run, const ResultPlace& where);
  // Whether the run's class tells about today's class (`days` before today).
  bool ClassRelevant(const RunLine& r, int days) const;
  // The totals of a result with a first figure.
  void AddValidRun(const RunLine& r, const ResultPlace& where, const ResultFigures& f, int days);
  void AddSameSurfaceRun(PastRun& p, const RunLine& r, const ResultPlace& where, int position,
                         const ResultFigures& f, bool computed_variants, std::string_view variant);
  void AddTurfStartRun(const RunLine& r, int position, const ResultFigures& f);

  // The figures of the run; a text too long to keep in the run stays in `made`.
  FigureView LocalFirstFigure(PastRun& p, const RunLine& r, std::string_view variant, std::string& made) const;
  static FigureView ClassFigure(PastRun& p, const RunLine& r, std::string& made);
  FigureView TimeFigure(PastRun& p, const RunLine& r, std::string_view variant, std::string& made) const;
  // The terms of the time figures of `p` (TimeFigureTermsOf), read once for both of them.
  const TimeFigureTerms& TermsOf(const PastRun& p, const RunLine& r) const;
  // StandardTimeTenths of the run's course, looked up once for the figures that start from it.
  static int StandardTime(PastRun& p, const RunLine& r);
  // Keeps the last-run summary of the run unless one was kept (told here, without a call: every result asks;
  // forced inline with the walk's appends, see CopyShort).
  [[gnu::always_inline]] void KeepSummaryOnce(const RunLine& r, bool with_corners) {
    if (t_.summary.empty()) KeepSummary(r, with_corners);
  }
  void KeepSummary(const RunLine& r, bool with_corners);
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
  RunLine run_line_;  // of the run being examined
  std::optional<std::int64_t> today_day_;       // day number of today's race
  RunnerLineFinder lines_;                      // of the horse
  std::optional<std::int64_t> last_valid_day_;  // and of t_.last_valid_date
};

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
      if (lines_.Find(store, date, entry.substr(8, 2))) {
        ReadRunLine(lines_.Line(), run.line);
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
  have_result_surface_ = true;
  result_surface_ = r.surface_kind;
  result_surface_text_ = r.surface;
  AddBodyWeight(r.body_weight);

  ResultCellTexts cell;
  cell.first = AbnormalOutcomeText(r.outcome);
  if (r.outcome == Outcome::kFinished) AnalyseFinished(p, r, position, cell);
  // A first figure that is no number stands for the run figure.
  if (!cell.first_is_number) {
    cell.run = cell.first;
    cell.first = "--";
    cell.second = "--";
  }

  if (race_card_) {
    const PastRunCell shown = MakePastRunCell(r.year, r.month_day, r.jyo_cd, r.race_num, r.course_key,
                                              r.kakutei_jyuni, cell.run, cell.first, cell.second);
    WritePastRunCell(kPastRunSlots - 1 - position, today_.row_index - 1, shown);
    if (abroad_) AddToAbroadCells(shown);
  }
}

void PastRunWalk::AddBodyWeight(int body_weight) {
  t_.weight_sum += body_weight;
  if (body_weight > 0) ++t_.weight_count;
  t_.weight_max = std::max(t_.weight_max, body_weight);
  t_.weight_min = std::min(t_.weight_min, body_weight);
}

void PastRunWalk::AnalyseFinished(PastRun& p, const RunLine& r, int position, ResultCellTexts& cell) {
  const ResultPlace where = PlaceOf(r);
  if (where.graded && r.place > 0) {
    Lower(t_.best_graded_place, r.place);
    texts_.graded_places.Append(r.kakutei_jyuni);
  }
  const bool computed_variants = ComputeTrackVariant && r.jra;
  ReadVariantsOnce(p, r, computed_variants);
  const std::string_view variant = p.variant.View();
  const std::string_view variant2 = p.variant2.View();

  // The figures: first, second, and the run figure made of them.
  const FigureView first = FirstFigure(p, r, variant);
  cell.first = first.text;
  cell.first_is_number = first.number;
  ResultFigures f;
  f.first = PulledToClass(p, r, first.value);
  if (const std::optional<FigureView> second = SecondFigure(p, r, variant2, cell.first)) {
    cell.second = second->text;
    f.second = second->value;
  }
  AddStandards(p, r, where);
  // The cell shows the run figure before the summer drop.
  const int run_before_drop = RunFigure(f.first, f.second);
  if (run_before_drop != kNoFigure) cell.run = NumberText(cell.run_digits, run_before_drop);
  DropForSummerClass(r, f);
  AddPlaceTexts(r, where);
  f.run = RunFigure(f.first, f.second);
  AddFigureLists(f.run, cell.run, where);
  AddBestsByCourse(r, f.run, where);

  const int days = DaysFrom(r.day, today_day_);
  if (f.run != kNoFigure && where.in_window && ClassRelevant(r, days)) Raise(t_.class_relevant, f.run);
  if (!finished_seen_) {
    finished_seen_ = true;
    if (t_.days_since_last_run == 0) t_.days_since_last_run = days;
  }
  // An old run counts only when its run figure is near the best recent one.
  const bool old = today_.class_number >= 10 && days >= 700;
  if (old && !(t_.best_recent_run != kNoFigure && f.run - t_.best_recent_run <= 5)) f = ResultFigures();

  KeepSummaryOnce(r, true);
  kept_ = true;
  kept_place_ = r.kakutei_jyuni;
  kept_margin_ = r.time_diff;
  // Interval before the last run.
  if (t_.have_last_valid && !t_.interval_found && (f.first != kNoFigure || InRange(r.place, 1, 18))) {
    t_.interval_found = true;
    t_.interval_before_last = DaysFrom(r.day, last_valid_day_);
  }
  if (InRange(r.place, 1, 30)) ++t_.finished_runs;

  if (f.first != kNoFigure) {
    AddValidRun(r, where, f, days);
    if (where.same_surface) AddSameSurfaceRun(p, r, where, position, f, computed_variants, variant);
    else if (today_surface_ == Surface::kDirt && !today_grade_a_) AddTurfStartRun(r, position, f);
  } else if (!old) {
    cell.second = "**";
  }
  t_.corner_sum += r.corner_sum;
  t_.corner_count += r.corner_count;
}

ResultPlace PastRunWalk::PlaceOf(const RunLine& r) const {
  const PastRunToday& d = today_;
  ResultPlace where;
  where.graded = r.graded;
  where.same_surface = SameSurface(r.surface_kind, r.surface, today_surface_, d.surface);
  where.same_course = SameText(r.jyo_cd, d.jyo_cd);
  where.in_window = InRange(r.distance, d.window_low, d.window_high);
  where.at_distance = r.distance == d.distance;
  return where;
}

void PastRunWalk::ReadVariantsOnce(PastRun& p, const RunLine& r, bool computed_variants) {
  if (p.variants_read) return;
  const std::string variants = Once(p.variants, [&] {
    return Once(FactsOf(r).variants, [&r, computed_variants] {
      return computed_variants ? CalcTrackVariant(r.year, r.month_day, r.jyo_cd, r.race_num, r.course_key)
                               : ReadTrackVariant(r.date, r.jyo_cd, r.race_num, r.course_key);
    });
  });
  // Four bytes each at most: always kept.
  p.variant.Keep(TrimmedText(CopyView(variants, 1, 4)));
  p.variant2.Keep(TrimmedText(CopyView(variants, 5, 4)));
  p.variants_read = true;
}

FigureView PastRunWalk::FirstFigure(PastRun& p, const RunLine& r, std::string_view variant) {
  if (!r.jra) return LocalFirstFigure(p, r, variant, made_first_);
  if (r.surface_kind == Surface::kJump) return today_surface_ == Surface::kJump ? JumpFigure(p, r) : ViewOf("**");
  return ClassFigureCentral ? ClassFigure(p, r, made_first_) : TimeFigure(p, r, variant, made_first_);
}

FigureView PastRunWalk::JumpFigure(PastRun& p, const RunLine& r) {
  return Once(p.jump_figure, made_first_, [&] {
    // Without a time the race's lines are not read.
    if (FieldNumber(r.time, 0) <= 0) return std::string("-150");
    // The first three of the race are the same for each of its runners.
    std::optional<int>& average = FactsOf(r).top3_arrival;
    if (!average) average = Top3ByArrivalOf(store_, r);
    return JumpFigureOfAverage(*average, r.jyo_cd, r.time, r.course_key, r.futan, r.jyoken_cd5, r.grade_cd);
  });
}

int PastRunWalk::PulledToClass(PastRun& p, const RunLine& r, int first) {
  // Before a graded race a time figure far above the run's class is pulled halfway back to it.
  if (!today_graded_ || first == kNoFigure || !today_syubetu_13_14_) return first;
  const int class_figure = ClassFigure(p, r, made_class_).value;
  if (class_figure != kNoFigure && first - class_figure > 2) return evalx::AverageOf(first, class_figure);
  return first;
}

std::optional<FigureView> PastRunWalk::SecondFigure(PastRun& p, const RunLine& r, std::string_view variant2,
                                                    std::string_view first_text) {
  // JRA turf and dirt runs only.
  const bool flat_jra = r.jra && (r.surface_kind == Surface::kTurf || r.surface_kind == Surface::kDirt);
  if (!flat_jra || r.l3f < 1) return std::nullopt;
  // A JRA flat run's first figure is the class or time figure, whatever today's race: one serves all.
  if (ClassFigureCentral)
    return Once(p.second_figure, made_second_, [&] {
      return CalcClassFinishFigure(r.jyo_cd, r.course_key, r.time, r.haron_l3, r.futan, r.time_diff, first_text);
    });
  return OnceNumber(p.second_figure, [&] {
    // WeightedTimeFigureNumber: no figure for a steeplechase or without a course.
    if (r.course_key.empty() || r.surface_kind == Surface::kJump) return kStarsFigure;
    if (FieldNumber(variant2, kNoFigure) == kNoFigure) return kStarsFigure;
    return WeightedTimeFigureNumberOf(StandardWeightedValue(r.jyo_cd, r.course_key), TermsOf(p, r), r.time,
                                      r.haron_l3, r.time_diff, variant2);
  });
}

void PastRunWalk::AddStandards(PastRun& p, const RunLine& r, const ResultPlace& where) {
  if (!r.jra) return;
  if (InRange(today_.course, 1, 10)) {
    Raise(t_.std_minus_time, Once(p.std_minus_time, [&p, &r] {
            return StandardMinusTimeAt(StandardTime(p, r), StandardL3F2Tenths(r.jyo_cd, r.course_key), r.time,
                                       r.haron_l3);
          }));
    if (where.same_surface) {
      Raise(t_.common_time, Once(p.common_time, [&r] {
              return CommonStandardTimeValue(r.course_key, r.time, 80).value_or(kNoFigure);
            }));
      Raise(t_.common_l3f, Once(p.common_l3f, [&r] {
              return CommonStandardL3FValue(r.course_key, r.haron_l3).value_or(kNoFigure);
            }));
    }
  }
  if (!where.same_surface) return;
  // StandardMinusTimeValue: none for a steeplechase.
  const std::optional<int> diff_figure = Once(p.std_diff, [&p, &r]() -> std::optional<int> {
    if (r.surface_kind == Surface::kJump) return std::nullopt;
    return StandardMinusTimeValueAt(StandardTime(p, r), r.time);
  });
  if (!diff_figure) return;
  const int diff = *diff_figure;
  Raise(t_.std_diff_surface, diff);
  if (where.in_window) Raise(t_.std_diff_window, diff);
  if (where.at_distance) Raise(t_.std_diff_distance, diff);
}

void PastRunWalk::DropForSummerClass(const RunLine& r, ResultFigures& f) {
  // Summer drop in class: the newest run in a higher class counts a little less.
  if (!r.jra || class_drop_spent_) return;
  const PastRunToday& d = today_;
  if (!InRange(today_month_day_, 601, 930) || !InRange(d.class_number, 1, 8) || !InRange(r.class_number, 1, 99) ||
      r.class_number <= d.class_number)
    return;
  class_drop_spent_ = true;
  const bool turf = r.surface_kind == Surface::kTurf;
  int points = 0;
  const std::string_view c = r.jyo_cd;
  if (c == "01" || c == "02" || c == "05" || c == "06" || c == "08" || c == "09")
    points = (d.small_course || !turf) ? 1 : 3;
  else if (c == "03" || c == "04" || c == "07" || c == "10")
    points = (d.small_course && turf) ? 2 : 0;
  if (f.first != kNoFigure) f.first -= points;
  if (f.second != kNoFigure) f.second -= points;
}

void PastRunWalk::AddPlaceTexts(const RunLine& r, const ResultPlace& where) {
  if (where.same_surface) {
    if (r.jra) {
      texts_.jra_surface_places.Append(r.kakutei_jyuni);
      if (where.in_window) texts_.jra_window_places.Append(r.kakutei_jyuni);
    } else {
      texts_.local_surface_places.Append(r.kakutei_jyuni);
      if (where.in_window) texts_.local_window_places.Append(r.kakutei_jyuni);
    }
  }
  if (where.same_course && where.same_surface && where.at_distance)
    texts_.course_distance_places.Append(r.kakutei_jyuni);
  if (where.same_course && where.in_window) texts_.course_window_places.Append(r.kakutei_jyuni);
}

void PastRunWalk::AddFigureLists(int run, std::string_view run_text, const ResultPlace& where) {
  if (where.graded) {
    char digits[16];
    texts_.graded_figures.AppendField(NumberText(digits, run));
  }
  texts_.all_figures.AppendField(run_text);
  if (where.same_surface) texts_.surface_figures.AppendField(run_text);
  if (where.same_surface && where.in_window) texts_.surface_window_figures.AppendField(run_text);
  else texts_.surface_window_figures.Append("****");
}

void PastRunWalk::AddBestsByCourse(const RunLine& r, int run, const ResultPlace& where) {
  if (run == kNoFigure || !InRange(r.course, 1, 99)) return;
  const bool open_special = r.class_number == 999 && IsByte(r.grade_cd, 'E');
  if (today_surface_ == Surface::kTurf || today_surface_ == Surface::kDirt) {
    if (!where.same_surface) return;
    if (where.same_course) {
      Raise(t_.course_surface, run);
      if (where.at_distance) Raise(t_.course_distance, run);
      if (where.graded) Raise(t_.graded_course, run);
      if (open_special) Raise(t_.open_course, run);
      if (where.in_window) Raise(t_.course_window, run);
    }
    Raise(t_.surface, run);
    if (where.at_distance) Raise(t_.surface_distance, run);
    if (where.graded) Raise(t_.graded_surface, run);
    if (open_special) Raise(t_.open_surface, run);
  } else if (today_surface_ == Surface::kJump && r.surface_kind == Surface::kJump) {
    Raise(t_.surface, run);
    if (where.same_course) Raise(t_.course_surface, run);
    if (r.class_number == 999) Raise(t_.open_surface, run);
  }
}

bool PastRunWalk::ClassRelevant(const RunLine& r, int days) const {
  const int c = today_.class_number;
  const int rc = r.class_number;
  const bool recent = InRange(days, 1, 100);
  if (InRange(c, 1, 15)) return rc == c;
  if (InRange(c, 16, 700)) return recent ? InRange(rc, 9, 700) : rc == c;
  if (InRange(c, 701, 703)) return InRange(rc, 701, 703);
  if (c == 999) {
    if (!today_lesser_graded_) return rc == 999;
    return recent ? (InRange(rc, 11, 700) || rc == 999) : rc == 999;
  }
  return false;
}

void PastRunWalk::AddValidRun(const RunLine& r, const ResultPlace& where, const ResultFigures& f, int days) {
  const PastRunToday& d = today_;
  if (!t_.have_last_valid) {
    t_.have_last_valid = true;
    t_.last_valid_date = r.date;
    last_valid_day_ = r.day;
    t_.last_first = f.first;
    if (today_grade_e_or_none_ && r.distance - d.distance > 100) t_.last_first = kNoFigure;
    t_.last_run = f.run;
    t_.days_since_last_valid = days;
  }
  Raise(t_.best_first, f.first);
  if (f.second != kNoFigure) Raise(t_.best_second, f.second);
  if (f.run > t_.best_run) {
    t_.second_best_run = t_.best_run;
    t_.best_run = f.run;
  } else if (f.run > t_.second_best_run) {
    t_.second_best_run = f.run;
  }
  Lower(t_.lowest_run, f.run);

  if (d.distance > 0) {
    if (where.in_window) Raise(t_.best_in_window, f.run);
    if (where.at_distance) Raise(t_.best_at_distance, f.run);
    if (InRange(r.distance, d.distance, d.window_high)) Raise(t_.best_to_window_top, f.run);
    if (r.distance >= d.window_low && r.distance < d.distance) Raise(t_.best_below_distance, f.run);
    if (r.distance > d.distance && r.distance <= d.window_high) Raise(t_.best_above_distance, f.run);
  }

  Lower(t_.distance_min, r.distance);
  t_.distance_max = std::max(t_.distance_max, r.distance);
  t_.distance_sum += r.distance;
  ++t_.distance_count;

  if (days <= recent_days_) Raise(t_.best_recent_run, f.run);

  t_.first_sum += f.first;
  ++t_.first_count;
  if (f.second != kNoFigure) {
    t_.second_sum += f.second;
    ++t_.second_count;
  }
  t_.run_sum += f.run;
  ++t_.run_count;
  t_.run_abs_sum += std::llabs(static_cast<long long>(f.run));

  if (where.same_surface && r.distance >= d.window_low && r.distance <= d.distance) {
    t_.surface_up_to_distance_sum += f.run;
    ++t_.surface_up_to_distance_count;
  }
  if (r.l3f > 0) Lower(t_.best_l3f_all, r.l3f);
}

void PastRunWalk::AddSameSurfaceRun(PastRun& p, const RunLine& r, const ResultPlace& where, int position,
                                    const ResultFigures& f, bool computed_variants, std::string_view variant) {
  const PastRunToday& d = today_;
  if (position < 5) {
    t_.same_first[position] = f.first;
    t_.same_second[position] = f.second;
    t_.same_run[position] = f.run;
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

  // Places over a trip near today's, in a class that suits today's race.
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
    if (where.at_distance) {
      Lower(t_.near_exact_best, r.place);
      t_.near_exact_worst = std::max(t_.near_exact_worst, r.place);
    }
  }

  if (r.l3f > 0) Lower(t_.best_l3f_surface, r.l3f);
  if (where.in_window && r.speed > 0) Raise(t_.best_speed, r.speed);
  if (f.run != kNoFigure && where.same_course && SameText(r.course_key, today_course_key_))
    Raise(t_.course_key, f.run);
}

void PastRunWalk::AddTurfStartRun(const RunLine& r, int position, const ResultFigures& f) {
  // Turf runs tell about a dirt race that starts on turf.
  const PastRunToday& d = today_;
  const int c = evalx::TwoDigitCode(r.jyo_cd);  // the course codes "01" to "09" by number
  const bool class_5_or_703 = d.class_number == 703 || d.class_number == 5;
  const bool turf_start = c == 8 || (c == 9 && d.distance > 1400) || (c == 5 && d.distance == 1600) ||
                          (c == 6 && d.distance == 1200 && class_5_or_703) ||
                          (InRange(c, 1, 3) && d.distance >= 1700 && class_5_or_703);
  if (!turf_start || position >= 5) return;
  t_.turf_dirt_first[position] = f.first;
  t_.turf_dirt_second[position] = f.second;
  t_.turf_dirt_run[position] = f.run;
  t_.turf_dirt_stored = true;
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

bool WalkPastRuns(const PastRunToday& today, HorseRuns& horse, PastRunStore* store, PastRunArena& runs,
                  std::vector<std::string>& items) {
  PastRunWalk walk(today);
  return walk.Run(horse, store, runs, items);
}

}  // namespace kelto::pastrun
