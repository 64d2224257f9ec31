#pragma once
// Which lines of a file of fixed-length lines a filtered scan wants (LineFilter, ScanFixedLines in
// platform/fs/files.h), and the pieces the file door's scans, line notes (platform/fs/line_positions.h) and
// line indexes (platform/fs/line_index.h) share to test and hash a line against a filter. No file access.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelto {

// A line in step (a whole block of the line length ending in CR LF) is wanted when its bytes at `offset`
// (from 0) are `bytes` and, when `bytes2` is given, those at `offset2` are `bytes2`. A second piece lets a
// finder name a line whose key lies in two places (a race: its day and course, then its number after the
// meeting's count).
struct LineFilter {
  LineFilter() = default;
  LineFilter(std::size_t first_offset, std::string_view first_bytes, std::size_t second_offset = 0,
             std::string_view second_bytes = {})
      : offset(first_offset), bytes(first_bytes), offset2(second_offset), bytes2(second_bytes) {}
  std::size_t offset = 0;
  std::string_view bytes;  // empty: every line
  std::size_t offset2 = 0;
  std::string_view bytes2;  // empty: no second piece (counts only with `bytes`)
};

namespace fs_detail {

// Which lines: files of `line_length` bytes a line, filtered on `length` bytes at `offset` (and `length2`
// bytes at `offset2`, when a filter has a second piece).
struct LineShape {
  std::size_t line_length = 0, offset = 0, length = 0, offset2 = 0, length2 = 0;
  bool operator==(const LineShape& o) const {
    return line_length == o.line_length && offset == o.offset && length == o.length && offset2 == o.offset2 &&
           length2 == o.length2;
  }
};

// The hash of a line's filter bytes: its first piece, then its second (empty when none).
std::uint64_t HashLineBytes(std::string_view bytes, std::string_view bytes2 = {});

// Whether both pieces of `filter` lie within a line of `line_length` bytes (its CR LF left out).
inline bool FilterFits(const LineFilter& filter, std::size_t line_length) {
  return line_length > 2 && filter.offset + filter.bytes.size() <= line_length - 2 &&
         (filter.bytes2.empty() || filter.offset2 + filter.bytes2.size() <= line_length - 2);
}

// Whether the line at `line` (long enough for the filter: FilterFits) holds the filter's bytes.
inline bool HoldsFilter(const char* line, const LineFilter& filter) {
  return std::memcmp(line + filter.offset, filter.bytes.data(), filter.bytes.size()) == 0 &&
         (filter.bytes2.empty() || std::memcmp(line + filter.offset2, filter.bytes2.data(), filter.bytes2.size()) == 0);
}

inline LineShape ShapeOf(std::size_t line_length, const LineFilter& filter) {
  const bool second = !filter.bytes2.empty();
  return {line_length, filter.offset, filter.bytes.size(), second ? filter.offset2 : 0, filter.bytes2.size()};
}

// The hash of the filter bytes of the line at `line` (long enough for `shape`): HashLineBytes of its pieces.
inline std::uint64_t HashOfLine(const char* line, const LineShape& shape) {
  return HashLineBytes(std::string_view(line + shape.offset, shape.length),
                       std::string_view(line + shape.offset2, shape.length2));
}

}  // namespace fs_detail
}  // namespace kelto
