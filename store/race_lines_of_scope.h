#pragma once
// A race's RA line within a read cache scope: the RA file of a month is grouped by race once, and each
// race of it then takes its line without a scan of the file (a season's predictions ask for the line of
// each race, and the past-run analysis for the races of the horses' past runs).
#include <optional>
#include <string>
#include <string_view>

namespace kelto {

// FindRARecord(year, month_day, jyo_cd, race_num) within the calling thread's read cache scope, while the
// cache keeps the content of the race's file: the same line (the first whose key is the race's, as a scan of
// the file finds it; "" when there is none), as a view into that content, held until the next call on this
// thread or the scope's end. The lines of a content are placed by race once, while the store has not changed
// through the door and DataDir stays the same. nullopt outside a scope (and while the read cache is off), for
// pieces not at their full width, and while the cache keeps no content of the file (nothing is read then:
// a scan of the file reads less): the caller then finds the line with FindRARecord.
std::optional<std::string_view> FindRARecordOfScope(std::string_view year, std::string_view month_day,
                                                    std::string_view jyo_cd, std::string_view race_num);

// The race's RA line as FindRARecord gives it: the scope's (FindRARecordOfScope) where there is one, else
// found into `own`. Valid while `own` is unchanged and until the next call on this thread.
std::string_view FindRARecordView(std::string& own, std::string_view year, std::string_view month_day,
                                  std::string_view jyo_cd, std::string_view race_num);

}  // namespace kelto
