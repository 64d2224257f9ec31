#pragma once
// CP932 literals for UTF-8 source files.
//
// Every text inside the program is CP932 bytes. Source files are UTF-8, so a Japanese narrow literal is
// written "出馬表"_sj (a std::string of CP932 bytes) or "出馬表"_sjv (a constexpr std::string_view).
// The conversion runs at compile time over a table generated from glibc iconv "CP932"; a character that
// CP932 cannot hold stops the build. A source check in the test suite refuses non-ASCII narrow literals
// without one of these suffixes.
#include <cstddef>
#include <string>
#include <string_view>

namespace kelto::text_detail {

struct Cp932Entry {
  char32_t code_point;
  unsigned short bytes;  // one byte: 0x00XX; two bytes: lead << 8 | trail
};

inline constexpr Cp932Entry kCp932Table[] = {
#include "platform/text/cp932_table.inc"
};

template <std::size_t N>
struct Utf8Literal {
  char chars[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
  }
};

template <std::size_t N>
struct Cp932Bytes {
  char chars[N]{};
  std::size_t size = 0;
};

// constexpr, not consteval: clang 14 refuses a consteval call on a local of a consteval function template.
// It is only ever called from ToCp932, so it still runs at compile time.
constexpr unsigned short LookupCp932(char32_t cp) {
  std::size_t lo = 0;
  std::size_t hi = sizeof(kCp932Table) / sizeof(kCp932Table[0]);
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (kCp932Table[mid].code_point < cp) lo = mid + 1;
    else hi = mid;
  }
  if (lo == sizeof(kCp932Table) / sizeof(kCp932Table[0]) || kCp932Table[lo].code_point != cp)
    throw "character outside CP932 in a _sj literal";
  return kCp932Table[lo].bytes;
}

template <std::size_t N>
consteval Cp932Bytes<N> ToCp932(const Utf8Literal<N>& in) {
  Cp932Bytes<N> out{};
  std::size_t i = 0;
  const std::size_t len = N - 1;  // without the terminating NUL
  while (i < len) {
    const unsigned char b = static_cast<unsigned char>(in.chars[i]);
    char32_t cp = 0;
    int extra = 0;
    if (b < 0x80) { cp = b; extra = 0; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; }
    else throw "invalid or non-BMP UTF-8 in a _sj literal";
    if (extra > 0 && i + extra >= len) throw "truncated UTF-8 in a _sj literal";
    for (int k = 1; k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(in.chars[i + k]);
      if ((c & 0xC0) != 0x80) throw "invalid UTF-8 in a _sj literal";
      cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    if (cp < 0x80) {
      out.chars[out.size++] = static_cast<char>(cp);
      continue;
    }
    const unsigned short v = LookupCp932(cp);
    if (v > 0xFF) out.chars[out.size++] = static_cast<char>(v >> 8);
    out.chars[out.size++] = static_cast<char>(v & 0xFF);
  }
  return out;
}

template <Utf8Literal L>
inline constexpr Cp932Bytes<sizeof(L.chars)> kConverted = ToCp932(L);

}  // namespace kelto::text_detail

namespace kelto {
inline namespace literals {

template <text_detail::Utf8Literal L>
constexpr std::string_view operator""_sjv() {
  return {text_detail::kConverted<L>.chars, text_detail::kConverted<L>.size};
}

template <text_detail::Utf8Literal L>
std::string operator""_sj() {
  return std::string(text_detail::kConverted<L>.chars, text_detail::kConverted<L>.size);
}

}  // namespace literals
}  // namespace kelto
