/*
 * Rewrites a stored line of the previous layouts by copying it in order and widening the breeding
 * numbers, breeder codes and breeder names on the way. ConvertOldLine picks the converter of the
 * kind, and each converter joins pieces that cover the old line without gap or overlap, so the
 * growth comes from the Widen functions alone. Positions count from 1 in the stored line. Nothing
 * here keeps state or touches a file.
 */
#include "acquire/old_line_conversion.h"

#include "store/text_helpers.h"

namespace kelto {

namespace {

constexpr int kBreedingNumberWidth = 8;
constexpr int kBreederCodeWidth = 6;
constexpr int kBreederNameWidth = 70;
constexpr int kPedigreePairs = 14;    // UM: Ketto3InfoHansyokuNum + Ketto3InfoBamei, fourteen times
constexpr int kPedigreeNameWidth = 36;
constexpr int kProduceNumbers = 14;   // SK: HansyokuNum1 .. HansyokuNum14

// Characters from..to of the line, both included (1-based).
std::string Span(std::string_view line, int from, int to) { return Copy(line, from, to - from + 1); }
std::string Number(std::string_view line, int at) { return WidenBreedingNumber(Copy(line, at, kBreedingNumberWidth)); }
std::string Code(std::string_view line, int at) { return WidenBreederCode(Copy(line, at, kBreederCodeWidth)); }
std::string Name(std::string_view line, int at) { return WidenBreederName(Copy(line, at, kBreederNameWidth)); }

std::string ConvertBR(std::string_view l) {
  return Span(l, 1, 9) + Code(l, 10) + Name(l, 16) + Name(l, 86) + Name(l, 156) + Span(l, 226, 533);
}

std::string ConvertHN(std::string_view l) {
  // Two bytes more for each of the three numbers: 241 + 6 = 247, the new length in kOldLineKinds.
  return Span(l, 1, 9) + Number(l, 10) + Span(l, 18, 225) + Number(l, 226) + Number(l, 234);
}

std::string ConvertSD(std::string_view l) {
  return Span(l, 1, 107) + Number(l, 108) + Span(l, 116, 151) + Number(l, 152) + Span(l, 160, 195);
}

std::string ConvertSK(std::string_view l) {
  std::string out = Span(l, 1, 36) + Code(l, 37) + Span(l, 43, 62);
  // The numbers stand back to back, the first at 63 and the last at 63 + 13 * 8 = 167, ending at
  // 174.
  for (int i = 0; i < kProduceNumbers; ++i) out += Number(l, 63 + i * kBreedingNumberWidth);
  return out;
}

std::string ConvertUM(std::string_view l) {
  std::string out = Span(l, 1, 202);
  constexpr int kPair = kBreedingNumberWidth + kPedigreeNameWidth;
  for (int i = 0; i < kPedigreePairs; ++i) {
    // A pair takes 8 + 36 = 44 bytes, so the second starts at 247 and the fourteenth ends at 818,
    // just before the next span.
    const int at = 203 + i * kPair;
    out += Number(l, at) + Copy(l, at + kBreedingNumberWidth, kPedigreeNameWidth);
  }
  return out + Span(l, 819, 852) + Code(l, 853) + Name(l, 859) + Span(l, 929, 1573);
}

}  // namespace

const OldLineKind* FindOldLineKind(std::string_view kind) {
  for (const OldLineKind& k : kOldLineKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

std::string WidenBreedingNumber(std::string_view number) {
  if (StrToIntDef(number, 0) < 1) return "0000000000";
  return Copy(number, 1, 3) + "00" + Copy(number, 4, 5);
}

std::string WidenBreederCode(std::string_view code) { return std::string(code) + "00"; }

std::string WidenBreederName(std::string_view name) { return std::string(name) + "  "; }

std::string ConvertOldLine(std::string_view line, std::string_view kind) {
  if (kind == "BR") return ConvertBR(line);
  if (kind == "HN") return ConvertHN(line);
  if (kind == "SD") return ConvertSD(line);
  if (kind == "SK") return ConvertSK(line);
  if (kind == "UM") return ConvertUM(line);
  return {};
}

std::string ConvertedFilePath(const std::string& old_path, std::string_view kind) {
  if (kind != "HN") return old_path + "n";
  const std::size_t slash = old_path.rfind('/');
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = old_path.substr(0, name_at);
  const std::string name = old_path.substr(name_at);
  // For HN12345.dat the pieces are HN123, 00, 45.dat and n. The zeros go in after the third digit,
  // as in WidenBreedingNumber, so file names and numbers keep matching.
  return folder + Copy(name, 1, 5) + "00" + Copy(name, 6, 6) + "n";
}

}  // namespace kelto
