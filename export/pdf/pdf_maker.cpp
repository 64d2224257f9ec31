/*
 * Builds a document as a list of numbered objects held in memory and turns it into file bytes in
 * one pass at EndDoc. BeginDoc drops the previous document and creates the fixed opening objects,
 * NewPage redirects drawing to a fresh contents object, and GetFont adds fonts on demand.
 * CurrentContents doubles as the sign of an open document: the page size setters refuse while it
 * is set; Canvas, GetFont and EndDoc refuse while it is null. The WriteBody methods read object
 * numbers through pointers, so links between objects must be in place before EndDoc.
 */
#include "export/pdf/pdf_maker.h"

#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

constexpr std::size_t kMaxInfoCodeUnits = 512;

}  // namespace

std::string PdfTextString(std::string_view cp932) {
  std::u16string units = Cp932ToUtf16(cp932);
  if (units.size() > kMaxInfoCodeUnits) units.resize(kMaxInfoCodeUnits);
  std::string out = "FEFF001B6A61001B";
  for (char16_t u : units) {
    // High byte first, as the byte-order mark announces: U+99AC becomes "99AC".
    AppendHexByte(out, static_cast<unsigned char>(u >> 8));
    AppendHexByte(out, static_cast<unsigned char>(u & 0xFF));
  }
  return out;
}

std::string TPDFCatalog::WriteBody() const {
  return "<<\r\n/Type /Catalog\r\n/Pages " + IntToStr(Pages->ObjectNumber) + " 0 R\r\n>>\r\n";
}

void TPDFPages::SetWidth(int points) {
  if (points > 0) Width = points;
}

void TPDFPages::SetHeight(int points) {
  if (points > 0) Height = points;
}

std::string TPDFPages::WriteBody() const {
  return "<<\r\n/Kids " + Kids.ReferenceArray() + "\r\n/Count " + IntToStr(Kids.Count()) +
         "\r\n/Type /Pages\r\n/MediaBox [ 0 0 " + IntToStr(Width) + " " + IntToStr(Height) + " ]\r\n>>\r\n";
}

std::string TPDFPage::WriteBody() const {
  std::string out = "<<\r\n/Type /Page\r\n/Parent " + IntToStr(Parent->ObjectNumber) + " 0 R\r\n/Resources <<\r\n/Font <<\r\n";
  // Every page lists every font of the document, also those first used on a later page.
  const TPDFObjectList& fonts = Maker.Fonts;
  for (int i = 0; i < fonts.Count(); ++i) {
    const auto* font = static_cast<const TPDFFont*>(fonts.Items(i));
    // ResourceIndex is the font's position in Fonts, so the names start at /F0.
    out += "/F" + IntToStr(font->ResourceIndex) + " " + IntToStr(font->ObjectNumber) + " 0 R\r\n";
  }
  return out + ">>\r\n/ProcSet [ /PDF /Text ]\r\n>>\r\n/Contents " + IntToStr(Contents->ObjectNumber) + " 0 R\r\n>>\r\n";
}

std::string TPDFInfo::WriteBody() const {
  // The clock is read once so that date and time parts belong to the same moment.
  const DateTime t = Now();
  return "<<\r\n/CreationDate (D:" + DateToYmd(t) + ZeroPadded(t.hour, 2) + ZeroPadded(t.minute, 2) +
         ZeroPadded(t.second, 2) + ")\r\n/Creator <" + PdfTextString(Maker.Creator) +
         ">\r\n/Producer (PDFMaker0.4)\r\n/Author <" + PdfTextString(Maker.Author) + ">\r\n/Title <" +
         PdfTextString(Maker.Title) + ">\r\n/Subject <" + PdfTextString(Maker.Subject) + ">\r\n>>\r\n";
}

TPDFMaker::TPDFMaker() = default;

TPDFMaker::~TPDFMaker() { FreeObjects(); }

// The lists and the Catalog and Info pointers do not own anything, so they are emptied before the
// objects behind them are destroyed. CurrentContents is not touched here; BeginDoc clears it
// before the call.
void TPDFMaker::FreeObjects() {
  Objects.Clear();
  Fonts.Clear();
  Catalog = nullptr;
  Info = nullptr;
  while (!owned_.empty()) owned_.pop_back();  // last created first
}

void TPDFMaker::SetPageWidth(int points) {
  if (CurrentContents) throw PdfError("出力中はサイズ変更はできません。"_sj);
  if (points > 0) PageWidth = points;
}

void TPDFMaker::SetPageHeight(int points) {
  if (CurrentContents) throw PdfError("出力中はサイズ変更はできません。"_sj);
  if (points > 0) PageHeight = points;
}

void TPDFMaker::BeginDoc(std::string* stream) {
  if (stream == nullptr) throw PdfError("Invarid Stream");
  stream_ = stream;
  CurrentContents = nullptr;
  FreeObjects();
  // Make numbers each object Objects.Count() + 1, so starting from the emptied list this order
  // fixes catalog 1, page tree 2, information 3, and through NewPage page 4 and contents 5.
  Catalog = Make<TPDFCatalog>();
  Catalog->Pages = Make<TPDFPages>();
  Catalog->Pages->SetWidth(PageWidth);
  Catalog->Pages->SetHeight(PageHeight);
  FontUsed.fill(false);
  Info = Make<TPDFInfo>();
  NewPage();
}

void TPDFMaker::NewPage() {
  // Tests Catalog and stream_, not CurrentContents, because BeginDoc calls this while
  // CurrentContents is still null.
  if (Catalog == nullptr || stream_ == nullptr) throw PdfError("BeginDocが呼び出されていません"_sj);
  TPDFPages* pages = Catalog->Pages;
  TPDFPage* page = Make<TPDFPage>();
  page->Contents = Make<TPDFContents>();
  page->Parent = pages;
  pages->Kids.Add(page);
  CurrentContents = page->Contents;
}

TPDFContents& TPDFMaker::Canvas() {
  if (CurrentContents == nullptr) throw PdfError("BeginDocが呼び出されていません"_sj);
  return *CurrentContents;
}

TPDFFont& TPDFMaker::GetFont(int font_number) {
  if (CurrentContents == nullptr) throw PdfError("BeginDocが呼び出されていません"_sj);
  // The range test has to come before the array access. FontUsed saves the search for a font that
  // has not been asked for yet.
  if (font_number >= 0 && font_number < static_cast<int>(FontUsed.size()) && FontUsed[font_number]) {
    for (int i = 0; i < Fonts.Count(); ++i) {
      auto* font = static_cast<TPDFFont*>(Fonts.Items(i));
      if (font->Def->FontNumber == font_number) return *font;
    }
  }
  std::unique_ptr<TPDFFontDef> def = CreatePdfFontDef(font_number);  // fails before anything is created
  TPDFFont* font = Make<TPDFFont>();
  // Add returns a 0-based index, so resource names follow the order of first use, not the font
  // number.
  font->ResourceIndex = Fonts.Add(font);
  font->SetFontDef(std::move(def));
  FontUsed[font_number] = true;
  return *font;
}

std::string TPDFMaker::WritePdfFile() const {
  std::string out = "%PDF-1.2 \r\n";
  std::vector<std::size_t> offsets;
  offsets.reserve(static_cast<std::size_t>(Objects.Count()));
  for (int i = 0; i < Objects.Count(); ++i) {
    const TPDFObject* object = Objects.Items(i);
    // The cross-reference table needs the position where "N 0 obj" begins, so it is taken before
    // that text is appended. The header is 11 bytes long, which makes the first offset 11.
    offsets.push_back(out.size());
    out += IntToStr(object->ObjectNumber) + " 0 obj\r\n";
    out += object->WriteBody();
    out += "endobj\r\n";
  }
  const std::size_t xref = out.size();
  // One more than the objects, for the free entry 0: five objects give 6.
  const std::string size = IntToStr(Objects.Count() + 1);
  out += "xref\r\n0 " + size + "\r\n0000000000 65535 f\r\n";
  // Each entry must be exactly 20 bytes: 10 digits, the 8 characters " 00000 n" and CR LF. Objects
  // is in number order, so entry N belongs to object N.
  for (std::size_t offset : offsets) out += ZeroPadded(static_cast<std::int64_t>(offset), 10) + " 00000 n\r\n";
  out += "trailer\r\n<<\r\n/Size " + size + "\r\n/Root " + IntToStr(Catalog->ObjectNumber) + " 0 R\r\n/Info " +
         IntToStr(Info->ObjectNumber) + " 0 R\r\n>>\r\nstartxref\r\n" + IntToStr(static_cast<std::int64_t>(xref)) +
         "\r\n%%EOF\r\n";
  return out;
}

void TPDFMaker::EndDoc() {
  if (CurrentContents == nullptr || stream_ == nullptr) throw PdfError("BeginDocが呼び出されていません"_sj);
  *stream_ = WritePdfFile();
  // Closed only after the write; if building the file throws, the document stays open and the
  // stream keeps its old text.
  CurrentContents = nullptr;
  stream_ = nullptr;
}

}  // namespace kelto
