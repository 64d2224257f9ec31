#pragma once
// The run store: what the past-run analysis keeps within a read cache scope (platform/fs/files.h) so that a
// horse's past run is analysed once, however many of its later races the scope predicts. It holds the
// horses' race indexes and past runs, the facts of their races, and the day files and race index files that
// were looked into often enough to be read whole and placed by key.
//
// Kept while the store has not changed through the file door and the settings the derived values depend on
// are the same, and within a budget: past it, the horses read least recently are dropped (with every
// race's facts and file's places, which the next walks find again). Nothing it keeps changes a result.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "figures/day_file_lines.h"
#include "figures/past_run.h"
#include "figures/past_run_arena.h"
#include "figures/past_run_keys.h"
#include "platform/base/number_table.h"
#include "platform/fs/files.h"
#include "store/horse_race_index.h"

namespace kelto::pastrun {

// A horse's race index and its entries' past runs (made when a walk first reaches them).
struct HorseRuns {
  std::string index;
  // Per index entry: its date as DateNumber reads it, and its past run once a walk reached it (in the
  // arena of the store or walk that made it).
  struct Entry {
    int date = 0;
    PastRun* run = nullptr;
  };
  std::vector<Entry> entries;
  std::size_t bytes = 0;   // what it holds, roughly
  std::uint64_t used = 0;  // when a walk last read it
};

// The settings the derived values depend on besides the store files.
struct DerivedSettings {
  bool compute_track_variant = false, class_figure_central = false, class_figure_local = false;
  bool use_distance_multiplier = false, standard_tables = false;
  float weight_per_kg = 0.0f;
  std::string track_variant_csv_path, data_dir, file_dir;

  static DerivedSettings Now();
  // Whether they are still those of Now(), without a copy of the texts.
  bool StillHeld() const;
};

class PastRunStore final : public ScopedDerivedCache {
 public:
  // A day file of the scope: how often past runs' lines were looked for in it, and once it was read whole,
  // where its horses' lines lie.
  struct DayFile {
    int asked = 0;
    bool placed = false;
    DayFileLines lines;
    // The file's content as the read cache last handed it out. While anything holds it (the cache, until
    // it makes room), it is what a read of the file gives: the store is emptied on any change through the
    // door, and the cache hands out a content it keeps unchanged.
    std::weak_ptr<const FileContent> content;
    // Whether `lines` were placed in `content` itself; else in an earlier content of the same size (the
    // file read again after the cache made room), whose places are checked on use.
    bool placed_in_content = false;
    std::string path;  // made on the first look that needs it
    // Where `content` and its bytes lay when it was placed: addresses to ask the memory for ahead of a look
    // (PrefetchWalks), never read through (the content may be gone since).
    std::uintptr_t content_at = 0, bytes_at = 0;
  };

  // A race index file of the scope: how often horses' lists were asked of it, and once it was read whole,
  // the lists of all its horses.
  struct IndexFile {
    int asked = 0;
    std::unique_ptr<RaceIndexFileLists> lists;
  };

  static constexpr std::size_t kBudget = std::size_t{48} << 20;
  static std::size_t& BudgetNow() {
    static std::size_t budget = kBudget;
    return budget;
  }
  // Filtered scans of a day file before it is read whole and its lines placed by key.
  static constexpr int kScansBeforeWholeRead = 3;
  // Scans of a race index file before it is read whole and the lists of all its horses kept. An index file
  // holds a few hundred horses (some 300 KB): a scan of it reads one line where its lines were noted, so
  // the whole read pays only once a piece of work (a season) asks it for many horses; a card asks each of
  // its files for a horse or two.
  static constexpr int kIndexScansBeforeWholeRead = 8;

  // The store of the calling thread's scope, emptied when the store or the settings changed since it was
  // filled; nullptr outside a scope.
  static PastRunStore* OfScope();

  // The horse's entry, its index read on first use.
  // A horse number of ten digits (the usual one) is looked up by its number in a table probed in place.
  HorseRuns& Horse(const std::string& ketto_num);

  // The horse of a ten-digit number, when a walk added it; nullptr otherwise. Adds nothing.
  HorseRuns* FindHorse(std::uint64_t number) { return horses_by_number_.Find(number); }
  void PrefetchHorse(std::uint64_t number) const { horses_by_number_.Prefetch(number); }
  // The day file of `day_key` (DayKey), when a look added it; nullptr otherwise. Adds nothing.
  DayFile* FindDayFile(std::uint64_t day_key) { return day_files_.Find(day_key); }
  void PrefetchDayFile(std::uint64_t day_key) const { day_files_.Prefetch(day_key); }
  void PrefetchRace(std::uint64_t number) const { races_by_number_.Prefetch(number); }

  // The facts of the race whose key (below) is the number `number` (RaceNumberKey).
  RaceFacts& RaceOfNumber(std::uint64_t number) {
    bool added = false;
    const std::size_t room = races_by_number_.Bytes();
    RaceFacts& facts = races_by_number_.Get(number, added);
    bytes_ += races_by_number_.Bytes() - room;
    return facts;
  }

  // The facts of the race of `key` (Year + MonthDay + JyoCD + RaceNum, and the course key when the
  // variants are computed).
  RaceFacts& Race(const std::string& key);

  // The day file of `day_key` (DayKey of its day and course group), added on the first look into it.
  DayFile& DayFileOf(std::uint64_t day_key) {
    bool added = false;
    const std::size_t room = day_files_.Bytes();
    DayFile& day = day_files_.Get(day_key, added);
    bytes_ += day_files_.Bytes() - room;
    return day;
  }
  void PathMade(DayFile& day, std::string path) {
    bytes_ += path.size();
    day.path = std::move(path);
  }
  // Counts a look for past runs' lines in `day`: true once they were looked for there often enough in this
  // scope to read it whole and place its horses' lines by key (a season looks into each day file many
  // times); false before. The first looks are filtered scans, which read only the lines that can match: a
  // card looks into most of its day files once or twice, and reading each whole would cost it more than
  // the scans.
  bool AskedOften(DayFile& day) { return day.placed || ++day.asked > kScansBeforeWholeRead; }

  // Takes `content`, the content of `day` as the read cache hands it out now, and places its lines unless
  // they were placed in a content of its size already (read again after the cache made room: a content
  // changed around the door since is caught by the check of each line found).
  void Place(DayFile& day, const std::shared_ptr<const FileContent>& content);

  // Counts the entries' dates of `horse`.
  void DatesRead(HorseRuns& horse) {
    const std::size_t bytes = horse.entries.capacity() * sizeof(HorseRuns::Entry);
    horse.bytes += bytes;
    bytes_ += bytes;
  }

  // Where the past runs of the scope's horses are made.
  PastRunArena& Runs() { return runs_; }

  // Counts a past run made for `horse`.
  void Added(HorseRuns& horse, const PastRun& run) {
    const std::size_t bytes = sizeof(PastRun) + sizeof(PastRun*) + 16 +
                              (run.line.more ? sizeof(std::string) + run.line.more->capacity() + 32 : 0);
    horse.bytes += bytes;
    bytes_ += bytes;
  }

 private:
  // GetHorseRaceIndex(ketto_num); from the lists of the horse's file once it was asked often.
  std::string RaceIndexOf(const std::string& ketto_num);
  // Empties the store when the store files or the settings changed since it was filled, and keeps it within
  // its budget.
  void Check();
  // Drops the half of the horses read least recently, and the races' facts (each walk finds them again).
  void DropLeastRecent();

  PastRunArena runs_;  // of the horses below
  NumberTable<HorseRuns> horses_by_number_;
  std::unordered_map<std::string, HorseRuns> horses_;  // by a horse number of another kind
  std::unordered_map<std::string, RaceFacts> races_;
  NumberTable<RaceFacts> races_by_number_;
  NumberTable<DayFile> day_files_;
  std::unordered_map<std::string, IndexFile> index_files_;  // by path
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
  std::uint64_t changes_ = 0;
  DerivedSettings settings_;
};

}  // namespace kelto::pastrun
