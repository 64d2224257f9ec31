/*
 * Checks the font objects that appear in a PDF when text is first drawn in a font, and the width
 * tables behind them. Drawing with a font number adds its objects after those already created, so
 * the tests find them in the finished file by object number. BeginDoc accounts for objects 1 to 5,
 * which is why the first font starts at 6. The width tables are checked directly on definitions
 * from CreatePdfFontDef, without writing a document.
 */
#include "export/pdf/pdf_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "export/pdf/pdf_maker.h"
#include "platform/text/sj.h"
#include "tests/export/pdf/pdf_test_support.h"

namespace kelto {
namespace {

using pdf_test::FixedClockScope;
using pdf_test::ObjectBody;

// The 225 numbers of a TrueType width text.
std::vector<int> Widths(const std::string& text) {
  // Extraction into int skips blanks and line breaks alike, so the layout of the table does not
  // matter here; it is checked separately.
  std::istringstream in(text.substr(1, text.size() - 2));  // without "[" and "]"
  std::vector<int> out;
  int v;
  while (in >> v) out.push_back(v);
  return out;
}

// In a PDF name, "#" with two hexadecimal digits stands for one byte, so this is the font name
// byte by byte.
const std::string kGothicName = "#82#6C#82#72#20#83#53#83#56#83#62#83#4E";

// Two forms of a /W entry occur: a start number with a list of widths, and "631 631 479", a first
// and last number sharing one width. The first list has 5 x 16 + 13 + 1 = 94 widths, for 1 to 94;
// the second has 1 + 15 + 3 x 16 = 64, for 326 to 389. Lines keep the blank before their CR LF,
// since the comparison is byte for byte.
std::string JapaneseWidths() {
  const auto run = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "479 ";
    return s;
  };
  return "[\r\n1 [ " + run(16) + "\r\n" + run(16) + "\r\n" + run(16) + "\r\n" + run(16) + "\r\n" + run(16) + "\r\n" +
         run(13) + "479]\r\n326 [ 958 " + run(15) + "\r\n" + run(16) + "\r\n" + run(16) + "\r\n" + run(16) +
         "\r\n]\r\n631 631 479\r\n]\r\n";
}

TEST(PdfFonts, GothicAloneIsF0WithItsDescendantAndDescriptor) {
  FixedClockScope clock;
  TPDFMaker maker;
  std::string out;
  maker.BeginDoc(&out);
  maker.Canvas().FontNumber = 7;
  maker.Canvas().TextOut("A", 1, 1);
  maker.Canvas().TextOut("B", 1, 1);  // a second use adds nothing
  maker.EndDoc();
  // Five objects from BeginDoc plus three for this font: the Type0 font 6, its descendant 7 and
  // the descriptor 8.
  ASSERT_EQ(maker.Objects.Count(), 8);
  EXPECT_EQ(ObjectBody(out, 6),
            "<<\r\n/Type /Font\r\n/Name /F0\r\n/Subtype /Type0\r\n/BaseFont /" + kGothicName +
                "\r\n/Encoding /90msp-RKSJ-H\r\n/DescendantFonts [7 0 R]\r\n>>\r\n");
  EXPECT_EQ(ObjectBody(out, 7),
            "<<\r\n/Type /Font\r\n/Name /F0\r\n/Subtype /CIDFontType2\r\n/BaseFont /" + kGothicName +
                "\r\n/WinCharSet /128\r\n/CIDSystemInfo <<\r\n/Registry(Adobe)\r\n/Ordering(Japan1)\r\n/Supplement 2\r\n"
                ">>\r\n/DW 1000\r\n/W " + JapaneseWidths() + "\r\n/FontDescriptor 8 0 R\r\n>>\r\n");
  EXPECT_EQ(ObjectBody(out, 8),
            "<<\r\n/Type /FontDescriptor\r\n/FontName /" + kGothicName +
                "\r\n/Flags 4\r\n/FontBBox [ -143 -143 1015 872 ]\r\n/StemV 78\r\n/Ascent 872\r\n/CapHeight 872\r\n"
                "/Descent -143\r\n/ItalicAngle 0\r\n>>\r\n");
  EXPECT_NE(ObjectBody(out, 4).find("/Font <<\r\n/F0 6 0 R\r\n>>\r\n"), std::string::npos);
}

TEST(PdfFonts, GothicThenCenturyAreF0AndF1OnEveryPage) {
  FixedClockScope clock;
  TPDFMaker maker;
  std::string out;
  maker.BeginDoc(&out);
  maker.Canvas().FontNumber = 7;
  maker.Canvas().TextOut("A", 1, 1);
  maker.NewPage();  // 9 and 10
  maker.Canvas().FontNumber = 0;
  maker.Canvas().TextOut("A", 1, 1);
  maker.EndDoc();
  // 5 for the document, 3 for the first font, 2 for the second page and 2 for Century, which as a
  // TrueType font has a descriptor but no descendant.
  ASSERT_EQ(maker.Objects.Count(), 12);
  // Page 4 was drawn before Century was first used, yet its resources must name it too, since the
  // two pages list the same fonts.
  for (int page : {4, 9}) {
    EXPECT_NE(ObjectBody(out, page).find("/Font <<\r\n/F0 6 0 R\r\n/F1 11 0 R\r\n>>\r\n"), std::string::npos) << page;
  }
  EXPECT_NE(ObjectBody(out, 10).find("/F1 10 Tf"), std::string::npos);
  const std::string century = ObjectBody(out, 11);
  // The widths are left out of this comparison; the checks below look at the first row and the end
  // of the table.
  EXPECT_EQ(century.substr(0, century.find("/Widths ")),
            "<<\r\n/Type /Font\r\n/Name /F1\r\n/Subtype /TrueType\r\n/BaseFont /Century\r\n/FirstChar 31\r\n"
            "/LastChar 255\r\n");
  EXPECT_NE(century.find("/Widths [ 719 266 283 373 533 533 798 781 196 319 319 479 581 266 319 266 \r\n"),
            std::string::npos);
  EXPECT_NE(century.find(" \r\n515 ]\r\n/Encoding /WinAnsiEncoding\r\n/FontDescriptor 12 0 R\r\n>>\r\n"),
            std::string::npos);
  EXPECT_EQ(ObjectBody(out, 12),
            "<<\r\n/Type /FontDescriptor\r\n/FontName /Century\r\n/Flags 34\r\n/FontBBox [ -219 -219 1188 1001 ]\r\n"
            "/StemV 78\r\n/Ascent 1001\r\n/CapHeight 1001\r\n/Descent -219\r\n/ItalicAngle 0\r\n>>\r\n");
}

TEST(PdfFonts, TrueTypeWidthTables) {
  struct Case {
    int number;
    const char* base_font;
    std::vector<int> first;
    // Expected widths of "A", "a", the digits and code 255; -1 means the value is not checked for
    // that font.
    int a_upper, a_lower, digit, last;
  };
  const std::vector<Case> cases = {
      {0, "Century", {719, 266, 283, 373, 533, 533, 798, 781, 196, 319, 319, 479, 581, 266, 319, 266}, 692, 533, 533, 515},
      {1, "Century,Bold", {719, 267, 284, 374, 533, 533, 799, 781}, 693, -1, -1, 515},
      {2, "Arial", {719, 266, 266, 340, 533, 533, 852, 639, 183}, 639, 533, -1, 479},
      {3, "Arial,Bold", {719, 266, 319, 454, 533, 533, 852, 692, 228}, 692, -1, -1, 533},
      {4, "Courier", {575, 575}, 575, 575, 575, 575},
      {5, "Courier,Bold", {575, 575}, 575, 575, 575, 575},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base_font);
    const auto def = CreatePdfFontDef(c.number);
    // The cast to a reference throws if the number gives another kind of font, so the test fails
    // here instead of reading wrong fields.
    const auto& tt = dynamic_cast<const TPDFTrueTypeFontDef&>(*def);
    EXPECT_EQ(tt.BaseFont, c.base_font);
    EXPECT_EQ(def->DescriptorDef->FontName, c.base_font);
    const std::vector<int> w = Widths(tt.WidthsText);
    // The table runs from code 31 to 255, 225 entries, so a character's index is its code minus
    // 31: "A" (65) is at 34.
    ASSERT_EQ(w.size(), 225u);
    for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(w[i], c.first[i]) << "code " << 31 + i;
    EXPECT_EQ(w['A' - 31], c.a_upper);
    if (c.a_lower > 0) {
      EXPECT_EQ(w['a' - 31], c.a_lower);
    }
    if (c.digit > 0) {
      for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(w[d - 31], c.digit);
    }
    EXPECT_EQ(w[255 - 31], c.last);
    // 16 numbers to a line, 15 lines, the last holding only the 225th number.
    EXPECT_EQ(std::count(tt.WidthsText.begin(), tt.WidthsText.end(), '\n'), 14);
    EXPECT_EQ(tt.WidthsText.substr(tt.WidthsText.rfind('\n') + 1), std::to_string(c.last) + " ]");
  }
  // Courier is fixed-pitch, so the whole table is compared, not just samples.
  for (int n : {4, 5}) {
    const auto def = CreatePdfFontDef(n);
    for (int v : Widths(dynamic_cast<const TPDFTrueTypeFontDef&>(*def).WidthsText)) EXPECT_EQ(v, 575);
  }
  // This number gives a composite font, whose descriptor hangs on the descendant and not on the
  // font itself.
  const auto mincho = CreatePdfFontDef(6);
  EXPECT_EQ(mincho->BaseFont, "#82#6C#82#72#20#96#BE#92#A9");
  EXPECT_EQ(mincho->DescendantDef->DescriptorDef->Flags, 6);
}

TEST(PdfFonts, UnknownFontNumberFailsAndCreatesNothing) {
  TPDFMaker maker;
  std::string out;
  maker.BeginDoc(&out);
  maker.Canvas().FontNumber = 8;
  // Stays empty if nothing is thrown, and the comparison below then fails.
  std::string message;
  try {
    maker.Canvas().TextOut("A", 1, 1);
  } catch (const PdfError& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "このフォントは現在サポートされていません (8)"_sj);
  // The failure must come before anything is created or written: no font object is added, and no
  // half-finished text block is left in the page.
  EXPECT_EQ(maker.Objects.Count(), 5);
  EXPECT_EQ(maker.Canvas().StreamText, "");
}

}  // namespace
}  // namespace kelto
