#include "store/horse_race_index.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

constexpr int kListStart = 48;

const std::vector<KeyRange>& IndexKey() {
  static const std::vector<KeyRange> key = {{1, 10}};
  return key;
}

// Trimmed, cut to the width on a character boundary, padded: never wider than the field.
void AppendFitField(std::string& line, std::string_view s, int width) {
  const std::string_view text = TrimSpacesView(s);
  if (text.size() <= static_cast<std::size_t>(width)) AppendPadRight(line, text, width);
  else AppendPadRight(line, CutToWidth(text, static_cast<std::size_t>(width)), width);
}

// The list with the new entry in date order; unchanged when the date is already listed. Entries whose
// date is not a number read as -1, so a new entry goes in front of them.
std::string MergeEntry(std::string_view list, std::string_view race_date, const std::string& entry) {
  const int date = StrToIntDef(race_date, 0);
  std::size_t at = 0;
  for (; at < list.size(); at += kRaceIndexEntryLength) {
    const int listed = StrToIntDef(CopyView(list, static_cast<int>(at) + 1, 8), -1);
    if (listed == date) return std::string(list);
    if (listed < date) break;
  }
  std::string merged;
  merged.reserve(list.size() + entry.size());
  merged.append(list.substr(0, at)).append(entry).append(list.substr(at));
  if (merged.size() > static_cast<std::size_t>(kRaceIndexListLength)) merged.resize(kRaceIndexListLength);
  return merged;
}

// The length of the entries of a stored list as this code writes it (printable ASCII, then only half-width
// spaces): then TrimSpaces takes exactly the entries. nullopt for any other list.
std::optional<std::size_t> PlainListLength(std::string_view field) {
  std::size_t used = field.find(' ');
  if (used == std::string_view::npos) used = field.size();
  static const std::string blank(static_cast<std::size_t>(kRaceIndexListLength), ' ');
  if (field.size() > blank.size()) return std::nullopt;
  // An empty field may have no storage at all: memcmp is only called with bytes to compare.
  if (used < field.size() && std::memcmp(field.data() + used, blank.data(), field.size() - used) != 0)
    return std::nullopt;
  // Every entry byte printable: looked at without a branch per byte (the loop runs over whole vectors).
  unsigned char outside = 0;
  for (std::size_t i = 0; i < used; ++i)
    outside |= static_cast<unsigned char>(static_cast<unsigned char>(field[i] - 0x21) > 0x7E - 0x21);
  if (outside) return std::nullopt;
  return used;
}

// MergeEntry written straight into the list field of `new_line` (characters 48-1547), for a stored list as
// this code writes it: whole entries of printable ASCII, then only half-width spaces. There TrimSpaces
// takes exactly the entries and PadRight gives them back padded, so the result is the same bytes. false
// (nothing written) for any other list, which takes the general way.
bool MergeIntoLine(std::string& new_line, std::string_view field, std::string_view race_date, std::string_view entry) {
  const std::optional<std::size_t> plain = PlainListLength(field);
  if (!plain) return false;
  const std::size_t used = *plain;
  if (used % kRaceIndexEntryLength != 0 || entry.size() != static_cast<std::size_t>(kRaceIndexEntryLength))
    return false;
  char* list = new_line.data() + (kListStart - 1);
  const int date = StrToIntDef(race_date, 0);
  std::size_t at = 0;
  for (; at < used; at += kRaceIndexEntryLength) {
    const int listed = StrToIntDef(field.substr(at, 8), -1);
    if (listed == date) {
      std::memcpy(list, field.data(), field.size());
      return true;
    }
    if (listed < date) break;
  }
  // The entries before, the new one, those after, cut to the field; spaces after.
  const std::size_t width = field.size();
  std::memcpy(list, field.data(), at);
  const std::size_t fits = std::min(entry.size(), width - at);  // none when 150 newer entries fill the list
  std::memcpy(list + at, entry.data(), fits);
  std::size_t pos = at + fits;
  const std::size_t rest = std::min(used - at, width - pos);
  std::memcpy(list + pos, field.data() + at, rest);
  pos += rest;
  std::memset(list + pos, ' ', width - pos);
  return true;
}

}  // namespace

const KindLayout& RaceIndexLayout() {
  static const KindLayout layout = [] {
    LayoutBuilder b("RaceIndex", 0, kRaceIndexLineLength);
    b.Field("KettoNum", 10).Field("SexCD", 1).Field("Bamei", 36).Field("RaceList", kRaceIndexListLength);
    return b.Build();
  }();
  return layout;
}

void AddHorseRaceIndexEntry(std::string_view ketto_num, std::string_view bamei, std::string_view sex_cd,
                            std::string_view race_date, std::string_view jyo_cd) {
  const std::string path = UmFilePath(ketto_num, "idx");
  const std::string course = TrimSpaces(jyo_cd);
  if (path.empty() || !IsDigitsPiece(race_date, 8) || !IsAlnumPiece(course, 2)) {
    ++SkippedKeyRecords;
    return;
  }
  const std::string entry = std::string(race_date) + course;
  // The line is built in a buffer kept for the next entry, and merged with the stored one in place.
  thread_local std::string line;
  line.clear();
  line.reserve(kRaceIndexLineLength);
  line.append(ketto_num);
  AppendFitField(line, sex_cd, 1);
  AppendFitField(line, bamei, 36);
  const std::size_t head_size = line.size();
  AppendPadRight(line, entry, kRaceIndexListLength);
  line += "\r\n";
  if (static_cast<int>(line.size()) != kRaceIndexLineLength)
    throw std::logic_error("race index line of " + IntToStr(static_cast<std::int64_t>(line.size())) + " bytes");

  // What the merge reads, behind one pointer: the hook then fits the function's own room (no allocation).
  struct Merge {
    std::string_view race_date;
    const std::string& entry;
    std::size_t head_size;
  } const merge_with{race_date, entry, head_size};
  UpsertStoredLineInPlace(path, line, IndexKey(), [m = &merge_with](std::string& new_line, const std::string_view* matched) {
    if (!matched) return;
    const std::string_view field = matched->substr(kListStart - 1, static_cast<std::size_t>(kRaceIndexListLength));
    if (MergeIntoLine(new_line, field, m->race_date, m->entry)) return;
    const std::string head = new_line.substr(0, m->head_size);  // KettoNum, SexCD, Bamei
    const std::string list = TrimSpaces(field);
    new_line.assign(head);
    AppendPadRight(new_line, MergeEntry(list, m->race_date, m->entry), kRaceIndexListLength);
    new_line += "\r\n";
  });
}

namespace {

// A horse number of 10 digits as a number; nullopt for any other text.
std::optional<std::uint64_t> HorseNumber(std::string_view text) { return DigitsOfWidth(text, 10); }

// The race list of a horse's line, trimmed (a list as this code writes it without walking its blank tail).
std::string_view ListOfLine(std::string_view line) {
  const std::string_view field = CopyView(line, kListStart, kRaceIndexListLength);
  if (const std::optional<std::size_t> used = PlainListLength(field)) return field.substr(0, *used);
  return TrimSpacesView(field);
}

}  // namespace

RaceIndexFileLists::RaceIndexFileLists(std::string_view content) {
  // The lines as a scan splits them, in file order, each with its list taken while the line is at hand; the
  // first line of a number is the one a scan finds.
  struct Found {
    std::uint64_t number;
    std::string_view list;
  };
  std::vector<Found> found;
  found.reserve(content.size() / kRaceIndexLineLength + 1);
  std::size_t pos = 0;
  while (pos < content.size()) {
    const std::string_view line = NextFixedLine(content, pos, kRaceIndexLineLength);
    if (const auto number = HorseNumber(line.substr(0, std::min<std::size_t>(line.size(), 10))))
      found.push_back({*number, ListOfLine(line)});
  }
  // By number, then place (found is in file order): the first of a number is its first line.
  std::vector<std::pair<std::uint64_t, std::size_t>> order;
  order.reserve(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) order.emplace_back(found[i].number, i);
  std::sort(order.begin(), order.end());
  order.erase(std::unique(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              order.end());
  std::size_t length = 0;
  for (const auto& [number, i] : order) length += found[i].list.size();
  horses_.reserve(order.size());
  lists_.reserve(length);
  for (const auto& [number, i] : order) {
    const std::string_view list = found[i].list;
    horses_.push_back({number, static_cast<std::uint32_t>(lists_.size()), static_cast<std::uint32_t>(list.size())});
    lists_.append(list);
  }
}

std::string RaceIndexFileLists::ListOf(std::string_view ketto_num) const {
  const auto number = HorseNumber(ketto_num);
  if (!number) return "";
  const auto found = std::lower_bound(horses_.begin(), horses_.end(), *number,
                                      [](const Horse& horse, std::uint64_t n) { return horse.number < n; });
  if (found == horses_.end() || found->number != *number) return "";
  return lists_.substr(found->from, found->length);
}

std::string GetHorseRaceIndex(std::string_view ketto_num) {
  // Read for every runner of every race: the list is taken from the line in place, not from a copy of it.
  const std::string path = UmFilePath(ketto_num, "idx");
  if (path.empty()) return "";
  std::string list;
  ScanFixedLines(
      path, kRaceIndexLineLength,
      [&](std::string_view line) {
        if (line.substr(0, ketto_num.size()) != ketto_num) return false;
        list = std::string(ListOfLine(line));
        return true;
      },
      LineFilter{0, ketto_num});
  return list;
}

}  // namespace kelto
