#pragma once
// The newcomer statistics build (TfrmSmbDtMk, "新馬予想用補助データ作成"): for each year, how the jockeys,
// sires and dam sires did in that year's newcomer races (JyokenCD5 "701"), counted from the stored final
// results and written as three fixed-width files that the newcomer scoring reads the year after
// (figures/newcomer_scoring.h):
//   FileDir + "shbdat/" + Year + "sbks.txt"  by jockey:    1-8 short name, 9-13 KisyuCode, then 8 groups
//   FileDir + "shbdat/" + Year + "sbum.txt"  by sire:      1-36 name, then 8 groups
//   FileDir + "shbdat/" + Year + "sbbs.txt"  by dam sire:  1-36 name, then 8 groups
// CP932, one line per key in the order first met, each ended by CR LF, no header. The 8 groups of 9
// characters: turf all distances, dirt all distances, turf below 1500 m, 1500-1899 m, 1900 m and more, the
// same three dirt bands; a group is 1st, 2nd, 3rd places in 2 digits each and 4th-or-worse in 3 digits, a
// count too large for its field written as the field's largest value (99, 999).
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/progress.h"
#include "store/horse_master.h"

namespace kelto {

// The 32 counters of one key: 8 groups of (1st, 2nd, 3rd, 4th or worse).
using DebutCounterBlock = std::array<int, 32>;

struct TKShukei {
  std::string KisyuRyakusyo;
  std::string KisyuCode;
  DebutCounterBlock counts{};
};

struct TUShukei {
  std::string Name;
  DebutCounterBlock counts{};
};

// A table of keyed entries in the order the keys were first met; it grows as keys come.
template <typename Entry>
class ShukeiTable {
 public:
  Entry& At(const std::string& key, std::string Entry::*key_field) {
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (added) {
      entries_.emplace_back();
      entries_.back().*key_field = key;
    }
    return entries_[it->second];
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

struct NewcomerTables {
  ShukeiTable<TKShukei> jockeys;
  ShukeiTable<TUShukei> sires;
  ShukeiTable<TUShukei> dam_sires;
};

// Adds one runner line of a stored SE file to the tables when it counts: DataKubun "7", JyokenCD5 "701",
// TrackCD 10-29 (10-22 turf, 23-29 dirt), NyusenJyuni 1-95 or 99 (99 and 4 to 95 count as 4th or worse).
// The sire and dam sire come from the horse's UM line (through `horses`); a runner whose key for a table is empty is left out
// of that table. FileError when the UM file exists but cannot be read.
void CountNewcomerRunner(std::string_view se_line, NewcomerTables& tables, UmLineIndex& horses);

// The three files' contents from the tables.
std::string JockeyStatsText(const NewcomerTables& tables);
std::string SireStatsText(const ShukeiTable<TUShukei>& table);

// Builds and writes the three files of one year from every SE file under DataDir + "SE/" + Year + "/"
// (the shared local and overseas day files left out, told by the file's own name). `files` gets the file
// count as its maximum and each file's index (from 0) as its position, and is pumped before each file and
// each line; its cancel flag ends the year before anything is written. `show_path` gets each file read.
// True when the year was written, false when cancelled. A missing year folder writes three empty files.
// FileError when a file cannot be read or written.
bool BuildNewcomerAuxData(std::string_view year, Progress& files,
                          const std::function<void(const std::string&)>& show_path = {});

// The years offered: the numeric names of the folders under DataDir + "RA/", in listing order.
std::vector<std::string> NewcomerStatsYears();

// The run over the years From to To (TfrmSmbDtMk.Button1Click without its widgets): `years` gets To - From
// + 1 as its maximum and each year's index as its position; stops at the cancel flag of `files` (the dialog
// binds both bars to its own flag). True when every year was written (a From later than To builds nothing
// and is complete). FileError as BuildNewcomerAuxData.
bool RunNewcomerStatsBuild(int from_year, int to_year, Progress& years, Progress& files,
                           const std::function<void(const std::string&)>& show_path = {});

}  // namespace kelto
