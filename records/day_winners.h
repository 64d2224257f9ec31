#pragma once
// The winners of one day's races at one course, found in one pass over the day's SE file: a search that
// lists many races asks for the winner of each, and the races of a day share one file, so it is read once
// for all of them (into memory reused from day to day) instead of once a race.
//
// A race's winner is the first line of the file, in file order, whose key fields (Year, MonthDay, JyoCD,
// RaceNum, KakuteiJyuni), each trimmed of bytes 0x00-0x20, joined give the race's key followed by "01".
// Nothing is kept beyond the object; a write to the file is seen by the next day loaded, not by the day held.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/files.h"

namespace kelto {

class DayWinners {
 public:
  // Reads the winners of the SE file of the day and course (nothing when the key pieces make no path or the
  // file is missing). The day already held is not read again. FileError when the file exists but cannot be
  // read (and nothing is held then).
  void Load(std::string_view year, std::string_view month_day, std::string_view jyo_cd);
  // The winner line (without CR LF) of the race, a view into what this object holds, valid until the next
  // Load of another day; "" when there is none. The pieces are those the race's key is joined from.
  std::string_view Find(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                        std::string_view race_num) const;

 private:
  std::string year_, month_day_, jyo_cd_;  // the day held
  bool loaded_ = false;
  ReadOnceBuffer content_;
  // The joined key fields of every line that can be a winner (they end in "01"), the first line of each.
  std::vector<std::pair<std::string, std::string_view>> winners_;
};

}  // namespace kelto
