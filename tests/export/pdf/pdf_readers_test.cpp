// A written document read back by the outside checkers (qpdf, poppler): the file is well formed and its
// pages, size, version and Japanese text come out as written.
#include <gtest/gtest.h>

#include <string>

#include "export/pdf/pdf_maker.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "tests/common/run_command.h"
#include "tests/common/test_files.h"
#include "tests/export/pdf/pdf_test_support.h"

namespace kelto {
namespace {

using test::OnPath;
using test::RunCommand;

// Runs of blanks squeezed to one, so field labels and values compare whatever the tool's column width.
std::string Squeezed(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

class PdfReadersTest : public test::TempFolderTest {
 protected:
  PdfReadersTest() : TempFolderTest("kelto_pdf_") {}
};

TEST_F(PdfReadersTest, TwoPageDocumentPassesTheCheckersAndGivesItsTextBack) {
  for (const char* tool : {"qpdf", "pdfinfo", "pdftotext"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  pdf_test::FixedClockScope clock;
  TPDFMaker maker;
  maker.SetPageHeight(842);
  maker.SetPageWidth(595);
  maker.Author = "KELTO2 for JRA-VAN Data Lab. Ver.2.01";
  maker.Title = "出馬表：有馬記念"_sj;
  std::string pdf;
  maker.BeginDoc(&pdf);
  TPDFContents* page = &maker.Canvas();
  page->FontNumber = 7;
  page->LineWidth = 1.3f;
  page->DrawRect(false, 15, 780, 580, 820);
  page->FontSize = 16;
  page->TextOut("出馬表 1ページ"_sj, 115, 788);
  page->FontSize = 10;
  page->TextOut("AB(1)\r\n2行目"_sj, 16, 760);
  maker.NewPage();
  page = &maker.Canvas();
  page->FontNumber = 7;
  page->DrawLine(29, 755, 29, 780);
  page->FontSize = 12;
  page->TextOut("２ページ目　ｶﾀｶﾅ"_sj, 85, 808);
  maker.EndDoc();

  const std::string path = (root_ / "card.pdf").string();
  WriteFileAtomic(path, pdf);

  int status = -1;
  const std::string check = RunCommand("qpdf --check '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << check;

  const std::string info = Squeezed(RunCommand("pdfinfo '" + path + "' 2>&1", &status));
  EXPECT_EQ(status, 0) << info;
  EXPECT_NE(info.find("Pages: 2"), std::string::npos) << info;
  EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("PDF version: 1.2"), std::string::npos) << info;
  EXPECT_NE(info.find("Producer: PDFMaker0.4"), std::string::npos) << info;
  // Poppler may print the language escape (ESC "ja" ESC) raw in front of the text.
  EXPECT_NE(info.find(Cp932ToUtf8("出馬表：有馬記念"_sj)), std::string::npos) << info;
  EXPECT_NE(info.find("KELTO2 for JRA-VAN Data Lab. Ver.2.01"), std::string::npos) << info;

  const std::string text = RunCommand("pdftotext -enc UTF-8 '" + path + "' - 2>&1", &status);
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(text.find(Cp932ToUtf8("出馬表 1ページ"_sj)), std::string::npos) << text;
  EXPECT_NE(text.find("AB(1)"), std::string::npos) << text;
  EXPECT_NE(text.find(Cp932ToUtf8("2行目"_sj)), std::string::npos) << text;
  EXPECT_NE(text.find(Cp932ToUtf8("２ページ目"_sj)), std::string::npos) << text;
  EXPECT_NE(text.find("\f"), std::string::npos) << text;  // the page break between the two pages
}

}  // namespace
}  // namespace kelto
