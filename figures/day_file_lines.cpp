#include "figures/day_file_lines.h"

#include <algorithm>
#include <string>

#include "figures/past_run_keys.h"
#include "figures/past_run_line.h"
#include "platform/fs/files.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"

namespace kelto::pastrun {

namespace {

// Neither a half-width space nor the lead byte of a full-width one: TrimSpaces leaves such a text as it is.
bool NothingToTrim(std::string_view s) {
  for (char c : s)
    if (c == ' ' || static_cast<unsigned char>(c) == 0x81) return false;
  return true;
}

// NextFixedLine(content, pos, kSeLineLength), the usual line (ended by CR LF at its length) taken without a call.
std::string_view FixedLineAt(std::string_view content, std::size_t& pos) {
  if (pos + kSeLineLength <= content.size() && content[pos + kSeLineLength - 2] == '\r' &&
      content[pos + kSeLineLength - 1] == '\n') {
    const std::string_view line(content.data() + pos, kSeLineLength - 2);
    pos += kSeLineLength;
    return line;
  }
  return NextFixedLine(content, pos, kSeLineLength);
}

// Appends the digits of the field at `at` to `key` (key * 10 + digit each) when the field lies whole in
// `line` and is digits to its width; false (and `key` left part-made) otherwise.
bool FieldDigitsInto(std::string_view line, const RunFieldPlace& at, std::uint64_t& key) {
  if (at.length == 0 || at.start + at.length > line.size()) return false;
  for (std::size_t i = at.start; i < at.start + at.length; ++i) {
    const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(line[i])) - unsigned{'0'};
    if (digit > 9) return false;
    key = key * 10 + digit;
  }
  return true;
}

}  // namespace

bool RunnerKeyIs(std::string_view line, std::string_view wanted) {
  static const FieldSpec* const year = SeLayout().Find("Year");
  static const FieldSpec* const month_day = SeLayout().Find("MonthDay");
  static const FieldSpec* const ketto_num = SeLayout().Find("KettoNum");
  if (year && month_day && ketto_num) {
    const std::string_view k = FieldView(line, *ketto_num);
    // The horse number closes the joined key: a line of another horse is seen by it alone.
    if (NothingToTrim(k) && (wanted.size() < k.size() || wanted.substr(wanted.size() - k.size()) != k)) return false;
    const std::string_view y = FieldView(line, *year);
    const std::string_view m = FieldView(line, *month_day);
    if (NothingToTrim(y) && NothingToTrim(m) && NothingToTrim(k))
      return wanted.size() == y.size() + m.size() + k.size() && wanted.substr(0, y.size()) == y &&
             wanted.substr(y.size(), m.size()) == m && wanted.substr(y.size() + m.size()) == k;
  }
  return TrimSpaces(GetSEField(line, "Year")) + TrimSpaces(GetSEField(line, "MonthDay")) +
             TrimSpaces(GetSEField(line, "KettoNum")) ==
         wanted;
}

DayFileLines DayFileLines::Of(std::string_view content) {
  static const RunFieldPlace year = RunFieldPlace::Of("Year");
  static const RunFieldPlace month_day = RunFieldPlace::Of("MonthDay");
  static const RunFieldPlace ketto_num = RunFieldPlace::Of("KettoNum");
  DayFileLines day;
  day.content_size = content.size();
  if (year.length == 0 || month_day.length == 0 || ketto_num.length == 0 || content.size() >= kEmpty) return day;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> found;
  found.reserve(content.size() / kSeLineLength + 1);
  // The usual line (its three fields digits to their widths, 18 in all) is read in place; any other takes
  // the general way, which gives the same key for it.
  const bool widths_of_key = year.length + month_day.length + ketto_num.length == 18;
  // The date's eight digits side by side and the horse's ten (the store's layout) are read eight at a time.
  const bool as_words = widths_of_key && year.length == 4 && month_day.start == year.start + 4 &&
                        ketto_num.length == 10;
  const std::size_t words_end = std::max(year.start + 8, ketto_num.start + 10);
  std::size_t pos = 0;
  while (pos < content.size()) {
    const std::size_t at = pos;
    const std::string_view line = FixedLineAt(content, pos);
    if (as_words && line.size() >= words_end) {
      const char* const horse = line.data() + ketto_num.start;
      const std::optional<std::uint32_t> date = EightDigitsAt(line.data() + year.start);
      const std::optional<std::uint32_t> head = date ? EightDigitsAt(horse) : std::nullopt;
      const unsigned ninth = static_cast<unsigned char>(horse[8]) - unsigned{'0'};
      const unsigned tenth = static_cast<unsigned char>(horse[9]) - unsigned{'0'};
      if (head && ninth <= 9 && tenth <= 9) {
        found.emplace_back(*date * 10'000'000'000ull + *head * 100ull + ninth * 10 + tenth,
                           static_cast<std::uint32_t>(at));
        continue;
      }
    }
    std::uint64_t key = 0;
    if (widths_of_key && FieldDigitsInto(line, year, key) && FieldDigitsInto(line, month_day, key) &&
        FieldDigitsInto(line, ketto_num, key)) {
      found.emplace_back(key, static_cast<std::uint32_t>(at));
      continue;
    }
    const auto general =
        DigitKey(TrimmedField(line, year), TrimmedField(line, month_day), TrimmedField(line, ketto_num));
    if (general) found.emplace_back(*general, static_cast<std::uint32_t>(at));
  }
  std::size_t size = 16;
  while (size * 5 < found.size() * 8) size *= 2;
  day.lines.assign(size, {0, kEmpty});
  // In file order: the first line of a key takes its place, a later one of the same key none.
  for (const auto& [key, at] : found) {
    std::size_t slot = Home(key, size);
    while (day.lines[slot].second != kEmpty && day.lines[slot].first != key) slot = (slot + 1) & (size - 1);
    if (day.lines[slot].second == kEmpty) day.lines[slot] = {key, at};
  }
  return day;
}

}  // namespace kelto::pastrun
