/*
 * Condenses CK records into fixed-width lines, one file per day and course group, and reads those
 * lines and the records' count groups back. A race's surface and distance are turned into a start
 * position in the record, and six adjacent counts are copied from there; a negative start means
 * that no group applies. The writers take distance and track code from the race's stored RA line,
 * so that line has to be stored before the CK record for the counts to be filled. Lookups compare
 * key pieces at full width, either by scanning the file or through the day's lines already grouped
 * by race in a read cache scope.
 */
#include "store/runner_counts.h"

#include <span>
#include <stdexcept>

#include "platform/fs/files.h"
#include "store/day_file_races.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// Places in the CK record, 1-based from the first byte of the record id; both layouts share them.
constexpr int kRecDataKubun = 3;
// From DataKubun to KettoNum a field's place in the stored line is its record place less two,
// because the record id is not stored: Year 12 becomes 10, KettoNum 28 becomes 26. Behind KettoNum
// the two layouts part.
constexpr int kRecMakeDate = 4;
constexpr int kRecYear = 12;
constexpr int kRecMonthDay = 16;
constexpr int kRecJyoCD = 20;
constexpr int kRecKaiji = 22;
constexpr int kRecNichiji = 24;
constexpr int kRecRaceNum = 26;
constexpr int kRecKettoNum = 28;
constexpr int kRecRuikeiHonsyoHeiti = 74;
constexpr int kRecRuikeiSyutokuHeichi = 110;
constexpr int kRecKisyuCode = 1385;
// Count groups: the first group of each table; band b or course c (1-10) steps by the group width.
constexpr int kRecHorseTurfBand = 506;
// The tables lie back to back, nine bands or ten courses each, which gives a check on the numbers:
// 506 + 9 * 18 = 668 and 668 + 9 * 18 = 830 for the horse, 2772 + 9 * 24 = 2988 for the jockey.
constexpr int kRecHorseDirtBand = 668;
constexpr int kRecHorseTurfCourse = 830;
constexpr int kRecHorseDirtCourse = 1010;
constexpr int kRecJockeyTurfBand = 2772;
constexpr int kRecJockeyDirtBand = 2988;
constexpr int kRecJockeyTurfCourse = 3204;
constexpr int kRecJockeyDirtCourse = 3444;

constexpr int kHorseCount = 3;   // characters of one horse count
constexpr int kJockeyCount = 4;  // characters of one jockey count

// kNone covers jump codes as well as blank or unreadable ones; the position functions turn it into
// -1.
enum class Surface { kNone, kTurf, kDirt };

// A text that is no number reads as 0 and so falls to kNone, the same as a code above 29 such as
// "52".
Surface SurfaceOf(std::string_view code) {
  const int s = StrToIntDef(TrimView(code), 0);
  if (s >= 10 && s <= 22) return Surface::kTurf;
  if (s >= 23 && s <= 29) return Surface::kDirt;
  return Surface::kNone;
}

// Course 1-10 of a JRA course code; 0 otherwise.
int CourseIndex(std::string_view jyo_cd) {
  // Unreadable text and courses above 10 become 0, which callers must test before computing c - 1,
  // or they would point one group before the table.
  const int c = StrToIntDef(TrimView(jyo_cd), 0);
  return c >= 1 && c <= 10 ? c : 0;
}

// Six counts from `start`, each cut at NUL, trimmed and left-justified to its width, appended to `out`. Each
// count keeps its own place: the group is never trimmed as a whole, so a blank first count cannot shift the
// others. A group that does not apply (`start` < 0) is spaces of the group's width.
void AppendCountGroup(std::string& out, std::string_view record, int start, int width) {
  // The blank group still takes its full width, 18 or 24 characters, since the fields behind it in
  // a stored line are found by position.
  if (start < 0) {
    out.append(static_cast<std::size_t>(6 * width), ' ');
    return;
  }
  // For a turf horse group starting at 506 the counts are cut at 506, 509, 512, 515, 518 and 521.
  for (int k = 0; k < 6; ++k) AppendStoredField(out, CopyView(record, start + width * k, width), width);
}

// The group alone; "" for one that does not apply.
std::string CountGroup(std::string_view record, int start, int width) {
  // Unlike AppendCountGroup, which pads for a fixed-width line, this lets a reader tell "no group
  // applies" (empty) from a group whose counts are blank (spaces).
  std::string group;
  if (start >= 0) AppendCountGroup(group, record, start, width);
  return group;
}

void AppendRecordField(std::string& line, std::string_view record, int start, int width) {
  AppendStoredField(line, CopyView(record, start, width), width);
}

// The field order and widths must match the appends in BuildCKLine. The header fills 25
// characters, KettoNum to Kyori 34, the horse groups 72, KisyuCode 5 and the jockey groups 96:
// 232, and CR LF makes 234.
KindLayout MakeCkLayout() {
  LayoutBuilder b("CK", 6870, 234);
  b.RaceHeader()
      .Field("KettoNum", 10)
      .Field("RuikeiHonsyoHeiti", 9)
      .Field("RuikeiSyutokuHeichi", 9)
      .Field("TrackCD", 2)
      .Field("Kyori", 4)
      .Field("Uma_KyoriSiba", 18)
      .Field("Uma_KyoriDart", 18)
      .Field("Uma_JyoSiba", 18)
      .Field("Uma_JyoDart", 18)
      .Field("KisyuCode", 5)
      .Field("Kisyu_KyoriSiba", 24)
      .Field("Kisyu_KyoriDart", 24)
      .Field("Kisyu_JyoSiba", 24)
      .Field("Kisyu_JyoDart", 24);
  return b.Build();
}

// The course argument chooses the file, while the line carries the course code found in the record
// itself. The line is built before the path is checked, so a skipped record still costs the RA
// lookup.
void StoreFrom(std::string_view record, std::string_view jyo_cd) {
  const std::string line = BuildCKLine(record);
  const std::string path = CkFilePath(Copy(record, kRecYear, 4), Copy(record, kRecMonthDay, 4), jyo_cd);
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  // The upsert key is the 26 characters from place 10, Year through KettoNum, so Kaiji and Nichiji
  // count here although the lookups below leave them out. Storing the same runner again replaces
  // its line.
  UpsertStoredLine(path, line, {{10, 26}});
}

}  // namespace

// Built on the first call and shared afterwards; the reference stays valid for the rest of the
// program.
const KindLayout& CkLayout() {
  static const KindLayout layout = MakeCkLayout();
  return layout;
}

int CkDistanceBand(std::string_view kyori) {
  // Blank text reads as 0 and lands in band 0, so the band alone cannot show that a distance is
  // missing; callers rely on the surface code to rule such a race out.
  const int d = StrToIntDef(TrimView(kyori), 0);
  static const int kUpper[] = {1200, 1400, 1600, 1800, 2000, 2200, 2400, 2800};
  // Upper limits are inclusive and the first that fits wins: 1600 gives band 2, 1700 gives 3, 3000
  // passes them all and gives 8.
  for (int b = 0; b < 8; ++b)
    if (d <= kUpper[b]) return b;
  return 8;
}

namespace {

// Where each count group starts in the record; -1 where the race's surface or course selects none.
int HorseDistanceStart(std::string_view surface_code, std::string_view kyori) {
  const Surface s = SurfaceOf(surface_code);
  if (s == Surface::kNone) return -1;
  // Turf at 1600 metres is band 2: 506 + 18 * 2 = 542.
  return (s == Surface::kTurf ? kRecHorseTurfBand : kRecHorseDirtBand) + 6 * kHorseCount * CkDistanceBand(kyori);
}
int HorseCourseStart(std::string_view jyo_cd, std::string_view surface_code) {
  const Surface s = SurfaceOf(surface_code);
  const int c = CourseIndex(jyo_cd);
  if (s == Surface::kNone || c == 0) return -1;
  // Courses count from 1 but the table's first group has no offset: dirt at course "05" starts at
  // 1010 + 18 * 4 = 1082.
  return (s == Surface::kTurf ? kRecHorseTurfCourse : kRecHorseDirtCourse) + 6 * kHorseCount * (c - 1);
}
int JockeyDistanceStart(std::string_view surface_code, std::string_view kyori) {
  const Surface s = SurfaceOf(surface_code);
  if (s == Surface::kNone) return -1;
  // Dirt at 1800 metres is band 3: 2988 + 24 * 3 = 3060.
  return (s == Surface::kTurf ? kRecJockeyTurfBand : kRecJockeyDirtBand) + 6 * kJockeyCount * CkDistanceBand(kyori);
}
// The step from the first course's jockey groups; -1 where none applies.
int JockeyCourseStep(std::string_view jyo_cd, std::string_view track_cd) {
  // Turf and dirt share this step because both tables are laid out alike: course "05" gives 96, so
  // the groups start at 3300 and 3540. Course "01" gives a valid 0, which is why callers test for
  // a negative step.
  const int c = CourseIndex(jyo_cd);
  if (SurfaceOf(track_cd) == Surface::kNone || c == 0) return -1;
  return 6 * kJockeyCount * (c - 1);
}
// Both surfaces' jockey groups of the course (spaces for both where none applies).
void AppendJockeyCourseCounts(std::string& out, std::string_view record, std::string_view jyo_cd,
                              std::string_view track_cd) {
  // The step is tested before the table start is added; -1 + 3204 would otherwise look like a real
  // position.
  const int step = JockeyCourseStep(jyo_cd, track_cd);
  AppendCountGroup(out, record, step < 0 ? -1 : kRecJockeyTurfCourse + step, kJockeyCount);
  AppendCountGroup(out, record, step < 0 ? -1 : kRecJockeyDirtCourse + step, kJockeyCount);
}

}  // namespace

std::string CKHorseDistanceCounts(std::string_view record, std::string_view surface_code, std::string_view kyori) {
  return CountGroup(record, HorseDistanceStart(surface_code, kyori), kHorseCount);
}

std::string CKHorseCourseCounts(std::string_view record, std::string_view jyo_cd, std::string_view surface_code) {
  return CountGroup(record, HorseCourseStart(jyo_cd, surface_code), kHorseCount);
}

std::string CKJockeyDistanceCounts(std::string_view record, std::string_view surface_code, std::string_view kyori) {
  return CountGroup(record, JockeyDistanceStart(surface_code, kyori), kJockeyCount);
}

std::string CKJockeyCourseCounts(std::string_view record, std::string_view jyo_cd, std::string_view track_cd) {
  // Goes past CountGroup on purpose of width: the two groups stay at characters 1-24 and 25-48
  // even when blank, so callers can cut them by position.
  std::string counts;
  AppendJockeyCourseCounts(counts, record, jyo_cd, track_cd);
  return counts;
}

// This and the next three read the shared RecordCK at the moment of the call, so the record wanted
// must be in it by then.
std::string GetCKHorseDistanceCounts(std::string_view surface_code, std::string_view kyori) {
  return CKHorseDistanceCounts(RecordCK, surface_code, kyori);
}
std::string GetCKHorseCourseCounts(std::string_view jyo_cd, std::string_view surface_code) {
  return CKHorseCourseCounts(RecordCK, jyo_cd, surface_code);
}
std::string GetCKJockeyDistanceCounts(std::string_view surface_code, std::string_view kyori) {
  return CKJockeyDistanceCounts(RecordCK, surface_code, kyori);
}
std::string GetCKJockeyCourseCounts(std::string_view jyo_cd, std::string_view track_cd) {
  return CKJockeyCourseCounts(RecordCK, jyo_cd, track_cd);
}
// The Old readers differ just in taking RecordCKOld; the places are the same for both layouts.
std::string GetCKHorseDistanceCountsOld(std::string_view surface_code, std::string_view kyori) {
  return CKHorseDistanceCounts(RecordCKOld, surface_code, kyori);
}
std::string GetCKHorseCourseCountsOld(std::string_view jyo_cd, std::string_view surface_code) {
  return CKHorseCourseCounts(RecordCKOld, jyo_cd, surface_code);
}
std::string GetCKJockeyDistanceCountsOld(std::string_view surface_code, std::string_view kyori) {
  return CKJockeyDistanceCounts(RecordCKOld, surface_code, kyori);
}
std::string GetCKJockeyCourseCountsOld(std::string_view jyo_cd, std::string_view track_cd) {
  return CKJockeyCourseCounts(RecordCKOld, jyo_cd, track_cd);
}

std::string BuildCKLine(std::string_view record) {
  const std::string year = Copy(record, kRecYear, 4);
  const std::string month_day = Copy(record, kRecMonthDay, 4);
  const std::string jyo_cd = Trim(Copy(record, kRecJyoCD, 2));
  const std::string race_num = Trim(Copy(record, kRecRaceNum, 2));
  // Distance and track code are not taken from the CK record. If the race has no stored RA line
  // yet, both come out blank and the counts are left out of the line.
  const std::string& ra = FindRARecordForWriter(year, month_day, jyo_cd, race_num);
  const std::string kyori = GetRAField(ra, "Kyori");
  const std::string track_cd = GetRAField(ra, "TrackCD");

  // Both surfaces of the race's own band and course; a jump race or a race not stored selects nothing.
  std::string turf = "50", dirt = "50";
  switch (SurfaceOf(track_cd)) {
    case Surface::kTurf:
      turf = Trim(track_cd);
      dirt = "23";
      break;
    case Surface::kDirt:
      turf = "11";
      dirt = Trim(track_cd);
      break;
    case Surface::kNone:
      break;
  }

  std::string line;
  line.reserve(234);
  // From here on the appends follow the field order of MakeCkLayout, each adding exactly its
  // field's width; swapping two of equal width would pass the length check below and still store
  // wrong data.
  AppendRecordField(line, record, kRecDataKubun, 1);
  AppendRecordField(line, record, kRecMakeDate, 8);
  AppendRecordField(line, record, kRecYear, 4);
  AppendRecordField(line, record, kRecMonthDay, 4);
  AppendRecordField(line, record, kRecJyoCD, 2);
  AppendRecordField(line, record, kRecKaiji, 2);
  AppendRecordField(line, record, kRecNichiji, 2);
  AppendRecordField(line, record, kRecRaceNum, 2);
  AppendRecordField(line, record, kRecKettoNum, 10);
  AppendRecordField(line, record, kRecRuikeiHonsyoHeiti, 9);
  AppendRecordField(line, record, kRecRuikeiSyutokuHeichi, 9);
  AppendStoredField(line, track_cd, 2);
  AppendStoredField(line, kyori, 4);
  // Turf goes before dirt in each pair, and both surfaces use the race's own distance, so a
  // 1600-metre turf race also stores the dirt counts of band 2.
  AppendCountGroup(line, record, HorseDistanceStart(turf, kyori), kHorseCount);
  AppendCountGroup(line, record, HorseDistanceStart(dirt, kyori), kHorseCount);
  AppendCountGroup(line, record, HorseCourseStart(jyo_cd, turf), kHorseCount);
  AppendCountGroup(line, record, HorseCourseStart(jyo_cd, dirt), kHorseCount);
  AppendRecordField(line, record, kRecKisyuCode, 5);
  AppendCountGroup(line, record, JockeyDistanceStart(turf, kyori), kJockeyCount);
  AppendCountGroup(line, record, JockeyDistanceStart(dirt, kyori), kJockeyCount);
  // Takes the race's real track code instead of the turf and dirt pair, as one flat code is enough
  // to select both surfaces' groups.
  AppendJockeyCourseCounts(line, record, jyo_cd, track_cd);
  line += "\r\n";
  // Catches a field added or resized in just one of the two places before the line reaches the
  // file, where a wrong length would shift every line behind it.
  if (static_cast<int>(line.size()) != CkLayout().line_length) throw std::logic_error("CK line of the wrong length");
  return line;
}

void StoreCKRecord(std::string_view jyo_cd) { StoreFrom(RecordCK, jyo_cd); }
void StoreCKRecordOld(std::string_view jyo_cd) { StoreFrom(RecordCKOld, jyo_cd); }

std::string GetCKField(std::string_view line, std::string_view field_name) {
  return CkLayout().Get(line, field_name);
}

std::string_view CKFieldView(std::string_view line, std::string_view field_name) {
  return CkLayout().View(line, field_name);
}

namespace {

// The key of a stored CK line: Year, MonthDay, JyoCD, then RaceNum and KettoNum (1-based, in the line).
const std::vector<KeyRange>& CkKey() {
  // Places are 1-based in the stored line. The gap between 18-19 and 24 is Kaiji and Nichiji,
  // which the lookups do not ask for. Other functions here use these entries by index, so their
  // order must stay.
  static const std::vector<KeyRange> key = {{10, 4}, {14, 4}, {18, 2}, {24, 2}, {26, 10}};
  return key;
}

// Whether `value` lies at `range` of `line`.
bool HoldsAt(std::string_view line, const KeyRange& range, std::string_view value) {
  const std::size_t from = static_cast<std::size_t>(range.start - 1);
  // A value of any other width never matches, so "5" does not find "05". The bounds test comes
  // first because compare throws when its start lies beyond the end of the line.
  return value.size() == static_cast<std::size_t>(range.length) && from + value.size() <= line.size() &&
         line.compare(from, value.size(), value) == 0;
}

}  // namespace

std::string FindCKRecord(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num, std::string_view ketto_num) {
  // The values must stand in the order of CkKey's ranges.
  return FindStoredLine(CkFilePath(year, month_day, jyo_cd), CkLayout().line_length, CkKey(),
                        {year, month_day, jyo_cd, race_num, ketto_num});
}

std::vector<std::string> FindRaceCKRecords(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                           std::string_view race_num) {
  std::vector<std::string> lines;
  const std::vector<KeyRange>& key = CkKey();
  // An empty path or a piece of the wrong width gives an empty result before any file is touched.
  const std::string path = CkFilePath(year, month_day, jyo_cd);
  if (path.empty() || year.size() != static_cast<std::size_t>(key[0].length) ||
      month_day.size() != static_cast<std::size_t>(key[1].length) ||
      jyo_cd.size() != static_cast<std::size_t>(key[2].length) ||
      race_num.size() != static_cast<std::size_t>(key[3].length))
    return lines;
  // Year, MonthDay and JyoCD lie side by side, then the race number: only the race's lines are read.
  std::string day;
  // The three pieces form one 10-character text at offset 9 of the line; the race number is looked
  // for separately at offset 23, behind Kaiji and Nichiji.
  day.append(year).append(month_day).append(jyo_cd);
  const LineFilter filter(static_cast<std::size_t>(key[0].start - 1), day, static_cast<std::size_t>(key[3].start - 1),
                          race_num);
  ScanFixedLines(
      path, static_cast<std::size_t>(CkLayout().line_length),
      [&](std::string_view line) {
        // Each key piece is checked again on the line itself, so the result does not rest on the
        // filter alone.
        if (HoldsAt(line, key[0], year) && HoldsAt(line, key[1], month_day) && HoldsAt(line, key[2], jyo_cd) &&
            HoldsAt(line, key[3], race_num))
          lines.emplace_back(line);
        // Returning false lets the scan go on, as a race has many runners to collect.
        return false;
      },
      filter);
  return lines;
}

std::string_view CKRecordOfHorse(const std::vector<std::string>& race_lines, std::string_view ketto_num) {
  const KeyRange& key = CkKey()[4];
  // The view returned points into race_lines, so that vector must outlive it and stay unchanged.
  for (const std::string& line : race_lines)
    if (HoldsAt(line, key, ketto_num)) return line;
  return {};
}

std::string_view CKRecordOfHorse(const std::vector<std::string_view>& race_lines, std::string_view ketto_num) {
  const KeyRange& key = CkKey()[4];
  // Refusing a wrong width up front also makes the call to back() below valid.
  if (ketto_num.size() != static_cast<std::size_t>(key.length) || ketto_num.empty()) return {};
  // The number's last digit tells most horses of a race apart before the whole number is compared.
  const std::size_t last = static_cast<std::size_t>(key.start - 1 + key.length - 1);
  for (const std::string_view line : race_lines)
    if (last < line.size() && line[last] == ketto_num.back() && HoldsAt(line, key, ketto_num)) return line;
  return {};
}

std::optional<std::vector<std::string_view>> FindRaceCKLinesOfScope(std::string_view year, std::string_view month_day,
                                                                     std::string_view jyo_cd, std::string_view race_num,
                                                                     std::shared_ptr<const FileContent>& held) {
  const std::vector<KeyRange>& key = CkKey();
  // Built once from the same key the file scan uses, turned into 0-based offsets: Year becomes {9,
  // 4}, RaceNum {23, 2}.
  static const DayFileRaces::KeyPieces pieces = [&key] {
    DayFileRaces::KeyPieces p{};
    for (std::size_t i = 0; i < p.size(); ++i)
      p[i] = {static_cast<std::size_t>(key[i].start - 1), static_cast<std::size_t>(key[i].length)};
    return p;
  }();
  // Returned empty for malformed pieces, which is a final answer of no lines; nullopt further down
  // tells the caller to read the file another way.
  std::vector<std::string_view> lines;
  // Pieces FindRaceCKRecords refuses name no race.
  if (year.size() != static_cast<std::size_t>(key[0].length) ||
      month_day.size() != static_cast<std::size_t>(key[1].length) ||
      jyo_cd.size() != static_cast<std::size_t>(key[2].length) ||
      race_num.size() != static_cast<std::size_t>(key[3].length))
    return lines;
  // Its address, not its value, is passed on to mark this kind of day file.
  static const char kCkDay = 0;
  const DayFileRaces* day = DayFileRacesOfScope(&kCkDay, CkFilePath, year, month_day, jyo_cd,
                                                static_cast<std::size_t>(CkLayout().line_length), pieces);
  if (!day) return std::nullopt;
  // The views returned point into this content, so the caller must keep held as long as it uses
  // them. On the earlier returns held is left as it was.
  held = day->content();
  std::string race_key;
  // The pieces are joined in the order of the key ranges, without separators; full widths, checked
  // above, keep the joined key unambiguous.
  race_key.append(year).append(month_day).append(jyo_cd).append(race_num);
  const std::span<const DayFileRaces::Line> race = day->Race(race_key);
  lines.reserve(race.size());
  for (const DayFileRaces::Line& line : race) lines.push_back(line.text);
  return lines;
}

}  // namespace kelto
