#pragma once
// The texts a past-run walk writes: the pieces it gathers from its results for the totals' texts (WalkText),
// and the last-run summary of fixed-width pieces (SummaryOf, AppendAllPadded).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "figures/copy_short.h"
#include "figures/past_run_line.h"
#include "store/text_helpers.h"

namespace kelto::pastrun {

// A text of the totals that a walk makes of its results' pieces (a few bytes from each result), `text`
// (empty when the walk starts): gathered in place and appended to `text` when the walk ends, rather than
// piece by piece.
class WalkText {
 public:
  explicit WalkText(std::string& text) : text_(text) {}
  [[gnu::always_inline]] void Append(std::string_view piece) {
    if (passed_ || piece.size() > kShortPiece || size_ + piece.size() > sizeof data_) {
      // Past the room in place (or a long piece): what was gathered goes to the text, and every piece after it.
      if (!passed_) text_.append(data_, size_);
      passed_ = true;
      text_.append(piece);
      return;
    }
    CopyShort(data_ + size_, piece.data(), piece.size());
    size_ += piece.size();
  }
  // AppendPadded(text, 4) of a figure: a text of four bytes or more as it is, a shorter one padded.
  [[gnu::always_inline]] void AppendField(std::string_view text) {
    if (text.size() >= 4) {
      Append(text);
      return;
    }
    char field[4] = {' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i < text.size(); ++i) field[i] = text[i];
    Append(std::string_view(field, 4));
  }
  // Appends what is gathered in place to the text (the walk ends).
  void Hand() const {
    if (!passed_ && size_ > 0) text_.append(data_, size_);
  }

 private:
  static constexpr std::size_t kShortPiece = 16;  // a place (two bytes) or a figure field (four) usually
  std::string& text_;
  char data_[32];
  std::size_t size_ = 0;
  bool passed_ = false;  // the pieces went to the text since the room in place was passed
};

// The texts `parts` each padded to its width (AppendPadded, the widths `Widths`), appended to `out` in one
// piece when they fit a small buffer (a usual line's do).
template <std::uint8_t... Widths>
void AppendAllPadded(std::string& out, const std::string_view (&parts)[sizeof...(Widths)]) {
  constexpr std::size_t N = sizeof...(Widths);
  static constexpr std::uint8_t widths[N] = {Widths...};
  // Each text within its width (the usual line): blanks with each text over them at a place known here.
  constexpr std::size_t kWidthsTotal = (std::size_t{Widths} + ...);
  bool within = true;
  for (std::size_t i = 0; i < N; ++i) within = within && parts[i].size() <= widths[i];
  if (within) {
    char line[kWidthsTotal + 16];  // slack past the widths: the compiler does not see each text within its own
    std::memset(line, ' ', kWidthsTotal);
    std::size_t place = 0;
    for (std::size_t i = 0; i < N; ++i) {
      CopyShort(line + place, parts[i].data(), parts[i].size());
      place += widths[i];
    }
    out.append(line, kWidthsTotal);
    return;
  }
  std::size_t total = 0;
  for (std::size_t i = 0; i < N; ++i) total += std::max<std::size_t>(parts[i].size(), widths[i]);
  char buffer[96];
  if (total > sizeof buffer) {  // a long text: piece by piece
    for (std::size_t i = 0; i < N; ++i) AppendPadded(out, parts[i], widths[i]);
    return;
  }
  // Blanks first, each text over them at its place.
  std::memset(buffer, ' ', sizeof buffer);
  std::size_t at = 0;
  for (std::size_t i = 0; i < N; ++i) {
    CopyShort(buffer + at, parts[i].data(), parts[i].size());
    at += std::max<std::size_t>(parts[i].size(), widths[i]);
  }
  out.append(buffer, at);
}

// The first 39 characters of the last-run summary, into `summary`.
inline void SummaryOf(const RunLine& r, std::string& summary) {
  const std::string_view parts[] = {r.year,       r.month_day,  r.jyo_cd,
                                    r.race_num,   r.ryakusyo6,  r.jyoken_cd5,
                                    r.grade_cd.empty() ? "_" : r.grade_cd, r.syubetu_cd, r.kakutei_jyuni,
                                    r.time_diff,  r.ba_taijyu};
  AppendAllPadded<4, 4, 2, 2, 12, 3, 1, 2, 2, 4, 3>(summary, parts);
}

}  // namespace kelto::pastrun
