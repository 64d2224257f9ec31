/*
 * Counts finishing places in newcomer races by jockey, sire and dam sire and writes one text file
 * for each of the three. RunNewcomerStatsBuild walks the years, and BuildNewcomerAuxData feeds
 * each stored runner line of a year to CountNewcomerRunner, which fills the tables. The text
 * functions then turn the tables into fixed-width rows. Tables and horse index start afresh each
 * year, and nothing is written until all lines of the year are counted, so a cancelled year leaves
 * its files untouched.
 */
#include "acquire/newcomer_stats_build.h"

#include <algorithm>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// Group numbers inside a counter block.
constexpr int kTurfAll = 0, kDirtAll = 1, kTurfBands = 2, kDirtBands = 5;

// Each runner is counted twice, once over all distances and once in its distance band. Turf, band
// 1, first place adds to counters 0 and (2 + 1) * 4 + 0 = 12; dirt, band 2, place 3 adds to 7 and
// 31, the last one.
void AddPlace(DebutCounterBlock& block, bool turf, int band, int place) {
  block[static_cast<std::size_t>((turf ? kTurfAll : kDirtAll) * 4 + place)] += 1;
  block[static_cast<std::size_t>(((turf ? kTurfBands : kDirtBands) + band) * 4 + place)] += 1;
}

// `n` in exactly `width` digits with leading zeros, clamped to the largest value the width holds.
std::string CountField(int n, int width) {
  // For width 2 the limit becomes 100, so 120 is written as "99" and 7 as "07".
  int largest = 1;
  for (int i = 0; i < width; ++i) largest *= 10;
  const std::string digits = IntToStr(std::clamp(n, 0, largest - 1));
  return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

std::string GroupsText(const DebutCounterBlock& block) {
  std::string out;
  // 8 groups of 2 + 2 + 2 + 3 digits make 72 characters.
  out.reserve(72);
  for (int g = 0; g < 8; ++g)
    for (int p = 0; p < 4; ++p) out += CountField(block[static_cast<std::size_t>(g * 4 + p)], p < 3 ? 2 : 3);
  return out;
}

// A text in exactly `width` bytes: cut on a character boundary, then padded with blanks.
std::string FixedText(std::string_view s, int width) {
  return PadRight(CutToWidth(TrimSpaces(s), static_cast<std::size_t>(width)), width);
}

std::string StatsFolder() { return FileDir + "shbdat/"; }

}  // namespace

void CountNewcomerRunner(std::string_view se_line, NewcomerTables& tables, UmLineIndex& horses) {
  if (GetSEField(se_line, "DataKubun") != "7" || GetSEField(se_line, "JyokenCD5") != "701") return;
  const int track = StrToIntDef(GetSEField(se_line, "TrackCD"), 0);
  if (track < 10 || track > 29) return;
  const int arrival = StrToIntDef(GetSEField(se_line, "NyusenJyuni"), 0);
  // A missing or non-numeric arrival reads as 0 and drops the runner here.
  if (!((arrival >= 1 && arrival <= 95) || arrival == 99)) return;

  const bool turf = track <= 22;
  const int kyori = StrToIntDef(GetSEField(se_line, "Kyori"), 0);
  // 1499 falls in band 0, 1500 in band 1 and 1900 in band 2; a distance that is no number reads as
  // 0 and lands in band 0.
  const int band = kyori <= 1499 ? 0 : kyori <= 1899 ? 1 : 2;
  const int place = arrival <= 3 ? arrival - 1 : 3;

  const std::string jockey = TrimSpaces(GetSEField(se_line, "KisyuCode"));
  if (!jockey.empty()) {
    // The reference points into the table's vector, and a new key may move the entries, so it must
    // not be kept past the next At on this table.
    TKShukei& j = tables.jockeys.At(jockey, &TKShukei::KisyuCode);
    // Overwritten at each runner, so the row carries the short name from the last line counted.
    j.KisyuRyakusyo = TrimSpaces(GetSEField(se_line, "KisyuRyakusyo"));
    AddPlace(j.counts, turf, band, place);
  }
  const std::string_view um = horses.Find(TrimSpaces(GetSEField(se_line, "KettoNum")));
  const std::string sire = TrimSpaces(GetUMField(um, "Ketto3InfoBamei1"));
  const std::string dam_sire = TrimSpaces(GetUMField(um, "Ketto3InfoBamei5"));
  if (!sire.empty()) AddPlace(tables.sires.At(sire, &TUShukei::Name).counts, turf, band, place);
  if (!dam_sire.empty()) AddPlace(tables.dam_sires.At(dam_sire, &TUShukei::Name).counts, turf, band, place);
}

std::string JockeyStatsText(const NewcomerTables& tables) {
  std::string out;
  for (const TKShukei& j : tables.jockeys.entries())
    out += FixedText(j.KisyuRyakusyo, 8) + FixedText(j.KisyuCode, 5) + GroupsText(j.counts) + "\r\n";
  return out;
}

std::string SireStatsText(const ShukeiTable<TUShukei>& table) {
  std::string out;
  for (const TUShukei& s : table.entries()) out += FixedText(s.Name, 36) + GroupsText(s.counts) + "\r\n";
  return out;
}

bool BuildNewcomerAuxData(std::string_view year, Progress& files, const std::function<void(const std::string&)>& show_path) {
  const ScopedReadCache read_cache;
  UmLineIndex horses;
  NewcomerTables tables;
  files.SetMax(0);
  files.SetPosition(0);
  if (show_path) show_path("");
  CreateDirectories(StatsFolder());

  std::vector<std::string> list;
  // A year that fails the digit check leaves the list empty; no folder is searched and the three
  // files are still written, empty.
  if (IsDigitsPiece(year, 4)) ListKindFiles(DataDir + "SE/" + std::string(year) + "/", "SE", list, "*.*", true);
  files.SetMax(static_cast<int>(list.size()));
  for (std::size_t i = 0; i < list.size() && !files.Cancelled(); ++i) {
    files.Pump();
    files.SetPosition(static_cast<int>(i));
    const std::string& path = list[i];
    if (IsSharedDayFile(path)) continue;
    if (show_path) show_path(path);
    const auto content = ReadFileShared(path);
    if (!content) continue;
    for (std::string_view line : SplitStoredLines(*content, kSeLineLength)) {
      files.Pump();
      // This leaves only the line loop; the file loop then stops on its own condition, and the
      // check after it keeps the partial counts from being written.
      if (files.Cancelled()) break;
      CountNewcomerRunner(line, tables, horses);
    }
  }
  if (files.Cancelled()) return false;

  // The files are replaced one after the other, so an error at the second leaves the first already
  // new.
  const std::string base = StatsFolder() + std::string(year);
  WriteFileAtomic(base + "sbks.txt", JockeyStatsText(tables));
  WriteFileAtomic(base + "sbum.txt", SireStatsText(tables.sires));
  WriteFileAtomic(base + "sbbs.txt", SireStatsText(tables.dam_sires));
  return true;
}

std::vector<std::string> NewcomerStatsYears() {
  std::vector<std::string> years;
  for (const DirEntry& e : ListDirectory(DataDir + "RA/")) {
    // Both tests are needed: the digit test turns away signed names such as "-5", and the
    // conversion turns away digit strings too large for an int.
    int n = 0;
    if (e.is_directory && !e.name.empty() && TryStrToInt(e.name, n) &&
        std::all_of(e.name.begin(), e.name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      years.push_back(e.name);
  }
  return years;
}

bool RunNewcomerStatsBuild(int from_year, int to_year, Progress& years, Progress& files,
                           const std::function<void(const std::string&)>& show_path) {
  // From 2019 to 2021 the maximum is 3 and the positions run 0, 1, 2.
  years.SetMax(to_year - from_year + 1);
  years.SetPosition(0);
  for (int y = from_year; y <= to_year && !files.Cancelled(); ++y) {
    years.SetPosition(y - from_year);
    years.Pump();
    // False means cancelled; the years finished before it keep their new files.
    if (!BuildNewcomerAuxData(IntToStr(y), files, show_path)) return false;
  }
  return !files.Cancelled();
}

}  // namespace kelto
