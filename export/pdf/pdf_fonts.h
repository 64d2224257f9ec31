#pragma once
// The eight fonts the writer knows by number. No font file is embedded: each number has a built-in
// definition that says what its font dictionary and descriptor hold.
//   0 Century, 1 Century,Bold, 2 Arial, 3 Arial,Bold, 4 Courier, 5 Courier,Bold: TrueType, WinAnsiEncoding,
//     codes 31 to 255 with their advance widths;
//   6 MS Mincho, 7 MS Gothic: Type0 fonts over the 90msp-RKSJ-H CMap with a CIDFontType2 descendant of
//     Adobe-Japan1-2, so CP932 bytes go into the content stream unchanged.
// The race card draws with font 7 only.
#include <memory>
#include <string>

#include "export/pdf/pdf_object.h"

namespace kelto {

struct TPDFFontDescriptorDef {
  int Ascent = 0;
  int CapHeight = 0;
  int Descent = 0;
  int Flags = 0;
  int FontBBox[4] = {0, 0, 0, 0};  // left, bottom, right, top
  std::string FontName;
  int ItalicAngle = 0;
  int StemV = 0;
};

// What one font dictionary holds. The kinds differ only in their dictionary entries.
class TPDFFontDef {
 public:
  virtual ~TPDFFontDef() = default;
  // The kind's own dictionary lines, each ending with CR LF.
  virtual std::string DictionaryEntries() const = 0;

  std::string Subtype;
  std::string BaseFont;
  std::unique_ptr<TPDFFontDescriptorDef> DescriptorDef;
  std::unique_ptr<TPDFFontDef> DescendantDef;
  int FontNumber = 0;
};

class TPDFTrueTypeFontDef : public TPDFFontDef {
 public:
  std::string DictionaryEntries() const override;
  int FirstChar = 31;
  int LastChar = 255;
  std::string WidthsText;  // the /Widths array as written
  std::string EncodingName = "WinAnsiEncoding";
};

class TPDFType0FontDef : public TPDFFontDef {
 public:
  std::string DictionaryEntries() const override;
  std::string EncodingName = "90msp-RKSJ-H";
};

class TPDFCID2FontDef : public TPDFFontDef {
 public:
  std::string DictionaryEntries() const override;
  int WinCharSet = 128;
  std::string SystemInfoText;  // the CIDSystemInfo entries, CR LF between lines
  int DefaultWidth = 1000;
  std::string WidthsText;      // the /W array as written
};

// A new definition of font `font_number` (0 to 7); PdfError "このフォントは現在サポートされていません (N)" otherwise.
std::unique_ptr<TPDFFontDef> CreatePdfFontDef(int font_number);

class TPDFFontDescriptor : public TPDFObject {
 public:
  TPDFFontDescriptor(TPDFMaker& maker, int object_number, const TPDFFontDescriptorDef& def)
      : TPDFObject(maker, object_number), Def(def) {}
  std::string WriteBody() const override;
  const TPDFFontDescriptorDef& Def;  // lives in the font definition that the font object owns
};

class TPDFFont : public TPDFObject {
 public:
  using TPDFObject::TPDFObject;
  // Keeps the definition and creates the dependent objects: a descriptor for a definition that has one,
  // and for a Type0 definition its descendant font (which creates its own descriptor in turn).
  void SetFontDef(std::unique_ptr<TPDFFontDef> def);
  // As SetFontDef for a definition owned elsewhere (a descendant's, owned by its Type0 definition).
  void SetFontDef(const TPDFFontDef& def);
  std::string WriteBody() const override;

  std::unique_ptr<TPDFFontDef> OwnedDef;
  const TPDFFontDef* Def = nullptr;
  TPDFFontDescriptor* Descriptor = nullptr;
  TPDFFont* DescendantFont = nullptr;
  int ResourceIndex = 0;  // "/F" + this in the content streams; a descendant keeps 0
};

}  // namespace kelto
