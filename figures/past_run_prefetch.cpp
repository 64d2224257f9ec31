#include "figures/past_run_prefetch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "figures/compute_options.h"
#include "figures/past_run_keys.h"
#include "figures/past_run_line.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"

namespace kelto::pastrun {

void PrefetchFirstRuns(const HorseRuns& horse, int date_number) {
  const std::size_t entries = horse.entries.size();
  std::size_t k = 0;
  while (k < entries && horse.entries[k].date >= date_number) ++k;
  for (std::size_t next = k; next < std::min(k + 2, entries); ++next) Prefetch(horse.entries[next].run);
}

void PrefetchWalks(PastRunStore& store, int date_number, const std::vector<std::string_view>& ketto_nums) {
  struct Ahead {
    std::uint64_t number = 0;
    HorseRuns* horse = nullptr;
    PastRunStore::DayFile* day = nullptr;
    std::uint64_t day_key = 0, line_key = 0;
    std::size_t line_at = 0;
  };
  constexpr std::size_t kMost = 32;  // a race's field; a larger one is asked for in part
  std::array<Ahead, kMost> ahead;
  std::size_t count = 0;
  for (std::string_view ketto_num : ketto_nums) {
    if (count == kMost) break;
    const auto number = DigitsOfWidth(ketto_num, 10);
    if (!number) continue;
    ahead[count++].number = *number;
    store.PrefetchHorse(*number);
  }
  // The horses' slots: their entries and index.
  for (std::size_t i = 0; i < count; ++i) {
    Ahead& a = ahead[i];
    a.horse = store.FindHorse(a.number);
    if (!a.horse || a.horse->entries.empty()) {
      a.horse = nullptr;
      continue;
    }
    __builtin_prefetch(a.horse->entries.data());
    __builtin_prefetch(a.horse->index.data());
  }
  // The newest past run before the day, or where a walk looks for its line.
  for (std::size_t i = 0; i < count; ++i) {
    Ahead& a = ahead[i];
    if (!a.horse) continue;
    const HorseRuns& horse = *a.horse;
    std::size_t k = 0;
    while (k < horse.entries.size() && horse.entries[k].date >= date_number) ++k;
    if (k >= horse.entries.size() || (k + 1) * kRaceIndexEntryLength > horse.index.size()) continue;
    if (const PastRun* run = horse.entries[k].run) {
      Prefetch(run);
      continue;
    }
    // The newest run is usually the horse's race since its last walk, made by this walk: the walk reads the
    // two after it from memory next.
    for (std::size_t next = k + 1; next < std::min(k + 3, horse.entries.size()); ++next)
      Prefetch(horse.entries[next].run);
    const std::string_view entry = std::string_view(horse.index).substr(k * kRaceIndexEntryLength);
    const auto day_number = DigitsOfWidth(entry.substr(0, 8), 8);
    const auto day_key = day_number ? DayKey(*day_number, SeFileGroupView(entry.substr(8, 2))) : std::nullopt;
    if (!day_key) continue;
    a.day_key = *day_key;
    a.line_key = LineKey(*day_number, a.number);
    store.PrefetchDayFile(a.day_key);
  }
  // The day file's content and where the horse's line is noted.
  for (std::size_t i = 0; i < count; ++i) {
    Ahead& a = ahead[i];
    if (a.line_key == 0) continue;
    a.day = store.FindDayFile(a.day_key);
    if (!a.day || !a.day->placed || a.day->lines.lines.empty()) {
      a.day = nullptr;
      continue;
    }
    __builtin_prefetch(reinterpret_cast<const void*>(a.day->content_at));
    const auto& lines = a.day->lines.lines;
    __builtin_prefetch(&lines[DayFileLines::Home(a.line_key, lines.size())]);
  }
  // The line.
  for (std::size_t i = 0; i < count; ++i) {
    Ahead& a = ahead[i];
    if (!a.day) continue;
    const std::optional<std::size_t> at = a.day->lines.Find(a.line_key);
    if (!at) {
      a.day = nullptr;
      continue;
    }
    a.line_at = *at;
    for (std::size_t block = 0; block < kSeLineLength; block += 64)
      __builtin_prefetch(reinterpret_cast<const char*>(a.day->bytes_at + *at + block));
  }
  // The facts of the line's race, which the walk looks up right after the line (by the race's number
  // where the variants are not computed), read from the content while it lives.
  if (ComputeTrackVariant) return;
  static const RunFieldPlace year = RunFieldPlace::Of("Year"), month_day = RunFieldPlace::Of("MonthDay"),
                             jyo_cd = RunFieldPlace::Of("JyoCD"), race_num = RunFieldPlace::Of("RaceNum");
  for (std::size_t i = 0; i < count; ++i) {
    const Ahead& a = ahead[i];
    if (!a.day) continue;
    const std::shared_ptr<const FileContent> content = a.day->content.lock();
    if (!content || a.line_at + kSeLineLength > content->size()) continue;
    const std::string_view line(content->data() + a.line_at, kSeLineLength);
    const std::string_view y = TrimmedField(line, year), md = TrimmedField(line, month_day);
    const std::string_view jyo = TrimmedField(line, jyo_cd), race = TrimmedField(line, race_num);
    // The usual date of four and four digits, side by side, goes the way of a date of eight.
    char date[8];
    const bool side_by_side = y.size() == 4 && md.size() == 4;
    if (side_by_side) {
      std::memcpy(date, y.data(), 4);
      std::memcpy(date + 4, md.data(), 4);
    }
    if (const auto number = side_by_side ? RaceNumberKey(std::string_view(date, 8), jyo, race)
                                         : RaceNumberKey(y, md, jyo, race))
      store.PrefetchRace(*number);
  }
}

}  // namespace kelto::pastrun
