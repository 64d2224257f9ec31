#include "figures/runner_line_finder.h"

#include "figures/day_file_lines.h"
#include "figures/past_run_keys.h"
#include "figures/speed_figures.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto::pastrun {

RunnerLineFinder::RunnerLineFinder(std::string_view ketto_num)
    : ketto_num_(ketto_num), ketto_number_(DigitsOfWidth(ketto_num, 10)) {}

bool RunnerLineFinder::Find(PastRunStore* store, std::string_view date, std::string_view jyo_cd) {
  content_.reset();
  // Within a scope a day file is known by its day and course group, and its path made once.
  PastRunStore::DayFile* day = nullptr;
  const std::optional<std::uint64_t> day_number = DigitsOfWidth(date, 8);
  if (store && day_number)
    if (const auto day_key = DayKey(*day_number, SeFileGroupView(jyo_cd))) day = &store->DayFileOf(*day_key);
  std::string own_path;
  const auto path_of_day = [&]() -> const std::string& {
    if (!day || day->path.empty()) {
      own_path = SeFilePath(CopyView(date, 1, 4), CopyView(date, 5, 4), jyo_cd);
      if (day && !own_path.empty()) store->PathMade(*day, std::move(own_path));
    }
    return day ? day->path : own_path;
  };
  // A day file that is gone (deleted, or never taken in) leaves the entry without a line, like a line
  // missing from its file; a file that is there but unreadable still raises FileError.
  // A day file looked into often is read once (from the read cache) and its horses' lines are placed by key;
  // while the content they were placed in lives, a look needs neither the path nor the cache.
  if (day && store->AskedOften(*day)) {
    if (ketto_number_) {
      const std::uint64_t key = LineKey(*day_number, *ketto_number_);
      std::shared_ptr<const FileContent> content = day->content.lock();
      if (!content) {
        const std::string& path = path_of_day();
        if (path.empty()) return false;
        content = ReadFileShared(path);
        if (!content) return false;
        store->Place(*day, content);
      }
      // The line of the key is the first line whose trimmed Year, MonthDay and KettoNum join to it, as a
      // scan finds it.
      const std::optional<std::size_t> at = day->lines.Find(key);
      if (!at) return false;
      std::size_t pos = *at;
      // The line is rarely in the processor's cache any more: all its blocks are asked for at once, rather
      // than one after another as its fields are read.
      if (pos + kSeLineLength <= content->size())
        for (std::size_t block = 0; block < kSeLineLength; block += 64) __builtin_prefetch(content->data() + pos + block);
      const std::string_view line = pos < content->size() ? NextFixedLine(*content, pos, kSeLineLength) : "";
      if (!day->placed_in_content) wanted_.assign(date).append(ketto_num_);
      if (day->placed_in_content || RunnerKeyIs(line, wanted_)) {
        found_ = line;
        content_ = std::move(content);
        return true;
      }
      // Not where it was noted (changed around the door since): the file is scanned.
    }
  }
  const std::string& path = path_of_day();
  if (path.empty()) return false;
  wanted_.assign(date).append(ketto_num_);
  // A horse number of the field's full width can only match a line that holds it as it is.
  static const FieldSpec* const ketto_field = SeLayout().Find("KettoNum");
  LineFilter filter;
  if (ketto_field && ketto_num_.size() == static_cast<std::size_t>(ketto_field->length))
    filter = {static_cast<std::size_t>(ketto_field->start - 1), ketto_num_};
  bool found = false;
  ScanFixedLines(
      path, kSeLineLength,
      [this, &found](std::string_view line) {
        if (!RunnerKeyIs(line, wanted_)) return false;
        line_.assign(line);
        found = true;
        return true;
      },
      filter);
  if (found) found_ = line_;
  return found;
}

int Top3ByArrivalOf(PastRunStore* store, const RunLine& r) {
  // The race's lines are in the day file of its day and course group, which a scope reads whole once it was
  // looked into often (as RunnerLineFinder::Find does).
  if (store)
    if (const auto day_number = DigitsOfWidth(r.date, 8))
      if (const auto day_key = DayKey(*day_number, SeFileGroupView(r.jyo_cd))) {
        PastRunStore::DayFile& day = store->DayFileOf(*day_key);
        if (store->AskedOften(day)) {
          std::shared_ptr<const FileContent> content = day.content.lock();
          if (!content) {
            if (day.path.empty()) store->PathMade(day, SeFilePath(r.year, r.month_day, r.jyo_cd));
            if (!day.path.empty() && (content = ReadFileShared(day.path))) store->Place(day, content);
          }
          if (content) return AverageTop3TimeByArrivalIn(*content, r.year, r.month_day, r.jyo_cd, r.race_num);
        }
      }
  return AverageTop3TimeByArrival(r.year, r.month_day, r.jyo_cd, r.race_num);
}

}  // namespace kelto::pastrun
