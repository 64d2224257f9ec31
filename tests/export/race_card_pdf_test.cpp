#include "export/race_card_pdf.h"

#include <gtest/gtest.h>


#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"
#include "tests/common/run_command.h"
#include "tests/export/export_test_support.h"

namespace kelto {
namespace {

using test::OnPath;
using test::RunCommand;

using export_test::ExportStoreTest;

int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// The content stream of page `page` (1-based): pages take objects 4/5, then two numbers per page after the
// font's three objects (6 to 8) when the font was used on page 1.
std::string PageStream(const std::string& pdf, int page) {
  const int number = page == 1 ? 5 : 8 + 2 * (page - 1);
  const std::string head = "\r\n" + std::to_string(number) + " 0 obj\r\n";
  const std::size_t at = pdf.find(head);
  if (at == std::string::npos) return "";
  return pdf.substr(at, pdf.find("endstream", at) - at);
}

// A text as the content stream shows it: its CP932 bytes in hexadecimal.
std::string Hex(const std::string& cp932) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex = "<";
  for (unsigned char b : cp932) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

class RaceCardPdfTest : public ExportStoreTest {};

TEST_F(RaceCardPdfTest, EighteenRunnersFillOnePageWithTheFooterAtTheBottom) {
  const RaceCardSnapshot card = StoredCard(18);
  SilentProgress progress;
  const std::string pdf = BuildPdfRaceCard(card, progress);
  EXPECT_EQ(progress.Max(), 18);
  EXPECT_EQ(progress.Position(), 18);
  EXPECT_GE(progress.PumpCount(), 18);
  EXPECT_NE(pdf.find("/Count 1\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 595 842 ]"), std::string::npos);
  const std::string page = PageStream(pdf, 1);
  EXPECT_EQ(Count(page, "\r/F0 16 Tf\r"), 18 + 1);  // every bracket, and the race name
  EXPECT_NE(page.find("16 26 Td\r<" + std::string()), std::string::npos);  // the footer under the 18th band
  EXPECT_NE(page.find("15 780 m\r1.3 w\r"), std::string::npos);
  EXPECT_EQ(Count(pdf, "0 obj\r\n<<\r\n/Type /Font\r\n"), 2);  // font 7 and its descendant only
}

TEST_F(RaceCardPdfTest, NineteenRunnersContinueOnASecondPage) {
  const RaceCardSnapshot card = StoredCard(19);
  SilentProgress progress;
  const std::string pdf = BuildPdfRaceCard(card, progress);
  EXPECT_NE(pdf.find("/Kids [4 0 R 9 0 R ]\r\n/Count 2\r\n"), std::string::npos);
  const std::string first = PageStream(pdf, 1);
  const std::string second = PageStream(pdf, 2);
  EXPECT_NE(first.find("16 26 Td"), std::string::npos);   // page 1's footer
  EXPECT_NE(second.find("15 780 m"), std::string::npos);  // the header again
  EXPECT_NE(second.find("18 735 Td"), std::string::npos); // the 19th band's bracket at the top
  EXPECT_NE(second.find("16 706 Td"), std::string::npos); // and its footer
  EXPECT_EQ(Count(second, "\r/F0 16 Tf\r"), 1 + 1);
}

TEST_F(RaceCardPdfTest, LocalCourseHasNoFooterAndItsOwnRecordTitle) {
  RaceCardSnapshot card = StoredCard(3);
  card.lbl_RaceNum = "大井11R"_sj;
  SilentProgress progress;
  const std::string page = PageStream(BuildPdfRaceCard(card, progress), 1);
  EXPECT_EQ(page.find(Hex("前3F標準:"_sj)), std::string::npos);  // no footer
  EXPECT_NE(page.find(Hex("大井(ダ)"_sj) + "> Tj"), std::string::npos);
  SilentProgress jra_progress;
  const std::string jra = PageStream(BuildPdfRaceCard(StoredCard(3), jra_progress), 1);
  EXPECT_NE(jra.find(Hex("前3F標準:"_sj)), std::string::npos);
  EXPECT_NE(jra.find(Hex("東京(芝・ダ)"_sj) + "> Tj"), std::string::npos);
}

TEST_F(RaceCardPdfTest, SpecialRegistrationCardTakesTheLatestRun) {
  RaceCardSnapshot card = StoredCard(2);
  // The nominees of a later race: no runner line that day, no brackets yet.
  card.lbl_Date = "20230604";
  for (int row = 1; row <= 2; ++row) card.stgUmaList.SetCell(0, row, "");
  SilentProgress progress;
  const std::string pdf = BuildPdfRaceCard(card, progress);
  EXPECT_EQ(pdf.find(Hex("前3F標準:"_sj)), std::string::npos);  // no footer without brackets
  EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
}

TEST_F(RaceCardPdfTest, WrittenFilePassesTheCheckersAndShowsTheCard) {
  for (const char* tool : {"qpdf", "pdftotext"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const RaceCardSnapshot card = StoredCard(19, "有馬記念"_sj);
  const std::string path = (root_ / "card.pdf").string();
  SilentProgress progress;
  WritePdfRaceCard(card, path, progress);
  int status = -1;
  const std::string check = RunCommand("qpdf --check '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << check;
  const std::string text = RunCommand("pdftotext -enc UTF-8 '" + path + "' - 2>&1", &status);
  EXPECT_EQ(status, 0);
  for (const std::string& expected : {"有馬記念"_sj, card_test::HorseName(1), card_test::HorseName(18), "５走前"_sj,
                                       "総合指数"_sj, "前3F標準:"_sj}) {
    EXPECT_NE(text.find(Cp932ToUtf8(expected)), std::string::npos) << Cp932ToUtf8(expected) << "\n" << text;
  }
}

}  // namespace
}  // namespace kelto
