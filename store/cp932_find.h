#pragma once
// Substring search on CP932 text that only accepts matches starting on a character boundary, so that the
// trail byte of a two-byte character followed by the next byte can never pass for the needle.
#include <cstddef>
#include <string_view>

#include "platform/text/cp932.h"

namespace kelto {

// 0-based byte position of the first match of `needle` that starts on a character boundary of `text`;
// std::string_view::npos when there is none. An empty needle matches at 0.
inline std::size_t FindOnCharBoundary(std::string_view text, std::string_view needle) {
  std::size_t boundary = 0;  // a character boundary, never past the next match looked at
  std::size_t from = 0;
  for (;;) {
    const std::size_t hit = text.find(needle, from);
    if (hit == std::string_view::npos) return hit;
    while (boundary < hit) boundary += IsCp932LeadByte(static_cast<unsigned char>(text[boundary])) ? 2 : 1;
    if (boundary == hit) return hit;
    from = hit + 1;  // the match starts on the trail byte of a two-byte character
  }
}

inline bool ContainsOnCharBoundary(std::string_view text, std::string_view needle) {
  return FindOnCharBoundary(text, needle) != std::string_view::npos;
}

}  // namespace kelto
