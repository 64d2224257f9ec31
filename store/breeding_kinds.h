#pragma once
// The breeding kinds: HN (a breeding horse: sire or broodmare, keyed by its breeding number), SK (a foal
// with the breeding numbers of its three-generation pedigree, keyed by its horse key) and HY (the origin
// of a horse's name, keyed by its horse key). All keys start at character 10.
//
// HN and SK have a current layout (".datn" files: 10-digit breeding numbers, 8-character breeder codes)
// and a previous one (".dat" files: 8-digit numbers, 6-character codes), written only while an old store
// is converted; nothing reads previous-layout files back but their own writers.
#include <string>
#include <string_view>
#include <vector>

#include "store/store_frame.h"

namespace kelto {

// ---- layouts --------------------------------------------------------------------------------------------

// HN: 249-byte lines (previous 243); SK: 206 (previous 176), pedigree as HansyokuNum1 .. HansyokuNum14
// (1 the sire, 2 the dam, then grandparents and great-grandparents); HY: 121.
const KindLayout& HnLayout();
const KindLayout& HnLayoutOld();
const KindLayout& SkLayout();
const KindLayout& SkLayoutOld();
const KindLayout& HyLayout();
const std::vector<KeyRange>& BreedingNumberKey();     // HN 10-19
const std::vector<KeyRange>& BreedingNumberKeyOld();  // previous HN 10-17
const std::vector<KeyRange>& HorseKeyAt10();          // SK (both layouts) and HY: KettoNum 10-19

// ---- writers --------------------------------------------------------------------------------------------
// Build the stored line from RecordHN / RecordSK / RecordHY (RecordHNOld / RecordSKOld for the previous
// layouts) and upsert it by the line's key; the record's own key picks the file. A key that fails its path
// check (10 digits; previous HN 8 digits) is skipped and counted in SkippedKeyRecords. FileError when the
// file cannot be written.
void StoreHNRecord();
void StoreSKRecord();
void StoreHYRecord();
void StoreHNRecordOld();
void StoreSKRecordOld();

// ---- field extractors -----------------------------------------------------------------------------------
// The named field exactly as stored (trailing spaces kept); "" for a name the layout does not have.
std::string GetHNField(std::string_view line, std::string_view field_name);
std::string GetSKField(std::string_view line, std::string_view field_name);
std::string GetHYField(std::string_view line, std::string_view field_name);
std::string GetHNFieldOld(std::string_view line, std::string_view field_name);
std::string GetSKFieldOld(std::string_view line, std::string_view field_name);

// ---- finders --------------------------------------------------------------------------------------------
// The current-layout line (without CR LF) whose key equals the argument exactly (10 characters); "" when
// the key fails its path check, the file is missing or no line matches. FileError when the file exists but
// cannot be read.
std::string FindHNRecord(std::string_view hansyoku_num);
std::string FindSKRecord(std::string_view ketto_num);
std::string FindHYRecord(std::string_view ketto_num);

// Breeding horses by their Latin-alphabet name: every current-layout HN file (".datn") under the HN folder,
// in listing order (sorted, depth first), line by line. For each line whose BameiEng, with spaces removed
// at both ends, equals `bamei_eng` exactly (case-sensitive), its HansyokuNum is appended to a first text and
// its HansyokuFNum (the sire's number) to a second, both trimmed, without separators. Result:
// "\"<first>\",\"<second>\"". A blank name matches nothing (horses without a Latin name are not one horse),
// so it gives "\"\",\"\"", as does a store without HN files. FileError when a listed file cannot be read.
std::string GetBreedingNumbersByEngName(std::string_view bamei_eng);

}  // namespace kelto
