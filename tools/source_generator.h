#pragma once
// The synthetic data source: writes a complete, deterministic (seeded) source folder for LocalJVLink
// (platform/jvlink/local_jvlink.h describes the folder) from a simulated racing world (source_world.h).
//
// What goes where (data id / file kinds):
//   DIFN  UM KS CH BR BN RC   masters, the state after the last race day (RC: course and G1 race records)
//   BLDN  HN SK               breeding horses of every pedigree written, produce of every racehorse
//   HOYU  HY                  origins of the racehorses' names
//   RACE  RA SE HR O1-O6 WF   results of every race day (one file per kind and day, published the next
//                             morning), the coming day's entries (published the Friday before) and WIN5;
//                             local (DataKubun "A") and overseas ("B") races among them; one file of a kind
//                             the download does not store (JG) now and then
//   TOKU  TK                  special registrations, about two weeks before the race
//   SNPN  CK                  runner counts at race time, for the last weeks of the data
//   SLOP  HC                  hill training of the horses before each race day
//   DIFF BLOD SNAP            a few records in the previous layouts (UM BR / HN SK / CK) for the conversion;
//                             with every_horse_in_previous_layouts every racehorse's UM and SK, with their
//                             breeders and breeding horses (a whole previous-layout store, tools/setup_load.h)
//   realtime/                 the coming day: 0B30 0B35 0B36 odds, 0B11 weights, 0B14 changes (WE AV JC TC
//                             CC), 0B51 WIN5, 0B12 results of its first races (RA SE HR with DataKubun 3
//                             to 7) with one race called off (9)
//   video/ course/            video lists, course pictures with their explanations
// Every file's time stamp follows the day it belongs to, so the manifests are ordered in time; none is later
// than the start of the anchor day, so the data control serves the whole source from the day it is made.
//
// The folder is built beside the target under a temporary name and renamed when complete, so a half-made
// source is never taken for a whole one.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kelto {

enum class SourceSize {
  kSmall,  // the last weekend and a half before the coming day: for tests
  kDemo,   // two seasons: for the run command
  kLarge,  // ten seasons: for benchmarks
};

// "small", "demo", "large".
bool ParseSourceSize(std::string_view text, SourceSize& size);

// The anchor that tests, golden files and benchmarks pass, so their sources never change with the clock: its
// coming race day is 2024-12-22 (the demo size's results run from 2023-01-07 to 2024-12-21).
inline constexpr std::string_view kFixedSourceAnchor = "20241222";

struct SourceOptions {
  SourceSize size = SourceSize::kDemo;
  std::uint64_t seed = 1;
  // The day the source is dated from (yyyymmdd); make_demo_source passes the day it runs. The coming race
  // day (ComingRaceDate) gets the entries and real-time files; the results end with the race days before
  // it; the demo size starts on 1 January of the year before the coming day's, the large size of the ninth
  // year before it, the small size eight days before the coming day.
  std::string anchor = std::string(kFixedSourceAnchor);
  // DIFF and BLOD hold every racehorse of the source in the previous layouts, not five.
  bool every_horse_in_previous_layouts = false;
};

// The coming race day of an anchor (both yyyymmdd): the first Saturday or Sunday on or after it outside the
// New Year break (29 December to 4 January). Empty when the anchor is no valid date of the years 1950 to
// 9989.
std::string ComingRaceDate(std::string_view anchor);

struct SourceSummary {
  std::string first_race_day, last_result_day, coming_race_day;  // yyyymmdd
  int race_days = 0;  // days with results
  int races = 0;      // races with results (JRA, local and overseas)
  int runners = 0;    // runner records with results
  int horses = 0;     // racehorses with a master record
  std::map<std::string, long long> records;  // by kind; the previous layouts as "UMOld" ...
  int files = 0;
  long long bytes = 0;
};

// Writes the source folder `folder`, which must not exist yet or be empty. std::runtime_error when it holds
// anything, when ComingRaceDate refuses the anchor; FileError when a file cannot be written (the partial
// folder is removed).
SourceSummary GenerateSource(const std::string& folder, const SourceOptions& options);

}  // namespace kelto
