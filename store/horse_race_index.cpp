#include "store/horse_race_index.h"

#include <stdexcept>

#include "platform/text/cp932.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

constexpr int kListStart = 48;

const std::vector<KeyRange>& IndexKey() {
  static const std::vector<KeyRange> key = {{1, 10}};
  return key;
}

// Trimmed, cut to the width on a character boundary, padded: never wider than the field.
std::string FitField(std::string_view s, int width) {
  return PadRight(CutToWidth(TrimSpaces(s), static_cast<std::size_t>(width)), width);
}

// The list with the new entry in date order; unchanged when the date is already listed. Entries whose
// date is not a number read as -1, so a new entry goes in front of them.
std::string MergeEntry(const std::string& list, std::string_view race_date, const std::string& entry) {
  const int date = StrToIntDef(race_date, 0);
  std::size_t at = 0;
  for (; at < list.size(); at += kRaceIndexEntryLength) {
    const int listed = StrToIntDef(Copy(list, static_cast<int>(at) + 1, 8), -1);
    if (listed == date) return list;
    if (listed < date) break;
  }
  std::string merged = list.substr(0, at) + entry + list.substr(at);
  if (merged.size() > static_cast<std::size_t>(kRaceIndexListLength)) merged.resize(kRaceIndexListLength);
  return merged;
}

}  // namespace

const KindLayout& RaceIndexLayout() {
  static const KindLayout layout = [] {
    LayoutBuilder b("RaceIndex", 0, kRaceIndexLineLength);
    b.Field("KettoNum", 10).Field("SexCD", 1).Field("Bamei", 36).Field("RaceList", kRaceIndexListLength);
    return b.Build();
  }();
  return layout;
}

void AddHorseRaceIndexEntry(std::string_view ketto_num, std::string_view bamei, std::string_view sex_cd,
                            std::string_view race_date, std::string_view jyo_cd) {
  const std::string path = UmFilePath(ketto_num, "idx");
  const std::string course = TrimSpaces(jyo_cd);
  if (path.empty() || !IsDigitsPiece(race_date, 8) || !IsAlnumPiece(course, 2)) {
    ++SkippedKeyRecords;
    return;
  }
  const std::string entry = std::string(race_date) + course;
  const std::string head = std::string(ketto_num) + FitField(sex_cd, 1) + FitField(bamei, 36);
  const std::string line = head + PadRight(entry, kRaceIndexListLength) + "\r\n";
  if (static_cast<int>(line.size()) != kRaceIndexLineLength)
    throw std::logic_error("race index line of " + IntToStr(static_cast<std::int64_t>(line.size())) + " bytes");

  UpsertStoredLine(path, line, IndexKey(), [&](std::string& new_line, const std::string* matched) {
    if (!matched) return;
    const std::string list = TrimSpaces(Copy(*matched, kListStart, kRaceIndexListLength));
    new_line = head + PadRight(MergeEntry(list, race_date, entry), kRaceIndexListLength) + "\r\n";
  });
}

std::string GetHorseRaceIndex(std::string_view ketto_num) {
  const std::string line = FindStoredLine(UmFilePath(ketto_num, "idx"), kRaceIndexLineLength, IndexKey(), {ketto_num});
  if (line.empty()) return "";
  return TrimSpaces(Copy(line, kListStart, kRaceIndexListLength));
}

}  // namespace kelto
