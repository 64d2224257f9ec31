#pragma once
// The prediction of one stored race from the store alone, for the work that needs the program's marks of a
// race without a race card of its own (the race-result and WIN5 windows, the race list's day marks, the
// back-test).
#include <string>
#include <string_view>
#include <vector>

#include "figures/held_race_line.h"

namespace kelto {

// How a caller reads the race's runner lines. The defaults are those of the windows that show a stored race
// (race result, WIN5); the day marks of the race list and the back-test ask for their own reading.
struct StoredRaceOptions {
  // Entries in horse-number order (equal numbers keep their file order); false: in the order of the file.
  bool horse_number_order = true;
  // Stop reading at the first line of another race after the race's own lines (a day file is kept sorted
  // by race); false: read the whole file and skip other races' lines.
  bool stop_after_race = false;
  // At most this many entries; further runner lines are left out. 0: the race's runner count (CountRunners).
  int max_entries = 0;
  // The weight carried the analysis gets: Futan, or FutanBefore when Futan is 0.
  bool futan_before_fallback = false;
  // The odds text needs at least 1.0 (Odds / 10 not 0): "0005" gives "". False: any Odds that is not 0.
  bool odds_of_one_yen_or_more = false;
  // The course text of the evaluation gets "外" when the runners' TrackCD is "12" or "18" (outer turf); the
  // analysis gets CourseText without it.
  bool outer_course_mark = false;
  // False: only the user's marks (column 1), the horse numbers (column 25), odds and popularity are filled;
  // no analysis, no evaluation, no marks.
  bool analyse = true;
  // Re-read the computation options (LoadComputeSettings) before the race. A caller that predicts many
  // races in one piece of work (the back-test) reads them once before its first race instead.
  bool load_compute_settings = true;
  // The race's RA line when the caller read it (HoldRaceLine): the evaluation takes it instead of finding
  // the line again, while nothing has changed through the file door since.
  HeldRaceLine race_line;
};

// What the runner lines of the race held, for callers that score or write the marks themselves.
struct StoredRaceRunners {
  int entries = 0;                  // entries of the set
  std::string kaiji, nichiji;       // of the first runner line, trimmed
  std::string track_cd;             // of the first runner line, trimmed
  std::string course_text;          // the course text the race was evaluated with
  std::vector<std::string> umaban;  // per entry, as stored
  std::vector<std::string> kakutei_jyuni, ijyo_cd;  // per entry, trimmed
};

// The race a prediction of a stored race is of: the texts PredictRaceFromStore takes (see there).
struct StoredRaceParams {
  std::string FormName;    // selects the runner-table set: "frmMain" set A, any other name set B
  std::string Year;        // four digits
  std::string MonthDay;    // four digits
  std::string JyoCD;       // two characters
  std::string RaceNum;     // two characters
  std::string CourseText;  // 芝, ダ or 障, the four-digit distance, an optional 2-byte side mark
  std::string GoingText;   // 良, 稍, 重 or 不
  // The race's class and name texts, trimmed; WithRaceLineTexts reads them from the race line.
  std::string JyokenCD5{};
  std::string GradeCD{};
  std::string JyuryoCD{};
  std::string SyubetuCD{};
  std::string KigoCD{};
  std::string Ryakusyo6{};  // short race name
};

// Runs the whole prediction sequence on the runner-table set of FormName ("frmMain" set A, any other name
// set B): reads the options, sizes and clears the set for the race's runners (runner lines whose Umaban is
// not "00" in the day's SE file), fills it entry by entry (the runner line's values, one past-run analysis
// row and, with the options on at the JRA courses 01-10, the aptitude columns), then, for more than four
// entries, evaluates the race and assigns the marks. The caller reads the marks from column 0 of its set;
// with four entries or fewer the keys stay 0 and column 0 stays empty.
//
// CourseText is the surface (2 bytes) and distance (4 digits) with an optional 2-byte side mark; only its
// first 8 bytes are used, trimmed. The other texts are the race's RA fields, trimmed.
// A race without runner lines, or a day without an SE file, leaves the set empty and is no error.
// FileError when a store file that exists cannot be read.
StoredRaceRunners PredictRaceFromStore(std::string_view FormName, std::string_view Year, std::string_view MonthDay,
                                       std::string_view JyoCD, std::string_view RaceNum,
                                       std::string_view CourseText, std::string_view GoingText,
                                       std::string_view JyokenCD5, std::string_view GradeCD,
                                       std::string_view JyuryoCD, std::string_view SyubetuCD,
                                       std::string_view KigoCD, std::string_view Ryakusyo6,
                                       const StoredRaceOptions& options = {});
// The same with the race's texts gathered in one StoredRaceParams.
StoredRaceRunners PredictRaceFromStore(const StoredRaceParams& race, const StoredRaceOptions& options = {});
// `race` with its class and name texts (JyokenCD5 to Ryakusyo6) read from the race's stored RA line, each
// trimmed of spaces.
StoredRaceParams WithRaceLineTexts(StoredRaceParams race, std::string_view ra_line);

// The odds text of a runner line: Odds "0123" gives "12.3" (its first three digits as an integer, ".", its
// fourth digit), "0000" or a text that is no number gives ""; IJyoCD "1" gives "取消", "2" or "3" "除外",
// whatever the odds; otherwise Odds "----" gives "取消".
// With one_yen_or_more, odds below 1.0 ("0005") give "" as well.
std::string StoredOddsText(std::string_view odds, std::string_view ijyo_cd, bool one_yen_or_more = false);
// The same into `out` (its earlier content replaced, its room kept).
void StoredOddsTextInto(std::string& out, std::string_view odds, std::string_view ijyo_cd,
                        bool one_yen_or_more = false);

// Futan in tenths of a kilogram as kilograms in the shortest decimal text: "575" gives "57.5", "550" "55";
// a text that is no number gives "0".
std::string FutanKgText(std::string_view futan);
// The same into `out` (its earlier content replaced, its room kept).
void FutanKgTextInto(std::string& out, std::string_view futan);

}  // namespace kelto
