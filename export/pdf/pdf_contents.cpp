/*
 * Builds a page's content stream as text: each drawing call turns its coordinates and the current
 * state fields into PDF operator lines and appends them to StreamText through AppendLine. The
 * number and colour formatters supply the operands. Text first asks Maker for the font object of
 * FontNumber, then is split at carriage returns and shown piece by piece. WriteBody wraps whatever
 * has been gathered so far into a stream object, so the drawing has to be finished before it is
 * called.
 */
#include "export/pdf/pdf_contents.h"

#include <array>
#include <cmath>

#include "export/pdf/pdf_fonts.h"
#include "export/pdf/pdf_maker.h"
#include "platform/text/cp932.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

// The standard desktop scheme's colours (0x00BBGGRR) for the system colour indices 0 to 30.
constexpr std::array<std::uint32_t, 31> kSystemColours = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xFF9933, 0xC8D0D4};

// The scan stops at the first lead byte, so a trail byte is never tested as if it began a
// character. A lead byte in the last position has no partner and does not count.
bool HoldsTwoByteCharacter(std::string_view piece) {
  for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
    if (IsCp932LeadByte(static_cast<unsigned char>(piece[i]))) return true;
  }
  return false;
}

}  // namespace

std::string FormatPdfNumber(long double x) {
  const long double scaled = std::trunc(x * 100.0L + 0.5L);
  const std::int64_t hundredths = static_cast<std::int64_t>(scaled);
  // The sign is taken off before the division because the whole part alone could lose it: -49
  // hundredths divided by 100 is 0, yet the text must be "-0.49". The tens digit is written even
  // when it is zero, so 5 hundredths give "0.05", while 50 give "0.5".
  const bool negative = hundredths < 0;
  const std::int64_t magnitude = negative ? -hundredths : hundredths;
  std::string out = negative ? "-" : "";
  out += IntToStr(magnitude / 100);
  const std::int64_t fraction = magnitude % 100;
  if (fraction != 0) {
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
  }
  return out;
}

std::string PdfColourText(std::uint32_t colour) {
  // Only the exact top byte 0x80 marks a system colour: 0x80000005 takes entry 5, white, and gives
  // "1 1 1". An index past the table's end falls back to black. For other values the top byte is
  // ignored.
  if ((colour & 0xFF000000u) == 0x80000000u) {
    const std::uint32_t index = colour & 0xFFu;
    colour = index < kSystemColours.size() ? kSystemColours[index] : 0;
  }
  const auto component = [&](int shift) {
    return FormatPdfNumber(static_cast<long double>((colour >> shift) & 0xFFu) / 255.0L);
  };
  return component(0) + " " + component(8) + " " + component(16);
}

void TPDFContents::AppendLine(std::string_view line) {
  StreamText += line;
  StreamText += '\r';
}

void TPDFContents::DrawLine(double x1, double y1, double x2, double y2) {
  AppendLine(FormatPdfNumber(x1) + " " + FormatPdfNumber(y1) + " m");
  AppendLine(IntToStr(LineCap) + " J");
  AppendLine(PdfColourText(StrokeColor) + " RG ");
  AppendLine(FormatPdfNumber(LineWidth) + " w");
  AppendLine(FormatPdfNumber(x2) + " " + FormatPdfNumber(y2) + " l");
  AppendLine("S");
  AppendLine("n");
}

void TPDFContents::DrawRect(bool clip, double x1, double y1, double x2, double y2) {
  AppendLine(FormatPdfNumber(x1) + " " + FormatPdfNumber(y1) + " m");
  AppendLine(FormatPdfNumber(LineWidth) + " w");
  AppendLine(IntToStr(LineJoin) + " j");
  AppendLine(PdfColourText(StrokeColor) + " RG ");
  AppendLine(FormatPdfNumber(x1) + " " + FormatPdfNumber(y2) + " l");
  AppendLine(FormatPdfNumber(x2) + " " + FormatPdfNumber(y2) + " l");
  AppendLine(FormatPdfNumber(x2) + " " + FormatPdfNumber(y1) + " l");
  if (clip) {
    if (!ClipSaved) {
      AppendLine("q");
      ClipSaved = true;
    }
    AppendLine("W");
  }
  // The "s" operator closes the path before stroking it, which draws the fourth side from (x2, y1)
  // back to (x1, y1). A preceding "W" takes effect only with this painting operator and intersects
  // the clip already in force.
  AppendLine("s");
}

void TPDFContents::ShowPiece(std::string_view piece) {
  std::string line;
  if (HoldsTwoByteCharacter(piece)) {
    line = "<";
    for (unsigned char b : piece) AppendHexByte(line, b);
    line += "> Tj";
  } else {
    line = "(";
    for (char c : piece) {
      if (c == '(' || c == ')' || c == '\\') line += '\\';
      line += c;
    }
    line += ") Tj";
  }
  AppendLine(line);
}

void TPDFContents::TextOut(std::string_view text, double x, double y) {
  // The font first: an unknown number fails before anything is appended.
  const TPDFFont& font = Maker.GetFont(FontNumber);
  AppendLine("BT");
  // The stream names the font by its ResourceIndex, not by FontNumber; the font object writes the
  // same index as its /Name.
  AppendLine("/F" + IntToStr(font.ResourceIndex) + " " + FormatPdfNumber(FontSize) + " Tf");
  AppendLine(PdfColourText(FillColor) + " rg ");
  AppendLine(FormatPdfNumber(Leading) + " TL");
  AppendLine(FormatPdfNumber(CharSpace) + " Tc");
  AppendLine(FormatPdfNumber(WordSpace) + " Tw");
  AppendLine(FormatPdfNumber(x) + " " + FormatPdfNumber(y) + " Td");
  // Every piece before a break is shown (an empty one as "()"); the piece after the last break only when
  // it is not empty. "T*" follows a break that has at least one more byte after its CR.
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A byte search is enough here, since a CP932 trail byte is never as low as CR. "AB", CR, LF,
    // "CD" gives AB, "T*", CD; a line feed without a CR before it stays inside its piece.
    const std::size_t cr = text.find('\r', pos);
    if (cr == std::string_view::npos) {
      ShowPiece(text.substr(pos));
      break;
    }
    ShowPiece(text.substr(pos, cr - pos));
    std::size_t next = cr + 1;
    if (next < text.size()) {
      AppendLine("T*");
      if (text[next] == '\n') ++next;
    }
    pos = next;
  }
  AppendLine("ET");
}

// /Length counts StreamText alone; the line feed before "endstream" is a separator outside the
// data.
std::string TPDFContents::WriteBody() const {
  return "<<\r\n/Length " + IntToStr(static_cast<std::int64_t>(StreamText.size())) + "\r\n>>\r\nstream\r\n" +
         StreamText + "\nendstream\r\n";
}

}  // namespace kelto
