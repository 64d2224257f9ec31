#include "figures/runner_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
void SizeTexts(std::vector<std::string>& v, std::size_t n, std::vector<std::string>& spare) {
  static const std::size_t kInPlace = std::string().capacity();
  const std::size_t kept = std::min(v.size(), n);
  for (std::size_t k = 0; k < kept; ++k) v[k].clear();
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

void InitRaceCardArrays(std::string_view form_name, int n) {
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  const RunnerTableSet set = SelectRunnerTableSet(form_name);
  SpareTexts& spare = SpareTextsOf(set.is_race_card);
  SizeTextArrays(*set.values, count, spare.values);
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

int RunnerTableColumnOfItem(int item) {
  if (item == 0) return 17;
  if (item >= 1 && item <= 15) return item + 1;
  if (item >= 16 && item <= 19) return item + 5;
  if (item >= 20 && item <= 23) return item + 6;
  if (item >= 24 && item <= 32) return item + 7;
  return -1;
}

void StorePastRunItems(std::string_view form_name, int entry, const std::vector<std::string>& items) {
  StorePastRunItems(form_name, entry, std::vector<std::string>(items));
}

void StorePastRunItems(std::string_view form_name, int entry, std::vector<std::string>&& items) {
  TakePastRunItems(form_name, entry, items);
}

void StorePastRunRow(const RunnerTableSet& set, int entry, std::string_view row, std::span<const std::size_t> ends) {
  // The column of each item, looked up once.
  static const std::array<int, 64> kColumns = [] {
    std::array<int, 64> columns{};
    for (std::size_t item = 0; item < columns.size(); ++item) columns[item] = RunnerTableColumnOfItem(static_cast<int>(item));
    return columns;
  }();
  if (entry < 0) return;
  const std::size_t e = static_cast<std::size_t>(entry);
  std::size_t from = 0;
  for (std::size_t item = 0; item < ends.size(); ++item) {
    const std::size_t end = std::min(ends[item], row.size());
    const std::string_view text(row.data() + from, end > from ? end - from : 0);
    from = std::max(from, end);
    const int column = item < kColumns.size() ? kColumns[item] : -1;
    if (column < 0) continue;
    std::vector<std::string>& values = (*set.values)[static_cast<std::size_t>(column)];
    if (e >= values.size()) continue;
    std::string& value = values[e];
    value.clear();
    // Most items have nothing to trim.
    if (text.empty() || (static_cast<unsigned char>(text.front()) > 0x20 &&
                         static_cast<unsigned char>(text.back()) > 0x20)) {
      value.append(text);
      continue;
    }
    std::size_t begin = 0, trimmed_end = 0;
    TrimmedItem(text, begin, trimmed_end);
    value.append(text.substr(begin, trimmed_end - begin));
  }
}

void TakePastRunItems(std::string_view form_name, int entry, std::vector<std::string>& items) {
  const RunnerTableSet set = SelectRunnerTableSet(form_name);
  if (entry < 0) return;
  const std::size_t e = static_cast<std::size_t>(entry);
  const std::size_t count = items.size();
  for (std::size_t item = 0; item < count; ++item) {
    const int column = RunnerTableColumnOfItem(static_cast<int>(item));
    if (column < 0) continue;
    std::vector<std::string>& values = (*set.values)[static_cast<std::size_t>(column)];
    if (e >= values.size()) continue;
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
