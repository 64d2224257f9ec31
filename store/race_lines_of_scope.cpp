#include "store/race_lines_of_scope.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fs/files.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"

namespace kelto {

namespace {

// Pieces of a race key (Year, MonthDay, JyoCD, RaceNum) joined, in two numbers.
struct RaceKey {
  std::uint64_t high = 0, low = 0;
  bool operator==(const RaceKey&) const = default;
  bool operator<(const RaceKey& o) const { return high != o.high ? high < o.high : low < o.low; }
};

struct RaceKeyHash {
  std::size_t operator()(const RaceKey& k) const {
    return static_cast<std::size_t>((k.high * 0x9e3779b97f4a7c15ull) ^ (k.low * 0xc2b2ae3d27d4eb4full));
  }
};

// Where the pieces lie in a line (from 0) and how wide they are, as RaceKeyRanges names them.
struct KeyPlaces {
  std::array<std::size_t, 4> at{}, width{};
  std::size_t reach = 0;  // the shortest line that holds every piece
  bool usable = false;    // the pieces fit the key's sixteen bytes
};

const KeyPlaces& Places() {
  static const KeyPlaces places = [] {
    KeyPlaces p;
    const std::vector<KeyRange>& ranges = RaceKeyRanges();
    if (ranges.size() != p.at.size()) return p;
    std::size_t total = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      if (ranges[i].start < 1 || ranges[i].length < 1) return p;
      p.at[i] = static_cast<std::size_t>(ranges[i].start - 1);
      p.width[i] = static_cast<std::size_t>(ranges[i].length);
      p.reach = std::max(p.reach, p.at[i] + p.width[i]);
      total += p.width[i];
    }
    p.usable = total <= 2 * sizeof(std::uint64_t);
    return p;
  }();
  return places;
}

// The key of `pieces`; `count` of them (the first ones) go in, within the key's sixteen bytes.
RaceKey KeyOf(const std::string_view* pieces, std::size_t count) {
  char bytes[2 * sizeof(std::uint64_t)] = {};
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i)
    for (const char c : pieces[i]) bytes[at++] = c;
  // Equal bytes give equal keys; the order is only one to sort and search by.
  RaceKey key;
  std::memcpy(&key.high, bytes, sizeof key.high);
  std::memcpy(&key.low, bytes + sizeof key.high, sizeof key.low);
  return key;
}

// The race key a line holds (the line reaches every piece).
RaceKey KeyOfLine(std::string_view line) {
  const KeyPlaces& p = Places();
  std::string_view pieces[4];
  for (std::size_t i = 0; i < 4; ++i) pieces[i] = line.substr(p.at[i], p.width[i]);
  return KeyOf(pieces, 4);
}

// The RA files a scope asked for, each with the place of every race's first line.
class RaceLinesOfScope final : public ScopedDerivedCache {
 public:
  static constexpr std::string_view kNoLine = "";  // not a view without storage: readers may compare it

  // Past these, everything is dropped and found again (a scope over a very large store).
  static constexpr std::size_t kMaxFiles = 512;
  static constexpr std::size_t kMaxDays = 8192;

  // The line; nullopt when the read cache keeps no content of the race's file (a scan then reads less).
  std::optional<std::string_view> Find(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                       std::string_view race_num) {
    const std::uint64_t stamp = StoreChangeCount();
    if (stamp != stamp_ || DataDir != data_dir_ || files_.size() > kMaxFiles || days_.size() > kMaxDays) {
      days_.clear();
      last_day_ = nullptr;
      files_.clear();
      held_.reset();
      stamp_ = stamp;
      data_dir_ = DataDir;
    }
    const std::string_view pieces[] = {year, month_day, jyo_cd, race_num};
    // The races of a day and course are mostly asked for one after another.
    const RaceKey day_key = KeyOf(pieces, 3);
    if (!last_day_ || !(day_key == last_day_key_)) {
      last_day_ = &days_[day_key];
      last_day_key_ = day_key;
    }
    File*& day = *last_day_;
    if (!day) {
      std::string path = RaFilePath(year, month_day, jyo_cd);
      std::unique_ptr<File>& file = files_[path];
      if (!file) {
        file = std::make_unique<File>();
        file->path = std::move(path);
      }
      day = file.get();
    }
    File& file = *day;
    if (file.path.empty()) return kNoLine;
    std::shared_ptr<const FileContent> content = file.content.lock();
    if (!content) {
      content = ReadFileSharedIfKept(file.path);
      if (!content) return std::nullopt;
      Place(file, content);
    }
    const RaceKey key = KeyOf(pieces, 4);
    const auto found = std::lower_bound(file.firsts.begin(), file.firsts.end(), key,
                                        [](const First& f, const RaceKey& k) { return f.key < k; });
    if (found == file.firsts.end() || !(found->key == key)) return kNoLine;
    held_ = std::move(content);
    return std::string_view(*held_).substr(found->at, found->length);
  }

 private:
  struct First {
    RaceKey key;
    std::size_t at;      // where the race's first line starts
    std::size_t length;  // of the line as a scan splits it (without its line end)
  };
  struct File {
    std::string path;  // "": no file has such pieces
    std::weak_ptr<const FileContent> content;  // the content the lines were placed in
    std::vector<First> firsts;                 // by key
  };

  // Notes where each race's first line of `content` starts, as a scan splits the lines.
  static void Place(File& file, const std::shared_ptr<const FileContent>& content) {
    const std::string_view all(*content);
    const std::size_t line_length = static_cast<std::size_t>(RaLayout().line_length);
    const std::size_t reach = Places().reach;
    file.firsts.clear();
    file.firsts.reserve(all.size() / line_length + 1);
    for (std::size_t pos = 0; pos < all.size();) {
      const std::size_t at = pos;
      const std::string_view line = NextFixedLine(all, pos, line_length);
      if (line.size() >= reach) file.firsts.push_back(First{KeyOfLine(line), at, line.size()});
    }
    // In key order, each race's lines in file order: its first line comes first and stays.
    std::stable_sort(file.firsts.begin(), file.firsts.end(),
                     [](const First& a, const First& b) { return a.key < b.key; });
    file.firsts.erase(std::unique(file.firsts.begin(), file.firsts.end(),
                                  [](const First& a, const First& b) { return a.key == b.key; }),
                      file.firsts.end());
    file.content = content;
  }

  std::unordered_map<RaceKey, File*, RaceKeyHash> days_;  // by Year, MonthDay and JyoCD
  File** last_day_ = nullptr;  // the entry of days_ asked for last (its nodes stay where they are)
  RaceKey last_day_key_;
  std::unordered_map<std::string, std::unique_ptr<File>> files_;  // by path
  std::shared_ptr<const FileContent> held_;  // of the last line handed out
  std::uint64_t stamp_ = 0;
  std::string data_dir_;
};

}  // namespace

std::optional<std::string_view> FindRARecordOfScope(std::string_view year, std::string_view month_day,
                                                    std::string_view jyo_cd, std::string_view race_num) {
  const KeyPlaces& places = Places();
  if (!places.usable || year.size() != places.width[0] || month_day.size() != places.width[1] ||
      jyo_cd.size() != places.width[2] || race_num.size() != places.width[3])
    return std::nullopt;
  static const char kind = 0;
  auto* lines = static_cast<RaceLinesOfScope*>(
      DerivedCacheOfScope(&kind, [] { return std::make_unique<RaceLinesOfScope>(); }));
  if (!lines) return std::nullopt;
  return lines->Find(year, month_day, jyo_cd, race_num);
}

std::string_view FindRARecordView(std::string& own, std::string_view year, std::string_view month_day,
                                  std::string_view jyo_cd, std::string_view race_num) {
  if (const std::optional<std::string_view> line = FindRARecordOfScope(year, month_day, jyo_cd, race_num))
    return *line;
  own = FindRARecord(year, month_day, jyo_cd, race_num);
  return own;
}

}  // namespace kelto
