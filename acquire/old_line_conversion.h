#pragma once
// The rewrite of one stored line of the previous layouts (8-digit breeding numbers, 6-character breeder
// codes, 70-byte breeder names; files ending ".dat") as a line of the current layouts (10 digits, 8
// characters, 72 bytes; files ending ".datn"), for the five kinds that changed: BR, HN, SD, SK and UM.
#include <string>
#include <string_view>

namespace kelto {

// The kinds in the order the conversion takes them, with their line lengths (CR LF not counted).
struct OldLineKind {
  std::string_view kind;  // "BR", "HN", "SD", "SK", "UM": also the kind's folder under DataDir
  int old_length;         // a previous-layout line
  int new_length;         // the current-layout line it becomes
};
inline constexpr OldLineKind kOldLineKinds[] = {
    {"BR", 533, 541}, {"HN", 241, 247}, {"SD", 195, 199}, {"SK", 174, 204}, {"UM", 1573, 1605},
};
// The entry of `kind`; nullptr for any other kind.
const OldLineKind* FindOldLineKind(std::string_view kind);

// An 8-character breeding number whose value is below 1 (zeros, blanks, no number) becomes "0000000000";
// any other, ABCDEFGH, becomes ABC00DEFGH.
std::string WidenBreedingNumber(std::string_view number);
// A 6-character breeder code + "00".
std::string WidenBreederCode(std::string_view code);
// A 70-byte breeder name + two blanks.
std::string WidenBreederName(std::string_view name);

// The current-layout line (without CR LF) of a previous-layout line of `kind` (without CR LF); "" for a
// kind outside the five. The line's length is the caller's to check: a shorter line gives shorter pieces.
std::string ConvertOldLine(std::string_view line, std::string_view kind);

// The path of the current-layout file written for a previous-layout file: the path + "n". An HN file is
// named by the first five digits of its breeding numbers, which widen too: ".../HN12345.dat" becomes
// ".../HN1230045.datn" in the same folder.
std::string ConvertedFilePath(const std::string& old_path, std::string_view kind);

}  // namespace kelto
