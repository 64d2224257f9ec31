#pragma once
// The horse race index: per horse, the days (and courses) of its stored runner lines, so that earlier runs
// are found without scanning every SE file. One 1549-byte line per horse in the ".idx" file beside the
// horse's UM file:
//   1-10 KettoNum, 11 SexCD, 12-47 Bamei, 48-1547 the race list, CR LF.
// The list holds entries of 10 characters, the race date YYYYMMDD and the JyoCD, newest first, one entry
// per date (whatever the course), at most 150 (the newest), left-justified and filled with spaces.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/store_frame.h"

namespace kelto {

inline constexpr int kRaceIndexLineLength = 1549;
inline constexpr int kRaceIndexListLength = 1500;
inline constexpr int kRaceIndexEntryLength = 10;

// Field names: KettoNum, SexCD, Bamei, RaceList.
const KindLayout& RaceIndexLayout();

// Adds the race day to the horse's list, creating the file and the horse's line when missing. A date that is
// already listed changes nothing in the list (whatever the course); name and sex of this call are always
// taken over. The line stays 1549 bytes: beyond 150 entries the oldest falls out.
// KettoNum must be 10 digits, RaceDate 8 digits and JyoCD (trimmed) two letters or digits: otherwise the
// entry is skipped and counted in SkippedKeyRecords (a wrong-width entry would shift every later one).
// Bamei longer than 36 bytes is cut on a character boundary. FileError when the file cannot be written.
void AddHorseRaceIndexEntry(std::string_view ketto_num, std::string_view bamei, std::string_view sex_cd,
                            std::string_view race_date, std::string_view jyo_cd);

// The horse's race list without surrounding spaces (a multiple of 10 characters, newest first); "" when
// the key is not 10 digits, the file is missing or holds no line of the horse. FileError when the file
// cannot be read.
std::string GetHorseRaceIndex(std::string_view ketto_num);

// The horses' race lists of one race index file (the file of UmFilePath(ketto_num, "idx")), taken from its
// content at once, so that work asking for many horses of one file (a season's predictions) reads it once
// and finds each horse by its number instead of scanning for it. The lists take a tenth of the file's bytes.
class RaceIndexFileLists {
 public:
  // The lists of `content`, a race index file's bytes.
  explicit RaceIndexFileLists(std::string_view content);
  // GetHorseRaceIndex(ketto_num) of the file as it held `content`: the list of the first line that starts
  // with the horse number.
  std::string ListOf(std::string_view ketto_num) const;
  std::size_t Bytes() const {
    return sizeof(*this) + horses_.capacity() * sizeof(horses_[0]) + lists_.capacity();
  }

 private:
  struct Horse {
    std::uint64_t number;
    std::uint32_t from, length;  // of its list in lists_
  };
  std::vector<Horse> horses_;  // by number
  std::string lists_;
};

}  // namespace kelto
