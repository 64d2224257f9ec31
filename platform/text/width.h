#pragma once
// Half-width / full-width mapping of CP932 text, our own tables (the program's narrowing and widening of
// letters, digits, symbols, spaces and katakana). Kanji and hiragana pass unchanged.
#include <string>
#include <string_view>

namespace kelto {

// Full-width ASCII forms, the full-width space, katakana (a voiced or semi-voiced one becomes two
// half-width characters: ガ -> ｶﾞ, ヴ -> ｳﾞ, パ -> ﾊﾟ), small katakana and the kana punctuation
// (。「」、・ー゛゜) become half-width. Characters without a half-width form stay.
std::string ToHalfWidth(std::string_view s);

// The inverse: half-width ASCII (0x20-0x7E), half-width katakana and kana punctuation become full-width;
// a half-width katakana followed by ﾞ or ﾟ becomes one full-width character when that exists.
std::string ToFullWidth(std::string_view s);

}  // namespace kelto
