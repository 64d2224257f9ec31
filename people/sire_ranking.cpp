#include "people/sire_ranking.h"

#include <charconv>
#include <filesystem>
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

struct Heading {
  std::string_view text;
  int width;
};
constexpr Heading kHeadings[kRkColumnCount] = {
    {"馬名"_sjv, 168}, {"", -1},          {"成績"_sjv, 100},     {"", -1},           {"頭数"_sjv, 30},
    {"勝馬"_sjv, 30},  {"出走数"_sjv, 40}, {"勝率"_sjv, 45},      {"", -1},           {"連対率"_sjv, 45},
    {"", -1},          {"複勝率"_sjv, 45}, {"", -1},             {"賞金(万)"_sjv, 55}, {"1頭_賞金"_sjv, 50},
    {"1走_賞金"_sjv, 50}};

constexpr std::uint32_t kSortedColumnColor = 0xE0FFEE;

void SetUpGrid(Grid& g) {
  g.SetSize(kRkColumnCount, 2);
  g.fixed_rows = 1;
  g.fixed_cols = 0;
  g.default_row_height = 18;
  g.row_heights.assign(2, 0);
  g.row_heights[0] = 15;
  g.font_name = "ＭＳ Ｐゴシック"_sj;
  for (int c = 0; c < kRkColumnCount; ++c) {
    g.col_widths[c] = kHeadings[c].width;
    g.SetCell(c, 0, std::string(kHeadings[c].text));
  }
}

// A 32-bit float quotient in its shortest exact-reading decimal form: the hidden numeric sort copy of a rate.
std::string FloatText(float v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
  return std::string(buf, r.ptr);
}

// One decimal of prize / divisor held as a 32-bit float; "0.0" when the divisor is below 1.
std::string PerText(std::int64_t prize, std::int64_t divisor) {
  if (divisor < 1) return "0.0";
  return FormatFixed(static_cast<float>(prize) / static_cast<float>(divisor), 1);
}

// A scratched (IJyoCD 1) or excluded (2, 3) runner never started: it is neither a start nor a runner. Told
// by the abnormality code, which every source keeps alike: the SE lines hold the places 96 to 98 then, the
// SD lines of a download the record's own places (00).
bool NeverStarted(std::string_view ijyo_cd) {
  const int code = StrToIntDef(ijyo_cd, 0);
  return code >= 1 && code <= 3;
}

struct Builder {
  std::vector<SireAggregate>& entries;
  std::unordered_map<std::string, std::size_t> index;
  std::vector<std::unordered_set<std::string>> runner_sets, winner_sets;

  SireAggregate& Find(const std::string& num, std::string_view name) {
    auto [it, added] = index.try_emplace(num, entries.size());
    if (added) {
      entries.emplace_back();
      entries.back().hansyoku_num = num;
      entries.back().bamei = Trim(name);
      runner_sets.emplace_back();
      winner_sets.emplace_back();
    }
    return entries[it->second];
  }

  void Add(const std::string& num, std::string_view name, const std::string& ketto, const std::string& ijyo,
           const std::string& jyuni, std::int64_t hon, std::int64_t fuka) {
    SireAggregate& e = Find(num, name);
    const std::size_t i = index[num];
    if (runner_sets[i].insert(ketto).second) e.runners.push_back(ketto);
    if (jyuni == "01" && winner_sets[i].insert(ketto).second) e.winners.push_back(ketto);
    const int p = StrToIntDef(jyuni, 0);
    const bool abnormal = ijyo == "4" || ijyo == "5";
    if (p >= 1 || abnormal) ++e.starts;
    if (p == 1) ++e.chaku1;
    else if (p == 2) ++e.chaku2;
    else if (p == 3) ++e.chaku3;
    else if (p >= 4 || abnormal) ++e.chaku_other;
    e.honsyokin_sum += hon;
    e.fukasyokin_sum += fuka;
  }
};

}  // namespace

SireRankingChoices::SireRankingChoices()
    : kind("種牡馬"_sj), age("全馬"_sj), course("全場"_sj), surface("全"_sj), distance("全距離"_sj) {}

SireRanking::SireRanking() {
  SetUpGrid(stgShRcList);
  stgShRcList.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle style;
    if (row < g.fixed_rows) return style;
    if (col == sort_col) style.background = kSortedColumnColor;
    style.align = (col == kRkName || col == kRkRecord) ? CellStyle::kLeft : CellStyle::kRight;
    return style;
  };
}

std::vector<std::string> SireRanking::FillYears() {
  std::vector<std::string> years;
  for (const DirEntry& e : ListDirectory(DataDir + "RA/"))
    if (e.is_directory && StrToIntDef(e.name, 0) > 0) years.push_back(e.name);
  return years;
}

bool SireRanking::AuxDataPresent() { return FileExists(DataDir + "sdmkfin.dat"); }

std::string SireRanking::AuxDataNotice() { return "※表示速度向上のために、補助データの作成をおすすめします。"_sj; }

std::vector<std::string> SireRanking::KindItems() { return {"種牡馬"_sj, "ＢＭＳ"_sj}; }
std::vector<std::string> SireRanking::AgeItems() { return {"全馬"_sj, "２歳"_sj}; }
std::vector<std::string> SireRanking::CourseItems() {
  return {"全場"_sj, "札幌"_sj, "函館"_sj, "福島"_sj, "新潟"_sj, "東京"_sj, "中山"_sj, "中京"_sj, "京都"_sj, "阪神"_sj, "小倉"_sj};
}
std::vector<std::string> SireRanking::SurfaceItems() { return {"全"_sj, "芝"_sj, "ダ"_sj, "障"_sj}; }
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
  progress.SetPosition(0);
  stxtRecNum.clear();
  stgShRcList.ClearCells();
  SetUpGrid(stgShRcList);
  entries_.clear();

  const bool from_sd = AuxDataPresent();
  std::vector<std::string> files;
  const std::string_view kind = from_sd ? "SD" : "SE";
  if (IsDigitsPiece(year, 4)) ListKindFiles(DataDir + std::string(kind) + "/" + year + "/", kind, files, "*.*");
  progress.SetMax(static_cast<int>(files.size()));
  const int line_length = from_sd ? SdLayout().line_length : SeLayout().line_length;
  const auto field = [from_sd](std::string_view line, std::string_view name) {
    return Trim(from_sd ? GetSDField(line, name) : GetSEField(line, name));
  };
  const std::string_view num_field = bms ? "Ketto3InfoHansyokuNum5" : "Ketto3InfoHansyokuNum1";
  const std::string_view name_field = bms ? "Ketto3InfoBamei5" : "Ketto3InfoBamei1";

  Builder builder{entries_, {}, {}, {}};
  UmLineIndex um_index;
  bool cancelled = false;
  for (std::size_t i = 0; i < files.size() && !cancelled; ++i) {
    progress.Pump();
    if (progress.Cancelled()) { cancelled = true; break; }
    progress.SetPosition(static_cast<int>(i));
    // The shared day files of local and overseas races are told by their own name, never by a folder above.
    if (IsSharedDayFile(files[i])) continue;
    const std::shared_ptr<const FileContent> content = ReadFileShared(files[i]);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, line_length)) {
      progress.Pump();
      if (progress.Cancelled()) { cancelled = true; break; }
      if (two_year_olds && field(line, "SyubetuCD") != "11") continue;
      if (choices.joken) {
        if (course != "全場"_sjv && field(line, "JyoCD") != course_code) continue;
        if (surface != "全"_sjv && Copy(CourseKeyText(field(line, "TrackCD"), ""), 1, 2) != surface) continue;
        if (distance != "全距離"_sjv && field(line, "Kyori") != distance) continue;
      }
      if (field(line, "DataKubun") != "7") continue;
      const std::string ijyo = field(line, "IJyoCD");
      if (NeverStarted(ijyo)) continue;
      const std::string ketto = field(line, "KettoNum");
      std::string num, name;
      if (from_sd) {
        num = field(line, num_field);
        name = field(line, name_field);
      } else {
        const std::string_view um = um_index.Find(ketto);
        num = Trim(GetUMField(um, num_field));
        name = Trim(GetUMField(um, name_field));
      }
      if (StrToInt64Def(num, 0) < 1) continue;
      builder.Add(num, name, ketto, ijyo, field(line, "KakuteiJyuni"),
                  StrToInt64Def(field(line, "Honsyokin"), 0), StrToInt64Def(field(line, "Fukasyokin"), 0));
    }
  }
  if (cancelled) {
    stgShRcList.SetRowCount(2);
    stxtRecNum.clear();
    entries_.clear();
    return false;
  }

  caption = (bms ? "ＢＭＳ成績 - "_sj : "種牡馬成績 - "_sj) + year + "年["_sj + choices.age + "]";
  if (choices.joken) caption += " " + course + " " + surface + " " + distance;

  Grid& g = stgShRcList;
  g.SetRowCount(entries_.empty() ? 2 : static_cast<int>(entries_.size()) + 1);
  g.row_heights.resize(g.row_count(), 0);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const SireAggregate& e = entries_[i];
    const int row = static_cast<int>(i) + 1;
    const std::int64_t total = e.chaku1 + e.chaku2 + e.chaku3 + e.chaku_other;
    const std::int64_t runners = static_cast<std::int64_t>(e.runners.size());
    g.SetCell(kRkName, row, e.bamei);
    g.SetCell(kRkHansyokuNum, row, e.hansyoku_num);
    g.SetCell(kRkRecord, row, PadLeft(IntToStr(e.chaku1), 3) + "-" + PadLeft(IntToStr(e.chaku2), 3) + "-" +
                                  PadLeft(IntToStr(e.chaku3), 3) + "-" + PadLeft(IntToStr(e.chaku_other), 4));
    g.SetCell(kRkRecordKey, row, ZeroPadded(e.chaku1, 3) + ZeroPadded(e.chaku2, 3) + ZeroPadded(e.chaku3, 3) +
                                     ZeroPadded(e.chaku_other, 4));
    g.SetCell(kRkRunners, row, IntToStr(runners));
    g.SetCell(kRkWinners, row, IntToStr(static_cast<std::int64_t>(e.winners.size())));
    g.SetCell(kRkStarts, row, IntToStr(e.starts));
    const std::int64_t counts[3] = {e.chaku1, e.chaku1 + e.chaku2, e.chaku1 + e.chaku2 + e.chaku3};
    for (int k = 0; k < 3; ++k) {
      g.SetCell(kRkWinRate + 2 * k, row, RateText(counts[k], total));
      g.SetCell(kRkWinRateNum + 2 * k, row,
                total < 1 ? std::string("0") : FloatText(static_cast<float>(counts[k]) / static_cast<float>(total)));
    }
    const std::int64_t prize = PrizeManYen(IntToStr(e.honsyokin_sum), IntToStr(e.fukasyokin_sum));
    g.SetCell(kRkPrize, row, IntToStr(prize));
    g.SetCell(kRkPrizePerRunner, row, PerText(prize, runners));
    g.SetCell(kRkPrizePerStart, row, PerText(prize, total));
  }
  stxtRecNum = IntToStr(static_cast<std::int64_t>(entries_.size()));
  progress.SetPosition(progress.Max());
  sort_col = kRkRecord;
  sort_asc = false;
  SortGridDescending(g, kRkRecord, false);
  return true;
}

void SireRanking::SortByColumn(int col) {
  if (col < 0 || col >= kRkColumnCount) return;
  if (col != sort_col) {
    sort_col = col;
    sort_asc = col == kRkName;
  } else {
    sort_asc = !sort_asc;
  }
  int key = col;
  bool numeric = false;
  switch (col) {
    case kRkRecord: key = kRkRecordKey; break;
    case kRkRunners: case kRkWinners: case kRkStarts: case kRkPrize: case kRkPrizePerRunner: case kRkPrizePerStart:
      numeric = true;
      break;
    case kRkWinRate: case kRkTop2Rate: case kRkTop3Rate: key = col + 1; numeric = true; break;
    default: break;
  }
  sort_asc ? SortGridAscending(stgShRcList, key, numeric) : SortGridDescending(stgShRcList, key, numeric);
}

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

void SireRanking::Clear() {
  stgShRcList.ClearCells();
  entries_.clear();
}

}  // namespace kelto
