#include "figures/track_variant.h"

#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "figures/class_points.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "platform/fs/files.h"
#include "platform/fs/folder_swap.h"
#include "platform/fs/write_batch.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

int TrackBuildProgress = 0;
bool TrackBuildAbort = false;
int TrackBuildFileIndex = 0;
std::string TrackBuildFileName;
std::function<void()> TrackBuildPump;

void ResetTrackBuildState() {
  TrackBuildProgress = 0;
  TrackBuildAbort = false;
  TrackBuildFileIndex = 0;
  TrackBuildFileName.clear();
  TrackBuildPump = nullptr;
}

namespace {

constexpr std::string_view kNoVariants = "********";
constexpr int kRaceLineLength = 1270;  // stored RA line, CR LF included
constexpr int kCellsPerKind = 12;      // races per day and course that a BB line holds
constexpr int kKeyLength = 10;         // Year + MonthDay + JyoCD

// The value text of a BB cell: what TrackVariantValueText gives when it fits three characters, else "***"
// (a four-character value would shift every later cell of the 108-byte line).
std::string CellValueText(int value) {
  if (value < -99 || value > 999) return "***";
  return TrackVariantValueText(value);
}

void Pump() {
  if (TrackBuildPump) TrackBuildPump();
}

// A file's content in one read; "" when the path is "" or the file is missing.
std::string ReadContent(const std::string& path) {
  if (path.empty()) return std::string();
  std::optional<std::string> content = ReadFileIfExists(path);
  return content ? std::move(*content) : std::string();
}

void LoadDistanceMultiplierSetting() { UseDistanceMultiplier = ReadSettingString("COMP_IDX", "distidx") != "0"; }

// The race-details files of the JRA courses, in listing order, with their index among all listed files.
struct ListedFile {
  int index;
  std::string path;
};
std::vector<ListedFile> JraRaceDetailFiles() {
  std::vector<std::string> all;
  // Without a data folder the path would name a folder relative to the working folder.
  if (DataDir.empty()) return {};
  ListKindFiles(DataDir + "RA", "RA", all, "*.*");
  std::vector<ListedFile> files;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (FileNameOf(all[i]).ends_with("0.dat")) files.push_back({static_cast<int>(i), all[i]});
  return files;
}

// Computes and stores the variant of one final RA line into the track-variant folder `bb_folder`.
void WriteTrackVariantUnder(const std::string& bb_folder, std::string_view year, std::string_view month_day,
                            std::string_view jyo_cd, std::string_view race_num, std::string_view variant);

void RebuildFromRaceLine(std::string_view line, const std::string& bb_folder) {
  const std::string year = GetRAField(line, "Year");
  const std::string month_day = GetRAField(line, "MonthDay");
  const std::string jyo_cd = GetRAField(line, "JyoCD");
  const std::string race_num = GetRAField(line, "RaceNum");
  const std::string course_key =
      CourseKeyText(TrimSpaces(GetRAField(line, "TrackCD")), TrimSpaces(GetRAField(line, "Kyori")));
  WriteTrackVariantUnder(bb_folder, year, month_day, jyo_cd, race_num,
                         CalcTrackVariant(year, month_day, jyo_cd, race_num, course_key));
}

bool IsFinalResult(std::string_view race_line) { return GetRAField(race_line, "DataKubun") == "7"; }

// The two cells of race `r` (1-12) of a BB line (or a local table line laid out like one) as ReadTrackVariant
// gives them.
std::string VariantCells(std::string_view line, int r) {
  std::string_view time_value = TrimSpacesView(CopyView(line, 4 * r + 7, 3));
  std::string_view weighted_value = TrimSpacesView(CopyView(line, 4 * r + 55, 3));
  if (time_value.empty()) time_value = "****";
  if (weighted_value.empty()) weighted_value = "****";
  std::string variants;
  AppendPadRight(variants, time_value, 4);
  AppendPadRight(variants, weighted_value, 4);
  return variants;
}

}  // namespace

std::string TrackVariantValueText(int value) {
  if (value <= -150) return "***";
  if (value < 100) {
    std::string text(1, value < 0 ? '-' : '+');
    text += ZeroPadded(value < 0 ? -value : value, 2);
    return text;
  }
  return IntToStr(value);
}

// ---- computing ------------------------------------------------------------------------------------------

std::string AverageTop3Times(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num, std::string_view /*course_key*/) {
  // Read for every race a rebuild computes: the fields are looked up once and read in place, and the scan
  // stops once the race's lines are read.
  struct Fields {
    const FieldSpec *jyo_cd, *race_num, *arrival, *time, *last_three_f;
  };
  static const Fields f{SeLayout().Find("JyoCD"), SeLayout().Find("RaceNum"), SeLayout().Find("NyusenJyuni"),
                        SeLayout().Find("Time"), SeLayout().Find("HaronTimeL3")};
  const auto field = [](std::string_view line, const FieldSpec* spec) {
    return spec ? FieldView(line, *spec) : std::string_view();
  };
  const std::string race = std::string(jyo_cd) + std::string(race_num);
  // JyoCD and RaceNum one after the other spell the race.
  const auto of_race = [&](std::string_view line) {
    const std::string_view course = field(line, f.jyo_cd);
    const std::string_view number = field(line, f.race_num);
    return race.size() == course.size() + number.size() && race.compare(0, course.size(), course) == 0 &&
           race.compare(course.size(), number.size(), number) == 0;
  };

  // The race's lines are stored together; lines of the race after another race's lines are not its own. Of
  // its first 28 lines, those placed 1st to 3rd on arrival count, until three with a winner or nine in all.
  int kept = 0;
  int count = 0;
  bool winner = false;
  long long sum_time = 0;
  float sum_weighted = 0.0f;
  const std::string path = SeFilePath(year, month_day, jyo_cd);
  if (!path.empty())
    ScanFixedLines(path, kSeLineLength, [&](std::string_view line) {
      if (!of_race(line)) return kept > 0;
      if (kept >= 28) return false;
      ++kept;
      const int arrival = StrToIntDef(TrimSpacesView(field(line, f.arrival)), 0);
      if (arrival < 1 || arrival > 3) return false;
      if (arrival == 1) winner = true;
      const int t = TimeToTenths(TrimSpacesView(field(line, f.time)));
      const int l = StrToIntDef(TrimSpacesView(field(line, f.last_three_f)), 0);
      const float w = static_cast<float>(static_cast<long double>(t - l) / 2 + l);
      sum_time += t;
      sum_weighted = static_cast<float>(sum_weighted + w);
      ++count;
      return (winner && count >= 3) || count >= 9;
    });
  if (!winner || count < 3) return std::string(kNoVariants);

  const int average_time = RoundOff(static_cast<float>(static_cast<long double>(sum_time) / count));
  const int average_weighted = RoundOff(static_cast<float>(static_cast<long double>(sum_weighted) / count));
  return PadRight(IntToStr(average_time), 4) + PadRight(IntToStr(average_weighted), 4);
}

std::string CalcTrackVariant(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num, std::string_view course_key) {
  const std::string race = FindRARecord(year, month_day, jyo_cd, race_num);
  const auto field = [&](std::string_view name) { return race.empty() ? std::string() : TrimSpaces(GetRAField(race, name)); };
  const std::string track_cd = field("TrackCD");
  const std::string syubetu_cd = field("SyubetuCD");
  const std::string jyoken_cd5 = field("JyokenCD5");
  const std::string grade_cd = field("GradeCD");
  const std::string kigo_cd = field("KigoCD");
  const std::string ryakusyo6 = field("Ryakusyo6");

  const std::string surface_char = Copy(course_key, 1, 2);
  const char* surface = surface_char == "芝"_sjv ? "T" : surface_char == "ダ"_sjv ? "D" : "*";

  const std::string averages = AverageTop3Times(year, month_day, jyo_cd, race_num, course_key);
  const int a1 = StrToIntDef(TrimSpaces(Copy(averages, 1, 4)), 0);
  const int a2 = StrToIntDef(TrimSpaces(Copy(averages, 5, 4)), 0);

  const std::string standard_time = LookupVariantStandardTime(course_key, jyo_cd);
  const int s1 = standard_time == "-150" ? 0 : TimeToTenths(standard_time);
  const int s2 = StrToIntDef(LookupVariantStandardWeighted(course_key, jyo_cd), -150);

  const int cp = ClassPointsJRA(month_day, jyo_cd, track_cd, syubetu_cd, jyoken_cd5, grade_cd, kigo_cd, ryakusyo6);
  const float m = UseDistanceMultiplier ? DistanceMultiplier(course_key) : 1.0f;

  // The sum is rounded to a 32-bit float before RoundOff: a tie such as 20 x 1.025f + 90 becomes 110.5
  // and rounds up, where the extended-precision value (110.4999995) would round down.
  const auto variant = [&](int average, int standard) {
    if (standard <= 0 || average <= 0) return std::string("***");
    const float sum = static_cast<float>(static_cast<long double>(average - standard) * m + cp);
    return TrackVariantValueText(RoundOff(sum));
  };
  return PadRight(variant(a1, s1), 4) + PadRight(variant(a2, s2), 4) + surface;
}

// ---- reading and writing --------------------------------------------------------------------------------

std::string ReadTrackVariant(std::string_view year_month_day, std::string_view jyo_cd, std::string_view race_num,
                             std::string_view /*course_key*/) {
  const int r = StrToIntDef(race_num, 0);
  // Other race numbers would read bytes of other cells (or of the next line).
  if (r < 1 || r > kCellsPerKind) return std::string(kNoVariants);
  if (year_month_day.size() + jyo_cd.size() != kKeyLength) return std::string(kNoVariants);
  std::string key;
  key.reserve(kKeyLength);
  key.append(year_month_day).append(jyo_cd);

  const int course = StrToIntDef(jyo_cd, 0);
  const bool jra = course >= 1 && course <= 10;
  const std::string path =
      jra ? BbFilePath(CopyView(year_month_day, 1, 4), CopyView(year_month_day, 5, 4)) : TrackVariantCsvPath;
  if (path.empty()) return std::string(kNoVariants);
  if (jra) {
    // Read for every past run of every runner: a course's month file is looked up by the day and course.
    // The visitor holds one reference, so it needs no allocation of its own.
    struct Found {
      std::string_view key;
      int r;
      std::string variants;
    } found{key, r, std::string(kNoVariants)};
    const auto visit = [&found](std::string_view line) {
      if (line.substr(0, kKeyLength) != found.key) return false;
      found.variants = VariantCells(line, found.r);
      return true;
    };
    ScanFixedLines(path, kBbLineLength, visit, LineFilter{0, key});
    return std::move(found.variants);
  }
  // The local table is one file of text lines for every local race day whose lines need not be exactly 108
  // bytes, read for every past run at a local track: shared, not copied, and the key is searched for; only
  // a hit at the start of a line counts.
  const std::shared_ptr<const FileContent> content = ReadFileShared(path, kMaxTrackVariantTableBytes);
  if (!content) return std::string(kNoVariants);
  const std::string_view text(*content);
  for (std::size_t from = 0; from < text.size();) {
    const void* hit = memmem(text.data() + from, text.size() - from, key.data(), key.size());
    if (!hit) break;
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (at == 0 || text[at - 1] == '\n') {
      std::string_view line = text.substr(at, text.find('\n', at) - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      return VariantCells(line, r);
    }
    from = at + 1;
  }
  return std::string(kNoVariants);
}

void WriteTrackVariant(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                       std::string_view race_num, std::string_view variant) {
  WriteTrackVariantUnder(DataDir + "BB/", year, month_day, jyo_cd, race_num, variant);
}

namespace {

void WriteTrackVariantUnder(const std::string& bb_folder, std::string_view year, std::string_view month_day,
                            std::string_view jyo_cd, std::string_view race_num, std::string_view variant) {
  const int r = StrToIntDef(race_num, -1);
  if (r < 1) return;

  const std::string path = BbFilePathUnder(bb_folder, year, month_day);
  if (path.empty() || !IsAlnumPiece(jyo_cd, 2)) {
    ++SkippedKeyRecords;
    return;
  }

  const std::string time_value = CellValueText(StrToIntDef(TrimSpaces(Copy(variant, 1, 4)), -150));
  const std::string weighted_value = CellValueText(StrToIntDef(TrimSpaces(Copy(variant, 5, 4)), -150));
  std::string surface = TrimSpaces(Copy(variant, 9, 1));
  // One printable ASCII byte, so a stray lead byte cannot break the CP932 text of the line.
  if (surface.size() != 1 || surface[0] < 0x21 || surface[0] > 0x7E) surface.assign(1, surface.empty() ? ' ' : '*');

  std::string line = std::string(year) + std::string(month_day) + std::string(jyo_cd);
  for (int cell = 1; cell <= 2 * kCellsPerKind; ++cell) line += "****";
  line += "\r\n";
  const bool race_has_cells = r <= kCellsPerKind;
  const auto cell_offset = [](int cell) { return static_cast<std::size_t>(kKeyLength + 4 * (cell - 1)); };
  if (race_has_cells) {
    line.replace(cell_offset(r), 4, PadRight(time_value, 3) + surface);
    line.replace(cell_offset(kCellsPerKind + r), 4, PadRight(weighted_value, 3) + surface);
  }
  if (line.size() != static_cast<std::size_t>(kBbLineLength))
    throw std::logic_error("WriteTrackVariant: a BB line of " + std::to_string(line.size()) + " bytes for " + path);

  // The other races' cells of an existing line stay as they are.
  const MergeHook keep_other_cells = [&](std::string& new_line, const std::string_view* block) {
    if (!block) return;
    for (int cell = 1; cell <= 2 * kCellsPerKind; ++cell) {
      if (race_has_cells && (cell == r || cell == kCellsPerKind + r)) continue;
      new_line.replace(cell_offset(cell), 4, block->substr(cell_offset(cell), 4));
    }
  };
  UpsertStoredLine(path, line, {{1, kKeyLength}}, keep_other_cells);
}

// Every final JRA race's variant into `bb_folder` (the build of ReplaceAllTrackVariants).
void RebuildAllUnder(const std::string& bb_folder) {
  // Each race rereads its day's runners, race lines and variant file; the writes go through the file door.
  const ScopedReadCache read_cache;
  TrackBuildProgress = 0;
  TrackBuildAbort = false;
  LoadDistanceMultiplierSetting();
  for (const ListedFile& file : JraRaceDetailFiles()) {
    const std::string races = ReadContent(file.path);
    for (std::string_view line : SplitStoredLines(races, kRaceLineLength)) {
      if (!IsFinalResult(line)) continue;
      RebuildFromRaceLine(line, bb_folder);
      Pump();
      ++TrackBuildProgress;
      if (TrackBuildAbort) return;
    }
  }
}

// The track variants as a set of files swapped in whole (platform/fs/folder_swap.h). The pending file says
// only that a swap is under way: the set has no marker.
constexpr std::string_view kPendingLine = "BB\r\n";
FolderSet TrackVariantSet() {
  FolderSet set;
  set.live = DataDir + "BB";
  set.staging = DataDir + "BB_new";
  set.old = DataDir + "BB_old";
  set.pending = DataDir + "BB_new.swap";
  set.own_file = [](std::string_view name) { return IsKindFileName(name, "BB"); };
  set.line_is_valid = [](std::string_view line) { return line == kPendingLine; };
  return set;
}

}  // namespace

// ---- rebuilds -------------------------------------------------------------------------------------------

void RecoverTrackVariantSwap() {
  if (DataDir.empty()) return;
  // Nothing of a damaged pending file is lost: the set has no time to keep.
  RecoverFolderSwap(TrackVariantSet());
}

bool ReplaceAllTrackVariants() {
  if (DataDir.empty()) return false;
  RecoverTrackVariantSwap();
  const FolderSet set = TrackVariantSet();
  CreateDirectories(set.staging + "/");
  try {
    // The variant lines are gathered and written file by file, all of them before the swap.
    ScopedWriteBatch batch;
    RebuildAllUnder(set.staging + "/");
    batch.Flush();
  } catch (...) {
    try {
      RemoveTree(set.staging);
    } catch (const FileError&) {
    }  // the next start removes it
    throw;
  }
  if (TrackBuildAbort) {
    RemoveTree(set.staging);
    return false;
  }
  SwapInFolderSet(set, std::string(kPendingLine));
  return true;
}

void RebuildTrackVariantsForPeriod(std::string_view from_date, std::string_view to_date) {
  const int from = StrToIntDef(from_date, 0);
  const int to = StrToIntDef(to_date, 0);
  const ScopedReadCache read_cache;
  TrackBuildProgress = 0;
  TrackBuildAbort = false;
  LoadDistanceMultiplierSetting();
  for (const ListedFile& file : JraRaceDetailFiles()) {
    TrackBuildFileIndex = file.index;
    TrackBuildFileName = file.path;
    Pump();
    if (TrackBuildAbort) return;
    const std::string races = ReadContent(file.path);
    for (std::string_view line : SplitStoredLines(races, kRaceLineLength)) {
      if (!IsFinalResult(line)) continue;
      const int date = StrToIntDef(GetRAField(line, "Year") + GetRAField(line, "MonthDay"), 0);
      if (date >= from && date <= to) {
        RebuildFromRaceLine(line, DataDir + "BB/");
        ++TrackBuildProgress;
      }
      Pump();
      if (TrackBuildAbort) return;
    }
  }
}

void RebuildTrackVariantForRace(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                std::string_view race_num) {
  const int course = StrToIntDef(jyo_cd, 0);
  if (course < 1 || course > 10) return;
  LoadDistanceMultiplierSetting();
  const std::string path = RaFilePath(year, month_day, jyo_cd);
  if (!FileNameOf(path).ends_with("0.dat")) return;
  const std::string race = std::string(year) + std::string(month_day) + std::string(jyo_cd) + std::string(race_num);
  const std::string races = ReadContent(path);
  for (std::string_view line : SplitStoredLines(races, kRaceLineLength)) {
    if (!IsFinalResult(line)) continue;
    if (GetRAField(line, "Year") + GetRAField(line, "MonthDay") + GetRAField(line, "JyoCD") +
            GetRAField(line, "RaceNum") != race)
      continue;
    RebuildFromRaceLine(line, DataDir + "BB/");
    Pump();
    return;
  }
}

}  // namespace kelto
