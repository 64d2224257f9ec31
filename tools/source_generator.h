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
//   DIFF BLOD SNAP            a few records in the previous layouts (UM BR / HN SK / CK) for the conversion
//   realtime/                 the coming day: 0B30 0B35 0B36 odds, 0B11 weights, 0B14 changes (WE AV JC TC
//                             CC), 0B51 WIN5; no results
//   video/ course/            video lists, course pictures with their explanations
// Every file's time stamp follows the day it belongs to, so the manifests are ordered in time.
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

struct SourceOptions {
  SourceSize size = SourceSize::kDemo;
  std::uint64_t seed = 1;
  // The race day whose entries and real-time files are made (yyyymmdd, a Saturday or Sunday); the results
  // end the day before it.
  std::string coming_day = "20241222";
};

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
// anything, when the coming day is no Saturday or Sunday; FileError when a file cannot be written (the
// partial folder is removed).
SourceSummary GenerateSource(const std::string& folder, const SourceOptions& options);

}  // namespace kelto
