/*
 * Checks the HTML race card as a list of lines, as a file and as a browser reads it. The fixture's
 * StoredCard supplies a snapshot, some tests alter single cells or labels, BuildHtmlRaceCard turns
 * it into lines, and WriteHtmlRaceCard saves them with CR LF endings. Many checks use fixed line
 * numbers: 33 lines come before the first runner, 19 belong to a runner and 4 close the page.
 * Adding a line to the page head or to a runner's row therefore shifts these indexes.
 */
#include "export/race_card_html.h"

#include <gtest/gtest.h>

#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"
#include "tests/common/run_command.h"
#include "tests/common/test_files.h"
#include "tests/export/export_test_support.h"

namespace kelto {
namespace {

using export_test::ExportStoreTest;

class RaceCardHtmlTest : public ExportStoreTest {};

TEST_F(RaceCardHtmlTest, SixteenRunnersGiveThreeHundredFortyOneLines) {
  const RaceCardSnapshot card = StoredCard(16);
  const std::vector<std::string> lines = BuildHtmlRaceCard(card);
  ASSERT_EQ(lines.size(), 341u);  // 37 + 19 x 16
  EXPECT_EQ(lines[0], "<!DOCTYPE html>");
  EXPECT_EQ(lines[3], R"(<meta content="text/html; charset=Shift_JIS" http-equiv="content-type">)");
  EXPECT_EQ(lines[4], "<title>2023.05.28 東京11R 東京優駿</title>"_sj);
  EXPECT_EQ(lines[10], R"(<td colspan="17" rowspan="1" bgcolor="#90ee90">2023.05.28 東京11R 15:40発走 芝2400m<br>)"_sj);
  EXPECT_EQ(lines[11], "<b>東京優駿</b><br>"_sj);
  EXPECT_EQ(lines[15], R"(<td nowrap bgcolor="#8fcc8f">枠</td>)"_sj);
  EXPECT_EQ(lines[31], R"(<td nowrap bgcolor="#8fcc8f" width="85">前走</td>)"_sj);
  // Runner 7 (bracket 4): blue with white text; its name left-aligned; the last run coloured by its finish.
  const std::size_t first = 33 + 19 * 6;
  // A runner's 19 lines are the opening tag, 17 cells and the closing tag; the page heading's
  // colspan of 17 matches. Runner 7 is the seventh block, so it starts at 33 + 19 x 6 = 147.
  EXPECT_EQ(lines[first], "<tr>");
  EXPECT_EQ(lines[first + 1], R"(<td nowrap align="center" bgcolor="#0000FF"><font color="#FFFFFF">4</font></td>)");
  EXPECT_EQ(lines[first + 2], R"(<td nowrap align="center" bgcolor="#E2EFCC">07</td>)");
  EXPECT_EQ(lines[first + 5], R"(<td nowrap bgcolor="#E2EFCC">)" + card_test::HorseName(7) + "</td>");
  // The past runs fill the last five cells, oldest first: offset 13 is the fifth-last run and 17
  // the latest.
  EXPECT_EQ(lines[first + 13], R"(<td nowrap bgcolor="#E2EFCC">　</td>)"_sj);  // no fifth-last run
  // 29 is the length of the opening tag, so this checks the cell colour without fixing the figures
  // that follow.
  EXPECT_EQ(lines[first + 17].substr(0, 29), R"(<td nowrap bgcolor="#E2EFCC">)");
  EXPECT_NE(lines[first + 17].find("東芝24 07着<br>"_sj), std::string::npos);
  EXPECT_EQ(lines[first + 18], "</tr>");
  EXPECT_EQ(lines[340], "</html>");

  const std::string path = (root_ / "card.html").string();
  SilentProgress progress;
  ASSERT_TRUE(WriteHtmlRaceCard(card, path, progress));
  const std::string page = *ReadFileIfExists(path);
  EXPECT_EQ(page.substr(0, 17), "<!DOCTYPE html>\r\n");
  EXPECT_EQ(page.substr(page.size() - 9), "</html>\r\n");
  // The maximum is the index of the last line, 340, not the count of 341.
  EXPECT_EQ(progress.Max(), 340);
}

TEST_F(RaceCardHtmlTest, StoreTextsAreEscapedAndThePagesOwnMarkupIsNot) {
  RaceCardSnapshot card = StoredCard(2, "A&B<C>"_sj);
  // Column 4 holds the horse name, and row 1 is the first runner because row 0 is kept for the
  // headings. The name comes out at offset 5 of the runner's block.
  card.stgUmaList.SetCell(4, 1, "<script>\"x\"</script>");
  const std::vector<std::string> lines = BuildHtmlRaceCard(card);
  EXPECT_EQ(lines[4], "<title>2023.05.28 東京11R A&amp;B&lt;C&gt;</title>"_sj);
  EXPECT_EQ(lines[11], "<b>A&amp;B&lt;C&gt;</b><br>");
  EXPECT_EQ(lines[33 + 5], R"(<td nowrap bgcolor="#E2EFCC">&lt;script&gt;&quot;x&quot;&lt;/script&gt;</td>)");
}

// A browser reads the page as Shift_JIS: the names come out as written, and a name holding markup stays
// text (no element is made of it).
TEST_F(RaceCardHtmlTest, ABrowserDecodesTheNamesAndShowsMarkupAsText) {
  if (!test::OnPath("chromium-headless-shell")) GTEST_SKIP() << "chromium-headless-shell is not installed";
  RaceCardSnapshot card = StoredCard(3);
  // Runner 3 loses its name to the markup, so just the names of runners 1 and 2 are looked for
  // below.
  card.stgUmaList.SetCell(4, 3, "<b>X</b>");
  const std::string path = (root_ / "card.html").string();
  SilentProgress progress;
  ASSERT_TRUE(WriteHtmlRaceCard(card, path, progress));
  int status = -1;
  // The browser prints the document as it stands after parsing, in UTF-8, so CP932 names are
  // converted before the search. Markup kept as text is printed with entities; had it become an
  // element, "<b>X</b>" would appear.
  const std::string dom = test::RunCommand("chromium-headless-shell --no-sandbox --disable-gpu --dump-dom 'file://" +
                                               path + "' 2>/dev/null",
                                           &status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(dom.find(Cp932ToUtf8(card_test::HorseName(1))), std::string::npos) << dom;
  EXPECT_NE(dom.find(Cp932ToUtf8(card_test::HorseName(2))), std::string::npos);
  EXPECT_NE(dom.find(Cp932ToUtf8("東京優駿"_sj)), std::string::npos);
  EXPECT_NE(dom.find("&lt;b&gt;X&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(dom.find("<b>X</b>"), std::string::npos);
}

TEST_F(RaceCardHtmlTest, NewcomerRaceShowsTheHintInTheFirstCell) {
  RaceCardSnapshot card = StoredCard(2);
  // For a newcomer race the first past-run cell carries column 17, here a hint text, instead of a
  // past run. The CR LF inside it becomes a <br> tag that must not be escaped.
  card.lbl_biko = "３歳新馬"_sj;
  card.stgUmaList.SetCell(17, 1, "基:12 騎:Ｂ\r\n父:Ｃ BM:--"_sj);
  const std::vector<std::string> lines = BuildHtmlRaceCard(card);
  EXPECT_EQ(lines[33 + 13], R"(<td nowrap bgcolor="#E2EFCC">基:12 騎:Ｂ<br>父:Ｃ BM:--</td>)"_sj);
}

TEST_F(RaceCardHtmlTest, RaceNameLikeTheRemarksLeavesTheNameLineEmpty) {
  RaceCardSnapshot card = StoredCard(1);
  // The remarks begin with this very name, so printing it in bold would show it twice; the line is
  // reduced to its break, which keeps the line numbers unchanged.
  card.lbl_RaceName = "３歳以上２勝クラス"_sj;
  card.lbl_biko = "３歳以上２勝クラス 定量"_sj;
  EXPECT_EQ(BuildHtmlRaceCard(card)[11], "<br>");
}

TEST_F(RaceCardHtmlTest, NoRunnerRowWritesNothing) {
  RaceCardSnapshot card;
  // 81 columns and a single row: headings without a runner. The list is then empty, the writer
  // returns false and no file is created.
  card.stgUmaList.SetSize(81, 1);
  EXPECT_TRUE(BuildHtmlRaceCard(card).empty());
  const std::string path = (root_ / "none.html").string();
  SilentProgress progress;
  EXPECT_FALSE(WriteHtmlRaceCard(card, path, progress));
  EXPECT_FALSE(FileExists(path));
}

TEST(PastRunHtmlCell, ColourByFinishAndMode) {
  const std::string won = "東京芝18 01\r\n 95( 93/ 97)"_sj;
  const std::string content = "東芝18 01着<br>_95( 93/ 97)"_sj;
  // Mode "1" colours a win yellow. Mode "2" does so when the run's surface equals the second
  // argument: this 芝 run is yellow for 芝 and plain for ダ. Mode "0" leaves it plain.
  EXPECT_EQ(FormatPastRunHtmlCell(won, "芝"_sj, "1"), R"(<td nowrap bgcolor="#FFFF00">)" + content + "</td>");
  EXPECT_EQ(FormatPastRunHtmlCell(won, "ダ"_sj, "2"), R"(<td nowrap bgcolor="#E2EFCC">)" + content + "</td>");
  EXPECT_EQ(FormatPastRunHtmlCell(won, "芝"_sj, "2"), R"(<td nowrap bgcolor="#FFFF00">)" + content + "</td>");
  EXPECT_EQ(FormatPastRunHtmlCell(won, "芝"_sj, "0"), R"(<td nowrap bgcolor="#E2EFCC">)" + content + "</td>");
  // Course names shrink to one character: 東京 to 東, but 中京 to 名 and 名古 to 古, so the last two stay
  // distinct. Second place is blue and third orange. The blank before a figure is shown as "_".
  EXPECT_EQ(FormatPastRunHtmlCell("中京ダ12 02\r\n 80( 80/ **)"_sj, "ダ"_sj, "1"),
            R"(<td nowrap bgcolor="#00BFFF">名ダ12 02着<br>_80( 80/ **)</td>)"_sj);
  EXPECT_EQ(FormatPastRunHtmlCell("名古ダ14 03\r\n 70( 70/ **)"_sj, "ダ"_sj, "1"),
            R"(<td nowrap bgcolor="#FF8C00">古ダ14 03着<br>_70( 70/ **)</td>)"_sj);
  // An abnormal run.
  EXPECT_EQ(FormatPastRunHtmlCell("東京芝24 --\r\n 消( --/ --)"_sj, "芝"_sj, "1"),
            R"(<td nowrap bgcolor="#E2EFCC">東芝24 --着<br>_消( --/ --)</td>)"_sj);
  // No past run still gives a cell, holding one full-width blank, so the row keeps its 17 columns.
  EXPECT_EQ(FormatPastRunHtmlCell("", "芝"_sj, "1"), R"(<td nowrap bgcolor="#E2EFCC">　</td>)"_sj);
}

TEST(BracketColours, EightBracketsAndTheRest) {
  const char* expected[] = {"#FFFFFF", "#000000", "#FF0000", "#0000FF", "#FFFF00", "#33FF33", "#FF6600", "#FF00FF"};
  // Brackets count from 1 and the array from 0, so bracket 4 is expected[3], the blue seen on
  // runner 7 above. Text other than "1" to "8", tried here as empty, "9" and 仮, gets the fallback
  // colour.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(BracketColour(std::to_string(i + 1)), expected[i]);
  EXPECT_EQ(BracketColour(""), "#FAF0E6");
  EXPECT_EQ(BracketColour("9"), "#FAF0E6");
  EXPECT_EQ(BracketColour("仮"_sj), "#FAF0E6");
}

}  // namespace
}  // namespace kelto
