/*
 * Turns a font number into the PDF objects that describe the font. CreatePdfFontDef builds a
 * definition tree, and TPDFFont::SetFontDef walks it and has Maker create an object for each
 * descriptor and descendant font. When the objects are written, each kind of definition supplies
 * its own dictionary lines, while the font object adds the references to its dependent objects by
 * number. Definitions must therefore stay alive until writing is done.
 */
#include "export/pdf/pdf_fonts.h"

#include <array>

#include "export/pdf/pdf_maker.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

// Advance widths for the codes 31 to 255 in 1/1000 em. The values a reader relies on (the first codes, "A",
// "a", the digits, code 255) are those of the fonts; the rest follow the published metrics of the closest
// standard faces (New Century Schoolbook for Century, Helvetica and Helvetica-Bold for Arial and
// Arial,Bold) scaled by 0.958, the ratio the known values show, with 719 for the codes WinAnsi leaves
// undefined. Century,Bold takes Century's widths apart from its own known values. Courier is 575 throughout.
#include "export/pdf/pdf_font_widths.inc"

constexpr int kCourierWidth = 575;

// Entry i belongs to code 31 + i, so the 225 entries match the FirstChar and LastChar defaults of
// 31 and 255. Rows hold 16 widths, which leaves the last code alone on the fifteenth row.
std::string TrueTypeWidthsText(const std::array<short, 225>& widths) {
  std::string out = "[ ";
  for (std::size_t i = 0; i < widths.size(); ++i) {
    out += IntToStr(widths[i]) + " ";
    if (i % 16 == 15 && i + 1 < widths.size()) out += "\r\n";
  }
  return out + "]";
}

// CIDs 1 to 94 and 327 to 389 are 479, CID 326 is 958, CID 631 is 479; every other CID the default 1000.
std::string JapaneseWidthsText() {
  const auto run = [](int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "479 ";
    return s;
  };
  // The first two groups use the form "first CID [ widths ]", so the count of entries decides
  // which CIDs are covered: 16 + 4 * 16 + 13 + 1 = 94 from CID 1, and 1 + 15 + 3 * 16 = 64 from
  // CID 326, ending at 389. Changing a run count shifts the end of its group. The last group uses
  // the form "first last width".
  std::string out = "[\r\n";
  out += "1 [ " + run(16) + "\r\n";
  for (int i = 0; i < 4; ++i) out += run(16) + "\r\n";
  out += run(13) + "479]\r\n";
  out += "326 [ 958 " + run(15) + "\r\n";
  for (int i = 0; i < 3; ++i) out += run(16) + "\r\n";
  out += "]\r\n";
  out += "631 631 479\r\n";
  out += "]\r\n";
  return out;
}

// Field order matters, because CreatePdfFontDef fills this by position. The box runs left, bottom,
// right, top.
struct TrueTypeSpec {
  const char* name;
  int flags;
  int bbox[4];
  int stem_v;
  int ascent;
  int descent;
};

// The ascent serves as the cap height too, and ItalicAngle keeps its default of 0, for the bold
// faces as well.
std::unique_ptr<TPDFFontDef> MakeTrueType(int number, const TrueTypeSpec& spec, const std::array<short, 225>& widths) {
  auto def = std::make_unique<TPDFTrueTypeFontDef>();
  def->FontNumber = number;
  def->Subtype = "TrueType";
  def->BaseFont = spec.name;
  def->WidthsText = TrueTypeWidthsText(widths);
  auto desc = std::make_unique<TPDFFontDescriptorDef>();
  desc->FontName = spec.name;
  desc->Flags = spec.flags;
  for (int i = 0; i < 4; ++i) desc->FontBBox[i] = spec.bbox[i];
  desc->StemV = spec.stem_v;
  desc->Ascent = spec.ascent;
  desc->CapHeight = spec.ascent;
  desc->Descent = spec.descent;
  def->DescriptorDef = std::move(desc);
  return def;
}

// The descriptor and widths hang on the descendant, not on the outer Type0 definition, whose
// DescriptorDef stays null. The name must arrive already escaped, since it is later written
// straight after a "/".
std::unique_ptr<TPDFFontDef> MakeJapanese(int number, const std::string& escaped_name, int flags) {
  auto descendant = std::make_unique<TPDFCID2FontDef>();
  descendant->FontNumber = number;
  descendant->Subtype = "CIDFontType2";
  descendant->BaseFont = escaped_name;
  descendant->SystemInfoText = "/Registry(Adobe)\r\n/Ordering(Japan1)\r\n/Supplement 2";
  descendant->WidthsText = JapaneseWidthsText();
  auto desc = std::make_unique<TPDFFontDescriptorDef>();
  desc->FontName = escaped_name;
  desc->Flags = flags;
  const int bbox[4] = {-143, -143, 1015, 872};
  for (int i = 0; i < 4; ++i) desc->FontBBox[i] = bbox[i];
  desc->StemV = 78;
  desc->Ascent = 872;
  desc->CapHeight = 872;
  desc->Descent = -143;
  descendant->DescriptorDef = std::move(desc);

  auto def = std::make_unique<TPDFType0FontDef>();
  def->FontNumber = number;
  def->Subtype = "Type0";
  def->BaseFont = escaped_name;
  def->DescendantDef = std::move(descendant);
  return def;
}

// A CP932 text as a PDF name: every byte as "#" and two upper-case hexadecimal digits.
std::string EscapedName(std::string_view cp932) {
  // Escaping every byte spares any test for characters a PDF name cannot hold directly: a blank
  // becomes "#20", and both bytes of a two-byte character are treated alike.
  std::string out;
  for (unsigned char b : cp932) {
    out += '#';
    AppendHexByte(out, b);
  }
  return out;
}

}  // namespace

std::string TPDFTrueTypeFontDef::DictionaryEntries() const {
  return "/Subtype /" + Subtype + "\r\n/BaseFont /" + BaseFont + "\r\n/FirstChar " + IntToStr(FirstChar) +
         "\r\n/LastChar " + IntToStr(LastChar) + "\r\n/Widths " + WidthsText + "\r\n/Encoding /" + EncodingName +
         "\r\n";
}

// No widths appear here; they are in the descendant's dictionary, which WriteBody reaches through
// /DescendantFonts.
std::string TPDFType0FontDef::DictionaryEntries() const {
  return "/Subtype /" + Subtype + "\r\n/BaseFont /" + BaseFont + "\r\n/Encoding /" + EncodingName + "\r\n";
}

// /DW gives the width of each CID that /W does not list. SystemInfoText holds bare entries because
// the enclosing "<<" and ">>" are added here.
std::string TPDFCID2FontDef::DictionaryEntries() const {
  return "/Subtype /" + Subtype + "\r\n/BaseFont /" + BaseFont + "\r\n/WinCharSet /" + IntToStr(WinCharSet) +
         "\r\n/CIDSystemInfo <<\r\n" + SystemInfoText + "\r\n>>\r\n/DW " + IntToStr(DefaultWidth) + "\r\n/W " +
         WidthsText + "\r\n";
}

// Each call builds a fresh definition that the caller owns. The local Courier table can be a
// temporary because MakeTrueType turns the widths into text before returning.
std::unique_ptr<TPDFFontDef> CreatePdfFontDef(int font_number) {
  std::array<short, 225> courier;
  courier.fill(kCourierWidth);
  switch (font_number) {
    case 0: return MakeTrueType(0, {"Century", 34, {-219, -219, 1188, 1001}, 78, 1001, -219}, kCenturyWidths);
    case 1: return MakeTrueType(1, {"Century,Bold", 16416, {-219, -219, 1189, 1001}, 156, 1001, -219}, kCenturyBoldWidths);
    case 2: return MakeTrueType(2, {"Arial", 32, {-215, -215, 1313, 919}, 78, 919, -215}, kArialWidths);
    case 3: return MakeTrueType(3, {"Arial,Bold", 16416, {-215, -215, 1261, 919}, 78, 919, -215}, kArialBoldWidths);
    case 4: return MakeTrueType(4, {"Courier", 32, {-305, -305, 669, 845}, 78, 845, -305}, courier);
    case 5: return MakeTrueType(5, {"Courier,Bold", 16416, {-305, -305, 759, 845}, 78, 845, -305}, courier);
    case 6: return MakeJapanese(6, EscapedName("ＭＳ 明朝"_sj), 6);
    case 7: return MakeJapanese(7, EscapedName("ＭＳ ゴシック"_sj), 4);
    default:
      throw PdfError("このフォントは現在サポートされていません ("_sj + IntToStr(font_number) + ")");
  }
}

std::string TPDFFontDescriptor::WriteBody() const {
  return "<<\r\n/Type /FontDescriptor\r\n/FontName /" + Def.FontName + "\r\n/Flags " + IntToStr(Def.Flags) +
         "\r\n/FontBBox [ " + IntToStr(Def.FontBBox[0]) + " " + IntToStr(Def.FontBBox[1]) + " " +
         IntToStr(Def.FontBBox[2]) + " " + IntToStr(Def.FontBBox[3]) + " ]\r\n/StemV " + IntToStr(Def.StemV) +
         "\r\n/Ascent " + IntToStr(Def.Ascent) + "\r\n/CapHeight " + IntToStr(Def.CapHeight) + "\r\n/Descent " +
         IntToStr(Def.Descent) + "\r\n/ItalicAngle " + IntToStr(Def.ItalicAngle) + "\r\n>>\r\n";
}

// Ownership is taken first, because Def and the descriptor's reference point into this tree and
// need it to live as long as they are used.
void TPDFFont::SetFontDef(std::unique_ptr<TPDFFontDef> def) {
  OwnedDef = std::move(def);
  SetFontDef(*OwnedDef);
}

// The recursion follows the definition tree. A TrueType font gets one dependent object, its
// descriptor. Font 7 gets two: it has no descriptor itself, but its descendant font does, and that
// one is created by the inner call. The inner font leaves OwnedDef empty, since its definition
// belongs to the outer one.
void TPDFFont::SetFontDef(const TPDFFontDef& def) {
  Def = &def;
  if (def.DescriptorDef) Descriptor = Maker.Make<TPDFFontDescriptor>(*def.DescriptorDef);
  if (def.DescendantDef) {
    DescendantFont = Maker.Make<TPDFFont>();
    DescendantFont->SetFontDef(*def.DescendantDef);
  }
}

// Dependent objects are referred to by ObjectNumber with generation 0, so they must exist before
// this runs. A TrueType or descendant font writes the descriptor line, a Type0 font the descendant
// line; without a definition only the type and name remain.
std::string TPDFFont::WriteBody() const {
  std::string out = "<<\r\n/Type /Font\r\n/Name /F" + IntToStr(ResourceIndex) + "\r\n";
  if (Def) out += Def->DictionaryEntries();
  if (Descriptor) out += "/FontDescriptor " + IntToStr(Descriptor->ObjectNumber) + " 0 R\r\n";
  if (DescendantFont) out += "/DescendantFonts [" + IntToStr(DescendantFont->ObjectNumber) + " 0 R]\r\n";
  return out + ">>\r\n";
}

}  // namespace kelto
