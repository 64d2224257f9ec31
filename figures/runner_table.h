#pragma once
// The two shared runner-table sets the prediction works on.
//
// A caller sizes one set for the entries of a race (InitRaceCardArrays), fills the 40 columns and the
// companion arrays, then runs the race evaluation and the mark assignment on it. The window name picks the
// set: exactly "frmMain" (case-sensitive, nothing around it) is set A, which the race cards share; every
// other name is set B. Entry i of every array of a set belongs to the same horse, in the order the filler
// added them (ascending horse number).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

inline constexpr int kRunnerTableColumns = 40;
inline constexpr int kRankKeyCount = 6;
inline constexpr int kPastRunSlots = 5;

// Values[column][entry]: 40 columns of per-entry texts (column 0 the program's mark, 1 the user's mark,
// 2-39 the past-run analysis and aptitude values, stored trimmed).
using TRunnerTable = std::array<std::vector<std::string>, kRunnerTableColumns>;
// Keys[key][entry], keys 0 to 5.
using TRankKeys = std::array<std::vector<std::int32_t>, kRankKeyCount>;
// Cells[slot][entry]; slot 0 is the fifth-last run, slot 4 the last one.
using TPastRunCells = std::array<std::vector<std::string>, kPastRunSlots>;

// ---- set A ("frmMain") ----------------------------------------------------------------------------------
extern TRunnerTable RaceCardValues;
extern std::vector<std::string> RaceCardKettoNums;
// Win odds text ("12.3"), "取消" scratched, "除外" excluded, empty without odds.
extern std::vector<std::string> RaceCardOdds;
extern std::vector<std::string> RaceCardPopularity;
extern TRankKeys RaceCardRankKeys;
// 16-character newcomer summary of each entry (newcomer races only).
extern std::vector<std::string> RaceCardSummaries;
// Race key (Year + MonthDay + JyoCD + RaceNum), two-line display text and short figure note of each past
// run shown on the race card.
extern TPastRunCells RaceCardPastRunKeys;
extern TPastRunCells RaceCardPastRunTexts;
extern TPastRunCells RaceCardPastRunNotes;

// ---- set B (every other window name) --------------------------------------------------------------------
extern TRunnerTable OtherCardValues;
extern std::vector<std::string> OtherCardKettoNums;
extern std::vector<std::string> OtherCardOdds;
extern std::vector<std::string> OtherCardPopularity;
extern TRankKeys OtherCardRankKeys;

// One set seen through pointers. summaries and the three past-run cell arrays are nullptr for set B.
struct RunnerTableSet {
  bool is_race_card = false;  // set A
  TRunnerTable* values = nullptr;
  std::vector<std::string>* ketto_nums = nullptr;
  std::vector<std::string>* odds = nullptr;
  std::vector<std::string>* popularity = nullptr;
  TRankKeys* rank_keys = nullptr;
  std::vector<std::string>* summaries = nullptr;
  TPastRunCells* past_run_keys = nullptr;
  TPastRunCells* past_run_texts = nullptr;
  TPastRunCells* past_run_notes = nullptr;

  // The number of entries the set was sized for (length of its key-0 array).
  int EntryCount() const { return static_cast<int>((*rank_keys)[0].size()); }
};

// True only for the exact name "frmMain".
bool IsRaceCardForm(std::string_view form_name);
// Set A for "frmMain", set B for any other name.
RunnerTableSet SelectRunnerTableSet(std::string_view form_name);

// What InitRaceCardArrays does with the texts of the columns a past-run row fills (RunnerTableColumnOfItem).
enum class RowColumns {
  kCleared,  // emptied like every other text
  // Left as they were (an entry keeps its texts of the last race), for a caller that stores a row into every
  // entry (StorePastRunRow, TakePastRunItems, StorePastRunItems) before it reads any of them: a text written
  // over in place costs less than one emptied and written again.
  kLeftForTheRows,
};

// Sizes the set of form_name for n entries and clears it: every text empty, every ranking key 0 (set A: also
// the summaries and five slots of n cells in each past-run array); the texts of a row's columns as
// `row_columns` says. The other set is not touched. n of 0 or less leaves empty arrays.
void InitRaceCardArrays(std::string_view form_name, int n, RowColumns row_columns = RowColumns::kCleared);

// The number of a past-run row's items that fill a column.
inline constexpr int kPastRunItemColumns = 33;

// The column a past-run row's item (0-32, see figures/past_run_result.h) fills: item 0 column 17, items
// 1-15 columns 2-16, 16-19 columns 21-24, 20-23 columns 26-29, 24-32 columns 31-39; -1 for any other item.
// The other columns come from elsewhere: 0 and 1 the marks, 18-20 the aptitude marks, 25 the horse number,
// 30 sex and age.
constexpr int RunnerTableColumnOfItem(int item) {
  if (item == 0) return 17;
  if (item >= 1 && item <= 15) return item + 1;
  if (item >= 16 && item <= 19) return item + 5;
  if (item >= 20 && item <= 23) return item + 6;
  if (item >= 24 && item <= 32) return item + 7;
  return -1;
}

// Stores the items of a past-run row into entry `entry` of the set of form_name, each trimmed of blanks
// (bytes up to 0x20) at both ends; the columns of items past the last one given are emptied. Nothing is
// written for an entry outside the sized set or an item without a column.
void StorePastRunItems(std::string_view form_name, int entry, const std::vector<std::string>& items);
// The same, taking the items' texts over instead of copying them.
void StorePastRunItems(std::string_view form_name, int entry, std::vector<std::string>&& items);
// The same again, and `items` gets the texts the entry held before (emptied or not), so that a caller
// storing entry after entry uses their room again.
void TakePastRunItems(std::string_view form_name, int entry, std::vector<std::string>& items);
// The items of a row written one after another into `row` (item k ends at ends[k]; `row` is none of the
// set's texts), stored as StorePastRunItems stores them into entry `entry` of `set`.
void StorePastRunRow(const RunnerTableSet& set, int entry, std::string_view row, std::span<const std::size_t> ends);

// Empties both sets (tests).
void ResetRunnerTables();

}  // namespace kelto
