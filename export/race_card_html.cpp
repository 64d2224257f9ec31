/*
 * Turns a card snapshot into the lines of an HTML table and writes them as one file.
 * BuildHtmlRaceCard lays out the title block, the column titles and one row per runner, passing
 * each past run through FormatPastRunHtmlCell. WriteHtmlRaceCard joins the lines in memory before
 * it touches the disk. Texts are cut by byte position in CP932, where a full-width character
 * counts two, and are escaped only after cutting, so that no entity is split.
 */
#include "export/race_card_html.h"

#include "acquire/settings_file.h"
#include "export/past_run_summary.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/cp932_find.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

constexpr std::string_view kCellOpen = R"(<td nowrap bgcolor="#E2EFCC">)";
constexpr std::string_view kCentredOpen = R"(<td nowrap align="center" bgcolor="#E2EFCC">)";

std::string LeftCell(std::string_view value) { return std::string(kCellOpen) + HtmlEscape(value) + "</td>"; }
std::string CentredCell(std::string_view value) { return std::string(kCentredOpen) + HtmlEscape(value) + "</td>"; }
// A full-width space takes the place of an empty value so that the cell still has content.
std::string OrBlank(const std::string& value) { return value.empty() ? "　"_sj : value; }

std::string BracketCell(std::string_view bracket) {
  std::string value = HtmlEscape(bracket);
  // Brackets 2 and 4 have black and blue backgrounds, so their number is written in white. The
  // markup is added after escaping and therefore stays intact.
  if (bracket == "2" || bracket == "4") value = R"(<font color="#FFFFFF">)" + value + "</font>";
  return R"(<td nowrap align="center" bgcolor=")" + BracketColour(bracket) + R"(">)" + value + "</td>";
}

// Characters 1-4 of a course name as one letter: 中京 名, 名古屋 古, any other its first character.
std::string CourseLetter(std::string_view name4) {
  // These two exceptions keep courses apart that share a first character: 中京 would give the same
  // letter as 中山, and 名古屋, which arrives here as its first four bytes 名古, would give the 名 already
  // used for 中京.
  if (name4 == "中京"_sjv) return "名"_sj;
  if (name4 == "名古"_sjv) return "古"_sj;
  return CutToWidth(name4, 2);
}

}  // namespace

std::string BracketColour(std::string_view bracket) {
  static constexpr std::string_view kColours[] = {"#FFFFFF", "#000000", "#FF0000", "#0000FF",
                                                  "#FFFF00", "#33FF33", "#FF6600", "#FF00FF"};
  // The length test keeps an empty text or "10" from being taken for a bracket; "8" picks index 7,
  // the last colour.
  if (bracket.size() == 1 && bracket[0] >= '1' && bracket[0] <= '8') return std::string(kColours[bracket[0] - '1']);
  return "#FAF0E6";
}

std::string FormatPastRunHtmlCell(std::string_view text, std::string_view today_surface, std::string_view colour_mode) {
  if (text.empty()) return std::string(kCellOpen) + "　"_sj + "</td>";
  // A newcomer hint has no finish and keeps the plain cell colour in every mode. Bytes 12 and 13,
  // between the two lines, are skipped here and below.
  if (Copy(text, 1, 3) == "基:"_sj) {
    return std::string(kCellOpen) + HtmlEscape(Copy(text, 1, 11)) + "<br>" + HtmlEscape(Copy(text, 14, 11)) + "</td>";
  }
  const std::string line1 = Copy(text, 1, 11);
  const std::string line2 = Copy(text, 14, 12);
  // Bytes 10 and 11 hold the finish as two digits; anything but 01, 02 or 03 keeps the plain cell
  // colour.
  const std::string finish = Copy(line1, 10, 2);
  std::string colour = "#E2EFCC";
  if (finish == "01") colour = "#FFFF00";
  else if (finish == "02") colour = "#00BFFF";
  else if (finish == "03") colour = "#FF8C00";
  // For a first line "中京芝16 03" the pieces are 名, 芝16 and 03, giving "名芝16 03着". Spaces in the
  // first three bytes of the second line become underscores, since a browser would collapse them:
  // "  5" is shown as "__5".
  const std::string content = HtmlEscape(CourseLetter(Copy(line1, 1, 4)) + Copy(line1, 5, 4) + " " + finish + "着"_sj) +
                              "<br>" + HtmlEscape(ReplaceAll(Copy(line2, 1, 3), " ", "_") + Copy(line2, 4, 9));
  // Mode "2" compares bytes 5 and 6 of the run, its surface character, with the first character of
  // today's course. With a mode other than "1" or "2" no cell is coloured.
  const bool coloured = colour_mode == "1" || (colour_mode == "2" && Copy(line1, 5, 2) == today_surface);
  if (!coloured) return std::string(kCellOpen) + content + "</td>";
  return "<td nowrap bgcolor=\"" + colour + "\">" + content + "</td>";
}

std::vector<std::string> BuildHtmlRaceCard(const RaceCardSnapshot& card) {
  const int n = card.RunnerRows();
  if (n < 1) return {};
  const ExportDialogTexts t = ExportDialogTextsOf(card);
  const std::string d = DottedDate(t.stxtRDate);
  const std::string r = t.stxtCrs + t.stxtRnum + "R";
  const std::string& name = t.stxtRName;
  const std::string& remarks = t.lbl_RcBiko;
  const std::string today_surface = Copy(t.lbl_RcDist, 1, 2);
  const bool newcomer_race = ContainsOnCharBoundary(remarks, "新馬"_sjv);

  std::vector<std::string> lines;
  // 33 lines before the runners, 4 after them and 19 for each runner (row start, 12 cells, 5 past
  // runs, row end): 18 runners give 379.
  lines.reserve(static_cast<std::size_t>(37 + 19 * n));
  lines.push_back("<!DOCTYPE html>");
  lines.push_back("<html>");
  lines.push_back("<head>");
  lines.push_back(R"(<meta content="text/html; charset=Shift_JIS" http-equiv="content-type">)");
  lines.push_back("<title>" + HtmlEscape(d + " " + r + " " + name) + "</title>");
  lines.push_back("</head>");
  lines.push_back("<body>");
  lines.push_back(R"(<table border="0" bgcolor="#000000">)");
  lines.push_back("<tbody>");
  lines.push_back("<tr>");
  lines.push_back(R"(<td colspan="17" rowspan="1" bgcolor="#90ee90">)" +
                  HtmlEscape(d + " " + r + " " + t.lbl_RcTime + "発走 "_sj + t.lbl_RcDist) + "<br>");
  // The race name is left out when the remarks begin with the same ten bytes, five full-width
  // characters. The bare line break keeps the number of lines unchanged.
  lines.push_back(Copy(name, 1, 10) == Copy(remarks, 1, 10) ? std::string("<br>")
                                                             : "<b>" + HtmlEscape(name) + "</b><br>");
  lines.push_back(HtmlEscape(remarks) + "<br>");
  lines.push_back("</tr>");
  lines.push_back("<tr>");
  for (std::string_view title : {"枠"_sjv, "番"_sjv, "PC"_sjv, "US"_sjv, "馬名"_sjv, "齢"_sjv, "斤"_sjv, "騎手"_sjv,
                                 "調教師"_sjv, "位"_sjv, "S3"_sjv, "指"_sjv}) {
    lines.push_back(R"(<td nowrap bgcolor="#8fcc8f">)" + std::string(title) + "</td>");
  }
  for (std::string_view title : {"５走前"_sjv, "４走前"_sjv, "３走前"_sjv, "２走前"_sjv, "前走"_sjv}) {
    lines.push_back(R"(<td nowrap bgcolor="#8fcc8f" width="85">)" + std::string(title) + "</td>");
  }
  lines.push_back("</tr>");

  for (int row = 1; row <= n; ++row) {
    lines.push_back("<tr>");
    lines.push_back(BracketCell(card.Cell(0, row)));
    lines.push_back(CentredCell(card.Cell(1, row)));
    lines.push_back(CentredCell(OrBlank(card.Cell(2, row))));
    lines.push_back(CentredCell(OrBlank(card.Cell(3, row))));
    lines.push_back(LeftCell(card.Cell(4, row)));
    lines.push_back(LeftCell(card.Cell(6, row)));
    lines.push_back(CentredCell(OrBlank(card.Cell(7, row))));
    lines.push_back(LeftCell(OrBlank(card.Cell(9, row))));
    lines.push_back(LeftCell(OrBlank(card.Cell(12, row))));
    lines.push_back(CentredCell(card.Cell(32, row)));
    lines.push_back(CentredCell(card.Cell(33, row)));
    lines.push_back(CentredCell(card.Cell(34, row)));
    const std::string ketto = card.Cell(5, row);
    for (int i = 0; i < 5; ++i) {
      // The cells run from five runs ago to the last run, with the keys in columns 18, 21, 24, 27
      // and 30. In a newcomer race the first cell takes the ready text of column 17 instead.
      const std::string text = i == 0 && newcomer_race ? card.Cell(17, row)
                                                       : FormatPastRunText(card.Cell(18 + 3 * i, row), ketto);
      lines.push_back(FormatPastRunHtmlCell(text, today_surface, PastRunColourMode));
    }
    lines.push_back("</tr>");
  }
  lines.push_back("</tbody>");
  lines.push_back("</table>");
  lines.push_back("</body>");
  lines.push_back("</html>");
  return lines;
}

bool WriteHtmlRaceCard(const RaceCardSnapshot& card, const std::string& disk_path, Progress& progress) {
  progress.SetPosition(0);
  const std::vector<std::string> lines = BuildHtmlRaceCard(card);
  if (lines.empty()) return false;
  progress.SetMax(static_cast<int>(lines.size()) - 1);
  std::string page;
  for (const std::string& line : lines) {
    // Each line from BuildHtmlRaceCard carries markup, so for those pages this stop does not
    // trigger.
    if (Trim(line).empty()) break;
    page += line;
    page += "\r\n";
    progress.Step();
    progress.Pump();
  }
  // The page is complete before the file is touched, so a failure while building leaves the old
  // file alone.
  WriteFileAtomic(disk_path, page);
  return true;
}

}  // namespace kelto
