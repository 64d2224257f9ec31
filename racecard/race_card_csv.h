#pragma once
// The race-card CSV export: the runners of the active race card, taken from the cells of its runner grid,
// as a CP932 text file with CR LF line ends. Line 1 is the header "馬番,PC,US,馬名,斤量,５走前,４走前,
// ３走前,２走前,前走,位置,S3F,総合"; then one line per data row of the grid, 13 fields, each in double
// quotes with any quote inside doubled (RFC 4180), so no cell text can break the file.
#include <string>
#include <string_view>

#include "platform/base/grid.h"

namespace kelto {

// One field: the text between double quotes, each '"' inside written twice.
std::string CsvQuoted(std::string_view text);

// The file's content. Every cell is taken without leading and trailing blanks and control bytes. Field 1
// is the horse number + "番"; field 6 is the fifth-last run's note, or in a newcomer race (column 17
// beginning with "基") the newcomer hint's two lines joined by one blank.
std::string RaceCardCsvText(const Grid& runner_grid);

enum class CsvExportResult { kWritten, kFileInUse };

// Writes the export of the grid to `path` (the on-disk name) through a temporary file, replacing an
// existing file. kFileInUse, and nothing written, when the regular file there cannot be opened for reading
// (another program holds it: IsUnreadableRegularFile). FileError when the file cannot be written (a folder,
// named pipe or device at the path among them); what is there is then unchanged.
CsvExportResult ExportRaceCardCsv(const Grid& runner_grid, const std::string& path);

// The message of a file in use (error icon): the file name, then the two lines of the refusal.
std::string CsvFileInUseMessage(std::string_view file_name);

}  // namespace kelto
