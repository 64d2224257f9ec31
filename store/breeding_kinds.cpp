/*
 * Defines the fixed-width line layouts of the HN, SK and HY kinds and stores, finds and reads
 * lines through them. A writer turns the global record buffer into a line, takes the key field
 * from that line to choose the file, and upserts the line by its key range. The finders choose the
 * file from the same key and compare the same range, so layout, key range and path function must
 * agree for each kind. GetBreedingNumbersByEngName has no key to go by and scans the HN files
 * instead.
 */
#include "store/breeding_kinds.h"

#include "store/file_utils.h"
#include "store/folders.h"
#include "store/master_store.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// The previous HN layout differs only in the width of the breeding numbers.
KindLayout MakeHnLayout(std::string_view kind, int record_length, int line_length, int number_width) {
  // The order of the calls sets the positions: DataKubun and MakeDate take 9 characters, so the
  // number starts at 10. With 10-digit numbers the widths add up to 247, two less than the line
  // length of 249; a changed width must change both lengths passed in.
  LayoutBuilder b(kind, record_length, line_length);
  b.Field("DataKubun", 1)
      .Field("MakeDate", 8)
      .Field("HansyokuNum", number_width)
      .Field("reserved", 8)
      .Field("KettoNum", 10)
      .Field("DelKubun", 1)
      .Field("Bamei", 36)
      .Field("BameiKana", 40)
      .Field("BameiEng", 80)
      .Field("BirthYear", 4)
      .Field("SexCD", 1)
      .Field("HinsyuCD", 1)
      .Field("KeiroCD", 2)
      .Field("HansyokuMochiKubun", 1)
      .Field("ImportYear", 4)
      .Field("SanchiName", 20)
      .Field("HansyokuFNum", number_width)
      .Field("HansyokuMNum", number_width);
  return b.Build();
}

// The previous SK layout differs only in the widths of the breeder code and the breeding numbers.
KindLayout MakeSkLayout(std::string_view kind, int record_length, int line_length, int breeder_width,
                        int number_width) {
  // KettoNum comes before the fields whose width varies, so both SK layouts share one key range.
  // The 14 pedigree numbers take 140 characters at width 10 and 112 at width 8.
  LayoutBuilder b(kind, record_length, line_length);
  b.Field("DataKubun", 1)
      .Field("MakeDate", 8)
      .Field("KettoNum", 10)
      .Field("BirthDate", 8)  // year, month and day of the record as one unit
      .Field("SexCD", 1)
      .Field("HinsyuCD", 1)
      .Field("KeiroCD", 2)
      .Field("SankuMochiKubun", 1)
      .Field("ImportYear", 4)
      .Field("BreederCode", breeder_width)
      .Field("SanchiName", 20)
      .Numbered("HansyokuNum", 14, number_width);
  return b.Build();
}

KindLayout MakeHyLayout() {
  LayoutBuilder b("HY", 123, 121);
  b.Field("DataKubun", 1).Field("MakeDate", 8).Field("KettoNum", 10).Field("Bamei", 36).Field("Origin", 64);
  return b.Build();
}

// Shared path of the writers. The field named by `key_name` picks the file and the range in `key`
// picks the line to replace, so both must describe the same characters.
void StoreBreeding(const std::string& record, const KindLayout& layout, std::string_view key_name,
                   std::string (*path_of)(std::string_view), const std::vector<KeyRange>& key) {
  const std::string line = BuildKindLine(record, layout);
  StoreKindLine(path_of(layout.Get(line, key_name)), line, key);
}

bool HasCurrentExtension(const std::string& path) {
  // A dot before the last slash belongs to a folder name and is no extension. The comparison is
  // exact, so ".dat" fails.
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return path.compare(dot, std::string::npos, ".datn") == 0;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference; the
// other layouts and the key ranges work the same way.
const KindLayout& HnLayout() {
  static const KindLayout layout = MakeHnLayout("HN", 251, 249, 10);
  return layout;
}

const KindLayout& HnLayoutOld() {
  static const KindLayout layout = MakeHnLayout("HNOld", 245, 243, 8);
  return layout;
}

const KindLayout& SkLayout() {
  static const KindLayout layout = MakeSkLayout("SK", 208, 206, 8, 10);
  return layout;
}

// Fourteen numbers and the breeder code, each two characters shorter, take 30 bytes off the
// current 206.
const KindLayout& SkLayoutOld() {
  static const KindLayout layout = MakeSkLayout("SKOld", 178, 176, 6, 8);
  return layout;
}

const KindLayout& HyLayout() {
  static const KindLayout layout = MakeHyLayout();
  return layout;
}

// A range is start and length, counted from 1: {10, 10} covers characters 10-19, and {10, 8} in
// the previous layout covers 10-17.
const std::vector<KeyRange>& BreedingNumberKey() {
  static const std::vector<KeyRange> key = {{10, 10}};
  return key;
}

const std::vector<KeyRange>& BreedingNumberKeyOld() {
  static const std::vector<KeyRange> key = {{10, 8}};
  return key;
}

const std::vector<KeyRange>& HorseKeyAt10() {
  static const std::vector<KeyRange> key = {{10, 10}};
  return key;
}

void StoreHNRecord() { StoreBreeding(RecordHN, HnLayout(), "HansyokuNum", &HnFilePath, BreedingNumberKey()); }

void StoreSKRecord() { StoreBreeding(RecordSK, SkLayout(), "KettoNum", &SkFilePath, HorseKeyAt10()); }

void StoreHYRecord() { StoreBreeding(RecordHY, HyLayout(), "KettoNum", &HyFilePath, HorseKeyAt10()); }

void StoreHNRecordOld() {
  StoreBreeding(RecordHNOld, HnLayoutOld(), "HansyokuNum", &HnFilePathOld, BreedingNumberKeyOld());
}

void StoreSKRecordOld() { StoreBreeding(RecordSKOld, SkLayoutOld(), "KettoNum", &SkFilePathOld, HorseKeyAt10()); }

std::string GetHNField(std::string_view line, std::string_view field_name) {
  return HnLayout().Get(line, field_name);
}

std::string GetSKField(std::string_view line, std::string_view field_name) {
  return SkLayout().Get(line, field_name);
}

std::string GetHYField(std::string_view line, std::string_view field_name) {
  return HyLayout().Get(line, field_name);
}

// The layout is not detected from the line. After the breeding number the fields of the two HN
// layouts drift apart: "reserved" starts at 18 here but at 20 in the current one.
std::string GetHNFieldOld(std::string_view line, std::string_view field_name) {
  return HnLayoutOld().Get(line, field_name);
}

std::string GetSKFieldOld(std::string_view line, std::string_view field_name) {
  return SkLayoutOld().Get(line, field_name);
}

// The number is used twice, to choose the file and as the key value to match within it.
std::string FindHNRecord(std::string_view hansyoku_num) {
  return FindStoredLine(HnFilePath(hansyoku_num), HnLayout().line_length, BreedingNumberKey(), {hansyoku_num});
}

std::string FindSKRecord(std::string_view ketto_num) {
  return FindStoredLine(SkFilePath(ketto_num), SkLayout().line_length, HorseKeyAt10(), {ketto_num});
}

std::string FindHYRecord(std::string_view ketto_num) {
  return FindStoredLine(HyFilePath(ketto_num), HyLayout().line_length, HorseKeyAt10(), {ketto_num});
}

std::string GetBreedingNumbersByEngName(std::string_view bamei_eng) {
  std::string numbers, sires;
  // The stored name is trimmed before the comparison but the argument is not, so a name passed
  // with outer spaces finds nothing.
  if (!DataDir.empty() && !TrimSpaces(bamei_eng).empty()) {
    std::vector<std::string> files;
    ListKindFiles(DataDir + "HN/", "HN", files, "", true);
    // The lines are read as views, so this buffer must stay alive and unchanged while the inner
    // loop runs.
    std::string content;
    for (const std::string& file : files) {
      // The listing is not limited by extension; previous-layout files have 243-byte lines and
      // would be cut at the wrong places here.
      if (!HasCurrentExtension(file)) continue;
      for (std::string_view line : ReadStoredLines(file, HnLayout().line_length, content)) {
        if (TrimSpaces(GetHNField(line, "BameiEng")) != bamei_eng) continue;
        // Two matches with full numbers give 20 digits in a row, to be split by width. A blank
        // sire number adds nothing, so the second text can be shorter than the first.
        numbers += TrimSpaces(GetHNField(line, "HansyokuNum"));
        sires += TrimSpaces(GetHNField(line, "HansyokuFNum"));
      }
    }
  }
  return "\"" + numbers + "\",\"" + sires + "\"";
}

}  // namespace kelto
