#pragma once
// The breeder master BR and the owner master BN: one stored line per breeder or owner, keyed by the code
// at characters 10-17 (BR, 8 characters), 10-15 (previous BR layout, 6) or 10-15 (BN, 6).
//
// BR has two layouts told apart by the file's extension alone: current lines in ".datn" files, previous
// lines (6-character code, 70-character names) in ".dat" files, written only while an old store is
// converted. Reading a line with the other layout's extractor gives characters at the wrong places.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_frame.h"

namespace kelto {

// ---- layouts --------------------------------------------------------------------------------------------

// BR: 543-byte lines; previous BR: 535; BN: 475. Results come in two 60-character blocks, 1 this year and
// 2 the career ("HonRuikei_SetYear1" ... "HonRuikei_ChakuKaisu2"; BN "Ruikei_...").
const KindLayout& BrLayout();
const KindLayout& BrLayoutOld();
const KindLayout& BnLayout();
const std::vector<KeyRange>& BreederCodeKey();     // 10-17
const std::vector<KeyRange>& BreederCodeKeyOld();  // 10-15
const std::vector<KeyRange>& OwnerCodeKey();       // 10-15

// ---- writers --------------------------------------------------------------------------------------------
// Build the stored line from RecordBR / RecordBROld / RecordBN and upsert it by the line's code (the same
// breeder or owner is replaced in place, a new one appended). The record's code with blanks removed picks
// the file; a code that fails its path check is skipped and counted in SkippedKeyRecords. FileError when
// the file cannot be written.
void StoreBRRecord();
void StoreBRRecordOld();
void StoreBNRecord();

// ---- field extractors -----------------------------------------------------------------------------------
// The named field exactly as stored (trailing spaces kept); "" for a name the layout does not have.
std::string GetBRField(std::string_view line, std::string_view field_name);
std::string GetBRFieldOld(std::string_view line, std::string_view field_name);
std::string GetBNField(std::string_view line, std::string_view field_name);

// A number field (a year, prize money in hundreds of yen) read as a 64-bit number with its padding
// removed; `def` when blank or not a number. Placing counts of a run: PlacingCount (master_store.h).
std::int64_t GetBRNumber(std::string_view line, std::string_view field_name, std::int64_t def = 0);
std::int64_t GetBNNumber(std::string_view line, std::string_view field_name, std::int64_t def = 0);

// ---- finders --------------------------------------------------------------------------------------------
// The current-layout line (without CR LF) whose code equals the argument exactly (BR 8 characters, BN 6;
// not trimmed); "" when the code fails its path check, the file is missing or no line matches. FileError
// when the file exists but cannot be read. Previous-layout BR files are never searched.
std::string FindBRRecord(std::string_view breeder_code);
std::string FindBNRecord(std::string_view banusi_code);

}  // namespace kelto
