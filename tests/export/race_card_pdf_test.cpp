#include "export/race_card_pdf.h"

#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/horse_master.h"
#include "store/odds_kinds.h"
#include "store/person_masters.h"
#include "store/runner_counts.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "tests/common/record_builder.h"
#include "tests/common/run_command.h"
#include "tests/export/export_test_support.h"

namespace kelto {
namespace {

using test::OnPath;
using test::RunCommand;

using export_test::CardRace;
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

// The store's lines behind a band: the sire's name from the horse's pedigree, the trainer's stable region,
// and the prize and records of the runner counts of today's race.
TEST_F(RaceCardPdfTest, BandShowsPedigreeRegionPrizeAndRecordsFromTheStore) {
  CardRace race;
  StoreFullRace(race, 2);
  // Horse 1's master line with its sire's name (record byte 215), and its trainer's master line.
  std::string um = test::BlankRecord("UM", 1609);
  test::Put(um, 3, "1");
  test::Put(um, 12, "2020100001");
  test::Put(um, 47, card_test::HorseName(1));
  test::Put(um, 215, "ﾃｽﾄｻｲｱｰ"_sj);
  ASSERT_TRUE(CopyRecordUM(um, 1609));
  StoreUMRecord();
  std::string ch = test::BlankRecord("CH", 3862);
  test::Put(ch, 3, "1");
  test::Put(ch, 12, "01001");
  test::Put(ch, 106, "国枝栄"_sj);
  test::Put(ch, 195, "1");
  ASSERT_TRUE(CopyRecordCH(ch, 3862));
  StoreCHRecord("01001");
  // Horse 1's runner counts: earned 123,456 hundred yen; turf 2400 m band and course 05 filled.
  std::string ck = "CK7" + std::string("20230527") + "2023" + "0528" + "05" + "02" + "12" + "11" + "2020100001";
  ck += std::string(6868 - ck.size(), ' ') + "\r\n";
  ck.replace(109, 9, "000123456");
  ck.replace(505 + 18 * 6, 18, "001002003004005006");
  ck.replace(667 + 18 * 6, 18, "000000000000000001");
  ck.replace(829 + 18 * 4, 18, "002000000000000000");
  ck.replace(1009 + 18 * 4, 18, "000000001000000000");
  ASSERT_TRUE(CopyRecordCK(ck, 6870));
  StoreCKRecord("05");

  SilentProgress progress;
  const std::string page = PageStream(BuildPdfRaceCard(LoadSnapshot(race), progress), 1);
  EXPECT_NE(page.find("46 747 Td\r(\xC3\xBD\xC4\xBB\xB2\xB1\xB0) Tj"), std::string::npos);  // sire, half-width
  EXPECT_NE(page.find(Hex("(美浦)"_sj)), std::string::npos);
  EXPECT_NE(page.find("111 723 Td\r(  1235) Tj"), std::string::npos);  // 123,456 / 100, rounded
  EXPECT_NE(page.find("162 747 Td\r( 1- 2- 3-15) Tj"), std::string::npos);
  EXPECT_NE(page.find("162 741 Td\r( 0- 0- 0- 1) Tj"), std::string::npos);
  EXPECT_NE(page.find("162 735 Td\r( 2- 0- 0- 0) Tj"), std::string::npos);
  EXPECT_NE(page.find("162 729 Td\r( 0- 0- 1- 0) Tj"), std::string::npos);
  // Horse 2 has no runner counts: its records are counted from its race index (one turf 2400 m run).
  EXPECT_NE(page.find("162 707 Td\r( 0- 1- 0- 0) Tj"), std::string::npos);
}

TEST_F(RaceCardPdfTest, OddsCaptionFollowsTheStoredAnnouncement) {
  struct Case {
    const char* data_kubun;
    const char* happyo;  // MMDDhhmm
    std::string caption;
  };
  const std::vector<Case> cases = {
      {"1", "05280930", "オッズ：9時30分 発表分"_sj},
      {"2", "05271505", "オッズ：27日15時5分 発表分"_sj},
      {"3", "05281540", "オッズ：＜最終オッズ＞"_sj},
      {"4", "05281540", "オッズ：＜確定オッズ＞"_sj},
      {"5", "05281540", "オッズ：＜確定オッズ＞"_sj},
      {"9", "05281540", "オッズ：＜レース中止＞"_sj},
      {"0", "05281540", ""},
      {"2", "        ", ""},
  };
  EXPECT_EQ(PdfOddsCaption("2023", "0528", "05", "11"), "");  // no O2 line
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_kubun + std::string(" ") + c.happyo);
    std::string record = test::BlankRecord("O2", 2042);
    test::PutRaceKey(record, c.data_kubun, "20230528", "2023", "0528", "05", "02", "12", "11");
    test::Put(record, 28, c.happyo);
    ASSERT_TRUE(CopyRecordO2(record, 2042));
    StoreO2Record("2023", "0528", "05", "11");
    EXPECT_EQ(PdfOddsCaption("2023", "0528", "05", "11"), c.caption);
  }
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
