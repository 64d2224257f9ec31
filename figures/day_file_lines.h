#pragma once
// Where the runner lines of one day file lie, by the key of each line (its trimmed Year, MonthDay and
// KettoNum joined): a day file read once serves every horse that ran that day, which a season's past runs
// look into some hundred thousand times.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kelto::pastrun {

// Whether the trimmed Year, MonthDay and KettoNum of a runner line, joined, are `wanted`. A day file holds
// hundreds of lines and every past run scans one, so the usual line (fields of digits) is compared in
// place; a line with anything to trim takes the general way.
bool RunnerKeyIs(std::string_view line, std::string_view wanted);

// Where the horses' lines of one day file lie: a day file read once serves every horse that ran that day.
// Only lines whose key (RunnerKeyIs) is 18 digits are listed; the first line of each key counts, as a scan
// in file order finds it.
struct DayFileLines {
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  std::size_t content_size = 0;  // of the content the places are of
  // Key and offset, probed in place from the key's home; a power of two of them, at most five eighths used (a
  // day file's usual 150 to 160 keys take 256: the tables of a season's day files are a few MB, and a look
  // touches fewer of them).
  std::vector<std::pair<std::uint64_t, std::uint32_t>> lines;

  // The key's home among `size` slots (a power of two).
  static std::size_t Home(std::uint64_t key, std::size_t size) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 24) & (size - 1);
  }

  // The places of the lines of `content`, a day file of runner lines.
  static DayFileLines Of(std::string_view content);

  // The offset of the first line of `key`; nullopt when the file has none.
  std::optional<std::size_t> Find(std::uint64_t key) const {
    if (lines.empty()) return std::nullopt;
    for (std::size_t slot = Home(key, lines.size());; slot = (slot + 1) & (lines.size() - 1)) {
      if (lines[slot].second == kEmpty) return std::nullopt;
      if (lines[slot].first == key) return lines[slot].second;
    }
  }

  std::size_t Bytes() const { return sizeof(DayFileLines) + lines.capacity() * sizeof(lines[0]); }
};

}  // namespace kelto::pastrun
