#pragma once
// Track variants: how fast the track ran in one race, as the average time of its first three finishers
// against the course's variant standard, scaled by the distance multiplier and corrected by the race's
// class points. Positive when the race ran slower than its class standard.
//
// Each race has a time variant and a weighted-time variant (last 600 m plus half of the time before). JRA
// races keep theirs in the BB files (one 108-byte line per race day and course); races at other courses
// take theirs from the local table at TrackVariantCsvPath, laid out like BB lines.
//
// BB line (CP932, 108 bytes):  1-4 Year, 5-8 MonthDay, 9-10 JyoCD (the key), then 24 cells of 4 bytes:
// cell r (r = 1..12) at 11 + 4(r-1) holds the time variant of race r, cell 12 + r at 59 + 4(r-1) its
// weighted-time variant; a cell is a 3-character value left-justified plus the surface letter ("+05D"),
// "****" when empty; 107-108 CR LF.
//
// Value text: 0..99 "+07", 100 and above "100", -1..-149 "-05" / "-123", -150 and below (or missing) "***".
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kelto {

inline constexpr int kBbLineLength = 108;
// The largest local-track variant table ("babadif.csv") read (its download takes no more either). One line
// of 108 bytes per local race day and course: some 2,000 a year, about 220 KB, so 64 MiB holds far more
// years than the data has.
inline constexpr std::size_t kMaxTrackVariantTableBytes = std::size_t{64} << 20;

// ---- rebuild state shared with the rebuild dialogs ------------------------------------------------------

extern int TrackBuildProgress;          // races processed by the running (or last) rebuild
extern bool TrackBuildAbort;            // set by a dialog's cancel button; the rebuild stops after the race in work
extern int TrackBuildFileIndex;         // period rebuild: 0-based index of the race-details file in work
extern std::string TrackBuildFileName;  // period rebuild: its path
// Called where a rebuild lets the user interface process pending events (after every race, and before
// every file of the period rebuild). The dialog sets it; empty means nothing to pump.
extern std::function<void()> TrackBuildPump;
// Back to the start-up state (tests).
void ResetTrackBuildState();

// Points TrackBuildPump at a window's pump for as long as the window's rebuild runs, then puts back what
// was there.
class TrackPumpScope {
 public:
  explicit TrackPumpScope(std::function<void()> pump) : saved_(std::move(TrackBuildPump)) {
    TrackBuildPump = std::move(pump);
  }
  ~TrackPumpScope() { TrackBuildPump = std::move(saved_); }
  TrackPumpScope(const TrackPumpScope&) = delete;
  TrackPumpScope& operator=(const TrackPumpScope&) = delete;

 private:
  std::function<void()> saved_;
};

// ---- texts ----------------------------------------------------------------------------------------------

// The value text of a variant by the rules above ("***" for -150 and below).
std::string TrackVariantValueText(int value);

// ---- computing ------------------------------------------------------------------------------------------

// Average time and average weighted time (tenths) of the race's first three arrivals from its race-day SE
// file, each left-justified in 4 characters; "********" without the file, without a winner or with fewer
// than three placed lines. Dead heats make more lines count (at most nine). CourseKey does not enter.
std::string AverageTop3Times(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num, std::string_view course_key);

// The 9-character track-variant text of one race from its stored RA and SE lines: time variant and
// weighted-time variant, each left-justified in 4 characters, then the surface letter "T" (芝), "D" (ダ) or
// "*". Missing standards or averages give "***" values, never an error. Reads UseDistanceMultiplier.
// FileError when a file exists but cannot be read.
std::string CalcTrackVariant(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num, std::string_view course_key);

// ---- reading and writing --------------------------------------------------------------------------------

// The stored variants of race RaceNum on YearMonthDay (8 characters) at JyoCD: the two 3-character values,
// each trimmed and left-justified in 4 characters ("+05 -03 "; a stored "****" cell reads "*** ").
// JyoCD 01-10 read the BB file of the day, any other course the local table at TrackVariantCsvPath.
// "********" for a missing file, no line for the day, a race number outside 1-12 or a bad key piece.
// CourseKey does not enter. FileError when the file exists but cannot be read.
std::string ReadTrackVariant(std::string_view year_month_day, std::string_view jyo_cd, std::string_view race_num,
                             std::string_view course_key);

// Stores the two values and the surface letter of a track-variant text into the race's two cells of its BB
// line, keeping every other cell of the line; the line is created ("****" in the other cells) when the day
// and course have none yet. Each value is rewritten by the value text rules; a value that does not fit a
// 3-character cell (below -99 or above 999) is stored as "***". A race number that is not a number or is
// below 1 writes nothing; one above 12 matches no cell (an existing line stays as it was). A key piece
// that is not fit for a path writes nothing and is counted in SkippedKeyRecords. FileError when the file
// cannot be written (nothing of the line is then left half-written).
void WriteTrackVariant(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                       std::string_view race_num, std::string_view variant);

// ---- rebuilds -------------------------------------------------------------------------------------------
// Each reads [COMP_IDX] distidx into UseDistanceMultiplier first (the other options stay as they are).
// A file error ends the rebuild with FileError; the lines written before it stay (the full rebuild says
// which set it keeps).

// The variants of the final results (DataKubun "7") dated FromDate to ToDate inclusive (YYYYMMDD texts, 0
// when not numbers) in the JRA race-details files (names ending "0.dat" under the RA folder, in listing
// order), written into BB/ over what is there. Clears TrackBuildProgress and TrackBuildAbort first. Before
// each race-details file it sets TrackBuildFileIndex (its index among all listed files) and
// TrackBuildFileName and pumps; TrackBuildProgress counts the races written; pumping and the abort test
// follow every final line, written or not, and it stops after the race in work once TrackBuildAbort is set.
void RebuildTrackVariantsForPeriod(std::string_view from_date, std::string_view to_date);

// One race, when JyoCD is 01-10 and its RA line is a final result; otherwise nothing. The caller counts
// TrackBuildProgress.
void RebuildTrackVariantForRace(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                std::string_view race_num);

// The full rebuild (of the setup download and of 馬場データの再作成): the variant of every final result
// (DataKubun "7") in the JRA race-details files (names ending "0.dat" under the RA folder, in listing order)
// computed afresh into an empty set, DataDir + "BB_new/", which then takes the place of BB/ whole
// (platform/fs/folder_swap.h; the files of BB/ that are no variant files stay). Clears TrackBuildProgress and
// TrackBuildAbort first, counts TrackBuildProgress and pumps per race, and stops after the race in work once
// TrackBuildAbort is set: the new set then goes and the earlier one stays as it was. A kill at any point
// leaves the earlier set or the new one, whole: RecoverTrackVariantSwap, at start-up and first thing here,
// puts right what it left. True when the new set took the place of BB/; false when cancelled or without a
// DataDir. A file error ends it with FileError; the earlier set then stays, unless the new set had already
// taken its place (the next start finishes the swap).
bool ReplaceAllTrackVariants();

// Puts right what a kill left of ReplaceAllTrackVariants: a swap under way is finished or undone, a new set
// whose build never ended goes. Nothing happens when there is nothing to put right. FileError when a folder
// or file cannot be renamed or removed; FolderSwapUndecided (platform/fs/folder_swap.h) when the earlier
// set is to go back while BB/ holds files of its own: everything then stays where it is, and a full
// rebuild does not start.
void RecoverTrackVariantSwap();

}  // namespace kelto
