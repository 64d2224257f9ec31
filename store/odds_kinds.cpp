/*
 * Stores, finds and takes apart the odds lines of six record kinds with one set of shared helpers.
 * Kind(n) supplies the layout and key rules of a kind, and the public functions pass their number
 * to Store, Find or GetField. A writer turns the kind's record buffer into a fixed-width line and
 * upserts it by race; a finder rebuilds the same path and returns that line; an extractor then
 * cuts a field or table item out of it. The layouts are the common ground: building, searching and
 * extracting take their widths and positions from them.
 */
#include "store/odds_kinds.h"

#include <stdexcept>

#include "store/race_kinds.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// The header every odds line shares: the race header, the announcement time (month, day, hour and minute
// stored as four fields) and the two runner counts.
LayoutBuilder& OddsHeader(LayoutBuilder& b) {
  // The time takes 4 × 2 characters and the counts 2 each, so after the 25-character race header
  // this part ends at character 37 and the kind's own fields begin at 38.
  return b.RaceHeader().Split("HappyoTime", 4, 2).Field("TorokuTosu", 2).Field("SyussoTosu", 2);
}

KindLayout MakeO1Layout() {
  // The fields fill 37 + 4 + 28 × 8 + 28 × 12 + 36 × 9 + 33 = 958 characters, and CR LF makes the
  // line length of 960. A changed unit or count must change that figure as well, or Store throws.
  LayoutBuilder b("O1", 962, 960);
  OddsHeader(b)
      .Field("TansyoFlag", 1)
      .Field("FukusyoFlag", 1)
      .Field("WakurenFlag", 1)
      .Field("FukuChakuBaraiKey", 1)
      .Group("OddsTansyo", 28, {2, 4, 2})
      .Group("OddsFukusyo", 28, {2, 4, 4, 2})
      .Group("OddsWakuren", 36, {2, 5, 2})
      .Field("HyosuTansyo", 11)
      .Field("HyosuFukusyo", 11)
      .Field("HyosuWakuren", 11);
  return b.Build();
}

// O2 to O6: one sale flag, one item table, one vote total.
KindLayout MakeSingleTableLayout(std::string_view kind, int record_length, int line_length, std::string_view flag,
                                 std::string_view items, int count, const std::vector<int>& item_units,
                                 std::string_view votes) {
  LayoutBuilder b(kind, record_length, line_length);
  // For O2 this gives 37 + 1 + 153 × 13 + 11 = 2038 characters, 2040 with CR LF.
  OddsHeader(b).Field(flag, 1).Group(items, count, item_units).Field(votes, 11);
  return b.Build();
}

struct OddsKind {
  // A reference, so the layout must outlive the table entry; the static locals in Kind see to
  // that.
  const KindLayout& layout;
  int key_width;          // characters of an item that are its key
  bool trim_item_keys;    // O1 to O5 strip the item's key characters before comparing
};

// The first call builds all six layouts, and C++ makes that initialisation happen once even when
// threads race for it. `n` must be 1 to 6, since it indexes the table directly.
const OddsKind& Kind(int n) {
  static const KindLayout o1 = MakeO1Layout();
  static const KindLayout o2 =
      MakeSingleTableLayout("O2", 2042, 2040, "UmarenFlag", "OddsUmaren", 153, {4, 6, 3}, "HyosuUmaren");
  static const KindLayout o3 =
      MakeSingleTableLayout("O3", 2654, 2652, "WideFlag", "OddsWide", 153, {4, 5, 5, 3}, "HyosuWide");
  static const KindLayout o4 =
      MakeSingleTableLayout("O4", 4031, 4029, "UmatanFlag", "OddsUmatan", 306, {4, 6, 3}, "HyosuUmatan");
  static const KindLayout o5 =
      MakeSingleTableLayout("O5", 12293, 12291, "SanrenFlag", "OddsSanren", 816, {6, 6, 3}, "HyosuSanren");
  static const KindLayout o6 =
      MakeSingleTableLayout("O6", 83285, 83283, "SantanFlag", "OddsSantan", 4896, {6, 7, 4}, "HyosuSantan");
  // The order matters: entry n - 1 belongs to kind n. The layouts are declared above because the
  // entries bind to them.
  static const OddsKind kinds[] = {
      {o1, 2, true}, {o2, 4, true}, {o3, 4, true}, {o4, 4, true}, {o5, 6, true}, {o6, 6, false},
  };
  return kinds[n - 1];
}

std::string GetField(const OddsKind& kind, std::string_view line, std::string_view field_name,
                     std::string_view key) {
  const FieldSpec* f = kind.layout.Find(field_name);
  if (!f) return "";
  // A name with a single occurrence is a plain field, so the key plays no part.
  if (f->count <= 1) return Copy(line, f->start, f->length);
  for (int i = 0; i < f->count; ++i) {
    // Layout positions count from 1 and string offsets from 0. Example: OddsTansyo starts at
    // character 42 with items of 8, so its third item (i = 2) lies at offset 42 - 1 + 16 = 57.
    const std::size_t at = static_cast<std::size_t>(f->start - 1 + i * f->stride);
    // Stopping at exactly the line's size matters too: substr would give an empty view there,
    // which an empty key would match, and past the size it would throw.
    if (at >= line.size()) break;  // a short line holds no further items
    const std::string_view item_key = line.substr(at, static_cast<std::size_t>(kind.key_width));
    // Just the stored side is trimmed, never `key`: in O1 an item key stored as "3 " is found by
    // "3" but not by "3 ".
    const bool equal = kind.trim_item_keys ? Trim(item_key) == key : item_key == key;
    if (equal) return std::string(line.substr(at, static_cast<std::size_t>(f->length)));
  }
  return "";
}

void Store(int n, const std::string& path) {
  const KindLayout& layout = Kind(n).layout;
  const std::string* record = RecordBuffer(layout.kind);
  std::string line = BuildStoredLine(record ? *record : std::string(), layout.units);
  // Lines are found again by their fixed length, so one of another width would put those after it
  // out of step. The check comes before the path test, so a wrong width throws even for a record
  // that would be skipped.
  if (static_cast<int>(line.size()) != layout.line_length)
    throw std::logic_error(std::string(layout.kind) + " line of the wrong length");
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  // The key is read from the built line, not from the writer's arguments, which did no more than
  // choose the file.
  UpsertStoredLine(path, line, RaceIdKey());
}

std::string Find(int n, const std::string& path, std::string_view year, std::string_view month_day,
                 std::string_view jyo_cd, std::string_view race_num) {
  return FindStoredLine(path, Kind(n).layout.line_length, RaceKeyRanges(), {year, month_day, jyo_cd, race_num});
}

}  // namespace

// The reference stays valid for the rest of the program, as the layout is a static inside Kind.
const KindLayout& O1Layout() { return Kind(1).layout; }
const KindLayout& O2Layout() { return Kind(2).layout; }
const KindLayout& O3Layout() { return Kind(3).layout; }
const KindLayout& O4Layout() { return Kind(4).layout; }
const KindLayout& O5Layout() { return Kind(5).layout; }
const KindLayout& O6Layout() { return Kind(6).layout; }

void StoreO1Record(std::string_view year, std::string_view month_day, std::string_view, std::string_view) {
  Store(1, O1FilePath(year, month_day));
}
void StoreO2Record(std::string_view year, std::string_view month_day, std::string_view, std::string_view) {
  Store(2, O2FilePath(year, month_day));
}
void StoreO3Record(std::string_view year, std::string_view month_day, std::string_view, std::string_view) {
  Store(3, O3FilePath(year, month_day));
}
void StoreO4Record(std::string_view year, std::string_view month_day, std::string_view, std::string_view) {
  Store(4, O4FilePath(year, month_day));
}
void StoreO5Record(std::string_view year, std::string_view month_day, std::string_view, std::string_view) {
  Store(5, O5FilePath(year, month_day));
}
// This path also depends on the course, so FindO6Record has to pass the same JyoCD to reach the
// line.
void StoreO6Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd, std::string_view) {
  Store(6, O6FilePath(year, month_day, jyo_cd));
}

// `line` must be of this kind: positions come from the O1 layout alone and nothing here checks the
// line's record type.
std::string GetO1Field(std::string_view line, std::string_view field_name, std::string_view key) {
  return GetField(Kind(1), line, field_name, key);
}
std::string GetO2Field(std::string_view line, std::string_view field_name, std::string_view key) {
  return GetField(Kind(2), line, field_name, key);
}
std::string GetO3Field(std::string_view line, std::string_view field_name, std::string_view key) {
  return GetField(Kind(3), line, field_name, key);
}
std::string GetO4Field(std::string_view line, std::string_view field_name, std::string_view key) {
  return GetField(Kind(4), line, field_name, key);
}
std::string GetO5Field(std::string_view line, std::string_view field_name, std::string_view key) {
  return GetField(Kind(5), line, field_name, key);
}
std::string GetO6Field(std::string_view line, std::string_view field_name, std::string_view key) {
  return GetField(Kind(6), line, field_name, key);
}

// The path must be built from the same pieces as in the matching writer; a change to one side
// alone would make stored races look missing.
std::string FindO1Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num) {
  return Find(1, O1FilePath(year, month_day), year, month_day, jyo_cd, race_num);
}
std::string FindO2Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num) {
  return Find(2, O2FilePath(year, month_day), year, month_day, jyo_cd, race_num);
}
std::string FindO3Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num) {
  return Find(3, O3FilePath(year, month_day), year, month_day, jyo_cd, race_num);
}
std::string FindO4Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num) {
  return Find(4, O4FilePath(year, month_day), year, month_day, jyo_cd, race_num);
}
std::string FindO5Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num) {
  return Find(5, O5FilePath(year, month_day), year, month_day, jyo_cd, race_num);
}
std::string FindO6Record(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num) {
  return Find(6, O6FilePath(year, month_day, jyo_cd), year, month_day, jyo_cd, race_num);
}

}  // namespace kelto
