#pragma once
// The jockey master KS and the trainer master CH: one stored line per person, keyed by the person's
// five-character code at characters 10-14. CH is KS without the jockey-only fields, so its groups lie
// earlier. Other code reads these lines only through the extractors and finders below.
//
// Field names: the scalar JV-Data names ("KisyuRyakusyo", "TozaiCD", ...) and, for the repeated groups,
// group name + item number + "_" + sub-field ("HatuKiJyo2_KettoNum", "HonZenRuikei3_SetYear",
// "HonZenRuikei1_ChakuKaisuJyo17"). A group or item name alone ("HonZenRuikei3") is no field. Every
// 36-character placing-count run is one field.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_frame.h"

namespace kelto {

// ---- layouts --------------------------------------------------------------------------------------------

// KS: 4171-byte lines, 193 names. CH: 3860-byte lines, 152 names.
const KindLayout& KsLayout();
const KindLayout& ChLayout();
// The key of both kinds: the person's code, characters 10-14.
const std::vector<KeyRange>& PersonCodeKey();

// ---- writers --------------------------------------------------------------------------------------------
// Build the stored line from RecordKS / RecordCH and upsert it by the line's own code (an existing line of
// the person is replaced in place, a new person appended). The argument, the record's own code with blanks
// removed, picks the file. A code that fails its path check, or that is not the record's own code (the
// line would land in a file its finder never reads), is skipped and counted in SkippedKeyRecords.
// FileError when the file cannot be written.
void StoreKSRecord(std::string_view kisyu_code);
void StoreCHRecord(std::string_view chokyosi_code);

// ---- field extractors -----------------------------------------------------------------------------------
// The named field of a stored line exactly as stored (trailing spaces kept; shorter or empty when the line
// ends early); "" for a name the kind does not have.
std::string GetKSField(std::string_view line, std::string_view field_name);
std::string GetCHField(std::string_view line, std::string_view field_name);

// A number field (prize money in hundreds of yen, a year, a single count) read as a 64-bit number with
// its padding removed; `def` when blank or not a number. Placing counts of a run: PlacingCount.
std::int64_t GetKSNumber(std::string_view line, std::string_view field_name, std::int64_t def = 0);
std::int64_t GetCHNumber(std::string_view line, std::string_view field_name, std::int64_t def = 0);

// ---- finders --------------------------------------------------------------------------------------------

// The stored line (without CR LF) whose code equals the argument exactly (five characters, not trimmed);
// "" when the code fails its path check, the file is missing or no line matches. FileError when the file
// exists but cannot be read.
std::string FindKSRecord(std::string_view kisyu_code);
std::string FindCHRecord(std::string_view chokyosi_code);

// The first stored line whose short name ("KisyuRyakusyo" / "ChokyosiRyakusyo"), with half- and full-width
// spaces removed at both ends, equals `short_name` trimmed the same way. Every file of the kind's folder is
// read in listing order (sorted, depth first) until one holds a match; within a file the line nearer the
// start wins. "" when no line matches or the folder is missing; FileError when a listed file cannot be read.
std::string FindJockeyByShortName(std::string_view short_name);
std::string FindTrainerByShortName(std::string_view short_name);

}  // namespace kelto
