#include "store/day_file_races.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/fs/files.h"
#include "store/folders.h"

namespace kelto {

DayFileRaces::DayFileRaces(std::shared_ptr<const FileContent> content, std::size_t line_length,
                           const KeyPieces& pieces)
    : content_(std::move(content)) {
  if (!content_) return;
  const std::string_view all(*content_);
  std::size_t key_length = 0, reach = 0;  // the key's length; the line length that holds every piece
  for (const auto& [from, length] : pieces) {
    key_length += length;
    reach = std::max(reach, from + length);
  }
  std::string key(key_length, '\0');
  // Whether the pieces of `line` make `group_key`, compared where they lie (no copy of the key).
  const auto same_key = [&pieces](const char* line, const std::string& group_key) {
    std::size_t at = 0;
    for (const auto& [from, length] : pieces) {
      if (length > 0 && std::memcmp(line + from, group_key.data() + at, length) != 0) return false;
      at += length;
    }
    return true;
  };
  // The bytes from the first piece to the end of the last (a race key's pieces lie close together, the
  // bytes between them alike within a race): when they are 8 to 16 and a line's equal the line before's,
  // in two words, its key is the one before's.
  std::size_t span_from = reach, span_end = 0;
  for (const auto& [from, length] : pieces)
    if (length > 0) {
      span_from = std::min(span_from, from);
      span_end = std::max(span_end, from + length);
    }
  const bool span_words = span_end >= span_from + 8 && span_end <= span_from + 16;
  const auto same_span = [span_from, span_end](const char* line, const char* before) {
    std::uint64_t a, b, c, d;
    std::memcpy(&a, line + span_from, 8);
    std::memcpy(&b, before + span_from, 8);
    std::memcpy(&c, line + span_end - 8, 8);
    std::memcpy(&d, before + span_end - 8, 8);
    return ((a ^ b) | (c ^ d)) == 0;
  };
  const char* before = nullptr;  // the last line that joined a group
  // Each line with its group, then the lines placed group by group.
  struct Found {
    Line line;
    std::size_t group;
  };
  std::vector<Found> found;
  found.reserve(all.size() / std::max<std::size_t>(line_length, 1) + 1);
  const bool fixed = line_length > 2;
  std::size_t pos = 0;
  std::size_t last = 0;  // a day file is kept by race, so a line mostly joins the group of the line before
  for (std::size_t ordinal = 0; pos < all.size(); ++ordinal) {
    std::string_view line;
    // A whole line in step is taken as NextFixedLine takes it, without the call.
    if (fixed && all.size() - pos >= line_length && all[pos + line_length - 2] == '\r' &&
        all[pos + line_length - 1] == '\n') {
      line = all.substr(pos, line_length - 2);
      pos += line_length;
    } else {
      line = NextFixedLine(all, pos, line_length);
    }
    if (line.size() < reach) continue;
    const bool as_before = before && span_words && same_span(line.data(), before);
    before = line.data();
    if (!as_before && (groups_.empty() || !same_key(line.data(), groups_[last].key))) {
      std::size_t at = 0;
      for (const auto& [from, length] : pieces) {
        if (length > 0) std::memcpy(key.data() + at, line.data() + from, length);
        at += length;
      }
      last = 0;
      while (last < groups_.size() && groups_[last].key != key) ++last;
      if (last == groups_.size()) groups_.push_back(Group{key});
    }
    ++groups_[last].count;
    found.push_back({{line, ordinal}, last});
  }
  std::size_t begin = 0;
  for (Group& group : groups_) {
    group.begin = begin;
    begin += group.count;
    group.count = 0;
  }
  lines_.resize(found.size());
  for (const Found& f : found) {
    Group& group = groups_[f.group];
    lines_[group.begin + group.count++] = f.line;
  }
}

std::span<const DayFileRaces::Line> DayFileRaces::Race(std::string_view race_key) const {
  for (const Group& group : groups_)
    if (group.key == race_key) return std::span<const Line>(lines_).subspan(group.begin, group.count);
  return {};
}

namespace {

// The day files of one kind a scope grouped, the most recent few (a season's loop moves from day to day,
// a day's courses interleaved).
class DayFilesOfScope final : public ScopedDerivedCache {
 public:
  static constexpr std::size_t kKept = 8;

  const DayFileRaces& Find(DayFilePath path_of, std::string_view year, std::string_view month_day,
                           std::string_view jyo_cd, std::size_t line_length, const DayFileRaces::KeyPieces& pieces) {
    const std::uint64_t stamp = StoreChangeCount();
    if (stamp != stamp_ || DataDir != data_dir_) {
      entries_.clear();
      stamp_ = stamp;
      data_dir_ = DataDir;
    }
    for (Entry& entry : entries_)
      if (entry.year == year && entry.month_day == month_day && entry.jyo_cd == jyo_cd &&
          entry.line_length == line_length && entry.pieces == pieces) {
        entry.used = ++clock_;
        return *entry.races;
      }
    const std::string path = path_of(year, month_day, jyo_cd);
    auto races = std::make_unique<DayFileRaces>(path.empty() ? nullptr : ReadFileShared(path), line_length, pieces);
    Entry* slot = nullptr;
    if (entries_.size() < kKept) {
      slot = &entries_.emplace_back();
    } else {
      slot = &entries_.front();
      for (Entry& entry : entries_)
        if (entry.used < slot->used) slot = &entry;
    }
    *slot = Entry{std::string(year), std::string(month_day), std::string(jyo_cd), line_length, pieces,
                  std::move(races), ++clock_};
    return *slot->races;
  }

 private:
  struct Entry {
    std::string year, month_day, jyo_cd;
    std::size_t line_length = 0;
    DayFileRaces::KeyPieces pieces{};
    std::unique_ptr<DayFileRaces> races;
    std::uint64_t used = 0;
  };
  std::vector<Entry> entries_;
  std::uint64_t stamp_ = 0;
  std::string data_dir_;
  std::uint64_t clock_ = 0;
};

}  // namespace

const DayFileRaces* DayFileRacesOfScope(const void* kind, DayFilePath path_of, std::string_view year,
                                        std::string_view month_day, std::string_view jyo_cd,
                                        std::size_t line_length, const DayFileRaces::KeyPieces& pieces) {
  auto* files = static_cast<DayFilesOfScope*>(
      DerivedCacheOfScope(kind, [] { return std::make_unique<DayFilesOfScope>(); }));
  if (!files) return nullptr;
  return &files->Find(path_of, year, month_day, jyo_cd, line_length, pieces);
}

}  // namespace kelto
