/*
 * Checks the PDF operators that drawing calls append to a page's content stream, and how numbers
 * and colours are spelled in them. The fixture opens a document before each test, because a canvas
 * can be had only while one is open. An expectation covers just the text added by one operation.
 * Font, colour and line settings stay on the canvas between calls, so the order of statements
 * within a test matters.
 */
#include "export/pdf/pdf_contents.h"

#include <gtest/gtest.h>

#include <functional>

#include "export/pdf/pdf_maker.h"
#include "platform/text/sj.h"

namespace kelto {
namespace {

// Lines of a content stream (each ended by a lone CR) joined with ";" for readable expectations.
std::string Lines(const std::string& stream) {
  std::string out;
  for (char c : stream) {
    if (c == '\r') out += ';';
    else out += c;
  }
  return out;
}

class PdfContentsTest : public ::testing::Test {
 protected:
  void SetUp() override { maker_.BeginDoc(&out_); }
  TPDFContents& canvas() { return maker_.Canvas(); }
  // What one operation appended.
  std::string Appended(const std::function<void()>& draw) {
    // The length before drawing marks where the new text starts. The callback must stay on the
    // same page: after NewPage, canvas() would return another stream and the offset would mean
    // nothing.
    const std::size_t before = canvas().StreamText.size();
    draw();
    return Lines(canvas().StreamText.substr(before));
  }
  TPDFMaker maker_;
  std::string out_;
};

TEST(PdfNumberFormat, TruncatesAfterAddingAHalfHundredth) {
  struct Case {
    long double x;
    const char* text;
  };
  // 0.005 is added and the rest cut toward zero after two decimals: 1.3f is slightly under 1.3 but
  // becomes 1.304..., hence "1.3". For negatives the addition moves toward zero: -0.3 becomes
  // -0.295 and prints "-0.29", and -20 prints "-19.99". Trailing zeros are dropped.
  for (const Case& c : {Case{595, "595"}, Case{17.5, "17.5"}, Case{36.5, "36.5"}, Case{1.3f, "1.3"},
                        Case{0.7f, "0.7"}, Case{0.9f, "0.9"}, Case{562.5, "562.5"}, Case{10.0f, "10"},
                        Case{0, "0"}, Case{0.004, "0"}, Case{0.005, "0.01"}, Case{1.999, "2"},
                        Case{128.0L / 255.0L, "0.5"}, Case{754 - 36.5, "717.5"}, Case{-0.3, "-0.29"},
                        Case{-1.234, "-1.22"}, Case{-20, "-19.99"}}) {
    EXPECT_EQ(FormatPdfNumber(c.x), c.text) << static_cast<double>(c.x);
  }
}

TEST(PdfNumberFormat, Colours) {
  EXPECT_EQ(PdfColourText(0x000000), "0 0 0");
  EXPECT_EQ(PdfColourText(0xFFFFFF), "1 1 1");
  EXPECT_EQ(PdfColourText(0x0000FF), "1 0 0");  // 0x00BBGGRR: red first
  // Blue 0x80 is 128/255, giving 0.5; green 0x40 is 64/255 = 0.2509, giving 0.25; red is 0.
  EXPECT_EQ(PdfColourText(0x804000), "0 0.25 0.5");
  EXPECT_EQ(PdfColourText(0x80000008), "0 0 0");  // the window text system colour
  EXPECT_EQ(PdfColourText(0x80000005), "1 1 1");  // the window background system colour
}

TEST_F(PdfContentsTest, TextAsLiteralAndAsHexString) {
  // Font number 7 appears as /F0 because resource names follow the order of first use in the
  // document, not the font number.
  canvas().FontNumber = 7;
  EXPECT_EQ(Appended([&] { canvas().TextOut("AB(1)", 16, 809); }),
            "BT;/F0 10 Tf;0 0 0 rg ;0 TL;0 Tc;0 Tw;16 809 Td;(AB\\(1\\)) Tj;ET;");
  canvas().FontSize = 6;
  EXPECT_EQ(Appended([&] { canvas().TextOut("出馬"_sj, 17.5, 770); }),
            "BT;/F0 6 Tf;0 0 0 rg ;0 TL;0 Tc;0 Tw;17.5 770 Td;<8F6F946E> Tj;ET;");
}

TEST_F(PdfContentsTest, TextPiecesAndLineBreaks) {
  struct Case {
    std::string text;
    std::string pieces;  // what follows the Td line
  };
  // The choice between a literal and a hexadecimal string is made for each line piece: 出 is
  // written in hexadecimal and the AB after it as a literal. A trailing CR LF still writes T*, a
  // trailing lone CR does not, and an empty line between two breaks gives "()".
  const std::vector<Case> cases = {
      {"", ""},
      {"A\rB", "(A) Tj;T*;(B) Tj;"},
      {"A\r\nB", "(A) Tj;T*;(B) Tj;"},
      {"A\r", "(A) Tj;"},
      {"A\r\n", "(A) Tj;T*;"},
      {"A\r\rB", "(A) Tj;T*;() Tj;T*;(B) Tj;"},
      {"3F標準"_sj, "<334695578F80> Tj;"},             // mixed: all bytes in hexadecimal
      {"a\\b", "(a\\\\b) Tj;"},
      {"\xB1\xB2(", "(\xB1\xB2\\() Tj;"},                 // half-width katakana stay single-byte
      {"出\r\nAB"_sj, "<8F6F> Tj;T*;(AB) Tj;"},
  };
  canvas().FontNumber = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(Lines(c.text));
    EXPECT_EQ(Appended([&] { canvas().TextOut(c.text, 1, 2); }),
              "BT;/F0 10 Tf;0 0 0 rg ;0 TL;0 Tc;0 Tw;1 2 Td;" + c.pieces + "ET;");
  }
}

TEST_F(PdfContentsTest, TextStateIsWrittenEveryTime) {
  canvas().FontNumber = 7;
  // Values differ from one another, so a setting written with the wrong operator shows up.
  canvas().FontSize = 5.5f;
  canvas().FillColor = 0x0000FF;
  canvas().Leading = 12;
  canvas().CharSpace = 0.5f;
  canvas().WordSpace = 1.25f;
  EXPECT_EQ(Appended([&] { canvas().TextOut("x", 562.5, 743); }),
            "BT;/F0 5.5 Tf;1 0 0 rg ;12 TL;0.5 Tc;1.25 Tw;562.5 743 Td;(x) Tj;ET;");
}

TEST_F(PdfContentsTest, LinesAndRectangles) {
  EXPECT_EQ(Appended([&] { canvas().DrawLine(29, 755, 29, 780); }), "29 755 m;0 J;0 0 0 RG ;1 w;29 780 l;S;n;");
  canvas().LineWidth = 1.3f;
  // The path starts at the first corner, goes up, across and down, and leaves the fourth side to
  // "s", which closes and strokes it.
  EXPECT_EQ(Appended([&] { canvas().DrawRect(false, 15, 780, 580, 820); }),
            "15 780 m;1.3 w;0 j;0 0 0 RG ;15 820 l;580 820 l;580 780 l;s;");
  // A clip saves the graphics state only once per page.
  EXPECT_EQ(Appended([&] { canvas().DrawRect(true, 0, 0, 10, 10); }), "0 0 m;1.3 w;0 j;0 0 0 RG ;0 10 l;10 10 l;10 0 l;q;W;s;");
  EXPECT_EQ(Appended([&] { canvas().DrawRect(true, 0, 0, 10, 10); }), "0 0 m;1.3 w;0 j;0 0 0 RG ;0 10 l;10 10 l;10 0 l;W;s;");
  maker_.NewPage();
  EXPECT_FALSE(canvas().ClipSaved);
  EXPECT_EQ(canvas().LineWidth, 1.0f);  // a new page starts from the initial state
}

TEST_F(PdfContentsTest, StreamObjectCountsTheDataOnly) {
  canvas().DrawLine(1, 2, 3, 4);
  const std::string& data = canvas().StreamText;
  // /Length leaves out the line break after "stream" and the one before "endstream"; counting
  // either would make it disagree with the data.
  EXPECT_EQ(canvas().WriteBody(), "<<\r\n/Length " + std::to_string(data.size()) + "\r\n>>\r\nstream\r\n" + data +
                                      "\nendstream\r\n");
}

}  // namespace
}  // namespace kelto
