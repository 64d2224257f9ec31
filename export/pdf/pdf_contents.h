#pragma once
// The content stream of one page: the caller sets the drawing state fields directly and calls DrawLine,
// DrawRect and TextOut, each of which appends complete operator lines (every line ends with a lone CR) and
// writes again every part of the state it uses. Coordinates are points from the page's lower left corner.
#include <cstdint>
#include <string>
#include <string_view>

#include "export/pdf/pdf_object.h"

namespace kelto {

// x written as Trunc(x * 100 + 0.5) / 100 in its shortest decimal form: "595", "17.5", "1.3", "0.7".
// The formula is the file format's own and is kept as it stands (it truncates toward zero, so a negative
// value rounds up: -1.234 gives "-1.22", -20 gives "-19.99"). No caller draws at negative coordinates.
std::string FormatPdfNumber(long double x);

// A colour value 0x00BBGGRR as "r g b", each byte / 255 in the number format (black "0 0 0", white
// "1 1 1"). A system colour constant (top byte 0x80, index in the low byte) is first resolved to the
// colour of the standard desktop scheme.
std::string PdfColourText(std::uint32_t colour);

class TPDFContents : public TPDFObject {
 public:
  using TPDFObject::TPDFObject;

  // Two opposite corners; with clip the rectangle also becomes the clipping path for the rest of the page.
  void DrawLine(double x1, double y1, double x2, double y2);
  void DrawRect(bool clip, double x1, double y1, double x2, double y2);
  // CP932 text at the baseline start (x, y). A CR or CR LF starts a new line (moved by Leading). A piece
  // holding a two-byte character is written as a hexadecimal string of its CP932 bytes; any other piece as
  // a literal string. The font's objects are created on its first use (PdfError for a font number the
  // writer does not know).
  void TextOut(std::string_view text, double x, double y);

  std::string WriteBody() const override;

  std::string StreamText;
  int FontNumber = 0;        // 0 to 7, see pdf_fonts.h
  float FontSize = 10.0f;
  float LineWidth = 1.0f;
  int LineJoin = 0;
  int LineCap = 0;
  std::uint32_t FillColor = 0;    // text
  std::uint32_t StrokeColor = 0;  // lines and rectangles
  float Leading = 0.0f;
  float CharSpace = 0.0f;
  float WordSpace = 0.0f;
  bool ClipSaved = false;

 private:
  void AppendLine(std::string_view line);
  void ShowPiece(std::string_view piece);
};

}  // namespace kelto
