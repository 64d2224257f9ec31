/*
 * Keeps what the past-run walk has derived from the files (race index per horse, race facts, line
 * positions of day files, runs) so that later calls in the same scope can use it again. OfScope
 * hands out the store after Check has emptied it if the stored files or a setting changed, or
 * shrunk it if it outgrew its budget. Horse and Race then find or create entries, and a new horse
 * fetches its race index through RaceIndexOf. Each of them adds to bytes_, the running size that
 * Check compares with the budget.
 */
#include "figures/past_run_store.h"

#include <algorithm>

#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "store/folders.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto::pastrun {

DerivedSettings DerivedSettings::Now() {
  return {ComputeTrackVariant, ClassFigureCentral, ClassFigureLocal,   UseDistanceMultiplier,
          !StandardTimeTable.empty(), WeightPerKg, TrackVariantCsvPath, DataDir, FileDir};
}

bool DerivedSettings::StillHeld() const {
  return compute_track_variant == ComputeTrackVariant && class_figure_central == ClassFigureCentral &&
         class_figure_local == ClassFigureLocal && use_distance_multiplier == UseDistanceMultiplier &&
         standard_tables == !StandardTimeTable.empty() && weight_per_kg == WeightPerKg &&
         track_variant_csv_path == TrackVariantCsvPath && data_dir == DataDir && file_dir == FileDir;
}

// The address of `key` identifies this store among the scope's caches; its value is not used.
// Check may erase entries, so a reference got earlier from Horse or Race must not be used after
// calling this again. The result can be null.
PastRunStore* PastRunStore::OfScope() {
  static const char key = 0;
  auto* store = static_cast<PastRunStore*>(
      DerivedCacheOfScope(&key, [] { return std::make_unique<PastRunStore>(); }));
  if (store) store->Check();
  return store;
}

HorseRuns& PastRunStore::Horse(const std::string& ketto_num) {
  HorseRuns* horse = nullptr;
  bool added = false;
  if (const auto number = DigitsOfWidth(ketto_num, 10)) {
    // The table may grow on a lookup, so the difference in its size is what gets charged.
    const std::size_t room = horses_by_number_.Bytes();
    horse = &horses_by_number_.Get(*number, added);
    bytes_ += horses_by_number_.Bytes() - room;
  } else {
    const auto [found, made] = horses_.try_emplace(ketto_num);
    horse = &found->second;
    added = made;
    if (added) bytes_ += 64 + ketto_num.size();
  }
  if (added) {
    horse->index = RaceIndexOf(ketto_num);
    horse->bytes = horse->index.capacity();
    bytes_ += horse->bytes;
  }
  // A fresh stamp on each lookup gives DropLeastRecent its order of use.
  horse->used = ++clock_;
  return *horse;
}

RaceFacts& PastRunStore::Race(const std::string& key) {
  // The usual key (12 digits, no course key) is looked up in a table probed in place.
  if (const auto number = RaceNumberKey(key)) return RaceOfNumber(*number);
  const auto found = races_.find(key);
  if (found != races_.end()) return found->second;
  bytes_ += sizeof(RaceFacts) + 64 + key.size();
  return races_.emplace(key, RaceFacts()).first->second;
}

void PastRunStore::Place(DayFile& day, const std::shared_ptr<const FileContent>& content) {
  day.content = content;
  day.content_at = reinterpret_cast<std::uintptr_t>(content.get());
  day.bytes_at = reinterpret_cast<std::uintptr_t>(content->data());
  // Line positions already found are kept for content of the same size; placed_in_content then
  // tells that they were not taken from this content object.
  if (day.placed && day.lines.content_size == content->size()) {
    day.placed_in_content = false;
    return;
  }
  if (day.placed) bytes_ -= day.lines.Bytes();
  day.lines = DayFileLines::Of(*content);
  day.placed = true;
  day.placed_in_content = true;
  bytes_ += day.lines.Bytes();
}

std::string PastRunStore::RaceIndexOf(const std::string& ketto_num) {
  const std::string path = UmFilePath(ketto_num, "idx");
  if (path.empty()) return "";
  const auto [found, added] = index_files_.try_emplace(path);
  if (added) bytes_ += 64 + path.size();
  IndexFile& file = found->second;
  if (!file.lists) {
    // The first kIndexScansBeforeWholeRead requests for a file each look up one horse; the next
    // one reads the whole file into lists. A failed read leaves `lists` null, so a later request
    // tries again.
    if (++file.asked <= kIndexScansBeforeWholeRead) return GetHorseRaceIndex(ketto_num);
    const std::shared_ptr<const FileContent> content = ReadFileShared(path);
    if (!content) return "";
    file.lists = std::make_unique<RaceIndexFileLists>(*content);
    bytes_ += file.lists->Bytes();
  }
  return file.lists->ListOf(ketto_num);
}

void PastRunStore::Check() {
  const std::uint64_t changes = StoreChangeCount();
  if (changes != changes_ || !settings_.StillHeld()) {
    horses_.clear();
    horses_by_number_.Clear();
    races_.clear();
    races_by_number_.Clear();
    day_files_.Clear();
    index_files_.clear();
    runs_ = PastRunArena();
    bytes_ = 0;
    changes_ = changes;
    settings_ = DerivedSettings::Now();
  }
  if (bytes_ > BudgetNow()) DropLeastRecent();
}

// Drops the race, day-file and index caches entirely, and the horses used before the median stamp.
// With stamps 3, 5, 8 and 9, keep_from is 8 and two horses stay; a lone horse is kept.
void PastRunStore::DropLeastRecent() {
  races_.clear();
  races_by_number_.Clear();
  day_files_.Clear();
  index_files_.clear();
  // Counted afresh from here, as the kept horses are met.
  bytes_ = 0;
  std::vector<std::uint64_t> used;
  used.reserve(horses_.size());
  for (const auto& entry : horses_) used.push_back(entry.second.used);
  horses_by_number_.ForEach([&used](const HorseRuns& horse) { used.push_back(horse.used); });
  const auto middle = used.begin() + static_cast<std::ptrdiff_t>(used.size() / 2);
  std::nth_element(used.begin(), middle, used.end());
  const std::uint64_t keep_from = used.empty() ? 0 : *middle;
  for (auto it = horses_.begin(); it != horses_.end();) {
    if (it->second.used < keep_from) {
      it = horses_.erase(it);
    } else {
      bytes_ += 64 + it->first.size() + it->second.bytes;
      ++it;
    }
  }
  horses_by_number_.KeepOnly([this, keep_from](const HorseRuns& horse) {
    if (horse.used < keep_from) return false;
    bytes_ += horse.bytes;
    return true;
  });
  bytes_ += horses_by_number_.Bytes();
  // The kept horses' runs move to a new arena; the dropped horses' go with the old one.
  PastRunArena kept;
  const auto move_runs = [&kept](HorseRuns& horse) {
    for (HorseRuns::Entry& entry : horse.entries)
      if (entry.run) {
        PastRun& run = kept.Make();
        run = std::move(*entry.run);
        // Entries point into the arena, so each must be redirected before the old arena is
        // replaced below.
        entry.run = &run;
      }
  };
  for (auto& entry : horses_) move_runs(entry.second);
  horses_by_number_.ForEach(move_runs);
  runs_ = std::move(kept);
}

}  // namespace kelto::pastrun
