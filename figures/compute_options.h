#pragma once
// The options that steer the speed figures, track variants, past-run analysis, race evaluation and marks.
// They are read from AppDir + "kelto2.ini" by LoadComputeSettings, which every computation calls first, so
// an edit of the settings file takes effect at the next computation. Within a read cache scope the options
// of the settings file's content as the cache holds it are parsed once (the door gives the same content until
// a write changes it); outside a scope the file is read again on every call.
#include <string>

namespace kelto {

// The local track-variant table: [CH_DATA] file when a file of that path exists, else FileDir +
// "babadif.csv". A path on disk: the CP932 setting is turned into the UTF-8 file name.
extern std::string TrackVariantCsvPath;
// The same path as the settings file gives it now. FileError when the settings file cannot be read.
std::string TrackVariantCsvPathFromSettings();
extern bool ClassFigureCentral;     // [BABA_DAT] cp_chu == "1"
extern bool ClassFigureLocal;       // [BABA_DAT] cp_chi == "1"
// Figure points per kilogram carried above or below 55.0 kg: [COMP_IDX] weight; 1.0 when empty, not a
// number, negative or too large for a float; 0 is accepted.
extern float WeightPerKg;
extern bool UseDistanceMultiplier;  // [COMP_IDX] distidx: off only for "0"
extern bool UseDistanceAptitude;    // [COMP_IDX] dsthyo: off only for "0"
extern bool UseJockeyAptitude;      // [COMP_IDX] kshadd == "1"
extern bool ComputeTrackVariant;    // [COMP_IDX] bbdcmp == "1"
extern bool UseOdds;                // [COMP_IDX] oddadd == "1"
extern bool HitRateMode;            // [COMP_IDX] ninhyo == "1", and only while UseOdds is on
extern bool UseBodyWeight;          // [COMP_IDX] taiadd == "1"
extern bool UseGoingCorrection;     // [COMP_IDX] bcdadd == "1"

// Reads the twelve options above from the settings file as it is now. Values are compared exactly (no
// trimming or case folding beyond the ini reader's own). A missing file, section or key reads as "".
// A settings file that exists but cannot be read raises FileError.
void LoadComputeSettings();

// Back to the start-up state: every flag false, WeightPerKg 0.0, TrackVariantCsvPath empty (tests).
void ResetComputeSettings();

}  // namespace kelto
