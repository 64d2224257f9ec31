#pragma once
// TfrSrch's logic: the local graded race window "地方重賞予想". The user looks up stored horses by the
// beginning of their name (the candidate list), builds a runner list from them (the runner grid with
// horse number, weight, jockey and trainer), saves it to and loads it from a ".rfl" file, and opens it
// as a race card (records/local_race_card.h). records/ui/local_race_search_window.h binds it to widgets.
//
// Every text is CP932. The runner grid always has at least one data row: an empty list is the header row
// and one empty row, and an empty column 0 in row 1 means the list is empty.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"
#include "platform/base/progress.h"
#include "store/text_helpers.h"

namespace kelto {

// Runner grid columns.
enum LocalRunnerCol {
  kLrUmaban = 0,        // "01番", "01除>", "01消>"
  kLrName = 1,
  kLrSexAge = 2,        // "牡3", "ｾﾝ10", "牝**"
  kLrWeight = 3,        // "55.0"
  kLrKettoNum = 4,      // hidden
  kLrJockey = 5,        // "**" when not set
  kLrJockeyCode = 6,    // hidden, "00000" when not set
  kLrTrainer = 7,       // "**" when unknown
  kLrTrainerCode = 8,   // hidden
  kLocalRunnerColumns = 9,
};

// The horse number combo's items "01番" .. "18番".
std::vector<std::string> AllHorseNumberItems();

// The bracket of a horse number for a field of `field_size` runners ("" outside 1..18).
std::string BracketFromHorseNumber(std::string_view horse_number_text, int field_size);
// The trainer of the horse's latest race on or before `date_ymd`: short name left-justified in 8 bytes
// and code in 5 ("**" and "00000" for a horse without stored races).
std::string TrainerFromLastRace(std::string_view date_ymd, std::string_view ketto_num);
// "55.0" -> "55"; "55.5" stays.
std::string WeightWithoutZeroDecimal(std::string_view text);
// Copies every later row one row up and lowers the row count by one.
void DeleteGridRow(Grid& grid, int row);

// The largest ".rfl" file read. A saved list is a header and one line of 83 bytes per runner, eighteen at
// most: under 2 KB. Texts typed longer than their widths are kept whole, so the limit leaves room for
// those many times over and refuses only what no saved list can be (a device, a stray large file).
inline constexpr std::size_t kMaxLocalRaceFileBytes = std::size_t{1} << 20;

// The most runners a list holds: a race card has the horse numbers 01 to 18.
constexpr int kMaxLocalRunners = 18;

// A parsed ".rfl" file.
struct LocalRaceFile {
  enum class Skip {
    kBadKettoNum,      // not ten digits
    kRepeatedHorse,    // a KettoNum an earlier line holds: each horse runs once
    kRepeatedNumber,   // a horse number (bytes 1-2) an earlier line holds
  };
  struct SkippedLine {
    std::string line;
    Skip why;
  };
  std::string date_ymd;  // YYYYMMDD from the header
  std::string course, distance, race_name;
  std::vector<std::vector<std::string>> runners;  // nine cells each, trimmed; at most kMaxLocalRunners
  std::vector<SkippedLine> skipped;               // the runner lines that were left out
};
// The file's text (lines end at CR LF, LF or CR). FileError is never raised here. A file that is not a
// race card raises std::runtime_error with a Japanese message (UTF-8, as FileError's): line 1 must be the
// header, "＃" + a valid YYYYMMDD date, then the racecourse (at most 4 bytes), the distance and the race
// name, four fields in all; so does a list of more than kMaxLocalRunners runners, and a runner line whose
// bytes 1-2 are not a horse number of two digits from 01 to kMaxLocalRunners. A header without runner
// lines is the empty list. Cells are read without blanks, control bytes and full-width spaces at their
// ends, as they are written. Short runner lines (jockey and trainer blank: bytes 54-83 as written) get
// "**" / "00000" and the trainer of the horse's latest race on or before the header date.
LocalRaceFile ParseLocalRaceFile(std::string_view text);
// The warning about the skipped lines of a parsed file (CP932, one line per reason); "" when none was.
std::string SkippedLinesMessage(const LocalRaceFile& file);

class LocalRaceSearch {
 public:
  LocalRaceSearch();

  // Candidate list items: name (28 bytes), sex (2), age (2), three spaces, KettoNum (10).
  std::vector<std::string> candidates;
  int candidate_index = -1;  // the selected candidate; -1 none
  Grid stgUmaList;
  std::vector<std::string> cboNum;  // free horse numbers, sorted
  std::string cboNum_text;          // the combo's text (an item or what the user typed)
  std::string cboWgt_text = "55.0";
  std::string cboAge_text;          // "全", " 2" .. "15"
  bool simple_search = true;        // "簡易": HY files; else UM index files
  int lblUidx = 0;                  // the selected runner row; 0 none
  DateTime race_date;               // dtpRaceDate
  std::string edtTName, cboDist, edtRName;

  static std::vector<std::string> AgeItems();
  static std::vector<std::string> DistanceItems();
  static std::vector<std::string> WeightItems();

  bool ListEmpty() const { return stgUmaList.Cell(kLrUmaban, 1).empty(); }
  int RunnerCount() const { return ListEmpty() ? 0 : stgUmaList.row_count() - 1; }
  std::string RaceDateYmd() const;

  // The candidate search: every stored horse whose name begins with `prefix`. False when cancelled.
  // FileError when a file exists but cannot be read.
  bool SearchCandidates(std::string_view prefix, Progress& progress);
  void ScanNameFile(const std::string& path, std::string_view prefix, std::string_view kind);
  bool IsHorseInGrid(std::string_view ketto_num) const;

  // Adds the selected candidate with the combo's number and weight. Returns the message to show ("" none):
  // a horse or a horse number already in the list, or a list that holds kMaxLocalRunners runners already
  // (the number combo is editable, so a number can be typed in twice or after the 18th).
  std::string AddRunner();
  void RemoveRunner();
  void MoveRunner(bool up);
  void ToggleStatus(bool excluded);  // "除" (true) or "消"
  void ClearList();
  void SelectRow(int row) { lblUidx = row; }

  // The ".rfl" text of the list (every line ends with CR LF).
  std::string LocalRaceFileText() const;
  // Replaces the race fields and the runner list with the file's; the numbers in use leave cboNum.
  void ApplyLocalRaceFile(const LocalRaceFile& file);

 private:
  void ResetNumbers();
};

}  // namespace kelto
