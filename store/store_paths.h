#pragma once
// Path builders of the store: every stored line has exactly one file, named from a few key characters.
// Pure string functions over DataDir / MarkDir (read at each call); they create nothing.
//
// Key pieces come from records, files or the user, so each builder checks them before they become part
// of a path: exact width; digits where the piece is a number (year, month-day, horse and breeding
// numbers); otherwise ASCII letters and digits (course codes such as "05", "44", "A0"; person and owner
// codes). A piece that fails gives "" (no path): writers skip such a record and count it
// (SkippedKeyRecords), finders and queries treat it as a missing file.
#include <string>
#include <string_view>

namespace kelto {

// Piece checks (exact width).
bool IsDigitsPiece(std::string_view s, std::size_t width);
bool IsAlnumPiece(std::string_view s, std::size_t width);
// A folder name that holds one year of a kind's files: digits only, read above 0 ("2024"; "0000", "" and
// "24a" are not).
bool IsYearFolderName(std::string_view name);

std::string TkFilePath(std::string_view year, std::string_view month_day);
std::string RaFilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd);
std::string SeFilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd);
// The course group the SE file of a day is named by (two bytes): the courses of one group share the file.
std::string SeFileGroup(std::string_view jyo_cd);
// SeFileGroup as a view of a constant (no text made: a lookup of a day file by its group makes none).
std::string_view SeFileGroupView(std::string_view jyo_cd);
std::string HrFilePath(std::string_view year, std::string_view month_day);
std::string O1FilePath(std::string_view year, std::string_view month_day);
std::string O2FilePath(std::string_view year, std::string_view month_day);
std::string O3FilePath(std::string_view year, std::string_view month_day);
std::string O4FilePath(std::string_view year, std::string_view month_day);
std::string O5FilePath(std::string_view year, std::string_view month_day);
std::string O6FilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd);
std::string WfFilePath(std::string_view year);
// kind "datn" (UM lines) or "idx" (the horse race index); anything else "".
std::string UmFilePath(std::string_view ketto_num, std::string_view kind);
// kind "dat" (previous UM layout) or "idx"; anything else "".
std::string UmFilePathOld(std::string_view ketto_num, std::string_view kind);
std::string KsFilePath(std::string_view kisyu_code);
std::string ChFilePath(std::string_view chokyosi_code);
std::string BrFilePath(std::string_view breeder_code);
std::string BrFilePathOld(std::string_view breeder_code);
std::string BnFilePath(std::string_view banusi_code);
std::string HnFilePath(std::string_view hansyoku_num);     // 10 digits
std::string HnFilePathOld(std::string_view hansyoku_num);  // 8 digits
std::string SkFilePath(std::string_view ketto_num);
std::string SkFilePathOld(std::string_view ketto_num);
std::string HyFilePath(std::string_view ketto_num);
std::string CkFilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd);
std::string RcFilePath(std::string_view jyo_cd);
std::string HcFilePath(std::string_view year, std::string_view month_day);
std::string SdFilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd);
std::string SdFilePathOld(std::string_view year, std::string_view month_day, std::string_view jyo_cd);
std::string BbFilePath(std::string_view year, std::string_view month_day);
// BbFilePath below another track-variant folder than DataDir + "BB/" (`bb_folder`, ending with "/"): where a
// full rebuild builds its new set.
std::string BbFilePathUnder(std::string_view bb_folder, std::string_view year, std::string_view month_day);
std::string SilksBitmapPath(std::string_view banusi_code);
// The owner codes whose silks are fetched and shown: six digits, above 0.
bool SilksOwnerCodeUsable(std::string_view banusi_code);

// TARGET mark file: MarkDir + "UM" + Year[3..4] + Kaiji[2] + place letter + ".DAT"; "" for a course
// without a place letter. The letter is CP932 here; the file is created on disk with a UTF-8 name.
std::string TargetPlaceLetter(std::string_view jyo_cd);
std::string TargetMarkFilePath(std::string_view year, std::string_view jyo_cd, std::string_view kaiji);

}  // namespace kelto
