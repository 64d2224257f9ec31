#pragma once
// WF: one day's WIN5 bet (its five legs, votes sold and still alive, carry-over and payouts), one 7213-byte
// line per day in one file per year (WF/WF<Year>.dat), keyed by the date alone (Year + MonthDay,
// characters 10-17).
#include <string>
#include <string_view>

#include "store/store_frame.h"

namespace kelto {

// DataKubun, MakeDate, Year, MonthDay, reserved1, RaceInfo (5 items of 8: JyoCD, Kaiji, Nichiji, RaceNum),
// reserved2, Hatsubai_Hyo, YukoHyoInfo (5 items of 11), HenkanFlag, FuseiritsuFlag, TekichunashiFlag,
// COShoki, COZanDaka, PayInfo (243 items of 29: combination 10, payout 9, winning votes 10).
const KindLayout& WfLayout();

// Stores RecordWF. Year chooses the file; the key comes from the built line; MonthDay is accepted and not
// used. A year that fails its check skips the record (counted in SkippedKeyRecords). FileError when the
// file cannot be written.
void StoreWFRecord(std::string_view year, std::string_view month_day);

// The field by name (exact, case-sensitive), as stored; shorter when the line ends earlier. `index` (from 0)
// chooses the item of "RaceInfo" (0-4), "YukoHyoInfo" (0-4) and "PayInfo" (0-242); an index outside its
// field's range gives "" (never the bytes of a neighbouring field). Plain fields ignore it. `key` is
// accepted for the callers' sake and not used. "" for a name WF does not have.
std::string GetWFField(std::string_view line, std::string_view field_name, int index = 0, std::string_view key = {});

// The stored line (without CR LF) of the WIN5 day Year + MonthDay (4 and 4 characters); "" when a piece
// fails its check, the file is missing or the day is not stored. FileError when the file cannot be read.
std::string FindWFRecord(std::string_view year, std::string_view month_day);

}  // namespace kelto
