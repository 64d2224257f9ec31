#include "platform/fs/line_filter.h"

namespace kelto::fs_detail {

std::uint64_t HashLineBytes(std::string_view bytes, std::string_view bytes2) {
  // Eight bytes at a time (the bytes are a key of a few to a few tens of digits; a piece's last eight are
  // taken again where its length is not a multiple of eight), with each piece's length, then mixed so that
  // the low bits (a table's slot) and the high bits (its tag) both depend on every byte.
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  const auto mix = [&h](std::uint64_t word) {
    h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  };
  const auto add = [&mix](std::string_view piece) {
    const char* s = piece.data();
    const std::size_t n = piece.size();
    std::uint64_t word = 0;
    if (n >= 8) {
      for (std::size_t at = 0; at + 8 <= n; at += 8) {
        std::memcpy(&word, s + at, 8);
        mix(word);
      }
      if (n % 8 != 0) std::memcpy(&word, s + n - 8, 8);
    } else {
      word = 0;
      for (std::size_t i = 0; i < n; ++i) word = (word << 8) | static_cast<unsigned char>(s[i]);
    }
    mix(word ^ (std::uint64_t{n} << 56));
  };
  add(bytes);
  add(bytes2);
  h *= 0x94d049bb133111ebull;
  return h ^ (h >> 32);
}

}  // namespace kelto::fs_detail
