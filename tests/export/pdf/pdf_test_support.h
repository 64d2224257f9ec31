#pragma once
// Shared pieces of the PDF writer tests: a fixed clock and helpers that read a written file back.
#include <string>
#include <string_view>

#include "export/pdf/pdf_maker.h"
#include "store/text_helpers.h"

namespace kelto::pdf_test {

inline DateTime FixedClock() { return {2026, 12, 17, 4, 5, 6}; }

// Sets the fixed clock for the life of the object.
struct FixedClockScope {
  FixedClockScope() { SetClockForTests(&FixedClock); }
  ~FixedClockScope() { SetClockForTests(nullptr); }
};

// The body of object `number` in a written file: the text between "N 0 obj\r\n" and "endobj".
inline std::string ObjectBody(const std::string& pdf, int number) {
  const std::string head = "\r\n" + std::to_string(number) + " 0 obj\r\n";
  const std::size_t at = pdf.find(head);
  if (at == std::string::npos) return "(missing)";
  const std::size_t from = at + head.size();
  return pdf.substr(from, pdf.find("endobj", from) - from);
}

}  // namespace kelto::pdf_test
