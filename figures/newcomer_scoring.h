#pragma once
// The scoring of runners in newcomer races (JyokenCD5 "701" or "702"), where no runner has a past run to
// figure: the newcomer-race record of its jockey, sire and broodmare sire from last year's statistics
// files, the jockey's record in the runner's CK line, its stable region and the weight it carries; and the
// six ranking keys built from them.
//
// Statistics files: FileDir + "shbdat/" + the year before the race year + "sbks.txt" (by jockey),
// "sbum.txt" (by sire) or "sbbs.txt" (by broodmare sire); CP932 text, one record per line, fixed 1-based
// byte positions. Eight 9-character count groups follow the key: turf over all distances, not-turf over
// all distances, the three turf bands (below 1500 m, 1500-1899 m, 1900 m and above), then the same three
// bands not on turf. A group is wins (2 digits), seconds (2), thirds (2) and other placings (3).
//   jockey file: characters 9-13 the KisyuCode (the key), groups at 14, 23, 32, 41, 50, 59, 68, 77;
//   sire and broodmare-sire files: characters 1-36 the horse name (the key), groups at 37, 46, ..., 100.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "figures/race_evaluation.h"

namespace kelto {

// ---- statistics readers ---------------------------------------------------------------------------------
// Year: the race year as text (1 when not a number; the file of the year before is read). CourseText:
// surface + distance ("芝1600"): the turf groups when its first two bytes, trimmed, are 芝, else the others;
// the band by bytes 3-6 as a number (0 when not one). The result is the surface group followed by the band
// group (18 characters) of the first line whose key, trimmed, equals the given key; "" when the file is
// missing, no line matches or the key is empty. FileError when the file exists but cannot be read.
std::string ReadJockeyDebutStats(std::string_view Year, std::string_view KisyuCode, std::string_view CourseText);
std::string ReadSireDebutStats(std::string_view Year, std::string_view SireName, std::string_view CourseText);
std::string ReadDamSireDebutStats(std::string_view Year, std::string_view BroodmareSireName,
                                  std::string_view CourseText);

// A reader's result taken apart: characters 1-2 wins, 3-4 seconds, 5-6 thirds, 7-9 others, 10-11 band
// wins, 12-13 band seconds; each 0 when missing or not a number.
struct DebutCounts {
  int Wins = 0, Seconds = 0, Thirds = 0, Others = 0, BandWins = 0, BandSeconds = 0;
  int Runs() const { return Wins + Seconds + Thirds + Others; }
};
DebutCounts SplitDebutStats(std::string_view stats);

// True for JyokenCD5 exactly "701" or "702".
bool IsNewcomerRace(std::string_view JyokenCD5);

// ---- the scoring of one runner --------------------------------------------------------------------------

struct NewcomerScore {
  std::string SireName, DamSireName;
  DebutCounts Jockey, Sire, DamSire;
  double JockeyWinRate = 0, JockeyTop2Rate = 0;  // 0 when the jockey has no runs
  int JockeyScore = 0, JockeyBandScore = 0, SireScore = 0, DamSireScore = 0, DamSireScore2 = 0;
  bool JockeyChanged = false;     // PrevJockeyCode reads as a number above 0: the CK line is not read
  std::string CkJockeyCode;       // "KisyuCode" of the runner's CK line, trimmed; "" without a line
  double JockeyDistTop2Rate = 0, JockeyCourseTop2Rate = 0;
  int JockeyGrade = 0;
  int StandardFutan = 0;
  int LocalJockeyPts = 0;         // 0 or -2
  int LongOddsPts = 0;            // 0, -5 or -10
  int NewcomerBase = 0;
};

// Reads the statistics, the UM, CK and KS lines (through the current evaluation sources) and computes every
// value of the runner's score. Reads UseOdds.
NewcomerScore ScoreNewcomer(const RaceContext& race, const EntryValues& e);

using RankKeys64 = std::array<std::int64_t, kRankKeyCount>;

// The six keys of a newcomer runner, in 64 bits (not yet clamped). Sets score.DamSireScore2 as key 1 uses
// it. Reads UseOdds.
RankKeys64 NewcomerRankKeys(const RaceContext& race, const EntryValues& e, NewcomerScore& score);

// The 16-character summary the race card shows: the jockey's course top-2 rate x 100, SireScore,
// DamSireScore and JockeyGrade, each left-aligned in 4 characters.
std::string NewcomerSummary(const NewcomerScore& score);

}  // namespace kelto
