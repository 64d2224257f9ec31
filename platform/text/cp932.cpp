#include "platform/text/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace kelto {
namespace {

// One conversion with a replacement for every sequence iconv refuses. `step` is the size of one input unit.
std::string Convert(const char* to, const char* from, const char* in, std::size_t in_len, std::size_t step,
                    std::string_view replacement, bool* ok) {
  if (ok) *ok = true;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv_open failed: ") + from + " -> " + to);
  std::string out;
  out.reserve(in_len * 2 + 8);
  char buf[4096];
  char* ip = const_cast<char*>(in);
  std::size_t il = in_len;
  while (il > 0) {
    char* op = buf;
    std::size_t ol = sizeof buf;
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.append(buf, static_cast<std::size_t>(op - buf));
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated input): replace one unit and go on.
      if (ok) *ok = false;
      out.append(replacement);
      std::size_t skip = step <= il ? step : il;
      // A CP932 lead byte followed by a bad trail byte: skip only the lead so the trail is read again.
      ip += skip;
      il -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  return Convert("UTF-8", "CP932", cp932.data(), cp932.size(), 1, "\xEF\xBF\xBD", nullptr);
}

std::string Utf8ToCp932(std::string_view utf8, bool* ok) {
  bool whole_ok = true;
  std::string whole = Convert("CP932", "UTF-8", utf8.data(), utf8.size(), 1, "?", &whole_ok);
  if (ok) *ok = whole_ok;
  if (whole_ok) return whole;
  // Something did not convert: go character by character so each bad character gives exactly one "?".
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    if (i + n > utf8.size()) n = utf8.size() - i;
    bool piece_ok = true;
    std::string piece = Convert("CP932", "UTF-8", utf8.data() + i, n, n, "?", &piece_ok);
    out += piece_ok ? piece : std::string("?");
    i += n;
  }
  return out;
}

std::u16string Cp932ToUtf16(std::string_view cp932) {
  const std::string bytes = Convert("UTF-16LE", "CP932", cp932.data(), cp932.size(), 1, "\xFD\xFF", nullptr);
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  return out;
}

std::string Utf16ToCp932(std::u16string_view utf16, bool* ok) {
  return Convert("CP932", "UTF-16LE", reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2, 2, "?", ok);
}

std::string CutToWidth(std::string_view s, std::size_t width) {
  if (s.size() <= width) return std::string(s);
  std::size_t i = 0;
  while (i < width) {
    std::size_t n = IsCp932LeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    if (i + n > width) break;
    i += n;
  }
  return std::string(s.substr(0, i));
}

}  // namespace kelto
