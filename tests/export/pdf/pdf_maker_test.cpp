/*
 * Follows a document through BeginDoc, drawing, NewPage and EndDoc, and checks the bytes written,
 * the object numbers and the errors for calls made at the wrong time. BeginDoc creates five
 * objects: catalog, page tree, information, first page and its contents. After that, numbers go
 * out in order of creation, two for a page and three for font 7. The cross-reference table depends
 * on exact byte offsets, so the tests read it back and follow its entries. A fixed clock makes the
 * creation date repeatable.
 */
#include "export/pdf/pdf_maker.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/text/sj.h"
#include "tests/export/pdf/pdf_test_support.h"

namespace kelto {
namespace {

using pdf_test::FixedClockScope;
using pdf_test::ObjectBody;

// Catches PdfError alone; another exception type leaves the helper and fails the test. The
// fallback text matches none of the expected messages, so a missing error is noticed.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const PdfError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(PdfMaker, EmptyOnePageDocumentIsByteExact) {
  FixedClockScope clock;
  TPDFMaker maker;
  maker.SetPageWidth(595);
  std::string out;
  maker.BeginDoc(&out);
  maker.EndDoc();
  // The offsets follow from the text: the header is 11 bytes, so object 1 starts at 11; it is 55
  // bytes long, so object 2 starts at 66. A changed byte in an object moves the offsets of the
  // objects after it and startxref.
  const std::string expected =
      "%PDF-1.2 \r\n"
      "1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 2 0 R\r\n>>\r\nendobj\r\n"
      "2 0 obj\r\n<<\r\n/Kids [4 0 R ]\r\n/Count 1\r\n/Type /Pages\r\n/MediaBox [ 0 0 595 842 ]\r\n>>\r\nendobj\r\n"
      "3 0 obj\r\n<<\r\n/CreationDate (D:20261217040506)\r\n/Creator <FEFF001B6A61001B>\r\n"
      "/Producer (PDFMaker0.4)\r\n/Author <FEFF001B6A61001B>\r\n/Title <FEFF001B6A61001B>\r\n"
      "/Subject <FEFF001B6A61001B>\r\n>>\r\nendobj\r\n"
      "4 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 2 0 R\r\n/Resources <<\r\n/Font <<\r\n>>\r\n"
      "/ProcSet [ /PDF /Text ]\r\n>>\r\n/Contents 5 0 R\r\n>>\r\nendobj\r\n"
      "5 0 obj\r\n<<\r\n/Length 0\r\n>>\r\nstream\r\n\nendstream\r\nendobj\r\n"
      "xref\r\n0 6\r\n"
      "0000000000 65535 f\r\n"
      "0000000011 00000 n\r\n"
      "0000000066 00000 n\r\n"
      "0000000158 00000 n\r\n"
      "0000000355 00000 n\r\n"
      "0000000483 00000 n\r\n"
      "trailer\r\n<<\r\n/Size 6\r\n/Root 1 0 R\r\n/Info 3 0 R\r\n>>\r\nstartxref\r\n539\r\n%%EOF\r\n";
  EXPECT_EQ(out, expected);
}

// Every cross-reference entry is 20 bytes and points at the first digit of its object's header line;
// startxref points at "xref"; the page tree lists the pages by their numbers.
TEST(PdfMaker, CrossReferenceAndPageNumbersFollowCreationOrder) {
  struct Case {
    bool font_before_second_page;
    const char* kids;
    int objects;
  };
  // With the font first, it takes 6 to 8 and the second page 9 and 10. With the page first, that
  // page takes 6 and 7 and the font 8 to 10. The total is 10 either way.
  for (const Case& c : {Case{true, "[4 0 R 9 0 R ]", 10}, Case{false, "[4 0 R 6 0 R ]", 10}}) {
    SCOPED_TRACE(c.kids);
    FixedClockScope clock;
    TPDFMaker maker;
    std::string out;
    const auto write_in_font_7 = [&] {
      maker.Canvas().FontNumber = 7;
      maker.Canvas().TextOut("A", 1, 1);
    };
    maker.BeginDoc(&out);
    if (c.font_before_second_page) write_in_font_7();
    maker.NewPage();
    if (!c.font_before_second_page) write_in_font_7();
    maker.EndDoc();

    EXPECT_NE(ObjectBody(out, 2).find("/Kids " + std::string(c.kids) + "\r\n/Count 2\r\n"), std::string::npos);
    // Searching for the line break in front keeps "startxref" from matching; the 2 skips that
    // break. If nothing is found, npos + 2 wraps around to 1, which the assertion below rejects.
    const std::size_t xref = out.rfind("\r\nxref\r\n") + 2;
    ASSERT_GT(xref, 2u);
    EXPECT_NE(out.find("startxref\r\n" + std::to_string(xref) + "\r\n%%EOF\r\n"), std::string::npos);
    EXPECT_NE(out.find("/Size " + std::to_string(c.objects + 1) + "\r\n"), std::string::npos);
    std::size_t entry = xref + std::string("xref\r\n0 11\r\n").size();
    EXPECT_EQ(out.substr(xref, entry - xref), "xref\r\n0 11\r\n");
    EXPECT_EQ(out.substr(entry, 20), "0000000000 65535 f\r\n");
    for (int n = 1; n <= c.objects; ++n) {
      // The entry for object 0 comes first, so stepping 20 bytes before reading lands on the entry
      // of object n.
      entry += 20;
      const std::string line = out.substr(entry, 20);
      ASSERT_EQ(line.substr(10), " 00000 n\r\n");
      const std::size_t offset = std::stoul(line.substr(0, 10));
      // The 8 is the length of " 0 obj" with its CR LF, so the whole header line is compared.
      EXPECT_EQ(out.substr(offset, std::to_string(n).size() + 8), std::to_string(n) + " 0 obj\r\n") << n;
    }
    EXPECT_EQ(out.substr(entry + 20, 9), "trailer\r\n");
    // Both pages list the font, also the page drawn before its first use.
    EXPECT_NE(ObjectBody(out, 4).find("/Font <<\r\n/F0 "), std::string::npos);
  }
}

TEST(PdfMaker, InformationStringsAreUtf16WithTheLanguageEscape) {
  // Even an empty string gets the 16-digit prefix: the byte order mark, then ESC, "ja" and ESC as
  // UTF-16 units. A character such as "A" adds four digits, 0041.
  EXPECT_EQ(PdfTextString(""), "FEFF001B6A61001B");
  EXPECT_EQ(PdfTextString("A"), "FEFF001B6A61001B0041");
  EXPECT_EQ(PdfTextString("出馬表：B"_sj), "FEFF001B6A61001B51FA99AC8868FF1A0042");
  EXPECT_EQ(PdfTextString("\x5C"), "FEFF001B6A61001B005C");  // CP932 0x5C is the backslash
  // Text is cut at 512 characters: 600 give 16 + 512 x 4 = 2064 digits.
  EXPECT_EQ(PdfTextString(std::string(600, 'x')).size(), 16u + 512u * 4u);

  FixedClockScope clock;
  TPDFMaker maker;
  maker.Author = "A";
  maker.Title = "出馬表："_sj;
  std::string out;
  maker.BeginDoc(&out);
  maker.EndDoc();
  EXPECT_NE(ObjectBody(out, 3).find("/Author <FEFF001B6A61001B0041>\r\n/Title <FEFF001B6A61001B51FA99AC8868FF1A>\r\n"),
            std::string::npos);
}

TEST(PdfMaker, ErrorsAndStates) {
  TPDFMaker maker;
  EXPECT_EQ(ErrorOf([&] { maker.BeginDoc(nullptr); }), "Invarid Stream");
  // The refused BeginDoc above must leave the document closed, so there is still no canvas.
  EXPECT_EQ(ErrorOf([&] { maker.Canvas(); }), "BeginDocが呼び出されていません"_sj);

  maker.SetPageWidth(0);
  maker.SetPageHeight(-5);
  // Zero and negative sizes are not taken over; the page stays at 596 by 842.
  EXPECT_EQ(maker.PageWidth, 596);
  EXPECT_EQ(maker.PageHeight, 842);

  std::string out;
  maker.BeginDoc(&out);
  EXPECT_EQ(ErrorOf([&] { maker.SetPageWidth(600); }), "出力中はサイズ変更はできません。"_sj);
  EXPECT_EQ(ErrorOf([&] { maker.SetPageHeight(600); }), "出力中はサイズ変更はできません。"_sj);
  // Taken while the document is open, because Canvas() throws after EndDoc. The page object is
  // still used after closing, to show that drawing on it is refused.
  TPDFContents& first_page = maker.Canvas();
  maker.EndDoc();
  EXPECT_EQ(ErrorOf([&] { maker.Canvas(); }), "BeginDocが呼び出されていません"_sj);
  // Text on a page of a closed document cannot reach the font table.
  EXPECT_EQ(ErrorOf([&] { first_page.TextOut("A", 1, 1); }), "BeginDocが呼び出されていません"_sj);
  // The size lock ends with EndDoc.
  maker.SetPageWidth(600);
  EXPECT_EQ(maker.PageWidth, 600);
}

TEST(PdfMaker, ANewDocumentStartsFromScratch) {
  FixedClockScope clock;
  TPDFMaker maker;
  std::string first, second;
  maker.BeginDoc(&first);
  maker.Canvas().FontNumber = 7;
  maker.Canvas().TextOut("A", 1, 1);
  maker.NewPage();
  maker.EndDoc();
  maker.BeginDoc(&second);
  // The first document reached 10 objects; without a reset the numbers would run on from there,
  // and the font would already count as known.
  EXPECT_EQ(maker.Objects.Count(), 5);
  EXPECT_EQ(maker.Fonts.Count(), 0);
  maker.Canvas().FontNumber = 7;
  maker.Canvas().TextOut("A", 1, 1);
  EXPECT_EQ(maker.Objects.Count(), 8);  // the font's objects again, numbered 6 to 8
  maker.EndDoc();
  EXPECT_NE(first, second);
  EXPECT_NE(second.find("/Font <<\r\n/F0 6 0 R\r\n>>"), std::string::npos);
}

TEST(PdfObjectList, AddItemsAndReferenceArray) {
  TPDFMaker maker;
  TPDFObjectList list;
  EXPECT_EQ(list.ReferenceArray(), "[]");
  // A null object is refused without taking a place, as the next Add returns index 0.
  EXPECT_EQ(list.Add(nullptr), -1);
  std::string out;
  maker.BeginDoc(&out);
  // Indexes start at 0 and object numbers at 1, so Items(3) is object 4. The reference array keeps
  // the order of adding, not numeric order.
  EXPECT_EQ(list.Add(maker.Objects.Items(3)), 0);
  EXPECT_EQ(list.Add(maker.Objects.Items(0)), 1);
  EXPECT_EQ(list.ReferenceArray(), "[4 0 R 1 0 R ]");
  EXPECT_EQ(ErrorOf([&] { list.Items(2); }), "Internel Error Invalid Index 2");
  EXPECT_EQ(ErrorOf([&] { list.Items(-1); }), "Internel Error Invalid Index -1");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace kelto
