#pragma once
// Conversions between the program's CP932 text and UTF-8, over glibc iconv "CP932" (Microsoft mapping:
// 0x5C is U+005C, 81 60 is U+FF5E). Used at the edges only: Qt, file names on disk, UTF-16 sources.
#include <string>
#include <string_view>

namespace kelto {

// CP932 -> UTF-8. A byte sequence that is not CP932 (a damaged record) becomes U+FFFD, never an error.
std::string Cp932ToUtf8(std::string_view cp932);

// UTF-8 -> CP932. A character outside CP932 (or invalid UTF-8) becomes "?" and *ok is set false.
std::string Utf8ToCp932(std::string_view utf8, bool* ok = nullptr);

// CP932 -> UTF-16 code units. A byte sequence that is not CP932 becomes U+FFFD, never an error.
std::u16string Cp932ToUtf16(std::string_view cp932);

// UTF-16 (host order code units) -> CP932; the one place where a wide-string source is converted.
std::string Utf16ToCp932(std::u16string_view utf16, bool* ok = nullptr);

// True when b can start a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// An ASCII capital "A"-"Z" as its small letter; every other byte unchanged. Callers that fold names must
// step over the trail byte of a two-byte character themselves (it may fall in the letter range).
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first `width` bytes of s, shortened by one byte when the cut would split a two-byte character.
std::string CutToWidth(std::string_view s, std::size_t width);

}  // namespace kelto
