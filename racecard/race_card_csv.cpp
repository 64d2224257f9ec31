#include "racecard/race_card_csv.h"

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "racecard/race_card.h"
#include "store/file_utils.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The note columns of the five past runs, fifth-last first.
constexpr int kNoteCols[5] = {19, 22, 25, 28, 31};

}  // namespace

std::string CsvQuoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string RaceCardCsvText(const Grid& g) {
  std::string out = "馬番,PC,US,馬名,斤量,５走前,４走前,３走前,２走前,前走,位置,S3F,総合"_sj + "\r\n";
  for (int r = 1; r < g.row_count(); ++r) {
    const auto cell = [&g, r](int c) { return Trim(g.Cell(c, r)); };
    std::string fifth = cell(kNoteCols[0]);
    if (cell(kRcPastRunFirst).starts_with("基"_sjv)) {
      const std::string& hint = g.Cell(kRcPastRunFirst, r);
      fifth = Trim(Copy(hint, 1, 11)) + " " + Trim(Copy(hint, 14, 11));
    }
    const std::string fields[] = {
        cell(kRcUmaban) + "番"_sj, cell(kRcPcMark), cell(kRcUsMark), cell(kRcName), cell(kRcFutan), fifth,
        cell(kNoteCols[1]), cell(kNoteCols[2]), cell(kNoteCols[3]), cell(kNoteCols[4]), cell(kRcPosition),
        cell(kRcS3), cell(kRcTotal)};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      if (i > 0) out.push_back(',');
      out += CsvQuoted(fields[i]);
    }
    out += "\r\n";
  }
  return out;
}

CsvExportResult ExportRaceCardCsv(const Grid& runner_grid, const std::string& path) {
  // Only a regular file can be one another program holds open; a folder, named pipe or device at the path
  // is refused by the write, which says why.
  if (IsUnreadableRegularFile(path)) return CsvExportResult::kFileInUse;
  WriteFileAtomic(path, RaceCardCsvText(runner_grid));
  return CsvExportResult::kWritten;
}

std::string CsvFileInUseMessage(std::string_view file_name) {
  return std::string(file_name) + "\r\n" + "このファイルは別のアプリケーションで開かれているため、"_sj + "\r\n" +
         "CSVデータの出力を中止します。"_sj;
}

}  // namespace kelto
