// The race-card CSV export: the file of a 16-runner card against its golden copy, quotes inside a cell,
// the newcomer hint, a whole card's line count, and a write that fails.
#include "racecard/race_card_csv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "racecard/race_card.h"
#include "tests/common/special_files.h"
#include "tests/common/test_files.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// A runner grid of 16 rows filled by hand: marks on a few, past-run notes on the later runs.
Grid SixteenRunners() {
  // Row 0 is the heading, so 16 runners need 17 rows.
  Grid g(kRunnerGridColumns, 17);
  const std::string pc[] = {"◎"_sj, "", "○"_sj, "", "▲"_sj, "", "", "△"_sj, "", "", "×"_sj, "", "", "", "", "☆"_sj};
  for (int r = 1; r <= 16; ++r) {
    const std::string n = (r < 10 ? "0" : "") + std::to_string(r);
    g.SetCell(kRcUmaban, r, n);
    g.SetCell(kRcPcMark, r, pc[r - 1]);
    g.SetCell(kRcUsMark, r, r == 3 ? "注"_sj : "");
    // The trailing blanks, like those around the past-run notes below, are there on purpose: the
    // golden file pins down what the export makes of them.
    g.SetCell(kRcName, r, card_test::HorseName(r) + "  ");
    g.SetCell(kRcFutan, r, r % 2 ? "57" : "55.5");
    // Fills the last r % 6 of the five past-run columns (19, 22, 25, 28, 31): runner 1 gets only
    // the fifth, runner 5 all of them, runners 6 and 12 none. This covers every number of notes
    // from zero to five.
    for (int j = 0; j < 5; ++j)
      if (j >= 5 - (r % 6)) g.SetCell(19 + 3 * j, r, " 芝16(9"_sj + std::to_string(j) + ")(90)(88) ");
    g.SetCell(kRcPosition, r, "2.5");
    g.SetCell(kRcS3, r, std::to_string(30 + r));
    g.SetCell(kRcTotal, r, std::to_string(100 - r));
  }
  return g;
}

// A plain RFC 4180 reader of one line (no line breaks inside fields).
std::vector<std::string> ReadCsvLine(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  // The bound includes the end of the line so that a trailing comma still yields a last, empty
  // field.
  while (i <= line.size()) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      while (i < line.size()) {
        // The doubled quote has to be tested before the single one; otherwise the first quote of a
        // pair would end the field.
        if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          field.push_back('"');
          i += 2;
        } else if (line[i] == '"') {
          ++i;
          break;
        } else {
          field.push_back(line[i++]);
        }
      }
    }
    while (i < line.size() && line[i] != ',') field.push_back(line[i++]);
    fields.push_back(field);
    ++i;
  }
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further line break, find gives npos; substr then clips the oversized length to the
    // rest of the text and the loop ends. A final line break adds no empty line, so the count
    // equals the lines written.
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// Only the test that loads a card needs the store; the others build their grid by hand and run
// without a fixture.
class RaceCardCsvTest : public card_test::RaceCardStoreTest {};

TEST(RaceCardCsv, SixteenRunnersMatchTheGoldenFile) {
  const std::string text = RaceCardCsvText(SixteenRunners());
  EXPECT_EQ(Lines(text).size(), 17u);
  // The path starts at the source folder, so the working directory does not matter. The comparison
  // covers the whole text, including quoting and line ends, so an intended format change needs a
  // new golden file as well.
  const std::string golden = test::ReadAll(fs::path(KELTO_SOURCE_DIR) / "tests/racecard/golden/race_card_16.csv");
  EXPECT_EQ(text, golden);
}

TEST(RaceCardCsv, QuotesInsideACellAreDoubledAndReadBack) {
  Grid g(kRunnerGridColumns, 2);
  g.SetCell(kRcUmaban, 1, "7");
  g.SetCell(kRcName, 1, "Say \"Hello\", World"_sj);
  const std::vector<std::string> lines = Lines(RaceCardCsvText(g));
  ASSERT_EQ(lines.size(), 2u);
  // The start of the line is compared as raw text first, because reading it back could hide a
  // quoting error that writer and reader share.
  const std::string start = "\"7番\",\"\",\"\",\"Say \"\"Hello\"\", World\","_sj;
  EXPECT_EQ(lines[1].substr(0, start.size()), start);
  const std::vector<std::string> fields = ReadCsvLine(lines[1]);
  ASSERT_EQ(fields.size(), 13u);
  EXPECT_EQ(fields[0], "7番"_sj);
  EXPECT_EQ(fields[1], "");  // no mark: an empty field
  EXPECT_EQ(fields[3], "Say \"Hello\", World");
  // The heading line must have as many fields as the runner lines, 13.
  EXPECT_EQ(ReadCsvLine(lines[0]).size(), 13u);
}

TEST(RaceCardCsv, NewcomerHintOnOneLine) {
  Grid g(kRunnerGridColumns, 2);
  g.SetCell(kRcUmaban, 1, "01");
  // The hint spans two lines in the grid, but the export must turn the break into a blank, or the
  // runner would take up two lines of the file.
  g.SetCell(kRcPastRunFirst, 1, "基:12 騎:Ｂ"_sj + "\r\n" + "父:Ｃ BM:--"_sj);
  g.SetCell(22, 1, "芝16(90)"_sj);
  const std::vector<std::string> fields = ReadCsvLine(Lines(RaceCardCsvText(g))[1]);
  EXPECT_EQ(fields[5], "基:12 騎:Ｂ 父:Ｃ BM:--"_sj);
  EXPECT_EQ(fields[6], "芝16(90)"_sj);
}

TEST_F(RaceCardCsvTest, LoadedCardWritesOneLinePerRunnerAndAFailedWriteKeepsTheOldFile) {
  StoreFullRace(card_test::CardRace(), 16);
  RaceCard card;
  SilentProgress progress;
  ASSERT_TRUE(LoadRace(card, {"2023", "0528", "05", "11"}, progress, nullptr).completed);
  const std::string path = (root_ / u8"出馬表.csv").string();
  ASSERT_EQ(ExportRaceCardCsv(card.stgUmaList, path), CsvExportResult::kWritten);
  const std::string text = test::ReadAll(path);
  EXPECT_EQ(Lines(text).size(), 17u);
  // The last runner's line is ended too, not just separated from the one before.
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  EXPECT_THROW(ExportRaceCardCsv(card.stgUmaList, (root_ / "missing" / "x.csv").string()), FileError);
  // The export does not create the folder it lacks.
  EXPECT_FALSE(fs::exists(root_ / "missing"));
  // A folder, named pipe or device where the file should go is refused by the write, which names the
  // reason (it is no file another program holds open).
  fs::create_directories(root_ / "folder.csv");
  test::MakeNamedPipe((root_ / "pipe.csv").string());
  for (const std::string& target :
       {(root_ / "folder.csv").string(), (root_ / "pipe.csv").string(), std::string("/dev/null")}) {
    SCOPED_TRACE(target);
    try {
      ExportRaceCardCsv(card.stgUmaList, target);
      // Reached only when the export did not throw, which would mean the target was accepted.
      ADD_FAILURE() << "written";
    } catch (const FileError& e) {
      // The exception text is UTF-8 while the literal is CP932, so the literal is converted before
      // the search.
      EXPECT_NE(std::string(e.what()).find(Cp932ToUtf8("通常のファイルではない"_sj)), std::string::npos) << e.what();
    }
  }
  // The refused export must leave each target what it was: a folder, a pipe and a device.
  EXPECT_TRUE(fs::is_directory(root_ / "folder.csv"));
  EXPECT_TRUE(fs::is_fifo(root_ / "pipe.csv"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(CsvFileInUseMessage("a.csv"),
            "a.csv\r\nこのファイルは別のアプリケーションで開かれているため、\r\nCSVデータの出力を中止します。"_sj);
}

}  // namespace
}  // namespace kelto
