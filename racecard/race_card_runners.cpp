// The race card's runner grid: the runners read from the SE or TK file, a row each with its past-run
// analysis, then the evaluation, the marks, the pace labels and the buttons the race allows.
#include "racecard/race_card.h"

#include <algorithm>
#include <utility>

#include "acquire/settings_file.h"
#include "figures/aptitude.h"
#include "figures/compute_options.h"
#include "figures/past_run_analysis.h"
#include "figures/past_run_result.h"
#include "figures/prediction_marks.h"
#include "figures/race_evaluation.h"
#include "figures/runner_table.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "racecard/bet_panel.h"
#include "racecard/race_card_lines.h"
#include "racecard/silks_page.h"
#include "store/course_codes.h"
#include "store/horse_master.h"
#include "store/horse_race_index.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;
using namespace kelto::card_lines;

namespace {

// Each past run takes three neighbouring columns: text, key and note. The first slot uses 17, 18
// and 19, the last 29, 30 and 31; the CSV export reads the note columns by their own numbers, so
// both lists must move together.
constexpr int kPastRunCols[5] = {17, 20, 23, 26, 29};

int fill_depth = 0;  // cards filling set A now (0 or 1)

// Holds the shared arrays for the length of one FillRunners call. The destructor gives them back
// on a normal return, on cancel and when a FileError passes through. Copying is forbidden because
// a copy would lower the count without having raised it.
class FillMark {
 public:
  FillMark() { ++fill_depth; }
  ~FillMark() { --fill_depth; }
  FillMark(const FillMark&) = delete;
  FillMark& operator=(const FillMark&) = delete;
};

}  // namespace

// ---- the runners -------------------------------------------------------------------------------------------

bool RaceCardFillBusy() { return fill_depth > 0; }
// Raises the same count from outside FillRunners: while such an object lives, RaceCardFillBusy is
// true and LoadRace refuses to start.
RaceCardFillTurn::RaceCardFillTurn() { ++fill_depth; }
RaceCardFillTurn::~RaceCardFillTurn() { --fill_depth; }

// The table's values, odds and popularity are not kept past a fill; the arrays keep their length, and the
// horse keys and summaries stay for the pages that read them later.
void EmptyFilledValues() {
  // Each string is emptied but no array is shortened, so the bounds checks elsewhere still find an
  // entry for each row. CopyCardToSharedArrays can put the values back from the grid.
  for (auto& col : RaceCardValues) std::fill(col.begin(), col.end(), std::string());
  std::fill(RaceCardOdds.begin(), RaceCardOdds.end(), std::string());
  std::fill(RaceCardPopularity.begin(), RaceCardPopularity.end(), std::string());
}

namespace {

// One runner as the grid shows it, from an SE line or a nominee item of a TK line.
struct RunnerFields {
  std::string Wakuban, Umaban, KettoNum, Bamei, SexCD, Barei, TozaiCD, Futan, KisyuRyakusyo, KisyuCode;
  std::string ChokyosiRyakusyo, ChokyosiCode, BanusiCode, BaTaijyu, ZogenFugo, ZogenSa, IJyoCD, Odds;
  std::string FutanBefore, KisyuRyakusyoBefore, TrackCD, Kyori, UserYoso, SyubetuCD, KisyuCodeBefore, Ninki;
};

// Copies the line's fields as trimmed text without converting numbers, so zeros such as "000"
// survive for the callers that test for them.
RunnerFields FromSeLine(std::string_view line, std::string_view jyo_cd) {
  RunnerFields f;
  f.Wakuban = Se(line, "Wakuban");
  f.Umaban = Se(line, "Umaban");
  f.KettoNum = Se(line, "KettoNum");
  f.Bamei = Se(line, "Bamei");
  f.SexCD = Se(line, "SexCD");
  f.Barei = Se(line, "Barei");
  f.TozaiCD = Se(line, "TozaiCD");
  f.Futan = Se(line, "Futan");
  f.KisyuRyakusyo = Se(line, "KisyuRyakusyo");
  f.KisyuCode = Se(line, "KisyuCode");
  f.ChokyosiRyakusyo = Se(line, "ChokyosiRyakusyo");
  f.ChokyosiCode = Se(line, "ChokyosiCode");
  f.BanusiCode = Se(line, "BanusiCode");
  f.BaTaijyu = Se(line, "BaTaijyu");
  f.ZogenFugo = Se(line, "ZogenFugo");
  f.ZogenSa = Se(line, "ZogenSa");
  f.IJyoCD = Se(line, "IJyoCD");
  f.Odds = Se(line, "Odds");
  f.FutanBefore = Se(line, "FutanBefore");
  f.KisyuRyakusyoBefore = Se(line, "KisyuRyakusyoBefore");
  f.TrackCD = Se(line, "TrackCD");
  f.Kyori = Se(line, "Kyori");
  f.UserYoso = Se(line, "UserYoso");
  f.SyubetuCD = Se(line, "SyubetuCD");
  f.KisyuCodeBefore = Se(line, "KisyuCodeBefore");
  f.Ninki = Se(line, "Ninki");
  // Course codes above 10 lie outside the JRA courses. There a missing owner code is looked up in
  // the horse master, and the jockey's and trainer's names are brought to one spelling.
  if (Num(jyo_cd) > 10) {
    if (StrToIntDef(f.BanusiCode, 0) == 0)
      f.BanusiCode = TrimSpaces(GetUMField(FindUMRecord(f.KettoNum), "BanusiCode"));
    f.KisyuRyakusyo = NormalizeJockeyName(f.KisyuRyakusyo);
    f.ChokyosiRyakusyo = NormalizeKanjiVariants(f.ChokyosiRyakusyo);
  }
  return f;
}

// A nomination carries only the horse, its sex, the trainer and the weight. The gaps are filled in
// order of preference: the item itself, then the horse's latest run, then the horse master, then a
// fixed default. A later source is used only where the value is still blank or zero.
RunnerFields FromNomineeItem(std::string_view item, int row, const CardRaceKey& key, std::string_view tk_line) {
  RunnerFields f;
  // Positions count from 1 in bytes: the horse's number is bytes 4 to 13, its name 14 to 49, and
  // the weight 67 to 69 in tenths of a kilogram.
  f.KettoNum = TrimSpaces(Copy(item, 4, 10));
  f.Bamei = TrimSpaces(Copy(item, 14, 36));
  f.SexCD = TrimSpaces(Copy(item, 52, 1));
  f.ChokyosiCode = TrimSpaces(Copy(item, 54, 5));
  f.ChokyosiRyakusyo = TrimSpaces(Copy(item, 59, 8));
  f.Futan = TrimSpaces(Copy(item, 67, 3));
  f.Wakuban = "0";
  f.Umaban = IntToStr(row);  // renumbered by row once the nominees are in name order
  f.KisyuCode = "00000";
  f.IJyoCD = "0";
  f.TrackCD = Tk(tk_line, "TrackCD");
  f.Kyori = Tk(tk_line, "Kyori");
  f.SyubetuCD = Tk(tk_line, "SyubetuCD");

  // The horse's latest run on or before the race day fills what the nomination leaves out.
  const std::string race_date = key.year + key.month_day;
  const std::string index = GetHorseRaceIndex(f.KettoNum);
  std::string run;
  // The index is a row of 10-character entries: eight for the date, two for the course. The first
  // entry not after the race day is taken as the latest run, which relies on newest-first order.
  // An incomplete entry at the end is ignored.
  for (std::size_t pos = 0; pos + 10 <= index.size(); pos += 10) {
    const std::string entry = index.substr(pos, 10);
    // Dates written as YYYYMMDD sort as text in the order of time, so no conversion is needed.
    if (entry.substr(0, 8) <= race_date) {
      run = FindSERecordByDayHorse(entry.substr(0, 4), entry.substr(4, 4), entry.substr(8, 2), f.KettoNum);
      // Stops even when the lookup found no line; older runs are not tried, and the horse master
      // has to fill the gaps.
      break;
    }
  }
  std::string birth_source = f.KettoNum;
  if (!run.empty()) {
    if (StrToIntDef(f.SexCD, 0) == 0) f.SexCD = Se(run, "SexCD");
    if (StrToIntDef(f.ChokyosiCode, 0) == 0) {
      f.ChokyosiRyakusyo = Se(run, "ChokyosiRyakusyo");
      f.ChokyosiCode = Se(run, "ChokyosiCode");
    }
    f.BanusiCode = Se(run, "BanusiCode");
    f.TozaiCD = Se(run, "TozaiCD");
    if (StrToIntDef(f.KettoNum, 0) == 0) birth_source = Se(run, "KettoNum");
  }
  // Reached when no run was found or the run lacks a value; the master is read once for both
  // fields.
  if (StrToIntDef(f.BanusiCode, 0) == 0 || StrToIntDef(f.TozaiCD, 0) == 0) {
    const std::string um = FindUMRecord(f.KettoNum);
    if (!um.empty()) {
      if (StrToIntDef(f.BanusiCode, 0) == 0) f.BanusiCode = TrimSpaces(GetUMField(um, "BanusiCode"));
      if (StrToIntDef(f.TozaiCD, 0) == 0) f.TozaiCD = TrimSpaces(GetUMField(um, "TozaiCD"));
    }
  }
  // Neither source knew the value, so the runner gets this fixed code instead of a blank.
  if (f.TozaiCD.empty() || f.TozaiCD == "0") f.TozaiCD = "4";
  // The horse's number begins with its year of birth: a number starting 2021 in a race of 2024
  // gives age 3. Without a usable year the age shows as "**".
  const int birth_year = StrToIntDef(Copy(birth_source, 1, 4), 0);
  f.Barei = birth_year < 1 ? std::string("**") : IntToStr(StrToIntDef(key.year, 0) - birth_year);
  return f;
}

// The race's runner lines (SE) or nominee items (TK) in grid order; `numbered` tells whether the draw is
// known.
std::vector<RunnerFields> ReadRunners(const RaceCard& card, const CardRaceKey& key, std::string_view data_kubun,
                                      int n, bool& numbered) {
  // Rows are matched to runners by position from here on, so the order of this vector is the order
  // of the grid. `numbered` becomes true as soon as one runner line has a horse number; it stays
  // false for registrations.
  std::vector<RunnerFields> runners;
  numbered = false;
  if (card.special) {
    // The first line of the race holds.
    std::string line;
    // Needed because the scan goes on after a match; without it a later line would replace the
    // first.
    bool have_line = false;
    ForEachRaceLine(TkFilePath(key.year, key.month_day), TkLayout().line_length,
                    "レースの特別登録 (TK)"_sjv, key, false, [&](std::string_view l) {
      if (!have_line && Tk(l, "Year") == key.year && Tk(l, "MonthDay") == key.month_day &&
          Tk(l, "JyoCD") == key.jyo_cd && Tk(l, "RaceNum") == key.race_num) {
        line = std::string(l);
        have_line = true;
      }
    });
    // `n` comes from the race's own count of nominees; the second bound keeps the item index below
    // 300.
    for (int i = 0; i < n && i < 300; ++i)
      runners.push_back(FromNomineeItem(GetTKField(line, "TokuUmaInfo", i), i + 1, key, line));
  } else {
    // A line is valid only during the callback, so the matching ones are copied and parsed after
    // the scan.
    std::vector<std::string> lines;
    ForEachRaceLine(SeFilePath(key.year, key.month_day, key.jyo_cd), kSeLineLength, "レースの出走馬 (SE)"_sjv,
                    key, true, [&](std::string_view line) {
      if (Se(line, "Year") != key.year || Se(line, "MonthDay") != key.month_day ||
          Se(line, "JyoCD") != key.jyo_cd || Se(line, "RaceNum") != key.race_num)
        return;
      // "00" means no number drawn yet. Such lines are kept only in data kind "1", the stage where
      // entries are listed before the draw; in other kinds they are dropped.
      if (Se(line, "Umaban") != "00") numbered = true;
      else if (data_kubun != "1") return;
      lines.emplace_back(line);
    });
    for (const std::string& line : lines) runners.push_back(FromSeLine(line, key.jyo_cd));
  }
  // Equal keys keep their file order.
  if (numbered && !card.special) {
    // Numbers compare as text, which is right for two digits with a leading zero: "02" comes
    // before "10".
    std::stable_sort(runners.begin(), runners.end(),
                     [](const RunnerFields& a, const RunnerFields& b) { return a.Umaban < b.Umaban; });
  } else {
    // Without a draw the runners go by name, compared byte by byte.
    std::stable_sort(runners.begin(), runners.end(),
                     [](const RunnerFields& a, const RunnerFields& b) { return a.Bamei < b.Bamei; });
  }
  // A nominee's number is its row.
  if (card.special)
    for (std::size_t i = 0; i < runners.size(); ++i) runners[i].Umaban = IntToStr(static_cast<std::int64_t>(i) + 1);
  return runners;
}

}  // namespace

// Makes one row per runner under the header row and blanks them, so a row that gets no runner, or
// a fill that is cancelled, shows nothing of the previous race.
void PrepareRunnerRows(RaceCard& card, int n, Progress& progress) {
  Grid& g = card.stgUmaList;
  g.SetRowCount(n + 1);
  g.row_heights.assign(1, kRunnerHeaderHeight);
  for (int r = 1; r <= n; ++r)
    for (int c = 0; c < kRunnerGridColumns; ++c) g.SetCell(c, r, "");
  card.runner_count = n;
  // With no runner there are no steps to count, so the bar is set to its end at once.
  if (n == 0) {
    progress.SetMax(100);
    progress.SetPosition(100);
  } else {
    progress.SetMax(n);
    progress.SetPosition(0);
  }
}

namespace {

// What every row of one fill shares.
struct RowContext {
  // Key and codes are references to FillRunners' arguments; a RowContext must not outlive that
  // call.
  const CardRaceKey& key;
  const RaceCodes& codes;
  std::string course_text;  // the course as the evaluation reads it
  bool jra;
  bool numbered;   // the runners have their numbers (else the frame shows "仮")
  bool cancelled;  // the whole race is cancelled
};

// How many rows the card gets, and the race's data kind (into the card).
int CountCardRows(RaceCard& card, const CardRaceKey& key) {
  // Also stores the data kind in the card, which ReadRunners and SetCardButtons depend on, so it
  // has to run before both. Kind "1" counts entries, other kinds count runners. A negative count
  // becomes 0.
  int n = 0;
  if (card.special) {
    card.data_kubun = "1";
    n = StrToIntDef(Tk(FindTKRecord(key.year, key.month_day, key.jyo_cd, key.race_num), "TorokuTosu"), 0);
  } else {
    card.data_kubun = GetRaceDataKubun(key.year, key.month_day, key.jyo_cd, key.race_num);
    n = card.data_kubun == "1" ? CountEntries(key.year, key.month_day, key.jyo_cd, key.race_num)
                               : CountRunners(key.year, key.month_day, key.jyo_cd, key.race_num);
  }
  return std::max(n, 0);
}

// The cells read straight from the runner's line: frame, number, name, weights, jockey, trainer, odds.
// Returns the carried weight in kilograms as shown.
std::string FillRunnerIdentity(RaceCard& card, const RowContext& row, const RunnerFields& f, int r) {
  Grid& g = card.stgUmaList;
  // Grid row 1 belongs to entry 0 of the shared arrays, since row 0 is the header.
  const std::size_t entry = static_cast<std::size_t>(r - 1);

  // When today's weight is still zero the earlier one is shown: "000" with "550" before gives 550
  // tenths, so "55". If both are zero the cell is blank.
  const int futan = StrToIntDef(f.Futan, 0);
  const int futan_tenths = futan != 0 ? futan : StrToIntDef(f.FutanBefore, 0);
  const std::string futan_kg = futan_tenths == 0 ? std::string() : TenthsShort(futan_tenths);

  // Marks a changed weight only when an earlier weight is recorded and its text differs from
  // today's.
  g.SetCell(kRcFutanChanged, r, (StrToIntDef(f.FutanBefore, 0) > 0 && f.FutanBefore != f.Futan) ? "*" : "");
  g.SetCell(kRcJockeyChanged, r, f.KisyuRyakusyoBefore.empty() ? "" : "*");
  g.SetCell(kRcOwnerCode, r, f.BanusiCode);
  g.SetCell(kRcSilksPath, r, SilksBitmapPath(f.BanusiCode));

  const std::string odds = OddsCellText(f.Odds, f.IJyoCD, row.cancelled);
  g.SetCell(kRcOdds, r, odds);
  // The array may be shorter than the grid; an entry beyond its end is skipped, here and in the
  // two checks below.
  if (entry < RaceCardOdds.size()) RaceCardOdds[entry] = odds;

  // A nominee's number is only its row, so a special card shows "仮" just like a race before the
  // draw.
  g.SetCell(kRcFrame, r, (row.numbered && !card.special) ? f.Wakuban : "仮"_sj);
  g.SetCell(kRcUmaban, r, f.Umaban);
  g.SetCell(kRcName, r, f.Bamei);
  g.SetCell(kRcKettoNum, r, f.KettoNum);
  g.SetCell(kRcSexAge, r, SexAgeText(f.SexCD, f.Barei));
  g.SetCell(kRcFutan, r, futan_kg);
  g.SetCell(kRcJockey, r, card.special ? std::string() : f.KisyuRyakusyo);
  g.SetCell(kRcJockeyCode, r, f.KisyuCode);
  g.SetCell(kRcTrainer, r, f.ChokyosiRyakusyo);
  g.SetCell(kRcTrainerCode, r, f.ChokyosiCode);
  if (entry < RaceCardKettoNums.size()) RaceCardKettoNums[entry] = f.KettoNum;
  g.SetCell(kRcPopularity, r, f.Ninki);
  if (entry < RaceCardPopularity.size()) RaceCardPopularity[entry] = f.Ninki;

  const BodyWeightCells weights = BodyWeightCellTexts(f.BaTaijyu, f.ZogenFugo, f.ZogenSa, f.TozaiCD);
  g.SetCell(kRcBodyWeight, r, weights.weight);
  g.SetCell(kRcWeightChange, r, weights.change);
  return futan_kg;
}

// The past-run analysis: 33 values for the hidden columns.
void FillRunnerTable(RaceCard& card, const RowContext& row, const RunnerFields& f, int r,
                     const std::string& futan_kg) {
  Grid& g = card.stgUmaList;
  const CardRaceKey& key = row.key;
  const RaceCodes& codes = row.codes;
  std::vector<std::string> values = AnalysePastRunItems(
      PastRunTodayOf("frmMain", key.year, key.month_day, key.jyo_cd, f.KettoNum, f.KisyuCode, f.KisyuCodeBefore,
                     f.ChokyosiCode, row.course_text, futan_kg, f.SyubetuCD, codes.JyokenCD5, codes.GradeCD,
                     codes.JyuryoCD, f.BaTaijyu, f.SexCD, f.TozaiCD, r));
  // Guarantees that the loop below finds every item, even when the analysis returned fewer; the
  // added ones are blank.
  values.resize(kPastRunRowItems);
  // The first table column is left for the prediction mark, which EvaluateCard writes after the
  // whole race is evaluated.
  g.SetCell(kRcTableFirst, r, "");
  g.SetCell(kRcTableFirst + 1, r, f.UserYoso);
  for (int i = 0; i < kPastRunRowItems; ++i) {
    std::string& v = values[static_cast<std::size_t>(i)];
    // Most of the cost of a row lies in its many texts, so a value is trimmed only when its length
    // would change and is then moved into the grid.
    if (TrimView(v).size() != v.size()) v = Trim(v);
    g.SetCell(kRcTableFirst + RunnerTableColumnOfItem(i), r, std::move(v));
  }
  // Written after the loop, so that the number and the sex and age from the line replace whatever
  // an item put in these two columns.
  g.SetCell(kRcTableFirst + 25, r, f.Umaban);
  g.SetCell(kRcTableFirst + 30, r, SexAgeText(f.SexCD, f.Barei));
}

// Aptitude columns, at the JRA courses only.
void FillRunnerAptitude(RaceCard& card, const RowContext& row, const RunnerFields& f, int r) {
  Grid& g = card.stgUmaList;
  const CardRaceKey& key = row.key;
  // Blank when the option is off or the course is not a JRA one; the cell is written in either
  // case.
  g.SetCell(58, r,
            (UseDistanceAptitude && row.jra)
                ? HorseAptitudeText(key.year, key.month_day, key.jyo_cd, key.race_num, f.KettoNum, f.TrackCD, f.Kyori,
                                    row.codes.GradeCD)
                : std::string());
  if (UseJockeyAptitude && row.jra) {
    // One call returns both jockey flags as a text: its first character goes to column 59, the
    // second to column 60.
    const std::string flags = JockeyAptitudeFlags(key.year, key.month_day, key.jyo_cd, key.race_num, f.KettoNum,
                                                  f.TrackCD, f.Kyori, f.KisyuCode);
    g.SetCell(59, r, Copy(flags, 1, 1));
    g.SetCell(60, r, Copy(flags, 2, 1));
  } else {
    g.SetCell(59, r, "");
    g.SetCell(60, r, "");
  }
}

// The shown cells the analysis fills: the past-run slots, the user's mark, position, last 3F and total.
void FillRunnerPastRuns(RaceCard& card, const RunnerFields& f, int r) {
  // Reads cells and shared arrays filled earlier for the same row, so it must follow
  // FillRunnerIdentity and FillRunnerTable.
  Grid& g = card.stgUmaList;
  const std::size_t entry = static_cast<std::size_t>(r - 1);
  // A change of 0 after a run without a recorded weight says nothing.
  if (g.Cell(kRcWeightChange, r) == "0" && Trim(Copy(Trim(g.Cell(71, r)), 37, 3)).empty())
    g.SetCell(kRcWeightChange, r, "--");

  for (int j = 0; j < kPastRunSlots; ++j) {
    const int col = kPastRunCols[j];
    // Gives a blank instead of reading past the end when the slot holds fewer entries than the
    // grid has rows.
    auto cell = [entry](const TPastRunCells& cells, int slot) {
      const auto& v = cells[static_cast<std::size_t>(slot)];
      return entry < v.size() ? v[entry] : std::string();
    };
    g.SetCell(col, r, cell(RaceCardPastRunTexts, j));
    g.SetCell(col + 1, r, cell(RaceCardPastRunKeys, j));
    g.SetCell(col + 2, r, cell(RaceCardPastRunNotes, j));
  }
  g.SetCell(kRcUsMark, r, f.UserYoso);
  // Copies hidden columns 46 to 48 into the shown ones; the CSV export takes these values from the
  // shown cells.
  g.SetCell(kRcPosition, r, g.Cell(46, r));
  g.SetCell(kRcS3, r, g.Cell(47, r));
  g.SetCell(kRcTotal, r, g.Cell(48, r));
}

// Newcomer hints in the fifth-last run's cell.
void FillNewcomerHints(RaceCard& card, const RowContext& row, int n) {
  // Only JRA races with condition code 701 or 702 get hints. The text replaces what
  // FillRunnerPastRuns put in the first past-run cell, so it has to come later. The CSV export
  // recognises it by its leading "基".
  if (!(row.jra && (row.codes.JyokenCD5 == "701" || row.codes.JyokenCD5 == "702") && n > 0)) return;
  for (int r = 1; r <= n; ++r) {
    const std::size_t entry = static_cast<std::size_t>(r - 1);
    card.stgUmaList.SetCell(kRcPastRunFirst, r,
                            NewcomerHintText(entry < RaceCardSummaries.size() ? RaceCardSummaries[entry]
                                                                              : std::string()));
  }
}

// Pace labels, for flat races with a start time.
void FillPaceLabels(RaceCard& card) {
  // Both tests read the labels' own text: "--" is the start of the label for no start time, "障害"
  // that of a jump course. A change to those labels must be made here too. Otherwise the four
  // labels are cleared, so none stays from another race.
  if (!card.lbl_h_time.starts_with("--") && !card.lbl_Crs.starts_with("障害"_sjv)) {
    card.lbl_cls3f = "平3F:"_sj + PaceAvg3FText;
    card.lbl_ave3f = "標3F:"_sj + PaceStd3FText;
    card.lbl_pos = "位置:"_sj + PacePositionText;
    card.lbl_pace = "予Ｐ:"_sj + PaceClassText;
  } else {
    card.lbl_cls3f.clear();
    card.lbl_ave3f.clear();
    card.lbl_pos.clear();
    card.lbl_pace.clear();
  }
}

// The result button's font, and the video and course buttons.
void SetCardButtons(RaceCard& card, const CardRaceKey& key, bool jra, JVLink* jvlink) {
  // Kinds "6", "7" and "A" give the regular font and "1" leaves the font alone; any other kind, an
  // empty one included, gives bold.
  if (card.data_kubun == "6" || card.data_kubun == "7" || card.data_kubun == "A")
    card.result_font = ResultButtonFont::kRegular;
  else if (card.data_kubun == "1")
    card.result_font = ResultButtonFont::kUnchanged;
  else
    card.result_font = ResultButtonFont::kBold;

  // Each button needs a minimum JV-Link version: 320 for the course, 240 for the race video and
  // 430 for the other video.
  const int version = JVLinkVersionNumber();
  const std::string race_key = key.Text();
  card.crs_button_enabled = version >= 320 && jra &&
                            (card.lbl_Crs.starts_with("芝"_sjv) || card.lbl_Crs.starts_with("ダ"_sjv));
  // The tests run from left to right, so JV-Link is asked only when the version and the option
  // allow it and the pointer is not null.
  card.vtr_button_enabled = version >= 240 && VideoEnabled && jvlink && jvlink->HasRaceVideo(race_key) > 0;
  card.pdk_button_enabled =
      version >= 430 && VideoEnabled && jvlink && jvlink->HasVideoOfKind("01", race_key) > 0;
}

}  // namespace

// Counts and reads the runners, fills them row by row, then does what needs the whole field:
// evaluation, hints, pace labels, bets, buttons and silks. The header must be filled before, since
// the course text comes from its label. Returns false only on cancel; a missing file passes on as
// a FileError.
bool FillRunners(RaceCard& card, const CardRaceKey& key, const RaceCodes& codes, Progress& progress,
                 JVLink* jvlink) {
  FillMark in_use;
  const int n = CountCardRows(card, key);
  // A registration is never asked for cancellation, as the first test ends the expression.
  const bool cancelled = !card.special && IsRaceCancelled(key.year, key.month_day, key.jyo_cd, key.race_num);

  // Prepares the shared arrays for `n` runners before the row functions write to them by index.
  InitRaceCardArrays("frmMain", n);
  // `numbered` starts false and is set by ReadRunners below, before a row is filled.
  RowContext row{key, codes, EvaluationCourseText(card.lbl_Crs), IsJraCourse(key.jyo_cd), false, cancelled};

  PrepareRunnerRows(card, n, progress);
  const std::vector<RunnerFields> runners = ReadRunners(card, key, card.data_kubun, n, row.numbered);

  // The count and the lines found can differ. With a count of 12 and 11 lines, row 12 stays blank;
  // with 13 lines the last is dropped.
  const int rows = std::min<int>(n, static_cast<int>(runners.size()));
  for (int r = 1; r <= rows; ++r) {
    if (progress.Cancelled()) {
      // The rows already filled stay in the grid, but the shared values must not pass for a
      // finished card.
      EmptyFilledValues();
      return false;
    }
    const RunnerFields& f = runners[static_cast<std::size_t>(r - 1)];
    const std::string futan_kg = FillRunnerIdentity(card, row, f, r);
    FillRunnerTable(card, row, f, r, futan_kg);
    FillRunnerAptitude(card, row, f, r);
    FillRunnerPastRuns(card, f, r);
    progress.Step();
    // Pumping lets a cancel request come in, which the test at the top of the loop then sees
    // before the next runner.
    progress.Pump();
  }

  // Needs all rows, because a horse is rated against the rest of the field; it gets the full
  // count, blank rows included.
  EvaluateCard(card, key, codes, n);
  FillNewcomerHints(card, row, n);
  FillPaceLabels(card);
  if (!card.special) FillBetPanel(card, key);
  SetCardButtons(card, key, row.jra, jvlink);
  SetupSilksGrid(card, card.runner_count);
  // Comes last because the steps above may still use the shared values; from here on the grid
  // holds them.
  EmptyFilledValues();
  return true;
}

// Rebuilds the evaluation's input from the cells alone. This lets EvaluateCard run on a card whose
// shared values were emptied after its fill. Table column c of the grid goes to RaceCardValues[c],
// the reverse of how the marks come back.
void CopyCardToSharedArrays(const Grid& grid, int runner_count) {
  for (int r = 1; r <= runner_count; ++r) {
    const std::size_t entry = static_cast<std::size_t>(r - 1);
    if (entry < RaceCardOdds.size()) RaceCardOdds[entry] = grid.Cell(kRcOdds, r);
    if (entry < RaceCardKettoNums.size()) RaceCardKettoNums[entry] = grid.Cell(kRcKettoNum, r);
    if (entry < RaceCardPopularity.size()) RaceCardPopularity[entry] = grid.Cell(kRcPopularity, r);
    for (int c = 0; c < kRunnerTableColumns; ++c) {
      auto& column = RaceCardValues[static_cast<std::size_t>(c)];
      if (entry < column.size()) column[entry] = grid.Cell(kRcTableFirst + c, r);
    }
  }
}

// Works on the grid and the header labels: the cells go to the shared arrays, the evaluation and
// the marks run there, and the marks are copied back to the grid. The arrays must have been set up
// for this card, as values without an entry are dropped.
void EvaluateCard(RaceCard& card, const CardRaceKey& key, const RaceCodes& codes, int runner_count) {
  Grid& g = card.stgUmaList;
  const std::string course_text = EvaluationCourseText(card.lbl_Crs);
  const std::string going_text = EvaluationGoingText(card.lbl_WeBa);
  LoadComputeSettings();
  // Courses above 10 are evaluated without odds. This comes after the settings are loaded, so that
  // the loaded option does not override it.
  if (Num(key.jyo_cd) > 10) UseOdds = false;
  CopyCardToSharedArrays(g, runner_count);
  EvaluateRace("frmMain", key.year, key.month_day, key.jyo_cd, key.race_num, course_text, going_text, codes.GradeCD,
               codes.JyokenCD5, codes.SyubetuCD, codes.KigoCD, codes.JyuryoCD, codes.Ryakusyo6);
  // A field of four or fewer is evaluated but gets no marks, and its mark cells keep what they
  // held; five runners are enough.
  if (runner_count < 5) return;
  AssignPredictionMarks("frmMain", key.year, key.month_day, key.jyo_cd, key.race_num, course_text, going_text,
                        codes.GradeCD, codes.JyokenCD5, codes.SyubetuCD, codes.KigoCD, runner_count);
  for (int r = 1; r <= runner_count; ++r) {
    const std::size_t entry = static_cast<std::size_t>(r - 1);
    // The marks come back in the first column of the shared table, which FillRunnerTable left
    // blank for them.
    g.SetCell(kRcPcMark, r, entry < RaceCardValues[0].size() ? RaceCardValues[0][entry] : std::string());
  }
}

// Renews only the two body-weight columns of a filled card from the runner file. An empty path
// ends it quietly, where a full load would throw, because the card can still be shown without new
// weights.
void FillHorseWeights(RaceCard& card, const CardRaceKey& key) {
  const std::string path = SeFilePath(key.year, key.month_day, key.jyo_cd);
  if (path.empty()) return;
  std::vector<std::string> lines;
  std::string bytes;
  const LineFilter filter = RaceLineFilter(key, true, bytes);
  ScanFixedLines(
      path, kSeLineLength,
      [&](std::string_view line) {
        // Lines without a horse number are left out, as they have no settled place in the grid.
        if (Se(line, "Year") == key.year && Se(line, "MonthDay") == key.month_day && Se(line, "JyoCD") == key.jyo_cd &&
            Se(line, "RaceNum") == key.race_num && Se(line, "Umaban") != "00")
          lines.emplace_back(line);
        return false;
      },
      filter);
  // The same order as in ReadRunners for a drawn race, since the r-th line is written to row r
  // without comparing horses. The grid must therefore already stand in number order.
  std::stable_sort(lines.begin(), lines.end(), [](std::string_view a, std::string_view b) {
    return Se(a, "Umaban") < Se(b, "Umaban");
  });
  Grid& g = card.stgUmaList;
  // Stops at the shorter of the two, so neither extra lines nor extra rows do harm.
  for (int r = 1; r <= static_cast<int>(lines.size()) && r < g.row_count(); ++r) {
    const std::string_view line = lines[static_cast<std::size_t>(r - 1)];
    const std::string ba_taijyu = Se(line, "BaTaijyu");
    const std::string fugo = Se(line, "ZogenFugo");
    const std::string sa = Se(line, "ZogenSa");
    const std::string tozai = Se(line, "TozaiCD");
    BodyWeightCells cells = BodyWeightCellTexts(ba_taijyu, fugo, sa, tozai);
    // For a blank, "000" or "999" weight the texts from BodyWeightCellTexts stay as they are; the
    // rules below are for a horse with a real weight.
    if (!ba_taijyu.empty() && ba_taijyu != "000" && ba_taijyu != "999") {
      // Sign "+" with "004" gives "+4", and "999" gives "--". A change of 0 is shown only if the
      // last run has a recorded weight, read from characters 37 to 39 of column 71; otherwise it
      // too becomes "--".
      const int change = StrToIntDef(sa, 0);
      if (sa == "999") cells.change = "--";
      else if (change != 0) cells.change = fugo + IntToStr(change);
      else if (!Trim(Copy(Trim(g.Cell(71, r)), 37, 3)).empty()) cells.change = fugo + "0";
      else cells.change = "--";
      // A blank change overrides the result above, because the number conversion had turned it
      // into 0. Area codes "1" and "2" then show "初", others "--".
      if (sa.empty()) cells.change = (tozai == "1" || tozai == "2") ? "初"_sj : "--";
    }
    g.SetCell(kRcBodyWeight, r, cells.weight);
    g.SetCell(kRcWeightChange, r, cells.change);
  }
}

}  // namespace kelto
