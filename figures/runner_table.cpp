#include "figures/runner_table.h"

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

// assign() rather than resize(): entries that survive a smaller size must be emptied as well.
void SizeTexts(std::vector<std::string>& v, std::size_t n) { v.assign(n, std::string()); }

template <std::size_t K>
void SizeTextArrays(std::array<std::vector<std::string>, K>& arrays, std::size_t n) {
  for (auto& v : arrays) SizeTexts(v, n);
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
  SizeTextArrays(*set.values, count);
  SizeTexts(*set.ketto_nums, count);
  SizeTexts(*set.odds, count);
  SizeTexts(*set.popularity, count);
  for (auto& keys : *set.rank_keys) keys.assign(count, 0);
  if (set.is_race_card) {
    SizeTexts(*set.summaries, count);
    SizeTextArrays(*set.past_run_keys, count);
    SizeTextArrays(*set.past_run_texts, count);
    SizeTextArrays(*set.past_run_notes, count);
  }
}

void ResetRunnerTables() {
  InitRaceCardArrays("frmMain", 0);
  InitRaceCardArrays("", 0);
}

}  // namespace kelto
