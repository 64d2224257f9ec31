#include "figures/runner_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "figures/copy_short.h"
#include "store/text_helpers.h"

namespace kelto {

TRunnerTable RaceCardValues;
std::vector<std::string> RaceCardKettoNums;
std::vector<std::string> RaceCardOdds;
std::vector<std::string> RaceCardPopularity;
TRankKeys RaceCardRankKeys;
std::vector<std::string> RaceCardSummaries;
TPastRunCells RaceCardPastRunKeys;
TPastRunCells RaceCardPastRunTexts;
TPastRunCells RaceCardPastRunNotes;

TRunnerTable OtherCardValues;
std::vector<std::string> OtherCardKettoNums;
std::vector<std::string> OtherCardOdds;
std::vector<std::string> OtherCardPopularity;
TRankKeys OtherCardRankKeys;

namespace {

constexpr char kEightSpaces[] = "        ";

// The texts a set gave up when it was sized for fewer entries, kept with their room: a race with fewer
// runners than the last one, then one with more, allocates nothing for the texts it takes back.
struct SpareTexts {
  TRunnerTable values;
  std::vector<std::string> ketto_nums, odds, popularity, summaries;
  TPastRunCells past_run_keys, past_run_texts, past_run_notes;
};

SpareTexts& SpareTextsOf(bool race_card) {
  static SpareTexts race_card_spares, other_spares;
  return race_card ? race_card_spares : other_spares;
}

// Every text of `v` emptied and `v` sized for n texts: texts past n that have room of their own (beyond what
// a text holds in place) go to `spare`, and texts wanted past the old size come from it before new ones are
// made. Filling the set race after race thus allocates nothing once the texts have grown.
// With `clear` false the texts kept keep what they held.
void SizeTexts(std::vector<std::string>& v, std::size_t n, std::vector<std::string>& spare, bool clear = true) {
  static const std::size_t kInPlace = std::string().capacity();
  const std::size_t kept = std::min(v.size(), n);
  if (clear)
    for (std::size_t k = 0; k < kept; ++k) v[k].clear();
  if (v.size() == n) return;
  while (v.size() > n) {
    if (v.back().capacity() > kInPlace) spare.push_back(std::move(v.back()));
    v.pop_back();
  }
  while (v.size() < n && !spare.empty()) {
    v.push_back(std::move(spare.back()));
    v.back().clear();
    spare.pop_back();
  }
  v.resize(n);
}

// The bytes begin..end-1 of an item's text without the blanks (bytes up to 0x20) at both ends; runs of spaces
// (a padded item's tail) go eight bytes at a time.
void TrimmedItem(std::string_view text, std::size_t& begin, std::size_t& end) {
  end = text.size();
  if (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 0x20) {
    while (end >= 8 && std::memcmp(text.data() + end - 8, kEightSpaces, 8) == 0) end -= 8;
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  }
  begin = 0;
  if (end > 0 && static_cast<unsigned char>(text[0]) <= 0x20) {
    while (begin + 8 <= end && std::memcmp(text.data() + begin, kEightSpaces, 8) == 0) begin += 8;
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  }
}

template <std::size_t K>
void SizeTextArrays(std::array<std::vector<std::string>, K>& arrays, std::size_t n,
                    std::array<std::vector<std::string>, K>& spares) {
  for (std::size_t k = 0; k < K; ++k) SizeTexts(arrays[k], n, spares[k]);
}

// The column of each item of a row (RunnerTableColumnOfItem), and which columns are a row's.
struct ItemColumns {
  std::array<int, kPastRunItemColumns> of_item{};
  std::array<bool, kRunnerTableColumns> of_row{};
};
constexpr ItemColumns kItemColumns = [] {
  ItemColumns columns;
  for (int item = 0; item < kPastRunItemColumns; ++item) {
    const int column = RunnerTableColumnOfItem(item);
    columns.of_item[static_cast<std::size_t>(item)] = column;
    columns.of_row[static_cast<std::size_t>(column)] = true;
  }
  return columns;
}();

// `value` made `text` (which does not overlap it). A text no longer than the one there is written over it in
// place, with no call for a short one: a row's texts are mostly as long as those of the entry's last race.
// Forced inline: see TrimmedView (figures/predict_stored_race.cpp).
[[gnu::always_inline]] inline void StoreText(std::string& value, std::string_view text) {
  const std::size_t n = text.size();
  if (n > value.size()) {
    value.clear();
    value.append(text);
    return;
  }
  value.erase(n);
  CopyShort(value.data(), text.data(), n);
}

}  // namespace

bool IsRaceCardForm(std::string_view form_name) { return form_name == "frmMain"; }

RunnerTableSet SelectRunnerTableSet(std::string_view form_name) {
  RunnerTableSet set;
  if (IsRaceCardForm(form_name)) {
    set.is_race_card = true;
    set.values = &RaceCardValues;
    set.ketto_nums = &RaceCardKettoNums;
    set.odds = &RaceCardOdds;
    set.popularity = &RaceCardPopularity;
    set.rank_keys = &RaceCardRankKeys;
    set.summaries = &RaceCardSummaries;
    set.past_run_keys = &RaceCardPastRunKeys;
    set.past_run_texts = &RaceCardPastRunTexts;
    set.past_run_notes = &RaceCardPastRunNotes;
  } else {
    set.values = &OtherCardValues;
    set.ketto_nums = &OtherCardKettoNums;
    set.odds = &OtherCardOdds;
    set.popularity = &OtherCardPopularity;
    set.rank_keys = &OtherCardRankKeys;
  }
  return set;
}

void InitRaceCardArrays(std::string_view form_name, int n, RowColumns row_columns) {
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  const RunnerTableSet set = SelectRunnerTableSet(form_name);
  SpareTexts& spare = SpareTextsOf(set.is_race_card);
  const bool keep_row_texts = row_columns == RowColumns::kLeftForTheRows;
  for (std::size_t column = 0; column < kRunnerTableColumns; ++column)
    SizeTexts((*set.values)[column], count, spare.values[column], !(keep_row_texts && kItemColumns.of_row[column]));
  SizeTexts(*set.ketto_nums, count, spare.ketto_nums);
  SizeTexts(*set.odds, count, spare.odds);
  SizeTexts(*set.popularity, count, spare.popularity);
  for (auto& keys : *set.rank_keys) keys.assign(count, 0);
  if (set.is_race_card) {
    SizeTexts(*set.summaries, count, spare.summaries);
    SizeTextArrays(*set.past_run_keys, count, spare.past_run_keys);
    SizeTextArrays(*set.past_run_texts, count, spare.past_run_texts);
    SizeTextArrays(*set.past_run_notes, count, spare.past_run_notes);
  }
}

void StorePastRunItems(std::string_view form_name, int entry, const std::vector<std::string>& items) {
  StorePastRunItems(form_name, entry, std::vector<std::string>(items));
}

void StorePastRunItems(std::string_view form_name, int entry, std::vector<std::string>&& items) {
  TakePastRunItems(form_name, entry, items);
}

void StorePastRunRow(const RunnerTableSet& set, int entry, std::string_view row, std::span<const std::size_t> ends) {
  if (entry < 0) return;
  const std::size_t e = static_cast<std::size_t>(entry);
  TRunnerTable& table = *set.values;
  const char* const bytes = row.data();
  std::size_t from = 0;
  for (std::size_t item = 0; item < kItemColumns.of_item.size(); ++item) {
    // Where the item ends: an end past the row is the row's end, one before the item's start leaves the item
    // empty, and the items past the ends given are empty.
    std::size_t end = from;
    if (item < ends.size()) {
      end = ends[item];
      if (end < from || end > row.size()) end = std::max(from, std::min(end, row.size()));
    }
    std::string_view text(bytes + from, end - from);
    from = end;
    std::vector<std::string>& values = table[static_cast<std::size_t>(kItemColumns.of_item[item])];
    if (e >= values.size()) continue;
    // Most items have nothing to trim.
    if (!text.empty() && (static_cast<unsigned char>(text.front()) <= 0x20 ||
                          static_cast<unsigned char>(text.back()) <= 0x20)) {
      std::size_t begin = 0, trimmed_end = 0;
      TrimmedItem(text, begin, trimmed_end);
      text = text.substr(begin, trimmed_end - begin);
    }
    StoreText(values[e], text);
  }
}

void TakePastRunItems(std::string_view form_name, int entry, std::vector<std::string>& items) {
  const RunnerTableSet set = SelectRunnerTableSet(form_name);
  if (entry < 0) return;
  const std::size_t e = static_cast<std::size_t>(entry);
  const std::size_t count = items.size();
  for (std::size_t item = 0; item < kItemColumns.of_item.size(); ++item) {
    std::vector<std::string>& values = (*set.values)[static_cast<std::size_t>(kItemColumns.of_item[item])];
    if (e >= values.size()) continue;
    if (item >= count) {
      values[e].clear();
      continue;
    }
    std::string& text = items[item];
    // Most items have nothing to trim.
    if (text.empty() || (static_cast<unsigned char>(text.front()) > 0x20 &&
                         static_cast<unsigned char>(text.back()) > 0x20)) {
      values[e].swap(text);
      continue;
    }
    // Trimmed in place.
    std::size_t begin = 0, end = 0;
    TrimmedItem(text, begin, end);
    text.resize(end);
    if (begin > 0) text.erase(0, begin);
    values[e].swap(text);
  }
}

void ResetRunnerTables() {
  InitRaceCardArrays("frmMain", 0);
  InitRaceCardArrays("", 0);
}

}  // namespace kelto
