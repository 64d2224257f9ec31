/*
 * Counts, for one year, what the offspring of each stallion achieved, and shows it as a sortable
 * list. BuildRanking chooses the line source and filters the lines; Builder gathers the lines that
 * pass into entries_, one aggregate per stallion number. Only after the last line are the
 * aggregates written to the grid, together with hidden columns that carry the sort values and the
 * stallion number. Sorting and opening a row then work on the grid cells alone, so entries_ and
 * the rows share their order only until the first sort.
 */
#include "people/sire_ranking.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "people/person_results.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/grid_columns.h"
#include "store/grid_sort.h"
#include "store/horse_master.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The name sorts by its own text, ascending first; every other column by its number or hidden key, the
// largest first.
constexpr GridColumn kHeadings[kRkColumnCount] = {
    {"馬名"_sjv, 168},
    {"", -1},
    {"成績"_sjv, 100, SortBy({kRkRecordKey, false}).StartingDescending()},
    {"", -1},
    {"頭数"_sjv, 30, SortBy({kRkRunners, true}).StartingDescending()},
    {"勝馬"_sjv, 30, SortBy({kRkWinners, true}).StartingDescending()},
    {"出走数"_sjv, 40, SortBy({kRkStarts, true}).StartingDescending()},
    {"勝率"_sjv, 45, SortBy({kRkWinRateNum, true}).StartingDescending()},
    {"", -1},
    {"連対率"_sjv, 45, SortBy({kRkTop2RateNum, true}).StartingDescending()},
    {"", -1},
    {"複勝率"_sjv, 45, SortBy({kRkTop3RateNum, true}).StartingDescending()},
    {"", -1},
    {"賞金(万)"_sjv, 55, SortBy({kRkPrize, true}).StartingDescending()},
    {"1頭_賞金"_sjv, 50, SortBy({kRkPrizePerRunner, true}).StartingDescending()},
    {"1走_賞金"_sjv, 50, SortBy({kRkPrizePerStart, true}).StartingDescending()}};

// Background of the column that sort.col names; the draw rule applies it to data rows only.
constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;

// Leaves two row heights, 15 for the header and 0 for the first data row; BuildRanking adds a 0
// for each further row once it knows their number.
void SetUpGrid(Grid& g) {
  SetUpListGrid(g, kHeadings, {.row_height = 18, .font_name = "ＭＳ Ｐゴシック"_sjv});
  g.row_heights.assign(2, 0);
  g.row_heights[0] = 15;
}

// A 32-bit float quotient in its shortest exact-reading decimal form: the hidden numeric sort copy of a rate.
std::string FloatText(float v) {
  // Without a precision argument to_chars writes the fewest digits that read back as the same
  // float, so 1/3 becomes "0.33333334". 64 bytes are ample for that, which is why r.ec is not
  // tested.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
  return std::string(buf, r.ptr);
}

// One decimal of prize / divisor held as a 32-bit float; "0.0" when the divisor is below 1.
std::string PerText(std::int64_t prize, std::int64_t divisor) {
  // The test also keeps a zero divisor out of the division. Both numbers become floats first so
  // that the fraction survives: 5 over 2 is 2.5, not 2.
  if (divisor < 1) return "0.0";
  return FormatFixed(static_cast<float>(prize) / static_cast<float>(divisor), 1);
}

// A scratched (IJyoCD 1) or excluded (2, 3) runner never started: it is no start and no 'other' finish,
// though it still counts among the runners and its prize is still added. Told by the abnormality code, which
// every source keeps alike: the SE lines hold the places 96 to 98 then, the SD lines of a download the
// record's own places (00).
bool NeverStarted(std::string_view ijyo_cd) {
  // An empty or unreadable code reads as 0 and therefore counts as a runner that started.
  const int code = StrToIntDef(ijyo_cd, 0);
  return code >= 1 && code <= 3;
}

// Position i means the same stallion in entries, runner_sets and winner_sets, and index maps its
// number to i. Positions are used because entries may move its elements when it grows. The vector
// passed in must be empty, since new positions are taken from its size while the two set vectors
// start at 0.
struct Builder {
  std::vector<SireAggregate>& entries;
  std::unordered_map<std::string, std::size_t> index;
  std::vector<std::unordered_set<std::string>> runner_sets, winner_sets;

  // The stallion's aggregate, made on its first runner (its name read only then).
  std::size_t Find(const std::string& num, const std::function<std::string()>& name) {
    // entries.size() is read before anything is appended, so a new number receives exactly the
    // position that the following emplace_back fills. A known number keeps its old position and
    // name is not called.
    const auto [it, added] = index.try_emplace(num, entries.size());
    if (added) {
      entries.emplace_back();
      entries.back().hansyoku_num = num;
      entries.back().bamei = name();
      runner_sets.emplace_back();
      winner_sets.emplace_back();
    }
    return it->second;
  }

  // Adds one runner line to aggregate i. Code 0 with place "01" gives a start and a first; code 4
  // with place "00" gives a start and an other finish; code 1 gives neither. Place 0 with a normal
  // code adds no start either.
  void Add(std::size_t i, std::string_view ketto_num, std::string_view ijyo, std::string_view jyuni,
           std::int64_t hon, std::int64_t fuka) {
    SireAggregate& e = entries[i];
    const std::string ketto(ketto_num);
    // insert reports true only for a horse not yet in the set, so the vector stays distinct and in
    // order of appearance however often the horse ran.
    if (runner_sets[i].insert(ketto).second) e.runners.push_back(ketto);
    if (jyuni == "01" && winner_sets[i].insert(ketto).second) e.winners.push_back(ketto);
    const int p = StrToIntDef(jyuni, 0);
    const bool abnormal = ijyo == "4" || ijyo == "5";
    if (!NeverStarted(ijyo)) {
      // This condition holds exactly when one of the four finish counters below goes up, so starts
      // stays equal to their sum. Keep the two in step when changing either.
      if (p >= 1 || abnormal) ++e.starts;
      if (p == 1) ++e.chaku1;
      else if (p == 2) ++e.chaku2;
      else if (p == 3) ++e.chaku3;
      else if (p >= 4 || abnormal) ++e.chaku_other;
    }
    // Outside the test above on purpose: money is summed for a runner that never started, too.
    e.honsyokin_sum += hon;
    e.fukasyokin_sum += fuka;
  }
};

// The fields of a runner line a build reads (SD or SE lines), looked up by name once per build.
struct RunnerFields {
  const FieldSpec *kubun, *syubetu, *jyo, *track, *kyori, *ijyo, *ketto, *jyuni, *hon, *fuka;
  RunnerFields(const KindLayout& layout)
      : kubun(layout.Find("DataKubun")),
        syubetu(layout.Find("SyubetuCD")),
        jyo(layout.Find("JyoCD")),
        track(layout.Find("TrackCD")),
        kyori(layout.Find("Kyori")),
        ijyo(layout.Find("IJyoCD")),
        ketto(layout.Find("KettoNum")),
        jyuni(layout.Find("KakuteiJyuni")),
        hon(layout.Find("Honsyokin")),
        fuka(layout.Find("Fukasyokin")) {}
};

}  // namespace

// These texts are the values BuildRanking compares with to leave a filter off, so they must stay
// identical to the first items of the boxes. The year stays empty and has to be set by the caller.
SireRankingChoices::SireRankingChoices()
    : kind("種牡馬"_sj), age("全馬"_sj), course("全場"_sj), surface("全"_sj), distance("全距離"_sj) {}

// The draw rule reads sort through this at each call, so a changed sort needs no new rule. It also
// means the rule is valid only while this object stays at its address.
SireRanking::SireRanking() {
  SetUpGrid(stgShRcList);
  stgShRcList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort.col) style.background = kSortedColumnColor;
    style.align = (col == kRkName || col == kRkRecord) ? CellStyle::kLeft : CellStyle::kRight;
    return style;
  };
}

// A folder "2010" is listed, while "tmp" reads as 0 and is left out. The years come from the RA
// folders but builds read SD or SE, so a listed year can still give an empty ranking.
std::vector<std::string> SireRanking::FillYears() {
  std::vector<std::string> years;
  for (const DirEntry& e : ListDirectory(DataDir + "RA/"))
    if (e.is_directory && StrToIntDef(e.name, 0) > 0) years.push_back(e.name);
  return years;
}

// Only the presence of the file is tested. BuildRanking asks again for each build, so newly made
// data are used from the next one on.
bool SireRanking::AuxDataPresent() { return FileExists(DataDir + "sdmkfin.dat"); }

std::string SireRanking::AuxDataNotice() { return "※表示速度向上のために、補助データの作成をおすすめします。"_sj; }

std::vector<std::string> SireRanking::KindItems() { return {"種牡馬"_sj, "ＢＭＳ"_sj}; }
std::vector<std::string> SireRanking::AgeItems() { return {"全馬"_sj, "２歳"_sj}; }
std::vector<std::string> SireRanking::CourseItems() {
  return {"全場"_sj, "札幌"_sj, "函館"_sj, "福島"_sj, "新潟"_sj, "東京"_sj, "中山"_sj, "中京"_sj, "京都"_sj, "阪神"_sj, "小倉"_sj};
}
std::vector<std::string> SireRanking::SurfaceItems() { return {"全"_sj, "芝"_sj, "ダ"_sj, "障"_sj}; }
// The distances are compared with the Kyori field as text, so an item must be written digit for
// digit as the lines hold it.
std::vector<std::string> SireRanking::DistanceItems() {
  std::vector<std::string> items = {"全距離"_sj};
  for (const char* d : {"1000", "1150", "1200", "1300", "1400", "1500", "1600", "1700", "1800", "1900", "2000",
                        "2100", "2200", "2300", "2400", "2500", "2600", "3000", "3200", "3400", "3600"})
    items.emplace_back(d);
  return items;
}

bool SireRanking::BuildRanking(const SireRankingChoices& choices, Progress& progress) {
  const std::string year = Trim(choices.year);
  const std::string course = Trim(choices.course), surface = Trim(choices.surface), distance = Trim(choices.distance);
  const std::string course_code = CourseNameToCode(course);
  const bool bms = choices.kind == "ＢＭＳ"_sjv;
  const bool two_year_olds = choices.age == "２歳"_sjv;
  // Old results go before the scan starts, and entries_ has to be empty for Builder's positions to
  // be right.
  progress.SetPosition(0);
  stxtRecNum.clear();
  stgShRcList.ClearCells();
  SetUpGrid(stgShRcList);
  entries_.clear();

  // Asked once per build, so that folder, line layout and pedigree source cannot disagree.
  const bool from_sd = AuxDataPresent();
  std::vector<std::string> files;
  const std::string_view kind = from_sd ? "SD" : "SE";
  // The year becomes part of a path, so it is checked first. A year that fails leaves files empty,
  // and the build still finishes, with an empty list.
  if (IsDigitsPiece(year, 4)) ListKindFiles(DataDir + std::string(kind) + "/" + year + "/", kind, files, "*.*");
  progress.SetMax(static_cast<int>(files.size()));
  const KindLayout& layout = from_sd ? SdLayout() : SeLayout();
  const RunnerFields runner(layout);
  // The stallion's number and name: on the SD line itself, else on the runner's UM line.
  const KindLayout& pedigree = from_sd ? SdLayout() : UmLayout();
  // Pedigree entry 1 is used for the sire ranking and entry 5 for the dam's sire; number and name
  // must come from the same entry.
  const FieldSpec* num_field = pedigree.Find(bms ? "Ketto3InfoHansyokuNum5" : "Ketto3InfoHansyokuNum1");
  const FieldSpec* name_field = pedigree.Find(bms ? "Ketto3InfoBamei5" : "Ketto3InfoBamei1");

  Builder builder{entries_, {}, {}, {}};
  // Kept outside the file loop so that one index serves the whole build.
  UmLineIndex um_index;
  bool cancelled = false;
  for (std::size_t i = 0; i < files.size() && !cancelled; ++i) {
    progress.Pump();
    if (progress.Cancelled()) { cancelled = true; break; }
    progress.SetPosition(static_cast<int>(i));
    // The shared day files of local and overseas races are told by their own name, never by a folder above.
    if (IsSharedDayFile(files[i])) continue;
    // Each file is read once from start to end, piece by piece into one buffer.
    ScanFixedLines(files[i], static_cast<std::size_t>(layout.line_length), [&](std::string_view line) {
      // Returning true from this callback ends the file and false moves on to the next line; the
      // cancelled flag then ends the outer loop as well.
      progress.Pump();
      if (progress.Cancelled()) {
        cancelled = true;
        return true;
      }
      const auto field = [line](const FieldSpec* f) { return TrimView(FieldOf(line, f)); };
      if (field(runner.kubun) != "7") return false;
      if (two_year_olds && field(runner.syubetu) != "11") return false;
      if (choices.joken) {
        if (course != "全場"_sjv && field(runner.jyo) != course_code) return false;
        // Two bytes are one full-width CP932 character, so the start of the course text is
        // compared with 芝, ダ or 障.
        if (surface != "全"_sjv && Copy(CourseKeyText(field(runner.track), ""), 1, 2) != surface) return false;
        if (distance != "全距離"_sjv && field(runner.kyori) != distance) return false;
      }
      const std::string_view ijyo = field(runner.ijyo);
      const std::string_view ketto = field(runner.ketto);
      const std::string_view pedigree_line = from_sd ? line : um_index.Find(ketto);
      const std::string num(TrimView(FieldOf(pedigree_line, num_field)));
      // A runner whose stallion number is empty, zero or not a number belongs to no stallion and
      // is dropped here, before it can create an aggregate.
      if (StrToInt64Def(num, 0) < 1) return false;
      const std::size_t stallion =
          builder.Find(num, [&] { return std::string(TrimView(FieldOf(pedigree_line, name_field))); });
      builder.Add(stallion, ketto, ijyo, field(runner.jyuni), StrToInt64Def(field(runner.hon), 0),
                  StrToInt64Def(field(runner.fuka), 0));
      return false;
    });
  }
  // Cells are written only after a complete scan, so one blank data row under the header is all
  // that remains to be set up.
  if (cancelled) {
    stgShRcList.SetRowCount(2);
    stxtRecNum.clear();
    entries_.clear();
    return false;
  }

  // Reads for instance "種牡馬成績 - 2010年[全馬]", followed by " 東京 芝 1600" when conditions are on.
  caption = (bms ? "ＢＭＳ成績 - "_sj : "種牡馬成績 - "_sj) + year + "年["_sj + choices.age + "]";
  if (choices.joken) caption += " " + course + " " + surface + " " + distance;

  Grid& g = stgShRcList;
  // Entry i goes to row i + 1 below the header; an empty result still keeps one blank data row.
  g.SetRowCount(entries_.empty() ? 2 : static_cast<int>(entries_.size()) + 1);
  g.row_heights.resize(g.row_count(), 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const SireAggregate& e = entries_[i];
    const int row = static_cast<int>(i) + 1;
    const std::int64_t total = e.chaku1 + e.chaku2 + e.chaku3 + e.chaku_other;
    const std::int64_t runners = static_cast<std::int64_t>(e.runners.size());
    g.SetCell(kRkName, row, e.bamei);
    g.SetCell(kRkHansyokuNum, row, e.hansyoku_num);
    const RecordCounts record = {e.chaku1, e.chaku2, e.chaku3, e.chaku_other};
    g.SetCell(kRkRecord, row, RecordColumnText(record, {3, 3, 3, 4}));
    g.SetCell(kRkRecordKey, row, RecordSortKey(record, {3, 3, 3, 4}));
    g.SetCell(kRkRunners, row, IntToStr(runners));
    g.SetCell(kRkWinners, row, IntToStr(static_cast<std::int64_t>(e.winners.size())));
    g.SetCell(kRkStarts, row, IntToStr(e.starts));
    // Each count includes the better places. A record of 2-1-1-6 gives 2, 3 and 4 out of 10, hence
    // the sort values 0.2, 0.3 and 0.4. The step of 2 relies on each rate column being followed
    // directly by its hidden number.
    const std::int64_t counts[3] = {e.chaku1, e.chaku1 + e.chaku2, e.chaku1 + e.chaku2 + e.chaku3};
    for (int k = 0; k < 3; ++k) {
      g.SetCell(kRkWinRate + 2 * k, row, RateText(counts[k], total));
      g.SetCell(kRkWinRateNum + 2 * k, row,
                total < 1 ? std::string("0") : FloatText(static_cast<float>(counts[k]) / static_cast<float>(total)));
    }
    // The averages divide the converted prize, so they share its unit: 1000 with 4 runners and 8
    // starts gives 250.0 and 125.0.
    const std::int64_t prize = PrizeManYen(IntToStr(e.honsyokin_sum), IntToStr(e.fukasyokin_sum));
    g.SetCell(kRkPrize, row, IntToStr(prize));
    g.SetCell(kRkPrizePerRunner, row, PerText(prize, runners));
    g.SetCell(kRkPrizePerStart, row, PerText(prize, total));
  }
  stxtRecNum = IntToStr(static_cast<std::int64_t>(entries_.size()));
  progress.SetPosition(progress.Max());
  // sort must name the column the rows are really ordered by, as the draw rule colours it and
  // SortByColumn goes on from it.
  sort = {kRkRecord, false};
  SortGridDescending(g, kRkRecord, false);
  return true;
}

// Reorders the grid rows only; entries() keeps the order in which the stallions were met.
void SireRanking::SortByColumn(int col) { SortListByColumn(stgShRcList, kHeadings, sort, col); }

// The number and name are read from the row's own cells, because after a sort the row no longer
// tells the position in entries_. The blank row of an empty list has no number and opens nothing.
// The hand-over variables are touched only once all checks have passed, and the kind is 種牡馬 even
// in a ＢＭＳ ranking.
std::string SireRanking::OpenFromCell(int col, int row, int top, int left) const {
  if (col != kRkName || row < stgShRcList.fixed_rows || row >= stgShRcList.row_count()) return "";
  const std::string num = Trim(stgShRcList.Cell(kRkHansyokuNum, row));
  if (num.empty()) return "";
  BreedingOpenTop = top;
  BreedingOpenLeft = left;
  BreedingOpenKind = "種牡馬"_sj;
  BreedingOpenNum = num;
  BreedingOpenName = Trim(stgShRcList.Cell(kRkName, row));
  return "TfrSbData";
}

// The caption, stxtRecNum and sort keep their values.
void SireRanking::Clear() {
  stgShRcList.ClearCells();
  entries_.clear();
}

}  // namespace kelto
